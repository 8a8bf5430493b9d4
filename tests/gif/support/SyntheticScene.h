#pragma once
// A procedural stand-in for a busy stage: gradient sky and hills, a sun, many outlined
// sticker-like shapes (some still, some sliding, bobbing or spinning), speech bubbles with
// text-like glyph rows. The motion loops over `frame_count` frames. Used by the GIF tests and
// the encoder benchmark so both see the same kind of picture.

#include <cstdint>
#include <vector>

namespace pw::testing {

class SyntheticScene {
 public:
  // Calm: 28 stickers over the lower part, a quarter of them moving, as on most stages. Busy:
  // 120 stickers all over the picture, every one moving, so most of the screen changes every
  // frame.
  enum class Motion { kCalm, kBusy };

  SyntheticScene(int width, int height, int frame_count, unsigned seed = 7,
                 Motion motion = Motion::kCalm);

  // RGBA, top row first, opaque.
  void Render(int frame, std::vector<std::uint8_t>& rgba) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Sticker {
    int kind;  // 0 circle, 1 rounded box, 2 star, 3 bubble with text
    float x, y, size;
    std::uint8_t colour[3];
    int motion;  // 0 still, 1 slide, 2 bob, 3 spin
    float phase, amplitude;
    unsigned glyph_seed;
  };

  void DrawSticker(const Sticker& sticker, float t, std::vector<std::uint8_t>& rgba) const;

  int width_, height_, frame_count_;
  std::vector<std::uint8_t> background_;
  std::vector<Sticker> stickers_;
};

}  // namespace pw::testing
