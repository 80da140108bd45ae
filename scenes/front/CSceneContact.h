#pragma once

#include <span>
#include <string>

#include "CSceneBase.h"

// One contact channel: its id, icon and label key.
struct SContactRow {
    int id;
    const char* icon;
    const char* label;
};

// "SceneContact" (form "form_contact"): the maker's contact channels, one
// table for "cn" and one for every other language; a tap opens the channel's
// link or the official-account picture.
class CSceneContact : public CSceneBase {
public:
    static constexpr const char* kName = "SceneContact";

    // The channels shown for the language.
    static std::span<const SContactRow> RowsFor(const std::string& language);
    // Runs the channel's action; an id without one does nothing.
    static void OpenChannel(CSceneBase* scene, int id);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
};
