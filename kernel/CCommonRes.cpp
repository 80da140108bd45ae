/*
 * Both hooks report success and do no work themselves.
 */
#include "CCommonRes.h"

bool CCommonRes::Init(CKernel* /*kernel*/) { return true; }

bool CCommonRes::Exit(CKernel* /*kernel*/) { return true; }
