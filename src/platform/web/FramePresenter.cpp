// The software frame in the browser: the 16-bit X1R5G5B5 frame is uploaded as it is into an
// integer texture of a WebGL2 context on the page's canvas, and one triangle covering the
// canvas unpacks the five-bit channels and scales the picture to the canvas's size (the page
// keeps the canvas at 16:9). A browser without WebGL2 (blocklisted, turned off) gets the frame
// through the canvas's 2D context instead: converted to RGBA and put at its own size, the page's
// styles scaling it. Nothing is allocated per frame.
#include "platform/FramePresenter.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/GlApi.h"
#include "platform/Window.h"
#include "platform/web/Canvas.h"

namespace tessary::platform {

namespace {

constexpr const char* kVertexShader = R"(#version 300 es
out vec2 uv;
void main() {
    // One triangle over the whole canvas; uv runs down from the top row of the frame.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
precision highp usampler2D;
uniform usampler2D frame;
in vec2 uv;
out vec4 colour;
void main() {
    ivec2 size = textureSize(frame, 0);
    ivec2 at = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
    uint p = texelFetch(frame, at, 0).r;
    colour = vec4(vec3(float((p >> 10) & 31u), float((p >> 5) & 31u), float(p & 31u)) / 31.0, 1.0);
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = compileShader(kind, source, error);
    if (!shader) error = "shader does not compile: " + error;
    return shader;
}

}  // namespace

// The WebGL2 objects of the canvas, or the RGBA frame for its 2D context (the desktop keeps its
// SDL renderer here).
struct FramePresenter::Sdl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool canvas2d = false;
    std::vector<std::uint8_t> rgba;

    void draw2d(const std::uint16_t* pixels, int width, int height, int pitch);
    GLuint program = 0;
    GLuint texture = 0;
    GLuint vertexArray = 0;
    int width = 0;
    int height = 0;

    ~Sdl() {
        if (context == 0) return;
        emscripten_webgl_make_context_current(context);
        if (texture) glDeleteTextures(1, &texture);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
        if (program) glDeleteProgram(program);
        emscripten_webgl_destroy_context(context);
    }

    bool start(std::string& error) {
        context = makeCanvasContext();
        if (context == 0) {
            canvas2d = EM_ASM_INT({
                const canvas = Module['canvas'];
                Module['tessaryCanvas2d'] = canvas && canvas.getContext('2d');
                return Module['tessaryCanvas2d'] ? 1 : 0;
            });
            if (!canvas2d)
                error = "this browser offers neither WebGL2 nor a 2D context on the canvas";
            return canvas2d;
        }
        emscripten_webgl_make_context_current(context);
        const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
        const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
        if (!fragment) {
            if (vertex) glDeleteShader(vertex);
            return false;
        }
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            error = "the presentation shaders do not link";
            return false;
        }
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "frame"), 0);
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        return true;
    }

    void makeTexture(int w, int h) {
        if (texture) glDeleteTextures(1, &texture);
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R16UI, w, h);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        width = w;
        height = h;
    }
};

namespace {

// Five bits to eight, as the WebGL2 path's shader rounds them.
constexpr std::uint8_t widen(unsigned v) { return static_cast<std::uint8_t>((v * 255 + 15) / 31); }

}  // namespace

void FramePresenter::Sdl::draw2d(const std::uint16_t* pixels, int width, int height, int pitch) {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);  // allocates on a new size only
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, out += 4) {
            const unsigned p = row[x];
            out[0] = widen((p >> 10) & 31);
            out[1] = widen((p >> 5) & 31);
            out[2] = widen(p & 31);
            out[3] = 255;
        }
    }
    EM_ASM(
        {
            const canvas = Module['canvas'];
            const context = Module['tessaryCanvas2d'];
            if (canvas.width != $1 || canvas.height != $2) {
                canvas.width = $1;
                canvas.height = $2;
            }
            let image = Module['tessaryImage'];
            if (!image || image.width != $1 || image.height != $2)
                image = Module['tessaryImage'] = context.createImageData($1, $2);
            image.data.set(HEAPU8.subarray($0, $0 + $1 * $2 * 4));
            context.putImageData(image, 0, 0);
        },
        rgba.data(), width, height);
}

FramePresenter::FramePresenter(Window* window) : window_(window) {}

FramePresenter::~FramePresenter() = default;

// The browser runs the game's steps in its animation frames, one per refresh of the display.
bool FramePresenter::waitsForDisplay() const { return true; }

bool FramePresenter::present(const std::uint16_t* pixels, int width, int height, int pitch) {
    if (failed_ || window_ == nullptr || pixels == nullptr) return false;
    if (!sdl_) {
        sdl_ = std::make_unique<Sdl>();
        std::string error;
        if (!sdl_->start(error)) {
            warn("cannot show the software frame: " + error);
            failed_ = true;
            sdl_.reset();
            return false;
        }
    }
    if (sdl_->canvas2d) {
        sdl_->draw2d(pixels, width, height, pitch);
        return true;
    }
    emscripten_webgl_make_context_current(sdl_->context);
    if (sdl_->width != width || sdl_->height != height) sdl_->makeTexture(width, height);
    fitCanvas();
    int canvasWidth = 0;
    int canvasHeight = 0;
    emscripten_get_canvas_element_size(kCanvasSelector, &canvasWidth, &canvasHeight);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                    pixels);
    glViewport(0, 0, canvasWidth, canvasHeight);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

}  // namespace tessary::platform
