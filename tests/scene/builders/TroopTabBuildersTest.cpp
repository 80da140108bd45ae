/*
 * Exercises the troop type tabs: their order and highlight, the checks that decide whether a troop
 * can be unlocked, and the dots that result. The fixture loads a small troop table and opens the
 * demo form, then each test changes gold, medals, chapters or tips and looks at the outcome. Dots
 * are worked out when the tabs are filled, so a test must fill them again after changing the
 * player's state.
 */
#include <gtest/gtest.h>

#include <string>

#include "CGuiManager.h"
#include "ProfileDotFakes.h"
#include "builders/TroopTabBuilders.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// The text a label shows for the key: the string table's, or the key itself.
inline std::string Shown(const std::string& key) {
    const auto* table = CGuiManager::GetTextTable();
    return table != nullptr ? std::string(table->GetString(key.c_str())) : key;
}


// Troops by tab type: 500 type 1 (sub-type 0), 501 type 6 (TypeB), 502 type 3 (TypeA 3 wins),
// 503 type 2 (sub-type 1) needing chapter 4, 504 type 2 costing 50 medals.
const char* const kTabTroops = R"([
  {"Id": 500, "TypeA": 1, "TypeC": 0, "CostGold": 100},
  {"Id": 501, "TypeA": 1, "TypeB": 6, "TypeC": 2},
  {"Id": 502, "TypeA": 3, "TypeB": 6, "TypeC": 0},
  {"Id": 503, "TypeA": 2, "TypeC": 1, "NeedChapterId": 4},
  {"Id": 504, "TypeA": 2, "TypeC": 1, "CostMedal": 50}
])";

// Gives the corps 1000 gold and leaves medals as the base fixture set them. The tables go in
// before the form opens, and every test can rely on the repeater having been found.
class TroopTabTest : public ProfileDotTest {
protected:
    void SetUp() override {
        ProfileDotTest::SetUp();
        LoadTables({{"Troop", kTabTroops}, {"TroopLevel", "[]"}});
        AddDotEntities();
        corps->gold = 1000;
        ASSERT_NE(OpenForm("form_troop_tabs_demo"), nullptr);
        tabs = dynamic_cast<CRepeater*>(harness->Find("rpt_troops_type"));
        ASSERT_NE(tabs, nullptr);
    }

    static std::string ImageOf(const CElement* tab, const char* name) {
        const auto* image = dynamic_cast<const CImage*>(tab->FindElement(name));
        return image != nullptr ? image->GetSourceName() : "<none>";
    }
    // Takes the tab's position, not its troop type, and needs the tabs to be filled first, since
    // neither pointer is checked.
    bool DotOf(int index) const { return tabs->GetItem(index)->FindElement("img_tab_type_dot")->IsVisible(); }

    CRepeater* tabs = nullptr;
};

}  // namespace

TEST_F(TroopTabTest, SixTabsInTheirOrderAndTheSelectedOneHighlighted) {
    FillTroopTypeTabs(kernel, tabs, false);
    ASSERT_EQ(tabs->GetItemCount(), 6);
    // Type 3 is placed last, so position and type differ from index 2 onward: index 4 holds type 6
    // and index 5 holds type 3.
    const int order[] = {1, 2, 4, 5, 6, 3};
    for (int i = 0; i < 6; ++i) {
        const CElement* tab = tabs->GetItem(i);
        EXPECT_EQ(tab->GetTag(), order[i]);
        EXPECT_EQ(tab->FindElement("btn_troops_type")->GetTag(), order[i]);
        EXPECT_EQ(tab->FindElement("lbl_troops_type")->GetText(), Shown("troop_type_" + std::to_string(order[i])));
        EXPECT_EQ(ImageOf(tab, "img_troops_type_tab_icon"),
                  "ui_ico_troop_type_" + std::to_string(order[i]) + "_unsel_big.png");
    }

    // The argument is a troop type: 3 highlights the tab at index 5, not the one at index 3.
    SelectTroopTypeTab(tabs, 3);
    for (int i = 0; i < 6; ++i) {
        const bool last = i == 5;
        const CElement* tab = tabs->GetItem(i);
        EXPECT_EQ(ImageOf(tab, "img_troops_type_tab_back"), last ? "ui_bg_tab_2_sel.png" : "ui_bg_tab_2.png")
            << i;
        EXPECT_EQ(ImageOf(tab, "img_troops_type_tab_icon"), "ui_ico_troop_type_" + std::to_string(order[i]) +
                                                                (last ? "_sel_big.png" : "_unsel_big.png"));
        EXPECT_EQ(tab->FindElement("lbl_troops_type")->GetColor(), last ? kTabSelectedColour : kTabColour)
            << i;
    }
}

