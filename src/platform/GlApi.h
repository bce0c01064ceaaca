#pragma once
// The GL dialect of the build: WebGL2 (OpenGL ES 3.0) where the platform's build sets
// TESSARY_GLES, OpenGL 3.3 core through libepoxy otherwise.
#if TESSARY_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace tessary::platform {

// A compiled shader; 0, with the compiler's log in error, when it does not compile.
GLuint compileShader(GLenum kind, const char* source, std::string& error);

}  // namespace tessary::platform
