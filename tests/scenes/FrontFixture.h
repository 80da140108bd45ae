#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "front/CSceneDailyGift.h"
#include "front/CSceneMain.h"
#include "front/FrontTools.h"
#include "front/LanguageTable.h"
#include "player/CEntityMultiplayer.h"
#include "save/CEntityProperty.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

// The game's profile (every entity the game makes) and its user systems in a
// writable folder of the test's own, on the screen harness; the front
// screens' process state starts anew. The folder may outlive one harness so
// that a test can start the game again on it.
class CFrontHarness {
    std::unique_ptr<CSceneHarness> m_harness;

public:
    // The first day of 2027 at noon, server time.
    static constexpr int64_t kNoon = 1798804800;
    // The device's clock while a case runs.
    static constexpr int64_t kStillUtc = 1790000000;

    explicit CFrontHarness(bool withDevice = false, const std::function<void(CEntityFactory&)>& more = {}) {
        CSceneMain::ResetProcessState();
        CSceneDailyGift::ResetProcessState();
        m_harness = std::make_unique<CSceneHarness>(
            [&more](CEntityFactory& factory) {
                // Screen changes go through the real loading screen, which readies the new screen.
                // The data screen beside the stack opens the screens that wait for the server time.
                UseTableScreens({"SceneLoading", "SceneData"});
                RegisterEntityCreators(factory);
                factory.Register<CUserSystem>("UserSystem");
                factory.Register<CUserActionSystem>("UserActionSystem");
                if (more) more(factory);
            },
            withDevice);
        // The clock stands still between the times a test sets.
        Kernel()->SetUtcClock([] { return kStillUtc; });
    }
    ~CFrontHarness() {
        m_harness.reset();
        ForgetTableScreens({"SceneLoading", "SceneData"});
    }
    CFrontHarness(const CFrontHarness&) = delete;
    CFrontHarness& operator=(const CFrontHarness&) = delete;

    CSceneHarness& operator*() const { return *m_harness; }
    CSceneHarness* operator->() const { return m_harness.get(); }
    CKernel* Kernel() const { return m_harness->GetKernel(); }
    CCorps* Corps() const { return GetCurrentCorps(Kernel()); }
    template <class T>
    T* Entity(const char* name) const {
        return dynamic_cast<T*>(Kernel()->GetEntity(name));
    }

    // Changes to the screen and waits until the loading screen has readied it.
    bool ChangeTo(const std::string& name, const CVarSet& arguments = CVarSet(), int mode = 0) {
        m_harness->Change(name, arguments, mode);
        return m_harness->StepUntil(
            [this, name] { return m_harness->GetManager()->GetModalScene() == nullptr && IsOpen(name); });
    }
    // A click, then time for the button's lock and any close to pass.
    bool Press(const std::string& path) {
        const bool clicked = m_harness->Click(path);
        m_harness->Wait(0.5f);
        return clicked;
    }
    // Whether the screen is open or queued to open.
    bool IsOpen(const std::string& name) const { return m_harness->GetManager()->FindScene(name) != nullptr; }
    // The text a label of the topmost screen that has it shows.
    std::string TextOf(const std::string& path) const {
        const CElement* element = m_harness->Find(path);
        return element != nullptr ? element->GetText() : std::string("(none)");
    }
    std::string Local(const std::string& key) const { return PublicMethod::Localise(Kernel(), key); }
    // Whether the element and everything above it are shown.
    bool IsShown(const std::string& path) const {
        const CElement* element = m_harness->Find(path);
        return element != nullptr && element->IsVisible() && element->IsParentVisible();
    }

    // Answers the requests in order until one of the command is answered
    // with the body (or fails, without one); every other request fails.
    bool Answer(int command, const google::protobuf::Message* body) {
        CFakeNetwork& network = m_harness->GetNetwork();
        while (network.GetPendingCount() > 0) {
            const std::vector<CFakeNetwork::SRequest>& sent = network.GetSent();
            const int next = sent[sent.size() - network.GetPendingCount()].command;
            if (next != command) {
                network.Cancel();
                continue;
            }
            return body != nullptr ? network.Reply(*body) : network.Cancel();
        }
        return false;
    }
    // The enabled activities reply of the codes, with its minimum version.
    static PayCenter::GetEnabledActivitiesRtArgs Activities(const std::vector<int>& codes,
                                                            int minimumVersion) {
        PayCenter::GetEnabledActivitiesRtArgs reply;
        reply.set_code(1);
        reply.set_minimumversion(minimumVersion);
        for (int code : codes) {
            PayCenter::ActivityArgs* activity = reply.add_activities();
            activity->set_code(code);
            activity->set_begintime(static_cast<int32_t>(kNoon - 3600));
            activity->set_endtime(static_cast<int32_t>(kNoon + 86400 * 7));
            activity->set_reward("1,100;2,200");
        }
        return reply;
    }
    int CountSent(int command) const {
        int count = 0;
        for (const auto& request : m_harness->GetNetwork().GetSent())
            count += request.command == command ? 1 : 0;
        return count;
    }
};

// A front-end screen case: a writable folder and a game of its own, the
// agreement accepted before.
class CFrontTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;

    void SetUp() override {
        m_game = std::make_unique<CFrontHarness>();
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    void TearDown() override { m_game.reset(); }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() { return *m_game; }
};
