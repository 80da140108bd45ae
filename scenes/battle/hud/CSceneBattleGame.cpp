#include "battle/hud/CSceneBattleGame.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CBattleGameMap.h"
#include "CBattleProcessRecord.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "IMapTool.h"
#include "Protocol.pb.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "battle/CMapBattleScreen.h"
#include "builders/ItemBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleChallengeCommand.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/ItemTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "displays/DisplayStates.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/MovieActionFactory.h"
#include "ports/IGuideSystem.h"
#include "ports/IMovieHooks.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CPlaceHolder.h"
#include "xml/CXmlNode.h"

namespace {

constexpr int kRogueMode = 4;
constexpr const char* kRelicSelectScene = "SceneRogueRelicSelect";
constexpr int kEventToolChanged = 4;
constexpr int kEventNewRound = 5;
constexpr int kEventTurnBegan = 6;
constexpr int kEventStrategicView = 7;
constexpr int kEventAreaSelected = 8;
constexpr int kEventAutoMode = 9;
constexpr int kEventEndTurn = 10;
constexpr int kEventItemsReceived = 26;
constexpr int kEventCoin = 29;
constexpr int kEventFood = 31;
constexpr int kEventDiplomacyRequest = 50;
constexpr int kEventNewRoundFactionChosen = 20;
constexpr int kEventChallengeBegun = 55;
constexpr int kEventExpeditionBegun = 57;
constexpr int kAimToolId = 1011;
constexpr int kExpeditionMode = 5;
constexpr int kArenaMode = 6;
constexpr int kConquestMode = 1;
constexpr int kFamilyMode = 7;
constexpr float kDefaultZoom = 1.0f;

const char* const kResLabelNames[] = {"lbl_coin",       "lbl_food",       "lbl_tech",
                                      "lbl_round_coin", "lbl_round_food", "lbl_round_tech"};

// One item's flight: up and back down while growing, then to the pack.
constexpr float kDropRise = 80.0f;
constexpr float kDropUpTime = 0.2f;
constexpr float kDropDownTime = 0.5f;
constexpr float kDropFlyTime = 0.3f;
constexpr float kDropSize = 70.0f;
constexpr float kDropStartScale = 0.3f;

}  // namespace

CSceneBattleGame::CSceneBattleGame() { m_name = kName; }

CSceneBattleGame::~CSceneBattleGame() {
    if (CBattleGameController* controller = GetController()) controller->RemoveObserver(this);
}

CElement* CSceneBattleGame::Find(const char* name) const {
    return m_form != nullptr ? FindElement(name) : nullptr;
}

void CSceneBattleGame::SetShown(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

CBattleGameController* CSceneBattleGame::GetController() const {
    CKernel* kernel = GetKernel();
    return kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                             : nullptr;
}

CBattleInfo* CSceneBattleGame::GetBattle() const {
    CBattleGameController* controller = GetController();
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

CBattleGameMap* CSceneBattleGame::GetMap() const {
    // The kernel may have ended its entities (at shutdown) before the screen.
    const CKernel* kernel = GetKernel();
    if (m_map == nullptr || kernel == nullptr || kernel->GetEntity(m_modelName) != m_map) return nullptr;
    return m_map;
}

// ---- Life cycle ----

bool CSceneBattleGame::Init(CKernel* kernel) {
    if (kernel == nullptr) return true;
    auto* controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
    // The shared textures and the battle atlases before the layers that draw with them.
    if (auto* res = dynamic_cast<CCommonRes*>(kernel->GetResource())) {
        res->LoadCommonTextures();
        res->LoadAtlases();
    }
    if (controller != nullptr) {
        auto map = std::make_unique<CBattleGameMap>(controller);
        m_map = map.get();
        const std::string name = m_map->GetName();
        AttachMap(name, std::move(map));
        if (GetMap() == nullptr) {
            m_map = nullptr;
        } else {
            controller->AddObserver(this);
            m_map->BuildLayers();
        }
    }
    RegisterReplyHandler(kCommandSendGift, &CSceneBattleGame::OnSendGiftReply);
    BindButtons();
    return true;
}

bool CSceneBattleGame::Exit(CKernel* kernel) {
    if (CBattleGameController* controller = GetController()) controller->RemoveObserver(this);
    // Dialogs that hold the battle's objects go before the controller that owns them.
    if (ISceneManager* manager = GetSceneManager()) {
        for (const std::string& name : m_battleDialogs) {
            if (manager->FindScene(name) != nullptr) manager->RemoveScene(name);
        }
    }
    m_battleDialogs.clear();
    if (kernel != nullptr) kernel->SetInputLocked(false);
    if (kernel != nullptr && GetMap() != nullptr) kernel->ReleaseEntity(m_modelName);
    m_modelName.clear();
    m_map = nullptr;
    m_dropQueue.clear();
    m_drops.clear();
    if (kernel != nullptr && kernel->PeekBattleGameController() != nullptr)
        kernel->ReleaseBattleGameController();
    return true;
}

IScene* CSceneBattleGame::OpenBattleDialog(const std::string& name, const IVarSet& arguments) {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr || GetController() == nullptr) return nullptr;
    IScene* dialog = manager->OpenScene(name, arguments);
    if (dialog != nullptr) m_battleDialogs.insert(name);
    return dialog;
}

bool CSceneBattleGame::OnEntry(const IVarSet& arguments) {
    CBattleGameController* controller = GetController();
    CBattleGameMap* map = GetMap();
    if (controller == nullptr || map == nullptr) return false;
    const int count = arguments.GetCount();
    std::string path = CMapBattleScreen::GetBattle();
    if (count > 0 && arguments.GetString(0) != nullptr && arguments.GetString(0)[0] != '\0')
        path = arguments.GetString(0);
    const int stage = count > 1 ? arguments.GetInt(1) : 0;
    const int difficulty = count > 2 ? arguments.GetInt(2) : 0;
    if (count >= 4 && arguments.GetBool(3)) {
        controller->SetReplay(true);
        controller->SetRecordingProcess(false);
    }
    if (!controller->StartBattle(path, stage, difficulty)) {
        KN_LOG_ERROR("battle %s does not start", path.c_str());
        return false;
    }
    // A family battle knows the family it is fought for.
    if (count >= 5 && controller->GetBattle()->GetGameMode() == kFamilyMode)
        controller->GetBattle()->SetFamousFamilyId(arguments.GetInt(4));
    controller->AutoSave(false);
    map->SetupCamera();
    map->SetTool(CMapGameTool::kId);
    if (LoadForm(kForm, true)) {
        OnFormLoaded();
        const bool replay = controller->IsReplay();
        SetShown(Find("gbox_normal"), !replay);
        SetShown(Find("gbox_replay"), replay);
        SetShown(Find("gbox_diplomacy"), false);
        SetShown(Find("gbox_skill_tips"), false);
    }
    return true;
}

void CSceneBattleGame::OnExit() {
    // The flying items go with the form.
    m_drops.clear();
    UnloadForm();
    m_form = nullptr;
    if (CBattleGameController* controller = GetController()) {
        if (controller->GetBattle() != nullptr) controller->AutoSave(false);
    }
}

void CSceneBattleGame::OnEnterBackground(CKernel* /*kernel*/) {
    CBattleGameController* controller = GetController();
    if (controller != nullptr && controller->GetBattle() != nullptr) controller->AutoSave(false);
}

void CSceneBattleGame::OnReady() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr || controller->GetBattle() == nullptr || controller->IsStarted()) return;
    controller->BeginPlay();
    if (controller->IsReplay()) PlayReplay();
}

