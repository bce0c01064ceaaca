// Whole model builds from a fuzzed ASE scene: bones, parents, skinned meshes and textures through
// a device hub on a software target, then posed along the timeline and drawn plain and toon.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "app/DeviceHub.h"
#include "base/math/SineTable.h"
#include "render/View.h"
#include "model/Model.h"
#include "render/SoftRasterTarget.h"

using namespace tessary;

namespace {

// A 2 x 2 24-bit BMP the scenes may name as a texture: rows of 6 pixel bytes padded to 8.
std::vector<std::uint8_t> texture() {
    std::vector<std::uint8_t> b(54 + 16, 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 70);
    put(10, 54);
    put(14, 40);
    put(18, 2);
    put(22, 2);
    b[26] = 1;
    b[28] = 24;
    for (std::size_t i = 54; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37);
    return b;
}

struct Rig {
    SoftRasterTarget target;
    DeviceHub hub;
    View view;
    Rig() {
        const std::vector<std::uint8_t> bmp = texture();
        fuzz::writeFile("t.bmp", bmp.data(), bmp.size());
        if (!target.setSize(64, 48)) __builtin_trap();
        hub.setRenderer(&target);
        buildSineTable();
        view.setViewport(0, 0, 64, 48);
        view.setFov(1.2f);
        view.setDepthRange(10.0f, 1000.0f);
        Matrix camera = Matrix::identity();
        camera.m[3][2] = -200.0f;
        view.setTransform(camera);
        view.setDevice(&target);
        view.prepare();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    // Every input is "m.ase": the hub forgets the scene it parsed for the last one.
    rig.hub.retireModelFiles(0);
    fuzz::writeFile("m.ase", data, size);
    Model model;
    if (model.load("m.ase", &rig.hub) != 0) return 0;
    model.addMotion("walk", 0.0f, model.length);
    rig.target.beginFrame();
    for (float t : {0.0f, 0.4f, 1.7f, -1.0f}) {
        model.pose("walk", t * model.length, 1.0f);
        model.pose(nullptr, t, 0.5f);
        model.draw(rig.view, 0);
    }
    model.setDrawMode(DRAW_TOON);
    model.setOutlineWidth(2.0f);
    model.draw(rig.view, 0);
    rig.target.endFrame();
    return 0;
}
