/*
 * Runs sections of script files. runScript reads the whole file. findSection finds the text that
 * follows a matching header, up to the next '['. runSectionBody reads that text word by word and
 * carries out CreateObject, ResetObject, PlayStream, PlayStreamLoop and StopStream. It skips "//"
 * comments to the end of their line and passes over any other word.
 */
#include "scene/Script.h"

#include "scene/SceneHost.h"
#include "base/Log.h"
#include "files/Stream.h"
#include "files/Scanner.h"
#include "scene/ClassRegistry.h"
#include "scene/GameObject.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tessary {
namespace {

// Word capacities, terminating zero included; longer words are cut.
constexpr int CommandCapacity = 64;
constexpr int KeywordCapacity = 32;
constexpr int ParamsCapacity = 128;
constexpr int StreamNameCapacity = 64;
constexpr std::size_t HeaderNameCapacity = 64;

// isWhite bounds names inside headers. isSeparator only finds where a body word starts, and its
// set is not the same.
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x07; }

}  // namespace

// A header is '[', optional white space, a name read up to white space, optional white space, then
// ']'. The name is compared after being cut to 63 characters.
std::optional<std::string_view> findSection(std::string_view text, std::string_view name,
                                            std::size_t* examined) {
    std::size_t search = 0;
    std::size_t scanned = 0;
    // A '[' inside the name of the header before it shares that name's end and the white
    // space after it: remembered, so that a run of brackets is scanned once, not once per '['.
    std::size_t runEnd = 0;
    std::size_t afterRun = 0;
    while (true) {
        const std::size_t open = text.find('[', search);
        if (examined) *examined = scanned + (open == std::string_view::npos ? text.size() : open);
        if (open == std::string_view::npos) return std::nullopt;
        std::size_t i = open + 1;
        while (i < text.size() && isWhite(text[i])) ++i;
        const std::size_t nameStart = i;
        // In "[[[game ]" the headers read "[[game", "[game" and "game". The name's end is scanned
        // once, for the first '[', and reused for the two brackets inside it.
        if (nameStart >= runEnd) {
            while (i < text.size() && !isWhite(text[i])) ++i;
            runEnd = i;
            while (i < text.size() && isWhite(text[i])) ++i;
            afterRun = i;
        }
        scanned += i - open;
        std::string_view header = text.substr(nameStart, runEnd - nameStart);
        if (header.size() > HeaderNameCapacity - 1)
            header = header.substr(0, HeaderNameCapacity - 1);
        i = afterRun;
        const bool closed = i < text.size() && text[i] == ']';
        if (closed && header == name) {
            // The body runs from the ']' that closes the header up to the next '[', so a '['
            // inside a body ends it there.
            const std::size_t start = text.find(']', open) + 1;
            const std::size_t end = text.find('[', start);
            return text.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
        }
        search = open + 1;
    }
}

void runSectionBody(SceneHost& app, std::string_view body, std::string_view file) {
    // The word reader works on zero-terminated text; a zero byte in the file ends the body.
    const std::string text(body);
    const char* const base = text.c_str();
    const std::size_t size = std::strlen(base);
    std::size_t pos = 0;
    const auto next = [&](char* out, int capacity) {
        pos += static_cast<std::size_t>(
            nextToken(std::string_view(base + pos, size - pos), out, capacity));
    };

    char command[CommandCapacity];
    char keyword[KeywordCapacity];
    char params[ParamsCapacity];
    char streamName[StreamNameCapacity];
    while (pos < size) {
        // The word's start is found before the read, so a comment can be cut at the line its word
        // is on.
        std::size_t wordStart = pos;
        while (wordStart < size && isSeparator(base[wordStart])) ++wordStart;
        const std::size_t before = pos;
        next(command, CommandCapacity);
        // Stops when no word was consumed, so trailing separators cannot loop forever.
        if (pos == before) break;
        const std::string_view word = command;

        if (word.starts_with("//")) {
            // The comment ends with the line its word stands on, not the line the reader
            // reached after skipping the separators that followed the word.
            const std::size_t lineEnd = text.find('\n', wordStart);
            pos = lineEnd == std::string::npos ? size : lineEnd + 1;
        } else if (word == "CreateObject") {
            next(keyword, KeywordCapacity);
            next(params, ParamsCapacity);
            // Only an unknown class is warned about. A known class that rejects its parameters is
            // dropped without a word.
            if (GameObject* object = app.createByKeyword(keyword, params))
                app.addObject(object);
            else if (!findPrototype(keyword))
                warn(std::string(file) + ": unknown object class \"" + keyword + "\"");
        } else if (word == "ResetObject") {
            // Asks for every object's removal. SceneHost destroys them at the start of the next
            // update.
            for (GameObject* object : app.objects()) app.removeObject(object);
        } else if (word == "PlayStream" || word == "PlayStreamLoop") {
            next(streamName, StreamNameCapacity);
            // "PlayStreamLoop" contains "Loop", so it loops; "PlayStream" plays once.
            app.playStream(streamName, word.find("Loop") != std::string_view::npos);
        } else if (word == "StopStream") {
            app.stopStream();
        }
    }
}

bool runScript(SceneHost& app, std::string_view file, std::string_view section) {
    std::string text;
    {
        const StreamPtr stream = openFile(file);
        if (!stream) return false;
        // A negative size becomes an empty buffer, and the text is then cut to the bytes actually
        // read.
        text.resize(static_cast<std::size_t>(std::max(stream->size(), 0)));
        const std::int32_t got = stream->read(text.data(), static_cast<std::int32_t>(text.size()));
        text.resize(static_cast<std::size_t>(std::max(got, 0)));
    }

    const auto body = findSection(text, section);
    // The result is false only for a missing file or section. Commands that fail inside the body
    // do not change it.
    if (!body) return false;
    runSectionBody(app, *body, file);
    return true;
}

}  // namespace tessary
