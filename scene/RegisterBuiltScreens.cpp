/*
 * Files a creator factory for each dialog and diplomacy screen in the table below, then hands over
 * to the battle dialogs. Nothing is constructed at that point: RegisterScenes later calls each
 * factory for a creator, and the creator makes a new scene on each Create. The call therefore has
 * to come before RegisterScenes for these screens to replace the table's own rows.
 */
#include "RegisterBuiltScreens.h"

#include <memory>

#include "CSceneManager.h"
#include "RegisterScenes.h"
#include "battle_dialogs/RegisterBattleDialogs.h"
#include "battle_diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle_diplomacy/CSceneDiplomacyInvite.h"
#include "battle_diplomacy/CSceneDiplomacyJoinBattle.h"
#include "battle_diplomacy/CSceneDiplomacyMain.h"
#include "battle_diplomacy/CSceneDiplomacyOperation.h"
#include "battle_diplomacy/CSceneDiplomacySlaveOrderAttackEnemy.h"
#include "battle_diplomacy/CSceneDominanceGrade.h"
#include "battle_diplomacy/CSceneDominanceGradeOption.h"
#include "battle_diplomacy/CSceneDominanceJob.h"
#include "battle_diplomacy/CSceneProvinceBuff.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "screens/CSceneForm.h"
#include "screens/CScenePicText.h"
#include "screens/CScenePlayAnimation.h"

namespace {

// Makes screens of one class bearing the registry name they are made under.
template <class T>
class CNamedScreenCreator final : public ICreator {
    // Only the pointer is kept, so the text must outlive the creator; the string literals of the
    // table do.
    const char* m_name;

public:
    explicit CNamedScreenCreator(const char* name) : m_name(name) {}
    void* Create() override {
        auto* scene = new T();
        // The class alone does not settle the name: CSceneConfirm is made both as "SceneConfirm"
        // and as "SceneConfirmSP".
        scene->SetName(m_name);
        // Converted to CSceneBase before it becomes void*, because Destroy casts back to that
        // type. Handing out a T* would give a wrong address wherever the base is not at the start
        // of T.
        return static_cast<CSceneBase*>(scene);
    }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

// The name is pasted into the lambda as a literal, so it needs no capture, and one row yields both
// the registry key and the name given to the scene.
#define MF_SCREEN(name, T)                                                                                 \
    {                                                                                                      \
        name, []() -> std::unique_ptr<ICreator> { return std::make_unique<CNamedScreenCreator<T>>(name); } \
    }

struct SBuiltScreen {
    const char* name;
    ScreenCreatorFactory factory;
};

// One row per screen.
const SBuiltScreen kBuiltScreens[] = {
    MF_SCREEN("SceneForm", CSceneForm),
    MF_SCREEN("SceneConfirm", CSceneConfirm),
    MF_SCREEN("SceneConfirmSP", CSceneConfirm),
    MF_SCREEN("ScenePicText", CScenePicText),
    MF_SCREEN("SceneMessageBox", CSceneMessageBox),
    MF_SCREEN("SceneMessageBoxWithItems", CSceneMessageBoxWithItems),
    MF_SCREEN("SceneTip", CSceneTip),
    MF_SCREEN("SceneHelp", CSceneHelp),
    MF_SCREEN("ScenePlayAnimation", CScenePlayAnimation),
    MF_SCREEN("SceneDiplomacyMain", CSceneDiplomacyMain),
    MF_SCREEN("SceneDiplomacyOperation", CSceneDiplomacyOperation),
    MF_SCREEN("SceneDiplomacyBeRequest", CSceneDiplomacyBeRequest),
    MF_SCREEN("SceneDiplomacyJoinBattle", CSceneDiplomacyJoinBattle),
    MF_SCREEN("SceneDiplomacyInvite", CSceneDiplomacyInvite),
    MF_SCREEN("SceneDiplomacySlaveOrderAttackEnemy", CSceneDiplomacySlaveOrderAttackEnemy),
    MF_SCREEN("SceneDominanceGrade", CSceneDominanceGrade),
    MF_SCREEN("SceneDominanceGradeOption", CSceneDominanceGradeOption),
    MF_SCREEN("SceneDominanceJob", CSceneDominanceJob),
    MF_SCREEN("SceneProvinceBuff", CSceneProvinceBuff),
};

#undef MF_SCREEN

}  // namespace

void RegisterBuiltScreens() {
    // SetScreenCreator turns away a name that an installed table lacks, and the loop goes on with
    // the next row.
    for (const SBuiltScreen& screen : kBuiltScreens) SetScreenCreator(screen.name, screen.factory);
    RegisterBattleDialogs();
}