TEST_F(TroopTabTest, UnlockChecksWeighTypeCostAndChapter) {
    // Fetched once for all cases, yet troop 503 flips from false to true when chapter 4 opens, so
    // chapters are looked up during each check and not stored in the list.
    const STroopUnlockList list = GetTroopUnlocks(kernel);
    const struct {
        const char* what;
        int troop;
        bool chapterOpen;
        bool expected;
    } cases[] = {
        {"affordable, no chapter", 500, false, true},
        {"type 3 never", 502, true, false},
        {"chapter closed", 503, false, false},
        {"chapter open", 503, true, true},
        {"medals short", 504, true, false},
        {"already unlocked, no record", CTroopBank::kFirstTroopId, true, false},
    };
    for (const auto& c : cases) {
        // Cleared per case so that a chapter opened for one row does not leak into the next.
        dots->unlockedChapters.clear();
        if (c.chapterOpen) dots->unlockedChapters.insert(4);
        EXPECT_EQ(CanUnlockTroopType(kernel, list, c.troop), c.expected) << c.what;
    }
    // TypeB replaces TypeA when it is set, so 501 (1, 6) counts as type 6; a TypeA of 3 is kept
    // even with a TypeB, as for 502.
    EXPECT_EQ(GetTroopEffectiveType(kernel, 501), 6);
    EXPECT_EQ(GetTroopEffectiveType(kernel, 502), 3);

    // A list of no corps unlocks nothing.
    EXPECT_FALSE(CanUnlockTroopType(kernel, STroopUnlockList{}, 500));
}

TEST_F(TroopTabTest, DotsShowForUnlockableTroopsAndUnseenUnlocks) {
    // Tab 0 is type 1 (troop 500 affordable); tab 1 type 2 (503 waits for its chapter, 504 for medals).
    FillTroopTypeTabs(kernel, tabs, true);
    EXPECT_TRUE(DotOf(0));
    EXPECT_FALSE(DotOf(1));
    EXPECT_TRUE(DotOf(4));   // type 6 by its TypeB: troop 501 costs nothing
    EXPECT_FALSE(DotOf(5));  // type 3: troop 502 is never unlockable
    // Exactly the price of troop 504: having just enough counts as affordable. Troop 503 still
    // waits for chapter 4, so the new dot comes from 504.
    corps->medal = 50;
    FillTroopTypeTabs(kernel, tabs, true);
    EXPECT_TRUE(DotOf(1));

    // An unlocked troop with its unseen tip marks its tab; without dots nothing shows.
    player->troops.UnlockTroop(502);
    // The tip's key is "unlockTroop" followed by the troop id. Troop 502 can never be unlocked by
    // cost, so a dot on its tab can come from this tip alone.
    progress->AddProgressTip("unlockTroop502");
    FillTroopTypeTabs(kernel, tabs, true);
    EXPECT_TRUE(DotOf(5));
    FillTroopTypeTabs(kernel, tabs, false);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(DotOf(i)) << i;

    // Sub-type tabs of type 2: only sub-type 1 has troops.
    auto* sub = dynamic_cast<CRepeater*>(harness->Find("rpt_troops_type_c"));
    ASSERT_NE(sub, nullptr);
    FillTroopSubTypeTabs(kernel, sub, 2, true);
    ASSERT_EQ(sub->GetItemCount(), 2);
    EXPECT_FALSE(sub->GetItem(0)->FindElement("img_tab_type_c_dot")->IsVisible());
    // Sub-type 1 has its dot from troop 504, still affordable with the 50 medals given above.
    EXPECT_TRUE(sub->GetItem(1)->FindElement("img_tab_type_c_dot")->IsVisible());
    SelectTroopSubTypeTab(sub, 1);
    EXPECT_FALSE(sub->GetItem(0)->FindElement("gbox_troops_type_c_dot")->IsVisible());
    // The gbox marks the selected tab and is separate from the img dot, which reports something to
    // unlock.
    EXPECT_TRUE(sub->GetItem(1)->FindElement("gbox_troops_type_c_dot")->IsVisible());
}
