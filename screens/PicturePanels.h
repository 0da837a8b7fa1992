#pragma once

#include "engine/GameObject.h"
#include "engine/Screen.h"

class CropView;
class PictureFolderPicker;

namespace screens {

// The desktop's picture picker and crop view, built hidden over the profile panels.
struct PicturePanels {
    PictureFolderPicker* picker = nullptr;
    CropView* cropView = nullptr;
};
PicturePanels BuildPicturePanels(engine::Screen& screen, engine::GameObject* root);

}  // namespace screens
