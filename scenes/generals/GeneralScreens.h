#pragma once

#include <string>

class CBankGeneralInfo;
class CCorps;
class CElement;
class CKernel;
class CSceneBase;

// What the generals' screens share: the corps and its bank, the save after a
// change, and the small tips they show over a button.
namespace GeneralScreens {

CCorps* Corps(CKernel* kernel);
// The owned general of the id that is not locked; null otherwise.
CBankGeneralInfo* OwnedGeneral(CKernel* kernel, int generalId);
// The profile is written after every change a screen makes.
void SaveProfile(CKernel* kernel);
// "SceneTip" (form_tip1) with the text key centred above the element.
void ShowTipAbove(CSceneBase* scene, CElement* anchor, const std::string& key, float width);
// The tip naming the troop a general fits ("general_fit_troop"), over the
// button whose tag is the troop's id.
void ShowFitTroopTip(CKernel* kernel, CSceneBase* scene, CElement* button, float width);
// Lights the selected item of the screen's "rpt_tab": its back and icon
// pictures are the stem's "_sel" ones ("<back>.png", "<icon>_%d.png").
void FillTabStrip(CSceneBase* scene, int selected, const char* back, const char* icon);
// The localised text with "{0}" replaced by the string.
std::string FormatText(CKernel* kernel, const std::string& key, const std::string& value);

}  // namespace GeneralScreens
