// The role's trade offers over the demo conquest, its role set up by the test.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BattleDialogFixture.h"
#include "battle_dialogs/CSceneBattleTrade.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "widgets/CRepeaterItem.h"

namespace {

class TradeDialogTest : public BattleDialogTest {
protected:
    static constexpr int kConquest = 900;
    SStageSetting* m_stage = nullptr;
    int m_stageConquest = 0;

    const char* BattlePath() const override { return "battle/battle2.btlx"; }
    int StageId() const override { return 2; }

    // The stage becomes a conquest of the trade domain in which the player's
    // country plays role 1.
    void SetUp() override {
        BattleDialogTest::SetUp();
        CDataSystem& data = *kernel->GetDataSystem();
        m_stage = FindRow(data.GetStageTable().Map, 2);
        ASSERT_NE(m_stage, nullptr);
        m_stageConquest = m_stage->ConquestId;
        m_stage->ConquestId = kConquest;
        auto row = std::make_unique<SConquestCountrySetting>();
        row->Id = 9001;
        row->ConquestId = kConquest;
        row->CountryId = player->GetCountryId();
        row->Role = 1;
        Countries().Owned.push_back(std::move(row));
        battle->SetDomain(1);
        player->SetCoin(250);
        player->SetFeat(0);
    }
    void TearDown() override {
        if (m_stage != nullptr) {
            m_stage->ConquestId = m_stageConquest;
            Countries().Owned.pop_back();
        }
        BattleDialogTest::TearDown();
    }
    SConquestCountryTable& Countries() const {
        return const_cast<SConquestCountryTable&>(kernel->GetDataSystem()->GetConquestCountryTable());
    }
    CElement* BuyButton(int offer) const {
        CRepeater* rows = Repeater("rpt_trade");
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            if (rows->GetItem(i)->GetTag() == offer) return rows->GetItem(i)->FindElement("btn_buy");
        }
        return nullptr;
    }
};

// The trade button: the offers of the role, buyable as the trade command
// allows; a purchase pays, is recorded and closes the dialog.
TEST_F(TradeDialogTest, TheRolesOffersAreBoughtWithTheTradeCommand) {
    auto* trade = dynamic_cast<CSceneBattleTrade*>(harness->Open(CSceneBattleTrade::kName));
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(controller->IsPaused());
    ASSERT_EQ(trade->GetOffers().size(), 3u);
    const struct {
        int offer;
        bool enabled;
    } cases[] = {
        {901, true},   // 200 coin, held
        {902, false},  // 50 feat, none held
        {903, false},  // needs 901 first
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.offer);
        CElement* buy = BuyButton(row.offer);
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->IsEnabled(), row.enabled);
    }
    harness->Top()->DispatchGuiEvent(2, BuyButton(901), 0);
    EXPECT_TRUE(WaitClosed(CSceneBattleTrade::kName));
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(player->GetCoin(), 50);
    ASSERT_EQ(player->GetTradeRecords().count(901), 1u);
    EXPECT_EQ(player->GetTradeRecords().at(901), 1);
}

TEST_F(TradeDialogTest, WithoutARoleNothingIsOffered) {
    Countries().Owned.back()->Role = 0;
    auto* trade = dynamic_cast<CSceneBattleTrade*>(harness->Open(CSceneBattleTrade::kName));
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(trade->GetOffers().empty());
    EXPECT_TRUE(Visible("lbl_empty"));
}

}  // namespace
