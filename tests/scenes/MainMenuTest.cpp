#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "CSceneBase.h"
#include "CSceneManager.h"
#include "HomeFeed.h"
#include "anim/CUI_ANIM.h"
#include "dev/CSceneTestText.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneTip.h"
#include "file/knFileUtils.h"
#include "ports/IActivities.h"
#include "profile/CEntityStage.h"
#include "save/CEntityProperty.h"
#include "save/CSaveWriter.h"
#include "scenes/FrontFixture.h"
#include "systems/CTextSystem.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

namespace {

constexpr int kGetEnabledActivities = 19;
constexpr int64_t kDay = 86400;

class MainMenuTest : public CFrontTest {
protected:

    // The menu changed to anew at the server time, as the loading screen readies it.
    CSceneMain* OpenMenu(int64_t serverTime) {
        Kernel()->SetServerTime(serverTime);
        if (!Game().ChangeTo("SceneMain")) return nullptr;
        // The day's gift opens by itself on the first entry; these cases are about the menu.
        if (Game().IsOpen(CSceneDailyGift::kName)) {
            Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
            Game()->Step();
        }
        return dynamic_cast<CSceneMain*>(Game()->GetManager()->FindScene("SceneMain"));
    }
    bool ActivitiesReply(const std::vector<int>& codes, int minimumVersion = 0) {
        const PayCenter::GetEnabledActivitiesRtArgs reply = CFrontHarness::Activities(codes, minimumVersion);
        return Game().Answer(kGetEnabledActivities, &reply);
    }
};

TEST_F(MainMenuTest, TheWaitingBoxShowsOnTheFirstEntryOfAServerDayOnly) {
    struct SEntry {
        int64_t time;
        bool waits;
    };
    const SEntry entries[] = {
        {CFrontHarness::kNoon, true},
        {CFrontHarness::kNoon + 3600, false},
        {CFrontHarness::kNoon + kDay, true},
        {CFrontHarness::kNoon + kDay + 60, false},
    };
    int requests = 0;
    for (const SEntry& entry : entries) {
        SCOPED_TRACE(entry.time);
        CSceneMain* menu = OpenMenu(entry.time);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Game().IsOpen("SceneConfirmSP"), entry.waits);
        EXPECT_EQ(menu->GetActivityWait() >= 0.0f, entry.waits);
        // The request goes on every entry.
        EXPECT_EQ(Game().CountSent(kGetEnabledActivities), ++requests);
        ASSERT_TRUE(ActivitiesReply({100}));
        Game()->Wait(0.5f);
        EXPECT_FALSE(Game().IsOpen("SceneConfirmSP"));
        EXPECT_LT(menu->GetActivityWait(), 0.0f);
    }
}

TEST_F(MainMenuTest, TheActivityReplyShowsOrHidesTheActivityGroup) {
    struct SCase {
        std::vector<int> codes;
        bool shown;
    };
    // Codes of 500 and above are not counted.
    const SCase cases[] = {{{100, 2}, true}, {{}, false}, {{600, 900}, false}, {{3}, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.codes.size());
        OpenMenu(CFrontHarness::kNoon);
        ASSERT_TRUE(ActivitiesReply(c.codes));
        Game()->Wait(0.5f);
        EXPECT_EQ(Game().IsShown("gbox_activity"), c.shown);
        EXPECT_EQ(Game().IsShown("img_double"), c.shown && c.codes.back() == 3) << "code 3 doubles rewards";
    }
}

TEST_F(MainMenuTest, AFailedRequestBringsTheRetryPromptOnTheNextFrame) {
    CSceneMain* menu = OpenMenu(CFrontHarness::kNoon);
    ASSERT_TRUE(Game().IsShown("gbox_activity"));
    ASSERT_TRUE(Game().Answer(kGetEnabledActivities, nullptr));
    EXPECT_FLOAT_EQ(menu->GetActivityWait(), CSceneMain::kActivityWait);
    EXPECT_FALSE(Game().IsShown("gbox_activity")) << "no server reached, no activity runs";
    EXPECT_FALSE(Game().IsOpen("SceneConfirm"));
    Game()->Step();
    ASSERT_TRUE(Game().IsOpen("SceneConfirm"));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneConfirmSP"));
    EXPECT_EQ(Game().TextOf("lbl_info"), Game().Local("update_activities_retry"));
    EXPECT_LT(menu->GetActivityWait(), 0.0f);
    // Its apply reloads the menu through the loading screen.
    Game().Press("btn_apply");
    EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), "SceneMain");
}

