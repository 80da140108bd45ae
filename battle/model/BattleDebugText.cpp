/*
 * Turns an object's buff state into text fragments for longer debug texts. Each fragment brings
 * its own leading line break and is empty when there is nothing to show, so callers append it
 * without a test.
 */
#include "model/BattleDebugText.h"

#include <map>

#include "buff/CBattleBuffableInfo.h"
#include "buff/IBuffableObject.h"

namespace {

std::string FormatIntMap(const std::map<int, int>& map) {
    std::string text;
    for (const auto& [key, value] : map) {
        // Skipped before the separator test, so 3:0, 5:20, 7:10 gives "5:20, 7:10" without a
        // leading comma.
        if (value == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(key) + ":" + std::to_string(value);
    }
    return text;
}

}  // namespace

std::string FormatBuffState(const IBuffableObject& object) {
    std::string text;
    if (const std::string resists = FormatIntMap(object.GetBuffResists()); !resists.empty())
        text += "\n  BuffResists=" + resists;
    if (const std::string boosts = FormatIntMap(object.GetCodeBoosts()); !boosts.empty())
        text += "\n  CodeBoosts=" + boosts;
    return text;
}

std::string FormatActiveBuffs(IBuffableObject& object, const CBattleBuffableInfo* instances) {
    IBuffableObject::TSettings active;
    if (object.GetActiveBuffs(active) == 0) {
        return "";
    }
    std::string text = "\n  Buffs=";
    for (std::size_t i = 0; i < active.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(active[i]->Id);
        if (instances == nullptr) continue;
        for (const auto& buff : instances->GetBuffs()) {
            // Instances match by id: id 12 with Round 3 and Count 2 prints 12R3C2, and a second
            // instance appends its own parts after that.
            if (buff->Id != active[i]->Id) continue;
            if (buff->Round > 0) text += "R" + std::to_string(buff->Round);
            if (buff->Count > 0) text += "C" + std::to_string(buff->Count);
        }
    }
    return text;
}
