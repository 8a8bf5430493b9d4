/*
 * Keeps a row of slot nodes in step with a list of records, or with records handed over directly,
 * and fills in titles and thumbnails as worker threads read them. Create checks the bindings; List
 * or AddSlot then makes the nodes, and Relayout renames, places and windows them and restarts the
 * reads. Request hands a job to the decoder, whose outcome comes back through the main-thread
 * queue to Receive. A slot's position in slots_ is its record number, its node name carries that
 * number, and touches find their way back through IndexOf. Since reads name records by number, a
 * change of numbering has to cancel those under way. Scrolling hides far slots through Cull and,
 * with paging on, moves the window of attached pictures.
 */
#include "records/SlotStrip.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/core/Image.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Text.h"
#include "platform/core/Texture.h"
#include "platform/core/Time.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/input/PointerEvents.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/WidgetUtil.h"
#include "records/SlotName.h"

namespace pennywhim {
namespace {

// Both glides take this long: the scroll back to the strip's start, and the content's step by one
// slot after a copy.
constexpr double kGlideSeconds = 0.2;
// The share of the content's glide that one second of real time covers.
constexpr float kGlideShareEachSecond = static_cast<float>(1 / kGlideSeconds);

// RGBA top row first, as the renderer uploads it: converted here in one pass instead of pixel
// by pixel at upload.
pw::Bitmap DrawableCopy(const pw::Bitmap& kept) {
  // Any other layout goes back as a plain copy, since the loop below reads three bytes for each
  // pixel.
  if (kept.format() != pw::PixelFormat::Rgb8 || kept.rows() != pw::RowOrder::TopFirst) return kept;
  // The loop writes four bytes for each pixel, so it relies on a bitmap made without a format
  // having four channels.
  pw::Bitmap out(kept.width(), kept.height());
  const std::uint8_t* in = kept.data().data();
  std::uint8_t* o = out.data().data();
  const std::size_t pixels = static_cast<std::size_t>(kept.width()) * kept.height();
  for (std::size_t i = 0; i < pixels; ++i, in += 3, o += 4) {
    o[0] = in[0];
    o[1] = in[1];
    o[2] = in[2];
    o[3] = 255;
  }
  return out;
}

// Walks the whole subtree. Only the cached textures go; the strings stay in their components.
void ForgetTexts(pw::Node& node) {
  for (const auto& component : node.components()) {
    if (auto* text = dynamic_cast<pw::Text*>(component.get())) text->cache().texture.reset();
  }
  for (const auto& child : node.children()) ForgetTexts(*child);
}

// Follows child numbers down from `root`: {1, 0} is the first child of the second child. An empty
// path is `root` itself, and a missing step or negative number gives null, which callers must
// check.
pw::Node* ChildAt(pw::Node& root, const std::vector<int>& path) {
  pw::Node* node = &root;
  for (int index : path) {
    if (!node || index < 0) return nullptr;
    node = node->child(static_cast<std::size_t>(index));
  }
  return node;
}

// For error messages: {1, 0} reads "child 1/0".
std::string PathText(const std::vector<int>& path) {
  std::string text;
  for (int i : path) text += (text.empty() ? "" : "/") + std::to_string(i);
  return text.empty() ? "the slot itself" : "child " + text;
}

}  // namespace

pw::Result<std::unique_ptr<SlotStrip>> SlotStrip::Create(pw::Services& services,
                                                         pw::ScrollView& scroll, SlotLayout layout,
                                                         SlotHandlers handlers,
                                                         SlotStripOptions options) {
  // These three are used without a check from here on. The clock and the pointers may be null, and
  // the code that uses them asks first.
  if (!services.templates || !services.main_thread || !services.tasks) {
    return pw::MakeError("a slot strip needs the templates, tasks and main-thread queue");
  }
  if (!scroll.content) return pw::MakeError("the strip's scroll view has no content node");
  // MeasureStep and Cull divide by the spacing, so zero must not get past this point.
  if (layout.spacing <= 0) return pw::MakeError("a slot strip needs a positive spacing");
  if (layout.fixed_first_child && scroll.content->child_count() == 0) {
    return pw::MakeError(layout.slot_template + " strips keep a fixed first child in '" +
                         scroll.content->name() + "', which has none");
  }
  std::unique_ptr<SlotStrip> strip(
      new SlotStrip(services, scroll, std::move(layout), std::move(handlers), options));
  // Runs before any slot is made, because BindControls takes handlers from the maps without
  // checking that they are there.
  if (pw::Status s = strip->CheckBindings(); !s) return s.error();
  // The strip lives on the heap and does not move when the unique_ptr is returned, so the pointer
  // in the callback keeps its meaning.
  SlotStrip* raw = strip.get();
  scroll.on_value_changed =
      pw::widgets::Bind<pw::Vec2>(*raw, [raw](pw::Vec2) { raw->ScrollViewChanged(); });
  return strip;
}

SlotStrip::SlotStrip(pw::Services& services, pw::ScrollView& scroll, SlotLayout layout,
                     SlotHandlers handlers, SlotStripOptions options)
    : services_(services),
      scroll_(scroll),
      content_(scroll.content),
      layout_(std::move(layout)),
      handlers_(std::move(handlers)),
      options_(options) {
  // Outcomes arrive on a worker and are only posted there; the strip itself is touched on the main
  // thread. By the time the posted call runs the strip may be gone, so the token is asked before
  // `this` is used.
  std::weak_ptr<bool> alive = alive_token();
  pw::MainThreadQueue* queue = services.main_thread;
  decoder_ = std::make_unique<ThumbnailDecoder>(
      [alive, queue, this](ThumbnailDecoder::Outcome outcome) {
        // Held by a shared pointer so that copying the posted closure does not copy the picture
        // inside the outcome.
        auto shared = std::make_shared<ThumbnailDecoder::Outcome>(std::move(outcome));
        queue->Post([alive, shared, this] {
          auto flag = alive.lock();
          if (flag && *flag) Receive(std::move(*shared));
        });
      },
      options.decode_threads);
}

// The decoder goes before every other member, whatever order the class declares them in.
SlotStrip::~SlotStrip() { decoder_.reset(); }

// Checks both directions: each control of the layout needs its handler, and a hold needs press and
// release, while a click handler that no control names is refused too. A misspelt name thus fails
// at Create and not at the first touch.
pw::Status SlotStrip::CheckBindings() const {
  for (const SlotControl& control : layout_.controls) {
    if (control.kind == ControlKind::kEndEdit) {
      if (!handlers_.end_edit) return pw::MakeError("no handler for " + control.handler);
    } else if (!handlers_.clicks.contains(control.handler)) {
      return pw::MakeError("no handler for " + control.handler);
    } else if (control.kind == ControlKind::kHold &&
               !handlers_.releases.contains(control.handler)) {
      return pw::MakeError("no release handler for " + control.handler);
    }
  }
  for (const auto& [name, handler] : handlers_.clicks) {
    auto known =
        std::find_if(layout_.controls.begin(), layout_.controls.end(),
                     [&handler = name](const SlotControl& c) { return c.handler == handler; });
    if (known == layout_.controls.end()) {
      return pw::MakeError(name + " is not a control of " + layout_.slot_template);
    }
  }
  return {};
}

// ---- Building ----

pw::Result<Listing> SlotStrip::List(RecordStore& store, SlotReader reader) {
  if (!reader) return pw::MakeError("a store's strip needs a record reader");
  // Comes before store_ changes, so that reads of the previous store are cancelled first. If
  // tidying then fails, the strip is left empty.
  Clear();
  store_ = &store;
  reader_ = std::move(reader);
  auto tidy = store.Tidy();
  if (!tidy) return tidy.error();
  slots_.reserve(static_cast<std::size_t>(tidy->count));
  for (int i = 0; i < tidy->count; ++i) {
    auto slot = MakeSlot();
    if (!slot) return slot.error();
    slots_.push_back(std::move(*slot));
  }
  // Once for the whole list: names, places and reads all depend on the final count.
  Relayout();
  return *tidy;
}

pw::Result<SlotStrip::Slot> SlotStrip::MakeSlot() {
  pw::Node* content = content_.get();
  if (!content) return pw::MakeError("the strip's content node is gone");
  auto made = services_.templates->Instantiate(layout_.slot_template, *content);
  if (!made) return made.error();
  pw::Node* node = *made;
  Slot slot;
  // The id stays with the slot for life while its index shifts as others come and go, so it is
  // what an outcome is matched by.
  slot.id = next_id_++;
  slot.node = node;
  pw::Node* thumbnail = ChildAt(*node, layout_.thumbnail);
  if (!thumbnail || !thumbnail->GetComponent<pw::Image>()) {
    node->Destroy();
    return pw::MakeError(layout_.slot_template + " has no thumbnail image at " +
                         PathText(layout_.thumbnail));
  }
  // Measured on the first slot made and kept for all later ones, as they come from the same
  // template. It has to happen before SetPicture resizes the thumbnail.
  if (!measured_template_) {
    for (std::size_t c = 0; c < node->child_count(); ++c) {
      // A direct child counts as decoration when no control's path runs through it. A control with
      // an empty path is the slot node itself and claims no child.
      const bool holds_control =
          std::any_of(layout_.controls.begin(), layout_.controls.end(), [&](const SlotControl& k) {
            return !k.path.empty() && k.path.front() == static_cast<int>(c);
          });
      if (!holds_control) decoration_children_.push_back(static_cast<int>(c));
    }
    template_thumbnail_size_ = thumbnail->size();
    pw::Vec2 scale{1, 1};
    // Multiplies the scales from the thumbnail up to the slot, leaving out the content node. A
    // thumbnail scaled 0.5 in a slot scaled 0.8 gives 0.4. Request uses this to work out how many
    // pixels to keep.
    for (pw::Node* n = thumbnail; n && n != content; n = n->parent()) {
      scale.x *= std::fabs(n->scale().x);
      scale.y *= std::fabs(n->scale().y);
    }
    thumbnail_scale_ = scale;
    measured_template_ = true;
  }
  slot.thumbnail = thumbnail;
  // Hidden until Attach has a picture to show.
  thumbnail->SetActive(false);
  if (pw::Status s = BindControls(*node); !s) {
    node->Destroy();
    return s.error();
  }
  return slot;
}

pw::Status SlotStrip::BindControls(pw::Node& slot) {
  // The handlers hold the slot's node, not its index: the index is looked up when the touch comes,
  // because deletes, copies and swaps renumber slots. If the node is gone or no longer a slot,
  // IndexOf finds nothing and the touch is ignored.
  pw::NodeRef bound = slot;
  for (const SlotControl& control : layout_.controls) {
    pw::Node* node = ChildAt(slot, control.path);
    const std::string where = layout_.slot_template + " " + PathText(control.path);
    if (!node) return pw::MakeError(where + " is missing");
    if (control.kind == ControlKind::kEndEdit) {
      auto* field = node->GetComponent<pw::InputField>();
      if (!field) return pw::MakeError(where + " has no InputField");
      node->RecordBoundHandler({"onEndEdit", control.handler, {}});
      field->on_end_edit =
          pw::widgets::Bind<const std::string&>(*this, [this, bound](const std::string& text) {
            if (auto index = IndexOf(bound.get())) handlers_.end_edit(*index, text);
          });
    } else if (control.kind == ControlKind::kHold) {
      // Press and release, not a click: the finger stays down for as long as it holds.
      auto* events = node->GetComponent<pw::PointerEvents>();
      // Unlike a missing Button or InputField, a missing PointerEvents is no error; it is added
      // here.
      if (!events) events = &node->AddComponent<pw::PointerEvents>();
      // The closures keep references into handlers_, so its entries must stay in place as long as
      // the slots live.
      const auto& press = handlers_.clicks.find(control.handler)->second;
      const auto& release = handlers_.releases.find(control.handler)->second;
      node->RecordBoundHandler({"onHold", control.handler, {}});
      events->on_down = pw::PointerEvents::Bound(*this, [this, bound, &press](const auto&) {
        if (auto index = IndexOf(bound.get())) press(*index);
      });
      events->on_up = pw::PointerEvents::Bound(*this, [this, bound, &release](const auto&) {
        if (auto index = IndexOf(bound.get())) release(*index);
      });
    } else {
      auto* button = node->GetComponent<pw::Button>();
      if (!button) return pw::MakeError(where + " has no Button");
      const auto& handler = handlers_.clicks.find(control.handler)->second;
      node->RecordBoundHandler({"onClick", control.handler, {}});
      button->SetOnClick(*this, [this, bound, &handler] {
        if (auto index = IndexOf(bound.get())) handler(*index);
      });
    }
  }
  return {};
}

void SlotStrip::ShowTitle(const Slot& slot) const {
  pw::Node* node = slot.node.get();
  if (!node || layout_.title_kind == TitleKind::kNone) return;
  pw::Node* title = ChildAt(*node, layout_.title);
  if (!title) return;
  if (layout_.title_kind == TitleKind::kInputField) {
    // Never under the fingers of someone typing a new title.
    if (auto* field = title->GetComponent<pw::InputField>(); field && !field->focused())
      field->SetText(slot.info.title);
  } else if (auto* text = title->GetComponent<pw::Text>()) {
    text->text = slot.info.title;
  }
}

void SlotStrip::ShowNumber(const Slot& slot, int index) const {
  pw::Node* node = slot.node.get();
  if (!node || layout_.number.empty()) return;
  if (pw::Node* number = ChildAt(*node, layout_.number)) {
    // People count from one: record 0 shows "1".
    if (auto* text = number->GetComponent<pw::Text>()) text->text = std::to_string(index + 1);
  }
}

// The size of the thumbnail node, not of the kept pixels. Fractions are cut off: a 201 wide
// new-style picture at scale 0.5 becomes 100 wide. While the picture's size is unknown, the
// template's size stands in.
pw::Vec2 SlotStrip::ThumbnailSize(const SlotInfo& info) const {
  if (!layout_.thumbnail_takes_picture_size || info.picture.width <= 0) {
    return template_thumbnail_size_;
  }
  pw::Vec2 scale = info.new_style ? options_.new_style_scale : pw::Vec2{1, 1};
  return {std::trunc(static_cast<float>(info.picture.width) * scale.x),
          std::trunc(static_cast<float>(info.picture.height) * scale.y)};
}

// Takes over the sprite, sizes the node and redraws it in its present state. A slot outside the
// window stays without a picture on screen but keeps the sprite for later.
void SlotStrip::SetPicture(Slot& slot, std::shared_ptr<const pw::Sprite> sprite) {
  slot.sprite = std::move(sprite);
  if (slot.sprite && slot.info.picture.width <= 0 && slot.sprite->texture) {
    // A sprite handed over by the owner: its pixels are the picture's size.
    slot.info.picture = {slot.sprite->rect.w, slot.sprite->rect.h};
  }
  if (pw::Node* thumbnail = slot.thumbnail.get()) thumbnail->set_size(ThumbnailSize(slot.info));
  Attach(slot, slot.attached);
}

// Records whether the slot should show its picture, even when it has none yet, so a picture that
// arrives later appears through SetPicture without another call.
void SlotStrip::Attach(Slot& slot, bool show) {
  slot.attached = show;
  pw::Node* thumbnail = slot.thumbnail.get();
  if (!thumbnail) return;
  auto* image = thumbnail->GetComponent<pw::Image>();
  if (show && slot.sprite && slot.sprite->texture) {
    // A copy of its own while shown: the renderer keeps a device copy of a texture as long as
    // the texture lives, and the kept pictures live as long as their slots.
    if (slot.shown_from != slot.sprite || !image->sprite) {
      // Reached only when the sprite changed or nothing is shown, so repeated calls do not build
      // the texture again.
      image->sprite = std::make_shared<pw::Sprite>(
          std::make_shared<pw::Texture>(DrawableCopy(slot.sprite->texture->pixels())));
      slot.shown_from = slot.sprite;
    }
  } else {
    // Lets go of the copy made for showing, while slot.sprite keeps the pixels. Clearing
    // shown_from as well makes the next showing build a new copy.
    image->sprite = nullptr;
    slot.shown_from = nullptr;
  }
  // An Image without a sprite draws a plain box: an empty slot shows its frame instead.
  const bool visible = show && slot.sprite != nullptr;
  if (thumbnail->active_self() != visible) thumbnail->SetActive(visible);
}

// ---- Decoding ----

void SlotStrip::Request(Slot& slot, int index) {
  // An outcome must carry the latest serial to be accepted, so a new request overrides an earlier
  // one for the same slot even if that one finishes later.
  ++slot.serial;
  slot.waiting = true;
  ThumbnailDecoder::Job job;
  job.slot = slot.id;
  job.serial = slot.serial;
  job.order = index;
  // With a sprite already there, only the title and flags of the record are wanted and no picture
  // needs decoding.
  job.picture = slot.sprite == nullptr;
  if (slot.held) {
    // A held record needs no store. The shared pointer keeps it alive for the worker even if the
    // slot is removed meanwhile.
    job.fetch = [held = slot.held]() -> pw::Result<SlotRecord> { return *held; };
  } else {
    // Everything is captured by value and `this` is left out, because the job runs on a worker.
    // The captured index is the record's number at this moment, which is why renumbering must
    // cancel jobs.
    job.fetch = [store = store_, reader = reader_, fetch = options_.fetch,
                 index]() -> pw::Result<SlotRecord> {
      if (fetch) return fetch(*store, index);
      auto bytes = store->ReadBytes(index);
      if (!bytes) return bytes.error();
      return reader(*bytes);
    };
  }
  // What the slot shows, in pixels: the thumbnail node's size through the template's scale.
  job.keep = [takes = layout_.thumbnail_takes_picture_size, fixed = template_thumbnail_size_,
              scale = thumbnail_scale_, new_scale = options_.new_style_scale,
              ppu = options_.pixels_per_unit](PictureSize full, const SlotRecord& record) {
    // The same choice as ThumbnailSize, but made on the worker from the record just read. A fixed
    // width of 101 at scale 0.5 and 1.5 pixels per unit comes to 75.75, and 76 pixels are kept;
    // rounding up avoids a picture slightly too small for its place.
    pw::Vec2 size = fixed;
    if (takes) {
      pw::Vec2 k = record.new_style ? new_scale : pw::Vec2{1, 1};
      size = {static_cast<float>(full.width) * k.x, static_cast<float>(full.height) * k.y};
    }
    return PictureSize{static_cast<int>(std::ceil(size.x * scale.x * ppu)),
                       static_cast<int>(std::ceil(size.y * scale.y * ppu))};
  };
  decoder_->Submit(std::move(job));
}

void SlotStrip::RestartDecoding() {
  // Drops all jobs, then asks again for slots that still lack something, now under their current
  // numbers. Finished slots and those whose picture failed for good are left alone, so calling
  // this after each change does not decode everything anew.
  decoder_->CancelAll();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    const bool readable = store_ != nullptr || slot.held != nullptr;
    const bool needs = !slot.info.checked || (!slot.sprite && !slot.info.picture_failed);
    slot.waiting = false;
    if (readable && needs) Request(slot, static_cast<int>(i));
  }
  // Reads near the middle of the window matter most. This needs the window already placed, so
  // Relayout calls PlaceWindow first.
  decoder_->SetFocus((window_lo_ + window_hi_) / 2.0);
}

