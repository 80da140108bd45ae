/*
 * Slides a HUD element horizontally by building a move action, with an optional callback action
 * after it, and running both as one sequence on the element.
 */
#include "battle/hud/HudSlide.h"

#include <utility>

#include "CElement.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "util/CVarSet.h"

namespace {

// These ids must match the classes that the results of CreateAction are cast to below, because
// static_cast checks nothing.
constexpr int kMoveAction = 2;
constexpr int kCallAction = 36;

}  // namespace

void SlideHudElementX(CElement* element, float from, float to, float seconds, std::function<void()> done) {
    if (element == nullptr) return;
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr) {
        element->SetX(to);
        if (done) done();
        return;
    }
    // Earlier actions are stopped first, so that an unfinished slide cannot keep moving the
    // element against the new one.
    actions->StopActionsOf(element);
    element->SetX(from);
    auto* move = static_cast<CUIMove*>(actions->CreateAction(kMoveAction));
    move->Prepare(seconds);
    move->lockY = true;
    move->fromX = from;
    move->toX = to;
    move->deltaX = to - from;
    CVarSet steps;
    CVarSet::AddPointer(steps, move);
    if (done) {
        auto* call = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
        call->callback = std::move(done);
        CVarSet::AddPointer(steps, call);
    }
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(element);
}
