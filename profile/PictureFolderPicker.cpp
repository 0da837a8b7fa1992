/*
 * Lets the player pick a picture file and hands its path, or nothing on a cancel, to the callback
 * given to Show(). The desktop's chooser comes first, polled from Update(); if none starts or the
 * last one fails, the screen's own folder list opens. Open() fills that list, AddEntry() wires a
 * row to Open() or Finish(), and Update() asks for thumbnails near the view and places the ready
 * ones. rows_, names_, files_ and asked_ share one index, which is also the thumbnail's key, so
 * they change together.
 */
#include "profile/PictureFolderPicker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace {

std::string Lower(std::string text) {
    // Taken as unsigned char, because tolower is undefined for the negative values a plain char
    // can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::filesystem::path(home) : std::filesystem::current_path();
}

// The "XDG_PICTURES_DIR" line of ~/.config/user-dirs.dirs, with $HOME expanded.
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path file =
        (config != nullptr && *config != '\0' ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // "$HOME/Pictures" loses six characters and gives home / "Pictures". The slash has to go
        // too, since joining an absolute path would replace home. The min keeps a bare "$HOME"
        // within the string.
        if (value.rfind("$HOME", 0) == 0) return home / value.substr(std::min<std::size_t>(value.size(), 6));
        return value;
    }
    // No file, or no such line: the caller goes on to its next choice.
    return {};
}

}  // namespace

const engine::FieldTable<PictureFolderPicker>& PictureFolderPicker::Fields() {
    using P = PictureFolderPicker;
    static const engine::FieldTable<P> table = engine::FieldTable<P>()
                                                   .Field("pickerView", &P::pickerView)
                                                   .Field("pickerTitleText", &P::pickerTitleText)
                                                   .Field("folderText", &P::folderText)
                                                   .Field("upButton", &P::upButton)
                                                   .Field("pickerCancelButton", &P::pickerCancelButton)
                                                   .Field("entryContent", &P::entryContent)
                                                   .Ref("entryTemplate", &P::entryTemplate)
                                                   .Field("emptyNotice", &P::emptyNotice)
                                                   .Field("pickerList", &P::pickerList);
    return table;
}

bool PictureFolderPicker::IsPicture(const std::filesystem::path& file) {
    const std::string ext = Lower(file.extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Tries the environment, then user-dirs.dirs, then a "Pictures" folder in home. A candidate that
// is not an existing folder is passed over, and home itself is the untested last resort.
std::filesystem::path PictureFolderPicker::PicturesFolder() {
    std::error_code ec;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env != nullptr && std::filesystem::is_directory(env, ec)) {
        return env;
    }
    const std::filesystem::path home = Home();
    if (auto dirs = FromUserDirs(home); !dirs.empty() && std::filesystem::is_directory(dirs, ec)) return dirs;
    if (std::filesystem::is_directory(home / "Pictures", ec)) return home / "Pictures";
    return home;
}

void PictureFolderPicker::Start() {
    upButton->onClick += [this] {
        // Stops at the root, which has nothing above it to open.
        if (folder_.has_parent_path() && folder_ != folder_.root_path()) Open(folder_.parent_path());
    };
    pickerCancelButton->onClick += [this] { Finish(std::nullopt); };
}

bool PictureFolderPicker::Show(const std::string& title, int, Done done) {
    // A second request while one is open is turned down, and its callback is dropped uncalled.
    if (IsOpen()) return false;
    done_ = std::move(done);
    title_ = title;
    const std::filesystem::path folder = startFolder.empty() ? PicturesFolder() : startFolder;
    // The one the player knows from the desktop, when it starts; else the screen's own.
    if (desktop_.Start(title, folder)) {
        Services().log->Info("Picture chooser: " + desktop_.Using());
        return true;
    }
    ShowOwnList(title, folder);
    return true;
}

void PictureFolderPicker::ShowOwnList(const std::string& title, const std::filesystem::path& folder) {
    pickerTitleText->text = title;
    pickerView->SetActive(true);
    Open(folder);
}

void PictureFolderPicker::Update() {
    if (desktop_.Running()) {
        auto answer = desktop_.Poll();
        // No outer value means the chooser is still open. An empty inner value is a cancel, and
        // goes on to Finish() below.
        if (!answer) return;
        // Every chooser of the desktop failed to show: the screen's own list after all.
        if (desktop_.Unavailable()) {
            // done_ is still held, so a pick from this list answers the same Show().
            ShowOwnList(title_, startFolder.empty() ? PicturesFolder() : startFolder);
            return;
        }
        Finish(std::move(*answer));
        return;
    }
    if (!IsOpen() || !pickerView->ActiveSelf()) return;
    RequestThumbnailsInView();
    ShowThumbnails();
}

void PictureFolderPicker::OnDestroy() {
    // Both may still be at work when the screen goes: the chooser with an open dialog, the loader
    // with requested pictures.
    desktop_.Stop();
    thumbnails_.Cancel();
}

// The rows on the screen and a view's height either side of it: what a scroll reaches next.
void PictureFolderPicker::RequestThumbnailsInView() {
    // unasked_ counts the pictures not yet requested, so the walk over the rows is skipped once it
    // is 0.
    if (pickerList == nullptr || unasked_ == 0) return;
    const engine::Rect view = pickerList->rect.ScreenRect();
    const float reach = view.Height();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (asked_[i] || files_[i].empty()) continue;
        const engine::Rect row = rows_[i]->rect.ScreenRect();
        // For a view from 0 to 600, the rows touching -600 to 1200 are requested.
        if (row.max.y < view.min.y - reach || row.min.y > view.max.y + reach) continue;
        asked_[i] = true;
        --unasked_;
        thumbnails_.Request(i, files_[i]);
    }
}

