#pragma once

#include "api/records/RowMap.h"

namespace api {

// The rows of the last good transactions answer. The list screen's
// MyTransactionsManager shows them as its transactionsDict; they live here
// because the wallet call fills them and sits below the screens.
struct TransactionRows {
    static inline RowMap transactionsDict;

    static void Reset() { transactionsDict.clear(); }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("transactionsDict", transactionsDict);
    }
};

}  // namespace api
