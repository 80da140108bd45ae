/*
 * Places the player's ranking value among the bands and draws the result, the stage records and
 * the band rewards. Init loads the bands, the opener sets the counts and asks for a refresh, and
 * OnUpdate then runs Refresh once. Refresh computes the standing, keeps the reached band in
 * m_reached and fills both lists. PressReward relies on that stored band to decide between
 * claiming and showing a reward, and asks for another refresh after a claim. Band i has its row at
 * m_bands[i - 1] and its player count at m_counts[i].
 */
#include "conquest/CSceneConquestRanking.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "conquest/CSceneConquestMain.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneConquestRanking* Self(CSceneBase* scene) { return static_cast<CSceneConquestRanking*>(scene); }

}  // namespace

// ---- Pure parts ----

CSceneConquestRanking::SStanding CSceneConquestRanking::ComputeStanding(int score,
                                                                        const std::vector<int>& thresholds,
                                                                        const std::vector<int>& counts) {
    // Bands below the score count in full and the score's own band in proportion. With thresholds
    // 100 and 200, counts 10, 20 and 5 and a score of 150, band 0 gives 10 and band 1 (100 to 199)
    // gives 20 * 50 / 99 = 10. So below is 20, total 35 and reached 1.
    SStanding standing;
    const size_t n = thresholds.size();
    for (size_t i = 0; i <= n; ++i) {
        const int64_t t = i == 0 ? 0 : thresholds[i - 1];
        // A band ends one point before the next threshold, and the last one ends at kOpenBandTop.
        // The 64-bit type also keeps the product below from overflowing an int.
        const int64_t u = i < n ? static_cast<int64_t>(thresholds[i]) - 1 : kOpenBandTop;
        const int64_t count = i < counts.size() ? counts[i] : 0;
        // The last band whose threshold is met wins, so the thresholds must ascend. A negative
        // score meets none of the usual ones and leaves 0.
        if (score >= t) standing.reached = static_cast<int>(i);
        if (score > u) {
            // The test u > t also guards the division: with thresholds 100 and 101 the band is a
            // single point wide and u - t is 0. A score just on t adds nobody from its band.
            standing.below += count;
        } else if (score > t && u > t) {
            standing.below += count * (score - t) / (u - t);
        }
        standing.total += count;
    }
    return standing;
}

const char* CSceneConquestRanking::GradeLetter(int grade) {
    static const char* const kLetters[] = {"F", "E", "D", "C", "B", "A"};
    // Both ends are caught, so a grade outside the table can't index past the array.
    if (grade < 0) return kLetters[0];
    return grade < 6 ? kLetters[grade] : "S";
}

int CSceneConquestRanking::RankPercent(const SStanding& standing) {
    // Multiplied before dividing, since below / total alone would be cut to 0 in whole numbers: 20
    // of 35 gives 2000 / 35 = 57.
    return standing.total < 1 ? 0 : static_cast<int>(standing.below * 100 / standing.total);
}

// ---- Life ----

// Looked up at each use: the profile's entities can be replaced while the screen is open.
CEntityConquest* CSceneConquestRanking::Conquest() const {
    return m_kernel != nullptr ? dynamic_cast<CEntityConquest*>(m_kernel->GetEntity(CEntityConquest::kName))
                               : nullptr;
}

bool CSceneConquestRanking::Init(CKernel* kernel) {
    RegisterGuiEvent(kClick, "btn_reward_box", &CSceneConquestRanking::OnRewardClick);
    // Cleared first, so without a data system the scene has no bands. The row order matters: the
    // code takes the first row as band 1.
    m_bands.clear();
    if (const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr)
        GetAchievementsOfClass(*data, kRankingClass, m_bands);
    return true;
}

bool CSceneConquestRanking::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneConquestRanking::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    // Nothing is drawn yet. The lists stay unfilled until a refresh is asked.
    m_firstRefresh = true;
    return true;
}

void CSceneConquestRanking::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_refreshPending) return;
    // Reset before the drawing, so a request made during Refresh is kept for the next frame.
    // Several requests before one frame lead to a single drawing.
    m_refreshPending = false;
    Refresh();
}

bool CSceneConquestRanking::OnBack(CKernel* kernel) { return CSceneBase::OnBack(kernel); }

