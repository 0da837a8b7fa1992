#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/JsonValue.h"

namespace api {

// One line of a check in the words of the language table: its key and parameters. A parameter
// that is itself a key ("^…") is put in the reader's language too. English() is the same line
// as the table's English, for the tool and the logs.
struct ProofLine {
    std::string key;
    std::vector<std::string> params;
    std::string English() const;
};

// The client's own check of a draw: it computes the numbers again from the revealed seed and
// compares them with what the server stored. The server's answer is only data here.
struct ProofVerdict {
    enum class State {
        Verified,     // every number follows from the seed, and the seed from its commitment
        NotVerified,  // something does not: `reason` says what
        NotYet,       // the seed is still secret: `reason` says when it is revealed
    };
    State state = State::NotVerified;
    std::string reason;              // in English; reasonLine in any language
    std::vector<std::string> steps;  // how the numbers follow, one line each, in English
    ProofLine reasonLine;
    std::vector<ProofLine> stepLines;
    std::string date, commitment, seed;

    bool Verified() const { return state == State::Verified; }
};

class ProofCheck {
public:
    // Every key a line may have, with its English.
    struct Wording {
        const char* key;
        const char* english;
    };
    static const std::vector<Wording>& Texts();

    // Commitments seen published before, by date (YYYY-MM-DD): a proof that brings another is
    // not verified, whatever its seed.
    using Commitments = std::map<std::string, std::string>;

    // The answers of /admin/api/Draw/GetEntryProof/N, GetContestProof/N and GetSeeds?date=D.
    static ProofVerdict Entry(std::string_view answer, const Commitments* known = nullptr);
    static ProofVerdict Contest(std::string_view answer, const Commitments* known = nullptr);
    static ProofVerdict Day(std::string_view answer, const Commitments* known = nullptr);
    // The same, of an answer already parsed.
    static ProofVerdict Entry(const engine::JsonValue& answer, const Commitments* known = nullptr);
    static ProofVerdict Contest(const engine::JsonValue& answer, const Commitments* known = nullptr);
    static ProofVerdict Day(const engine::JsonValue& answer, const Commitments* known = nullptr);
};

}  // namespace api
