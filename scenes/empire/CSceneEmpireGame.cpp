/*
 * Runs the empire map scene: it turns a tap on a city or wonder into a tip, a question or another
 * scene, and keeps the gold bubble, event panel and score bar up to date. Init registers the
 * buttons, OnEntry restores state and draws the panel, and OnReady starts the gold cycle and aims
 * the camera. From then on OnUpdate drives the panel slide, the bubble and the unlock animations
 * by elapsed time. The city selected in the empire entity links the steps: DispatchCity stores it,
 * and OnReady and OnMessageBox read it back later.
 */
#include "empire/CSceneEmpireGame.h"

#include <algorithm>
#include <cmath>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/CEntityEmpireMap.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeatureWonder.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "empire/map/CPolyMapTool_Navigate.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "runtime/CEntityMovie.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kMessageBoxEvent = 15;
// Range of activity ids that ArenaOpen asks for; a single running record from it counts as open.
constexpr int kArenaLow = 1000;
constexpr int kArenaHigh = 99999;
// Indexed by m_tab. The first string is the button's element id, the second goes into its icon
// name, so tab 0 when selected shows "ui_ico_report_battle_sel.png".
constexpr const char* kTabs[2][2] = {{"btn_tab_city", "battle"}, {"btn_tab_info", "city"}};

// The cast is unchecked, so a handler that uses it may only be registered by a CSceneEmpireGame.
CSceneEmpireGame* Self(CSceneBase* scene) { return static_cast<CSceneEmpireGame*>(scene); }

// Clears the guide, then changes the scene with the mode.
void ChangeSceneClearingGuide(CKernel* kernel, ISceneManager* manager, const std::string& name,
                              const IVarSet& arguments, int mode) {
    // A dynamic_cast of null gives null, so without a kernel or guide system the clearing is
    // skipped and the scene still changes.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (manager != nullptr) manager->ChangeScene(name, arguments, mode);
}

void OpenWithServerTime(ISceneManager* manager, const std::string& name, const IVarSet& arguments) {
    // Only the concrete CSceneManager is asked for the server time variant; another implementation
    // of the interface gets the plain open, with the same name and arguments.
    if (auto* scenes = dynamic_cast<CSceneManager*>(manager)) {
        scenes->OpenSceneWithServerTime(name, arguments);
    } else if (manager != nullptr) {
        manager->OpenScene(name, arguments);
    }
}

}  // namespace

// ---- Life ----

