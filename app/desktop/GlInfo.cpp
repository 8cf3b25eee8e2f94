#include "app/desktop/GlInfo.h"

#include <SDL_opengl.h>

#include <cstring>

namespace sp::desktop {

bool isSoftwareRasterizer() {
    // Mesa's software drivers name themselves in GL_RENDERER.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "swrast"));
}

}  // namespace sp::desktop