void CSceneBattleGame::PlayReplay() {
    CBattleGameController* controller = GetController();
    CMovieInfo* process = controller != nullptr ? controller->GetReplayMovie() : nullptr;
    if (process == nullptr) return;
    CBattleProcessRecord record = CBattleProcessRecord::WithMovieActions(GetBattle());
    if (!record.Load()) return;
    std::vector<const CMovieClip*> clips;
    for (std::unique_ptr<CMovieClip>& clip : record.TakeClips())
        clips.push_back(process->AddClip(std::move(clip)));
    CKernel* kernel = GetKernel();
    PlayRecordedClips(clips, kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr);
}

void CSceneBattleGame::OnFormLoaded() {
    m_common = Find("gbox_common");
    m_baseInfo = Find("gbox_base_info");
    m_playerFaction = Find("gbox_player_faction");
    m_otherFaction = Find("gbox_other_faction");
    m_innerAffair = Find("gbox_inner_affair");
    m_outerAffair = Find("gbox_outer_affair");
    m_areaFunc = Find("gbox_area_func");
    m_countryResInfo = Find("gbox_country_res_info");
    m_curCountryFlag = Find("gbox_cur_country_flag");
    m_btnDay = Find("btn_day");
    m_btnAuto = Find("btn_auto");
    m_btnIdleLegion = Find("btn_idle_legion");
    m_btnIdleGroup = Find("btn_idle_group");
    m_btnEnd = Find("btn_end");
    m_btnChallenge = Find("btn_challenge");
    m_btnChallengeAutoEmbattle = Find("btn_challenge_auto_embattle");
    m_btnSkip = Find("btn_skip");
    m_btnMission = Find("btn_mission");
    m_btnPause = Find("btn_pause");
    m_dropLayer = Find("gbox_drop_item");
    m_packButton = Find("btn_battle_pack");
    for (int i = 0; i < kFuncButtons; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "btn_func_%d", i);
        CElement* button = m_areaFunc != nullptr ? m_areaFunc->FindElement(name) : Find(name);
        if (button != nullptr) button->SetTag(i);
        m_funcButtons[static_cast<size_t>(i)] = button;
    }
    for (size_t i = 0; i < m_resLabels.size(); ++i) m_resLabels[i] = Find(kResLabelNames[i]);
    SetShown(Find("gbox_select_faction"), false);
    SetShown(Find("gbox_select_faction_info"), false);
    SetShown(Find("gbox_load_info"), false);
    SetShown(Find("btn_chall_total_score_reward"), false);
    // A conquest whose challenges have a total-score ladder shows its way in.
    if (const CBattleInfo* battle = GetBattle(); battle != nullptr && battle->GetGameMode() == 1) {
        std::vector<const SConquestScoreRewardSetting*> ladder;
        if (const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr)
            GetConquestScoreRewards(*data, battle->GetRefStageId(), ladder);
        SetShown(Find("btn_chall_total_score_reward"), !ladder.empty());
    }
    if (const CBattleInfo* battle = GetBattle(); battle != nullptr && battle->GetGameMode() == kRogueMode) {
        SetShown(Find("btn_score_info"), true);
        SetShown(Find("gbox_rogue_menu"), false);
        RefreshRogueRelics();
    }
    FullRefresh();
    RefreshChallengeButtons();
    RefreshPackButton();
}