bool CSceneEmpireGame::Init(CKernel* kernel) {
    CSceneEmpireBase::Init(kernel);
    if (const SMapSetting* row = FindMapRow()) SetupEmpireCamera(*row);
    if (m_expedition != nullptr) m_expedition->RefreshWeek();
    RegisterGuiEvent(kClick, "btn_expedition", &CSceneEmpireGame::OnExpeditionClick);
    RegisterGuiEvent(kClick, "btn_enter_castle", &CSceneEmpireGame::OnCastleClick);
    RegisterGuiEvent(kClick, "btn_event_switch", &CSceneEmpireGame::OnEventSwitchClick);
    // A tap on the bubble does nothing by itself. Collecting is started by the clock, from OnReady
    // and RefreshCountdown.
    RegisterGuiEvent(kClick, "btn_gold_collect", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_invasion_score", &CSceneEmpireGame::OnScoreClick);
    RegisterGuiEvent(kMessageBoxEvent, "10000", &CSceneEmpireGame::OnMessageBox);
    RegisterGuiEvent(kClick, "btn_tab_city", &CSceneEmpireGame::OnTabClick);
    RegisterGuiEvent(kClick, "btn_tab_info", &CSceneEmpireGame::OnTabClick);
    RegisterGuiEvent(kClick, "btn_event_item", &CSceneEmpireGame::OnEventItemClick);
    RegisterGuiEvent(kClick, "btn_invasion_root_city", &CSceneEmpireGame::OnRootCityClick);
    return true;
}

bool CSceneEmpireGame::OnEntry(const IVarSet& arguments) {
    if (!CSceneEmpireBase::OnEntry(arguments)) return false;
    // Even one argument counts as a return to the map: the saved camera is restored here, and
    // OnReady then focuses the selected city instead of the home city.
    m_withArguments = arguments.GetCount() > 0;
    // Both values are read together, so an entry with fewer than two arguments leaves the two
    // members as they were.
    if (arguments.GetCount() > 1) {
        m_argumentInt = arguments.GetInt(0);
        m_argumentBool = arguments.GetBool(1);
    }
    if (m_empire != nullptr) {
        float x = 0.0f;
        float y = 0.0f;
        float zoom = 0.0f;
        // The view saved by DispatchCity just before it changed the scene. It is the starting
        // point from which OnReady moves to the selected city.
        if (m_withArguments && m_camera != nullptr && m_empire->GetSavedCamera(x, y, zoom)) {
            m_camera->SetZoom(zoom, false);
            m_camera->LookAt(true, x, y);
            m_camera->UpdateView();
        }
        // Cleared before the refreshes below, so the unlocks that PlayPendingUnlocks takes in
        // OnReady are those queued after this point.
        m_empire->ClearPendingUnlocks();
    }
    if (m_map != nullptr) m_map->RefreshStates();
    if (m_empire != nullptr) m_empire->RefreshTimedContent(false);
    // The callbacks capture nothing; the scene arrives through the last pointer, which must
    // therefore be this object. For this event the data pointer is the tapped map feature.
    SubscribeSceneEvent(
        CPolyMapTool_Navigate::kSelectedEvent, [](CKernel*, const char*, void* data, void* self) {
            static_cast<CSceneEmpireGame*>(self)->OnCitySelected(static_cast<CPolyMapFeature*>(data));
        });
    SubscribeSceneEvent("SceneEvent_EmpireEventChanged", [](CKernel*, const char*, void*, void* self) {
        static_cast<CSceneEmpireGame*>(self)->RefreshEvents();
    });
    SubscribeSceneEvent("SceneEvent_EmpireScoreChanged", [](CKernel*, const char*, void*, void* self) {
        static_cast<CSceneEmpireGame*>(self)->RefreshScore();
    });
    // Must be found before RefreshEvents, which looks for its list inside this group and returns
    // without drawing when the group is null.
    m_events = FindElement("group_events");
    RefreshTabs();
    RefreshEvents();
    // Looked up inside the bubble and kept, because RefreshCountdown writes to this label on every
    // frame in which the bubble shows.
    if (CElement* gold = FindElement("gbox_gold_collect")) m_countdown = gold->FindElement("lbl_cur_count");
    RefreshScore();
    return true;
}

void CSceneEmpireGame::OnReady() {
    CSceneEmpireBase::OnReady();
    if (m_kernel != nullptr) m_kernel->PlayMusic("bgm.mp3", true);
    const int64_t now = ServerTime();
    // ServerTime gives 0 until the clock is synchronised. The test for now > 0 keeps that 0 from
    // being compared as a real time.
    if (m_empire != nullptr && now > 0 && now >= m_empire->GetGoldCollectTime()) {
        StartCollect();
    } else if (m_goldState != kGoldCollecting) {
        // (A collect the first frames started keeps its coins flying.)
        m_goldState = kGoldShowing;
        m_goldShowTime = 0.0f;
        if (const CElement* back = FindElement("gbox_gold_collect_bg")) {
            m_restLeft = back->GetMarginRect().left;
            m_restTop = back->GetMarginRect().top;
        }
        m_bobTime = 0.0f;
    }
    if (ISceneManager* manager = GetSceneManager(); manager != nullptr && m_empire != nullptr) {
        if (m_empire->CheckInvasionDay() && m_empire->CountInvadedCities() > 0) {
            CVarSet arguments;
            CVarSet::AddInt(arguments, 1);
            CVarSet::AddString(arguments, "empire_city_invasion_tips");
            manager->OpenScene("SceneEmpireUnlockCity", arguments);
        }
    }
    if (m_empire == nullptr) return;
    // A fresh entry shows the home city and plays no unlock animations. They belong to the return
    // path below, where the camera goes to the city last selected.
    if (!m_withArguments) {
        FocusEmpireCity(m_empire->GetHomeCityId());
        return;
    }
    FocusEmpireCity(m_empire->GetSelectedCity());
    PlayPendingUnlocks();
}

void CSceneEmpireGame::PlayPendingUnlocks() {
    CPolyMapLayerSpot* spot = m_map != nullptr ? m_map->GetSpotLayer() : nullptr;
    if (m_empire == nullptr) return;
    // An id whose city has no feature on the map is skipped, so it gets no animation. The others
    // start at elapsed time 0 and are advanced by UpdateUnlocks.
    for (int cityId : m_empire->TakePendingUnlocks()) {
        CPolyMapFeatureCity* city = spot != nullptr ? spot->FindCity(cityId) : nullptr;
        if (city == nullptr) continue;
        // From the known ring to the unlocked city, animated.
        city->SetCurrentState(2);
        city->SetState(3, false);
        m_unlocking.push_back({cityId, 0.0f});
    }
}

// Advances each running unlock and drops it when it is complete or its city can no longer be
// found. Progress is elapsed time over kUnlockTime, capped at 1, so a long frame cannot overshoot.
// At the end the city is set to its target state with the flag PlayPendingUnlocks left false.
void CSceneEmpireGame::UpdateUnlocks(float dt) {
    CPolyMapLayerSpot* spot = m_map != nullptr ? m_map->GetSpotLayer() : nullptr;
    for (auto it = m_unlocking.begin(); it != m_unlocking.end();) {
        it->second += dt;
        CPolyMapFeatureCity* city = spot != nullptr ? spot->FindCity(it->first) : nullptr;
        const float progress = std::min(it->second / kUnlockTime, 1.0f);
        if (city != nullptr) city->SetProgress(progress);
        if (city == nullptr || progress >= 1.0f) {
            if (city != nullptr) city->SetState(city->GetTargetState(), true);
            // erase returns the next element, so the iterator must not be advanced in this branch;
            // doing both would skip an entry.
            it = m_unlocking.erase(it);
        } else {
            ++it;
        }
    }
}

void CSceneEmpireGame::OnExit() { CSceneBase::OnExit(); }

void CSceneEmpireGame::OnUpdate(CKernel* kernel, float dt) {
    CSceneEmpireBase::OnUpdate(kernel, dt);
    if (m_sliding) {
        m_slideTime += dt;
        // Linear slide, capped at 1 so that the last frame lands exactly on m_slideTo. From 0 to
        // -300, half of kSlideTime gives a left margin of -150.
        const float t = std::min(m_slideTime / kSlideTime, 1.0f);
        if (m_events != nullptr) {
            SGuiEdges margin = m_events->GetMarginRect();
            margin.left = m_slideFrom + (m_slideTo - m_slideFrom) * t;
            m_events->SetMargin(margin);
            if (m_form != nullptr) m_form->DoLayout();
        }
        if (t >= 1.0f) {
            // Clearing the flag lets SlidePanel accept the next request. The arrow turns only now,
            // mirrored by a scale of -1 when the panel ended up hidden.
            m_sliding = false;
            if (CElement* button = FindElement("btn_event_switch"))
                if (CElement* arrow = button->FindElement("img_arrow"))
                    arrow->SetScaleX(m_panelShown ? 1.0f : -1.0f);
        }
    }
    UpdateGoldBubble(dt);
    UpdateUnlocks(dt);
}

// ---- Gold ----

int64_t CSceneEmpireGame::ServerTime() const {
    // 0 stands for "not known yet"; callers must test for it before comparing the result with a
    // collect time.
    return m_kernel != nullptr && m_kernel->IsSynchronised() ? m_kernel->GetServerTime() : 0;
}

void CSceneEmpireGame::StartCollect() {
    if (m_empire == nullptr) return;
    // Read before CollectGold, so the label shows the income as it stood when the collect began.
    const int gold = m_empire->GetGoldIncome();
    // A refused collect leaves the label, the bubble state and the saved data untouched.
    if (!m_empire->CollectGold()) return;
    SetRawText(FindElement("lbl_gold_add"), Format("+%d", gold));
    m_goldState = kGoldCollecting;
    m_goldShowTime = 0.0f;
    // Saved at once, so the collected gold does not depend on a later save.
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
}

void CSceneEmpireGame::UpdateGoldBubble(float dt) {
    // After a collect the states run in a circle: collecting for 1 second, waiting for kGoldWait,
    // showing for 0.3 seconds, then idle until the next collect. Collecting and showing share
    // m_goldShowTime, so each start must set it back to 0.
    switch (m_goldState) {
        case kGoldWaiting:
            m_goldWait -= dt;
            if (m_goldWait <= 0.0f) {
                m_goldState = kGoldShowing;
                m_goldShowTime = 0.0f;
            }
            break;
        case kGoldShowing:
            m_goldShowTime += dt;
            if (m_goldShowTime >= 0.3f) m_goldState = kGoldIdle;
            break;
        case kGoldIdle:
            m_bobTime += dt;
            if (CElement* back = FindElement("gbox_gold_collect_bg")) {
                const float scale = InterfaceScale() > 0.0f ? InterfaceScale() : 1.0f;
                SGuiEdges margin = back->GetMarginRect();
                // The offset is added to the stored rest position, not to the current margin, so
                // the bob cannot drift. The phase 0.785398 is a quarter of pi, whose sine and
                // cosine are about 0.707, so the offset is nearly 0 at time 0 and the motion
                // starts without a jump. Sideways it runs from about -6.8 to 1.2 before the
                // division by scale.
                margin.left = m_restLeft + (std::cos(1.4f * m_bobTime + 0.785398f) - 0.707f) * 4.0f / scale;
                margin.top = m_restTop + (std::sin(2.4f * m_bobTime + 0.785398f) - 0.707f) * 2.0f / scale;
                back->SetMargin(margin);
            }
            break;
        case kGoldCollecting:
            m_goldShowTime += dt;
            if (m_goldShowTime >= 1.0f) {
                m_goldState = kGoldWaiting;
                m_goldWait = kGoldWait;
            }
            break;
        default:
            break;
    }
    // The amount shows while the coins fly, the countdown the rest of the time.
    SetVisibleOf(m_form, "lbl_gold_add", m_goldState == kGoldCollecting);
    SetVisibleOf(m_form, "lbl_cur_count", m_goldState != kGoldCollecting);
    CElement* bubble = FindElement("gbox_gold_collect");
    if (bubble == nullptr || m_empire == nullptr || m_camera == nullptr) return;
    float x = 0.0f;
    float y = 0.0f;
    const bool shown = CityPoint(m_empire->GetHomeCityId(), x, y) && m_camera->GetZoom() >= m_threshold;
    bubble->SetVisible(shown);
    // While the home city has no point or the zoom is below the threshold, the code stops here.
    // The countdown is then not refreshed, and the collect it would start waits until the bubble
    // shows again.
    if (!shown) return;
    m_camera->WorldToScreen(x, y);
    const float scale = InterfaceScale() > 0.0f ? InterfaceScale() : 1.0f;
    SGuiEdges margin = bubble->GetMarginRect();
    // Screen pixels are divided by the interface scale to get margin units. The bubble is centred
    // on the city with its lower edge 40 units above it. For a screen point of 600, 400, scale 2
    // and a bubble of 100 by 60, left is 300 - 50 = 250 and top is 200 - 60 - 40 = 100.
    margin.left = x / scale - bubble->GetWidth() * 0.5f;
    margin.top = y / scale - bubble->GetHeight() - 40.0f;
    bubble->SetMargin(margin);
    RefreshCountdown();
}

void CSceneEmpireGame::RefreshCountdown() {
    if (m_empire == nullptr) return;
    // The label counts against UtcNow, while the collect below also needs the synchronised server
    // time. If the label runs out first, its last text stays until ServerTime reaches the collect
    // time.
    const int64_t clock = m_kernel != nullptr ? m_kernel->UtcNow() : 0;
    const int64_t remaining = m_empire->GetGoldCollectTime() - clock;
    if (remaining < 1) {
        const int64_t now = ServerTime();
        if (now > 0 && now >= m_empire->GetGoldCollectTime() && m_goldState != kGoldCollecting)
            StartCollect();
        return;
    }
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "01:02:05". Hours are
    // not wrapped at 24, so 90000 seconds show as "25:00:00".
    const int hours = static_cast<int>(remaining / 3600);
    const int minutes = static_cast<int>(remaining / 60 % 60);
    const int seconds = static_cast<int>(remaining % 60);
    SetRawText(m_countdown, Format("%.2d:%.2d:%.2d", hours, minutes, seconds));
}

// ---- Cities ----

bool CSceneEmpireGame::CityPoint(int cityId, float& x, float& y) const {
    const CPolyMapLayerSpot* spot = m_map != nullptr ? m_map->GetSpotLayer() : nullptr;
    const CPolyMapFeatureCity* city = spot != nullptr ? spot->FindCity(cityId) : nullptr;
    // On failure x and y are left as the caller set them.
    if (city == nullptr || city->GetSetting() == nullptr) return false;
    x = static_cast<float>(city->GetX());
    y = static_cast<float>(city->GetY());
    return true;
}

void CSceneEmpireGame::FocusEmpireCity(int cityId) {
    float x = 0.0f;
    float y = 0.0f;
    if (m_camera == nullptr || !CityPoint(cityId, x, y)) return;
    m_camera->MoveToAndZoom(true, x, y, m_camera->GetMaxZoom());
}

int CSceneEmpireGame::CastleLevel() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_empire == nullptr || data == nullptr) return 0;
    // The empire holds ids of building rows, and each row carries both type and level, so the
    // level comes from the first row of the castle type. 0 means no castle was found.
    for (int id : m_empire->GetBuildings()) {
        const SEmpireBuildingSetting* row = FindRow(GetDataTable<SEmpireBuildingTable>(*data).Map, id);
        if (row != nullptr && row->Type == kCastleBuildingType) return row->Level;
    }
    return 0;
}

