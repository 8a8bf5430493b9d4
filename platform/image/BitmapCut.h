#pragma once
// Parts of a bitmap as bitmaps of their own: a rectangle, or the picture's ink (the smallest
// rectangle holding every pixel that is not fully transparent). A texture that holds only its ink
// draws the same pixels as the whole picture, trimmed sprite style, in a fraction of the memory.

#include "platform/image/Bitmap.h"

namespace pw {

// A rectangle of `from` (top-left origin, clamped to the picture), in `from`'s format and row
// order.
Bitmap CropBitmap(const Bitmap& from, int x, int y, int width, int height);

struct InkCut {
  Bitmap pixels;     // the ink; one transparent pixel when the picture has none
  int x = 0, y = 0;  // where the ink's top-left corner sat in the picture
  int full_width = 0, full_height = 0;
};

// The ink of `picture`; a picture without an alpha channel is all ink and comes back whole.
InkCut CutToInk(Bitmap picture);

}  // namespace pw
