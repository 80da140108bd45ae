#pragma once

// The small rules of the buff engine that read only a record: comparison
// codes, operand tests, denial by game mode and domain, ability corrections.

#include <vector>

class CBattleInfo;
class IBuffableObject;
struct SBuffCondition;
struct SBuffSetting;

// Codes 0, 1, 10, 11, -10, -11, 20 and 21; every other code is false.
bool CompareBuffValue(int code, int operand, int actual);
// Any operand that compares true passes; an empty list compares with the first operand.
bool TestBuffCondition(const SBuffCondition& condition, int actual);
// The battle's game mode or domain is one the setting denies.
bool IsBuffDenied(const SBuffSetting& setting, const CBattleInfo& battle);
// Percent 25..250 from (side, ability, percent) triples; 100 for an empty or ragged list.
int ComputeBuffCorrection(const std::vector<int>& corrections, IBuffableObject& self, IBuffableObject* other);
