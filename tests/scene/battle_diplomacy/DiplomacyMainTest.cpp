// The diplomacy panel on the demo conquest battle: what it shows of one
// relation, which functions it offers, and the commands its buttons push.

#include <algorithm>
#include <string>
#include <vector>

#include "anim/CGUIActionManager.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "command/BattleStateCommands.h"
#include "scene/battle_diplomacy/DiplomacyFixture.h"

namespace {

// Opens the diplomacy panel on one faction and compares what it shows with the relation, groups
// and properties the test has just set. Buttons are pressed by function id; some push a command at
// once, others first open a box, and the model changes only when RunCommands runs what was pushed.
// State is set before opening, since the panel is checked as it stands after Open. A second
// fixture draws the same panel on a device and reads its pixels back.
class DiplomacyMainTest : public DiplomacyDialogTest {
protected:
    CSceneDiplomacyMain* panel = nullptr;

    // Looks at the computer faction and sets the panel anew on every call, so a test may close the
    // scene and open it again. By the end of the 0.2 s wait the panel has stopped sliding, which
    // the return test asserts before its first click.
    void Open() {
        panel = dynamic_cast<CSceneDiplomacyMain*>(OpenWith(CSceneDiplomacyMain::kName, computer));
        ASSERT_NE(panel, nullptr);
        harness->Wait(0.2f);
    }
    // Walks the ids upwards, so the result is in ascending order whatever the order on the screen;
    // ids without a button are skipped.
    std::vector<int> ShownFunctions() const {
        std::vector<int> ids;
        for (int id = 0; id < CSceneDiplomacyMain::kFunctionCount; ++id) {
            const CElement* button = panel->GetFunctionButton(id);
            if (button != nullptr && button->IsVisible()) ids.push_back(id);
        }
        return ids;
    }
    void Press(int id) { ASSERT_TRUE(harness->Click("btn_diplomacy_func_" + std::to_string(id))) << id; }
};

TEST_F(DiplomacyMainTest, AGiftPreviewStopsAtTheTopOfTheScale) {
    Relation().Favor = 190;
    Open();
    EXPECT_EQ(Text("gbox_top/lbl_cur_diplomacy"), "190");
    Press(6);
    EXPECT_TRUE(Shown("gbox_send_gift"));
    // Nothing can be sent until an option is chosen.
    EXPECT_FALSE(harness->Find("btn_send_gift")->IsEnabled());
    ASSERT_TRUE(ClickElement(ItemChild("rpt_gift", 0, "btn_gift")));
    EXPECT_EQ(panel->GetGiftOption(), 0);
    // From 190 only 10 points are left to the top of the scale at 200, so the preview is 200 - 190
    // = 10.
    EXPECT_EQ(panel->GetGiftPreview(), 10);
    EXPECT_EQ(Text("gbox_top/lbl_cur_diplomacy"), "200");
    // The sign moves 69.5 units for every 50 points of favour, so 200 puts it at 278.
    EXPECT_FLOAT_EQ(harness->Find("gbox_sign_cur")->GetX(), 200.0f * 69.5f / 50.0f);
    EXPECT_TRUE(harness->Find("btn_send_gift")->IsEnabled());

    // Sending pushes the gift of the chosen option and closes the box.
    ASSERT_TRUE(harness->Click("btn_send_gift"));
    // The log notes a command when it is pushed, so the gift is listed here although it has not
    // run yet.
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleSendGiftCommand::kType});
    EXPECT_FALSE(Shown("gbox_send_gift"));
    // The preview is dropped with the box; the favour itself rises only once the command has run
    // below.
    EXPECT_EQ(panel->GetGiftPreview(), 0);
    RunCommands();
    EXPECT_EQ(Relation().Favor, 200);
    EXPECT_EQ(Text("gbox_top/lbl_cur_diplomacy"), "200");
}

TEST_F(DiplomacyMainTest, AGiftThePlayerCannotPayStaysUnsent) {
    player->SetCoin(0);
    Open();
    Press(6);
    ASSERT_TRUE(ClickElement(ItemChild("rpt_gift", 0, "btn_gift")));
    // The option can still be chosen without coin: its cost turns red and only the send button
    // stays disabled.
    EXPECT_EQ(ItemChild("rpt_gift", 0, "lbl_cost_value")->GetColor(), 0xff041ba9u);
    EXPECT_FALSE(harness->Find("btn_send_gift")->IsEnabled());
    ASSERT_TRUE(harness->Click("btn_close_send_gift"));
    EXPECT_FALSE(Shown("gbox_send_gift"));
    EXPECT_TRUE(Pushed().empty());
}