void SlotStrip::Receive(ThumbnailDecoder::Outcome outcome) {
  // Three checks drop stale outcomes: the generation catches cancelled rounds, the id catches
  // removed slots, and the serial catches requests since replaced. The slot is searched by id
  // because its index may have changed since the request.
  if (outcome.generation != decoder_->generation()) return;
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [&](const Slot& s) { return s.id == outcome.slot; });
  if (it == slots_.end() || it->serial != outcome.serial) return;
  Slot& slot = *it;
  const int index = static_cast<int>(it - slots_.begin());
  slot.waiting = false;
  if (!outcome.record) {
    // Without a store there is nothing to read again, so the failure is final.
    if (!store_) {
      slot.info.checked = true;
      slot.info.picture_failed = true;
      return;
    }
    // The worker's failure alone does not tell a broken record from a passing trouble, and putting
    // a good file aside would lose it from the list. So the record is read once more here before
    // anything is done to it.
    switch (Recheck(index)) {
      case Verdict::kNotARecord: {
        // As listing does with a record that does not read: out of the store, out of the list.
        if (store_->PutAside(index)) DropSlot(index);
        return;
      }
      case Verdict::kGone:
        if (store_->Renumber()) DropSlot(index);
        return;
      case Verdict::kReadable:
        // It reads now what failed on the worker: one more try.
        if (!slot.retried) {
          // Never cleared in this class's shown paths, so a record that keeps failing on the
          // worker is not asked for without end.
          slot.retried = true;
          Request(slot, index);
          return;
        }
        [[fallthrough]];
      case Verdict::kUnreadable:
        // A read error or lack of memory says nothing about the file: it stays where it is and
        // its slot stays empty this time.
        slot.info.checked = true;
        slot.info.picture_failed = true;
        return;
    }
  }
  if (outcome.passing) {
    // The picture needed more memory than there was: the slot stays empty for now and asks
    // again when the strip next restarts its reads.
    slot.info.title = std::move(outcome.record->title);
    slot.info.new_style = outcome.record->new_style;
    ShowTitle(slot);
    return;
  }
  slot.info.title = std::move(outcome.record->title);
  slot.info.new_style = outcome.record->new_style;
  slot.info.checked = true;
  // The held text has served its purpose; the sprite is kept instead. From here on ReadFullPicture
  // has no source for a slot without a store.
  slot.held.reset();
  ShowTitle(slot);
  // Stored before SetPicture, which takes the size from the sprite's own pixels only while none is
  // known.
  if (outcome.size.width > 0) slot.info.picture = outcome.size;
  if (slot.sprite) {
    SetPicture(slot, slot.sprite);  // the owner's picture, now sized by the record
  } else if (outcome.picture) {
    auto texture = std::make_shared<pw::Texture>(std::move(*outcome.picture));
    SetPicture(slot, std::make_shared<pw::Sprite>(std::move(texture)));
  } else {
    slot.info.picture_failed = true;
  }
}

