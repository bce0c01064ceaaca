// A small skinned model drawn plain and toon by the software renderer, compared with a kept
// picture (checked by eye once). TESSARY_UPDATE_GOLDEN=1 rewrites it after an intended change.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DeviceHub.h"
#include "base/math/SineTable.h"
#include "render/View.h"
#include "files/Stream.h"
#include "model/Model.h"
#include "support/Files.h"
#include "support/Screenshot.h"
#include "render/SoftRasterTarget.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// An open eight-sided tube in three rings along the file's z axis: the bottom ring on the
// pelvis, the middle ring blended half and half, the top ring on the spine, which bends.
std::string tubeScene() {
    // Three rings of eight give 24 vertices. Two bands of eight quads, split into two triangles
    // each, give 32 faces.
    const int segments = 8;
    // SCENE_LASTFRAME 30 at 30 frames per second makes a one-second scene. The spine turns from 0
    // to 1.2 radians about x over 4800 ticks, which is one second. The bitmap path carries a
    // directory, but the test writes the checker under its bare file name in the data directory.
    std::string s = R"(*SCENE { *SCENE_LASTFRAME 30 *SCENE_FRAMESPEED 30 *SCENE_TICKSPERFRAME 160 }
*MATERIAL_LIST {
    *MATERIAL_COUNT 1
    *MATERIAL 0 {
        *MATERIAL_NAME "tube"
        *MAP_DIFFUSE {
            *BITMAP "C:\maps\golden_checker.bmp"
        }
    }
}
*HELPEROBJECT {
    *NODE_NAME "Bip01 Pelvis"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
}
*HELPEROBJECT {
    *NODE_NAME "Bip01 Spine"
    *NODE_PARENT "Bip01 Pelvis"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 50 }
    *TM_ANIMATION {
        *CONTROL_POS_TRACK {
            *CONTROL_POS_SAMPLE 0 0 0 50
        }
        *CONTROL_ROT_TRACK {
            *CONTROL_ROT_KEY 0 1 0 0 0
            *CONTROL_ROT_KEY 4800 1 0 0 1.2
        }
    }
}
*GEOMOBJECT {
    *NODE_NAME "tube"
    *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
    *MESH {
        *MESH_NUMVERTEX 24
        *MESH_NUMFACES 32
        *MESH_PHYSIQUE_LIST {
)";
    // std::to_string prints doubles with six decimal places.
    auto num = [](double v) { return std::to_string(v); };
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < segments; ++k) {
            // Vertex r * 8 + k sits at radius 20 and angle a, at height 50 * r.
            double a = k * 2 * M_PI / segments;
            s += "*MESH_PHYSIQUE_VERTEX " + std::to_string(r * segments + k) + " " +
                 num(20 * std::cos(a)) + " " + num(20 * std::sin(a)) + " " + num(50.0 * r);
            s += r == 0   ? " *MESH_PHY_RIGID \"Bip01 Pelvis\"\n"
                 : r == 1 ? " *MESH_PHY_RIGIDBLEND \"Bip01 Pelvis\" 0.5 \"Bip01 Spine\" 0.5\n"
                          : " *MESH_PHY_RIGID \"Bip01 Spine\"\n";
        }
    s += "}\n*MESH_FACE_LIST {\n";
    std::vector<std::array<int, 3>> faces;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < segments; ++k) {
            // The modulo closes the ring: for k = 7, b wraps to vertex 0 of the same ring.
            int a = r * segments + k, b = r * segments + (k + 1) % segments;
            faces.push_back({a, b, b + segments});
            faces.push_back({a, b + segments, a + segments});
        }
    for (size_t f = 0; f < faces.size(); ++f)
        s += "*MESH_FACE " + std::to_string(f) + ": A: " + std::to_string(faces[f][0]) +
             " B: " + std::to_string(faces[f][1]) + " C: " + std::to_string(faces[f][2]) +
             " *MESH_MTLID 0\n";
    // The texture grid has 3 rows of 9 columns, one more column than there are segments, so the
    // seam has its own column. u = k / 4 runs from 0 to 2, and v = r / 2 runs from 0 to 1.
    s += "}\n*MESH_NUMTVERTEX 27\n*MESH_TVERTLIST {\n";
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k <= segments; ++k)
            s += "*MESH_TVERT " + std::to_string(r * (segments + 1) + k) + " " + num(k / 4.0) +
                 " " + num(r / 2.0) + " 0\n";
    s += "}\n*MESH_NUMTVFACES 32\n*MESH_TFACELIST {\n";
    for (size_t f = 0; f < faces.size(); ++f) {
        s += "*MESH_TFACE " + std::to_string(f);
        for (int corner = 0; corner < 3; ++corner) {
            int v = faces[f][corner], r = v / segments, k = v % segments;
            // The closing seam takes the texture column past the last one.
            if (k == 0 && (faces[f][0] % segments == segments - 1)) k = segments;
            s += ' ';
            s += std::to_string(r * (segments + 1) + k);
        }
        s += "\n";
    }
    s += "}\n*MESH_NORMALS {\n";
    for (size_t f = 0; f < faces.size(); ++f) {
        // Face normals are written as zero. Every corner gets the radial unit normal of its
        // vertex's angle, with no z part.
        s += "*MESH_FACENORMAL " + std::to_string(f) + " 0 0 0\n";
        for (int v : faces[f]) {
            double a = (v % segments) * 2 * M_PI / segments;
            s += "*MESH_VERTEXNORMAL " + std::to_string(v) + " " + num(std::cos(a)) + " " +
                 num(std::sin(a)) + " 0\n";
        }
    }
    s += "}\n}\n*MATERIAL_REF 0\n}\n";
    return s;
}

