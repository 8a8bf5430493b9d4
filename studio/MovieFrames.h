#pragma once
// The frame list of the movie being edited. Every frame is a scene record of its own, taken
// whole when it was added and never changed afterwards; a copied frame shares its source's
// record, which is the same as holding two equal ones. Frame i of the list is frame slot i of
// the editor; every change here is mirrored there. Each frame may carry a recorded voice, which
// moves, is copied and is deleted with its frame; the editor saves them beside the movie.

#include <memory>
#include <vector>

#include "records/MovieData.h"
#include "records/SSaveData.h"
#include "records/VoiceFile.h"

namespace pennywhim {

class MovieFrames {
 public:
  using Frame = std::shared_ptr<const SSaveData>;
  // Empty for a silent frame.
  using Voice = std::shared_ptr<const VoiceSamples>;

  explicit MovieFrames(int max_frames = 30) : max_(max_frames) {}

  int Count() const { return static_cast<int>(frames_.size()); }
  int max_frames() const { return max_; }
  bool IsFull() const { return Count() >= max_; }
  const SSaveData& At(int i) const { return *frames_.at(static_cast<std::size_t>(i)); }
  const Frame& Shared(int i) const { return frames_.at(static_cast<std::size_t>(i)); }

  // Appends a copy of `scene`; false when the list is full.
  bool Add(const SSaveData& scene);
  // Swaps frame n with its neighbour; false (nothing changes) at the ends or out of range.
  bool MoveUp(int n);
  bool MoveDown(int n);
  // Inserts frame n again at n + 1; false when full or out of range.
  bool Copy(int n);
  bool Delete(int n);
  void Clear() {
    frames_.clear();
    voices_.clear();
  }

  const Voice& VoiceAt(int i) const { return voices_.at(static_cast<std::size_t>(i)); }
  // Gives frame n a voice (empty to take it away); false out of range.
  bool SetVoice(int n, Voice voice);
  // One entry a frame, empty for a silent one, for saving.
  std::vector<const VoiceSamples*> Voices() const;

  void Load(const MovieData& movie);
  MovieData ToMovie(std::string title) const;

 private:
  bool Has(int n) const { return n >= 0 && n < Count(); }
  int max_;
  std::vector<Frame> frames_;
  std::vector<Voice> voices_;  // one a frame
};

}  // namespace pennywhim
