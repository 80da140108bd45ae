/*
 * Files and withdraws the creators of the battle screens, walking the same table both ways so that
 * the two calls cover the same names. Registering has to come before RegisterScenes, which is
 * where the factories are called; forgetting afterwards leaves a registry already filled as it is.
 */
#include "RegisterBattleScreens.h"

#include <memory>

#include "CSceneBattleAutoOption.h"
#include "CSceneBattleChoice.h"
#include "CSceneBattleFailure.h"
#include "CSceneBattleFailureConquest.h"
#include "CSceneBattleField.h"
#include "CSceneBattleNotice.h"
#include "CSceneBattlePause.h"
#include "CSceneBattleReport.h"
#include "CSceneBattleReportRogue.h"
#include "CSceneBattleRound.h"
#include "CSceneBattleTalk.h"
#include "CSceneBattleVictory.h"
#include "CSceneBattleVictoryConquest.h"
#include "CSceneBattleVictoryRogue.h"
#include "CSceneManager.h"
#include "RegisterScenes.h"

namespace {

// Each call makes a new creator owned by the caller. It is given no name: the name in the row
// serves only as the registry key.
template <class T>
std::unique_ptr<ICreator> MakeCreator() {
    return std::make_unique<CSceneCreator<T>>();
}

struct SBattleScreen {
    const char* name;
    // Takes a plain function pointer, so a row stores which creator to make without making it.
    ScreenCreatorFactory factory;
};

// One row per screen.
const SBattleScreen kBattleScreens[] = {
    {CSceneBattleVictory::kName, &MakeCreator<CSceneBattleVictory>},
    {CSceneBattleVictoryConquest::kConquestName, &MakeCreator<CSceneBattleVictoryConquest>},
    {CSceneBattleVictoryRogue::kRogueName, &MakeCreator<CSceneBattleVictoryRogue>},
    {CSceneBattleFailure::kName, &MakeCreator<CSceneBattleFailure>},
    {CSceneBattleFailureConquest::kName, &MakeCreator<CSceneBattleFailureConquest>},
    {CSceneBattleRound::kName, &MakeCreator<CSceneBattleRound>},
    {CSceneBattleTalk::kName, &MakeCreator<CSceneBattleTalk>},
    {CSceneBattlePause::kName, &MakeCreator<CSceneBattlePause>},
    {CSceneBattleAutoOption::kName, &MakeCreator<CSceneBattleAutoOption>},
    {CSceneBattleNotice::kName, &MakeCreator<CSceneBattleNotice>},
    {CSceneBattleChoice::kName, &MakeCreator<CSceneBattleChoice>},
    {CSceneBattleReport::kName, &MakeCreator<CSceneBattleReport>},
    {CSceneBattleReportRogue::kName, &MakeCreator<CSceneBattleReportRogue>},
    {CSceneBattleField::kName, &MakeCreator<CSceneBattleField>},
};

}  // namespace

void RegisterBattleScreens() {
    for (const SBattleScreen& screen : kBattleScreens) SetScreenCreator(screen.name, screen.factory);
}

void ForgetBattleScreens() {
    for (const SBattleScreen& screen : kBattleScreens) ForgetScreenCreator(screen.name);
}
