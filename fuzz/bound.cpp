// The ground's collision bound read from a fuzzed ASE scene, then swept through.
#include <cstdint>

#include "FuzzSupport.h"
#include "scene/Bound.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeFile("b.ase", data, size);
    Matrix T = Matrix::identity();
    T.m[3][1] = -5.0f;
    Bound bound;
    bound.load("b.ase", T);
    BoundPlane hit;
    bound.sweep({0, 50, 0}, {0, -100, 0}, 2.0f, &hit);
    bound.sweep({-30, 1, -30}, {60, 0, 60}, 0.5f, &hit);
    return 0;
}
