#include "composition/WorkScreens.h"

#include "avatar/AvatarScreen.h"
#include "library/LibraryComponents.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Storage.h"
#include "scene/SceneComponents.h"
#include "studio/MovieVoices.h"
#include "studio/StudioComponents.h"
#include "studio/StudioController.h"

// Each work-screen module adds its registration here, in the order of the modules.

namespace pennywhim {

void InstallWorkScreens(pw::Engine& engine, const AppServices& services) {
  InstallAvatarScreen(engine, services);
  RegisterSceneComponents(engine.components());
  RegisterLibraryComponents(engine.components());
  RegisterStudioComponents(engine.components());
  // "Save as video" hears the child's voices: each frame's, read from the data folder the movie
  // store is in when the video starts.
  StudioController::SetMovieSoundSource([](int index, const MovieData& movie) {
    return MovieVoiceTrack(pw::Storage(pw::Storage::DefaultRoot()), index,
                           static_cast<int>(movie.L_FrameData.size()));
  });
}

}  // namespace pennywhim
