#include "dev_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/storage/json_depth.h"
#include "sprite_sheet.h"

namespace DevBackend {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* JSON_TYPE = "application/json";

// Compares without stopping at the first difference, so the time taken does not tell how much matched.
bool SameSecret(const std::string& given, const std::string& expected) {
    const bool sameSize = given.size() == expected.size();
    const std::string& other = sameSize ? expected : given;
    unsigned char diff = sameSize ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ other[i]);
    return diff == 0;
}

// Whether the request announces a body longer than `limit`; a length that is not a plain number counts as
// longer. (A chunked body announces nothing; the library's cap stops it while it is read.)
// "http://127.0.0.1:PORT", "http://localhost:PORT" or "http://[::1]:PORT" (any loopback address of
// 127.0.0.0/8), with nothing after the port.
bool IsLoopbackOrigin(const std::string& origin) {
    static const std::regex LOOPBACK(
        R"(^http://(127\.\d{1,3}\.\d{1,3}\.\d{1,3}|localhost|\[::1\])(:\d{1,5})?$)");
    return std::regex_match(origin, LOOPBACK);
}

bool AnnouncesMoreThan(const httplib::Request& req, size_t limit) {
    const std::string v = req.get_header_value("Content-Length");
    if (v.empty()) return false;
    if (v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return true;
    return std::stoull(v) > limit;
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Whether every event of a batch carries its numbers as the kit writes them: "timeInMs" an integer that fits
// 64 bits. Checked before anything converts them (a double such as 1e300 has no integer value).
bool EventsReadable(const json& events) {
    for (const json& e : events) {
        if (!e.is_object()) return false;
        auto t = e.find("timeInMs");
        if (t == e.end()) continue;
        if (!t->is_number_integer()) return false;
        if (t->is_number_unsigned() &&
            t->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
    }
    return true;
}

// The mark a promotion link carries instead of the token: an HMAC of the link's kind and campaign keyed with
// the token. The game calls these links as they are (it never sends its token to a link from a list), and
// only links this server handed out are counted.
std::string LinkMark(const std::string& token, const std::string& kind, const std::string& campaign) {
    const std::string text = kind + ":" + campaign;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &len);
    static const char* HEX = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += HEX[mac[i] >> 4];
        out += HEX[mac[i] & 15];
    }
    return out;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
}

}  // namespace

DevServer::DevServer(ServerOptions options, DevStore& store, FaultPlan faults)
    : options_(std::move(options)),
      store_(store),
      faults_(std::move(faults)),
      server_(std::make_unique<httplib::Server>()) {}

DevServer::~DevServer() = default;

std::string DevServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Only the files named as configurations are served, and only plain names inside the folder: whatever else
// lies there (or beside it) stays private.
bool DevServer::Served(const std::string& name) const {
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) return false;
    if (name == options_.configName) return true;
    return std::find(options_.served.begin(), options_.served.end(), name) != options_.served.end();
}

int DevServer::Bind() {
    Routes();
    // One request per connection and a bound on every read; the guard (Run) bounds the whole request.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(ConnectionGuard::READ_TIMEOUT_MS / 1000, 0);
    server_->new_task_queue = [] { return new httplib::ThreadPool(ConnectionGuard::WORKERS); };
    // The library's default also sets SO_REUSEPORT, which lets a second backend bind a port this one holds
    // and take over part of its connections unnoticed. Only SO_REUSEADDR (a quick rebind after a restart)
    // is kept: a port in use makes Bind fail.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                               : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    return port_;
}

bool DevServer::Run() {
    guard_.Start(port_);
    bool ok = server_->listen_after_bind();
    guard_.Stop();
    return ok;
}

void DevServer::Stop() {
    server_->stop();
}

void DevServer::CountHit(const std::string& path) {
    std::lock_guard lock(hitsMutex_);
    ++hits_[path];
}

std::map<std::string, int> DevServer::Hits() {
    std::lock_guard lock(hitsMutex_);
    return hits_;
}

std::string DevServer::MarkPromoLinks(const std::string& list) const {
    json entries;
    try {
        entries = Engine::JsonDepth::Parse(list);
    } catch (const json::exception&) {
        return list;
    }
    if (!entries.is_array()) return list;
    const std::string own = BaseUrl() + "promo/";
    for (json& e : entries) {
        if (!e.is_object()) continue;
        for (auto [field, kind] :
             {std::pair{"impressionLink", "impression"}, std::pair{"clickedLink", "click"}}) {
            std::string link = Str(e, field);
            if (link.rfind(own + kind + "?", 0) != 0) continue;  // another host's link is left as it is
            httplib::Params params;
            httplib::detail::parse_query_text(link.substr(link.find('?') + 1), params);
            auto campaign = params.find("campaign");
            if (campaign == params.end()) continue;
            e[field] = link + "&mark=" + LinkMark(options_.token, kind, campaign->second);
        }
    }
    return entries.dump();
}

