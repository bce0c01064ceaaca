#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Device.h"

namespace tessary::platform {
class Window;
}

namespace tessary {

// The window a renderer presents to (created by the application before any device).
using WindowHandle = platform::Window*;

// A vertex already projected to screen pixels. The layout is that of a pre-transformed
// vertex with diffuse colour and one texture coordinate set, so a hardware back-end can pass
// it on unchanged.
struct ScreenVertex {
    float x;               // pixels, 0 = left edge
    float y;               // pixels, 0 = top edge, growing downwards
    float z;               // depth, 0 = near plane, 1 = far plane
    float rhw;             // 1 / view depth, for perspective-correct texturing
    std::uint32_t colour;  // 0xAARRGGBB; the software back-end ignores alpha
    float u;               // across the texture's width, 0 .. 1
    float v;               // down the texture's height, 0 .. 1
};
static_assert(sizeof(ScreenVertex) == 28);
static_assert(offsetof(ScreenVertex, colour) == 16 && offsetof(ScreenVertex, v) == 24);

// The mode word of drawPolygon and drawLine: the vertex count in the low five bits, or'ed
// with the polygon flags. Other bits are ignored by the devices.
inline constexpr std::uint32_t PF_VERTEX_COUNT = 0x0000001F;
inline constexpr std::uint32_t PF_FLAT = 0x00020000;          // one colour: the top vertex's
inline constexpr std::uint32_t PF_TEXTURE_ONLY = 0x00040000;  // texels unmodulated
inline constexpr std::uint32_t PF_DOUBLE_SIDED = 0x00080000;  // read by the clipper only
inline constexpr std::uint32_t PF_AFFINE = 0x00100000;        // no perspective correction
inline constexpr std::uint32_t PF_NO_ZTEST = 0x00200000;
inline constexpr std::uint32_t PF_NO_ZWRITE = 0x00400000;
inline constexpr std::uint32_t PF_WIREFRAME = 0x00800000;  // outline through drawLine

// The clear word: the two flags, and the fill colour as 0xRRGGBB in the low 24 bits.
inline constexpr std::uint32_t CLEAR_DEPTH = 0x01000000;
inline constexpr std::uint32_t CLEAR_COLOUR = 0x02000000;
inline constexpr std::uint32_t CLEAR_COLOUR_MASK = 0x00FFFFFF;

// Names a texture in the back-end's own table; 0 means no texture. Handles are not shared
// between back-ends.
using TextureHandle = std::int32_t;

// A decoded picture handed to createTexture. It stays owned by the caller; the device copies
// and converts it.
struct TextureImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;          // bytes per row: (3 * width + 3) & ~3
    std::int32_t reserved = 0;       // always 0, not read by the devices
    std::uint8_t* pixels = nullptr;  // top row first, 3 bytes per pixel: blue, green, red
};

// Everything that reaches the screen goes through this device. Callers hand it polygons
// already projected, clipped to the frame and culled: the device checks none of that.
//
// Frame order: clear, beginFrame, draw calls, endFrame, (pacing), present.
class RenderDevice : public Device {
public:
    virtual void clear(std::uint32_t word) = 0;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void present() = 0;
    virtual TextureHandle createTexture(const TextureImage& image) = 0;
    virtual void releaseTexture(TextureHandle handle) = 0;
    // The bytes the device keeps for a texture made from a picture of this size (16-bit
    // texels unless the device says otherwise); the hub's texture budget counts these.
    virtual std::int64_t textureBytes(int width, int height) const {
        return std::int64_t{width} * height * 2;
    }
    // vertices: (mode & PF_VERTEX_COUNT) pointers, read only during the call.
    virtual void drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                             TextureHandle texture) = 0;
    virtual void drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) = 0;

    // True when present waits for the display's refresh, which then paces the frames.
    virtual bool presentWaitsForDisplay() const { return false; }

    // Short back-end name for statistics ("soft", "gl").
    virtual std::string_view name() const { return "unknown"; }

    // The last presented frame as 8-bit RGB rows, top row first (width * height * 3 bytes).
    // False when the back-end cannot read its frame back or nothing was presented yet.
    virtual bool readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
        (void)rgb;
        (void)width;
        (void)height;
        return false;
    }
};

}  // namespace tessary
