#pragma once

#include <cstdint>
#include <string>

namespace tessary::platform {

// Writes an 8-bit RGB picture (width * height * 3 bytes, top row first) as a PNG file.
// False when the size is not positive or the file cannot be written.
bool writePng(const std::string& path, const std::uint8_t* rgb, int width, int height);

// The same for an 8-bit RGBA picture with straight alpha (width * height * 4 bytes).
bool writePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace tessary::platform
