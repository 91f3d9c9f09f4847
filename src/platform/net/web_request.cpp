/*
 * Keeps a request's headers, reads its body and progress from the download handler, and checks or
 * builds URLs. Bad input does not throw: SetRequestHeader() leaves a text in refusal_ and
 * RefusalOf() returns one. Both rely on HasLineBreak(), so one rule covers methods, URLs and
 * headers.
 */
#include "platform/net/web_request.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/net/web_request_shared.h"

namespace Engine {

namespace Net {

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

bool SameName(const std::string& a, const std::string& b) {
    // The size test must come first: std::equal gets no end for b, so a longer a would read past
    // it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string RefusalOf(const std::string& url, const std::string& method) {
    // A space would end the method early in an HTTP request line, so "GET /x" is refused as a
    // method.
    if (method.empty() || HasLineBreak(method) || method.find(' ') != std::string::npos)
        return "invalid method";
    if (HasLineBreak(url)) return "URL holds a line break";
    return "";
}

}  // namespace Net

using Net::HasLineBreak;
using Net::SameName;

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    auto r = std::make_unique<WebRequest>(url, "GET");
    r->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || HasLineBreak(name) || name.find(':') != std::string::npos || HasLineBreak(value)) {
        // A later valid header does not clear this text. A name with a line break appears as
        // "(invalid)", which keeps the break out of the message.
        refusal_ = "header \"" + (HasLineBreak(name) ? std::string("(invalid)") : name) +
                   "\" refused: names and values must not hold line breaks";
        return false;
    }
    for (auto& h : headers_) {
        if (SameName(h.first, name)) {
            // The entry keeps its place and first spelling: "accept" set after "Accept" changes
            // the value only.
            h.second = value;
            return true;
        }
    }
    headers_.emplace_back(name, value);
    return true;
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    for (const auto& h : headers_) {
        if (SameName(h.first, name)) return h.second;
    }
    return "";
}

bool WebRequest::HasRequestHeader(const std::string& name) const {
    return std::any_of(headers_.begin(), headers_.end(),
                       [&](const auto& h) { return SameName(h.first, name); });
}

std::string WebRequest::text() const {
    // The cast gives null both without a handler and with one of another type; either reads as an
    // empty body.
    auto* b = dynamic_cast<DownloadHandlerBuffer*>(handler_.get());
    return b ? b->text() : std::string();
}

std::vector<std::uint8_t> WebRequest::data() const {
    auto* b = dynamic_cast<DownloadHandlerBuffer*>(handler_.get());
    return b ? b->data() : std::vector<std::uint8_t>();
}

float WebRequest::downloadProgress() const {
    // A request that ended in failure reports 1 too.
    if (isDone()) return 1.0f;
    return handler_ ? handler_->progress() : 0.0f;
}

void WebRequest::Fail(Result result, std::string error) {
    // Setting the result alone does not make isDone() true; sent_ must be set as well.
    result_ = result;
    error_ = std::move(error);
    if (handler_) handler_->Abort();
}

namespace {
std::atomic<bool> networkOff{false};
}  // namespace

void WebRequest::SetNetworkOff(bool off) {
    networkOff = off;
}

bool WebRequest::NetworkOff() {
    return networkOff;
}

bool IsWebUrl(const std::string& url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string FileUrl(const std::string& path) {
    static const char* HEX = "0123456789ABCDEF";
    // A relative path would become "file://assets/...", its first folder read as a host name.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    std::string absolute = ec ? path : full.lexically_normal().string();
    std::string out = "file://";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Each byte becomes two hex digits, high half first: a space, 0x20, gives "%20". The
            // unsigned type keeps both indexes within 0 to 15.
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace Engine
