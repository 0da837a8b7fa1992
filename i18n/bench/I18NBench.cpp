/*
 * Measures the speed of the two Krutidev conversions and of loading a language table. The inputs
 * are generated before the timed loops, from a fixed seed or a plain counter, so each run works on
 * the same bytes and results can be compared. One benchmark also acts as a test: it reports an
 * error when conversion time grows clearly faster than the text.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "i18n/LanguageTable.h"
#include "i18n/QuickKrutidevToUnicode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

// A xorshift generator: cheap, repeatable and good enough to pick words. The state must not be
// zero, because zero stays zero for ever.
std::uint64_t Step(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Running Hindi prose: common words with conjuncts, short-i signs and rephs,
// sentence marks, quotes and numbers.
std::string HindiText(std::size_t bytes) {
    static const std::vector<std::string> words = {
        "भारत",    "हिंदी",    "कर्म",   "स्थिति", "धर्म",      "सर्वोत्तम", "प्रश्न",   "उत्तर",   "विद्यार्थी",
        "किताब",   "खेल",      "जीत",   "इनाम",  "सिक्के",     "रुपये",     "आज",     "का",     "की",
        "के",       "में",       "है",     "हैं",     "और",       "नहीं",     "क्या",    "कितने",   "पूर्व",
        "निर्णय",   "आर्थिक",   "विश्व",  "श्रेष्ठ",  "क्षेत्र",     "ज्ञान",    "त्योहार", "संख्या",   "चुनिए",
        "सही",     "गलत",     "समय",   "समाप्त", "शुभकामनाएँ", "दिल्ली",   "मुंबई",    "कृपया",   "प्रतियोगिता",
        "स्वागत",   "परिणाम",  "अगला",  "दौर",   "खिलाड़ी",   "गणित",    "विज्ञान", "इतिहास", "भूगोल",
        "राष्ट्रीय", "कार्यक्रम", "मार्ग",  "वर्ष",   "सूर्य",      "चंद्रमा",   "पृथ्वी",   "ऊर्जा",   "शिक्षा",
        "स्त्री",    "द्वार",    "उद्देश्य", "दृष्टि",  "ट्रेन",      "ड्राइवर",  "बर्फ़",    "फ़िल्म"};
    static const std::vector<std::string> marks = {" ",  " ",  " ",  " ",  " ",   " ",   ", ",    "। ",
                                                   "? ", "\n", " '", "' ", " \"", "\" ", " १२३ ", " 42 "};
    std::string text;
    // The loop stops at the first length that reaches the target, so the text can overshoot by
    // part of a word and a mark; the extra 64 bytes cover that without a reallocation.
    text.reserve(bytes + 64);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    while (text.size() < bytes) {
        text += words[Step(state) % words.size()];
        text += marks[Step(state) % marks.size()];
    }
    return text;
}

constexpr std::size_t kMB = 1 << 20;

void BM_Krutidev(benchmark::State& state) {
    const std::string text = HindiText(static_cast<std::size_t>(state.range(0)) * kMB);
    for (auto _ : state) {
        benchmark::DoNotOptimize(i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Krutidev)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// 1 MB of Krutidev text (the same prose converted) back to Unicode; bytes are the Krutidev input's.
void BM_KrutidevReverse(benchmark::State& state) {
    // Starts from 2 MB because the conversion shrinks the text: a three-byte Devanagari letter
    // often becomes one ASCII byte. If the result were shorter than 1 MB, resize would pad it with
    // zero bytes.
    std::string krutidev = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(HindiText(2 * kMB));
    krutidev.resize(kMB);
    while (!krutidev.empty() && (static_cast<unsigned char>(krutidev.back()) & 0xC0) == 0x80) krutidev.pop_back();
    // The cut at 1 MB can fall inside a character. The loop above removes trailing continuation
    // bytes and this removes the lead byte they belonged to, so E2 80 at the end disappears whole.
    if (!krutidev.empty() && static_cast<unsigned char>(krutidev.back()) >= 0xC0) krutidev.pop_back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(krutidev));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * krutidev.size()));
}
BENCHMARK(BM_KrutidevReverse)->Unit(benchmark::kMillisecond);

// 1 MB and 10 MB in the same run, interleaved five times, medians compared: a
// linear conversion keeps the ratio near 10 (a little above: 10 MB outgrows the caches).
void BM_KrutidevScaling(benchmark::State& state) {
    const std::string small = HindiText(kMB);
    const std::string large = HindiText(10 * kMB);
    auto seconds = [](const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        // The temporary result is destroyed at the end of this statement, so the time includes
        // freeing it.
        benchmark::DoNotOptimize(i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(text));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        std::vector<double> smallRuns;
        std::vector<double> largeRuns;
        for (int run = 0; run < 5; ++run) {
            smallRuns.push_back(seconds(small));
            largeRuns.push_back(seconds(large));
        }
        std::sort(smallRuns.begin(), smallRuns.end());
        std::sort(largeRuns.begin(), largeRuns.end());
        // Index 2 of five sorted runs is the median, so one slow run does not disturb the ratio.
        // Changing the number of runs means changing this index too.
        smallTime = smallRuns[2];
        largeTime = largeRuns[2];
    }
    const double ratio = largeTime / smallTime;
    state.counters["MBps_1MB"] = 1.0 / smallTime;
    state.counters["MBps_10MB"] = 10.0 / largeTime;
    state.counters["ratio_10MB_to_1MB"] = ratio;
    // Linear cost gives about 10 and quadratic cost about 100, so 12 leaves room for cache effects
    // and noise while still catching a lost linear bound.
    if (ratio > 12.0) {
        state.SkipWithError("10 MB took more than 12 times as long as 1 MB");
    }
}
// One iteration is enough, since the body already repeats each measurement five times.
BENCHMARK(BM_KrutidevScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string LanguageFile(std::size_t keys) {
    std::string text = "key\tEN\tHI\n";
    for (std::size_t k = 0; k < keys; ++k) {
        const std::string n = std::to_string(k);
        // The doubled backslash writes a backslash and an 'n', not a line break, so each key stays
        // on one line with three tab-separated columns, as in the header.
        text += "^screen_label_" + n + "\tPlay the game number " + n + " now\\nand win {0} coins\t" + "खेल संख्या " + n +
                " अभी खेलें\\nऔर {0} सिक्के जीतें\n";
    }
    return text;
}

void BM_LoadLanguageFile5000Keys(benchmark::State& state) {
    const std::string text = LanguageFile(5000);
    for (auto _ : state) {
        auto result = i18n::LanguageTable::Parse(text, "bench.tsv");
        if (!result.table) {
            state.SkipWithError("the generated file did not parse");
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 5000));
}
BENCHMARK(BM_LoadLanguageFile5000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
