#pragma once

#include <string>

namespace testkit {

// The game server keeps the quiz's answer key to itself; a test that plays as a player who
// knows the answers reads it from the bank. The right option (0..2) of a question named by its
// identifier as the client received it, or -1 when the bank has no such question.
int RightOption(const std::string& questionId);

}  // namespace testkit