TEST_F(MainMenuTest, NoAnswerWithinTenSecondsBringsTheRetryPrompt) {
    CSceneMain* menu = OpenMenu(CFrontHarness::kNoon);
    ASSERT_TRUE(Game().IsOpen("SceneConfirmSP"));
    Game()->Wait(9.5f);
    EXPECT_FALSE(Game().IsOpen("SceneConfirm"));
    EXPECT_EQ(menu->GetDebugValues().at("UpdateActivityElapse").substr(0, 2), "9.");
    Game()->Wait(0.6f);
    EXPECT_TRUE(Game().IsOpen("SceneConfirm"));
    EXPECT_FALSE(Game().IsOpen("SceneConfirmSP"));
    // Cancelling the waiting box instead stops the wait.
    OpenMenu(CFrontHarness::kNoon + kDay);
    ASSERT_TRUE(Game().IsOpen("SceneConfirmSP"));
    Game().Press("btn_cancel");
    Game()->Wait(10.5f);
    EXPECT_LT(dynamic_cast<CSceneMain*>(Game()->GetManager()->FindScene("SceneMain"))->GetActivityWait(),
              0.0f);
}

TEST_F(MainMenuTest, ANewerMinimumVersionBringsTheUpdateNotice) {
    struct SCase {
        int minimum;
        bool notice;
    };
    for (const SCase& c : {SCase{152700, false}, SCase{152701, true}, SCase{0, false}}) {
        SCOPED_TRACE(c.minimum);
        const size_t before = Game()->GetBoxes().size();
        OpenMenu(CFrontHarness::kNoon);
        ASSERT_TRUE(ActivitiesReply({100}, c.minimum));
        Game()->Wait(0.5f);
        const bool shown = Game()->GetBoxes().size() > before &&
                           Game()->GetBoxes().back().text == Game().Local("update_desc");
        EXPECT_EQ(shown, c.notice);
    }
}

TEST_F(MainMenuTest, AnOldDeletionRequestEndsInTheDeletedBox) {
    struct SCase {
        int64_t age;
        bool deleted;
    };
    for (const SCase& c :
         {SCase{CSceneMain::kDeletionGrace, false}, SCase{CSceneMain::kDeletionGrace + 1, true}}) {
        SCOPED_TRACE(c.age);
        ASSERT_NE(Game().Corps(), nullptr);
        Game().Corps()->SetDeleteTime(static_cast<int>(CFrontHarness::kNoon - c.age));
        const size_t before = Game()->GetBoxes().size();
        OpenMenu(CFrontHarness::kNoon);
        EXPECT_EQ(Game().IsOpen("SceneAccountDeleteCancel"), !c.deleted);
        const bool box =
            Game()->GetBoxes().size() > before && Game()->GetBoxes().back().id == CSceneMain::kDeletedBoxId;
        EXPECT_EQ(box, c.deleted);
        if (box) {
            EXPECT_NE(Game()->GetBoxes().back().text.find(Game().Local("account_has_deleted").substr(0, 8)),
                      std::string::npos);
        }
        Game()->GetManager()->RemoveScene("SceneAccountDeleteCancel");
        Game()->GetManager()->RemoveScene("SceneMessageBox");
        Game()->Step();
    }
    // Without a request nothing opens.
    Game().Corps()->SetDeleteTime(0);
    OpenMenu(CFrontHarness::kNoon);
    EXPECT_FALSE(Game().IsOpen("SceneAccountDeleteCancel"));
}

TEST_F(MainMenuTest, BackAsksAndItsOkQuitsThroughTheBackgroundSave) {
    OpenMenu(CFrontHarness::kNoon);
    ASSERT_TRUE(ActivitiesReply({}));
    Game()->Wait(0.5f);
    Kernel()->GetProperty()->SetValue("MusicVol", 31);
    // The saved game has been checked: the profile may be saved.
    Kernel()->GetSettings().SetInt("CheckPassed", 1);
    Kernel()->OnBackKey();
    Game()->Step();
    ASSERT_FALSE(Game()->GetBoxes().empty());
    EXPECT_EQ(Game()->GetBoxes().back().id, CSceneMain::kQuitBoxId);
    EXPECT_EQ(Game()->GetBoxes().back().text, Game().Local("exitgame"));
    // The cancel answer keeps the game running.
    Game().Press("btn_cancel");
    EXPECT_FALSE(Kernel()->IsQuitting());
    Kernel()->OnBackKey();
    Game()->Step();
    Game().Press("btn_ok");
    EXPECT_TRUE(Kernel()->IsQuitting());
    ASSERT_TRUE(Kernel()->GetSaveWriter()->WaitIdle(5000));
    EXPECT_TRUE(m_folder.Exists("settings.cfg")) << "the background step saved the settings";
    EXPECT_TRUE(m_folder.Exists("headquarter.sav")) << "and the profile";
}