// ---- Gates ----

bool CSceneBattleGame::InputGate() const {
    CKernel* kernel = GetKernel();
    const IGuideSystem* guide = kernel != nullptr ? kernel->GetGuideSystem() : nullptr;
    if (guide != nullptr && guide->HasTarget()) return true;
    CBattleGameController* controller = GetController();
    return controller != nullptr && !controller->IsInputBlocked();
}

bool CSceneBattleGame::IsPlayerTurn() const {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return false;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    return current == nullptr || (!controller->IsAutoMode() && current->IsPlayer());
}

bool CSceneBattleGame::IsCameraStill() const {
    CBattleGameMap* map = GetMap();
    const CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    return camera == nullptr || !camera->IsMoving();
}

void CSceneBattleGame::LeaveSkillTool() {
    CBattleGameMap* map = GetMap();
    if (map == nullptr || map->GetCurrentTool() == nullptr) return;
    const int tool = map->GetCurrentTool()->GetId();
    if (tool != 1010 && tool != kAimToolId) return;
    CBattleAreaInfo* selected = map->GetSelectedArea();
    map->SetTool(CMapGameTool::kId);
    map->SetSelectedArea(selected);
}

// ---- Refreshers ----

std::string CSceneBattleGame::FormatGain(int value, uint32_t* colour) {
    char text[24];
    std::snprintf(text, sizeof(text), value >= 0 ? "+%d" : "%d", value);
    if (colour != nullptr) *colour = value >= 0 ? kGainColour : kLossColour;
    return text;
}

void CSceneBattleGame::FullRefresh() {
    RefreshBaseInfo();
    RefreshTurnButtons();
    RefreshAffairBoxes();
    RefreshAreaFunctions();
    RefreshDayWeather();
    RefreshScores();
    RefreshRogueMana();
}

void CSceneBattleGame::RefreshChallengeButtons() {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const int mode = battle->GetGameMode();
    if (mode != 2 && mode != 4 && mode != 5 && mode != 6 && mode != 7) return;
    if (!IsPlayerTurn()) return;
    const bool embattle = controller->IsEmbattlePhase();
    if (controller->IsAutoMode() || controller->IsAutoFinish()) {
        SetShown(m_btnChallenge, false);
        SetShown(m_btnEnd, false);
    } else {
        SetShown(m_btnChallenge, embattle);
        SetShown(m_btnEnd, !embattle);
    }
    SetShown(m_btnChallengeAutoEmbattle, embattle && HasEmbattleArea());
}

bool CSceneBattleGame::HasEmbattleArea() const {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return false;
    for (const CBattleAreaInfo* area : battle->GetAreaList())
        if (area != nullptr && controller->CanEmbattleArea(*area)) return true;
    return false;
}

void CSceneBattleGame::RefreshPackButton() {
    SetShown(m_packButton, false);
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller != nullptr && battle != nullptr && battle->GetGameMode() == 4 &&
        !controller->IsEmbattlePhase())
        SetShown(m_packButton, true);
}

std::vector<CBattleLegionInfo*> CSceneBattleGame::GetIdleLegions() const {
    std::vector<CBattleLegionInfo*> idle;
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return idle;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr) return idle;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        if (legion == nullptr || legion->GetFaction() != current || legion->GetMobility() <= 0) continue;
        if (controller->CanLegionMove(area) || controller->HasAttackTargets(area)) idle.push_back(legion);
    }
    return idle;
}

void CSceneBattleGame::OnTurnBegan() {
    RefreshBaseInfo();
    RefreshTurnButtons();
    RefreshCurrentCountryFlag();
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current != nullptr)
        KN_LOG_DEBUG("Battle: round %d, the turn of faction %d%s", battle->GetCurrentRound(),
                     current->GetId(), current == battle->GetPlayerFaction() ? " (the player)" : "");
    if (battle->GetGameMode() == kArenaMode || current == nullptr) return;
    if (current == battle->GetPlayerFaction() && !controller->IsEmbattlePhase() && !controller->IsReplay()) {
        if (battle->GetGameMode() == kExpeditionMode) {
            // The banner's clip hides it again when it ends.
            if (CElement* back = Find("img_round_back")) {
                back->SetVisible(true);
                SetShown(Find("img_round_tips"), true);
                if (!back->PlayAnim("img_round_tips"))
                    KN_LOG_WARNING("img_round_tips: no such clip on img_round_back");
            }
        } else if (ISceneManager* manager = GetSceneManager()) {
            manager->OpenScene("SceneBattleRound", CVarSet());
        }
    }
}

void CSceneBattleGame::EndTurn() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    if (CBattleGameMap* map = GetMap()) map->SetSelectedArea(nullptr);
    controller->SetAutoFinish(true);
}

