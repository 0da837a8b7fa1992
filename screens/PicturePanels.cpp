/*
 * Builds two hidden views, a folder list for choosing a picture and a crop screen for cutting it
 * out, and returns pointers to the components that run them. Both builders work in the same order:
 * create the nodes, add the component, bind its fields, assign one more node by hand, then hide
 * the view. The binding is therefore given a finished tree. No press handlers are attached here.
 */
#include <string>
#include <tuple>

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "profile/CropView.h"
#include "profile/PictureFolderPicker.h"
#include "screens/PicturePanels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kEdge = 6;

// A rectangle's outline: four thin bars that follow the frame's size.
void Outline(GameObject* frame) {
    // Where the two anchors differ on an axis the bar stretches along the frame, so its size there
    // is 0. Where they are equal, kEdge gives the thickness. The top bar, for example, runs from x
    // 0 to 1 at y 1 and is 6 high.
    const struct {
        const char* name;
        Vec2 anchorMin, anchorMax, size;
    } edges[] = {
        {"top", {0, 1}, {1, 1}, {0, kEdge}},
        {"bottom", {0, 0}, {1, 0}, {0, kEdge}},
        {"left", {0, 0}, {0, 1}, {kEdge, 0}},
        {"right", {1, 0}, {1, 1}, {kEdge, 0}},
    };
    for (const auto& e : edges) {
        GameObject* bar = frame->CreateChild(e.name);
        bar->rect.anchorMin = e.anchorMin;
        bar->rect.anchorMax = e.anchorMax;
        // A centred pivot at offset 0 puts the bar astride the frame's edge: of its 6 units, 3 lie
        // inside and 3 outside.
        bar->rect.pivot = Vec2{0.5f, 0.5f};
        bar->rect.anchoredPosition = Vec2{0, 0};
        bar->rect.sizeDelta = e.size;
        Paint(bar, theme::kGold, false);
    }
}

CropView* BuildCropPanel(GameObject* root) {
    GameObject* panel = FillNode(root, "cropPanel");
    Paint(panel, theme::kPage, true);
    // The crop area first: the picture may spill past it and the bars drawn after cover that.
    GameObject* area = Node(panel, "cropArea", Box{0, 80, 1000, 1000});
    // The area takes the presses itself. The picture and both frames above it do not, so a drag
    // that starts on them still reaches the CropView on this node.
    Paint(area, theme::kDim, true);
    GameObject* picture = Node(area, "cropImage", Box{0, 0, 100, 100});
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    // Both frames share one box, 800 wide in an area of 1000, which leaves 100 on each side. Both
    // are left active here.
    GameObject* oval = Node(area, "ovalFrame", Box{0, 0, 800, 800});
    Paint(oval, theme::kGold, false, "ring");
    GameObject* rect = Node(area, "rectFrame", Box{0, 0, 800, 800});
    Outline(rect);

    // The bar spans y 580 to 1000, and its lower edge meets the area's upper edge at 80 + 500. If
    // the area moves or grows, move the bar with it.
    GameObject* top = Node(panel, "cropBarTop", Box{0, 790, 1080, 420});
    Paint(top, theme::kPage, true);
    KeyLabel(top, "cropTitle", Box{0, 20, 960, 120}, "^crop_title", theme::kTitleFont, theme::kGold);
    GameObject* bottom = Node(panel, "cropBarBottom", Box{0, -730, 1080, 460});
    Paint(bottom, theme::kPage, true);
    // Signs, not words: no language key.
    for (const auto& [name, sign, x] :
         {std::tuple{"zoomOutButton", "-", -180.0f}, std::tuple{"zoomInButton", "+", 180.0f}}) {
        engine::Button* zoom = MakeButton(bottom, name, Box{x, 110, 150, 120}, "", ButtonStyle::Secondary);
        ValueLabel(zoom->gameObject, "label", Box{0, 0, 130, 110}, sign, theme::kTitleFont, theme::kText);
    }
    MakeButton(bottom, "cropCancelButton", Box{-240, -70, 420, 130}, "^crop_cancel", ButtonStyle::Secondary);
    MakeButton(bottom, "cropDoneButton", Box{240, -70, 420, 130}, "^crop_done");

    // The view sits on the area, but the binding starts from the panel, because the zoom, cancel
    // and done buttons are in the bottom bar, outside the area.
    auto* view = area->AddComponent<CropView>();
    CropView::Fields().Bind(*view, *panel, "CropView");
    view->cropArea = area;
    panel->SetActive(false);
    return view;
}

