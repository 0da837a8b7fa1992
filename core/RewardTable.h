#pragma once

#include <array>

// The coins a number-draw combination pays, by stake. The client shows these amounts before and
// after a game and the server credits them, so both read this one table.
// Header only and free of other includes: vandrel-server uses it too.
namespace core::rewards {

// Rows: black numbers matched, 0..5. Columns: red matched at the 100 table, at the 500 table;
// red missed at the 100 table, at the 500 table.
inline constexpr std::array<std::array<int, 4>, 6> kTable{{
    {200, 1000, 0, 0},
    {200, 1000, 0, 0},
    {350, 1750, 0, 0},
    {1000, 5000, 350, 1750},
    {5000, 25000, 1000, 5000},
    {50000, 500000, 5000, 25000},
}};

// The stakes a game may be played at: the two tables and their doubled games.
constexpr bool IsStake(int stake) { return stake == 100 || stake == 200 || stake == 500 || stake == 1000; }

// The table a stake is paid from: 100 or 500, 0 for no stake of the game.
constexpr int TableOf(int stake) {
    if (stake == 100 || stake == 200) return 100;
    if (stake == 500 || stake == 1000) return 500;
    return 0;
}

// The base table's amount, without the doubling of a doubled stake; 0 outside the table.
constexpr int Base(int black, int red, int table) {
    if (black < 0 || black > 5 || (red != 0 && red != 1) || (table != 100 && table != 500)) return 0;
    const int column = (red == 1 ? 0 : 2) + (table == 100 ? 0 : 1);
    return kTable[static_cast<std::size_t>(black)][static_cast<std::size_t>(column)];
}

// What `black` and `red` matches pay at a stake of 100, 200, 500 or 1000; 0 for a loss or any
// other stake.
constexpr int Reward(int black, int red, int stake) {
    const int base = Base(black, red, TableOf(stake));
    return stake == 200 || stake == 1000 ? 2 * base : base;
}

// A lost game returns a quarter of its stake.
constexpr int Cashback(int stake) { return stake * 25 / 100; }

// The duel pays the winner this many tenths of the stake.
inline constexpr int kDuelPayoutTenths = 18;
constexpr int DuelPayout(int stake) { return stake * kDuelPayoutTenths / 10; }

}  // namespace core::rewards
