/*
 * Shows a chapter's stages beside a live preview of the selected stage's map, and starts the
 * stage, continues a saved battle or lists the rewards. A tap on another stage runs a small state
 * machine: SelectStage starts it, and AdvanceSwitch takes it through hiding, loading, revealing
 * and showing, driven by the ends of form clips and by OnUpdate polling the loader. m_busy and the
 * input lock hold off other actions until the last step releases them. Init sets up controller,
 * map and weather; Exit takes them down, also when a switch is cut short.
 */
#include "campaign/CSceneCampaignMain.h"

#include <memory>

#include "CBattleSideMaps.h"
#include "CKernel.h"
#include "GameMode.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "campaign/CampaignParts.h"
#include "controller/CBattleController.h"
#include "controls/CSceneBox.h"
#include "data/StageTables.h"
#include "dialogs/CSceneConfirm.h"
#include "layers/CMapGridLayer.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "resource/ResourceSystemMT.h"
#include "util/CVarSet.h"
#include "weather/CWeatherSystem.h"
#include "weather/vWeatherSubSystem.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kAnnotationLayers = 3;
// The weather's fades while the previews change, and the battle's own.
constexpr float kPreviewFade = 0.1f;
constexpr float kBattleFallFade = 1.0f;
constexpr float kBattleGroundFade = 5.0f;

CSceneCampaignMain* Self(CSceneBase* scene) { return static_cast<CSceneCampaignMain*>(scene); }

void ClearGuide(CKernel* kernel) {
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
}

// A stage without a preview of its own shows its battle file. The result refers into the table row
// and is good only as long as that row.
const std::string& PreviewOf(const SStageSetting& stage) {
    return stage.PreviewFile.empty() ? stage.BattleFile : stage.PreviewFile;
}

}  // namespace

// A loader that does not exist has nothing pending and counts as idle; otherwise a switch would
// wait for ever.
bool CSceneCampaignMain::IsLoaderIdle() {
    const ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    return loader == nullptr || loader->GetRequestCount() == 0;
}

// ---- Life cycle ----

bool CSceneCampaignMain::Init(CKernel* kernel) {
    if (kernel != nullptr) {
        // The plain controller: the battle screen being left may still hold the game's one current.
        if (kernel->PeekBattleController() != nullptr &&
            kernel->PeekBattleController() == kernel->PeekBattleGameController())
            kernel->SetBattleController(nullptr);
        // Fetched only after the game controller has been cleared, or the preview would run on the
        // controller of the battle being left.
        m_controller = dynamic_cast<CBattleController*>(kernel->GetBattleController());
        if (m_controller != nullptr) {
            auto map = std::make_unique<CBattleSumMap>(m_controller);
            // Ownership moves to the kernel in the next call. This pointer is only for access, and
            // GetMap checks it before use.
            m_map = map.get();
            kernel->AddEntity(kMapName, std::move(map));
            // Layers are built only if the kernel now holds this very map under its name;
            // otherwise the pointer is dropped.
            if (GetMap() != nullptr) {
                m_map->BuildLayers();
            } else {
                m_map = nullptr;
            }
        }
    }
    m_stage = Campaign::StageEntity(kernel);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_stage", &CSceneCampaignMain::OnStageClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_stage_fight", &CSceneCampaignMain::OnFightClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_load", &CSceneCampaignMain::OnLoadClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_reward_box", &CSceneCampaignMain::OnRewardClick);
    SetupTopBar();
    BindModeSideButtons(this);
    StopWeather();
    // Has to follow StopWeather, which sets both fade times to zero.
    vWeatherSubSystem::SetFadeTimes(kPreviewFade, kPreviewFade);
    return true;
}

bool CSceneCampaignMain::Exit(CKernel* kernel) {
    if (kernel == nullptr) return true;
    kernel->SetInputLocked(false);
    // A switch cut short gives back the world it hid.
    LowerWorldHiding();
    // The map goes before the controller it was built on. If the name no longer holds this map,
    // GetMap gives null and the other entity is left alone.
    if (GetMap() != nullptr) kernel->ReleaseEntity(kMapName);
    m_map = nullptr;
    // The battle screen may already have made its own controller current.
    if (m_controller != nullptr && kernel->PeekBattleController() == m_controller)
        kernel->SetBattleController(nullptr);
    m_controller = nullptr;
    // Same order as in Init: StopWeather zeroes the fade times, and the battle's values are put
    // back after it.
    StopWeather();
    vWeatherSubSystem::SetFadeTimes(kBattleFallFade, kBattleGroundFade);
    return true;
}

