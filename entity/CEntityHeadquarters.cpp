#include "CEntityHeadquarters.h"

bool CEntityHeadquarters::Init(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::Exit(CKernel* /*kernel*/) { return true; }

bool CEntityHeadquarters::LoadGame() { return false; }

bool CEntityHeadquarters::SaveGame() { return false; }
