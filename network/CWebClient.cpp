#include "CWebClient.h"

bool CWebClient::Init(CKernel* /*kernel*/) { return true; }

bool CWebClient::Exit(CKernel* /*kernel*/) { return true; }
