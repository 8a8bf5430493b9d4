/*
 * Checks the cooked JSON and copies it into typed tables. ParseList walks the rows and gives each
 * one a RowReader, and the parser's lambda names the columns to read, so all parsers but the count
 * parser share one set of checks and messages. Every column named there must be present in each
 * row; other columns are ignored. An empty list is valid and gives an empty table.
 */
#include "catalog/CatalogTables.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace pennywhim {
namespace {

using nlohmann::json;

// Builds the location part of a message, such as: table "Data/ColorA", row 3, field "sCode". Rows
// count from zero.
std::string Where(std::string_view table, std::size_t row, std::string_view field) {
  return "table \"" + std::string(table) + "\", row " + std::to_string(row) + ", field \"" +
         std::string(field) + "\"";
}

// Reads one field of one row; missing or mistyped fields are packaging faults.
class RowReader {
 public:
  // Keeps a view and a reference rather than copies, so the reader must not outlive the table name
  // or the row; ParseList makes a new one for each row.
  RowReader(std::string_view table, std::size_t row, const json& object)
      : table_(table), row_(row), object_(object) {}

  void Int(const char* field, std::int32_t& out) {
    // After one failure the remaining reads do nothing. The lambdas can therefore list their
    // fields without checking each call, and the message kept is that of the first bad field.
    if (failed()) return;
    auto it = object_.find(field);
    // A number written as 3.0 is stored by the JSON library as floating point and is refused here,
    // as is a quoted number.
    if (it == object_.end() || !it->is_number_integer()) {
      Fail(field, "missing or not an integer");
      return;
    }
    // Read in 64 bits so that a value such as 3000000000 reaches the range test whole, instead of
    // being cut down to 32 bits first.
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      Fail(field, "out of 32-bit range");
      return;
    }
    out = static_cast<std::int32_t>(value);
  }

  void String(const char* field, std::string& out) {
    if (failed()) return;
    auto it = object_.find(field);
    if (it == object_.end() || !it->is_string()) {
      Fail(field, "missing or not a string");
      return;
    }
    out = it->get<std::string>();
  }

  // The error text doubles as the failure flag; this works because Fail never writes an empty
  // message.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void Fail(const char* field, const char* why) {
    error_ = Where(table_, row_, field) + ": " + why;
  }

  std::string_view table_;
  std::size_t row_;
  const json& object_;
  std::string error_;
};

// Walks `Llist`, turning each row with `read`; the first bad row ends the parse.
template <typename Table, typename ReadRow>
pw::Result<Table> ParseList(std::string_view table, const json& document, ReadRow read) {
  if (!document.is_object()) {
    return pw::MakeError("table \"" + std::string(table) + "\": not a JSON object");
  }
  auto list = document.find("Llist");
  if (list == document.end() || !list->is_array()) {
    return pw::MakeError("table \"" + std::string(table) + "\": no list \"Llist\"");
  }
  Table result;
  result.Llist.reserve(list->size());
  for (std::size_t row = 0; row < list->size(); ++row) {
    const json& object = (*list)[row];
    if (!object.is_object()) {
      return pw::MakeError(Where(table, row, "") + ": row is not an object");
    }
    RowReader reader(table, row, object);
    // The row is added first and filled in place. The reference stays valid during the read
    // because nothing else is appended meanwhile, and a half-filled row is dropped with the whole
    // result when the reader has failed.
    read(reader, result.Llist.emplace_back());
    if (reader.failed()) return pw::MakeError(reader.error());
  }
  return result;
}

}  // namespace

std::int32_t CategoryItemCount::CountOf(int category) const {
  // With 21 entries, category 20 reads the last one, while 21 and -1 both give 0.
  if (category < 0 || static_cast<std::size_t>(category) >= iItemCount.size()) return 0;
  return iItemCount[static_cast<std::size_t>(category)];
}

pw::Result<AvatarData> ParseAvatarData(std::string_view table, const json& document) {
  return ParseList<AvatarData>(table, document, [](RowReader& r, AvatarData::Contents& c) {
    r.Int("iNumber", c.iNumber);
    r.String("sCode", c.sCode);
    r.Int("iXPosition", c.iXPosition);
    r.Int("iYPosition", c.iYPosition);
  });
}

pw::Result<ColorData> ParseColorData(std::string_view table, const json& document) {
  return ParseList<ColorData>(table, document, [](RowReader& r, ColorData::Contents& c) {
    r.Int("iNumber", c.iNumber);
    r.String("sCode", c.sCode);
  });
}

// All ten columns are required, so a zero offset or size has to be written out in the table; the
// struct's default zeros do not stand in for a missing column.
pw::Result<SceneData> ParseSceneData(std::string_view table, const json& document) {
  return ParseList<SceneData>(table, document, [](RowReader& r, SceneData::Contents& c) {
    r.Int("iNumber", c.iNumber);
    r.String("sCode", c.sCode);
    r.Int("iWidth", c.iWidth);
    r.Int("iHeight", c.iHeight);
    r.Int("iWidthCollider", c.iWidthCollider);
    r.Int("iHeightCollider", c.iHeightCollider);
    r.Int("iOffsetX", c.iOffsetX);
    r.Int("iOffsetY", c.iOffsetY);
    r.Int("iXPosition", c.iXPosition);
    r.Int("iYPosition", c.iYPosition);
  });
}

pw::Result<CategoryItemCount> ParseCategoryItemCount(std::string_view table, const json& document) {
  auto counts = document.is_object() ? document.find("iItemCount") : document.end();
  if (!document.is_object() || counts == document.end() || !counts->is_array()) {
    return pw::MakeError("table \"" + std::string(table) + "\": no array \"iItemCount\"");
  }
  CategoryItemCount result;
  for (std::size_t i = 0; i < counts->size(); ++i) {
    const json& value = (*counts)[i];
    // The type test must come first, because asking the JSON library for a number from a string or
    // an object throws.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
      return pw::MakeError("table \"" + std::string(table) + "\", entry " + std::to_string(i) +
                           " of \"iItemCount\": not a count");
    }
    result.iItemCount.push_back(value.get<std::int32_t>());
  }
  return result;
}

}  // namespace pennywhim
