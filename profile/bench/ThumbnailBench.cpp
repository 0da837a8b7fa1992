// What one thumbnail costs to make: reading, decoding and shrinking a camera-sized picture. The
// picker makes them on its loader's thread; on the frame loop each would be a frame this long.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/Png.h"
#include "profile/ThumbnailLoader.h"

namespace {

std::filesystem::path Photo(int width, int height) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("vandrel-thumbnail-bench-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (std::filesystem::exists(file)) return file;
    engine::Texture t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < t.rgba.size(); ++i) t.rgba[i] = static_cast<std::uint8_t>((i * 7 + i / 4096) % 251);
    const auto png = engine::Png::Encode(t);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return file;
}

void BM_ThumbnailOfAPhoto(benchmark::State& state) {
    const auto file = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ThumbnailLoader::Make(file, 96));
}
BENCHMARK(BM_ThumbnailOfAPhoto)->Args({2400, 1600})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

}  // namespace