TEST_F(DiplomacyMainTest, TheFunctionsFollowTheGroupsOfThePair) {
    struct SCase {
        const char* name;
        int agreement;
        bool computerIsVassal;
        bool playerIsVassal;
        std::vector<int> functions;
    };
    // The functions stand in the panel's own order. For peace ListFunctions must give 5, 2, 6,
    // while the visible buttons are compared with the sorted copy 2, 5, 6.
    const SCase cases[] = {
        {"war", 0, false, false, {4, 6}},
        {"peace", 1, false, false, {5, 2, 6}},
        {"passage", 2, false, false, {5, 0, 3, 6}},
        {"alliance", 3, false, false, {5, 1, 6, 9}},
        {"own vassal", 0, true, false, {5, 6, 10, 11, 12}},
        {"own master", 0, false, true, {5, 6}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both factions go back to their own groups first. Without this the vassal link of the
        // "own vassal" row would still hold in the "own master" row, and each would be in the
        // other's group.
        SetFactionGroup(*computer, computer->GetId());
        SetFactionGroup(*player, player->GetId());
        if (c.computerIsVassal) MakeVassal(*computer, *player);
        if (c.playerIsVassal) MakeVassal(*player, *computer);
        // The two vassal rows carry agreement 0 just as war does, yet expect other functions: the
        // group decides before the agreement.
        Relation().Agreement = c.agreement;
        Open();
        std::vector<int> expected = c.functions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ShownFunctions(), expected);
        EXPECT_EQ(panel->ListFunctions(), c.functions);
        // The scene must be gone before the next row opens it under the same name.
        harness->GetManager()->CloseScene(CSceneDiplomacyMain::kName);
        harness->Step();
    }
}

TEST_F(DiplomacyMainTest, AVassalOfAnotherLeaderOffersItsMasterAndAGift) {
    // A third faction is needed, because the panel must show a vassal whose master is not the
    // player.
    CBattleFactionInfo* vassal = CBattleFactionInfo::Create(*battle, 3);
    vassal->SetCountryId(computer->GetCountryId());
    MakeVassal(*vassal, *computer);
    // Opened by hand, since Open passes the computer and this panel is about the vassal.
    panel = dynamic_cast<CSceneDiplomacyMain*>(OpenWith(CSceneDiplomacyMain::kName, vassal));
    ASSERT_NE(panel, nullptr);
    harness->Wait(0.2f);
    // The groups lie apart, so no call to surrender.
    EXPECT_EQ(panel->ListFunctions(), (std::vector<int>{13, 6}));
    EXPECT_EQ(Text("lbl_diplomacy_tips"), Local("diplomacy_is_other_slave"));
}

TEST_F(DiplomacyMainTest, AVassalShowsItsOrderAndIsNotAskedTwice) {
    MakeVassal(*computer, *player);
    // Order 0 belongs to button 10 and order 1 to button 11, so the mark must sit on 10 now and on
    // 11 once the new order has run.
    computer->SetSlaveOrder(0);
    Open();
    for (int id : {10, 11, 12})
        EXPECT_EQ(harness->Find("btn_diplomacy_func_" + std::to_string(id) + "/img_ok")->IsVisible(),
                  id == 10)
            << id;
    // Link kind 1: the vassal's relation row, whatever the agreement.
    EXPECT_EQ(Image("img_cur_diplomacy_state"), "ui_bg_diplomacy_state_3.png");
    EXPECT_EQ(Text("lbl_diplomacy_tips"), Local("diplomacy_is_my_slave"));
    EXPECT_EQ(Image("rpt_protocol/img_protocol"), "ui_ico_diplomacy_type_12.png");
    EXPECT_FALSE(Shown("gbox_diplomacy_info"));

    // The count is kept so that pressing 10, the order already in force, can be shown to open no
    // box, and pressing 11 exactly one.
    const size_t boxes = harness->GetBoxes().size();
    Press(10);
    EXPECT_EQ(harness->GetBoxes().size(), boxes);
    Press(11);
    ASSERT_EQ(harness->GetBoxes().size(), boxes + 1);
    EXPECT_EQ(harness->GetBoxes().back().id, CSceneDiplomacyMain::kBoxActFreely);
    ASSERT_TRUE(harness->Click("btn_ok"));
    // The single entry also proves that button 10 pushed nothing.
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleIssueOrderCommand::kType});
    RunCommands();
    EXPECT_EQ(computer->GetSlaveOrder(), 1);
    EXPECT_TRUE(harness->Find("btn_diplomacy_func_11/img_ok")->IsVisible());
}

