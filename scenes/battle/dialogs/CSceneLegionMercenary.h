#pragma once

#include <map>
#include <vector>

#include "CSceneBase.h"
#include "controller/CBattleGameController.h"

class CBattleAreaInfo;
class CBattleLegionInfo;
class CRepeater;
class CRepeaterItem;
class CScrollViewer;
struct STroopSetting;

// The troops an area can hire ("SceneLegionMercenary", form
// "form_legion_mercenary"): a new legion on an empty area, a new ship for
// the legion standing there. Taps on the selected land troop step its size
// 1 -> 2 -> 3 -> 1 with a card animation. Argument 0 is the area.
class CSceneLegionMercenary : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLegionMercenary";
    static constexpr int kLandCategory = 1;
    static constexpr int kShipCategory = 2;
    static constexpr int kMaxSize = 3;

    // One troop the area can hire, as the list shows it.
    struct SRow {
        SRecruitTroopSum sum;
        // The troop stock one unit takes (mercenary rows); 0: paid in resources.
        int unitCost = 0;
        // 0 free, 1 facility missing, 2 chapter still closed.
        int lockReason = 0;
    };

private:
    CBattleLegionInfo* m_legion = nullptr;
    CBattleAreaInfo* m_area = nullptr;
    CRepeater* m_troopList = nullptr;
    CScrollViewer* m_troopScroll = nullptr;
    int m_selectedTroopId = 0;
    std::vector<SRow> m_rows;
    std::map<int, int> m_sizeByTroop;
    bool m_animating = false;

    static void GuiEvent_OnBtnTroopClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPropTipsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneralInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAttrClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const SRow* FindRow(int troopId) const;
    CRepeaterItem* FindItem(int troopId) const;
    int GetRecruitLevel(const STroopSetting& troop) const;
    void RebuildList();
    void FillItem(CRepeaterItem* item, const SRow& row);
    void ShowSelected(CRepeaterItem* item, const SRow& row);
    void LeaveItem(CRepeaterItem* item, const SRow& row);
    void RefreshCost();
    void AnimateSize(CRepeaterItem* item, int oldSize, int newSize);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    int GetSelectedTroopId() const { return m_selectedTroopId; }
    int GetSize(int troopId) const;
    bool IsAnimating() const { return m_animating; }
    const std::vector<SRow>& GetRows() const { return m_rows; }
};