// ---- Observer ----

void CSceneBattleGame::OnNotify(int eventId, void* data) {
    if (m_form == nullptr) return;
    switch (eventId) {
        case kEventToolChanged: {
            const auto* tool = static_cast<const IMapTool*>(data);
            auto* button = dynamic_cast<GUI::CButton*>(GetFuncButton(10));
            if (button != nullptr)
                button->SetImages(tool != nullptr && tool->GetId() == kAimToolId ? "ui_ico_aim_undo.png"
                                                                                 : "ui_ico_aim.png");
            break;
        }
        case kEventNewRound:
            FullRefresh();
            break;
        case kEventTurnBegan:
            OnTurnBegan();
            break;
        case kEventStrategicView:
            RefreshAffairBoxes();
            break;
        case kEventAreaSelected:
            HidePanels();
            SlideConquestMenu(false);
            SlideRogueMenu(false);
            RefreshAreaFunctions();
            ApplyDeferredArea();
            break;
        case 11:
            OnCommandPushed(static_cast<IBattleCommand*>(data));
            break;
        case 14:
            OnCommandFinished(static_cast<IBattleCommand*>(data));
            break;
        case 15:
            OnMissionChanged(static_cast<CBattleGoalInfo*>(data));
            break;
        case 16:
            RefreshDayWeather();
            break;
        case 17:
        case 18:
        case 19:
            SelectAreaIfAllowed(static_cast<CBattleAreaInfo*>(data));
            break;
        case 25:
            // A computer side's capture is handled after its turn may have
            // passed to the player: only the player's own captures select.
            if (IsPlayerCapture(static_cast<CBattleAreaInfo*>(data)))
                SelectAreaIfAllowed(static_cast<CBattleAreaInfo*>(data));
            else
                RefreshCityReport();
            break;
        case 21:
            OpenDiplomacyWithFaction(static_cast<CBattleFactionInfo*>(data));
            break;
        case 24:
            PlayInvasionWarning();
            break;
        case 32:
            RefreshRogueMana();
            break;
        case 34:
            RefreshScores();
            break;
        case 53:
            ShowFactionSelectTitle();
            break;
        case 54:
            LeaveFactionSelect();
            break;
        case 59:
            RefreshBaseInfo();
            break;
        case 61:
            RefreshAreaFunctions();
            break;
        case CBattleGameController::kEventConquestLogItem:
            if (data != nullptr)
                OnConquestLogItem(*static_cast<const Game::ProtoBuf::ConquestLogItemArgs*>(data));
            break;
        case kEventAutoMode:
        case kEventEndTurn:
        case kEventChallengeBegun:
        case kEventExpeditionBegun:
            if (CBattleGameMap* map = GetMap()) map->SetSelectedArea(nullptr);
            RefreshTurnButtons();
            break;
        case kEventDiplomacyRequest: {
            // A request whose faction the battle does not hold opens nothing.
            const auto* request = static_cast<const SBattleRequirement*>(data);
            CBattleInfo* battle = GetBattle();
            if (request == nullptr || battle == nullptr || !IsKnownFaction(*battle, request->SrcFactionId)) {
                KN_LOG_WARNING("diplomacy request from unknown faction %d dropped",
                               request != nullptr ? request->SrcFactionId : 0);
                break;
            }
            OnDiplomacyRequest(request);
            break;
        }
        case kEventNewRoundFactionChosen:
            m_chosenFaction = static_cast<CBattleFactionInfo*>(data);
            ShowFactionInfo(m_chosenFaction != nullptr);
            break;
        case kEventItemsReceived: {
            // The area whose treasure its legion has just picked up.
            CBattleGameController* controller = GetController();
            const auto* area = static_cast<const CBattleAreaInfo*>(data);
            if (area == nullptr || controller == nullptr || controller->IsFastForward()) break;
            for (const SItemSetting* item : area->GetTreasureItems()) {
                if (item != nullptr) m_dropQueue.emplace_back(area->GetLegion(), item->Id);
            }
            break;
        }
        case kEventCoin:
        case kEventCoin + 1:
        case kEventFood: {
            RollResourceLabel(eventId, static_cast<CBattleFactionInfo*>(data));
            RaiseSceneEvent("SceneEvent_BattleResChanged", data);
            break;
        }
        default:
            OnDiplomacyEvent(eventId, data);
            break;
    }
}

bool CSceneBattleGame::IsKnownFaction(const CBattleInfo& battle, int factionId) {
    const auto& factions = battle.GetFactionMap();
    const auto found = factions.find(factionId);
    return found != factions.end() && found->second != nullptr;
}

// ---- Frames ----

