// The battle's own sounds: when the game controller plays them, the morale
// bounds a legion reaches, and the horn of a faction's or a team's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/CLogKernel.h"
#include "battle/CommandTestSupport.h"
#include "model/legion/CBattleLegionInfo.h"

namespace battletest {
namespace {

// Legion displays that keep the calls queued on them until the test runs them.
class CQueueDisplays : public CRecordingDisplays {
    // Holds a pointer to its maker's queue, not a queue of its own, so the actions of all legions
    // land in one list in the order of the calls. The maker therefore has to outlive the displays
    // it creates.
    class CLegionDisplay : public IBattleDisplay {
        std::vector<std::function<void()>>* m_queue;

    public:
        explicit CLegionDisplay(std::vector<std::function<void()>>* queue) : m_queue(queue) {}
        void RequestRefresh() override {}
        void QueueAction(std::function<void()> action) override { m_queue->push_back(std::move(action)); }
    };

public:
    std::vector<std::function<void()>> queued;
    std::unique_ptr<IBattleDisplay> CreateLegionDisplay(CBattleLegionInfo&) override {
        return std::make_unique<CLegionDisplay>(&queued);
    }
    // The queue is swapped out before it runs. An action that queues another then adds to the
    // emptied member and not to the vector being walked, where growth could invalidate the loop's
    // iterators. What is added that way waits for the next call.
    void RunQueued() {
        std::vector<std::function<void()>> calls;
        calls.swap(queued);
        for (const auto& call : calls) call();
    }
};

class BattleSoundTest : public CommandTest {
protected:
    CLogKernel m_kernel;
    CQueueDisplays m_queueDisplays;

    // Gives each new controller the same logging kernel and the same display queue. Their contents
    // survive a change of controller, so the tests clear or run them before they count.
    void NewController() override {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_queueDisplays, &m_kernel);
    }
    // Returns the names in the order played and drops the delays.
    std::vector<std::string> Heard() const {
        std::vector<std::string> names;
        for (const auto& [name, delay] : m_kernel.sounds) names.push_back(name);
        return names;
    }
};

TEST_F(BattleSoundTest, TheControllerPlaysABattleSoundUnlessTheComputerPlaysItFast) {
    // The delay is what the caller asks for in game time; heardDelay is what the kernel receives,
    // and it is read only where played is true.
    struct SCase {
        const char* name;
        int mode;
        bool fastForward;
        bool autoMode;
        bool computerTurn;
        bool force;
        float delay;
        bool played;
        float heardDelay;
    };
    // Fast-forward silences the sound; a computer turn or the auto mode does so only in a
    // conquest, which is mode 1; force overrides either. At speed 2 a delay of 0.8 reaches the
    // kernel as 0.8 / 2 = 0.4.
    const SCase cases[] = {
        {"the player's turn", 0, false, false, false, false, 0.0f, true, 0.0f},
        {"a delay in game time at double speed", 0, false, false, false, false, 0.8f, true, 0.4f},
        {"fast-forward", 0, true, false, false, false, 0.0f, false, 0.0f},
        {"forced through fast-forward", 0, true, false, false, true, 0.0f, true, 0.0f},
        {"a computer turn outside a conquest", 0, false, false, true, false, 0.0f, true, 0.0f},
        {"a computer turn in a conquest", 1, false, false, true, false, 0.0f, false, 0.0f},
        {"the player's auto mode in a conquest", 1, false, true, false, false, 0.0f, false, 0.0f},
        {"forced in a conquest's computer turn", 1, false, false, true, true, 0.0f, true, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewController();
        m_kernel.sounds.clear();
        m_kernel.speed = 2.0f;
        pb::BattleArgs args = Row(4, c.mode);
        Soldiers(args, 5, 1, 1);
        Soldiers(args, 6, 4, 2);
        Start(args);
        // Starting the battle may play sounds of its own, so the count begins after it.
        m_kernel.sounds.clear();
        m_controller->SetFastForward(c.fastForward);
        if (c.autoMode) m_controller->SetAutoMode(true);
        if (c.computerTurn) Battle().SetCurrentFaction(Faction(2));
        m_controller->PlayBattleSound("sfx_draft.wav", c.force, c.delay);
        // An assertion, because sounds[0] below must not be read from an empty list.
        ASSERT_EQ(m_kernel.sounds.size(), c.played ? 1u : 0u);
        if (!c.played) continue;
        EXPECT_EQ(m_kernel.sounds[0].first, "sfx_draft.wav");
        EXPECT_FLOAT_EQ(m_kernel.sounds[0].second, c.heardDelay);
    }
}

// The sound is left on the legion's display, which plays it when it next
// shows the legion, not at the change itself.
TEST_F(BattleSoundTest, ALegionReachingFullOrNoMoraleIsHeardFromItsDisplaysQueue) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 5, 1, 1);
    Start(args);
    CBattleLegionInfo& legion = *Legion(5);
    const int full = legion.GetProps().MaxMorale;
    // With a full morale of 10 or less, full - 10 would already be at or below the lower bound.
    ASSERT_GT(full, 10);
    legion.SetMorale(full - 10, false);
    // Whatever the start and the first change queued is run and then cleared, so the counts below
    // begin at nothing.
    m_queueDisplays.RunQueued();
    m_kernel.sounds.clear();
    legion.SetMorale(full - 5, false);  // neither bound
    EXPECT_TRUE(m_queueDisplays.queued.empty());
    // With a full morale of 100, the value goes from 95 to 100 and not to 145, which queues the
    // first sound; the drop to 0 queues the second.
    legion.SetMorale(full + 50, false);  // clamped to the full morale
    legion.SetMorale(0, false);
    legion.SetMorale(0, false);  // no change, no sound
    EXPECT_TRUE(m_kernel.sounds.empty()) << "nothing is heard before the display runs its queue";
    EXPECT_EQ(m_queueDisplays.queued.size(), 2u);
    m_queueDisplays.RunQueued();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"sfx_up.wav", "sfx_down.wav"}));
    // Still through the controller's rule: silent while fast-forwarding.
    m_kernel.sounds.clear();
    // The sound is queued at normal speed and run under fast-forward, so the rule is shown to
    // apply when the sound is played and not when the morale changes.
    legion.SetMorale(full, false);
    m_controller->SetFastForward(true);
    m_queueDisplays.RunQueued();
    EXPECT_TRUE(m_kernel.sounds.empty());
}

