#pragma once

#include "CSceneBase.h"

class CEntityConquest;
class CEntityRogue;

// The finished conquests, newest first, with the lines of the one selected.
// Reads the "Conquest" entity and the tables; changes nothing. Main thread only.
class CSceneBattleReport : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleReport";

private:
    const CEntityConquest* m_conquest = nullptr;
    int m_selected = 0;

    void FillList();
    void MarkSelection();
    void ShowLines();

public:
    CSceneBattleReport() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    int GetSelected() const { return m_selected; }
    void Select(int logId);
};
