// The word scanners: script words (nextToken), parameter texts (readParam) and stream words
// (scan). The input is: capacity byte, key length byte, key, format length byte, format, text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/Scanner.h"
#include "files/Stream.h"

using namespace tessary;

namespace {

// Takes a length-prefixed piece off the front of the input.
std::string_view take(std::string_view& in) {
    if (in.empty()) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<std::uint8_t>(in[0]), in.size() - 1);
    const std::string_view piece = in.substr(1, n);
    in.remove_prefix(1 + n);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty()) return 0;
    const int capacity = static_cast<std::uint8_t>(in[0]) % 40;  // 0 included: an edge
    in.remove_prefix(1);
    const std::string_view key = take(in);
    const std::string_view format = take(in);
    const std::string_view text = in;

    // nextToken over the whole text, both as a view and zero-terminated.
    // One spare byte, zero, past the capacity: a word written too long shows as a long string.
    std::vector<char> word(static_cast<std::size_t>(capacity) + 1, '\x55');
    word.back() = '\0';
    const std::string terminated(text);
    for (std::size_t pos = 0; pos < text.size();) {
        const int step = nextToken(text.substr(pos), word.data(), capacity);
        if (step <= 0) break;
        if (capacity > 0 &&
            std::string_view(word.data()).size() >= static_cast<std::size_t>(capacity))
            __builtin_trap();
        pos += static_cast<std::size_t>(step);
    }
    for (std::size_t pos = 0; pos < terminated.size();) {
        const int step = nextToken(terminated.c_str() + pos, word.data(), capacity);
        if (step <= 0) break;
        pos += static_cast<std::size_t>(step);
    }

    // readParam and scan with every kind of destination, cycled through by the format.
    std::int32_t i1 = 0, i2 = 0;
    std::uint32_t u1 = 0;
    float f1 = 0, f2 = 0;
    char small[4];
    char large[300];
    std::vector<char> sized(static_cast<std::size_t>(capacity) + 1);
    std::string str;
    readParam(text, key, format, &i1, small, &f1, &str, std::span<char>(sized), &u1, large, &f2,
              &i2);

    MemoryStream stream(text.data(), static_cast<std::int32_t>(text.size()));
    for (std::size_t rounds = 0; rounds <= text.size(); ++rounds) {
        if (scan(stream, format, &i1, small, &f1, &str, std::span<char>(sized), &u1, large, &f2,
                 &i2) <= 0)
            break;
    }
    return 0;
}
