/*
 * Holds the fixed table that describes the battle commands, the lookup into it by type id, and a
 * few small rules for drops and legion placement. The table is constant and shared by its readers:
 * GetBattleCommandKinds exposes it whole, FindBattleCommandKind searches it by bisection and so
 * relies on its order. The two drop rules take their random number from the caller's generator and
 * share one range test.
 */
#include "command/BattleCommandKinds.h"

#include <algorithm>
#include <vector>

#include "data/ItemTables.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "util/CRandom.h"

namespace {

using B = EBattleCommandBase;
using F = EBattleCommandFocus;

// Rows must stay in ascending order of type without duplicates, because FindBattleCommandKind
// bisects the table; a row out of place could make its own or other types impossible to find. The
// three booleans are cameraMove, fullRefresh and lightRefresh, in that order. No row sets both
// refresh flags, and the rows that move the camera name a focus other than None.
constexpr SBattleCommandKind kKinds[] = {
    {10, "CBattleEndTurnCommand", B::Command, false, false, false, F::None},
    {20, "CBattleStandbyCommand", B::Area, false, false, false, F::Area},
    {30, "CBattleMarchCommand", B::Dest, true, true, false, F::BothAreas},
    {40, "CBattleAttackCommand", B::Dest, true, true, false, F::Own},
    {50, "CBattleChallengeCommand", B::Command, false, false, false, F::None},
    {58, "CBattleBeginExpeditionCommand", B::Command, false, false, false, F::None},
    {60, "CBattleEmbattleLegionCommand", B::General, false, true, false, F::Area},
    {61, "CBattleRecruitLegionCommand", B::General, false, true, false, F::Area},
    {62, "CBattleRecallLegionCommand", B::Area, false, false, true, F::Area},
    {63, "CBattleExchangeLegionCommand", B::Dest, false, false, true, F::BothAreas},
    {70, "CBattleCreateLegionCommand", B::Area, true, true, false, F::Area},
    {71, "CBattleDismissLegionCommand", B::Area, false, true, false, F::Area},
    {72, "CBattleChangeShipCommand", B::Area, false, true, false, F::Area},
    {73, "CBattleAcceptAidCommand", B::Area, true, true, false, F::Area},
    {80, "CBattleUpgradeFacilityCommand", B::Area, false, true, false, F::Area},
    {81, "CBattleCreateBuildingCommand", B::Area, false, true, false, F::Area},
    {82, "CBattleRemoveBuildingCommand", B::Area, false, true, false, F::Area},
    {90, "CBattleAssignGeneralCommand", B::General, false, true, false, F::Area},
    {91, "CBattleJoinGeneralCommand", B::General, false, true, false, F::Area},
    {110, "CBattleCastSkillCommand", B::Dest, true, true, false, F::BothAreas},
    {120, "CBattleSendGiftCommand", B::Command, false, false, true, F::None},
    {121, "CBattleSignAgreementCommand", B::Command, false, true, false, F::None},
    {122, "CBattleTearAgreementCommand", B::Command, false, true, false, F::None},
    {123, "CBattleDeclareWarCommand", B::Command, false, true, false, F::None},
    {124, "CBattleExhortSurrenderCommand", B::Command, false, true, false, F::None},
    {132, "CBattleChangeCapitalCommand", B::Command, false, true, false, F::None},
    {134, "CBattleApplyTacticCommand", B::Command, false, true, false, F::None},
    {140, "CBattleRequestAssistCommand", B::Command, false, false, false, F::None},
    {141, "CBattleRespondAssistCommand", B::Command, false, false, true, F::None},
    {145, "CBattleUniteAllianceCommand", B::Command, false, false, true, F::None},
    {150, "CBattleTradeCoinToFoodCommand", B::Command, false, false, false, F::None},
    {151, "CBattleTradeFoodToCoinCommand", B::Command, false, false, false, F::None},
    {160, "CBattleIssueOrderCommand", B::Command, false, false, false, F::None},
    {165, "CBattleManageProvinceCommand", B::Command, false, true, false, F::None},
    {170, "CBattleChooseDominanceOptionCommand", B::Command, false, true, false, F::None},
    {171, "CBattleAssignDominanceJobCommand", B::Command, false, true, false, F::None},
    {172, "CBattleCancelDominanceJobCommand", B::Command, false, true, false, F::None},
    {180, "CBattleKoreaTradeCommand", B::Command, false, true, false, F::None},
    {200, "CBattleTakeOnEquipmentCommand", B::Command, false, true, false, F::None},
    {201, "CBattleTakeOffEquipmentCommand", B::Command, false, true, false, F::None},
    {202, "CBattleTakeApartEquipmentCommand", B::Command, false, false, false, F::None},
    {210, "CBattleChooseRelicsCommand", B::Command, false, false, false, F::None},
    {220, "CBattleUseItemCommand", B::Area, false, true, false, F::Area},
    {230, "CBattleTeleportCommand", B::Area, false, true, false, F::Area},
};

constexpr int kDropCategory = 6;

// Both ends count, so with r drawn from 1 to 100 a range of [11, 30] accepts 20 values, a 20
// percent chance. A list that does not have exactly two entries never matches; the size is tested
// first, so the indexing stays within bounds.
bool InDropRange(const SItemSetting& item, int r) {
    return item.DropRngs.size() == 2 && item.DropRngs[0] <= r && r <= item.DropRngs[1];
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const SBattleCommandKind> GetBattleCommandKinds() { return kKinds; }

const SBattleCommandKind* FindBattleCommandKind(int type) {
    // Finds the first row whose type is not below the one asked for. Asking for 55 lands on the
    // row of 58, and asking for 300 lands on the end; both must give null, hence the two tests
    // below, the end test first.
    const auto found = std::lower_bound(std::begin(kKinds), std::end(kKinds), type,
                                        [](const SBattleCommandKind& kind, int t) { return kind.type < t; });
    return found != std::end(kKinds) && found->type == type ? found : nullptr;
}

bool AcceptsItemDrop(const SItemSetting& item, CRandom& random) {
    // Drawn before the category is looked at, so each tested setting uses up exactly one number.
    // Drawing only for fitting items would shift the later results of the same generator.
    const int r = random.NextRange(1, 100);
    return item.Category == kDropCategory && InDropRange(item, r);
}

bool AcceptsEquipmentDrop(const SEquipmentSetting& equipment, CRandom& random) {
    // The draw comes before the null and level tests for the same reason as in AcceptsItemDrop:
    // the count of numbers used depends only on how many settings are tested.
    const int r = random.NextRange(1, 100);
    const SItemSetting* item = equipment.Item;
    return item != nullptr && item->Level >= 1 && item->Level <= 3 && InDropRange(*item, r);
}

bool IsOtherPlayerLegion(const CBattleLegionInfo& legion, int placedLegionId) {
    const CBattleFactionInfo* faction = legion.GetFaction();
    // A legion without a faction does not count, and the legion being placed is excluded by its
    // id, so it cannot count as another one.
    return faction != nullptr && faction->IsPlayer() && legion.GetId() != placedLegionId;
}