SlotStrip::Verdict SlotStrip::Recheck(int index) const {
  try {
    // Read even when options_.fetch is set: if the bytes cannot be had, the file is missing or
    // unreadable, and only when they can does a failing record count as not a record.
    auto bytes = store_->ReadBytes(index);
    if (!bytes) return store_->Exists(index) ? Verdict::kUnreadable : Verdict::kGone;
    auto record = options_.fetch ? options_.fetch(*store_, index) : reader_(*bytes);
    return record ? Verdict::kReadable : Verdict::kNotARecord;
  } catch (const std::bad_alloc&) {
    // Running short of memory must not pass for a broken record, or Receive would put the file
    // aside.
    return Verdict::kUnreadable;
  }
}

// True when no slot awaits an outcome, whether the earlier ones succeeded or failed. An empty
// strip is settled.
bool SlotStrip::Settled() const {
  return std::none_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.waiting; });
}

// Decodes the picture anew at full size on the calling thread, as the sprite may hold a smaller
// one. A held record comes first, then the store; a slot with neither gives an error.
pw::Result<pw::Bitmap> SlotStrip::ReadFullPicture(int index) const {
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (slot.held) return DecodePicture(slot.held->picture);
  if (!store_) return pw::MakeError("the picture of slot " + std::to_string(index) + " is gone");
  // A placeholder so that both branches can assign; it is overwritten on each path that reaches
  // the check below.
  pw::Result<SlotRecord> record = pw::MakeError("unread");
  if (options_.fetch) {
    record = options_.fetch(*store_, index);
  } else {
    auto bytes = store_->ReadBytes(index);
    if (!bytes) return bytes.error();
    record = reader_(*bytes);
  }
  if (!record) return record.error();
  return DecodePicture(record->picture);
}