bool CSceneEmpireGame::ArenaOpen() const {
    const auto* activity =
        m_kernel != nullptr ? dynamic_cast<const CEntityActivity*>(m_kernel->GetEntity("Activity")) : nullptr;
    if (activity == nullptr) return false;
    std::vector<IActivities::SRecord> running;
    activity->CollectActivities(kArenaLow, kArenaHigh, running);
    return !running.empty();
}

void CSceneEmpireGame::OnCitySelected(CPolyMapFeature* feature) {
    // Taps that arrive while the scene is closing are dropped, so a second scene is not opened on
    // the way out. Features that are neither wonder nor city are ignored further down.
    if (feature == nullptr || IsClosing()) return;
    if (feature->GetKind() == CPolyMapFeature::kWonder) {
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_click.wav");
        ShowWonderTip(feature->GetId());
        return;
    }
    if (feature->GetKind() == CPolyMapFeature::kCity) DispatchCity(feature->GetId());
}

SEmpireDispatch CSceneEmpireGame::DispatchCity(int cityId) {
    SEmpireDispatch out;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // An unknown city, or one without a table row, returns the default result: no sound, no change
    // of selection and no scene.
    if (m_empire == nullptr || data == nullptr || !m_empire->IsKnown(cityId)) return out;
    const SEmpireCitySetting* row = FindRow(GetDataTable<SEmpireCityTable>(*data).Map, cityId);
    if (row == nullptr) return out;
    m_kernel->PlaySound("sfx_click3.wav");
    CEntityEmpire::TCity* record = m_empire->FindCity(cityId);
    // The facts are gathered here and DispatchEmpireCity alone decides from them; the rest of the
    // method carries out its answer. A new rule for a city type needs its input added to this
    // struct.
    SEmpireCityTap tap;
    tap.cityId = cityId;
    tap.type = row->Type;
    tap.unlocked = m_empire->IsUnlocked(cityId);
    tap.home = cityId == m_empire->GetHomeCityId();
    tap.invasionRoot = record != nullptr ? record->invasionrootcityid() : 0;
    tap.castleLevel = CastleLevel();
    tap.arenaOpen = ArenaOpen();
    const CEntityEmpire::TTask* task = m_empire->FindTask(cityId);
    tap.taskOpen = task != nullptr && !task->finished();
    if (row->Type == kExpeditionCityType && m_expedition != nullptr) {
        // The week is refreshed before its flags are read, so that they describe the current week.
        // For other city types these fields keep their defaults.
        m_expedition->RefreshWeek();
        const SChapterSetting* sweep = data->FindCityChapter(cityId);
        tap.sweepStage = sweep != nullptr ? sweep->Id : 0;
        tap.weekFinished = m_expedition->IsWeekFinished(cityId);
        tap.complete = m_expedition->IsComplete(cityId);
        tap.started = m_expedition->IsStarted(cityId);
        tap.fastRewardTaken = m_expedition->IsWeekFastRewardTaken(cityId);
    }
    out = DispatchEmpireCity(tap);
    // Stored before anything opens, because the message box handler finishes the task of the
    // selected city and a later return to the map focuses it.
    m_empire->SetSelectedCity(cityId);
    if (out.hidePanel) SlidePanel(false);
    CVarSet arguments;
    // The first flag that is set decides the argument list, and the order of the values is what
    // the opened scene reads by index. The pointer is to the empire's own record and is null when
    // the city has none.
    if (out.recordArgument) {
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, record);
        CVarSet::AddInt(arguments, cityId);
    } else if (out.pointArgument) {
        float x = 0.0f;
        float y = 0.0f;
        CityPoint(cityId, x, y);
        CVarSet::AddInt(arguments, static_cast<int>(x));
        CVarSet::AddInt(arguments, static_cast<int>(y));
    } else if (out.cityArgument) {
        CVarSet::AddInt(arguments, cityId);
    } else if (out.sweepArgument) {
        CVarSet::AddInt(arguments, tap.sweepStage);
        CVarSet::AddInt(arguments, cityId);
    }
    ISceneManager* manager = GetSceneManager();
    switch (out.how) {
        case SEmpireDispatch::kOpen:
            if (manager != nullptr) manager->OpenScene(out.scene, arguments);
            break;
        case SEmpireDispatch::kOpenWithTime:
            OpenWithServerTime(manager, out.scene, arguments);
            break;
        case SEmpireDispatch::kChange:
            if (m_expedition != nullptr && out.scene == "SceneExpedition") m_expedition->RefreshWeek();
            // Must come before the scene change: OnEntry reads this view back when the map is
            // entered with arguments.
            if (m_camera != nullptr)
                m_empire->SaveCameraPosition(m_camera->GetCenterX(), m_camera->GetCenterY(),
                                             m_camera->GetZoom());
            ChangeSceneClearingGuide(m_kernel, manager, out.scene, arguments, 1);
            break;
        case SEmpireDispatch::kMessageBox:
            // Records which question is open, since OnMessageBox has only this setting to tell the
            // task question from the others.
            if (m_kernel != nullptr) m_kernel->GetSettings().SetInt("MsgBoxId", out.box);
            if (out.box == kBuildingBox) {
                ShowMessageBoxText(this, out.box, "remind",
                                   m_kernel->FormatText(out.text.c_str(), kCastleLevelForThreeKingdoms), true,
                                   false);
            } else {
                ShowMessageBox(this, out.box, "remind", out.text, true, false);
            }
            break;
        default:
            break;
    }
    // Runs after the switch for every known city with a table row, even when the answer opened
    // nothing.
    if (auto* movie =
            m_kernel != nullptr ? dynamic_cast<CEntityMovie*>(m_kernel->GetEntity("Movie")) : nullptr)
        movie->FireEmpireCityHook(cityId);
    return out;
}

