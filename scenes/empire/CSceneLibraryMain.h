#pragma once

#include "CSceneBase.h"

// "SceneLibraryMain" (form "form_library_main"): the library's entrance, a
// door to the legend chapters ("SceneLibrary") and one to the famous
// families ("SceneFamousFamily"), each with its badge. Opened by the
// castle's library with no arguments. Main thread only.
class CSceneLibraryMain : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLibraryMain";
    static constexpr const char* kForm = "form_library_main";

private:
    void Open(const char* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& name) override;

    // The two badges: a new legend chapter, and a family not yet looked at
    // or with a reward waiting.
    void RefreshBadges();
};
