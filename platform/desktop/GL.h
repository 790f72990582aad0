// OpenGL 3.3 core, as Mesa's libGL exports it. Included only by the desktop's drawing code.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
