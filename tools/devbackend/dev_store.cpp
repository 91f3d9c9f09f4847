/*
 * Keeps issued identifiers and incoming records in one SQLite connection that the public methods
 * share. Open must succeed first, since it creates the tables and the unique indexes that the
 * inserts rely on. After that each public call takes the mutex, prepares a short-lived statement,
 * binds its values, steps it and finalizes it on return. Event fields pass from JSON through Str
 * into columns, and Dump turns the rows back into JSON.
 */
#include "dev_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace DevBackend {

using nlohmann::json;

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    // If the SQL can't be prepared, stmt_ stays null and Step reports SQLITE_ERROR instead of
    // running anything.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    // Parameters count from 1, while the columns read by Text, Int and Name count from 0.
    Statement& Bind(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers bind temporaries, such as the
        // result of Str, that are gone before Step runs.
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, long long v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::string Text(int col) {
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        // SQLite hands back a null pointer for a NULL column, which can't go into a std::string,
        // so it becomes empty text.
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    long long Int(int col) { return sqlite3_column_int64(stmt_, col); }
    int Columns() { return sqlite3_column_count(stmt_); }
    std::string Name(int col) { return sqlite3_column_name(stmt_, col); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A missing key, a value of another type or a j that isn't an object all give an empty string. It
// is stored as empty text, not NULL, which matters for the unique event indexes: SQLite treats
// NULLs as distinct there, so repeats with a NULL field would not be recognized.
std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string NewUserId() {
    // Seeded once and then shared by all calls; IssueUserId calls this with the store's mutex
    // held, which keeps the generator's state consistent.
    static std::mt19937_64 rng{std::random_device{}()};
    char buf[40];
    // Zero padding fixes the length: 2 characters of prefix, 16 hex digits and 8 more make 26,
    // plus the terminator 27 of the 40 bytes.
    std::snprintf(buf, sizeof buf, "qb%016llx%08llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng() & 0xffffffffULL));
    return buf;
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs at every Open, so each statement must be harmless on a database that is already set up. The
// DELETEs must stay ahead of the unique indexes, whose creation fails while duplicates exist. The
// received column is left out of the key because a resent event arrives at a later time.
const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS devices (qbuid TEXT PRIMARY KEY, bundle_id TEXT, device_id TEXT, created INTEGER);
CREATE INDEX IF NOT EXISTS devices_by_key ON devices (bundle_id, device_id);
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, qbuid TEXT, event_name TEXT, value TEXT,
  time_ms INTEGER, session TEXT, cfg_id TEXT, app_version TEXT, level TEXT, received INTEGER);
CREATE TABLE IF NOT EXISTS xpromo_events (id INTEGER PRIMARY KEY, qbuid TEXT, event_name TEXT, value TEXT,
  time_ms INTEGER, session TEXT, cfg_id TEXT, app_version TEXT, level TEXT, received INTEGER);
-- An event sent twice (the game resends what it sent just before a kill) is kept once: an event is the same
-- event when everything it carries is the same. Copies an older database holds go first.
DELETE FROM events WHERE id NOT IN (SELECT MIN(id) FROM events
  GROUP BY qbuid, event_name, value, time_ms, session, cfg_id, app_version, level);
DELETE FROM xpromo_events WHERE id NOT IN (SELECT MIN(id) FROM xpromo_events
  GROUP BY qbuid, event_name, value, time_ms, session, cfg_id, app_version, level);
CREATE UNIQUE INDEX IF NOT EXISTS events_once ON events
  (qbuid, event_name, value, time_ms, session, cfg_id, app_version, level);
CREATE UNIQUE INDEX IF NOT EXISTS xpromo_events_once ON xpromo_events
  (qbuid, event_name, value, time_ms, session, cfg_id, app_version, level);
CREATE TABLE IF NOT EXISTS impressions (id INTEGER PRIMARY KEY, body TEXT, received INTEGER);
CREATE TABLE IF NOT EXISTS campaign_hits (id INTEGER PRIMARY KEY, kind TEXT, campaign TEXT, received INTEGER);
CREATE TABLE IF NOT EXISTS push_registrations (id INTEGER PRIMARY KEY, token TEXT, platform TEXT, qbuid TEXT,
  bundle_id TEXT, country TEXT, received INTEGER);
)sql";

}  // namespace

DevStore::~DevStore() {
    if (db_) sqlite3_close(db_);
}

bool DevStore::Exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before being freed.
        error = msg ? msg : "sqlite error";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool DevStore::Open(const std::string& path, std::string& error) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and is closed by
        // the destructor.
        error = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        return false;
    }
    // Set before the first statements, so that they too wait up to 2 seconds for another
    // connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    return Exec("PRAGMA journal_mode=WAL;", error) && Exec(SCHEMA, error);
}