// An 8 x 8 24-bit BMP: a checker of warm and cool squares.
std::string checkerBmp() {
    // Each row is 8 pixels of 3 bytes, 24 bytes in all, already a multiple of four so it needs no
    // padding. The pixels follow a 54-byte header: a 14-byte file header and a 40-byte info
    // header.
    const int w = 8, h = 8, row = 24, size = 54 + row * h;
    std::string b(size, '\0');
    // Writes the low `n` bytes of `v` at `at`, least significant first, as BMP fields are stored.
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // Total file size, pixel data offset 54, info header size 40, width, height, one plane and 24
    // bits per pixel.
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(54 + y * row + x * 3, ((x >> 1) ^ (y >> 1)) & 1 ? 0x3050E0 : 0xE0B040, 3);
    return b;
}

}  // namespace

TEST(ModelGoldenTest, SkinnedTubePlainAndToon) {
    TempFile ase("golden_tube.ase", tubeScene());
    TempFile bmp("golden_checker.bmp", checkerBmp());
    const std::string savedData = dataDirectory();
    // The model loads its texture by file name from the data directory, so it is pointed at the
    // temporary folder while both models load and restored afterwards.
    setDataDirectory(::testing::TempDir());

    SoftRasterTarget target;
    ASSERT_TRUE(target.setSize(160, 120));
    DeviceHub hub;
    hub.setRenderer(&target);
    buildSineTable();
    View view;
    view.setViewport(0, 0, 160, 120);
    view.setFov(1.2f);
    view.setDepthRange(100.0f, 1000.0f);
    Matrix camera = Matrix::identity();
    // The camera sits 50 up and 250 back along z.
    camera.m[3][1] = 50.0f;
    camera.m[3][2] = -250.0f;
    view.setTransform(camera);
    view.setDevice(&target);
    view.prepare();

    Model plain, toon;
    ASSERT_EQ(plain.load(ase.path.c_str(), &hub), 0);
    ASSERT_EQ(toon.load(ase.path.c_str(), &hub), 0);
    setDataDirectory(savedData);
    ASSERT_EQ(plain.meshes.size(), 1u);
    // A non-zero texture handle shows the checker BMP was found and loaded.
    EXPECT_NE(plain.meshes[0]->textures[0], 0);
    toon.setDrawMode(DRAW_TOON);
    toon.setOutlineWidth(2.0f);

    target.clear(0x03808080);
    target.beginFrame();
    Matrix place = Matrix::identity();
    const float turn = 0.6f;
    // A turn of 0.6 radians about the y axis, shared by both models. Only the x offset changes
    // between them: plain at -55 and toon at 55.
    place.m[0][0] = place.m[2][2] = std::cos(turn);
    place.m[0][2] = -std::sin(turn);
    place.m[2][0] = std::sin(turn);
    for (auto [model, x] : {std::pair{&plain, -55.0f}, std::pair{&toon, 55.0f}}) {
        place.m[3][0] = x;
        model->setTransform(place);
        model->pose(nullptr, 0.5f, 1.0f);
        model->draw(view, 0);
    }
    target.endFrame();

    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(target.readFrame(rgb, w, h));
    test::expectGolden(rgb, w, h,
                       std::string(TESSARY_SOURCE_DIR) + "/tests/model/golden/skinned_tube.png");
}
