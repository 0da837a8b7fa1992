/*
 * Brings a SQLite or PostgreSQL database from the version it records up to the newest one listed
 * here. Steps holds the changes in rising order, Run picks the SQL for the engine, and Apply
 * carries out the missing steps in one transaction, noting each in schema_version. A database with
 * no rows there counts as version 0 and gets every step. On SQLite the first step also accepts a
 * file that already has tables and adds only what it lacks; on PostgreSQL it expects to create
 * them all.
 */
#include "server/game/Schema.h"

#include "server/db/Statement.h"

#include <ctime>
#include <string>
#include <vector>

namespace vserver {

namespace {
// Version 1 on SQLite: the tables as the server made them before versions were kept, so that a
// file of that time is taken up as it stands (every statement is idempotent).
constexpr const char* sqliteTables = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  mobile_no TEXT,
  is_guest INTEGER NOT NULL DEFAULT 0,
  verified INTEGER NOT NULL DEFAULT 0,
  user_name TEXT NOT NULL DEFAULT '',
  full_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '',
  ref_code TEXT NOT NULL DEFAULT '',
  age TEXT NOT NULL DEFAULT '',
  sms TEXT NOT NULL DEFAULT '',
  emailer TEXT NOT NULL DEFAULT '',
  tc_agreed TEXT NOT NULL DEFAULT '',
  device_type TEXT NOT NULL DEFAULT '',
  device_token TEXT NOT NULL DEFAULT '',
  is_play_store TEXT NOT NULL DEFAULT '',
  added_on INTEGER NOT NULL,
  updated_on INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  lost_streak INTEGER NOT NULL DEFAULT 0,
  picture BLOB
);
CREATE UNIQUE INDEX IF NOT EXISTS users_mobile ON users(mobile_no) WHERE mobile_no IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS users_name ON users(user_name COLLATE NOCASE) WHERE user_name <> '';
CREATE INDEX IF NOT EXISTS users_guest_device ON users(device_token) WHERE is_guest = 1;

CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS otps (
  mobile_no TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  wrong_tries INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS otp_sends (
  mobile_no TEXT PRIMARY KEY,
  window_start INTEGER NOT NULL,
  sends INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS transactions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  game_type INTEGER NOT NULL,
  transaction_type INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  description TEXT NOT NULL,
  is_bonus INTEGER NOT NULL,
  user_number_id INTEGER NOT NULL DEFAULT 0,
  contest_id INTEGER NOT NULL DEFAULT 0,
  kind TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS transactions_user ON transactions(user_id, game_type, id);
CREATE INDEX IF NOT EXISTS transactions_day ON transactions(created_at) WHERE kind IN ('reward', 'contest');

CREATE TABLE IF NOT EXISTS draws (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  draw_date TEXT NOT NULL,
  drawn_at INTEGER NOT NULL,
  b1 INTEGER, b2 INTEGER, b3 INTEGER, b4 INTEGER, b5 INTEGER, r1 INTEGER,
  UNIQUE(kind, draw_date)
);

CREATE TABLE IF NOT EXISTS entries (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  coin_value INTEGER NOT NULL,
  game_type INTEGER NOT NULL,
  game_category INTEGER NOT NULL,
  b1 INTEGER, b2 INTEGER, b3 INTEGER, b4 INTEGER, b5 INTEGER, r1 INTEGER,
  added_on INTEGER NOT NULL,
  game_date TEXT NOT NULL,
  saved INTEGER NOT NULL DEFAULT 0,
  saved_at INTEGER NOT NULL DEFAULT 0,
  paid INTEGER NOT NULL DEFAULT 0,
  quiz_submitted INTEGER NOT NULL DEFAULT 0,
  is_correct INTEGER NOT NULL DEFAULT 0,
  question_id INTEGER NOT NULL DEFAULT 0,
  question_name TEXT NOT NULL DEFAULT '',
  given_answer TEXT NOT NULL DEFAULT '',
  amount_won INTEGER NOT NULL DEFAULT 0,
  settled INTEGER NOT NULL DEFAULT 0,
  draw_id INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS entries_user ON entries(user_id, id);
CREATE INDEX IF NOT EXISTS entries_open_blind ON entries(settled, game_category);

-- Quiz questions given to a signed-in player, by fetch (batch); the quiz judge counts only these.
CREATE TABLE IF NOT EXISTS quiz_issued (
  user_id INTEGER NOT NULL REFERENCES users(id),
  question_id INTEGER NOT NULL,
  batch INTEGER NOT NULL,
  issued_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS quiz_issued_user ON quiz_issued(user_id, batch);

CREATE TABLE IF NOT EXISTS contests (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  coin_value INTEGER NOT NULL,
  game_type INTEGER NOT NULL,
  condition INTEGER NOT NULL,
  amount_won INTEGER NOT NULL,
  pattern TEXT NOT NULL,
  opponent_name TEXT NOT NULL,
  opponent_pic INTEGER NOT NULL,
  added_on INTEGER NOT NULL,
  updated_on INTEGER NOT NULL,
  paid INTEGER NOT NULL DEFAULT 0,
  sets_played INTEGER NOT NULL DEFAULT 0,
  completed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS contests_user ON contests(user_id, completed);

CREATE TABLE IF NOT EXISTS contest_sets (
  id INTEGER PRIMARY KEY,
  contest_id INTEGER NOT NULL REFERENCES contests(id),
  set_no INTEGER NOT NULL,
  system_no INTEGER NOT NULL,
  my_no INTEGER NOT NULL,
  other_no INTEGER NOT NULL,
  won INTEGER NOT NULL,
  added_on INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS payments (
  nonce TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  amount INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS push_devices (
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  user_id INTEGER REFERENCES users(id),
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS push_devices_user ON push_devices(user_id);

CREATE TABLE IF NOT EXISTS push_topics (
  device_id INTEGER NOT NULL REFERENCES push_devices(id),
  topic TEXT NOT NULL,
  PRIMARY KEY (device_id, topic)
);
CREATE INDEX IF NOT EXISTS push_topics_topic ON push_topics(topic);

CREATE TABLE IF NOT EXISTS push_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,  -- never reused: a device acknowledges by id
  device_id INTEGER NOT NULL REFERENCES push_devices(id),
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS push_queue_device ON push_queue(device_id, id);
)sql";

// Columns added after the first release: a database made by an older server gets them here.
void AddColumn(Database& db, const char* table, const char* column, const char* declaration) {
    // SQLite has no ADD COLUMN IF NOT EXISTS, so the table's column list is asked first. The table
    // name is joined into the SQL unescaped; the calls below pass literals.
    auto info = db.Prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?");
    info.Bind(column);
    // Only the name is checked: a column already there keeps its own type and default.
    if (info.Step()) return;
    // Names cannot be bound as parameters in DDL, hence the joined text. SQLite refuses to add a
    // NOT NULL column without a default other than null, so each declaration passed in carries
    // one, and existing rows take that value.
    db.Exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + declaration);
}

// What version 1 added to files made before: columns a file may lack, then their indexes.
void SqliteVersion1Columns(Database& db) {
    // sqliteTables does not list these columns, so a new file gets them here just as an old one
    // does, and both end up with the same set.
    AddColumn(db, "tokens", "last_used", "INTEGER NOT NULL DEFAULT 0");
    // Sessions from before the column count as last used when they were created; left at 0 they
    // would all sort as the oldest in tokens_user. A new file has no tokens yet, so nothing
    // changes there.
    db.Exec("UPDATE tokens SET last_used = created_at WHERE last_used = 0");
    // Existing accounts start with an empty secret and zero counters.
    AddColumn(db, "users", "guest_secret", "TEXT NOT NULL DEFAULT ''");
    AddColumn(db, "users", "loss_run_net", "INTEGER NOT NULL DEFAULT 0");
    AddColumn(db, "users", "loss_bonus_paid", "INTEGER NOT NULL DEFAULT 0");
    AddColumn(db, "otps", "seed", "TEXT NOT NULL DEFAULT ''");
    // These come after the columns because tokens_user names last_used. users_name_lower serves
    // lookups by lower(user_name), which the NOCASE index on the bare column cannot; on PostgreSQL
    // the unique users_name index is on lower(user_name) itself, so no second one is made there.
    db.Exec(R"sql(
CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id, last_used);
CREATE INDEX IF NOT EXISTS entries_unpaid ON entries(paid, added_on);
CREATE INDEX IF NOT EXISTS contests_unpaid ON contests(paid, added_on);
CREATE INDEX IF NOT EXISTS users_name_lower ON users(lower(user_name));
)sql");
}

// Version 1 on PostgreSQL: the same tables and columns. Integers are 64-bit; tokens carry
// "rowid" as SQLite's implicit row number, so the query that orders by it serves both.
constexpr const char* postgresVersion1 = R"sql(
CREATE TABLE users (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  mobile_no TEXT,
  is_guest BIGINT NOT NULL DEFAULT 0,
  verified BIGINT NOT NULL DEFAULT 0,
  user_name TEXT NOT NULL DEFAULT '',
  full_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '',
  ref_code TEXT NOT NULL DEFAULT '',
  age TEXT NOT NULL DEFAULT '',
  sms TEXT NOT NULL DEFAULT '',
  emailer TEXT NOT NULL DEFAULT '',
  tc_agreed TEXT NOT NULL DEFAULT '',
  device_type TEXT NOT NULL DEFAULT '',
  device_token TEXT NOT NULL DEFAULT '',
  is_play_store TEXT NOT NULL DEFAULT '',
  added_on BIGINT NOT NULL,
  updated_on BIGINT NOT NULL,
  last_login BIGINT NOT NULL DEFAULT 0,
  is_deleted BIGINT NOT NULL DEFAULT 0,
  lost_streak BIGINT NOT NULL DEFAULT 0,
  picture BYTEA,
  guest_secret TEXT NOT NULL DEFAULT '',
  loss_run_net BIGINT NOT NULL DEFAULT 0,
  loss_bonus_paid BIGINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX users_mobile ON users(mobile_no) WHERE mobile_no IS NOT NULL;
CREATE UNIQUE INDEX users_name ON users(lower(user_name)) WHERE user_name <> '';
CREATE INDEX users_guest_device ON users(device_token) WHERE is_guest = 1;

CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  created_at BIGINT NOT NULL,
  last_used BIGINT NOT NULL DEFAULT 0,
  rowid BIGINT GENERATED ALWAYS AS IDENTITY
);
CREATE INDEX tokens_user ON tokens(user_id, last_used);

CREATE TABLE otps (
  mobile_no TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  wrong_tries BIGINT NOT NULL DEFAULT 0,
  seed TEXT NOT NULL DEFAULT ''
);

CREATE TABLE otp_sends (
  mobile_no TEXT PRIMARY KEY,
  window_start BIGINT NOT NULL,
  sends BIGINT NOT NULL
);

CREATE TABLE transactions (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  game_type BIGINT NOT NULL,
  transaction_type BIGINT NOT NULL,
  amount BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  description TEXT NOT NULL,
  is_bonus BIGINT NOT NULL,
  user_number_id BIGINT NOT NULL DEFAULT 0,
  contest_id BIGINT NOT NULL DEFAULT 0,
  kind TEXT NOT NULL
);
CREATE INDEX transactions_user ON transactions(user_id, game_type, id);
CREATE INDEX transactions_day ON transactions(created_at) WHERE kind IN ('reward', 'contest');

CREATE TABLE draws (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  kind TEXT NOT NULL,
  draw_date TEXT NOT NULL,
  drawn_at BIGINT NOT NULL,
  b1 BIGINT, b2 BIGINT, b3 BIGINT, b4 BIGINT, b5 BIGINT, r1 BIGINT,
  UNIQUE(kind, draw_date)
);

CREATE TABLE entries (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  coin_value BIGINT NOT NULL,
  game_type BIGINT NOT NULL,
  game_category BIGINT NOT NULL,
  b1 BIGINT, b2 BIGINT, b3 BIGINT, b4 BIGINT, b5 BIGINT, r1 BIGINT,
  added_on BIGINT NOT NULL,
  game_date TEXT NOT NULL,
  saved BIGINT NOT NULL DEFAULT 0,
  saved_at BIGINT NOT NULL DEFAULT 0,
  paid BIGINT NOT NULL DEFAULT 0,
  quiz_submitted BIGINT NOT NULL DEFAULT 0,
  is_correct BIGINT NOT NULL DEFAULT 0,
  question_id BIGINT NOT NULL DEFAULT 0,
  question_name TEXT NOT NULL DEFAULT '',
  given_answer TEXT NOT NULL DEFAULT '',
  amount_won BIGINT NOT NULL DEFAULT 0,
  settled BIGINT NOT NULL DEFAULT 0,
  draw_id BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX entries_user ON entries(user_id, id);
CREATE INDEX entries_open_blind ON entries(settled, game_category);
CREATE INDEX entries_unpaid ON entries(paid, added_on);

CREATE TABLE quiz_issued (
  user_id BIGINT NOT NULL REFERENCES users(id),
  question_id BIGINT NOT NULL,
  batch BIGINT NOT NULL,
  issued_at BIGINT NOT NULL
);
CREATE INDEX quiz_issued_user ON quiz_issued(user_id, batch);

CREATE TABLE contests (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  coin_value BIGINT NOT NULL,
  game_type BIGINT NOT NULL,
  condition BIGINT NOT NULL,
  amount_won BIGINT NOT NULL,
  pattern TEXT NOT NULL,
  opponent_name TEXT NOT NULL,
  opponent_pic BIGINT NOT NULL,
  added_on BIGINT NOT NULL,
  updated_on BIGINT NOT NULL,
  paid BIGINT NOT NULL DEFAULT 0,
  sets_played BIGINT NOT NULL DEFAULT 0,
  completed BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX contests_user ON contests(user_id, completed);
CREATE INDEX contests_unpaid ON contests(paid, added_on);

CREATE TABLE contest_sets (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  contest_id BIGINT NOT NULL REFERENCES contests(id),
  set_no BIGINT NOT NULL,
  system_no BIGINT NOT NULL,
  my_no BIGINT NOT NULL,
  other_no BIGINT NOT NULL,
  won BIGINT NOT NULL,
  added_on BIGINT NOT NULL
);

CREATE TABLE payments (
  nonce TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  amount BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  used BIGINT NOT NULL DEFAULT 0
);

CREATE TABLE push_devices (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  user_id BIGINT REFERENCES users(id),
  created_at BIGINT NOT NULL,
  last_seen BIGINT NOT NULL
);
CREATE INDEX push_devices_user ON push_devices(user_id);

CREATE TABLE push_topics (
  device_id BIGINT NOT NULL REFERENCES push_devices(id),
  topic TEXT NOT NULL,
  PRIMARY KEY (device_id, topic)
);
CREATE INDEX push_topics_topic ON push_topics(topic);

-- Identity values are never reused: a device acknowledges by id.
CREATE TABLE push_queue (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  device_id BIGINT NOT NULL REFERENCES push_devices(id),
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX push_queue_device ON push_queue(device_id, id);
)sql";

// One step of the schema: its SQL on SQLite, and on PostgreSQL where that reads otherwise.
struct Step {
    // Must rise from one step to the next: Apply skips by comparing it, and LatestVersion reads
    // only the last.
    int version;
    // Where both engines share this text it declares BIGINT: PostgreSQL needs that for 64 bits,
    // and SQLite gives it integer affinity. Self-numbering ids are written differently on each, so
    // steps that create them need two texts.
    const char* sqlite;
    const char* postgres = nullptr;  // null: the same as on SQLite
    // For work plain SQL cannot make conditional, such as adding a column only where it is
    // lacking. Only step 1 sets it, and PostgreSQL never runs it.
    void (*sqliteAfter)(Database&) = nullptr;
};

// A database that has recorded a step never runs it again, so changing the SQL of an applied step
// reaches new databases only and leaves the two kinds different. A schema change therefore goes in
// as a new step at the end. Later steps build on earlier ones: step 3 replaces an index from step
// 1, step 5 extends quiz_issued, and step 6 takes over push_queue.
const std::vector<Step>& Steps() {
    // Step 3 fills balances from the ledger, type 1 adding and any other type subtracting: 100 in
    // and 30 out give 70. Step 6 must not hand out an id twice. PostgreSQL renames the table and
    // keeps its sequence; SQLite copies the rows and then raises the new counter to the old one.
    // If the queue had reached 40 but its highest remaining row is 35, the copy leaves 35, the
    // update makes it 40, and the next message gets 41. The old table may be dropped only after
    // that, as its counter goes with it.
    static const std::vector<Step> steps{
        {1, sqliteTables, postgresVersion1, SqliteVersion1Columns},
        // The per-address hourly counts, shared by every process on the database.
        {2, R"sql(
CREATE TABLE rate_limits (
  key TEXT PRIMARY KEY,
  window_start BIGINT NOT NULL,
  count BIGINT NOT NULL
);
CREATE INDEX rate_limits_start ON rate_limits(window_start);
)sql"},
        // Each wallet's balance kept beside its ledger, so a request never sums a whole history;
        // the month's winnings and the day's winners read from their indexes alone.
        {3, R"sql(
CREATE TABLE balances (
  user_id INTEGER NOT NULL REFERENCES users(id),
  game_type INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  PRIMARY KEY (user_id, game_type)
) WITHOUT ROWID;
INSERT INTO balances (user_id, game_type, amount)
  SELECT user_id, game_type, SUM(CASE transaction_type WHEN 1 THEN amount ELSE -amount END)
  FROM transactions GROUP BY user_id, game_type;
CREATE INDEX transactions_winnings ON transactions(user_id, game_type, kind, created_at, amount);
DROP INDEX transactions_day;
CREATE INDEX transactions_day ON transactions(created_at, game_type, amount, user_id) WHERE kind IN ('reward', 'contest');
)sql",
         R"sql(
CREATE TABLE balances (
  user_id BIGINT NOT NULL REFERENCES users(id),
  game_type BIGINT NOT NULL,
  amount BIGINT NOT NULL,
  PRIMARY KEY (user_id, game_type)
);
INSERT INTO balances (user_id, game_type, amount)
  SELECT user_id, game_type, SUM(CASE transaction_type WHEN 1 THEN amount ELSE -amount END)
  FROM transactions GROUP BY user_id, game_type;
CREATE INDEX transactions_winnings ON transactions(user_id, game_type, kind, created_at, amount);
DROP INDEX transactions_day;
CREATE INDEX transactions_day ON transactions(created_at, game_type, amount, user_id) WHERE kind IN ('reward', 'contest');
)sql"},
        // Each day's committed seed, which entry or contest derivation a row's numbers came from,
        // and the limits and breaks a player sets on rupee play.
        {4, R"sql(
CREATE TABLE day_seeds (
  draw_date TEXT PRIMARY KEY,
  seed TEXT NOT NULL,
  commitment TEXT NOT NULL,
  committed_at BIGINT NOT NULL
);
ALTER TABLE entries ADD COLUMN proof_date TEXT NOT NULL DEFAULT '';
ALTER TABLE entries ADD COLUMN proof_subject TEXT NOT NULL DEFAULT '';
ALTER TABLE contests ADD COLUMN proof_date TEXT NOT NULL DEFAULT '';
CREATE TABLE play_limits (
  user_id BIGINT NOT NULL,
  kind TEXT NOT NULL,
  period TEXT NOT NULL,
  amount BIGINT NOT NULL,
  pending_amount BIGINT NOT NULL DEFAULT -1,
  pending_from BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, kind, period)
);
ALTER TABLE users ADD COLUMN reminder_minutes BIGINT NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN cool_off_until BIGINT NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN excluded_until BIGINT NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN age_declared_at BIGINT NOT NULL DEFAULT 0;
)sql"},
        // Each issued question takes one answer, judged as it is given and kept for its entry.
        {5, R"sql(
ALTER TABLE quiz_issued ADD COLUMN entry_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE quiz_issued ADD COLUMN answer BIGINT NOT NULL DEFAULT -2;
CREATE INDEX quiz_issued_entry ON quiz_issued(entry_id);
)sql"},
        // A published message is one row that every device on its topic reads; a message to one
        // device names it. Ids go on from the old per-device queue's, which devices acknowledge.
        {6, R"sql(
CREATE TABLE push_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  topic TEXT,
  device_id INTEGER REFERENCES push_devices(id),
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
INSERT INTO push_messages (id, device_id, body, created_at) SELECT id, device_id, body, created_at FROM push_queue;
INSERT INTO sqlite_sequence (name, seq) SELECT 'push_messages', 0
  WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'push_messages');
UPDATE sqlite_sequence SET seq = MAX(seq, COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'push_queue'), 0))
  WHERE name = 'push_messages';
DROP TABLE push_queue;
CREATE INDEX push_messages_device ON push_messages(device_id, id);
CREATE INDEX push_messages_topic ON push_messages(topic, id);
ALTER TABLE push_topics ADD COLUMN since_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE push_devices ADD COLUMN acked_id BIGINT NOT NULL DEFAULT 0;
)sql",
         R"sql(
ALTER TABLE push_queue RENAME TO push_messages;
ALTER TABLE push_messages ALTER COLUMN device_id DROP NOT NULL;
ALTER TABLE push_messages ADD COLUMN topic TEXT;
ALTER INDEX push_queue_device RENAME TO push_messages_device;
CREATE INDEX push_messages_topic ON push_messages(topic, id);
ALTER TABLE push_topics ADD COLUMN since_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE push_devices ADD COLUMN acked_id BIGINT NOT NULL DEFAULT 0;
)sql"},
        // A player's open entries found without reading every entry the player ever had.
        {7, R"sql(
CREATE INDEX entries_user_open ON entries(user_id, game_category, quiz_submitted, settled, paid, id);
)sql"},
        // When a number's last code went out, for the growing waits between codes.
        {8, R"sql(
ALTER TABLE otp_sends ADD COLUMN last_sent BIGINT NOT NULL DEFAULT 0;
CREATE INDEX users_unverified ON users(verified, added_on);
)sql"},
        // A payment page opens only with a ticket its signed-in player asked for; the ticket
        // dies with the session (token) that asked for it.
        {9, R"sql(
CREATE TABLE payment_tickets (
  hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id),
  amount BIGINT NOT NULL,
  token_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX payment_tickets_user ON payment_tickets(user_id, expires_at);
)sql"},
        // A device that signed in to a numbered account keeps a secret that proves it is the
        // owner's when it asks for a code again, signed out or not.
        {10, R"sql(
CREATE TABLE device_proofs (
  hash TEXT NOT NULL,
  user_id BIGINT NOT NULL REFERENCES users(id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (hash, user_id)
);
CREATE INDEX device_proofs_user ON device_proofs(user_id, created_at);
)sql"},
    };
    // Step 5 gives rows issued earlier the answer -2, the mark QuizJudge reads as still open, so
    // questions handed out before the upgrade can be answered after it.
    return steps;
}

// Carries out one step but neither opens a transaction nor records the version; Apply does both
// around it.
void Run(Database& db, const Step& step) {
    if (db.Kind() == Database::Engine::Postgres) {
        // A null text means the SQLite one serves here too. Steps hold several statements in one
        // string, so Exec has to run them all.
        db.Exec(step.postgres ? step.postgres : step.sqlite);
        return;
    }
    db.Exec(step.sqlite);
    // Comes after the SQL because AddColumn alters tables that the same step may just have
    // created.
    if (step.sqliteAfter) step.sqliteAfter(db);
}
}  // namespace

// Taken from the last step, now 10, so adding a step raises it without another edit.
int Schema::LatestVersion() { return Steps().back().version; }

// The highest version recorded, or 0 when no step has been. The schema_version table must exist
// already, which Apply sees to before calling this.
int Schema::Version(Database& db) {
    auto q = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    // An aggregate without GROUP BY gives one row even for an empty table, so the result needs no
    // check.
    q.Step();
    return static_cast<int>(q.Int(0));
}

// Runs every step newer than the recorded version, all or none: both engines can roll back table
// changes, so a failure in step 9 also undoes step 8 of the same run. A database at 7 gets steps
// 8, 9 and 10 and three new rows; one at 10 is left as it is. Throws DatabaseError for a database
// newer than this code.
void Schema::Apply(Database& db) {
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so no other process can change the
    // version between reading it and running the steps. PostgreSQL has no such form and uses the
    // advisory lock below instead.
    const bool postgres = db.Kind() == Database::Engine::Postgres;
    // On PostgreSQL every process starting at once waits for the first one's steps (read
    // committed, so that the waiters then see them).
    db.Exec(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
    // BEGIN stays outside: if it fails, there is no transaction to roll back.
    try {
        // Held until commit or rollback, with no unlock call. It comes before the CREATE TABLE,
        // since IF NOT EXISTS alone can still fail on PostgreSQL when two sessions create the same
        // table at once. The key must be the same in every process that upgrades this database.
        if (postgres) db.Exec("SELECT pg_advisory_xact_lock(7243019)");
        db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL, applied_at BIGINT NOT NULL)");
        // Read only once the lock is held; earlier, two processes could both see 7 and both run
        // step 8.
        int current = Version(db);
        // Older code cannot know what a newer step changed, so version 11 is refused when 10 is
        // the latest, before any step runs.
        if (current > LatestVersion()) {
            throw DatabaseError("the database's schema is version " + std::to_string(current) +
                                ", newer than this server's " + std::to_string(LatestVersion()));
        }
        for (const Step& step : Steps()) {
            // current keeps the version found at the start and is not raised in the loop, which
            // works because each version is listed once.
            if (step.version <= current) continue;
            Run(db, step);
            // One row per step, in the same transaction as the step itself, so a version is never
            // recorded without its changes. The time comes from the system clock, as no game
            // context is passed in here.
            db.Prepare("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)")
                .Bind(step.version)
                .Bind(static_cast<std::int64_t>(std::time(nullptr)))
                .Run();
        }
        // Inside the try, so a commit that fails is rolled back and reported like a failed step.
        // It also releases the lock to the waiting processes.
        db.Commit();
    } catch (...) {
        // A rollback can fail too, for instance on a lost connection; its DatabaseError is dropped
        // so that it does not hide the first one.
        try {
            db.Rollback();
        } catch (const DatabaseError&) {}
        // Rethrows the error that stopped the upgrade, so the caller learns that the schema is not
        // up to date.
        throw;
    }
}

}  // namespace vserver
