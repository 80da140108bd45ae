/*
 * Forwards the movie code's requests to the game controller, which is held by reference and must
 * outlive this port.
 */
#include "movie/CControllerMovieBattle.h"

#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"

CBattleInfo* CControllerMovieBattle::GetBattle() const { return m_controller.GetBattle(); }

CBattleAreaInfo* CControllerMovieBattle::GetFocusArea() const { return m_controller.GetFocusArea(); }

void CControllerMovieBattle::RefreshAll() { m_controller.RefreshAll(); }

void CControllerMovieBattle::RequestRefresh(bool full) {
    if (!full) {
        m_controller.SetRefreshRequested();
    } else if (CBattleInfo* battle = m_controller.GetBattle()) {
        // Without a battle a full request does nothing; it does not fall back to the light one.
        battle->SetRefreshPending();
    }
}

void CControllerMovieBattle::PlayBattleSound(const std::string& name) {
    m_controller.PlayBattleSound(name, false, 0.0f);
}

float CControllerMovieBattle::GetGameSpeedFactor() const {
    const IBattleGameKernel* kernel = m_controller.GetKernel();
    // Without a kernel the neutral factor 1 applies.
    return kernel != nullptr ? kernel->GetGameSpeedFactor() : 1.0f;
}
