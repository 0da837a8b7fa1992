// vandrel-tool: content tools for authors and translators.
#include <httplib.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "api/ProofCheck.h"
#include "app/Version.h"
#include "i18n/LanguageCode.h"
#include "i18n/LanguageTable.h"
#include "i18n/QuickKrutidevToUnicode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

// Returns 0 when all output was written and 1 on a read or write failure. Nothing is written until
// the whole input has been read.
int RunKrutidev(bool reverse) {
    std::string input;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        // Appends by count, so zero bytes in the input are kept.
        input.append(buffer, got);
    }
    // fread returns 0 both at the end of the input and on an error; without this test a broken
    // read would pass as a shorter text.
    if (std::ferror(stdin)) {
        std::fputs("krutidev: cannot read standard input\n", stderr);
        return 1;
    }
    // The whole input at once: quote pairs may span lines.
    const std::string output = reverse ? i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(input)
                                       : i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(input);
    const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
    // The flush is part of the result: buffered output may fail only when it reaches the disk or
    // pipe, and the exit code must show that.
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The code of a line without its "//" comment (an example key in a comment is no use of it).
std::string WithoutComment(const std::string& line) {
    // True while the scan is inside a string literal, where "//" is text, as in an address. Each
    // line starts afresh outside one.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Skips the character after a backslash, so an escaped quote does not end the literal.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.compare(i, 2, "//") == 0) {
            // For example, x = "a//b"; // "^Old" is cut at the second "//": the first stands
            // inside quotes.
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
    // The last character must be a letter or digit, which leaves stems out: "^Menu_Play" matches
    // and "^Menu_" does not. The captured group keeps the caret and drops the quotes.
    static const std::regex literal(R"re("(\^[A-Za-z0-9_]*[A-Za-z0-9])")re");
    std::map<std::string, std::string> used;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            if (it->is_directory() && (path.filename() == "tests" || path.filename() == "fuzz")) {
                // Must be called before the iterator moves on, as the increment would otherwise
                // enter the folder.
                it.disable_recursion_pending();
                continue;
            }
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            std::ifstream in(path);
            std::string line;
            for (std::size_t number = 1; std::getline(in, line); ++number) {
                // The match iterators below point into line, so it gets its final content before
                // they are made.
                line = WithoutComment(line);
                for (std::sregex_iterator m(line.begin(), line.end(), literal), none; m != none; ++m) {
                    // emplace leaves an existing entry alone, which keeps the first place met. The
                    // map is sorted, so problems are later reported in key order.
                    used.emplace((*m)[1].str(), path.string() + ":" + std::to_string(number));
                }
            }
        }
    }
    return used;
}

