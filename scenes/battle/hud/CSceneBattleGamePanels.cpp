// The battle screen's fixed panels: menus, turn-state boxes, resources,
// scores, and the observer events that end in them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "base/knLog.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsShow.h"
#include "ports/IGuideSystem.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr int kConquestMode = 1;
constexpr int kRogueMode = 4;
constexpr int kExpeditionMode = 5;
constexpr int kArenaMode = 6;
constexpr float kSlideTime = 0.3f;
constexpr float kConquestMenuWidth = 380.0f;
constexpr int kMoveAction = 2;
constexpr int kCallAction = 36;
constexpr int kMissionGoal = 10;

bool AllMissionsDone(const CBattleInfo& battle) {
    std::vector<CBattleGoalInfo*> goals;
    battle.GetMissionGoals(&goals);
    for (const CBattleGoalInfo* goal : goals)
        if (goal != nullptr && !goal->IsFinished()) return false;
    return true;
}

// Moves the element's x from `from` to `to` in the slide time, then calls done.
void SlideX(CElement* element, float from, float to, std::function<void()> done) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    element->SetX(from);
    if (actions == nullptr) {
        element->SetX(to);
        done();
        return;
    }
    actions->StopActionsOf(element);
    auto* move = static_cast<CUIMove*>(actions->CreateAction(kMoveAction));
    move->Prepare(kSlideTime);
    move->fromX = from;
    move->toX = to;
    move->deltaX = to - from;
    move->lockY = true;
    auto* call = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
    call->callback = std::move(done);
    CVarSet steps;
    CVarSet::AddPointer(steps, move);
    CVarSet::AddPointer(steps, call);
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(element);
}

}  // namespace

// ---- Fixed panels ----

void CSceneBattleGame::HidePanels() {
    SetShown(Find("btn_legion_info"), false);
    SetShown(m_openTipBox, false);
}

void CSceneBattleGame::RefreshBaseInfo() {
    SetShown(m_baseInfo, true);
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    PublicMethod::SetRawText(FindChild(m_baseInfo, "lbl_round"), Format("%d", battle->GetCurrentRound()));
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    SetShown(Find("gbox_report_border"), false);
    SetShown(Find("gbox_conquest_menu"), false);
    SetShown(Find("btn_exchange_res"), false);
    CElement* dayBox = m_btnDay != nullptr ? m_btnDay->GetParent() : nullptr;
    const bool autoAllowed = controller->IsAutoButtonAllowed();
    switch (battle->GetGameMode()) {
        case kConquestMode:
            SetShown(Find("gbox_report_border"), true);
            SetShown(Find("btn_exchange_res"), true);
            SetShown(dayBox, false);
            if (battle->GetDomain() != 1) {
                if (!AllMissionsDone(*battle)) SetShown(m_btnMission, true);
                SetShown(Find("gbox_conquest_menu"), true);
            }
            RefreshFeatButton();
            SetShown(m_btnAuto, !controller->IsEmbattlePhase() && autoAllowed);
            break;
        case kRogueMode:
            SetShown(m_countryResInfo, false);
            SetShown(Find("gbox_rogue_res_info"), true);
            SetShown(dayBox, true);
            SetShown(m_btnAuto, false);
            SetShown(Find("gbox_report_border"), true);
            break;
        case kArenaMode:
            SetShown(m_countryResInfo, false);
            SetShown(Find("gbox_arena_res_info"), true);
            SetShown(dayBox, true);
            SetShown(m_btnAuto, false);
            break;
        default:
            if (battle->GetGameMode() == 0) SetShown(m_btnMission, true);
            SetShown(m_countryResInfo, battle->IsAssetVisible());
            SetShown(dayBox, true);
            SetShown(m_btnAuto, autoAllowed);
            break;
    }
    // The expedition's flag is left to the expedition screens; every other mode shows the player's.
    if (battle->GetGameMode() != kExpeditionMode && player->GetCountry() != nullptr)
        PublicMethod::SetCountryFlagImage(FindChild(m_baseInfo, "img_self_flag"), player->GetCountry()->Flag,
                                          false);
    const int stocks[] = {player->GetCoin(), player->GetFood(), player->GetTech()};
    for (size_t i = 0; i < 3; ++i) PublicMethod::SetRawText(m_resLabels[i], Format("%d", stocks[i]));
    RefreshRoundGains();
    RefreshRoleIcons();
}

