/*
 * Shapes UTF-8 text with HarfBuzz, renders its glyphs with FreeType and blends their grey coverage
 * into an RGBA canvas. One face serves both libraries and keeps the pixel size of the latest
 * shaping, so glyphs must be loaded before text of another size is shaped. Without a loaded face,
 * width is 0 and drawing does nothing.
 */
#include "server/game/TextImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace vserver {

void Canvas::Blend(int x, int y, unsigned char r, unsigned char g, unsigned char b, float opacity) {
    // Clipping here lets glyphs hang over the canvas edge without DrawCentred checking bounds.
    if (x < 0 || y < 0 || x >= width || y >= height || opacity <= 0) return;
    opacity = std::min(opacity, 1.0f);
    unsigned char* p =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    // The added 0.5 rounds to nearest: 255 over 0 at opacity 0.5 is 127.5 and becomes 128.
    const auto mix = [opacity](unsigned char under, unsigned char over) {
        return static_cast<unsigned char>(static_cast<float>(under) +
                                          (static_cast<float>(over) - static_cast<float>(under)) * opacity + 0.5f);
    };
    p[0] = mix(p[0], r);
    p[1] = mix(p[1], g);
    p[2] = mix(p[2], b);
    // Alpha moves toward 255 by the same share, so overlapping glyphs never make a pixel more
    // transparent.
    p[3] = static_cast<unsigned char>(
        std::min(255.0f, static_cast<float>(p[3]) + (255.0f - static_cast<float>(p[3])) * opacity + 0.5f));
}

struct TextImage::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // Shapes the text at px pixels; the buffer is the caller's to destroy.
    hb_buffer_t* Shape(const std::string& utf8, int px, hb_font_t*& font) {
        // The size must be set before the HarfBuzz font is made, which takes its scale from the
        // face. The caller must destroy that font too.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        font = hb_ft_font_create_referenced(face);
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, utf8.c_str(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        return buffer;
    }
};

TextImage::TextImage(const std::string& fontFile) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    if (FT_New_Face(impl_->library, fontFile.c_str(), 0, &impl_->face) != 0) impl_->face = nullptr;
}

TextImage::~TextImage() {
    // The face goes first, since closing the library would free it as well.
    if (impl_->face != nullptr) FT_Done_Face(impl_->face);
    if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

bool TextImage::Ok() const { return impl_->face != nullptr; }

int TextImage::Width(const std::string& utf8, int px) {
    if (!Ok()) return 0;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = impl_->Shape(utf8, px, font);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    long advance = 0;
    for (unsigned i = 0; i < count; ++i) advance += pos[i].x_advance;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    // Advances are in 64ths of a pixel; the fraction is dropped.
    return static_cast<int>(advance / 64);
}

void TextImage::DrawCentred(Canvas& canvas, const std::string& utf8, int px, int centreX, int baseline, unsigned char r,
                            unsigned char g, unsigned char b) {
    if (!Ok()) return;
    const int width = Width(utf8, px);
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = impl_->Shape(utf8, px, font);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // The pen also counts in 64ths: centre 100 and width 41 start it at pixel 80, or 5120.
    long penX = static_cast<long>(centreX - width / 2) * 64, penY = static_cast<long>(baseline) * 64;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index, not a character. A glyph that fails to
        // load is skipped but still advances the pen.
        if (FT_Load_Glyph(impl_->face, info[i].codepoint, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = impl_->face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = static_cast<int>((penX + pos[i].x_offset) / 64) + slot->bitmap_left;
            // HarfBuzz and FreeType measure y upwards while canvas rows run down, hence the
            // subtractions.
            const int top = static_cast<int>((penY - pos[i].y_offset) / 64) - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const unsigned char coverage = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + col];
                    if (coverage != 0)
                        canvas.Blend(left + static_cast<int>(col), top + static_cast<int>(row), r, g, b,
                                     coverage / 255.0f);
                }
            }
        }
        penX += pos[i].x_advance;
        penY -= pos[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
}

}  // namespace vserver
