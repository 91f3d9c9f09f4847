// quartet-devbackend: the local backend the game and its tests talk to.
// Its first line of output is "listening on 127.0.0.1:PORT".

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "dev_server.h"

namespace {
DevBackend::DevServer* g_server = nullptr;
void OnSignal(int) {
    if (g_server) g_server->Stop();
}

// The token may live in the config folder's "server.json" so that no command line shows it.
std::string TokenFromConfig(const std::string& dir) {
    std::ifstream in(std::filesystem::path(dir) / "server.json");
    if (!in) return "";
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("token") && j["token"].is_string()) return j["token"].get<std::string>();
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local backend for Puzzle Quartet: user identifiers, configuration, tracking, promotion"};
    DevBackend::ServerOptions options;
    std::string db = ":memory:";
    std::vector<std::string> faultTexts;
    options.configDir = "tools/devbackend/config";
    options.newestBuild = "1";
    app.add_option("--port", options.port, "port on 127.0.0.1 (0 picks a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "SQLite database file (default: in memory)");
    app.add_option("--config-dir", options.configDir, "folder of configuration files and promo.json")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--token", options.token, "expected Quorbel-Token (default: \"token\" of server.json)");
    app.add_option("--newest-build", options.newestBuild, "build number the version check answers");
    app.add_option("--config-name", options.configName, "configuration file the link request names");
    app.add_option("--config-link", options.configLink,
                   "URL the link request names instead ({base} = this server; \"none\" = no URL)");
    app.add_option("--fault", faultTexts, "PATH=MODE: fail, status:N, delay:MS, hang, malformed, empty, oversize");
    app.add_option("--hang-ms", options.hangMs, "how long a hang fault waits")->check(CLI::Range(0, 3600000));
    CLI11_PARSE(app, argc, argv);

    if (options.token.empty()) options.token = TokenFromConfig(options.configDir);
    if (options.token.empty()) {
        std::fprintf(stderr, "devbackend: no token: pass --token or put \"token\" in %s/server.json\n",
                     options.configDir.c_str());
        return 2;
    }
    DevBackend::FaultPlan faults;
    std::string error;
    if (!faults.Parse(faultTexts, error)) {
        std::fprintf(stderr, "devbackend: %s\n", error.c_str());
        return 2;
    }
    DevBackend::DevStore store;
    if (!store.Open(db, error)) {
        std::fprintf(stderr, "devbackend: cannot open database %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    DevBackend::DevServer server(options, store, std::move(faults));
    int port = server.Bind();
    if (port <= 0) {
        std::fprintf(stderr, "devbackend: cannot bind 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Whoever started us may stop reading our request log; that must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    return server.Run() ? 0 : 1;
}