// ---- Changes ----

pw::Status SlotStrip::DeleteRecord(int index) {
  if (!store_) return pw::MakeError("this strip lists no store");
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  // Reads under way name files by their old numbers; their outcomes are dropped from here on.
  decoder_->CancelAll();
  if (pw::Status s = store_->Delete(index); !s) return s;
  // Also renames the slots behind it and asks again for the reads cancelled above.
  DropSlot(index);
  return {};
}

// For a record whose file has already disappeared; one that still exists is refused. The store is
// renumbered before the slot goes, so that slot numbers and file numbers agree again when the
// reads restart.
pw::Status SlotStrip::RemoveMissing(int index) {
  if (!store_) return pw::MakeError("this strip lists no store");
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  if (store_->Exists(index)) return pw::MakeError("record " + std::to_string(index) + " is there");
  decoder_->CancelAll();
  if (pw::Status s = store_->Renumber(); !s) return s;
  DropSlot(index);
  return {};
}

pw::Status SlotStrip::CopyRecord(int index) {
  if (!store_) return pw::MakeError("this strip lists no store");
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  // The copy shifts record numbers, so reads under the old ones must not be delivered.
  decoder_->CancelAll();
  if (pw::Status s = store_->Copy(index); !s) {
    // Nothing was inserted, so the numbers still hold and the cancelled reads are simply asked for
    // again.
    RestartDecoding();
    return s;
  }
  // The new slot takes the source's number and the source moves up by one: copying record 3 leaves
  // the copy at 3 and the source at 4.
  if (pw::Status s = InsertCopy(index, index); !s) return s;
  // The count already includes the copy, so the strip glides from the third slot on.
  if (Count() > 2) LerpToScrollPosition();
  return {};
}