void CSceneEmpireGame::ShowWonderTip(int wonderId) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SEmpireWonderSetting* row = nullptr;
    if (data != nullptr)
        for (const SEmpireWonderSetting* wonder : GetDataTable<SEmpireWonderTable>(*data).List)
            if (wonder->Id == wonderId) row = wonder;
    ISceneManager* manager = GetSceneManager();
    if (row == nullptr || manager == nullptr || m_camera == nullptr) return;
    const std::string comma = Localise(m_kernel, "sign_comma");
    std::string desc;
    // Puts the separator before each entry but the first, so effects and buffs form one list and
    // an empty list stays empty.
    const auto add = [&](const std::string& key) {
        if (!desc.empty()) desc += comma;
        desc += Localise(m_kernel, key);
    };
    for (int effect : row->EffectIds) add(Format("empire_wonder_effect_%d", effect));
    for (int buff : row->BuffIds) add(Format("buff_name_%d", buff));
    float x = static_cast<float>(row->PosA);
    float y = static_cast<float>(row->PosB);
    m_camera->WorldToScreen(x, y);
    const float scale = InterfaceScale() > 0.0f ? InterfaceScale() : 1.0f;
    x /= scale;
    y /= scale;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene("SceneTip", CVarSet()));
    if (tip == nullptr) return;
    const std::string name = Format("empire_wonder_name_%d", wonderId);
    // A held wonder shows only what it gives. Otherwise the tip also lists the cities of its
    // province as the requirement.
    if (m_empire != nullptr && m_empire->IsWonderHeld(*row)) {
        tip->ShowNameDescTip(name, desc, x, y, true, false, 350.0f, 0.0f);
        return;
    }
    std::string extra = Localise(m_kernel, "empire_wonder_require");
    // data is not null here, because row could only be found through it.
    const SEmpireProvinceSetting* province =
        FindRow(GetDataTable<SEmpireProvinceTable>(*data).Map, row->ProvinceId);
    if (province != nullptr) {
        bool first = true;
        for (int city : province->CityIds) {
            if (!first) extra += comma;
            extra += Localise(m_kernel, Format("city_name_%d", city));
            first = false;
        }
    }
    tip->ShowTitledTip(name, desc, extra, x, y, true, false, false, 0.0f, 0.0f);
}

