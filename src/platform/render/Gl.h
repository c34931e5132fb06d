// The GL ES 3.0 entry points the renderer uses: loaded through epoxy on the desktop, WebGL 2's own
// in the browser build.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
