#pragma once

#include <optional>
#include <string>

namespace api {

// Five black numbers and one red with the answer's status, as texts the
// server sent; the game parses them. Each record passes itself as Self, so
// every one keeps storage of its own under the same field names.
template <class Self>
struct DrawNumbersRecord {
    static inline std::optional<std::string> B1;
    static inline std::optional<std::string> B2;
    static inline std::optional<std::string> B3;
    static inline std::optional<std::string> B4;
    static inline std::optional<std::string> B5;
    static inline std::optional<std::string> R1;
    static inline std::optional<std::string> status;

    static void Reset() {
        status.reset();
        B1.reset();
        B2.reset();
        B3.reset();
        B4.reset();
        B5.reset();
        R1.reset();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("B1", B1);
        visit("B2", B2);
        visit("B3", B3);
        visit("B4", B4);
        visit("B5", B5);
        visit("R1", R1);
        visit("status", status);
    }
};

}  // namespace api
