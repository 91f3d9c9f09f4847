#pragma once
// What the local backend keeps: issued user identifiers and everything the game sends, in SQLite.
// Every statement is prepared with bound parameters; no text from a request becomes SQL.

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace DevBackend {

class DevStore {
public:
    DevStore() = default;
    ~DevStore();
    DevStore(const DevStore&) = delete;
    DevStore& operator=(const DevStore&) = delete;

    // Opens (creating when needed) the database file; ":memory:" keeps it in memory.
    bool Open(const std::string& path, std::string& error);

    // The user identifier of a device: the known one for this bundle and device, else the one the device
    // already holds when the backend issued it, else a new one.
    std::string IssueUserId(const std::string& bundleId, const std::string& deviceId,
                            const std::string& held);

    void AddEvent(const std::string& table, const std::string& qbuid, const nlohmann::json& event);
    void AddImpression(const std::string& body);
    void AddCampaignHit(const std::string& kind, const std::string& campaign);
    void AddPushRegistration(const nlohmann::json& body);

    // Everything stored, for tests and for a look by hand.
    nlohmann::json Dump();

private:
    bool Exec(const char* sql, std::string& error);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace DevBackend
