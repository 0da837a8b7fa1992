#include "server/db/Transaction.h"

namespace vserver {

Transaction::Transaction(Database& database, bool readOnly) : db(database) {
    if (readOnly) {
        db.BeginRead();
    } else {
        db.Begin();
    }
}

Transaction::~Transaction() {
    if (!done) {
        try {
            db.Rollback();
        } catch (const DatabaseError&) {
            // Nothing more can be done here; the engine rolls back a failed transaction itself.
        }
    }
}

void Transaction::Commit() {
    db.Commit();
    done = true;
}

}  // namespace vserver
