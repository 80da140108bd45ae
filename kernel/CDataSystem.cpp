/*
 * Finds the profile by entity name and interface, so when "Headquarters" is absent or of another
 * type that step is skipped and the settings are still saved.
 */
#include "CDataSystem.h"

#include "CEntityProperty.h"
#include "CKernel.h"
#include "IHeadquarters.h"

bool CDataSystem::Init(CKernel* /*kernel*/) { return true; }

bool CDataSystem::Exit(CKernel* /*kernel*/) { return true; }

void CDataSystem::SaveAll() {
    if (m_kernel == nullptr || m_kernel->IsSaveSuspended()) return;
    if (auto* headquarters = dynamic_cast<IHeadquarters*>(m_kernel->GetEntity("Headquarters"))) {
        headquarters->SaveGame();
    }
    if (CEntityProperty* property = m_kernel->GetProperty()) property->SaveSettings();
}
