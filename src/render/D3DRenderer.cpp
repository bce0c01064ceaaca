/*
 * Draws the game's screen-space polygons and lines through a Direct3D 8 device running in the
 * game's window. initialise has to succeed first; until it does, device_ stays empty and the
 * drawing calls do nothing. Textures are converted from 3-byte BGR to R5G6B5 and shrunk to
 * kMaxTextureSide, then kept in a fixed table whose index is the handle. Each batch of vertices is
 * packed into vertexArray_ in the layout its vertex format names and sent as one user-pointer
 * draw. readFrame returns the back buffer only after a present has succeeded.
 */
#include "render/D3DRenderer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Window.h"
#include "render/TextureLoader.h"

namespace tessary {

using namespace platform;

namespace {

constexpr std::uint32_t kTextureOnlyFormat = D3DFVF_XYZRHW;
constexpr std::uint32_t kColourFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// 16 bytes of x, y, z and rhw, then 4 of colour and 8 of texture coordinates: kColourFormat with
// D3DFVF_TEX1 gives 28, and kTextureOnlyFormat with it gives 24.
unsigned strideOf(std::uint32_t format) {
    return 16 + (format & D3DFVF_DIFFUSE ? 4 : 0) + (format & D3DFVF_TEX1 ? 8 : 0);
}

}  // namespace

// Textures are released before the device that made them, and the device before the Direct3D
// object.
D3DRenderer::~D3DRenderer() {
    for (auto& texture : textures_) texture.reset();
    device_.reset();
    d3d_.reset();
}

// Returns kOk, or the code of the first step that failed; after a failure device_ stays empty.
std::int32_t D3DRenderer::initialise([[maybe_unused]] std::string_view line, WindowHandle window) {
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d_) return kNoDirect3D;
    d3d_->getDeviceCaps(adapter_, D3DDevType::Hal, caps_);

    // A line without "Window" would ask for full screen; the device runs in the window
    // either way, so the windowed set-up applies to every line and the line is not read.
    if (!(caps_.caps2 & D3DCAPS2_CANRENDERWINDOWED)) return kCannotRenderWindowed;
    D3DDisplayMode mode;
    if (!d3d_->getAdapterDisplayMode(adapter_, mode)) return kNoDisplayMode;
    // The back buffer takes the window's pixel size, which may be larger than the game's 640 x
    // 360; a negative size is clamped to 0.
    if (window) {
        int width = 0, height = 0;
        window->pixelSize(width, height);
        parameters_.backBufferWidth = unsigned(std::max(width, 0));
        parameters_.backBufferHeight = unsigned(std::max(height, 0));
    }
    parameters_.backBufferFormat = mode.format;
    parameters_.windowed = true;
    // The game advances 60 times a second: on a display of that rate each present waits for
    // its refresh, which paces the frames without tearing; on any other rate the
    // application paces them by its clock.
    parameters_.swapEffect = mode.refreshRate >= 59 && mode.refreshRate <= 61
                                 ? D3DSwapEffect::CopyVSync
                                 : D3DSwapEffect::Copy;
    parameters_.fullScreenRefreshRateInHz = 0;
    parameters_.fullScreenPresentationInterval = 0;

    parameters_.backBufferCount = 1;
    parameters_.multiSampleType = D3DMultiSample::None;
    parameters_.deviceWindow = window;
    parameters_.enableAutoDepthStencil = true;
    parameters_.flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters_.autoDepthStencilFormat = D3DFormat::D16;
    // Depth formats are tried deepest first, and the first one that matches the back buffer's
    // format wins; if none matches, D16 stays.
    for (D3DFormat candidate :
         {D3DFormat::D32, D3DFormat::D24S8, D3DFormat::D16, D3DFormat::D15S1}) {
        if (d3d_->checkDepthStencilMatch(adapter_, D3DDevType::Hal, parameters_.backBufferFormat,
                                         parameters_.backBufferFormat, candidate)) {
            parameters_.autoDepthStencilFormat = candidate;
            break;
        }
    }

