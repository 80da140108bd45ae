#include <string>
#include <vector>

#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "dialogs/CSceneMessageBox.h"
#include "forge/CSceneItemExchange.h"
#include "forge/CSceneItemExchangeCount.h"
#include "forge/ForgeFixture.h"
#include "profile/CTroopBank.h"
#include "widgets/CSlider.h"

namespace {

// The demo troop pieces: 11301 (Horsemen, whose troop a new player has; two
// seals a piece) and 11401 (siege engines: chapter 2 and a troop the player
// lacks; three seals). A new player holds five seals (item 21).
constexpr int kHorsemen = 11301;
constexpr int kSiege = 11401;
constexpr int kSeal = 21;

class ItemExchangeTest : public CForgeTest {
protected:
    CSceneItemExchange* OpenExchange(int argument) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, argument);
        return OpenScreen<CSceneItemExchange>(CSceneItemExchange::kName, arguments);
    }
    std::vector<int> Ids(const CSceneItemExchange& exchange) {
        std::vector<int> ids;
        for (const auto& entry : exchange.GetEntries()) ids.push_back(entry.item->Id);
        return ids;
    }
    CElement* Cell(int index) {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
        return grid != nullptr ? grid->GetItem(index) : nullptr;
    }
};

TEST_F(ItemExchangeTest, TheArgumentTwentyTwoOpensTheSecondTab) {
    const std::pair<int, int> cases[] = {{0, 0}, {22, 1}, {21, 0}, {-1, 0}};
    for (const auto& [argument, tab] : cases) {
        SCOPED_TRACE(argument);
        CSceneItemExchange* exchange = OpenExchange(argument);
        ASSERT_NE(exchange, nullptr);
        EXPECT_EQ(exchange->GetTab(), tab);
        EXPECT_EQ(exchange->GetSelected(), 0);
        Game()->GetManager()->CloseScene(CSceneItemExchange::kName);
        Game()->Wait(0.5f);
    }
}

TEST_F(ItemExchangeTest, ListsPadToTwentyFiveCellsThenWholeRows) {
    const struct {
        int tab;
        int entries;
        int cells;
    } cases[] = {{0, 0, 25}, {0, 24, 25}, {0, 25, 25}, {0, 27, 30}, {0, 30, 30},
                 {1, 24, 25}, {1, 25, 25}, {1, 27, 30}, {1, 30, 35}};
    for (const auto& c : cases)
        EXPECT_EQ(CSceneItemExchange::CellCount(c.tab, c.entries), c.cells) << c.tab << " " << c.entries;
}

// A piece not yet exchangeable is masked, listed after the others, and shows
// why instead of its price; once its troop is the player's it opens.
TEST_F(ItemExchangeTest, APieceNotYetExchangeableIsMaskedLastAndShowsWhy) {
    CSceneItemExchange* exchange = OpenExchange(0);
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(Ids(*exchange), (std::vector<int>{kHorsemen, kSiege}));
    EXPECT_FALSE(Cell(0)->FindElement("img_mask")->IsVisible());
    EXPECT_TRUE(Cell(1)->FindElement("img_mask")->IsVisible());
    EXPECT_TRUE(Game().IsShown("gbox_cost_item"));
    EXPECT_FALSE(Game().IsShown("lbl_unlock"));
    EXPECT_TRUE(Game()->Find("btn_exchange")->IsEnabled());
    EXPECT_EQ(Game().TextOf("lbl_cost_item_count"), "x2");

    ASSERT_TRUE(exchange->DispatchGuiEvent(SGuiEventRecord::kEventClick, Cell(1)->FindElement("btn_grid"), 0));
    EXPECT_EQ(exchange->GetSelected(), 1);
    EXPECT_TRUE(Game().IsShown("lbl_unlock"));
    EXPECT_FALSE(Game().IsShown("gbox_cost_item"));
    EXPECT_FALSE(Game()->Find("btn_exchange")->IsEnabled());
    exchange->OpenCount();
    Game()->Wait(0.4f);
    EXPECT_FALSE(Game().IsOpen(CSceneItemExchangeCount::kName)) << "a closed piece opens no count";

    // The troop joins the player's: the bag event sorts it in, the selection kept.
    Corps().GetBanks().GetTroopBank().UnlockTroop(kSiege);
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    EXPECT_EQ(Ids(*exchange), (std::vector<int>{kHorsemen, kSiege}));
    EXPECT_EQ(exchange->GetSelected(), 1);
    EXPECT_FALSE(Cell(1)->FindElement("img_mask")->IsVisible());
    EXPECT_TRUE(Game()->Find("btn_exchange")->IsEnabled());
}

