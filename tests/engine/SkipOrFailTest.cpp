/*
 * Checks how the CI environment variable decides whether a test lacking a requirement counts as a
 * failure, with a fixture that puts the variable back after each case.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/SkipOrFail.h"

namespace {

// Restores the CI variable of the run.
class SkipOrFailTest : public ::testing::Test {
protected:
    std::string m_saved;
    bool m_had = false;

    void SetUp() override {
        const char* ci = std::getenv("CI");
        m_had = ci != nullptr;
        if (m_had) m_saved = ci;
    }
    void TearDown() override {
        if (m_had) {
            setenv("CI", m_saved.c_str(), 1);
        } else {
            unsetenv("CI");
        }
    }
};

// EXPECT_FATAL_FAILURE cannot use the locals of the calling test, so the macro sits in a free
// function. The streamed 12 shows that the reason is built like a message.
void NeedsAContext() { MF_SKIP_OR_FAIL("no headless EGL context: " << 12); }

}  // namespace

TEST_F(SkipOrFailTest, CiValuesThatRequireEveryCase) {
    const struct {
        const char* value;
        bool ci;
    } rows[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"false", false}, {"0", false}, {"", false}};
    for (const auto& row : rows) {
        setenv("CI", row.value, 1);
        EXPECT_EQ(mftest::InCI(), row.ci) << row.value;
    }
    unsetenv("CI");
    EXPECT_FALSE(mftest::InCI());
}

TEST_F(SkipOrFailTest, InCiAMissingContextFailsWithItsReason) {
    setenv("CI", "true", 1);
    EXPECT_FATAL_FAILURE(NeedsAContext(), "no headless EGL context: 12");
}
