#pragma once
// The local backend's HTTP side: every endpoint the game's backend kit calls, on 127.0.0.1 only.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dev_store.h"
#include "fault_plan.h"

namespace httplib {
class Server;
}

namespace DevBackend {

struct ServerOptions {
    int port = 0;                  // 0 picks a free port
    std::string configDir;         // configuration files, promotion list
    std::string token;             // expected "Quorbel-Token"
    std::string newestBuild;       // answer of the version check
    std::string configName = "game_config.json";  // configuration file the link request names
    std::string configLink;        // when set, the link request names this URL instead ("none": no URL)
    int hangMs = 60000;            // how long a "hang" fault waits
};

class DevServer {
public:
    DevServer(ServerOptions options, DevStore& store, FaultPlan faults);
    ~DevServer();

    // Binds 127.0.0.1 on the port of the options; returns the bound port, or -1.
    int Bind();
    // Serves until Stop().
    bool Run();
    void Stop();

private:
    void Routes();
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
};

}  // namespace DevBackend
