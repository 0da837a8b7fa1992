#pragma once

#include "server/db/Database.h"

namespace vserver {

// Begins on construction; rolls back unless Commit() ran, so an exception undoes everything.
class Transaction {
public:
    // `readOnly`: a transaction that only reads (Database::BeginRead).
    explicit Transaction(Database& database, bool readOnly = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db;
    bool done = false;
};

}  // namespace vserver
