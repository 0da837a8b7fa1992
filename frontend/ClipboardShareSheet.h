#pragma once

#include "engine/services/PicturePlugins.h"

namespace frontend {

// The desktop's share sheet: the text goes to the clipboard, and the answer says so
// (result "Copied", target "clipboard"; "Failed" with the target empty when SDL refuses).
class ClipboardShareSheet : public engine::ShareSheet {
public:
    static constexpr const char* kTarget = "clipboard";
    void Share(const std::string& text, Done done) override;
};

}  // namespace frontend
