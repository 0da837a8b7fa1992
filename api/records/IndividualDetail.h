#pragma once

#include <optional>
#include <string>
#include <vector>

namespace api {

// One transaction's game entry as the detail request reads it. Both number
// lists run B1, B2, B3, B4, B5, R1.
struct IndividualDetail {
    std::optional<std::string> status;
    std::optional<std::string> userNumberId;
    std::optional<std::string> gameDate;
    std::optional<std::string> gameCategory;
    std::optional<std::string> gameType;
    std::optional<std::string> coinValue;
    std::optional<std::string> isCorrectAnswer;
    std::optional<std::string> amountWon;
    std::optional<std::string> refNumber;
    std::vector<std::optional<std::string>> UserNo;
    std::vector<std::optional<std::string>> WinningNo;
};

}  // namespace api
