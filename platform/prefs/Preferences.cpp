/*
 * Keeps a JSON object in memory, filled once from storage by the constructor and written back by
 * Flush. Setters go through Put or DeleteKey, which mark the store dirty only when something
 * really changes; getters look the key up and check the stored type and range. Loading ends in one
 * of three states: values read, an empty store that may write a new file, or an empty store with
 * keep_file_ set, which makes later flushes of changes fail.
 */
#include "platform/prefs/Preferences.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/CharConv.h"

namespace pw {

namespace {

// Deepest nesting of arrays and objects in JSON text, strings skipped; counted before parsing so
// that a hostile file never becomes a deep tree (whose destruction and dump recurse).
int NestingDepth(const std::vector<std::uint8_t>& text) {
  // Brackets inside strings do not count: {"a":[[1]]} gives 3, {"a":"[["} gives 1. The escape flag
  // keeps \" from ending a string early.
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (std::uint8_t c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      // Unbalanced text can take this below zero; the parser rejects such text afterwards.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Preferences::Preferences(Storage& storage, std::string file)
    : storage_(storage), file_(std::move(file)) {
  Load();
}

void Preferences::Load() {
  if (!storage_.NameTaken(file_)) {
    // Nothing stored yet: write a file at the first flush even if nothing is set.
    dirty_ = true;
    return;
  }
  auto size = storage_.FileSize(file_);
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (size && *size > kMaxFileBytes) {
    SetAsideDamaged("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return;
  }
  // A failed size query becomes a failed read here, so the one check below handles both.
  auto bytes = size ? storage_.ReadFile(file_, kMaxFileBytes)
                    : Result<std::vector<std::uint8_t>>(size.error());
  if (!bytes) {
    // No permission, an I/O error, a folder in the way: a later start may read it fine.
    load_problem_ = bytes.error().message + "; keeping the file";
    keep_file_ = true;
    return;
  }
  if (NestingDepth(*bytes) > kMaxNesting) {
    SetAsideDamaged("it is nested too deeply");
    return;
  }
  // With exceptions off, a syntax error yields a discarded value instead of a throw.
  nlohmann::json parsed = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr,
                                                /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    SetAsideDamaged("it is not a JSON object");
    return;
  }
  values_ = std::move(parsed);
}

void Preferences::SetAsideDamaged(const std::string& why) {
  const std::string aside = file_ + ".damaged";
  // One copy is kept: the latest damaged file.
  if (storage_.FileExists(aside)) (void)storage_.DeleteFile(aside);
  // If the move fails, the damaged file is still in place, so keep_file_ protects it from the next
  // flush. If it succeeds, the name is free and dirty_ makes the next flush write a new file.
  Status moved = storage_.MoveEntry(file_, aside);
  load_problem_ = "'" + file_ + "' is damaged (" + why + "); starting from defaults";
  if (moved) {
    load_problem_ += ", the file is kept as '" + aside + "'";
    dirty_ = true;
  } else {
    load_problem_ += "; it cannot be moved aside (" + moved.error().message + ") and is kept";
    keep_file_ = true;
  }
}

const nlohmann::json* Preferences::Find(std::string_view key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &*found;
}

void Preferences::Put(std::string_view key, nlohmann::json value) {
  auto found = values_.find(key);
  // Setting an equal value leaves dirty_ alone, so it causes no write.
  if (found != values_.end() && *found == value) return;
  values_[std::string(key)] = std::move(value);
  dirty_ = true;
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  const nlohmann::json* value = Find(key);
  if (value == nullptr || !value->is_number_integer()) return fallback;
  // The parser stores non-negative integers as unsigned, while SetInt stores signed ones, so both
  // forms must be read. A number outside int, such as 3000000000, gives the fallback instead of
  // wrapping.
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
               ? static_cast<int>(number)
               : fallback;
  }
  auto number = value->get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(number);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  const nlohmann::json* value = Find(key);
  // Integers are accepted too: a stored 3 reads as 3.0.
  if (value == nullptr || !value->is_number()) return fallback;
  double number = value->get<double>();
  return std::isfinite(number) ? static_cast<float>(number) : fallback;
}

bool Preferences::GetBool(std::string_view key, bool fallback) const {
  const nlohmann::json* value = Find(key);
  return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const nlohmann::json* value = Find(key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

void Preferences::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    DeleteKey(key);
    return;
  }
  // Stored as the shortest decimal that reads back as the same float ("0.7", not
  // 0.699999988079071), so the file stays readable.
  Put(key, ParseDouble(ShortestText(value)).value_or(static_cast<double>(value)));
}

void Preferences::SetBool(std::string_view key, bool value) { Put(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  dirty_ = true;
}

Status Preferences::Flush() {
  if (!dirty_) return Status::Ok();
  // dirty_ stays set after a refusal, so HasUnflushedChanges still reports the pending values.
  if (keep_file_) {
    Status refused = MakeError("not saving preferences over '" + file_ +
                               "', which could not be read: " + load_problem_);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", refused.error().message.c_str());
    return refused;
  }
  // Text from the user may hold bytes that are not UTF-8; replace them rather than fail.
  std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  Status written = storage_.WriteFile(file_, text);
  if (written) {
    // Cleared only after a successful write, so a failed one is tried again at the next flush.
    dirty_ = false;
  } else {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "preferences not saved: %s",
                written.error().message.c_str());
  }
  return written;
}

Status Preferences::OnLifecycle(LifecycleEvent event) {
  return ShouldPersistOn(event) ? Flush() : Status::Ok();
}

}  // namespace pw