PictureFolderPicker* BuildPickerPanel(engine::Screen& screen, GameObject* root) {
    // The holder stays active and catches nothing; its view is the picker the player sees.
    GameObject* holder = FillNode(root, "pickerPanel");
    GameObject* panel = FillNode(holder, "pickerView");
    Paint(panel, theme::kPage, true);
    ValueLabel(panel, "pickerTitleText", Box{0, 800, 960, 120}, "", theme::kTitleFont, theme::kGold);
    ValueLabel(panel, "folderText", Box{60, 690, 840, 70}, "", theme::kSmallFont, theme::kMuted, false);
    MakeButton(panel, "upButton", Box{-430, 690, 170, 90}, "^picker_up", ButtonStyle::Secondary, theme::kSmallFont);

    GameObject* list = Node(panel, "pickerList", Box{0, -40, 1000, 1300});
    Paint(list, theme::kCard, false, "rounded");
    auto* scroll = list->AddComponent<engine::ScrollView>();
    GameObject* content = list->CreateChild("entryContent");
    // Pinned to the list's top at full width, with the pivot on the upper edge, so added height
    // extends downwards. The height starts at 0.
    content->rect.anchorMin = Vec2{0, 1};
    content->rect.anchorMax = Vec2{1, 1};
    content->rect.pivot = Vec2{0.5f, 1};
    content->rect.anchoredPosition = Vec2{0, -10};
    content->rect.sizeDelta = Vec2{0, 0};
    scroll->content = content;
    // In the list's content, placed by the picker under the last row.
    GameObject* empty =
        KeyLabel(content, "emptyNotice", Box{0, 0, 900, 120}, "^picker_empty", theme::kBodyFont, theme::kMuted)
            ->gameObject;
    empty->rect.anchorMin = empty->rect.anchorMax = Vec2{0.5f, 1};
    empty->rect.pivot = Vec2{0.5f, 1};
    empty->SetActive(false);
    MakeButton(panel, "pickerCancelButton", Box{0, -820, 600, 130}, "^crop_cancel", ButtonStyle::Secondary);

    // The template belongs to the screen and not to the holder. Its anchors and pivot are at the
    // top centre, like the empty notice's, so both are placed by their distance from the content's
    // top.
    GameObject* entry = screen.CreateTemplate("pickerEntryTemplate");
    entry->rect.anchorMin = Vec2{0.5f, 1};
    entry->rect.anchorMax = Vec2{0.5f, 1};
    entry->rect.pivot = Vec2{0.5f, 1};
    entry->rect.sizeDelta = Vec2{960, 110};
    Paint(entry, theme::kCardRaised, true, "rounded");
    entry->AddComponent<engine::Button>();
    Paint(Node(entry, "icon", Box{-420, 0, 64, 64}), theme::kGold, false, "icon_check");
    // The picture's own small copy takes the icon's place once it has loaded.
    GameObject* thumbnail = Node(entry, "thumbnail", Box{-420, 0, 84, 84});
    thumbnail->AddComponent<engine::RawImage>()->raycastTarget = false;
    thumbnail->SetActive(false);
    ValueLabel(entry, "label", Box{40, 0, 820, 90}, "", theme::kBodyFont, theme::kText, false);

    auto* picker = holder->AddComponent<PictureFolderPicker>();
    PictureFolderPicker::Fields().Bind(*picker, *holder, "PictureFolderPicker");
    // Assigned by hand, since the template is outside the holder's tree that the binding was
    // given.
    picker->entryTemplate = entry;
    panel->SetActive(false);
    return picker;
}

}  // namespace

// The picker is built first, so the crop panel is the later sibling and draws over it.
PicturePanels BuildPicturePanels(engine::Screen& screen, GameObject* root) {
    PicturePanels panels;
    panels.picker = BuildPickerPanel(screen, root);
    panels.cropView = BuildCropPanel(root);
    return panels;
}

}  // namespace screens