void CSceneBattleGame::RefreshRoleIcons() {
    auto* roles = dynamic_cast<CRepeater*>(Find("rpt_role_icon"));
    if (roles == nullptr) return;
    roles->SetItemCount(0, true);
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr || battle->GetDomain() != 1) return;
    const SConquestCountrySetting* role = player->GetRoleSetting();
    if (role == nullptr || role->Role < 1 || role->Role > 5) return;
    // Each of the role's two badges that the sheets draw gets a row.
    for (int tag = 0; tag < 2; ++tag) {
        const std::string image = Format("ui_ico_role_%d_%d.png", role->Role, tag);
        if (!PublicMethod::HasImage(image)) continue;
        auto* row = static_cast<CElement*>(roles->AddItems(1));
        auto* button =
            dynamic_cast<GUI::CButton*>(row != nullptr ? row->FindElement("btn_role_desc") : nullptr);
        if (button == nullptr) continue;
        button->SetTag(tag);
        button->SetNormalImage(image);
        button->SetPressedImage(image);
    }
}

void CSceneBattleGame::RefreshRoundGains() {
    int nets[3] = {0, 0, 0};
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetPlayerFaction() == nullptr) return;
    GetRoundNetGains(&nets[0], &nets[1], &nets[2]);
    for (size_t i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<CLabel*>(m_resLabels[3 + i]);
        if (label == nullptr) continue;
        uint32_t colour = 0;
        label->SetString(FormatGain(nets[i], &colour));
        label->SetTextColor(colour);
    }
}

void CSceneBattleGame::RefreshTurnButtons() {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    PublicMethod::SetImageName(m_btnAuto,
                               controller->IsAutoMode() ? "ui_btn_auto_on.png" : "ui_btn_auto_off.png");
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    const auto closeAll = [this] {
        SlideConquestMenu(false);
        SlideRogueMenu(false);
        HidePanels();
    };
    if (current == nullptr) {
        SetShown(m_playerFaction, false);
        SetShown(m_otherFaction, false);
        closeAll();
    } else if (!current->IsPlayer()) {
        SetShown(m_playerFaction, false);
        SetShown(m_otherFaction, true);
        closeAll();
        const int mode = battle->GetGameMode();
        SetShown(m_btnSkip, mode != kArenaMode && !controller->IsFastForward() &&
                                !(mode == kConquestMode && controller->IsAutoMode()));
    } else {
        SetShown(m_otherFaction, false);
        SetShown(m_playerFaction, true);
        CElement* const affairs[] = {FindChild(m_innerAffair, "btn_affair"),
                                     FindChild(m_outerAffair, "btn_affair"),
                                     Find("btn_relation"),
                                     Find("btn_faction"),
                                     Find("btn_march"),
                                     Find("gbox_conquest_dialogs")};
        if (controller->IsAutoMode() || controller->IsAutoFinish()) {
            if (CBattleGameMap* map = GetMap()) map->SetSelectedArea(nullptr);
            for (CElement* button :
                 {m_btnIdleLegion, m_btnIdleGroup, m_btnEnd, m_btnChallenge, m_btnChallengeAutoEmbattle})
                SetShown(button, false);
            for (CElement* affair : affairs) SetShown(affair, false);
        } else {
            const bool embattle = controller->IsEmbattlePhase();
            SetShown(m_btnIdleLegion, !embattle);
            SetShown(m_btnIdleGroup, !embattle);
            SetShown(m_btnEnd, !embattle);
            SetShown(m_btnChallenge, embattle);
            // With nowhere left to embattle the automatic embattle has nothing to do.
            SetShown(m_btnChallengeAutoEmbattle, embattle && HasEmbattleArea());
            for (CElement* affair : affairs) SetShown(affair, battle->GetGameMode() == kConquestMode);
        }
    }
    if (current == nullptr || !current->IsPlayer()) SetShown(Find("gbox_conquest_dialogs"), false);
    RefreshProvincePoint();
    // The idle counts.
    PublicMethod::SetRawText(Find("lbl_idle_legion_count"),
                             Format("%d", static_cast<int>(GetIdleLegions().size())));
}

