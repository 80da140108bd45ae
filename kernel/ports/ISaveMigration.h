#pragma once

// The profile's side of the save-version migration (CDataSystem::MigrateSave):
// the steps that bring freshly loaded profile entities up to date.
class ISaveMigration {
public:
    virtual ~ISaveMigration() = default;
    // 1: every cleared stage offers its locked successors to the unlock rule.
    virtual void UnlockClearedSuccessors() = 0;
    // 2: every product bought grants its privileges to the corps again.
    virtual void GrantPurchasePrivileges() = 0;
    // 3: the empire cities' stages add their type-7 rewards to the corps' ScoreC.
    virtual void AddEmpireStageScores() = 0;
    // 4: the empire cities' counters are zeroed and the empire recounts.
    virtual void ResetEmpireCounters() = 0;
};
