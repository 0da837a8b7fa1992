/*
 * Turns a seed and public text into repeatable numbers for the lottery and the duel. Each draw
 * passes through Numbers, which cuts HMAC output into 32-bit words and has FromWord map them to
 * the range. No state is kept between calls, so equal arguments give equal results. The message
 * text, byte order, rejection rule and order of the pattern and pair lists are all part of the
 * result: changing one makes seeds already committed to give other numbers.
 */
#include "engine/services/DrawProof.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace engine {

std::string DrawProof::Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::optional<DrawProof::Seed> DrawProof::SeedFromHex(std::string_view hex) {
    // The exact length makes the paired indexes below valid up to hex[63].
    if (hex.size() != 64) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) {
        int high = nibble(hex[2 * i]), low = nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit is the high half: "a7" is 10 * 16 + 7 = 167.
        seed[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return seed;
}

std::string DrawProof::Commitment(const Seed& seed) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(seed.data(), seed.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex(std::span<const std::uint8_t>(digest, size));
}

std::optional<int> DrawProof::FromWord(std::uint32_t word, int low, int high) {
    const std::uint64_t size = static_cast<std::uint64_t>(high - low) + 1;
    // Words at or above the largest multiple of the size would favour the lowest numbers.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / size * size;
    if (word >= limit) return std::nullopt;
    return low + static_cast<int>(word % size);
}

std::vector<int> DrawProof::Numbers(const Seed& seed, std::string_view date, std::string_view subject,
                                    std::string_view set, int count, int low, int high, bool distinct) {
    // Asking for more distinct numbers than the range holds would keep the loop below running
    // without end.
    if (high < low || count < 0 || (distinct && count > high - low + 1)) {
        throw std::invalid_argument("no such draw");
    }
    const std::string prefix =
        "vandrel-draw-1|" + std::string(date) + "|" + std::string(subject) + "|" + std::string(set) + "|";
    std::vector<int> out;
    // One 32-byte MAC yields eight words. When rejected or repeated words leave the draw short,
    // the next block number gives a fresh MAC; words left over at the end are unused.
    for (std::uint64_t block = 0; static_cast<int>(out.size()) < count; ++block) {
        const std::string message = prefix + std::to_string(block);
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int macSize = 0;
        if (!HMAC(EVP_sha256(), seed.data(), static_cast<int>(seed.size()),
                  reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &macSize)) {
            throw std::runtime_error("HMAC-SHA-256 failed");
        }
        for (unsigned int i = 0; i + 4 <= macSize && static_cast<int>(out.size()) < count; i += 4) {
            // Assembled by shifts, high byte first, so the result does not depend on the machine's
            // byte order: bytes 0, 0, 1, 2 make 258.
            const auto word =
                static_cast<std::uint32_t>((std::uint32_t{mac[i]} << 24) | (std::uint32_t{mac[i + 1]} << 16) |
                                           (std::uint32_t{mac[i + 2]} << 8) | std::uint32_t{mac[i + 3]});
            const std::optional<int> n = FromWord(word, low, high);
            if (!n || (distinct && std::find(out.begin(), out.end(), *n) != out.end())) continue;
            out.push_back(*n);
        }
    }
    return out;
}

DrawProof::Combination DrawProof::Lottery(const Seed& seed, std::string_view date, std::string_view subject) {
    Combination c;
    // The set labels "black" and "red" give separate HMAC messages, so the red number may equal a
    // black one.
    const auto black = Numbers(seed, date, subject, "black", 5, 1, 68, true);
    std::copy(black.begin(), black.end(), c.black.begin());
    c.red = Numbers(seed, date, subject, "red", 1, 1, 25, false).front();
    return c;
}

int DrawProof::Pick(const Seed& seed, std::string_view date, std::string_view subject, std::string_view set, int low,
                    int high) {
    return Numbers(seed, date, subject, set, 1, low, high, false).front();
}

// With system number 50, the player's 40 and the other's 65, the distances are 10 and 15: the
// player wins under condition 0 and loses under 1. Equal distances win under both.
bool DrawProof::PlayerWinsSet(int condition, int systemNo, int myNo, int otherNo) {
    const int mine = std::abs(systemNo - myNo);
    const int theirs = std::abs(systemNo - otherNo);
    return condition == 0 ? mine <= theirs : mine >= theirs;
}

std::string DrawProof::DuelPattern(const Seed& seed, std::string_view date, std::string_view subject) {
    // Four of the eight patterns hold at least two W, so a contest is won or lost with equal
    // chance. The pick is 1-based, hence the minus one.
    static constexpr const char* patterns[] = {"WWW", "WWL", "WLW", "LWW", "LLL", "LLW", "LWL", "WLL"};
    return patterns[Pick(seed, date, subject, "outcome", 1, 8) - 1];
}

// Tries each pair in the range. For condition 0, player's number 2, a win and a maximum of 3,
// seven pairs fit; without ties (1,3), (2,1), (2,3) and (3,1) remain. Ties appear only among won
// sets, as PlayerWinsSet never loses one.
std::vector<DrawProof::DuelSet> DrawProof::DuelSetChoices(int condition, int myNo, bool playerWins, int maxNumber) {
    std::vector<DuelSet> clear, any;
    for (int s = 1; s <= maxNumber; ++s) {
        for (int o = 1; o <= maxNumber; ++o) {
            if (PlayerWinsSet(condition, s, myNo, o) != playerWins) continue;
            any.push_back({s, o});
            if (o != myNo && std::abs(s - myNo) != std::abs(s - o)) clear.push_back({s, o});
        }
    }
    return clear.empty() ? any : clear;
}

DrawProof::DuelSet DrawProof::DuelSetFor(const Seed& seed, std::string_view date, std::string_view subject, int setNo,
                                         int condition, int myNo, bool playerWins, int maxNumber) {
    const auto choices = DuelSetChoices(condition, myNo, playerWins, maxNumber);
    // Must come before the pick: a range of 1..0 would make Numbers throw.
    if (choices.empty()) return {myNo, myNo};  // only for a range of fewer than three numbers
    // The set number is part of the label, so each set of a contest draws from its own message.
    const int n = Pick(seed, date, subject, "set" + std::to_string(setNo), 1, static_cast<int>(choices.size()));
    return choices[static_cast<std::size_t>(n - 1)];
}

}  // namespace engine
