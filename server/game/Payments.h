#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <string>

namespace vserver {

// The trial payment page: its Pay button credits the account's rupee wallet once per page.
class Payments {
public:
    explicit Payments(GameContext& context) : ctx(context) {}

    Reply Page(const std::string& id, const std::string& amount);
    Reply Pay(const std::string& id, const std::string& amount, const std::string& nonce);
    static Reply Success(const std::string& id, const std::string& amount);

private:
    GameContext& ctx;
};

}  // namespace vserver
