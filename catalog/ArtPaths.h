#pragma once
// Resource paths of catalogue tables, item art and picker buttons. Every path the app forms for
// catalogue art comes from here, as pure functions of category, code and table position.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pennywhim {

// A table position written with at least three digits: 7 → "007", 123 → "123", -1 → "-001".
std::string FormatIndex3(int index);

// Tables.
std::string AvatarTablePath(int category);  // "Data/AvatarA".."Data/AvatarU"
std::string PaletteTablePath(int palette);  // "Data/ColorA".."Data/ColorF"
std::string SceneTablePath(int category);   // scene categories 1..6: "Data/SceneB".."Data/SceneG"
inline constexpr std::string_view kAvatarItemCountPath = "Data/AvatarItemCount";
inline constexpr std::string_view kColorItemCountPath = "Data/ColorItemCount";
inline constexpr std::string_view kSceneItemCountPath = "Data/SceneItemCount";
inline constexpr std::string_view kPresetButtonAtlasPath = "ClothesButtons/Scene/H/H";

// Avatar art.
std::string AvatarMainSprite(char letter, std::string_view code);
std::string AvatarVariantSprite(char letter, std::string_view code, std::string_view suffix);
std::string LowerBodySprite(bool pantsWorn);

enum class VariantPresence {
  kAlways,        // loaded whenever the item is put on
  kIfPresent,     // shown only when the resource exists
  kWithPrevious,  // shown and hidden together with the variant before it
};
struct AvatarVariant {
  std::string_view suffix;
  VariantPresence presence;
};
// The variant sprites of an avatar category, in the order the rig shows them.
std::span<const AvatarVariant> AvatarVariants(int category);

// Scene art.
std::string SceneStillSpriteName(char letter, int index);         // "B1200": letter, index:000, "0"
std::string SceneStillImage(char letter, std::string_view code);  // speech bubbles
std::string SceneAnimation(char letter, std::string_view code);
// Nothing for a "#" colour background.
std::optional<std::string> BackgroundImage(std::string_view code);
std::string PresetTemplate(int preset);

// Picker buttons, named by table position.
std::string AvatarButtonImage(char letter, int index);
std::string ColorButtonImage(char palette, int index);
std::string SceneButtonImage(char letter, int index);

}  // namespace pennywhim
