/*
 * Follows a Game Center sign-in from the helper, through the main queue, to the current player of
 * the multiplayer entity. The helper is given the player's id and alias, and the sign-in object
 * copies them to the entity it finds through the running kernel, so the kernel must be started
 * before a test signs in. An empty id means that no sign-in has reached the player.
 */
#include <gtest/gtest.h>

#include <string>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "platform/GameCenterSignIn.h"
#include "platform/GameKitHelper.h"
#include "platform/knMainQueue.h"
#include "player/CEntityMultiplayer.h"

namespace {

// The Linux Game Center stand-in's sign-in reaches the multiplayer entity.
class GameCenterSignInTest : public ::testing::Test {
protected:
    CKernel* m_kernel = nullptr;
    CEntityMultiplayer* m_players = nullptr;

    void SetUp() override {
        CEntityFactory::GetInstance().Clear();
        CEntityFactory::GetInstance().Register<CEntityMultiplayer>("Multiplayer");
        m_kernel = CKernel::GetInstance();
        m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
        m_players = GetProfileEntity<CEntityMultiplayer>(m_kernel, "Multiplayer");
        ASSERT_NE(m_players, nullptr);
        // The tests use the current player without a null check, so one is made if the kernel's
        // start left none.
        if (m_players->GetCurrentPlayer() == nullptr) m_players->InitPlayerCorps();
    }
    void TearDown() override {
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
    }
};

TEST_F(GameCenterSignInTest, TheSignedInPlayerBecomesTheLocalPlayer) {
    knMainQueue queue;
    GameKitHelper helper(queue, "L:77", "Brenna");
    CGameCenterSignIn signIn(helper);
    signIn.Start();
    // The answer comes through the main queue.
    EXPECT_EQ(m_players->GetCurrentPlayer()->GetId(), "");
    // Start only queues the answer; the player changes when the queue is drained.
    queue.Drain();
    EXPECT_EQ(m_players->GetCurrentPlayer()->GetId(), "L:77");
    EXPECT_EQ(m_players->GetCurrentPlayer()->GetAlias(), "Brenna");
    // A change of the signed-in player is told again.
    m_players->GetCurrentPlayer()->SetId("");
    // The id was emptied just above, so finding it again proves a new copy. No drain is needed, as
    // this call tells the player directly.
    signIn.OnAuthenticationChanged();
    EXPECT_EQ(m_players->GetCurrentPlayer()->GetId(), "L:77");
}

TEST_F(GameCenterSignInTest, AFailedSignInTellsNothing) {
    knMainQueue queue;
    GameKitHelper helper(queue, "L:78", "Cato");
    CGameCenterSignIn signIn(helper);
    // Called without Start, so the helper knows "L:78" but has not signed it in: even a reported
    // success must leave the id empty.
    signIn.OnAuthenticated(true);
    // Not signed in: the stand-in has no player to tell.
    signIn.OnAuthenticated(false);
    EXPECT_EQ(m_players->GetCurrentPlayer()->GetId(), "");
}

}  // namespace
