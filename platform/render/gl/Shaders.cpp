/*
 * Holds the GLSL source pairs for lit meshes, depth passes, particles, quads and lines. In each
 * pair the vertex stage's outputs must match the fragment stage's inputs by name and type, or
 * linking fails. The attribute locations and uniform names are a contract with the code that fills
 * the buffers and sets the values, so changing one means changing both sides.
 */
#include "platform/render/gl/Shaders.h"

namespace Shaders {

// Passes the world position on for fog and the light-space position for the shadow lookup, which
// divides by w per fragment. In the fragment stage that follows, the wrapped diffuse is (dot +
// 0.35) / 1.35: a face towards the light gets 1, one edge-on to it still gets about 0.26, and it
// reaches 0 at a dot of -0.35. Shadows average nine depth comparisons, and points outside the
// shadow map count as lit. Fog grows linearly, so a range of 20 to 60 gives 0.25 at distance 30.
const char* const LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormal;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightSpace;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormal) * aNormal;
    vUv = aUv;
    vLightSpace = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Flat, bright shading: wrapped diffuse so that faces turned from the light keep their colour.
const char* const LitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightSpace;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uUnlit;
uniform int uShadows;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
out vec4 fragColor;

float Shadow(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, -uLightDirection)), 0.0008);
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return sum / 9.0;
}

void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float wrapped = clamp((dot(n, -uLightDirection) + 0.35) / 1.35, 0.0, 1.0);
        float lit = mix(1.0, Shadow(n), uShadowStrength);
        color = base.rgb * (uAmbient + uLightColor * wrapped * lit);
    }
    float fog = clamp((length(vWorld - uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * uFogOn), base.a);
}
)";

// Transforms positions by model and view-projection as the lit shader does, and reads just
// attribute 0, so a mesh's vertex layout serves both.
const char* const DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uNormal;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// No colour output is needed: depth is written by the fixed pipeline even though main is empty.
const char* const DepthFragment = R"(#version 330 core
void main() {}
)";

// Camera-facing quads; uv runs -1..1 across the quad for a soft round sprite.
const char* const ParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// r is the distance from the sprite's centre, 1 at the middle of an edge and about 1.41 in a
// corner. Discarded fragments write neither colour nor depth.
const char* const ParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = smoothstep(1.0, 0.6, r);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Interface and text quads. aKind: 0 rounded rectangle (aLocal = position inside the rect from its
// centre in pixels, aShape = half size and corner radius, aUv.x = edge blur width), 1 glyph from the font
// atlas, 2 image.
const char* const QuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
layout(location = 5) in float aKind;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
flat out int vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vKind = int(aKind + 0.5);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The rectangle branch computes a signed distance d to the rounded edge, negative inside. With
// half size (50, 20) and radius 10, the point (50, 0) gives q = (10, -10) and d = 0, hence alpha
// 0.5; the centre gives d = -20 and full alpha. The blur width is at least 1, which smooths even a
// hard edge, and the radius is capped at the smaller half size. Glyphs take their coverage from
// the atlas's alpha and their colour from the vertex.
const char* const QuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
flat in int vKind;
uniform sampler2D uFont;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    if (vKind == 0) {
        vec2 halfSize = vShape.xy;
        float radius = min(vShape.z, min(halfSize.x, halfSize.y));
        vec2 q = abs(vLocal) - halfSize + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float soft = max(vUv.x, 1.0);
        float a = clamp(0.5 - d / soft, 0.0, 1.0);
        if (a <= 0.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else if (vKind == 1) {
        float a = texture(uFont, vUv).a;
        if (a <= 0.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        fragColor = vColor * texture(uImage, vUv);
        if (fragColor.a <= 0.0) discard;
    }
}
)";

// There is no model matrix, so line ends must arrive already in world space.
const char* const LineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The colour is interpolated between the two ends of a line.
const char* const LineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

} // namespace Shaders
