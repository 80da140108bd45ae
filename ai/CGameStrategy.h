#pragma once

#include "IEntity.h"

// The strategy tree of the computer factions (system "GameStrategy"). It
// reads its settings and tree from the data system at Init; until those
// tables exist it holds nothing.
class CGameStrategy : public IEntity {
public:
    CGameStrategy();
    ~CGameStrategy() override;

    // The process-wide strategy, set while one exists.
    static CGameStrategy* GetInstance();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
