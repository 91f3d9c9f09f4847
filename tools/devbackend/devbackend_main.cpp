// quartet-devbackend: the local backend the game and its tests talk to.
// Its first line of output is "listening on 127.0.0.1:PORT".

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "dev_server.h"
#include "platform/storage/json_depth.h"

namespace {
DevBackend::DevServer* g_server = nullptr;
void OnSignal(int) {
    if (g_server) g_server->Stop();
}

// The token lives in "server.json" beside the configuration folder, never inside what is served, so that no
// command line shows it and no request hands it out.
std::string TokenFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        auto j = Engine::JsonDepth::Parse(text);
        if (j.is_object() && j.contains("token") && j["token"].is_string())
            return j["token"].get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    return "";
}

// This tool's own folder (tools/devbackend of the repository), wherever it is started from: found from the
// binary's location (it is built into a folder of the repository) or, failing that, from where it was built.
std::filesystem::path ToolFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            candidates.push_back(dir / "tools" / "devbackend");
    candidates.push_back(fs::path(QUARTET_SOURCE_DIR) / "tools" / "devbackend");
    for (const fs::path& c : candidates)
        if (fs::is_directory(c / "config", ec)) return c;
    return candidates.back();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local backend for Puzzle Quartet: user identifiers, configuration, tracking, promotion"};
    DevBackend::ServerOptions options;
    std::string db = ":memory:";
    std::vector<std::string> faultTexts;
    const std::filesystem::path tool = ToolFolder();
    options.configDir = (tool / "config").string();
    std::string tokenFile = (tool / "server.json").string();
    options.newestBuild = "1";
    app.add_option("--port", options.port, "port on 127.0.0.1 (0 picks a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "SQLite database file (default: in memory)");
    app.add_option("--config-dir", options.configDir, "folder of configuration files and promo.json")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--token", options.token, "expected Quorbel-Token (default: \"token\" of the token file)");
    app.add_option("--token-file", tokenFile,
                   "JSON file holding {\"token\": ...}, kept outside the served folder");
    app.add_option("--serve", options.served,
                   "another file of the configuration folder that /config/ may hand out");
    app.add_option("--newest-build", options.newestBuild, "build number the version check answers");
    app.add_option("--config-name", options.configName, "configuration file the link request names");
    app.add_option("--config-link", options.configLink,
                   "URL the link request names instead ({base} = this server; \"none\" = no URL)");
    app.add_option("--fault", faultTexts,
                   "PATH=MODE: fail, status:N, delay:MS, hang, malformed, empty, oversize");
    app.add_option("--hang-ms", options.hangMs, "how long a hang fault waits")->check(CLI::Range(0, 3600000));
    CLI11_PARSE(app, argc, argv);

    if (options.token.empty()) options.token = TokenFromFile(tokenFile);
    if (options.token.empty()) {
        std::fprintf(stderr, "devbackend: no token: pass --token or put \"token\" in %s\n",
                     tokenFile.c_str());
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
    // A crowd of connections must meet the connection guard, not the process's limit of open files.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    return server.Run() ? 0 : 1;
}
