/*
 * Keeps a winner entry tied to its own widgets: the field table names the five pointers for
 * binding, and RemapReferences passes the same five through the clone map.
 */
#include "profile/WinnerItemManager.h"

void WinnerItemManager::RemapReferences(const engine::CloneMap& map) {
    // A widget pointer added to the class belongs in both functions.
    map.Remap(displayPicture);
    map.Remap(winnerName);
    map.Remap(winAmount);
    map.Remap(rupeeSymbol);
    map.Remap(coinSymbol);
}

const engine::FieldTable<WinnerItemManager>& WinnerItemManager::Fields() {
    static const engine::FieldTable<WinnerItemManager> table =
        engine::FieldTable<WinnerItemManager>()
            .Field("displayPicture", &WinnerItemManager::displayPicture)
            .Field("winnerName", &WinnerItemManager::winnerName)
            .Field("winAmount", &WinnerItemManager::winAmount)
            .Field("rupeeSymbol", &WinnerItemManager::rupeeSymbol)
            .Field("coinSymbol", &WinnerItemManager::coinSymbol);
    return table;
}
