/*
 * Drives a kernel with recording fakes to pin down who receives a touch or a GUI event, and in
 * which order. The GUI root and the scenes append short tags to one shared log, so a test can
 * assert the whole sequence at once. Tests steer the routing by setting plain fields on the fakes.
 * They then send input through the kernel, which asks the GUI first, or straight to the game
 * system, which leaves out the GUI and the raw forward.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/KernelTestSupport.h"
#include "ports/IGuiRoot.h"
#include "ports/IGuideSystem.h"
#include "ports/INetworkSystem.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "ports/ITouchFilter.h"
#include "systems/CGameSystem.h"

namespace {

using ::testing::ElementsAre;

class CFakeScene : public IScene {
public:
    std::string m_name;
    // Borrowed from the fixture. The handlers write through it without a null check, so it must be
    // set before the scene gets any input.
    std::vector<std::string>* m_log = nullptr;
    bool m_touchThrough = false;
    bool m_hit = false;
    bool m_blocksGui = false;
    bool m_closing = false;

    CFakeScene(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool HitTest(float, float) override { return m_hit; }
    bool IsTouchThrough() override { return m_touchThrough; }
    bool BlocksGuiWhileRequesting() override { return m_blocksGui; }
    bool IsClosing() const override { return m_closing; }
    void OnTouchBegan(CKernel*, int, float, float) override { m_log->push_back(m_name + ".began"); }
    void OnTouchEnded(CKernel*, int, float, float) override { m_log->push_back(m_name + ".ended"); }
    void OnRawTouchBegan(CKernel*, int, float, float) override { m_log->push_back(m_name + ".raw"); }
    // The id becomes part of the tag: event 12 sent to "top" logs "top.gui12", so a test sees
    // which events got through as well as who took them.
    void OnGuiEvent(const SGuiEvent& event) override {
        m_log->push_back(m_name + ".gui" + std::to_string(event.id));
    }
    void OnEnterBackground(CKernel*) override { m_log->push_back(m_name + ".background"); }
    void RequestServerTime(int) override { m_log->push_back(m_name + ".time"); }
};

class CFakeSceneManager : public ISceneManager {
public:
    IScene* m_modal = nullptr;
    std::vector<SceneRequest> m_requests;
    // Ordered bottom to top: the last entry is the scene that gets touches first.
    std::vector<IScene*> m_stack;
    std::vector<std::string> m_opened;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    IScene* GetModalScene() const override { return m_modal; }
    const std::vector<SceneRequest>& GetRequests() const override { return m_requests; }
    const std::vector<IScene*>& GetStack() const override { return m_stack; }
    // Only the name is noted and no scene is made, so the stack stays as the fixture set it.
    // ChangeScene writes to the same list, so m_opened cannot tell the two calls apart.
    IScene* OpenScene(const std::string& name, const IVarSet&) override {
        m_opened.push_back(name);
        return nullptr;
    }
    void ChangeScene(const std::string& name, const IVarSet&, int) override { m_opened.push_back(name); }
};

class CFakeGuide : public IGuideSystem {
public:
    bool m_target = false;
    bool m_blockAll = false;
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool HasTarget() const override { return m_target; }
    bool IsShading() const override { return false; }
    bool IsBlockingAllTouches() const override { return m_blockAll; }
    void ClearGuide() override { m_target = false; }
};

class CFakeGuiRoot : public IGuiRoot {
public:
    std::vector<std::string>* m_log = nullptr;
    // Returned from OnTouch. Zero lets the touch go on to the scenes; with 1 it stops at the GUI.
    int m_handled = 0;
    IEventReceiver* m_receiver = nullptr;
    int OnTouch(const SGuiEvent& event) override {
        m_log->push_back("gui.touch" + std::to_string(event.phase));
        return m_handled;
    }
    void Layout(int, int) override {}
    void LateUpdate(float) override {}
    void SetEventReceiver(IEventReceiver* receiver) override { m_receiver = receiver; }
};

class CFakeNetwork : public INetworkSystem {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void ClearQueue() override {}
    // Sets the inherited state directly, so a request seems to be in flight although nothing was
    // sent.
    void Set(bool requesting, bool lastSilent) {
        m_requesting = requesting;
        m_lastSilent = lastSilent;
    }

protected:
    void PushRequest(int, const google::protobuf::Message*, IScene*, bool, RequestCompletion) override {}
};

class CSwallowFilter : public ITouchFilter {
public:
    bool OnTouchBegan(CKernel*, int, float, float) override { return true; }
    bool OnTouchMoved(CKernel*, int, float, float) override { return true; }
    bool OnTouchEnded(CKernel*, int, float, float) override { return true; }
};

class KernelTouchTest : public KernelTest {
protected:
    // Shared by the root and all three scenes, which makes the order between them visible. Tests
    // clear it between steps.
    std::vector<std::string> m_touches;
    CFakeGuiRoot m_root;
    CFakeScene m_bottom{"bottom", &m_touches};
    CFakeScene m_top{"top", &m_touches};
    CFakeScene m_opening{"opening", &m_touches};
    CFakeSceneManager* m_scenes = nullptr;
    CFakeGuide* m_guide = nullptr;
    CFakeNetwork* m_network = nullptr;

    void SetUp() override {
        KernelTest::SetUp();
        FakeAll({"GameSystem", "TimerSystem"});
        CEntityFactory& factory = CEntityFactory::GetInstance();
        // Registered after FakeAll and before the kernel is made. The casts below find these types
        // in the running kernel.
        factory.Register<CFakeSceneManager>("SceneManager");
        factory.Register<CFakeGuide>("GuideSystem");
        factory.Register<CFakeNetwork>("Network");
        m_root.m_log = &m_touches;
        MakeKernel();
        // Must be in place before Start: by the end of SetUp the game system is expected to be the
        // root's event receiver.
        m_kernel->SetGuiRoot(&m_root);
        m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
        m_scenes = dynamic_cast<CFakeSceneManager*>(m_kernel->GetSceneManager());
        m_guide = dynamic_cast<CFakeGuide*>(m_kernel->GetGuideSystem());
        m_network = dynamic_cast<CFakeNetwork*>(m_kernel->GetNetwork());
        ASSERT_NE(m_scenes, nullptr);
        m_scenes->m_stack = {&m_bottom, &m_top};
    }
};

TEST_F(KernelTouchTest, GameSystemOpensTheLogoAndReceivesGuiEvents) {
    EXPECT_THAT(m_scenes->m_opened, ElementsAre("SceneLogo"));
    EXPECT_EQ(m_root.m_receiver, static_cast<IEventReceiver*>(m_kernel->GetGameSystem()));
}

// With m_handled at 0 the touch passes through all three stages. Once the GUI reports it as
// handled, neither the scene nor the raw forward sees it.
TEST_F(KernelTouchTest, TouchReachesGuiThenSceneThenRawForward) {
    m_kernel->OnTouchBegan(1, 10.0f, 20.0f);
    EXPECT_THAT(m_touches, ElementsAre("gui.touch0", "top.began", "top.raw"));
    m_touches.clear();
    m_root.m_handled = 1;
    m_kernel->OnTouchEnded(1, 10.0f, 20.0f);
    EXPECT_THAT(m_touches, ElementsAre("gui.touch2"));
}

// Each condition is lifted before the next is set, so each must drop touches by itself. The log is
// checked once at the end, and a single leak, even to the GUI, fails the test.
TEST_F(KernelTouchTest, TouchesAreDroppedWhileBusyLockedOrScenesAreQueued) {
    m_kernel->SetState(CKernel::kStateBusy);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    m_kernel->SetState(CKernel::kStateRunning);
    m_kernel->SetInputLocked(true);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    m_kernel->SetInputLocked(false);
    m_scenes->m_requests.push_back({SceneRequest::kClose, "SceneX", nullptr});
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    m_kernel->OnTouchEnded(1, 0.0f, 0.0f);
    EXPECT_TRUE(m_touches.empty());
}

// The touch start reaches nobody, not even the GUI. The end goes to the modal scene although m_top
// lies above it in the stack.
TEST_F(KernelTouchTest, ModalSceneAloneGetsTheTouchEnd) {
    m_scenes->m_modal = &m_bottom;
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    m_kernel->OnTouchEnded(1, 0.0f, 0.0f);
    EXPECT_THAT(m_touches, ElementsAre("bottom.ended"));
}

TEST_F(KernelTouchTest, TouchFilterOrBlockAllSwallowsTouches) {
    m_guide->m_blockAll = true;
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    EXPECT_TRUE(m_touches.empty());
    m_guide->m_blockAll = false;
    m_kernel->SetTouchFilter(std::make_unique<CSwallowFilter>());
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    EXPECT_TRUE(m_touches.empty());
    // Null removes the filter. The touch that now gets through shows that the earlier silence came
    // from the guide and the filter.
    m_kernel->SetTouchFilter(nullptr);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    EXPECT_FALSE(m_touches.empty());
}

TEST_F(KernelTouchTest, GuideTargetThrottlesTouchBegan) {
    m_guide->m_target = true;
    m_kernel->Update(0.3f);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);
    EXPECT_EQ(m_touches.size(), 3u);
    m_kernel->Update(0.1f);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);  // 0.1 s after: dropped, and the time is kept
    EXPECT_EQ(m_touches.size(), 3u);
    m_kernel->Update(0.15f);
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);  // 0.25 s after the accepted one
    EXPECT_EQ(m_touches.size(), 6u);
    m_guide->m_target = false;
    m_kernel->OnTouchBegan(1, 0.0f, 0.0f);  // no target: no throttle
    EXPECT_EQ(m_touches.size(), 9u);
}

// Calls the game system directly because the kernel itself drops touches while a scene request is
// queued.
TEST_F(KernelTouchTest, TouchGoesToTheSceneAboutToOpenOrPastTouchThroughScenes) {
    m_scenes->m_requests.push_back({SceneRequest::kOpen, "", &m_opening});
    m_kernel->GetGameSystem()->OnTouchBegan(m_kernel, 1, 0.0f, 0.0f);
    EXPECT_THAT(m_touches, ElementsAre("opening.began"));
    m_scenes->m_requests.clear();
    m_touches.clear();
    // A touch-through scene is skipped only where its HitTest fails: the first touch falls to the
    // bottom scene, the second stays with the top one.
    m_top.m_touchThrough = true;
    m_kernel->GetGameSystem()->OnTouchBegan(m_kernel, 1, 0.0f, 0.0f);
    m_top.m_hit = true;
    m_kernel->GetGameSystem()->OnTouchBegan(m_kernel, 1, 0.0f, 0.0f);
    EXPECT_THAT(m_touches, ElementsAre("bottom.began", "top.began"));
}

// The last field of the event is its id. Event 12 goes to both scenes, top first, while the other
// ids here reach a single scene.
TEST_F(KernelTouchTest, GuiEventRouting) {
    CGameSystem* game = m_kernel->GetGameSystem();
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 12});
    EXPECT_THAT(m_touches, ElementsAre("top.gui12", "bottom.gui12"));
    m_touches.clear();

    // Withholding takes three things together: the scene's flag, a request in flight and that
    // request not being silent. Event 13 passes even then.
    m_top.m_blocksGui = true;
    m_network->Set(true, false);
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 5});   // withheld while a loud request is in flight
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 13});  // passes
    m_network->Set(true, true);
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 6});  // the request in flight is silent
    EXPECT_THAT(m_touches, ElementsAre("top.gui13", "top.gui6"));
    m_touches.clear();

    // A closing top scene takes no event, and the event does not fall through to the scene below.
    // A modal scene still gets its events.
    m_top.m_closing = true;
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 7});
    EXPECT_TRUE(m_touches.empty());
    m_scenes->m_modal = &m_bottom;
    game->OnInputEvent({0, 0, 0.0f, 0.0f, 8});
    EXPECT_THAT(m_touches, ElementsAre("bottom.gui8"));
}

// Going to the background is told to the stack from bottom to top; on return only the top scene
// asks for the server time.
TEST_F(KernelTouchTest, BackgroundTellsEveryScene) {
    m_kernel->EnterBackground();
    EXPECT_THAT(m_touches, ElementsAre("bottom.background", "top.background"));
    m_touches.clear();
    m_kernel->EnterForeground();
    EXPECT_THAT(m_touches, ElementsAre("top.time"));
}

}  // namespace