void CSceneConquestRanking::SetRankingCounts(const std::vector<int>& counts) {
    // One entry more than there are bands, for the players under the first threshold. Missing
    // counts stay 0, surplus ones are dropped and negative ones become 0, so no band can lower the
    // total.
    m_counts.assign(m_bands.size() + 1, 0);
    for (size_t i = 0; i < m_counts.size() && i < counts.size(); ++i) m_counts[i] = std::max(counts[i], 0);
}

// ---- Drawing ----

void CSceneConquestRanking::Refresh() {
    // FillBands indexes the counts up to the number of bands, so the size must be right before it
    // runs.
    if (m_counts.size() != m_bands.size() + 1) SetRankingCounts(m_counts);
    FillStages();
    std::vector<int> thresholds;
    for (const SAchievementSetting* band : m_bands) thresholds.push_back(band->X);
    const CEntityConquest* conquest = Conquest();
    const int score = conquest != nullptr ? conquest->GetRankingValue() : 0;
    const SStanding standing = ComputeStanding(score, thresholds, m_counts);
    // PressReward tests against this stored value and not against a fresh score, so a click agrees
    // with what is on screen.
    m_reached = standing.reached;
    FillBands(standing);
    if (m_firstRefresh) {
        // The list is scrolled on the first drawing alone. Later ones, such as after a claim,
        // leave the player's scroll position as it is.
        m_firstRefresh = false;
        auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_ranking_list"));
        auto* ranks = dynamic_cast<CRepeater*>(FindElement("rpt_ranks"));
        const int n = static_cast<int>(m_bands.size());
        if (viewer != nullptr && ranks != nullptr) {
            viewer->ScrollToStart(1, true);
            // The highest band is on top, so the reached band sits in row n - m_reached, counted
            // from 0. Scrolling one row less keeps the next goal in view: with 6 bands and band 3
            // reached, two rows go and band 4 stands above band 3.
            if (n - m_reached >= 2)
                viewer->ScrollBy({0.0f, ranks->GetItemHeight() * static_cast<float>(n - m_reached - 1)},
                                 true);
        }
    }
    // Band 0 has an icon but no title, hence the dashes below.
    const bool banded = m_reached >= 1;
    SetImageOf(m_form, "lbl_my_ico", Format("ui_conquest_ranking_ico_%d.png", banded ? m_reached : 0));
    if (CElement* title = FindElement("lbl_my_title")) {
        if (banded) {
            SetTextKey(title, Format("conquest_ranking_item_title_%d", m_reached));
        } else {
            SetRawText(title, "--");
        }
    }
    SetRawText(FindElement("lbl_my_score"), Format("%d", score));
    if (m_kernel != nullptr)
        SetRawText(FindElement("lbl_my_rank"),
                   m_kernel->FormatText("conquest_ranking_my_rank", RankPercent(standing)));
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneConquestRanking::FillStages() {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_stages"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (rows == nullptr || data == nullptr) return;
    rows->SetItemCount(0, true);
    const auto* stage = dynamic_cast<CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName));
    const CEntityConquest* conquest = Conquest();
    std::vector<const SStageSetting*> stages;
    CSceneConquestMain::GetConquestStages(m_kernel, stages);
    const auto& conquests = GetDataTable<SConquestTable>(*data).Map;
    int position = 0;
    for (const SStageSetting* setting : stages) {
        const auto row = conquests.find(setting->ConquestId);
        if (row == conquests.end()) continue;
        CElement* item = rows->AddItems(1);
        if (item == nullptr) continue;
        // Counted only for rows that were really added, so the index pictures run on without a gap
        // when a stage is skipped.
        ++position;
        const int id = row->second->Id;
        SetImageOf(item, "img_index", Format("ui_ico_vesk_%d.png", position));
        SetTextKey(FindChild<CElement>(item, "lbl_stage_name"), Format("stage_name_%d", setting->Id));
        if (m_kernel != nullptr)
            SetRawText(FindChild<CElement>(item, "lbl_year"), Format("AD %d", row->second->InitialYear));
        // Records are looked up by conquest id, while the names, the pictures and the lock use the
        // stage id.
        const CEntityConquest::TRecord* record = conquest != nullptr ? conquest->GetRecord(id) : nullptr;
        SetRawText(FindChild<CElement>(item, "lbl_stage_scale"),
                   record != nullptr ? Format("%s %d", GradeLetter(record->bestgrade()), record->bestscore())
                                     : "--");
        SetTextureOf(FindChild<CElement>(item, "img_stage"),
                     Format("image/chapterphotos/conquest_photo_%d.png", setting->Id));
        const bool unlocked = stage != nullptr && stage->GetStatus(setting->Id) != -1;
        if (CElement* button = FindChild<CElement>(item, "btn_stage")) button->SetEnable(unlocked);
        SetVisibleOf(item, "img_year", unlocked);
        SetVisibleOf(item, "img_lock", !unlocked);
    }
}

