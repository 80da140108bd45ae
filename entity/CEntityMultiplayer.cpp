#include "CEntityMultiplayer.h"

bool CEntityMultiplayer::Init(CKernel* /*kernel*/) { return true; }

bool CEntityMultiplayer::Exit(CKernel* /*kernel*/) { return true; }

void CEntityMultiplayer::InitPlayerCorps() {}

void CEntityMultiplayer::UpdatePlayerCorps(float /*dt*/) {}
