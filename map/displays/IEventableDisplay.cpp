/*
 * Finds the battle events that refer to one object and stores their ids as text for the battle
 * editor.
 */
#include "displays/IEventableDisplay.h"

#include <set>
#include <vector>

#include "Game.pb.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/events/CBattleEventInfo.h"

namespace {

constexpr int kBattleEditor = 1;

template <class TEntries>
bool Refers(const TEntries& entries, int type, int id, int altId) {
    for (const auto& entry : entries) {
        if (entry.objtype() != type) continue;
        // A positive or zero altId is ignored: with id 7 and altId -1, entries for 7 and -1 match;
        // with altId 5, only 7 does.
        if (entry.objid() == id || (altId < 0 && entry.objid() == altId)) return true;
    }
    return false;
}

}  // namespace

void IEventableDisplay::RefreshEventIds(CBattleInfo* battle, int type, int id, int altId) {
    if (battle == nullptr || battle->GetHost().GetEditorMode() != kBattleEditor) return;
    std::vector<CBattleEventInfo*> events;
    battle->GetEvents(events);
    // The set sorts the ids and drops repeats, so 12, 3, 3 becomes "3,12".
    std::set<int> ids;
    Game::ProtoBuf::BattleEventArgs args;
    for (const CBattleEventInfo* event : events) {
        if (event == nullptr) continue;
        // One message is reused for every event, so the previous event's entries must go first.
        args.Clear();
        event->SaveToArgs(&args);
        if (Refers(args.conditions(), type, id, altId) || Refers(args.results(), type, id, altId)) {
            ids.insert(event->GetId());
        }
    }
    std::string text;
    for (const int eventId : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(eventId);
    }
    m_eventIds = text;
}
