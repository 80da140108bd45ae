#include "SealedBundle.h"
#include "data/ExpeditionTables.h"
#include "rogue/RogueFixture.h"
#include "rogue/RogueRelicCells.h"
#include "widgets/CRepeater.h"

namespace {

using RogueRelicScreensTest = RogueScreensTest;

constexpr int kSword = 1;
constexpr int kHelm = 2;
// One relic item of each type (its row's NeedExp is the experience it adds).
constexpr int kSwordItem = 5550100;
constexpr int kHelmItem = 5550200;

CElement* CellOf(const CRepeater* grid, int type) {
    for (int i = 0; grid != nullptr && i < grid->GetItemCount(); ++i) {
        CElement* button = grid->GetItem(i)->FindElement("btn_grid");
        if (button != nullptr && button->IsVisible() && button->GetTag() == type) return grid->GetItem(i);
    }
    return nullptr;
}

// The most relics a battle takes follows the shrine's grade for the
// relics' experience together.
TEST_F(RogueRelicScreensTest, TheChoiceTakesAsManyRelicsAsTheShrineGradeAllows) {
    struct SCase {
        int swords;
        int helms;
        int maximum;
    };
    // Grades at 0, 20 and 60 experience; a sword item 10, the first rise at 10, the second at 30.
    const SCase cases[] = {{0, 0, 1}, {2, 0, 2}, {1, 1, 2}, {4, 2, 3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swords << " swords, " << c.helms << " helms");
        Game::ProtoBuf::ProgressArgs fresh;
        Rogue().Load(fresh);
        if (c.swords > 0) {
            ASSERT_TRUE(Rogue().AddRelicExp(kSwordItem, c.swords));
        }
        if (c.helms > 0) {
            ASSERT_TRUE(Rogue().AddRelicExp(kHelmItem, c.helms));
        }
        auto* screen = OpenScreen<CSceneRogueRelicSelect>(CSceneRogueRelicSelect::kName);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetMaxCount(), c.maximum);
        EXPECT_EQ(Game().TextOf("lbl_cur_count"), Kernel()->FormatText("select_tips", 0, c.maximum));
        CloseAll();
    }
}

// Below the shrine's first grade no relic can be taken, and the fight
// starts the battle without any.
TEST_F(RogueRelicScreensTest, BelowTheFirstShrineGradeNoRelicIsSelectable) {
    {
        CSealedBundle bundle("mf_rogue_shrine");
        bundle.WriteTable("RogueShrine",
                          R"([{"Id": 1, "Level": 1, "NeedRelicExp": 50, "BattleRelicCount": 2}])");
        ASSERT_TRUE(ReloadTable(Data(), "RogueShrine"));
    }
    ASSERT_TRUE(Rogue().AddRelicExp(kSwordItem, 1));
    auto* screen = OpenScreen<CSceneRogueRelicSelect>(CSceneRogueRelicSelect::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMaxCount(), 0);
    Tap(CellOf(dynamic_cast<CRepeater*>(Game()->Find("rpt_grids")), kSword));
    EXPECT_TRUE(screen->GetSelected().empty());
    EXPECT_EQ(screen->GetChosenTypes(), std::set<int>{});
}

// Taps on the grid: a relic comes while there is room, a chosen one goes
// even when the list is full; the list's remove button takes it out too.
TEST_F(RogueRelicScreensTest, GridTapsChooseAndDropRelicsAndTheListRemovesThem) {
    {
        CSealedBundle bundle("mf_rogue_shrine");
        bundle.WriteTable("RogueShrine",
                          R"([{"Id": 1, "Level": 1, "NeedRelicExp": 0, "BattleRelicCount": 1}])");
        ASSERT_TRUE(ReloadTable(Data(), "RogueShrine"));
    }
    ASSERT_TRUE(Rogue().AddRelicExp(kSwordItem, 1));
    ASSERT_TRUE(Rogue().AddRelicExp(kHelmItem, 1));
    auto* screen = OpenScreen<CSceneRogueRelicSelect>(CSceneRogueRelicSelect::kName);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetMaxCount(), 1);
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetItemCount(), 25) << "filled up with empty cells";
    ASSERT_NE(CellOf(grid, kSword), nullptr);
    ASSERT_NE(CellOf(grid, kHelm), nullptr);
    Tap(CellOf(grid, kHelm));
    EXPECT_EQ(screen->GetSelected(), std::vector<int>{kHelm});
    EXPECT_TRUE(CellOf(grid, kHelm)->FindElement("img_sel")->IsVisible());
    Tap(CellOf(grid, kSword));
    EXPECT_EQ(screen->GetSelected(), std::vector<int>{kHelm}) << "the list is full";
    EXPECT_FALSE(CellOf(grid, kSword)->FindElement("img_sel")->IsVisible());
    EXPECT_EQ(Game().TextOf("lbl_cur_count"), Kernel()->FormatText("select_tips", 1, 1));
    EXPECT_EQ(Game().TextOf("rpt_relic/lbl_item_name"), Game().Local("item_5550201"));
    Tap(CellOf(grid, kHelm));
    EXPECT_TRUE(screen->GetSelected().empty()) << "a chosen relic goes on a full list";
    Tap(CellOf(grid, kSword));
    ASSERT_EQ(screen->GetSelected(), std::vector<int>{kSword});
    ASSERT_TRUE(Game().Press("btn_delete_select"));
    EXPECT_TRUE(screen->GetSelected().empty());
    EXPECT_EQ(dynamic_cast<CRepeater*>(Game()->Find("rpt_relic"))->GetItemCount(), 0);
    EXPECT_FALSE(CellOf(grid, kSword)->FindElement("img_sel")->IsVisible());
}

