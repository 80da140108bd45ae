#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "SGuiEventRecord.h"
#include "battle/hud/CSceneBattleGame.h"

// Binds a part's buttons on the screen: a click on each named button calls
// its handler on the part of the screen that hears it, found through the
// screen's accessor of that part. A handler takes the clicked element, or
// nothing.
template <class TPart, class THandler>
void BindPartClicks(CSceneBattleGame& hud, TPart& (CSceneBattleGame::*part)() const,
                    std::initializer_list<std::pair<const char*, THandler>> rows) {
    for (const std::pair<const char*, THandler>& row : rows) {
        const THandler handler = row.second;
        hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, row.first,
                             [part, handler](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                                 auto* screen = dynamic_cast<CSceneBattleGame*>(scene);
                                 if (screen == nullptr) return;
                                 TPart& target = (screen->*part)();
                                 if constexpr (std::is_invocable_v<THandler, TPart&, CElement*>)
                                     (target.*handler)(sender);
                                 else
                                     (target.*handler)();
                             });
    }
}
