/*
 * Shows the season's score, boss and grade ladder, and turns taps into reward claims, a battle or
 * further screens. OnEntry lays out the form with what the bank already knows and an empty ladder;
 * OnReady then asks the bank to sync, and OnSynced fills the ladder or changes the waiting text.
 * The bank is borrowed from the current corps and may be null. Ladder items and their buttons
 * carry the ranking row's Id as tag, while reached and claimed states are looked up by its Grade,
 * so the two numbers must not be mixed.
 */
#include "conquest/CSceneArena.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "conquest/CArenaBank.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kReadyColour = 0xffcdcdcd;

CSceneArena* Self(CSceneBase* scene) { return static_cast<CSceneArena*>(scene); }

void SetLabelColour(CElement* element, uint32_t colour) {
    if (auto* label = dynamic_cast<CLabel*>(element)) label->SetTextColor(colour);
}

}  // namespace

// Picks the larger of the two ratios, so the photo covers the area and overhangs in one direction.
// For 1200 x 680 the area is wider than the photo's 1028 x 680, so the scale is 1200 / 1028, about
// 1.167, and the photo becomes 1200 x 794. A height of zero or below gives 1 and avoids the
// division.
float CSceneArena::PhotoScale(float width, float height) {
    if (height <= 0.0f) return 1.0f;
    return width / height > kPhotoWidth / kPhotoHeight ? width / kPhotoWidth : height / kPhotoHeight;
}

bool CSceneArena::Init(CKernel* kernel) {
    SetupTopBar();
    RegisterGuiEvent(kClick, "btn_grade_reward", &CSceneArena::OnGradeRewardClick);
    RegisterGuiEvent(kClick, "btn_fight", &CSceneArena::OnFightClick);
    RegisterGuiEvent(kClick, "btn_boss_info", &CSceneArena::OnBossInfoClick);
    RegisterGuiEvent(kClick, "btn_activity_info", &CSceneArena::OnActivityInfoClick);
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void*) {});
    CCorps* corps = GetCurrentCorps(kernel);
    m_bank = corps != nullptr ? &corps->GetArenaBank() : nullptr;
    return true;
}

bool CSceneArena::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneArena::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    // The title code below reads positions and widths, so the form is laid out first; the second
    // layout at the end applies the sizes changed here.
    if (m_form != nullptr) m_form->DoLayout();
    CElement* title = FindElement("img_title_back");
    const CElement* arena = FindElement("img_bg_arena");
    if (title != nullptr && arena != nullptr) {
        // The title is widened, never narrowed, until it ends kTitleReach past the arena picture.
        // With the picture ending at 300 the reach is 470; a title from 20 to 420 then gets the
        // width 450.
        const float reach = arena->GetDesignBounds().x + arena->GetWidth() + kTitleReach;
        const float right = title->GetDesignBounds().x + title->GetWidth();
        if (right < reach) title->SetWidth(reach - title->GetDesignBounds().x);
    }
    if (auto* grades = dynamic_cast<CRepeater*>(FindElement("rpt_grade"))) grades->SetItemCount(0, true);
    SetRawText(FindElement("lbl_self_core"), Format("%d", m_bank != nullptr ? m_bank->GetNewScore() : 0));
    const SStageSetting* stage = m_bank != nullptr ? m_bank->FindSeasonStage() : nullptr;
    SetVisibleOf(m_form, "btn_boss_info", stage != nullptr && !stage->GeneralIds.empty());
    SetVisibleOf(m_form, "skel_anim", false);
    SetVisibleOf(m_form, "lbl_arena_wait_tips", true);
    if (CElement* wait = FindElement("lbl_arena_wait_tips")) SetTextKey(wait, "arena_wait_tips1");
    // The season photo covers the room beside the information panel.
    CElement* photo = FindElement("img_back_photo");
    const CElement* content = FindElement("gbox_center_content");
    const CElement* info = FindElement("gbox_info");
    if (photo != nullptr) SetTextureOf(photo, "image/arena/arena_photo_1.png");
    if (photo != nullptr && content != nullptr && info != nullptr) {
        // The free width is the content less the information panel. Both photo sides use the same
        // scale, which keeps its proportions.
        const float scale = PhotoScale(content->GetWidth() - info->GetWidth(), content->GetHeight());
        photo->SetWidth(kPhotoWidth * scale);
        photo->SetHeight(kPhotoHeight * scale);
    }
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

