#include "server/db/Transaction.h"

namespace vserver {

Transaction::Transaction(Database& database) : db(database) { db.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!done) {
        try {
            db.Exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done here; SQLite already rolled back on the failure.
        }
    }
}

void Transaction::Commit() {
    db.Exec("COMMIT");
    done = true;
}

}  // namespace vserver
