// Push registration past the level threshold, and the newest-build check, against the local backend.

#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/kit_fixture.h"
#include "backend/push_messaging_manager.h"
#include "base/event_channels.h"
#include "platform/engine/log.h"
#include "platform/sdk/service_sdks.h"

using Quorbel::SDK::NewVersionChecker;
using Quorbel::SDK::PushMessagingManager;
using TestSupport::DevBackendProcess;

class PushAndVersionTest : public KitTest {
protected:
    // The push SDK is one shared instance whose token, delay and dependency status the tests
    // change. Resetting it here keeps those settings and its call list from reaching the next
    // test.
    void TearDown() override {
        Engine::Sdk::PushMessagingSdk::Instance().Reset();
        KitTest::TearDown();
    }
};

TEST_F(PushAndVersionTest, VersionAnswers) {
    // The running build is 104. An answer of 105 is valid and newer, and 104 is valid but not
    // newer. An empty text or "abc" is no build number, so the check counts as not made and no
    // update is reported.
    struct Case {
        const char* newest;
        bool checked;
        bool newer;
    } cases[] = {{"105", true, true}, {"104", true, false}, {"", false, false}, {"abc", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newest);
        Restart();
        DevBackendProcess backend({"--newest-build", c.newest});
        MakeGameInfo(backend.baseUrl(), "", "104");
        auto* checker = Engine::GameObject::Create("Checker")->AddComponent<NewVersionChecker>();
        checker->StartCheckingNewVersion(gameInfo);
        // The checker has to be busy as soon as the call returns, before a frame runs; otherwise
        // the wait below would end at once without an answer.
        ASSERT_TRUE(checker->IsChecking());
        ASSERT_TRUE(RunUntil([&] { return !checker->IsChecking(); }));
        EXPECT_EQ(checker->IsNewVersionChecked(), c.checked);
        EXPECT_EQ(checker->HasNewVersionOnStore(), c.newer);
        // After an unreadable answer a later check runs again; after a valid one it does not.
        checker->StartCheckingNewVersion(gameInfo);
        // After "105" the second call leaves the checker idle, while after "abc" it is busy again
        // at once.
        EXPECT_EQ(checker->IsChecking(), !c.checked);
        ASSERT_TRUE(RunUntil([&] { return !checker->IsChecking(); }));
        if (c.newer) {
            checker->ResetChecker();
            EXPECT_FALSE(checker->HasNewVersionOnStore());
        }
    }
}

TEST_F(PushAndVersionTest, OneVersionCheckAtATime) {
    // The delayed answer keeps the first check open while the second call arrives. The backend's
    // own hit count then shows that a single request was sent.
    DevBackendProcess backend({"--fault", "rc/build=delay:300"});
    MakeGameInfo(backend.baseUrl());
    auto* checker = Engine::GameObject::Create("Checker")->AddComponent<NewVersionChecker>();
    checker->StartCheckingNewVersion(gameInfo);
    checker->StartCheckingNewVersion(gameInfo);
    ASSERT_TRUE(RunUntil([&] { return !checker->IsChecking(); }));
    EXPECT_EQ(Dump(backend)["hits"].value("rc/build", 0), 1);
}

