/*
 * Wraps the OpenGL objects the drawing passes share: shader programs, vertex buffers and textures,
 * each freed by its destructor, so the context must still be current then. Building a program
 * adapts and compiles both sources, links them, and throws with the driver's log when a step
 * fails. The uniform setters find a name through `Location`, which asks GL once per name, and
 * write to whichever program is in use, so `Use` has to come first.
 */
#include "platform/render/gl/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// The shaders are written for GLSL 3.30; OpenGL ES 3.0 takes them with its own version line and default
// precisions, since the language is otherwise the same for what they use.
std::string ForThisGl(const char* source) {
#ifdef __EMSCRIPTEN__
    static const std::string desktop = "#version 330 core\n";
    std::string text = source;
    // The match includes the line break; a source that starts in another way goes through
    // unchanged.
    if (text.compare(0, desktop.size(), desktop) == 0)
        text.replace(0, desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;\nprecision highp sampler2DShadow;\n");
    return text;
#else
    return source;
#endif
}

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    const std::string text = ForThisGl(source);
    const char* data = text.c_str();
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}
} // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // GL keeps an attached shader until its program is deleted, so these handles can be given up
    // now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(_id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : _id(std::exchange(other._id, 0)), _locations(std::move(other._locations)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        // The old program goes before its id is overwritten; the self-assignment test keeps this
        // from deleting the program being moved.
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(other._id, 0);
        _locations = std::move(other._locations);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

GLint GlProgram::Location(const char* name) {
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(_id, name);
    // A name with no active uniform gives -1, which is cached too; glUniform calls ignore that
    // location.
    _locations.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, int value) {
    glUniform1i(Location(name), value);
}
void GlProgram::Set(const char* name, float value) {
    glUniform1f(Location(name), value);
}
void GlProgram::Set(const char* name, const glm::vec2& v) {
    glUniform2fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec3& v) {
    glUniform3fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec4& v) {
    glUniform4fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

// Both the vertex array and its vertex buffer must be bound, because each attribute pointer
// records the buffer bound at that moment. Sizes {3, 3, 2} give 8 floats, a stride of 32 bytes and
// attributes at bytes 0, 12 and 24.
void DescribeFloatAttributes(std::initializer_list<int> sizes) {
    int total = 0;
    for (int size : sizes)
        total += size;
    const GLsizei stride = total * static_cast<GLsizei>(sizeof(float));
    GLuint index = 0;
    size_t offset = 0;
    for (int size : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(size);
    }
}

GlBuffers::GlBuffers() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
}

GlBuffers::~GlBuffers() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

GlTexture::~GlTexture() {
    if (id) glDeleteTextures(1, &id);
}

void GlTexture::Create(int w, int h, int channels, const unsigned char* pixels, bool linear, bool mipmaps) {
    if (!id) glGenTextures(1, &id);
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: a one-channel texture goes up as white with that channel as alpha.
    std::vector<unsigned char> expanded;
    if (channels == 1) {
        expanded.resize(size_t(w) * size_t(h) * 4, 255);
        // The buffer is already all 255, so just the alpha bytes need writing: 128 becomes 255,
        // 255, 255, 128. Null pixels give alpha 0.
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
            expanded[i * 4 + 3] = pixels ? pixels[i] : 0;
        pixels = expanded.data();
        channels = 4;
    }
#endif
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, channels == 1 ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    const GLint mag = linear ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete, so the filter must follow `mipmaps`.
    GLint min = mag;
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
#ifndef __EMSCRIPTEN__
    if (channels == 1) {
        // Sampling yields white with the stored channel as alpha, matching the expanded pixels
        // uploaded in the browser.
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
#endif
}
