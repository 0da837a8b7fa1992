#pragma once

#include <memory>
#include <string>

#include "engine/services/ReviewService.h"

namespace engine {

// Headless stand-in for the review service. Each step answers at once with what the driver set:
// "ok", or "error:NAME" for an error code called NAME. It counts what was asked of it.
// Header-only so that any room can hold one without a link dependency.
class FakeReviewService : public ReviewService {
public:
    static constexpr const char* errorPrefix = "error:";

    std::string requestAnswer = "ok";
    std::string launchAnswer = "ok";
    int requests = 0;
    int launches = 0;

    std::unique_ptr<ReviewClient> CreateClient() override { return std::make_unique<Client>(*this); }

    // "ok", or "error:NAME" with a non-empty NAME.
    static bool IsValidAnswer(const std::string& answer) {
        const std::string prefix = errorPrefix;
        return answer == "ok" || (answer.size() > prefix.size() && answer.compare(0, prefix.size(), prefix) == 0);
    }

private:
    static std::shared_ptr<ReviewOperation> Answer(const std::string& answer) {
        auto operation = std::make_shared<ReviewOperation>();
        operation->done = true;
        const std::string prefix = errorPrefix;
        if (answer.compare(0, prefix.size(), prefix) == 0) {
            operation->error = answer.substr(prefix.size());
        }
        return operation;
    }

    class Client : public ReviewClient {
    public:
        explicit Client(FakeReviewService& service) : service_(service) {}

        std::shared_ptr<const ReviewOperation> RequestReviewFlow() override {
            ++service_.requests;
            auto operation = Answer(service_.requestAnswer);
            if (!operation->error) {
                operation->ticket.id = service_.requests;
            }
            return operation;
        }

        std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewTicket&) override {
            ++service_.launches;
            return Answer(service_.launchAnswer);
        }

    private:
        FakeReviewService& service_;
    };
};

}  // namespace engine
