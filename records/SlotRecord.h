#pragma once
// What a slot strip takes from one record: the title it shows, the picture text (Base64 PNG) of
// its thumbnail and the avatar's new-style flag. A reader turns record bytes into this; it runs
// on the strip's worker threads, so it must not touch shared state.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/base/Result.h"

namespace pennywhim {

struct SlotRecord {
  std::string title;
  std::string picture;
  bool new_style = false;  // an avatar picture measured in screen pixels (bAvatarNew)
};

using SlotReader = std::function<pw::Result<SlotRecord>(std::span<const std::uint8_t> bytes)>;

// Avatars ("/Avatar"): no title, the avatar's picture.
pw::Result<SlotRecord> ReadAvatarSlot(std::span<const std::uint8_t> bytes);
// Scenes ("/Scene"): the scene title ("" while none was typed) and its thumbnail.
pw::Result<SlotRecord> ReadSceneSlot(std::span<const std::uint8_t> bytes);
// Movies ("/Movie"): the movie title and its first frame's thumbnail; a movie without frames is
// unreadable.
pw::Result<SlotRecord> ReadMovieSlot(std::span<const std::uint8_t> bytes);

}  // namespace pennywhim
