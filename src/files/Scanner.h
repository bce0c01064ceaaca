#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/Stream.h"

namespace tessary {

// The word scanners shared by every text format: scripts (nextToken), object parameter texts
// (readParam) and model descriptions and ASE scenes (scan). A text ends at its end or at its
// first zero byte, whichever comes first.
//
// Conversions, chosen by the letter after each '%' of a format:
//   d u D U  whole number (atoi)          -> std::int32_t* / std::uint32_t*
//   f g F G  number (atof, kept as float)  -> float*
//   s S      the word itself               -> char array, std::span<char>, std::string*
//   x X      hexadecimal (sscanf "%x"); a word that is not hex leaves the destination as it was
//            -> std::int32_t* / std::uint32_t*
// Any other letter converts nothing and takes no destination. A destination of the wrong kind
// for its letter is skipped (left as it was, not counted).
//
// Words are cut, never rejected: a word longer than its buffer keeps what fits (with its
// terminating zero) and the rest of it is skipped, so the next word starts where it would have.

// One destination of a conversion.
class ScanTarget {
public:
    ScanTarget(std::int32_t* value) : kind_(Kind::Integer), integer_(value) {}
    ScanTarget(std::uint32_t* value)
        : kind_(Kind::Integer), integer_(reinterpret_cast<std::int32_t*>(value)) {}
    ScanTarget(float* value) : kind_(Kind::Real), real_(value) {}
    ScanTarget(std::span<char> text) : kind_(Kind::Text), text_(text) {}
    template <std::size_t N>
    ScanTarget(char (&text)[N]) : ScanTarget(std::span<char>(text)) {}
    ScanTarget(std::string* text) : kind_(Kind::String), string_(text) {}

    // Stores the zero-terminated word as the letter says; false when nothing was stored
    // because the destination is of another kind.
    bool convert(char letter, const char* word) const;

private:
    enum class Kind { Integer, Real, Text, String };
    Kind kind_;
    std::int32_t* integer_ = nullptr;
    float* real_ = nullptr;
    std::span<char> text_;
    std::string* string_ = nullptr;
};

// Whether the letter after a '%' converts a word into a destination.
bool isConversionLetter(char letter);

// Splits script text into words. Separators: space, tab, CR, LF and BEL (0x07). A word in double
// quotes may hold separators; a backslash takes the next character literally, in and out of
// quotes. Writes the word, zero-terminated, cut to capacity - 1 characters, and returns the
// index just past the word and the separators after it (the end of the text when none is left,
// with an empty word).
int nextToken(const char* text, char* word, int capacity);
int nextToken(std::string_view text, char* word, int capacity);
inline int nextToken(std::string_view text, std::span<char> word) {
    return nextToken(text, word.data(), static_cast<int>(word.size()));
}
template <std::size_t N>
int nextToken(const char* text, char (&word)[N]) {
    return nextToken(text, word, static_cast<int>(N));
}

// Finds the first occurrence of key in text (case-sensitive substring) and converts one word
// per '%' of the format from just after it. A word is a run of bytes above 32 ending at a byte
// of 32 or less or at '*' (consumed with the word); only spaces and tabs are skipped before a
// word. Words hold at most 255 characters. False when the key does not occur (destinations
// untouched), true otherwise.
bool readParamInto(std::string_view text, std::string_view key, std::string_view format,
                   std::span<const ScanTarget> destinations);
template <class... Destinations>
bool readParam(std::string_view text, std::string_view key, std::string_view format,
               Destinations&&... destinations) {
    const std::array<ScanTarget, sizeof...(Destinations)> targets{ScanTarget(destinations)...};
    return readParamInto(text, key, format, targets);
}

// Reads white-space separated words (space, tab, LF, CR and the zero byte) from the stream, one
// per '%' of the format, a byte at a time. The separator that ends a word is given back to the
// stream. Words hold at most 1023 characters. Returns the number of words converted; at the end
// of the stream it returns at once, leaving the remaining destinations as they were.
int scanInto(Stream& stream, std::string_view format, std::span<const ScanTarget> destinations);
template <class... Destinations>
int scan(Stream& stream, std::string_view format, Destinations&&... destinations) {
    const std::array<ScanTarget, sizeof...(Destinations)> targets{ScanTarget(destinations)...};
    return scanInto(stream, format, targets);
}
template <class... Destinations>
int scan(Stream* stream, std::string_view format, Destinations&&... destinations) {
    return stream ? scan(*stream, format, std::forward<Destinations>(destinations)...) : 0;
}
template <class... Destinations>
int scan(const StreamPtr& stream, std::string_view format, Destinations&&... destinations) {
    return scan(stream.get(), format, std::forward<Destinations>(destinations)...);
}

}  // namespace tessary