// Each of the player's buttons reaches the screen its caption names, or its stand-in.
TEST_F(MainMenuTest, EachButtonOpensItsScreen) {
    struct SCase {
        const char* button;
        const char* opened;
        // Changed to through the loading screen rather than opened over the menu.
        bool changes;
    };
    const SCase cases[] = {
        {"btn_campaign", "SceneCampaignChapter", true},
        {"btn_option", "SceneOption", false},
        {"btn_cloud", "SceneCloudStorage", false},
        {"btn_gift", "SceneDailyGift", false},
        {"btn_activity", "SceneActivity", false},
        // The second chapter is not open in a new game: the tip says so.
        {"btn_conquest", "SceneTip", false},
        {"btn_empire", "SceneTip", false},
        {"btn_pvp", "SceneTip", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        OpenMenu(CFrontHarness::kNoon);
        ASSERT_TRUE(ActivitiesReply({100}));
        Game()->Wait(0.5f);
        ASSERT_TRUE(Game().Press(c.button));
        if (c.changes) {
            EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), c.opened);
        } else {
            EXPECT_TRUE(Game().IsOpen(c.opened));
            Game()->GetManager()->RemoveScene(c.opened);
        }
        Game()->Step();
    }
}

// Conquest and empire open with the second chapter: the locks and the grey
// captions go, and the cards change to their modes instead of the tip.
TEST_F(MainMenuTest, ConquestAndEmpireOpenOnceTheSecondChapterIsOpen) {
    auto* stage = Game().Entity<CEntityStage>("Stage");
    ASSERT_NE(stage, nullptr);
    struct SCase {
        const char* card;
        const char* lock;
        const char* caption;
        const char* opened;
    };
    const SCase cases[] = {
        {"btn_conquest", "img_lock_conquest", "lbl_conquest", "SceneConquestMain"},
        {"btn_empire", "img_lock_empire", "lbl_empire", "SceneEmpireGame"},
    };
    for (const bool open : {false, true}) {
        stage->SetChapterUnlocked(2, open);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.card) + (open ? " open" : " locked"));
            ASSERT_NE(OpenMenu(CFrontHarness::kNoon), nullptr);
            ASSERT_TRUE(ActivitiesReply({100}));
            Game()->Wait(0.5f);
            EXPECT_EQ(Game().IsShown(c.lock), !open);
            const CElement* caption = Game()->Find(c.caption);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->GetColor(), open ? 0xFFCDE1E5u : 0xFF969696u);
            ASSERT_TRUE(Game().Press(c.card));
            EXPECT_EQ(Game().IsOpen(CSceneTip::kName), !open);
            EXPECT_EQ(Game()->GetManager()->GetChangeTarget() == c.opened, open);
            Game()->GetManager()->RemoveScene(CSceneTip::kName);
            Game()->Step();
        }
    }
}

// The gift button waits for the server's time: nothing opens until the
// time is answered, then the gift does.
TEST_F(MainMenuTest, TheGiftButtonOpensTheGiftOnceTheServerTimeIsKnown) {
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    ASSERT_FALSE(Kernel()->IsSynchronised());
    ASSERT_TRUE(ActivitiesReply({100}));
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().Press("btn_gift"));
    EXPECT_FALSE(Game().IsOpen(CSceneDailyGift::kName)) << "opened before the server time";
    PayCenter::IntRtArgs time;
    time.set_code(1);
    time.set_value(static_cast<int32_t>(CFrontHarness::kNoon));
    ASSERT_TRUE(Game().Answer(CSceneBase::kCommandGetUtcTime, &time));
    Game()->Step();
    EXPECT_TRUE(Game().IsOpen(CSceneDailyGift::kName));
}

