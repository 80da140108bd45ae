/*
 * Looks the statistics up by system name; a system without this interface also gives null.
 */
#include "ports/IUserActions.h"

#include "CKernel.h"

IUserActions* GetUserActions(const CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IUserActions*>(kernel->GetSystem("UserActionSystem")) : nullptr;
}
