/*
 * Checks the pop-ups that celebrate a gain: the title celebration, the troop cell of the reward
 * pop-up and the new troop hint. The tests open a scene by name with positional arguments, or
 * reach it through the barracks button or a reward bag, let game time run, and then read the
 * widgets and the scene's getters. Stars, buttons and closing follow timed steps, so a changed
 * delay in a screen can call for changed waits here. Expected values come partly from the loaded
 * data tables, and the test that edits a table row puts it back after each case.
 */
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "data/SBag.h"
#include "generals/CSceneGeneralTitleUpgrade.h"
#include "generals/GeneralsFixture.h"
#include "support/SkipOrFail.h"
#include "troops/CSceneHintNewHead.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

using CTitle = CSceneGeneralTitleUpgrade;

// Gives null for an id that has no row, so callers must check the result before they dereference
// it.
const SGeneralTitleSetting* TitleRow(const CDataSystem& data, int id) {
    const auto& rows = data.GetGeneralTitleTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

const SGeneralLevelSetting* LevelRowOf(const CDataSystem& data, int level) {
    const auto& rows = data.GetGeneralLevelTable().Map;
    const auto found = rows.find(level);
    return found != rows.end() ? found->second : nullptr;
}

// The reward pop-up on a drawing device, so that pictures and skeletons load.
class TroopRewardFigureTest : public CGeneralsTest {
protected:
    // Replaces the base SetUp instead of extending it, because the harness has to be created with
    // the flag that asks for a drawing device.
    void SetUp() override {
        m_game = std::make_unique<CFrontHarness>(true);
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    // Pixels inside the element's box (in screen units) that differ between two frames.
    int Differing(const CSceneHarness::SPicture& a, const CSceneHarness::SPicture& b, const SGuiRect& box) {
        // The GUI's screen units to the picture's pixels.
        const CGuiManager* gui = CGuiManager::GetInstance();
        // Picture pixels per screen unit. With a picture 960 wide, a design width of 1920 and a
        // content scale of 1, k is 0.5, and a box from x 100 to 300 covers the columns 50 to 149.
        // The factor comes from the width alone and serves both axes, so it relies on the picture
        // keeping the screen's proportions.
        const float k =
            static_cast<float>(a.width) / (gui->GetScreenDesignSize().x * CGuiManager::GetContentScale());
        int count = 0;
        // The far edges are excluded, so a box of no size counts 0. Nothing is clamped here: the
        // box has to lie inside both pictures, and both need the same size.
        for (int y = static_cast<int>(box.y * k); y < static_cast<int>((box.y + box.h) * k); ++y) {
            for (int x = static_cast<int>(box.x * k); x < static_cast<int>((box.x + box.w) * k); ++x)
                count += a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
        return count;
    }
};

// A troop among the rewards shows the troop's own figure in its cell, not an empty frame.
TEST_F(TroopRewardFigureTest, ATroopRewardCellDrawsTheTroopsFigure) {
    if (!Game()->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << Game()->GetDeviceError());
    SBag bag;
    bag.AddByType(4, 11401);
    Game().Corps()->ApplyBag(bag);
    Game().Corps()->ShowBagReward(bag);
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().IsOpen("SceneTaskReward"));
    auto* figure = dynamic_cast<CSkeletonAnimation*>(Game()->Find("gbox_troop/skel_animation"));
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure->GetSkeletonFile().find("troop_siege"), std::string::npos) << figure->GetSkeletonFile();
    // The drawable may not exist in the first frames. A picture taken before it does could show an
    // empty cell and fail for the wrong reason.
    ASSERT_TRUE(Game()->StepUntil([figure] { return figure->GetDrawable() != nullptr; }, 60));
    ASSERT_TRUE(figure->IsVisible());
    Game()->Wait(0.5f);
    const CSceneHarness::SPicture shown = Game()->Screenshot();
    // Hiding the figure is the one change the test makes between the two pictures, so the
    // difference inside the cell is put down to the figure. The step lets a frame pass with the
    // figure hidden before the second picture is taken.
    figure->SetVisible(false);
    Game()->Step();
    const CSceneHarness::SPicture hidden = Game()->Screenshot();
    const CElement* cell = Game()->Find("gbox_troop");
    ASSERT_NE(cell, nullptr);
    // More than 50 pixels must differ, so a few stray ones do not pass for a drawn figure.
    EXPECT_GT(Differing(shown, hidden, cell->GetScreenBounds()), 50) << "the figure draws nothing";
}

}  // namespace