// The grid is filled to 25 cells, or to the next row of 5 beyond.
TEST_F(RogueRelicScreensTest, TheGridFillsToTwentyFiveOrTheNextRowOfFive) {
    const std::pair<int, int> cases[] = {{0, 25}, {1, 25}, {25, 25}, {26, 30}, {30, 30}, {31, 35}};
    for (const auto& [relics, cells] : cases)
        EXPECT_EQ(RogueRelicCells::GridCellCount(relics), cells) << relics;
}

// The handbook: every relic, the unowned ones masked; a bar of experience
// toward the next level, none at the top level.
TEST_F(RogueRelicScreensTest, TheHandbookMasksUnownedRelicsAndFillsTheirBars) {
    // The sword at level 1 with 10 of the 30 its next level needs; the helm not owned.
    ASSERT_TRUE(Rogue().AddRelicExp(kSwordItem, 2));
    ASSERT_EQ(Rogue().FindRelic(kSword)->exp, 10);
    auto* screen = OpenScreen<CSceneRogueHandbook>(CSceneRogueHandbook::kName);
    ASSERT_NE(screen, nullptr);
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
    CElement* sword = CellOf(grid, kSword);
    CElement* helm = CellOf(grid, kHelm);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(helm, nullptr);
    EXPECT_FALSE(sword->FindElement("img_mask")->IsVisible());
    EXPECT_TRUE(helm->FindElement("img_mask")->IsVisible());
    const float barWidth = sword->FindElement("gbox_bar")->GetWidth();
    EXPECT_FLOAT_EQ(sword->FindElement("img_bar")->GetWidth(), 10.0f / 30.0f * (barWidth - 2.0f));
    EXPECT_EQ(sword->FindElement("lbl_cur_exp")->GetText(), "10/30");
    EXPECT_FALSE(helm->FindElement("img_bar")->IsVisible()) << "no experience yet";
    EXPECT_EQ(helm->FindElement("lbl_cur_exp")->GetText(), "0/10");
    EXPECT_EQ(Game().TextOf("lbl_cur_count_info"), Kernel()->FormatText("relic_count_info", 20, 60, 2));

    // The detail rows: an unowned relic shows only its next level.
    const auto titles = [this] {
        std::vector<std::string> out;
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_effect"));
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i)
            out.push_back(rows->GetItem(i)->FindElement("lbl_effect")->GetText());
        return out;
    };
    Tap(helm);
    EXPECT_EQ(screen->GetSelected(), kHelm);
    EXPECT_EQ(titles(),
              (std::vector<std::string>{Game().Local("relic_next_level_title"),
                                        Game().Local("buff_name_22002"), Game().Local("buff_name_22005")}));
    Tap(sword);
    EXPECT_EQ(titles().front(), Game().Local("relic_cur_level_title"));
    EXPECT_EQ(titles().size(), 2u + 3u + 3u) << "now, two spacers and a line, next";

    // At the top level: no bar, no next rows.
    CloseAll();
    ASSERT_TRUE(Rogue().AddRelicExp(kSwordItem, 2));
    ASSERT_EQ(Rogue().FindRelic(kSword)->row->Next, nullptr);
    ASSERT_NE(OpenScreen<CSceneRogueHandbook>(CSceneRogueHandbook::kName), nullptr);
    sword = CellOf(dynamic_cast<CRepeater*>(Game()->Find("rpt_grids")), kSword);
    EXPECT_FALSE(sword->FindElement("gbox_bar")->IsVisible());
    EXPECT_EQ(titles(),
              (std::vector<std::string>{Game().Local("relic_cur_level_title"),
                                        Game().Local("buff_name_22001"), Game().Local("buff_name_22005")}));
}

TEST_F(RogueRelicScreensTest, TheBarIsTheShareOfTheNextLevelsNeedOfTheInnerWidth) {
    struct SCase {
        int exp;
        int need;
        float width;
    };
    const SCase cases[] = {{0, 10, 0.0f}, {5, 10, 43.0f}, {10, 10, 86.0f}, {3, 0, 0.0f}, {-2, 10, 0.0f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(CSceneRogueHandbook::BarWidth(c.exp, c.need, 88.0f), c.width)
            << c.exp << "/" << c.need;
}

}  // namespace
