#pragma once
// The local backend's HTTP side: every endpoint the game's backend kit calls, on 127.0.0.1 only.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection_guard.h"
#include "dev_store.h"
#include "fault_plan.h"

namespace httplib {
class Server;
}

namespace DevBackend {

struct ServerOptions {
    int port = 0;           // 0 picks a free port
    std::string configDir;  // configuration files, promotion list
    std::vector<std::string>
        served;               // files of configDir that GET /config/NAME hands out, besides configName
    std::string token;        // expected "Quorbel-Token"
    std::string newestBuild;  // answer of the version check
    std::string configName = "game_config.json";  // configuration file the link request names
    std::string configLink;  // when set, the link request names this URL instead ("none": no URL)
    int hangMs = 60000;      // how long a "hang" fault waits
    // Largest request body read; the kit's largest real body (a batch of five events) is a few kilobytes.
    size_t maxBodyBytes = 256 * 1024;
};

class DevServer {
public:
    DevServer(ServerOptions options, DevStore& store, FaultPlan faults);
    ~DevServer();

    // Binds 127.0.0.1 on the port of the options (a free one for 0); returns the bound port, or -1 when
    // the port is taken, whoever holds it.
    int Bind();
    // Serves until Stop().
    bool Run();
    void Stop();

private:
    void Routes();
    bool Served(const std::string& name) const;
    // The promotion list with its own impression and click links marked (LinkMark).
    std::string MarkPromoLinks(const std::string& list) const;
    std::string BaseUrl() const;

    ServerOptions options_;
    DevStore& store_;
    FaultPlan faults_;
    // Requests seen per endpoint path, faulted or refused ones included (tests count retries with it).
    void CountHit(const std::string& path);
    std::map<std::string, int> Hits();
    std::mutex hitsMutex_;
    std::map<std::string, int> hits_;
    int port_ = -1;
    std::unique_ptr<httplib::Server> server_;
    ConnectionGuard guard_;
};

}  // namespace DevBackend