void PictureFolderPicker::ShowThumbnails() {
    // Takes a limited number per frame, so a burst of finished pictures is spread over several
    // frames.
    for (ThumbnailLoader::Done& done : thumbnails_.Take(thumbnailsPerFrame)) {
        // A result without a picture leaves the row's icon in place.
        if (done.key >= rows_.size() || !done.picture) continue;
        engine::GameObject* thumbnail = rows_[done.key]->FindDescendant("thumbnail");
        if (thumbnail == nullptr) continue;
        // Fitted into its square with the picture's own proportions.
        const float w = static_cast<float>(done.picture->width), h = static_cast<float>(done.picture->height);
        // The longer side is the square's side, and stays the same after fitting, so a second fit
        // starts from the same box. A 400x200 picture in a box of 80 becomes 80x40.
        const float box = std::max(thumbnail->rect.sizeDelta.x, thumbnail->rect.sizeDelta.y);
        thumbnail->rect.sizeDelta = w >= h ? engine::Vec2{box, box * h / w} : engine::Vec2{box * w / h, box};
        auto* image = thumbnail->GetComponent<engine::RawImage>();
        image->texture = std::move(done.picture);
        image->source = files_[done.key].filename().string();
        thumbnail->SetActive(true);
        if (engine::GameObject* icon = rows_[done.key]->FindDescendant("icon")) icon->SetActive(false);
    }
}

std::size_t PictureFolderPicker::ThumbnailsShown() const {
    std::size_t shown = 0;
    for (engine::GameObject* row : rows_) {
        if (engine::GameObject* thumbnail = row->FindDescendant("thumbnail"); thumbnail && thumbnail->ActiveSelf())
            ++shown;
    }
    return shown;
}

void PictureFolderPicker::Open(const std::filesystem::path& folder) {
    Clear();
    folder_ = folder;
    folderText->text = folder.string();
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> pictures;
    std::error_code ec;
    // A folder that cannot be read simply shows as empty.
    for (auto it = std::filesystem::directory_iterator(folder,
                                                       std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& path = it->path();
        if (path.filename().string().rfind('.', 0) == 0) continue;  // hidden
        // Kept apart from ec, so an entry whose type cannot be read is passed over and the walk
        // goes on.
        std::error_code kind;
        if (it->is_directory(kind)) {
            folders.push_back(path);
        } else if (it->is_regular_file(kind) && IsPicture(path)) {
            pictures.push_back(path);
        }
    }
    // Compared in lower case, so "apple" comes before "Zoo".
    const auto byName = [](const auto& a, const auto& b) {
        return Lower(a.filename().string()) < Lower(b.filename().string());
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(pictures.begin(), pictures.end(), byName);
    // Folders come first and count towards maxEntries, so the pictures get what is left.
    for (const auto& f : folders) {
        if (names_.size() >= maxEntries) break;
        AddEntry(f, true);
    }
    for (const auto& p : pictures) {
        if (names_.size() >= maxEntries) break;
        AddEntry(p, false);
    }
    // Shown when there are no pictures, even if there are folders to open.
    emptyNotice->SetActive(pictures.empty());
    if (pictures.empty()) {
        // Under the folders, so it reads as the end of the list.
        const float top = entryContent->rect.sizeDelta.y + (rows_.empty() ? 40 : entrySpacing * 2);
        emptyNotice->rect.anchoredPosition.y = -top;
        entryContent->rect.sizeDelta.y = top + emptyNotice->rect.sizeDelta.y;
    }
}

void PictureFolderPicker::AddEntry(const std::filesystem::path& path, bool folder) {
    engine::GameObject* row = GetScreen()->Instantiate(*entryTemplate, entryContent);
    row->SetActive(true);
    const float height = row->rect.sizeDelta.y + entrySpacing;
    // rows_ does not hold the new row yet, so its size is the new row's index: the third row sits
    // at -2 heights and the content grows to 3.
    row->rect.anchoredPosition = engine::Vec2{0, -height * static_cast<float>(rows_.size())};
    entryContent->rect.sizeDelta.y = height * static_cast<float>(rows_.size() + 1);
    const std::string name = path.filename().string() + (folder ? "/" : "");
    if (engine::GameObject* label = row->FindDescendant("label")) label->GetComponent<engine::Label>()->text = name;
    if (engine::GameObject* icon = row->FindDescendant("icon")) {
        icon->GetComponent<engine::Image>()->sprite = folder ? "icon_menu" : "icon_check";
    }
    auto* button = row->GetComponent<engine::Button>();
    if (folder) {
        button->onClick += [this, path] { Open(path); };
    } else {
        button->onClick += [this, path] { Finish(path.string()); };
    }
    rows_.push_back(row);
    names_.push_back(name);
    // An empty path marks a folder, which RequestThumbnailsInView() skips.
    files_.push_back(folder ? std::filesystem::path{} : path);
    asked_.push_back(false);
    if (!folder) ++unasked_;
}

void PictureFolderPicker::Clear() {
    // Keys are row numbers, so requests for the old rows must go before new rows take the same
    // numbers.
    thumbnails_.Cancel();
    for (engine::GameObject* row : rows_) GetScreen()->Destroy(row);
    rows_.clear();
    names_.clear();
    files_.clear();
    asked_.clear();
    unasked_ = 0;
    entryContent->rect.sizeDelta.y = 0;
}

void PictureFolderPicker::Finish(std::optional<std::string> path) {
    if (!IsOpen()) return;
    // The callback is moved out and called last, so it finds the picker already emptied and
    // hidden. done_ is cleared by hand, since a moved-from object need not be empty.
    Done done = std::move(done_);
    done_ = nullptr;
    Clear();
    pickerView->SetActive(false);
    done(std::move(path));
}
