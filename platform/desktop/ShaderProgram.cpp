/*
 * Turns a pair of shader sources into a linked OpenGL program for either kind of context. A build
 * puts the prologue for the current API before each source, compiles both stages, links them and
 * only then replaces the program held. The API setting is shared by all programs and read at build
 * time, so a change reaches later builds only.
 */
#include "platform/desktop/ShaderProgram.h"

namespace platform::desktop {

namespace {

GlApi gApi = GlApi::Core33;

// Returns 0 with `error` filled on failure, as 0 is never a valid shader name; otherwise the
// caller must delete the shader.
GLuint compile(GLenum stage, const std::string& src, const std::string& name, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error =
            "the " + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

void setGlApi(GlApi api) { gApi = api; }
GlApi glApi() { return gApi; }

std::string shaderPrologue(GLenum stage, const std::string& defines) {
    std::string s;
    if (gApi == GlApi::Es30) {
        s = "#version 300 es\n";
        if (stage == GL_FRAGMENT_SHADER)
            s +=
                "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
        else s += "precision highp float;\nprecision highp int;\n";
        s += "#define GLES 1\n";
    } else {
        s = "#version 330 core\n";
    }
    // "A 1\n\nB 2" gives two #define lines: the empty one is skipped, and the last needs no
    // newline.
    size_t start = 0;
    while (start < defines.size()) {
        size_t end = defines.find('\n', start);
        if (end == std::string::npos) end = defines.size();
        if (end > start) s += "#define " + defines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return s;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::build(const std::string& name, const char* vertex, const char* fragment, std::string& error,
                          const std::string& defines) {
    GLuint v = compile(GL_VERTEX_SHADER, shaderPrologue(GL_VERTEX_SHADER, defines) + vertex, name, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, shaderPrologue(GL_FRAGMENT_SHADER, defines) + fragment, name, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Still attached, the shaders are only marked here and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = "the " + name + " shader program does not link: " + log;
        glDeleteProgram(p);
        return false;
    }
    // Reached only after a good link, so a failed rebuild keeps the old program and its cached
    // locations. Locations belong to one program, hence the clearing.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    uniforms_.clear();
    return true;
}

GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A -1 is cached too, so an absent name is looked up once per build.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace platform::desktop
