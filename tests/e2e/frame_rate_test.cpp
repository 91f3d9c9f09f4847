// A level ends the same way whatever the frame rate: every shipped level's solution wins and each failing
// script loses at 30, 60 and 144 frames a second, under an uneven clock, and in a throttled window (a few
// frames a second, as when minimised).
#include <gtest/gtest.h>

#include <string>

#include "app/level_check.h"
#include "games/level_runs.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

struct ClockCase {
    const char* name;
    Quartet::LevelClock clock;
};

class FrameRate : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameRate, EveryLevelEndsAsItsScriptsSay) {
    const Quartet::LevelClock clock = GetParam().clock;
    int checked = 0;
    for (const std::string& level : Quartet::LevelCheck::BuildLevels(ASSETS)) {
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false, clock);
        if (!r.hasSolution) continue;
        ++checked;
        ExpectRunsEndAsTheirScriptsSay(r);
    }
    EXPECT_GE(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, FrameRate,
    ::testing::Values(ClockCase{"Fps30", {30.0f, 0.0f}}, ClockCase{"Fps60", {60.0f, 0.0f}},
                      ClockCase{"Fps144", {144.0f, 0.0f}}, ClockCase{"Jittery60", {60.0f, 0.6f}},
                      ClockCase{"Throttled3", {3.0f, 0.3f}}),
    [](const ::testing::TestParamInfo<ClockCase>& i) { return std::string(i.param.name); });

}  // namespace
