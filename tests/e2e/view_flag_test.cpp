// `quartet --view`: a view named on the command line comes up over the game view; a path that names no view
// is one error line and exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {
struct Outcome {
    int status;
    std::string err;
};
Outcome Quartet(const std::string& args) {
    const std::string errFile = testing::TempDir() + "quartet-view-err.txt";
    const std::string cmd = std::string(QUARTET_BINARY_DIR) + "/quartet --headless --offline " + args +
                            " >/dev/null 2>" + errFile;
    const int raw = std::system(cmd.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) r.err += buf;
        std::fclose(f);
    }
    return r;
}
}  // namespace

TEST(ViewFlag, AnUnknownViewIsOneErrorLineAndStatusTwo) {
    for (const char* path : {"UI/Views/NoSuchView", "Scenes/Boot", "UI/Views/../Views/ShopView.json"}) {
        SCOPED_TRACE(path);
        const Outcome r =
            Quartet(std::string("--frames 5 --data-dir ") + testing::TempDir() + "qv --view " + path);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("Cannot show ") + path + ": no view of that name under UI/Views/\n");
    }
    const Outcome ok =
        Quartet(std::string("--seconds 5 --data-dir ") + testing::TempDir() + "qv --view UI/Views/ShopView");
    EXPECT_EQ(ok.status, 0);
}
