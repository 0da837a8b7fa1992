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
    engine::GameObject* emptyNotice = nullptr;
    // Where the picker opens; empty: the player's pictures folder.
    std::filesystem::path startFolder;
    // A folder of thousands of files shows its first ones; the list stays quick to build.
    std::size_t maxEntries = 300;
    float entrySpacing = 10;

    static const engine::FieldTable<PictureFolderPicker>& Fields();

    bool Show(const std::string& title, int maxSize, Done done) override;
    bool IsOpen() const override { return static_cast<bool>(done_); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // The folders and pictures shown, in order (folders end with "/").
    const std::vector<std::string>& Entries() const { return names_; }
    const std::filesystem::path& Folder() const { return folder_; }
    void Open(const std::filesystem::path& folder);

    static bool IsPicture(const std::filesystem::path& file);
    // XDG_PICTURES_DIR, the user-dirs file, ~/Pictures, then the home folder.
    static std::filesystem::path PicturesFolder();

private:
    void Finish(std::optional<std::string> path);
    void ShowOwnList(const std::string& title, const std::filesystem::path& folder);
    void Clear();
    void AddEntry(const std::filesystem::path& path, bool folder);
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::vector<engine::GameObject*> rows_;
    Done done_;
    std::string title_;
    DesktopFileChooser desktop_;
};
