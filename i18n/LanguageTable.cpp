/*
 * Turns tab-separated text into per-language key-to-text maps and answers lookups on them. Load
 * reads a file whole and hands it to Parse, which goes through it once: the first non-empty line
 * fixes the language order, and later entries are stored by that order. Faults are collected as
 * parsing goes on, and a single one withholds the table. GetValue builds on Find, expanding line
 * breaks and placeholders at each call, so the maps keep the raw cells.
 */
#include "i18n/LanguageTable.h"

#include <fstream>
#include <sstream>

#include "i18n/CompositeFormat.h"

namespace i18n {

namespace {

// The cells are views into `line`. A trailing tab yields a last empty cell, so "a\t" gives "a" and
// "", which lets an empty last translation still count as present.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) {
            return cells;
        }
        from = tab + 1;
    }
}

std::string ResolveLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text, or stands before another character, is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::string LanguageTable::Problem::Describe() const {
    if (line == 0) {
        return file + ": " + fault;
    }
    return file + ":" + std::to_string(line) + ": " + fault;
}

LanguageTable::ParseResult LanguageTable::Parse(std::string_view text, std::string_view fileName) {
    ParseResult result;
    auto owned = std::make_shared<LanguageTable>();
    LanguageTable& table = *owned;
    const std::string file(fileName);
    auto problem = [&](std::size_t line, std::string fault) {
        result.problems.push_back(Problem{file, line, std::move(fault)});
    };

    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // an editor's byte-order mark is not part of the first heading
    }

    // The keys are views into `text`, which must outlive the parse; the table itself stores
    // copies.
    std::unordered_map<std::string_view, std::size_t> firstLineOfKey;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        ++lineNumber;
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(i, end - i);
        i = end;
        if (i < text.size()) {
            // CR LF counts as one line end, or the reported line numbers would double. In
            // "a\r\nb", `end` is 1 and `i` moves to 3.
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        }
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> cells = SplitCells(line);

        if (!headerSeen) {
            headerSeen = true;
            for (std::string_view heading : cells) {
                if (const auto code = ParseLanguageCode(heading)) {
                    bool repeated = false;
                    for (LanguageCode known : table._availableLangs) {
                        repeated = repeated || known == *code;
                    }
                    if (repeated) {
                        problem(lineNumber, "language " + std::string(heading) + " is named twice in the header");
                    } else {
                        table._availableLangs.push_back(*code);
                    }
                }
            }
            if (table._availableLangs.empty()) {
                problem(lineNumber, "the header names no language (expected headings such as EN and HI)");
            }
        }
        if (line.front() != '^') {
            continue;
        }

        const std::string_view key = cells[0];
        // With EN and HI an entry needs 3 cells: "^a\tYes" is reported, while cells past the third
        // are ignored.
        const std::size_t needed = table._availableLangs.size() + 1;
        if (cells.size() < needed) {
            problem(lineNumber, "entry " + std::string(key) + " has " + std::to_string(cells.size()) +
                                    " cells, needs " + std::to_string(needed));
            continue;
        }
        // Only entries with enough cells get here, so a short one never makes a later entry a
        // repeat.
        const auto [first, inserted] = firstLineOfKey.emplace(key, lineNumber);
        if (!inserted) {
            problem(lineNumber,
                    "repeated key " + std::string(key) + " (first on line " + std::to_string(first->second) + ")");
            continue;
        }
        for (std::size_t k = 0; k < table._availableLangs.size(); ++k) {
            const std::string_view cell = cells[k + 1];
            // The space keeps an untranslated cell from being empty, which GetValue would treat as
            // a missing key.
            table._langs[static_cast<std::size_t>(table._availableLangs[k])].emplace(
                std::string(key), cell.empty() ? std::string(" ") : std::string(cell));
        }
    }
    if (!headerSeen) {
        problem(0, "the file is empty: it needs a header line");
    }
    if (result.problems.empty()) {
        result.table = std::move(owned);
    }
    return result;
}

LanguageTable::ParseResult LanguageTable::Load(const std::string& path) {
    // Binary mode leaves the line ends for Parse to handle.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ParseResult result;
        result.problems.push_back(Problem{path, 0, "cannot be read"});
        return result;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return Parse(content.str(), path);
}

// The key includes its leading "^", as stored. The pointer refers into the table and is valid only
// while the table lives.
const std::string* LanguageTable::Find(LanguageCode lang, std::string_view key) const {
    if (!IsLanguageCode(lang)) {
        return nullptr;
    }
    const Texts& texts = _langs[static_cast<std::size_t>(lang)];
    const auto found = texts.find(key);
    return found == texts.end() ? nullptr : &found->second;
}

std::size_t LanguageTable::KeyCount(LanguageCode lang) const {
    return IsLanguageCode(lang) ? _langs[static_cast<std::size_t>(lang)].size() : 0;
}

std::string LanguageTable::GetValue(LanguageCode lang, std::string_view key, const std::vector<std::string>* params,
                                    std::string_view noTranslationText) const {
    const std::string* stored = Find(lang, key);
    if (stored != nullptr && !stored->empty()) {
        std::string text = ResolveLineBreaks(*stored);
        if (params != nullptr && !params->empty()) {
            // Line breaks are resolved first, so a "\n" pair inside a parameter stays literal.
            // Without parameters, braces in the text stay untouched.
            text = CompositeFormat::Format(text, *params);
        }
        return text;
    }
    if (key.empty()) {
        return {};
    }
    // With "{0} missing" and the key "^a" this gives "^a missing".
    return CompositeFormat::Format(noTranslationText, {std::string(key)});
}

}  // namespace i18n
