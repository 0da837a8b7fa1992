/*
 * Builds the winners page: a podium with three fixed places, a scrolled list with its row
 * template, and a notice for when there are no winners. The places and the row have children of
 * the same names, so one WinnerItemManager type serves both. The first place's name label decides
 * what is seen: with text in it the podium and the list show, without it the notice does. Objects
 * are created before the managers are bound to them, and the names given here are also used in
 * lookups, so a rename has to be carried through.
 */
#include <string>

#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "profile/WinnerItemManager.h"
#include "profile/WinnersManager.h"
#include "screens/GameRooms.h"
#include "screens/Require.h"
#include "screens/ShowWhenText.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

// One winner: picture, name, amount and the two money signs (the list always shows coins).
void BuildWinnerEntry(GameObject* entry, float pictureSize, float width) {
    // The picture stands 20 units in from the left edge: with a width of 960 and a picture of 110
    // its centre is at -405 and it covers -460 to -350.
    GameObject* picture =
        Node(entry, "displayPicture", Box{-width / 2 + pictureSize / 2 + 20, 0, pictureSize, pictureSize});
    auto* face = picture->AddComponent<engine::RawImage>();
    face->raycastTarget = false;
    face->round = true;
    // For the same row this is 95. The name then runs from -290 to 360 and the amount from -210 to
    // 360, which leaves 28 units before the coin at 388.
    const float textX = pictureSize / 2 + 40;
    ValueLabel(entry, "winnerName", Box{textX - 60, 22, width - pictureSize - 200, 60}, "", theme::kBodyFont,
               theme::kText, false);
    ValueLabel(entry, "winAmount", Box{textX - 20, -32, width - pictureSize - 280, 56}, "", theme::kSmallFont,
               theme::kGold, false);
    Paint(Node(entry, "coinSymbol", Box{width / 2 - 60, 0, 64, 64}), theme::kGold, false, "coin");
    GameObject* rupee = Node(entry, "rupeeSymbol", Box{width / 2 - 60, 0, 64, 64});
    Paint(rupee, theme::kGreen, false, "rupee");
    // Both money signs have the same place, so one of them has to be off.
    rupee->SetActive(false);
}

// A top-three place: a card standing on the podium.
void BuildPlace(GameObject* parent, const std::string& name, Box box, const std::string& rankKey) {
    GameObject* place = Node(parent, name, box);
    Paint(place, theme::kCard, false, "rounded");
    // The rank hangs from the top edge, while the rest is placed from the centre. In a card 400
    // high it covers 130 to 190, just above the picture, which ends at 125.
    KeyLabel(place, "rank", Box{0, box.h / 2 - 40, box.w, 60}, rankKey, theme::kSmallFont, theme::kGold);
    GameObject* picture = Node(place, "displayPicture", Box{0, 40, 170, 170});
    auto* face = picture->AddComponent<engine::RawImage>();
    face->raycastTarget = false;
    face->round = true;
    ValueLabel(place, "winnerName", Box{0, -90, box.w - 20, 60}, "", theme::kSmallFont, theme::kText);
    ValueLabel(place, "winAmount", Box{-20, -150, box.w - 100, 56}, "", theme::kSmallFont, theme::kGold);
    Paint(Node(place, "coinSymbol", Box{box.w / 2 - 50, -150, 50, 50}), theme::kGold, false, "coin");
    GameObject* rupee = Node(place, "rupeeSymbol", Box{box.w / 2 - 50, -150, 50, 50});
    Paint(rupee, theme::kGreen, false, "rupee");
    rupee->SetActive(false);
    auto* item = place->AddComponent<WinnerItemManager>();
    // Bound once the children exist. The place's name goes into the text, as in
    // "WinnerItemManager(winner2)", to tell the three apart.
    WinnerItemManager::Fields().Bind(*item, *place, "WinnerItemManager(" + name + ")");
}

}  // namespace

