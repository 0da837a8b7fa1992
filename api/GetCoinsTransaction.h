#pragma once

#include <optional>
#include <string>

namespace api {

// The coin balance as the balance call reports it.
struct GetCoinsTransaction {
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
