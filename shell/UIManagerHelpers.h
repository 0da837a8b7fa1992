/*
 * Turns flags and optional texts into plain strings, shows error popups and sets labels, with a
 * missing text read as empty and a missing label skipped.
 */
#pragma once

// Small helpers of UIManager's files.

#include <optional>
#include <string>

#include "core/ErrorMessages.h"
#include "engine/ui/Label.h"

namespace shell {

inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

inline void ShowError(core::ErrorMessage message) { core::ErrorPopup::Show(message); }

inline std::string TextOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

inline void SetLabel(engine::Label* label, const std::string& text) {
    if (label != nullptr) label->text = text;
}

}  // namespace shell
