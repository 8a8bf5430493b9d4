// The floor of the app's start: a bare SDL program that does the work of the first menu frame
// and nothing else. It decodes the 16 pictures the menu's first frame reads (with the app's own
// PNG reader), draws each once, unscaled, with SDL's software renderer at the headless size,
// reads the frame back and writes it as a PNG file.
//
//   start-bench-bare RESOURCE_DIR OUT.png

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "start-bench-bare: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: start-bench-bare RESOURCE_DIR OUT.png");
  const std::string root = argv[1];
  constexpr int kWidth = 540, kHeight = 960;
  std::vector<std::string> files = {"UI/Loading_BM.png", "UI/UI_0.png"};
  for (int i = 0; i < 14; ++i) files.push_back("UI/Title_" + std::to_string(i) + ".png");

  // A software renderer on a surface needs no video driver, as the headless app has none.
  if (SDL_Init(0) != 0) return Fail(SDL_GetError());
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
  if (!renderer) return Fail(SDL_GetError());
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  for (const std::string& file : files) {
    auto picture = pw::PngCodec::DecodeFile(root + "/" + file);
    if (!picture) return Fail(file + ": " + picture.error().message);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          picture->width(), picture->height());
    if (!texture) return Fail(SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(texture, nullptr, picture->data().data(), picture->stride());
    // Once, unscaled, from the top-left corner (the frame clips what lies beyond it).
    const SDL_Rect at{0, 0, picture->width(), picture->height()};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_DestroyTexture(texture);
  }
  pw::Bitmap frame(kWidth, kHeight);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.data().data(),
                           frame.stride()) != 0) {
    return Fail(SDL_GetError());
  }
  if (auto st = pw::PngCodec::EncodeFile(frame, argv[2]); !st) return Fail(st.error().message);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
  SDL_Quit();
  return 0;
}
