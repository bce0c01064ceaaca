#pragma once
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace tessary {

// std::bit_cast, also where the C++ library lacks it (the libc++ of Debian's emscripten): the
// compilers we build with all have the builtin underneath.
template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace tessary