void CSceneBattleGame::OnUpdate(CKernel* /*kernel*/, float dt) {
    // The loading screen calls OnReady as it uncovers the battle; without one
    // on the stack the first frame does.
    if (CBattleGameController* controller = GetController();
        controller != nullptr && !controller->IsStarted()) {
        ISceneManager* manager = GetSceneManager();
        if (manager == nullptr || manager->FindScene("SceneLoading") == nullptr) OnReady();
    }
    if (CBattleGameMap* map = GetMap()) {
        if (map->GetCurrentTool() != nullptr) map->GetCurrentTool()->Update(dt);
    }
    SetShown(m_common, true);
    RefreshAreaMarks();
    if (m_diplomacyListDirty) {
        m_diplomacyListDirty = false;
        RefreshDiplomacyList();
    }
    if (!m_dropQueue.empty()) {
        if (m_dropTimer >= kDropInterval) {
            const auto drop = m_dropQueue.front();
            m_dropQueue.pop_front();
            StartDrop(drop.first, drop.second);
            m_dropTimer = 0.0f;
        } else {
            m_dropTimer += dt;
        }
    }
    UpdateDrops(dt);
    m_touchTime += static_cast<int>(dt * 1000.0f);
}

void CSceneBattleGame::StartDrop(CBattleLegionInfo* legion, int itemId) {
    if (m_dropLayer == nullptr || m_packButton == nullptr) return;
    CKernel* kernel = GetKernel();
    auto cell = std::make_unique<CPlaceHolder>();
    cell->SetTemplate("template_drop_item", CXmlNode());
    // The two "img_icon_back" layers: the item's equipment back, then its icon.
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SItemSetting* item = data != nullptr ? GetItemSetting(*data, itemId) : nullptr;
    int icons = 0;
    for (const auto& child : cell->GetChildren()) {
        if (child->GetId() != "img_icon_back") continue;
        if (icons++ == 0) {
            PublicMethod::SetEquipBack(child.get(), item);
        } else {
            PublicMethod::SetItemIcon(child.get(), item);
            break;
        }
    }
    cell->SetSize(kDropSize, kDropSize);
    cell->SetScale(kDropStartScale);
    SDrop drop;
    // The legion's screen point, in the drop layer's units.
    const SGuiRect& layer = m_dropLayer->GetScreenBounds();
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    CBattleAreaInfo* area = legion != nullptr ? legion->GetArea() : nullptr;
    if (camera != nullptr && area != nullptr && camera->GetViewWidth() > 0.0f && layer.w > 0.0f) {
        const SBattlePoint centre = area->GetCenterPos();
        float x = static_cast<float>(centre.X);
        float y = static_cast<float>(centre.Y);
        camera->WorldToScreen(x, y);
        const float scale = m_dropLayer->GetWidth() / camera->GetViewWidth();
        drop.startX = x * scale - kDropSize * 0.5f;
        drop.startY = y * scale - kDropSize * 0.5f;
    }
    const SGuiRect& pack = m_packButton->GetScreenBounds();
    const float units = layer.w > 0.0f ? m_dropLayer->GetWidth() / layer.w : 1.0f;
    drop.endX = (pack.x - layer.x + pack.w * 0.5f) * units - kDropSize * 0.5f;
    drop.endY = (pack.y - layer.y + pack.h * 0.5f) * units - kDropSize * 0.5f;
    cell->SetPosition(drop.startX, drop.startY);
    drop.element = m_dropLayer->AddChild(std::move(cell), false);
    m_drops.push_back(drop);
    if (kernel != nullptr) {
        kernel->SetInputLocked(true);
        kernel->PlaySound("shovel.wav");
    }
}

void CSceneBattleGame::UpdateDrops(float dt) {
    if (m_drops.empty()) return;
    for (auto it = m_drops.begin(); it != m_drops.end();) {
        SDrop& drop = *it;
        drop.age += dt;
        const float grow = kDropUpTime + kDropDownTime;
        float x = drop.startX;
        float y = drop.startY;
        if (drop.age < kDropUpTime) {
            y -= kDropRise * drop.age / kDropUpTime;
        } else if (drop.age < grow) {
            y -= kDropRise * (1.0f - (drop.age - kDropUpTime) / kDropDownTime);
        } else {
            const float t = std::min((drop.age - grow) / kDropFlyTime, 1.0f);
            x += (drop.endX - drop.startX) * t;
            y += (drop.endY - drop.startY) * t;
        }
        const float scale = kDropStartScale + (1.0f - kDropStartScale) * std::min(drop.age / grow, 1.0f);
        if (drop.age >= grow + kDropFlyTime) {
            if (m_dropLayer != nullptr) m_dropLayer->DeleteChild(drop.element);
            it = m_drops.erase(it);
            continue;
        }
        drop.element->SetPosition(x, y);
        drop.element->SetScale(scale);
        ++it;
    }
    // The last one landed: the touches come back.
    if (m_drops.empty() && m_dropQueue.empty()) {
        if (CKernel* kernel = GetKernel()) kernel->SetInputLocked(false);
    }
}

void CSceneBattleGame::OnChildSceneClosed(const std::string& /*name*/) {
    CBattleInfo* battle = GetBattle();
    if (battle != nullptr && battle->GetGameMode() == 1) SetShown(m_countryResInfo, true);
    RefreshAffairBoxes();
    RefreshProvincePoint();
    // The round notice closes as the player's turn opens: the legions that can act now.
    RefreshIdleCounts();
}

// ---- Touches ----