// Compares addresses without touching the map, so a pointer left over after the entity was
// released or replaced gives null, not a stale object.
CBattleSumMap* CSceneCampaignMain::GetMap() const {
    const CKernel* kernel = GetKernel();
    if (m_map == nullptr || kernel == nullptr || kernel->GetEntity(kMapName) != m_map) return nullptr;
    return m_map;
}

void CSceneCampaignMain::StopWeather() {
    CWeatherSystem* weather = m_kernel != nullptr ? m_kernel->GetWeatherSystem() : nullptr;
    if (weather == nullptr) return;
    // No fade: the weather the screen clears is gone at once.
    vWeatherSubSystem::SetFadeTimes(0.0f, 0.0f);
    weather->SetWeather(-1, false);
    weather->StopAllAtOnce();
}

bool CSceneCampaignMain::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true) || arguments.GetCount() < 2 || m_kernel == nullptr) return false;
    const CDataSystem* data = m_kernel->GetDataSystem();
    // The argument may be a stage id or, from a chapter without an open stage, a chapter id;
    // ResolveStage settles which stage is meant.
    const int stageId = Campaign::ResolveStage(data, m_stage, arguments.GetInt(1));
    m_selected = Campaign::FindStage(data, stageId);
    m_chapter = m_selected != nullptr ? Campaign::FindChapter(data, m_selected->ChapterId) : nullptr;
    if (m_selected == nullptr || m_chapter == nullptr) {
        // Nothing to show: back to the chapters.
        // Nothing to show: back to the chapters on the first frame (not while entering).
        KN_LOG_WARNING("Campaign: no stage %d to show", arguments.GetInt(1));
        m_leaveForChapters = true;
        return true;
    }
    if (auto* description = dynamic_cast<CLabel*>(FindElement("lbl_sel_stage_desc"));
        description != nullptr && m_kernel->IsLanguage("en"))
        description->SetBlank(description->GetHorBlank(), -2.0f);
    // m_receiving keeps a repeated entry from registering twice and tells OnExit whether there is
    // a receiver to remove.
    if (m_form != nullptr && !m_receiving) {
        m_form->GetOrCreateAnimPlayer()->AddEventReceiver(this);
        m_receiving = true;
    }
    SetTitle(Format("chapter_name_%d", m_chapter->Id));
    SetTextKey(FindElement("lbl_chapter_title"), Format("chapter_name_%d", m_chapter->BaseId));
    for (int d = 1; d <= 3; ++d) {
        SetVisibleOf(m_form, Format("ani_fire%d", d).c_str(), d == m_chapter->Difficulty);
        SetVisibleOf(m_form, Format("img_reward%d", d).c_str(), d == m_chapter->Difficulty);
    }
    if (m_form != nullptr) m_form->DoLayout();
    // Reads element widths, so it needs the layout pass just before it.
    PlaceFightBesideStages();
    ShowSavedGameInfo(m_kernel, FindElement("gbox_load_info"), GameModeToInt(EGameMode::kCampaign), 0);
    FillStages();
    if (m_controller != nullptr) m_controller->LoadBattle(PreviewOf(*m_selected));
    SetSelectedLabels();
    LayoutModeSideButtons(m_form, kSideColumnCampaign, IsWideLayout(m_kernel));
    InitModeSideButtons(m_kernel, this);
    RefreshPurchaseDot(this);
    // Off during the entry; OnReady turns the layers on.
    SetAnnotationLayers(false);
    return true;
}

void CSceneCampaignMain::OnExit() {
    // The player is reached through the form, so the receiver is taken out before the form is
    // unloaded.
    if (m_form != nullptr && m_receiving) {
        if (CUI_ANIM* player = m_form->GetAnimPlayer()) player->RemoveEventReceiver(this);
    }
    m_receiving = false;
    UnloadForm();
    m_form = nullptr;
}

