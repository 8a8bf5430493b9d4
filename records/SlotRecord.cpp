/*
 * Maps decoded avatars, scenes and movies onto one record form and hands a decoder's error on to
 * the caller.
 */
#include "records/SlotRecord.h"

#include "records/RecordCodec.h"

namespace pennywhim {

pw::Result<SlotRecord> ReadAvatarSlot(std::span<const std::uint8_t> bytes) {
  auto avatar = DecodeAvatar(bytes);
  if (!avatar) return avatar.error();
  // The picture text is moved, not copied, since the decoded avatar ends here.
  return SlotRecord{{}, std::move(avatar->SAvatarImage), avatar->bAvatarNew};
}

pw::Result<SlotRecord> ReadSceneSlot(std::span<const std::uint8_t> bytes) {
  auto scene = DecodeScene(bytes);
  if (!scene) return scene.error();
  return SlotRecord{scene->sSceneTitle.value_or(""), std::move(scene->SSceneImage), false};
}

pw::Result<SlotRecord> ReadMovieSlot(std::span<const std::uint8_t> bytes) {
  auto movie = DecodeMovie(bytes);
  if (!movie) return movie.error();
  // Must come before front() below, which is undefined on an empty list.
  if (movie->L_FrameData.empty()) return pw::MakeError("movie without frames");
  return SlotRecord{std::move(movie->sMovieTitle),
                    std::move(movie->L_FrameData.front().SSceneImage), false};
}

}  // namespace pennywhim
