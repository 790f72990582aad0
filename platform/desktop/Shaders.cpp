/*
 * Holds the shader text of the 3-D view in pieces to be joined before compiling. kShadowVS goes
 * ahead of the object, terrain and water vertex bodies, which call its passShadow, and kLighting
 * ahead of the matching fragment bodies, which take lightSurface, fogged, foggedAt or toSrgb from
 * it. World position, shadow coordinates and fog share travel from vertex to fragment, so an
 * output's name and type must match the input that reads it. The plant, depth, sky and blit pairs
 * do not call those shared pieces. Lit colour is worked out in linear light: surface colour times
 * light, then fog, then toSrgb last.
 */
#include "platform/desktop/Shaders.h"

namespace platform::desktop::shaders {

// sRGB's curve, closely: a square root blended toward a fourth root (within 1 % above the
// darkest tones), far cheaper than a power on a software renderer
#define HUNT_SRGB_GLSL                                                                        \
    "vec3 toSrgb(vec3 c) {\n"                                                                 \
    "    c = clamp(c, 0.0, 1.0);\n"                                                           \
    "    vec3 s1 = sqrt(c);\n"                                                                \
    "    vec3 s2 = sqrt(s1);\n"                                                               \
    "    vec3 s3 = sqrt(s2);\n"                                                               \
    "    return 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;\n" \
    "}\n"

// The normals and uSunDir must be of unit length, and uSunDir points the way the light travels,
// hence its minus sign in the dot product. shadowAt gives 1 for lit and 0 for shadowed, and leaves
// before dividing by uCascades when that is 0. With two cascades each owns half of the atlas in x:
// a near lookup at x = 0.6 would read the far cascade's depth, so it counts as lit. With
// uShadowFar at 150 the fade starts at 127.5 m, and at 138.75 m a full shadow is down to half.
// Faces turned from the sun skip the lookup, their sun term being 0 anyway.
const char* kLighting = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
uniform int uCascades;
uniform float uCascadeSplit;
uniform float uShadowFar;
uniform int uShadowTaps;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
in vec3 vShadow0;
in vec3 vShadow1;
in float vFog;

float shadowAt(vec3 world, vec3 n) {
    if (uCascades == 0) return 1.0;
    float d = length(world - uEye);
    if (d > uShadowFar) return 1.0;
    bool far = uCascades > 1 && d > uCascadeSplit;
    vec3 s = far ? vShadow1 : vShadow0;
    // outside its own part of the atlas (the far cascade is fitted every other frame): lit
    float part = 1.0 / float(uCascades), from = far ? part : 0.0;
    if (s.z >= 1.0 || s.x < from || s.x > from + part || s.y < 0.0 || s.y > 1.0) return 1.0;
    float lit;
    if (uShadowTaps > 1) {
        vec2 o = uShadowTexel * 0.75;
        lit = 0.25 * (texture(uShadowMap, vec3(s.xy + vec2(-o.x, -o.y), s.z)) +
                      texture(uShadowMap, vec3(s.xy + vec2(o.x, -o.y), s.z)) +
                      texture(uShadowMap, vec3(s.xy + vec2(-o.x, o.y), s.z)) +
                      texture(uShadowMap, vec3(s.xy + vec2(o.x, o.y), s.z)));
    } else {
        lit = texture(uShadowMap, s);
    }
    // the far end of the shadows fades instead of stopping at a line
    return mix(lit, 1.0, smoothstep(uShadowFar * 0.85, uShadowFar, d));
}

vec3 lightSurface(vec3 albedo, vec3 n, vec3 world) {
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(world, n) : 1.0;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return albedo * (ambient + uSunColor * (ndl * sh));
}

// the fog's share, found per vertex (see passShadow): surfaces made of small triangles
vec3 fogged(vec3 c) { return mix(c, uFogColor, vFog); }

// per pixel, for a surface of a few large triangles (water)
vec3 foggedAt(vec3 c, vec3 world) {
    float f = 1.0 - exp(-uFogDensity * length(world - uEye));
    return mix(c, uFogColor, clamp(f, 0.0, 1.0));
}
)" HUNT_SRGB_GLSL;

