/*
 * Implements the shared word scanners: a fixed-buffer word collector, the conversion of one word
 * into a typed destination, the script tokenizer, and two format-driven readers, one over text in
 * memory and one over a stream read a byte at a time. Both readers walk the format and cut one
 * word for each '%'. A word goes to the next destination only when the letter after the '%' is a
 * conversion letter, so destinations are used in order and only by such letters.
 */
#include "files/Scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessary {
namespace {

// Without a zero byte, find gives npos and the whole text is kept.
std::string_view untilZero(std::string_view text) { return text.substr(0, text.find('\0')); }

bool isTokenSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x07';
}

bool isScanSeparator(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0;
}

// Collects a word into a fixed buffer, dropping what does not fit.
class WordBuffer {
public:
    // limit_ keeps one slot for the terminator; a capacity of 0 makes limit_ -1, so nothing is
    // ever stored, not even the terminator.
    WordBuffer(char* data, int capacity) : data_(data), limit_(capacity - 1) {}
    void add(char c) {
        // Bytes past the limit are dropped, but callers keep consuming them, so the next word
        // still starts after the whole of this one.
        if (length_ < limit_) data_[length_++] = c;
    }
    void finish() {
        if (limit_ >= 0) data_[length_] = '\0';
    }

private:
    char* data_;
    int limit_;
    int length_ = 0;
};

}  // namespace

bool isConversionLetter(char letter) {
    // strchr would match the string's own terminator for '\0', hence the explicit test.
    return letter != '\0' && std::strchr("duDUfgFGsSxX", letter);
}

bool ScanTarget::convert(char letter, const char* word) const {
    switch (letter) {
        case 'd':
        case 'u':
        case 'D':
        case 'U':
            if (kind_ != Kind::Integer) return false;
            *integer_ = static_cast<std::int32_t>(std::strtol(word, nullptr, 10));  // as atoi
            return true;
        case 'f':
        case 'g':
        case 'F':
        case 'G':
            if (kind_ != Kind::Real) return false;
            *real_ = static_cast<float>(std::strtod(word, nullptr));  // as atof
            return true;
        case 's':
        case 'S':
            if (kind_ == Kind::String) {
                *string_ = word;
            } else if (kind_ == Kind::Text) {
                // The copy is cut to the span's size minus one, followed by the zero byte.
                WordBuffer out(text_.data(), static_cast<int>(text_.size()));
                for (const char* c = word; *c; ++c) out.add(*c);
                out.finish();
            } else {
                return false;
            }
            return true;
        case 'x':
        case 'X': {
            if (kind_ != Kind::Integer) return false;
            unsigned int value = 0;
            // Values above INT32_MAX wrap, e.g. "ffffffff" stores -1; a word that is not hex
            // stores nothing, yet true is still returned, so scanInto counts it.
            if (std::sscanf(word, "%x", &value) == 1) *integer_ = static_cast<std::int32_t>(value);
            return true;
        }
        default:
            return false;
    }
}

namespace {

// The word at the start of text; the text ends at a zero byte or after limit bytes. Stops at the
// end instead of measuring the text first, so splitting a whole script word by word stays linear.
int splitToken(const char* text, std::size_t limit, char* word, int capacity) {
    // Past the limit peek yields '\0', so both overloads end the text the same way at the limit or
    // at a zero byte.
    const auto peek = [&](std::size_t i) { return i < limit ? text[i] : '\0'; };
    std::size_t at = 0;
    WordBuffer out(word, capacity);
    while (isTokenSeparator(peek(at))) ++at;
    // The opening quote is skipped and the closing one consumed; an unclosed quote runs to the end
    // of the text.
    if (peek(at) == '"') {
        ++at;
        for (char c; (c = peek(at)) != '\0';) {
            if (c == '"') {
                ++at;
                break;
            }
            // The pre-increment steps over the backslash, so the next character is added
            // literally: a\"b gives a"b.
            if (c == '\\' && peek(++at) == '\0')
                break;  // a backslash at the very end ends the word
            out.add(peek(at++));
        }
    } else {
        // Outside quotes a '"' is an ordinary character of the word.
        for (char c; (c = peek(at)) != '\0' && !isTokenSeparator(c);) {
            if (c == '\\' && peek(++at) == '\0') break;
            out.add(peek(at++));
        }
    }
    out.finish();
    while (isTokenSeparator(peek(at))) ++at;
    return static_cast<int>(at);
}

}  // namespace

int nextToken(const char* text, char* word, int capacity) {
    // SIZE_MAX leaves only the zero byte to end the text.
    return splitToken(text, SIZE_MAX, word, capacity);
}

int nextToken(std::string_view text, char* word, int capacity) {
    return splitToken(text.data(), text.size(), word, capacity);
}

bool readParamInto(std::string_view text, std::string_view key, std::string_view format,
                   std::span<const ScanTarget> destinations) {
    text = untilZero(text);
    format = untilZero(format);
    // A plain substring search: key "size" also matches inside "fontsize".
    const std::size_t found = text.find(key);
    if (found == std::string_view::npos) return false;
    std::size_t at = found + key.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        char word[256];
        WordBuffer out(word, sizeof word);
        while (at < text.size()) {
            const auto c = static_cast<std::uint8_t>(text[at++]);
            // The byte that ends the word has already been consumed by the post-increment, so the
            // next word starts after it.
            if (c <= 32 || c == '*') break;
            out.add(static_cast<char>(c));
        }
        out.finish();
        // A '%' at the very end of the format still consumes a word but converts nothing.
        if (i + 1 == format.size()) break;
        const char letter = format[++i];
        if (isConversionLetter(letter) && next < destinations.size()) {
            // convert's result is not used; readParamInto reports only whether the key was found.
            destinations[next++].convert(letter, word);
        }
    }
    return true;
}

int scanInto(Stream& stream, std::string_view format, std::span<const ScanTarget> destinations) {
    format = untilZero(format);
    int count = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::uint8_t c = 0;
        // Leading separators are skipped; if the stream ends first, the count so far is returned
        // and later destinations are untouched.
        do {
            if (stream.read(&c, 1) <= 0) return count;
        } while (isScanSeparator(c));
        char word[1024];
        WordBuffer out(word, sizeof word);
        // The first non-separator byte, already read by the loop above, starts the word.
        out.add(static_cast<char>(c));
        while (stream.read(&c, 1) > 0) {
            if (isScanSeparator(c)) {
                // Stepping back one byte leaves the separator to be read again by the next read of
                // the stream.
                stream.seek(SeekCurrent, -1);
                break;
            }
            out.add(static_cast<char>(c));
        }
        out.finish();
        if (i + 1 == format.size()) break;
        const char letter = format[++i];
        if (isConversionLetter(letter) && next < destinations.size()) {
            // Only conversions that stored a value are counted.
            if (destinations[next++].convert(letter, word)) ++count;
        }
    }
    return count;
}

}  // namespace tessary
