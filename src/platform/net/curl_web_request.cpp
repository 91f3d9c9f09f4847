// The desktop build's transport for web requests: libcurl's multi interface, polled once per frame.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/net/curl_library.h"
#include "platform/net/web_request.h"
#include "platform/net/web_request_shared.h"

namespace Engine {

using Net::SameName;

namespace {

// True for a header line that announces a body: a Content-Length other than 0, or a Transfer-Encoding.
bool AnnouncesBody(std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::string name(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    auto first = value.find_first_not_of(" \t\r\n");
    value = first == std::string_view::npos ? std::string_view() : value.substr(first);
    auto last = value.find_last_not_of(" \t\r\n");
    value = value.substr(0, last == std::string_view::npos ? 0 : last + 1);
    if (SameName(name, "Transfer-Encoding")) return true;
    if (!SameName(name, "Content-Length")) return false;
    return value.find_first_not_of('0') != std::string_view::npos;
}

// The status code of a status line such as "HTTP/1.1 204 No Content" (0 when it holds none).
int StatusOf(std::string_view line) {
    int status = 0;
    size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    for (size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

}  // namespace

// The libcurl side of one running request.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    WebRequest* owner = nullptr;
    size_t received = 0;
    bool lengthReported = false;
    bool tooLarge = false;
    bool handlerRefused = false;
    int status = 0;  // of the answer whose headers are arriving

    // A transfer exists only once the library is loaded.
    ~Transfer() {
        if (easy) Curl()->easy_cleanup(easy);
        if (headerList) Curl()->slist_free_all(headerList);
    }

    // Watches each answer's status line and headers. A 204 or 304 answer ends at its headers whatever they
    // announce; if a faulty server announces a body anyway, it may write those bytes after the headers,
    // where the next request on the same connection would read them as the start of its own answer.
    // Such a connection is closed after this request instead of being kept for the next one.
    static size_t Header(char* ptr, size_t size, size_t nmemb, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * nmemb;
        std::string_view line(ptr, n);
        if (line.rfind("HTTP/", 0) == 0) {
            t->status = StatusOf(line);
        } else if ((t->status == 204 || t->status == 304) && AnnouncesBody(line)) {
            Curl()->easy_setopt(t->easy, CURLOPT_FORBID_REUSE, 1L);
        }
        return n;
    }

    static size_t Write(char* ptr, size_t size, size_t nmemb, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * nmemb;
        WebRequest* r = t->owner;
        if (!t->lengthReported) {
            t->lengthReported = true;
            curl_off_t len = -1;
            if (Curl()->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK &&
                len > 0 && r->handler_) {
                r->handler_->ReceiveContentLength(static_cast<std::uint64_t>(len));
            }
        }
        t->received += n;
        if (t->received > r->maxResponseBytes) {
            t->tooLarge = true;
            return 0;
        }
        if (r->handler_ && !r->handler_->ReceiveData(reinterpret_cast<const std::uint8_t*>(ptr), n)) {
            t->handlerRefused = true;
            return 0;
        }
        return n;
    }
};

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)), refusal_(Net::RefusalOf(url_, method_)) {}

WebRequest::~WebRequest() {
    if (transfer_) WebRequestPump::Instance().Remove(this);
}

void WebRequest::Send() {
    if (sent_) return;
    sent_ = true;
    if (!refusal_.empty()) {
        Fail(Result::CONNECTION_ERROR, refusal_);
        return;
    }
    if (NetworkOff() && IsWebUrl(url_)) {
        Fail(Result::CONNECTION_ERROR, "offline: no connection is made");
        return;
    }
    std::string why;
    const CurlLibrary* curl = Curl(&why);
    if (!curl) {
        Fail(Result::CONNECTION_ERROR, why);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->easy = curl->easy_init();
    if (!t->easy) {
        Fail(Result::CONNECTION_ERROR, "cannot start a request");
        return;
    }
    CURL* e = t->easy;
    curl->easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const long total = timeout > 0 ? timeout : DEFAULT_TIMEOUT_SECONDS;
    const long connect =
        connectTimeout > 0 ? connectTimeout : std::min<long>(total, DEFAULT_CONNECT_TIMEOUT_SECONDS);
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, total * 1000L);
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connect * 1000L);
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(MAX_REDIRECTS));
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");

    if (method_ == "GET") {
        curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method_ == "HEAD") {
        curl->easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method_ != "POST") curl->easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
        if (!upload_.empty() || method_ == "POST" || method_ == "PUT") {
            curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload_.size()));
            curl->easy_setopt(e, CURLOPT_POSTFIELDS,
                              upload_.empty() ? "" : reinterpret_cast<const char*>(upload_.data()));
        }
    }
    for (const auto& [name, value] : headers_) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl->slist_append(t->headerList, line.c_str());
    }
    // libcurl would add a form content type to every POST and wait for "100 Continue" on large bodies;
    // a request only carries what its caller set.
    if (!HasRequestHeader("Content-Type")) t->headerList = curl->slist_append(t->headerList, "Content-Type:");
    t->headerList = curl->slist_append(t->headerList, "Expect:");
    curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl->easy_setopt(e, CURLOPT_PRIVATE, this);

    transfer_ = std::move(t);
    WebRequestPump::Instance().Add(this);
}

