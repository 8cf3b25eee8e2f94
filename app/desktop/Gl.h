#pragma once
// The GL the renderer is written against: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser. Both have every call it makes; the shaders differ only in their version line
// (Renderer::shaderVersion).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <SDL_opengl.h>
#endif
