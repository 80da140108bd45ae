/*
 * Fills one form with a troop's details from either of two sources. OnEntry reads the mode and
 * sends control to ShowBattleTroop, which copies figures from a live battle troop, or to
 * ShowLevelled, which computes them from the data tables and the player's troop store. Both gather
 * the figures in a TroopPropertyValues, keep the strengths for the getters and hand the values to
 * the same row builder. The form is filled once on entry, so later changes in a battle are not
 * followed.
 */
#include "troops/CSceneTroopInfo.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/TroopBuilders.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CTroopBank.h"
#include "troops/TroopScreens.h"
#include "util/IVarSet.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetTextKey;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kLevelMode = 1;
constexpr int kBattleMode = 2;
constexpr int kPlainNoBackMode = 3;
// A troop category, unrelated to the mode above that has the same value.
constexpr int kBuildingCategory = 3;
constexpr float kAttrTipWidth = 300.0f;

}  // namespace

bool CSceneTroopInfo::Init(CKernel* kernel) {
    m_store = TroopScreens::TroopStore(kernel);
    RegisterGuiEvent(kClick, "btn_attr", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender != nullptr && sender->GetTag() >= 1)
            PublicMethod::ShowTroopAttributeTip(kernel, sender, sender->GetTag(), kAttrTipWidth, 0.0f);
    });
    RegisterGuiEvent(kClick, "btn_prop_tips", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        // The property index is the tag of the row around the button, not of the button itself. It
        // counts from 0, so -1 stands for no row and shows no tip.
        CElement* row = sender != nullptr ? sender->GetParent() : nullptr;
        const int index = row != nullptr ? row->GetTag() : -1;
        if (index >= 0) PublicMethod::ShowTroopPropertyTip(kernel, sender, index);
    });
    return true;
}

bool CSceneTroopInfo::Exit(CKernel* /*kernel*/) { return true; }

// Fails only when the form cannot be loaded. A missing or unknown mode, or too few arguments,
// leaves the form open but unfilled.
bool CSceneTroopInfo::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    const int count = arguments.GetCount();
    if (count < 1) return true;
    m_mode = arguments.GetInt(0);
    if (m_mode == kBattleMode) {
        // The pointer's type is not checked, so the caller must pass a CBattleTroopInfo in this
        // place.
        if (count >= 2) m_battleTroop = static_cast<const CBattleTroopInfo*>(arguments.GetPointer(1));
        ShowBattleTroop();
        return true;
    }
    // Mode 1 can do without a level, which then counts as 0, while modes 0 and 3 need one. So (1,
    // 7, 1) shows troop 7, but (0, 7, 1) shows nothing.
    const int needed = m_mode == kLevelMode ? 3 : 4;
    if (m_mode < 0 || m_mode > kPlainNoBackMode || count < needed) return true;
    m_troopId = arguments.GetInt(1);
    m_size = arguments.GetInt(2);
    m_level = count >= 4 ? arguments.GetInt(3) : 0;
    if (m_mode == kLevelMode && count >= 5)
        m_general = static_cast<const CBankGeneralInfo*>(arguments.GetPointer(4));
    ShowLevelled();
    return true;
}

void CSceneTroopInfo::OnExit() { UnloadForm(); }

