#include "app/desktop/GlInfo.h"

#include "app/desktop/Gl.h"

#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The renderer's true name is behind an extension; browsers that hide it count as hardware.
EM_JS(int, stackshop_webgl_is_software, (), {
    if (Module.stackshopSoftwareGl === undefined) {
        var gl = document.createElement('canvas').getContext('webgl2');
        var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
        Module.stackshopSoftwareGl = /SwiftShader|llvmpipe|softpipe|swrast/i.test(name);
        var lose = gl && gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
    }
    return Module.stackshopSoftwareGl ? 1 : 0;
});
#endif

namespace sp::desktop {

bool isSoftwareRasterizer() {
#ifdef __EMSCRIPTEN__
    return stackshop_webgl_is_software() != 0;
#else
    // Mesa's software drivers name themselves in GL_RENDERER.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "swrast"));
#endif
}

}  // namespace sp::desktop
