/*
 * Makes synthetic scene records from a stage's catalogues, which must already be loaded. The
 * crowded record draws an avatar picture per slot, then walks the other kinds' tables for codes;
 * the one-letter record needs a single font row. Neither uses a clock or outside randomness, so
 * the same catalogue gives the same record and runs can be compared.
 */
#include "bench/scene/BusyStage.h"

#include <cstdio>
#include <cstdlib>

#include "catalog/ItemCodes.h"
#include "platform/image/Bitmap.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim::bench {

// A drawing-like picture: flat shapes with soft edges and a little grain, transparent around.
std::string AvatarPicture(int seed) {
  pw::Bitmap b(600, 1200);
  unsigned state = 1234567u + seed * 7919u;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 600; ++x) {
      // Ellipse centred on (300, 650); r is the squared normalised distance, so 1 is the outline
      // and no square root is needed.
      const float dx = (x - 300) / 260.0f, dy = (y - 650) / 540.0f;
      const float r = dx * dx + dy * dy;
      // Stepped before the transparent pixels are skipped, so the grain at a pixel depends only on
      // seed and position, not on the shape.
      state = state * 1664525u + 1013904223u;
      if (r > 1.0f) {
        b.SetPixel(x, y, {0, 0, 0, 0});
        continue;
      }
      // Bands are 150 rows high and cycle through 40, 90, 140 and 190: y = 650 with seed 1 gives
      // (4 + 1) % 4 = 1, so 90. Grain adds at most 7, which keeps red within a byte.
      const auto band = static_cast<std::uint8_t>((y / 150 + seed) % 4 * 50 + 40);
      const auto grain = static_cast<std::uint8_t>((state >> 24) & 7);
      const auto edge = static_cast<std::uint8_t>(r > 0.95f ? 140 : 255);
      b.SetPixel(x, y,
                 {static_cast<std::uint8_t>(band + grain), 120,
                  static_cast<std::uint8_t>(200 - band / 2), edge});
    }
  }
  auto png = pw::PngCodec::Encode(b);
  if (!png) {
    std::fprintf(stderr, "busy stage: %s\n", png.error().message.c_str());
    std::exit(1);
  }
  return pennywhim::Base64Encode(*png);
}

SSaveData FullRecord(const SceneStage& stage, Motion motion) {
  using namespace pennywhim;
  SSaveData r;
  r.Init(20, 100);
  r.iCountAvatar = 20;
  for (int i = 0; i < 20; ++i) {
    r.SAvatarImage[i] = AvatarPicture(i);
    // Five columns from -450 to 450, four rows from 500 down to -490.
    r.iAvatarX[i] = -450 + (i % 5) * 225;
    r.iAvatarY[i] = 500 - (i / 5) * 330;
    r.bAvatarNew[i] = true;
    r.bMAvatar[i] = i % 3 == 0;
  }
  struct Arrays {
    StringArray* codes;
    IntArray* x;
    IntArray* y;
    BoolArray* m;
    std::int32_t* count;
  };
  // Order must follow the kind constants, since the loop picks an entry by kind - 1.
  const Arrays arrays[] = {
      {&r.sEmoticon, &r.iEmoticonX, &r.iEmoticonY, &r.bMEmoticon, &r.iCountEmoticon},
      {&r.sEtc, &r.iEtcX, &r.iEtcY, &r.bMEtc, &r.iCountEtc},
      {&r.sPet, &r.iPetX, &r.iPetY, &r.bMPet, &r.iCountPet},
      {&r.sSpeechBubble, &r.iSpeechBubbleX, &r.iSpeechBubbleY, &r.bMSpeechBubble,
       &r.iCountSpeechBubble},
      {&r.sFont, &r.iFontX, &r.iFontY, &r.bMFont, &r.iCountFont}};
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    const auto& rows = stage.Table(kind).Llist;
    // Speech bubbles take two table rows per button; the first row's code is used.
    const int step = kind == kKindSpeechBubble ? 2 : 1;
    const int buttons = static_cast<int>(rows.size()) / step;
    const Arrays& a = arrays[kind - 1];
    *a.count = 100;
    for (int i = 0; i < 100; ++i) {
      // With 300 buttons, i = 0, 50 and 99 give 0, 151 and 299; under 100 buttons, some repeat.
      int button = i * (buttons - 1) / 99;  // spread over the whole catalogue
      if (motion == Motion::StillOnly) {
        // The tries limit ends the search when a kind is all animated; it has then wrapped round
        // to the button it started from.
        for (int tries = 0; tries < buttons && SceneCodeIsAnimated(rows[button * step].sCode);
             ++tries) {
          button = (button + 1) % buttons;
        }
      }
      (*a.codes)[i] = rows[button * step].sCode;
      (*a.x)[i] = -480 + (i * 97 + kind * 31) % 960;
      (*a.y)[i] = -700 + (i * 53 + kind * 71) % 1500;
      (*a.m)[i] = i % 4 == 0;
      if (kind == kKindSpeechBubble) r.sSpeechBubbleText[i] = "Hi!";
    }
  }
  return r;
}

SSaveData OneLetterRecord(const SceneStage& stage) {
  SSaveData r;
  r.Init(20, 100);
  const auto& rows = stage.Table(kKindFont).Llist;
  // Stops at the last row even if that one is animated, so the index stays valid in a non-empty
  // table.
  std::size_t row = 0;
  while (row + 1 < rows.size() && SceneCodeIsAnimated(rows[row].sCode)) ++row;
  r.iCountFont = 1;
  r.sFont[0] = rows[row].sCode;
  r.iFontX[0] = 0;
  r.iFontY[0] = 0;
  r.bMFont[0] = false;
  return r;
}

}  // namespace pennywhim::bench
