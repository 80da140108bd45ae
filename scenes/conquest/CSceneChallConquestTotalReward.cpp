/*
 * Shows a conquest's cumulative score rewards as a vertical list beside a progress bar and lets
 * the player claim them one at a time or all together. OnEntry loads the reward rows, builds list
 * items and bar nodes from them, and stores row ids as tags that the click handlers and
 * RefreshMarks read back later. The corps decides what can be claimed and holds the claimed
 * records, so the scene keeps no claim state of its own. Both claim paths end in Claimed, which
 * redraws the marks, shows the reward, saves and raises the change event.
 */
#include "conquest/CSceneChallConquestTotalReward.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kBelowColour = 0xffffffff;
constexpr uint32_t kReachedColour = 0xff1dc7ff;

// The cast is unchecked, so these handlers must stay registered by this scene alone.
CSceneChallConquestTotalReward* Self(CSceneBase* scene) {
    return static_cast<CSceneChallConquestTotalReward*>(scene);
}

// The bag's cells in order: gold, medals, then each listed item with a count.
std::vector<std::pair<int, int>> CellsOf(const SBag& bag) {
    std::vector<std::pair<int, int>> cells;
    if (bag.GetCounter(2) > 0) cells.emplace_back(kGoldItemId, bag.GetCounter(2));
    if (bag.GetCounter(1) > 0) cells.emplace_back(kMedalItemId, bag.GetCounter(1));
    for (const SIntTriple& item : bag.Items) {
        if (item.Count > 0) cells.emplace_back(item.Id, item.Count);
    }
    return cells;
}

}  // namespace

// Heights depend on the number of rows, not on their scores. With 5 rows of height 100, line is 4
// * 100 - 10 = 390 and content is 5 * 100 + 50 = 550. With no rows, steps is 0, so line and go are
// both 0.
CSceneChallConquestTotalReward::SBar CSceneChallConquestTotalReward::ComputeBar(int total, int rows,
                                                                                float rowHeight) {
    SBar bar;
    const float steps = static_cast<float>(std::max(rows - 1, 0));
    bar.line = std::max(steps * rowHeight - 10.0f, 0.0f);
    // The integer division makes the bar jump a whole row at a time. A quotient of 3 at height 100
    // gives 200, the top of the third row; a total below one step gives -100, clamped to 0. The
    // bar matches the list when row i, counted from 1, needs i * kPointsPerStep points.
    bar.go = std::clamp(static_cast<float>(total / kPointsPerStep - 1) * rowHeight, 0.0f, steps * rowHeight);
    bar.content = static_cast<float>(rows) * rowHeight + 50.0f;
    return bar;
}

bool CSceneChallConquestTotalReward::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "btn_get_item",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) { ShowItemTipById(kernel, sender); });
    RegisterGuiEvent(kClick, "btn_get_reward", &CSceneChallConquestTotalReward::OnClaimClick);
    RegisterGuiEvent(kClick, "btn_get_all_reward", &CSceneChallConquestTotalReward::OnClaimAllClick);
    return true;
}

bool CSceneChallConquestTotalReward::Exit(CKernel* /*kernel*/) { return true; }

// Expects the conquest id as argument 0 and returns false without it or when the form fails to
// load. If either repeater is missing, it still returns true but fills in nothing.
bool CSceneChallConquestTotalReward::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true) || arguments.GetCount() < 1) return false;
    m_conquestId = arguments.GetInt(0);
    m_rows.clear();
    if (const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr)
        GetConquestScoreRewards(*data, m_conquestId, m_rows);
    // List items and bar nodes are added in this order, so ids must rise with the scores for the
    // bar to read correctly.
    std::sort(m_rows.begin(), m_rows.end(),
              [](const SConquestScoreRewardSetting* a, const SConquestScoreRewardSetting* b) {
                  return a->Id < b->Id;
              });
    auto* scores = dynamic_cast<CRepeater*>(FindElement("rpt_score"));
    auto* nodes = dynamic_cast<CRepeater*>(FindElement("rpt_bar_node"));
    if (scores == nullptr || nodes == nullptr) return true;
    // Emptying both repeaters first keeps a repeated entry from appending to the old rows.
    scores->SetItemCount(0, true);
    nodes->SetItemCount(0, true);
    const float h = scores->GetItemHeight();
    const int total = m_corps != nullptr ? m_corps->GetChallConquestTotalScore(m_conquestId) : 0;
    if (m_kernel != nullptr)
        SetRawText(FindElement("lbl_cur_total_score"), m_kernel->FormatText("challenge_total_score", total));
    for (const SConquestScoreRewardSetting* row : m_rows) {
        CElement* item = scores->AddItems(1);
        CElement* node = nodes->AddItems(1);
        if (node != nullptr) {
            auto* number = FindChild<CLabel>(node, "lbl_no");
            SetRawText(number, Format("%d", row->TotalScore));
            // A total equal to the row's score already counts as reached.
            if (number != nullptr)
                number->SetTextColor(total < row->TotalScore ? kBelowColour : kReachedColour);
        }
        if (item == nullptr) continue;
        // RefreshMarks finds the row through this tag, not through the item's position.
        item->SetTag(row->Id);
        const bool claimable = m_corps != nullptr && m_corps->CanClaimTotalScoreReward(row->Id);
        if (CElement* button = FindChild<CElement>(item, "btn_get_reward")) {
            // OnClaimClick receives just the button, so the button needs its own copy of the row
            // id.
            button->SetTag(row->Id);
            button->SetVisible(claimable);
        }
        auto* cells = FindChild<CRepeater>(item, "rpt_reward");
        if (cells == nullptr) continue;
        cells->SetItemCount(0, true);
        for (const auto& [id, count] : CellsOf(row->RewardNums)) {
            if (CElement* cell = cells->AddItems(1)) FillRewardItemCellById(m_kernel, cell, id, count);
        }
    }
    const SBar bar = ComputeBar(total, static_cast<int>(m_rows.size()), h);
    if (CElement* line = FindElement("img_line")) line->SetHeight(bar.line);
    if (CElement* go = FindElement("img_go")) go->SetHeight(bar.go);
    if (CElement* content = FindElement("group_content")) content->SetHeight(bar.content);
    // Must come after the loop, since it walks the reward cells created there.
    RefreshMarks();
    RefreshClaimAll();
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

