/*
 * Gives the battle dialogs null-tolerant access to the battle and small helpers for filling their
 * forms. Lookups start at the kernel's controller and pass null, zero or an empty string along
 * when a link is absent, so a dialog can draw without testing each step. GameController insists on
 * a battle, whereas Controller does not and leaves that test to its caller. The remaining helpers
 * find children by name and write texts, images and colours, or open and close scenes through the
 * scene manager of the scene they are given.
 */
#include "battle/BattleDialogTools.h"

#include "CKernel.h"
#include "CSceneBase.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IBattlePause.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

namespace BattleDialogs {

using namespace PublicMethod;

namespace {

// MakeMove casts the action created for this number straight to CUIMove, so the two must stay in
// step.
constexpr int kMoveAction = 2;

}  // namespace

// A non-null result guarantees that GetBattle is non-null too; PlayerFaction and RoleSettingOf use
// the battle without testing it again.
CBattleGameController* GameController(CKernel* kernel) {
    if (kernel == nullptr) return nullptr;
    auto* controller = dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController());
    return controller != nullptr && controller->GetBattle() != nullptr ? controller : nullptr;
}

CBattleFactionInfo* PlayerFaction(CKernel* kernel) {
    CBattleGameController* controller = GameController(kernel);
    return controller != nullptr ? controller->GetBattle()->GetPlayerFaction() : nullptr;
}

const SConquestCountrySetting* RoleSettingOf(CKernel* kernel, const CBattleFactionInfo* faction) {
    const CBattleGameController* controller = GameController(kernel);
    if (controller == nullptr || faction == nullptr || faction->GetCountry() == nullptr) return nullptr;
    return FindConquestCountry(controller->GetBattle()->GetData(), controller->GetStageConquestId(),
                               faction->GetCountryId());
}

// Zero can also be the Role stored in a row, so it does not prove that the faction has none.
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

// Returns null only when no item could be had; an item without "lbl_item_value" is still returned,
// with its icon set.
CElement* AddCostItem(CRepeater* costs, const std::string& icon, const std::string& text, bool covered) {
    CElement* item = costs != nullptr ? costs->AddItems(1) : nullptr;
    if (item == nullptr) return nullptr;
    SetImageOf(item, "img_item_icon", icon);
    if (CElement* value = FindChild(item, "lbl_item_value")) {
        SetRawText(value, text);
        SetLabelColour(value, covered ? kCoveredColour : kShortColour);
    }
    return item;
}

// The search starts at the element itself and climbs, so an item passed in is returned as is, and
// with nested repeaters the innermost item wins.
CRepeaterItem* ItemOf(CElement* element) {
    for (CElement* at = element; at != nullptr; at = at->GetParent()) {
        if (auto* item = dynamic_cast<CRepeaterItem*>(at)) return item;
    }
    return nullptr;
}