class TitleUpgradeTest : public CGeneralsTest {
protected:
    // The screen reads its arguments by position: the mode first, then the general's id. The
    // pointer is taken before the 0.1 s wait, so use this only where the screen stays open. Tests
    // that count time from the opening must include that 0.1 s.
    CTitle* OpenTitle(int mode, int generalId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, mode);
        CVarSet::AddInt(arguments, generalId);
        auto* screen = dynamic_cast<CTitle*>(Game()->Open(CTitle::kName, arguments));
        Game()->Wait(0.1f);
        return screen;
    }
    // The barracks' fragment button raises the selected general's title.
    CTitle* RaiseInBarracks(int generalId) {
        // The caller has to stock the general's item first. Null means that the barracks did not
        // open, the button could not be pressed or no celebration followed.
        CSceneBarracks* barracks = OpenBarracks();
        if (barracks == nullptr) return nullptr;
        barracks->Select(generalId);
        if (!Game().Press("btn_cur_sel_general_fragment")) return nullptr;
        return dynamic_cast<CTitle*>(Game()->GetManager()->FindScene(CTitle::kName));
    }
    // The index counts from 0. A missing list, item or image gives an empty name, so a comparison
    // fails with a readable message instead of a crash.
    std::string StarImage(int index) const {
        // The list is looked up by its real name only while the celebration is the top scene, so a
        // list called rpt_title in another scene is not read by mistake.
        auto* stars = dynamic_cast<CRepeater*>(
            Game()->Find(std::string(CTitle::kName) == TopName() ? "rpt_title" : "none"));
        const CElement* star = stars != nullptr ? stars->GetItem(index) : nullptr;
        const auto* image =
            star != nullptr ? dynamic_cast<const CImage*>(star->FindElement("img_title_star")) : nullptr;
        return image != nullptr ? image->GetSourceName() : std::string();
    }
};

TEST_F(TitleUpgradeTest, AnAbilityIsTheBaseRaisedByTheTitlesPercentThenTheLevelsPlus) {
    struct SCase {
        // The plus is added after the division and is not scaled: base 20 with 10 percent and plus
        // 1 gives 20 x 110 / 100 = 22, then 23. A base of 0 still gets its plus, so 0 and 3 give
        // 3.
        int base, percent, plus, expected;
    };
    // Integer division after the percent: 7 x 115 / 100 = 8 (8.05), 9 x 125 / 100 = 11 (11.25).
    const SCase cases[] = {{5, 5, 0, 5}, {7, 15, 2, 10}, {9, 25, 4, 15}, {20, 10, 1, 23}, {0, 25, 3, 3}};
    for (const SCase& c : cases) {
        SGeneralSetting setting;
        // Abilities are asked for by a number that starts at 1, so ability 1 reads the first
        // entry, the one that varies here.
        setting.Abilities = {c.base, 1, 1, 1};
        SGeneralTitleSetting title;
        title.PlusAbilityPercent = c.percent;
        SGeneralLevelSetting level;
        level.PlusAbility = c.plus;
        EXPECT_EQ(CTitle::AbilityValue(setting, 1, title, level), c.expected) << c.base << "/" << c.percent;
    }
    // The list holds one ability and the third is asked for: a missing entry counts as 0 and must
    // not be read past the end.
    SGeneralSetting missing;
    missing.Abilities = {4};
    EXPECT_EQ(CTitle::AbilityValue(missing, 3, SGeneralTitleSetting(), SGeneralLevelSetting()), 0);
}

