// The 3-D view's shader sources, in the language OpenGL 3.3 core and OpenGL ES 3.0 share (the
// version line and precisions come from ShaderProgram). Lighting is linear: colours of the scene
// data are screen (sRGB) colours made linear on the CPU, textures are decoded by the GPU, and
// every lit pixel is encoded back to sRGB as it is written.
#pragma once

namespace platform::desktop::shaders {

/// Fragment functions shared by everything lit: the sun with its cascaded shadow map,
/// hemispheric ambient light, distance fog, the sRGB encoding.
extern const char* kLighting;

/// Vertex function of everything lit: the sun's shadow map coordinates of both cascades and
/// the fog's share.
extern const char* kShadowVS;
/// Objects: primitives, models (rigid and, with SKINNED, skinned), instanced.
extern const char* kObjectVS;
/// ALPHA_TEST: foliage cards cut out at the material's cutoff.
extern const char* kObjectFS;
/// Grass and undergrowth cards: lit, shadowed and fogged a vertex at a time, one texture
/// sample and the alpha test a pixel.
extern const char* kPlantVS;
extern const char* kPlantFS;
/// Depth only, for the shadow map (SKINNED and ALPHA_TEST as above).
extern const char* kDepthVS;
extern const char* kDepthFS;

extern const char* kTerrainVS;
extern const char* kTerrainFS;
extern const char* kWaterVS;
extern const char* kWaterFS;
extern const char* kSkyVS;
extern const char* kSkyFS;
/// A full-screen copy of a texture (the view drawn at a reduced resolution, scaled up).
extern const char* kBlitVS;
extern const char* kBlitFS;

}  // namespace platform::desktop::shaders
