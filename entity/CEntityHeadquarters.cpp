#include "CEntityHeadquarters.h"

#include "CEntityMultiplayer.h"
#include "CKernel.h"

bool CEntityHeadquarters::Init(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::Exit(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::LoadGame() {
    // Nothing to read yet; the load has ended, so saving may begin.
    if (m_kernel != nullptr) m_kernel->SetIntProperty(kCheckPassed, 1);
    return false;
}

bool CEntityHeadquarters::SaveGame() {
    // Until the saved game has been checked a save could overwrite it.
    if (m_kernel == nullptr || m_kernel->GetSettings().GetInt(kCheckPassed) <= 0) return false;
    return false;
}

CItemStorage* CEntityHeadquarters::GetItemStore() const {
    CCorps* corps = GetCurrentCorps(m_kernel);
    return corps != nullptr ? &corps->GetItemStorage() : nullptr;
}
