#pragma once

#include "IEntity.h"

// The system "DataSystem". The game tables come later; for now it saves the
// profile and the settings.
class CDataSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Saves the profile ("Headquarters") and the settings file, unless the
    // kernel has saving suspended.
    void SaveAll();
};
