/*
 * Builds the widget trees of the number-draw area, including its quiz, and of the prize panel.
 * Only layout and names are settled here; the managers that fill the empty labels and answer the
 * buttons are attached afterwards by AddGameRooms. The object names are therefore the contract
 * between the two steps: a renamed widget that is looked up there stops start-up with an
 * exception.
 */
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "i18n/I18NObjectSwitch.h"
#include "screens/GameRooms.h"
#include "screens/NumberDrawPanels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

// AddQuiz finds these widgets again by name and index: quizTimer0, Question0 and Option00 to
// Option02 for the first page, and so on. The three pages and three options per page must stay in
// step with its loops.
void BuildQuizPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = MakePanel(area, "quizGameplayPanel", data.outPos);
    KeyLabel(panel, "quizTitle", Box{0, 760, 960, 120}, "^quiz_title", theme::kTitleFont, theme::kGold);

    // The view the built-in fallback writes its one question into. The question panels carry the
    // built-in questions too, so it is not drawn: it would only repeat the first of them.
    GameObject* local = Node(panel, "localQuestionView", Box{0, 560, 960, 240});
    local->SetActive(false);
    Paint(local, theme::kCard, false, "rounded");
    ValueLabel(local, "question", Box{0, 60, 920, 90}, "", theme::kBodyFont, theme::kText);
    GameObject* localOptions = Node(local, "options", Box{0, -50, 920, 90});
    // The columns are 300 apart and centred: x is -300, 0 and 300, and a width of 280 leaves a gap
    // of 20.
    for (int i = 0; i < 3; ++i) {
        ValueLabel(localOptions, "localOption" + std::to_string(i),
                   Box{-300.0f + 300.0f * static_cast<float>(i), 0, 280, 90}, "", theme::kSmallFont, theme::kMuted);
    }

    GameObject* questions = Node(panel, "quizQuestionsPanel", Box{0, -100, 1080, 1200});
    // The texts come with the built-in bank when the controller is added.
    for (int q = 0; q < 3; ++q) {
        // Each page fills the same parent, so the pages would cover one another if they all
        // started in place. Only their anchored positions tell them apart.
        GameObject* page = FillNode(questions, "quizQuestion" + std::to_string(q));
        // The first question waits in place; the others slide in when their turn comes.
        page->rect.anchoredPosition = q == 0 ? data.inPos : data.outPos;
        Paint(page, theme::kPage, true);
        ValueLabel(page, "quizTimer" + std::to_string(q), Box{0, 480, 200, 120}, "", theme::kTitleFont, theme::kGold);
        ValueLabel(page, "Question" + std::to_string(q), Box{0, 260, 960, 260}, "", theme::kHeadingFont, theme::kText);
        // Options run downwards in steps of 180: y is 20, -160 and -340. With a height of 150 that
        // leaves 30 between buttons.
        for (int o = 0; o < 3; ++o) {
            // The question's index stands at position 6 of an option's name: "Option" + q + o.
            engine::Button* option =
                MakeButton(page, "Option" + std::to_string(q) + std::to_string(o),
                           Box{0, 20.0f - 180.0f * static_cast<float>(o), 860, 150}, "", ButtonStyle::Card);
            // The button is made with an empty caption and gets its own child label, which can
            // take plain question text instead of a translation key.
            ValueLabel(option->gameObject, "label", Box{0, 0, 820, 150}, "", theme::kBodyFont, theme::kText);
        }
    }
}

}  // namespace

// Everything hangs under the returned gameplayPanel, so AddGameRooms can search this one object
// for the settings, quiz, how-to-play and other widgets. The panels that take data come after the
// board and the top bar.
GameObject* BuildNumberDrawArea(GameObject* parent, const core::QuickData& data) {
    GameObject* area = FillNode(parent, "gameplayPanel");
    Paint(area, theme::kPage, true);
    numberdraw::BuildTopBar(area);
    numberdraw::BuildDraw(area);
    numberdraw::BuildBoard(area);
    numberdraw::BuildSettingsPanel(area, data);
    BuildQuizPanel(area, data);
    numberdraw::BuildEndPanel(area, data);
    numberdraw::BuildInfoPanels(area, data);
    numberdraw::BuildRetryPanel(area, data);
    return area;
}

// The panel starts at outPos. Its back and transactions buttons get no handler here; AddGameRooms
// looks both up by name and hands them to the game manager.
GameObject* BuildPrizePanel(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "prizePanel", data.outPos);
    MakeButton(panel, "prizeBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "prizeTitle", Box{0, 700, 960, 140}, "^prize", theme::kTitleFont, theme::kGold);

    GameObject* jackpots = Node(panel, "prizeJackpots", Box{0, 380, 960, 300});
    Paint(jackpots, theme::kCard, false, "rounded");
    KeyLabel(jackpots, "prizeJackpot100Caption", Box{-240, 70, 440, 60}, "^jackpot_100", theme::kSmallFont,
             theme::kMuted);
    KeyLabel(jackpots, "prizeJackpot500Caption", Box{240, 70, 440, 60}, "^jackpot_500", theme::kSmallFont,
             theme::kMuted);
    // Both amount labels start empty, and their names also stand in GlowingLabels, which is how
    // AddHighlightPulses finds them for the jackpot material. Rename them in both places.
    ValueLabel(jackpots, "jackpot20Text", Box{-240, -30, 440, 100}, "", theme::kHeadingFont, theme::kGold);
    ValueLabel(jackpots, "jackpot100Text", Box{240, -30, 440, 100}, "", theme::kHeadingFont, theme::kGold);

    KeyLabel(panel, "myWinningsTitle", Box{0, 90, 900, 60}, "^my_winnings", theme::kSmallFont, theme::kMuted);
    ValueLabel(panel, "myWinningsText", Box{0, 10, 900, 100}, "", theme::kTitleFont, theme::kGreen);
    KeyLabel(panel, "myLastMonthWinningsTitle", Box{0, -160, 900, 60}, "^last_month_winnings", theme::kSmallFont,
             theme::kMuted);
    ValueLabel(panel, "myLastMonthWinningsText", Box{0, -240, 900, 100}, "", theme::kHeadingFont, theme::kText);
    MakeButton(panel, "prizeMyTransacButton", Box{0, -460, 600, 130}, "^my_transactions", ButtonStyle::Secondary);
    return panel;
}

}  // namespace screens