// The normal passed in must be of unit length, or the offsets are no longer metres. Moving the
// lookup off the surface keeps a face from being shadowed by its own stored depth. Both cascades'
// coordinates are written because the choice between them is made later by distance, and one
// triangle can lie across the split. Taking xyz with no divide by w relies on the matrices from
// ShadowMap::lookup being orthographic, which leaves w at 1. Fog grows with distance from the eye:
// at a density of 0.01 a vertex 100 m away gets 1 - exp(-1), about 0.63.
const char* kShadowVS = R"(
uniform mat4 uShadowMat0;
uniform mat4 uShadowMat1;
uniform vec2 uShadowOffset;   // metres along the normal each cascade's lookup moves out
uniform vec3 uEye;
uniform float uFogDensity;
out vec3 vShadow0;
out vec3 vShadow1;
out float vFog;
// the shadow map's coordinates of a vertex, and its share of fog (an exponential a vertex, not
// a pixel: across a metre or two of triangle the difference does not show)
void passShadow(vec3 world, vec3 n) {
    vShadow0 = (uShadowMat0 * vec4(world + n * uShadowOffset.x, 1.0)).xyz;
    vShadow1 = (uShadowMat1 * vec4(world + n * uShadowOffset.y, 1.0)).xyz;
    vFog = clamp(1.0 - exp(-uFogDensity * length(world - uEye)), 0.0, 1.0);
}
)";

// A vertex is skinned first, in the model's own space, then placed by the instance matrix whose
// columns are iM0 to iM3. The four weights have to add up to 1: their sum becomes p.w, which
// scales the translation of the instance matrix. Joint numbers arrive as floats and must stay
// within 0 to 47, the size of uJoints. Normals have a matrix of their own, iN0 to iN2, since an
// uneven scale in the model matrix would tilt them off the surface. passShadow gets a normalised
// copy, while vNormal goes on as it is and is normalised again for each pixel.
const char* kObjectVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 iM0;
layout(location = 7) in vec4 iM1;
layout(location = 8) in vec4 iM2;
layout(location = 9) in vec4 iM3;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iN0;
layout(location = 12) in vec3 iN1;
layout(location = 13) in vec3 iN2;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uJoints[48];
#endif
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
#ifdef SKINNED
    mat4 s = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
             uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
    p = s * p;
    n = mat3(s) * n;
#endif
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * p;
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * n;
    vColor = aColor * iColor;
    vUv = aUv;
    passShadow(w.xyz, normalize(vNormal));
    gl_Position = uViewProj * w;
}
)";

// The cutoff is tested before alpha is set to 1, so a cut-out pixel is either dropped or written
// opaque. The normal is turned to the visible side before it leans up; the other order would make
// back faces lean down. An upright card with normal (1, 0, 0) ends near (0.64, 0.77, 0), and even
// one facing straight down keeps 0.2 upward, so the sum has a length to normalise. With SHEEN the
// powers are built by squaring, and the sky's reflection rises from 0.06 face on to 0.56 at the
// edge. That shine is added before fogged, so fog dims it along with the rest.
const char* kObjectFS = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uBaseColor;
uniform int uTextured;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
out vec4 outColor;
void main() {
    vec4 c = vColor * uBaseColor;
    if (uTextured != 0) c *= texture(uTexture, vUv);
#ifdef ALPHA_TEST
    if (c.a < uAlphaCutoff) discard;
    c.a = 1.0;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef ALPHA_TEST
    // leaves and grass cards: thin, lit through from any side, so their normals lean up
    n = normalize(n + vec3(0.0, 1.2, 0.0));
#endif
    vec3 lit = lightSurface(c.rgb, n, vWorld);
#ifdef SHEEN
    // what the hunter holds up close: oiled wood and blued steel catch the sun and the sky,
    // so they read as wood and steel rather than as flat dark shapes
    vec3 v = normalize(uEye - vWorld);
    vec3 hv = normalize(v - uSunDir);
    float nh = max(dot(n, hv), 0.0);
    float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4, nh16 = nh8 * nh8, nh32 = nh16 * nh16;
    float nv = 1.0 - max(dot(n, v), 0.0);
    float nv2 = nv * nv;
    float fresnel = 0.06 + 0.5 * nv2 * nv2 * nv;
    lit += uSunColor * (nh32 * 0.6 + nh4 * 0.04) * step(0.0, dot(n, -uSunDir)) +
           mix(uGroundAmbient, uSkyAmbient, reflect(-v, n).y * 0.5 + 0.5) * fresnel;
#endif
    outColor = vec4(toSrgb(fogged(lit)), c.a);
}
)";

