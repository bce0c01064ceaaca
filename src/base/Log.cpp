/*
 * Writes warnings and failures to standard error under one mutex, which guards the warning count,
 * the set of file names already warned about, and the flag that makes the run end with status 1.
 */
#include "base/Log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace tessary {
namespace {

std::mutex logLock;  // sound workers warn too
std::set<std::string, std::less<>> warnedFiles;
int printed = 0;
bool failed = false;

// Callers already hold logLock. Lines from fail are not counted here.
void emit(std::string_view text) {
    std::fprintf(stderr, "tessary: warning: %.*s\n", static_cast<int>(text.size()), text.data());
    ++printed;
}

}  // namespace

void warn(std::string_view text) {
    std::lock_guard lock(logLock);
    emit(text);
}

void warnFile(std::string_view file, std::string_view reason) {
    std::lock_guard lock(logLock);
    // An empty name is recorded like any other, so it too warns only once.
    if (!warnedFiles.emplace(file).second) return;
    std::string line = file.empty() ? std::string("(empty file name)") : std::string(file);
    line += ": ";
    line += reason;
    emit(line);
}

void fail(std::string_view text) {
    std::lock_guard lock(logLock);
    std::fprintf(stderr, "tessary: %.*s\n", static_cast<int>(text.size()), text.data());
    failed = true;
}

bool runFailed() {
    std::lock_guard lock(logLock);
    return failed;
}

void resetFileWarnings() {
    std::lock_guard lock(logLock);
    warnedFiles.clear();
    printed = 0;
}

int warningCount() {
    std::lock_guard lock(logLock);
    return printed;
}

}  // namespace tessary
