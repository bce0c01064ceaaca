#include "platform/D3D8.h"

// One device for OpenGL 3.3 core and WebGL2 (platform/GlApi.h); the context comes from the
// platform (platform/GlContext.h).

#include <algorithm>
#include <array>
#include <map>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "platform/GlApi.h"
#include "platform/GlContext.h"
#include "platform/Letterbox.h"
#include "platform/Window.h"

namespace tessary::platform {

namespace {

D3D8TestHooks hooks;

// One vertex of the draw stream: every format is widened to this layout, with white for a
// missing diffuse colour and (0, 0) for missing texture coordinates.
struct StreamVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(StreamVertex) == 28);

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// OpenGL ES takes 5-6-5 texels only into a 5-6-5 (or unsized) texture.
#if TESSARY_GLES
constexpr GLint kTextureFormat = GL_RGB565;
#else
constexpr GLint kTextureFormat = GL_RGB8;
#endif
constexpr std::size_t kStreamReserve = 16384;
// How far rows are nudged so that an edge on a whole row falls on the software rasteriser's
// side: a sixty-fourth of a pixel, or a sixteenth where the rasteriser may snap vertices
// to sixteenths (SwiftShader's WebGL2 does).
#if TESSARY_GLES
constexpr float kRowNudge = 1.0f / 16.0f;
#else
constexpr float kRowNudge = 1.0f / 64.0f;
#endif

#if TESSARY_GLES
// WebGL2 (GLSL ES 3.00) has no noperspective, no BGRA attributes and no depth clamp. The
// colour travels pre-multiplied by w next to w itself: both are interpolated perspective-
// correctly, and their quotient is the colour interpolated linearly on the screen. The bytes
// B, G, R, A of a diffuse colour are swizzled here, and depth is clamped at the vertices.
const char* const kVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 position; // screen x, y, depth z, rhw
layout(location = 1) in vec4 diffuse;  // B, G, R, A
layout(location = 2) in vec2 texCoord;
uniform vec4 screenToNdc;
out vec4 colourW;
out float w;
out vec2 uv;
void main() {
    w = position.w > 0.0 ? 1.0 / position.w : 1.0;
    vec2 ndc = position.xy * screenToNdc.xy + screenToNdc.zw;
    gl_Position = vec4(ndc * w, (clamp(position.z, 0.0, 1.0) * 2.0 - 1.0) * w, w);
    colourW = diffuse.zyxw * w;
    uv = texCoord;
}
)";

const char* const kFragmentHead = R"(#version 300 es
precision highp float;
in vec4 colourW;
in float w;
in vec2 uv;
uniform sampler2D stage0;
out vec4 fragColour;
void main() {
    vec4 colour = colourW / w;
)";
#else
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position; // screen x, y, depth z, rhw
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 texCoord;
uniform vec4 screenToNdc;
noperspective out vec4 colour;
out vec2 uv;
void main() {
    // w = 1 / rhw makes the rasteriser divide texture coordinates by depth, as the
    // pre-transformed vertices expect; x, y and z are pre-multiplied so they stay put.
    float w = position.w > 0.0 ? 1.0 / position.w : 1.0;
    vec2 ndc = position.xy * screenToNdc.xy + screenToNdc.zw;
    gl_Position = vec4(ndc * w, (position.z * 2.0 - 1.0) * w, w);
    colour = diffuse;
    uv = texCoord;
}
)";

const char* const kFragmentHead = R"(#version 330 core
noperspective in vec4 colour;
in vec2 uv;
uniform sampler2D stage0;
out vec4 fragColour;
void main() {
)";
#endif

// Texture stage 0 as a fragment shader of its own for each combination of states, so no
// fragment branches on them. Without a texture the texture argument reads white.
std::string fragmentShader(std::uint32_t colourOp, std::uint32_t colourArg1,
                           std::uint32_t colourArg2, std::uint32_t alphaOp, std::uint32_t alphaArg1,
                           std::uint32_t alphaArg2, bool textured) {
    auto argument = [](std::uint32_t which) -> std::string {
        return which == D3DTA_TEXTURE ? "texel" : "colour";
    };
    auto operation = [&](std::uint32_t op, std::uint32_t a1, std::uint32_t a2) -> std::string {
        switch (op) {
            case D3DTOP_SELECTARG1:
                return argument(a1);
            case D3DTOP_SELECTARG2:
                return argument(a2);
            case D3DTOP_MODULATE:
                return argument(a1) + " * " + argument(a2);
            default:
                return "colour";
        }
    };
    return std::string(kFragmentHead) +
           "    vec4 texel = " + (textured ? "texture(stage0, uv)" : "vec4(1.0)") + R"(;
    fragColour = vec4(()" +
           operation(colourOp, colourArg1, colourArg2) + ").rgb, (" +
           operation(alphaOp, alphaArg1, alphaArg2) + ").a);\n}\n";
}

GLuint compileShader(GLenum type, const char* source) {
    std::string error;
    const GLuint shader = platform::compileShader(type, source, error);
    if (!shader) warn("OpenGL shader: " + error);
    return shader;
}

GLuint linkProgram(const std::string& fragmentSource) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource.c_str());
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

