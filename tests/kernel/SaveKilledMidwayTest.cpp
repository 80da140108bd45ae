/*
 * Forks a child that rewrites one sealed file without pause, kills it after a random delay, then
 * reads the file back in the parent. The two texts are equally long and differ in every byte, so a
 * mix of both matches neither. Parent and child share nothing but the path, and the parent reads
 * only after waitpid has reaped the writer.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "save/CSaveContainer.h"

namespace {

namespace fs = std::filesystem;

// A process killed anywhere in a save leaves the old file or the new one,
// always one that loads.
TEST(SaveKilledMidway, SettingsFileAlwaysLoadsAsTheOldOrTheNew) {
    char pattern[] = "/tmp/mf_killed_save_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string path = (dir / "settings.cfg").string();
    // Large enough that a save spans many writes.
    const std::string first(256 * 1024, 'a');
    const std::string second(256 * 1024, 'b');
    // Gives the first round a complete file to find, even if its child dies before finishing a
    // save.
    ASSERT_TRUE(CSaveContainer::WriteFile(path, first.data(), first.size(), CSaveContainer::kModeAes));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 20000);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        // Must hold before the kill below: kill(-1, SIGKILL) would signal every process this user
        // may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot fall back into the test runner.
            for (int i = 0;; ++i) {
                const std::string& text = i % 2 == 0 ? second : first;
                CSaveContainer::WriteFile(path, text.data(), text.size(), CSaveContainer::kModeAes);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        std::vector<unsigned char> plain;
        ASSERT_TRUE(CSaveContainer::ReadFile(path, plain)) << "round " << round;
        const std::string loaded(plain.begin(), plain.end());
        EXPECT_TRUE(loaded == first || loaded == second) << "round " << round;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
