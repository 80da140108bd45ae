/*
 * Init and Exit report success and do nothing else.
 */
#include "CEntityMovie.h"

bool CEntityMovie::Init(CKernel* /*kernel*/) { return true; }

bool CEntityMovie::Exit(CKernel* /*kernel*/) { return true; }
