#pragma once
#include "platform/render/gl/Gl.h"
#include <glm/mat4x4.hpp>
#include <initializer_list>
#include <string>
#include <unordered_map>

// A linked vertex + fragment shader pair with cached uniform locations.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* vertexSource, const char* fragmentSource); // throws std::runtime_error
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    ~GlProgram();

    void Use() const { glUseProgram(_id); }
    GLint Location(const char* name);
    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, const glm::vec2& value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, const glm::vec4& value);
    void Set(const char* name, const glm::mat4& value);

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

// A vertex array with one vertex buffer and an optional index buffer.
struct GlBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GlBuffers();
    GlBuffers(const GlBuffers&) = delete;
    GlBuffers& operator=(const GlBuffers&) = delete;
    ~GlBuffers();
};

// Describes the bound vertex array's interleaved float attributes 0, 1, 2... with these sizes.
void DescribeFloatAttributes(std::initializer_list<int> sizes);

// A 2D texture owned by the renderer.
struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    GlTexture() = default;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();
    // RGBA8 (channels 4) or one-channel (channels 1) pixels, rows from the bottom.
    void Create(int w, int h, int channels, const unsigned char* pixels, bool linear = true,
                bool mipmaps = false);
};
