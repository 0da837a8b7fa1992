#include "i18n/QuickUnicodeToKrutidev.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <queue>
#include <unordered_map>
#include <vector>

#include "i18n/Utf8.h"

namespace i18n {

namespace {

constexpr char32_t kShortI = 0x093F;
constexpr char32_t kVirama = 0x094D;
constexpr char32_t kRa = 0x0930;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

using Bucket = std::vector<std::size_t>;
using Buckets = std::unordered_map<char32_t, Bucket>;

// Takes a bucket out of its map so that positions registered while it is being
// processed land in a fresh one: a replace-all never sees what it produced itself.
Bucket TakeBucket(Buckets& buckets, char32_t key) {
    auto found = buckets.find(key);
    if (found == buckets.end()) {
        return {};
    }
    Bucket taken = std::move(found->second);
    found->second.clear();
    return taken;
}

void SortUnique(Bucket& positions) {
    if (!std::is_sorted(positions.begin(), positions.end())) {
        std::sort(positions.begin(), positions.end());
    }
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Pairs of straight quotes become open/close marks; an unpaired last one opens.
void PairQuotes(std::u32string& s, char32_t quote, char32_t open, char32_t close) {
    bool opening = true;
    for (char32_t& c : s) {
        if (c == quote) {
            c = opening ? open : close;
            opening = !opening;
        }
    }
}

// The short-i sign is written before its cluster. Each sign found rewrites every
// "c ि" of the text at once and then every "c2 ् f" of the text while walking
// left over a conjunct; those global rewrites also touch other places of the text,
// so they are kept exactly, but each one visits only the places where its pattern
// stands instead of scanning the whole text. Every rewrite keeps the length.
class ShortIMover {
public:
    explicit ShortIMover(std::u32string& text) : s(text) {
        for (std::size_t p = 0; p < s.size(); ++p) {
            if (s[p] == kShortI) {
                shortIs.push_back(p);
            }
            RegisterLeftOfShortI(p);
            RegisterClusterBeforeF(p);
        }
    }

    void Run() {
        std::size_t i = NextShortI();
        while (i != kNone) {
            if (i == 0) {
                s[0] = U'f';
                Touched(0, 1);
                i = NextShortI();
                continue;
            }
            ReplaceLeftOfShortI(i - 1);
            std::size_t pos = i - 1;
            while (pos >= 2 && s[pos - 1] == kVirama) {
                ReplaceClusterBeforeF(pos - 2);
                pos -= 2;
            }
            // Every sign before the one just handled is gone, so the next one to the
            // right of the walk's end is the next live entry of the list.
            i = NextShortI();
        }
    }

private:
    std::size_t NextShortI() {
        while (cursor < shortIs.size() && s[shortIs[cursor]] != kShortI) {
            ++cursor;
        }
        return cursor < shortIs.size() ? shortIs[cursor] : kNone;
    }

    // "c ि" standing at p - 1, filed under c.
    void RegisterLeftOfShortI(std::size_t p) {
        if (p >= 1 && p < s.size() && s[p] == kShortI) {
            leftOfShortI[s[p - 1]].push_back(p - 1);
        }
    }

    // "c2 ् f" standing at p, filed under c2.
    void RegisterClusterBeforeF(std::size_t p) {
        if (p + 2 < s.size() && s[p + 1] == kVirama && s[p + 2] == U'f') {
            clusterBeforeF[s[p]].push_back(p);
        }
    }

    // Patterns are at most three long, so a change to [from, to) can only create
    // patterns starting from two places before it.
    void Touched(std::size_t from, std::size_t to) {
        const std::size_t first = from >= 2 ? from - 2 : 0;
        for (std::size_t p = first; p <= to && p < s.size(); ++p) {
            RegisterLeftOfShortI(p);
            RegisterClusterBeforeF(p);
        }
    }

    // Replace-all of a fixed pattern: the occurrences standing now, left to right,
    // without overlap, then the rewrites.
    // `known` is the occurrence that triggered the call; it is always considered, so a
    // filing slip can never stall the loop.
    template <typename Matches, typename Rewrite>
    void ReplaceAll(Buckets& buckets, char32_t key, std::size_t known, std::size_t length, Matches matches,
                    Rewrite rewrite) {
        Bucket candidates = TakeBucket(buckets, key);
        candidates.push_back(known);
        SortUnique(candidates);
        std::size_t end = 0;
        std::size_t kept = 0;
        for (std::size_t p : candidates) {
            if (p >= end && matches(p)) {
                candidates[kept++] = p;
                end = p + length;
            }
        }
        candidates.resize(kept);
        for (std::size_t p : candidates) {
            rewrite(p);
        }
        for (std::size_t p : candidates) {
            Touched(p, p + length);
        }
    }

    // Every "c ि" becomes "f c", c being the character at `at`.
    void ReplaceLeftOfShortI(std::size_t at) {
        const char32_t c = s[at];
        ReplaceAll(
            leftOfShortI, c, at, 2, [&](std::size_t p) { return s[p] == c && s[p + 1] == kShortI; },
            [&](std::size_t p) {
                s[p] = U'f';
                s[p + 1] = c;
            });
    }

    // Every "c2 ् f" becomes "f c2 ्", c2 being the character at `at`.
    void ReplaceClusterBeforeF(std::size_t at) {
        const char32_t c2 = s[at];
        ReplaceAll(
            clusterBeforeF, c2, at, 3,
            [&](std::size_t p) { return s[p] == c2 && s[p + 1] == kVirama && s[p + 2] == U'f'; },
            [&](std::size_t p) {
                s[p] = U'f';
                s[p + 1] = c2;
                s[p + 2] = kVirama;
            });
    }

    std::u32string& s;
    std::vector<std::size_t> shortIs;
    std::size_t cursor = 0;
    Buckets leftOfShortI;
    Buckets clusterBeforeF;
};

// The reph (र् at the start of a cluster) is written after the cluster it crowns.
// Each round takes the first र्, reads the consonant and vowel signs t after it and
// rewrites every "र् t" of the text to "t Z". A rewrite shortens the text by one, so
// the text is a list over a fixed array: array order is text order, and removed
// slots are unlinked. Each र् is filed under the character after its virama.
class RephMover {
public:
    explicit RephMover(std::u32string& text) : s(text) {
        s.append(U"  ");
        const std::size_t n = s.size();
        next.resize(n);
        prev.resize(n);
        alive.assign(n, 1);
        for (std::size_t p = 0; p < n; ++p) {
            next[p] = p + 1 < n ? p + 1 : kNone;
            prev[p] = p >= 1 ? p - 1 : kNone;
        }
        for (std::size_t p = 0; p < n; ++p) {
            if (IsReph(p)) {
                initialRephs.push_back(p);
                File(p);
            }
        }
    }

    void Run() {
        std::vector<std::size_t> run;
        for (;;) {
            const std::size_t a = FirstReph();
            // Slot 0 is never unlinked, so "first in the text" is slot 0.
            if (a == kNone || a == 0) {
                break;
            }
            const std::size_t head = Next(Next(a));
            if (head == kNone) {
                break;
            }
            run.clear();
            run.push_back(head);
            for (std::size_t q = Next(head); q != kNone && QuickUnicodeToKrutidev::IsRephVowelSign(s[q]);
                 q = Next(q)) {
                run.push_back(q);
            }
            std::u32string t;
            for (std::size_t q : run) {
                t.push_back(s[q]);
            }
            ReplaceAll(a, t);
        }
        Finish();
    }

private:
    std::size_t Next(std::size_t p) const { return p == kNone ? kNone : next[p]; }
    std::size_t Prev(std::size_t p) const { return p == kNone ? kNone : prev[p]; }

    bool IsReph(std::size_t p) const {
        return p != kNone && alive[p] && s[p] == kRa && Next(p) != kNone && s[next[p]] == kVirama;
    }

    void File(std::size_t p) {
        const std::size_t after = Next(Next(p));
        if (after != kNone) {
            byFollower[s[after]].push_back(p);
        }
    }

    std::size_t FirstReph() {
        while (!created.empty() && !IsReph(created.top())) {
            created.pop();
        }
        while (cursor < initialRephs.size() && !IsReph(initialRephs[cursor])) {
            ++cursor;
        }
        std::size_t first = cursor < initialRephs.size() ? initialRephs[cursor] : kNone;
        if (!created.empty() && (first == kNone || created.top() < first)) {
            first = created.top();
        }
        return first;
    }

    // Last slot of "र् t" standing at p, or kNone when it does not stand there.
    std::size_t MatchEnd(std::size_t p, const std::u32string& t) const {
        if (!IsReph(p)) {
            return kNone;
        }
        std::size_t q = next[p];
        for (char32_t c : t) {
            q = Next(q);
            if (q == kNone || s[q] != c) {
                return kNone;
            }
        }
        return q;
    }

    // `first` is the reph that defined t; it is always considered, so every round
    // rewrites at least one reph and the loop ends.
    void ReplaceAll(std::size_t first, const std::u32string& t) {
        Bucket candidates = TakeBucket(byFollower, t[0]);
        candidates.push_back(first);
        SortUnique(candidates);
        std::vector<std::size_t> matched;
        std::size_t lastEnd = kNone;
        for (std::size_t p : candidates) {
            const std::size_t end = (lastEnd == kNone || p > lastEnd) ? MatchEnd(p, t) : kNone;
            if (end != kNone) {
                matched.push_back(p);
                lastEnd = end;
            } else if (IsReph(p)) {
                // Still a reph, just not this one: it stays filed for a later round.
                File(p);
            }
        }
        std::vector<std::size_t> slots;
        for (std::size_t p : matched) {
            // "र् t" -> "t Z": shift t two slots left, write Z, unlink the last slot.
            slots.clear();
            for (std::size_t q = p, k = 0; k < t.size() + 2; ++k, q = next[q]) {
                slots.push_back(q);
            }
            for (std::size_t k = 0; k < t.size(); ++k) {
                s[slots[k]] = t[k];
            }
            s[slots[t.size()]] = U'Z';
            Unlink(slots.back());
        }
        for (std::size_t p : matched) {
            // A new र् can only start just before the rewritten run or inside it.
            std::size_t q = Prev(Prev(p));
            if (q == kNone) {
                q = Prev(p) == kNone ? p : Prev(p);
            }
            for (std::size_t k = 0; q != kNone && k < t.size() + 3; ++k, q = next[q]) {
                if (IsReph(q)) {
                    created.push(q);
                    File(q);
                }
            }
        }
    }

    void Unlink(std::size_t p) {
        alive[p] = 0;
        if (prev[p] != kNone) {
            next[prev[p]] = next[p];
        }
        if (next[p] != kNone) {
            prev[next[p]] = prev[p];
        }
    }

    // The two padding spaces are the last two spaces of the text: a space only ever
    // moves left past a र्, never past another space.
    void Finish() {
        std::u32string out;
        out.reserve(s.size());
        for (std::size_t p = 0; p != kNone; p = next[p]) {
            out.push_back(s[p]);
        }
        for (int removed = 0; removed < 2; ++removed) {
            out.erase(out.rfind(U' '), 1);
        }
        s = std::move(out);
    }

    std::u32string& s;
    std::vector<std::size_t> next;
    std::vector<std::size_t> prev;
    std::vector<unsigned char> alive;
    std::vector<std::size_t> initialRephs;
    std::size_t cursor = 0;
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> created;
    Buckets byFollower;
};

// The table's inputs in a trie, so one pass finds every entry standing at every place.
class TableTrie {
public:
    TableTrie() {
        nodes.emplace_back();
        for (std::size_t k = 0; k < QuickUnicodeToKrutidev::kEntryCount; ++k) {
            std::size_t node = 0;
            for (char32_t c : QuickUnicodeToKrutidev::array_one[k]) {
                std::size_t child = Child(node, c);
                if (child == kNone) {
                    child = nodes.size();
                    nodes.emplace_back();
                    nodes[node].children.emplace_back(c, child);
                    std::sort(nodes[node].children.begin(), nodes[node].children.end());
                }
                node = child;
            }
            nodes[node].entries.push_back(static_cast<std::uint16_t>(k));
        }
    }

    std::size_t Child(std::size_t node, char32_t c) const {
        const auto& children = nodes[node].children;
        auto found = std::lower_bound(children.begin(), children.end(), std::pair<char32_t, std::size_t>(c, 0));
        return found != children.end() && found->first == c ? found->second : kNone;
    }

    const std::vector<std::uint16_t>& Entries(std::size_t node) const { return nodes[node].entries; }

private:
    struct Node {
        std::vector<std::pair<char32_t, std::size_t>> children;
        std::vector<std::uint16_t> entries;
    };
    std::vector<Node> nodes;
};

// The entries run one after the other, each replacing all its occurrences. No
// output holds a character that a later input needs, so a later entry only ever
// matches characters that no earlier entry took: every entry is found once, up
// front, and then claims its places in table order.
std::u32string ApplyTable(const std::u32string& s) {
    static const TableTrie trie;
    const std::size_t n = s.size();
    constexpr std::size_t kEntries = QuickUnicodeToKrutidev::kEntryCount;

    if (n >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("text too long for the Krutidev conversion");
    }
    std::vector<std::uint32_t> countByEntry(kEntries + 1, 0);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> found;
    found.reserve(n + n / 2);
    for (std::size_t p = 0; p < n; ++p) {
        std::size_t node = 0;
        for (std::size_t q = p; q < n; ++q) {
            node = trie.Child(node, s[q]);
            if (node == kNone) {
                break;
            }
            for (std::uint16_t k : trie.Entries(node)) {
                found.emplace_back(k, static_cast<std::uint32_t>(p));
                ++countByEntry[k + 1];
            }
        }
    }
    // Counting sort by entry keeps each entry's places in text order.
    for (std::size_t k = 0; k < kEntries; ++k) {
        countByEntry[k + 1] += countByEntry[k];
    }
    std::vector<std::uint32_t> places(found.size());
    {
        std::vector<std::uint32_t> fill(countByEntry.begin(), countByEntry.end() - 1);
        for (const auto& [k, p] : found) {
            places[fill[k]++] = p;
        }
    }

    // Per character: the entry whose match starts here, kTaken inside a match, or kFree.
    constexpr std::uint16_t kFree = 0xFFFF;
    constexpr std::uint16_t kTaken = 0xFFFE;
    std::vector<std::uint16_t> claimedBy(n, kFree);
    for (std::size_t k = 0; k < kEntries; ++k) {
        const std::size_t length = QuickUnicodeToKrutidev::array_one[k].size();
        std::size_t end = 0;
        for (std::size_t i = countByEntry[k]; i < countByEntry[k + 1]; ++i) {
            const std::size_t p = places[i];
            if (p < end) {
                continue;
            }
            bool free = true;
            for (std::size_t q = p; q < p + length && free; ++q) {
                free = claimedBy[q] == kFree;
            }
            if (!free) {
                continue;
            }
            claimedBy[p] = static_cast<std::uint16_t>(k);
            for (std::size_t q = p + 1; q < p + length; ++q) {
                claimedBy[q] = kTaken;
            }
            end = p + length;
        }
    }

    std::u32string out;
    out.reserve(n + n / 4);
    for (std::size_t p = 0; p < n; ++p) {
        const std::uint16_t k = claimedBy[p];
        if (k == kFree) {
            out.push_back(s[p]);
        } else if (k != kTaken) {
            out.append(QuickUnicodeToKrutidev::array_two[k]);
        }
    }
    return out;
}

bool Contains(std::u32string_view text, char32_t c) { return text.find(c) != std::u32string_view::npos; }

}  // namespace

bool QuickUnicodeToKrutidev::IsRephVowelSign(char32_t c) {
    switch (c) {
        case 0x093E: case 0x093F: case 0x0940: case 0x0941: case 0x0942: case 0x0943: case 0x0947:
        case 0x0948: case 0x094B: case 0x094C: case 0x0902: case 0x003A: case 0x0901: case 0x0945:
            return true;
        default:
            return false;
    }
}

std::u32string QuickUnicodeToKrutidev::UnicodeToKrutiDev(std::u32string_view unicode) {
    std::u32string s(unicode);
    PairQuotes(s, U'\'', U'^', U'*');
    PairQuotes(s, U'"', U'\u00DF', U'\u00DE');
    if (Contains(s, kShortI)) {
        ShortIMover(s).Run();
    }
    if (s.find(U"\u0930\u094D") != std::u32string::npos) {
        RephMover(s).Run();
    }
    return ApplyTable(s);
}

std::string QuickUnicodeToKrutidev::UnicodeToKrutiDev(std::string_view unicodeUtf8) {
    return Utf8::Encode(UnicodeToKrutiDev(Utf8::Decode(unicodeUtf8)));
}

std::string QuickUnicodeToKrutidev::ReplaceFirstOccurrence(std::string_view source, std::string_view find,
                                                           std::string_view replace) {
    std::string out(source);
    const auto at = out.find(find);
    if (at != std::string::npos) {
        out.replace(at, find.size(), replace);
    }
    return out;
}

std::u32string QuickUnicodeToKrutidev::ReplaceFirstOccurrence(std::u32string_view source,
                                                              std::u32string_view find,
                                                              std::u32string_view replace) {
    std::u32string out(source);
    const auto at = out.find(find);
    if (at != std::u32string::npos) {
        out.replace(at, find.size(), replace);
    }
    return out;
}

}  // namespace i18n
