// How the engine's own component types read their template fields (listed in TEMPLATES.md).
#include "platform/core/Camera.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Layers.h"
#include "platform/core/RectMask.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Text.h"
#include "platform/input/Clickable.h"
#include "platform/screen/ComponentFactory.h"

namespace pw {
namespace {

using Made = Result<std::unique_ptr<Component>>;

// Returns the error from the enclosing function, so it fits only functions whose result can be
// made from an Error. The do/while makes it a single statement, usable in an if without braces.
#define PW_TRY(expr)                 \
  do {                               \
    if (Status st_ = (expr); !st_) { \
      return st_.error();            \
    }                                \
  } while (0)

// The pattern of the makers here: create the component, reject unknown fields, then read each
// known one straight into its member. An absent field leaves the member's own default. A newly
// read field must also be added to the OnlyKnown list, or templates using it fail.
Made MakeImage(FieldReader& r) {
  auto image = std::make_unique<Image>();
  PW_TRY(r.OnlyKnown(
      {"sprite", "color", "mode", "fillMethod", "fillOrigin", "fillAmount", "raycastTarget"}));
  PW_TRY(r.Sprite("sprite", image->sprite));
  PW_TRY(r.Colour("color", image->color));
  // Starting at 0 makes "simple" and "horizontal" the values used when the fields are absent.
  int mode = 0, method = 0;
  PW_TRY(r.Choice("mode", {"simple", "sliced", "tiled", "filled"}, mode));
  PW_TRY(r.Choice("fillMethod", {"horizontal", "vertical"}, method));
  // Choice gives the position in the list of names, so that list must keep the order of the enum's
  // values: "sliced" yields 1 and becomes ImageMode value 1.
  image->mode = static_cast<ImageMode>(mode);
  image->fill_method = static_cast<FillMethod>(method);
  PW_TRY(r.Int("fillOrigin", image->fill_origin));
  PW_TRY(r.Float("fillAmount", image->fill_amount));
  PW_TRY(r.Bool("raycastTarget", image->raycast_target));
  return std::unique_ptr<Component>(std::move(image));
}

Made MakeSpriteRenderer(FieldReader& r) {
  auto sprite = std::make_unique<SpriteRenderer>();
  PW_TRY(r.OnlyKnown({"sprite", "color", "order", "flipX", "flipY", "raycastTarget"}));
  PW_TRY(r.Sprite("sprite", sprite->sprite));
  PW_TRY(r.Colour("color", sprite->color));
  PW_TRY(r.Int("order", sprite->order));
  PW_TRY(r.Bool("flipX", sprite->flip_x));
  PW_TRY(r.Bool("flipY", sprite->flip_y));
  PW_TRY(r.Bool("raycastTarget", sprite->raycast_target));
  return std::unique_ptr<Component>(std::move(sprite));
}

Made MakeText(FieldReader& r) {
  auto text = std::make_unique<Text>();
  PW_TRY(r.OnlyKnown({"text", "fontSize", "color", "align", "wrap", "raycastTarget", "language",
                      "bestFit", "minFontSize", "textKey"}));
  PW_TRY(r.Bool("bestFit", text->best_fit));
  PW_TRY(r.Float("minFontSize", text->min_font_size));
  PW_TRY(r.String("textKey", text->key));
  PW_TRY(r.Int("language", text->language));
  PW_TRY(r.String("text", text->text));
  PW_TRY(r.Float("fontSize", text->font_size));
  PW_TRY(r.Colour("color", text->color));
  PW_TRY(r.Bool("wrap", text->wrap));
  PW_TRY(r.Bool("raycastTarget", text->raycast_target));
  // "align" is a list of words separated by spaces, each setting one axis: "center" is horizontal,
  // "middle" vertical. Their order does not matter, an axis not mentioned keeps its default, and
  // if two words set the same axis the later one wins.
  std::string align;
  PW_TRY(r.String("align", align));
  std::size_t start = 0;
  while (start < align.size()) {
    // For "top right" the first round takes "top" (start 0, end 3), and the second starts at 4,
    // finds no further space and takes "right". Doubled spaces give an empty word, which is passed
    // over.
    std::size_t end = align.find(' ', start);
    std::string word =
        align.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (word == "left")
      text->h_align = HAlign::Left;
    else if (word == "center" || word == "centre")
      text->h_align = HAlign::Center;
    else if (word == "right")
      text->h_align = HAlign::Right;
    else if (word == "top")
      text->v_align = VAlign::Top;
    else if (word == "middle")
      text->v_align = VAlign::Middle;
    else if (word == "bottom")
      text->v_align = VAlign::Bottom;
    else if (!word.empty())
      return MakeError(r.where() + ".align: unknown word '" + word + "'");
    // Must stop before the increment: npos + 1 wraps to 0 and the loop would begin again at the
    // first word.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::unique_ptr<Component>(std::move(text));
}

Made MakeCamera(FieldReader& r) {
  auto camera = std::make_unique<Camera>();
  PW_TRY(r.OnlyKnown({"layers", "clear", "depth", "orthoSize"}));
  if (r.Has("layers")) {
    const auto& layers = r.json()["layers"];
    if (!layers.is_array()) return MakeError(r.where() + ".layers: expected an array");
    // A given list replaces the default mask instead of adding to it. [0, 5] gives 1 | 32 = 33,
    // and an empty list leaves no layer set.
    camera->layer_mask = 0;
    for (const auto& l : layers) {
      // Stays -1 for an unknown name or an entry of another type, so the one range check below
      // catches these too. It also keeps the shift within the 32 bits of the mask.
      int index = -1;
      if (l.is_number_integer())
        index = l.get<int>();
      else if (l.is_string())
        index = Layers::Find(l.get<std::string>()).value_or(-1);
      if (index < 0 || index > 31) return MakeError(r.where() + ".layers: unknown layer");
      camera->layer_mask |= 1u << index;
    }
  }
  // Three cases: absent keeps the camera's default, null removes the clear colour, and anything
  // else must be a colour.
  if (r.Has("clear")) {
    if (r.json()["clear"].is_null()) {
      camera->clear_color.reset();
    } else {
      // Read into a local first, because `clear_color` is optional and Colour writes to a plain
      // Color.
      Color c;
      PW_TRY(r.Colour("clear", c));
      camera->clear_color = c;
    }
  }
  PW_TRY(r.Int("depth", camera->depth));
  PW_TRY(r.Float("orthoSize", camera->ortho_size));
  return std::unique_ptr<Component>(std::move(camera));
}

Made MakeCanvas(FieldReader& r) {
  auto canvas = std::make_unique<Canvas>();
  PW_TRY(r.OnlyKnown({"order"}));
  PW_TRY(r.Int("order", canvas->order));
  return std::unique_ptr<Component>(std::move(canvas));
}

Made MakeRectMask(FieldReader& r) {
  // The empty list allows no field besides "type", which OnlyKnown always accepts.
  PW_TRY(r.OnlyKnown({}));
  return std::unique_ptr<Component>(std::make_unique<RectMask>());
}

Made MakeClickable(FieldReader& r) {
  auto clickable = std::make_unique<Clickable>();
  PW_TRY(r.OnlyKnown({"onClick", "interactable"}));
  PW_TRY(r.Bool("interactable", clickable->interactable));
  // This only queues the binding; `on_click` is written later through a reference. The Clickable
  // must therefore stay at its address until then, which holds because moving the unique_ptr does
  // not move the object.
  PW_TRY(r.Callback("onClick", clickable->on_click));
  return std::unique_ptr<Component>(std::move(clickable));
}

#undef PW_TRY

}  // namespace

// The first string is the "type" that templates write. The last list names the fields holding
// sprite paths and must match those the maker reads with `r.Sprite`, or they are missed when
// sprites are fetched ahead.
void RegisterEngineComponents(ComponentFactory& factory) {
  factory.Register({"Image", MakeImage, {"sprite"}});
  factory.Register({"SpriteRenderer", MakeSpriteRenderer, {"sprite"}});
  factory.Register({"Text", MakeText, {}});
  factory.Register({"Camera", MakeCamera, {}});
  factory.Register({"Canvas", MakeCanvas, {}});
  factory.Register({"Clickable", MakeClickable, {}});
  factory.Register({"RectMask", MakeRectMask, {}});
}

}  // namespace pw
