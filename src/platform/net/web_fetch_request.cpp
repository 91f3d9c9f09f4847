// The page's transport for web requests: http(s) through the browser's fetch, file:// from the page's own
// file system (the packed assets). As on the desktop, nothing blocks: a request is started at Send() and
// finished by WebRequestPump::Poll() in the first frame after its answer arrived, so callers see the same
// order of events. The same limits hold: a finite total time-out, redirects only when asked, a body larger
// than maxResponseBytes ends as a network error. What the browser itself refuses (a server that does not
// allow this page's origin, a page offline) arrives as a connection error, like a refused connection.

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/net/web_request.h"
#include "platform/net/web_request_shared.h"

namespace Engine {

namespace {

// Starts a fetch; its outcome is kept in Module.quartetFetches[id] until taken.
// clang-format off
EM_JS(void, quartet_fetch_start,
      (int id, const char* url, const char* method, const char* headers, const void* body, int bodyLength,
       int timeoutMs, int follow, double maxBytes), {
    const jobs = Module['quartetFetches'] = Module['quartetFetches'] || {};
    const job = jobs[id] = {done : false, status : 0, body : null, error : "", length : -1};
    const controller = new AbortController();
    job.controller = controller;
    const timer = setTimeout(() => { job.timedOut = true; controller.abort(); }, timeoutMs);
    const init = {method : UTF8ToString(method), headers : JSON.parse(UTF8ToString(headers)),
                  redirect : follow ? 'follow' : 'manual', signal : controller.signal, cache : 'no-store'};
    if (bodyLength >= 0) init.body = HEAPU8.slice(body, body + bodyLength);
    fetch(UTF8ToString(url), init)
        .then(async (response) => {
            job.status = response.status;
            if (response.type === 'opaqueredirect') job.redirected = true;
            const announced = response.headers.get('Content-Length');
            if (announced !== null) job.length = Number(announced);
            if (job.length > maxBytes) throw new Error('too large');
            const bytes = new Uint8Array(await response.arrayBuffer());
            if (bytes.length > maxBytes) throw new Error('too large');
            job.body = bytes;
        })
        .catch((e) => {
            job.error = job.timedOut ? 'Timeout was reached'
                      : e && e.message === 'too large' ? 'too large'
                      : 'Could not connect: ' + (e && e.message ? e.message : 'network error');
        })
        .finally(() => { clearTimeout(timer); job.done = true; });
});

// 0 while running; then 1, with the status, announced length, body length and redirect flag in `info`.
EM_JS(int, quartet_fetch_poll, (int id, double* info), {
    const job = (Module['quartetFetches'] || {})[id];
    if (!job || !job.done) return 0;
    HEAPF64[info >> 3] = job.status;
    HEAPF64[(info >> 3) + 1] = job.length;
    HEAPF64[(info >> 3) + 2] = job.body ? job.body.length : -1;
    HEAPF64[(info >> 3) + 3] = job.redirected ? 1 : 0;
    return 1;
});

// Copies the body of a finished fetch (its length from quartet_fetch_poll) and the error text, then forgets
// it.
EM_JS(void, quartet_fetch_take, (int id, void* body, char* error, int errorSize), {
    const jobs = Module['quartetFetches'] || {};
    const job = jobs[id];
    if (!job) return;
    if (job.body && body) HEAPU8.set(job.body, body);
    stringToUTF8(job.error || "", error, errorSize);
    delete jobs[id];
});

EM_JS(void, quartet_fetch_abort, (int id), {
    const jobs = Module['quartetFetches'] || {};
    if (jobs[id]) jobs[id].controller.abort(), delete jobs[id];
});
// clang-format on

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* HEX = "0123456789abcdef";
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The path of a file:// URL, percent-decoded; empty when the URL names a host.
std::string FilePath(const std::string& url) {
    std::string rest = url.substr(7);
    if (rest.empty() || rest[0] != '/') return "";
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

int g_nextId = 1;

}  // namespace

// One running request: a fetch in the page, or a file read waiting for the next poll.
struct WebRequest::Transfer {
    int id = 0;
    bool file = false;
    std::string fileBytes;
    bool fileMissing = false;
    long status = 0;
    bool tooLarge = false;
    bool handlerRefused = false;
    std::string error;
};

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)), refusal_(Net::RefusalOf(url_, method_)) {}