// Grass and undergrowth: many small alpha-tested cards over the ground, most of them a few
// pixels tall, so they are lit a vertex at a time (the sun, the shadows and the fog) and a pixel
// costs one texture sample. The cards are thin and lit through from either side: the normal
// turns toward the eye and leans up.
const char* kPlantVS = R"(
#ifdef GLES
precision highp sampler2DShadow;
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 6) in vec4 iM0;
layout(location = 7) in vec4 iM1;
layout(location = 8) in vec4 iM2;
layout(location = 9) in vec4 iM3;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iN0;
layout(location = 12) in vec3 iN1;
layout(location = 13) in vec3 iN2;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform float uFogDensity;
uniform int uCascades;
uniform float uCascadeSplit;
uniform float uShadowFar;
uniform mat4 uShadowMat0;
uniform mat4 uShadowMat1;
uniform vec2 uShadowOffset;
uniform sampler2DShadow uShadowMap;
out vec4 vColor;
out vec2 vUv;
out vec3 vLight;
out float vFog;
float shadowAt(vec3 world, vec3 n, float d) {
    if (uCascades == 0 || d > uShadowFar) return 1.0;
    bool far = uCascades > 1 && d > uCascadeSplit;
    vec3 s = far ? (uShadowMat1 * vec4(world + n * uShadowOffset.y, 1.0)).xyz
                 : (uShadowMat0 * vec4(world + n * uShadowOffset.x, 1.0)).xyz;
    float part = 1.0 / float(uCascades), from = far ? part : 0.0;
    if (s.z >= 1.0 || s.x < from || s.x > from + part || s.y < 0.0 || s.y > 1.0) return 1.0;
    return mix(textureLod(uShadowMap, s, 0.0), 1.0, smoothstep(uShadowFar * 0.85, uShadowFar, d));
}
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
    vec3 toEye = uEye - w.xyz;
    float d = length(toEye);
    if (dot(n, toEye) < 0.0) n = -n;
    n = normalize(n + vec3(0.0, 1.2, 0.0));
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(w.xyz, n, d) : 1.0;
    vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * (ndl * sh);
    vFog = clamp(1.0 - exp(-uFogDensity * d), 0.0, 1.0);
    vColor = aColor * iColor;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Light and fog arrive ready from kPlantVS, so only toSrgb is included here; joining kLighting in
// front as well would define that function twice. The cutoff test uses the material's and the
// texture's alpha but leaves out vColor.a, because that value drives the fade instead. The dither
// gives each screen pixel a fixed number from 0 up to 1 and keeps the pixel only if vColor.a is
// greater: at 0.25 about a quarter of the pixels stay, at 0 none do, and at 1 the test is skipped.
// What is left is written opaque and needs no sorting.
const char* kPlantFS = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
uniform vec3 uFogColor;
out vec4 outColor;
)" HUNT_SRGB_GLSL R"(
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = vec4(vColor.rgb * uBaseColor.rgb * t.rgb, uBaseColor.a * t.a);
    if (c.a < uAlphaCutoff) discard;
    // the instance's alpha is how much of it is there (a far tree's cards fading in over the
    // model): a dither of the pixels, not a blend, so it stays one alpha-tested pass
    if (vColor.a < 1.0 && vColor.a <= fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))))) discard;
    outColor = vec4(toSrgb(mix(c.rgb * vLight, uFogColor, vFog)), 1.0);
}
)";

// Positions must come out as they do in kObjectVS, with the same skinning and the same instance
// matrix, or a shadow would part from the thing that casts it. The attribute locations match that
// shader too, so a mesh and its instances can be bound the same way for both; those of normals and
// colours are simply not read. Here uViewProj is meant to be the sun's matrix for one cascade. As
// an example of the skinning, weights of 0.75 on a resting joint and 0.25 on one moved by 1 m
// shift the vertex by 0.25 m.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 iM0;
layout(location = 7) in vec4 iM1;
layout(location = 8) in vec4 iM2;
layout(location = 9) in vec4 iM3;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uJoints[48];
#endif
out vec2 vUv;
void main() {
    vec4 p = vec4(aPos, 1.0);
#ifdef SKINNED
    mat4 s = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
             uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
    p = s * p;
#endif
    vUv = aUv;
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * p);
}
)";

const char* kDepthFS = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
uniform vec4 uBaseColor;
out vec4 outColor;
void main() {
#ifdef ALPHA_TEST
    if (texture(uTexture, vUv).a * uBaseColor.a < uAlphaCutoff) discard;
#endif
    outColor = vec4(1.0);
}
)";

// The ground's height share, slope, light and distance change slowly across its triangles (a
// couple of metres each), so they are found a vertex at a time: a pixel is left with its two
// detail samples, the blend of the layers and the shadow's one lookup.
const char* kTerrainVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec2 uHeightRange; // base and height of the terrain
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vWorld;
out vec3 vAmbient;
out vec3 vSun;
out vec3 vShape;  // height share, slope, distance from the eye
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(mat3(uModel) * aNormal);
    passShadow(w.xyz, aNormal);
    vAmbient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vSun = uSunColor * max(dot(n, -uSunDir), 0.0);
    vShape = vec3(clamp((w.y - uHeightRange.x) / max(uHeightRange.y, 0.001), 0.0, 1.0), 1.0 - n.y, length(w.xyz - uEye));
    gl_Position = uViewProj * w;
}
)";

