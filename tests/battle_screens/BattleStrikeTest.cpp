#include <cstdlib>
#include <string>

#include "CMoviePorts.h"
#include "battle_screens/AllScreensFixture.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/DisplayStates.h"
#include "runtime/CEntityMovie.h"
#include "support/SkipOrFail.h"

namespace {

// A strike as the player orders it on the ford's skirmish: a tap on the
// legion, a tap on the band it can attack, and what the map then shows.
class BattleStrikeTest : public AllScreensFixture {
protected:
    void SetUp() override {
        // The game's own movie player and its ports to the map, not the harness's fake.
        m_moreCreators = [](CEntityFactory& factory) {
            factory.Register("Movie", [] {
                auto movie = std::make_unique<CEntityMovie>();
                movie->SetSpeedFactor(GetGameSpeedFactor);
                return std::unique_ptr<IEntity>(std::move(movie));
            });
        };
        InstallMoviePorts();
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle5.btlx");
        CVarSet::AddInt(arguments, 1);
        StartWithAllScreens(arguments);
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    }
    void TearDown() override {
        AllScreensFixture::TearDown();
        RemoveMoviePorts();
    }
    static const CBattleAreaDisplay* AreaDisplay(const CBattleAreaInfo* area) {
        return area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
    }
    static const CBattleLegionDisplay* LegionDisplay(const CBattleLegionInfo* legion) {
        return legion != nullptr ? dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
    }
    // The player's legion and an enemy area the taps mark as attackable.
    bool FindStrike(CBattleAreaInfo*& from, CBattleAreaInfo*& to) {
        for (CBattleLegionInfo* legion : m_hud->GetIdleLegions()) {
            TapArea(legion->GetArea()->GetId());
            m_harness->Wait(0.2f);
            for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
                const CBattleAreaDisplay* display = AreaDisplay(area);
                if (display != nullptr && display->IsAttackable() && area->GetLegion() != nullptr) {
                    from = legion->GetArea();
                    to = area;
                    return true;
                }
            }
        }
        return false;
    }
    // Sum of channel differences of two pictures over a box around a screen point.
    static long Difference(const CSceneHarness::SPicture& a, const CSceneHarness::SPicture& b, float cx,
                           float cy, int half) {
        long sum = 0;
        for (int y = static_cast<int>(cy) - half; y <= static_cast<int>(cy) + half; ++y) {
            for (int x = static_cast<int>(cx) - half; x <= static_cast<int>(cx) + half; ++x) {
                if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
                const uint32_t p = a.At(x, y);
                const uint32_t q = b.At(x, y);
                for (int shift : {0, 8, 16})
                    sum += std::abs(static_cast<int>((p >> shift) & 0xff) -
                                    static_cast<int>((q >> shift) & 0xff));
            }
        }
        return sum;
    }
};

TEST_F(BattleStrikeTest, AStrikeShowsItsNumbersAndTheTargetsPlateShrinks) {
    CBattleAreaInfo* from = nullptr;
    CBattleAreaInfo* to = nullptr;
    ASSERT_TRUE(FindStrike(from, to)) << "no legion of the player can strike";
    CBattleLegionInfo* target = to->GetLegion();
    const int strength = target->GetStrength();
    const int targetId = target->GetId();
    m_harness->Wait(0.5f);
    float tx = 0.0f;
    float ty = 0.0f;
    ASSERT_TRUE(ScreenPoint(*to, tx, ty));
    const CSceneHarness::SPicture before = Shoot("strike_before");

    // The second tap attacks.
    TapArea(to->GetId());
    const CBattleLegionDisplay* display = LegionDisplay(target);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(m_harness->StepUntil([display] { return !display->GetHits().empty(); }, 240))
        << "no hit prompt rose over the target";
    const IFightableDisplay::SHit hit = display->GetHits().front();
    EXPECT_EQ(hit.text.rfind('-', 0), 0u) << hit.text;
    EXPECT_EQ(hit.icon, "btl_prompt_troop.png");
    // The number rises while it is drawn.
    m_harness->StepUntil(
        [display] { return display->GetHits().empty() || display->GetHits().front().delay <= 0.0f; }, 120);
    m_harness->Wait(0.4f);
    const CSceneHarness::SPicture rising = Shoot("strike_numbers");
    EXPECT_GT(Difference(before, rising, tx, ty - 60.0f, 50), 2000) << "nothing drawn over the target";

    // Once the movie is over the target has lost strength and its plate shows it.
    ASSERT_TRUE(m_harness->StepUntil([this] { return IsPlayerTurnOpen(); }, 1200));
    m_harness->Wait(1.0f);
    CBattleLegionInfo* after = Battle()->GetLegion(targetId);
    ASSERT_NE(after, nullptr);
    EXPECT_LT(after->GetStrength(), strength);
    const CSceneHarness::SPicture struck = Shoot("strike_after");
    EXPECT_GT(Difference(before, struck, tx, ty, 60), 0);
}

}  // namespace