void CSceneBattleGame::RefreshAffairBoxes() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    const int view = controller->GetStrategicView();
    if (view != 0 && view != 1) return;
    // The diplomacy panel's faction boxes stand where the affair buttons are.
    ISceneManager* manager = GetSceneManager();
    const IScene* diplomacy = manager != nullptr ? manager->FindScene("SceneDiplomacyMain") : nullptr;
    const bool covered = diplomacy != nullptr && manager->IsSceneAlive(diplomacy);
    SetShown(m_innerAffair, view == 0 && !covered);
    SetShown(m_outerAffair, view == 1 && !covered);
    RefreshOverlayButtons();
}

void CSceneBattleGame::RefreshCurrentCountryFlag() {
    SetShown(m_curCountryFlag, false);
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || controller->IsEmbattlePhase()) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr || current->IsPlayer()) return;
    SetShown(m_curCountryFlag, true);
    auto* flag = FindChild<CImage>(m_curCountryFlag, "img_cur_country_flag");
    if (current->GetCountry() != nullptr)
        PublicMethod::SetCountryFlagImage(flag, current->GetCountry()->Flag, true);
    auto* name = FindChild<CLabel>(m_curCountryFlag, "lbl_cur_country_name");
    if (name != nullptr) {
        if (battle->GetGameMode() == kExpeditionMode)
            name->SetString("");
        else
            name->SetText(Format("country_%d", current->GetCountryId()));
    }
    if (m_form != nullptr) m_form->DoLayout();
    if (CElement* back = FindChild(m_curCountryFlag, "img_cur_country_back"))
        back->SetWidth((flag != nullptr ? flag->GetWidth() * 0.5f : 0.0f) +
                       (name != nullptr ? name->GetTextWidth(true) : 0.0f) + 200.0f);
}

// ---- Menus ----

void CSceneBattleGame::SlideConquestMenu(bool open) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetGameMode() != kConquestMode || open == m_conquestMenuOpen) return;
    CElement* content = Find("gbox_conquest_menu_content");
    if (content == nullptr || m_conquestMenuMoving) return;
    if (open) SetShown(m_countryResInfo, false);
    m_conquestMenuMoving = true;
    m_conquestMenuOpen = open;
    const std::weak_ptr<int> self(m_alive);
    SlideX(content, open ? -kConquestMenuWidth : 0.0f, open ? 0.0f : -kConquestMenuWidth, [self, this, open] {
        if (self.lock()) ConquestMenuSlideDone(open);
    });
}

void CSceneBattleGame::ConquestMenuSlideDone(bool open) {
    if (CElement* sw = Find("imag_conquest_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    if (open) {
        SetShown(m_countryResInfo, false);
    } else {
        ISceneManager* manager = GetSceneManager();
        SetShown(m_countryResInfo, manager == nullptr || manager->FindScene("SceneDiplomacyMain") == nullptr);
    }
    m_conquestMenuMoving = false;
}

void CSceneBattleGame::SlideRogueMenu(bool open) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetGameMode() != kRogueMode) return;
    auto* grids = dynamic_cast<CRepeater*>(Find("rpt_rogue_grids"));
    const int n = grids != nullptr ? grids->GetItemCount() : 0;
    if (CElement* back = Find("img_rogue_menu_back")) back->SetDrawModeNumber(n < 3 ? 7 : 6);
    CElement* content = Find("gbox_rogue_menu_content");
    if (open == m_rogueMenuOpen || content == nullptr || m_rogueMenuMoving) return;
    const float w = (grids != nullptr ? grids->GetItemWidth() : 0.0f) * static_cast<float>(n);
    if (open) SetShown(m_countryResInfo, false);
    content->SetWidth(w + 90.0f);
    m_rogueMenuMoving = true;
    m_rogueMenuOpen = open;
    const std::weak_ptr<int> self(m_alive);
    SlideX(content, open ? -(w + 10.0f) : 0.0f, open ? 0.0f : -(w + 10.0f), [self, this, open] {
        if (self.lock()) RogueMenuSlideDone(open);
    });
}

