#pragma once

#include <vector>

#include "CSceneBase.h"

class CBattleFactionInfo;
struct STacticSetting;

// The tactic cards ("SceneTactic", form "form_tactic"): the player
// faction's mana, its tactics with their price, and the use of one through
// the tactic command. The dialog stays open and slides the mana bar when the
// command has finished.
class CSceneTactic : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTactic";
    static constexpr float kBarSeconds = 0.3f;

    // One card: the tactic, its mana price and whether it is blocked.
    struct SEntry {
        const STacticSetting* tactic = nullptr;
        int cost = 0;
        bool blocked = false;
    };

private:
    CBattleFactionInfo* m_faction = nullptr;
    int m_selectedTacticId = 0;
    int m_manaBefore = 0;

    static void GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFinishCommand(CKernel* kernel, const char* name, void* data, void* userData);

    void FillBar();
    void FillCards();
    void FillButtons();
    void FillIncome();
    void AnimateBar();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The faction's tactics as the tactic command prices them.
    static std::vector<SEntry> GetTacticList(CKernel* kernel, const CBattleFactionInfo* faction);
    int GetSelectedTacticId() const { return m_selectedTacticId; }
};