    if (!d3d_->createDevice(adapter_, D3DDevType::Hal, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                            parameters_, device_))
        return kNoDevice;
    window_ = window;

    for (int i = 0; i < 2; ++i) {
        device_->clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
        device_->present(nullptr, nullptr, window_, nullptr);
    }

    using S = D3DTextureStageState;
    // Stage 0 multiplies the texture by the diffuse colour, for both colour and alpha, with linear
    // filtering.
    device_->setTextureStageState(0, S::TexCoordIndex, 0);
    device_->setTextureStageState(0, S::ColorArg1, D3DTA_TEXTURE);
    device_->setTextureStageState(0, S::ColorArg2, D3DTA_DIFFUSE);
    device_->setTextureStageState(0, S::ColorOp, D3DTOP_MODULATE);
    device_->setTextureStageState(0, S::AlphaArg1, D3DTA_TEXTURE);
    device_->setTextureStageState(0, S::AlphaArg2, D3DTA_DIFFUSE);
    device_->setTextureStageState(0, S::AlphaOp, D3DTOP_MODULATE);
    device_->setTextureStageState(0, S::MinFilter, D3DTEXF_LINEAR);
    device_->setTextureStageState(0, S::MagFilter, D3DTEXF_LINEAR);
    // Culling is off, so polygons of either winding are drawn.
    device_->setRenderState(D3DRenderState::CullMode, D3DCULL_NONE);

    // Polygons arrive in the game's pixels; the back buffer may have more of them.
    if (window_)
        device_->setScreenExtent(unsigned(window_->clientWidth()),
                                 unsigned(window_->clientHeight()));
    return kOk;
}

// The bits of word choose depth and colour; the colour comes from CLEAR_COLOUR_MASK. Depth is
// cleared to 1.0, and with neither bit set no clear is made.
void D3DRenderer::clear(std::uint32_t word) {
    if (!device_) return;
    std::uint32_t flags = 0;
    if (word & CLEAR_DEPTH) flags |= D3DCLEAR_ZBUFFER;
    if (word & CLEAR_COLOUR) flags |= D3DCLEAR_TARGET;
    if (flags) device_->clear(0, nullptr, flags, word & CLEAR_COLOUR_MASK, 1.0f, 0);
}

void D3DRenderer::beginFrame() {
    if (device_) device_->beginScene();
}

void D3DRenderer::endFrame() {
    if (device_) device_->endScene();
}

void D3DRenderer::present() {
    // presented_ is set only when a present succeeds, and readFrame waits for it.
    if (device_ && device_->present(nullptr, nullptr, window_, nullptr)) presented_ = true;
}

// Each side is clamped to the limit, at 2 bytes per R5G6B5 texel; a 100 x 50 image within the
// limit counts 10 000 bytes.
std::int64_t D3DRenderer::textureBytes(int width, int height) const {
    return std::int64_t{std::min(width, kMaxTextureSide)} * std::min(height, kMaxTextureSide) * 2;
}

// The source needs 3 bytes per pixel, so a pitch under 3 * width is refused. Any failure returns
// 0.
TextureHandle D3DRenderer::createTexture(const TextureImage& original) {
    if (!device_ || original.width <= 0 || original.height <= 0 || !original.pixels ||
        original.pitch < 3 * original.width)
        return 0;
    DecodedImagePtr reduced;
    if (original.width > kMaxTextureSide || original.height > kMaxTextureSide)
        reduced = boxFilter(original, kMaxTextureSide);
    const TextureImage& image = reduced ? reduced->image : original;
    // The search starts at slot 1, which keeps 0 free to mean no texture; with every slot taken,
    // the result is 0.
    TextureHandle handle = 1;
    while (handle < kTextureSlots && textures_[handle]) ++handle;
    if (handle == kTextureSlots) return 0;

    auto& texture = textures_[handle];
    if (!device_->createTexture(unsigned(image.width), unsigned(image.height), 1, 0,
                                D3DFormat::R5G6B5, D3DPool::Managed, texture))
        return 0;
    D3DLockedRect locked;
    if (!texture->lockRect(0, locked, 0)) return handle;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = image.pixels + std::size_t(row) * std::size_t(image.pitch);
        auto* dst = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                     std::size_t(row) * std::size_t(locked.pitch));
        for (int x = 0; x < image.width; ++x, src += 3) {
            // The bytes are blue, green, red; the top 5, 6 and 5 bits are packed. For example, r
            // 255, g 128, b 0 gives 31 << 11 | 32 << 5 = 0xFC00.
            const unsigned b = src[0], g = src[1], r = src[2];
            dst[x] = std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        }
    }
    texture->unlockRect(0);
    return handle;
}

