#pragma once

namespace sp::desktop {

/// Whether the GL is a software rasterizer (Mesa's on CI and machines without a GPU, SwiftShader
/// in a browser without one). It pays for every pixel and sample, so the window and the renderer
/// choose cheaper settings there. On the desktop it needs a current context; in the browser it
/// asks a scratch canvas, so it can be asked before the game's canvas has a context.
bool isSoftwareRasterizer();

}  // namespace sp::desktop
