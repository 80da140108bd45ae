/*
 * Gives the element of the expedition node being fought and the sort option that goes with it. The
 * checks lead from the kernel's battle to its stage row, on to that row's chapter and then to the
 * Expedition entity, ending with false at the first link that is absent or does not fit.
 */
#include "expedition/ExpeditionSortHint.h"

#include "CKernel.h"
#include "builders/GeneralSort.h"
#include "controller/CBattleController.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "expedition/CEntityExpedition.h"
#include "model/CBattleInfo.h"

namespace PublicMethod {

namespace {

// Compared with the chapter row's Type, not with its id.
constexpr int kExpeditionChapter = 7;

}  // namespace

bool GetExpeditionSortHint(CKernel* kernel, int& element, int& option) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    const auto* controller = dynamic_cast<const CBattleController*>(kernel->GetBattleController());
    const CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    if (battle == nullptr || battle->GetMode() != EGameMode::kExpedition) return false;
    const CDataSystem& data = *kernel->GetDataSystem();
    const SStageSetting* stage = FindRow(GetDataTable<SStageTable>(data).Map, battle->GetRefStageId());
    const SChapterSetting* chapter =
        stage != nullptr ? FindRow(GetDataTable<SChapterTable>(data).Map, stage->ChapterId) : nullptr;
    if (chapter == nullptr || chapter->Type != kExpeditionChapter) return false;
    const auto* expedition =
        dynamic_cast<const CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
    if (expedition == nullptr || expedition->GetCurrentExpedition() == nullptr) return false;
    // Written before the test, so element may change even when the result is false; option is set
    // only together with true.
    element = expedition->GetNodeElement();
    if (element <= 0) return false;
    option = GetExpeditionSortOption(element);
    return true;
}

}  // namespace PublicMethod