void CSceneConquestRanking::FillBands(const SStanding& standing) {
    auto* ranks = dynamic_cast<CRepeater*>(FindElement("rpt_ranks"));
    if (ranks == nullptr) return;
    const int n = static_cast<int>(m_bands.size());
    ranks->SetItemCount(n, true);
    const CEntityConquest* conquest = Conquest();
    const int64_t mask = conquest != nullptr ? conquest->GetClaimedRankingMask() : 0;
    for (int i = 1; i <= n; ++i) {
        // Band 1 goes to the bottom row: with 6 bands, band 6 is item 0 and band 1 is item 5.
        CElement* item = ranks->GetItem(n - i);
        if (item == nullptr) continue;
        SetImageOf(item, "lbl_ico", Format("ui_conquest_ranking_ico_%d.png", i));
        SetTextKey(FindChild<CElement>(item, "lbl_title"), Format("conquest_ranking_item_title_%d", i));
        if (m_kernel != nullptr) {
            SetRawText(FindChild<CElement>(item, "lbl_condition"),
                       m_kernel->FormatText("conquest_ranking_item_condition", m_bands[i - 1]->X));
            SetRawText(FindChild<CElement>(item, "lbl_total"),
                       m_kernel->FormatText("conquest_ranking_item_total", m_counts[static_cast<size_t>(i)]));
        }
        // Bit i of the mask stands for band i, so a mask of 10 (binary 1010) marks bands 1 and 3.
        // The 64-bit 1 keeps the shift valid above band 30.
        SetVisibleOf(item, "img_ok", (mask & (int64_t{1} << i)) != 0);
        SetVisibleOf(item, "img_lock", standing.reached < i);
        SetVisibleOf(item, "ani", standing.reached >= 1 && standing.reached == i);
        // The band number travels in the tag, and OnRewardClick hands it on to PressReward.
        if (CElement* button = FindChild<CElement>(item, "btn_reward_box")) button->SetTag(i);
    }
}

// ---- Rewards ----

void CSceneConquestRanking::OnRewardClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->PressReward(sender->GetTag());
}

void CSceneConquestRanking::PressReward(int band) {
    // Also turns away 0, the tag of an element that was not given a band.
    if (band < 1 || band > static_cast<int>(m_bands.size())) return;
    CEntityConquest* conquest = Conquest();
    const int64_t mask = conquest != nullptr ? conquest->GetClaimedRankingMask() : 0;
    CCorps* corps = GetCurrentCorps(m_kernel);
    // A claim needs the band reached and its bit clear. Otherwise, and when ClaimRankingTier
    // fails, the code falls through to showing the reward.
    if (m_reached >= band && (mask & (int64_t{1} << band)) == 0 && conquest != nullptr && corps != nullptr) {
        SBag bag;
        if (conquest->ClaimRankingTier(band, &bag)) {
            corps->ApplyBag(bag);
            corps->ShowBagReward(bag);
            // Saved after the claim and the bag are both in, so one save holds the two together.
            // m_kernel can be used unchecked, because Conquest() returns null without it.
            if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
            // The redraw waits for OnUpdate, so the rows are not refilled while the click on one
            // of their buttons is still being handled.
            m_refreshPending = true;
            return;
        }
    }
    // Copied into a member because the pop-up gets only its address; a local would be gone once
    // this method returns.
    m_shownReward = m_bands[static_cast<size_t>(band - 1)]->RewardNums;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &m_shownReward);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}
