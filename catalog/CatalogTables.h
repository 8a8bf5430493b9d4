#pragma once
// The packaged catalogue tables: every dressable item, colour, sticker and background is data.
// Tables are cooked as JSON objects holding one list `Llist` (count tables: `iItemCount`).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"

namespace pennywhim {

struct AvatarData {
  struct Contents {
    std::int32_t iNumber = 0;
    std::string sCode;
    std::int32_t iXPosition = 0;
    std::int32_t iYPosition = 0;
  };
  std::vector<Contents> Llist;
};

struct ColorData {
  struct Contents {
    std::int32_t iNumber = 0;
    std::string sCode;
  };
  std::vector<Contents> Llist;
};

struct SceneData {
  struct Contents {
    std::int32_t iNumber = 0;
    std::string sCode;
    std::int32_t iWidth = 0;
    std::int32_t iHeight = 0;
    std::int32_t iWidthCollider = 0;
    std::int32_t iHeightCollider = 0;
    std::int32_t iOffsetX = 0;
    std::int32_t iOffsetY = 0;
    std::int32_t iXPosition = 0;
    std::int32_t iYPosition = 0;
  };
  std::vector<Contents> Llist;
};

struct CategoryItemCount {
  std::vector<std::int32_t> iItemCount;

  // The count of one category; a category past the table's end has no buttons.
  std::int32_t CountOf(int category) const;
};

// Parsers of the cooked JSON. `table` is the resource path, used only in error messages, which
// name the table, the row and the field so a packaging fault is found at once.
pw::Result<AvatarData> ParseAvatarData(std::string_view table, const nlohmann::json& json);
pw::Result<ColorData> ParseColorData(std::string_view table, const nlohmann::json& json);
pw::Result<SceneData> ParseSceneData(std::string_view table, const nlohmann::json& json);
pw::Result<CategoryItemCount> ParseCategoryItemCount(std::string_view table,
                                                     const nlohmann::json& json);

}  // namespace pennywhim
