#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/Task.h"
#include "engine/services/WebView.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Label;
}  // namespace engine

// Adds cash to the real-money account on the game server's payment page, shown in an in-app web
// view over the payment panel; closes the page a few seconds after the payment succeeded.
class RealPaymentManager : public engine::Behaviour {
public:
    enum class PaymentState { None = 0, StartPayment = 1, FinishedPayment = 2 };

    RealPaymentManager() = default;
    RealPaymentManager(const RealPaymentManager& o)
        : Behaviour(o), minimumAmount(o.minimumAmount), maximumAmount(o.maximumAmount), factory(o.factory) {}
    VANDREL_CLONEABLE(RealPaymentManager)

    std::unique_ptr<engine::WebView> webView;
    engine::Button* payButton = nullptr;
    engine::GameObject* refRect = nullptr;
    std::string url;
    PaymentState paymentState = PaymentState::None;

    // The amount the player types, whole rupees within these limits; a line under it says why an
    // amount was refused or why the page cannot be shown.
    engine::InputField* amountInputField = nullptr;
    engine::Label* amountHintText = nullptr;
    engine::Label* cashBalanceText = nullptr;
    int minimumAmount = 10;
    int maximumAmount = 50000;
    float stopDelaySeconds = 5;
    // Null: the platform's web views (WebViewPlatform).
    engine::WebViewFactory* factory = nullptr;

    static const engine::FieldTable<RealPaymentManager>& Fields();
    // The whole rupees of a typed amount, when it is one within the limits.
    static std::optional<int> ReadAmount(const std::string& text, int minimum, int maximum);
    // The address without its query: what is logged of it.
    static std::string WithoutQuery(const std::string& address);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartPay();
    void StopPayment();
    // The rupee balance shown on the panel, from the server's wallet.
    void RefreshCashBalance();

private:
    engine::Task OpenPage(std::string userId, int amount);
    engine::Task StopAfterSuccess();
    engine::Task FetchCashBalance();
    void Hint(const std::string& text);
    engine::WebViewFrame FrameOfRect() const;
    std::string lastAddress_;
    std::uint64_t presses_ = 0;
};
