// The language-file loader: any bytes give either a table or the faults that refuse it, and a
// table answers every lookup, with and without parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = i18n::LanguageTable::Parse(text, "fuzz.tsv");
    if ((result.table != nullptr) == !result.problems.empty()) std::abort();
    for (const auto& p : result.problems) (void)p.Describe();
    if (!result.table) return 0;
    const std::vector<std::string> params = {"Asha", "{1}", ""};
    // Every key of the file, read back in every language it names and in one it does not.
    std::size_t start = 0;
    for (int lines = 0; start < text.size() && lines < 64; ++lines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::string key(line.substr(0, line.find('\t')));
        for (const auto lang : result.table->AvailableLangs()) {
            (void)result.table->Find(lang, key);
            (void)result.table->GetValue(lang, key, &params, "Translation missing for {0}");
            (void)result.table->GetValue(lang, key, nullptr, "{0}");
        }
        (void)result.table->GetValue(i18n::LanguageCode::PL, key, &params, "missing {0}");
        start = end + 1;
    }
    return 0;
}
