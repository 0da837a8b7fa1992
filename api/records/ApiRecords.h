#pragma once

namespace core {
class RecordRegistry;
}

namespace api {

// Makes the response records readable by the driver's "record" op:
// "GetMyTransactions.totalCoin", "MyTransactionsManager.transactionsDict", …
class ApiRecords {
public:
    static void Register(core::RecordRegistry& registry);
};

}  // namespace api
