/*
 * Accepts start and shutdown, with no work in either.
 */
#include "progress/CEntityScript.h"

bool CEntityScript::Init(CKernel* /*kernel*/) { return true; }

bool CEntityScript::Exit(CKernel* /*kernel*/) { return true; }
