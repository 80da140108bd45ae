#pragma once

#include <span>
#include <string>

// The names of the action counters a battle faction keeps and saves (one
// ActionRecordArgs per name with a count, in name order). A name ending in
// %d carries the id the counting rule passes: a troop, a facility type or a
// building type.
std::span<const char* const> GetBattleActionNames();
// The name is one of the table, a %d name with a whole number in its place.
bool IsBattleActionName(const std::string& name);
