#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Task.h"

namespace engine {
class HttpClient;
class Log;
}  // namespace engine

namespace i18n {

// Fetches the language sheet as tab-separated text and keeps it in the data folder.
class LanguageDataDownloader {
public:
    // Deployment settings.
    static inline std::string sheetServiceURL;   // scheme and host of the spreadsheet service
    static inline std::string languageSheetId;   // the document
    static inline std::string languageSheetGid;  // the sheet
    // The application's data folder; when empty, the folder of the preference store.
    static inline std::filesystem::path dataFolder;

    // Writes the sheet to `file_name` + ".csv" in the data folder, through the running
    // engine's HTTP client. A failed download leaves an earlier file as it was.
    static engine::Task GetLanguageData(std::string file_name);
    static engine::Task GetLanguageData(std::string file_name, engine::HttpClient& http, engine::Log& log,
                                        std::filesystem::path folder);

    static std::string SheetAddress();
    // A plain base name: not empty, no path separator, not "." or "..".
    static bool IsPlainBaseName(std::string_view name);
};

}  // namespace i18n
