#include "CEntityProgress.h"

#include <memory>

#include "CEntityActivity.h"
#include "CKernel.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"

bool CEntityProgress::Init(CKernel* kernel) {
    // The stored entities the profile drives.
    if (kernel != nullptr && kernel->GetEntity("Activity") == nullptr)
        kernel->AddEntity("Activity", std::make_unique<CEntityActivity>());
    if (kernel != nullptr && kernel->GetEntity(CEntityStage::kName) == nullptr)
        kernel->AddEntity(CEntityStage::kName, std::make_unique<CEntityStage>());
    if (kernel != nullptr && kernel->GetEntity(CEntityConquest::kName) == nullptr)
        kernel->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>());
    return true;
}

bool CEntityProgress::Exit(CKernel* /*kernel*/) { return true; }
