/*
 * Forwards binds, steps and column reads to a cursor borrowed from the database. Construction
 * borrows it and destruction gives it back, so the database must outlive the statement.
 */
#include "server/db/Statement.h"

#include "server/db/Cursor.h"
#include "server/db/Database.h"

namespace vserver {

Statement::Statement(Database& database, std::string_view sql) : owner(&database), cursor(database.Borrow(sql)) {}

Statement::~Statement() {
    if (cursor) owner->Return(std::move(cursor));
}

// Moving leaves the source's cursor null, so its destructor returns nothing and the cursor goes
// back only once.
Statement::Statement(Statement&& other) noexcept : owner(other.owner), cursor(std::move(other.cursor)) {}

Statement& Statement::Bind(std::int64_t value) {
    cursor->Bind(value);
    return *this;
}

Statement& Statement::Bind(std::string_view value) {
    cursor->Bind(value);
    return *this;
}

Statement& Statement::BindBlob(std::string_view bytes) {
    cursor->BindBlob(bytes);
    return *this;
}

Statement& Statement::BindNull() {
    cursor->BindNull();
    return *this;
}

bool Statement::Step() { return cursor->Step(); }

void Statement::Run() {
    // Steps to the end, dropping any rows.
    while (Step()) {}
}

std::int64_t Statement::Int(int column) const { return cursor->Int(column); }

std::string Statement::Text(int column) const { return cursor->Text(column); }

bool Statement::IsNull(int column) const { return cursor->IsNull(column); }

}  // namespace vserver
