// Shader programs from one source for OpenGL 3.3 core and OpenGL ES 3.0: the sources are
// written in the language both share, and the version line and the precision qualifiers the
// context needs are put in front when they are compiled. Anyone drawing on the desktop builds
// their programs with this.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/desktop/GL.h"

namespace platform::desktop {

enum class GlApi { Core33, Es30 };

/// The kind of context the window opened (set once by the window, read by every program).
void setGlApi(GlApi api);
GlApi glApi();

/// What goes in front of a shader's source for the context: "#version 330 core", or
/// "#version 300 es" with the precisions a phone needs. `defines` ("NAME 1\n..." lines of
/// `#define` bodies, one a line) follow it.
std::string shaderPrologue(GLenum stage, const std::string& defines = {});

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compile and link; false with `error` naming the program and the driver's log.
    bool build(const std::string& name, const char* vertex, const char* fragment, std::string& error,
               const std::string& defines = {});
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    /// The location of a uniform (looked up once), -1 when the program has none of that name.
    GLint uniform(const char* name);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace platform::desktop