void CSceneCampaignMain::OnReady() {
    m_annotations = true;
    SetAnnotationLayers(true);
    if (auto* progress =
            dynamic_cast<IProgress*>(m_kernel != nullptr ? m_kernel->GetEntity("Progress") : nullptr))
        progress->ShowPendingReviewPrompt();
}

bool CSceneCampaignMain::OnBack(CKernel* kernel) {
    // A switch keeps the input locked, and the back key is then swallowed: true is returned
    // without a scene change.
    if (kernel == nullptr || kernel->IsInputLocked()) return true;
    ClearGuide(kernel);
    CVarSet arguments;
    // Mode 1 of CSceneCampaignChapter with this chapter's id, so the strip opens at the chapter
    // being left.
    CVarSet::AddInt(arguments, 1);
    CVarSet::AddInt(arguments, m_chapter != nullptr ? m_chapter->Id : 0);
    if (ISceneManager* manager = GetSceneManager())
        manager->ChangeScene(Campaign::kChapterScene, arguments, 0);
    return true;
}

void CSceneCampaignMain::PlaceFightBesideStages() {
    const CElement* info = FindElement("gbox_stage_info");
    const CElement* stages = FindElement("group_stage");
    CElement* fight = FindElement("group_fight");
    if (info == nullptr || stages == nullptr || fight == nullptr) return;
    const SGuiEdges& beside = info->GetMarginRect();
    // The left margin is the info panel's own margin plus its width: 20 and 300 would give 320.
    // The third value keeps the width of the stage list free.
    fight->SetMargin({beside.left + info->GetWidth(), beside.top, stages->GetWidth(), 0.0f});
}

void CSceneCampaignMain::SetAnnotationLayers(bool visible) {
    CBattleSumMap* map = GetMap();
    if (map == nullptr) return;
    for (int i = 0; i < kAnnotationLayers; ++i)
        map->SetLayerState(Format("MapGridAnnotationLayer%d", i), visible);
}

void CSceneCampaignMain::RestartAnnotationLayers() {
    CBattleSumMap* map = GetMap();
    if (map == nullptr) return;
    for (int i = 0; i < kAnnotationLayers; ++i) {
        if (auto* layer =
                dynamic_cast<CMapGridAnnotationLayer*>(map->FindLayer(Format("MapGridAnnotationLayer%d", i))))
            layer->RestartAnimation();
    }
}

void CSceneCampaignMain::LowerWorldHiding() {
    // The flag pairs each raise with one lowering, so the last step of a switch and Exit can both
    // call this without lowering twice.
    if (!m_hidingWorld || m_kernel == nullptr) return;
    m_hidingWorld = false;
    m_kernel->LowerWorldHiding();
}

// ---- The stage list ----

void CSceneCampaignMain::FillStages() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_stage"));
    if (list == nullptr || m_chapter == nullptr) return;
    const auto stages = Campaign::ChapterStages(m_kernel->GetDataSystem(), m_chapter->Id);
    list->SetItemCount(static_cast<int>(stages.size()), true);
    // Counted from 1, so 0 means the selected stage was not found in the list and no scrolling
    // follows.
    int selectedIndex = 0;
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) {
        // Tags go in before RefreshStages, which finds each item's stage by its tag.
        if (CElement* item = list->GetItem(i)) item->SetTag(stages[static_cast<std::size_t>(i)]->Id);
        if (stages[static_cast<std::size_t>(i)] == m_selected) selectedIndex = i + 1;
    }
    RefreshStages();
    // Laid out first, so that the end of the scroll area is that of the filled list.
    if (m_form != nullptr) m_form->DoLayout();
    if (selectedIndex >= kScrollFromItem) {
        if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_stage")))
            scroll->ScrollToEnd(1, true);
    }
}