TEST_F(TitleUpgradeTest, ARaiseInTheBarracksComparesTheAbilitiesOfTheOldAndNewTitle) {
    SetItem(3001, 30);
    CTitle* screen = RaiseInBarracks(3001);
    ASSERT_NE(screen, nullptr);
    CBankGeneralInfo* general = General(3001);
    // The title has already risen when the screen opens, so the screen has to work out the old one
    // as the title before it, here 1.
    ASSERT_EQ(general->GetTitleId(), 2);
    EXPECT_EQ(screen->GetMode(), 1);
    ASSERT_TRUE(screen->IsFilled());
    const SGeneralTitleSetting* now = TitleRow(Data(), 2);
    const SGeneralTitleSetting* old = TitleRow(Data(), 1);
    const SGeneralLevelSetting* level = LevelRowOf(Data(), general->GetLevel());
    // Both title rows and the level row are dereferenced below, so the test must stop here if one
    // is missing.
    ASSERT_TRUE(now != nullptr && old != nullptr && level != nullptr);
    const auto& rows = screen->GetAbilityRows();
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        // Ability numbers start at 1 and rows at 0, so ability 1 is in rows[0]. Both values use
        // the same level row, which leaves the title as the only source of a difference.
        EXPECT_EQ(rows[i - 1].oldValue, CTitle::AbilityValue(*general->GetSetting(), i, *old, *level));
        EXPECT_EQ(rows[i - 1].newValue, CTitle::AbilityValue(*general->GetSetting(), i, *now, *level));
    }
    // The rows as shown: the old and new value, the arrow where it grew.
    auto* list = dynamic_cast<CRepeater*>(screen->FindElement("rpt_info"));
    ASSERT_NE(list, nullptr);
    const CElement* first = list->GetItem(0);
    EXPECT_EQ(first->FindElement("lbl_old_value")->GetText(), std::to_string(rows[0].oldValue));
    EXPECT_EQ(first->FindElement("lbl_new_value")->GetText(), std::to_string(rows[0].newValue));
    // An ability can stay equal after a raise, since the division drops fractions: base 5 with 5
    // percent is still 5. Such a row must hide its arrow.
    EXPECT_EQ(first->FindElement("gbox_arrow")->IsVisible(), rows[0].newValue > rows[0].oldValue);
    // The old title's stars first; the new one lights after the star step, then OK closes.
    EXPECT_EQ(StarImage(1), "ui_ico_star_1.png");
    EXPECT_FALSE(Game().IsShown("btn_close_form"));
    // Long enough for the star step to end and for OK to appear, both of which are checked next.
    Game()->Wait(2.0f);
    EXPECT_EQ(StarImage(1), "ui_ico_star.png");
    ASSERT_TRUE(Game().IsShown("btn_close_form"));
    ASSERT_TRUE(Game().Press("btn_close_form"));
    EXPECT_FALSE(Game().IsOpen(CTitle::kName));
    EXPECT_EQ(TopName(), CSceneBarracks::kName);
}

