#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Task.h"

namespace i18n {

// Machine translation through the translation service's public endpoint, and the
// two fonts the quiz uses.
class TranslateManager : public engine::Behaviour {
public:
    TranslateManager() = default;
    TranslateManager(const TranslateManager& o)
        : engine::Behaviour(o),
          enFontAsset(o.enFontAsset),
          hiFontAsset(o.hiFontAsset),
          translateServiceURL(o.translateServiceURL) {}
    VANDREL_CLONEABLE(TranslateManager)

    std::string enFontAsset;          // English texts and Hindi maths questions
    std::string hiFontAsset;          // Krutidev font of Hindi texts
    std::string translatedText;       // the last translation received, unconverted
    std::string translateServiceURL;  // deployment setting: scheme and host

    // The callback gets the translation in Krutidev; on failure it is not called.
    engine::Task Process(std::string targetLang, std::string sourceText,
                         std::function<void(std::string)> translatedTextCallback);
    // Sets translatedText; silent on failure.
    engine::Task Process(std::string sourceLang, std::string targetLang, std::string sourceText);

    std::string TranslateAddress(const std::string& sourceLang, const std::string& targetLang,
                                 const std::string& sourceText) const;
};

}  // namespace i18n
