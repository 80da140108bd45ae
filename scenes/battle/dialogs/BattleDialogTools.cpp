/*
 * Small helpers for the dialogs opened during a battle. The lookups build on each other:
 * GameController finds a controller with a battle, PlayerFaction and RoleSettingOf start from it,
 * and RoleKindOf reduces the row to a number. Each of them turns a missing link into null or 0, so
 * a dialog can check the end result instead of every step. The rest colours labels, adds cost
 * items, finds repeater items, closes scenes, holds the pause and prepares moves.
 */
#include "battle/dialogs/BattleDialogTools.h"

#include "CKernel.h"
#include "CSceneBase.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IBattlePause.h"
#include "ports/ISceneManager.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

namespace BattleDialogs {

using namespace PublicMethod;

namespace {

constexpr int kMoveAction = 2;

}  // namespace

CBattleGameController* GameController(CKernel* kernel) {
    if (kernel == nullptr) return nullptr;
    auto* controller = dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController());
    // A controller without a battle is reported as null, which is why callers dereference
    // GetBattle() after checking just the controller.
    return controller != nullptr && controller->GetBattle() != nullptr ? controller : nullptr;
}

CBattleFactionInfo* PlayerFaction(CKernel* kernel) {
    CBattleGameController* controller = GameController(kernel);
    return controller != nullptr ? controller->GetBattle()->GetPlayerFaction() : nullptr;
}

const SConquestCountrySetting* RoleSettingOf(CKernel* kernel, const CBattleFactionInfo* faction) {
    const CBattleGameController* controller = GameController(kernel);
    // The country is checked before GetCountryId is asked for, so a faction without one has no
    // role row.
    if (controller == nullptr || faction == nullptr || faction->GetCountry() == nullptr) return nullptr;
    return FindConquestCountry(controller->GetBattle()->GetData(), controller->GetStageConquestId(),
                               faction->GetCountryId());
}

int RoleKindOf(CKernel* kernel, const CBattleFactionInfo* faction) {
    const SConquestCountrySetting* row = RoleSettingOf(kernel, faction);
    return row != nullptr ? row->Role : 0;
}

void SetLabelColour(CElement* label, uint32_t colour) {
    if (auto* text = dynamic_cast<CLabel*>(label)) {
        text->SetTextColor(colour);
    } else if (label != nullptr) {
        label->SetColor(colour);
    }
}

CElement* AddCostItem(CRepeater* costs, const std::string& icon, const std::string& text, bool covered) {
    // A null repeater and a failed AddItems end the same way, with null returned and nothing
    // drawn.
    CElement* item = costs != nullptr ? costs->AddItems(1) : nullptr;
    if (item == nullptr) return nullptr;
    SetImageOf(item, "img_item_icon", icon);
    if (CElement* value = FindChild(item, "lbl_item_value")) {
        SetRawText(value, text);
        SetLabelColour(value, covered ? kCoveredColour : kShortColour);
    }
    return item;
}

CRepeaterItem* ItemOf(CElement* element) {
    // The walk starts at the element itself, so passing a repeater item returns that same item.
    // With nested repeaters the innermost item wins.
    for (CElement* at = element; at != nullptr; at = at->GetParent()) {
        if (auto* item = dynamic_cast<CRepeaterItem*>(at)) return item;
    }
    return nullptr;
}

void CloseSelf(CSceneBase* scene) {
    if (scene == nullptr) return;
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

void CDialogPause::Take(CKernel* kernel) {
    if (IBattlePause* battle = IBattlePause::Find(kernel)) {
        battle->SetPaused(true);
        // Held is set only once a battle was found and paused; otherwise Release has nothing to
        // undo.
        m_held = true;
    }
}

void CDialogPause::Release(CKernel* kernel) {
    if (!m_held) return;
    if (IBattlePause* battle = IBattlePause::Find(kernel)) battle->SetPaused(false);
    // Cleared even when the battle can no longer be found, so a second Release does nothing and
    // cannot resume a pause taken by someone else.
    m_held = false;
}

std::string StyleName(const CBattleFactionInfo* faction) {
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    return Format("Style%d", country != nullptr ? country->Style : 0);
}

CUIAction* MakeMove(CGUIActionManager& actions, float fromX, float fromY, float toX, float toY,
                    float seconds) {
    // The cast is unchecked: kMoveAction has to be the kind for which the manager creates a
    // CUIMove.
    auto* move = static_cast<CUIMove*>(actions.CreateAction(kMoveAction));
    move->Prepare(seconds);
    move->fromX = fromX;
    move->fromY = fromY;
    move->toX = toX;
    move->toY = toY;
    // The deltas repeat what the end points say, so code that changes an end point must update
    // them too. A move from x 10 to x 40 has deltaX 30.
    move->deltaX = toX - fromX;
    move->deltaY = toY - fromY;
    return move;
}

}  // namespace BattleDialogs
