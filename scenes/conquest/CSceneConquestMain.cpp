/*
 * Builds a page for each listed conquest stage that has a conquest row, and moves the strip so
 * that it rests on a page boundary. FillStages makes the pages on entry and tags their buttons
 * with stage ids, which the click handler reads back to start a stage. Dragging and snapping share
 * m_dragging and m_pending: the drag handlers set them and OnUpdate works the pending distance off
 * frame by frame. The tutorial goes through a message box whose answer comes back as an event, and
 * a ranking reply opens the pop-up with its counts.
 */
#include "conquest/CSceneConquestMain.h"

#include <algorithm>
#include <cstdlib>

#include "CElement.h"
#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "conquest/CSceneConquestRanking.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Must stay equal to CSceneConquestRanking::kRankingClass, or the dots here would speak of other
// achievement rows than the pop-up shows.
constexpr int kRankingClass = 2;
// The background's base size. OnEntry scales both sides by one factor, so the ratio of these two
// numbers is kept.
constexpr float kBackWidth = 1620.0f;
constexpr float kBackHeight = 750.0f;

// The cast is unchecked. It holds because Init registers the handlers on a scene of this very
// class.
CSceneConquestMain* Self(CSceneBase* scene) { return static_cast<CSceneConquestMain*>(scene); }

// Climbs from the clicked element to the nearest ancestor with a tag other than 0, so a click on a
// child of the tagged button still finds the stage. 0 means that no tag was found, so 0 can't
// serve as a stage id.
int StageOf(const CElement* sender) {
    for (const CElement* element = sender; element != nullptr; element = element->GetParent()) {
        if (element->GetTag() != 0) return element->GetTag();
    }
    return 0;
}

}  // namespace

// ---- Pure parts ----

int CSceneConquestMain::SnapDistance(int offset) {
    // The remainder keeps the offset's sign, and the sums fit offsets that run from 0 downwards:
    // offset plus result is then a page boundary. At -400 the remainder is 400 in size, over 274,
    // so the result is 400 - 550 = -150 and the strip goes on to -550. At -600 the remainder is
    // -50, the result 50, and the strip goes back to -550.
    const int r = offset % kPageWidth;
    if (r == 0) return 0;
    const int a = std::abs(r);
    return a > kPageWidth / 2 - 1 ? a - kPageWidth : -r;
}

int CSceneConquestMain::StepSnap(int& pending, float dt) {
    // The step is cut to whole units. With dt = 1/64 s it is 23 (23.4375 cut), so a pending of
    // -150 takes six moves of -23, and the seventh call returns the remaining -12 and leaves 0.
    const int step = static_cast<int>(dt * static_cast<float>(kSnapSpeed));
    // Without this case the last move would overshoot the boundary, and the snap would swing back
    // and forth around it.
    if (std::abs(pending) < step) {
        const int rest = pending;
        pending = 0;
        return rest;
    }
    const int move = pending > 0 ? step : -step;
    pending -= move;
    return move;
}

void CSceneConquestMain::GetConquestStages(CKernel* kernel, std::vector<const SStageSetting*>& out) {
    // Cleared before the checks, so a caller without a kernel or data system gets an empty list
    // and no leftovers.
    out.clear();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    data->GetStageSettings(
        out, [](const SStageSetting* stage) { return stage->ConquestId > 0 && stage->Id != kTutorialStage; });
    // The order is visible: it sets the order of the pages here and the numbering of the rows in
    // the ranking pop-up, which calls this too.
    std::sort(out.begin(), out.end(),
              [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
}

// ---- Life ----

// Looked up at each use: the profile's entities can be replaced while the screen is open.
CEntityStage* CSceneConquestMain::Stage() const {
    // Null without a kernel or when the entity is missing or of another type, so callers check the
    // result before use.
    return m_kernel != nullptr ? dynamic_cast<CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName))
                               : nullptr;
}

