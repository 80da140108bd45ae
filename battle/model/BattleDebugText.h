#pragma once

// Pieces of the battle objects' debug texts.

#include <string>

class CBattleBuffableInfo;
class IBuffableObject;

// "\n  BuffResists=k:v, ..." and "\n  CodeBoosts=k:v, ..." from the non-zero
// entries; each line only when it has one; empty when both are absent.
std::string FormatBuffState(const IBuffableObject& object);
// "\n  Buffs=" and the active buff ids joined by ", ", each followed by the
// "R%d" and "C%d" of the instances of that id the holder has; empty with no
// active buff. The holder may be null.
std::string FormatActiveBuffs(IBuffableObject& object, const CBattleBuffableInfo* instances);