// Problems from loading and from missing keys go into one list. Whether result.table is still set
// decides between valid, exit 0, and invalid, exit 1.
int RunLangCheck(const std::string& file, const std::vector<std::string>& sources) {
    auto result = i18n::LanguageTable::Load(file);
    // Keys are looked up only in a table that loaded; without --sources the file is checked alone.
    if (result.table && !sources.empty()) {
        // A key that a screen shows must read in every language the table has, or a Hindi
        // player meets the English fallback.
        for (const auto& [key, where] : KeysUsedIn(sources)) {
            for (const auto lang : result.table->AvailableLangs()) {
                // Both a missing key and a text of nothing but spaces count as missing, once for
                // each language.
                const std::string* text = result.table->Find(lang, key);
                // An empty cell is kept as one space.
                if (text == nullptr || text->find_first_not_of(' ') == std::string::npos)
                    result.problems.push_back(
                        {file, 0,
                         "key " + key + " used at " + where + " has no " + i18n::LanguageCodeName(lang) + " text"});
            }
        }
        // Dropping the table turns missing keys into a failed check; otherwise they would be
        // listed and the command would still return 0.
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
    // The number is the key count of the first language in the table.
    std::cout << file << ": valid, " << result.table->KeyCount(langs.front()) << " keys, languages";
    for (const auto lang : langs) {
        std::cout << ' ' << i18n::LanguageCodeName(lang);
    }
    std::cout << '\n';
    return 0;
}

// What to verify and where. An id of 0 means not given; RunVerify takes the entry first, then the
// contest, then the date.
struct VerifyTarget {
    std::string server;
    std::int64_t entry = 0;
    std::int64_t contest = 0;
    std::string date;
    std::string tokenFile;
};

// The player's token: from a file or the environment, never the command line, which every
// local user can read.
std::string Token(const VerifyTarget& t) {
    // A given file wins over the environment, and its first line is the token. If it cannot be
    // read the result is empty, which RunVerify refuses.
    if (!t.tokenFile.empty()) {
        std::ifstream in(t.tokenFile);
        std::string token;
        std::getline(in, token);
        return token;
    }
    const char* env = std::getenv("VANDREL_TOKEN");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return env ? env : "";
}

// 0 verified, 1 not verified (a number, a seed or a commitment that does not agree), 2 the seed
// is not revealed yet, 3 the server could not be asked.
int RunVerify(const VerifyTarget& t) {
    std::string path;
    bool needsToken = true;
    if (t.entry > 0) {
        path = "/admin/api/Draw/GetEntryProof/" + std::to_string(t.entry);
    } else if (t.contest > 0) {
        path = "/admin/api/Draw/GetContestProof/" + std::to_string(t.contest);
    } else {
        path = "/admin/api/Draw/GetSeeds?date=" + t.date;
        // A day's seeds are asked for without a token, so a date can be checked without an
        // account.
        needsToken = false;
    }
    httplib::Client client(t.server);
    // Both timeouts are in seconds; a server that does not respond ends in exit code 3 rather than
    // a hang.
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Headers headers;
    if (needsToken) {
        const std::string token = Token(t);
        // Refused before any request is sent.
        if (token.empty()) {
            std::cerr << "verify: an entry or contest is checked with its player's token: set VANDREL_TOKEN or "
                         "give --token-file\n";
            return 3;
        }
        // The token is the whole header value, with no scheme word before it.
        headers.emplace("Authorization", token);
    }
    auto answer = client.Get(path, headers);
    // The result is empty when no HTTP response arrived at all; an error the server reports itself
    // is caught by the status test below.
    if (!answer) {
        std::cerr << "verify: " << t.server << " did not answer: " << httplib::to_string(answer.error()) << '\n';
        return 3;
    }
    if (answer->status != 200) {
        std::cerr << "verify: " << t.server << path << " answered HTTP " << answer->status << '\n';
        return 3;
    }
    // The tests run in the same order as those that chose the path, so each answer reaches the
    // checker for its kind. Change both together.
    const api::ProofVerdict v = t.entry > 0     ? api::ProofCheck::Entry(answer->body)
                                : t.contest > 0 ? api::ProofCheck::Contest(answer->body)
                                                : api::ProofCheck::Day(answer->body);
    // The details are printed before the verdict, so a failed check also shows how far it got.
    // Empty fields are left out.
    if (!v.date.empty()) std::cout << "Day " << v.date << ", commitment " << v.commitment << '\n';
    if (!v.seed.empty()) std::cout << "Seed " << v.seed << '\n';
    for (const auto& step : v.steps) std::cout << "  " << step << '\n';
    switch (v.state) {
        case api::ProofVerdict::State::Verified:
            std::cout << "Verified\n";
            return 0;
        case api::ProofVerdict::State::NotYet:
            std::cout << "Not verified yet: " << v.reason << '\n';
            return 2;
        case api::ProofVerdict::State::NotVerified:
            // Leaves the switch for the shared ending, so any state other than the two above
            // returns 1 and cannot pass as verified.
            break;
    }
    std::cout << "NOT verified: " << v.reason << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vandrel content tools, and the check of a draw"};
    app.set_version_flag("--version", "vandrel-tool " VANDREL_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    // Exactly one subcommand must be given, which is why main can end in lang-check without
    // testing for it.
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

    VerifyTarget target;
    auto* verify = app.add_subcommand("verify",
                                      "Check that a settled entry, a contest or a day's draws follow from the day's "
                                      "revealed seed; exits 1 on any mismatch");
    verify->add_option("--server", target.server, "the game server, e.g. http://127.0.0.1:8080")->required();
    auto* entryOption = verify->add_option("--entry", target.entry, "an entry (UserNumberId) of the token's player");
    auto* contestOption =
        verify->add_option("--contest", target.contest, "a contest (ContestId) of the token's player");
    auto* dateOption = verify->add_option("--date", target.date, "a day, YYYY-MM-DD: its Seen numbers and Blind draw");
    // Together with the next line this covers all three pairs, so at most one target can be given.
    entryOption->excludes(contestOption)->excludes(dateOption);
    contestOption->excludes(dateOption);
    verify->add_option("--token-file", target.tokenFile,
                       "file holding the player's token (default: the environment's VANDREL_TOKEN)");
    // Runs during parsing, so the exception is caught by CLI11_PARSE and shown as a usage error.
    // excludes rules out two targets; this rules out none.
    verify->callback([&] {
        if (!*entryOption && !*contestOption && !*dateOption)
            throw CLI::ValidationError("verify", "name one of --entry, --contest or --date");
    });

    CLI11_PARSE(app, argc, argv);

    if (verify->parsed()) {
        return RunVerify(target);
    }

    if (krutidev->parsed()) {
        return RunKrutidev(reverse);
    }
    // With verify and krutidev handled above, lang-check is what remains.
    return RunLangCheck(file, sources);
}