// Call it after the new record has been written. With five slots the store must count six,
// otherwise slots and files would no longer pair up. The new slot is unchecked, so Relayout
// requests its title even when the picture is given.
pw::Status SlotStrip::AppendRecord(std::shared_ptr<const pw::Sprite> picture) {
  if (!store_) return pw::MakeError("this strip lists no store");
  auto count = store_->Count();
  if (!count) return count.error();
  if (*count != Count() + 1) return pw::MakeError("the store does not hold one new record");
  auto slot = MakeSlot();
  if (!slot) return slot.error();
  slots_.push_back(std::move(*slot));
  if (picture) SetPicture(slots_.back(), std::move(picture));
  Relayout();
  return {};
}

pw::Status SlotStrip::RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) {
  if (!store_) return pw::MakeError("this strip lists no store");
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  // Marks the slot as unread, and empties the picture's size so that SetPicture can take it from
  // the new sprite. The old title stays on screen until the read returns.
  slot.info.checked = false;
  slot.info.picture_failed = false;
  slot.info.picture = {};
  slot.sprite = nullptr;
  if (picture) SetPicture(slot, std::move(picture));
  // Without a new picture this takes the old one off the screen; after SetPicture it changes
  // nothing more.
  Attach(slot, slot.attached);
  Request(slot, index);
  return {};
}

// Changes what the slot shows and leaves the record itself alone; writing the title to the store
// is up to the caller.
pw::Status SlotStrip::SetTitle(int index, std::string title) {
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.info.title = std::move(title);
  ShowTitle(slot);
  if (slot.waiting) Request(slot, index);  // the read under way may hold the old title
  return {};
}

