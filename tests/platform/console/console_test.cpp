// The debug console on a real headless engine: typed lines split into words, commands found by name with
// their argument counts enforced, help, failures logged instead of thrown, and the bounded log with its
// listeners.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;
using Kind = Console::LogKind;

// Runs each test against a Console component on a live headless engine. The two commands made in
// SetUp cover both outcomes: "goto" records its arguments in calls and logs nothing itself, while
// "boom" throws.
class ConsoleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp has to come first, because it starts the runtime in which this object is
        // created.
        console = GameObject::Create("Terminal")->AddComponent<Console>();
        console->RegisterCommand(
            "goto", [this](const Console::Args& a) { calls.push_back(a); }, 1, 2, "Go to level");
        console->RegisterCommand(
            "boom", [](const Console::Args&) { throw std::runtime_error("no level"); }, 0, 0, "Fails");
    }
    // Needs at least one line in the log, since back() on an empty buffer is undefined.
    const Console::LogLine& Last() const { return console->Buffer().back(); }
    Console* console = nullptr;
    std::vector<Console::Args> calls;
};

TEST_F(ConsoleTest, LinesSplitAtBlanksAndQuotesKeepWordsTogether) {
    struct Case {
        const char* line;
        Console::Args words;
    };
    // A tab counts as a blank, and blanks at either end make no words. A quoted empty string still
    // counts as an argument, while an empty line gives no words at all.
    for (const Case& c :
         {Case{"goto PullThePin_3 4", {"goto", "PullThePin_3", "4"}}, Case{"  goto\tA  ", {"goto", "A"}},
          Case{"goto \"Level One\" 2", {"goto", "Level One", "2"}}, Case{"goto \"\"", {"goto", ""}},
          Case{"", {}}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Console::SplitLine(c.line), c.words);
    }
}

TEST_F(ConsoleTest, ArgumentCountsAreEnforcedAndMistakesAreLoggedNotThrown) {
    struct Case {
        const char* line;
        bool ran;
        Kind lastKind;
        const char* lastText;
    };
    // The cases share one console, so calls grows from case to case. A line that succeeds leaves
    // its "> " echo last in the log; a refused or throwing one leaves its error last.
    for (const Case& c :
         {Case{"goto A", true, Kind::INPUT, "> goto A"}, Case{"GOTO A 7", true, Kind::INPUT, "> GOTO A 7"},
          Case{"goto", false, Kind::ERROR, "\"goto\" takes 1 to 2 arguments, not 0"},
          Case{"goto A 7 9", false, Kind::ERROR, "\"goto\" takes 1 to 2 arguments, not 3"},
          Case{"jump 3", false, Kind::ERROR, "Unknown command \"jump\"; type \"help\" for the list"},
          Case{"boom", false, Kind::ERROR, "\"boom\" failed: no level"}}) {
        SCOPED_TRACE(c.line);
        const size_t before = calls.size();
        EXPECT_EQ(console->RunCommandLine(c.line), c.ran);
        EXPECT_EQ(calls.size(), before + (c.ran && std::string(c.line) != "boom" ? 1 : 0));
        EXPECT_EQ(Last().kind, c.lastKind);
        EXPECT_EQ(Last().text, c.lastText);
    }
    // The arguments exclude the command name. The four failing lines after "GOTO A 7" recorded
    // nothing, so its entry is still the last.
    EXPECT_EQ(calls.back(), (Console::Args{"A", "7"}));
    EXPECT_FALSE(console->RunCommandLine("   ")) << "a blank line is no command";
}

TEST_F(ConsoleTest, HelpListsEveryCommandAndDescribesOne) {
    // Clearing first lets the exact comparison below see only the echo and what help prints.
    console->ClearLog();
    ASSERT_TRUE(console->RunCommandLine("help"));
    std::vector<std::string> lines;
    for (const auto& l : console->Buffer()) lines.push_back(l.text);
    // The list is in name order: "boom" comes before "goto" although it was registered after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"> help", "boom: Fails", "goto: Go to level",
                                               "help: List the commands, or describe one"}));
    ASSERT_TRUE(console->RunCommandLine("help goto"));
    EXPECT_EQ(Last().text, "goto: Go to level (1 to 2 arguments)");
    EXPECT_FALSE(console->RunCommandLine("help a b"));
}

TEST_F(ConsoleTest, TheLogKeepsTheNewestLinesAndTellsItsListeners) {
    console->bufferSize = 3;
    int told = 0;
    const int id = console->AddLogListener([&] { ++told; });
    for (int i = 0; i < 5; ++i) console->Log("line " + std::to_string(i));
    ASSERT_EQ(console->Buffer().size(), 3u);
    EXPECT_EQ(console->Buffer().front().text, "line 2");
    EXPECT_EQ(told, 5);
    console->RemoveLogListener(id);
    console->Log("unheard");
    EXPECT_EQ(told, 5);
    // Every kind has a colour of its own.
    std::set<uint32_t> colours;
    for (Kind k : {Kind::INPUT, Kind::OUTPUT, Kind::WARNING, Kind::ERROR, Kind::SYSTEM})
        colours.insert(Console::ColorOf(k));
    // A set merges equal values, so two kinds sharing a colour would leave fewer than five.
    EXPECT_EQ(colours.size(), 5u);
}
