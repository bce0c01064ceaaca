// Golden images: small scenes whose one right picture was checked by eye once and kept. Set
// TESSARY_UPDATE_GOLDEN=1 to rewrite them after an intended change (then look at them again).

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/math/SineTable.h"
#include "render/View.h"
#include "base/math/Matrix.h"
#include "support/Screenshot.h"
#include "support/SoftRaster.h"
#include "render/SoftRenderer.h"

namespace tessary {
namespace {

using namespace test;

std::string goldenPath(const std::string& name) {
    return std::string(TESSARY_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
}

void expectGolden(RenderDevice& device, const std::string& name) {
    device.endFrame();
    device.present();
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(device.readFrame(rgb, w, h));
    test::expectGolden(rgb, w, h, goldenPath(name));
}

// A 32 x 32 texture: a coloured checker with a gradient, and a dark border.
Image checker() {
    return Image(32, 32, [](int x, int y) -> std::uint32_t {
        if (x == 0 || y == 0 || x == 31 || y == 31) return 0x202020;
        const bool odd = ((x >> 3) ^ (y >> 3)) & 1;
        return odd ? 0xF0D020u : static_cast<std::uint32_t>(0x2040C0 + (x * 4 << 8) + y * 3);
    });
}

// Every span loop: rows of texturing and colour mode, columns of depth options. Each cell is
// a quadrilateral receding to the right (depth 0.2 .. 0.8) over a background at depth 0.5,
// followed by a grey triangle at depth 0.45 that only shows where the cell left no nearer depth.
TEST(SoftRasterGoldenTest, EverySpanLoop) {
    SoftRenderer r(nullptr);
    ASSERT_TRUE(r.setSize(256, 200));
    r.clear(0x03808080);
    Image img = checker();
    const TextureHandle tex = r.createTexture(img.image);
    const std::uint32_t depthFlags[4] = {0, PF_NO_ZTEST, PF_NO_ZWRITE, PF_NO_ZTEST | PF_NO_ZWRITE};
    const struct {
        bool textured;
        std::uint32_t flags;
    } rows[8] = {{false, 0},
                 {false, PF_FLAT},
                 {true, 0},
                 {true, PF_FLAT},
                 {true, PF_TEXTURE_ONLY},
                 {true, PF_AFFINE},
                 {true, PF_AFFINE | PF_FLAT},
                 {true, PF_AFFINE | PF_TEXTURE_ONLY}};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x0 = col * 64.0f + 1.5f, x1 = x0 + 61.0f;
            const float y0 = row * 25.0f + 0.5f, y1 = y0 + 24.0f;
            draw(r, {sv(x0, y0, 0x406040, 0.5f), sv(x1, y0, 0x406040, 0.5f),
                     sv(x1, y1, 0x406040, 0.5f), sv(x0, y1, 0x406040, 0.5f)});
            draw(r,
                 {sv(x0 + 2, y0 + 1, 0xFFFF4020, 0.2f, 0, 0, 1.0f),
                  sv(x1 - 2, y0 + 3, 0xFF20FF40, 0.8f, 1, 0, 0.3f),
                  sv(x1 - 4, y1 - 1, 0xFF4020FF, 0.8f, 1, 1, 0.3f),
                  sv(x0 + 1, y1 - 2, 0xFFFFFFFF, 0.2f, 0, 1, 1.0f)},
                 rows[row].flags | depthFlags[col], rows[row].textured ? tex : 0);
            draw(r, {sv(x0 + 4, y0 + 14, 0xC0C0C0, 0.45f), sv(x1 - 4, y0 + 14, 0xC0C0C0, 0.45f),
                     sv((x0 + x1) / 2, y1 - 0.5f, 0xC0C0C0, 0.45f)});
        }
    expectGolden(r, "every_span_loop");
}

// The whole path from world space: a view with its clipper in front of the rasteriser, a
// textured cube cut by the near plane, a tiled ground, a wireframe pentagon.
TEST(SoftRasterGoldenTest, ClippedSceneThroughTheView) {
    SoftRenderer r(nullptr);
    ASSERT_TRUE(r.setSize(160, 90));
    Image img = checker();
    Image tile(256, 256, [](int x, int y) -> std::uint32_t {
        return ((x >> 6) ^ (y >> 6)) & 1 ? 0x30A050u : 0x80D0F0u;
    });
    const TextureHandle cubeTex = r.createTexture(img.image);
    const TextureHandle groundTex = r.createTexture(tile.image);

    buildSineTable();
    View view;
    view.setDevice(&r);
    view.setViewport(0, 0, 160, 90);
    view.setFov(1.3f);
    view.setDepthRange(1.0f, 60.0f);
    Matrix camera = Matrix::identity();
    camera.m[3][1] = 2.0f;  // eye 2 units above the ground
    view.setTransform(camera);

    // Three frames, so the depth bias and halves move as in the game.
    for (int frame = 0; frame < 3; ++frame) {
        r.clear(0x03808080);
        r.beginFrame();
        view.prepare();
        auto vertex = [&](float x, float y, float z, std::uint32_t colour, float u, float v) {
            ClipVertex c;
            const Vector p = transformPoint(Vector{x, y, z}, view.viewMatrix());
            c.X = p.x;
            c.Y = p.y;
            c.Z = p.z;
            c.rhw = 1.0f / p.z;
            c.x = view.centreX() + p.x * c.rhw;
            c.y = view.centreY() + p.y * c.rhw;
            c.z = view.depthOffset() - c.rhw;
            c.colour = colour;
            c.u = u;
            c.v = v;
            for (int i = 0; i < 6; ++i) {
                const ClipPlane& pl = view.plane(i);
                c.distance[i] = pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d;
                if (c.distance[i] > 0.0f) c.outcode |= 1u << i;
            }
            return c;
        };
        auto submit = [&](std::initializer_list<ClipVertex> poly, std::uint32_t flags,
                          TextureHandle t) {
            std::vector<ClipVertex> copy(poly);
            std::vector<ClipVertex*> ptrs;
            for (ClipVertex& c : copy) ptrs.push_back(&c);
            view.submitPolygon(ptrs.data(), static_cast<std::uint32_t>(ptrs.size()) | flags, t);
        };

        // Ground: one big quad with its texture repeated three times, reaching behind the
        // camera (cut by the near plane).
        submit({vertex(-20, 0, -5, 0xFFFFFFFF, 0, 0), vertex(20, 0, -5, 0xFFFFFFFF, 3, 0),
                vertex(20, 0, 40, 0xFFFFFFFF, 3, 3), vertex(-20, 0, 40, 0xFFFFFFFF, 0, 3)},
               PF_DOUBLE_SIDED, groundTex);

        // A cube turned about y, partly beyond the left edge.
        const float angle = 0.6f + 0.1f * frame;
        const float c = std::cos(angle), s = std::sin(angle);
        auto corner = [&](int i) {
            const float lx = (i & 1) ? 1.0f : -1.0f, ly = (i & 2) ? 2.2f : 0.2f,
                        lz = (i & 4) ? 1.0f : -1.0f;
            return Vector{lx * c - lz * s - 3.2f, ly, lx * s + lz * c + 5.0f};
        };
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        const std::uint32_t shades[6] = {0xFFFF8080, 0xFF80FF80, 0xFF8080FF,
                                         0xFFFFFF80, 0xFF80FFFF, 0xFFFF80FF};
        for (int f = 0; f < 6; ++f) {
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            ClipVertex q[4];
            for (int k = 0; k < 4; ++k) {
                const Vector p = corner(faces[f][k]);
                q[k] = vertex(p.x, p.y, p.z, k == 2 ? 0xFFFFFFFF : shades[f], uv[k][0], uv[k][1]);
            }
            submit({q[0], q[1], q[2], q[3]}, PF_DOUBLE_SIDED | (f == 1 ? PF_AFFINE : 0), cubeTex);
        }

        // A wireframe pentagon floating to the right.
        std::vector<ClipVertex> pent;
        for (int k = 0; k < 5; ++k) {
            const float a = 6.2831853f * k / 5;
            pent.push_back(vertex(3.0f + std::sin(a), 2.5f + std::cos(a), 6.0f,
                                  k % 2 ? 0xFFFF0000 : 0xFF0000FF, 0, 0));
        }
        submit({pent[0], pent[1], pent[2], pent[3], pent[4]}, PF_DOUBLE_SIDED | PF_WIREFRAME, 0);
    }
    expectGolden(r, "clipped_scene");
}

}  // namespace
}  // namespace tessary
