/*
 * Helpers that screens call to animate a number, scale a picture over the screen, append list rows
 * and name a faction's style. Rolling a number is the one job that goes on after its call returns:
 * an interval action keeps calling back into the label until the roll ends. The others finish at
 * once.
 */
#include "builders/LabelBuilders.h"

#include <cstdlib>
#include <string>

#include "CGuiManager.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "controls/CGroupRepeater.h"
#include "data/MapTables.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "widgets/CLabel.h"

namespace PublicMethod {

namespace {

constexpr int kIntervalCallType = 37;

// The number shown at progress t of a roll from start to target.
int RolledValue(int start, int target, float t) {
    // Counting back from the target makes t = 1 land on it exactly. From 100 to 200 at t = 0.25
    // this is 200 - 75 = 125; from 200 down to 100 it is 100 + 75 = 175.
    return target - static_cast<int>((1.0f - t) * static_cast<float>(target - start));
}

}  // namespace

void RollLabelNumber(CLabel* label, int target) {
    if (label == nullptr) return;
    // Read before the old roll stops, so a new roll goes on from the number in view. Text that
    // doesn't start with a number counts as 0.
    const int start = std::atoi(label->GetStringValue().c_str());
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    // Needed for the direct SetString below too, or an older roll would write over it.
    if (actions != nullptr) actions->StopActionsOf(label);
    auto* roll = actions != nullptr
                     ? dynamic_cast<CUICallFuncInterval*>(actions->CreateAction(kIntervalCallType))
                     : nullptr;
    if (roll == nullptr) {
        label->SetString(std::to_string(target));
        return;
    }
    roll->Prepare(kRollDuration);
    // The label is held as a plain pointer and must outlive the roll.
    roll->callback = [label, start, target](float t) {
        label->SetString(std::to_string(RolledValue(start, target, t)));
    };
    roll->Run(label);
}

void FitElementToScreen(CKernel* kernel, CElement* element, float aspectWidth, float aspectHeight) {
    // The negated tests also turn away NaN, which "<= 0" would let through.
    if (kernel == nullptr || element == nullptr || !(aspectWidth > 0.0f) || !(aspectHeight > 0.0f)) return;
    // The screen in design units, as the GUI lays it out.
    const knVec2 screen = CGuiManager::GetInstance()->GetScreenDesignSize();
    const float w = screen.x;
    const float h = screen.y;
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    const float aspect = aspectWidth / aspectHeight;
    // The side that would fall short is matched to the screen. A 16:9 image becomes 2000 x 1125 on
    // a 2000 x 900 screen, and 1600 x 900 on a 1200 x 900 one.
    if (w / h >= aspect) {
        element->SetSize(w, w / aspect);
    } else {
        element->SetSize(aspect * h, h);
    }
}

CGroupRepeaterItem* AddGroupRows(CVGroupRepeater* group, int count) {
    if (group == nullptr || count <= 0) return nullptr;
    CGroupRepeaterItem* first = nullptr;
    for (int i = 0; i < count; ++i) {
        CGroupRepeaterItem* row = group->AddItem();
        if (first == nullptr) first = row;
    }
    group->SetLayoutDirty();
    return first;
}

void FormatTroopStyleName(const CBattleFactionInfo* faction, std::string& out) {
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    if (country != nullptr) out = "Style" + std::to_string(country->Style);
}

void FormatLegionStyleName(const CBattleLegionInfo* legion, std::string& out) {
    if (legion != nullptr) FormatTroopStyleName(legion->GetFaction(), out);
}

}  // namespace PublicMethod
