#pragma once

#include <map>
#include <optional>
#include <string>

namespace api {

// Rows of a list answer: row index 0, 1, 2, … to a map from JSON key to text
// (absent text kept, so every row carries all of its keys).
using RowMap = std::map<int, std::map<std::string, std::optional<std::string>>>;

}  // namespace api
