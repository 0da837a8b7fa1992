#include "i18n/tests/KrutidevReference.h"

#include "i18n/QuickUnicodeToKrutidev.h"

namespace i18n::testing {

namespace {

using Q = QuickUnicodeToKrutidev;
constexpr auto npos = std::u32string::npos;

// Left to right, without overlap, no rescan of what was written.
std::u32string ReplaceAll(const std::u32string& s, const std::u32string& find, const std::u32string& with) {
    std::u32string out;
    std::size_t from = 0;
    for (std::size_t at = s.find(find); at != npos; at = s.find(find, from)) {
        out.append(s, from, at - from);
        out += with;
        from = at + find.size();
    }
    out.append(s, from, npos);
    return out;
}

}  // namespace

std::u32string ReferenceUnicodeToKrutiDev(std::u32string s) {
    // Straight single quotes, then straight double quotes, in pairs.
    while (s.find(U'\'') != npos) {
        s = Q::ReplaceFirstOccurrence(s, U"'", U"^");
        s = Q::ReplaceFirstOccurrence(s, U"'", U"*");
    }
    while (s.find(U'"') != npos) {
        s = Q::ReplaceFirstOccurrence(s, U"\"", U"\u00DF");
        s = Q::ReplaceFirstOccurrence(s, U"\"", U"\u00DE");
    }

    // Short-i.
    const char32_t shortI = 0x093F;
    const char32_t virama = 0x094D;
    std::size_t i = s.find(shortI);
    while (i != npos) {
        if (i == 0) {
            s[0] = U'f';
            i = s.find(shortI, 1);
            continue;
        }
        const char32_t c = s[i - 1];
        s = ReplaceAll(s, {c, shortI}, {U'f', c});
        std::size_t pos = i - 1;
        while (pos >= 2 && s[pos - 1] == virama) {
            const char32_t c2 = s[pos - 2];
            s = ReplaceAll(s, {c2, virama, U'f'}, {U'f', c2, virama});
            pos -= 2;
        }
        i = s.find(shortI, pos + 1);
    }

    // Reph.
    s += U"  ";
    for (;;) {
        const std::size_t a = s.find(U"\u0930\u094D");
        if (a == npos || a == 0 || a + 2 >= s.size()) {
            break;
        }
        std::u32string t(1, s[a + 2]);
        for (std::size_t k = a + 3; k < s.size() && Q::IsRephVowelSign(s[k]); ++k) {
            t += s[k];
        }
        s = ReplaceAll(s, U"\u0930\u094D" + t, t + U"Z");
    }
    // The padding is the last two spaces: spaces only move left past a reph.
    for (int removed = 0; removed < 2; ++removed) {
        s.erase(s.rfind(U' '), 1);
    }

    // Table, each entry until it no longer occurs.
    for (std::size_t k = 0; k < Q::kEntryCount; ++k) {
        const std::u32string from(Q::array_one[k]);
        const std::u32string to(Q::array_two[k]);
        while (s.find(from) != npos) {
            s = ReplaceAll(s, from, to);
        }
    }
    return s;
}

}  // namespace i18n::testing