// The developer row, shown: the test battle goes with the stage that plays
// its file, and the text check lists every text that holds a "#".
TEST_F(MainMenuTest, TheDeveloperRowStartsTheTestBattleWithItsStageAndListsMarkedTexts) {
    struct SCase {
        const char* testBattle;
        std::string file;
        int stage;  // 0: no stage plays the file
    };
    const SCase cases[] = {
        {"", "battle/test.btlx", 0},
        {"battle/battle5.btlx", "battle/battle5.btlx", 2},
    };
    // A stand-in battle screen: the change is what this case reads.
    Game()->GetManager()->GetRegistry().Register("SceneBattleGame", std::make_unique<CSceneCreator<CSceneTestHost>>());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        Kernel()->SetTestBattlePath(c.testBattle);
        OpenMenu(CFrontHarness::kNoon);
        // The day's activity request holds the menu's touches until it is answered.
        ASSERT_TRUE(ActivitiesReply({100}));
        Game()->Find("gbox_developer")->SetVisible(true);
        Game()->Wait(0.5f);
        ASSERT_TRUE(Game()->Click("btn_test"));
        EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), "SceneBattleGame");
        const CVarSet& arguments = Game()->GetManager()->GetChangeArguments();
        ASSERT_EQ(arguments.GetCount(), c.stage != 0 ? 2 : 1);
        EXPECT_STREQ(arguments.GetString(0), c.file.c_str());
        if (c.stage != 0) {
            EXPECT_EQ(arguments.GetInt(1), c.stage);
        }
    }
    Kernel()->SetTestBattlePath("");

    knStringTable& table = Kernel()->GetTextSystem()->GetStringTable();
    table.SetString("zz_marked", "two # marks #");
    table.SetString("aa_marked", "#1");
    OpenMenu(CFrontHarness::kNoon);
    Game()->Find("gbox_developer")->SetVisible(true);
    Game()->Step();
    ASSERT_TRUE(Game().Press("btn_text"));
    auto* screen = dynamic_cast<CSceneTestText*>(Game()->GetManager()->FindScene(CSceneTestText::kName));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetTexts(), nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < screen->GetTexts()->GetItemCount(); ++i) {
        auto* label = dynamic_cast<CLabel*>(screen->GetTexts()->GetItem(i)->FindElement("lbl_text"));
        ASSERT_NE(label, nullptr);
        lines.push_back(label->GetStringValue());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"aa_marked : #1", "zz_marked : two # marks #"}));
}

TEST_F(MainMenuTest, TheLanguageChangeRebuildsTheMenu) {
    OpenMenu(CFrontHarness::kNoon);
    RaiseSceneEvent("LanguageChanged", nullptr);
    EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), "SceneMain");
}

// The screens the battle buttons name are not built: the change does
// nothing (the menu stays) and says so once.
TEST_F(MainMenuTest, AChangeToAnUnregisteredScreenLeavesTheMenu) {
    OpenMenu(CFrontHarness::kNoon);
    for (const char* name : {"SceneBattleHome", "SceneBattleEdit", "SceneBattleHome"}) {
        SCOPED_TRACE(name);
        Game()->GetManager()->ChangeScene(name, CVarSet(), 2);
        Game()->Wait(1.0f);
        EXPECT_TRUE(Game().IsOpen("SceneMain"));
        EXPECT_EQ(Game()->GetManager()->GetModalScene(), nullptr);
    }
}

TEST_F(MainMenuTest, TheAgreementOpensWhileItIsNotAccepted) {
    Kernel()->GetSettings().SetInt("ShowAgreement", 1);
    OpenMenu(CFrontHarness::kNoon);
    EXPECT_TRUE(Game().IsOpen("SceneAgreement"));
    Game()->GetManager()->RemoveScene("SceneAgreement");
    Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    OpenMenu(CFrontHarness::kNoon);
    EXPECT_FALSE(Game().IsOpen("SceneAgreement"));
}

// The dot on the home button: lit on entry by a newer feed index, cleared
// once the home page has shown the new counter and closed.
TEST_F(MainMenuTest, TheHomeButtonsDotFollowsTheFeedOnEntryAndAfterTheHomePage) {
    for (const char* name : {HomeFeed::kIndexFile, HomeFeed::kAnnouncementIndexFile})
        std::remove(knFileUtils::GetInstance()->GetWritablePath(name).c_str());
    ASSERT_TRUE(HomeFeed::WriteFile(HomeFeed::kNewIndexFile, R"([{"index":1,"recommend":"2"}])"));
    ASSERT_NE(OpenMenu(CFrontHarness::kNoon), nullptr);
    EXPECT_TRUE(Game().IsShown("btn_homepage/img_homepage_remind"));

    // The day's activities answered, the waiting box leaves the menu to the player.
    ASSERT_TRUE(ActivitiesReply({100}));
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().Press("btn_homepage"));
    ASSERT_TRUE(Game().IsOpen("SceneHomePage"));
    ASSERT_TRUE(Game().Press("btn_back"));
    ASSERT_FALSE(Game().IsOpen("SceneHomePage"));
    EXPECT_FALSE(Game().IsShown("btn_homepage/img_homepage_remind"));
}

