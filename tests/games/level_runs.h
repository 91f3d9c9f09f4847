#pragma once
// Every run of a checked level ends as its script says: the solution wins, a failing script loses, an
// unsolved script leaves the level open (it must not win). Each failure names the level and the script.
#include <gtest/gtest.h>

#include "app/level_check.h"

inline void ExpectRunsEndAsTheirScriptsSay(const Quartet::LevelReport& report) {
    for (const Quartet::LevelRun& run : report.runs) {
        SCOPED_TRACE(report.level + " " + run.script);
        EXPECT_TRUE(run.error.empty()) << run.error;
        if (run.mayStayOpen) {
            EXPECT_FALSE(run.won) << "after " << run.seconds << " s";
            continue;
        }
        EXPECT_TRUE(run.ended) << "no end within " << Quartet::LevelCheck::MAX_SECONDS << " s";
        EXPECT_EQ(run.won, run.shouldWin) << "after " << run.seconds << " s";
    }
}
