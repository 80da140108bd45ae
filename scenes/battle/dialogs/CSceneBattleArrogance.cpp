/*
 * Shows how far the player's arrogance, read from the faction's feat value, has come through the
 * levels of its conquest role. OnEntry collects the role's rows into m_levels as ranges, asks
 * CurrentLevel which one is reached, and then adds one bar and one info item per level. The info
 * button opens a tip at the last touch and changes nothing in the dialog.
 */
#include "battle/dialogs/CSceneBattleArrogance.h"

#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "data/ConquestTables.h"
#include "dialogs/CSceneTip.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneBattleArrogance::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_info",
                     &CSceneBattleArrogance::GuiEvent_OnBtnInfoClick);
    return true;
}

bool CSceneBattleArrogance::Exit(CKernel* /*kernel*/) { return true; }

const SConquestFeatRankSetting* CSceneBattleArrogance::CurrentLevel(const std::vector<SLevel>& levels,
                                                                    int value) {
    const SConquestFeatRankSetting* current = nullptr;
    // There is no early exit: a later level overrides an earlier one, so the levels must be in
    // rising order. With thresholds 0, 100 and 300 a value of 150 ends on the 100 row, and a value
    // equal to a threshold already counts as reached.
    for (const SLevel& level : levels) {
        if (level.lower <= value) current = level.row;
    }
    return current;
}

bool CSceneBattleArrogance::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_battle_arrogance", true)) return false;
    m_levels.clear();
    auto* bars = FindChild<CRepeater>(m_form, "rpt_bar");
    auto* infos = FindChild<CRepeater>(m_form, "rpt_info");
    // Emptied before the faction is checked, so a dialog opened without a player faction shows no
    // rows instead of the form's sample items or old ones.
    if (bars != nullptr) bars->SetItemCount(0, true);
    if (infos != nullptr) infos->SetItemCount(0, true);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    // Still returns true: the dialog opens, just without value or levels.
    if (faction == nullptr || m_kernel->GetDataSystem() == nullptr) return true;
    const int value = faction->GetFeat();
    SetRawText(FindChild(m_form, "lbl_cur"), FormatLocal(m_kernel, "cur_arrogance", {value}));
    const int kind = RoleKindOf(m_kernel, faction);
    // Kind 0 means the faction has no role row, so no level is collected.
    if (kind > 0) {
        for (const SConquestFeatRankSetting* row :
             GetDataTable<SConquestFeatRankTable>(*m_kernel->GetDataSystem()).List) {
            if (row->NeedRole != kind) continue;
            // Each row closes the range of the one before it, and the last keeps MaxFeat as its
            // upper end. Thresholds 0, 100 and 300 with MaxFeat 500 give 0-100, 100-300 and
            // 300-500. This needs the table rows of one role in rising NeedFeat order.
            if (!m_levels.empty()) m_levels.back().upper = row->NeedFeat;
            m_levels.push_back({row, row->NeedFeat, faction->GetProps().MaxFeat});
        }
    }
    const SConquestFeatRankSetting* current = CurrentLevel(m_levels, value);
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const SLevel& level = m_levels[i];
        const int index = static_cast<int>(i);
        if (CRepeaterItem* bar = bars != nullptr ? bars->AddItems(1) : nullptr) {
            SetRawText(FindChild(bar, "lbl_bar_value"), Format("%d", level.lower));
            // Images are numbered by the level's position in m_levels, while the texts below use
            // the row's Id; the two need not match.
            SetImageOf(bar, "img_bar_back", Format("ui_arrogance_bar_%d.png", index));
            if (CElement* mask = FindChild(bar, "gbox_bar_mask")) {
                if (value < level.lower) {
                    mask->SetWidth(0.0f);
                } else if (value >= level.upper) {
                    mask->SetWidth(kBarWidth);
                } else if (level.upper - level.lower > 0) {
                    // The bar fills by the share of this level's own range. A value of 150 in the
                    // range 100-300 gives 50 / 200 * 210 = 52.5. The cast to float comes before
                    // the division, which would otherwise truncate to 0.
                    mask->SetWidth(static_cast<float>(value - level.lower) /
                                   static_cast<float>(level.upper - level.lower) * kBarWidth);
                }
            }
        }
        CRepeaterItem* info = infos != nullptr ? infos->AddItems(1) : nullptr;
        if (info == nullptr) continue;
        // Below the first threshold current is null, so no level matches and all of them are drawn
        // grey.
        const bool isCurrent = level.row == current;
        SetTextKey(FindChild(info, "lbl_name"), Format("arrogance_name_%d", level.row->Id));
        if (auto* back = FindChild<CImage>(info, "img_info_back")) {
            SetImageName(back,
                         isCurrent ? Format("ui_arrogance_back_%d.png", index) : "ui_arrogance_back_0.png");
            back->SetGray(!isCurrent);
        }
        auto* effects = FindChild<CRepeater>(info, "rpt_desc");
        if (effects != nullptr) effects->SetItemCount(0, true);
        SetVisibleOf(info, "lbl_nothing", false);
        if (level.row->GainBuffIds.empty()) {
            SetVisibleOf(info, "lbl_nothing", true);
            // A level without buffs shows the "nothing" label and skips the effect lines, whose
            // repeater was emptied above.
            continue;
        }
        // Three lines are added whatever the number of buff ids, so each level with buffs needs
        // three pairs of texts: a row with Id 2 uses "arrogance_2_0" to "arrogance_2_2" and the
        // matching "arrogance_desc_" keys.
        for (int j = 0; j < 3 && effects != nullptr; ++j) {
            CRepeaterItem* line = effects->AddItems(1);
            if (line == nullptr) break;
            const uint32_t colour = isCurrent ? kCurrentColour : kOtherColour;
            CElement* name = FindChild(line, "lbl_buff_name");
            CElement* desc = FindChild(line, "lbl_buff_desc");
            SetTextKey(name, Format("arrogance_%d_%d", level.row->Id, j));
            SetTextKey(desc, Format("arrogance_desc_%d_%d", level.row->Id, j));
            SetLabelColour(name, colour);
            SetLabelColour(desc, colour);
        }
    }
    return true;
}

void CSceneBattleArrogance::OnExit() { UnloadForm(); }

void CSceneBattleArrogance::GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* /*sender*/,
                                                    CSceneBase* /*scene*/) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()));
    // The cast also gives null when OpenScene returned no scene, so one check covers both a failed
    // open and a wrong type.
    if (tip == nullptr) return;
    const auto& touch = CGuiManager::GetInstance()->GetLastTouch();
    tip->ShowNameTip("arrogance_tip", touch.x, touch.y, true, 300.0f, 0.0f, 1);
}
