// The studio's player view: the stage a frame is built on, its backdrop, the curtain between
// frames and the page counter, as MoviePlayer asks for them.
#include "studio/StudioController.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "catalog/ArtPaths.h"
#include "catalog/ItemCodes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Image.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

namespace {

// "#RRGGBB" or "#RRGGBBAA"; white when it does not parse.
pw::Color ParseColorCode(const std::string& code) {
  pw::Color c{1, 1, 1, 1};
  if (code.size() != 7 && code.size() != 9) return c;
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < code.size(); ++i) {
    char* end = nullptr;
    const std::string pair = code.substr(1 + i * 2, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (!end || *end) return c;
    parts[i] = static_cast<float>(v) / 255.0f;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

void StudioController::OnClickPlay(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (next_pictures_.valid()) next_pictures_.wait();
  next_index_ = -1;
  MD_Data_ = std::move(movie).value();
  // The first frame's pictures decode while the curtain closes.
  PrepareFrame(0);
  (void)player_.Play(static_cast<int>(MD_Data_.L_FrameData.size()), settings_);
}

void StudioController::OnClickNextFrame() {
  if (!player_.playing()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  (void)player_.OnClickNextFrame();
}

void StudioController::ShowListParts(bool on) {
  for (pw::NodeRef* part : {&GO_UI_Background, &GO_UI_Top, &GO_UI_ScrollView, &GO_UI_Menu}) {
    if (*part) (*part)->SetActive(on);
  }
}

void StudioController::ShowStage(bool on) {
  if (GO_Canvas_Background) GO_Canvas_Background->SetActive(on);
  if (GO_NextFrame) GO_NextFrame->SetActive(on);
  ShowListParts(!on);
  if (!on && stage_) stage_->InitMultiItems();
}

void StudioController::BuildFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const auto start = std::chrono::steady_clock::now();
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  DecodedAvatars ready;
  if (next_pictures_.valid()) {
    DecodedAvatars prepared = next_pictures_.get();
    if (next_index_ == index) ready = std::move(prepared);
  }
  next_index_ = -1;
  if (stage_) (void)RebuildStage(*stage_, frame, std::move(ready));
  ApplyBackground(frame);
  last_build_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StudioController::PrepareFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  // Its avatar pictures, the costly part of a rebuild, decode off the main thread from a copy of
  // the frame, so nothing it reads changes under it.
  if (stage_ && !next_pictures_.valid()) {
    const StageOptions& o = stage_->options();
    next_index_ = index;
    next_pictures_ =
        std::async(std::launch::async, [frame, max_a = o.max_avatars, max_i = o.max_items] {
          return DecodeAvatars(frame, max_a, max_i);
        });
  }
  // Its background art is loaded now; the resources keep it.
  if (!services() || !services()->resources || frame.iPresetIndex != -1) return;
  const auto& table = SD_Data[kSceneTableCount - 1].Llist;
  const int row = frame.iBackgroundIndex;
  if (row < 0 || row >= static_cast<int>(table.size())) return;
  if (auto path = BackgroundImage(table[static_cast<std::size_t>(row)].sCode);
      path && !SceneCodeIsAnimated(table[static_cast<std::size_t>(row)].sCode)) {
    (void)services()->resources->LoadSprite(*path);
  }
}

void StudioController::ApplyBackground(const SSaveData& frame) {
  pw::Services* sv = services();
  if (GO_Preset) {
    GO_Preset->Destroy();
    GO_Preset = {};
  }
  if (!sv || !sv->resources) return;
  if (frame.iPresetIndex != -1) {
    if (GO_Background) GO_Background->SetActive(false);
    if (GO_Canvas_Background && sv->templates) {
      if (auto preset = sv->templates->Instantiate(PresetTemplate(frame.iPresetIndex),
                                                   *GO_Canvas_Background)) {
        GO_Preset = *preset;
        (void)(*preset)->SetSiblingIndex(0);
      }
    }
    return;
  }
  if (!GO_Background) return;
  GO_Background->SetActive(true);
  auto* image = GO_Background->GetComponent<pw::Image>();
  if (!image) return;
  const auto& table = SD_Data[kSceneTableCount - 1].Llist;
  const int row = frame.iBackgroundIndex;
  const std::string code = row >= 0 && row < static_cast<int>(table.size())
                               ? table[static_cast<std::size_t>(row)].sCode
                               : std::string("#FFFFFF");
  auto* animator = GO_Background->GetComponent<pw::Animator>();
  if (animator) animator->Clear();
  if (IsColorCode(code)) {
    if (auto sprite = sv->resources->LoadSprite("UI/UI", "138")) image->sprite = *sprite;
    image->color = ParseColorCode(code);
    image->mode = pw::ImageMode::Filled;
    return;
  }
  image->color = {1, 1, 1, 1};
  image->mode = pw::ImageMode::Tiled;
  auto path = BackgroundImage(code);
  if (!path) return;
  if (SceneCodeIsAnimated(code)) {
    if (!animator) animator = &GO_Background->AddComponent<pw::Animator>();
    (void)animator->SetAnimation(*path);
  } else if (auto sprite = sv->resources->LoadSprite(*path)) {
    image->sprite = *sprite;
  }
}

void StudioController::SetCurtain(bool shown, float opacity) {
  if (!GO_UI_Interval) return;
  GO_UI_Interval->SetActive(shown);
  GO_UI_Interval->set_opacity(opacity);
}

void StudioController::SetCounter(const std::string& text) {
  if (!GO_Page) return;
  GO_Page->SetActive(!text.empty());
  // The number sits on a dark pill of its own, readable on any background.
  pw::Node* label = GO_Page->FindPath("Txt_Page");
  SetText(label ? pw::NodeRef(label) : GO_Page, text);
}

}  // namespace pennywhim
