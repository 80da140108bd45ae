#pragma once

#include "CSceneBase.h"

// A scripted event's question with two answers (events too): the chosen
// answer's event is enabled and the controller handles events again.
class CSceneBattleChoice : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleChoice";
    static constexpr float kMinWidth = 400.0f;
    static constexpr float kMaxWidth = 600.0f;

private:
    // The event id of the answer last picked; 0 none.
    int m_selected = 0;

    static void OnOption(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattleChoice() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    int GetSelected() const { return m_selected; }
};
