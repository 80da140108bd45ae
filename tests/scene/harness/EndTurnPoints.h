#pragma once

#include <cmath>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "online/CSceneLogo.h"

// The centres of the battle screen's end-turn button, of its
// confirmation's OK and of the skip button the computer turns show, in touch
// points, where the game itself lays them out: the game's start-up into the
// demo battle, run in this process.
struct SEndTurnPoints {
    int endX = 0;
    int endY = 0;
    int okX = 0;
    int okY = 0;
    int skipX = 0;
    int skipY = 0;
};

inline bool FindEndTurnPoints(SEndTurnPoints& points) {
    // The demo battle, as "--battle battle1" names it.
    struct SNamedBattle {
        SNamedBattle() { CSceneLogo::SetFirstBattle("battle/battle1.btlx", 1); }
        ~SNamedBattle() { CSceneLogo::SetFirstBattle("", 0); }
    } named;
    CSceneHarness harness([](CEntityFactory& factory) { RegisterCreators(factory); });
    CSceneManager* scenes = harness.GetManager();
    const auto centre = [](const CElement* element, int& x, int& y) {
        if (element == nullptr) return false;
        const SGuiRect& bounds = element->GetScreenBounds();
        x = static_cast<int>(std::lround(bounds.x + bounds.w * 0.5f));
        y = static_cast<int>(std::lround(bounds.y + bounds.h * 0.5f));
        return bounds.w > 0.0f && bounds.h > 0.0f;
    };
    // The player's first turn opens under its round notice.
    if (!harness.StepUntil([&] { return scenes->FindScene("SceneBattleRound") != nullptr; }, 3000))
        return false;
    if (auto* notice = dynamic_cast<CScenePlaceholder*>(scenes->FindScene("SceneBattleRound")))
        notice->OnBack(harness.GetKernel());
    harness.Wait(1.0f);
    if (!centre(harness.Find("btn_end"), points.endX, points.endY)) return false;
    if (!harness.StepUntil(
            [&] {
                harness.Click("btn_end");
                return scenes->FindScene("SceneConfirm") != nullptr;
            },
            600)) {
        return false;
    }
    // The box's open animation over.
    harness.Wait(1.0f);
    if (!centre(harness.Find("btn_apply"), points.okX, points.okY)) return false;
    harness.Click("btn_apply");
    const auto shown = [](const CElement* element) {
        return element != nullptr && element->IsVisible() && element->IsParentVisible();
    };
    if (!harness.StepUntil([&] { return shown(harness.Find("btn_skip")); }, 3000)) return false;
    return centre(harness.Find("btn_skip"), points.skipX, points.skipY);
}