void WebRequest::Abort() {
    if (!sent_ || isDone()) return;
    if (transfer_) WebRequestPump::Instance().Remove(this);
    transfer_.reset();
    Fail(Result::CONNECTION_ERROR, "Request aborted");
}

void WebRequest::Finish(int curlCode) {
    Transfer* t = transfer_.get();
    long code = 0;
    Curl()->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = code;
    if (t->tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        Fail(Result::CONNECTION_ERROR, "Response larger than " + std::to_string(maxResponseBytes) + " bytes");
    } else if (t->handlerRefused) {
        std::string why =
            handler_ && !handler_->error().empty() ? handler_->error() : "Download handler cancelled";
        Fail(Result::DATA_PROCESSING_ERROR, why);
    } else if (curlCode != CURLE_OK) {
        Fail(Result::CONNECTION_ERROR, Curl()->easy_strerror(static_cast<CURLcode>(curlCode)));
    } else if (code >= 400) {
        // An error answer is not the content asked for: a buffer keeps it for the caller to read, a file
        // download throws it away.
        if (handler_) handler_->Abort();
        result_ = Result::PROTOCOL_ERROR;
        error_ = "HTTP/1.1 " + std::to_string(code);
    } else {
        if (handler_) handler_->CompleteContent();
        result_ = Result::SUCCESS;
    }
}

WebRequestPump& WebRequestPump::Instance() {
    static WebRequestPump pump;
    return pump;
}

// The multi handle is made with the first request: a run that makes none never loads the library.
WebRequestPump::WebRequestPump() = default;

WebRequestPump::~WebRequestPump() {
    // Requests outliving the pump are ended by their own destructors, which no longer reach the multi.
    if (!multi_) return;
    for (WebRequest* r : running_) {
        Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
        r->transfer_.reset();
    }
    running_.clear();
    Curl()->multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequestPump::Add(WebRequest* request) {
    if (!multi_) multi_ = Curl()->multi_init();
    Curl()->multi_add_handle(static_cast<CURLM*>(multi_), request->transfer_->easy);
    running_.push_back(request);
}

void WebRequestPump::Remove(WebRequest* request) {
    auto it = std::find(running_.begin(), running_.end(), request);
    if (it == running_.end()) return;
    running_.erase(it);
    Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), request->transfer_->easy);
}

void WebRequestPump::Poll() {
    if (running_.empty()) return;
    CURLM* m = static_cast<CURLM*>(multi_);
    int still = 0;
    Curl()->multi_perform(m, &still);
    int left = 0;
    while (CURLMsg* msg = Curl()->multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        Curl()->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        CURLcode code = msg->data.result;
        if (!r) continue;
        Remove(r);
        r->Finish(code);
        r->transfer_.reset();
    }
}

}  // namespace Engine
