#pragma once
// The voices of a movie's frames, for everything that plays or exports a movie: the player, the
// editor and the video export. A voice belongs to frame `frame` of movie record `movie` of the
// movie store; the files follow the record when the store renumbers, copies or deletes it
// (records/MovieVoiceStore.h).

#include <optional>

#include "platform/storage/Storage.h"
#include "records/VoiceFile.h"
#include "studio/MovieVideoSound.h"

namespace pennywhim {

// The voice of one frame as mono 16-bit PCM samples and their rate (kVoiceSampleRate for every
// voice the app records). Nothing when the frame has no voice, or when its file is missing,
// damaged or not ours: that frame plays silent and the rest of the movie is unaffected.
std::optional<VoiceSamples> MovieFrameVoice(const pw::Storage& storage, int movie, int frame);

// How long frame `frame` of movie `movie` must at least stay on screen for its voice, in
// milliseconds; 0 for a silent frame.
std::int64_t MovieFrameVoiceMs(const pw::Storage& storage, int movie, int frame);

// The sound track of a video of movie `movie` with `frames` frames: each frame's voice as
// MovieFrameVoice reads it, a silent entry where there is none.
MovieSoundTrack MovieVoiceTrack(const pw::Storage& storage, int movie, int frames);

}  // namespace pennywhim
