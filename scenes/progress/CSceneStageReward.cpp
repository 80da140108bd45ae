/*
 * Shows two reward tracks as tabs, each a list of rows unlocked by score, with a normal and a
 * special part per row. Rebuild is the centre: it reloads the rows of the current tab, measures
 * the level from the entity's score and refills the panel, the list and the buttons. Claims go
 * through the entity, which decides what may be taken. Claims and the scene event only raise
 * m_rebuild, and the next update does the work without moving the list, whereas entry and a tab
 * change rebuild at once and scroll.
 */
#include "progress/CSceneStageReward.h"

#include <algorithm>

#include "CElement.h"
#include "CGuiManager.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityStageReward.h"
#include "progress/ProgressTools.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kTracks = 2;
// A row id modulo this number is its level: id 207 is level 7.
constexpr int kLevelOfId = 100;

// The part a claim button belongs to: the special part's button sits in "group_item2".
int PartOf(const CElement* sender) {
    // Climbs from the button towards the root until a known group is met. The result is 0 for a
    // null sender or a button outside both groups, and ClaimRow refuses that value.
    for (const CElement* at = sender; at != nullptr; at = at->GetParent()) {
        if (at->GetId() == "group_item2") return CEntityStageReward::kSpecialPart;
        if (at->GetId() == "group_item") return CEntityStageReward::kNormalPart;
    }
    return 0;
}

void FillPart(CKernel* kernel, CElement* group, const SBag& bag, int id, int status, int part, bool reached,
              bool can) {
    if (group == nullptr) return;
    group->SetVisible(!bag.IsEmpty());
    if (auto* grid = FindChild<CRepeater>(group, "rpt_items")) {
        // Emptied first so that no card from an earlier fill of this row remains.
        grid->SetItemCount(0, true);
        PublicMethod::FillBagRewardGrid(kernel, grid, &bag);
    }
    // The status is a bit mask with one bit per part, so both parts of a row can be taken
    // independently.
    const bool taken = (status & part) != 0;
    SetVisibleOf(group, "img_lock", !reached);
    SetVisibleOf(group, "img_got", taken);
    if (CElement* button = FindChild(group, "btn_get_reward")) {
        button->SetTag(id);
        // Visibility follows score and status, while enabling follows the entity's answer, so a
        // reached part that may not be claimed shows a disabled button.
        button->SetVisible(reached && !taken);
        button->SetEnable(can);
    }
}

}  // namespace

std::vector<const SStageRewardSetting*> CSceneStageReward::TrackRows(CKernel* kernel, int type) {
    std::vector<const SStageRewardSetting*> rows;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return rows;
    const auto& byType = GetDataTable<SStageRewardTable>(*data).ByType;
    if (const auto found = byType.find(type); found != byType.end()) {
        for (const SStageRewardSetting* row : found->second) rows.push_back(row);
    }
    return rows;
}

CSceneStageReward::SLevel CSceneStageReward::MeasureLevel(const std::vector<const SStageRewardSetting*>& rows,
                                                          int score) {
    SLevel level;
    level.score = score;
    // The scan runs to the end and the last row within the score wins. With row scores 100, 250
    // and 400, a score of 300 gives index 1, start 250 and next 400. A score that reaches no row
    // leaves index, level and start at their defaults.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[static_cast<size_t>(i)]->Score <= score) level.index = i;
    }
    if (level.index >= 0) {
        const SStageRewardSetting* current = rows[static_cast<size_t>(level.index)];
        level.level = current->Id % kLevelOfId;
        level.start = current->Score;
    }
    const size_t next = static_cast<size_t>(level.index + 1);
    // On the last row next equals start, and FillLevelPanel relies on that zero span to draw a
    // full bar.
    level.next = next < rows.size() ? rows[next]->Score : level.start;
    return level;
}