void CSceneArena::OnReady() {
    // Without a bank there is nothing to sync, so the screen takes the same path as a failed sync
    // and does not wait for an answer.
    if (m_bank == nullptr) {
        OnSynced(false);
        return;
    }
    // The completion may come after the screen is gone.
    m_bank->Sync([alive = GetAliveHandle()](bool applied) {
        if (auto* arena = alive.Get<CSceneArena>()) arena->OnSynced(applied);
    });
}

// On failure the ladder stays empty and the waiting label switches to its second text. On success
// the score and the boss button are set again, because OnEntry drew them from the bank's state
// before the sync.
void CSceneArena::OnSynced(bool applied) {
    CElement* wait = FindElement("lbl_arena_wait_tips");
    if (!applied) {
        if (wait != nullptr) {
            wait->SetVisible(true);
            SetTextKey(wait, "arena_wait_tips2");
        }
        return;
    }
    RefreshGrades();
    const SStageSetting* stage = m_bank != nullptr ? m_bank->FindSeasonStage() : nullptr;
    SetVisibleOf(m_form, "btn_boss_info", stage != nullptr && !stage->GeneralIds.empty());
    SetRawText(FindElement("lbl_self_core"), Format("%d", m_bank != nullptr ? m_bank->GetNewScore() : 0));
    SetVisibleOf(m_form, "skel_anim", true);
    m_bossLeft = kBossShowTime;
    if (wait != nullptr) wait->SetVisible(false);
}

// A counter at zero or below means that no entrance is showing. The skeleton is hidden once, in
// the update that takes the counter past zero.
void CSceneArena::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_bossLeft <= 0.0f) return;
    m_bossLeft -= dt;
    if (m_bossLeft <= 0.0f) SetVisibleOf(m_form, "skel_anim", false);
}

bool CSceneArena::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneEmpireGame", CVarSet(), 1);
    return true;
}

// ---- The grade ladder ----

const SRankingSetting* CSceneArena::FindGradeRow(int id) const {
    // Searches by Id, the number stored in the tags, and not by Grade. An unknown id gives null,
    // which the callers test.
    for (const SRankingSetting* row : CArenaBank::GetGradeRows(m_kernel)) {
        if (row->Id == id) return row;
    }
    return nullptr;
}

