/*
 * Drives CSceneManager frame by frame and compares its stack and the log its scenes write. Open,
 * close, remove and change calls queue requests that Step carries out. Build opens the named
 * scenes, steps once and clears the log, which leaves the lines of the action under test. The log
 * is one list shared by the scenes, so the order of its lines is the order of their callbacks and
 * deletions.
 */
#include <functional>

#include "scene/SceneTestScenes.h"

namespace {

using Strings = std::vector<std::string>;

// One row: the scenes to build, the call to make, then the expected stack, the expected
// OnChildSceneClosed lines and whether the call answers null. The remove row returns nullptr from
// its own lambda.
struct StackCase {
    const char* name;
    Strings before;
    std::function<IScene*(CSceneManager&)> act;
    Strings after;
    Strings told;
    bool answerNull;
};

// Lines of the log other than OnChildSceneClosed, which the table lists apart.
Strings Told(const Strings& log) {
    Strings told;
    for (const std::string& line : log) {
        // Keeps the OnChildSceneClosed lines and drops the rest, such as "B: OnExit".
        if (line.find("OnChildSceneClosed") != std::string::npos) told.push_back(line);
    }
    return told;
}

}  // namespace

TEST_F(SceneStackFixture, RequestsOfOneFrameLeaveTheStackAndTellTheNewTop) {
    CVarSet none;
    // Closing B in A, B, C takes C along, and A is told once, of B and not of C. Removing B leaves
    // C in place and tells nobody. When the last scene closes there is no one left to tell and the
    // answer is null.
    const StackCase cases[] = {
        {"close names a middle scene", {"A", "B", "C"}, [](CSceneManager& m) { return m.CloseScene("B"); }, {"A"},
         {"A: OnChildSceneClosed(B)"}, false},
        {"remove takes that scene alone", {"A", "B", "C"},
         [](CSceneManager& m) {
             m.RemoveScene("B");
             return nullptr;
         },
         {"A", "C"}, {}, true},
        {"an empty name closes the top", {"A", "B"}, [](CSceneManager& m) { return m.CloseScene(""); }, {"A"},
         {"A: OnChildSceneClosed(B)"}, false},
        {"the last scene closes", {"A"}, [](CSceneManager& m) { return m.CloseScene("A"); }, {}, {}, true},
        {"an unknown name queues nothing", {"A", "B"}, [](CSceneManager& m) { return m.CloseScene("Q"); },
         {"A", "B"}, {}, true},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.before);
        IScene* answer = c.act(m_manager);
        EXPECT_EQ(answer == nullptr, c.answerNull);
        Step(0.016f);
        EXPECT_EQ(Stack(), c.after);
        EXPECT_EQ(Told(m_log), c.told);
        // The rows share one manager; without this the next Build would stack its scenes on the
        // leftovers.
        m_manager.CloseAllScenes(nullptr);
        m_log.clear();
    }
}

// The removed scene leaves the stack through OnExit and Exit and is deleted;
// the scenes beside it are untouched.
TEST_F(SceneStackFixture, ARemovedSceneIsExitedAndDeleted) {
    Build({"A", "B", "C"});
    m_manager.RemoveScene("B");
    Step(0.016f);
    EXPECT_EQ(Stack(), (Strings{"A", "C"}));
    EXPECT_EQ(m_log, (Strings{"B: OnExit", "B: Exit", "B: deleted"}));
}

TEST_F(SceneStackFixture, AnOpenAndACloseInOneFrameCancelOut) {
    Build({"A"});
    CVarSet none;
    IScene* x = m_manager.OpenScene("X", none);
    ASSERT_NE(x, nullptr);
    // The new scene counts as the top before it joins the stack.
    EXPECT_EQ(m_manager.GetTopScene(), x);
    EXPECT_TRUE(m_manager.IsSceneAlive(x));
    m_manager.CloseScene("X");
    Step(0.016f);
    EXPECT_EQ(Stack(), Strings{"A"});
    // X goes through its full entry and exit though the frame ends without it on the stack, and A
    // is not told of a closed child.
    EXPECT_EQ(m_log, (Strings{"X: Init", "X: OnEntry", "X: OnAfterEntry", "X: OnExit", "X: Exit", "X: deleted"}));
    EXPECT_TRUE(m_manager.GetRequests().empty());
}

TEST_F(SceneStackFixture, AClosingAnimatedWindowHoldsEveryRequestForItsAnimation) {
    Build({"A", "B*"});
    m_manager.CloseScene("B*");
    CVarSet none;
    m_manager.OpenScene("Y", none);
    float time = 0.0f;
    // Three steps: time runs 0.03, 0.06, 0.09 and the loop stops. The bound sits a little under
    // 0.09 so that float rounding cannot add a fourth step.
    while (time < 0.089f) {
        Step(0.03f);
        time += 0.03f;
    }
    EXPECT_EQ(Stack(), (Strings{"A", "B*"}));
    EXPECT_FALSE(m_manager.IsSceneAlive(m_manager.GetStack().back()));
    // The fourth step, 0.12 s in all, ends the animation. B*, which no longer counted as alive
    // while it played, leaves the stack, and the waiting Y joins in the same step.
    Step(0.03f);
    EXPECT_EQ(Stack(), (Strings{"A", "Y"}));
}

TEST_F(SceneStackFixture, APlainFormClosesOnTheNextFrame) {
    Build({"A", "B"});
    m_manager.CloseScene("B");
    Step(0.001f);
    EXPECT_EQ(Stack(), Strings{"A"});
}