void DevServer::Routes() {
    using Req = httplib::Request;
    using Res = httplib::Response;
    using Handler = std::function<void(const Req&, Res&)>;

    // Every POST is an API call: its token is checked on the headers, before any of the body is read, so an
    // unauthenticated upload costs nothing. Bodies above the cap are refused (413) the same way.
    server_->set_payload_max_length(options_.maxBodyBytes);
    // (The library would read an announced oversized body to its end before answering 413; refusing on the
    // announced length answers at once.)
    server_->set_pre_routing_handler([this](const Req& req, Res& res) {
        // The web build's page, served from another loopback port, may call: a loopback origin is echoed
        // back (no other, and no credentials), and its preflight is answered here.
        const std::string origin = req.get_header_value("Origin");
        if (IsLoopbackOrigin(origin)) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            if (req.method == "OPTIONS") {
                res.set_header("Access-Control-Allow-Methods", "GET, POST");
                res.set_header("Access-Control-Allow-Headers", "Content-Type, Quorbel-Token");
                res.set_header("Access-Control-Max-Age", "600");
                guard_.Served(req.remote_addr, req.remote_port);
                res.status = 204;
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (req.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
        const bool authorized = SameSecret(req.get_header_value("Quorbel-Token"), options_.token);
        const bool tooLarge = AnnouncesMoreThan(req, options_.maxBodyBytes);
        if (authorized && !tooLarge) return httplib::Server::HandlerResponse::Unhandled;
        guard_.Served(req.remote_addr, req.remote_port);
        CountHit(req.path.empty() ? req.path : req.path.substr(1));
        res.status = authorized ? 413 : 401;
        res.set_header("Connection", "close");  // the unread body must not be taken for a next request
        res.set_content(authorized ? R"({"message":"body too large"})" : R"({"message":"unauthorized"})",
                        JSON_TYPE);
        return httplib::Server::HandlerResponse::Handled;
    });

    // Wraps a handler with the endpoint's fault (if any).
    auto endpoint = [this](std::string path, Handler handler) {
        return [this, path, handler](const Req& req, Res& res) {
            guard_.Served(req.remote_addr, req.remote_port);
            CountHit(path);
            if (auto fault = faults_.For(path)) {
                switch (fault->kind) {
                    case Fault::KIND::FAIL:
                        res.status = 500;
                        res.set_content(R"({"message":"fault"})", JSON_TYPE);
                        return;
                    case Fault::KIND::WITH_STATUS:
                        res.status = fault->value;
                        // An answer without content (204, 304) must carry no body.
                        if (fault->value != 204 && fault->value != 304) res.set_content("{}", JSON_TYPE);
                        return;
                    case Fault::KIND::MALFORMED:
                        res.status = 200;
                        res.set_content("{\"message\": \"unterminated", JSON_TYPE);
                        return;
                    case Fault::KIND::EMPTY:
                        res.status = 200;
                        res.set_content("", JSON_TYPE);
                        return;
                    case Fault::KIND::OVERSIZE:
                        res.status = 200;
                        res.set_content(std::string(9u << 20, 'x'), "text/plain");
                        return;
                    case Fault::KIND::DELAY:
                        std::this_thread::sleep_for(std::chrono::milliseconds(fault->value));
                        break;
                    case Fault::KIND::HANG:
                        std::this_thread::sleep_for(std::chrono::milliseconds(options_.hangMs));
                        break;
                }
            }
            handler(req, res);
        };
    };

    // The API's POST bodies are JSON objects; anything else is refused before a handler sees it. Bodies are
    // read here, in pieces, and a body that grows past the cap is refused as soon as it does, whether its
    // length was announced or it comes in chunks.
    auto api = [this, endpoint](const std::string& path, std::function<void(const json&, Res&)> handler) {
        Handler parsed = endpoint(path, [handler](const Req& req, Res& res) {
            json body;
            try {
                body = Engine::JsonDepth::Parse(req.body);
            } catch (const json::exception&) {
            }
            if (!body.is_object()) {
                res.status = 400;
                res.set_content(R"({"message":"body is not a JSON object"})", JSON_TYPE);
                return;
            }
            handler(body, res);
        });
        server_->Post("/" + path,
                      [this, path, parsed](const Req& req, Res& res, const httplib::ContentReader& read) {
                          std::string body;
                          const size_t cap = options_.maxBodyBytes;
                          const bool whole = read([&](const char* data, size_t length) {
                              if (length > cap - std::min(cap, body.size())) {
                                  body.clear();
                                  return false;
                              }
                              body.append(data, length);
                              return true;
                          });
                          if (!whole) {
                              guard_.Served(req.remote_addr, req.remote_port);
                              CountHit(path);
                              res.status = 413;
                              res.set_header("Connection", "close");
                              res.set_content(R"({"message":"body too large"})", JSON_TYPE);
                              return;
                          }
                          Req withBody = req;
                          withBody.body = std::move(body);
                          parsed(withBody, res);
                      });
    };
    auto ok = [](Res& res) { res.set_content(R"({"message":"ok"})", JSON_TYPE); };

    api("player/auth", [this](const json& b, Res& res) {
        std::string id = store_.IssueUserId(Str(b, "bundleId"), Str(b, "developerDeviceId"), Str(b, "qbUid"));
        res.set_content(json{{"qbUid", id}}.dump(), JSON_TYPE);
    });

    api("rc/config", [this](const json&, Res& res) {
        std::string link =
            options_.configLink.empty() ? BaseUrl() + "config/" + options_.configName : options_.configLink;
        if (link == "none") link = "";
        ReplaceAll(link, "{base}", BaseUrl());
        res.set_content(json{{"message", link}}.dump(), JSON_TYPE);
    });

    api("tracking/event", [this, ok](const json& b, Res& res) {
        std::string qbuid = Str(b, "qbUid");
        if (auto it = b.find("subMessages"); it != b.end() && it->is_array()) {
            if (!EventsReadable(*it)) {
                res.status = 400;
                res.set_content(R"({"message":"an event's number is out of range"})", JSON_TYPE);
                return;
            }
            for (const json& e : *it) store_.AddEvent("events", qbuid, e);
        }
        ok(res);
    });
    api("tracking/xpromo", [this, ok](const json& b, Res& res) {
        std::string qbuid = Str(b, "qbUid");
        if (auto it = b.find("subMessages"); it != b.end() && it->is_array()) {
            if (!EventsReadable(*it)) {
                res.status = 400;
                res.set_content(R"({"message":"an event's number is out of range"})", JSON_TYPE);
                return;
            }
            for (const json& e : *it) store_.AddEvent("xpromo_events", qbuid, e);
        }
        ok(res);
    });
    api("tracking/impression", [this, ok](const json& b, Res& res) {
        store_.AddImpression(b.dump());
        ok(res);
    });
    api("player/push/registration", [this, ok](const json& b, Res& res) {
        store_.AddPushRegistration(b);
        ok(res);
    });
    api("rc/build", [this](const json&, Res& res) {
        res.set_content(json{{"message", options_.newestBuild}}.dump(), JSON_TYPE);
    });
    api("player/promo/fetch/v2", [this](const json&, Res& res) {
        auto text = ReadFile(fs::path(options_.configDir) / "promo.json");
        std::string list = text ? *text : "[]";
        ReplaceAll(list, "{base}", BaseUrl());
        res.set_content(MarkPromoLinks(list), JSON_TYPE);
    });
    api("admin/dump", [this](const json&, Res& res) {
        json out = store_.Dump();
        out["hits"] = Hits();
        res.set_content(out.dump(), JSON_TYPE);
    });

    auto serveConfig = [this](const std::string& name, Res& res) {
        std::optional<std::string> text;
        if (Served(name)) text = ReadFile(fs::path(options_.configDir) / name);
        if (!text) {
            res.status = 404;
            res.set_content(R"({"message":"no such configuration"})", JSON_TYPE);
            return;
        }
        res.set_content(*text, JSON_TYPE);
    };

    server_->Get(R"(/config/([^/]+))", endpoint("config", [serveConfig](const Req& req, Res& res) {
                     serveConfig(req.matches[1].str(), res);
                 }));

    // The proxy hands out this server's own configuration files only: the link is everything after
    // "link=" (taken raw, so its own "?" and "&" stay part of it), and it must name one of them.
    server_->Get("/game/proxy", endpoint("game/proxy", [this, serveConfig](const Req& req, Res& res) {
                     const std::string marker = "link=";
                     auto at = req.target.find(marker);
                     std::string link = at == std::string::npos ? "" : req.target.substr(at + marker.size());
                     const std::string own = BaseUrl() + "config/";
                     if (link.rfind(own, 0) != 0) {
                         res.status = 403;
                         res.set_content(R"({"message":"link is not served here"})", JSON_TYPE);
                         return;
                     }
                     std::string name = link.substr(own.size());
                     name = name.substr(0, name.find_first_of("?#"));
                     serveConfig(name, res);
                 }));

    server_->Get(R"(/promo/image/(\d{1,3})\.png)", endpoint("promo/image", [](const Req& req, Res& res) {
                     unsigned n = static_cast<unsigned>(std::stoul(req.matches[1].str()));
                     auto png = DrawPromoSheet(n, 128, 4, 2);
                     if (png.empty()) {
                         res.status = 500;
                         return;
                     }
                     res.set_content(std::string(png.begin(), png.end()), "image/png");
                 }));

    // These GETs write: each needs the mark of a link this server handed out (see LinkMark).
    for (const char* kind : {"impression", "click"}) {
        std::string path = std::string("promo/") + kind;
        server_->Get(
            "/" + path, endpoint(path, [this, kind](const Req& req, Res& res) {
                const std::string campaign = req.get_param_value("campaign");
                if (!SameSecret(req.get_param_value("mark"), LinkMark(options_.token, kind, campaign))) {
                    res.status = 401;
                    res.set_content(R"({"message":"unauthorized"})", JSON_TYPE);
                    return;
                }
                store_.AddCampaignHit(kind, campaign);
                res.set_content(R"({"message":"ok"})", JSON_TYPE);
            }));
    }

    server_->set_logger([](const Req& req, const Res& res) {
        // The path only: queries may carry links, and headers carry the token.
        std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stdout);
    });
}

}  // namespace DevBackend