bool isDepthFormat(D3DFormat f) {
    return f == D3DFormat::D32 || f == D3DFormat::D24S8 || f == D3DFormat::D16 ||
           f == D3DFormat::D15S1;
}

// Depth renderbuffer formats that every OpenGL 3.3 implementation renders to.
GLenum glDepthFormat(D3DFormat f) {
    switch (f) {
        case D3DFormat::D24S8:
            return GL_DEPTH24_STENCIL8;
        case D3DFormat::D16:
            return GL_DEPTH_COMPONENT16;
        default:
            return 0;
    }
}

class GlDevice;

// The GL context with everything made in it. Textures share it with their device, so a
// texture released after the device still deletes its GL object in a live context.
struct SharedContext {
    std::unique_ptr<GlContext> gl;
    GlDevice* device = nullptr;  // null once the device is gone

    void makeCurrent() const { gl->makeCurrent(); }
    bool shows(const Window* shown) const { return gl->shows(shown); }
    void drawableSize(int& width, int& height) const { gl->drawableSize(width, height); }
    void swap() const { gl->swap(); }
};

class GlTexture final : public Direct3DTexture8 {
public:
    GlTexture(std::shared_ptr<SharedContext> context, GLuint name, unsigned width, unsigned height)
        : context_(std::move(context)), name_(name), width_(width), height_(height) {}
    ~GlTexture() override;

    bool lockRect(unsigned level, D3DLockedRect& locked, std::uint32_t) override {
        if (level != 0 || !staging_.empty()) return false;
        staging_.assign(std::size_t(width_) * height_, 0);
        locked.pitch = int(width_ * 2);
        locked.bits = staging_.data();
        return true;
    }
    bool unlockRect(unsigned level) override;

    GLuint name() const { return name_; }

private:
    std::shared_ptr<SharedContext> context_;
    GLuint name_;
    unsigned width_, height_;
    std::vector<std::uint16_t> staging_;  // R5G6B5 texels while locked
};

class GlDevice final : public Direct3DDevice8 {
public:
    GlDevice(std::shared_ptr<SharedContext> context, Window* window, unsigned width,
             unsigned height)
        : context_(std::move(context)),
          window_(window),
          width_(width),
          height_(height),
          extentWidth_(width),
          extentHeight_(height) {
        context_->device = this;
        vertices_.reserve(kStreamReserve);
        indices_.reserve(kStreamReserve * 3);
    }

