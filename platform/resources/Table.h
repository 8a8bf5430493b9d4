#pragma once
// A JSON data table (catalogues, counts); the app reads its fields by name.

#include <nlohmann/json.hpp>

namespace pw {

class Table {
 public:
  explicit Table(nlohmann::json json) : json_(std::move(json)) {}
  const nlohmann::json& json() const { return json_; }

 private:
  nlohmann::json json_;
};

}  // namespace pw
