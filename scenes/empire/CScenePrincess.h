#pragma once

#include <vector>

#include "CSceneTmpForm.h"

class CEntityEmpire;
struct SPrincessSetting;
struct SGeneralSetting;

// "ScenePrincess" (form "form_empire_princess"): the empire's princesses,
// the selected one's portrait, introduction and favour dial, the list to
// choose her from, and the ways to the gift picker and her general's info.
// Reached from the castle's princess hall; back returns to the castle.
// Main thread only.
class CScenePrincess : public CSceneTmpForm {
public:
    static constexpr const char* kName = "ScenePrincess";
    static constexpr const char* kForm = "form_empire_princess";
    static constexpr int kTopTitleBox = 67;
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kFavorTime = 1.0f;
    static constexpr float kPresentPause = 0.5f;

private:
    CEntityEmpire* m_empire = nullptr;
    std::vector<const SPrincessSetting*> m_list;
    const SPrincessSetting* m_selected = nullptr;
    // The panel's fade: out from the shown princess, then in with the new one.
    enum EFade : int { kFadeNone, kFadeOut, kFadeIn };
    EFade m_fade = kFadeNone;
    float m_fadeTime = 0.0f;
    bool m_fillPending = false;
    // The favour dial's run from its angle and value to the new ones.
    bool m_favorRunning = false;
    float m_favorTime = 0.0f;
    float m_angleFrom = 0.0f;
    float m_angleTo = 0.0f;
    float m_valueFrom = 0.0f;
    float m_valueTo = 0.0f;

    void BuildList();
    void FillList();
    void FillInfo();
    void SetPanelAlpha(float alpha);
    const SGeneralSetting* GeneralOf(const SPrincessSetting* princess) const;
    bool AtTopTitle(const SPrincessSetting* princess) const;
    void OpenGift();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // The princess, when obtained; else none. Nothing when she is selected already.
    void Select(const SPrincessSetting* princess);
    void UpdateFavor(int princessId, bool atOnce);
    void ShowReward(const struct SBag& bag);
    void Present();
    const std::vector<const SPrincessSetting*>& GetList() const { return m_list; }
    const SPrincessSetting* GetSelected() const { return m_selected; }
    bool IsFading() const { return m_fade != kFadeNone; }
    // The dial's angle at the favour share (0..1).
    static float DialAngle(float share) { return 135.0f + 270.0f * share; }
};