void CSceneBattleGame::OnZoom(CKernel* /*kernel*/, float& a, float& /*b*/, float& /*c*/) {
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr || camera->IsMoving()) return;
    CBattleGameController* controller = GetController();
    if (controller != nullptr && controller->IsInputBlocked()) {
        const IMapTool* tool = map->GetCurrentTool();
        if (tool == nullptr || !tool->AllowsZoom()) return;
    }
    float zoom = camera->GetZoom() + a * 0.1f;
    if (camera->GetPinchLimit() > 0.0f) zoom = std::min(zoom, camera->GetPinchLimit());
    const float x = camera->GetCenterX();
    const float y = camera->GetCenterY();
    camera->SetZoom(zoom, false);
    camera->LookAt(true, x, y);
}

bool CSceneBattleGame::OnBack(CKernel* kernel) {
    const IGuideSystem* guide = kernel != nullptr ? kernel->GetGuideSystem() : nullptr;
    if (guide != nullptr && guide->HasTarget()) return false;
    LeaveSkillTool();
    HidePanels();
    CBattleInfo* battle = GetBattle();
    ISceneManager* manager = GetSceneManager();
    if (battle != nullptr && battle->GetPlayerFaction() != nullptr && manager != nullptr)
        manager->OpenScene("SceneBattlePause", CVarSet());
    return false;
}

bool CSceneBattleGame::OnMovieInvoke(const std::string& func) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return false;
    if (func == "TryHandleEvents()") {
        while (controller->TryHandleEvents()) {
        }
        return true;
    }
    if (func == "TryHandleProvinces()") {
        controller->TryHandleProvinces();
        return true;
    }
    if (func == "TryHandleAims()") {
        while (controller->StepAutoPlay()) {
        }
        return true;
    }
    return false;
}

// ---- Buttons ----

namespace {

CSceneBattleGame* HudOf(CSceneBase* scene) { return dynamic_cast<CSceneBattleGame*>(scene); }

void SetLabelText(CElement* element, const std::string& text) {
    if (auto* label = dynamic_cast<CLabel*>(element)) label->SetString(text);
}

}  // namespace

void CSceneBattleGame::BindButtons() {
    using Handler = void (*)(CKernel*, CElement*, CSceneBase*);
    struct SRow {
        const char* name;
        Handler handler;
    };
    static const SRow kRows[] = {
        {"btn_auto", &CSceneBattleGame::GuiEvent_OnBtnAutoClick},
        {"btn_pause", &CSceneBattleGame::GuiEvent_OnBtnPauseClick},
        {"btn_close", &CSceneBattleGame::GuiEvent_OnBtnCloseClick},
        {"btn_end", &CSceneBattleGame::GuiEvent_OnBtnEndClick},
        {"btn_accuse", &CSceneBattleGame::GuiEvent_OnBtnAccuseClick},
        {"btn_skip", &CSceneBattleGame::GuiEvent_OnBtnSkipClick},
        {"btn_idle_legion", &CSceneBattleGame::GuiEvent_OnBtnIdleLegionClick},
        {"btn_replay_inc", &CSceneBattleGame::GuiEvent_OnBtnReplayIncClick},
        {"btn_replay_dec", &CSceneBattleGame::GuiEvent_OnBtnReplayDecClick},
        {"btn_replay_pause", &CSceneBattleGame::GuiEvent_OnBtnReplayPauseClick},
        {"btn_legion_info", &CSceneBattleGame::GuiEvent_OnBtnLegionInfoClick},
        {"btn_challenge", &CSceneBattleGame::GuiEvent_OnBtnChallengeClick},
        {"btn_load", &CSceneBattleGame::GuiEvent_OnBtnLoadClick},
        {"btn_dominance_grade", &CSceneBattleGame::GuiEvent_OnBtnDominanceGradeClick},
        {"btn_dominance_job", &CSceneBattleGame::GuiEvent_OnBtnDominanceJobClick},
        {"btn_province_buff", &CSceneBattleGame::GuiEvent_OnBtnProvinceBuffClick},
    };
    for (const SRow& row : kRows) RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name, row.handler);
    for (int i = 0; i < kFuncButtons; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "btn_func_%d", i);
        RegisterGuiEvent(SGuiEventRecord::kEventClick, name, &CSceneBattleGame::GuiEvent_OnBtnFuncClick);
    }
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneBattleGame::GuiEvent_OnMsgBoxOk);
    SubscribeSceneEvent("SceneEvent_StartAuto", &CSceneBattleGame::SceneEvent_OnStartAuto);
    SubscribeSceneEvent("SceneEvent_GoToArea", &CSceneBattleGame::SceneEvent_OnGoToArea);
    BindStrategyButtons();
    BindHudButtons();
    SubscribeSceneEvent("SceneEvent_GoToFaction", &CSceneBattleGame::SceneEvent_OnGoToFaction);
    ObserveProperty("GameSpeed", &CSceneBattleGame::Property_OnGameSpeed);
}

// A faster game moves the camera faster too.
void CSceneBattleGame::Property_OnGameSpeed(CKernel* /*kernel*/, const char* /*name*/,
                                            const IVarSet& /*oldValue*/, const IVarSet& /*newValue*/,
                                            void* userData) {
    auto* scene = static_cast<CSceneBattleGame*>(static_cast<CSceneBase*>(userData));
    CBattleGameMap* map = scene != nullptr ? scene->GetMap() : nullptr;
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->SetSmoothing(std::clamp(GetGameSpeedFactor() * 50.0f, 1.0f, 100.0f) * 0.001f);
}