TEST_F(DiplomacyMainTest, TheMasterIsShownAsTheMaster) {
    // The link is the reverse of the test above. The state picture is the same both ways, so the
    // tip and the protocol icon, 11 here and 12 there, tell master from vassal.
    MakeVassal(*player, *computer);
    Open();
    EXPECT_EQ(Image("img_cur_diplomacy_state"), "ui_bg_diplomacy_state_3.png");
    EXPECT_EQ(Text("lbl_diplomacy_tips"), Local("diplomacy_is_my_master"));
    EXPECT_EQ(Image("rpt_protocol/img_protocol"), "ui_ico_diplomacy_type_11.png");
    EXPECT_EQ(Image("gbox_right/img_bg_name"), "ui_bg_diplomacy_name_3.png");
}

TEST_F(DiplomacyMainTest, ADomainOneBattleShowsNoPowerAndOnlyTrade) {
    battle->SetDomain(1);
    // In the demo's usual domain agreement 1 offers 5, 2 and 6, as the table of functions above
    // shows, so an empty list here comes from the domain and not from the relation.
    Relation().Agreement = 1;
    Open();
    EXPECT_FALSE(Shown("gbox_left/gbox_power"));
    EXPECT_FALSE(Shown("gbox_left/gbox_player_credit"));
    EXPECT_FALSE(Shown("gbox_right/gbox_ai_attitude"));
    EXPECT_FALSE(Shown("gbox_right/gbox_ai_idea"));
    // The demo's computer country has no trading role.
    EXPECT_TRUE(ShownFunctions().empty());
}

// Each side shows only its own rows: the player's credit on the left, the
// computer's attitude on the right; no portrait for a leader the general
// table does not know, no idea box before the computer has an idea.
TEST_F(DiplomacyMainTest, EachSideShowsOnlyItsOwnRows) {
    // The portrait boxes are told apart by the leaders: 0 hides the left one, while 1001 shows the
    // right one.
    player->SetLeaderId(0);
    computer->SetLeaderId(1001);
    Open();
    EXPECT_TRUE(Shown("gbox_left/gbox_player_credit"));
    EXPECT_FALSE(Shown("gbox_left/gbox_ai_attitude"));
    EXPECT_FALSE(Shown("gbox_left/gbox_ai_idea"));
    EXPECT_FALSE(Shown("gbox_right/gbox_player_credit"));
    EXPECT_TRUE(Shown("gbox_right/gbox_ai_attitude"));
    EXPECT_FALSE(Shown("gbox_right/gbox_ai_idea"));
    EXPECT_FALSE(Shown("gbox_left/gbox_general"));
    EXPECT_TRUE(Shown("gbox_right/gbox_general"));
    // The flag lists stack at their rows' height: five lists of one row each.
    const CElement* rows = harness->Find("gbox_left/gbox_content_rows");
    ASSERT_NE(rows, nullptr);
    for (const char* list : {"gbox_alliance_countrys", "gbox_protocol_countrys", "gbox_defeat_countrys"})
        EXPECT_FLOAT_EQ(harness->Find(std::string("gbox_left/") + list)->GetHeight(), 40.0f) << list;
}

TEST_F(DiplomacyMainTest, TearingTheAllianceAsksFirstAndThenPushesTheTear) {
    // The test supplies its own texts before opening, so the expected message does not depend on
    // the demo's string tables. The first placeholder takes the country's name, the second the
    // favour lost.
    SetString("diplomacy_func_confirm_1", "Tear with %s, favour -%d?");
    SetString("country_2", "Eastland");
    SetString("remind", "Remind");
    Relation().Agreement = 3;
    Open();
    Press(1);
    ASSERT_FALSE(harness->GetBoxes().empty());
    const CSceneHarness::SBox& box = harness->GetBoxes().back();
    EXPECT_EQ(box.id, CSceneDiplomacyMain::kBoxTearAlliance);
    EXPECT_EQ(box.titleKey, "Remind");
    // This command is never pushed; it is built only to ask for the losses while the alliance
    // still stands, so the log below still holds a single tear.
    CBattleTearAgreementCommand query(*controller, computer);
    // A credit loss of 0 calls for the text without credit; the next test covers the other one.
    ASSERT_EQ(query.GetCreditLoss(), 0);
    EXPECT_EQ(box.text, "Tear with Eastland, favour -" + std::to_string(query.GetFavorLoss()) + "?");
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleTearAgreementCommand::kType});
    RunCommands();
    // Tearing goes down one step, from alliance 3 to passage 2, not straight to peace or war.
    EXPECT_EQ(Relation().Agreement, 2);
}