void CSceneCampaignMain::RefreshStages() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_stage"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (list == nullptr || data == nullptr) return;
    // Cleared first, so that OnUpdate cannot colour a label that is no longer the selected one.
    m_selectedLabel = nullptr;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        const SStageSetting* stage = Campaign::FindStage(data, item != nullptr ? item->GetTag() : 0);
        if (stage == nullptr) continue;
        // -1 marks a locked stage. Stars show only above 0, and IsStagePerfect decides which star
        // picture is used.
        const int status = Campaign::StageStatus(m_stage, stage->Id);
        const bool locked = status == -1;
        const bool selected = stage == m_selected;
        SetVisibleOf(item, "img_sel", selected);
        if (CElement* button = FindChild(item, "btn_stage")) {
            button->SetTag(stage->Id);
            SetImageName(button, locked ? std::string("chapter_stage_bg0.png")
                                        : Format("chapter_stage_bg%d.png", stage->Difficulty));
            button->SetEnable(!locked);
        }
        if (CElement* stars = FindChild(item, "img_stars")) {
            stars->SetVisible(status > 0);
            const bool perfect = Campaign::IsStagePerfect(data, m_stage, stage->Id);
            SetImageName(stars, perfect ? "stage_star2.png" : "stage_star1.png");
        }
        if (auto* label = FindChild<CLabel>(item, "lbl_stage")) {
            SetTextKey(label, Format("stage_name_%d", stage->BaseId));
            label->SetTextColor(selected ? kSelectedColour : locked ? kLockedColour : kOpenColour);
            label->SetFont(locked ? "font_text_3" : "font_text_3o");
            if (!locked) label->SetFont2("font_text_2o");
            if (selected) m_selectedLabel = label;
        }
        SetVisibleOf(item, "img_lock", locked);
    }
}

void CSceneCampaignMain::SetSelectedLabels() {
    if (m_selected == nullptr) return;
    SetTextKey(FindElement("lbl_sel_stage_name"), Format("stage_name_%d", m_selected->BaseId));
    SetTextKey(FindElement("lbl_sel_stage_desc"), Format("stage_intro_%d", m_selected->BaseId));
}

// ---- The switch ----

void CSceneCampaignMain::OnStageClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->SelectStage(sender->GetTag());
}

// Starts a switch and returns whether it did. It refuses during a running switch, and for an
// unknown stage, the stage already shown, one of another chapter or a locked one. State, lock and
// preloading are all in place before PlayClip, because a form without the clip runs AdvanceSwitch
// inside that call.
bool CSceneCampaignMain::SelectStage(int stageId) {
    const SStageSetting* stage =
        Campaign::FindStage(m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr, stageId);
    if (m_busy || stage == nullptr || stage == m_selected || m_chapter == nullptr ||
        stage->ChapterId != m_chapter->Id || Campaign::StageStatus(m_stage, stage->Id) == -1)
        return false;
    m_busy = true;
    if (CElement* box = FindElement("btn_reward_box")) box->SetEnable(false);
    m_selected = stage;
    m_kernel->SetInputLocked(true);
    // Captured before world hiding is raised, while the old preview can still be in the picture.
    if (auto* box = dynamic_cast<CSceneBox_RadialBlur*>(FindElement("sb_scene"))) box->CaptureScene();
    m_switch = kHiding;
    if (!m_hidingWorld) {
        m_hidingWorld = true;
        m_kernel->RaiseWorldHiding();
    }
    m_annotations = false;
    // Called before the hide clip starts, so that loading can go on while the clip plays.
    CBattleController::PreLoadBattleMT(stage->BattleFile, stage->Id, 0);
    Campaign::FadeTo(FindElement("group_stage_info"), 255, 0, kInfoFade);
    RefreshStages();
    PlayClip(kHideClip);
    return true;
}

void CSceneCampaignMain::PlayClip(const char* clip) {
    // A form without the clip ends it at once.
    if (m_form == nullptr || !m_form->PlayAnim(clip)) AdvanceSwitch();
}

void CSceneCampaignMain::OnAnimFinished(UI_ANIM::VCUIAnimState* state) {
    if (state == nullptr) return;
    const std::string name = state->GetName();
    // A clip counts only in the state that waits for it, so a late or repeated end of the other
    // clip cannot advance the switch.
    if ((name == kHideClip && m_switch == kHiding) || (name == kShowClip && m_switch == kShowing))
        AdvanceSwitch();
}

