#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace core {

// One 8-bit colour, straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
}

// The look of the game in one place: the screens' colours and type sizes, and every code-drawn
// sprite, the letter-box, the caret and the glow of the window take theirs from here. Sizes are in reference units
// (1080 x 1920). Calm, legible and never garish, because players hand this screen their money.
struct Theme {
    struct Palette {
        // Indigo night, gold for money and actions, a clear red for danger.
        Rgba background = Hex(0x171233);     // screen ground, top
        Rgba backgroundLow = Hex(0x221A4A);  // screen ground, bottom
        Rgba letterbox = Hex(0x0A0820);      // bars outside the reference screen
        Rgba splash = Hex(0x0F0D26);         // the splash's ground
        Rgba surface = Hex(0x2B2457);        // cards and panels
        Rgba surfaceRaised = Hex(0x3B3070);  // rows, raised cards
        Rgba outline = Hex(0x5A4E9C);        // hairlines around cards
        Rgba paper = Hex(0xF7F5FF);          // fields and light dialogs
        Rgba paperOutline = Hex(0xC9C3E6);
        Rgba placeholder = Hex(0x85809E);  // hint text in an empty field
        Rgba textPrimary = Hex(0xFFFFFF);
        Rgba textSecondary = Hex(0xC2BDE0);
        Rgba textOnPaper = Hex(0x1A1433);
        Rgba primary = Hex(0xFFC433);  // gold: main actions, coins
        Rgba primaryLight = Hex(0xFFDB7A);
        Rgba primaryDark = Hex(0xC98E10);
        Rgba onPrimary = Hex(0x1A1433);
        Rgba success = Hex(0x38B36B);  // rupees, wins
        Rgba successLight = Hex(0x62D391);
        Rgba successDark = Hex(0x23804A);
        Rgba danger = Hex(0xDE3347);  // errors, the red ball
        Rgba dangerLight = Hex(0xF2717F);
        Rgba dangerDark = Hex(0xA01E2E);
        Rgba disabled = Hex(0x6E6A86);
        Rgba disabledDark = Hex(0x4D4A63);
        Rgba onDisabled = Hex(0xB5B2C6);
        Rgba ballBlack = Hex(0x1B1A24);
        Rgba ballBlackLight = Hex(0x5C5A70);
        Rgba ballRed = Hex(0xD62A3E);
        Rgba ballRedLight = Hex(0xFF7C8A);
        Rgba dice = Hex(0xFCFBFF);
        Rgba diceShade = Hex(0xCCC7E3);
        Rgba glow = Hex(0xFFD76E);  // rich-text underlay glow
        Rgba caret = Hex(0xE0A21A);
        Rgba selection = Hex(0xFFC433, 110);  // selected text in a field
        Rgba focusRing = Hex(0x7FD4FF);       // the widget the keyboard reached
        Rgba scrim = Hex(0x05040F, 190);      // loading overlay behind the spinner
        Rgba dim = Hex(0x000000, 158);        // behind a modal panel
        Rgba toast = Hex(0x9E1A2E);           // the error notice, opaque so nothing shows through
        Rgba noticeToast = Hex(0x23604A);     // a notice: guest play, coming soon, saved
        Rgba marker = Hex(0xFFC433, 56);      // the state picker's selection band
    } color;

    struct Radii {
        float small = 12;   // chips, tags
        float medium = 28;  // buttons, fields
        float large = 44;   // cards, panels, popups
    } radius;

    struct Spacing {
        float xs = 8, s = 16, m = 24, l = 32, xl = 48, xxl = 72;
    } space;

    struct TypeSizes {
        float caption = 30, small = 34, body = 42, button = 46, input = 48, subtitle = 52, heading = 60, title = 84,
              display = 110;
    } type;

    float outlineWidth = 3;  // hairline of cards and fields
    float buttonDepth = 10;  // the darker lip under a raised button
    float caretWidth = 4;
    float focusRingWidth = 6;
    float caretBlinkSeconds = 0.53f;
    float spinnerTurnsPerSecond = 1.2f;
    float glowRadius = 10;  // underlay dilation 1 spreads this far, in reference units
};

inline constexpr Theme kTheme{};

// The high-contrast look (Settings): black ground, white text, yellow actions, every card,
// field and button ringed, so that nothing is told apart by a shade of indigo alone.
constexpr Theme HighContrastTheme() {
    Theme t;
    Theme::Palette& c = t.color;
    c.background = c.backgroundLow = c.letterbox = c.splash = Hex(0x000000);
    c.surface = Hex(0x000000);
    c.surfaceRaised = Hex(0x1C1C1C);
    c.outline = Hex(0xFFFFFF);
    c.paper = Hex(0xFFFFFF);
    c.paperOutline = Hex(0x000000);
    c.placeholder = Hex(0x4D4D4D);
    c.textPrimary = c.textSecondary = Hex(0xFFFFFF);
    c.textOnPaper = Hex(0x000000);
    c.primary = c.primaryLight = Hex(0xFFE000);
    c.primaryDark = Hex(0xB39D00);
    c.onPrimary = Hex(0x000000);
    c.success = c.successLight = Hex(0x3DFF8A);
    c.successDark = Hex(0x00A040);
    c.danger = c.dangerLight = Hex(0xFF6B6B);
    c.dangerDark = Hex(0xC00000);
    c.disabled = Hex(0x8C8C8C);
    c.disabledDark = Hex(0x5E5E5E);
    c.onDisabled = Hex(0x000000);
    c.caret = Hex(0xFFE000);
    c.focusRing = Hex(0x00E5FF);
    c.dim = Hex(0x000000, 200);
    c.toast = Hex(0x8B0000);
    c.noticeToast = Hex(0x00502A);
    c.marker = Hex(0xFFE000, 90);
    t.outlineWidth = 5;
    return t;
}
inline constexpr Theme kHighContrastTheme = HighContrastTheme();

// A theme colour as the engine's widgets take it.
constexpr engine::Color ToColor(Rgba c) {
    return engine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace core
