/*
 * Builds a running game for the start-up tests on top of the scene harness and takes it apart
 * again. The constructor prepares a temporary folder before the harness exists, registers the
 * systems while the harness is being built, then adds the "Purchase" entity and ties the timers to
 * frame time. The writable root and the table screens are settings outside the object, so the
 * destructor has to undo them, in the order given there. The accessors hand out borrowed pointers
 * that are valid only while this object lives.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CIAPSystem.h"
#include "CKernel.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "file/knFileUtilsLinux.h"
#include "player/CEntityMultiplayer.h"
#include "purchase/CEntityPurchase.h"
#include "systems/CTimerSystem.h"

// The harness with the start-up screens, the user, purchase and statistics
// systems, the player's corps and the "Purchase" entity, in a writable folder
// of its own. The screens go back to their placeholders afterwards.
class CStartupHarness {
    std::filesystem::path m_folder;
    std::unique_ptr<CSceneHarness> m_harness;

public:
    explicit CStartupHarness(const std::function<void(CEntityFactory&)>& more = {}, bool withDevice = false) {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array. On failure it returns null and m_folder stays empty.
        char pattern[] = "/tmp/mf_startup_XXXXXX";
        if (const char* made = mkdtemp(pattern)) m_folder = made;
        knFileUtilsLinux::SetWritableRoot(m_folder.string());
        // The callback holds "more" by reference, so it may run only while the constructor is
        // still running.
        m_harness = std::make_unique<CSceneHarness>(
            [&more](CEntityFactory& factory) {
                UseTableScreens(StartupScreenNames());
                factory.Register<CIAPSystem>("IAPSystem");
                factory.Register<CUserSystem>("UserSystem");
                factory.Register<CUserActionSystem>("UserActionSystem");
                factory.Register<CEntityMultiplayer>("Multiplayer");
                if (more) more(factory);
            },
            withDevice);
        CKernel* kernel = m_harness->GetKernel();
        // Adds the entity only if the harness has not already brought one, so that the name is not
        // used twice.
        if (kernel->GetEntity("Purchase") == nullptr)
            kernel->AddEntity("Purchase", std::make_unique<CEntityPurchase>());
        // Timers count the game's frames, not the wall clock.
        kernel->GetTimerSystem()->SetClock(
            [kernel] { return static_cast<int64_t>(static_cast<double>(kernel->GetTotalTime()) * 1000.0); });
    }
    ~CStartupHarness() {
        // The harness goes first, while its folder and screens are still in place. Removing the
        // folder comes last, and with an error code it reports a failure there instead of throwing
        // out of the destructor.
        m_harness.reset();
        ForgetTableScreens(StartupScreenNames());
        knFileUtilsLinux::SetWritableRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A second owner would delete the same folder and reset the shared settings while the first
    // was still in use.
    CStartupHarness(const CStartupHarness&) = delete;
    CStartupHarness& operator=(const CStartupHarness&) = delete;

    CSceneHarness& operator*() const { return *m_harness; }
    CSceneHarness* operator->() const { return m_harness.get(); }
    CKernel* Kernel() const { return m_harness->GetKernel(); }
    template <class T>
    T* System(const char* name) const {
        // Gives null when the name is registered with another class than T, so a wrong pairing
        // shows up as a null pointer.
        return dynamic_cast<T*>(Kernel()->GetSystem(name));
    }
    CEntityPurchase* Purchase() const {
        return dynamic_cast<CEntityPurchase*>(Kernel()->GetEntity("Purchase"));
    }
    // The commands the screens sent, in order.
    std::vector<int> SentCommands() const {
        std::vector<int> commands;
        for (const auto& request : m_harness->GetNetwork().GetSent()) commands.push_back(request.command);
        return commands;
    }
    // Counts all requests sent so far, including those a test sent itself, so a test that wants
    // the change has to take the count beforehand.
    int CountSent(int command) const {
        int count = 0;
        for (int sent : SentCommands()) count += sent == command ? 1 : 0;
        return count;
    }
};
