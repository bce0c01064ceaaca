/*
 * Compiles one shader from a single source string; on failure the compiler log, cut to 511
 * characters, goes into error, the shader is deleted and 0 is returned.
 */
#include "platform/GlApi.h"

namespace tessary::platform {

GLuint compileShader(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace tessary::platform