void CSceneTroopInfo::ShowLevelled() {
    // Set before the checks below, so the description appears even when the troop's row is not
    // found.
    SetTextKey(FindElement("lbl_desc"), Format("troop_desc_%d", m_troopId));
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const STroopSetting* troop = TroopScreens::TroopRow(data, m_troopId);
    if (troop == nullptr || m_store == nullptr) return;
    const STroopLevelSetting* row = GetTroopSetting(*data, m_troopId, m_level);
    CElement* card = FindElement("gbox_troop_card");
    const bool plain = m_mode != kLevelMode;
    // In the plain modes the card shows the level the player has reached, while the property rows
    // use the level passed in. Asked for level 5 with level 3 reached, the card says 3 and the
    // rows describe 5.
    const int cardLevel = plain ? TroopScreens::ReachedLevel(data, m_store, m_troopId) : m_level;
    PublicMethod::FillTroopCard(card, troop, "", cardLevel, m_size, nullptr, m_mode != kPlainNoBackMode);
    PublicMethod::SetImageOf(card, "img_troop_icon", troop->Icon);
    if (m_mode == kPlainNoBackMode) PublicMethod::SetVisibleOf(card, "img_troop_level_back", false);
    PublicMethod::TroopPropertyValues values;
    values.TroopId = m_troopId;
    PublicMethod::ComputeTroopProperties(m_kernel, troop, row, values, m_size, plain ? nullptr : m_general);
    // A ship under a general takes its current strength from the general's first troop, if that is
    // a land troop. The ship's maximum stays its own: a ship at 500 of 500 with a land troop at
    // 320 shows 320 of 500.
    if (!plain && m_general != nullptr && TroopScreens::IsShip(*troop) && !m_general->GetTroopIds().empty()) {
        const int landId = m_general->GetTroopIds().front();
        const STroopSetting* land = TroopScreens::TroopRow(data, landId);
        if (land != nullptr && !TroopScreens::IsShip(*land)) {
            PublicMethod::TroopPropertyValues landValues;
            landValues.TroopId = landId;
            // The land troop is computed at its own reached level, because m_level belongs to the
            // ship.
            PublicMethod::ComputeTroopProperties(
                m_kernel, land, GetTroopSetting(*data, landId, TroopScreens::ReachedLevel(data, m_store, landId)),
                landValues, m_size, m_general);
            values.StrengthCurrent = landValues.StrengthCurrent;
        }
    }
    m_shownStrength = values.StrengthCurrent;
    m_shownStrengthMax = values.StrengthMax;
    PublicMethod::FillTroopPropertyRows(m_kernel, GetForm(), values, true);
    PublicMethod::FillTroopAttributeIcons(m_kernel, GetForm(), row);
    if (plain && troop->Category == kBuildingCategory) SetTitle(Format("troop_name_%d", m_troopId));
}

// Nothing is computed from level tables here: strength and morale come from the legion, the other
// figures from the troop itself. A null troop or setting leaves the form unfilled.
void CSceneTroopInfo::ShowBattleTroop() {
    if (m_battleTroop == nullptr) return;
    const STroopSetting* troop = m_battleTroop->GetSetting();
    if (troop == nullptr) return;
    SetTextKey(FindElement("lbl_desc"), Format("troop_desc_%d", troop->Id));
    const CBattleLegionInfo& legion = m_battleTroop->GetLegion();
    CElement* card = FindElement("gbox_troop_card");
    PublicMethod::FillTroopCard(card, troop, "", m_battleTroop->GetLevel(), 1, nullptr, true);
    PublicMethod::SetImageOf(card, "img_troop_icon", troop->Icon);
    PublicMethod::TroopPropertyValues values;
    values.TroopId = troop->Id;
    values.StrengthCurrent = legion.GetStrength();
    values.StrengthMax = legion.GetMaxStrength();
    values.AttackMin = m_battleTroop->GetMinAttack();
    values.AttackMax = m_battleTroop->GetMaxAttack();
    values.Defence = m_battleTroop->GetDefence();
    values.CriticalPercent = m_battleTroop->GetCriticalPercent();
    values.MoraleCurrent = legion.GetMorale();
    // The maximum is a shared constant; only the current morale is read from the legion.
    values.MoraleMax = PublicMethod::kTroopMorale;
    values.FoodCost = m_battleTroop->GetFoodUpkeep();
    values.RangeMin = m_battleTroop->GetMinRange();
    values.RangeMax = m_battleTroop->GetMaxRange();
    values.Mobility = m_battleTroop->GetMobility();
    values.IsKind3 = troop->Category == kBuildingCategory;
    m_shownStrength = values.StrengthCurrent;
    m_shownStrengthMax = values.StrengthMax;
    PublicMethod::FillTroopPropertyRows(m_kernel, GetForm(), values, true);
    PublicMethod::FillTroopAttributeIcons(m_kernel, GetForm(), m_battleTroop->GetLevelSetting());
}