// The menu listens to its form's clip (each entry makes a new form), and the
// clip's "anim_ok" event (alone
// or among other commands) refreshes the daily-gift button.
TEST_F(MainMenuTest, TheFormClipsAnimOkEventRefreshesTheGiftButton) {
    // A clip on the menu's form, as a layout would give it.
    CXmlNode layout = CGuiManager::GetInstance()->FindLayout(CSceneMain::kForm);
    rapidxml::xml_attribute<char>* id = layout.FindAttribute("id");
    ASSERT_NE(id, nullptr);
    rapidxml::xml_node<char>* node = id->parent();
    node->append_attribute(node->document()->allocate_attribute("clips", "pulse"));

    for (const char* commands : {"anim_ok", "RaiseSound;anim_ok", "anim_other"}) {
        SCOPED_TRACE(commands);
        ASSERT_NE(OpenMenu(CFrontHarness::kNoon), nullptr);
        CElement* form = Game()->Find("group_gift");
        while (form != nullptr && form->GetParent() != nullptr && form->GetId() != CSceneMain::kForm)
            form = form->GetParent();
        ASSERT_NE(form, nullptr);
        CUI_ANIM* player = form->GetAnimPlayer();
        ASSERT_NE(player, nullptr);
        UI_ANIM::CUIAnimState* state = player->FindState("pulse");
        ASSERT_NE(state, nullptr);
        state->SetPrivateCopy(true);
        SUIAnimEvent event;
        event.time = 0.5f;
        event.commands = commands;
        event.arguments = "sfx_click.wav;";
        state->GetData()->events.push_back(event);

        // The button is out of date until the menu hears the event.
        Game()->Find("group_gift")->SetVisible(false);
        player->Play("pulse", 0.0f);
        Game()->Wait(1.0f);
        EXPECT_EQ(Game().IsShown("group_gift"), std::string(commands) != "anim_other");
    }
}

// The locked cards' tip stands centred above the card's top (conquest and
// empire then shifted by (25, 27)), whatever the screen's pixels per unit.
TEST_F(MainMenuTest, TheChapterTipStandsAboveTheLockedCard) {
    const struct {
        float scale;
        const char* card;
        float shiftX;
        float shiftY;
    } rows[] = {{1.0f, "btn_conquest", 25.0f, 27.0f},
                {0.5f, "btn_conquest", 25.0f, 27.0f},
                {0.5f, "btn_empire", 25.0f, 27.0f},
                {0.5f, "btn_pvp", 0.0f, 0.0f},
                {2.0f, "btn_campaign", 0.0f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.card) + " at " + std::to_string(row.scale));
        const CScreenScale scale(row.scale);
        ASSERT_NE(OpenMenu(CFrontHarness::kNoon), nullptr);
        ActivitiesReply({100});
        Game()->Wait(0.5f);
        const CElement* card = Game()->Find(row.card);
        ASSERT_NE(card, nullptr);
        const knVec2 top = card->GetWorldPosition();
        const bool locked = std::string(row.card) != "btn_campaign";
        ASSERT_TRUE(Game()->Click(row.card));
        if (!locked) {
            EXPECT_FALSE(Game().IsOpen(CSceneTip::kName)) << "the campaign is open";
            continue;
        }
        auto* tip = dynamic_cast<CSceneTip*>(Game()->GetManager()->FindScene(CSceneTip::kName));
        ASSERT_NE(tip, nullptr);
        const CElement* form = tip->GetForm();
        ASSERT_NE(form, nullptr);
        const knVec2 at = form->GetWorldPosition();
        // Kept 10 units inside the screen.
        const float half = form->GetWidth() / 2.0f;
        const float centre =
            std::clamp(top.x + card->GetWidth() / 2.0f, 10.0f + half, CSceneHarness::kWidth - 10.0f - half);
        EXPECT_NEAR(at.x + half, centre + row.shiftX, 1.0f);
        EXPECT_NEAR(at.y + form->GetHeight(), top.y + row.shiftY, 1.0f);
        Game()->GetManager()->RemoveScene(CSceneTip::kName);
        Game()->Step();
    }
}

}  // namespace
