#pragma once
// What one record can really hold, with room to spare over what the app writes (20 avatars and
// 100 items of each kind per scene, 30 frames per movie, pictures of at most 4096 x 4096 pixels).
// Readers refuse anything beyond these before they allocate for it.

#include <cstddef>
#include <cstdint>

namespace pennywhim {

// Frames of one movie (the editor stops at 30).
constexpr std::int32_t kMaxRecordFrames = 64;
// Elements of one array of a scene (scenes are saved with arrays of 20 and 100).
constexpr std::int32_t kMaxRecordArrayLength = 1024;
// Side of a picture stored in a record.
constexpr int kMaxRecordPictureSide = 4096;
// Largest record file: a movie of distinct frames, each scene holding its thumbnail and many
// avatar pictures. Larger files are refused before they are read.
constexpr std::size_t kMaxRecordFileBytes = std::size_t{128} << 20;
// What the decoded record may take in memory: a multiple of the file large enough for a movie
// made of one frame copied up to the editor's limit (each copy is expanded and counted), plus a
// little for the fixed arrays of the frames, never more than the ceiling.
constexpr std::size_t kRecordMemoryPerFileByte = 32;
constexpr std::size_t kRecordMemoryAllowance = std::size_t{4} << 20;
constexpr std::size_t kRecordMemoryCeiling = std::size_t{256} << 20;

constexpr std::size_t RecordMemoryBudget(std::size_t file_bytes) {
  const std::size_t limit =
      (kRecordMemoryCeiling - kRecordMemoryAllowance) / kRecordMemoryPerFileByte;
  return file_bytes >= limit ? kRecordMemoryCeiling
                             : kRecordMemoryPerFileByte * file_bytes + kRecordMemoryAllowance;
}

}  // namespace pennywhim
