#pragma once

// A small Direct3D 8 style interface of our own, carrying exactly the calls the hardware
// back-end makes, implemented on OpenGL 3.3 core through an SDL GL context (in the browser
// build on WebGL2, through a context on the page's canvas).
//
// The device renders into a frame buffer object of its own (the back buffer); present
// copies it to the window. Vertices are pre-transformed (screen x, y, depth z, rhw) and
// cover the pixels the software rasteriser would fill; texturing stays perspective-correct
// through rhw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessary::platform {

class Window;

inline constexpr unsigned D3D_SDK_VERSION = 120;

enum class D3DFormat : std::uint32_t {
    Unknown,
    R5G6B5,
    X8R8G8B8,
    D32,
    D24S8,
    D16,
    D15S1,
};

enum class D3DDevType : std::uint32_t { Hal };
enum class D3DPool : std::uint32_t { Managed };
// CopyVSync: present waits for the display's next refresh. A device that cannot wait for it
// takes the request back (createDevice leaves Copy in the parameters).
enum class D3DSwapEffect : std::uint32_t { Discard, Flip, Copy, CopyVSync };
enum class D3DMultiSample : std::uint32_t { None };
enum class D3DPrimitiveType : std::uint32_t { LineStrip, TriangleFan };

enum class D3DTextureStageState : std::uint32_t {
    TexCoordIndex,
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    MinFilter,
    MagFilter,
};

// Values of the argument states.
inline constexpr std::uint32_t D3DTA_DIFFUSE = 0;
inline constexpr std::uint32_t D3DTA_CURRENT = 1;
inline constexpr std::uint32_t D3DTA_TEXTURE = 2;
// Values of the operation states.
inline constexpr std::uint32_t D3DTOP_DISABLE = 1;
inline constexpr std::uint32_t D3DTOP_SELECTARG1 = 2;
inline constexpr std::uint32_t D3DTOP_SELECTARG2 = 3;
inline constexpr std::uint32_t D3DTOP_MODULATE = 4;
// Values of the filter states.
inline constexpr std::uint32_t D3DTEXF_POINT = 1;
inline constexpr std::uint32_t D3DTEXF_LINEAR = 2;

enum class D3DRenderState : std::uint32_t { CullMode };
inline constexpr std::uint32_t D3DCULL_NONE = 1;
inline constexpr std::uint32_t D3DCULL_CW = 2;
inline constexpr std::uint32_t D3DCULL_CCW = 3;

inline constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;

// Vertex format bits: pre-transformed position, then the optional diffuse colour and texture
// coordinate set, in that order in memory.
inline constexpr std::uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;

inline constexpr std::uint32_t D3DCAPS2_CANRENDERWINDOWED = 0x80000;
inline constexpr std::uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;

struct D3DCaps {
    D3DDevType deviceType = D3DDevType::Hal;
    unsigned adapterOrdinal = 0;
    std::uint32_t caps2 = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
};

struct D3DDisplayMode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned refreshRate = 0;
    D3DFormat format = D3DFormat::Unknown;
};

struct D3DPresentParameters {
    unsigned backBufferWidth = 0;
    unsigned backBufferHeight = 0;
    D3DFormat backBufferFormat = D3DFormat::Unknown;
    unsigned backBufferCount = 0;
    D3DMultiSample multiSampleType = D3DMultiSample::None;
    D3DSwapEffect swapEffect = D3DSwapEffect::Discard;
    Window* deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    D3DFormat autoDepthStencilFormat = D3DFormat::Unknown;
    std::uint32_t flags = 0;
    unsigned fullScreenRefreshRateInHz = 0;
    unsigned fullScreenPresentationInterval = 0;
};

struct D3DLockedRect {
    int pitch = 0;         // bytes from one row to the next
    void* bits = nullptr;  // first (top) row
};

// Counts of one device, for statistics and tests.
struct D3DDrawStats {
    std::uint64_t drawPrimitiveCalls = 0;  // drawPrimitiveUP calls accepted
    std::uint64_t glDrawCalls = 0;         // OpenGL draws issued for them
};

