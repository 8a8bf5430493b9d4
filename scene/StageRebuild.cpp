#include "scene/StageRebuild.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "catalog/ItemCodes.h"
#include "platform/core/Texture.h"
#include "platform/tasks/ParallelFor.h"
#include "records/StagePictures.h"
#include "scene/AvatarPicture.h"

namespace pennywhim {

namespace {

constexpr int kDecodeWorkers = 4;

// The record's arrays go by the scene category numbers (KindArraysOf), which the kinds are.
static_assert(kKindAvatar == 0 && kKindEmoticon == 1 && kKindEtc == 2 && kKindPet == 3 &&
              kKindSpeechBubble == 4 && kKindFont == 5);

bool FlagAt(const BoolArray& flags, int i) {
  return i < static_cast<int>(flags.size()) && flags[i];
}

// Gives null both for an index past the end and for an entry without text, so callers need a
// single test. The index must not be negative.
const std::string* TextAt(const StringArray& texts, int i) {
  if (i >= static_cast<int>(texts.size()) || !texts[i]) return nullptr;
  return &*texts[i];
}

// {kind, row} of every catalogue thing a rebuild of the record places.
std::vector<std::pair<int, int>> ArtRows(const SceneStage& stage, const SSaveData& record) {
  const StageOptions& o = stage.options();
  std::vector<std::pair<int, int>> rows;
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    const auto a = KindArraysOf(record, kind);
    const int n = ReadableCount(record, kind, o.max_avatars, o.max_items);
    for (int i = 0; i < n; ++i) {
      const std::string* code = TextAt(*a.codes, i);
      rows.emplace_back(kind, code ? FindCodePosition(stage.Table(kind), *code) : 0);
    }
  }
  return rows;
}

}  // namespace

int RebuildReport::total_built() const { return std::accumulate(built.begin(), built.end(), 0); }
int RebuildReport::total_skipped() const {
  return std::accumulate(skipped.begin(), skipped.end(), 0);
}

int ReadableCount(const SSaveData& record, int kind, int max_avatars, int max_items) {
  const auto a = KindArraysOf(record, kind);
  std::int64_t n = std::max<std::int32_t>(*a.count, 0);
  n = std::min<std::int64_t>(n, kind == kKindAvatar ? max_avatars : max_items);
  n = std::min<std::int64_t>({n, static_cast<std::int64_t>(a.codes->size()),
                              static_cast<std::int64_t>(a.xs->size()),
                              static_cast<std::int64_t>(a.ys->size())});
  return static_cast<int>(std::max<std::int64_t>(n, 0));
}

DecodedAvatars DecodeAvatars(const SSaveData& record, int max_avatars, int max_items,
                             const std::function<void()>& meanwhile) {
  // The pictures decode side by side on a few workers (the costly part of a rebuild; few,
  // because every thread keeps its own heap of freed decode buffers).
  const int avatars = ReadableCount(record, kKindAvatar, max_avatars, max_items);
  // A record over the stage's picture budget decodes nothing: each picture would be within its
  // own limit, yet together they would take more memory than the device has.
  if (StagePixels(record, avatars) > kStagePixelBudget) {
    if (meanwhile) meanwhile();
    return DecodedAvatars(
        avatars,
        pw::Result<pw::InkCut>(pw::MakeError("the avatar pictures are over the stage's budget")));
  }
  std::vector<std::optional<pw::Result<pw::InkCut>>> decoded(avatars);
  pw::ParallelFor(
      static_cast<std::size_t>(avatars), std::min(avatars, kDecodeWorkers),
      [&](std::size_t i, int) {
        const std::string* text = TextAt(record.SAvatarImage, static_cast<int>(i));
        decoded[i] = text ? DecodeAvatarInk(*text)
                          : pw::Result<pw::InkCut>(pw::MakeError("no avatar picture"));
      },
      meanwhile);
  DecodedAvatars out;
  out.reserve(decoded.size());
  for (auto& d : decoded) out.push_back(std::move(*d));
  return out;
}

RebuildReport RebuildStage(SceneStage& stage, const SSaveData& record) {
  return RebuildStage(stage, record, DecodedAvatars{});
}

RebuildReport RebuildStage(SceneStage& stage, const SSaveData& record, DecodedAvatars ready) {
  RebuildReport report;
  const StageOptions& o = stage.options();
  stage.HoldStillCuts();
  stage.InitMultiItems();
  // Avatars: the nodes are made here, in record order.
  const int avatars = ReadableCount(record, kKindAvatar, o.max_avatars, o.max_items);
  report.skipped[kKindAvatar] = std::max(record.iCountAvatar, 0) - avatars;
  // Meanwhile the catalogue art the record shows loads, its pictures decoding side by side too.
  const auto preload = [&] { stage.PreloadArt(ArtRows(stage, record)); };
  DecodedAvatars decoded;
  if (static_cast<int>(ready.size()) == avatars) {
    decoded = std::move(ready);
    preload();
  } else {
    decoded = DecodeAvatars(record, o.max_avatars, o.max_items, preload);
  }
  for (int i = 0; i < avatars; ++i) {
    pw::Result<pw::InkCut> picture = std::move(decoded[i]);
    if (!picture) {
      ++report.skipped[kKindAvatar];
      continue;
    }
    auto sprite = AvatarPictureSprite(std::move(picture).value(), *TextAt(record.SAvatarImage, i));
    stage.AddMirror(kKindAvatar, FlagAt(record.bMAvatar, i));
    stage.AddAvatarNew(record.AvatarNewAt(i));
    auto built = stage.LoadAvatarPicture(std::move(sprite), "SceneImage" + std::to_string(i),
                                         record.iAvatarX[i], record.iAvatarY[i]);
    ++(built ? report.built : report.skipped)[kKindAvatar];
  }

  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    const auto a = KindArraysOf(record, kind);
    const int n = ReadableCount(record, kind, o.max_avatars, o.max_items);
    report.skipped[kind] = std::max(*a.count, 0) - n;
    for (int i = 0; i < n; ++i) {
      const std::string* code = TextAt(*a.codes, i);
      const int row = code ? FindCodePosition(stage.Table(kind), *code) : 0;
      const std::string* text =
          kind == kKindSpeechBubble ? TextAt(record.sSpeechBubbleText, i) : nullptr;
      stage.AddMirror(kind, FlagAt(*a.mirrors, i));
      auto built = stage.LoadMultiItem(kind, row, (*a.xs)[i], (*a.ys)[i],
                                       text ? std::string_view(*text) : std::string_view());
      ++(built ? report.built : report.skipped)[kind];
    }
    if (report.built[kind] > 0) stage.Rename(kind);
  }
  stage.LetAtlasPagesGo();
#if defined(__GLIBC__)
  // The decoding on many threads left freed buffers in each thread's heap, which the C library
  // would keep; they go back to the system before the stage is drawn.
  malloc_trim(0);
#endif
  return report;
}

}  // namespace pennywhim
