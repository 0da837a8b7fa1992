#pragma once

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace screens {

// Under the transactions panel: balances, the Coins and Cash tabs, the list with its row
// template and the detail view's template, and their MyTransactionsManager.
engine::GameObject* BuildTransactionList(engine::Screen& screen, engine::GameObject* panel);

}  // namespace screens