// Layers by height and slope over two scales of one tiling detail texture: its red, green,
// blue and alpha hold four unrelated noises (grass blades, dry stalks, earth, rock).
const char* kTerrainFS = R"(
in vec3 vWorld;
in vec3 vAmbient;
in vec3 vSun;
in vec3 vShape;
uniform sampler2D uDetail;
uniform vec3 uGrass;
uniform vec3 uDry;
uniform vec3 uEarth;
uniform vec3 uRock;
uniform vec3 uSnow;
uniform vec4 uAmounts;     // dry, earth, snow, snow line
uniform float uCloseUp;    // up to 1 for a ground seen close up: sharper fine detail near the eye
out vec4 outColor;
// the sun's share where the shadow map reaches (one texel compared), faded out at its end
float groundShadow(float d) {
    if (uCascades == 0) return 1.0;
    bool far = uCascades > 1 && d > uCascadeSplit;
    vec3 s = far ? vShadow1 : vShadow0;
    float part = 1.0 / float(uCascades), from = far ? part : 0.0;
    if (d > uShadowFar || s.z >= 1.0 || s.x < from || s.x > from + part || s.y < 0.0 || s.y > 1.0) return 1.0;
    return mix(texture(uShadowMap, s), 1.0, smoothstep(uShadowFar * 0.85, uShadowFar, d));
}
void main() {
    float h = vShape.x, slope = vShape.y;
    vec4 fine = texture(uDetail, vWorld.xz * 0.31, -uCloseUp);
#ifdef CLOSE_UP
    // within a few metres the fine scale is magnified into soft blots: a finer one over it
    // (the squares of the ground this near have a program of their own: a software renderer
    // runs both sides of a branch, so the rest of the ground would pay for this sample too)
    float near = uCloseUp * (1.0 - smoothstep(4.0, CLOSE_UP_REACH, vShape.z));
    fine = clamp(fine + (texture(uDetail, vWorld.xz * 1.7) - 0.5) * (0.8 * near), 0.0, 1.0);
#endif
    vec4 broad = texture(uDetail, vWorld.xz * 0.021);
    vec3 grass = uGrass * (0.7 + 0.6 * fine.r);
    vec3 dry = uDry * (0.78 + 0.45 * fine.g);
    vec3 earth = uEarth * (0.65 + 0.7 * fine.b);
    vec3 rock = uRock * (0.55 + 0.9 * fine.a);
    vec3 snow = uSnow * (0.9 + 0.12 * fine.r);
    // each amount moves its layer's threshold over the broad noise: more of it, lower the bar
    float dryBar = 0.72 - 0.45 * uAmounts.x;
    float wDry = smoothstep(dryBar - 0.05, dryBar + 0.05, broad.r * 0.8 + h * 0.2 + fine.g * 0.1);
    vec3 c = mix(grass, dry, wDry * step(0.001, uAmounts.x));
    float earthBar = 0.95 - 0.35 * uAmounts.y;
    float wEarth = smoothstep(earthBar - 0.04, earthBar + 0.04, broad.g + fine.b * 0.15) * step(0.001, uAmounts.y);
    c = mix(c, earth, wEarth);
    float wSnow = uAmounts.z * smoothstep(uAmounts.w - 0.08, uAmounts.w + 0.08, h + (broad.b - 0.5) * 0.25) *
                  (1.0 - smoothstep(0.3, 0.5, slope));
    c = mix(c, snow, clamp(wSnow, 0.0, 1.0));
    float wRock = smoothstep(0.16, 0.3, slope + (fine.a - 0.5) * 0.12);
    c = mix(c, rock, wRock);
    vec3 lit = c * (vAmbient + vSun * groundShadow(vShape.z));
    outColor = vec4(toSrgb(fogged(lit)), 1.0);
}
)";

// The surface stays flat: the waves exist only as a tilted normal in kWaterFS, and the normal
// given to passShadow is straight up, the same one lightSurface gets there. The waves are worked
// out from vWorld.xz, so they run on across neighbouring pieces of water whatever their uModel.
// Their slopes add up to less than 0.125, which keeps the normal within about 7 degrees of
// upright. Looking straight down on level water mirrors 4 % of the surroundings; toward a grazing
// view both the mirrored share and the alpha approach 1. vFog is set by passShadow but not used
// for water, whose fog is found per pixel from vWorld.
const char* kWaterVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    passShadow(w.xyz, vec3(0.0, 1.0, 0.0));
    gl_Position = uViewProj * w;
}
)";

