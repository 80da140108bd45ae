#include "CGameStrategy.h"

namespace {
CGameStrategy* g_strategy = nullptr;
}

CGameStrategy::CGameStrategy() { g_strategy = this; }

CGameStrategy::~CGameStrategy() {
    if (g_strategy == this) g_strategy = nullptr;
}

CGameStrategy* CGameStrategy::GetInstance() { return g_strategy; }

bool CGameStrategy::Init(CKernel* /*kernel*/) { return true; }

bool CGameStrategy::Exit(CKernel* /*kernel*/) { return true; }