// Each step of the demo titles: a text row when the active skill level or the skill count rises.
TEST_F(TitleUpgradeTest, ATextRowNamesEachGainOfTheNewTitle) {
    struct SCase {
        const char* what;
        int title;        // the title the general now holds
        int activeLevel;  // PlusActiveSkillLevel set on that title (-1: as authored)
        int skillCount;   // SkillCount set on that title (-1: as authored)
        std::vector<std::string> captions;
    };
    // Gains are measured against the title before. Title 4 with the values 2 and 3 gains nothing
    // over title 3, so no text row appears. In the last case the count does rise, to 9, but the
    // general has no further skill to name, so there is no unlock row either. When both rows
    // appear, the skill level comes first.
    const SCase cases[] = {
        {"skill level and a second skill", 2, -1, -1, {"active_skill_level", "unlock_skill"}},
        {"skill level only (count stays 3)", 4, -1, -1, {"active_skill_level"}},
        {"nothing but abilities", 4, 2, 3, {}},
        {"a skill count past the general's skills", 3, 1, 9, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // This points at the live table row, so the edits below are what the screen reads when it
        // opens. They have to be made before OpenTitle.
        SGeneralTitleSetting* row = Data().GetGeneralTitleTable().Map.at(c.title);
        // The cases share one table, and a later case may compare against the row changed here.
        // The copy is written back once the screen is gone.
        const SGeneralTitleSetting kept = *row;
        if (c.activeLevel >= 0) row->PlusActiveSkillLevel = c.activeLevel;
        if (c.skillCount >= 0) row->SkillCount = c.skillCount;
        // Creates the general if the player does not have it yet, so the cases need no recruiting
        // first.
        CBankGeneralInfo* general = Bank().GetOrCreateGeneral(Data(), 1001);
        general->SetTitleId(c.title);
        CTitle* screen = OpenTitle(1, 1001);
        ASSERT_NE(screen, nullptr);
        std::vector<std::string> captions;
        for (const auto& text : screen->GetTextRows()) captions.push_back(text.caption);
        EXPECT_EQ(captions, c.captions);
        if (!captions.empty() && captions[0] == "active_skill_level") {
            EXPECT_EQ(screen->GetTextRows()[0].value, "+1");
        }
        auto* list = dynamic_cast<CRepeater*>(screen->FindElement("rpt_info"));
        ASSERT_NE(list, nullptr);
        // The four ability rows are always in the list and the text rows add to them: the first
        // case has 4 + 2 = 6 items.
        EXPECT_EQ(list->GetItemCount(), 4 + static_cast<int>(c.captions.size()));
        // The backdrop has to grow with the list: six items need six item heights.
        EXPECT_EQ(screen->FindElement("gbox_back_anim")->GetHeight(),
                  list->GetItemHeight() * static_cast<float>(list->GetItemCount()));
        // The screen is removed before the next case opens one under the same name, so that each
        // case reads its own rows.
        Game()->GetManager()->RemoveScene(CTitle::kName);
        Game()->Wait(0.1f);
        *row = kept;
    }
}

TEST_F(TitleUpgradeTest, ModesOtherThanOneShowTheNewGeneralFromTheTables) {
    // Only 1 means a raise. Other values, negative ones included, are turned into mode 0, which
    // GetMode then reports.
    for (const int mode : {0, 2, -1}) {
        SCOPED_TRACE(mode);
        CTitle* screen = OpenTitle(mode, 1003);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetMode(), 0);
        ASSERT_TRUE(screen->IsFilled());
        EXPECT_NE(screen->FindElement("skel_anim_name_light"), nullptr) << "the new general's form";
        EXPECT_TRUE(screen->GetTextRows().empty());
        // There is no earlier title to compare with, so both values of a row are the same.
        for (const auto& row : screen->GetAbilityRows()) EXPECT_EQ(row.oldValue, row.newValue);
        Game()->GetManager()->RemoveScene(CTitle::kName);
        Game()->Wait(0.1f);
    }
}

TEST_F(TitleUpgradeTest, ARecruitInTheBarracksCelebratesTheNewGeneral) {
    // Stocks the general's item before the barracks open. The button that raises an owned
    // general's title recruits this one, and the screen then opens in mode 0 instead of 1.
    SetItem(2001, 10);
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    Game()->Wait(0.2f);
    barracks->SwitchTab(1);
    barracks->Select(2001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    auto* screen = dynamic_cast<CTitle*>(Game()->GetManager()->FindScene(CTitle::kName));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMode(), 0);
    EXPECT_TRUE(screen->IsFilled());
    EXPECT_EQ(screen->GetAbilityRows().size(), 4u);
    // Back is ignored: the player leaves by OK once it shows.
    EXPECT_FALSE(screen->OnBack(Kernel()));
    // The wait shows two things: OK has appeared by then, and the screen does not close by itself.
    Game()->Wait(2.0f);
    EXPECT_TRUE(Game().IsOpen(CTitle::kName));
    ASSERT_TRUE(Game().Press("btn_close_form"));
    EXPECT_FALSE(Game().IsOpen(CTitle::kName));
}