bool CSceneConquestMain::Init(CKernel* /*kernel*/) {
    SetupTopBar();
    BindModeSideButtons(this);
    BindModeBottomButtons(this);
    RegisterGuiEvent(kClick, "btn_stage", &CSceneConquestMain::OnStageClick);
    RegisterGuiEvent(kClick, "btn_battle_report", &CSceneConquestMain::OnReportClick);
    RegisterGuiEvent(kClick, "btn_conquest_tutorial", &CSceneConquestMain::OnTutorialClick);
    // Registered by the answer code and not by the box, so OnTutorialAnswer has to check which box
    // was answered.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneConquestMain::OnTutorialAnswer);
    RegisterGuiEvent(CScrollViewer::kEventDragMoved, "scvl_stages", &CSceneConquestMain::OnDragMoved);
    RegisterGuiEvent(CScrollViewer::kEventDragEnded, "scvl_stages", &CSceneConquestMain::OnDragEnded);
    RegisterReplyHandler(kCommandSyncRanking, &CSceneConquestMain::OnRankingReply);
    return true;
}

bool CSceneConquestMain::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneConquestMain::OnEntry(const IVarSet& /*arguments*/) {
    // The form must be loaded first, because the element lookups below search in it.
    if (!LoadForm(kForm, true)) return false;
    if (CElement* back = FindElement("img_back"); back != nullptr && m_kernel != nullptr) {
        const SScreenLayout& screen = m_kernel->GetScreen();
        const float width = static_cast<float>(screen.sizeWidth > 0 ? screen.sizeWidth : kDesignWidth);
        const float height = static_cast<float>(screen.sizeHeight > 0 ? screen.sizeHeight : kBackHeight);
        // The larger ratio makes the picture cover the whole screen, with the excess running over
        // one side. For 1920 x 1080 the ratios are 1.185 and 1.44, so 1.44 gives about 2333 x
        // 1080; the smaller one would leave a strip bare.
        const float scale = std::max(width / kBackWidth, height / kBackHeight);
        back->SetWidth(kBackWidth * scale);
        back->SetHeight(kBackHeight * scale);
        SetTextureOf(back, "image/chapter/ui_bg_conquest.png");
    }
    // Both pointers must be set before FillStages, which does nothing without the repeater and
    // adds no trailing page without the viewer.
    m_stages = dynamic_cast<CRepeater*>(FindElement("rpt_stages"));
    m_viewer = dynamic_cast<CScrollViewer*>(FindElement("scvl_stages"));
    // Clears what an earlier visit may have left, such as a half-finished snap.
    m_pending = 0;
    m_dragging = false;
    FillStages();
    LayoutModeSideButtons(m_form, kSideColumnConquest, IsWideLayout(m_kernel));
    // The column's layout hides the ranking in every mode; the conquest is
    // where a player asks for it.
    SetVisibleOf(m_form, "gbox_left_btn_conquest_rank", true);
    SetVisibleOf(m_form, "btn_conquest_rank", true);
    InitModeSideButtons(m_kernel, this);
    if (CElement* border = FindElement("gbox_bottom_btns_border")) border->SetMargin(SGuiEdges{});
    RefreshBottomBarDots(m_kernel, this);
    RefreshPurchaseDot(this);
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

void CSceneConquestMain::FillStages() {
    if (m_stages == nullptr) return;
    // Emptied first because the pages are appended one by one below; a second fill would otherwise
    // double them.
    m_stages->SetItemCount(0, true);
    std::vector<const SStageSetting*> stages;
    GetConquestStages(m_kernel, stages);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const auto* dots =
        m_kernel != nullptr ? dynamic_cast<IAchievementDots*>(m_kernel->GetEntity("Achievement")) : nullptr;
    const CCorps* corps = GetCurrentCorps(m_kernel);
    std::vector<const SAchievementSetting*> ranking;
    if (data != nullptr) GetAchievementsOfClass(*data, kRankingClass, ranking);
    for (const SStageSetting* stage : stages) {
        // Reading data unchecked holds here: without a data system GetConquestStages returns no
        // stages and the loop body does not run.
        const auto& conquests = GetDataTable<SConquestTable>(*data).Map;
        const auto row = conquests.find(stage->ConquestId);
        // A stage whose ConquestId has no row gets no page, so the page number can't be taken from
        // the place in the stage list.
        if (row == conquests.end()) continue;
        CElement* item = m_stages->AddItems(1);
        if (item == nullptr) continue;
        item->SetWidth(static_cast<float>(kPageWidth));
        SetVisibleOf(item, "gbox_stage_content", true);
        SetVisibleOf(item, "gbox_empty", false);
        SetVisibleOf(item, "img_achievement_dot", false);
        SetVisibleOf(item, "lbl_coming_soon", false);
        SetTextKey(FindChild<CElement>(item, "lbl_stage_name"), Format("stage_name_%d", stage->Id));
        SetTextureOf(FindChild<CElement>(item, "img_stage"),
                     Format("image/chapterphotos/conquest_photo_%d.png", stage->Id));
        auto* button = FindChild<CElement>(item, "btn_stage");
        // StageOf reads this tag when the button is clicked.
        if (button != nullptr) button->SetTag(stage->Id);
        const CEntityStage* entity = Stage();
        // A status of -1 means locked, and so does a missing stage entity.
        const bool unlocked = entity != nullptr && entity->GetStatus(stage->Id) != -1;
        // Stages past the last open one show as coming soon whatever their status. Leaving the
        // loop early is fine for the dot, which was hidden above.
        if (stage->Id > kLastOpenStage) {
            if (button != nullptr) button->SetEnable(false);
            SetVisibleOf(item, "img_lock", true);
            SetVisibleOf(item, "lbl_coming_soon", true);
            continue;
        }
        if (button != nullptr) button->SetEnable(unlocked);
        SetVisibleOf(item, "img_lock", !unlocked);
        bool dot = false;
        // The Level of a ranking achievement holds the stage id it belongs to, so one claimable
        // row with this id lights the dot.
        for (const SAchievementSetting* achievement : ranking) {
            if (dots != nullptr && achievement->Level == stage->Id &&
                dots->CanClaim(kRankingClass, achievement->Type))
                dot = true;
        }
        // The corps is asked only when no achievement has lit the dot yet.
        if (!dot && stage->Id >= 1 && corps != nullptr)
            dot = corps->HasClaimableTotalScoreReward(stage->ConquestId);
        SetVisibleOf(item, "img_achievement_dot", dot);
    }
    // A trailing page lets the last scenario reach the strip's left edge.
    if (m_kernel != nullptr && m_viewer != nullptr) {
        const SScreenLayout& screen = m_kernel->GetScreen();
        // Half of what the screen has beyond the design width. A screen 200 units wider gives 100;
        // a narrower one gives a negative value, which the next line clamps to 0.
        const float left = static_cast<float>(screen.sizeWidth - kDesignWidth) / 2.0f;
        const int w = static_cast<int>(static_cast<float>(screen.sizeWidth) - std::max(left, 0.0f) -
                                       m_viewer->GetMarginRect().left);
        if (w % kPageWidth >= 0) {
            if (CElement* item = m_stages->AddItems(1)) {
                item->SetWidth(static_cast<float>(kPageWidth));
                SetVisibleOf(item, "gbox_stage_content", false);
                SetVisibleOf(item, "gbox_empty", true);
            }
        }
    }
}

void CSceneConquestMain::OnReady() {
    if (m_kernel != nullptr) m_kernel->PlayMusic("bgm.mp3", true);
    PlaySideButtonsEntrance(this);
    PlayBottomButtonsEntrance(this);
}

int CSceneConquestMain::GetOffset() const {
    // The fraction is cut, so a strip at -550.4 counts as resting on -550 and starts no new snap.
    return m_viewer != nullptr ? static_cast<int>(m_viewer->GetScrollOffset().x) : 0;
}

void CSceneConquestMain::OnUpdate(CKernel* /*kernel*/, float dt) {
    // While the finger holds the strip the snap must not pull against it.
    if (m_viewer == nullptr || m_dragging) return;
    // A strip at rest off a page boundary snaps too.
    if (m_pending == 0 && m_viewer->GetVelocity().x == 0.0f) m_pending = SnapDistance(GetOffset());
    if (m_pending == 0) return;
    const int move = StepSnap(m_pending, dt);
    // The pending distance is a change of offset, and ScrollBy is given its negative: a move of
    // -23 is passed as 23.
    m_viewer->ScrollBy({static_cast<float>(-move), 0.0f}, true);
}

void CSceneConquestMain::OnChildSceneClosed(const std::string& /*name*/) {
    // The closed pop-up may have changed what the dots report, such as a reward that has been
    // claimed.
    RefreshBottomBarDots(m_kernel, this);
}

bool CSceneConquestMain::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    // The guide is cleared before the scene changes, so that its marks don't outlive the screen
    // they point at.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneMain", CVarSet(), 0);
    return true;
}

