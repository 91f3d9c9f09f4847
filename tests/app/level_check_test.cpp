// The level a checker's command line names: the same rule for the plain check and the explorer.
#include <gtest/gtest.h>

#include "app/level_check.h"

TEST(LevelCheck, ANameIsOneLevelAndATrailingStarTheLevelsThatStartSo) {
    struct Case {
        const char *level, *name;
        bool named;
    } cases[] = {
        {"PullThePin_4", "", true},
        {"PullThePin_4", "PullThePin_4", true},
        {"PullThePin_40", "PullThePin_4", false},
        {"PullThePin_40", "PullThePin_4*", true},
        {"PullThePin_4", "PullThePin_*", true},
        {"WaterPipe_4", "PullThePin_*", false},
        {"Pull", "PullThePin_*", false},
        {"PullThePin_4", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quartet::LevelCheck::Named(c.level, c.name), c.named) << c.level << " / " << c.name;
}