void CSceneBattleGame::ToggleAutoMode() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    LeaveSkillTool();
    const bool on = !controller->IsAutoMode();
    if (!(on && controller->IsEmbattlePhase())) controller->SetAutoMode(on);
    HidePanels();
    RefreshTurnButtons();
}

void CSceneBattleGame::SceneEvent_OnStartAuto(CKernel* /*kernel*/, const char* /*name*/, void* /*data*/,
                                              void* userData) {
    if (auto* hud = static_cast<CSceneBattleGame*>(userData)) hud->ToggleAutoMode();
}

void CSceneBattleGame::SceneEvent_OnGoToArea(CKernel* /*kernel*/, const char* /*name*/, void* data,
                                             void* userData) {
    auto* hud = static_cast<CSceneBattleGame*>(userData);
    auto* area = static_cast<CBattleAreaInfo*>(data);
    CBattleGameMap* map = hud != nullptr ? hud->GetMap() : nullptr;
    if (map == nullptr || area == nullptr) return;
    hud->LeaveSkillTool();
    if (CEntityCamera* camera = map->GetCamera()) {
        const SBattlePoint centre = area->GetCenterPos();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y),
                              kDefaultZoom);
    }
    map->SetSelectedArea(area);
}

void CSceneBattleGame::GuiEvent_OnBtnAutoClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    CBattleInfo* battle = hud != nullptr ? hud->GetBattle() : nullptr;
    if (controller == nullptr || battle == nullptr) return;
    if (battle->GetGameMode() == kConquestMode && !controller->IsAutoMode()) {
        hud->OpenBattleDialog("SceneBattleAutoOption", CVarSet());
        return;
    }
    hud->ToggleAutoMode();
}

void CSceneBattleGame::GuiEvent_OnBtnPauseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    hud->LeaveSkillTool();
    hud->HidePanels();
    CBattleInfo* battle = hud->GetBattle();
    if (battle != nullptr && battle->GetPlayerFaction() != nullptr)
        hud->OpenBattleDialog("SceneBattlePause", CVarSet());
}

void CSceneBattleGame::GuiEvent_OnBtnCloseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr)
        controller->ExitBattle(0);
}

void CSceneBattleGame::GuiEvent_OnBtnEndClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    CBattleInfo* battle = hud != nullptr ? hud->GetBattle() : nullptr;
    if (controller == nullptr || !hud->InputGate() || battle == nullptr) return;
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (player == nullptr) return;
    hud->LeaveSkillTool();
    if (hud->GetIdleLegions().empty()) {
        hud->EndTurn();
        return;
    }
    CVarSet arguments;
    CVarSet::AddBool(arguments, false);
    auto* confirm = dynamic_cast<CSceneConfirm*>(hud->OpenBattleDialog("SceneConfirm", arguments));
    if (confirm == nullptr) return;
    if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("endturn_desc");
    // The HUD may be gone by the answer: reach it again through the manager.
    ISceneManager* manager = hud->GetSceneManager();
    confirm->SetApplyAction(
        [manager] {
            auto* top =
                manager != nullptr ? dynamic_cast<CSceneBattleGame*>(manager->FindScene(kName)) : nullptr;
            if (top != nullptr) top->EndTurn();
        },
        "");
}

// The report's confirmation; the answer does nothing further.
void CSceneBattleGame::GuiEvent_OnBtnAccuseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    CVarSet arguments;
    CVarSet::AddBool(arguments, false);
    auto* confirm = dynamic_cast<CSceneConfirm*>(hud->OpenBattleDialog("SceneConfirm", arguments));
    if (confirm == nullptr) return;
    if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("accuse_confirm");
}

void CSceneBattleGame::GuiEvent_OnBtnSkipClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    if (controller == nullptr) return;
    controller->SetFastForward(true);
    SetShown(hud->m_btnSkip, false);
}

void CSceneBattleGame::GuiEvent_OnBtnIdleLegionClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr || !hud->InputGate()) return;
    hud->LeaveSkillTool();
    const std::vector<CBattleLegionInfo*> idle = hud->GetIdleLegions();
    if (idle.empty()) return;
    if (hud->m_idleLegionCursor < 0 || hud->m_idleLegionCursor >= static_cast<int>(idle.size()))
        hud->m_idleLegionCursor = 0;
    CBattleLegionInfo* legion = idle[static_cast<size_t>(hud->m_idleLegionCursor++)];
    CBattleGameMap* map = hud->GetMap();
    CBattleAreaInfo* area = legion->GetArea();
    if (map == nullptr || area == nullptr) return;
    if (CEntityCamera* camera = map->GetCamera()) {
        const float zoom = std::max(camera->GetZoom(), kDefaultZoom);
        const SBattlePoint centre = area->GetCenterPos();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y), zoom);
    }
    map->SetSelectedArea(area);
}

void CSceneBattleGame::GuiEvent_OnBtnReplayIncClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                    CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    hud->m_replaySpeed = std::min(hud->m_replaySpeed * 2.0f, kMaxReplaySpeed);
    char text[32];
    std::snprintf(text, sizeof(text), "x%g", static_cast<double>(hud->m_replaySpeed));
    SetLabelText(hud->Find("lbl_replay_speed"), text);
}

