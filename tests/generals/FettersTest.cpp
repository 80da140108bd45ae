/*
 * Drives the fetter screen in a running game: a test opens it by id or from another screen,
 * presses or touches elements by name, and compares what is drawn with the fetter table and the
 * screen's getters. The fixture's helpers find rows by button tag and send touches at real screen
 * positions, so game time has to pass before a result is read. A test that opens the screen more
 * than once removes the old one and waits first. The restart test also evaluates a fetter
 * directly, saves the raised titles and reads them back in a second harness.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "builders/GeneralBuilders.h"
#include "data/TableLoad.h"
#include "generals/CSceneFetters.h"
#include "generals/GeneralScreens.h"
#include "generals/GeneralsFixture.h"
#include "widgets/CRepeater.h"

namespace {

// The fetters over the new player's profile: fetter 1 binds 1001 (title
// Level 4) and 1002 (no title), thresholds 0 and 4; fetter 2 binds 2001 (not
// owned), 2002 and 3001; fetter 3 binds 1002 and 1003 (no titles),
// thresholds 2 and 5.
class FettersTest : public CGeneralsTest {
protected:
    // The id is the screen's one argument. An id missing from the table still gives a screen, with
    // no current fetter, so callers that need one check GetFetter() too. The wait lets the screen
    // settle before elements are read or touched.
    CSceneFetters* OpenFetters(int fetterId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, fetterId);
        auto* screen = OpenScreen<CSceneFetters>(CSceneFetters::kName, arguments);
        Game()->Wait(0.6f);
        return screen;
    }
    // An absent label reads as colour 0, so a lookup that failed ends in a colour comparison and
    // not in a null dereference.
    uint32_t ColourOf(const CElement* element) const { return element != nullptr ? element->GetColor() : 0u; }
    // Expected texts come from the formatter and not from literals, so the checks are about which
    // threshold and buff a row shows, not about wording.
    std::string StageText(int threshold, int buffId) const {
        std::string text;
        PublicMethod::FormatFetterStageText(Kernel(), threshold, buffId, text);
        return text;
    }
    // Row 0 is the name row, so stage i is at index i + 1.
    CElement* StageRow(int index) const {
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_buff_desc"));
        return rows != nullptr ? rows->GetItem(index) : nullptr;
    }
    // Finds a row by the tag on its button, which holds the fetter id, so the result does not
    // depend on the order of the list. It returns the whole row, because the lock and current
    // marks sit beside the button.
    CElement* ListRow(int fetterId) const {
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_fetter"));
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            CElement* button = rows->GetItem(i)->FindElement("btn_fetter_item");
            if (button != nullptr && button->GetTag() == fetterId) return rows->GetItem(i);
        }
        return nullptr;
    }
    // A touch at the element's centre, as the player taps it.
    void Tap(const CElement* element) {
        // A failed ASSERT in a void helper leaves the helper alone; the calling test goes on and
        // fails at its next check.
        ASSERT_NE(element, nullptr);
        const SGuiRect at = element->GetScreenBounds();
        // Both events carry touch id 1 and the same point, so they read as a tap and not as a
        // drag.
        Game()->Touch(1, kTouchBegan, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
        Game()->Touch(1, kTouchEnded, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
        Game()->Wait(0.6f);
    }
    bool InStack(const std::string& name) const {
        // A stack entry may carry a leading plus sign, and either form counts here. The popup test
        // searches for the bare name instead, because it needs to know that the screen has
        // entered.
        for (const std::string& open : Game()->Stack())
            if (open == name || open == "+" + name) return true;
        return false;
    }
};

// ---- What the screen draws ----

TEST_F(FettersTest, TheBondsStateFollowsOwnershipAndTheTitleSum) {
    struct SCase {
        int fetter;
        const char* note;
        bool light;       // all owned: the light animation
        int effectStage;  // the stage on the effect line
        uint32_t effectColour;
        std::vector<uint32_t> rowColours;  // the stage rows below the name row
        bool locked;                       // in the list
    };
    // Fetter 1 sums 4 for 1001 and nothing for 1002. Both thresholds, 0 and 4, are reached because
    // equality counts, so the effect line shows stage 1 and both rows are lit. When no stage is
    // reached the effect line still shows stage 0, in grey. A general that is not owned turns the
    // rows to kGrey, while a sum that is too low gives kBelow.
    const SCase cases[] = {
        {3,
         "all owned, sum 0 below the first threshold 2",
         true,
         0,
         CSceneFetters::kGrey,
         {CSceneFetters::kBelow, CSceneFetters::kBelow},
         true},
        {1,
         "all owned, sum 4 equal to the second threshold",
         true,
         1,
         CSceneFetters::kLit,
         {CSceneFetters::kLit, CSceneFetters::kLit},
         false},
        {2,
         "2001 not owned",
         false,
         0,
         CSceneFetters::kGrey,
         {CSceneFetters::kGrey, CSceneFetters::kGrey},
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.note);
        CSceneFetters* screen = OpenFetters(c.fetter);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetFetter(), nullptr);
        const SFetterSetting& fetter = *screen->GetFetter();
        EXPECT_EQ(Game().IsShown("skel_animation_light"), c.light);
        EXPECT_EQ(Game().IsShown("skel_animation"), !c.light);
        EXPECT_EQ(Game().TextOf("lbl_cur_fetter_name"), Game().Local("fetters_" + std::to_string(c.fetter)));
        const size_t stage = static_cast<size_t>(c.effectStage);
        EXPECT_EQ(Game().TextOf("lbl_title_effect"),
                  StageText(fetter.TitleLvs[stage], fetter.BuffIds[stage]));
        EXPECT_EQ(ColourOf(Game()->Find("lbl_title_effect")), c.effectColour);
        // The name row, then one row per stage.
        ASSERT_EQ(screen->GetStageRows(), static_cast<int>(c.rowColours.size()) + 1);
        for (size_t i = 0; i < c.rowColours.size(); ++i) {
            CElement* label = StageRow(static_cast<int>(i) + 1)->FindElement("lbl_buff_desc");
            EXPECT_EQ(label->GetText(), StageText(fetter.TitleLvs[i], fetter.BuffIds[i])) << i;
            EXPECT_EQ(ColourOf(label), c.rowColours[i]) << i;
        }
        // Three rows, the name and two stages, make the list 115 + 68 = 183 high. The panel around
        // it follows another sum, checked in the expansion test.
        EXPECT_FLOAT_EQ(Game()->Find("rpt_buff_desc")->GetHeight(), 115.0f + 2.0f * 34.0f);
        ASSERT_TRUE(Game().Press("btn_fetter_select"));
        CElement* row = ListRow(c.fetter);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->FindElement("img_fetter_lock")->IsVisible(), c.locked);
        EXPECT_TRUE(row->FindElement("img_fetter_current")->IsVisible());
        // The next case needs a screen built for its own id, so this one is removed and given time
        // to go. The screen pointer must not be used after this.
        Game()->GetManager()->RemoveScene(CSceneFetters::kName);
        Game()->Wait(0.2f);
    }
}

TEST_F(FettersTest, AnUnownedGeneralIsGreyAndLockedAndTapsOpenItsRow) {
    CSceneFetters* screen = OpenFetters(2);
    ASSERT_NE(screen, nullptr);
    // The group's number is the count of bound generals: three for fetter 2, two for fetter 1.
    // Heads are numbered from 0 in the order of the binding, so head 0 is 2001 and head 1 is 2002.
    CElement* group = Game()->Find("gbox_general_group_3");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(screen->GetGroup(), group);
    CElement* missing = group->FindElement("gbox_general_head_0");
    CElement* owned = group->FindElement("gbox_general_head_1");
    EXPECT_TRUE(missing->FindElement("gbox_lock")->IsVisible());
    EXPECT_FALSE(owned->FindElement("gbox_lock")->IsVisible());
    EXPECT_EQ(missing->FindElement("img_head")->GetColor(), CSceneFetters::kMissingTint);
    EXPECT_EQ(ColourOf(missing->FindElement("lbl_name")), CSceneFetters::kMissingName);
    EXPECT_EQ(ColourOf(owned->FindElement("lbl_name")), CSceneFetters::kOwnedName);
    // The not-owned general opens from its row, the owned one as the bank's.
    struct SCase {
        CElement* head;
        int generalId;
    };
    // Both taps can use the heads found above, because the fetter screen stays open beneath the
    // popup that is removed.
    for (const SCase& c : {SCase{missing, 2001}, SCase{owned, 2002}}) {
        SCOPED_TRACE(c.generalId);
        Tap(c.head->FindElement("btn_general_head"));
        EXPECT_EQ(TopName(), "SceneGeneralBattleInfo");
        Game()->GetManager()->RemoveScene("SceneGeneralBattleInfo");
        Game()->Wait(0.3f);
    }
}

// ---- Moving between fetters ----

TEST_F(FettersTest, TheArrowsAndTheListChangeTheFetterAndTheLastHasNoRightArrow) {
    CSceneFetters* screen = OpenFetters(1);
    ASSERT_NE(screen, nullptr);
    // Fetter 1 is the first, so there is nothing to the left of it.
    EXPECT_FALSE(Game().IsShown("btn_left"));
    ASSERT_TRUE(Game().IsShown("btn_right"));
    ASSERT_TRUE(Game().Press("btn_right"));
    Game()->Wait(0.5f);
    EXPECT_EQ(screen->GetFetter()->Id, 2);
    // Going from two bound generals to three swaps the visible group, and the old one has to be
    // hidden or the heads would overlap.
    EXPECT_TRUE(Game().IsShown("gbox_general_group_3"));
    EXPECT_FALSE(Game().IsShown("gbox_general_group_2"));
    // Full alpha shows that the new group is not left half faded once the change is over.
    EXPECT_FLOAT_EQ(screen->GetGroup()->GetAlpha(), 1.0f);
    // Through the list popup to the last fetter.
    ASSERT_TRUE(Game().Press("btn_fetter_select"));
    // The rows share one button name, so the wanted row is found by its tag and touched, where a
    // press by name could not tell them apart.
    Tap(ListRow(3)->FindElement("btn_fetter_item"));
    Game()->Wait(0.3f);
    EXPECT_EQ(screen->GetFetter()->Id, 3);
    EXPECT_FALSE(Game().IsShown("gbox_fetter_content_border"));
    EXPECT_FALSE(Game().IsShown("btn_right"));
    // With the right arrow hidden, the step past the end is asked for directly. It must keep
    // fetter 3 and must not leave the input locked.
    screen->ShowNext();
    Game()->Wait(1.0f);
    EXPECT_EQ(screen->GetFetter()->Id, 3);
    EXPECT_FALSE(Kernel()->IsInputLocked());
}

TEST_F(FettersTest, TheStagePanelGrowsByTheRowsAndCollapsesBeforeAChange) {
    CSceneFetters* screen = OpenFetters(1);
    ASSERT_NE(screen, nullptr);
    CElement* panel = Game()->Find("btn_bottom_tips");
    ASSERT_TRUE(Game().Press("btn_bottom_tips"));
    Game()->Wait(0.3f);
    EXPECT_TRUE(screen->IsExpanded());
    // The closed height of 115 has room for two rows and each further one adds 34, so three rows
    // give 149.
    EXPECT_FLOAT_EQ(panel->GetHeight(), 115.0f + (3 - 2) * 34.0f);
    EXPECT_TRUE(Game().IsShown("rpt_buff_desc"));
    EXPECT_FALSE(Game().IsShown("gbox_one_desc"));
    // Asking for the state in force changes nothing.
    screen->SetExpanded(true);
    // The call sets a state and does not toggle, so a repeat must not close the panel.
    EXPECT_TRUE(screen->IsExpanded());
    ASSERT_TRUE(Game().Press("btn_right"));
    Game()->Wait(0.5f);
    // The panel was open when the arrow was pressed. The new fetter starts with the closed height
    // and the single line in place of the list.
    EXPECT_FALSE(screen->IsExpanded());
    EXPECT_FLOAT_EQ(panel->GetHeight(), 115.0f);
    EXPECT_FALSE(Game().IsShown("rpt_buff_desc"));
    EXPECT_TRUE(Game().IsShown("gbox_one_desc"));
}

// ---- The ways in ----

TEST_F(FettersTest, TheGeneralDetailsFetterListOpensTheChosenFetter) {
    ASSERT_NE(OpenDetails(General(1002)), nullptr);
    ASSERT_TRUE(Game().Press("btn_fetter_select"));
    ASSERT_TRUE(Game().IsShown("gbox_fetter_content_border"));
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_fetter"));
    ASSERT_NE(rows, nullptr);
    // 1002 is bound in fetters 1 and 3.
    ASSERT_EQ(rows->GetItemCount(), 2);
    Tap(rows->GetItem(1)->FindElement("btn_fetter_item"));
    ASSERT_EQ(TopName(), CSceneFetters::kName);
    auto* screen = dynamic_cast<CSceneFetters*>(Game()->Top());
    ASSERT_NE(screen->GetFetter(), nullptr);
    EXPECT_EQ(screen->GetFetter()->Id, 3);
    // Back closes it onto the details.
    ASSERT_TRUE(Game().Press("btn_back"));
    EXPECT_EQ(TopName(), CSceneGeneralDetails::kName);
}

TEST_F(FettersTest, OpenedFromTheGeneralPopupItRemovesThePopupATenthOfASecondLater) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    // The table keeps the row; the cast is there because the argument list takes a pointer to
    // non-const.
    CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(FindRow(Data().GetGeneralTable().Map, 1001)));
    ASSERT_NE(OpenScreen<CSceneBase>("SceneGeneralBattleInfo", arguments), nullptr);
    ASSERT_TRUE(Game().Press("btn_fetter_select"));
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_fetter"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 1);
    CElement* item = rows->GetItem(0)->FindElement("btn_fetter_item");
    const SGuiRect at = item->GetScreenBounds();
    // The touches are sent by hand because Tap waits 0.6 s, which would run past the 0.1 s moment
    // this test measures.
    Game()->Touch(1, kTouchBegan, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
    Game()->Touch(1, kTouchEnded, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
    // Entered: on the stack, not waiting to open.
    ASSERT_TRUE(Game()->StepUntil([this] {
        const std::vector<std::string> stack = Game()->Stack();
        return std::find(stack.begin(), stack.end(), CSceneFetters::kName) != stack.end();
    }));
    auto* info = Game()->GetManager()->FindScene("SceneGeneralBattleInfo");
    ASSERT_NE(info, nullptr);
    // The steps of 0.05 and 0.06 s fall on either side of the 0.1 s mark, at 0.05 and 0.11.
    Game()->Step(0.05f);
    EXPECT_FALSE(info->IsClosing());
    // At 0.1 s its removal starts; it leaves once its close animation is over.
    Game()->Step(0.06f);
    EXPECT_TRUE(info->IsClosing());
    Game()->Wait(0.6f);
    EXPECT_FALSE(InStack("SceneGeneralBattleInfo"));
    EXPECT_EQ(TopName(), CSceneFetters::kName);
    auto* screen = dynamic_cast<CSceneFetters*>(Game()->Top());
    EXPECT_EQ(screen->GetFetter()->Id, 1);
    // A timer back at 0 shows that the removal is done and is not still pending.
    EXPECT_FLOAT_EQ(screen->GetRemovalTimer(), 0.0f);
}

TEST_F(FettersTest, WithoutAnArgumentTheFirstFetterAndAnAbsentIdDrawsNothing) {
    CSceneFetters* screen = OpenScreen<CSceneFetters>(CSceneFetters::kName);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetFetter(), nullptr);
    EXPECT_EQ(screen->GetFetter()->Id, 1);
    Game()->GetManager()->RemoveScene(CSceneFetters::kName);
    Game()->Wait(0.2f);
    screen = OpenFetters(99);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetFetter(), nullptr);
    EXPECT_EQ(screen->GetGroup(), nullptr);
    EXPECT_FALSE(Kernel()->IsInputLocked());
    // The list needs a current fetter.
    ASSERT_TRUE(Game().Press("btn_fetter_select"));
    EXPECT_FALSE(Game().IsShown("gbox_fetter_content_border"));
}

// ---- After a restart ----

// Raised titles are the profile's: after a new game on the same folder the
// fetter that was short of its first threshold holds.
TEST_F(FettersTest, TitlesRaisedBeforeARestartPutTheBondInForce) {
    const CSceneFetters::SFetterState before =
        CSceneFetters::Evaluate(Data(), &Bank(), *FindRow(Data().GetFetterTable().Map, 3));
    EXPECT_FALSE(before.inForce);
    General(1002)->SetTitleId(1);
    General(1003)->SetTitleId(1);
    // The titles have to be saved before the harness goes, since the new game reads them from the
    // profile.
    GeneralScreens::SaveProfile(Kernel());
    // The old game is destroyed before the new one is built. Assigning straight away would
    // construct the second harness while the first still lives on the same folder.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    CSceneFetters* screen = OpenFetters(3);
    ASSERT_NE(screen, nullptr);
    const CSceneFetters::SFetterState after = CSceneFetters::Evaluate(Data(), &Bank(), *screen->GetFetter());
    EXPECT_TRUE(after.inForce);
    // Two titles of 1 make 2, equal to the first threshold, so stage 0 is reached and the second,
    // at 5, is not.
    EXPECT_EQ(after.titleSum, 2);
    EXPECT_EQ(after.reached, 0);
    EXPECT_EQ(ColourOf(Game()->Find("lbl_title_effect")), CSceneFetters::kLit);
}

}  // namespace
