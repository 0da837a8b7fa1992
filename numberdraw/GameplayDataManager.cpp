/*
 * Fills the number lists that the rest of the game reads. Awake sets the delegates and draws the
 * local random lists, and Start then sends the server requests, whose answers come back through
 * those delegates. A Seen answer is parsed and checked as a whole before it is stored, and is then
 * pushed on to the GameplayManager if one is set. A failed request calls no delegate, so the lists
 * stay as they were.
 */
#include "numberdraw/GameplayDataManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "api/API.h"
#include "api/Calls.h"
#include "api/requests/ServerRequest.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "numberdraw/GameplayManager.h"

// The whole text must be consumed: "17" gives 17, while "17a", " 17" and "+17" give nothing, and
// so does 2147483648, which overflows. A negative number does parse, so callers must check the
// range themselves.
std::optional<std::int32_t> GameplayDataManager::ParseNumber(const Text& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

void GameplayDataManager::Awake() {
    seenWinningNumberDelegate = [this](Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
        OnSeenWinningNumber(std::move(b1), std::move(b2), std::move(b3), std::move(b4), std::move(b5), std::move(r1));
    };
    blindWinningNumberDelegate = [this](Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
        OnBlindWinningNumber(std::move(b1), std::move(b2), std::move(b3), std::move(b4), std::move(b5), std::move(r1));
    };
    GenerateTodaysWinningBlackNumbers();
    GenerateTodaysWinningRedNumbers();
    GenerateBlackNumbers();
    GenerateRedNumbers();
}

void GameplayDataManager::Start() {
    // Both go out at once; each answer reaches its own callback. Today's Seen numbers need a
    // session: before a sign-in the server refuses them, and the sign-in asks for them.
    if (api::ServerRequest::HasStoredToken()) StartTask(FetchSeenWinningNumber(), "GetSeenWinningNumber");
    StartTask(FetchBlindWinningNumber(), "GetBlindWinningNumber");
}

// The answer holds the five black numbers at 0 to 4 and the red one at 5, the order the delegate
// expects.
engine::Task GameplayDataManager::FetchSeenWinningNumber() {
    auto seen = co_await api::call::GetSeenWinningNumber();
    if (!seen) co_return;
    const auto& n = *seen;
    seenWinningNumberDelegate(n[0], n[1], n[2], n[3], n[4], n[5]);
}

engine::Task GameplayDataManager::FetchBlindWinningNumber() {
    auto blind = co_await api::call::GetBlindWinningNumber();
    if (!blind) co_return;
    const auto& n = *blind;
    blindWinningNumberDelegate(n[0], n[1], n[2], n[3], n[4], n[5]);
}

// Nothing is stored until all six numbers have passed, so a refused answer leaves no partial
// combination behind.
void GameplayDataManager::OnSeenWinningNumber(Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
    const std::array<const Text*, 6> texts{&b1, &b2, &b3, &b4, &b5, &r1};
    std::array<std::int32_t, 6> numbers{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto number = ParseNumber(*texts[i]);
        if (!number) {
            // A combination with a non-number in it cannot be matched: treat it as not announced.
            Services().log->Warning("Seen winning number is not a number: " + texts[i]->value_or("(absent)"));
            return;
        }
        numbers[i] = *number;
    }
    // The first blackCount numbers are the black ones. Blacks of 3, 17, 17, 40, 68 are refused for
    // the repeated 17.
    const std::vector<std::int32_t> black(numbers.begin(), numbers.begin() + blackCount);
    if (!GameplayManager::IsPlayableDraw(black, {numbers[5]})) {
        // Repeated or out-of-range numbers are no combination a draw can give.
        Services().log->Warning("Seen winning numbers out of range or repeated; not taken");
        return;
    }
    seenWinningBlackNumbers.insert(seenWinningBlackNumbers.end(), black.begin(), black.end());
    seenWinningRedNumbers.push_back(numbers[5]);
    if (gameplayManager != nullptr) {
        // This copies the stored numbers into the manager, and the next call writes its labels
        // from that copy, so the order matters.
        gameplayManager->GetSeenWinningNumbers();
        gameplayManager->SetTodaysWinningText();
    }
}

void GameplayDataManager::OnBlindWinningNumber(Text, Text, Text, Text, Text, Text) {
    // The Blind result is decided on the server; only its date matters here, and the call stores it.
}

// Empties only the player's generated lists; the day's generated combination stays. Their sizes
// are 0 until GenerateBlackNumbers and GenerateRedNumbers fill them again.
void GameplayDataManager::ClearExistingData() {
    generatedBlackNumbers.clear();
    generatedRedNumbers.clear();
}

// Draws until the list holds blackCount different numbers, throwing repeats away. A list that is
// already full is left alone, so a fresh set needs the list cleared first.
void GameplayDataManager::GenerateBlack(std::vector<std::int32_t>& list) {
    auto& random = *Services().random;
    while (static_cast<int>(list.size()) < blackCount) {
        const std::int32_t number = random.Range(1, blackMax + 1);
        if (std::find(list.begin(), list.end(), number) == list.end()) {
            list.push_back(number);
        }
    }
}

// Adds one number to an empty list and keeps a list that already has one.
void GameplayDataManager::GenerateRed(std::vector<std::int32_t>& list) {
    auto& random = *Services().random;
    while (list.empty()) {
        list.push_back(random.Range(1, redMax + 1));
    }
}

void GameplayDataManager::GenerateTodaysWinningBlackNumbers() { GenerateBlack(generatedTodaysWinningBlackNumbers); }
void GameplayDataManager::GenerateTodaysWinningRedNumbers() { GenerateRed(generatedTodaysWinningRedNumbers); }
void GameplayDataManager::GenerateBlackNumbers() { GenerateBlack(generatedBlackNumbers); }
void GameplayDataManager::GenerateRedNumbers() { GenerateRed(generatedRedNumbers); }