// Sets the marks on existing cells without rebuilding the list, so it can run again after each
// claim.
void CSceneChallConquestTotalReward::RefreshMarks() {
    auto* scores = dynamic_cast<CRepeater*>(FindElement("rpt_score"));
    if (scores == nullptr) return;
    for (int i = 0; i < scores->GetItemCount(); ++i) {
        CElement* item = scores->GetItem(i);
        auto* cells = item != nullptr ? FindChild<CRepeater>(item, "rpt_reward") : nullptr;
        if (cells == nullptr) continue;
        const int rowId = item->GetTag();
        const bool claimable = m_corps != nullptr && m_corps->CanClaimTotalScoreReward(rowId);
        const bool claimed = m_corps != nullptr && m_corps->GetChallengeRecords().IsTotalRewardClaimed(rowId);
        for (int j = 0; j < cells->GetItemCount(); ++j) {
            CElement* cell = cells->GetItem(j);
            // Exactly one of the three marks shows: claimable wins, then claimed, and a row that
            // is neither shows the lock.
            SetVisibleOf(cell, "img_sel", claimable);
            SetVisibleOf(cell, "img_ok", !claimable && claimed);
            SetVisibleOf(cell, "img_lock", !claimable && !claimed);
        }
    }
}

// With no corps or no rows, any stays false and the button is disabled.
void CSceneChallConquestTotalReward::RefreshClaimAll() {
    bool any = false;
    for (const SConquestScoreRewardSetting* row : m_rows)
        any = any || (m_corps != nullptr && m_corps->CanClaimTotalScoreReward(row->Id));
    if (CElement* button = FindElement("btn_get_all_reward")) button->SetEnable(any);
}

// Call this after the corps has recorded the claim, because both refreshes read their state back
// from it. The event goes out last, once the save call has been made.
void CSceneChallConquestTotalReward::Claimed(const SBag& bag) {
    RefreshMarks();
    RefreshClaimAll();
    if (m_corps != nullptr) m_corps->ShowBagReward(bag);
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    RaiseSceneEvent(kChangedEvent, nullptr);
}

// Checks the corps again at click time rather than relying on the button's visibility. Returns
// true once the claim has gone through and Claimed has run.
bool CSceneChallConquestTotalReward::ClaimRow(int rowId) {
    if (m_corps == nullptr || !m_corps->CanClaimTotalScoreReward(rowId)) return false;
    SBag bag;
    if (!m_corps->ClaimTotalScoreReward(rowId, bag)) return false;
    Claimed(bag);
    return true;
}

// Collects the rewards of the whole conquest into one bag, so Claimed runs once for all of them.
// An empty bag returns false and skips Claimed.
bool CSceneChallConquestTotalReward::ClaimAll() {
    if (m_corps == nullptr || !m_corps->HasClaimableTotalScoreReward(m_conquestId)) return false;
    SBag bag;
    if (!m_corps->ClaimAllTotalScoreRewards(m_conquestId, bag) || bag.IsEmpty()) return false;
    Claimed(bag);
    return true;
}

void CSceneChallConquestTotalReward::OnClaimClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->ClaimRow(sender->GetTag());
}

void CSceneChallConquestTotalReward::OnClaimAllClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    Self(scene)->ClaimAll();
}