// ---- Panel ----

void CSceneEmpireGame::RefreshTabs() {
    for (int i = 0; i < 2; ++i) {
        CElement* tab = FindElement(kTabs[i][0]);
        if (tab == nullptr) continue;
        SetImageName(tab, i == m_tab ? "ui_bg_tab_4_sel.png" : "ui_bg_tab_4.png");
        SetImageOf(tab, "img_tab_event",
                   Format("ui_ico_report_%s_%s.png", kTabs[i][1], i == m_tab ? "sel" : "unsel"));
    }
}

// Collects the facts for one row and lets EmpireEventDot choose between hidden, grey and normal.
// If a needed object is missing, the dot is left as it was.
void CSceneEmpireGame::ShowEventDot(CElement* dot, int cityId, int eventType) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (dot == nullptr || data == nullptr || m_expedition == nullptr) return;
    const SChapterSetting* sweep = data->FindCityChapter(cityId);
    const auto* tasks = dynamic_cast<const CEntityDailyTask*>(m_kernel->GetEntity(CEntityDailyTask::kName));
    SEventDotFacts facts;
    facts.eventType = eventType;
    facts.treasureHunt = m_expedition->IsTreasureHuntCity(cityId);
    facts.hasSweepStage = sweep != nullptr;
    facts.weekFinished = m_expedition->IsWeekFinished(cityId);
    facts.hasExpedition = m_expedition->GetExpedition(cityId) != nullptr;
    facts.complete = m_expedition->IsComplete(cityId);
    facts.fastRewardTaken = m_expedition->IsWeekFastRewardTaken(cityId);
    facts.sweepDone = sweep != nullptr && tasks != nullptr && tasks->IsTaskDone(sweep->Id);
    const EEventDot shown = EmpireEventDot(facts);
    dot->SetVisible(shown != EEventDot::kHidden);
    if (auto* image = dynamic_cast<CImage*>(dot)) image->SetGray(shown == EEventDot::kGrey);
}