void CSceneCampaignMain::AdvanceSwitch() {
    switch (m_switch) {
        case kHiding:
            m_switch = kLoading;
            // With an idle loader the preview is loaded within this same call; otherwise OnUpdate
            // steps on once the loader is done. The nested call goes one level deep, since
            // kLoading only moves the state to kRevealing.
            if (IsLoaderIdle()) AdvanceSwitch();
            break;
        case kLoading:
            if (m_controller != nullptr && m_selected != nullptr)
                m_controller->LoadBattle(PreviewOf(*m_selected));
            // The reveal is left to OnUpdate, which waits for an idle loader again, as LoadBattle
            // may have added requests of its own.
            m_switch = kRevealing;
            break;
        case kRevealing:
            if (CBattleSumMap* map = GetMap()) map->RefreshVisibleObjects();
            RestartAnnotationLayers();
            if (auto* box = dynamic_cast<CSceneBox_RadialBlur*>(FindElement("sb_scene"))) box->CaptureScene();
            // Set before PlayClip, which without the clip enters the kShowing case at once.
            m_switch = kShowing;
            Campaign::FadeTo(FindElement("group_stage_info"), 0, 255, kInfoFade);
            if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_stage_desc")))
                scroll->ScrollToStart(1, true);
            SetSelectedLabels();
            PlayClip(kShowClip);
            break;
        case kShowing:
            // Releases what SelectStage took: the hidden world, the input lock, m_busy and the
            // reward button. Without this step the screen would go on refusing taps.
            LowerWorldHiding();
            m_annotations = true;
            SetAnnotationLayers(true);
            m_switch = kIdle;
            if (m_kernel != nullptr) m_kernel->SetInputLocked(false);
            m_busy = false;
            if (CElement* box = FindElement("btn_reward_box")) box->SetEnable(true);
            break;
        default:
            break;
    }
}

void CSceneCampaignMain::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (m_leaveForChapters) {
        // Cleared before the change is asked for, so that the request goes out once. The 0 passed
        // below makes the strip choose its chapter by progress.
        m_leaveForChapters = false;
        CVarSet back;
        CVarSet::AddInt(back, 0);
        if (ISceneManager* manager = GetSceneManager())
            manager->ChangeScene(Campaign::kChapterScene, back, 0);
        return;
    }
    if ((m_switch == kLoading || m_switch == kRevealing) && IsLoaderIdle()) AdvanceSwitch();
    if (m_switch == kHiding && m_selectedLabel != nullptr) m_selectedLabel->SetTextColor(kSelectedColour);
}

// ---- Fight, continue, rewards ----

void CSceneCampaignMain::StartStage() {
    if (m_selected != nullptr && m_stage != nullptr) m_stage->StartStage(m_selected->Id);
}

void CSceneCampaignMain::OnFightClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = Self(scene);
    if (self->m_busy || kernel == nullptr) return;
    const CElement* panel = self->FindElement("gbox_load_info");
    const CElement* campaign = self->FindElement("gbox_campaign_load_info");
    // With both saved-battle boxes on show a new start has to be confirmed first. If the confirm
    // scene cannot be opened, the stage does not start.
    if (panel != nullptr && campaign != nullptr && panel->IsVisible() && campaign->IsVisible()) {
        ISceneManager* manager = scene->GetSceneManager();
        auto* confirm = manager != nullptr
                            ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                            : nullptr;
        if (confirm == nullptr) return;
        SetTextKey(confirm->GetInfoLabel(), "cover_desc");
        // Can run after this handler has returned, so it relies on the scene and the kernel still
        // being there. StartStage takes whatever m_selected is at that moment.
        confirm->SetApplyAction(
            [self, kernel]() {
                kernel->PlaySound("sfx_war.wav");
                self->StartStage();
            },
            "");
        return;
    }
    kernel->PlaySound("sfx_war.wav");
    self->StartStage();
}

void CSceneCampaignMain::OnLoadClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = Self(scene);
    if (self->m_busy || self->m_stage == nullptr) return;
    self->m_stage->LoadBattleSave(GameModeToInt(EGameMode::kCampaign), 0);
}

void CSceneCampaignMain::OnRewardClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = Self(scene);
    if (self->m_busy || self->m_stage == nullptr || self->m_selected == nullptr) return;
    // Filled into a member because only its address goes into the arguments, and the reward scene
    // may read it after this function has returned.
    if (!self->m_stage->GetStageRewards(self->m_selected->Id, 0, -1, self->m_rewards)) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &self->m_rewards);
    CVarSet::AddString(arguments, "");
    CVarSet::AddInt(arguments, self->m_selected->Id);
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}
