/*
 * Answers each request by asking the kernel by name and casting the result to the wanted
 * interface. Nothing is cached here, so an answer reflects the kernel at the time of the call, and
 * callers must test pointers for null.
 */
#include "controls/ControlHost.h"

#include "CKernel.h"
#include "ports/ICameraEntity.h"
#include "ports/ICorpsCounts.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace controlhost {

CKernel* Kernel() { return CKernel::PeekInstance(); }

ISceneManager* SceneManager() {
    CKernel* kernel = Kernel();
    // The cast gives null for a null pointer and for an object of another type alike, so one test
    // covers both.
    return kernel != nullptr ? dynamic_cast<ISceneManager*>(kernel->GetSystem("SceneManager")) : nullptr;
}

IScene* TopScene() {
    ISceneManager* scenes = SceneManager();
    return scenes != nullptr ? scenes->GetTopScene() : nullptr;
}

ICameraEntity* Camera() {
    CKernel* kernel = Kernel();
    return kernel != nullptr ? dynamic_cast<ICameraEntity*>(kernel->GetEntity("Camera")) : nullptr;
}

namespace {

const ICorpsCounts* Corps() {
    CKernel* kernel = Kernel();
    return kernel != nullptr ? dynamic_cast<const ICorpsCounts*>(kernel->GetEntity("Multiplayer")) : nullptr;
}

}  // namespace

// A result of 0 can mean no gold or no corps entity.
int CorpsGold() {
    const ICorpsCounts* corps = Corps();
    return corps != nullptr ? corps->GetGold() : 0;
}

int CorpsMedal() {
    const ICorpsCounts* corps = Corps();
    return corps != nullptr ? corps->GetMedal() : 0;
}

void PlaySound(const std::string& name) {
    if (CKernel* kernel = Kernel()) kernel->PlaySound(name);
}

}  // namespace controlhost
