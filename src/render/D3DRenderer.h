#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/D3D8.h"
#include "render/RenderDevice.h"

namespace tessary {

// The hardware render device: the interface's calls mapped onto the Direct3D 8 style layer
// with pre-transformed vertices, so the polygons the software back-end rasterises reach the
// graphics card unchanged.
class D3DRenderer final : public RenderDevice {
public:
    static constexpr int kTextureSlots = 2048;  // handles 1 .. 2047, entry 0 unused

    // Results of initialise.
    static constexpr std::int32_t kOk = 0;
    static constexpr std::int32_t kNoDirect3D = 1;
    static constexpr std::int32_t kCannotRenderWindowed = 2;
    static constexpr std::int32_t kNoDisplayMode = 3;
    static constexpr std::int32_t kNoDevice = 4;

    D3DRenderer() = default;
    ~D3DRenderer() override;
    D3DRenderer(const D3DRenderer&) = delete;
    D3DRenderer& operator=(const D3DRenderer&) = delete;

    // Called once, before anything else. Of the configuration line only "Window" matters;
    // the device always runs in a window. Returns one of the results above.
    std::int32_t initialise(std::string_view line, WindowHandle window);

    void clear(std::uint32_t word) override;
    void beginFrame() override;
    void endFrame() override;
    void present() override;
    TextureHandle createTexture(const TextureImage& image) override;
    void releaseTexture(TextureHandle handle) override;
    // Larger pictures are box-filtered down to at most this many texels a side.
    static constexpr int kMaxTextureSide = 2048;
    std::int64_t textureBytes(int width, int height) const override;
    void drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                     TextureHandle texture) override;
    void drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) override;

    std::string_view name() const override { return "gl"; }
    bool presentWaitsForDisplay() const override {
        return parameters_.swapEffect == platform::D3DSwapEffect::CopyVSync;
    }
    bool readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;

    // For statistics and tests.
    platform::D3DFormat depthFormat() const { return parameters_.autoDepthStencilFormat; }
    platform::D3DDrawStats drawStats() const;
    void setBatching(bool on);
    // The OpenGL driver's renderer string (empty before a successful initialise).
    std::string driverName() const;
    // Whether a renderer string names a driver that rasterises on the CPU (llvmpipe,
    // softpipe, swrast), where the software renderer draws the same frame for less.
    static bool isSoftwareDriver(std::string_view driver);

private:
    void draw(platform::D3DPrimitiveType type, unsigned primitives,
              const ScreenVertex* const* vertices, unsigned count, std::uint32_t format);

    std::unique_ptr<platform::Direct3D8> d3d_;
    std::unique_ptr<platform::Direct3DDevice8> device_;
    platform::D3DCaps caps_{};
    unsigned adapter_ = 0;
    platform::D3DPresentParameters parameters_{};
    WindowHandle window_ = nullptr;
    std::array<std::unique_ptr<platform::Direct3DTexture8>, kTextureSlots> textures_;
    bool presented_ = false;
    // Receives each draw's vertices in the layout of its vertex format.
    std::array<std::uint8_t, 31 * sizeof(ScreenVertex)> vertexArray_{};
};

}  // namespace tessary
