#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/services/PicturePlugins.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "profile/DesktopFileChooser.h"
#include "profile/ThumbnailLoader.h"

// The desktop's picker: the desktop's own file chooser where the machine has one, otherwise the
// player's pictures folder in the screen's widgets, folders first, then PNG and JPEG files.
// It sits on an always-active holder so that it can watch the desktop's chooser each frame.
class PictureFolderPicker : public engine::Behaviour, public engine::ImagePicker {
public:
    engine::GameObject* pickerView = nullptr;
    engine::Label* pickerTitleText = nullptr;
    engine::Label* folderText = nullptr;
    engine::Button* upButton = nullptr;
    engine::Button* pickerCancelButton = nullptr;
    engine::GameObject* entryContent = nullptr;
    engine::GameObject* entryTemplate = nullptr;
    // Shown below the rows (never over them) when the folder holds no picture.
    engine::GameObject* emptyNotice = nullptr;
    // The list's scroll view: the rows in and near its view get their thumbnails first.
    engine::GameObject* pickerList = nullptr;
    // Where the picker opens; empty: the player's pictures folder.
    std::filesystem::path startFolder;
    // A folder of thousands of files shows its first ones; the list stays quick to build.
    std::size_t maxEntries = 300;
    float entrySpacing = 10;
    // Thumbnails handed to their rows in one frame, at most.
    std::size_t thumbnailsPerFrame = 6;

    static const engine::FieldTable<PictureFolderPicker>& Fields();

    bool Show(const std::string& title, int maxSize, Done done) override;
    bool IsOpen() const override { return static_cast<bool>(done_); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // The folders and pictures shown, in order (folders end with "/").
    const std::vector<std::string>& Entries() const { return names_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<engine::GameObject*>& Rows() const { return rows_; }
    // Rows showing their thumbnail, and thumbnails asked for and not yet shown.
    std::size_t ThumbnailsShown() const;
    std::size_t ThumbnailsLoading() const { return thumbnails_.Outstanding(); }
    void Open(const std::filesystem::path& folder);

    static bool IsPicture(const std::filesystem::path& file);
    // XDG_PICTURES_DIR, the user-dirs file, ~/Pictures, then the home folder.
    static std::filesystem::path PicturesFolder();

private:
    void Finish(std::optional<std::string> path);
    void ShowOwnList(const std::string& title, const std::filesystem::path& folder);
    void Clear();
    void AddEntry(const std::filesystem::path& path, bool folder);
    void RequestThumbnailsInView();
    void ShowThumbnails();
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::vector<engine::GameObject*> rows_;
    // Per row: the picture file (empty for a folder) and whether its thumbnail was asked for.
    std::vector<std::filesystem::path> files_;
    std::vector<bool> asked_;
    std::size_t unasked_ = 0;  // picture rows not yet asked for: none, and a frame looks at no row
    ThumbnailLoader thumbnails_;
    Done done_;
    std::string title_;
    DesktopFileChooser desktop_;
};
