/*
 * Fills the scene registry with one creator per battle dialog. A table pairs each scene class's
 * kName with a small factory, and the one public function walks that table and passes both to
 * SetScreenCreator. No dialog is built here: a factory yields a CNamedDialogCreator, and the scene
 * object comes into being when Create is called on that. A new dialog needs its include and one
 * more row in the table.
 */
#include "battle_dialogs/RegisterBattleDialogs.h"

#include <memory>

#include "CSceneManager.h"
#include "RegisterScenes.h"
#include "battle_dialogs/CSceneBattleArrogance.h"
#include "battle_dialogs/CSceneBattleCreateBuilding.h"
#include "battle_dialogs/CSceneBattleMilitaryMerit.h"
#include "battle_dialogs/CSceneBattlePack.h"
#include "battle_dialogs/CSceneBattlePopularSupport.h"
#include "battle_dialogs/CSceneBattleTrade.h"
#include "battle_dialogs/CSceneChangeCapital.h"
#include "battle_dialogs/CSceneCity.h"
#include "battle_dialogs/CSceneCure.h"
#include "battle_dialogs/CSceneExchangeRes.h"
#include "battle_dialogs/CSceneFamousBuilding.h"
#include "battle_dialogs/CSceneLegionInfo.h"
#include "battle_dialogs/CSceneLegionMercenary.h"
#include "battle_dialogs/CSceneSupport.h"
#include "battle_dialogs/CSceneTactic.h"
#include "battle_dialogs/CSceneTown.h"

namespace {

// Builds scene type T and names it before handing it out. The name pointer is kept, not copied, so
// it must outlive the creator; the kName constants do.
template <class T>
class CNamedDialogCreator final : public ICreator {
    const char* m_name;

public:
    explicit CNamedDialogCreator(const char* name) : m_name(name) {}
    void* Create() override {
        auto* scene = new T();
        // The registry key and the scene's own name both come from T::kName, so they agree.
        scene->SetName(m_name);
        // The cast to CSceneBase* before the pointer turns into void* matters: Destroy casts back
        // to exactly that type.
        return static_cast<CSceneBase*>(scene);
    }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

#define MF_DIALOG(T)                                                                                         \
    {                                                                                                        \
        T::kName,                                                                                            \
            []() -> std::unique_ptr<ICreator> { return std::make_unique<CNamedDialogCreator<T>>(T::kName); } \
    }

struct SBattleDialog {
    const char* name;
    ScreenCreatorFactory factory;
};

// One row per dialog.
const SBattleDialog kBattleDialogs[] = {
    MF_DIALOG(CSceneCity),
    MF_DIALOG(CSceneTown),
    MF_DIALOG(CSceneChangeCapital),
    MF_DIALOG(CSceneLegionInfo),
    MF_DIALOG(CSceneLegionMercenary),
    MF_DIALOG(CSceneTactic),
    MF_DIALOG(CSceneSupport),
    MF_DIALOG(CSceneCure),
    MF_DIALOG(CSceneExchangeRes),
    MF_DIALOG(CSceneFamousBuilding),
    MF_DIALOG(CSceneBattleCreateBuilding),
    MF_DIALOG(CSceneBattlePack),
    MF_DIALOG(CSceneBattleTrade),
    MF_DIALOG(CSceneBattleMilitaryMerit),
    MF_DIALOG(CSceneBattlePopularSupport),
    MF_DIALOG(CSceneBattleArrogance),
};

#undef MF_DIALOG

}  // namespace

void RegisterBattleDialogs() {
    for (const SBattleDialog& dialog : kBattleDialogs) SetScreenCreator(dialog.name, dialog.factory);
}
