/*
 * Checks a corps, its item bag, the entity that exposes them and the callback scheduler. SetUp
 * takes the shared kernel and empties the log of heard changes; Observe hooks a named setting so
 * that Record appends its new values to that log. A change made on a corps can then be read from
 * its own getters, the kernel's settings or the multiplayer entity. The scheduler's time moves by
 * the seconds handed to OnUpdate, so its test does not wait in real time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "corps/CCorps.h"
#include "corps/CEntityHeadquarters.h"
#include "data/ItemTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IPlayerBanks.h"
#include "profile/CItemStorage.h"
#include "runtime/CEntityScheduler.h"
#include "util/CVarSet.h"

namespace {

using Heard = std::vector<std::pair<std::string, int>>;

// A kernel with no systems: its settings, observers and entity registry.
class CorpsTest : public ::testing::Test {
protected:
    CKernel* m_kernel = nullptr;
    // Handed to the bags by address. As fixture members the rows outlive a test's local bags and
    // the kernel shutdown in TearDown.
    SItemSetting m_rows[3];
    // Static because Record is static and ignores its user pointer. The tests share it, so SetUp
    // has to empty it.
    static inline Heard heard;

    static void Record(CKernel* /*kernel*/, const char* name, const IVarSet& /*old*/, const IVarSet& value,
                       void* /*user*/) {
        heard.emplace_back(name, value.GetInt(0));
    }

    void SetUp() override {
        // The factory is emptied before the kernel is fetched, so registrations from an earlier
        // test are gone by then.
        CEntityFactory::GetInstance().Clear();
        m_kernel = CKernel::GetInstance();
        heard.clear();
        const int ids[] = {1001, 1003, 2001};
        for (int i = 0; i < 3; ++i) m_rows[i].Id = ids[i];
    }
    void TearDown() override {
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
    }
    void Observe(const char* name) {
        m_kernel->AddPropertyObserver(name, &Record, this);
        // Cleared after hooking, so the log starts with the first change made after the latest
        // Observe.
        heard.clear();
    }
};

TEST_F(CorpsTest, TheCorpsPublishesItsCountsAsUnsavedSettings) {
    CCorps corps(m_kernel);
    corps.SetGold(0);
    corps.GetItemStorage().AddItem(&m_rows[1], 0);
    Observe("Gold");
    Observe("Item1003");
    heard.clear();
    corps.SetGold(1500);
    corps.GetItemStorage().AddItem(&m_rows[1], 4);
    corps.GetItemStorage().AddItem(&m_rows[1], 3);
    ASSERT_TRUE(corps.GetItemStorage().RemoveItem(1003, 7));
    // An item setting carries the new total, not the amount added: 4, then 4 + 3 = 7, then 0 once
    // 7 are removed. Gold and items share one list, so the order of the changes is checked too.
    EXPECT_EQ(heard, (Heard{{"Gold", 1500}, {"Item1003", 4}, {"Item1003", 7}, {"Item1003", 0}}));
    EXPECT_EQ(m_kernel->GetSettings().GetInt("Gold"), 1500);
    corps.SetMedal(12);
    EXPECT_EQ(m_kernel->GetSettings().GetInt("Medal"), 12);

    corps.GetItemStorage().AddItem(&m_rows[0], 2);
    EXPECT_EQ(corps.GetItemCount(1001), 2);
    EXPECT_EQ(corps.GetItemTotalCount(1001), 2);
    EXPECT_TRUE(corps.HasItemCount(1001, 2));
    EXPECT_FALSE(corps.HasItemCount(1001, 3));
    EXPECT_EQ(corps.GetItemCount(2001), 0);
}

