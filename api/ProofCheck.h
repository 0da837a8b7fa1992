#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/JsonValue.h"

namespace api {

// The client's own check of a draw: it computes the numbers again from the revealed seed and
// compares them with what the server stored. The server's answer is only data here.
struct ProofVerdict {
    enum class State {
        Verified,     // every number follows from the seed, and the seed from its commitment
        NotVerified,  // something does not: `reason` says what
        NotYet,       // the seed is still secret: `reason` says when it is revealed
    };
    State state = State::NotVerified;
    std::string reason;
    std::vector<std::string> steps;  // how the numbers follow, one line each
    std::string date, commitment, seed;

    bool Verified() const { return state == State::Verified; }
};

class ProofCheck {
public:
    // The answers of /admin/api/Draw/GetEntryProof/N, GetContestProof/N and GetSeeds?date=D.
    static ProofVerdict Entry(std::string_view answer);
    static ProofVerdict Contest(std::string_view answer);
    static ProofVerdict Day(std::string_view answer);
    // The same, of an answer already parsed.
    static ProofVerdict Entry(const engine::JsonValue& answer);
    static ProofVerdict Contest(const engine::JsonValue& answer);
    static ProofVerdict Day(const engine::JsonValue& answer);
};

}  // namespace api
