// The counted loading overlay and the error popup's connection.
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace core {
namespace {

using Visual = std::vector<bool>;

TEST(LoadingOverlay, ComesDownWhenTheLastGuardEndsHoweverItEnds) {
    Visual visual;
    auto connection = LoadingOverlay::Connect([&](bool shown) { visual.push_back(shown); });
    EXPECT_EQ(visual, Visual{false});  // told the state at once
    {
        auto first = LoadingOverlay::Hold();
        std::optional<LoadingOverlay::Guard> second = LoadingOverlay::Hold();
        EXPECT_EQ(LoadingOverlay::Count(), 2);
        second.reset();
        EXPECT_TRUE(LoadingOverlay::Shown());

        // Moving a guard hands the hold on: it is not counted twice, nor ended.
        LoadingOverlay::Guard moved = std::move(first);
        EXPECT_FALSE(first.Holding());
        EXPECT_EQ(LoadingOverlay::Count(), 1);

        // Assigning over a holding guard ends its hold; releasing twice ends it once.
        moved = LoadingOverlay::Hold();
        EXPECT_EQ(LoadingOverlay::Count(), 1);
        moved.Release();
        moved.Release();
        EXPECT_EQ(LoadingOverlay::Count(), 0);
    }
    EXPECT_EQ(LoadingOverlay::Count(), 0);
    // Up at the first hold, down at the last release; never in between.
    EXPECT_EQ(visual, (Visual{false, true, false}));
}

TEST(LoadingOverlay, AConnectionShowsTheStateItFindsAndAnEndedOneIsNotCalled) {
    auto busy = LoadingOverlay::Hold();
    Visual older, newer;
    auto first = std::make_optional(LoadingOverlay::Connect([&](bool shown) { older.push_back(shown); }));
    EXPECT_EQ(older, Visual{true});

    // A reloaded screen connects its overlay before the old one's connection ends.
    auto second = LoadingOverlay::Connect([&](bool shown) { newer.push_back(shown); });
    first.reset();
    busy.Release();
    EXPECT_EQ(older, Visual{true});
    EXPECT_EQ(newer, (Visual{true, false}));

    { auto ended = std::move(second); }
    auto again = LoadingOverlay::Hold();
    EXPECT_EQ(newer, (Visual{true, false}));
}

TEST(ErrorPopup, ShowsByNameWhileConnectedAndGoesNowhereOtherwise) {
    ErrorPopup::Show(ErrorMessage::NoNetwork);  // nothing connected: no effect, no crash
    std::vector<int> shown;
    {
        auto connection = ErrorPopup::Connect([&](ErrorMessage m) { shown.push_back(static_cast<int>(m)); });
        ErrorPopup::Show(ErrorMessage::Refused);
        ErrorPopup::Show(ErrorMessage::Guest);
    }
    ErrorPopup::Show(ErrorMessage::NumberLength);
    EXPECT_EQ(shown, (std::vector<int>{11, 17}));
    EXPECT_EQ(ErrorMessageKey(ErrorMessage::NotEnoughCoins), "^err_15");
}

}  // namespace
}  // namespace core
