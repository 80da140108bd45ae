#pragma once

#include <string>

class ICameraEntity;
class IScene;
class ISceneManager;
class CKernel;

// How the game's controls reach the kernel's screens, the map camera and the
// corps: through the kernel's interfaces only, each answer null (or 0) when
// the kernel or the piece is missing.
namespace controlhost {

CKernel* Kernel();
ISceneManager* SceneManager();
// The scene on top, or about to be.
IScene* TopScene();
ICameraEntity* Camera();
int CorpsGold();
int CorpsMedal();
void PlaySound(const std::string& name);

}  // namespace controlhost
