#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/LanguageCode.h"

namespace i18n {

// The parsed language file: one key-to-text table per language code.
//
// Format: UTF-8, one record per line (CR LF, LF or CR), empty lines dropped, cells
// split by one tab. The first line is the header; each header cell that is a
// language code name adds that language, and the n-th language so named reads
// cell n of every entry. Lines beginning with "^" are entries, cell 0 the key;
// an empty cell stores " ". Everything else is ignored.
class LanguageTable {
public:
    struct Problem {
        std::string file;
        std::size_t line = 0;  // 0: the file as a whole
        std::string fault;
        std::string Describe() const;
    };

    struct ParseResult {
        std::shared_ptr<const LanguageTable> table;  // set only when there are no problems
        std::vector<Problem> problems;               // every fault of the file, in line order
    };

    static ParseResult Parse(std::string_view text, std::string_view fileName);
    static ParseResult Load(const std::string& path);

    const std::vector<LanguageCode>& AvailableLangs() const { return _availableLangs; }
    const std::string* Find(LanguageCode lang, std::string_view key) const;
    std::size_t KeyCount(LanguageCode lang) const;

    // The stored text with "\n" pairs made line breaks and, when parameters are
    // given, the placeholders filled; the empty key gives ""; a missing key gives
    // `noTranslationText` with the key in place of "{0}".
    std::string GetValue(LanguageCode lang, std::string_view key, const std::vector<std::string>* params,
                         std::string_view noTranslationText) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Texts = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    std::array<Texts, kLanguageCount> _langs;
    std::vector<LanguageCode> _availableLangs;
};

}  // namespace i18n