// For strips without a store. With a picture given the slot is complete at once and the record is
// not kept; without one the record is held until its picture has been decoded.
pw::Status SlotStrip::AddSlot(SlotRecord record, std::shared_ptr<const pw::Sprite> picture) {
  if (store_) return pw::MakeError("a store's strip adds records with AppendRecord");
  auto made = MakeSlot();
  if (!made) return made.error();
  Slot& slot = slots_.emplace_back(std::move(*made));
  slot.info.title = record.title;
  slot.info.new_style = record.new_style;
  slot.info.checked = true;
  ShowTitle(slot);
  if (picture) {
    SetPicture(slot, std::move(picture));
  } else {
    slot.held = std::make_shared<const SlotRecord>(std::move(record));
  }
  // A slot added at the end leaves the other numbers as they are, so reads under way stay valid.
  // Restarting them here would throw work away for each slot added in a row. `slot` stays valid as
  // well, since nothing here changes slots_ itself.
  RelayoutKeepingDecodes();
  if (!slot.sprite) Request(slot, Count() - 1);
  return {};
}

pw::Status SlotStrip::RemoveSlot(int index) {
  if (store_) return pw::MakeError("a store's strip removes records with DeleteRecord");
  if (index < 0 || index >= Count()) return pw::MakeError("no slot " + std::to_string(index));
  DropSlot(index);
  return {};
}

// Puts the copy directly before or after its source and shares the source's sprite, so nothing is
// decoded twice. If the source has not been read yet, the copy is just as unread, and Relayout
// requests both.
pw::Status SlotStrip::InsertCopy(int source, int at) {
  if (source < 0 || source >= Count() || (at != source && at != source + 1)) {
    return pw::MakeError("no slot " + std::to_string(source) + " to copy");
  }
  auto made = MakeSlot();
  if (!made) return made.error();
  Slot copy = std::move(*made);
  const Slot& from = slots_[static_cast<std::size_t>(source)];
  copy.info = from.info;
  copy.held = from.held;
  // What the source's field says now, typed or not.
  if (layout_.title_kind == TitleKind::kInputField) {
    if (pw::Node* field = ChildAt(*from.node.get(), layout_.title)) {
      if (auto* input = field->GetComponent<pw::InputField>()) copy.info.title = input->text();
    }
  }
  // Its own sprite, whether or not the source shows it now.
  std::shared_ptr<const pw::Sprite> sprite = from.sprite;
  // Inserting may move all slots in memory, so `from` is not used past this line; that is why the
  // sprite was taken out before.
  auto it = slots_.insert(slots_.begin() + at, std::move(copy));
  ShowTitle(*it);
  SetPicture(*it, std::move(sprite));
  Relayout();
  return {};
}

// Exchanges the two slots in the list and on screen. The store is not told, so with one the
// records must change places too, or names and files would differ.
pw::Status SlotStrip::SwapSlots(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return pw::MakeError("no such slots");
  std::swap(slots_[static_cast<std::size_t>(a)], slots_[static_cast<std::size_t>(b)]);
  Relayout();
  return {};
}

void SlotStrip::Clear() {
  decoder_->CancelAll();
  for (Slot& slot : slots_) {
    if (pw::Node* node = slot.node.get()) {
      // Inactive at once, so the old nodes take no touches while they wait to be destroyed.
      node->SetActive(false);
      node->Destroy();
    }
  }
  slots_.clear();
  iScrollIndex = iScrollCurrent = 0;
  window_lo_ = 0;
  // An end below the start makes an empty window: InWindow is false for every index.
  window_hi_ = -1;
  window_stale_ = true;
  Arrange();
}

// The index must be valid, and with a store the record must already be gone from it. References to
// slots do not survive the call.
void SlotStrip::DropSlot(int index) {
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (pw::Node* node = slot.node.get()) {
    // Destroying waits for the end of the frame; until then the node must neither answer
    // touches nor hold a child position another slot is given.
    node->SetActive(false);
    (void)node->SetAsLastSibling();
    node->Destroy();
  }
  slots_.erase(slots_.begin() + index);
  Relayout();
}

void SlotStrip::Relayout() {
  RelayoutKeepingDecodes();
  // Comes last, since the jobs need the final numbers and the focus needs the new window.
  RestartDecoding();
}

void SlotStrip::RelayoutKeepingDecodes() {
  // Names come first: until they match the new order, IndexOf would turn touches away.
  Renamed();
  Arrange();
  // The window is placed afresh at once: the old placement was made for other records.
  window_stale_ = true;
  PlaceWindow();
}

void SlotStrip::Renamed() {
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    if (pw::Node* node = slots_[k].node.get()) node->set_name(SlotName(static_cast<int>(k)));
    ShowNumber(slots_[k], static_cast<int>(k));
  }
}

// Turns a record number into a place among the content's children; the fixed child takes place 0.
// With five slots, reversed order and a fixed child, record 4 stands at 1 and record 0 at 5.
int SlotStrip::ChildPosition(int index) const {
  const int lead = layout_.fixed_first_child ? 1 : 0;
  if (layout_.order == SlotOrder::kRecordOrder) return index + lead;
  return Count() - 1 - index + lead;
}