TEST_F(SceneStackFixture, ClosesApplyBeforeOpensWithinAFrame) {
    Build({"A", "B"});
    CVarSet none;
    m_manager.OpenScene("Y", none);
    // Called after the open, yet applied first. In call order Y would lie above B, and closing B
    // would take it too, leaving just A.
    m_manager.CloseScene("B");
    Step(0.016f);
    EXPECT_EQ(Stack(), (Strings{"A", "Y"}));
}

TEST_F(SceneStackFixture, AnUnregisteredNameMakesNoScene) {
    CVarSet none;
    EXPECT_EQ(m_manager.OpenScene("SceneNowhere", none), nullptr);
    EXPECT_TRUE(m_manager.GetRequests().empty());
    // A change to it would close every screen and open none: nothing happens.
    Build({"A"});
    m_manager.ChangeScene("SceneNowhere", none, 0);
    EXPECT_EQ(m_manager.GetModalScene(), nullptr);
    // The same two steps in which a valid change completes, so a queued one would show its effect.
    Step(0.016f);
    Step(0.016f);
    EXPECT_EQ(m_manager.GetModalScene(), nullptr);
    EXPECT_EQ(Stack(), Strings{"A"});
    EXPECT_TRUE(m_manager.GetChangeTarget().empty());
}

TEST_F(SceneStackFixture, AChangeClosesTheStackAndOpensTheTarget) {
    Build({"A", "B"});
    CVarSet none;
    m_manager.ChangeScene("C", none, 0);
    Step(0.016f);
    Step(0.016f);
    EXPECT_EQ(Stack(), Strings{"C"});
    EXPECT_EQ(m_manager.GetModalScene(), nullptr);
}

TEST_F(SceneStackFixture, ScenesStillQueuedAtShutdownAreFreed) {
    Build({"A"});
    CVarSet none;
    m_manager.OpenScene("X", none);
    // No step has run since the open, so X is still a queued request. TearDown calls Exit again,
    // so a second Exit has to cope with a manager already shut down.
    m_manager.Exit(nullptr);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "X: deleted"), m_log.end());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "A: deleted"), m_log.end());
}

namespace {

// A screen whose Exit notes which of the others the manager still finds.
class CLookingScene : public CLogScene {
public:
    bool Exit(CKernel* kernel) override {
        // Runs before the base Exit logs, so the "finds" lines stand ahead of "L: Exit".
        for (const char* name : {"A", "C"}) {
            const bool found = GetSceneManager() != nullptr && GetSceneManager()->FindScene(name) != nullptr;
            Note(m_name + ": finds " + name + (found ? " yes" : " no"));
        }
        return CLogScene::Exit(kernel);
    }
};

}  // namespace

// At shutdown a scene that looks for others as it goes (the battle screen
// closing its dialogs) finds the ones below it gone, never their remains.
TEST_F(SceneStackFixture, AtShutdownAScenesExitFindsOnlyTheScenesStillAlive) {
    m_manager.GetRegistry().Register("L", std::make_unique<CSceneCreator<CLookingScene>>());
    Build({"A", "L", "C"});
    m_log.clear();
    m_manager.Exit(nullptr);
    // Shutdown goes from the bottom up and deletes each scene before the next one exits: A is gone
    // when L looks, C is still there. No OnExit line appears, unlike in a removal.
    EXPECT_EQ(m_log, (Strings{"A: Exit", "A: deleted", "L: finds A no", "L: finds C yes", "L: Exit",
                              "L: deleted", "C: Exit", "C: deleted"}));
}

// A callback holds the scene's alive handle: it reaches the scene while it
// lives, and after the scene is gone it does nothing, whichever way the scene
// left, even once a new scene of the same name stands in its place.
TEST_F(SceneStackFixture, AnAliveHandleExpiresWithItsSceneAndNeverReachesItsSuccessor) {
    struct SCase {
        const char* name;
        std::function<void(CSceneManager&)> leave;
    };
    const SCase cases[] = {
        {"closed", [](CSceneManager& m) { m.CloseScene("B"); }},
        {"removed", [](CSceneManager& m) { m.RemoveScene("B"); }},
        {"all closed", [](CSceneManager& m) { m.CloseAllScenes(nullptr); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build({"A", "B"});
        auto* scene = static_cast<CSceneBase*>(m_manager.FindScene("B"));
        ASSERT_NE(scene, nullptr);
        const CSceneAliveHandle handle = scene->GetAliveHandle();
        // Copies the handle, not the scene pointer. Get gives null once the scene is gone, so the
        // callback asks again at each call.
        const auto callback = [handle] {
            if (auto* alive = handle.Get<CLogScene>()) CLogScene::Note(alive->GetName() + ": called back");
        };
        // The callback must work while B lives, or the silence checked later would prove nothing.
        callback();
        EXPECT_EQ(m_log, Strings{"B: called back"});
        m_log.clear();

        c.leave(m_manager);
        Step(0.016f);
        ASSERT_EQ(m_manager.FindScene("B"), nullptr);
        EXPECT_FALSE(handle.IsAlive());
        EXPECT_EQ(handle.Get(), nullptr);
        m_log.clear();
        callback();
        EXPECT_EQ(m_log, Strings{}) << "the late callback reached the gone scene";
        Build({"B"});
        auto* successor = static_cast<CSceneBase*>(m_manager.FindScene("B"));
        ASSERT_NE(successor, nullptr);
        EXPECT_TRUE(successor->GetAliveHandle().IsAlive());
        callback();
        EXPECT_EQ(m_log, Strings{}) << "the late callback reached the successor";
        m_manager.CloseAllScenes(nullptr);
        m_log.clear();
    }
    EXPECT_FALSE(CSceneAliveHandle().IsAlive()) << "a handle of no scene";
}
