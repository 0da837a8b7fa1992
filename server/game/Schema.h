#pragma once

#include "server/db/Database.h"

namespace vserver {

// The server's tables, versioned: the database records the version it is at and the server
// applies the newer steps at start, in one transaction, on SQLite and on PostgreSQL alike.
class Schema {
public:
    static int LatestVersion();
    // Brings the database to the latest version; refuses one that a newer server made.
    static void Apply(Database& db);
    // The version the database is at (0: none yet).
    static int Version(Database& db);
};

}  // namespace vserver
