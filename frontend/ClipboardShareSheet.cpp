/*
 * Puts the text on SDL's clipboard and calls done, when there is one, before Share returns.
 */
#include "frontend/ClipboardShareSheet.h"

#include <SDL2/SDL.h>

namespace frontend {

void ClipboardShareSheet::Share(const std::string& text, Done done) {
    const bool copied = SDL_SetClipboardText(text.c_str()) == 0;
    if (done) done(copied ? "Copied" : "Failed", copied ? kTarget : "");
}

}  // namespace frontend