void CSceneBattleGame::RogueMenuSlideDone(bool open) {
    if (CElement* sw = Find("img_rogue_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    SetShown(Find("gbox_rogue_res_info"), !open);
    m_rogueMenuMoving = false;
}

// ---- Selection ----

void CSceneBattleGame::ApplyDeferredArea() {
    CBattleGameMap* map = GetMap();
    if (m_deferredArea == nullptr || map == nullptr || map->GetSelectedArea() != nullptr) return;
    CKernel* kernel = GetKernel();
    if (kernel == nullptr || kernel->GetEntity("Camera") == nullptr) return;
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    const IGuideSystem* guide = kernel->GetGuideSystem();
    if (!(guide != nullptr && guide->HasTarget()) && controller->IsInputBlocked()) return;
    map->SetSelectedArea(m_deferredArea);
    m_deferredArea = nullptr;
}

bool CSceneBattleGame::IsPlayerCapture(const CBattleAreaInfo* area) const {
    CBattleInfo* battle = GetBattle();
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    return legion != nullptr && player != nullptr && legion->GetFaction() == player;
}

void CSceneBattleGame::SelectAreaIfAllowed(CBattleAreaInfo* area) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* current = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    const bool watching =
        current != nullptr && controller != nullptr && (controller->IsAutoMode() || !current->IsPlayer());
    if (!watching && controller != nullptr && !controller->IsAutoFinish() && area != nullptr &&
        area->GetLegion() != nullptr) {
        if (CBattleGameMap* map = GetMap()) map->SetSelectedArea(area);
    }
    RefreshCityReport();
}

// ---- Observer handlers ----

void CSceneBattleGame::OnCommandFinished(IBattleCommand* command) {
    if (command == nullptr) return;
    switch (command->GetType()) {
        case 50:
            RefreshPackButton();
            break;
        case 60:
        case 61:
            // An embattle or a recall opens or fills an embattle area.
            RefreshChallengeButtons();
            [[fallthrough]];
        case 70:
        case 80:
        case 81:
        case 82:
        case 90:
        case 230:
            RefreshAreaFunctions();
            RefreshCityReport();
            break;
        case 132:
            RefreshCityReport();
            break;
        case 123: {
            CBattleInfo* battle = GetBattle();
            const CBattleFactionInfo* faction = command->GetActingFaction();
            if (battle != nullptr && faction != nullptr && faction != battle->GetPlayerFaction()) {
                CVarSet arguments;
                CVarSet::AddInt(arguments, 5);
                CVarSet::AddInt(arguments, faction->GetId());
                OpenBattleDialog("SceneDiplomacyBeRequest", arguments);
            }
            break;
        }
        case 200:
        case 201:
            if (CBattleGameMap* map = GetMap()) SelectAreaIfAllowed(map->GetSelectedArea());
            break;
        case 210:
            RefreshRogueRelics();
            break;
        default:
            break;
    }
    RefreshBaseInfo();
    RefreshDiplomacyList();
    RefreshIdleCounts();
    RaiseSceneEvent("FinishCommand", command);
}

void CSceneBattleGame::OnMissionChanged(CBattleGoalInfo* goal) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (goal == nullptr || goal->GetCategory() != kMissionGoal || controller == nullptr || battle == nullptr)
        return;
    SetShown(m_btnMission, false);
    const bool domainOne = battle->GetDomain() == 1;
    if (!domainOne && !AllMissionsDone(*battle)) {
        SetShown(m_btnMission, true);
        SetShown(Find("gbox_new_mission_red_point"), true);
    }
    if (controller->IsAutoMode()) return;
    HidePanels();
    if (domainOne) return;
    goal->UpdateCurrentValue();
    CVarSet arguments;
    CVarSet::AddPointer(arguments, goal);
    OpenBattleDialog("SceneTip", arguments);
}

void CSceneBattleGame::RefreshDayWeather() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    if (battle->GetTime() == 0) PublicMethod::SetImageName(m_btnDay, "ui_ico_day.png");
    if (battle->GetTime() == 1) PublicMethod::SetImageName(m_btnDay, "ui_ico_night.png");
    auto* weather = FindChild<CImage>(m_btnDay, "img_weather");
    if (weather == nullptr) return;
    switch (battle->GetWeather()) {
        case 2:
            weather->SetImage("ui_ico_terrain_10200.png");
            break;
        case 1:
            weather->SetImage("ui_ico_terrain_11500.png");
            break;
        case 0:
            weather->SetImage("");
            break;
        default:
            break;
    }
    // Clear weather leaves the corner empty, not an empty frame.
    weather->SetVisible(!weather->GetSourceName().empty());
}

void CSceneBattleGame::OpenDiplomacyWithFaction(CBattleFactionInfo* faction) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current != nullptr && (controller->IsAutoMode() || !current->IsPlayer())) return;
    SetShown(Find("gbox_report_border"), false);
    SetShown(m_countryResInfo, false);
    HidePanels();
    SlideConquestMenu(false);
    SlideRogueMenu(false);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, faction);
    OpenBattleDialog("SceneDiplomacyMain", arguments);
    RefreshAffairBoxes();
}

