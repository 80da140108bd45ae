#pragma once

#include "ports/IHeadquarters.h"

class CItemStorage;

// The entity "Headquarters": loads and saves the profile. The save files come
// with the profile entities; until then there is nothing to load or save.
class CEntityHeadquarters : public IHeadquarters {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool LoadGame() override;
    bool SaveGame() override;
    // The player's item store: the current corps' bag; null without a corps.
    CItemStorage* GetItemStore() const;
};
