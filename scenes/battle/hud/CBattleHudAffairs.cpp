/*
 * Moves the battle screen between its normal and strategic affairs: clicks change the controller's
 * strategic mode, its filter or the camera's zoom, and the boxes and overlay icons are drawn from
 * the state the controller holds. The two box pointers are looked up once the form is loaded and
 * dropped with it. The zoom click does not swap the boxes itself; they follow when
 * kZoomedOutChanged calls RefreshAffairBoxes.
 */
#include "battle/hud/CBattleHudAffairs.h"

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudPartClicks.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

void CBattleHudAffairs::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kZoomedOutChanged, [this](void*) { RefreshAffairBoxes(); });
}

void CBattleHudAffairs::OnFormLoaded() {
    m_innerAffair = m_hud.Find("gbox_inner_affair");
    m_outerAffair = m_hud.Find("gbox_outer_affair");
}

// The elements belong to the form, so the pointers must not outlive it; readers of GetOuterAffair,
// such as the area panel, test for null.
void CBattleHudAffairs::OnFormUnloaded() {
    m_innerAffair = nullptr;
    m_outerAffair = nullptr;
}

void CBattleHudAffairs::Bind() {
    // "btn_faction" and "btn_march" turn the outer affairs' pages; "btn_relation" is the overlay's alone.
    using Click = void (CBattleHudAffairs::*)(CElement*);
    BindPartClicks<CBattleHudAffairs, Click>(m_hud, &CSceneBattleGame::GetAffairs,
                                             {
                                                 {"btn_faction", &CBattleHudAffairs::OnAffairPageClick},
                                                 {"btn_march", &CBattleHudAffairs::OnAffairPageClick},
                                                 {"btn_affair", &CBattleHudAffairs::OnAffairClick},
                                                 {"btn_relation", &CBattleHudAffairs::OnOverlayClick},
                                                 {"btn_filter_other", &CBattleHudAffairs::OnFilterOtherClick},
                                                 {"btn_heraldic_show", &CBattleHudAffairs::OnHeraldicClick},
                                                 {"btn_heraldic_hide", &CBattleHudAffairs::OnHeraldicClick},
                                             });
}

void CBattleHudAffairs::RefreshAffairBoxes() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    const int view = controller->GetStrategicView();
    // Any view but 0 or 1 leaves the boxes and icons as they last stood.
    if (view != 0 && view != 1) return;
    // The diplomacy panel's faction boxes stand where the affair buttons are.
    ISceneManager* manager = m_hud.GetSceneManager();
    const IScene* diplomacy = manager != nullptr ? manager->FindScene("SceneDiplomacyMain") : nullptr;
    // A diplomacy scene that is still found but no longer alive does not count as covering, so the
    // boxes can come back while it lingers.
    const bool covered = diplomacy != nullptr && manager->IsSceneAlive(diplomacy);
    CSceneBattleGame::SetShown(m_innerAffair, view == 0 && !covered);
    CSceneBattleGame::SetShown(m_outerAffair, view == 1 && !covered);
    RefreshOverlayButtons();
}

void CBattleHudAffairs::OnAffairClick(CElement* /*sender*/) {
    // The panels and both menus go away even when the checks below refuse the zoom.
    m_hud.HidePanels();
    m_hud.GetMenus().SlideConquestMenu(false);
    m_hud.GetMenus().SlideRogueMenu(false);
    CBattleGameController* controller = m_hud.GetController();
    CBattleGameMap* map = m_hud.GetMap();
    CBattleInfo* battle = m_hud.GetBattle();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (controller == nullptr || battle == nullptr || camera == nullptr || !m_hud.IsCameraStill() ||
        !m_hud.InputGate())
        return;
    float x = camera->GetCenterX();
    float y = camera->GetCenterY();
    // The map needs no test of its own here, since the camera can only have come from a map that
    // exists. With no area selected the zoom keeps the camera's present centre.
    if (const CBattleAreaInfo* area = map->GetSelectedArea()) {
        const SBattlePoint centre = area->GetCenterPos();
        x = static_cast<float>(centre.X);
        y = static_cast<float>(centre.Y);
    }
    const bool strategic = controller->GetStrategicView() == 1;
    // The mark is that of the view to go to: in view 1 the normal one, in any other the strategic
    // one. A mark of 0 or less means no move.
    const float zoom = strategic ? battle->GetNormalZoomMark() : battle->GetStrategicZoomMark();
    if (zoom > 0.0f) camera->MoveToAndZoom(false, x, y, zoom);
}

void CBattleHudAffairs::OnOverlayClick(CElement* sender) {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr || sender == nullptr || !m_hud.IsCameraStill() || !m_hud.InputGate()) return;
    m_hud.HidePanels();
    static const char* const kOverlays[] = {"btn_relation", "btn_faction", "btn_march"};
    // The place in the table is the mode number: "btn_relation" sets 0, "btn_faction" 1 and
    // "btn_march" 2. RefreshOverlayButtons and OnAffairPageClick count the same way, so a new
    // order has to be made in all three.
    for (int mode = 0; mode < 3; ++mode)
        if (sender->GetId() == kOverlays[mode]) controller->SetStrategicMode(mode);
    RefreshOverlayButtons();
    m_hud.GetTurnBar().Refresh();
}

void CBattleHudAffairs::RefreshOverlayButtons() {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    struct SOverlay {
        const char* button;
        const char* image;
        const char* light;
    };
    static const SOverlay kOverlays[] = {
        {"btn_relation", "ui_btn_relation.png", "ui_btn_relation_light.png"},
        {"btn_faction", "ui_btn_faction.png", "ui_btn_faction_light.png"},
        {"btn_march", "ui_btn_march.png", "ui_btn_march_light.png"},
    };
    int mode = controller->GetStrategicMode();
    // A mode outside 0..2 is drawn as 0, so that one button is lit whatever the controller
    // answers. For mode 2 the march icon gets its light image and the other two their plain ones.
    if (mode < 0 || mode > 2) mode = 0;
    for (int i = 0; i < 3; ++i) {
        CElement* button = m_hud.Find(kOverlays[i].button);
        CElement* icon = button != nullptr ? button->FindElement("img_relation_ico") : nullptr;
        PublicMethod::SetImageName(icon, i == mode ? kOverlays[i].light : kOverlays[i].image);
    }
}

void CBattleHudAffairs::OnAffairPageClick(CElement* sender) {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr || sender == nullptr || !m_hud.IsCameraStill() || !m_hud.InputGate()) return;
    m_hud.HidePanels();
    controller->SetStrategicMode(sender->GetId() == "btn_march" ? 2 : 1);
    m_hud.GetTurnBar().Refresh();
}

void CBattleHudAffairs::OnFilterOtherClick(CElement* /*sender*/) {
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    controller->SetFilterOther(!controller->IsFilterOther());
    // The image is shown while the filter is off; the state is read back from the controller after
    // the switch.
    CSceneBattleGame::SetShown(m_hud.Find("img_filter_other"), !controller->IsFilterOther());
}

// Both heraldic buttons come here, and the sender's id alone tells showing from hiding.
void CBattleHudAffairs::OnHeraldicClick(CElement* sender) {
    if (sender != nullptr)
        CSceneBattleGame::SetShown(m_hud.Find("gbox_heraldic_list"), sender->GetId() == "btn_heraldic_show");
}
