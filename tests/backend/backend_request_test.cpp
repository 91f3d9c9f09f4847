// The request envelope every backend call is built with.

#include <gtest/gtest.h>

#include "backend/backend_request.h"
#include "backend/utils.h"
#include "platform/net/web_request.h"

using Quorbel::Utils;

// Each row builds one request and checks its headers, body size and settings. Null and empty
// differ for the token, where an empty one is still sent, but not for the body, where both leave
// the content type unset.
TEST(BackendRequest, EnvelopeSetsTokenAndBodyOnlyWhenGiven) {
    // Declared outside the table because the rows hold pointers to these values, and null stands
    // for an argument that was not given.
    const std::string empty;
    const std::string token = "t-1";
    const std::vector<std::uint8_t> noBytes;
    const std::vector<std::uint8_t> body = {'{', '}'};
    struct Case {
        const char* name;
        const std::string* token;
        const std::vector<std::uint8_t>* body;
        bool hasToken;
        bool hasType;
        size_t bodySize;
    } cases[] = {
        {"no token, no body", nullptr, nullptr, false, false, 0},
        {"empty token is still sent", &empty, nullptr, true, false, 0},
        {"empty body sets nothing", &token, &noBytes, true, false, 0},
        {"body with its type", &token, &body, true, true, 2},
    };
    for (const auto& c : cases) {
        // The request is only built, so nothing needs to listen at this address.
        auto r = Utils::GetRequest("http://127.0.0.1:1/x", "POST", c.token, c.body, 5);
        EXPECT_EQ(r->HasRequestHeader("Quorbel-Token"), c.hasToken) << c.name;
        if (c.token) {
            EXPECT_EQ(r->GetRequestHeader("Quorbel-Token"), *c.token) << c.name;
        }
        EXPECT_EQ(r->HasRequestHeader("Content-Type"), c.hasType) << c.name;
        if (c.hasType) {
            EXPECT_EQ(r->GetRequestHeader("Content-Type"), "application/json");
        }
        EXPECT_EQ(r->uploadData().size(), c.bodySize) << c.name;
        EXPECT_EQ(r->method(), "POST");
        EXPECT_EQ(r->timeout, 5);
        // The reply handler must be the buffering kind; the cast gives null for any other type.
        EXPECT_NE(dynamic_cast<Engine::DownloadHandlerBuffer*>(r->downloadHandler()), nullptr);
        EXPECT_FALSE(r->isDone());  // built, not sent
    }
}

TEST(BackendRequest, ConventionAppendsThePathToTheBaseUrl) {
    Quorbel::BackendTarget target{"http://127.0.0.1:18461/", "secret", "com.example"};
    auto r = Quorbel::BackendRequest::Post(target, "rc/config", {'{', '}'});
    // The base ends in a slash and the path starts without one, so plain joining gives exactly one
    // between them.
    EXPECT_EQ(r->url(), "http://127.0.0.1:18461/rc/config");
    EXPECT_EQ(r->GetRequestHeader("Quorbel-Token"), "secret");
    EXPECT_EQ(r->timeout, 5);
}