void CSceneEmpireGame::RefreshEvents() {
    auto* list =
        m_events != nullptr ? dynamic_cast<CRepeater*>(m_events->FindElement("rpt_events")) : nullptr;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (list == nullptr || m_empire == nullptr || data == nullptr) return;
    struct SRow {
        int city = 0;
        int type = 0;
        bool root = false;
    };
    std::vector<SRow> rows;
    if (m_tab == 1) {
        // The second tab starts with invaded cities that are the root of their own invasion, so
        // cities invaded from another root get no row here.
        for (const auto& [id, city] : m_empire->GetCities())
            if (city.invasioncountryid() != 0 && city.invasionrootcityid() == id)
                rows.push_back({id, 3, true});
    }
    // The first tab lists every event, the second only types below 4.
    for (const auto& [id, event] : m_empire->GetEvents())
        if (m_tab == 0 || event.eventtype() < 4) rows.push_back({id, event.eventtype(), false});
    list->SetItemCount(static_cast<int>(rows.size()), true);
    for (size_t i = 0; i < rows.size(); ++i) {
        CElement* item = list->GetItem(static_cast<int>(i));
        if (item == nullptr) continue;
        const SRow& r = rows[i];
        SetTextKey(FindChild(item, "lbl_city_name"), Format("city_name_%d", r.city));
        SetVisibleOf(item, "btn_invasion_root_city", r.root);
        SetVisibleOf(item, "btn_event_item", !r.root);
        // The tag carries the city id to OnEventItemClick or OnRootCityClick; it must be set on
        // whichever button this row shows.
        if (CElement* button = FindChild(item, r.root ? "btn_invasion_root_city" : "btn_event_item"))
            button->SetTag(r.city);
        // Hidden first, because ShowEventDot may return without touching it and root rows never
        // call it. A list item used before would otherwise keep its old dot.
        SetVisibleOf(item, "img_event_status", false);
        if (!r.root) ShowEventDot(FindChild(item, "img_event_status"), r.city, r.type);
        CElement* icon = FindChild(item, "img_event_type");
        if (r.root) {
            SetTextKey(FindChild(item, "lbl_event_name"), "empire_event_3_desc");
            SetImageName(icon, "ecity_type_100.png");
            continue;
        }
        SetTextKey(FindChild(item, "lbl_event_name"), Format("empire_event_%d_desc", r.type));
        const SEmpireCitySetting* row = FindRow(GetDataTable<SEmpireCityTable>(*data).Map, r.city);
        // A negative number means there is no icon for this event, so the image is hidden and its
        // name left alone.
        const int number = EmpireEventIcon(r.type, row != nullptr ? row->Type : 0, row != nullptr);
        if (icon != nullptr) icon->SetVisible(number >= 0);
        if (number >= 0) SetImageName(icon, Format("ecity_type_%d.png", number));
        const CEntityEmpire::TCity* record = m_empire->FindCity(r.city);
        if (auto* image = dynamic_cast<CImage*>(icon))
            image->SetGray(m_tab == 0 && record != nullptr && record->invasioncountryid() != 0);
    }
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneEmpireGame::RefreshScore() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    std::vector<const SInvasionPointSetting*> points;
    data->GetAllInvasionPoints(points);
    std::vector<int> needs;
    for (const SInvasionPointSetting* point : points) needs.push_back(point->NeedScore);
    const CCorps* corps = GetCurrentCorps(m_kernel);
    const SScoreBar bar = ComputeScoreBar(corps != nullptr ? corps->GetScoreC() : 0, needs);
    // When the bar is not to be shown, the label, fill and dots keep what they had.
    if (!bar.shown) return;
    SetRawText(FindElement("lbl_invasion_score"), m_kernel->FormatText("invasion_score", bar.shownScore));
    if (CElement* fill = FindElement("img_score_bar")) {
        // A fill of width 0 is hidden rather than resized.
        fill->SetVisible(bar.width > 0.0f);
        if (bar.width > 0.0f) fill->SetWidth(bar.width);
    }
    auto* dots = dynamic_cast<CRepeater*>(FindElement("rpt_score_dot"));
    if (dots == nullptr) return;
    dots->SetItemCount(static_cast<int>(bar.dots.size()), true);
    for (size_t i = 0; i < bar.dots.size(); ++i) {
        CElement* dot = FindChild(dots->GetItem(static_cast<int>(i)), "img_dot");
        if (dot == nullptr) continue;
        // An empty image name marks a step without a dot.
        dot->SetVisible(!bar.dots[i].empty());
        if (!bar.dots[i].empty()) SetImageName(dot, bar.dots[i]);
    }
}

