/*
 * Reads and writes a player's small text files whole, and reports a file's bad lines in bulk.
 * readPlayerFile refuses anything longer than its cap. writePlayerFile follows symbolic links
 * itself, writes a temporary file beside the target and renames it over the target, so the target
 * is either replaced in one step or left as it was. warnProblems cuts a long problem list down to
 * a few warnings.
 */
#include "files/PlayerFile.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/Log.h"

namespace tessary {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProblemsShown = 5;
constexpr int kMaxLinks = 40;

}  // namespace

PlayerFileRead readPlayerFile(const std::string& path, std::string& text, std::string& error,
                              std::size_t cap) {
    std::error_code ec;
    // Passing ec keeps status from throwing; when it fails for any reason the status has no
    // existing type, so the file is reported Missing.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return PlayerFileRead::Missing;
    if (fs::is_directory(status)) {
        error = path + ": is a folder, not a file";
        return PlayerFileRead::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return PlayerFileRead::Failed;
    }
    // One byte past the cap tells a file of exactly the cap from a longer one (or an endless
    // device).
    text.assign(cap + 1, '\0');
    in.read(text.data(), std::streamsize(cap + 1));
    // With the default cap of 65536, a 70000-byte file yields 65537 bytes and is refused, while a
    // file of exactly 65536 bytes is kept.
    text.resize(std::size_t(in.gcount()));
    if (text.size() > cap) {
        error = path + ": larger than " + std::to_string(cap / 1024) + " KB; not read";
        text.clear();
        return PlayerFileRead::Failed;
    }
    // A short file sets eof and fail, which are expected here, so only bad() marks a real read
    // error.
    if (in.bad()) {
        error = path + ": cannot be read";
        return PlayerFileRead::Failed;
    }
    return PlayerFileRead::Read;
}

bool writePlayerFile(const std::string& path, std::string_view text, std::string& error) {
    std::error_code ec;
    // A link stays a link: the file it names is the one replaced.
    fs::path target(path);
    // A relative link target is resolved against the link's own folder; at most kMaxLinks (40)
    // links are followed, so a cycle of links ends in an error instead of looping.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec || hops == kMaxLinks) {
            error = path + ": cannot follow its symbolic link; not written";
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = path + ": not a regular file; not written";
        return false;
    }
    // Errors from making the folders are ignored here; they show up when the temporary file cannot
    // be opened.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id in the name keeps two processes that write the same file from sharing one
    // temporary file; keeping it beside the target lets the rename stay within one folder.
    const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            error = path + ": cannot be written";
            return false;
        }
    }
    // The new file would otherwise carry default permissions, so an existing target's permissions
    // are copied onto it before the swap.
    if (fs::exists(status))
        fs::permissions(temp, fs::status(target, ec).permissions(), fs::perm_options::replace, ec);
    fs::rename(temp, target, ec);
    if (ec) {
        error = path + ": cannot be written (" + ec.message() + ")";
        // ec is reused after its message was already put in error.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void warnProblems(const std::vector<std::string>& problems, std::string_view source) {
    // With 8 problems, five are warned one by one and then "source: 3 more bad lines ignored"
    // follows.
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) warn(problems[i]);
    if (problems.size() > kProblemsShown)
        warn(std::string(source) + ": " + std::to_string(problems.size() - kProblemsShown) +
             " more bad lines ignored");
}

}  // namespace tessary
