#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "FrontFixture.h"
#include "SGuiEventRecord.h"
#include "SAppConfig.h"
#include "dev/CSceneTestSound.h"
#include "dev/CSceneTestText.h"
#include "systems/CSoundManager.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

namespace {

class DeveloperScreensTest : public CFrontTest {
protected:
    static std::vector<std::string> Lines(CRepeater* rows, const char* label) {
        std::vector<std::string> lines;
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            auto* text = dynamic_cast<CLabel*>(rows->GetItem(i)->FindElement(label));
            lines.push_back(text != nullptr ? text->GetStringValue() : "(none)");
        }
        return lines;
    }
};

// Each visit lists the 87 effects once, numbered; a tap on row 12 plays its sound
// once each time it is tapped.
TEST_F(DeveloperScreensTest, TheSoundListHoldsEveryEffectOnceAVisitAndRowTwelvePlaysTheBugle) {
    std::vector<std::pair<std::string, bool>> played;
    CSoundManager::GetInstance()->SetEffectObserver(
        [&played](const std::string& file, bool loop) { played.emplace_back(file, loop); });
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        auto* screen = dynamic_cast<CSceneTestSound*>(Game()->Open(CSceneTestSound::kName));
        ASSERT_NE(screen, nullptr);
        const std::vector<std::string> lines =
            Lines(dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds")), "lbl_sounds");
        ASSERT_EQ(lines.size(), 87u);
        EXPECT_EQ(lines.front(), "(1)audio/defeat.wav");
        EXPECT_EQ(lines[11], "(12)audio/sfx_Bugle.wav");
        EXPECT_EQ(lines.back(), "(87)audio/victory.wav");
        Game()->Wait(0.5f);
        played.clear();
        auto* rows = dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds"));
        CElement* button = rows->GetItem(11)->FindElement("btn_sounds");
        ASSERT_NE(button, nullptr);
        for (int tap = 0; tap < 2; ++tap)
            CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button, 0));
        EXPECT_EQ(played, (std::vector<std::pair<std::string, bool>>(2, {"audio/sfx_Bugle.wav", false})));
        ASSERT_TRUE(Game().Press("btn_close"));
        EXPECT_FALSE(Game().IsOpen(CSceneTestSound::kName));
    }
    CSoundManager::GetInstance()->SetEffectObserver({});
}

TEST_F(DeveloperScreensTest, TheTextCheckStartsEmptyAndKeepsTheOrderOfItsLines) {
    auto* screen = dynamic_cast<CSceneTestText*>(Game()->Open(CSceneTestText::kName));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetTexts(), nullptr);
    EXPECT_EQ(screen->GetTexts()->GetItemCount(), 0);
    const std::vector<std::string> lines = {"zz : #3", "aa : #1", "mm : #2"};
    for (const std::string& line : lines) screen->AddLine(line);
    EXPECT_EQ(Lines(screen->GetTexts(), "lbl_text"), lines);
}

// The developer row shows only when the configuration asks for it.
TEST_F(DeveloperScreensTest, TheDeveloperRowShowsOnlyWithTheDeveloperSetting) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        SAppConfig config;
        ASSERT_TRUE(ParseAppConfig(developer ? "{\"developer\": true}" : "{}", config));
        EXPECT_EQ(config.developer, developer);
        const std::string file = m_folder.File("dev.json");
        std::ofstream(file) << (developer ? "{\"developer\": true}" : "{}");
        LoadAppConfig(file);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
        ASSERT_TRUE(Game().ChangeTo("SceneMain"));
        EXPECT_EQ(Game().IsShown("gbox_developer"), developer);
    }
    ResetAppConfig();
}

}  // namespace
