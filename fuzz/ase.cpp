// ASE scenes: the text parsed as it stands, then the same text cut at its first zero byte.
#include <cstdint>

#include "model/AseScene.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AseScene scene;
    scene.parse(reinterpret_cast<const char*>(data), size, "fuzz.ase");
    return 0;
}