// Rebuilds the ladder from nothing and scrolls it to the player's grade. The row pointers are
// copied into a local vector, so sorting them by descending Id leaves the table's own order alone.
void CSceneArena::RefreshGrades() {
    auto* grades = dynamic_cast<CRepeater*>(FindElement("rpt_grade"));
    if (grades == nullptr || m_bank == nullptr || m_kernel == nullptr) return;
    grades->SetItemCount(0, true);
    std::vector<const SRankingSetting*> rows(CArenaBank::GetGradeRows(m_kernel).begin(),
                                             CArenaBank::GetGradeRows(m_kernel).end());
    std::map<int, int> counts;
    m_bank->GetRankingCounts(counts);
    std::sort(rows.begin(), rows.end(),
              [](const SRankingSetting* a, const SRankingSetting* b) { return a->Id > b->Id; });
    const int current = m_bank->GetCurrentGrade();
    // Counts the drawn items that stand before the first reached grade. With grades 5, 4, 3, 2, 1
    // and current grade 3 it ends at 2, and scrolling two item heights from the start puts grade 3
    // at the top.
    int above = 0;
    bool reached = false;
    for (const SRankingSetting* row : rows) {
        // Rows without a reward get no item. They must be skipped before the counting below, or
        // the scroll distance would include items that are not there.
        if (m_bank->GetGradeReward(*row).IsEmpty()) continue;
        CElement* item = grades->AddItems(1);
        if (item == nullptr) continue;
        // The item's tag lets PressGrade redraw it later; the button's tag tells the click handler
        // which row was pressed.
        item->SetTag(row->Id);
        if (CElement* button = FindChild<CElement>(item, "btn_grade_reward")) button->SetTag(row->Id);
        SetRawText(FindChild<CElement>(item, "lbl_grade_need"),
                   m_kernel->FormatText(Format("arena_rank_%d", row->Id).c_str(), row->Score));
        SetRawText(
            FindChild<CElement>(item, "lbl_grade_count"),
            m_kernel->FormatText("arena_rank_tips_2", counts.count(row->Id) != 0 ? counts[row->Id] : 0));
        DrawGradeItem(item, *row);
        if (!reached && row->Grade > current) ++above;
        if (row->Grade <= current) reached = true;
    }
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_grade"))) {
        viewer->ScrollToStart(1, true);
        viewer->ScrollBy({0.0f, grades->GetItemHeight() * static_cast<float>(above)}, true);
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// Puts an item into one of three states: locked, claimed or ready to claim. It first resets the
// pictures and label colours, so it serves a new item as well as one that changes state after a
// claim.
void CSceneArena::DrawGradeItem(CElement* item, const SRankingSetting& row) const {
    for (const char* name : {"img_unlock_back", "img_lock_mask", "img_reward_can_get", "img_reward_ok"})
        SetVisibleOf(item, name, false);
    SetVisibleOf(item, "img_reward_box", true);
    for (const char* name : {"lbl_grade_title", "lbl_grade_need", "lbl_grade_count"})
        SetLabelColour(FindChild<CElement>(item, name), kBlack);
    // Without a bank the grade counts as -1, so a row of grade 0 or higher is drawn locked.
    const int current = m_bank != nullptr ? m_bank->GetCurrentGrade() : -1;
    if (current < row.Grade) {
        SetVisibleOf(item, "img_lock_mask", true);
        return;
    }
    SetVisibleOf(item, "img_unlock_back", true);
    SetVisibleOf(item, "img_reward_box", false);
    if (m_bank->GetFinishedGrades().count(row.Grade) != 0) {
        SetVisibleOf(item, "img_reward_ok", true);
        return;
    }
    SetVisibleOf(item, "img_reward_can_get", true);
    for (const char* name : {"lbl_grade_title", "lbl_grade_need", "lbl_grade_count"})
        SetLabelColour(FindChild<CElement>(item, name), kReadyColour);
}

void CSceneArena::PressGrade(int rowId) {
    const SRankingSetting* row = FindGradeRow(rowId);
    if (row == nullptr || m_bank == nullptr) return;
    const bool claimed = m_bank->GetFinishedGrades().count(row->Grade) != 0;
    // The order of the tests matters: ClaimGrade is called only for a reached grade not yet
    // claimed. If it refuses, the press falls through and shows the reward instead.
    if (!claimed && row->Grade <= m_bank->GetCurrentGrade() && m_bank->ClaimGrade(*row)) {
        // The claim is saved at once. The items are then redrawn in place, which keeps the scroll
        // position that RefreshGrades would reset.
        if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
        if (auto* grades = dynamic_cast<CRepeater*>(FindElement("rpt_grade"))) {
            for (int i = 0; i < grades->GetItemCount(); ++i) {
                if (const SRankingSetting* shown = FindGradeRow(grades->GetItem(i)->GetTag()))
                    DrawGradeItem(grades->GetItem(i), *shown);
            }
        }
        return;
    }
    // The reward screen receives only the bag's address. The bag is therefore a member, since a
    // local one would be gone when this method returns.
    m_shownReward = m_bank->GetGradeReward(*row);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &m_shownReward);
    CVarSet::AddString(arguments, "arena_score_reward");
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}

void CSceneArena::OnGradeRewardClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->PressGrade(sender->GetTag());
}

void CSceneArena::OnFightClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneArena* self = Self(scene);
    const SStageSetting* stage = self->m_bank != nullptr ? self->m_bank->FindSeasonStage() : nullptr;
    auto* stages =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    if (stage == nullptr || stages == nullptr) return;
    kernel->PlaySound("sfx_war.wav");
    stages->StartStage(stage->Id);
}

void CSceneArena::OnBossInfoClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneArena* self = Self(scene);
    const SStageSetting* stage = self->m_bank != nullptr ? self->m_bank->FindSeasonStage() : nullptr;
    if (stage == nullptr) return;
    CVarSet arguments;
    // The ids are passed as a plain run of integers with no count in front; the boss screen reads
    // as many as there are arguments.
    for (int general : stage->GeneralIds) CVarSet::AddInt(arguments, general);
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneBossInfos", arguments);
}

void CSceneArena::OnActivityInfoClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->OpenScene("SceneGeneralLuckyDrawDesc", arguments);
}
