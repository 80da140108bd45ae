/*
 * Weather hooks that succeed or draw nothing, keeping no state.
 */
#include "CWeatherSystem.h"

bool CWeatherSystem::Init(CKernel* /*kernel*/) { return true; }

bool CWeatherSystem::Exit(CKernel* /*kernel*/) { return true; }

void CWeatherSystem::Draw(CKernel* /*kernel*/) {}