    ~GlDevice() override {
        context_->makeCurrent();
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteSamplers(1, &sampler_);
        for (const auto& [key, program] : programs_) glDeleteProgram(program.name);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, renderbuffers_);
        context_->device = nullptr;
    }

    // Makes the GL objects; false if the context cannot provide them.
    bool setUp(D3DFormat depthFormat) {
        depthFormat_ = depthFormat;
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(width_), GLsizei(height_));
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, glDepthFormat(depthFormat), GLsizei(width_),
                              GLsizei(height_));
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffers_[0]);
        glFramebufferRenderbuffer(
            GL_FRAMEBUFFER,
            depthFormat == D3DFormat::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
            GL_RENDERBUFFER, renderbuffers_[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;

        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        const auto stride = GLsizei(sizeof(StreamVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        // 0xAARRGGBB in memory is B, G, R, A: the BGRA attribute size reads it as RGBA (the
        // WebGL2 shader swizzles it instead).
#if TESSARY_GLES
        const GLint colourSize = 4;
#else
        const GLint colourSize = GL_BGRA;
#endif
        glVertexAttribPointer(1, colourSize, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(StreamVertex, colour)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(StreamVertex, u)));

        glGenSamplers(1, &sampler_);
        glBindSampler(0, sampler_);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
        applyFilters();

        glEnable(GL_SCISSOR_TEST);
#if !TESSARY_GLES
        glEnable(GL_DEPTH_CLAMP);  // depth beyond 0..1 is clamped, not clipped
#endif
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
        applyCullMode();
        applyExtent();
        context_->gl->waitForDisplay(false);
        return bindProgram() && glGetError() == GL_NO_ERROR;
    }

    bool clear(unsigned rectCount, const void*, std::uint32_t flags, std::uint32_t colour, float z,
               std::uint32_t) override {
        if (rectCount != 0) return false;
        context_->makeCurrent();
        flush();
        followWindow();
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            mask |= GL_COLOR_BUFFER_BIT;
            glClearColor(float((colour >> 16) & 0xFF) / 255.0f,
                         float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f,
                         float(colour >> 24) / 255.0f);
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            mask |= GL_DEPTH_BUFFER_BIT;
#if TESSARY_GLES
            glClearDepthf(std::clamp(z, 0.0f, 1.0f));
#else
            glClearDepth(std::clamp(z, 0.0f, 1.0f));
#endif
        }
        // The picture only: the bars around a letterboxed picture stay black.
        if (mask) glClear(mask);
        return true;
    }

    bool beginScene() override {
        if (inScene_) return false;
        inScene_ = true;
        context_->makeCurrent();
        return true;
    }

    bool endScene() override {
        if (!inScene_) return false;
        flush();
        inScene_ = false;
        return true;
    }

    bool present(const void*, const void*, Window* window, const void*) override {
        context_->makeCurrent();
        flush();
        Window* shown = window ? window : window_;
        if (!context_->shows(shown)) return false;
        // Nobody looks at a headless window: the frame stays in the back buffer, where
        // screenshots read it.
        if (shown->headless()) return true;
        int drawWidth = 0, drawHeight = 0;
        context_->drawableSize(drawWidth, drawHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool same = unsigned(drawWidth) == width_ && unsigned(drawHeight) == height_;
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, GLint(width_), GLint(height_), 0, drawHeight, drawWidth, 0,
                          GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        glEnable(GL_SCISSOR_TEST);
        context_->swap();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }

    bool createTexture(unsigned width, unsigned height, unsigned levels, std::uint32_t,
                       D3DFormat format, D3DPool,
                       std::unique_ptr<Direct3DTexture8>& texture) override {
        texture.reset();
        context_->makeCurrent();
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (format != D3DFormat::R5G6B5 || levels > 1 || width == 0 || height == 0 ||
            width > unsigned(maxSize) || height > unsigned(maxSize))
            return false;
        flush();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, kTextureFormat, GLsizei(width), GLsizei(height), 0, GL_RGB,
                     GL_UNSIGNED_SHORT_5_6_5, nullptr);
        rebindTexture();
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            return false;
        }
        texture = std::make_unique<GlTexture>(context_, name, width, height);
        return true;
    }

    bool setTexture(unsigned stage, Direct3DTexture8* texture) override {
        if (stage != 0) return false;
        auto* gl = static_cast<GlTexture*>(texture);
        if (gl == texture_) return true;
        context_->makeCurrent();
        flush();
        texture_ = gl;
        rebindTexture();
        programDirty_ = true;
        return true;
    }

    bool setTextureStageState(unsigned stage, D3DTextureStageState state,
                              std::uint32_t value) override {
        if (stage != 0) return false;
        const auto index = std::size_t(state);
        if (index >= std::size(stageStates_)) return false;
        if (stageStates_[index] == value) return true;
        context_->makeCurrent();
        flush();
        stageStates_[index] = value;
        if (state == D3DTextureStageState::MinFilter || state == D3DTextureStageState::MagFilter)
            applyFilters();
        else
            programDirty_ = true;
        return true;
    }

    bool setRenderState(D3DRenderState state, std::uint32_t value) override {
        if (state != D3DRenderState::CullMode) return false;
        if (value != D3DCULL_NONE && value != D3DCULL_CW && value != D3DCULL_CCW) return false;
        if (value == cullMode_) return true;
        context_->makeCurrent();
        flush();
        cullMode_ = value;
        applyCullMode();
        return true;
    }

    bool setVertexShader(std::uint32_t vertexFormat) override {
        if (!(vertexFormat & D3DFVF_XYZRHW) ||
            (vertexFormat & ~(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)))
            return false;
        if (vertexFormat == vertexFormat_) return true;
        flush();
        vertexFormat_ = vertexFormat;
        return true;
    }

    bool drawPrimitiveUP(D3DPrimitiveType type, unsigned count, const void* data,
                         unsigned stride) override {
        if (!inScene_ || vertexFormat_ == 0 || count == 0 || !data) return false;
        const unsigned needed =
            16 + (vertexFormat_ & D3DFVF_DIFFUSE ? 4 : 0) + (vertexFormat_ & D3DFVF_TEX1 ? 8 : 0);
        if (stride < needed) return false;
        if (type != pendingType_) {
            flush();
            pendingType_ = type;
        }
        ++stats_.drawPrimitiveCalls;

        const unsigned vertexCount = type == D3DPrimitiveType::TriangleFan ? count + 2 : count + 1;
        const auto base = std::uint32_t(vertices_.size());
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (unsigned i = 0; i < vertexCount; ++i, bytes += stride) {
            StreamVertex v{0, 0, 0, 0, kWhite, 0, 0};
            std::memcpy(&v.x, bytes, 16);
            unsigned offset = 16;
            if (vertexFormat_ & D3DFVF_DIFFUSE) {
                std::memcpy(&v.colour, bytes + offset, 4);
                offset += 4;
            }
            if (vertexFormat_ & D3DFVF_TEX1) std::memcpy(&v.u, bytes + offset, 8);
            vertices_.push_back(v);
        }
        if (type == D3DPrimitiveType::TriangleFan) {
            for (unsigned i = 1; i <= count; ++i)
                indices_.insert(indices_.end(), {base, base + i, base + i + 1});
        } else {
            for (unsigned i = 0; i < count; ++i)
                indices_.insert(indices_.end(), {base + i, base + i + 1});
        }
        if (!batching_) flush();
        return true;
    }

    std::string driverName() const override {
        context_->makeCurrent();
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return text ? text : "";
    }

    void setScreenExtent(unsigned width, unsigned height) override {
        if (width == 0 || height == 0) return;
        context_->makeCurrent();
        flush();
        extentWidth_ = width;
        extentHeight_ = height;
        applyExtent();
    }

    void setBatching(bool on) override {
        flush();
        batching_ = on;
    }

    const D3DDrawStats& drawStats() const override { return stats_; }

    bool readBackBuffer(std::vector<std::uint8_t>& rgb, int& width, int& height) override {
        context_->makeCurrent();
        flush();
        width = int(width_);
        height = int(height_);
        rgb.resize(std::size_t(width_) * height_ * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
#if TESSARY_GLES
        // WebGL2 reads RGBA bytes only: read them, then drop each alpha in place.
        const std::size_t pixels = std::size_t(width_) * height_;
        rgb.resize(pixels * 4);
        glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE,
                     rgb.data());
        for (std::size_t i = 0; i < pixels; ++i) std::memmove(&rgb[i * 3], &rgb[i * 4], 3);
        rgb.resize(pixels * 3);
#else
        glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
#endif
        return glGetError() == GL_NO_ERROR;
    }

    // Issues the collected draws: one GL draw for everything since the last state change.
    void flush() {
        if (indices_.empty()) return;
        context_->makeCurrent();
        if (programDirty_ && !bindProgram()) {
            vertices_.clear();
            indices_.clear();
            return;
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(StreamVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)),
                     indices_.data(), GL_STREAM_DRAW);
        glDrawElements(pendingType_ == D3DPrimitiveType::TriangleFan ? GL_TRIANGLES : GL_LINES,
                       GLsizei(indices_.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.glDrawCalls;
        vertices_.clear();
        indices_.clear();
    }

    // A texture going away: draws that use it go out first, and its binding goes.
    void forgetTexture(const GlTexture* texture) {
        flush();
        if (texture == texture_) {
            texture_ = nullptr;
            programDirty_ = true;
        }
    }
    void rebindTexture() { glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0); }

