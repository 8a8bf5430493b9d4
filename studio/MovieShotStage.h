#pragma once
// The off-screen stage a movie's frames are drawn on to leave the app, as a GIF or as a video:
// a world of its own built from `Prefab/Studio_GifStage` (backdrop, layers, page counter,
// curtain), each frame rebuilt through the stage's rebuild routine as the player rebuilds it and
// captured with the curtain and the page counter as the player draws them. The screen keeps
// showing whatever it shows. Main thread only.

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/image/Bitmap.h"
#include "records/MovieData.h"
#include "scene/SceneStage.h"

namespace pw {
class DisplayRenderer;
struct Services;
}  // namespace pw

namespace pennywhim {

class SceneBackground;

class MovieShotStage {
 public:
  static constexpr const char* kTemplate = "Prefab/Studio_GifStage";

  // Refuses a movie without frames and a stage that cannot be built. `page`: the counter shows.
  static pw::Result<std::unique_ptr<MovieShotStage>> Build(pw::Services& services,
                                                           pw::DisplayRenderer& display,
                                                           const SceneStage::Catalogues& catalogues,
                                                           std::shared_ptr<const MovieData> movie,
                                                           const StageOptions& options, bool page);
  ~MovieShotStage();
  MovieShotStage(const MovieShotStage&) = delete;
  MovieShotStage& operator=(const MovieShotStage&) = delete;

  // Frame `frame` (0-based) under the curtain at `curtain` (0 open, 1 closed), `width` x
  // `height` pixels of RGBA, rows bottom first.
  pw::Result<pw::Bitmap> Draw(int frame, float curtain, int width, int height);

  int frame_count() const { return static_cast<int>(movie_->L_FrameData.size()); }

 private:
  MovieShotStage(pw::Services& services, pw::DisplayRenderer& display,
                 const SceneStage::Catalogues& catalogues, std::shared_ptr<const MovieData> movie,
                 const StageOptions& options, bool page);
  pw::Status BuildWorld();

  pw::Services& services_;
  pw::DisplayRenderer& display_;
  const SceneStage::Catalogues& catalogues_;
  std::shared_ptr<const MovieData> movie_;
  StageOptions options_;
  bool page_ = false;
  int built_frame_ = -1;

  std::unique_ptr<pw::World> world_;
  pw::NodeRef root_, canvas_, background_, page_node_, page_text_, curtain_;
  std::unique_ptr<SceneStage> stage_;
  std::unique_ptr<SceneBackground> backdrop_;
};

}  // namespace pennywhim