WebRequest::~WebRequest() {
    if (transfer_) {
        if (!transfer_->file) quartet_fetch_abort(transfer_->id);
        WebRequestPump::Instance().Remove(this);
    }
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
    auto t = std::make_unique<Transfer>();
    t->id = g_nextId++;
    if (StartsWithNoCase(url_, "file://")) {
        t->file = true;
        const std::string path = FilePath(url_);
        std::ifstream in(path, std::ios::binary);
        if (path.empty() || !in) {
            t->fileMissing = true;
        } else {
            t->fileBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    } else if (IsWebUrl(url_)) {
        std::string headers = "{";
        for (const auto& [name, value] : headers_) {
            if (headers.size() > 1) headers += ",";
            headers += JsonString(name) + ":" + JsonString(value);
        }
        headers += "}";
        const bool hasBody = !upload_.empty() || method_ == "POST" || method_ == "PUT";
        const int total = timeout > 0 ? timeout : DEFAULT_TIMEOUT_SECONDS;
        quartet_fetch_start(t->id, url_.c_str(), method_.c_str(), headers.c_str(), upload_.data(),
                            hasBody ? static_cast<int>(upload_.size()) : -1, total * 1000,
                            followRedirects ? 1 : 0, static_cast<double>(maxResponseBytes));
    } else {
        Fail(Result::CONNECTION_ERROR, "Unsupported protocol");
        return;
    }
    transfer_ = std::move(t);
    WebRequestPump::Instance().Add(this);
}

void WebRequest::Abort() {
    if (!sent_ || isDone()) return;
    if (transfer_) {
        if (!transfer_->file) quartet_fetch_abort(transfer_->id);
        WebRequestPump::Instance().Remove(this);
    }
    transfer_.reset();
    Fail(Result::CONNECTION_ERROR, "Request aborted");
}

// `ok` is 1 when an answer (of any status) arrived whole, 0 when the transfer failed.
void WebRequest::Finish(int ok) {
    Transfer* t = transfer_.get();
    responseCode_ = t->status;
    if (t->tooLarge) {
        Fail(Result::CONNECTION_ERROR, "Response larger than " + std::to_string(maxResponseBytes) + " bytes");
    } else if (t->handlerRefused) {
        std::string why =
            handler_ && !handler_->error().empty() ? handler_->error() : "Download handler cancelled";
        Fail(Result::DATA_PROCESSING_ERROR, why);
    } else if (!ok) {
        Fail(Result::CONNECTION_ERROR, t->error.empty() ? "Could not connect" : t->error);
    } else if (t->status >= 400) {
        if (handler_) handler_->Abort();
        result_ = Result::PROTOCOL_ERROR;
        error_ = "HTTP/1.1 " + std::to_string(t->status);
    } else {
        if (handler_) handler_->CompleteContent();
        result_ = Result::SUCCESS;
    }
}

WebRequestPump& WebRequestPump::Instance() {
    static WebRequestPump pump;
    return pump;
}

WebRequestPump::WebRequestPump() = default;

WebRequestPump::~WebRequestPump() {
    for (WebRequest* r : running_) r->transfer_.reset();
    running_.clear();
}

void WebRequestPump::Add(WebRequest* request) {
    running_.push_back(request);
}

void WebRequestPump::Remove(WebRequest* request) {
    auto it = std::find(running_.begin(), running_.end(), request);
    if (it != running_.end()) running_.erase(it);
}

void WebRequestPump::Poll() {
    // A request finished here may start or end others: walk a copy, skipping those already gone.
    const std::vector<WebRequest*> running = running_;
    for (WebRequest* r : running) {
        if (std::find(running_.begin(), running_.end(), r) == running_.end()) continue;
        WebRequest::Transfer* t = r->transfer_.get();
        std::string body;
        int ok = 1;
        if (t->file) {
            if (t->fileMissing) {
                ok = 0;
                t->error = "Couldn't read a file:// file";
            } else if (t->fileBytes.size() > r->maxResponseBytes) {
                t->tooLarge = true;
            } else {
                body = std::move(t->fileBytes);
                if (r->handler_) r->handler_->ReceiveContentLength(body.size());
            }
        } else {
            double info[4] = {0, -1, -1, 0};
            if (!quartet_fetch_poll(t->id, info)) continue;
            t->status = static_cast<long>(info[0]);
            const long length = static_cast<long>(info[2]);
            char error[256] = {0};
            body.resize(length > 0 ? static_cast<size_t>(length) : 0);
            quartet_fetch_take(t->id, body.data(), error, sizeof error);
            t->error = error;
            if (t->error == "too large") {
                t->tooLarge = true;
            } else if (!t->error.empty()) {
                ok = 0;
            } else if (info[3] != 0) {
                // A redirect not followed: the browser hides its status and target from the page.
                t->status = 302;
            }
            if (ok && !t->tooLarge && info[1] > 0 && r->handler_)
                r->handler_->ReceiveContentLength(static_cast<std::uint64_t>(info[1]));
        }
        if (ok && !t->tooLarge && !body.empty() && r->handler_ &&
            !r->handler_->ReceiveData(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()))
            t->handlerRefused = true;
        Remove(r);
        r->Finish(ok);
        r->transfer_.reset();
    }
}

}  // namespace Engine
