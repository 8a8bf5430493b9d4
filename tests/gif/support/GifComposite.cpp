/*
 * Plays a GIF out onto one running RGB canvas, image by image. Each frame is a copy of the canvas
 * taken after its image is drawn and before its disposal runs, so the disposal only shapes what
 * the next image starts from. If the file can't be opened or read, the result comes back early
 * with the error text and no frames. Psnr then scores such a frame against an RGBA picture.
 */
#include "tests/gif/support/GifComposite.h"

#include <gif_lib.h>

#include <cmath>
#include <cstring>

namespace pw::testing {

DecodedGif DecodeGif(const std::string& path) {
  DecodedGif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    out.error = GifErrorString(error);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    // The text is fetched before the close, because DGifCloseFile frees gif.
    out.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(out.width) * out.height * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    // A zeroed block would name index 0 as transparent, so an image without a graphics control
    // block would lose those pixels.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        out.loops = true;
        // The count sits in the next sub-block, low byte first after an id byte: 1, 44, 1 gives 44
        // + 256 = 300.
        if (e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount >= 3) {
          const auto* sub = image.ExtensionBlocks[e + 1].Bytes;
          out.loop_count = sub[1] | (sub[2] << 8);
        }
      }
    }
    out.delays.push_back(gcb.DelayTime);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    std::vector<std::uint8_t> before;
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx >= out.width || cy >= out.height || map == nullptr || index >= map->ColorCount)
          continue;
        std::uint8_t* p = &canvas[(static_cast<std::size_t>(cy) * out.width + cx) * 3];
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
      }
    }
    out.frames.push_back(canvas);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = d.Top; y < d.Top + d.Height && y < out.height; ++y)
        std::memset(&canvas[(static_cast<std::size_t>(y) * out.width + d.Left) * 3], 0,
                    static_cast<std::size_t>(std::min(d.Width, out.width - d.Left)) * 3);
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  // The loop block sits in front of the first image in giflib's view.
  DGifCloseFile(gif, &error);
  return out;
}

// Returns 0 when the sizes don't match or the frame is empty. A mean squared error of 1 gives
// about 48.1 dB.
double Psnr(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& rgba) {
  const std::size_t pixels = rgb.size() / 3;
  if (pixels == 0 || rgba.size() != pixels * 4) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double d = static_cast<double>(rgb[i * 3 + k]) - rgba[i * 4 + k];
      sum += d * d;
    }
  }
  const double mse = sum / (pixels * 3.0);
  // Identical pictures would divide by zero, so they score a fixed 99.
  if (mse <= 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace pw::testing
