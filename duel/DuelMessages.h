#pragma once

// The error popup's messages the duel raises, by their index in the shell's list.
struct DuelMessages {
  static constexpr int kNoNetwork = 10;
  static constexpr int kRefused = 14;
  static constexpr int kNotEnoughCoins = 15;
  static constexpr int kGuestLimit = 17;
};
