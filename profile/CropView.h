#pragma once

#include <memory>

#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/services/PicturePlugins.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RawImage.h"

// The desktop's cropper, made of the screen's own widgets: the picture under a fixed selection
// (an oval or a rectangle), moved by dragging and zoomed by the wheel or the zoom buttons.
// It sits on the crop area, which catches the pointer; its panel is the area's parent.
class CropView : public engine::PointerHandler, public engine::ImageCropper {
public:
    engine::GameObject* cropArea = nullptr;
    engine::RawImage* cropImage = nullptr;
    engine::GameObject* ovalFrame = nullptr;
    engine::GameObject* rectFrame = nullptr;
    engine::Button* doneButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Button* zoomInButton = nullptr;
    engine::Button* zoomOutButton = nullptr;
    // The longest side of the selection, in reference units.
    float frameSize = 800;
    float zoomStep = 1.15f;

    static const engine::FieldTable<CropView>& Fields();

    bool Show(std::shared_ptr<engine::Texture> image, const engine::CropOptions& options, Done done) override;
    bool IsOpen() const override { return static_cast<bool>(done_); }

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::Vec2 position) override;
    void OnPointerUp(engine::Vec2 position) override;

    // The selection in picture pixels as it stands (before the aspect range is applied).
    engine::PixelRect Selection() const;
    void Zoom(float factor);
    void Move(engine::Vec2 delta);
    float Scale() const { return scale_; }

private:
    void Finish(bool done);
    void Apply();
    engine::Vec2 frame_;   // selection size
    engine::Vec2 offset_;  // picture centre from the area's centre
    float scale_ = 1;      // reference units per picture pixel
    float minScale_ = 1;
    float maxScale_ = 1;
    bool dragging_ = false;
    engine::Vec2 last_;
    std::shared_ptr<engine::Texture> image_;
    engine::CropOptions options_;
    Done done_;
};
