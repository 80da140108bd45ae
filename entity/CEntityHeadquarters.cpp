#include "CEntityHeadquarters.h"

#include "CEntityMultiplayer.h"

bool CEntityHeadquarters::Init(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::Exit(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::LoadGame() { return false; }

bool CEntityHeadquarters::SaveGame() { return false; }

CItemStorage* CEntityHeadquarters::GetItemStore() const {
    CCorps* corps = GetCurrentCorps(m_kernel);
    return corps != nullptr ? &corps->GetItemStorage() : nullptr;
}
