#pragma once

namespace sp::desktop {

/// Whether the current GL context is Mesa's software rasterizer (CI, machines without a GPU).
/// It pays for every pixel and sample, so the window and the renderer choose cheaper settings
/// there. Needs a current context.
bool isSoftwareRasterizer();

}  // namespace sp::desktop
