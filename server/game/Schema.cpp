#include "server/game/Schema.h"

#include "server/db/Statement.h"

namespace vserver {

void Schema::Apply(Database& db) {
    db.Exec(R"sql(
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
)sql");
    Migrate(db);
}

namespace {
// Columns added after the first release: a database made by an older server gets them here.
void AddColumn(Database& db, const char* table, const char* column, const char* declaration) {
    auto info = db.Prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?");
    info.Bind(column);
    if (info.Step()) return;
    db.Exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + declaration);
}
}  // namespace

void Schema::Migrate(Database& db) {
    AddColumn(db, "tokens", "last_used", "INTEGER NOT NULL DEFAULT 0");
    db.Exec("UPDATE tokens SET last_used = created_at WHERE last_used = 0");
    AddColumn(db, "users", "guest_secret", "TEXT NOT NULL DEFAULT ''");
    AddColumn(db, "users", "loss_run_net", "INTEGER NOT NULL DEFAULT 0");
    AddColumn(db, "users", "loss_bonus_paid", "INTEGER NOT NULL DEFAULT 0");
    AddColumn(db, "otps", "seed", "TEXT NOT NULL DEFAULT ''");
    db.Exec(R"sql(
CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id, last_used);
CREATE INDEX IF NOT EXISTS entries_unpaid ON entries(paid, added_on);
CREATE INDEX IF NOT EXISTS contests_unpaid ON contests(paid, added_on);
)sql");
}

}  // namespace vserver
