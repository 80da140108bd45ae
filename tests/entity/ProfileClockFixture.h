#pragma once

// The profile on the demo tables with a player's corps, for the tests of the
// daily and reward records; the clock is the test's own (the kernel's clock
// set by hand, synchronised or not).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "CKernel.h"
#include "Game.pb.h"
#include "SceneHarness.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"

class CProfileClockTest : public ::testing::Test {
protected:
    // 2027-01-01 12:00 UTC and its day.
    static constexpr int64_t kNoon = 1798804800;
    static constexpr int64_t kToday = kNoon / kSecondsPerDay * kSecondsPerDay;

    CSceneHarness m_harness;
    CKernel* m_kernel = m_harness.GetKernel();
    CEntityProgress* m_progress = nullptr;

    void SetUp() override {
        // Still: only the test moves the clock.
        m_kernel->SetUtcClock([] { return kNoon; });
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            m_kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        ASSERT_NE(multiplayer, nullptr);
        multiplayer->InitPlayerCorps();
        m_progress = static_cast<CEntityProgress*>(
            m_kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()));
        ASSERT_NE(m_progress, nullptr);
    }

    void TearDown() override { m_kernel->SetUtcClock(nullptr); }

    template <class Store>
    Store* Get(const char* name) const {
        return dynamic_cast<Store*>(m_kernel->GetEntity(name));
    }
    CCorps& Corps() const { return *GetCurrentCorps(m_kernel); }
    const CDataSystem& Data() const { return *m_kernel->GetDataSystem(); }
    Game::ProtoBuf::ProgressArgs Saved() const {
        Game::ProtoBuf::ProgressArgs progress;
        m_progress->Save(&progress);
        return progress;
    }
};
