/*
 * Keeps a movie's frames and their voices in two parallel lists, where entry i of one belongs to
 * entry i of the other. Adding, moving, copying, deleting and loading touch both lists alike, so
 * they stay the same length, and the checks come first, so a refused call changes nothing. The
 * entries are shared pointers to const data, so moving or copying a frame does not duplicate its
 * record.
 */
#include "studio/MovieFrames.h"

#include <utility>

namespace pennywhim {

bool MovieFrames::Add(const SSaveData& scene) {
  if (IsFull()) return false;
  frames_.push_back(std::make_shared<const SSaveData>(scene));
  voices_.emplace_back();
  return true;
}

bool MovieFrames::MoveUp(int n) {
  if (!Has(n) || n == 0) return false;
  std::swap(frames_[static_cast<std::size_t>(n - 1)], frames_[static_cast<std::size_t>(n)]);
  std::swap(voices_[static_cast<std::size_t>(n - 1)], voices_[static_cast<std::size_t>(n)]);
  return true;
}

bool MovieFrames::MoveDown(int n) {
  if (!Has(n) || n == Count() - 1) return false;
  std::swap(frames_[static_cast<std::size_t>(n)], frames_[static_cast<std::size_t>(n + 1)]);
  std::swap(voices_[static_cast<std::size_t>(n)], voices_[static_cast<std::size_t>(n + 1)]);
  return true;
}

// Copy(1) on A, B, C gives A, B, B, C, with both B entries pointing at one record.
bool MovieFrames::Copy(int n) {
  if (!Has(n) || IsFull()) return false;
  Frame same = frames_[static_cast<std::size_t>(n)];
  frames_.insert(frames_.begin() + n + 1, std::move(same));
  // The copy tells the same story; a voice is never changed in place, so sharing it is safe.
  Voice voice = voices_[static_cast<std::size_t>(n)];
  voices_.insert(voices_.begin() + n + 1, std::move(voice));
  return true;
}

bool MovieFrames::Delete(int n) {
  if (!Has(n)) return false;
  frames_.erase(frames_.begin() + n);
  voices_.erase(voices_.begin() + n);
  return true;
}

void MovieFrames::Load(const MovieData& movie) {
  frames_.clear();
  voices_.clear();
  // A stored movie longer than the limit keeps all its frames; only adding is refused.
  for (const SSaveData& frame : movie.L_FrameData) {
    frames_.push_back(std::make_shared<const SSaveData>(frame));
    // Loaded frames start silent; voices are put in afterwards through SetVoice.
    voices_.emplace_back();
  }
}

bool MovieFrames::SetVoice(int n, Voice voice) {
  if (!Has(n)) return false;
  // Replaces the pointer, so a copied frame that shared the old voice keeps it.
  voices_[static_cast<std::size_t>(n)] = std::move(voice);
  return true;
}

// The pointers are borrowed and do not keep a voice alive once its entry is deleted or replaced.
std::vector<const VoiceSamples*> MovieFrames::Voices() const {
  std::vector<const VoiceSamples*> out;
  out.reserve(voices_.size());
  for (const Voice& v : voices_) out.push_back(v.get());
  return out;
}

MovieData MovieFrames::ToMovie(std::string title) const {
  MovieData movie;
  movie.sMovieTitle = std::move(title);
  movie.L_FrameData.reserve(frames_.size());
  for (const Frame& f : frames_) movie.L_FrameData.push_back(*f);
  return movie;
}

}  // namespace pennywhim
