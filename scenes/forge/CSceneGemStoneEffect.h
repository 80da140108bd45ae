#pragma once

#include <vector>

#include "CSceneBase.h"

class CItemBank;
class CItemStorage;
struct SGemstoneFormulaSetting;
struct SItemSetting;

// "SceneGemStoneEffect" (window "form_gemstone_effect"): the handbook of gem
// stone formulas for a piece (pointer item setting): the formulas the held
// stones can fill first, then the others, each group in table order.
// Main thread only.
class CSceneGemStoneEffect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGemStoneEffect";
    static constexpr const char* kForm = "form_gemstone_effect";

    struct SRow {
        const SGemstoneFormulaSetting* formula = nullptr;
        bool satisfiable = false;
        // Per listed type: whether a held stone was chosen for it.
        std::vector<bool> held;
    };

private:
    const SItemSetting* m_item = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_bag = nullptr;
    const SGemstoneFormulaSetting* m_selected = nullptr;
    const SGemstoneFormulaSetting* m_current = nullptr;
    std::vector<SRow> m_rows;

    void FillRow(CElement* element, const SRow& row);
    void RefreshAutoButton();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // The rows, satisfiable first; the list drawn.
    void BuildFormulaTable();
    void SelectFormula(int formulaId);
    bool AutoFill();

    const std::vector<SRow>& GetRows() const { return m_rows; }
    const SGemstoneFormulaSetting* GetSelected() const { return m_selected; }
};
