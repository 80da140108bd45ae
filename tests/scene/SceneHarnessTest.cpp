#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CElement.h"
#include "GameFolders.h"
#include "SceneHarness.h"
#include "file/knFileUtilsLinux.h"

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// The press, release and click events among those heard.
Events Clicks(const Events& events) {
    Events clicks;
    for (const auto& event : events) {
        if (event.first <= 2) clicks.push_back(event);
    }
    return clicks;
}

}  // namespace

TEST(SceneHarnessTest, ClicksOnAFormReachItsScreenAndCloseIt) {
    CSceneHarness harness;
    ASSERT_NE(harness.GetManager(), nullptr);
    auto* host = dynamic_cast<CSceneTestHost*>(harness.Open(CSceneTestHost::kName));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(harness.Open("SceneBattlePause"), nullptr);
    // The game's first screen stays below.
    EXPECT_EQ(harness.Stack(),
              (std::vector<std::string>{"SceneLogo", CSceneTestHost::kName, "SceneBattlePause"}));
    ASSERT_NE(harness.Find("gbox_window/btn_close"), nullptr);

    // The placeholder's close button closes it; the screen below is told.
    ASSERT_TRUE(harness.Click("btn_close"));
    EXPECT_TRUE(harness.StepUntil([&] { return harness.Stack().size() == 2; }));
    EXPECT_EQ(harness.Top(), host);
    EXPECT_EQ(host->childrenClosed, std::vector<std::string>{"SceneBattlePause"});
    EXPECT_EQ(Clicks(host->events), Events{});

    // The host's own button: pressed, released inside, clicked.
    ASSERT_TRUE(harness.Click("btn_close"));
    const Events clicks = {{0, "btn_close"}, {1, "btn_close"}, {2, "btn_close"}};
    EXPECT_EQ(Clicks(host->events), clicks);
    EXPECT_FALSE(harness.Click("btn_missing"));
}

// A test that sets no writable folder gets a fresh one per harness, removed
// with it, so a file one test leaves is gone for the next; a folder the test
// set itself is kept and stays the writable folder.
TEST(SceneHarnessTest, EachHarnessWritesIntoAFolderOfItsOwn) {
    const std::string processRoot = knFileUtilsLinux::GetWritableRoot();
    std::string first;
    {
        CSceneHarness harness;
        first = knFileUtilsLinux::GetWritableRoot();
        EXPECT_NE(first, processRoot);
        std::ofstream(first + "/headquarter.sav") << "left behind";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(knFileUtilsLinux::GetWritableRoot(), processRoot);
    {
        CSceneHarness harness;
        EXPECT_FALSE(std::filesystem::exists(knFileUtilsLinux::GetWritableRoot() + "/headquarter.sav"));
    }

    const std::filesystem::path own = testsupport::MakeGameTempFolder("own-");
    ASSERT_FALSE(own.empty());
    knFileUtilsLinux::SetWritableRoot(own.string());
    {
        CSceneHarness harness;
        EXPECT_EQ(knFileUtilsLinux::GetWritableRoot(), own.string());
    }
    EXPECT_EQ(knFileUtilsLinux::GetWritableRoot(), own.string());
    EXPECT_TRUE(std::filesystem::exists(own));
    knFileUtilsLinux::SetWritableRoot("");
    std::filesystem::remove_all(own);
}
