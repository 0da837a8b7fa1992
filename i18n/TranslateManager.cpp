/*
 * Asks a web translation service for a text and keeps the first segment of its answer. Both
 * Process coroutines build the address, suspend while the request runs, then check for a transport
 * failure before parsing the body. They share translatedText, so with several requests under way
 * the last one to finish decides its value.
 */
#include "i18n/TranslateManager.h"

#include "engine/Services.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/Json.h"
#include "engine/services/Log.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace i18n {

namespace {

// Only the first segment of the answer is used: [[["translation", "source", ...], ...], ...].
std::optional<std::string> FirstTranslation(const std::string& body) {
    return engine::Json::Parse(body)[std::size_t{0}][std::size_t{0}][std::size_t{0}].AsText();
}

}  // namespace

std::string TranslateManager::TranslateAddress(const std::string& sourceLang, const std::string& targetLang,
                                               const std::string& sourceText) const {
    using engine::HttpRequest;
    return translateServiceURL + "/translate_a/single?client=gtx&sl=" + HttpRequest::FormEscape(sourceLang) +
           "&tl=" + HttpRequest::FormEscape(targetLang) + "&dt=t&q=" + HttpRequest::FormEscape(sourceText);
}

// The strings are taken by value because the coroutine frame must own them across the co_await;
// references could dangle by then. The object itself must also outlive the request, since
// translatedText is written after it resumes.
engine::Task TranslateManager::Process(std::string targetLang, std::string sourceText,
                                       std::function<void(std::string)> translatedTextCallback) {
    engine::Services& services = Services();
    const std::string url = TranslateAddress("auto", targetLang, sourceText);
    services.log->Info(url);
    const engine::HttpResponse response = co_await services.http->Send(engine::HttpRequest::Get(url));
    if (response.IsTransportFailure()) {
        services.log->Error("Error 1:" + response.error);
        co_return;
    }
    const auto translation = FirstTranslation(response.body);
    if (!translation) {
        services.log->Error("Translation answer without a translation: " + response.body.substr(0, 200));
        co_return;
    }
    translatedText = *translation;
    // Calling an empty std::function throws, so a caller that passes none just gets
    // translatedText, which is set before the callback runs and stays in Unicode.
    if (translatedTextCallback) {
        translatedTextCallback(QuickUnicodeToKrutidev::UnicodeToKrutiDev(translatedText));
    }
}

engine::Task TranslateManager::Process(std::string sourceLang, std::string targetLang, std::string sourceText) {
    engine::Services& services = Services();
    const engine::HttpResponse response =
        co_await services.http->Send(engine::HttpRequest::Get(TranslateAddress(sourceLang, targetLang, sourceText)));
    if (response.IsTransportFailure()) {
        co_return;
    }
    if (const auto translation = FirstTranslation(response.body)) {
        translatedText = *translation;
    }
}

}  // namespace i18n