std::string DevStore::IssueUserId(const std::string& bundleId, const std::string& deviceId,
                                  const std::string& held) {
    // Held across lookup and insert; otherwise two simultaneous requests from a new device could
    // both find nothing and get different identifiers.
    std::lock_guard lock(mutex_);
    // An empty device id is not looked up, since it would match any row of the bundle stored
    // without one and give separate devices the same identifier.
    if (!deviceId.empty()) {
        Statement find(db_, "SELECT qbuid FROM devices WHERE bundle_id = ?1 AND device_id = ?2 LIMIT 1");
        find.Bind(1, bundleId).Bind(2, deviceId);
        if (find.Step() == SQLITE_ROW) return find.Text(0);
    }
    if (!held.empty()) {
        // A held identifier counts only if it is in the table; an unknown one falls through to a
        // new identifier. The bundle plays no part in this check.
        Statement known(db_, "SELECT qbuid FROM devices WHERE qbuid = ?1");
        known.Bind(1, held);
        if (known.Step() == SQLITE_ROW) return held;
    }
    std::string id = NewUserId();
    Statement add(db_, "INSERT INTO devices (qbuid, bundle_id, device_id, created) VALUES (?1, ?2, ?3, ?4)");
    add.Bind(1, id).Bind(2, bundleId).Bind(3, deviceId).Bind(4, NowMs());
    add.Step();
    return id;
}

void DevStore::AddEvent(const std::string& table, const std::string& qbuid, const json& e) {
    std::lock_guard lock(mutex_);
    // The table name is one of two fixed names chosen by the server, never taken from a request.
    const char* sql =
        table == "xpromo_events"
            ? "INSERT OR IGNORE INTO xpromo_events (qbuid, event_name, value, time_ms, session, cfg_id, "
              "app_version, level, received) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
            : "INSERT OR IGNORE INTO events (qbuid, event_name, value, time_ms, session, cfg_id, "
              "app_version, level, received) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
    Statement add(db_, sql);
    long long t = 0;
    // A missing or non-numeric time is stored as 0, so it still takes part in the duplicate check.
    if (auto it = e.find("timeInMs"); it != e.end() && it->is_number()) t = it->get<long long>();
    // The event's "id" goes into the session column; the table's own id is assigned by SQLite. A
    // repeat that matches in all eight indexed columns is dropped by OR IGNORE, and the row stored
    // first keeps its received time.
    add.Bind(1, qbuid).Bind(2, Str(e, "eventName")).Bind(3, Str(e, "value")).Bind(4, t).Bind(5, Str(e, "id"));
    add.Bind(6, Str(e, "cfgId")).Bind(7, Str(e, "appVersion")).Bind(8, Str(e, "level")).Bind(9, NowMs());
    add.Step();
}

void DevStore::AddImpression(const std::string& body) {
    std::lock_guard lock(mutex_);
    Statement add(db_, "INSERT INTO impressions (body, received) VALUES (?1, ?2)");
    add.Bind(1, body).Bind(2, NowMs());
    add.Step();
}

void DevStore::AddCampaignHit(const std::string& kind, const std::string& campaign) {
    std::lock_guard lock(mutex_);
    Statement add(db_, "INSERT INTO campaign_hits (kind, campaign, received) VALUES (?1, ?2, ?3)");
    add.Bind(1, kind).Bind(2, campaign).Bind(3, NowMs());
    add.Step();
}

void DevStore::AddPushRegistration(const json& b) {
    std::lock_guard lock(mutex_);
    Statement add(db_,
                  "INSERT INTO push_registrations (token, platform, qbuid, bundle_id, country, received) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    add.Bind(1, Str(b, "token")).Bind(2, Str(b, "platform")).Bind(3, Str(b, "qbUid"));
    add.Bind(4, Str(b, "bundleId")).Bind(5, Str(b, "country")).Bind(6, NowMs());
    add.Step();
}

json DevStore::Dump() {
    // Held over all tables, so no insert through this store lands between two of them.
    std::lock_guard lock(mutex_);
    json out = json::object();
    for (const char* table :
         {"devices", "events", "xpromo_events", "impressions", "campaign_hits", "push_registrations"}) {
        // A table name can't be a bound parameter; joining it in is possible because the names
        // come from the fixed list above.
        std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY rowid";
        Statement q(db_, sql.c_str());
        json rows = json::array();
        while (q.Step() == SQLITE_ROW) {
            json row = json::object();
            for (int c = 0; c < q.Columns(); ++c) {
                std::string name = q.Name(c);
                // Integer columns are picked by name. A new one must be added here, or a value
                // such as 5 comes out as the string "5".
                if (name == "id" || name == "time_ms" || name == "received" || name == "created") {
                    row[name] = q.Int(c);
                } else {
                    row[name] = q.Text(c);
                }
            }
            rows.push_back(std::move(row));
        }
        out[table] = std::move(rows);
    }
    return out;
}

}  // namespace DevBackend
