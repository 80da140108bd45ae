/*
 * Shows one conquest log item as text over a paused battle. Entry pauses the battle and fills the
 * label; exit drops the form and resumes the battle. In between, a tap or the scene's own timer
 * asks for the close, and both set the timer below zero so that OnUpdate stops counting.
 */
#include "battle/CSceneBattleNotice.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "battle/CSceneBattleRound.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

// ---- Notice ----

bool CSceneBattleNotice::OnEntry(const IVarSet& arguments) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_notice", true)) return false;
    m_description = FindElement("lbl_desc");
    const auto* item =
        static_cast<const CEntityConquest::TLogItem*>(BattleScreens::PointerArgument(arguments, 0));
    const auto* conquest = m_kernel != nullptr
                               ? dynamic_cast<CEntityConquest*>(m_kernel->GetEntity(CEntityConquest::kName))
                               : nullptr;
    // Without an item or the conquest entity the notice still opens, and the label keeps the
    // layout's text.
    if (item != nullptr && conquest != nullptr)
        SetRawText(m_description, conquest->FormatConquestLogItem(*item, true));
    return true;
}

void CSceneBattleNotice::OnUpdate(CKernel* kernel, float dt) {
    // The test is shared with the round notice. While it fails, the timer keeps the time already
    // counted.
    if (m_closeTimer < 0.0f || !CSceneBattleRound::IsAutoCloseRunning(kernel)) return;
    m_closeTimer += dt;
    if (m_closeTimer <= kAutoCloseTime) return;
    m_closeTimer = -1.0f;
    BattleScreens::CloseSelf(kernel, m_name);
}

void CSceneBattleNotice::OnTouchEnded(CKernel* kernel, int /*id*/, float /*x*/, float /*y*/) {
    if (m_closing) return;
    m_closeTimer = -1.0f;
    BattleScreens::CloseSelf(kernel, m_name);
}

void CSceneBattleNotice::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
