#pragma once
#include <charconv>
#include <system_error>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace tessary {

// std::from_chars for integers and floating-point numbers, also where the C++ library reads
// no floating-point ones (the libc++ of Debian's emscripten).
#if defined(__cpp_lib_to_chars)
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#else
// strtod/strtof on a terminated copy round exactly as from_chars does; the forms from_chars
// does not read (leading blanks, '+', hexadecimal) are not read either.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    if constexpr (!std::is_floating_point_v<T>) {
        return std::from_chars(first, last, value);
    } else {
        char text[128];
        const std::size_t n = static_cast<std::size_t>(last - first) < sizeof text - 1
                                  ? static_cast<std::size_t>(last - first)
                                  : sizeof text - 1;
        std::memcpy(text, first, n);
        text[n] = '\0';
        char* digits = text[0] == '-' ? text + 1 : text;
        if (!((*digits >= '0' && *digits <= '9') || *digits == '.' || *digits == 'i' ||
              *digits == 'I' || *digits == 'n' || *digits == 'N'))
            return {first, std::errc::invalid_argument};
        // No hexadecimal: "0x1p3" reads as the 0 before the x.
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits[1] = '\0';
        char* end = nullptr;
        errno = 0;
        const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, &end))
                                                    : static_cast<T>(std::strtod(text, &end));
        if (end == text) return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text);
        if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
        value = parsed;
        return {stop, std::errc{}};
    }
}
#endif

}  // namespace tessary
