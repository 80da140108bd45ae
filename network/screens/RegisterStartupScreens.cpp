/*
 * Maps five start-up scene names to creator functions. SetScreenCreator receives the address of a
 * MakeCreator instance, so the creator object for a scene is built when that function is called,
 * not during registration.
 */
#include "RegisterStartupScreens.h"

#include <memory>

#include "CSceneConnect.h"
#include "CSceneData.h"
#include "CSceneLoading.h"
#include "CSceneLogo.h"
#include "CSceneManager.h"
#include "RegisterScenes.h"

namespace {

template <class T>
std::unique_ptr<ICreator> MakeCreator() {
    return std::make_unique<CSceneCreator<T>>();
}

}  // namespace

void RegisterStartupScreens() {
    SetScreenCreator("SceneData", &MakeCreator<CSceneData>);
    SetScreenCreator("SceneLogo", &MakeCreator<CSceneLogo>);
    SetScreenCreator("SceneLoading", &MakeCreator<CSceneLoading>);
    SetScreenCreator("SceneConnect", &MakeCreator<CSceneConnect>);
    SetScreenCreator("SceneRetryConn", &MakeCreator<CSceneRetryConn>);
}