void CloseSelf(CSceneBase* scene) {
    if (scene == nullptr) return;
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

// The pause is recorded as held only when a battle was found to take it.
void CDialogPause::Take(CKernel* kernel) {
    if (IBattlePause* battle = IBattlePause::Find(kernel)) {
        battle->SetPaused(true);
        m_held = true;
    }
}

void CDialogPause::Release(CKernel* kernel) {
    // Release without a successful Take, or a second Release, leaves the battle's pause alone. The
    // flag is cleared even if the battle has gone by then.
    if (!m_held) return;
    if (IBattlePause* battle = IBattlePause::Find(kernel)) battle->SetPaused(false);
    m_held = false;
}

std::string StyleName(const CBattleFactionInfo* faction) {
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    return Format("Style%d", country != nullptr ? country->Style : 0);
}

CUIAction* MakeMove(CGUIActionManager& actions, float fromX, float fromY, float toX, float toY,
                    float seconds) {
    auto* move = static_cast<CUIMove*>(actions.CreateAction(kMoveAction));
    move->Prepare(seconds);
    move->fromX = fromX;
    move->fromY = fromY;
    move->toX = toX;
    move->toY = toY;
    // The distance is stored next to both ends: from (10, 0) to (110, 40) it is (100, 40). Change
    // an end later and the delta must be changed with it.
    move->deltaX = toX - fromX;
    move->deltaY = toY - fromY;
    return move;
}

// ---- Diplomacy, dominance and province dialogs ----
CBattleGameController* Controller(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                             : nullptr;
}

CBattleInfo* Battle(CKernel* kernel) {
    CBattleGameController* controller = Controller(kernel);
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

// The index is checked before the type is read. The type behind the pointer is not checked, so the
// caller must cast to what the opener put there.
void* PointerItem(const IVarSet& arguments, int index) {
    if (index < 0 || index >= arguments.GetCount() || arguments.GetType(index) != IVarSet::kTypePointer)
        return nullptr;
    return arguments.GetPointer(index);
}

// The fallback covers a bad index or an item of another type; a stored 0 comes back as 0, whatever
// the fallback.
int IntItem(const IVarSet& arguments, int index, int fallback) {
    if (index < 0 || index >= arguments.GetCount() || arguments.GetType(index) != IVarSet::kTypeInt)
        return fallback;
    return arguments.GetInt(index);
}

std::string CountryName(CKernel* kernel, const CBattleFactionInfo* faction) {
    if (faction == nullptr || faction->GetCountry() == nullptr) return std::string();
    const SClaimSetting* top = battleevent::FindTopCountry(*faction);
    return PublicMethod::Localise(kernel,
                                  Format("country_%d", top != nullptr ? top->Id : faction->GetCountryId()));
}

void ShowLeaderGeneral(CKernel* kernel, CElement* root, int generalId) {
    if (root == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    const auto& map = GetDataTable<SGeneralTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(generalId);
    // A null entry in the table counts as unknown, just like a missing id. The box is hidden
    // before the early return, so an earlier general does not stay visible.
    const bool known = found != map.end() && found->second != nullptr;
    // A faction led by no known general shows no empty portrait.
    SetShown(FindChild(root, "gbox_general"), known);
    if (!known) return;
    const SGeneralSetting& general = *found->second;
    SetImage(FindChild(root, "img_quality"), Format("general_quality_%d.png", general.Quality));
    PublicMethod::SetTextureOf(FindChild(root, "img_general"), HeadImage(general.Icon));
    SetLabelKey(FindChild(root, "lbl_general_name"), general.Text);
}

std::string HeadImage(const std::string& icon) {
    // The length test must come first: for a name shorter than four characters size() - 4 would
    // wrap around and compare would throw. Both "a" and "a.png" end as "image/mediumheads/a.png";
    // the match is case-sensitive.
    const bool named = icon.size() >= 4 && icon.compare(icon.size() - 4, 4, ".png") == 0;
    return "image/mediumheads/" + icon + (named ? "" : ".png");
}

void FillFavourScale(CElement* root) {
    auto* repeater = FindChild<CRepeater>(root, "rpt_sign");
    if (repeater == nullptr) return;
    repeater->SetItemCount(9, true);
    for (int i = 0; i < 9; ++i) {
        CElement* item = repeater->GetItem(i);
        CElement* label = FindChild(item, "lbl_sign");
        // Item 0 shows -200, item 4 shows 0 and item 8 shows 200. The count of 9 and the step of
        // 50 belong together; altering one shifts the end of the scale.
        const int value = -200 + 50 * i;
        SetLabelText(label, Format("%d", value));
        if (label == nullptr || value == 0) continue;
        SGuiEdges margin = label->GetMargin();
        // Only the left margin changes, by sign, with negative numbers moved further left. The
        // zero label keeps the margin from its form.
        margin.left = value < 0 ? -11.0f : 2.0f;
        label->SetMargin(margin);
    }
}

void SetLabelText(CElement* label, const std::string& text) { PublicMethod::SetRawText(label, text); }

void SetLabelKey(CElement* label, const std::string& key) { PublicMethod::SetTextKey(label, key); }

void SetImage(CElement* image, const std::string& name) { PublicMethod::SetImageName(image, name); }

void SetShown(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// Without a kernel the answer is 0, the same value that leaves the decision to the player.
int GetDiplomacyPlan(CKernel* kernel) {
    return kernel != nullptr ? kernel->GetSettings().GetInt("DiplomacyPlan") : 0;
}

CSceneBase* OpenOver(CSceneBase* scene, const std::string& name, const IVarSet& arguments) {
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    // Null also results when the opened scene is not a CSceneBase, so callers must test before
    // filling it.
    return manager != nullptr ? dynamic_cast<CSceneBase*>(manager->OpenScene(name, arguments)) : nullptr;
}

}  // namespace BattleDialogs