void SlotStrip::Arrange() {
  pw::Node* content = content_.get();
  if (!content) return;
  const int lead = layout_.fixed_first_child ? 1 : 0;
  // The fixed child takes up a slot's length too: four slots and a fixed child at spacing 100 make
  // 500.
  const float length = static_cast<float>(Count() + lead) * layout_.spacing;
  pw::Vec2 size = content->size();
  if (layout_.axis == StripAxis::kVertical) {
    size.y = length;
  } else {
    size.x = length;
  }
  content->set_size(size);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (pw::Node* node = slots_[i].node.get())
      (void)node->SetSiblingIndex(ChildPosition(static_cast<int>(i)));
  }
  // Read after set_size, because the places below are measured from the edges of the resized
  // content.
  const pw::RectF rect = content->LocalRect();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    pw::Node* node = slots_[i].node.get();
    if (!node) continue;
    // The middle of the slot's stretch: place 2 at spacing 100 lies at 250. Only the coordinate
    // along the strip is set, and the other keeps the template's value.
    const float along =
        (static_cast<float>(ChildPosition(static_cast<int>(i))) + 0.5f) * layout_.spacing;
    pw::Vec3 local = node->LocalPosition();
    if (layout_.axis == StripAxis::kVertical) {
      local.y = rect.top() - along;
    } else {
      local.x = rect.x + along;
    }
    node->SetLocalPosition(local);
  }
  Cull();
}

// ---- The thumbnail window ----

int SlotStrip::MeasureStep() const {
  pw::Node* content = content_.get();
  if (!content) return 0;
  const float along =
      layout_.axis == StripAxis::kVertical ? content->position().y : content->position().x;
  // Whole slots scrolled, cut toward zero, so half a slot either way counts as 0. On a horizontal
  // strip scrolling on moves the content left, so the step is negative there: -250 at spacing 100
  // gives -2.
  return static_cast<int>(std::trunc(along / layout_.spacing));
}

void SlotStrip::Cull() {
  pw::Node* content = content_.get();
  pw::ScrollView* scroll = scroll_.get();
  if (!content || !scroll) return;
  const bool vertical = layout_.axis == StripAxis::kVertical;
  const pw::RectF view = scroll->ViewBounds();
  const float scale = vertical ? std::fabs(content->scale().y) : std::fabs(content->scale().x);
  // The content's position is measured outside its own scale, so the spacing is scaled to match.
  const float spacing = layout_.spacing * (scale > 0 ? scale : 1);
  // How far the content has moved toward its end, and how much of it the viewport shows.
  const float moved = vertical ? content->position().y : -content->position().x;
  const float length = vertical ? view.h : view.w;
  // One place more on either side, so a slot is already drawn when it slides into view. At 250
  // scrolled, spacing 100 and a view of 400, places 1 to 7 are near.
  const int first = static_cast<int>(std::floor(moved / spacing)) - 1;
  const int last = static_cast<int>(std::floor((moved + length) / spacing)) + 1;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    pw::Node* node = slots_[i].node.get();
    if (!node) continue;
    const int p = ChildPosition(static_cast<int>(i));
    const bool near = p >= first && p <= last;
    // Only slots that change state are touched, which keeps this cheap on every scroll event.
    if (slots_[i].resting == !near) continue;
    // Resting slots stay active (found by name, reachable by the scroll view) but draw nothing.
    slots_[i].resting = !near;
    node->set_opacity(near ? 1.0f : 0.0f);
    // Parts that hold no control rest inactive too, so the frame's walks skip them.
    for (int c : decoration_children_) {
      if (pw::Node* part = node->child(static_cast<std::size_t>(c))) part->SetActive(near);
    }
    // Rasterised titles of slots out of sight would add up over a long strip.
    if (!near) ForgetTexts(*node);
  }
}

void SlotStrip::ScrollViewChanged() {
  // Runs whether or not paging is on; only the window of pictures waits for paging.
  Cull();
  if (!paging_) return;
  const int step = MeasureStep();
  iScrollCurrent = step;
  // The window then covers all slots wherever the strip stands, so scrolling cannot change it.
  // PlaceWindow makes the same distinction.
  const bool everything = layout_.window <= 0 || Count() < layout_.window;
  if (!window_stale_ && (everything || step == iScrollIndex)) return;
  PlaceWindow();
}

void SlotStrip::SetPaging(bool on) {
  paging_ = on;
  if (on) {
    // Forces a placement even if the strip has not moved. Turning paging off leaves the present
    // window as it is.
    window_stale_ = true;
    ScrollViewChanged();
  }
}

void SlotStrip::PlaceWindow() {
  const int count = Count(), size = layout_.window;
  const int step = MeasureStep();
  iScrollCurrent = step;
  int lo = 0, hi = count - 1;
  if (size > 0 && count >= size) {
    // Paged strips list the newest record first: the slots scrolled past from the start are the
    // newest ones. The window holds the record in the first position in view, the `size` - 1
    // older ones after it, and the one just scrolled past (the view may stand between the two).
    const int scrolled = layout_.axis == StripAxis::kVertical ? step : -step;
    // With 20 records, a window of 5 and 3 slots scrolled past, the first in view is 16 and the
    // window runs from 12 to 17. With 17 scrolled past it would begin at -2, so it becomes 0 to 5.
    const int first_in_view = count - 1 - scrolled;
    lo = first_in_view - (size - 1);
    hi = first_in_view + 1;
    if (lo < 0) {
      // Near the oldest record: the oldest `size` + 1.
      lo = 0;
      hi = size;
    }
    // At the very start the slot just scrolled past does not exist, and `hi` would equal the
    // count.
    hi = std::min(hi, count - 1);
  }
  window_lo_ = lo;
  window_hi_ = hi;
  for (int i = 0; i < count; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    const bool show = InWindow(i);
    // Touches only slots entering or leaving the window, and those inside whose sprite has been
    // replaced since it was drawn.
    if (show != slot.attached || (show && slot.shown_from != slot.sprite)) Attach(slot, show);
  }
  iScrollIndex = step;
  window_stale_ = false;
  decoder_->SetFocus((lo + hi) / 2.0);
}