bool CSceneStageReward::Init(CKernel* kernel) {
    m_entity = Progress::EntityOf<CEntityStageReward>(kernel, CEntityStageReward::kName);
    // Builds a click handler bound to one tab number. Pressing the tab already shown does nothing,
    // so the scroll position survives.
    const auto tab = [](int index) {
        return [index](CKernel*, CElement*, CSceneBase* scene) {
            auto* self = static_cast<CSceneStageReward*>(scene);
            if (self->m_tab == index) return;
            self->m_tab = index;
            self->Rebuild(true);
        };
    };
    RegisterGuiEvent(kClick, "btn_tab1", tab(1));
    RegisterGuiEvent(kClick, "btn_tab2", tab(2));
    RegisterGuiEvent(kClick, "btn_info", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
        if (tip == nullptr) return;
        const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
        const int tab = static_cast<CSceneStageReward*>(scene)->m_tab;
        tip->ShowTextTip(tab == 1 ? "stage_reward_score_tips_1" : "stage_reward_score_tips_2", touch.x,
                         touch.y, true, 1, 0);
    });
    RegisterGuiEvent(kClick, "btn_get_reward", [](CKernel*, CElement* sender, CSceneBase* scene) {
        static_cast<CSceneStageReward*>(scene)->ClaimRow(sender);
    });
    RegisterGuiEvent(kClick, "btn_get_all", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneStageReward*>(scene)->ClaimAll();
    });
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    SubscribeSceneEvent("SceneEvent_StageReward", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneStageReward*>(user)->m_rebuild = true;
    });
    return true;
}

bool CSceneStageReward::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_tab = 1;
    Rebuild(true);
    return true;
}

void CSceneStageReward::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_rebuild) return;
    m_rebuild = false;
    Rebuild(false);
}

void CSceneStageReward::Rebuild(bool scroll) {
    // Must come first: the level, the list, AnyClaimable and ClaimAll all work on m_rows, which
    // has to match m_tab.
    m_rows = TrackRows(m_kernel, m_tab);
    const SLevel level = MeasureLevel(m_rows, m_entity != nullptr ? m_entity->GetScore(m_tab) : 0);
    for (int tab = 1; tab <= kTracks; ++tab) {
        CElement* button = FindElement(PublicMethod::Format("btn_tab%d", tab));
        SetVisibleOf(button, "img_sel", tab == m_tab);
        // Asked for both tabs, so the dot also points to rewards on the track not shown.
        SetVisibleOf(button, "img_red_dot", m_entity != nullptr && m_entity->HasClaimableReward(tab));
    }
    FillLevelPanel(level);
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_reward"));
    if (list == nullptr) return;
    list->SetItemCount(static_cast<int>(m_rows.size()), true);
    int firstClaimable = -1;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const SStageRewardSetting& row = *m_rows[static_cast<size_t>(i)];
        FillRow(list->GetItem(i), row, level);
        const bool claimable =
            m_entity != nullptr && (m_entity->CanClaim(row.Id, CEntityStageReward::kNormalPart) ||
                                    m_entity->CanClaim(row.Id, CEntityStageReward::kSpecialPart));
        if (claimable && firstClaimable < 0) firstClaimable = i;
    }
    SetVisibleOf(m_form, "btn_get_all", AnyClaimable());
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_reward"));
    if (!scroll || viewer == nullptr) return;
    // Prefers the first row with something to claim, then the current level's row, and the top
    // when no level is reached.
    const int target = firstClaimable >= 0 ? firstClaimable : std::max(level.index, 0);
    // ScrollBy is relative, so the list returns to its start first. Target row 4 with items 120
    // high then moves it by 480.
    viewer->ScrollToStart(1, true);
    viewer->ScrollBy({0.0f, static_cast<float>(target) * list->GetItemHeight()}, true);
}

