#pragma once
// The avatar's picture with real transparency. The rig camera is rendered twice, once over opaque
// black and once over opaque white; where the two renders differ the background showed through,
// so a pixel's alpha is black red + 1 - white red and its colour the black render divided by
// that alpha. The result is cropped to the visible pixels with a small margin.
//
// Images here are 8-bit RGBA stored bottom row first: rows count up from the bottom, as the
// canvas does, so "bottom" is the smallest row.

#include "platform/base/Result.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Color.h"
#include "platform/image/Bitmap.h"

namespace pw {
class Camera;
class DisplayRenderer;
class Node;
class Renderer;
class World;
}  // namespace pw

namespace pennywhim {

// The display layer of the avatar rig: the capture camera draws this layer alone, so the picture
// holds the avatar without the screen's background, controls or dialog.
inline constexpr int kAvatarLayer = 8;
inline constexpr const char* kAvatarLayerName = "Avatar";
// Names the layer for templates and cameras (once per run; later calls do nothing).
void RegisterAvatarLayer();
// Puts `rig` and everything below it on the avatar layer.
void PutOnAvatarLayer(pw::Node& rig);

// black + 1 - white, kept inside 0..1 (a render can be darker on white than on black only by
// rounding, and a negative alpha would make a negative colour).
float GetAlpha(float black, float white);
// The pixel behind both renders: alpha from the red channels, colour the black render divided by
// it, at most 1; a pixel with no alpha is (0, 0, 0, 0).
pw::Color GetColor(pw::Color black, pw::Color white);

// The rectangle `rect` (pixels, rows from the bottom) of what the renderer's current target
// holds, as a new RGBA image, bottom row first. The part of `rect` outside the target is refused.
pw::Result<pw::Bitmap> CaptureView(pw::Renderer& renderer, const pw::PixelViewport& rect);

// The pixels (top-left origin) that the camera's graphics may cover in a width x height render:
// their bounds rounded out to whole pixels, and one pixel more on each side for filtering, within
// the render. Capture renders only this part.
pw::PixelViewport DrawnArea(const pw::World& world, const pw::Camera& camera, int width,
                            int height);

// Renders `camera` into an off-screen target of `width` x `height` pixels on black and on white,
// combines the two (CombineRenders) and crops (CropToVisible). The camera's clear colour is put
// back on every path.
// `placed`, when given, receives where the picture's bottom-left pixel lies in the render.
pw::Result<pw::Bitmap> Capture(pw::DisplayRenderer& display, const pw::World& world,
                               pw::Camera& camera, int width, int height,
                               pw::PixelViewport* placed = nullptr);

// `on_white` turned into the recovered picture, pixel by pixel, with `on_black` (same size, both
// RGBA in the same row order). A pixel that is (0, 0, 0, 0) on black keeps its white-render value.
pw::Status CombineRenders(const pw::Bitmap& on_black, pw::Bitmap& on_white);

// The visible pixels' bounding box (alpha != 0) plus 2 pixels left and below and 1 right and
// above: (right - left + 4) x (top - bottom + 4); outside the source is transparent. No visible
// pixel gives a transparent 4 x 4 picture.
pw::Bitmap CropToVisible(const pw::Bitmap& picture, pw::PixelViewport* placed = nullptr);

}  // namespace pennywhim