void CSceneBattleGame::PlayInvasionWarning() {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || controller->GetKernel() == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    auto movie = std::make_unique<CMovieInfo>(0);
    CMovieClip& clip = *movie->NewClip(false, 0.0f);
    clip.AddAction(std::make_unique<CMovieActionTalk>("battle_talk_warninvade",
                                                      current != nullptr ? current->GetLeaderId() : 0, true),
                   0.0f);
    controller->GetKernel()->PlayMovie(std::move(movie));
}

void CSceneBattleGame::RollResourceLabel(int eventId, CBattleFactionInfo* faction) {
    if (faction != nullptr && faction->IsPlayer()) {
        const char* name = eventId == 29 ? "lbl_coin" : eventId == 30 ? "lbl_tech" : "lbl_food";
        const int value = eventId == 29   ? faction->GetCoin()
                          : eventId == 30 ? faction->GetTech()
                                          : faction->GetFood();
        PublicMethod::RollLabelNumber(dynamic_cast<CLabel*>(Find(name)), value);
        RefreshRoundGains();
    }
}

void CSceneBattleGame::RefreshScores() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    if (battle->GetGameMode() == kRogueMode) {
        CElement* box = Find("gbox_rogue_res_info");
        PublicMethod::RollLabelNumber(FindChild<CLabel>(box, "lbl_rogue_score"), battle->GetScore());
        const auto& grades = GetDataTable<SRogueGradeTable>(battle->GetData()).List;
        for (auto row = grades.rbegin(); row != grades.rend(); ++row) {
            if (*row == nullptr || (*row)->Score > battle->GetScore()) continue;
            PublicMethod::SetImageName(FindChild(box, "img_rogue_score"),
                                       Format("ui_battle_result_grade_%d.png", (*row)->Level + 1));
            break;
        }
    } else if (battle->GetGameMode() == kArenaMode) {
        PublicMethod::RollLabelNumber(FindChild<CLabel>(Find("gbox_arena_res_info"), "lbl_arena_score"),
                                      battle->GetScore());
    }
}

void CSceneBattleGame::OnDiplomacyRequest(const SBattleRequirement* request) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (request == nullptr || controller == nullptr || battle == nullptr) return;
    CBattleFactionInfo* requester = battle->GetFaction(request->SrcFactionId);
    // A sender that is no faction of the battle asks nothing.
    if (requester == nullptr) {
        KN_LOG_WARNING("diplomacy request from unknown faction %d dropped", request->SrcFactionId);
        return;
    }
    if (requester->IsFailed()) {
        if (CBattleFactionInfo* current = battle->GetCurrentFaction())
            current->RemoveRequirement(requester->GetId());
        return;
    }
    if (!controller->IsAutoMode()) {
        RefreshDiplomacyList();
        return;
    }
    CVarSet arguments;
    const char* scene = "SceneDiplomacyBeRequest";
    if (request->AimFactionId != 0) {
        scene = "SceneDiplomacyJoinBattle";
        for (int value : {request->SrcFactionId, request->AimFactionId, request->SendCoin, request->SendFood})
            CVarSet::AddInt(arguments, value);
    } else if (request->NewAgreement >= 1) {
        for (int value : {4, request->SrcFactionId, request->SendCoin, request->SendFood})
            CVarSet::AddInt(arguments, value);
    } else {
        for (int value : {8, request->SrcFactionId, request->NeedCoin, request->NeedFood})
            CVarSet::AddInt(arguments, value);
    }
    OpenBattleDialog(scene, arguments);
}

// ---- Faction selection ----