void CSceneEmpireGame::SlidePanel(bool show) {
    // A request during a slide is dropped, not queued, so the running slide keeps its start and
    // end.
    if (m_sliding || show == m_panelShown || m_events == nullptr) return;
    // Changed at the start, not the end, of the slide, so the arrow code in OnUpdate already reads
    // the final state. The list and tabs also vanish before the panel moves.
    m_panelShown = show;
    SetVisibleOf(m_events, "rpt_events", show);
    SetVisibleOf(m_events, "vgroup_tab", show);
    const float width = m_events->GetWidth();
    const float shownLeft = 0.0f;
    // Leaves 40 units of the panel on screen: a width of 340 gives -300.
    const float hiddenLeft = -(width - 40.0f);
    m_slideFrom = m_events->GetMarginRect().left;
    m_slideTo = show ? shownLeft : hiddenLeft;
    m_slideTime = 0.0f;
    m_sliding = true;
    if (show) RefreshEvents();
}

// ---- Buttons ----

void CSceneEmpireGame::OnExpeditionClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, sender != nullptr ? sender->GetTag() : 0);
    ChangeSceneClearingGuide(kernel, scene->GetSceneManager(), "SceneExpedition", arguments, 1);
}

void CSceneEmpireGame::OnCastleClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The first city becomes the selected one, so coming back to the map with arguments focuses it
    // rather than a city tapped earlier.
    if (Self(scene)->m_empire != nullptr) Self(scene)->m_empire->SetSelectedCity(CEntityEmpire::kFirstCity);
    ChangeSceneClearingGuide(kernel, scene->GetSceneManager(), "SceneEmpireCastle", CVarSet(), 1);
}

