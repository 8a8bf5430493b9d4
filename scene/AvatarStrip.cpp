#include "scene/AvatarStrip.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "platform/core/Image.h"
#include "platform/core/Texture.h"
#include "platform/input/Clickable.h"
#include "platform/resources/Resources.h"
#include "records/Base64.h"
#include "scene/AvatarPicture.h"

namespace pennywhim {

namespace {

constexpr float kSlotSide = 220;
constexpr float kThumbSide = 190;
constexpr float kSmallButton = 64;
constexpr float kTopPad = 10;
constexpr const char* kSlotPrefix = "Button_";

pw::Node* AddImage(pw::Resources* resources, pw::Node& parent, const std::string& name,
                   const char* sprite_name, pw::Vec2 size, pw::Vec3 position) {
  pw::Node* n = parent.CreateChild(name);
  if (!n) return nullptr;
  n->set_size(size);
  n->set_position(position);
  auto& image = n->AddComponent<pw::Image>();
  if (resources && sprite_name) {
    if (auto sprite = resources->LoadSprite("UI/UI", sprite_name)) image.sprite = *sprite;
  }
  image.raycast_target = true;
  return n;
}

}  // namespace

AvatarStrip::AvatarStrip(pw::Storage& storage, pw::Resources* resources, pw::Node* content,
                         pw::Vec2 proportion, int iSaveDataMax)
    : store_(storage, iSaveDataMax),
      resources_(resources),
      content_(content),
      proportion_(proportion),
      max_(iSaveDataMax) {}

const AvatarStrip::Slot* AvatarStrip::At(int k) const {
  return k >= 0 && k < iAvatarCount() ? &slots_[k] : nullptr;
}

int AvatarStrip::SlotIndexOf(const pw::Node* pressed) {
  for (int up = 0; pressed && up < 3; ++up, pressed = pressed->parent()) {
    std::string_view name = pressed->name();
    if (!name.starts_with(kSlotPrefix)) continue;
    std::int32_t k = -1;
    if (ParseRecordName(name.substr(std::char_traits<char>::length(kSlotPrefix)), k) && k >= 0) {
      return k;
    }
    return -1;
  }
  return -1;
}

void AvatarStrip::Clear() {
  for (Slot& s : slots_) {
    if (s.button) s.button->Destroy();
  }
  slots_.clear();
  iScrollIndex_ = 0;
}

pw::Result<AvatarStrip::LoadReport> AvatarStrip::LoadAvatarList() {
  Clear();
  LoadReport report;
  std::vector<Slot> built;
  auto listing = store_.List([&](int index, const ASaveData& record) -> pw::Status {
    Slot slot;
    slot.new_style = record.bAvatarNew;
    try {
      auto bytes = Base64Decode(record.SAvatarImage);
      if (!bytes) return bytes.error();
      auto size = PngHeaderSize(*bytes);
      if (!size) return size.error();
      if (size->first <= 0 || size->second <= 0 || size->first > kAvatarPictureMaxSide ||
          size->second > kAvatarPictureMaxSide) {
        return pw::MakeError("avatar picture of an impossible size");
      }
      slot.width = size->first;
      slot.height = size->second;
    } catch (const std::bad_alloc&) {
      // A passing lack of memory says nothing about the file: it stays, unshown this time.
      ++report.skipped;
      return pw::Status::Ok();
    }
    built.resize(static_cast<std::size_t>(index) + 1);
    built[index] = slot;
    return pw::Status::Ok();
  });
  if (!listing) return listing.error();
  report.count = listing->count;
  report.moved_aside = listing->moved_aside;
  built.resize(static_cast<std::size_t>(listing->count));
  for (int k = 0; k < listing->count; ++k) {
    slots_.push_back(built[k]);
    BuildSlot(k, slots_.back());
  }
  Arrange();
  ScrollViewChanged(0);
  return report;
}

pw::Node* AvatarStrip::BuildSlot(int k, const Slot& data) {
  if (!content_) return nullptr;
  pw::Node* slot = content_->CreateChild(kSlotPrefix + std::to_string(k));
  if (!slot) return nullptr;
  slot->set_size({kSlotSide, kSlotSide});
  slot->SetAnchors({0.5f, 1}, {0.5f, 1});
  auto& back = slot->AddComponent<pw::Image>();
  if (resources_) {
    if (auto sprite = resources_->LoadSprite("UI/UI", "Slot_")) back.sprite = *sprite;
  }
  slot->AddComponent<pw::Clickable>();
  pw::Node* frame =
      AddImage(resources_, *slot, "Thumb", "Slot_Thumb", {kThumbSide, kThumbSide}, {0, 0, 0});
  if (frame) {
    frame->GetComponent<pw::Image>()->raycast_target = false;
    pw::Node* picture = AddImage(resources_, *frame, "Picture", nullptr, {0, 0}, {0, 0, 0});
    if (picture) {
      picture->GetComponent<pw::Image>()->raycast_target = false;
      picture->SetActive(false);
      const float fit = kThumbSide / std::max<float>(1, std::max(data.width, data.height));
      picture->set_size({data.width * fit, data.height * fit});
    }
  }
  const float edge = kSlotSide / 2 - kSmallButton / 2;
  int i = 0;
  for (const char* name : {"Slot_Delete", "Slot_Copy", "Slot_Edit"}) {
    const pw::Vec3 at[] = {{edge, edge, 0}, {edge, -edge, 0}, {-edge, -edge, 0}};
    if (pw::Node* b =
            AddImage(resources_, *slot, name + 5, name, {kSmallButton, kSmallButton}, at[i])) {
      b->AddComponent<pw::Clickable>();
    }
    ++i;
  }
  slots_[k].button = slot;
  if (wire_slot) wire_slot(*slot);
  return slot;
}

void AvatarStrip::Arrange() {
  const int n = iAvatarCount();
  for (int k = 0; k < n; ++k) {
    pw::Node* slot = slots_[k].button.get();
    if (!slot) continue;
    slot->set_name(kSlotPrefix + std::to_string(k));
    // Sibling 0 is the add button; the newest record comes right after it.
    (void)slot->SetSiblingIndex(n - k);
    const float place = static_cast<float>(n - k);
    slot->set_position({0, -kTopPad - iScrollItemInter * (place + 0.5f), 0});
  }
  if (content_) {
    content_->set_size({content_->size().x, 2 * kTopPad + iScrollItemInter * (n + 1)});
  }
}

bool AvatarStrip::ShowsPicture(int k) const {
  const Slot* s = At(k);
  if (!s || !s->button) return false;
  pw::Node* picture = s->button->FindPath("Thumb/Picture");
  return picture && picture->active_self();
}

void AvatarStrip::ShowPicture(int k, bool on) {
  Slot& s = slots_[k];
  pw::Node* picture = s.button ? s.button->FindPath("Thumb/Picture") : nullptr;
  if (!picture) return;
  auto* image = picture->GetComponent<pw::Image>();
  if (!on) {
    s.sprite.reset();
    if (image) image->sprite.reset();
    picture->SetActive(false);
    return;
  }
  if (!s.sprite) {
    auto record = store_.Read(k);
    if (!record) return;
    auto bitmap = DecodeAvatarPicture(record->SAvatarImage);
    if (!bitmap) return;
    s.sprite =
        std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(std::move(bitmap).value()));
  }
  if (image) image->sprite = s.sprite;
  picture->SetActive(true);
}