void CSceneBattleGame::ShowFactionSelectTitle() {
    // The side panel lies over the top bar's report button.
    if (CElement* accuse = Find("btn_accuse"); accuse != nullptr && accuse->IsVisible()) {
        m_accuseBeforeChoice = true;
        SetShown(accuse, false);
    }
    for (const char* name :
         {"btn_mission", "btn_feat", "btn_pause", "gbox_base_info", "btn_auto", "gbox_report_border",
          "gbox_conquest_menu", "gbox_rogue_menu", "btn_exchange_res"})
        SetShown(Find(name), false);
    CElement* box = Find("gbox_select_faction");
    SetShown(box, true);
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    auto* title = FindChild<CLabel>(box, "lbl_select_faction_conquest_title");
    if (title == nullptr) return;
    title->SetText(Format("stage_name_%d", battle->GetRefStageId()));
    if (m_form != nullptr) m_form->DoLayout();
    const float t = title->GetTextWidth(true);
    SGuiEdges margin = title->GetMarginRect();
    float back = 0.0f;
    if (t < 200.0f) {
        title->SetWidth(200.0f);
        title->SetHTextAlign(1);
        title->SetAdaptive(false);
        const float left = margin.left - 20.0f;
        margin = SGuiEdges{};
        margin.left = left;
        title->SetMargin(margin);
        back = left + 200.0f + 70.0f;
    } else {
        back = t + margin.left + 90.0f;
    }
    if (CElement* image = Find("img_title_back")) image->SetWidth(back);
    if (CElement* button = Find("btn_select_faction_back")) button->SetWidth(back);
    PublicMethod::ShowSavedGameInfo(GetKernel(), Find("gbox_load_info"), 1, battle->GetRefStageId());
}

void CSceneBattleGame::LeaveFactionSelect() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetDomain() != 1) {
        SetShown(m_btnMission, battle == nullptr || !AllMissionsDone(*battle));
        SetShown(Find("gbox_conquest_menu"), true);
        RefreshFeatButton();
    }
    SetShown(m_btnPause, true);
    SetShown(m_btnAuto, true);
    SetShown(m_baseInfo, true);
    SetShown(Find("gbox_select_faction"), false);
    SetShown(Find("gbox_load_info"), false);
    // The map forgets its pick as its tool goes: the side panels go with it.
    if (m_chosenFaction != nullptr) {
        m_chosenFaction = nullptr;
        ShowFactionInfo(false);
    }
    SetShown(Find("gbox_report_border"), true);
    SetShown(Find("btn_exchange_res"), true);
    if (m_accuseBeforeChoice) SetShown(Find("btn_accuse"), true);
    m_accuseBeforeChoice = false;
    RefreshCityReport();
}

// ---- Helpers ----

void CSceneBattleGame::RefreshFeatButton() {
    // The role settings of a faction are not yet part of the battle model:
    // the button keeps what the form gives it.
}

void CSceneBattleGame::GetRoundNetGains(int* coin, int* food, int* tech) const {
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr) return;
    int nets[] = {player->GetIncomeCoin(true) - player->GetTributeCoin(),
                  player->GetIncomeFood(true) - player->GetFoodCost(),
                  player->GetIncomeTech(true) - player->GetTributeTech()};
    if (battle->GetGameMode() == kConquestMode) {
        int jobs[3] = {0, 0, 0};
        player->GetJobsCost(jobs[0], jobs[2], jobs[1]);
        const int stocks[] = {player->GetCoin(), player->GetFood(), player->GetTech()};
        for (int i = 0; i < 3; ++i)
            if (stocks[i] + nets[i] >= jobs[i]) nets[i] -= jobs[i];
    }
    if (coin != nullptr) *coin = nets[0];
    if (food != nullptr) *food = nets[1];
    if (tech != nullptr) *tech = nets[2];
}

void CSceneBattleGame::ShowFunctionButtons(const std::vector<int>& ids) {
    for (CElement* button : m_funcButtons) SetShown(button, false);
    for (int id : ids) SetShown(GetFuncButton(id), true);
}

std::vector<int> CSceneBattleGame::GetShownFunctions() const {
    std::vector<int> ids;
    for (int i = 0; i < kFuncButtons; ++i) {
        const CElement* button = m_funcButtons[static_cast<size_t>(i)];
        if (button != nullptr && button->IsVisible()) ids.push_back(i);
    }
    return ids;
}

CElement* CSceneBattleGame::AddAreaGainRow(CElement* list, const std::string& icon, const std::string& text,
                                           bool back) {
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    SetShown(row->FindElement("img_add_icon_back"), back);
    if (auto* image = FindChild<CImage>(row, "img_add_icon")) {
        image->SetImage(icon);
        image->SetSize(30.0f, 30.0f);
    }
    PublicMethod::SetRawText(row->FindElement("lbl_add_value"), text);
    return row;
}

CElement* CSceneBattleGame::AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                          uint32_t colour, bool bigFont, float ratio) {
    CElement* row = AddAreaGainRow(list, icon, text, false);
    if (row == nullptr) return nullptr;
    if (CElement* bar = row->FindElement("img_hp_back")) {
        bar->SetColor(colour);
        bar->SetHeight(28.0f * ratio);
        bar->SetVisible(true);
    }
    if (CElement* value = row->FindElement("lbl_add_value"))
        value->SetFont(bigFont ? "font_text_1" : "font_text_2o");
    return row;
}

