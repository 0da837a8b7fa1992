#pragma once

#include <optional>
#include <string>

namespace api {

// The balance after the last coin transaction, shown right after it.
struct SetCoinsTransaction {
    static inline std::optional<std::string> status;
    static inline std::optional<std::string> totalAmount;

    static void Reset()
    {
        status.reset();
        totalAmount.reset();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit)
    {
        visit("status", status);
        visit("totalAmount", totalAmount);
    }
};

}  // namespace api
