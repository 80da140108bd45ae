#pragma once

#include "CKernel.h"
#include "ports/IController.h"

// What the dialogs ask of the battle that runs: to pause it while they are up,
// and whether the side to move is not the user's (a dialog then answers
// itself). The battle game controller is one; Find reaches the kernel's, else
// the one installed here (tests install their own).
class IBattlePause {
public:
    virtual ~IBattlePause() = default;

    virtual void SetPaused(bool paused) = 0;
    // The current faction is a computer's, or the battle plays itself.
    virtual bool IsComputerActing() const = 0;

    // The kernel's current controller when it is one, else the installed battle; null when none.
    static IBattlePause* Find(CKernel* kernel);
    // The installed battle or null (process-wide; the installer keeps ownership).
    static IBattlePause* GetCurrent() { return Current(); }
    static void SetCurrent(IBattlePause* battle) { Current() = battle; }

private:
    static IBattlePause*& Current() {
        static IBattlePause* current = nullptr;
        return current;
    }
};

inline IBattlePause* IBattlePause::Find(CKernel* kernel) {
    if (kernel != nullptr) {
        if (auto* battle = dynamic_cast<IBattlePause*>(kernel->PeekBattleController())) return battle;
    }
    return GetCurrent();
}
