// Writes every code-drawn sprite on one sheet with its name, for the docs:
//   frontend_sprite_sheet ASSETS_DIR OUT.png
// Shapes are shown tinted with a light lavender so their shading shows, pictures as they are.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/FontSet.h"
#include "frontend/Frontend.h"
#include "frontend/SpriteLibrary.h"
#include "frontend/Theme.h"

// Exits with 2 for a wrong number of arguments and with 1 when the fonts cannot be opened or the
// picture cannot be written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR OUT.png\n", argv[0]);
        return 2;
    }
    using namespace frontend;
    if (TTF_Init() != 0) return 1;
    std::string error;
    auto fonts = FontSet::Open(std::string(argv[1]) + "/fonts", error);
    if (!fonts) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const Theme& theme = CurrentTheme();
    SpriteLibrary library;
    const auto& names = SpriteLibrary::Names();
    const int cell = 240, label = 40, cols = 8;
    // Rounds up, so a last row that is only partly filled still gets its space: 17 names in 8
    // columns give (17 + 7) / 8 = 3 rows.
    const int rows = static_cast<int>((names.size() + cols - 1) / cols);
    const int w = cell * cols, h = (cell + label) * rows;
    std::vector<unsigned char> img(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.size(); i += 4) {
        img[i] = theme.color.background.r;
        img[i + 1] = theme.color.background.g;
        img[i + 2] = theme.color.background.b;
        img[i + 3] = 255;
    }
    // Mixes a colour over the sheet by its alpha and ignores points outside it. White at 0.5 over
    // a channel of 40 gives 147. The sheet's own alpha stays 255.
    auto blend = [&](int x, int y, Rgba c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        unsigned char* d =
            &img[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        d[0] = static_cast<unsigned char>(c.r * a + d[0] * (1 - a));
        d[1] = static_cast<unsigned char>(c.g * a + d[1] * (1 - a));
        d[2] = static_cast<unsigned char>(c.b * a + d[2] * (1 - a));
    };
    const Rgba tint = theme.color.textSecondary;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const Sprite* s = library.Find(names[n]);
        const int ox = static_cast<int>(n % cols) * cell, oy = static_cast<int>(n / cols) * (cell + label);
        // Fit into the cell, nearest-neighbour: a preview, not the renderer.
        const float k = std::min(
            {1.0f, (cell - 20.0f) / static_cast<float>(s->width), (cell - 20.0f) / static_cast<float>(s->height)});
        // A margin of 10 is kept on each side, and small sprites are not enlarged. A sprite of 440
        // x 220 gets k = 220 / 440 = 0.5 and is drawn at 220 x 110.
        const int dw = static_cast<int>(static_cast<float>(s->width) * k),
                  dh = static_cast<int>(static_cast<float>(s->height) * k);
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                // Goes back from the preview pixel to the sprite's. The limit guards the last
                // column and row against rounding in the division.
                const int sx = std::min(s->width - 1, static_cast<int>(static_cast<float>(x) / k));
                const int sy = std::min(s->height - 1, static_cast<int>(static_cast<float>(y) / k));
                const unsigned char* p = &s->rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(s->width) +
                                                   static_cast<std::size_t>(sx)) *
                                                  4];
                Rgba c{p[0], p[1], p[2], 255};
                // Multiplying keeps the shading: white becomes the tint itself, and a grey of 128
                // with a tint channel of 200 becomes 100.
                if (s->tintable)
                    c = Rgba{static_cast<std::uint8_t>(p[0] * tint.r / 255),
                             static_cast<std::uint8_t>(p[1] * tint.g / 255),
                             static_cast<std::uint8_t>(p[2] * tint.b / 255), 255};
                blend(ox + (cell - dw) / 2 + x, oy + (cell - dh) / 2 + y, c, p[3] / 255.0f);
            }
        }
        SDL_Surface* text = TTF_RenderUTF8_Blended(fonts->Get(Script::Latin, false, 22), names[n].c_str(),
                                                   SDL_Color{255, 255, 255, 255});
        // The sprite is already on the sheet, so a name that cannot be drawn costs only its
        // caption.
        if (text == nullptr) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(text);
        if (rgba == nullptr) continue;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel.
            const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                blend(ox + (cell - rgba->w) / 2 + x, oy + cell + y, theme.color.textSecondary, row[x * 4 + 3] / 255.0f);
        }
        SDL_FreeSurface(rgba);
    }
    if (!WritePng(argv[2], w, h, img.data(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The fonts have to be closed while SDL_ttf is still running, so they go before TTF_Quit.
    fonts.reset();
    TTF_Quit();
    return 0;
}
