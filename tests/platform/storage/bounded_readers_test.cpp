// Readers of our own JSON files: a file nested beyond the parser's bound, cut short or not JSON at all gives
// the reader's fallback and one line that names the file; nothing throws past the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/input/input_script.h"
#include "platform/physics2d/layer_matrix.h"
#include "platform/render/window_place.h"
#include "platform/storage/json_depth.h"
#include "platform/text/font_bundle.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The final length is reserved first, so even 100000 repeats append into one allocation; zero
// times gives an empty string.
std::string Repeat(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// One broken input for a reader. The label is only a pointer, so it has to outlive the loop that
// prints it; the string literals used here do.
struct Damage {
    const char* what;
    std::string text;
};

// The ways a reader's file goes wrong, some made from a valid text (a JSON object) of that reader.
std::vector<Damage> DamagedForms(const std::string& valid) {
    // One level more than the bound is the shallowest nesting a reader has to refuse.
    const size_t over = JsonDepth::MAX_DEPTH + 1;
    // Everything from the last closing brace on is cut off, then a comma, the deep member and a
    // new brace are added: {"scenes": [...]} turns into {"scenes": [...], "extra": [[...]]}. The
    // leading comma means the valid text needs at least one member of its own. The text stays
    // well-formed JSON, so depth is the sole reason to refuse it.
    const std::string withDeepMember =
        valid.substr(0, valid.rfind('}')) + R"(, "extra": )" + Repeat("[", over) + Repeat("]", over) + "}";
    // The forms cover two kinds of failure: balanced text that is merely too deep, and text that
    // no parser could accept. The very deep ones would also overrun a reader that recursed once
    // per level with no limit.
    return {
        {"the valid file with a member nested beyond the bound", withDeepMember},
        {"arrays nested one level beyond the bound", Repeat("[", over) + Repeat("]", over)},
        {"the valid file inside arrays beyond the bound", Repeat("[", over) + valid + Repeat("]", over)},
        {"objects nested 100000 deep", Repeat(R"({"a":)", 100000) + "1" + Repeat("}", 100000)},
        {"200000 openers never closed", std::string(200000, '[')},
        {"the valid file cut short", valid.substr(0, valid.size() / 2)},
        {"not JSON", "\x01\x02 garbage"},
    };
}

// A headless engine whose assets and data live in a folder of the test's own.
class BoundedReaders : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run at the same time out of one another's
    // folders. Clearing the folder first removes what an earlier process with the same id may have
    // left. The folders are made before the engine starts, because its options point at them.
    void SetUp() override {
        root = fs::temp_directory_path() / ("quartet-readers-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        fs::create_directories(root / "data");
        Start();
    }
    // The engine goes before the folder it reads from. Layers are reloaded after the folder is
    // deleted, so the test's own table can't be picked up again, and the controller cache is
    // emptied because it is static and would carry results into the next test.
    void TearDown() override {
        runtime.reset();
        fs::remove_all(root);
        Layers::Reload();  // back to the built-in names for whatever runs next in this process
        Animator::ClearControllerCache();
    }
    // Also used in the middle of a test to get a fresh engine on the same folders. The explicit
    // reset matters: assigning straight away would construct the new engine while the old one was
    // still alive.
    void Start() {
        RuntimeOptions o;
        o.assetsPath = (root / "assets").string();
        o.persistentDataPath = (root / "data").string();
        runtime.reset();
        runtime = std::make_unique<Runtime>(o);
    }
    // The stream is a temporary, so it is flushed and closed at the end of that statement and a
    // reader can open the file as soon as this returns. Truncation lets a test write damaged text
    // over the valid file, and binary mode keeps the bytes as given. The returned path is what the
    // tests look for in messages.
    std::string Write(const std::string& relative, const std::string& text) const {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p.string();
    }

    fs::path root;
    std::unique_ptr<Runtime> runtime;
};

// The valid file is loaded first to show that the path and format are right; without that, a
// reader that looked in the wrong place would also return the defaults and pass.
TEST_F(BoundedReaders, WindowPlaceFallsBackToTheDefaultPlace) {
    using namespace Gfx;
    // Differs from the saved place in all five fields, so a half-applied file can't be mistaken
    // for the fallback.
    const WindowPlace defaults{0, 0, 540, 960, false};
    const std::string valid = FormatWindowPlace({12, 34, 600, 900, true});
    const std::string path = Write("data/window.json", valid);
    ASSERT_EQ(LoadWindowPlace(path, defaults), (WindowPlace{12, 34, 600, 900, true}));
    for (const Damage& d : DamagedForms(valid)) {
        SCOPED_TRACE(d.what);
        Write("data/window.json", d.text);
        Log::Capture log;
        EXPECT_EQ(LoadWindowPlace(path, defaults), defaults);
        // The two counts work together: one warning names the file, and the total of one line
        // shows that nothing else was logged beside it.
        EXPECT_EQ(log.Count("damaged window place in " + path, LogLevel::WARNING), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// The same file has two readers, with different fallbacks: the name table returns to the built-in
// names, while a matrix that fails to load keeps what it held before.
TEST_F(BoundedReaders, LayerTableFallsBackToTheBuiltInNamesAndACollidingMatrix) {
    // Taken before the test writes its table, so these are the names to expect after a failed
    // reload.
    const std::vector<std::string> builtIn = Layers::Names();
    const std::string valid = R"({"layers": ["Default", "Custom"], "ignore": [["Custom", "Default"]]})";
    const std::string path = Write("assets/Data/Layers.json", valid);
    Layers::Reload();
    // A layer's number is its position in the list, so "Custom" is 1, and the "ignore" pair then
    // switches off collisions between 0 and 1.
    ASSERT_EQ(Layers::NameToLayer("Custom"), 1);
    LayerMatrix loaded;
    ASSERT_TRUE(LayerMatrix::LoadGameLayers(loaded, "2D physics"));
    ASSERT_FALSE(loaded.Collides(0, 1));

    for (const Damage& d : DamagedForms(valid)) {
        SCOPED_TRACE(d.what);
        Write("assets/Data/Layers.json", d.text);
        {
            // This capture lives in its own block so that it ends before the next one starts; each
            // reader's lines are then counted apart.
            Log::Capture log;
            Layers::Reload();
            EXPECT_EQ(Layers::Names(), builtIn);
            EXPECT_EQ(Layers::NameToLayer("Custom"), -1);
            EXPECT_EQ(log.Count(path + ": ", LogLevel::ERROR), 1);
            EXPECT_EQ(log.lines().size(), 1u);
        }
        Log::Capture log;
        // Starts as a copy of the good matrix. If the failed load cleared or partly filled it, the
        // name lookup or the ignored pair below would change.
        LayerMatrix kept = loaded;
        EXPECT_FALSE(LayerMatrix::LoadGameLayers(kept, "2D physics"));
        EXPECT_EQ(kept.NameToLayer("Custom"), 1) << "the table it had stays";
        EXPECT_FALSE(kept.Collides(0, 1));
        EXPECT_EQ(log.Count("2D physics: " + path + ": ", LogLevel::ERROR), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }

    // The bound is far from what real tables nest: an unknown member 100 levels deep is no harm.
    Write("assets/Data/Layers.json",
          R"({"layers": ["Default", "Custom"], "note": )" + Repeat("[", 100) + Repeat("]", 100) + "}");
    Log::Capture log;
    Layers::Reload();
    EXPECT_EQ(Layers::NameToLayer("Custom"), 1);
    EXPECT_TRUE(log.lines().empty());
}

// Loading goes through a cache that remembers failures as well as successes, so a bad file costs
// one error line however often it is asked for.
TEST_F(BoundedReaders, AnimatorControllerFallsBackToNoControllerReportedOnce) {
    const std::string valid = R"({"clips": [{"name": "Show", "length": 0.3}],
        "states": [{"name": "Idle"}, {"name": "Show", "clip": "Show"}]})";
    Write("assets/Resources/Tests/Door.json", valid);
    ASSERT_NE(Animator::LoadController("Tests/Door"), nullptr);
    std::vector<Damage> forms = DamagedForms(valid);
    // This one parses as JSON and fails only when the state's name is read, so it tests the checks
    // that come after parsing.
    forms.push_back({"a state name of the wrong kind", R"({"states": [{"name": 5}]})"});
    for (const Damage& d : forms) {
        SCOPED_TRACE(d.what);
        Write("assets/Resources/Tests/Door.json", d.text);
        // Without this the controller from the previous load would be returned and the damaged
        // file would not be read.
        Animator::ClearControllerCache();
        Log::Capture log;
        auto* door = GameObject::Create("Door");
        auto* animator = door->AddComponent<Animator>();
        EXPECT_FALSE(animator->SetControllerPath("Tests/Door"));
        EXPECT_EQ(animator->currentStateName(), "");
        // The second request for the same path. The counts below stay at one only if it is
        // answered from the cache without another report.
        EXPECT_EQ(Animator::LoadController("Tests/Door"), nullptr) << "the failure is remembered";
        EXPECT_EQ(log.Count("Animator: Tests/Door: ", LogLevel::ERROR), 1);
        // The shorter text would also catch a line about this controller that is worded
        // differently from the expected one.
        EXPECT_EQ(log.Count("Tests/Door"), 1);
        Destroy(door);
    }
}

// The engine started in SetUp before this file existed, yet the list has two scenes: it is read at
// the first request, not at start-up. That is why the loop can restart the engine first and
// capture the log afterwards.
TEST_F(BoundedReaders, SceneListFallsBackToAnEmptyList) {
    const std::string valid = R"({"scenes": ["Boot", "PullThePin_1"]})";
    Write("assets/Scenes/build.json", valid);
    ASSERT_EQ(SceneManager::BuildList().size(), 2u);
    for (const Damage& d : DamagedForms(valid)) {
        SCOPED_TRACE(d.what);
        Write("assets/Scenes/build.json", d.text);
        Start();  // the list is read once per engine
        Log::Capture log;
        EXPECT_TRUE(SceneManager::BuildList().empty());
        // A second query on the same engine; the single error line below shows that it doesn't
        // read and report the file again.
        EXPECT_EQ(SceneManager::BuildIndexOf("Boot"), -1);
        EXPECT_EQ(log.Count("Scenes/build.json: ", LogLevel::ERROR), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// These two readers hand the reason back through the error string, which has to begin with the
// file's name, so the checks look at that string and not at the log.
TEST_F(BoundedReaders, FontBundleAndInputScriptAreRefusedWithTheFileInTheReason) {
    const std::string bundleText = R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf"}]})";
    const std::string scriptText = R"({"level": "PullThePin_1", "actions": [{"t": 0.5, "tap": "Play"}]})";
    const std::string bundlePath = Write("assets/bundle.json", bundleText);
    const std::string scriptPath = Write("assets/script.json", scriptText);
    std::string error;
    ASSERT_NE(Text::FontBundle::LoadFromFile(bundlePath, &error), nullptr) << error;
    InputScript script;
    ASSERT_TRUE(InputScript::Load(scriptPath, script, &error)) << error;
    // The script now holds one action, so the check for an empty list after a failed load means
    // that the old content was dropped.
    ASSERT_EQ(script.actions.size(), 1u);

    for (const Damage& d : DamagedForms(bundleText)) {
        SCOPED_TRACE(d.what);
        Write("assets/bundle.json", d.text);
        // Cleared on each pass so that a message from the previous form can't satisfy the check.
        error.clear();
        EXPECT_EQ(Text::FontBundle::LoadFromFile(bundlePath, &error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(error.rfind("font bundle '" + bundlePath + "': not valid JSON", 0), 0u) << error;
    }
    for (const Damage& d : DamagedForms(scriptText)) {
        SCOPED_TRACE(d.what);
        Write("assets/script.json", d.text);
        error.clear();
        EXPECT_FALSE(InputScript::Load(scriptPath, script, &error));
        EXPECT_TRUE(script.actions.empty()) << "nothing half read is kept";
        EXPECT_EQ(error.rfind(scriptPath + ": ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace Engine
