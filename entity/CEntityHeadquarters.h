#pragma once

#include "ports/IHeadquarters.h"

class CItemStorage;

// The entity "Headquarters": loads and saves the profile. The save files come
// with the profile entities; until then there is nothing to load or save.
// The end of the load sets "CheckPassed"; nothing is saved while it is 0.
class CEntityHeadquarters : public IHeadquarters {
public:
    // The setting that is 1 once the saved game has been checked.
    static constexpr const char* kCheckPassed = "CheckPassed";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool LoadGame() override;
    bool SaveGame() override;
    // The player's item store: the current corps' bag; null without a corps.
    CItemStorage* GetItemStore() const;
};