void CSceneBattleGame::GuiEvent_OnBtnReplayDecClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                    CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    hud->m_replaySpeed = std::max(hud->m_replaySpeed * 0.5f, kMinReplaySpeed);
    char text[32];
    std::snprintf(text, sizeof(text), "x%g", static_cast<double>(hud->m_replaySpeed));
    SetLabelText(hud->Find("lbl_replay_speed"), text);
}

void CSceneBattleGame::GuiEvent_OnBtnReplayPauseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                      CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    hud->m_replayPaused = !hud->m_replayPaused;
    SetShown(hud->Find("img_replay_continue"), hud->m_replayPaused);
    SetShown(hud->Find("img_replay_pause"), !hud->m_replayPaused);
}

void CSceneBattleGame::GuiEvent_OnBtnFuncClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    // The bar works in play: while a guide holds the touch or the controller is free.
    if (hud == nullptr || sender == nullptr || !hud->InputGate()) return;
    const int index = sender->GetTag();
    if (index < 0 || index >= kFuncButtons) return;
    // The tool in force at the click decides buttons 0 and 10: RunFunction reads it, then leaves it.
    hud->RunFunction(index);
}

void CSceneBattleGame::GuiEvent_OnBtnLegionInfoClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    if (CSceneBattleGame* hud = HudOf(scene)) hud->RunFunction(12);
}

void CSceneBattleGame::GuiEvent_OnBtnChallengeClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                    CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    if (controller == nullptr || !hud->InputGate() || hud->GetMap() == nullptr || hud->GetBattle() == nullptr)
        return;
    if (controller->GetPendingCount() > 0 || controller->GetCurrentCommand() != nullptr) return;
    hud->StartChallenge();
}

void CSceneBattleGame::StartChallenge() {
    CBattleGameController* controller = GetController();
    const CBattleInfo* battle = GetBattle();
    if (controller != nullptr && battle != nullptr && battle->GetGameMode() == kRogueMode) {
        // Relics to take: their choice starts the battle itself.
        const IBattleGameKernel* hooks = controller->GetKernel();
        ISceneManager* manager = GetSceneManager();
        if (battle->GetRelics().empty() && hooks != nullptr && hooks->GetRogueRelicLimit() > 0 &&
            manager != nullptr) {
            manager->OpenScene(kRelicSelectScene, CVarSet());
            return;
        }
        controller->PushCommand(std::make_unique<CBattleChallengeCommand>(*controller));
        return;
    }
    if (controller == nullptr || battle == nullptr) return;
    switch (battle->GetGameMode()) {
        case 2:
        case 6:
        case 7:
            controller->PushCommand(std::make_unique<CBattleChallengeCommand>(*controller));
            break;
        case kExpeditionMode:
            // The expedition's blessings and the empire's buffs take effect as it begins.
            controller->PushCommand(std::make_unique<CBattleBeginExpeditionCommand>(*controller));
            break;
        default:
            break;
    }
}

void CSceneBattleGame::GuiEvent_OnBtnLoadClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleInfo* battle = hud != nullptr ? hud->GetBattle() : nullptr;
    if (battle == nullptr || kernel == nullptr || !hud->InputGate() || battle->GetGameMode() != kConquestMode)
        return;
    const int stageId = battle->GetRefStageId();
    // A usable save is resumed; only a save that cannot be used is removed.
    if (!PublicMethod::IsConquestSaveUnusable(kernel, kConquestMode, stageId)) {
        if (auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)))
            stage->LoadBattleSave(kConquestMode, stageId);
        return;
    }
    const std::string name = PublicMethod::GetBattleSaveName(kConquestMode, stageId);
    knFileUtils* files = knFileUtils::GetInstance();
    if (files != nullptr && !name.empty()) std::remove(files->GetWritablePath(name).c_str());
    PublicMethod::ShowSavedGameInfo(kernel, hud->Find("gbox_load_info"), kConquestMode, stageId);
    ShowMessageBox(hud, kMsgBoxSaveError, "remind", "save_data_file_error", true, true);
}

void CSceneBattleGame::GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    if (controller == nullptr || kernel == nullptr) return;
    const int box = kernel->GetSettings().GetInt("MsgBoxId");
    if (box == kMsgBoxExitBattle) {
        controller->ExitBattle(0);
    } else if (box == kMsgBoxRemoveBuilding) {
        CBattleGameMap* map = hud->GetMap();
        CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
        if (area != nullptr)
            controller->PushCommand(std::make_unique<CBattleRemoveBuildingCommand>(*controller, area));
    }
}

void CSceneBattleGame::OnSendGiftReply(CKernel* /*kernel*/, int /*command*/, const void* body, size_t length,
                                       CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    Game::ProtoBuf::StringRtArgs reply;
    if (!reply.ParseFromArray(body, static_cast<int>(length))) {
        KN_LOG_WARNING("battle screen: the gift reply does not parse; nothing changes");
        return;
    }
    if (reply.code() != kCodeOk) return;
    SetShown(hud->Find("btn_accuse"), false);
    ShowMessageBox(hud, kMsgBoxAccuseOk, "remind", "accuse_ok", true, true);
}
