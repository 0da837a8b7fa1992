#pragma once

#include <cstdint>

namespace frontend {

// One 8-bit colour, straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
}

// The look of the game in one place: every code-drawn sprite, the letter-box, the caret and the
// glow take their colours and sizes from here. Sizes are in reference units (1080 x 1920).
// A deep navy ground with gold for money and actions and a clear red for danger: calm, legible,
// and never garish, because players hand this screen their money.
struct Theme {
    struct Palette {
        Rgba background = Hex(0x0E1A3A);      // screen ground, top
        Rgba backgroundLow = Hex(0x16295A);   // screen ground, bottom
        Rgba letterbox = Hex(0x070D1F);       // bars outside the reference screen
        Rgba surface = Hex(0x1A2B57);         // cards and panels
        Rgba surfaceRaised = Hex(0x233872);   // rows, fields
        Rgba outline = Hex(0x3A5296);         // hairlines around cards and fields
        Rgba paper = Hex(0xFFFFFF);           // popups and dialogs
        Rgba paperOutline = Hex(0xDCE2F0);
        Rgba textPrimary = Hex(0xFFFFFF);
        Rgba textSecondary = Hex(0xB7C3E3);
        Rgba textOnPaper = Hex(0x1A2340);
        Rgba primary = Hex(0xF6B93B);         // gold: main actions, coins
        Rgba primaryLight = Hex(0xFFD76E);
        Rgba primaryDark = Hex(0xC98912);
        Rgba onPrimary = Hex(0x2A1C00);
        Rgba secondary = Hex(0x2F4C9C);       // secondary actions
        Rgba secondaryLight = Hex(0x4166C4);
        Rgba secondaryDark = Hex(0x1F3470);
        Rgba success = Hex(0x2FB36E);         // rupees, wins
        Rgba successDark = Hex(0x1E8650);
        Rgba danger = Hex(0xE5484D);          // errors, the red ball
        Rgba dangerDark = Hex(0xA8232B);
        Rgba disabled = Hex(0x5B6685);
        Rgba disabledDark = Hex(0x424B66);
        Rgba onDisabled = Hex(0xA9B0C4);
        Rgba ballBlack = Hex(0x1B1D26);
        Rgba ballBlackLight = Hex(0x5A5F73);
        Rgba ballRed = Hex(0xD42A3C);
        Rgba ballRedLight = Hex(0xFF7A86);
        Rgba dice = Hex(0xFBFCFF);
        Rgba diceShade = Hex(0xC9D1E6);
        Rgba glow = Hex(0xFFD76E);            // rich-text underlay glow
        Rgba caret = Hex(0xF6B93B);
        Rgba scrim = Hex(0x050A18, 190);      // loading overlay behind the spinner
    } color;

    struct Radii {
        float small = 12;     // chips, tags
        float medium = 28;    // buttons, fields
        float large = 44;     // cards, panels, popups
    } radius;

    struct Spacing {
        float xs = 8, s = 16, m = 24, l = 32, xl = 48, xxl = 72;
    } space;

    struct TypeSizes {
        float caption = 30, body = 40, button = 46, subtitle = 52, title = 68, display = 110;
    } type;

    float outlineWidth = 3;    // hairline of cards and fields
    float buttonDepth = 10;    // the darker lip under a raised button
    float caretWidth = 4;
    float caretBlinkSeconds = 0.53f;
    float spinnerTurnsPerSecond = 1.2f;
    float glowRadius = 10;     // underlay dilation 1 spreads this far, in reference units
};

// The theme in use. Fixed at build time: a second theme is a second definition here.
const Theme& CurrentTheme();

}  // namespace frontend