// Slots are never freed here, so once every slot from 1 on is taken, createTexture returns 0 until
// the renderer is destroyed.
void D3DRenderer::releaseTexture(TextureHandle) {
    // Textures live as long as the device.
}

// The caller checks device_. count * stride bytes are written into vertexArray_: 16 bytes from x,
// then the colour if the format has diffuse, then 8 bytes from u if it has TEX1.
void D3DRenderer::draw(D3DPrimitiveType type, unsigned primitives,
                       const ScreenVertex* const* vertices, unsigned count, std::uint32_t format) {
    const unsigned stride = strideOf(format);
    std::uint8_t* out = vertexArray_.data();
    for (unsigned i = 0; i < count; ++i, out += stride) {
        const ScreenVertex& v = *vertices[i];
        std::memcpy(out, &v.x, 16);
        unsigned offset = 16;
        if (format & D3DFVF_DIFFUSE) {
            std::memcpy(out + offset, &v.colour, 4);
            offset += 4;
        }
        if (format & D3DFVF_TEX1) std::memcpy(out + offset, &v.u, 8);
    }
    device_->setVertexShader(format);
    device_->drawPrimitiveUP(type, primitives, vertexArray_.data(), stride);
}

void D3DRenderer::drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                              TextureHandle handle) {
    // The vertex count sits in mode's PF_VERTEX_COUNT bits. A fan of n vertices makes n - 2
    // triangles, so a pentagon makes 3.
    const unsigned n = mode & PF_VERTEX_COUNT;
    if (!device_ || n < 3) return;
    std::uint32_t format = mode & PF_TEXTURE_ONLY ? kTextureOnlyFormat : kColourFormat;
    Direct3DTexture8* texture =
        handle > 0 && handle < kTextureSlots ? textures_[handle].get() : nullptr;
    // An untextured polygon unbinds the texture so that it never shows the last one.
    device_->setTexture(0, texture);
    if (texture) format |= D3DFVF_TEX1;
    // Texels only, but no texture: nothing to show, as in the software back-end.
    if (format == kTextureOnlyFormat) return;
    draw(D3DPrimitiveType::TriangleFan, n - 2, vertices, n, format);
}

void D3DRenderer::drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) {
    if (!device_) return;
    device_->setTexture(0, nullptr);
    // There and back, so the segment is drawn the same whichever end comes first.
    const ScreenVertex* strip[3] = {a, b, a};
    draw(D3DPrimitiveType::LineStrip, 2, strip, 3,
         mode & PF_TEXTURE_ONLY ? kTextureOnlyFormat : kColourFormat);
}

bool D3DRenderer::readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    return device_ && presented_ && device_->readBackBuffer(rgb, width, height);
}

D3DDrawStats D3DRenderer::drawStats() const {
    return device_ ? device_->drawStats() : D3DDrawStats{};
}

// The match is case-insensitive and looks for any of three software rasteriser names within the
// driver string, so "Mesa LLVMpipe" counts.
bool D3DRenderer::isSoftwareDriver(std::string_view driver) {
    std::string lower(driver);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

std::string D3DRenderer::driverName() const {
    return device_ ? device_->driverName() : std::string();
}

void D3DRenderer::setBatching(bool on) {
    if (device_) device_->setBatching(on);
}

}  // namespace tessary