class Direct3DTexture8 {
public:
    virtual ~Direct3DTexture8() = default;
    [[nodiscard]] virtual bool lockRect(unsigned level, D3DLockedRect& locked,
                                        std::uint32_t flags) = 0;
    virtual bool unlockRect(unsigned level) = 0;
};

class Direct3DDevice8 {
public:
    virtual ~Direct3DDevice8() = default;

    // rectCount must be 0: the whole back buffer is cleared. colour is 0xAARRGGBB.
    virtual bool clear(unsigned rectCount, const void* rects, std::uint32_t flags,
                       std::uint32_t colour, float z, std::uint32_t stencil) = 0;
    virtual bool beginScene() = 0;
    virtual bool endScene() = 0;
    // Shows the back buffer in the window (the device's own window when null).
    virtual bool present(const void* sourceRect, const void* destRect, Window* window,
                         const void* dirtyRegion) = 0;

    [[nodiscard]] virtual bool createTexture(unsigned width, unsigned height, unsigned levels,
                                             std::uint32_t usage, D3DFormat format, D3DPool pool,
                                             std::unique_ptr<Direct3DTexture8>& texture) = 0;
    // The texture stays owned by the caller and must outlive its binding.
    virtual bool setTexture(unsigned stage, Direct3DTexture8* texture) = 0;
    virtual bool setTextureStageState(unsigned stage, D3DTextureStageState state,
                                      std::uint32_t value) = 0;
    virtual bool setRenderState(D3DRenderState state, std::uint32_t value) = 0;
    // Sets the vertex format of the following draws (a combination of D3DFVF_ bits).
    virtual bool setVertexShader(std::uint32_t vertexFormat) = 0;
    // Draws from caller memory, read only during the call.
    virtual bool drawPrimitiveUP(D3DPrimitiveType type, unsigned primitiveCount,
                                 const void* vertices, unsigned stride) = 0;

    // Pre-transformed coordinates are given in a width by height space, spread over the
    // largest centred rectangle of the back buffer with the same shape (the whole back buffer
    // when the shapes agree). Initially the back buffer's own size.
    virtual void setScreenExtent(unsigned width, unsigned height) = 0;
    // The OpenGL driver's renderer string, such as "llvmpipe (LLVM 15.0.6, 256 bits)".
    virtual std::string driverName() const = 0;
    // Draws collected between state changes are issued together; off issues each at once.
    virtual void setBatching(bool on) = 0;
    virtual const D3DDrawStats& drawStats() const = 0;
    // The back buffer as 8-bit RGB rows, top row first (the lockable back buffer).
    virtual bool readBackBuffer(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;
};

class Direct3D8 {
public:
    virtual ~Direct3D8() = default;
    virtual bool getDeviceCaps(unsigned adapter, D3DDevType type, D3DCaps& caps) = 0;
    virtual bool getAdapterDisplayMode(unsigned adapter, D3DDisplayMode& mode) = 0;
    virtual bool checkDepthStencilMatch(unsigned adapter, D3DDevType type, D3DFormat adapterFormat,
                                        D3DFormat renderTargetFormat,
                                        D3DFormat depthStencilFormat) = 0;
    // Makes the device on the window: needs an OpenGL 3.3 core context there (WebGL2 in the
    // browser).
    virtual bool createDevice(unsigned adapter, D3DDevType type, Window* focusWindow,
                              std::uint32_t behaviourFlags, D3DPresentParameters& parameters,
                              std::unique_ptr<Direct3DDevice8>& device) = 0;
};

// The root object; null when the version is not ours or no video subsystem is available.
std::unique_ptr<Direct3D8> Direct3DCreate8(unsigned sdkVersion);

// Test hooks: make one step of a renderer's initialisation fail, or narrow the depth formats
// the device accepts. Reset to the defaults after use.
enum class D3D8Failure { None, Create, WindowedCaps, DisplayMode, CreateDevice };
struct D3D8TestHooks {
    D3D8Failure failAt = D3D8Failure::None;
    bool (*acceptsDepthFormat)(D3DFormat) = nullptr;  // null: the layer's own answer
};
D3D8TestHooks& d3d8TestHooks();

}  // namespace tessary::platform
