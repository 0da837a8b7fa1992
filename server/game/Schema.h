#pragma once

#include <string>

#include "server/db/Database.h"

namespace vserver {

class Schema {
public:
    // Creates the tables on a new file; idempotent on an existing one.
    static void Apply(Database& db);
    // Adds what later versions need to a database an older server made.
    static void Migrate(Database& db);
};

}  // namespace vserver
