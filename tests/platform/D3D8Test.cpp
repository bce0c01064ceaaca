// The Direct3D 8 style layer itself, for what the renderer does not reach: stage-0
// operations and the cull modes.

#include "support/Gl.h"

namespace tessary {
namespace {

using namespace platform;

// Field order matches the vertex format set in drawSquare: position with rhw, diffuse colour, then
// one texture pair; with rhw 1 the positions are screen pixels.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Each test gets a fresh window, device and one-pixel red texture.
class D3D8Test : public ::testing::Test {
protected:
    void SetUp() override {
        window = test::makeWindow();
        ASSERT_TRUE(window);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_TRUE(d3d);
        D3DPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferFormat = D3DFormat::X8R8G8B8;
        parameters.autoDepthStencilFormat = D3DFormat::D16;
        parameters.enableAutoDepthStencil = true;
        ASSERT_TRUE(d3d->createDevice(0, D3DDevType::Hal, window.get(), 0, parameters, device));
        // A 1x1 managed R5G6B5 texture; 0xF800 fills the five red bits, so sampling it gives pure
        // red.
        ASSERT_TRUE(device->createTexture(1, 1, 1, 0, D3DFormat::R5G6B5, D3DPool::Managed, red));
        D3DLockedRect locked;
        ASSERT_TRUE(red->lockRect(0, locked, 0));
        *static_cast<std::uint16_t*>(locked.bits) = 0xF800;
        red->unlockRect(0);
    }

    // Draws a triangle fan over a 40 x 40 square at x and reads the pixel at its middle.
    std::array<int, 3> drawSquare(bool clockwise) {
        const std::uint32_t green = 0xFF00FF00;
        Vertex square[4] = {{100, 100, 0.5f, 1, green, 0, 0},
                            {140, 100, 0.5f, 1, green, 1, 0},
                            {140, 140, 0.5f, 1, green, 1, 1},
                            {100, 140, 0.5f, 1, green, 0, 1}};
        // Swapping corners 1 and 3 visits them as 0, 3, 2, 1, reversing the square's winding
        // without moving it.
        if (!clockwise) std::swap(square[1], square[3]);
        device->clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->beginScene();
        device->setVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->drawPrimitiveUP(D3DPrimitiveType::TriangleFan, 2, square, sizeof(Vertex));
        device->endScene();
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readBackBuffer(rgb, w, h));
        // The square spans 100 to 140, so pixel 120, 120 is its middle; the read-back rows hold
        // three bytes per pixel.
        const std::size_t i = (120 * std::size_t(w) + 120) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Direct3D8> d3d;
    std::unique_ptr<Direct3DDevice8> device;
    std::unique_ptr<Direct3DTexture8> red;
};

TEST_F(D3D8Test, StageZeroOperations) {
    device->setTexture(0, red.get());
    device->setTextureStageState(0, D3DTextureStageState::ColorArg1, D3DTA_TEXTURE);
    device->setTextureStageState(0, D3DTextureStageState::ColorArg2, D3DTA_DIFFUSE);
    const struct {
        std::uint32_t op;
        std::array<int, 3> expected;
    } cases[] = {{D3DTOP_MODULATE, {0, 0, 0}},
                 {D3DTOP_SELECTARG1, {255, 0, 0}},
                 {D3DTOP_SELECTARG2, {0, 255, 0}}};
    // Red texture times green diffuse is black; SELECTARG1 takes only the texture and SELECTARG2
    // only the diffuse.
    for (const auto& c : cases) {
        device->setTextureStageState(0, D3DTextureStageState::ColorOp, c.op);
        EXPECT_EQ(drawSquare(true), c.expected) << c.op;
    }
    // No texture bound: the texture argument reads white.
    device->setTexture(0, nullptr);
    device->setTextureStageState(0, D3DTextureStageState::ColorOp, D3DTOP_MODULATE);
    EXPECT_EQ(drawSquare(true), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(D3D8Test, CullModesFollowScreenWinding) {
    // Culled reads black because each draw first clears the target to 0.
    const std::array<int, 3> drawn{0, 255, 0}, culled{0, 0, 0};
    const struct {
        std::uint32_t mode;
        std::array<int, 3> clockwise, counterClockwise;
    } cases[] = {
        {D3DCULL_NONE, drawn, drawn}, {D3DCULL_CCW, drawn, culled}, {D3DCULL_CW, culled, drawn}};
    // As listed the corners wind clockwise on screen, so CCW mode drops only the swapped draw and
    // CW only the listed one.
    for (const auto& c : cases) {
        device->setRenderState(D3DRenderState::CullMode, c.mode);
        EXPECT_EQ(drawSquare(true), c.clockwise) << c.mode;
        EXPECT_EQ(drawSquare(false), c.counterClockwise) << c.mode;
    }
}

}  // namespace
}  // namespace tessary