void AvatarStrip::ScrollViewChanged(float scrolled) {
  const int n = iAvatarCount();
  const int first = std::max(0, static_cast<int>(std::trunc(scrolled / iScrollItemInter)));
  // Visual place p shows record n - 1 - p.
  const int high = std::min(n - 1, n - 1 - first + 0);
  const int low = std::max(0, high - (iScrollMax - 1));
  for (int k = 0; k < n; ++k) ShowPicture(k, k >= low && k <= high);
  iScrollIndex_ = -first;
}

bool AvatarStrip::MatchesStore(int expected) {
  auto count = store_.Count();
  if (count && *count == expected) return true;
  // Files came or went behind the strip's back: the store decides what the strip shows.
  (void)LoadAvatarList();
  return false;
}

pw::Status AvatarStrip::Copy(int k) {
  if (k < 0 || k >= iAvatarCount()) return pw::MakeError("no avatar slot " + std::to_string(k));
  if (IsFull()) return pw::MakeError("the avatar store is full");
  if (pw::Status st = store_.Copy(k); !st) {
    (void)LoadAvatarList();
    return st;
  }
  if (!MatchesStore(iAvatarCount() + 1)) return pw::Status::Ok();
  Slot copy = slots_[k];
  copy.button = pw::NodeRef();
  copy.sprite.reset();
  slots_.insert(slots_.begin() + k, copy);
  BuildSlot(k, slots_[k]);
  Arrange();
  ScrollViewChanged(static_cast<float>(-iScrollIndex_) * iScrollItemInter);
  return pw::Status::Ok();
}

pw::Status AvatarStrip::Delete(int k) {
  if (k < 0 || k >= iAvatarCount()) return pw::MakeError("no avatar slot " + std::to_string(k));
  if (pw::Status st = store_.Delete(k); !st) {
    (void)LoadAvatarList();
    return st;
  }
  if (!MatchesStore(iAvatarCount() - 1)) return pw::Status::Ok();
  if (slots_[k].button) slots_[k].button->Destroy();
  slots_.erase(slots_.begin() + k);
  Arrange();
  ScrollViewChanged(static_cast<float>(-iScrollIndex_) * iScrollItemInter);
  return pw::Status::Ok();
}

void AvatarStrip::AvatarListDelete(int k) {
  if (k >= 0 && k < iAvatarCount()) {
    if (slots_[k].button) slots_[k].button->Destroy();
    slots_.erase(slots_.begin() + k);
  }
  const pw::Status renumbered = store_.Renumber();
  auto count = store_.Count();
  if (!renumbered || !count || *count != iAvatarCount()) {
    // The folder changed under us in more ways than this one file: believe the folder.
    (void)LoadAvatarList();
    return;
  }
  Arrange();
  ScrollViewChanged(static_cast<float>(-iScrollIndex_) * iScrollItemInter);
}

float AvatarStrip::Step(double unscaled_dt) {
  if (lerp_t_ < 0) return 0;
  lerp_t_ = std::min(1.0, lerp_t_ + kLerpSpeed * unscaled_dt);
  const double eased = 1 - (1 - lerp_t_) * (1 - lerp_t_);
  const float target = static_cast<float>(eased) * iScrollItemInter;
  const float step = target - lerp_done_;
  lerp_done_ = target;
  if (lerp_t_ >= 1) lerp_t_ = -1;
  return step;
}

}  // namespace pennywhim
