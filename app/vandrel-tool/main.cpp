// vandrel-tool: content tools for authors and translators.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/Version.h"
#include "i18n/LanguageCode.h"
#include "i18n/LanguageTable.h"
#include "i18n/QuickKrutidevToUnicode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

int RunKrutidev(bool reverse) {
    std::string input;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        input.append(buffer, got);
    }
    if (std::ferror(stdin)) {
        std::fputs("krutidev: cannot read standard input\n", stderr);
        return 1;
    }
    // The whole input at once: quote pairs may span lines.
    const std::string output = reverse ? i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(input)
                                       : i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(input);
    const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The code of a line without its "//" comment (an example key in a comment is no use of it).
std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Every "^key" text literal of the C++ sources under the folders (tests left out: they use keys of
// their own), with the first place it is used. A literal that ends in "_" is the stem of keys
// made at run time and is not a key itself.
std::map<std::string, std::string> KeysUsedIn(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    static const std::regex literal(R"re("(\^[A-Za-z0-9_]*[A-Za-z0-9])")re");
    std::map<std::string, std::string> used;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            if (it->is_directory() && (path.filename() == "tests" || path.filename() == "fuzz")) {
                it.disable_recursion_pending();
                continue;
            }
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            std::ifstream in(path);
            std::string line;
            for (std::size_t number = 1; std::getline(in, line); ++number) {
                line = WithoutComment(line);
                for (std::sregex_iterator m(line.begin(), line.end(), literal), none; m != none; ++m) {
                    used.emplace((*m)[1].str(), path.string() + ":" + std::to_string(number));
                }
            }
        }
    }
    return used;
}

int RunLangCheck(const std::string& file, const std::vector<std::string>& sources) {
    auto result = i18n::LanguageTable::Load(file);
    if (result.table && !sources.empty()) {
        // A key that a screen shows must read in every language the table has, or a Hindi
        // player meets the English fallback.
        for (const auto& [key, where] : KeysUsedIn(sources)) {
            for (const auto lang : result.table->AvailableLangs()) {
                const std::string* text = result.table->Find(lang, key);
                // An empty cell is kept as one space.
                if (text == nullptr || text->find_first_not_of(' ') == std::string::npos)
                    result.problems.push_back(
                        {file, 0,
                         "key " + key + " used at " + where + " has no " + i18n::LanguageCodeName(lang) + " text"});
            }
        }
        if (!result.problems.empty()) result.table.reset();
    }
    for (const auto& problem : result.problems) {
        std::cerr << problem.Describe() << '\n';
    }
    if (!result.table) {
        std::cerr << file << ": invalid, " << result.problems.size() << " problem"
                  << (result.problems.size() == 1 ? "" : "s") << '\n';
        return 1;
    }
    const auto& langs = result.table->AvailableLangs();
    std::cout << file << ": valid, " << result.table->KeyCount(langs.front()) << " keys, languages";
    for (const auto lang : langs) {
        std::cout << ' ' << i18n::LanguageCodeName(lang);
    }
    std::cout << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vandrel content tools"};
    app.set_version_flag("--version", "vandrel-tool " VANDREL_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    app.require_subcommand(1);

    auto* krutidev = app.add_subcommand("krutidev",
                                        "Convert Unicode Hindi (UTF-8) from standard input to "
                                        "Krutidev on standard output");
    bool reverse = false;
    krutidev->add_flag("--reverse", reverse,
                       "Krutidev from standard input to Unicode Hindi (UTF-8) on standard output");
    std::string file;
    auto* langCheck = app.add_subcommand("lang-check",
                                         "Validate a language file: repeated keys and short "
                                         "entry lines, each with its line number");
    langCheck->add_option("FILE", file, "the tab-separated language file")->required();
    std::vector<std::string> sources;
    langCheck->add_option("--sources", sources,
                          "folders of C++ sources whose \"^key\" texts must each have a text in every language");

    CLI11_PARSE(app, argc, argv);

    if (krutidev->parsed()) {
        return RunKrutidev(reverse);
    }
    return RunLangCheck(file, sources);
}