// One event result gives both legions' side an order. The object id decides whom it reaches: 5 is
// a single legion, -3 the team that both legions share, and -9 a team that nobody is in.
TEST_F(BattleSoundTest, AnOrderToEveryLegionOfATeamSoundsTheHorn) {
    struct SCase {
        const char* name;
        int objId;
        bool horn;
    };
    const SCase cases[] = {{"one legion", 5, false}, {"the team", -3, true}, {"a team with no legion", -9, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewController();
        pb::BattleArgs args = Row(4);
        args.set_currentround(3);
        Soldiers(args, 5, 1, 1)->set_teamid(-3);
        Soldiers(args, 6, 2, 1)->set_teamid(-3);
        pb::BattleEventResultArgs* result = args.add_events()->add_results();
        result->set_id(1);
        result->set_objtype(3);
        result->set_objid(c.objId);
        result->set_actionid(313);  // a target area for the legions
        result->set_actiondata(2);
        // Cleared before Start and not after it, because a horn sounded during the start has to
        // count too.
        m_kernel.sounds.clear();
        Start(args);
        // Five steps of 0.1 give the event time to run.
        for (int i = 0; i < 5; ++i) m_controller->UpdateState(0.1f);
        const std::vector<std::string> heard = Heard();
        // Searched for by name, as other sounds may be heard in the same steps.
        const bool horn = std::find(heard.begin(), heard.end(), "sfx_horn.wav") != heard.end();
        EXPECT_EQ(horn, c.horn);
        // In the single-legion case the target is set although no horn sounds, which shows that
        // the order did run.
        EXPECT_EQ(Legion(5)->GetTargetArea(), c.objId == 5 || c.objId == -3 ? Area(2) : nullptr);
    }
}

}  // namespace
}  // namespace battletest
