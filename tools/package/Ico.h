#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::package {

// A Windows icon file holding square PNG images (each given as its side and its PNG bytes):
// the form Windows reads since Vista, at any size up to 256.
struct IcoImage {
    int size;
    std::vector<std::uint8_t> png;
};
std::vector<std::uint8_t> icoFile(const std::vector<IcoImage>& images);

}  // namespace tessary::package
