#pragma once

#include <map>
#include <set>
#include <vector>

#include "CSceneBase.h"

class CBankGeneralInfo;

// "SceneGeneralFragmentExchange" (form "form_general_fragment_exchange"):
// trades every held fragment of the chosen generals at the last title for the
// items of the fragments' split rewards. Opened by the barracks without
// arguments. The generals belong to the bank. Main thread only.
class CSceneGeneralFragmentExchange : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralFragmentExchange";
    static constexpr const char* kForm = "form_general_fragment_exchange";
    static constexpr int kConfirmBox = 59;
    static constexpr const char* kExchangedEvent = "SceneEventGeneralFragment";
    // A general's fragments are the item of its id in this category.
    static constexpr int kFragmentCategory = 3;

private:
    std::set<int> m_selection;
    // Item id -> the count the selection trades for.
    std::map<int, int> m_preview;
    // The listed general ids, in list order.
    std::vector<int> m_listed;

    void FillList();
    void FillMarks();
    void FillPreview();
    void Toggle(int generalId);
    void SelectAll();
    void AskToExchange();
    void Exchange();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    const std::vector<int>& GetListed() const { return m_listed; }
    const std::set<int>& GetSelection() const { return m_selection; }
    const std::map<int, int>& GetPreview() const { return m_preview; }
};
