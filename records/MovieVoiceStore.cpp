/*
 * Keeps one voice file per movie frame, at a path built from the movie and frame numbers alone.
 * Reading and writing share PathOf, so both sides agree on where a voice lies. WriteAll brings a
 * movie's folder in line with the editor's list by way of Write and Remove, then clears out
 * leftover files.
 */
#include "records/MovieVoiceStore.h"

#include "records/RecordStore.h"

namespace pennywhim {

std::string MovieVoiceStore::FolderOf(int movie) {
  return std::string(kMovieVoicesDirectory) + "/" + std::to_string(movie);
}

std::string MovieVoiceStore::PathOf(int movie, int frame) {
  return FolderOf(movie) + "/" + std::to_string(frame) + ".wav";
}

bool MovieVoiceStore::Has(int movie, int frame) const {
  return storage_.FileExists(PathOf(movie, frame));
}

pw::Result<VoiceSamples> MovieVoiceStore::Read(int movie, int frame) const {
  auto bytes = storage_.ReadFile(PathOf(movie, frame), kMaxVoiceFileBytes);
  if (!bytes) return bytes.error();
  return DecodeVoiceFile(*bytes);
}

pw::Status MovieVoiceWriter::Write(int movie, int frame, const VoiceSamples& voice) {
  // Encoded before storage is touched, so a voice that cannot be encoded leaves the old file in
  // place.
  auto bytes = EncodeVoiceFile(voice);
  if (!bytes) return bytes.error();
  if (pw::Status s = storage_.CreateDirectory(MovieVoiceStore::FolderOf(movie)); !s) return s;
  return storage_.WriteFile(MovieVoiceStore::PathOf(movie, frame), *bytes);
}

pw::Status MovieVoiceWriter::Remove(int movie, int frame) {
  const std::string path = MovieVoiceStore::PathOf(movie, frame);
  // WriteAll calls this for each silent frame, most of which may never have had a file, so a free
  // name counts as success.
  if (!storage_.NameTaken(path)) return {};
  return storage_.DeleteFile(path);
}

pw::Status MovieVoiceWriter::WriteAll(int movie, const std::vector<const VoiceSamples*>& voices) {
  for (std::size_t frame = 0; frame < voices.size(); ++frame) {
    const int f = static_cast<int>(frame);
    // A null or empty entry removes the file, or a voice from an earlier save would stay with a
    // frame that is now silent.
    pw::Status s = voices[frame] && !voices[frame]->empty() ? Write(movie, f, *voices[frame])
                                                            : Remove(movie, f);
    // Stops at the first failure and undoes nothing: earlier frames keep their new state, later
    // ones their old.
    if (!s) return s;
  }
  // Voices of frames past the end belong to frames the child deleted.
  const std::string folder = MovieVoiceStore::FolderOf(movie);
  // A movie with no voices may have no folder, which leaves nothing to clear.
  if (!storage_.DirectoryExists(folder)) return {};
  auto names = storage_.ListFiles(folder);
  if (!names) return names.error();
  for (const std::string& name : *names) {
    std::int32_t frame = -1;
    const bool voice_name =
        name.size() > 4 && name.ends_with(".wav") &&
        ParseRecordName(std::string_view(name).substr(0, name.size() - 4), frame);
    // With three entries in `voices`, "3.wav" is deleted because frames run from 0 to 2. Names
    // that do not parse as a frame, such as "notes.txt", are deleted too, so nothing else should
    // be stored in this folder. An empty list clears every listed file.
    if (voice_name && frame >= 0 && frame < static_cast<std::int32_t>(voices.size())) continue;
    if (pw::Status s = storage_.DeleteFile(folder + "/" + name); !s) return s;
  }
  return {};
}

}  // namespace pennywhim
