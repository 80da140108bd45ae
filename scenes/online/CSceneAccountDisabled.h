#pragma once

#include <functional>
#include <string>

#include "CSceneBase.h"

// "SceneAccountDisabled": the account is disabled. With a text argument (an
// account being bound) OK drops that binding; without one OK ends the game.
class CSceneAccountDisabled : public CSceneBase {
    bool m_bindMode = false;

    static void OnCopyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneAccountDisabled";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* /*kernel*/) override { return true; }
    bool IsBindMode() const { return m_bindMode; }
    // Where "btn_copy" puts the id (the host's pasteboard).
    static void SetPasteboard(std::function<void(const std::string&)> writer);
};