void CSceneStageReward::FillLevelPanel(const SLevel& level) {
    CElement* panel = FindElement("group_level");
    if (panel == nullptr) return;
    // Capped so the text never exceeds its maximum: a score of 520 with the last row at 400 reads
    // 400/400.
    const int shown = std::min(level.score, level.next);
    PublicMethod::SetRawText(FindChild(panel, "lbl_level"), PublicMethod::Format("Lv.%d", level.level));
    PublicMethod::SetRawText(FindChild(panel, "lbl_exp"),
                             PublicMethod::Format("Exp: %d/%d", shown, level.next));
    const float span = static_cast<float>(level.next - level.start);
    const float filled = static_cast<float>(std::max(shown - level.start, 0));
    // The span test guards the division. With score 300, start 250 and next 400 the bar shows 50
    // of 150; a span of 0 is drawn as 1 of 1 in the high style.
    const int style = span > 0.0f && filled / span < kLowFill ? Progress::kStyleLow : Progress::kStyleHigh;
    Progress::SetProgressBars(panel, style, span > 0.0f ? span : 1.0f, span > 0.0f ? filled : 1.0f);
}

void CSceneStageReward::FillRow(CElement* item, const SStageRewardSetting& row, const SLevel& level) {
    const int rowLevel = row.Id % kLevelOfId;
    PublicMethod::SetRawText(FindChild(item, "lbl_permit_lv"), PublicMethod::Format("Lv.%d", rowLevel));
    const bool reached = row.Score <= level.score;
    const int status = m_entity != nullptr ? m_entity->GetStatus(row.Id) : 0;
    // Works on a copy, because Add would otherwise change the shared table row. Both special bags
    // appear as one part and are claimed together.
    SBag special = row.SpecialRewardNums;
    special.Add(row.SpecialRewardNums2);
    FillPart(m_kernel, FindChild(item, "group_item"), row.NormalRewardNums, row.Id, status,
             CEntityStageReward::kNormalPart, reached,
             m_entity != nullptr && m_entity->CanClaim(row.Id, CEntityStageReward::kNormalPart));
    FillPart(m_kernel, FindChild(item, "group_item2"), special, row.Id, status,
             CEntityStageReward::kSpecialPart, reached,
             m_entity != nullptr && m_entity->CanClaim(row.Id, CEntityStageReward::kSpecialPart));
}

// Covers only the rows of the current tab, the same ones ClaimAll goes through, so the button
// appears only when that tab has something to claim.
bool CSceneStageReward::AnyClaimable() const {
    if (m_entity == nullptr) return false;
    for (const SStageRewardSetting* row : m_rows) {
        if (m_entity->CanClaim(row->Id, CEntityStageReward::kNormalPart) ||
            m_entity->CanClaim(row->Id, CEntityStageReward::kSpecialPart))
            return true;
    }
    return false;
}

void CSceneStageReward::ClaimRow(CElement* sender) {
    const int part = PartOf(sender);
    if (m_entity == nullptr || sender == nullptr || part == 0) return;
    SBag bag;
    // A refused claim ends here, with no popup and no rebuild.
    if (!m_entity->Claim(sender->GetTag(), part, &bag)) return;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(bag);
    // Deferred to the next update, so the row holding the pressed button is not refilled while its
    // click is still being handled.
    m_rebuild = true;
}

void CSceneStageReward::ClaimAll() {
    if (m_entity == nullptr) return;
    SBag all;
    const int score = m_entity->GetScore(m_tab);
    for (const SStageRewardSetting* row : m_rows) {
        // Stopping at the first unreached row relies on rows sorted by rising score; a lower score
        // further down would be skipped.
        if (row->Score > score) break;
        for (int part : {CEntityStageReward::kNormalPart, CEntityStageReward::kSpecialPart}) {
            // A fresh bag per part keeps each claim separate, and only successful ones are added
            // to the total, which is shown in a single popup.
            SBag bag;
            if (m_entity->CanClaim(row->Id, part) && m_entity->Claim(row->Id, part, &bag)) all.Add(bag);
        }
    }
    if (all.IsEmpty()) return;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(all);
    m_rebuild = true;
}
