/*
 * Keeps the player's display look in memory and, when given a path, in a small JSON file. A change
 * is clamped, stored, saved and only then passed to Apply, so a derived front end draws with
 * values already in range. Loading clamps again, since the file's content may be out of range.
 */
#include "engine/services/DisplayChoices.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/services/AtomicFile.h"

namespace engine {

// The path is moved into file_ first, as it is declared before look_; Load must therefore read the
// member, not the parameter.
DisplayChoices::DisplayChoices(std::filesystem::path file) : file_(std::move(file)), look_(Load(file_)) {}

void DisplayChoices::SetLook(DisplayLook look) {
    look.textSize = std::clamp(look.textSize, 0, DisplayLook::kTextSizes - 1);
    look_ = look;
    // An empty path means the look lives in memory only.
    if (!file_.empty()) Save(file_, look_);
    Apply(look_);
}

DisplayLook DisplayChoices::Load(const std::filesystem::path& file) {
    DisplayLook look;
    std::ifstream in(file);
    if (!in) return look;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (!doc.IsObject()) return look;
    // Each key is checked separately, so a missing or mistyped one keeps its default without
    // losing the other. A stored 7 becomes 2.
    if (doc.HasMember("textSize") && doc["textSize"].IsInt())
        look.textSize = std::clamp(doc["textSize"].GetInt(), 0, DisplayLook::kTextSizes - 1);
    if (doc.HasMember("highContrast") && doc["highContrast"].IsBool())
        look.highContrast = doc["highContrast"].GetBool();
    return look;
}

bool DisplayChoices::Save(const std::filesystem::path& file, const DisplayLook& look) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    w.StartObject();
    w.Key("textSize"), w.Int(look.textSize), w.Key("highContrast"), w.Bool(look.highContrast);
    w.EndObject();
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows in the result
    // of the write.
    std::filesystem::create_directories(file.parent_path(), ec);
    return AtomicFile::Write(file, std::string(text.GetString()) + "\n");
}

}  // namespace engine
