/*
 * Converts between the game's UTF-8 strings and the UTF-16 that Windows' wide functions take, and
 * turns system error codes into text. Each conversion asks the system twice: first for the length
 * it needs, then to fill a string of exactly that length. systemErrorText depends on utf8 to bring
 * the system's message back into UTF-8.
 */
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace tessary {

// The game's strings are UTF-8; Windows' wide functions take UTF-16.
inline std::wstring utf16(std::string_view text) {
    if (text.empty()) return {};
    // The length is given explicitly, so no terminator is read or counted; the count is in UTF-16
    // units, so a character outside the basic plane takes two. The int casts limit input to
    // strings shorter than 2^31.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

inline std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The system's own words for an error code, without the trailing line break.
inline std::string systemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // If the system has no text for the code, the fallback is "error " and the number. The loop
    // below strips the closing line break and full stop, so "Some message.\r\n" becomes "Some
    // message".
    std::string out = n ? utf8(std::wstring_view(text, n)) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
        out.pop_back();
    return out;
}

}  // namespace tessary