bool SlotStrip::InWindow(int index) const { return index >= window_lo_ && index <= window_hi_; }

// ---- Glides ----

void SlotStrip::ScrollReset() {
  // An earlier run is stopped first, or two tasks would pull the view to and fro.
  services_.tasks->Stop(*this, "ScrollReset");
  services_.tasks->Start(*this, "ScrollReset", ScrollResetTask());
}

pw::Task SlotStrip::ScrollResetTask() {
  pw::ScrollView* scroll = scroll_.get();
  if (!scroll) co_return;
  // Left-over momentum would keep moving the content against the glide.
  scroll->StopMovement();
  const pw::Vec2 start = scroll->normalized_position();
  const pw::Vec2 target{0, 1};
  double elapsed = 0;
  while (elapsed < kGlideSeconds) {
    const float t = static_cast<float>(std::min(1.0, elapsed / kGlideSeconds));
    scroll->SetNormalizedPosition(start + (target - start) * t);
    co_await pw::NextFrame();
    // The scroll view may have been destroyed during the wait, so it is fetched again after each
    // frame.
    if (!(scroll = scroll_.get())) co_return;
    elapsed += services_.time ? services_.time->delta() : 1.0 / 60;
  }
  // The loop ends without drawing the last step, so the exact target is set here.
  scroll->SetNormalizedPosition(target);
}

void SlotStrip::LerpToScrollPosition() {
  pw::Node* content = content_.get();
  if (!content) return;
  pw::Vec3 p = content->LocalPosition();
  // One slot further along the strip: up for a vertical strip, left for a horizontal one.
  const pw::Vec2 target = layout_.axis == StripAxis::kVertical
                              ? pw::Vec2{p.x, p.y + layout_.spacing}
                              : pw::Vec2{p.x - layout_.spacing, p.y};
  GlideContentTo(target);
}

void SlotStrip::GlideContentTo(pw::Vec2 local_position) {
  // Both tasks would write the content's position, so a glide still running is ended first.
  services_.tasks->Stop(*this, "LerpToScrollPosition");
  services_.tasks->Start(*this, "LerpToScrollPosition", GlideTask(local_position));
}

pw::Task SlotStrip::GlideTask(pw::Vec2 target) {
  pw::Node* content = content_.get();
  if (!content) co_return;
  if (pw::ScrollView* scroll = scroll_.get()) scroll->StopMovement();
  const pw::Vec3 p = content->LocalPosition();
  const pw::Vec2 start{p.x, p.y};
  float t = 0;
  content->SetLocalPosition({start.x, start.y, 0});
  for (;;) {
    co_await pw::NextFrame();
    if (!(content = content_.get())) co_return;
    // Counts in shares of the glide: a frame of 0.02 s adds 5 * 0.02 = 0.1. It uses the unscaled
    // clock, unlike ScrollResetTask.
    t += kGlideShareEachSecond *
         static_cast<float>(services_.time ? services_.time->unscaled_delta() : 1.0 / 60);
    if (t >= 1) break;
    // Fast at first and slow at the end: halfway through the time, three quarters of the way is
    // done.
    const float eased = 1 - (1 - t) * (1 - t);
    const pw::Vec2 at = start + (target - start) * eased;
    content->SetLocalPosition({at.x, at.y, 0});
  }
  content->SetLocalPosition({target.x, target.y, 0});
}

// ---- Lookup ----

std::optional<int> SlotStrip::IndexOf(const pw::Node* control) const {
  const pw::Node* content = content_.get();
  if (!content) return std::nullopt;
  // Climbs from the touched node to the direct child of the content, so any depth inside a slot
  // will do. A null control, or one outside the content, gives nothing.
  for (const pw::Node* n = control; n; n = n->parent()) {
    if (n->parent() != content) continue;
    // Passing the count limits the number to existing slots, which the access below depends on.
    auto index = ParseSlotName(n->name(), Count());
    // The name must lead back to this very node: a stale or foreign node named like a slot
    // must not act on somebody else's record.
    if (index && slots_[static_cast<std::size_t>(*index)].node.get() == n) return index;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> SlotStrip::SelectedIndex() const {
  return services_.pointers ? IndexOf(services_.pointers->selected()) : std::nullopt;
}

pw::Node* SlotStrip::Button(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return slots_[static_cast<std::size_t>(index)].node.get();
}

// An index out of range gives a reference to a shared empty pointer. Otherwise the reference
// points into slots_ and must not be kept across a change of the list.
const std::shared_ptr<const pw::Sprite>& SlotStrip::Sprite(int index) const {
  static const std::shared_ptr<const pw::Sprite> none;
  if (index < 0 || index >= Count()) return none;
  return slots_[static_cast<std::size_t>(index)].sprite;
}

// As with Sprite, an unknown index gives a default value, and a reference into the list lasts
// until the list changes.
const SlotInfo& SlotStrip::Info(int index) const {
  static const SlotInfo none;
  if (index < 0 || index >= Count()) return none;
  return slots_[static_cast<std::size_t>(index)].info;
}

pw::Image* SlotStrip::Thumbnail(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  pw::Node* node = slots_[static_cast<std::size_t>(index)].thumbnail.get();
  return node ? node->GetComponent<pw::Image>() : nullptr;
}

bool SlotStrip::ShowsThumbnail(int index) const {
  pw::Image* image = Thumbnail(index);
  // Asks the thumbnail node itself and not its parents, so a slot that Cull has faded out can
  // still answer true.
  return image && image->sprite && image->node()->active_self();
}

}  // namespace pennywhim