GameObject* BuildWinnersPanel(engine::Screen& screen, GameObject* canvas, const core::QuickData& data) {
    // The page starts at the out position; nothing here brings it into view.
    GameObject* panel = MakePanel(canvas, "winnersListPanel", data.outPos);
    MakeButton(panel, "winnersListBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "winnersTitle", Box{0, 740, 960, 120}, "^winners_title", theme::kTitleFont, theme::kGold);

    // Children in rank order; the podium puts the first in the middle, a little higher.
    GameObject* podium = Node(panel, "topThreeWinners", Box{0, 380, 1040, 460});
    // The first card covers -165 to 165 and its neighbours start 15 units further out. Its top is
    // at 230 and theirs at 190.
    BuildPlace(podium, "winner1", Box{0, 20, 330, 420}, "^rank_1");
    BuildPlace(podium, "winner2", Box{-345, -10, 330, 400}, "^rank_2");
    BuildPlace(podium, "winner3", Box{345, -10, 330, 400}, "^rank_3");
    // With no winner yet the podium's cards and the list would stand empty: say so instead.
    GameObject* noWinners = Node(panel, "noWinnersYet", Box{0, 200, 900, 760});
    Paint(noWinners, theme::kCard, false, "rounded");
    Paint(Node(noWinners, "picture", Box{0, 140, 300, 300}), theme::kGold, false, "coin");
    KeyLabel(noWinners, "text", Box{0, -170, 820, 260}, "^no_winners_yet", theme::kHeadingFont, theme::kText);
    // The path is made of the names given in BuildPlace and above, so this has to follow the
    // podium. The label starts empty, which counts as no winner yet.
    engine::Label* first = RequireComponent<engine::Label>(podium, "winner1/winnerName", "winners podium");
    ShowWhenText::Add(panel, first, podium);
    // The last argument turns the rule round: this one shows while the name is empty. The watched
    // label is inside the podium, so it is still read while the podium is hidden.
    ShowWhenText::Add(panel, first, noWinners, true);

    GameObject* listObject = Node(panel, "winnersScroll", Box{0, -420, 1000, 1080});
    Paint(listObject, theme::kCard, false, "rounded");
    auto* scroll = listObject->AddComponent<engine::ScrollView>();
    GameObject* content = listObject->CreateChild("winnerContent");
    // Anchors and pivot at the top edge make the content as wide as the list and let it grow
    // downwards from a height of 0.
    content->rect.anchorMin = Vec2{0, 1};
    content->rect.anchorMax = Vec2{1, 1};
    content->rect.pivot = Vec2{0.5f, 1};
    content->rect.anchoredPosition = Vec2{0, 0};
    content->rect.sizeDelta = Vec2{0, 0};
    scroll->content = content;
    ShowWhenText::Add(panel, first, listObject);

    // A child of the list object and not of the content, so it doesn't scroll with the rows and
    // disappears together with the list.
    engine::Label* notice = KeyLabel(listObject, "noMoreRecordFound", Box{0, 0, 900, 120}, "^no_more_records",
                                     theme::kBodyFont, theme::kMuted);
    notice->gameObject->SetActive(true);

    // The row template lives outside the tree; the winners list copies it under winnerContent.
    GameObject* row = screen.CreateTemplate("winnerItemTemplate");
    // A row hangs from the top centre of the content; 960 in a list of 1000 leaves 20 units on
    // each side.
    row->rect.anchorMin = Vec2{0.5f, 1};
    row->rect.anchorMax = Vec2{0.5f, 1};
    row->rect.pivot = Vec2{0.5f, 1};
    row->rect.sizeDelta = Vec2{960, 140};
    Paint(row, theme::kCardRaised, false, "rounded");
    BuildWinnerEntry(row, 110, 960);
    auto* item = row->AddComponent<WinnerItemManager>();
    WinnerItemManager::Fields().Bind(*item, *row, "WinnerItemManager(winnerItemTemplate)");

    auto* winners = panel->AddComponent<WinnersManager>();
    WinnersManager::Fields().Bind(*winners, *panel, "WinnersManager");
    // The template is not under the panel, so it is handed over directly.
    winners->winnerItemTemplate = row;
    return panel;
}

}  // namespace screens
