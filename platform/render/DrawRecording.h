#pragma once
// What a software renderer would have drawn, kept as a list of blits instead of drawn: the same
// source pixels, rectangles, clips and modulation SDL's software renderer would hand its blitters.
// Replayed onto memory the caller owns, each blit goes through those very blitters, so the pixels
// are the renderer's to the byte; and since an unscaled blit treats every pixel on its own, bands
// of the target can be replayed on different threads.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

struct RecordedBlit {
  // The source texture's pixels (RGBA, top row first), read only while the recording lives.
  const std::uint8_t* pixels = nullptr;
  int pitch = 0, texture_width = 0, texture_height = 0;
  // Source rectangle, destination (same size: only unscaled blits are recorded) and clip, in
  // target pixels with a top-left origin.
  int src_x = 0, src_y = 0, w = 0, h = 0;
  int dst_x = 0, dst_y = 0;
  int clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  // Mirrored draws, as recorded: the recording's end turns them into copies of their own.
  bool flip_x = false, flip_y = false;
  // The pixels are B G R A, as the software renderer turns a part of a texture it mirrors.
  bool bgra = false;
};

struct DrawRecording {
  int width = 0, height = 0;
  std::vector<RecordedBlit> blits;
  // The mirrored copies the blits of mirrored draws read from.
  std::vector<std::vector<std::uint8_t>> mirrored;
  // False when something was asked that a replay could not repeat exactly (a scaled or flipped
  // draw, a fill, a device that keeps its textures out of reach): draw the usual way instead.
  bool replayable = true;
};

// Whether a replay blends tinted draws itself: only when that gives this SDL's bytes, found once on
// samples; otherwise SDL blends them (the same bytes, slower).
bool ReplayBlendsTintsItself();

// Turns the recording's mirrored blits (pixels in place) into blits of mirrored copies, made as the
// software renderer makes them: the part of the texture (converted to B G R A when it is not the
// whole texture), turned over. False when SDL could not make one.
bool MakeMirroredCopies(DrawRecording& recording);

// Rows [row_begin, row_end) of the recording drawn over each of one or two `targets` (RGBA, the
// recording's width, top row first, `stride` bytes a row, the first row being row_begin), which
// hold their backgrounds already. Over two, a tinted source's share is worked out once for both.
Status ReplayRows(const DrawRecording& recording, std::span<std::uint8_t* const> targets,
                  int stride, int row_begin, int row_end);

}  // namespace pw
