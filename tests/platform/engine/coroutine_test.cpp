/*
 * Drives coroutines through a headless runtime and checks in which frame each wait ends. Starting
 * one runs it at once up to its first wait; after that it moves only when a test steps frames.
 * Progress is seen through counters and logs owned by the test or by the Runner component. Most
 * bodies are lambdas called on the spot with their data as parameters: a capture would live in the
 * temporary lambda and be gone at the first resume, while parameters are kept in the coroutine's
 * own frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/coroutine_scheduler.h"

using namespace Engine;

namespace {
class Runner : public Component {
public:
    std::vector<std::string> log;
};

Co Nested(Runner& r) {
    r.log.push_back("inner-start");
    co_await NextFrame();
    r.log.push_back("inner-end");
}

// Waits first, so the exception arises while a frame is stepped and not inside StartCoroutine.
Co Thrower() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}
}  // namespace

class CoroutineTest : public EngineTest {
protected:
    Runner* MakeRunner() { return GameObject::Create("R")->AddComponent<Runner>(); }
};

TEST_F(CoroutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    Runner* r = MakeRunner();
    int ticks = 0;
    auto h = r->StartCoroutine([](int& t) -> Co {
        for (;;) {
            ++t;
            co_await NextFrame();
        }
    }(ticks));
    EXPECT_EQ(ticks, 1);
    Step(3);
    // One tick at the start plus one for each of three frames.
    EXPECT_EQ(ticks, 4);
    r->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    Step(2);
    EXPECT_EQ(ticks, 4);
}

TEST_F(CoroutineTest, WaitForSecondsUsesScaledTimeAndRealtimeDoesNot) {
    Runner* r = MakeRunner();
    bool scaled = false, real = false;
    r->StartCoroutine([](bool& done) -> Co {
        co_await WaitForSeconds(0.5f);
        done = true;
    }(scaled));
    r->StartCoroutine([](bool& done) -> Co {
        co_await WaitForSecondsRealtime(0.5f);
        done = true;
    }(real));
    Time::SetTimeScale(0.5f);
    runtime->StepSeconds(0.6f);  // 0.3 s of game time
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    // Adds 0.25 s of game time to the earlier 0.3 s, which takes the scaled wait past its 0.5 s.
    runtime->StepSeconds(0.5f);
    EXPECT_TRUE(scaled);
    Time::SetTimeScale(1);
}

TEST_F(CoroutineTest, WaitUntilWhileEndOfFrameAndFixedStep) {
    Runner* r = MakeRunner();
    bool flag = false;
    std::vector<std::string>& log = r->log;
    r->StartCoroutine([](bool& f, std::vector<std::string>& l) -> Co {
        co_await WaitUntil([&] { return f; });
        l.push_back("until");
        co_await WaitWhile([&] { return f; });
        l.push_back("while");
        co_await WaitForEndOfFrame();
        l.push_back("eof");
        co_await WaitForFixedUpdate();
        l.push_back("fixed");
    }(flag, log));
    Step(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"until"}));
    flag = false;
    Step();
    // In the same frame: the condition, the end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"until", "while", "eof"}));
    // Fixed steps come before Update in a frame, so the wait begun at the end of the last frame
    // needs another frame to finish.
    runtime->Step(0.02f);
    EXPECT_EQ(log.back(), "fixed");
}

TEST_F(CoroutineTest, NestedSequencesAndWaitingOnAHandle) {
    Runner* r = MakeRunner();
    r->StartCoroutine([](Runner& self) -> Co {
        self.log.push_back("outer-start");
        co_await Nested(self);
        self.log.push_back("outer-end");
    }(*r));
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start"}));
    Step();
    // The outer sequence continues in the frame in which the inner one ends, with no frame lost
    // between them.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));

    auto other = r->StartCoroutine([]() -> Co { co_await WaitForSeconds(0.1f); }());
    bool after = false;
    r->StartCoroutine([](CoroutineHandle h, bool& a) -> Co {
        co_await h;
        a = true;
    }(other, after));
    // Three frames are about 0.05 s, short of the 0.1 s wait; six more make 0.15 s.
    Step(3);
    EXPECT_FALSE(after);
    Step(6);
    EXPECT_TRUE(after);
}

TEST_F(CoroutineTest, DeactivationAndDestructionStopSequences) {
    Runner* r = MakeRunner();
    int ticks = 0;
    auto loop = [](int& t) -> Co {
        for (;;) {
            ++t;
            co_await NextFrame();
        }
    };
    r->StartCoroutine(loop(ticks));
    r->gameObject().SetActive(false);
    Step(2);
    EXPECT_EQ(ticks, 1);
    r->gameObject().SetActive(true);  // not resumed by reactivation
    Step(2);
    EXPECT_EQ(ticks, 1);
    // The new start brings the count to 2, and the one tick before the destruction takes effect
    // makes it 3.
    r->StartCoroutine(loop(ticks));
    Destroy(&r->gameObject());
    Step(3);
    // The object lives until the end of the frame it was destroyed in, so the sequence ticks once more.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(runtime->scheduler().runningCount(), 0u);
}

TEST_F(CoroutineTest, AnEscapingExceptionIsLoggedAndEndsOnlyThatSequence) {
    Runner* r = MakeRunner();
    Log::Capture cap;
    int ticks = 0;
    // Started ahead of the counter, whose 1 + 3 ticks show that the failure did not hold up the
    // other sequence.
    r->StartCoroutine(Thrower());
    r->StartCoroutine([](int& t) -> Co {
        for (;;) {
            ++t;
            co_await NextFrame();
        }
    }(ticks));
    Step(3);
    EXPECT_EQ(cap.Count("boom", LogLevel::ERROR), 1);
    EXPECT_EQ(ticks, 4);
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectIsRefused) {
    Runner* r = MakeRunner();
    r->gameObject().SetActive(false);
    Log::Capture cap;
    // This body would finish at once anyway, so a handle that is not running proves little; the
    // logged message is what shows the refusal.
    auto h = r->StartCoroutine([]() -> Co { co_return; }());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(cap.Contains("inactive"));
}
