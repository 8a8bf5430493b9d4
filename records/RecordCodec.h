#pragma once
// Record objects to and from the bytes of a record file (one MS-NRBF stream each; see
// FORMAT.md beside this file).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Result.h"
#include "records/ASaveData.h"
#include "records/MovieData.h"
#include "records/SSaveData.h"

namespace pennywhim {

std::vector<std::uint8_t> EncodeRecord(const ASaveData& avatar);
std::vector<std::uint8_t> EncodeRecord(const SSaveData& scene);
std::vector<std::uint8_t> EncodeRecord(const MovieData& movie);

// Members are matched by name: stream members the class lacks are dropped, class members the
// stream lacks keep their empty value. A null string reads as "" (`sSceneTitle` stays null), a
// null array as an empty one.
pw::Result<ASaveData> DecodeAvatar(std::span<const std::uint8_t> bytes);
pw::Result<SSaveData> DecodeScene(std::span<const std::uint8_t> bytes);
pw::Result<MovieData> DecodeMovie(std::span<const std::uint8_t> bytes);

template <typename T>
pw::Result<T> DecodeRecord(std::span<const std::uint8_t> bytes);
template <>
inline pw::Result<ASaveData> DecodeRecord<ASaveData>(std::span<const std::uint8_t> bytes) {
  return DecodeAvatar(bytes);
}
template <>
inline pw::Result<SSaveData> DecodeRecord<SSaveData>(std::span<const std::uint8_t> bytes) {
  return DecodeScene(bytes);
}
template <>
inline pw::Result<MovieData> DecodeRecord<MovieData>(std::span<const std::uint8_t> bytes) {
  return DecodeMovie(bytes);
}

}  // namespace pennywhim
