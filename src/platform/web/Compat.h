#pragma once
// Fills two gaps of the C++ library that Debian's emscripten ships (libc++ of LLVM 14), so
// that the same sources build for the browser: std::bit_cast and the floating-point
// std::from_chars. Included before every source of the web build; the desktop build never
// sees it.

#include <bit>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace tessary_compat {

// strtod/strtof on a terminated copy round exactly as from_chars does; the forms from_chars
// does not read (leading blanks, '+', hexadecimal) are not read here either.
template <class T>
from_chars_result parseFloat(const char* first, const char* last, T& value) {
    char text[128];
    const size_t n = static_cast<size_t>(last - first) < sizeof text - 1
                         ? static_cast<size_t>(last - first)
                         : sizeof text - 1;
    memcpy(text, first, n);
    text[n] = '\0';
    char* digits = text[0] == '-' ? text + 1 : text;
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.' || *digits == 'i' ||
          *digits == 'I' || *digits == 'n' || *digits == 'N'))
        return {first, errc::invalid_argument};
    // No hexadecimal: "0x1p3" reads as the 0 before the x.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits[1] = '\0';
    char* end = nullptr;
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text, &end))
                                                : static_cast<T>(strtod(text, &end));
    if (end == text) return {first, errc::invalid_argument};
    const char* stop = first + (end - text);
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

}  // namespace tessary_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return tessary_compat::parseFloat(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return tessary_compat::parseFloat(first, last, value);
}

}  // namespace std
