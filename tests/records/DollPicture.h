#pragma once
// Pictures like the app's own for tests and benchmarks: a cut-out doll of flat fills with thick
// outlines, one cel shade and highlights on a transparent ground (what the avatar maker
// captures), and a scene thumbnail (sky, hills, sun and two dolls, no alpha).

#include "platform/image/Bitmap.h"

namespace pennywhim::testing {

pw::Bitmap DrawDoll(int width, int height, int seed);
pw::Bitmap DrawSceneThumbnail(int width, int height, int seed);

}  // namespace pennywhim::testing