// Nothing to show: the screen leaves at once instead of stranding the player.
TEST_F(TitleUpgradeTest, AFillThatCannotBeDoneClosesTheScreen) {
    struct SCase {
        const char* what;
        int mode;
        int generalId;
        bool locked = false;
    };
    const SCase cases[] = {
        {"a title without the one before it", 1, 2002},  // title 1: no title 0
        {"a general not owned", 1, 2001},
        {"a locked general", 0, 1003, true},
        {"no such general at all", 0, 999999},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The lock has to be set before the screen opens, and it is taken off again below so that
        // the general is left as it was found.
        if (c.locked) General(c.generalId)->SetLocked(true);
        CVarSet arguments;
        CVarSet::AddInt(arguments, c.mode);
        CVarSet::AddInt(arguments, c.generalId);
        // The screen may be gone already: its pointer is not kept.
        Game()->Open(CTitle::kName, arguments);
        // The screen may close itself some frames after opening, so the check comes after a wait
        // and goes by the scene's name.
        Game()->Wait(0.5f);
        EXPECT_FALSE(Game().IsOpen(CTitle::kName));
        if (c.locked) General(c.generalId)->SetLocked(false);
    }
    // With the mode alone there is no general to show, which must end the same way as an unknown
    // id.
    CVarSet one;
    CVarSet::AddInt(one, 1);
    Game()->Open(CTitle::kName, one);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CTitle::kName)) << "one argument";
}

// Closed during the star's light: its delayed callback finds no screen and
// touches nothing, even with another celebration open in its place.
TEST_F(TitleUpgradeTest, AStarCallbackAfterTheScreenClosedDoesNothing) {
    // Title 2 gives the raise a second star to light, and with it a delayed callback.
    General(1003)->SetTitleId(2);
    // Seconds from opening to removal, chosen close together around the star's light so that the
    // screen goes away at slightly different points of it.
    for (const float before : {0.85f, 0.9f, 1.0f}) {
        SCOPED_TRACE(before);
        CTitle* first = OpenTitle(1, 1003);
        ASSERT_NE(first, nullptr);
        // OpenTitle has already waited 0.1 s, so 0.85 leaves 0.75 s to wait here.
        Game()->Wait(before - 0.1f);
        Game()->GetManager()->RemoveScene(CTitle::kName);
        Game()->Step();
        EXPECT_FALSE(Game().IsOpen(CTitle::kName));
        // Opened one step after the first screen went, under the same name. A callback that looked
        // its screen up by name alone could find this one and light a star on it.
        CTitle* second = OpenTitle(0, 1003);
        ASSERT_NE(second, nullptr);
        Game()->Wait(0.3f);
        // The new general's stars: as many full ones as its authored title, nothing lit by the old screen.
        EXPECT_EQ(StarImage(2), "ui_ico_star_1.png");
        Game()->GetManager()->RemoveScene(CTitle::kName);
        // Lets callbacks still pending run out before the next round opens its screens.
        Game()->Wait(0.5f);
    }
}

// ---- The new troop hint ----

class HintNewHeadTest : public CGeneralsTest {
protected:
    // Returns without waiting, so the cast has only just begun when the caller gets the pointer.
    // The test of early taps depends on that.
    CSceneHintNewHead* OpenHint(int kind, int id) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, kind);
        CVarSet::AddInt(arguments, id);
        return dynamic_cast<CSceneHintNewHead*>(Game()->Open(CSceneHintNewHead::kName, arguments));
    }
    // Both touches use the same id and point, which makes them one tap. The wait gives the pop-up
    // time to close.
    void TapCorner() {
        Game()->Touch(1, kTouchBegan, 20.0f, 20.0f);
        Game()->Touch(1, kTouchEnded, 20.0f, 20.0f);
        Game()->Wait(0.5f);
    }
};

