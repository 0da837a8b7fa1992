// vandrel-tool: content tools for authors and translators.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/Version.h"
#include "i18n/LanguageCode.h"
#include "i18n/LanguageTable.h"
#include "i18n/QuickKrutidevToUnicode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

// Converts standard input to standard output as raw bytes and returns the exit code: 1 when
// reading or writing fails, else 0.
int RunKrutidev(bool reverse) {
    std::string input;
    char buffer[1 << 16];
    // fread gives 0 both at the end of the input and on an error; the ferror test after the loop
    // tells them apart, so a broken read is not converted as if it were complete.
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
    // fwrite may only fill a buffer, so the flush is part of the check: a full disk can show up
    // there first.
    const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int RunLangCheck(const std::string& file) {
    const auto result = i18n::LanguageTable::Load(file);
    // Problems are printed whether or not a table came back; only a missing table makes the file
    // invalid.
    for (const auto& problem : result.problems) {
        std::cerr << problem.Describe() << '\n';
    }
    if (!result.table) {
        std::cerr << file << ": invalid, " << result.problems.size() << " problem"
                  << (result.problems.size() == 1 ? "" : "s") << '\n';
        return 1;
    }
    const auto& langs = result.table->AvailableLangs();
    // The key count shown is that of the first language, which relies on a loaded table having at
    // least one.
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
    // Exactly one subcommand must be given, so once krutidev is ruled out at the end, lang-check
    // is the one that was parsed.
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

    CLI11_PARSE(app, argc, argv);

    if (krutidev->parsed()) {
        return RunKrutidev(reverse);
    }
    return RunLangCheck(file);
}
