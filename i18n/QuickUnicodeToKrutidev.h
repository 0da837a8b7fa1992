/*
 * Holds the rewrite table that turns Devanagari text into the character codes a Krutidev font
 * draws, and declares the conversion built on it. The two arrays are one table split into columns:
 * row n of array_one is what to look for, row n of array_two is what takes its place. Rows act in
 * order on text that earlier rows have already changed, so a row's position matters as much as its
 * partner. The tables are compile-time constants and the functions are static, so callers need no
 * object and no set-up before converting.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace i18n {

// Unicode Devanagari to the Krutidev font encoding. Stateless.
//
// The conversion is a fixed sequence of rewrites (quotes, short-i, reph, then the
// table below in order). Every rewrite is defined as "replace all occurrences",
// which done naively costs a full pass per rewrite; UnicodeToKrutiDev keeps
// indexes of the patterns instead so its cost follows the text's length.
class QuickUnicodeToKrutidev {
public:
    // The row count that both arrays are checked against below the class. A new rewrite needs its
    // input in array_one, its output at the same position in array_two and this number raised; the
    // trailing row numbers are plain comments and have to be renumbered by hand. A sequence must
    // stand before the rows that match its parts. For example U+0924 U+094D U+0924 is caught whole
    // by row 42 and becomes D9 6B. Placed after row 119 it would never match, because rows 118 and
    // 119 would already have turned the text into 52 72.
    static constexpr std::size_t kEntryCount = 170;

    // Unicode inputs and their Krutidev outputs, paired by position, applied in order.
    // The order matters: longer sequences come before their parts.
    static constexpr auto array_one = std::to_array<std::u32string_view>({
        U"\x2018",                // 1
        U"\x2019",                // 2
        U"\x201C",                // 3
        U"\x201D",                // 4
        U"\x28",                  // 5
        U"\x29",                  // 6
        U"\x7B",                  // 7
        U"\x7D",                  // 8
        U"\x3D",                  // 9
        U"\x964",                 // 10
        U"\x3F",                  // 11
        U"\x2D",                  // 12
        U"\xB5",                  // 13
        U"\x970",                 // 14
        U"\x2C",                  // 15
        U"\x2E",                  // 16
        U"\x94D\x20",             // 17
        U"\x966",                 // 18
        U"\x967",                 // 19
        U"\x968",                 // 20
        U"\x969",                 // 21
        U"\x96A",                 // 22
        U"\x96B",                 // 23
        U"\x96C",                 // 24
        U"\x96D",                 // 25
        U"\x96E",                 // 26
        U"\x96F",                 // 27
        U"\x78",                  // 28
        U"\x92B\x93C\x94D",       // 29
        U"\x915\x93C",            // 30
        U"\x916\x93C",            // 31
        U"\x917\x93C",            // 32
        U"\x91C\x93C\x94D",       // 33
        U"\x91C\x93C",            // 34
        U"\x921\x93C",            // 35
        U"\x922\x93C",            // 36
        U"\x92B\x93C",            // 37
        U"\x92F\x93C",            // 38
        U"\x931",                 // 39
        U"\x929",                 // 40
        U"\x924\x94D\x924\x94D",  // 41
        U"\x924\x94D\x924",       // 42
        U"\x915\x94D\x924",       // 43
        U"\x926\x943",            // 44
        U"\x915\x943",            // 45
        U"\x939\x94D\x928",       // 46
        U"\x939\x94D\x92F",       // 47
        U"\x939\x943",            // 48
        U"\x939\x94D\x92E",       // 49
        U"\x939\x94D\x930",       // 50
        U"\x939\x94D",            // 51
        U"\x926\x94D\x926",       // 52
        U"\x915\x94D\x937\x94D",  // 53
        U"\x915\x94D\x937",       // 54
        U"\x924\x94D\x930\x94D",  // 55
        U"\x924\x94D\x930",       // 56
        U"\x91C\x94D\x91E",       // 57
        U"\x91B\x94D\x92F",       // 58
        U"\x91F\x94D\x92F",       // 59
        U"\x920\x94D\x92F",       // 60
        U"\x921\x94D\x92F",       // 61
        U"\x922\x94D\x92F",       // 62
        U"\x926\x94D\x92F",       // 63
        U"\x926\x94D\x935",       // 64
        U"\x936\x94D\x930",       // 65
        U"\x91F\x94D\x930",       // 66
        U"\x921\x94D\x930",       // 67
        U"\x922\x94D\x930",       // 68
        U"\x91B\x94D\x930",       // 69
        U"\x915\x94D\x930",       // 70
        U"\x92B\x94D\x930",       // 71
        U"\x926\x94D\x930",       // 72
        U"\x92A\x94D\x930",       // 73
        U"\x917\x94D\x930",       // 74
        U"\x930\x941",            // 75
        U"\x930\x942",            // 76
        U"\x94D\x930",            // 77
        U"\x913",                 // 78
        U"\x914",                 // 79
        U"\x906",                 // 80
        U"\x905",                 // 81
        U"\x908",                 // 82
        U"\x907",                 // 83
        U"\x909",                 // 84
        U"\x90A",                 // 85
        U"\x910",                 // 86
        U"\x90F",                 // 87
        U"\x90B",                 // 88
        U"\x915\x94D",            // 89
        U"\x915",                 // 90
        U"\x915\x94D\x915",       // 91
        U"\x916\x94D",            // 92
        U"\x916",                 // 93
        U"\x917\x94D",            // 94
        U"\x917",                 // 95
        U"\x918\x94D",            // 96
        U"\x918",                 // 97
        U"\x919",                 // 98
        U"\x91A\x948",            // 99
        U"\x91A\x94D",            // 100
        U"\x91A",                 // 101
        U"\x91B",                 // 102
        U"\x91C\x94D",            // 103
        U"\x91C",                 // 104
        U"\x91D\x94D",            // 105
        U"\x91D",                 // 106
        U"\x91E",                 // 107
        U"\x91F\x94D\x91F",       // 108
        U"\x91F\x94D\x920",       // 109
        U"\x91F",                 // 110
        U"\x920",                 // 111
        U"\x921\x94D\x921",       // 112
        U"\x921\x94D\x922",       // 113
        U"\x921",                 // 114
        U"\x922",                 // 115
        U"\x923\x94D",            // 116
        U"\x923",                 // 117
        U"\x924\x94D",            // 118
        U"\x924",                 // 119
        U"\x925\x94D",            // 120
        U"\x925",                 // 121
        U"\x926\x94D\x927",       // 122
        U"\x926",                 // 123
        U"\x927\x94D",            // 124
        U"\x927",                 // 125
        U"\x928\x94D",            // 126
        U"\x928",                 // 127
        U"\x92A\x94D",            // 128
        U"\x92A",                 // 129
        U"\x92B\x94D",            // 130
        U"\x92B",                 // 131
        U"\x92C\x94D",            // 132
        U"\x92C",                 // 133
        U"\x92D\x94D",            // 134
        U"\x92D",                 // 135
        U"\x92E\x94D",            // 136
        U"\x92E",                 // 137
        U"\x92F\x94D",            // 138
        U"\x92F",                 // 139
        U"\x930",                 // 140
        U"\x932\x94D",            // 141
        U"\x932",                 // 142
        U"\x933",                 // 143
        U"\x935\x94D",            // 144
        U"\x935",                 // 145
        U"\x936\x94D",            // 146
        U"\x936",                 // 147
        U"\x937\x94D",            // 148
        U"\x937",                 // 149
        U"\x938\x94D",            // 150
        U"\x938",                 // 151
        U"\x939",                 // 152
        U"\x911",                 // 153
        U"\x949",                 // 154
        U"\x94B",                 // 155
        U"\x94C",                 // 156
        U"\x93E",                 // 157
        U"\x940",                 // 158
        U"\x941",                 // 159
        U"\x942",                 // 160
        U"\x943",                 // 161
        U"\x947",                 // 162
        U"\x948",                 // 163
        U"\x902",                 // 164
        U"\x901",                 // 165
        U"\x903",                 // 166
        U"\x945",                 // 167
        U"\x93D",                 // 168
        U"\x94D\x20",             // 169
        U"\x94D",                 // 170
    });
    // Many outputs are ASCII characters that are also inputs in array_one, which is why the
    // punctuation rows come first. Row 12 turns '-' into '&' before row 16 turns '.' into '-', so
    // a full stop ends as '-'; with the two swapped it would end as '&'. In the same way row 28
    // rewrites a Latin 'x' before rows 32, 74 and 95 emit 0x78. The mapping is many to one: rows
    // 30 and 90 both give 64, so the output alone does not tell which input it came from. A hex
    // escape swallows every hex digit after it, so write each further character as its own escape.
    static constexpr auto array_two = std::to_array<std::u32string_view>({
        U"\x5E",          // 1
        U"\x2A",          // 2
        U"\xDE",          // 3
        U"\xDF",          // 4
        U"\xBC",          // 5
        U"\xBD",          // 6
        U"\xBF",          // 7
        U"\xC0",          // 8
        U"\xBE",          // 9
        U"\x41",          // 10
        U"\x5C",          // 11
        U"\x26",          // 12
        U"\x26",          // 13
        U"\x152",         // 14
        U"\x5D",          // 15
        U"\x2D",          // 16
        U"\x7E\x20",      // 17
        U"\xE5",          // 18
        U"\x192",         // 19
        U"\x201E",        // 20
        U"\x2026",        // 21
        U"\x2020",        // 22
        U"\x2021",        // 23
        U"\x2C6",         // 24
        U"\x2030",        // 25
        U"\x160",         // 26
        U"\x2039",        // 27
        U"\xDB",          // 28
        U"\xB6",          // 29
        U"\x64",          // 30
        U"\x5B\x6B",      // 31
        U"\x78",          // 32
        U"\x54",          // 33
        U"\x74",          // 34
        U"\x4D\x2B",      // 35
        U"\x3C\x2B",      // 36
        U"\x51",          // 37
        U"\x3B",          // 38
        U"\x6A",          // 39
        U"\x75",          // 40
        U"\xD9",          // 41
        U"\xD9\x6B",      // 42
        U"\xE4",          // 43
        U"\x2013",        // 44
        U"\x2014",        // 45
        U"\xE0",          // 46
        U"\xE1",          // 47
        U"\xE2",          // 48
        U"\xE3",          // 49
        U"\xBA\x7A",      // 50
        U"\xBA",          // 51
        U"\xED",          // 52
        U"\x7B",          // 53
        U"\x7B\x6B",      // 54
        U"\xAB",          // 55
        U"\x3D",          // 56
        U"\x4B",          // 57
        U"\x4E\xEE",      // 58
        U"\x56\xEE",      // 59
        U"\x42\xEE",      // 60
        U"\x4D\xEE",      // 61
        U"\x3C\xEE",      // 62
        U"\x7C",          // 63
        U"\x7D",          // 64
        U"\x4A",          // 65
        U"\x56\xAA",      // 66
        U"\x4D\xAA",      // 67
        U"\x3C\xAA\xAA",  // 68
        U"\x4E\xAA",      // 69
        U"\xD8",          // 70
        U"\xDD",          // 71
        U"\xE6",          // 72
        U"\xE7",          // 73
        U"\x78\x7A",      // 74
        U"\x23",          // 75
        U"\x3A",          // 76
        U"\x7A",          // 77
        U"\x76\x6B\x73",  // 78
        U"\x76\x6B\x53",  // 79
        U"\x76\x6B",      // 80
        U"\x76",          // 81
        U"\x62\x5A",      // 82
        U"\x62",          // 83
        U"\x6D",          // 84
        U"\xC5",          // 85
        U"\x2C\x73",      // 86
        U"\x2C",          // 87
        U"\x5F",          // 88
        U"\x44",          // 89
        U"\x64",          // 90
        U"\xF4",          // 91
        U"\x5B",          // 92
        U"\x5B\x6B",      // 93
        U"\x58",          // 94
        U"\x78",          // 95
        U"\x3F",          // 96
        U"\x3F\x6B",      // 97
        U"\xB3",          // 98
        U"\x70\x6B\x53",  // 99
        U"\x50",          // 100
        U"\x70",          // 101
        U"\x4E",          // 102
        U"\x54",          // 103
        U"\x74",          // 104
        U"\xF7",          // 105
        U"\x3E",          // 106
        U"\xA5",          // 107
        U"\xEA",          // 108
        U"\xEB",          // 109
        U"\x56",          // 110
        U"\x42",          // 111
        U"\xEC",          // 112
        U"\xEF",          // 113
        U"\x4D",          // 114
        U"\x3C",          // 115
        U"\x2E",          // 116
        U"\x2E\x6B",      // 117
        U"\x52",          // 118
        U"\x72",          // 119
        U"\x46",          // 120
        U"\x46\x6B",      // 121
        U"\x29",          // 122
        U"\x6E",          // 123
        U"\x2F",          // 124
        U"\x2F\x6B",      // 125
        U"\x55",          // 126
        U"\x75",          // 127
        U"\x49",          // 128
        U"\x69",          // 129
        U"\xB6",          // 130
        U"\x51",          // 131
        U"\x43",          // 132
        U"\x63",          // 133
        U"\x48",          // 134
        U"\x48\x6B",      // 135
        U"\x45",          // 136
        U"\x65",          // 137
        U"\xB8",          // 138
        U"\x3B",          // 139
        U"\x6A",          // 140
        U"\x59",          // 141
        U"\x79",          // 142
        U"\x47",          // 143
        U"\x4F",          // 144
        U"\x6F",          // 145
        U"\x27",          // 146
        U"\x27\x6B",      // 147
        U"\x22",          // 148
        U"\x22\x6B",      // 149
        U"\x4C",          // 150
        U"\x6C",          // 151
        U"\x67",          // 152
        U"\x76\x201A",    // 153
        U"\x201A",        // 154
        U"\x6B\x73",      // 155
        U"\x6B\x53",      // 156
        U"\x6B",          // 157
        U"\x68",          // 158
        U"\x71",          // 159
        U"\x77",          // 160
        U"\x60",          // 161
        U"\x73",          // 162
        U"\x53",          // 163
        U"\x61",          // 164
        U"\xA1",          // 165
        U"\x25",          // 166
        U"\x57",          // 167
        U"\xB7",          // 168
        U"\x7E\x20",      // 169
        U"\x7E",          // 170
    });

    // Convert a text once only: the result is not a fixed point. A '.' comes out as '-', and a
    // second pass would turn that into '&'. Latin text is affected too, since the table rewrites
    // 'x', '=' and brackets wherever they stand. The steps before the table cannot be dropped or
    // moved behind it. U+093F, the short-i sign, has no row at all, and a reph left to the table
    // would be split: U+0930 U+094D U+092E would become 6A 7E 65 through rows 140, 170 and 137,
    // with nothing moved behind the consonant.
    static std::string UnicodeToKrutiDev(std::string_view unicodeUtf8);
    static std::u32string UnicodeToKrutiDev(std::u32string_view unicode);

    // `source` with its first ordinal occurrence of `find` replaced; unchanged if absent.
    static std::string ReplaceFirstOccurrence(std::string_view source, std::string_view find, std::string_view replace);
    // The same operation counted in code points instead of bytes. One call makes one replacement:
    // in U+0924 U+0924, replacing U+0924 by 72 gives 72 U+0924, and the second letter stays. This
    // differs from the table rewrites, which replace every occurrence, so it is no substitute for
    // a row. The result is a new string and the views are only read. All three parameters have the
    // same type, so exchanging find and replace still compiles; keep the order source, find,
    // replace.
    static std::u32string ReplaceFirstOccurrence(std::u32string_view source, std::u32string_view find,
                                                 std::u32string_view replace);

    // The vowel signs (and the colon) that travel with a consonant when a reph moves behind it.
    static bool IsRephVowelSign(char32_t c);
};

// The sizes are deduced from the lists, so a lost or extra line fails the build.
static_assert(QuickUnicodeToKrutidev::array_one.size() == QuickUnicodeToKrutidev::kEntryCount);
// Together the two checks guarantee that each input row has an output row at the same index, so
// one index can walk both arrays without a bounds test on the second. They compare counts and
// nothing else: two exchanged lines, or a line dropped in one place and another added elsewhere in
// the same array, still build. After an edit, compare the row numbers at the end of the lines as
// well, for instance that row 77, U+094D U+0930, still faces 7A.
static_assert(QuickUnicodeToKrutidev::array_two.size() == QuickUnicodeToKrutidev::kEntryCount);

}  // namespace i18n
