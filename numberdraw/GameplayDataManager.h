#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/API.h"
#include "engine/Behaviour.h"
#include "engine/Task.h"

namespace core {
struct QuickData;
}  // namespace core
class GameplayManager;

// Holder of every number list of one number-draw game: the day's winning numbers as the server
// announces them, the player's numbers for the game, and the generated lists whose sizes fix
// how many numbers a player picks.
class GameplayDataManager : public engine::Behaviour {
public:
    using Text = std::optional<std::string>;

    static constexpr int blackCount = 5;
    static constexpr int blackMax = 68;
    static constexpr int redMax = 25;

    core::QuickData* data = nullptr;
    GameplayManager* gameplayManager = nullptr;

    std::vector<std::int32_t> generatedTodaysWinningBlackNumbers;
    std::vector<std::int32_t> generatedTodaysWinningRedNumbers;
    std::vector<std::int32_t> generatedBlackNumbers;
    std::vector<std::int32_t> generatedRedNumbers;
    std::vector<std::int32_t> seenWinningBlackNumbers;
    std::vector<std::int32_t> seenWinningRedNumbers;
    std::vector<std::int32_t> blindWinningBlackNumbers;
    std::vector<std::int32_t> blindWinningRedNumbers;
    std::vector<std::int32_t> drawBlackNumbers;
    std::vector<std::int32_t> drawRedNumbers;
    api::SeenWinningNumberDelegate seenWinningNumberDelegate;
    api::BlindWinningNumberDelegate blindWinningNumberDelegate;

    void Awake() override;
    void Start() override;

    void OnSeenWinningNumber(Text b1, Text b2, Text b3, Text b4, Text b5, Text r1);
    void OnBlindWinningNumber(Text b1, Text b2, Text b3, Text b4, Text b5, Text r1);
    void ClearExistingData();

    void GenerateTodaysWinningBlackNumbers();
    void GenerateTodaysWinningRedNumbers();
    void GenerateBlackNumbers();
    void GenerateRedNumbers();

    // Decimal parse of a server number; nothing for anything that is not a 32-bit integer.
    static std::optional<std::int32_t> ParseNumber(const Text& text);

private:
    engine::Task FetchSeenWinningNumber();
    engine::Task FetchBlindWinningNumber();
    void GenerateBlack(std::vector<std::int32_t>& list);
    void GenerateRed(std::vector<std::int32_t>& list);
};
