#pragma once

#include <cstdint>
#include <string>

class CBattleFactionInfo;
class CBattleGameController;
class CBattleInfo;
class CElement;
class CGUIActionManager;
class CKernel;
class CRepeater;
class CRepeaterItem;
class CSceneBase;
class CUIAction;
class IVarSet;
struct SConquestCountrySetting;

// What the in-battle dialogs share: the kernel's battle game controller and
// its player faction, cost items coloured by what the faction holds, the
// repeater item a clicked button belongs to; and for the diplomacy, dominance
// and province dialogs the texts and colours they draw with and the favour
// scale.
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

// ---- Diplomacy, dominance and province dialogs ----

// Packed ABGR (lowest byte red), as the labels take them.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return (a << 24) | (b << 16) | (g << 8) | r;
}
inline constexpr uint32_t kShortRed = Rgb(169, 27, 4);
inline constexpr uint32_t kBlack = Rgb(0, 0, 0);
inline constexpr uint32_t kCostShort = Rgb(0xA9, 0x1B, 0x04);
inline constexpr uint32_t kCostDark = Rgb(0x04, 0x04, 0x04);
inline constexpr uint32_t kTextBlue = Rgb(0x3A, 0x4C, 0x55);
inline constexpr uint32_t kTextGrey = Rgb(0x6A, 0x6A, 0x6A);
// The same three on the dark blue panels: readable at more than 3:1.
inline constexpr uint32_t kPanelText = Rgb(0xEC, 0xE4, 0xCE);
inline constexpr uint32_t kPanelDim = Rgb(0xB8, 0xB8, 0xB8);
inline constexpr uint32_t kPanelShort = Rgb(0xFF, 0x74, 0x5C);

// The kernel's battle game controller, with or without a battle; null without one.
CBattleGameController* Controller(CKernel* kernel);
CBattleInfo* Battle(CKernel* kernel);
// The pointer item of a scene argument list; null when absent or of another type.
void* PointerItem(const IVarSet& arguments, int index);
int IntItem(const IVarSet& arguments, int index, int fallback = 0);

// The localised "country_%d" of the faction's top country, else of its own.
std::string CountryName(CKernel* kernel, const CBattleFactionInfo* faction);
// Quality frame, head and name of a general of the table into the element's
// "img_quality", "img_general" and "lbl_general_name".
void ShowLeaderGeneral(CKernel* kernel, CElement* root, int generalId);
// "image/mediumheads/" and the general's head picture.
std::string HeadImage(const std::string& icon);
// Nine favour labels -200..200 in steps of 50 into "rpt_sign".
void FillFavourScale(CElement* root);
void SetLabelText(CElement* label, const std::string& text);
void SetLabelKey(CElement* label, const std::string& key);
void SetImage(CElement* image, const std::string& name);
void SetShown(CElement* element, bool shown);
// "DiplomacyPlan": 0 the player answers, 1 accept, 2 refuse.
int GetDiplomacyPlan(CKernel* kernel);
// Opens a scene over the given one; null when it cannot open.
CSceneBase* OpenOver(CSceneBase* scene, const std::string& name, const IVarSet& arguments);

}  // namespace BattleDialogs