// ---- Handlers ----

void CSceneConquestMain::OnStageClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    CSceneConquestMain* self = Self(scene);
    // 0 here means that no tagged element was found, and then no stage is started.
    self->m_lastStageId = StageOf(sender);
    CEntityStage* stage = self->Stage();
    if (stage != nullptr && self->m_lastStageId != 0) stage->StartStage(self->m_lastStageId);
}

void CSceneConquestMain::OnReportClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneBattleReport", CVarSet());
}

void CSceneConquestMain::OnTutorialClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    // Asks only. The tutorial starts in OnTutorialAnswer once the box is confirmed.
    ShowMessageBox(scene, kTutorialBoxId, "remind", "conquest_tutorial_tips", false, true);
}

void CSceneConquestMain::OnTutorialAnswer(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The OK of another message box can arrive here too. MsgBoxId tells them apart, and without
    // the check such an OK would start the tutorial.
    if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kTutorialBoxId) return;
    if (auto* actions = dynamic_cast<IUserActions*>(kernel->GetSystem("UserActionSystem")))
        actions->PostSceneAction(2, "ConquestTutorial", 0);
    CSceneConquestMain* self = Self(scene);
    if (CEntityStage* stage = self->Stage()) stage->StartStage(kTutorialStage);
}

void CSceneConquestMain::OnDragMoved(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->m_dragging = true;
    // A new drag cancels the rest of a running snap, which was measured from a position that no
    // longer holds.
    Self(scene)->m_pending = 0;
}

