#pragma once

#include "server/db/Database.h"

namespace vserver {

class Schema {
public:
    // Creates the tables on a new file; idempotent on an existing one.
    static void Apply(Database& db);
};

}  // namespace vserver