TEST_F(HintNewHeadTest, TapsDuringTheCastAreIgnoredTheFirstAfterItClosesThePopUp) {
    for (const int kind : {CSceneHintNewHead::kTroopKind, 0}) {
        SCOPED_TRACE(kind);
        CSceneHintNewHead* hint = OpenHint(kind, 11401);
        ASSERT_NE(hint, nullptr);
        // The troop panel belongs to the troop kind alone, while the rules for closing are the
        // same for both kinds.
        EXPECT_EQ(Game().IsShown("gbox_troop_info"), kind == CSceneHintNewHead::kTroopKind);
        EXPECT_FALSE(hint->CanClose());
        // The touches are sent directly because TapCorner waits 0.5 s, which could run past the
        // end of the cast.
        Game()->Touch(1, kTouchBegan, 20.0f, 20.0f);
        Game()->Touch(1, kTouchEnded, 20.0f, 20.0f);
        Game()->Step();
        EXPECT_FALSE(hint->OnBack(Kernel()));
        EXPECT_TRUE(Game().IsOpen(CSceneHintNewHead::kName)) << "during the cast";
        Game()->Wait(1.0f);
        ASSERT_TRUE(hint->CanClose());
        TapCorner();
        EXPECT_FALSE(Game().IsOpen(CSceneHintNewHead::kName));
    }
}

TEST_F(HintNewHeadTest, ATroopCardShowsTheUnlockedTroop) {
    CSceneHintNewHead* hint = OpenHint(CSceneHintNewHead::kTroopKind, 11401);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(Game().TextOf("gbox_troop_info/lbl_troop_name"), Game().Local("troop_name_11401"));
    EXPECT_EQ(Game()->Find("btn_ok")->GetWidth(), static_cast<float>(Kernel()->GetScreen().sizeWidth));
}

// A reward bag that unlocks a troop: its reward pop-up, then the troop's hint.
TEST_F(HintNewHeadTest, AStarRewardThatUnlocksATroopShowsTheHintAfterTheRewards) {
    // The troop must start locked, or the check at the end would prove nothing.
    ASSERT_FALSE(Game().Corps()->GetBanks().GetTroopBank().IsUnlocked(11401));
    // The troop is added before the general, yet the pop-ups come in another order: the rewards,
    // then the general's celebration, then the troop's hint.
    SBag bag;
    bag.AddByType(2, 150);
    bag.AddByType(4, 11401);
    bag.AddByType(13, 2001);
    Game().Corps()->ApplyBag(bag);
    Game().Corps()->ShowBagReward(bag);
    Game()->Step();
    ASSERT_TRUE(Game().IsOpen("SceneTaskReward"));
    EXPECT_FALSE(Game().IsOpen(CSceneHintNewHead::kName));
    Game()->GetManager()->CloseScene("SceneTaskReward");
    // The next pop-up comes up some frames after the last one closed, so the test steps until it
    // is there.
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CTitle::kName); }));
    auto* celebration = dynamic_cast<CTitle*>(Game()->GetManager()->FindScene(CTitle::kName));
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(celebration->GetMode(), 0);
    EXPECT_FALSE(Game().IsOpen(CSceneHintNewHead::kName)) << "one pop-up at a time";
    Game()->GetManager()->CloseScene(CTitle::kName);
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CSceneHintNewHead::kName); }));
    auto* hint = dynamic_cast<CSceneHintNewHead*>(Game()->GetManager()->FindScene(CSceneHintNewHead::kName));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetKind(), CSceneHintNewHead::kTroopKind);
    EXPECT_TRUE(Game().Corps()->GetBanks().GetTroopBank().IsUnlocked(11401));
}