TEST_F(DiplomacyMainTest, ACreditLossIsNamedInItsOwnConfirmation) {
    SetString("diplomacy_func_confirm_1_2", "Tear with %s, favour -%d, credit -%d?");
    SetString("country_2", "Eastland");
    Relation().Agreement = 3;
    // The extra loss of 2 makes the credit loss nonzero, which switches to the text key ending in
    // _1_2 with its third placeholder.
    player->GetProps().ExtraDiplomacyMinusCredit = 2;
    Open();
    Press(1);
    ASSERT_FALSE(harness->GetBoxes().empty());
    CBattleTearAgreementCommand query(*controller, computer);
    ASSERT_EQ(query.GetCreditLoss(), 2);
    EXPECT_EQ(harness->GetBoxes().back().text,
              "Tear with Eastland, favour -" + std::to_string(query.GetFavorLoss()) + ", credit -2?");
}

TEST_F(DiplomacyMainTest, InvitingWithoutATargetOnlyTellsWhy) {
    // Function 9 is offered only under an alliance, so the relation must be 3 before the panel
    // opens.
    Relation().Agreement = 3;
    Open();
    Press(9);
    EXPECT_EQ(harness->Top()->GetName(), "SceneTip");
    // The reason comes up as a tip, and the invite scene must not have been opened behind it.
    EXPECT_EQ(harness->GetManager()->FindScene("SceneDiplomacyInvite"), nullptr);
    EXPECT_EQ(Text("lbl_name"), Local("diplomacy_invite_alliance"));
}

TEST_F(DiplomacyMainTest, ReturnPressedTwiceSlidesOnce) {
    Open();
    ASSERT_FALSE(panel->IsSliding());
    ASSERT_TRUE(harness->Click("btn_return"));
    EXPECT_TRUE(panel->IsSliding());
    // The slide is already running when this count is taken, so a second slide started by the next
    // click would raise it.
    const size_t running = CGUIActionManager::GetCurrent()->GetRunning().size();
    ASSERT_TRUE(harness->Click("btn_return"));
    EXPECT_EQ(CGUIActionManager::GetCurrent()->GetRunning().size(), running);
    // Long enough for the slide to end, after which the scene must have been closed.
    harness->Wait(0.3f);
    EXPECT_EQ(harness->GetManager()->FindScene(CSceneDiplomacyMain::kName), nullptr);
}

}  // namespace

namespace {

// Reuses Open and the panel of the fixture above, with a device so that frames are drawn; the
// tests of that fixture are not run again for this one.
class DiplomacyPanelPixelTest : public DiplomacyMainTest {
protected:
    bool WithDevice() const override { return true; }
    // The colour near the top edge of the element on the drawn screen, half way across.
    uint32_t PixelAt(const CSceneHarness::SPicture& picture, const char* path) const {
        const CElement* element = harness->Find(path);
        if (element == nullptr) return 0;
        const SGuiRect& bounds = element->GetScreenBounds();
        // The panel's form covers the screen: its bounds give the picture's scale.
        const SGuiRect& screen = panel->GetForm()->GetScreenBounds();
        // Guards the division below; the 0 returned matches none of the expected colours, so the
        // test fails with a plain mismatch.
        if (screen.w <= 0.0f) return 0;
        // One factor serves both axes. For a form 960 wide and a picture 1920 wide it is 2, so an
        // element at x 100 and 50 wide is read at (100 + 25) * 2 = 250.
        const float scale = static_cast<float>(picture.width) / screen.w;
        // Just below the top edge, clear of the state name drawn over the middle.
        return picture.At(static_cast<int>((bounds.x - screen.x + bounds.w * 0.5f) * scale),
                          static_cast<int>((bounds.y - screen.y + 2.0f) * scale));
    }
};

TEST_F(DiplomacyPanelPixelTest, TheStateOfTheRelationIsDrawnInItsColour) {
    // Without a device there is no picture to read, so the test stops here and reports the
    // device's error.
    ASSERT_TRUE(harness->HasDevice()) << harness->GetDeviceError();
    struct SCase {
        int agreement;
        uint32_t colour;
    };
    // War red, peace grey-blue, alliance green (0xAABBGGRR as the bytes lie).
    for (const SCase c : {SCase{0, 0xff041da1u}, SCase{1, 0xff554c3au}, SCase{3, 0xff048b04u}}) {
        SCOPED_TRACE(c.agreement);
        Relation().Agreement = c.agreement;
        Open();
        // Added to the wait in Open, so the picture is taken well after the panel has come to
        // rest.
        harness->Wait(0.3f);
        const CSceneHarness::SPicture picture = harness->Screenshot();
        ASSERT_GT(picture.width, 0);
        EXPECT_EQ(PixelAt(picture, "img_cur_diplomacy_state"), c.colour);
        harness->GetManager()->CloseScene(CSceneDiplomacyMain::kName);
        // Gives the closed panel time to leave the screen before the next state is drawn.
        harness->Wait(0.3f);
    }
}

}  // namespace
