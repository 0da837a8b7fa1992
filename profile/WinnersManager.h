#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/services/Texture.h"
#include "engine/ui/RawImage.h"
#include "profile/WinnerItemManager.h"

// Fills the winners list from the last winners answer: the first three in fixed places with
// their pictures, the rest as rows under winnerContent with the default picture.
class WinnersManager : public engine::Behaviour {
public:
    engine::GameObject* winnerContent = nullptr;
    engine::GameObject* winnerItemTemplate = nullptr;
    std::shared_ptr<engine::Texture> defaultProfilePic;
    engine::GameObject* noMoreRecordFound = nullptr;
    // The fixed places of winners 1, 2 and 3.
    std::vector<WinnerItemManager*> topThreeWinners;
    std::vector<engine::GameObject*> tempWinnersListElements;
    float rowSpacing = 16;

    static const engine::FieldTable<WinnersManager>& Fields();

    void OnWinnersList();
    void ClearAllWinnerList();
    engine::Task GetProfilePictureTexture(engine::RawImage* picHolder, std::string profilePicURL);

private:
    void ShowDefault(engine::RawImage& holder);
    void PlaceRow(engine::GameObject& row, std::size_t index);
    void FillEntry(WinnerItemManager& entry, const std::optional<std::string>& name,
                   const std::optional<std::string>& amount);
};