CElement* CSceneBattleGame::AddResourceChangeRow(CElement* list, const std::string& icon, int value) {
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    CElement* box = row->FindElement("gbox_res_info");
    SetShown(box, true);
    PublicMethod::SetImageName(FindChild(box, "img_res_icon"), icon);
    if (auto* label = FindChild<CLabel>(box, "lbl_res_value")) {
        uint32_t colour = 0;
        label->SetString(FormatGain(value, &colour));
        label->SetTextColor(colour);
    }
    if (box != nullptr) row->SetHeight(box->GetHeight());
    return row;
}

void CSceneBattleGame::ToggleTipBox(CElement* box) {
    if (box == nullptr) return;
    if (box == m_openTipBox) {
        box->SetVisible(!box->IsVisible());
        return;
    }
    SetShown(m_openTipBox, false);
    box->SetVisible(true);
    m_openTipBox = box;
}

void CSceneBattleGame::ShowUnitDebugInfo(CElement* label, const std::string& text) {
    CElement* box = label != nullptr ? label->GetParent() : nullptr;
    if (box == nullptr) return;
    if (text.empty()) {
        box->SetVisible(false);
        return;
    }
    box->SetVisible(true);
    PublicMethod::SetRawText(label, text);
    auto* scheduler =
        GetKernel() != nullptr ? dynamic_cast<IScheduler*>(GetKernel()->GetScheduler()) : nullptr;
    if (scheduler == nullptr) return;
    const std::weak_ptr<int> self(m_alive);
    const std::string name = label->GetId();
    scheduler->ScheduleCallback(0.05f, [self, this, name] {
        if (!self.lock() || m_form == nullptr) return;
        auto* shown = dynamic_cast<CLabel*>(Find(name.c_str()));
        if (shown != nullptr && shown->GetParent() != nullptr)
            shown->GetParent()->SetHeight(shown->GetTextHeight() + 20.0f);
    });
}

// ---- Report panels (the core's) ----

// The open report panel follows the battle.
void CSceneBattleGame::RefreshCityReport() {
    if (IsReportShown()) RefreshReportContent();
}
void CSceneBattleGame::RefreshDiplomacyList() {
    RefreshDiplomacyRequests();
    if (IsReportShown()) RefreshDiplomacyReport();
}
// One cell per relic the battle carries, in type and level order.
void CSceneBattleGame::RefreshRogueRelics() {
    CBattleInfo* battle = GetBattle();
    auto* grids = dynamic_cast<CRepeater*>(Find("rpt_rogue_grids"));
    if (battle == nullptr || grids == nullptr || battle->GetGameMode() != kRogueMode) return;
    grids->SetItemCount(0, true);
    std::vector<const SRogueRelicSetting*> relics;
    for (const CBattleInfo::SRelic& relic : battle->GetRelics()) {
        if (relic.setting != nullptr && relic.setting->Item != nullptr) relics.push_back(relic.setting);
    }
    std::stable_sort(relics.begin(), relics.end(),
                     [](const SRogueRelicSetting* a, const SRogueRelicSetting* b) {
                         return a->Type != b->Type ? a->Type < b->Type : a->Level < b->Level;
                     });
    for (const SRogueRelicSetting* relic : relics) {
        CElement* row = grids->AddItems(1);
        if (row == nullptr) continue;
        if (CElement* button = row->FindElement("btn_relic")) button->SetTag(relic->Item->Id);
        CElement* back = row->FindElement("img_icon_back");
        PublicMethod::SetImageName(back, "");
        PublicMethod::SetEquipBack(back, relic->Item);
        PublicMethod::SetItemIcon(row->FindElement("img_icon"), relic->Item);
        SetShown(row->FindElement("lbl_level"), false);
    }
    if (relics.empty()) return;
    SetShown(Find("gbox_rogue_menu"), true);
    // Closed, the cells lie left of the screen with only the switch in view.
    if (CElement* content = Find("gbox_rogue_menu_content"); content != nullptr && !m_rogueMenuOpen) {
        const float w = grids->GetItemWidth() * static_cast<float>(relics.size());
        content->SetWidth(w + 90.0f);
        content->SetX(-(w + 10.0f));
    }
}
