/*
 * Makes sure the kernel has an activity entity.
 */
#include "CEntityProgress.h"

#include <memory>

#include "CEntityActivity.h"
#include "CKernel.h"

// An entity already registered under that name is kept, so a second Init adds no duplicate.
bool CEntityProgress::Init(CKernel* kernel) {
    // The stored entities the profile drives.
    if (kernel != nullptr && kernel->GetEntity("Activity") == nullptr)
        kernel->AddEntity("Activity", std::make_unique<CEntityActivity>());
    return true;
}

bool CEntityProgress::Exit(CKernel* /*kernel*/) { return true; }
