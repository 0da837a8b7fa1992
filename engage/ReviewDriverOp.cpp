/*
 * Lets a driver request read and change the answers of the fake review service. The handler works
 * on copies of the two answers, stores them once both have passed, and replies with the resulting
 * state.
 */
#include "engage/ReviewDriverOp.h"

#include <string>

namespace {

// Leaves answer as it was when the field is absent, so a request with neither field is a plain
// query. An invalid value throws before answer is touched.
void ReadAnswer(engine::DriverRequest& request, const char* field, std::string& answer) {
    std::optional<std::string> value = request.OptionalString(field);
    if (!value) {
        return;
    }
    if (!engine::FakeReviewService::IsValidAnswer(*value)) {
        throw engine::DriverError(std::string(field) + " must be \"ok\" or \"error:NAME\", not \"" + *value + "\"");
    }
    answer = *value;
}

}  // namespace

void RegisterReviewOp(engine::Driver& driver, engine::FakeReviewService& review) {
    // The handler keeps a reference, so review must live as long as the driver can run the op.
    driver.RegisterOp("review", [&review](engine::DriverRequest& request, engine::DriverReply& reply) {
        // Check both before changing either, so a refused request changes nothing.
        std::string requestAnswer = review.requestAnswer;
        std::string launchAnswer = review.launchAnswer;
        ReadAnswer(request, "request", requestAnswer);
        ReadAnswer(request, "launch", launchAnswer);
        review.requestAnswer = requestAnswer;
        review.launchAnswer = launchAnswer;
        reply.String("request", review.requestAnswer);
        reply.String("launch", review.launchAnswer);
        reply.Int("requests", review.requests);
        reply.Int("launches", review.launches);
    });
}
