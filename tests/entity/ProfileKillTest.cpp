#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "ProfileFixtures.h"
#include "TestPaths.h"

namespace {

struct SHelperRun {
    bool loaded = false;
    int loadedGold = 0;
    // The last value the helper reported on disk; 0 when none.
    int lastSaved = 0;
};

// Runs the helper on the folder; kills it (SIGKILL) the delay after it has
// loaded, or lets it make the saves and end.
SHelperRun RunHelper(const std::string& folder, int killAfterMicros, int saves) {
    SHelperRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const std::string helper = testsupport::BinaryDir() + "/tests/mf_profile_save_helper";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string count = std::to_string(saves);
        ::execl(helper.c_str(), helper.c_str(), folder.c_str(), count.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[64];
    bool killed = killAfterMicros < 0;
    while (std::fgets(line, sizeof(line), lines) != nullptr) {
        int value = 0;
        if (std::sscanf(line, "loaded %d", &value) == 1) {
            run.loaded = true;
            run.loadedGold = value;
            if (!killed) {
                std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros));
                ::kill(child, SIGKILL);
                killed = true;
            }
        } else if (std::sscanf(line, "saved %d", &value) == 1) {
            run.lastSaved = value;
        }
    }
    std::fclose(lines);
    int status = 0;
    ::waitpid(child, &status, 0);
    return run;
}

// A save killed at any point leaves the old or the new profile: the next
// start finds one of them, never a fresh profile.
TEST(ProfileKillTest, AKilledSaveLeavesTheOldOrTheNewProfile) {
    CWritableFolder folder;
    const SHelperRun first = RunHelper(folder.Path().string(), -1, 1);
    ASSERT_TRUE(first.loaded);
    ASSERT_GT(first.lastSaved, 0);
    int known = first.lastSaved;
    std::mt19937 random(66);
    std::uniform_int_distribution<int> delay(0, 40000);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const SHelperRun run = RunHelper(folder.Path().string(), delay(random), -1);
        ASSERT_TRUE(run.loaded);
        // Reported on disk, or the one being written when the kill came.
        EXPECT_GE(run.loadedGold, known);
        EXPECT_LE(run.loadedGold, known + 1);
        known = run.lastSaved > 0 ? run.lastSaved : run.loadedGold;
    }
}

}  // namespace