void CSceneConquestMain::OnDragEnded(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneConquestMain* self = Self(scene);
    // Measured at the release, so the snap starts at once and does not wait for the velocity to
    // run out.
    self->m_pending = SnapDistance(self->GetOffset());
    self->m_dragging = false;
}

// ---- Ranking ----

void CSceneConquestMain::OnRankingReply(CKernel* /*kernel*/, int /*command*/, const void* body, size_t length,
                                        CSceneBase* scene) {
    PayCenter::SyncRankingRtArgs reply;
    std::vector<int> counts;
    // Counts are taken only from a body that parses and carries code 1. In the other cases the
    // list stays empty, and the pop-up opens with 0 players per band.
    if (body != nullptr && reply.ParseFromArray(body, static_cast<int>(length)) && reply.code() == 1) {
        counts.assign(reply.rankingcounts().begin(), reply.rankingcounts().end());
    } else {
        // Without the server's counts the bands and their rewards still show.
        KN_LOG_WARNING("Conquest: the ranking sync failed; the ranking shows no player counts");
    }
    Self(scene)->OpenRanking(counts);
}

void CSceneConquestMain::OpenRanking(const std::vector<int>& counts) {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    auto* ranking = dynamic_cast<CSceneConquestRanking*>(manager->OpenScene(kRankingScene, CVarSet()));
    if (ranking == nullptr) return;
    // The counts go in after the scene is open, because they are sized by the bands that its Init
    // loads. The refresh is asked last and runs in the pop-up's OnUpdate, so the first drawing
    // already has them.
    ranking->SetRankingCounts(counts);
    ranking->RequestRefresh();
}
