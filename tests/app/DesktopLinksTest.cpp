/*
 * Checks that OpenWithDesktop hands an accepted link to the desktop's opener and runs nothing for
 * a refused one. The fixture puts a script named xdg-open first on PATH, and the script leaves a
 * record of its arguments in a file that Opened polls for, so a test sees what reached the other
 * process. PATH belongs to the whole process: SetUp saves and changes it, TearDown puts it back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/knDesktopLinks.h"

namespace {

// A folder on PATH whose "xdg-open" writes the one argument it was given.
class DesktopLinksTest : public ::testing::Test {
protected:
    std::filesystem::path m_folder;
    std::string m_path;

    void SetUp() override {
        char pattern[] = "/tmp/mf_links_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const std::filesystem::path opener = m_folder / "xdg-open";
        // Recorded as count|first argument. The text goes to opened.tmp and is then renamed, so
        // Opened, which waits for the file to exist, cannot read a half-written record.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \""
                              << (m_folder / "opened").string() << ".tmp\"\nmv \""
                              << (m_folder / "opened").string() << ".tmp\" \""
                              << (m_folder / "opened").string() << "\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_path = path != nullptr ? path : "";
        setenv("PATH", (m_folder.string() + ":" + m_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // What the opener was handed, once it has run; empty when it never ran.
    std::string Opened(int waitMs) const {
        const std::filesystem::path file = m_folder / "opened";
        for (int waited = 0; waited < waitMs && !std::filesystem::exists(file); waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DesktopLinksTest, AWebOrMailLinkGoesToTheOpenerAsOneArgument) {
    // The last link has an upper-case scheme, a space, a semicolon and $(x): a shell would split
    // or expand it, so it arrives whole only as a single argument.
    const char* links[] = {"https://marchfield.example/en/Agreement/User/?game=hb&store=official",
                           "mailto:support@marchfield.example", "HTTP://marchfield.example/a b;c$(x)"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        // Without this, Opened would return at once with the previous link's record.
        std::filesystem::remove(m_folder / "opened");
        ASSERT_TRUE(OpenWithDesktop(link));
        // The wait only bounds a hang: the opener is a process of its own.
        EXPECT_EQ(Opened(120000), std::string("1|") + link);
    }
}

TEST_F(DesktopLinksTest, OtherLinksAreRefusedAndNothingRuns) {
    const char* refused[] = {"file:///etc/passwd", "mqq://im/chat?uin=1",        "javascript:alert(1)",
                             "https://",           "https://x.example/\nforged", "",
                             "/usr/bin/xterm"};
    for (const char* link : refused) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(IsDesktopLink(link));
        EXPECT_FALSE(OpenWithDesktop(link));
    }
    // One wait serves all the refused links, since no record is removed between them; 300 ms is at
    // most 15 sleeps of 20 ms.
    EXPECT_EQ(Opened(300), "");
}

}  // namespace
