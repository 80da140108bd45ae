#pragma once

#include <cstdint>
#include <string>

class CBattleFactionInfo;
class CBattleGameController;
class CElement;
class CGUIActionManager;
class CKernel;
class CRepeater;
class CRepeaterItem;
class CSceneBase;
class CUIAction;
struct SConquestCountrySetting;

// What the in-battle dialogs share: the kernel's battle game controller and
// its player faction, cost items coloured by what the faction holds, and the
// repeater item a clicked button belongs to.
namespace BattleDialogs {

// Label colours (packed ABGR, lowest byte red).
inline constexpr uint32_t kCoveredColour = 0xffd0e8f0u;
inline constexpr uint32_t kShortColour = 0xff5060ffu;

// Null while the kernel has no battle game controller or it holds no battle.
CBattleGameController* GameController(CKernel* kernel);
CBattleFactionInfo* PlayerFaction(CKernel* kernel);
// The faction's row in the conquest being played; null without one.
const SConquestCountrySetting* RoleSettingOf(CKernel* kernel, const CBattleFactionInfo* faction);
// The kind of that row's role; 0 without a row.
int RoleKindOf(CKernel* kernel, const CBattleFactionInfo* faction);
// The text colour of a label (the colour of any other element).
void SetLabelColour(CElement* label, uint32_t colour);
// One item of a cost repeater: "img_item_icon" and "lbl_item_value".
CElement* AddCostItem(CRepeater* costs, const std::string& icon, const std::string& text, bool covered);
// The repeater item holding the element; null outside one.
CRepeaterItem* ItemOf(CElement* element);
// Closes the dialog by its own name.
void CloseSelf(CSceneBase* scene);
// The skin of the faction's country style ("Style<n>", "Style0" without a country).
std::string StyleName(const CBattleFactionInfo* faction);
// Pauses the battle while a dialog is open; resumes it only when this one
// paused it.
class CDialogPause {
public:
    void Take(CKernel* kernel);
    void Release(CKernel* kernel);

private:
    bool m_held = false;
};
// A move from one place to another over the seconds, not yet run.
CUIAction* MakeMove(CGUIActionManager& actions, float fromX, float fromY, float toX, float toY,
                    float seconds);

}  // namespace BattleDialogs
