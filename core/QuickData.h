#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace core {

// The one settings record every controller holds as `data`: tunables
// authored in the settings file and the current selections. Never saved;
// every run starts from the authored values.
struct QuickData {
    enum class Games : std::int32_t { None = 0, Morvale = 1, AasPaas = 2, ByPaas = 3 };
    enum class Stage : std::int32_t {
        NotStarted = 0,
        Splash = 1,
        selectLanguage = 2,
        previewGame = 3,
        signIn = 4,
        signUp = 5,
        selectGame = 6
    };
    enum class GamepType : std::int32_t { None = 0, Free = 1, Real = 2, Guest = 3 };
    enum class GameplayType : std::int32_t { None = 0, Blind = 1, Seen = 2 };
    enum class GameplayTurn : std::int32_t { None = 0, SingleClick = 1, MultiClick = 2, TouchPad = 3 };
    enum class GameplayPrice : std::int32_t { None = 0, Rs100 = 1, Rs100x2 = 2, Rs500 = 3, Rs500x2 = 4 };
    enum class ContestPrice : std::int32_t { None = 0, Rs100 = 1, Rs500 = 2, Rs1000 = 3 };
    enum class PriceMultiplier : std::int32_t { None = 0, x2 = 1 };

    // In declaration order.
    std::int32_t appVersionCode = 0;
    engine::Vec2 inPos{};
    engine::Vec2 outPos{};
    float duration = 0.0f;
    float hindiOffset[4] = {0, 0, 0, 0};  // left, right, top, bottom
    Games game = Games::None;
    Stage gameStage = Stage::NotStarted;
    float otpExpireDuration = 0.0f;
    GamepType gameType = GamepType::None;
    GameplayType gameplayType = GameplayType::None;
    GameplayTurn gameplayTurn = GameplayTurn::None;
    GameplayPrice gameplayPrice = GameplayPrice::None;
    PriceMultiplier priceMultiplier = PriceMultiplier::None;
    ContestPrice contestPrice = ContestPrice::None;
    engine::Color checkColor{};
    engine::Color uncheckColor{};
    engine::Color disabledColor{};
    engine::Color disabledRedColor{};
    engine::Color enabledRedColor{};
    float winShowTime = 0.0f;
    float lostShowTime = 0.0f;
    std::int32_t guestGameCountLimit = 0;
    std::int32_t consecutiveLostCountLimit = 0;
    std::int32_t storeReviewCountLimit = 0;
    float popupActiveTime = 0.0f;
    float quizDuration = 0.0f;
    float quizShowTime = 0.0f;
    float quizStayTime = 0.0f;
    float delayBetweenQuiz = 0.0f;

    // Stake in coins; values outside the table (above it included) are 0.
    static int StakeCoins(GameplayPrice price);
    static int StakeCoins(ContestPrice price);
};

}  // namespace core
