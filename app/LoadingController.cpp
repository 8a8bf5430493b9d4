#include "app/LoadingController.h"

#include <algorithm>

#include "app/Singleton.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"

namespace pennywhim {

pw::Status LoadingController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"Img_Background", "Sli_Loading", "GO_BM_Icon", "GO_BS_Icon",
                                        "GO_BA_Icon", "GO_BT_Icon"});
      !st) {
    return st;
  }
  for (pw::Status st : {reader.NodeReference("Img_Background", Img_Background),
                        reader.NodeReference("Sli_Loading", Sli_Loading),
                        reader.NodeReference("GO_BM_Icon", icons_[0]),
                        reader.NodeReference("GO_BS_Icon", icons_[1]),
                        reader.NodeReference("GO_BA_Icon", icons_[2]),
                        reader.NodeReference("GO_BT_Icon", icons_[3])}) {
    if (!st) return st;
  }
  return pw::Status::Ok();
}

LoadTarget LoadingController::TargetFor(int load_state) {
  switch (load_state) {
    case 1:
      return {"04.Scene", "UI/Loading_BS", 1};
    case 2:
      return {"05.Avatar", "UI/Loading_BA", 2};
    case 3:
      return {"06.Studio", "UI/Loading_BT", 3};
    default:
      return {"02.Main", "UI/Loading_BM", 0};
  }
}

float LoadingController::StepBar(float bar, float progress, double& t, double frame_seconds) {
  t += frame_seconds;
  const float c = static_cast<float>(std::clamp(t, 0.0, 1.0));
  const float goal = progress < 0.9f ? progress : 1.f;
  // At c = 1 the step lands on its goal; computed as bar + (goal - bar) it can miss it by a
  // rounding error and then never equal 1, which would hold the next screen back for good.
  bar = c >= 1.f ? goal : bar + (goal - bar) * c;
  if (progress < 0.9f && bar >= progress) t = 0;
  return bar;
}

void LoadingController::Start() {
  Singleton* s = Singleton::Get();
  if (s) s->StopMusic();
  for (auto& icon : icons_) {
    if (icon) icon->SetActive(false);
  }
  LoadTarget target = TargetFor(s ? s->GetLoadState() : 0);
  target_ = target.screen;
  if (pw::Node* background = Img_Background.get(); background && services()->resources) {
    if (auto* image = background->GetComponent<pw::Image>()) {
      auto sprite = services()->resources->LoadSprite(target.background);
      if (sprite) image->sprite = *sprite;
    }
  }
  if (icons_[target.icon]) icons_[target.icon]->SetActive(true);
  bar_ = 0;
  t_ = 0;
  download_share_ = 0;
  ShowBar();
  if (!services()) return;
  if (pw::Resources* resources = services()->resources) {
    pw::ResourceGroups& groups = resources->groups();
    groups.RequestScreen(target_);
    // The first half of the bar is the download of the screen's art, when there is one.
    if (!groups.ScreenProgress(target_).here) download_share_ = kDownloadShare;
  }
  if (download_share_ == 0) StartLoad();
}

void LoadingController::StartLoad() {
  if (services() && services()->screens) {
    load_ = services()->screens->LoadInBackground(target_, /*allow_activation=*/false);
  }
}

bool LoadingController::Downloading() {
  if (download_share_ == 0 || load_ || !services() || !services()->resources) return false;
  const pw::ResourceGroups::Progress p = services()->resources->groups().ScreenProgress(target_);
  if (p.failed && target_ != "02.Main") {
    // No network and nothing kept: back to the menu, whose files are always here; the next
    // visit asks again.
    fell_back_ = true;
    target_ = "02.Main";
    download_share_ = 0;
    bar_ = 0;
    t_ = 0;
    StartLoad();
    return true;
  }
  const double dt = services()->time ? services()->time->unscaled_delta() : 0;
  bar_ = StepBar(bar_, download_share_ * p.fraction(), t_, dt);
  ShowBar();
  if (p.here) StartLoad();
  return true;
}

void LoadingController::Update() {
  if (Downloading()) return;
  if (!load_ || load_->done()) {
    if (load_ && load_->failed() && !fell_back_ && target_ != "02.Main") {
      // A target that cannot be built must not leave the user on this screen for good.
      fell_back_ = true;
      target_ = "02.Main";
      bar_ = 0;
      t_ = 0;
      load_ = services()->screens->LoadInBackground(target_, false);
    }
    return;
  }
  const double dt = services()->time ? services()->time->unscaled_delta() : 0;
  bar_ = StepBar(bar_, download_share_ + (1 - download_share_) * load_->progress(), t_, dt);
  ShowBar();
  if (bar_ == 1.f && load_->progress() >= 0.9f) load_->allow_activation = true;
}

void LoadingController::ShowBar() {
  pw::Node* bar = Sli_Loading.get();
  if (!bar) return;
  pw::Node* fill = bar->FindPath("Fill");
  if (!fill) return;
  // A sliced capsule that lengthens: it starts as a round cap as tall as the track's inside and
  // grows to the full length, so its rounded ends never stretch into points.
  const float inset = fill->position().x;
  const float length = std::max(0.f, bar->RectSize().x - 2 * inset);
  const float cap = std::min(length, std::max(0.f, bar->RectSize().y + fill->size().y));
  fill->SetActive(bar_ > 0);
  fill->set_size({cap + (length - cap) * std::clamp(bar_, 0.f, 1.f), fill->size().y});
}

}  // namespace pennywhim