// Five seals buy at most two Horsemen pieces at two seals each; the bag
// keeps them and the seal left after a restart.
TEST_F(ItemExchangeTest, TheCountWindowExchangesSealsForPiecesThatStayAfterARestart) {
    const int held = Items(kHorsemen);
    ASSERT_EQ(Items(kSeal), 5);
    ASSERT_NE(OpenExchange(0), nullptr);
    ASSERT_TRUE(Game().Press("btn_exchange"));
    auto* count = dynamic_cast<CSceneItemExchangeCount*>(Game()->Top());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->UnitPrice(), 2);
    EXPECT_EQ(count->MaxCount(), 2);
    EXPECT_EQ(count->GetCount(), 1);
    const struct {
        float value;
        int count;
    } slides[] = {{0.0f, 1}, {40.0f, 1}, {60.0f, 1}, {100.0f, 2}, {250.0f, 2}};
    for (const auto& slide : slides) {
        count->SetSliderValue(slide.value);
        EXPECT_EQ(count->GetCount(), slide.count) << slide.value;
    }
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_FALSE(Game().IsOpen(CSceneItemExchangeCount::kName));
    EXPECT_EQ(Items(kSeal), 1);
    EXPECT_EQ(Items(kHorsemen), held + 2);

    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(Items(kSeal), 1);
    EXPECT_EQ(Items(kHorsemen), held + 2);
}

TEST_F(ItemExchangeTest, TooFewSealsLeaveTheExchangeOff) {
    SetItem(kSeal, 1);
    CVarSet arguments;
    CVarSet::AddInt(arguments, kHorsemen);
    auto* count = OpenScreen<CSceneItemExchangeCount>(CSceneItemExchangeCount::kName, arguments);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->MaxCount(), 0);
    EXPECT_FALSE(Game()->Find("btn_ok")->IsEnabled());
    EXPECT_FALSE(count->Exchange());
    EXPECT_EQ(Items(kSeal), 1);
    // An item that is no troop piece has nothing to exchange.
    Game()->GetManager()->CloseScene(CSceneItemExchangeCount::kName);
    Game()->Wait(0.5f);
    CVarSet other;
    CVarSet::AddInt(other, 1101);
    count = OpenScreen<CSceneItemExchangeCount>(CSceneItemExchangeCount::kName, other);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->MaxCount(), 0);
    EXPECT_FALSE(count->Exchange());
}

// The OK of box 59 grants one unit of the selected exchangeable piece.
TEST_F(ItemExchangeTest, BoxFiftyNineGrantsOneUnitOfTheSelectedPiece) {
    const int held = Items(kHorsemen);
    CSceneItemExchange* exchange = OpenExchange(0);
    ASSERT_NE(exchange, nullptr);
    Kernel()->GetSettings().SetInt("MsgBoxId", CSceneItemExchange::kGrantBox);
    exchange->DispatchGuiEvent(CSceneMessageBox::kAnswerKind, nullptr, CSceneMessageBox::kAnswerOk);
    Game()->Wait(0.5f);
    EXPECT_EQ(Items(kHorsemen), held + 1);
    EXPECT_EQ(Items(kSeal), 5) << "the grant takes no seal";
    EXPECT_TRUE(Game().IsOpen("SceneTaskReward"));
    // Another box grants nothing; nor does a closed piece.
    Kernel()->GetSettings().SetInt("MsgBoxId", 58);
    exchange->DispatchGuiEvent(CSceneMessageBox::kAnswerKind, nullptr, CSceneMessageBox::kAnswerOk);
    exchange->Select(1);
    Kernel()->GetSettings().SetInt("MsgBoxId", CSceneItemExchange::kGrantBox);
    exchange->DispatchGuiEvent(CSceneMessageBox::kAnswerKind, nullptr, CSceneMessageBox::kAnswerOk);
    EXPECT_EQ(Items(kHorsemen), held + 1);
    EXPECT_EQ(Items(kSiege), 0);
}

// The troop screen's Exchange button opens the exchange.
TEST_F(ItemExchangeTest, TheTroopScreensExchangeButtonOpensIt) {
    ASSERT_NE(OpenScreen<CSceneBase>("SceneTroopMain"), nullptr);
    ASSERT_TRUE(Game().Press("btn_item_exchange"));
    EXPECT_EQ(TopName(), CSceneItemExchange::kName);
}

}  // namespace
