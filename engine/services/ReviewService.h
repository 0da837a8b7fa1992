#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

// The store's in-app review service, as a phone supplies it. Both steps are asynchronous: the
// caller polls the returned operation from the frame loop until it is done.
struct ReviewTicket {
    int id = 0;
};

struct ReviewOperation {
    bool done = false;
    std::optional<std::string> error;  // the error code's name; empty on success
    ReviewTicket ticket;               // the review ticket of a successful request
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::unique_ptr<ReviewClient> CreateClient() = 0;
};

}  // namespace engine
