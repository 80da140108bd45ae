#pragma once

#include <string>

#include "CSceneBase.h"

struct SBag;

// "SceneKey" ("form_key"): sends a typed gift code to the server and grants
// the reward that comes back. The network's overlay shows the wait; the
// screen waits for the network's own answer (the reply, or the failure a
// cancel brings), however long it takes.
class CSceneKey : public CSceneBase {
    bool m_waiting = false;

    static void GuiEvent_OnEditKeyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void SysNet_OnRedeem(CKernel* kernel, int command, const void* body, size_t length,
                                CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneKey";
    static constexpr int kMaxCodeLength = 50;

    CSceneKey() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    bool IsWaiting() const { return m_waiting; }

    // The group of a code: the text before its first '-', or all of it.
    static std::string CodeGroup(const std::string& code);
    // The reward text's integers in (type, amount) pairs into the bag; false
    // (the bag holding the pairs before the fault) when a value is no integer
    // or the last pair is cut short.
    static bool ReadRewardPairs(const std::string& text, SBag& bag);
};