// A moving surface: the normal of a few travelling waves, the sky mirrored by it (more at a
// grazing angle, where the far shore is what it mirrors), the sun's glint.
const char* kWaterFS = R"(
in vec3 vWorld;
uniform vec4 uColor;
uniform float uTime;
uniform vec3 uSkyColor;
out vec4 outColor;
void main() {
    vec2 p = vWorld.xz;
    float t = uTime;
    vec2 g = vec2(0.0);
    g += 0.06 * cos(dot(p, vec2(0.8, 0.6)) * 1.3 + t * 1.7) * vec2(0.8, 0.6);
    g += 0.04 * cos(dot(p, vec2(-0.5, 0.85)) * 2.1 + t * 2.3) * vec2(-0.5, 0.85);
    g += 0.025 * cos(dot(p, vec2(0.95, -0.3)) * 4.7 + t * 3.1) * vec2(0.95, -0.3);
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    vec3 v = normalize(uEye - vWorld);
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 body = lightSurface(uColor.rgb, vec3(0.0, 1.0, 0.0), vWorld) * 0.8;
    vec3 r = reflect(-v, n);
    float glint = pow(max(dot(r, -uSunDir), 0.0), 80.0);
    // seen across at a grazing angle it mirrors the far shore, not the sky: else a lake far off
    // is a line brighter than anything around it
    vec3 mirrored = mix(body * 0.9, uSkyColor, smoothstep(0.03, 0.2, r.y));
    vec3 c = mix(body, mirrored, fresnel) + uSunColor * glint * 1.5;
    outColor = vec4(toSrgb(foggedAt(c, vWorld)), mix(uColor.a, 1.0, fresnel));
}
)";

// The sky as a grid across the screen, its colour found a vertex at a time (the gradient and the
// sun's glow change slowly across a cell); a pixel only looks for the sun's disc, and only when
// the sun is in view.
const char* kSkyVS = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform ivec2 uCells;
out vec3 vColor;
out vec3 vDir;
void main() {
    // six corners a cell, the cells row after row
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    int cx = cell - (cell / uCells.x) * uCells.x, cy = cell / uCells.x;
    int ox = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int oy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(cx + ox) / float(uCells.x), float(cy + oy) / float(uCells.y)) * 2.0 - 1.0;
    // the direction before it is normalised is linear across the screen: the pixel's is exact
    vDir = uForward + uRight * p.x * uTan.x + uUp * p.y * uTan.y;
    vec3 d = normalize(vDir);
    vec3 c;
    float up = clamp(d.y * 1.4, 0.0, 1.0);
    if (d.y >= 0.0) c = mix(uHorizon, uTop, up * (2.0 - up));
    else c = mix(uHorizon, uFogColor, clamp(-d.y * 6.0, 0.0, 1.0));
    // the sun's wide glow (powers by squaring)
    float s = max(dot(d, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s12 = s8 * s4;
    vColor = c + uSunColor * (s12 * 0.12);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// Sky colours are screen colours already: written as they are.
const char* kSkyFS = R"(
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uSunInView;
out vec4 outColor;
void main() {
    vec3 c = vColor;
    if (uSunInView != 0) {
        float s = dot(vDir, -uSunDir) * inversesqrt(dot(vDir, vDir));
        c += uSunColor * (smoothstep(0.9993, 0.9997, s) * 2.0);
    }
    outColor = vec4(c, 1.0);
}
)";

// One oversized triangle covers the screen, made from gl_VertexID alone, so the draw needs three
// vertices and no vertex buffer. The corners are (-1, -1), (3, -1) and (-1, 3), with texture
// coordinates (0, 0), (2, 0) and (0, 2). Clipping removes what hangs over, leaving exactly 0 to 1
// across the screen and no diagonal seam as two triangles would have. Its z of 0 lies halfway
// through the depth range, so a depth test left on could hide it behind what was drawn before.
const char* kBlitVS = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The image already holds screen colours, since the lit shaders end with toSrgb and the sky writes
// its colours as they are. They are therefore copied unchanged: encoding them again would wash the
// picture out. Scaling comes from sampling at the screen's own pixels, so the filter set on the
// texture decides whether an enlarged view looks smooth or blocky.
const char* kBlitFS = R"(
in vec2 vUv;
uniform sampler2D uImage;
out vec4 outColor;
void main() { outColor = texture(uImage, vUv); }
)";

}  // namespace platform::desktop::shaders