TEST_F(CorpsTest, TheBagKeepsItsStacksInOrderAndRefusesToGiveWhatItLacks) {
    CItemStorage bag;
    bag.AddItem(&m_rows[2], 1);
    bag.AddItem(&m_rows[0], 5);
    bag.AddItem(&m_rows[2], 2);
    bag.AddItem(nullptr, 3);
    bag.AddItem(&m_rows[1], -1);
    // Five calls leave two stacks: 2001 grows from 1 to 3, while the null row and the count of -1
    // add nothing.
    EXPECT_EQ(bag.GetAllItems().size(), 2u);
    EXPECT_EQ(bag.GetItemCount(2001), 3);
    // Asking for 6 of 5 takes nothing at all, not the 5 that are there.
    EXPECT_FALSE(bag.RemoveItem(1001, 6));
    EXPECT_EQ(bag.GetItemCount(1001), 5);
    EXPECT_FALSE(bag.RemoveItem(1003, 1));

    std::vector<const CItemInfo*> sorted;
    bag.GetAllItemsSorted(sorted);
    ASSERT_EQ(sorted.size(), 2u);
    // 2001 was added before 1001 and comes first despite its higher id.
    EXPECT_EQ(sorted[0]->GetItemId(), 2001);
    EXPECT_EQ(sorted[1]->GetItemId(), 1001);
    // The vector still holds two pointers here; a size of 1 afterwards shows that the call
    // replaces its content. 2001 counts 3 and fails the filter, 1001 counts 5 and passes.
    bag.GetAllItemsSorted(sorted, [](const CItemInfo& item) { return item.GetCount() > 4; });
    ASSERT_EQ(sorted.size(), 1u);
    EXPECT_EQ(sorted[0]->GetItemId(), 1001);

    // A count of zero drops the stack itself instead of keeping an empty one.
    bag.SetItemCount(&m_rows[2], 0);
    EXPECT_EQ(bag.GetAllItems().size(), 1u);
    EXPECT_EQ(bag.GetItemCount(2001), 0);
}

TEST_F(CorpsTest, TheMultiplayerEntityHoldsTheCurrentCorps) {
    auto* multiplayer = static_cast<CEntityMultiplayer*>(
        m_kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
    ASSERT_NE(multiplayer, nullptr);
    // Until InitPlayerCorps runs there is no current corps, and the entity answers 0 gold instead
    // of failing.
    EXPECT_EQ(GetCurrentCorps(m_kernel), nullptr);
    EXPECT_EQ(multiplayer->GetGold(), 0);
    multiplayer->InitPlayerCorps();
    CCorps* corps = GetCurrentCorps(m_kernel);
    ASSERT_NE(corps, nullptr);
    corps->SetGold(30);
    corps->GetItemStorage().AddItem(&m_rows[0], 4);
    // The corps was changed directly, yet the entity reports the new values without a further
    // step.
    EXPECT_EQ(multiplayer->GetGold(), 30);
    EXPECT_EQ(multiplayer->GetItemCount(1001), 4);
    // The headquarters' item store is that bag.
    auto* headquarters = static_cast<CEntityHeadquarters*>(
        m_kernel->AddEntity("Headquarters", std::make_unique<CEntityHeadquarters>()));
    ASSERT_NE(headquarters, nullptr);
    EXPECT_EQ(headquarters->GetItemStore(), &corps->GetItemStorage());
    // The screen builders find the corps' banks through the entity.
    const auto* banks = dynamic_cast<const IPlayerBanks*>(m_kernel->GetEntity("Multiplayer"));
    // The cast gives null both for a missing entity and for one that lacks the interface, so one
    // check covers both.
    ASSERT_NE(banks, nullptr);
    EXPECT_EQ(banks->GetGeneralBank(), &corps->GetBanks().GetGeneralBank());
    EXPECT_EQ(banks->GetTroopBank(), &corps->GetBanks().GetTroopBank());
}

TEST_F(CorpsTest, SchedulesRunOnceAfterTheirDelayInTheOrderTheyCame) {
    CEntityScheduler scheduler;
    scheduler.Init(m_kernel);
    std::vector<std::string> ran;
    scheduler.ScheduleCallback(0.1f, [&] { ran.push_back("late"); });
    scheduler.ScheduleCallback(0.05f, [&] {
        ran.push_back("early");
        // Added while running: waits for the next update.
        scheduler.ScheduleCallback(0.0f, [&] { ran.push_back("chained"); });
    });
    scheduler.ScheduleCallback(0.05f, [&] { ran.push_back("second"); });
    scheduler.OnUpdate(m_kernel, 0.04f);
    EXPECT_TRUE(ran.empty());
    // 0.04 + 0.02 = 0.06 passes both 0.05 delays but not 0.1. Equal delays run in the order they
    // were scheduled.
    scheduler.OnUpdate(m_kernel, 0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "second"}));
    // At 0.11 in total "late" is due. "chained" has a zero delay but was scheduled after "late",
    // so it runs second.
    scheduler.OnUpdate(m_kernel, 0.05f);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "second", "late", "chained"}));
    scheduler.OnUpdate(m_kernel, 1.0f);
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_EQ(scheduler.GetWaitingCount(), 0u);

    scheduler.SchedulePlaySound(0.5f, "sfx_pop2.wav");
    scheduler.OnUpdate(m_kernel, 0.6f);
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/sfx_pop2.wav");
}

}  // namespace