private:
    std::uint32_t stage(D3DTextureStageState s) const { return stageStates_[std::size_t(s)]; }

    // Binds the program for the current stage states, made on first use.
    bool bindProgram() {
        using S = D3DTextureStageState;
        const std::array<std::uint32_t, 7> key = {
            stage(S::ColorOp),   stage(S::ColorArg1), stage(S::ColorArg2), stage(S::AlphaOp),
            stage(S::AlphaArg1), stage(S::AlphaArg2), texture_ ? 1u : 0u};
        auto found = programs_.find(key);
        if (found == programs_.end()) {
            Program program;
            program.name = linkProgram(
                fragmentShader(key[0], key[1], key[2], key[3], key[4], key[5], key[6] != 0));
            if (!program.name) return false;
            program.screenToNdc = glGetUniformLocation(program.name, "screenToNdc");
            glUseProgram(program.name);
            glUniform1i(glGetUniformLocation(program.name, "stage0"), 0);
            found = programs_.emplace(key, program).first;
        }
        glUseProgram(found->second.name);
        glUniform4fv(found->second.screenToNdc, 1, screenToNdc_);
        programDirty_ = false;
        return true;
    }

    void applyFilters() {
        auto filter = [](std::uint32_t v) { return v == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; };
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                            filter(stage(D3DTextureStageState::MinFilter)));
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                            filter(stage(D3DTextureStageState::MagFilter)));
    }

    // Where a screen point lands in the back buffer. A screen pixel covers scale x scale
    // back-buffer pixels, and screen x lands on back-buffer x * scale + 0.5: column c is
    // covered when its left boundary lies in the polygon, as in the software rasteriser.
    // Rows follow the software rasteriser too, which fills rows trunc(top) up to
    // trunc(bottom) - 1, i.e. samples each row at its lower boundary: screen y lands on
    // y * scale - 0.5, nudged by a sixty-fourth of a pixel so that an edge on a whole row
    // falls on the same side as there. Edges on whole screen pixels thus cover exactly the
    // scaled pixels. Screen y runs up the GL buffer unflipped (row 0 of the buffer is the top
    // of the picture), so GL's fill rule sees the picture the right way round; present and
    // readBackBuffer turn it over.
    //
    // The viewport reaches kGuard pixels beyond the picture, which the scissor cuts off:
    // vertices anywhere in the frame then never need clipping, and clipping is where
    // llvmpipe loses screen-space (noperspective) colours.
    //
    // The bars around the picture are cleared black here, once for each change of place.
    void applyExtent() {
        constexpr GLint kGuard = 16;
        const PictureRect picture =
            letterbox(int(width_), int(height_), int(extentWidth_), int(extentHeight_));
        const GLint x = picture.x, y = picture.y, w = picture.width, h = picture.height;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glViewport(x - kGuard, y - kGuard, w + 2 * kGuard, h + 2 * kGuard);
        const float vw = float(w + 2 * kGuard), vh = float(h + 2 * kGuard);
        screenToNdc_[0] = 2.0f * float(w) / float(extentWidth_) / vw;
        screenToNdc_[1] = 2.0f * float(h) / float(extentHeight_) / vh;
        screenToNdc_[2] = 2.0f * (float(kGuard) + 0.5f) / vw - 1.0f;
        screenToNdc_[3] = 2.0f * (float(kGuard) - 0.5f + kRowNudge) / vh - 1.0f;
        programDirty_ = true;
    }

    // The back buffer has the window's drawable size: a resized window, or one that went to
    // or from full screen, gets buffers of its new size before the next frame is drawn.
    void followWindow() {
        int w = 0, h = 0;
        context_->drawableSize(w, h);
        if (w <= 0 || h <= 0 || (unsigned(w) == width_ && unsigned(h) == height_)) return;
        flush();
        width_ = unsigned(w);
        height_ = unsigned(h);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, glDepthFormat(depthFormat_), w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        applyExtent();
    }

    // The buffer is not flipped, so screen winding is GL winding: a triangle clockwise on
    // the screen is counter-clockwise, front-facing, to GL.
    void applyCullMode() {
        if (cullMode_ == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        glCullFace(cullMode_ == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }

    std::shared_ptr<SharedContext> context_;
    Window* window_;
    unsigned width_, height_;
    unsigned extentWidth_, extentHeight_;
    D3DFormat depthFormat_ = D3DFormat::D16;
    struct Program {
        GLuint name = 0;
        GLint screenToNdc = -1;
    };
    // One program per combination of stage-0 states and texture presence.
    std::map<std::array<std::uint32_t, 7>, Program> programs_;
    bool programDirty_ = true;
    float screenToNdc_[4] = {1, 1, 0, 0};
    GLuint framebuffer_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLuint sampler_ = 0;
    GLuint renderbuffers_[2] = {0, 0};

    // Stage 0 as a fresh device has it: modulate texture by diffuse, point filtering.
    std::uint32_t stageStates_[9] = {0,
                                     D3DTOP_MODULATE,
                                     D3DTA_TEXTURE,
                                     D3DTA_CURRENT,
                                     D3DTOP_SELECTARG1,
                                     D3DTA_TEXTURE,
                                     D3DTA_CURRENT,
                                     D3DTEXF_POINT,
                                     D3DTEXF_POINT};
    std::uint32_t cullMode_ = D3DCULL_CCW;
    std::uint32_t vertexFormat_ = 0;
    GlTexture* texture_ = nullptr;
    bool inScene_ = false;
    bool batching_ = true;

    D3DPrimitiveType pendingType_ = D3DPrimitiveType::TriangleFan;
    std::vector<StreamVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    D3DDrawStats stats_;
};

GlTexture::~GlTexture() {
    context_->makeCurrent();
    if (context_->device) context_->device->forgetTexture(this);
    glDeleteTextures(1, &name_);
}

bool GlTexture::unlockRect(unsigned level) {
    if (level != 0 || staging_.empty()) return false;
    context_->makeCurrent();
    if (context_->device) context_->device->flush();  // draws before the change keep the old texels
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width_), GLsizei(height_), GL_RGB,
                    GL_UNSIGNED_SHORT_5_6_5, staging_.data());
    if (context_->device) context_->device->rebindTexture();
    staging_.clear();
    staging_.shrink_to_fit();
    return true;
}

