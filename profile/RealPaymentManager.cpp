#include "profile/RealPaymentManager.h"

#include <charconv>

#include "api/Calls.h"
#include "api/PlayCalls.h"
#include "core/Amounts.h"
#include "core/Constraints.h"
#include "core/LoadingOverlay.h"
#include "core/UserDetails.h"
#include "engage/WebViewPlatform.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"

namespace {

// With no I18N instance the key itself comes back, so a label shows the key instead of staying
// blank.
std::string Localised(const std::string& key, const std::vector<std::string>& parameters = {}) {
    const i18n::I18N* language = i18n::I18N::instance();
    if (language == nullptr) return key;
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

}  // namespace

const engine::FieldTable<RealPaymentManager>& RealPaymentManager::Fields() {
    static const engine::FieldTable<RealPaymentManager> table =
        engine::FieldTable<RealPaymentManager>()
            .Field("payButton", &RealPaymentManager::payButton)
            .Field("refRect", &RealPaymentManager::refRect, "paymentWebRect")
            .Field("amountInputField", &RealPaymentManager::amountInputField, "paymentAmountInputField")
            .Field("amountHintText", &RealPaymentManager::amountHintText, "paymentAmountHint")
            .Field("cashBalanceText", &RealPaymentManager::cashBalanceText, "paymentCashBalanceText");
    return table;
}

std::optional<int> RealPaymentManager::ReadAmount(const std::string& text, int minimum, int maximum) {
    // Nine characters at most keep the value inside a 32-bit int: 999999999 still fits, while ten
    // digits might not.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is not a digit, so it must have reached the end of
    // the text: "12.5" stops at the dot and is refused. A leading minus would parse, hence the
    // test for the sign. Leading zeros pass: "0050" gives 50.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::string RealPaymentManager::WithoutQuery(const std::string& address) {
    // With neither mark present the search gives npos and the whole address is kept;
    // "pay.aspx?id=7&amount=50" becomes "pay.aspx".
    return address.substr(0, address.find_first_of("?#"));
}

void RealPaymentManager::Start() {
    paymentState = PaymentState::None;
    payButton->onClick += [this] { StartPay(); };
    Hint(Localised("^payment_amount_hint",
                   {core::Grouped(std::to_string(minimumAmount)), core::Grouped(std::to_string(maximumAmount))}));
}

void RealPaymentManager::OnDestroy() { webView.reset(); }

void RealPaymentManager::Hint(const std::string& text) {
    if (amountHintText != nullptr) amountHintText->text = text;
}

engine::WebViewFrame RealPaymentManager::FrameOfRect() const {
    const engine::Rect r = refRect->rect.ScreenRect();
    return {r.min.x, r.min.y, r.Width(), r.Height()};
}

void RealPaymentManager::StartPay() {
    // The page credits the account it names with the amount it names: the signed-in player's,
    // with what they typed.
    const std::optional<std::string>& userId = core::UserDetails::userId;
    const std::optional<int> amount =
        ReadAmount(amountInputField != nullptr ? amountInputField->Text() : "", minimumAmount, maximumAmount);
    if (!userId || userId->empty()) {
        Hint(Localised("^payment_sign_in_first"));
        return;
    }
    // The server refuses guests too; saying so here spares opening a page that cannot pay.
    if (core::UserDetails::isGuest) {
        Hint(Localised("^payment_guest"));
        return;
    }
    if (!amount) {
        // Said anew on every press: the player sees that Pay was heard and why it stopped.
        const std::string typed = amountInputField != nullptr ? amountInputField->Text() : "";
        const std::vector<std::string> range = {core::Grouped(std::to_string(minimumAmount)),
                                                core::Grouped(std::to_string(maximumAmount))};
        Hint(typed.empty() ? Localised("^payment_amount_missing", range)
                           : Localised("^payment_amount_refused", {core::Grouped(typed), range[0], range[1]}));
        return;
    }
    // The server opens the page only with a ticket this session asks for: the address comes with it.
    StartTask(OpenPage(*userId, *amount), "payment page");
}

engine::Task RealPaymentManager::OpenPage(std::string userId, int amount) {
    const std::uint64_t press = ++presses_;
    std::optional<std::string> page;
    {
        auto busy = core::LoadingOverlay::Hold();
        // An account without the 18+ declaration is asked for it here, in the player's language,
        // before a page the server would refuse. Without an answer the page says for itself.
        std::int32_t number = 0;
        std::from_chars(userId.data(), userId.data() + userId.size(), number);
        auto limits = co_await api::call::GetPlayLimits(number, std::nullopt);
        if (press != presses_) co_return;
        if (limits && limits->ageDeclaredAt.empty()) {
            Hint(Localised("^age_needed_title"));
            api::PlayRefusal::Raise("AgeNotDeclared");
            co_return;
        }
        const std::optional<std::string> id = userId;
        auto ticket = co_await api::call::GetPaymentPage(id, amount);
        if (ticket) page = *ticket;
    }
    if (press != presses_) co_return;  // pressed again meanwhile: the later press opens the page
    if (!page) {
        Hint(Localised("^payment_page_not_opened"));
        co_return;
    }
    url = core::Constraints::serviceBaseURL + *page;

    if (!webView) {
        webView = (factory != nullptr ? *factory : WebViewPlatform::Factory()).Create();
        if (const std::string problem = webView->Problem(); !problem.empty()) {
            Services().log->Error("The payment page cannot be shown: " + problem);
            Hint(Localised("^payment_view_unavailable"));
            webView.reset();
            co_return;
        }
    }
    webView->SetFrame(FrameOfRect());
    webView->Load(url);
    webView->SetScrollBarsEnabled(false, false);
    webView->Show(true, 0.4f);
    paymentState = PaymentState::StartPayment;
    Hint("");
}

void RealPaymentManager::Update() {
    if (!webView) return;
    webView->Pump();
    // Tested again in case something run by Pump has closed the page; the lines below would then
    // use a null view.
    if (!webView) return;
    // The browser went away under the page (it crashed, or the display did).
    if (const std::string problem = webView->Problem(); !problem.empty()) {
        Services().log->Error("The payment page cannot be shown: " + problem);
        Hint(Localised("^payment_view_unavailable"));
        StopPayment();
        return;
    }
    // Set every frame, so the page follows refRect when the layout or the screen size changes.
    webView->SetFrame(FrameOfRect());
    const std::string address = webView->Url();
    // Logged when it changes, without the query, which may carry personal data.
    if (address != lastAddress_) {
        lastAddress_ = address;
        Services().log->Info("Current URL is: " + WithoutQuery(address));
    }
    // The address goes on containing PaySuccess while the page waits to close. Moving to
    // FinishedPayment at once means the next frames do not start further stop tasks.
    if (address.find("PaySuccess") != std::string::npos && paymentState == PaymentState::StartPayment) {
        paymentState = PaymentState::FinishedPayment;
        StartTask(StopAfterSuccess(), "payment stop");
    }
}

engine::Task RealPaymentManager::StopAfterSuccess() {
    // The page stays up, and Update keeps pumping it, for stopDelaySeconds so that the player can
    // read the result.
    co_await engine::Wait(stopDelaySeconds);
    StopPayment();
    RefreshCashBalance();
}

void RealPaymentManager::StopPayment() {
    if (webView) {
        webView->Stop();
        webView->CleanCache();
        webView.reset();
    }
    // Forgetting the address makes Update log the first one of the next page even if it equals the
    // last one seen here. With no page open, this is all the method does.
    lastAddress_.clear();
}

void RealPaymentManager::RefreshCashBalance() { StartTask(FetchCashBalance(), "cash balance"); }

engine::Task RealPaymentManager::FetchCashBalance() {
    auto busy = core::LoadingOverlay::Hold();
    const std::optional<std::string> userId = core::UserDetails::userId;
    auto wallet = co_await api::call::GetMyTransactions(userId, 1);
    if (!wallet) {
        // The old figure stays, and the player hears why it is not new.
        api::TellFailure(wallet, [this] { RefreshCashBalance(); });
        co_return;
    }
    if (cashBalanceText != nullptr)
        cashBalanceText->text = Localised("^payment_cash_balance", {core::Grouped(wallet->totalCoin.value_or("0"))});
}
