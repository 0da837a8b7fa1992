#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/QuickData.h"

namespace core {

// The value names of the enumerations, spelled as the server stores them
// (a played game's coin transaction is described as "<name> Game Played").
template <typename E>
struct EnumNames;

#define CORE_ENUM_NAMES(Type, ...)                                 \
    template <>                                                    \
    struct EnumNames<QuickData::Type> {                            \
        static constexpr std::string_view typeName = #Type;        \
        static constexpr std::string_view names[] = {__VA_ARGS__}; \
    }

CORE_ENUM_NAMES(Games, "None", "Morvale", "AasPaas", "ByPaas");
CORE_ENUM_NAMES(Stage, "NotStarted", "Splash", "selectLanguage", "previewGame", "signIn", "signUp", "selectGame");
CORE_ENUM_NAMES(GamepType, "None", "Free", "Real", "Guest");
CORE_ENUM_NAMES(GameplayType, "None", "Blind", "Seen");
CORE_ENUM_NAMES(GameplayTurn, "None", "SingleClick", "MultiClick", "TouchPad");
CORE_ENUM_NAMES(GameplayPrice, "None", "Rs100", "Rs100x2", "Rs500", "Rs500x2");
CORE_ENUM_NAMES(ContestPrice, "None", "Rs100", "Rs500", "Rs1000");
CORE_ENUM_NAMES(PriceMultiplier, "None", "x2");

#undef CORE_ENUM_NAMES

// The value's name; a value outside the enumeration gives its number, as
// the platform prints an unnamed value.
template <typename E>
std::string EnumName(E value) {
    const auto i = static_cast<long long>(value);
    const auto& names = EnumNames<E>::names;
    if (i >= 0 && i < static_cast<long long>(std::size(names))) return std::string(names[static_cast<std::size_t>(i)]);
    return std::to_string(i);
}

template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace core