TEST_F(PushAndVersionTest, RegistersOnceStartedWithTheFirstIdentifier) {
    auto& sdk = Engine::Sdk::PushMessagingSdk::Instance();
    sdk.Reset();
    // The token arrives late, so the manager has to cope with being set up before it has one.
    sdk.tokenDelay = 0.2f;
    sdk.token = "tok-123";
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    // The manager and a listener meet on the shipped message channel, both wired by scene data.
    Load(R"({"objects": [
        {"name": "Push", "components": [{"type": "Quorbel.SDK.PushMessagingManager",
            "fields": {"MessageNotifyEvent": "MessageNotifyEvent"}}]},
        {"name": "Inbox", "components": [{"type": "StringEventListener",
            "fields": {"Event": "MessageNotifyEvent"}}]}]})");
    auto* push = Engine::FindObjectOfType<PushMessagingManager>();
    auto* inbox = Engine::FindObjectOfType<StringEventListener>();
    ASSERT_NE(push, nullptr);
    ASSERT_NE(inbox, nullptr);
    ASSERT_NE(push->MessageNotifyEvent, nullptr);
    // Both fields must hold the same channel object. Two separate channels of the same name would
    // pass the null checks, yet no message would get from the manager to the listener.
    ASSERT_EQ(push->MessageNotifyEvent, inbox->Event);
    std::vector<std::string> messages;
    inbox->response.AddListener([&](const std::string& body) { messages.push_back(body); });
    // The first identifier stays: the second call is ignored, and the row registered below carries
    // "u-first".
    push->SetupInfo(gameInfo, "u-first");
    push->SetupInfo(gameInfo, "u-second");
    // Two seconds is ten times the token delay, so an empty table means registration waits for the
    // initialize call and not just for the token.
    RunSeconds(2);
    EXPECT_EQ(Dump(backend)["push_registrations"].size(), 0u);  // the level threshold was not reached

    push->OnInitializePushMessenger();
    // The repeated call must start nothing new, which the single registration row and the single
    // dependency check below confirm.
    push->OnInitializePushMessenger();
    ASSERT_TRUE(RunUntil([&] { return push->RegistrationDone(); }));
    EXPECT_EQ(push->RegistrationStatus(), 200);
    auto rows = Dump(backend)["push_registrations"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["token"], "tok-123");
    EXPECT_EQ(rows[0]["qbuid"], "u-first");
    EXPECT_EQ(rows[0]["platform"], "fcm");
    EXPECT_EQ(std::count(sdk.calls.begin(), sdk.calls.end(), "CheckAndFixDependencies"), 1);

    sdk.DeliverMessage("sender", "title", "hello");
    RunSeconds(0.2f);
    EXPECT_EQ(messages, (std::vector<std::string>{"hello"}));

    // A listener that fails is logged under the message tag; the next message still arrives.
    int failing =
        inbox->response.AddListener([](const std::string&) { throw std::runtime_error("bad body"); });
    // The capture has to exist before the message is delivered, or the error would be logged
    // unseen.
    Engine::Log::Capture log;
    sdk.DeliverMessage("sender", "title", "second");
    RunSeconds(0.2f);
    EXPECT_EQ(log.Count("[OnMessageReceived]", Engine::LogLevel::ERROR), 1);
    EXPECT_TRUE(log.Contains("bad body"));
    // AddListener returned the number that removes this one listener; the recording listener
    // stays, so "third" still reaches the list.
    inbox->response.RemoveListener(failing);
    sdk.DeliverMessage("sender", "title", "third");
    RunSeconds(0.2f);
    // "second" is in the list too: the exception of the failing listener did not cost the other
    // listener its message.
    EXPECT_EQ(messages, (std::vector<std::string>{"hello", "second", "third"}));
}

TEST_F(PushAndVersionTest, UnavailableDependenciesNeverDeliverAToken) {
    auto& sdk = Engine::Sdk::PushMessagingSdk::Instance();
    sdk.Reset();
    // With this status the token is withheld altogether. The run of two seconds is far longer than
    // the token delay of 0.1, so an empty token is not merely a late one.
    sdk.dependencyStatus = 2;
    sdk.tokenDelay = 0.1f;
    DevBackendProcess backend;
    MakeGameInfo(backend.baseUrl());
    auto* push = Engine::GameObject::Create("Push")->AddComponent<PushMessagingManager>();
    push->SetupInfo(gameInfo, "u-1");
    push->OnInitializePushMessenger();
    RunSeconds(2);
    EXPECT_TRUE(push->Token().empty());
    EXPECT_FALSE(push->RegistrationDone());
}
