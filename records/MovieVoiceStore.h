#pragma once
// The voices of the movie store's records, kept beside it so that the record's own format stays
// as it is: "Movie.voices/<record name>/<frame>.wav", one voice file per frame (VoiceFile.h).
// The folder of a movie carries its record's file name, so the record store moves, copies and
// deletes it together with the record (RecordStore::SetCompanionDirectory) and one rename moves
// all of a movie's voices at once. Every write is atomic: a kill during a write leaves the old
// voice or none.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/storage/Storage.h"
#include "records/VoiceFile.h"

namespace pennywhim {

// Sibling of "Movie" that holds the voices.
inline constexpr std::string_view kMovieVoicesDirectory = "Movie.voices";

class MovieVoiceStore {
 public:
  explicit MovieVoiceStore(const pw::Storage& storage) : storage_(storage) {}

  static std::string FolderOf(int movie);
  static std::string PathOf(int movie, int frame);

  // Whether a voice file stands for the frame (it may still fail to read).
  bool Has(int movie, int frame) const;
  // The frame's voice; an error when it has none or its file is damaged or not ours.
  pw::Result<VoiceSamples> Read(int movie, int frame) const;

 private:
  const pw::Storage& storage_;
};

// Writes and removals need a writable storage.
class MovieVoiceWriter {
 public:
  explicit MovieVoiceWriter(pw::Storage& storage) : storage_(storage) {}

  pw::Status Write(int movie, int frame, const VoiceSamples& voice);
  // Removes the frame's voice; a frame without one is fine.
  pw::Status Remove(int movie, int frame);
  // Writes a movie's voices as the editor holds them, one entry per frame (nothing for a
  // silent frame), and removes the voice files of frames the movie no longer has.
  pw::Status WriteAll(int movie, const std::vector<const VoiceSamples*>& voices);

 private:
  pw::Storage& storage_;
};

}  // namespace pennywhim
