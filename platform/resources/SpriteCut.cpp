/*
 * Makes copies of sprites that own a texture holding just their part of a larger picture. Each cut
 * is made at once from pixels the caller supplies, and a source function that repeats it from the
 * original texture goes along for later. The other sprite fields are copied, so only the texture,
 * the rectangle and, for ink cuts, the offset change.
 */
#include "platform/resources/SpriteCut.h"

#include "platform/image/BitmapCut.h"

namespace pw {

std::shared_ptr<Sprite> CutSprite(const Sprite& from, const Bitmap& page) {
  const PixelRect r = from.rect;
  // Captures the texture and rectangle by value, because `from` may be gone when the source is
  // called. The shared pointer keeps the page's Texture object alive as long as the cut's source
  // exists.
  Texture::Source again = [texture = from.texture, r]() -> Result<Bitmap> {
    if (!texture) return MakeError("no page to cut from");
    auto pixels = texture->CopyPixels();
    if (!pixels) return pixels.error();
    return CropBitmap(*pixels, r.x, r.y, r.w, r.h);
  };
  auto cut = std::make_shared<Sprite>(from);
  cut->texture = std::make_shared<Texture>(CropBitmap(page, r.x, r.y, r.w, r.h), std::move(again));
  // The new texture holds nothing but the sprite, so its rectangle starts at 0, 0.
  cut->rect = {0, 0, cut->texture->width(), cut->texture->height()};
  return cut;
}

std::shared_ptr<Sprite> CutSpriteToInk(const Sprite& whole, const Bitmap& pixels) {
  Texture::Source again = [texture = whole.texture]() -> Result<Bitmap> {
    if (!texture) return MakeError("no picture to cut from");
    auto all = texture->CopyPixels();
    if (!all) return all.error();
    return CutToInk(std::move(all).value()).pixels;
  };
  InkCut ink = CutToInk(pixels);
  auto cut = std::make_shared<Sprite>(whole);
  cut->texture = std::make_shared<Texture>(std::move(ink.pixels), std::move(again));
  cut->rect = {0, 0, cut->texture->width(), cut->texture->height()};
  // What was trimmed at the left and top moves into the offset, so the drawing stays in place: an
  // offset x of 3 and an ink x of 12 give 15. The full size stays as copied.
  cut->offset = {whole.offset.x + ink.x, whole.offset.y + ink.y};
  return cut;
}

}  // namespace pw
