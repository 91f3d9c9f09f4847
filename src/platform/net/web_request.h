#pragma once
// Web requests for http://, https:// and file:// URLs, run by libcurl's multi interface.
//
// A request is made, configured, then Send(); WebRequestPump::Poll(), called once per frame on the main
// thread, moves every request on without blocking. A timed sequence waits with
//     co_await WaitUntil([&] { return request.isDone(); });
// and then reads result(), responseCode(), error() and its download handler. Destroying a request that is
// still running aborts it. Nothing here starts a thread.
//
// Safe defaults: certificates and host names are verified; every request has a finite total time-out;
// redirects are followed only when asked, at most 5, and only to http(s); a body larger than
// maxResponseBytes aborts the request as a network error; header names or values holding CR or LF are
// refused, which fails the request when sent.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/download_handler.h"

namespace Engine {

class WebRequest {
public:
    enum class Result { IN_PROGRESS, SUCCESS, CONNECTION_ERROR, PROTOCOL_ERROR, DATA_PROCESSING_ERROR };

    static constexpr int DEFAULT_TIMEOUT_SECONDS = 60;          // used when the caller sets none
    static constexpr int DEFAULT_CONNECT_TIMEOUT_SECONDS = 10;  // cap of the connect phase
    static constexpr size_t DEFAULT_MAX_RESPONSE_BYTES = 8u << 20;
    static constexpr int MAX_REDIRECTS = 5;

    explicit WebRequest(std::string url, std::string method = "GET");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // A GET request with a buffering download handler.
    static std::unique_ptr<WebRequest> Get(const std::string& url);

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // Sets (or replaces) a header. Returns false and marks the request as refused when the name or value
    // holds CR or LF, or the name is empty or holds ':'.
    bool SetRequestHeader(const std::string& name, const std::string& value);
    // The header's value, or "" when unset.
    std::string GetRequestHeader(const std::string& name) const;
    bool HasRequestHeader(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }

    // The raw upload body (none by default).
    void SetUploadData(std::vector<std::uint8_t> body) { upload_ = std::move(body); }
    const std::vector<std::uint8_t>& uploadData() const { return upload_; }

    void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) { handler_ = std::move(handler); }
    DownloadHandler* downloadHandler() const { return handler_.get(); }
    // Shortcuts for a buffering handler: the body as text or bytes ("" / empty without one).
    std::string text() const;
    std::vector<std::uint8_t> data() const;

    // Total time-out in seconds; 0 or less means DEFAULT_TIMEOUT_SECONDS, never unbounded.
    int timeout = 0;
    // Connect time-out in seconds; 0 or less means the smaller of the total and the default cap.
    int connectTimeout = 0;
    bool followRedirects = false;
    size_t maxResponseBytes = DEFAULT_MAX_RESPONSE_BYTES;

    // Starts the request (once). A refused request ends at once as a connection error, and so does every
    // http(s) request while the network is off.
    void Send();
    // Offline play: no http(s) request connects anywhere (file:// URLs still read). Off by default.
    static void SetNetworkOff(bool off);
    static bool NetworkOff();
    // Stops a running request; it ends as a connection error "Request aborted".
    void Abort();

    bool isDone() const { return result_ != Result::IN_PROGRESS && sent_; }
    Result result() const { return result_; }
    bool isNetworkError() const { return result_ == Result::CONNECTION_ERROR; }
    bool isHttpError() const { return result_ == Result::PROTOCOL_ERROR; }
    // HTTP status (0 for file:// and for requests that got no answer).
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    // The announced length of the body and the bytes received so far.
    float downloadProgress() const;

private:
    friend class WebRequestPump;
    struct Transfer;
    void Finish(int curlCode);
    void Fail(Result result, std::string error);

    std::string url_;
    std::string method_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::uint8_t> upload_;
    std::unique_ptr<DownloadHandler> handler_;
    std::unique_ptr<Transfer> transfer_;
    std::string refusal_;
    bool sent_ = false;
    Result result_ = Result::IN_PROGRESS;
    long responseCode_ = 0;
    std::string error_;
};

// Drives the running requests. Poll() once per frame; it never blocks.
class WebRequestPump {
public:
    static WebRequestPump& Instance();
    void Poll();
    size_t running() const { return running_.size(); }

private:
    friend class WebRequest;
    WebRequestPump();
    ~WebRequestPump();
    void Add(WebRequest* request);
    void Remove(WebRequest* request);
    void* multi_ = nullptr;
    std::vector<WebRequest*> running_;
};

// A file:// URL for a local path (made absolute first: a relative one would name a host), with the characters
// a URL cannot hold percent-encoded.
std::string FileUrl(const std::string& path);

// Whether the URL is http:// or https:// (scheme in any case). Links that come from the network must be: a
// file:// link is for the game's own shipped files only.
bool IsWebUrl(const std::string& url);

}  // namespace Engine