class GlDirect3D final : public Direct3D8 {
public:
    GlDirect3D() = default;
    ~GlDirect3D() override { stopVideo(); }

    bool getDeviceCaps(unsigned adapter, D3DDevType type, D3DCaps& caps) override {
        if (adapter >= adapterCount()) return false;
        caps = D3DCaps{};
        caps.deviceType = type;
        caps.adapterOrdinal = adapter;
        if (hooks.failAt != D3D8Failure::WindowedCaps) caps.caps2 |= D3DCAPS2_CANRENDERWINDOWED;
        return true;
    }

    bool getAdapterDisplayMode(unsigned adapter, D3DDisplayMode& mode) override {
        if (hooks.failAt == D3D8Failure::DisplayMode) return false;
        return desktopMode(adapter, mode);
    }

    bool checkDepthStencilMatch(unsigned, D3DDevType, D3DFormat adapterFormat,
                                D3DFormat renderTargetFormat, D3DFormat depthFormat) override {
        if (adapterFormat != renderTargetFormat || !isDepthFormat(depthFormat)) return false;
        if (hooks.acceptsDepthFormat) return hooks.acceptsDepthFormat(depthFormat);
        return glDepthFormat(depthFormat) != 0;
    }

    bool createDevice(unsigned, D3DDevType, Window* focusWindow, std::uint32_t,
                      D3DPresentParameters& parameters,
                      std::unique_ptr<Direct3DDevice8>& device) override {
        device.reset();
        if (hooks.failAt == D3D8Failure::CreateDevice) return false;
        Window* window = parameters.deviceWindow ? parameters.deviceWindow : focusWindow;
        if (!window || !canHoldGlContext(*window) || !parameters.windowed) return false;
        if (glDepthFormat(parameters.autoDepthStencilFormat) == 0) return false;
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) {
            int w = 0, h = 0;
            window->pixelSize(w, h);
            parameters.backBufferWidth = unsigned(std::max(w, 1));
            parameters.backBufferHeight = unsigned(std::max(h, 1));
        }

        auto context = std::make_shared<SharedContext>();
        context->gl = openGlContext(*window);
        if (!context->gl) return false;

        auto made = std::make_unique<GlDevice>(context, window, parameters.backBufferWidth,
                                               parameters.backBufferHeight);
        if (!made->setUp(parameters.autoDepthStencilFormat)) return false;
        if (parameters.swapEffect == D3DSwapEffect::CopyVSync && !context->gl->waitForDisplay(true))
            parameters.swapEffect = D3DSwapEffect::Copy;
        device = std::move(made);
        return true;
    }
};

}  // namespace

D3D8TestHooks& d3d8TestHooks() { return hooks; }

std::unique_ptr<Direct3D8> Direct3DCreate8(unsigned sdkVersion) {
    if (hooks.failAt == D3D8Failure::Create || sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (!startVideo()) return nullptr;
    return std::make_unique<GlDirect3D>();
}

}  // namespace tessary::platform
