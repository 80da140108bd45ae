#pragma once

#include <map>
#include <vector>

#include "CSceneTmpForm.h"

class CDataSystem;
class CGeneralBank;
struct SGeneralSetting;

// "SceneGeneralHandbook" (form "form_general_handbook", full screen with the
// top bar): the generals a player can obtain, in tabs by quality (5 down to
// 2), each head locked until the general is owned and marked when it has
// skins; a head opens the general's information. Opened by the lucky draw
// without arguments. The general bank is the corps'; main thread only.
class CSceneGeneralHandbook : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneGeneralHandbook";
    static constexpr const char* kForm = "form_general_handbook";
    static constexpr int kTabQualities[] = {5, 4, 3, 2};
    // The lucky-draw pool and the source type whose generals make the catalogue.
    static constexpr int kCataloguePool = 0;
    static constexpr int kCatalogueSource = 3;

    using TCatalogue = std::map<int, std::vector<const SGeneralSetting*>>;
    // The generals of pool 0 in table order (once per row), then those of
    // source type 3, each under its quality.
    static TCatalogue BuildCatalogue(const CDataSystem& data);

private:
    CGeneralBank* m_bank = nullptr;
    int m_tab = 5;
    TCatalogue m_catalogue;

    void FillTabs();
    void FillList();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    int GetTab() const { return m_tab; }
    const TCatalogue& GetCatalogue() const { return m_catalogue; }
    void SelectTab(int quality);
    void OpenGeneral(int generalId);
};
