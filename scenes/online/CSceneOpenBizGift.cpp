/*
 * Tries to grant one gift on entry, shows a message box if that fails, and removes itself in the
 * next update.
 */
#include "online/CSceneOpenBizGift.h"

#include "CKernel.h"
#include "base/knLog.h"
#include "dialogs/CSceneMessageBox.h"
#include "ports/ISceneManager.h"
#include "progress/CEntityProgress.h"
#include "util/IVarSet.h"

bool CSceneOpenBizGift::OnEntry(const IVarSet& arguments) {
    // Any other argument list grants nothing and shows nothing, but the scene still closes.
    const bool oneInt = arguments.GetCount() == 1 && arguments.GetType(0) == IVarSet::kTypeInt;
    if (oneInt) {
        auto* progress =
            m_kernel != nullptr ? dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress")) : nullptr;
        const int giftId = arguments.GetInt(0);
        // A missing progress entity is treated like a refusal, so the player sees the same box.
        if (progress == nullptr || !progress->GrantOpenBizGift(giftId, true)) {
            KN_LOG_INFO("SceneOpenBizGift: gift %d refused", giftId);
            ShowMessageBox(this, 0, "", kRefusedText, true, true);
        }
    }
    m_leaving = true;
    return true;
}

void CSceneOpenBizGift::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_leaving) return;
    // Cleared before the removal, so it is requested only once.
    m_leaving = false;
    if (ISceneManager* manager = GetSceneManager()) manager->RemoveScene(m_name);
}
