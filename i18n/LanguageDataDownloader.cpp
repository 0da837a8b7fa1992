/*
 * Downloads the language sheet as tab-separated text and writes it to a file in the data folder.
 * The first GetLanguageData overload takes the HTTP client, log and folder from the running engine
 * and hands them to the second. That one checks folder and name before it sends the request, and
 * touches the file only after the response has arrived.
 */
#include "i18n/LanguageDataDownloader.h"

#include "engine/Engine.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

namespace i18n {

std::string LanguageDataDownloader::SheetAddress() {
    return sheetServiceURL + "/spreadsheets/d/" + engine::HttpRequest::FormEscape(languageSheetId) +
           "/export?gid=" + engine::HttpRequest::FormEscape(languageSheetGid) + "&format=tsv";
}

bool LanguageDataDownloader::IsPlainBaseName(std::string_view name) {
    // The length 3 is given explicitly because the set ends in a NUL character, which conversion
    // from a plain literal would drop. So menu passes, while a/b, .. and an empty name are
    // refused.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

engine::Task LanguageDataDownloader::GetLanguageData(std::string file_name) {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr || running->services.http == nullptr) {
        // Without a running engine there is no services.log to reach, hence the shared log.
        engine::Log::Shared().Error("Language data download: no HTTP client");
        co_return;
    }
    std::filesystem::path folder = dataFolder;
    // An unset dataFolder falls back to the folder of the preference database; with neither, the
    // path stays empty and the other overload stops with an error.
    if (folder.empty() && running->services.prefs != nullptr) {
        folder = running->services.prefs->DatabasePath().parent_path();
    }
    co_await GetLanguageData(std::move(file_name), *running->services.http, *running->services.log, folder);
}

// The name and folder are taken by value so that they survive the suspension at co_await; http and
// log are references and must outlive the task.
engine::Task LanguageDataDownloader::GetLanguageData(std::string file_name, engine::HttpClient& http, engine::Log& log,
                                                     std::filesystem::path folder) {
    if (folder.empty()) {
        log.Error("Language data download: no data folder");
        co_return;
    }
    // The name comes from a caller, maybe from outside: it must not reach beyond the data folder.
    if (!IsPlainBaseName(file_name)) {
        log.Error("Language data download refused: \"" + file_name + "\" is not a plain file name");
        co_return;
    }
    const engine::HttpResponse response = co_await http.Send(engine::HttpRequest::Get(SheetAddress()));
    if (response.IsTransportFailure()) {
        log.Error(response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error);
        co_return;
    }

    // A failed or interrupted write keeps the old file.
    const std::filesystem::path target = folder / (file_name + ".csv");
    if (!engine::AtomicFile::Write(target, response.body)) {
        log.Error("Language data download: cannot replace " + target.string());
    }
}

}  // namespace i18n
