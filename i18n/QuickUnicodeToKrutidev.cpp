#include "i18n/QuickUnicodeToKrutidev.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/services/Utf8.h"

namespace i18n {

namespace {

constexpr char32_t kShortI = 0x093F;
constexpr char32_t kVirama = 0x094D;
constexpr char32_t kRa = 0x0930;
// Positions are 32-bit: half the memory traffic of the big per-character arrays.
using Pos = std::uint32_t;
constexpr Pos kNone = std::numeric_limits<Pos>::max();

using Bucket = std::vector<Pos>;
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

// Buckets are mostly in text order already (filed left to right), with a short
// unsorted tail of later filings: sort only the tail and merge, so a large bucket
// costs its length, not its length times its logarithm.
void SortUnique(Bucket& positions) {
    const auto sortedEnd = std::is_sorted_until(positions.begin(), positions.end());
    if (sortedEnd != positions.end()) {
        std::sort(sortedEnd, positions.end());
        std::inplace_merge(positions.begin(), sortedEnd, positions.end());
    }
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// The short-i sign is written before its cluster. Each sign found rewrites every
// "c ि" of the text at once and then every "c2 ् f" of the text while walking
// left over a conjunct; those global rewrites also touch other places of the text,
// so they are kept exactly, but each one visits only the places where its pattern
// stands instead of scanning the whole text. Every rewrite keeps the length.
class ShortIMover {
public:
    explicit ShortIMover(std::u32string& text) : s(text) {
        for (Pos p = 0; p < s.size(); ++p) {
            if (s[p] == kShortI) {
                shortIs.push_back(p);
            }
            RegisterLeftOfShortI(p);
            RegisterClusterBeforeF(p);
        }
    }

    void Run() {
        Pos i = NextShortI();
        while (i != kNone) {
            if (i == 0) {
                s[0] = U'f';
                Touched(0, 1);
                i = NextShortI();
                continue;
            }
            ReplaceLeftOfShortI(i - 1);
            Pos pos = i - 1;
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
    Pos NextShortI() {
        while (cursor < shortIs.size() && s[shortIs[cursor]] != kShortI) {
            ++cursor;
        }
        return cursor < shortIs.size() ? shortIs[cursor] : kNone;
    }

    // "c ि" standing at p - 1, filed under c.
    void RegisterLeftOfShortI(Pos p) {
        if (p >= 1 && p < s.size() && s[p] == kShortI) {
            leftOfShortI[s[p - 1]].push_back(p - 1);
        }
    }

    // "c2 ् f" standing at p, filed under c2.
    void RegisterClusterBeforeF(Pos p) {
        if (p + 2 < s.size() && s[p + 1] == kVirama && s[p + 2] == U'f') {
            clusterBeforeF[s[p]].push_back(p);
        }
    }

    // Patterns are at most three long, so a change to [from, to) can only create
    // patterns starting from two places before it.
    void Touched(Pos from, Pos to) {
        const Pos first = from >= 2 ? from - 2 : 0;
        for (Pos p = first; p <= to && p < s.size(); ++p) {
            RegisterLeftOfShortI(p);
            RegisterClusterBeforeF(p);
        }
    }

    // Replace-all of a fixed pattern: the occurrences standing now, left to right,
    // without overlap. One sweep does it: a rewrite only changes its own span, and
    // the next occurrence taken starts past it.
    // `known` is the occurrence that triggered the call; it is always considered, so a
    // filing slip can never stall the loop.
    template <typename Matches, typename Rewrite>
    void ReplaceAll(Buckets& buckets, char32_t key, Pos known, Pos length, Matches matches, Rewrite rewrite) {
        Bucket candidates = TakeBucket(buckets, key);
        candidates.push_back(known);
        SortUnique(candidates);
        Pos end = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            Prefetch(candidates, k);
            const Pos p = candidates[k];
            if (p >= end && matches(p)) {
                rewrite(p);
                Touched(p, p + length);
                end = p + length;
            }
        }
    }

    // Candidates lie far apart in a long text; asking for the next few early hides
    // most of the memory latency.
    void Prefetch(const Bucket& candidates, std::size_t k) const {
        if (k + 8 < candidates.size()) {
            __builtin_prefetch(s.data() + candidates[k + 8], 1);
        }
    }

    // Every "c ि" becomes "f c", c being the character at `at`.
    void ReplaceLeftOfShortI(Pos at) {
        const char32_t c = s[at];
        ReplaceAll(
            leftOfShortI, c, at, 2, [&](Pos p) { return s[p] == c && s[p + 1] == kShortI; },
            [&](Pos p) {
                s[p] = U'f';
                s[p + 1] = c;
            });
    }

    // Every "c2 ् f" becomes "f c2 ्", c2 being the character at `at`.
    void ReplaceClusterBeforeF(Pos at) {
        const char32_t c2 = s[at];
        ReplaceAll(
            clusterBeforeF, c2, at, 3, [&](Pos p) { return s[p] == c2 && s[p + 1] == kVirama && s[p + 2] == U'f'; },
            [&](Pos p) {
                s[p] = U'f';
                s[p + 1] = c2;
                s[p + 2] = kVirama;
            });
    }

    std::u32string& s;
    std::vector<Pos> shortIs;
    Pos cursor = 0;
    Buckets leftOfShortI;
    Buckets clusterBeforeF;
};

// The reph (र् at the start of a cluster) is written after the cluster it crowns.
// Each round takes the first र्, reads the consonant and vowel signs t after it and
// rewrites every "र् t" of the text to "t Z". A rewrite shortens the text by one, so
// the text stays in its array with removed slots marked: array order is text order.
// Each र् is filed under the character after its virama.
class RephMover {
public:
    explicit RephMover(std::u32string& text) : s(text) {
        s.append(U"  ");
        const Pos n = s.size();
        alive.assign(n, 1);
        for (Pos p = 0; p < n; ++p) {
            if (IsReph(p)) {
                initialRephs.push_back(p);
                File(p);
            }
        }
    }

    void Run() {
        std::vector<Pos> run;
        for (;;) {
            const Pos a = FirstReph();
            // Slot 0 is never removed, so "first in the text" is slot 0.
            if (a == kNone || a == 0) {
                break;
            }
            const Pos head = Next(Next(a));
            if (head == kNone) {
                break;
            }
            run.clear();
            run.push_back(head);
            for (Pos q = Next(head); q != kNone && QuickUnicodeToKrutidev::IsRephVowelSign(s[q]); q = Next(q)) {
                run.push_back(q);
            }
            std::u32string t;
            for (Pos q : run) {
                t.push_back(s[q]);
            }
            ReplaceAll(a, t);
        }
        Finish();
    }

private:
    // Removed slots are rare and scattered (one per rewrite), so stepping over
    // them is cheaper than keeping links for every character.
    Pos Next(Pos p) const {
        if (p == kNone) {
            return kNone;
        }
        for (Pos q = p + 1; q < alive.size(); ++q) {
            if (alive[q]) {
                return q;
            }
        }
        return kNone;
    }
    Pos Prev(Pos p) const {
        if (p == kNone) {
            return kNone;
        }
        for (Pos q = p; q-- > 0;) {
            if (alive[q]) {
                return q;
            }
        }
        return kNone;
    }

    bool IsReph(Pos p) const {
        return p != kNone && alive[p] && s[p] == kRa && Next(p) != kNone && s[Next(p)] == kVirama;
    }

    void File(Pos p) {
        const Pos after = Next(Next(p));
        if (after != kNone) {
            byFollower[s[after]].push_back(p);
        }
    }

    Pos FirstReph() {
        while (!created.empty() && !IsReph(created.top())) {
            created.pop();
        }
        while (cursor < initialRephs.size() && !IsReph(initialRephs[cursor])) {
            ++cursor;
        }
        Pos first = cursor < initialRephs.size() ? initialRephs[cursor] : kNone;
        if (!created.empty() && (first == kNone || created.top() < first)) {
            first = created.top();
        }
        return first;
    }

    // Last slot of "र् t" standing at p, or kNone when it does not stand there.
    Pos MatchEnd(Pos p, const std::u32string& t) const {
        if (!IsReph(p)) {
            return kNone;
        }
        Pos q = Next(p);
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
    void ReplaceAll(Pos first, const std::u32string& t) {
        Bucket candidates = TakeBucket(byFollower, t[0]);
        candidates.push_back(first);
        SortUnique(candidates);
        // One sweep: a rewrite changes only its own span, and the next match taken
        // starts past it.
        Pos lastEnd = kNone;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (k + 8 < candidates.size()) {
                __builtin_prefetch(s.data() + candidates[k + 8], 1);
                __builtin_prefetch(alive.data() + candidates[k + 8], 1);
            }
            const Pos p = candidates[k];
            const Pos end = (lastEnd == kNone || p > lastEnd) ? MatchEnd(p, t) : kNone;
            if (end != kNone) {
                Rewrite(p, t);
                lastEnd = end;
            } else if (IsReph(p)) {
                // Still a reph, just not this one: it stays filed for a later round.
                File(p);
            }
        }
    }

    // "र् t" -> "t Z": shift t two slots left, write Z, remove the last slot.
    void Rewrite(Pos p, const std::u32string& t) {
        slots.clear();
        for (Pos q = p, k = 0; k < t.size() + 2; ++k, q = Next(q)) {
            slots.push_back(q);
        }
        for (Pos k = 0; k < t.size(); ++k) {
            s[slots[k]] = t[k];
        }
        s[slots[t.size()]] = U'Z';
        Unlink(slots.back());

        // A new र् can only start just before the rewritten run or inside it.
        Pos q = Prev(Prev(p));
        if (q == kNone) {
            q = Prev(p) == kNone ? p : Prev(p);
        }
        for (Pos k = 0; q != kNone && k < t.size() + 3; ++k, q = Next(q)) {
            if (IsReph(q)) {
                created.push(q);
                File(q);
            }
        }
    }

    void Unlink(Pos p) { alive[p] = 0; }

    // The two padding spaces are the last two spaces of the text: a space only ever
    // moves left past a र्, never past another space.
    void Finish() {
        Pos kept = 0;
        for (Pos p = 0; p < s.size(); ++p) {
            if (alive[p]) {
                s[kept++] = s[p];
            }
        }
        s.resize(kept);
        for (int removed = 0; removed < 2; ++removed) {
            s.erase(s.rfind(U' '), 1);
        }
    }

    std::u32string& s;
    std::vector<unsigned char> alive;
    std::vector<Pos> slots;
    std::vector<Pos> initialRephs;
    Pos cursor = 0;
    std::priority_queue<Pos, std::vector<Pos>, std::greater<>> created;
    Buckets byFollower;
};

// The table's inputs in a trie, so one pass finds every entry standing at every place.
constexpr std::size_t kNoChild = static_cast<std::size_t>(-1);

class TableTrie {
public:
    TableTrie() {
        nodes.emplace_back();
        for (std::size_t k = 0; k < QuickUnicodeToKrutidev::kEntryCount; ++k) {
            std::size_t node = 0;
            for (char32_t c : QuickUnicodeToKrutidev::array_one[k]) {
                std::size_t child = SearchChild(node, c);
                if (child == kNoChild) {
                    child = nodes.size();
                    nodes.emplace_back();
                    nodes[node].children.emplace_back(c, child);
                    std::sort(nodes[node].children.begin(), nodes[node].children.end());
                }
                node = child;
            }
            nodes[node].entries.push_back(static_cast<std::uint16_t>(k));
        }
        rootDirect.assign(kDirect, kNoChild);
        for (const auto& [c, child] : nodes[0].children) {
            if (c < kDirect) {
                rootDirect[c] = child;
            }
        }
    }

    std::size_t Child(std::size_t node, char32_t c) const {
        if (node == 0 && c < kDirect) {
            return rootDirect[c];
        }
        return SearchChild(node, c);
    }

    std::size_t SearchChild(std::size_t node, char32_t c) const {
        const auto& children = nodes[node].children;
        auto found = std::lower_bound(children.begin(), children.end(), std::pair<char32_t, std::size_t>(c, 0));
        return found != children.end() && found->first == c ? found->second : kNoChild;
    }

    const std::vector<std::uint16_t>& Entries(std::size_t node) const { return nodes[node].entries; }

private:
    struct Node {
        std::vector<std::pair<char32_t, std::size_t>> children;
        std::vector<std::uint16_t> entries;
    };
    // Every first character but the curly quotes lies below the end of the Devanagari block.
    static constexpr char32_t kDirect = 0x0980;
    std::vector<Node> nodes;
    std::vector<std::size_t> rootDirect;
};

// The entries run one after the other, each replacing all its occurrences. No
// output holds a character that a later input needs, so a later entry only ever
// matches characters that no earlier entry took. Matches that do not overlap do
// not compete, so the text falls into small groups of overlapping matches (about
// a word), and in each group the entries claim their places in table order.
// Output as code points, or straight to UTF-8 to save a pass over a long text.
struct CodePointSink {
    std::u32string out;
    void Reserve(std::size_t n) { out.reserve(n); }
    void Put(char32_t c) { out.push_back(c); }
    void PutEntry(std::size_t k) { out.append(QuickUnicodeToKrutidev::array_two[k]); }
};

struct Utf8Sink {
    std::string out;
    void Reserve(std::size_t n) { out.reserve(n); }
    void Put(char32_t c) { engine::Utf8::Append(out, c); }
    void PutEntry(std::size_t k) {
        static const auto encoded = [] {
            std::array<std::string, QuickUnicodeToKrutidev::kEntryCount> table;
            for (std::size_t e = 0; e < table.size(); ++e) {
                table[e] = engine::Utf8::Encode(QuickUnicodeToKrutidev::array_two[e]);
            }
            return table;
        }();
        out += encoded[k];
    }
};

template <typename Sink>
class TableApplier {
public:
    explicit TableApplier(const std::u32string& text) : s(text) {}

    auto Run() {
        static const TableTrie trie;
        out.Reserve(s.size() + s.size() / 4);
        bool inGroup = false;
        for (std::size_t p = 0; p < s.size(); ++p) {
            const std::size_t before = group.size();
            std::size_t node = 0;
            for (std::size_t q = p; q < s.size(); ++q) {
                node = trie.Child(node, s[q]);
                if (node == kNoChild) {
                    break;
                }
                for (std::uint16_t k : trie.Entries(node)) {
                    group.push_back(Match{k, p, q + 1 - p});
                }
            }
            if (!inGroup) {
                if (group.size() == before) {
                    out.Put(s[p]);
                    continue;
                }
                inGroup = true;
                groupStart = p;
                groupEnd = p;
            }
            for (std::size_t m = before; m < group.size(); ++m) {
                groupEnd = std::max(groupEnd, group[m].start + group[m].length);
            }
            if (p + 1 >= groupEnd) {
                Resolve();
                inGroup = false;
            }
        }
        return std::move(out.out);
    }

private:
    struct Match {
        std::uint16_t entry;
        std::size_t start;
        std::size_t length;
    };

    void Resolve() {
        // Table order first, then text order, as the passes would meet them.
        std::sort(group.begin(), group.end(), [](const Match& a, const Match& b) {
            return a.entry != b.entry ? a.entry < b.entry : a.start < b.start;
        });
        constexpr std::uint16_t kFree = 0xFFFF;
        constexpr std::uint16_t kTaken = 0xFFFE;
        claimedBy.assign(groupEnd - groupStart, kFree);
        std::size_t entryEnd = 0;
        for (std::size_t m = 0; m < group.size(); ++m) {
            const Match& match = group[m];
            if (m == 0 || group[m - 1].entry != match.entry) {
                entryEnd = 0;
            }
            const std::size_t at = match.start - groupStart;
            if (at < entryEnd) {
                continue;
            }
            bool free = true;
            for (std::size_t q = at; q < at + match.length && free; ++q) {
                free = claimedBy[q] == kFree;
            }
            if (!free) {
                continue;
            }
            claimedBy[at] = match.entry;
            std::fill(claimedBy.begin() + static_cast<std::ptrdiff_t>(at + 1),
                      claimedBy.begin() + static_cast<std::ptrdiff_t>(at + match.length), kTaken);
            entryEnd = at + match.length;
        }
        for (std::size_t q = 0; q < claimedBy.size(); ++q) {
            if (claimedBy[q] == kFree) {
                out.Put(s[groupStart + q]);
            } else if (claimedBy[q] != kTaken) {
                out.PutEntry(claimedBy[q]);
            }
        }
        group.clear();
    }

    const std::u32string& s;
    Sink out;
    std::vector<Match> group;
    std::vector<std::uint16_t> claimedBy;
    std::size_t groupStart = 0;
    std::size_t groupEnd = 0;
};

}  // namespace

bool QuickUnicodeToKrutidev::IsRephVowelSign(char32_t c) {
    switch (c) {
        case 0x093E:
        case 0x093F:
        case 0x0940:
        case 0x0941:
        case 0x0942:
        case 0x0943:
        case 0x0947:
        case 0x0948:
        case 0x094B:
        case 0x094C:
        case 0x0902:
        case 0x003A:
        case 0x0901:
        case 0x0945:
            return true;
        default:
            return false;
    }
}

namespace {

// Everything before the table, on the converter's own copy of the text.
void RewriteClusters(std::u32string& s) {
    if (s.size() >= kNone - 2) {
        throw std::length_error("text too long for the Krutidev conversion");
    }
    // One pass pairs both kinds of quotes (an unpaired last one opens) and looks
    // for the signs the next steps need.
    bool singleOpens = true;
    bool doubleOpens = true;
    bool hasShortI = false;
    bool hasReph = false;
    for (std::size_t p = 0; p < s.size(); ++p) {
        char32_t& c = s[p];
        if (c == U'\'') {
            c = singleOpens ? U'^' : U'*';
            singleOpens = !singleOpens;
        } else if (c == U'"') {
            c = doubleOpens ? U'\u00DF' : U'\u00DE';
            doubleOpens = !doubleOpens;
        } else if (c == kShortI) {
            hasShortI = true;
        } else if (c == kVirama && p > 0 && s[p - 1] == kRa) {
            hasReph = true;
        }
    }
    if (hasShortI) {
        ShortIMover(s).Run();
        // Moving the short-i signs can make or break a र् pair.
        hasReph = s.find(U"\u0930\u094D") != std::u32string::npos;
    }
    if (hasReph) {
        RephMover(s).Run();
    }
}

}  // namespace

std::u32string QuickUnicodeToKrutidev::UnicodeToKrutiDev(std::u32string_view unicode) {
    std::u32string s(unicode);
    RewriteClusters(s);
    return TableApplier<CodePointSink>(s).Run();
}

std::string QuickUnicodeToKrutidev::UnicodeToKrutiDev(std::string_view unicodeUtf8) {
    std::u32string s = engine::Utf8::Decode(unicodeUtf8);
    RewriteClusters(s);
    return TableApplier<Utf8Sink>(s).Run();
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

std::u32string QuickUnicodeToKrutidev::ReplaceFirstOccurrence(std::u32string_view source, std::u32string_view find,
                                                              std::u32string_view replace) {
    std::u32string out(source);
    const auto at = out.find(find);
    if (at != std::u32string::npos) {
        out.replace(at, find.size(), replace);
    }
    return out;
}

}  // namespace i18n
