#pragma once

#include <set>
#include <vector>

class CBattleAreaInfo;
class CRandom;
struct SGeneralSetting;

// The two choices of the rogue-mode randomisation that stand on their own.

// Orders the primary areas: each, in list order, gets the key (terrain id of
// the building on its first cell mod 10, 0 without one) x 10000 + Next(10000);
// then a stable sort by key. The first area is the capital.
void OrderRogueCandidates(std::vector<CBattleAreaInfo*>& areas, CRandom& random);

// Of the generals whose id is not yet used, Next(count) picks one and its id
// joins the used set; null (and no draw) when none is left.
const SGeneralSetting* PickRogueGeneral(const std::vector<const SGeneralSetting*>& candidates, std::set<int>& used,
                                        CRandom& random);
