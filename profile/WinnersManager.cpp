/*
 * Turns the rows in api::GetWinners::winnerDict into the winners list, so that record must be
 * filled before OnWinnersList is called. Keys 0 to 2 go to the fixed places, whose pictures are
 * downloaded by a coroutine; later keys become template copies that PlaceRow stacks under
 * winnerContent. tempWinnersListElements ties the steps together: its size is the next copy's
 * position, and its contents are what the next ClearAllWinnerList destroys.
 */
#include "profile/WinnersManager.h"

#include "api/records/GetWinners.h"
#include "core/Amounts.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/HttpClient.h"

namespace {

// A row keeps the absent text apart from the empty one; both mean "no picture" here.
std::optional<std::string> RowText(const api::RowMap::mapped_type& row, const std::string& key) {
    // A missing key and a key stored without a value both come back as nullopt.
    auto it = row.find(key);
    return it == row.end() ? std::nullopt : it->second;
}

std::string Shown(const std::optional<std::string>& text) { return text.value_or(std::string{}); }

}  // namespace

const engine::FieldTable<WinnersManager>& WinnersManager::Fields() {
    // defaultProfilePic is not bound here, so it has to be assigned separately before ShowDefault
    // can put a picture up.
    static const engine::FieldTable<WinnersManager> table =
        engine::FieldTable<WinnersManager>()
            .Field("winnerContent", &WinnersManager::winnerContent)
            .Ref("winnerItemTemplate", &WinnersManager::winnerItemTemplate)
            .Field("noMoreRecordFound", &WinnersManager::noMoreRecordFound)
            .List("topThreeWinners", &WinnersManager::topThreeWinners, "topThreeWinners")
            .List("tempWinnersListElements", &WinnersManager::tempWinnersListElements);
    return table;
}

void WinnersManager::OnWinnersList() {
    ClearAllWinnerList();
    const auto& winners = api::GetWinners::winnerDict;
    const int count = static_cast<int>(winners.size());
    if (noMoreRecordFound != nullptr) {
        // The first three winners have fixed places, so with 3 winners the rows below are empty
        // and the notice shows; with 4 there is one row and it hides.
        noMoreRecordFound->SetActive(count < 4);
    }
    for (int k = 0; k < count; ++k) {
        auto rowIt = winners.find(k);
        if (rowIt == winners.end()) {
            continue;  // rows are keyed 0..n-1; a gap is a broken record, not a reason to stop
        }
        const auto& row = rowIt->second;
        WinnerItemManager* entry = nullptr;
        if (k < 3) {
            // A winner whose fixed place is not bound is skipped, not moved down into the rows.
            if (static_cast<std::size_t>(k) >= topThreeWinners.size() ||
                topThreeWinners[static_cast<std::size_t>(k)] == nullptr) {
                continue;
            }
            entry = topThreeWinners[static_cast<std::size_t>(k)];
            const auto pic = RowText(row, "ProfilePic");
            if (!pic.has_value() || pic->empty()) {
                ShowDefault(*entry->displayPicture);
            } else {
                // The text is copied into the coroutine, because pic ends with this pass of the
                // loop while the download may still be running.
                StartTask(GetProfilePictureTexture(entry->displayPicture, *pic));
            }
        } else {
            engine::GameObject* copy = GetScreen()->Instantiate(*winnerItemTemplate, winnerContent);
            copy->SetActive(true);
            // The size is read before the push, so it counts the rows already placed: with no
            // gaps, winner 3 gets index 0 and winner 4 gets index 1.
            PlaceRow(*copy, tempWinnersListElements.size());
            tempWinnersListElements.push_back(copy);
            entry = copy->GetComponent<WinnerItemManager>();
            // The copy is already in the list by now, so even without the component it is
            // destroyed at the next clear.
            if (entry == nullptr) {
                continue;
            }
            ShowDefault(*entry->displayPicture);
        }
        FillEntry(*entry, RowText(row, "UserName"), RowText(row, "Amount"));
    }
}

void WinnersManager::FillEntry(WinnerItemManager& entry, const std::optional<std::string>& name,
                               const std::optional<std::string>& amount) {
    entry.winnerName->text = Shown(name);
    entry.winAmount->text = core::Grouped(Shown(amount));
    // Both symbols are set each time, so the result does not depend on how the template or place
    // was left.
    entry.coinSymbol->SetActive(true);
    entry.rupeeSymbol->SetActive(false);
}

// The texture is shared, not copied, and source changes with it so that the two keep describing
// the same picture.
void WinnersManager::ShowDefault(engine::RawImage& holder) {
    holder.texture = defaultProfilePic;
    holder.source = "defaultProfilePic";
}

void WinnersManager::PlaceRow(engine::GameObject& row, std::size_t index) {
    // Rows stack downwards from the top of the list; the content grows to hold them.
    const float height = row.rect.sizeDelta.y + rowSpacing;
    // With a row 100 high and the default spacing of 16, the step is 116, so index 2 sits at -232.
    row.rect.anchoredPosition = engine::Vec2{0, -height * static_cast<float>(index)};
    if (winnerContent != nullptr) {
        // Index 2 makes the content 3 * 116 = 348 high, which includes the spacing under the last
        // row.
        winnerContent->rect.sizeDelta.y = height * static_cast<float>(index + 1);
    }
}

// Only the copied rows are destroyed. The height goes back to 0 because PlaceRow, which sets it,
// does not run when there are no rows to add.
void WinnersManager::ClearAllWinnerList() {
    for (engine::GameObject* row : tempWinnersListElements) {
        GetScreen()->Destroy(row);
    }
    tempWinnersListElements.clear();
    if (winnerContent != nullptr) {
        winnerContent->rect.sizeDelta.y = 0;
    }
}

// picHolder is a plain pointer used after the wait, so the widget must outlive the download.
engine::Task WinnersManager::GetProfilePictureTexture(engine::RawImage* picHolder, std::string profilePicURL) {
    engine::TextureResponse picture = co_await Services().http->Download(profilePicURL);
    if (!picture.Ok()) {
        ShowDefault(*picHolder);
        co_return;
    }
    picHolder->texture = picture.texture;
    picHolder->source = profilePicURL;
}