void CSceneEmpireGame::OnEventSwitchClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->SlidePanel(!Self(scene)->m_panelShown);
}

void CSceneEmpireGame::OnScoreClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->OpenScene("SceneInvasionScoreInfo", CVarSet());
}

void CSceneEmpireGame::OnTabClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender == nullptr) return;
    // Set before the two refreshes, which both read it. Any sender other than the info tab selects
    // tab 0.
    Self(scene)->m_tab = sender->GetId() == "btn_tab_info" ? 1 : 0;
    Self(scene)->RefreshTabs();
    Self(scene)->RefreshEvents();
}

void CSceneEmpireGame::OnEventItemClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->FocusEmpireCity(sender->GetTag());
}

void CSceneEmpireGame::OnRootCityClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    CSceneEmpireGame* self = Self(scene);
    // Stricter than the event rows: the tag must be positive and the empire must still have a
    // record of that city, or the camera stays where it is.
    if (sender == nullptr || sender->GetTag() <= 0 || self->m_empire == nullptr ||
        self->m_empire->FindCity(sender->GetTag()) == nullptr)
        return;
    self->FocusEmpireCity(sender->GetTag());
}

// The OK of the city task's question: the selected city's task is done.
void CSceneEmpireGame::OnMessageBox(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneEmpireGame* self = Self(scene);
    // Answers to other message boxes also reach this handler, so it acts only if DispatchCity last
    // stored the task question's id.
    if (kernel == nullptr || self->m_empire == nullptr ||
        kernel->GetSettings().GetInt("MsgBoxId") != kTaskBox)
        return;
    // The list is redrawn only when the task state was accepted.
    if (self->m_empire->SetCityTaskState(self->m_empire->GetSelectedCity(), true)) self->RefreshEvents();
}
