/*
 * Drives UI clip playback through a real GUI manager and checks the poses, events and player state
 * that result. Most tests write a clip as text, which WriteClip compiles into a scratch bundle;
 * Player then builds an element that names the clip and attaches the fixture's receiver to its
 * player. Clip time moves on in Update, so expected values follow from the steps a test passes. A
 * newly started clip spends its first Update on its start pose, which is why many tests send a
 * zero step before they measure. The damaged-key test builds its clips in memory instead, and the
 * easing test needs no GUI.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PackedBundle.h"
#include "UIClip.h"
#include "anim/CUI_ANIM.h"
#include "gui/GuiTestSupport.h"

namespace {

// Writes down what the player tells its receivers.
class CReceiverLog : public UI_ANIM::VCUIAnimEventReceive {
public:
    // Lifecycle words and event commands share one list in order of arrival, so a test can check
    // the order across both kinds.
    std::vector<std::string> calls;
    void OnAnimStart(UI_ANIM::VCUIAnimState*) override { calls.push_back("start"); }
    void OnAnimStop(UI_ANIM::VCUIAnimState*) override { calls.push_back("stop"); }
    void OnAnimFinished(UI_ANIM::VCUIAnimState*) override { calls.push_back("finished"); }
    void OnAnimEvent(UI_ANIM::VCUIAnimState*, const SUIAnimEvent& event) override {
        calls.push_back(event.commands);
    }
};

// Clips compiled into a scratch bundle that the GUI manager's cache reads.
class PlayerTest : public GuiFixture {
protected:
    std::filesystem::path m_root;
    // Player hands this out by raw pointer. As a member it outlives the test body and still exists
    // while TearDown takes the GUI down.
    CReceiverLog m_receiver;

    void SetUp() override {
        GuiFixture::SetUp();
        // mkdtemp replaces the X's in place with a unique suffix, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/mf_ui_anim_XXXXXX";
        m_root = mkdtemp(pattern);
        // The output stream in WriteClip creates files but not directories, so this folder must
        // exist before the first clip is written.
        std::filesystem::create_directories(m_root / "ui_anim");
        CPackedBundle::Use(m_root.string());
    }
    void TearDown() override {
        // The GUI goes down first, while the clip files are still on disk; the directory is
        // deleted last.
        GuiFixture::TearDown();
        CPackedBundle::Use("");
        std::filesystem::remove_all(m_root);
    }

    void WriteClip(const std::string& name, const std::string& text) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT returns from this helper alone. The calling test carries on without the
        // clip file, so look at this message first when later checks fail too.
        ASSERT_TRUE(uiclip::Compile(text, bytes, error)) << error;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before an element asks for the clip.
        std::ofstream(m_root / "ui_anim" / (name + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Returns a value, and ASSERT macros work only in functions returning void. A missing player
    // is therefore reported with EXPECT, and the null test below keeps the failure from becoming a
    // crash.
    CElement* Player(const std::string& id, const std::string& clips) {
        CElement* element = Build("<ColorBox id='" + id + "' clips='" + clips + "'/>");
        EXPECT_NE(element->GetAnimPlayer(), nullptr);
        if (element->GetAnimPlayer() != nullptr) element->GetAnimPlayer()->AddEventReceiver(&m_receiver);
        return element;
    }

    // Filters by text: whatever is not one of the three lifecycle words counts as an event. A clip
    // event whose command is exactly "start", "stop" or "finished" would be dropped here, so test
    // clips must use other commands.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& call : m_receiver.calls) {
            if (call != "start" && call != "stop" && call != "finished") events.push_back(call);
        }
        return events;
    }
};

// The first step shows time 0 whatever its size, so five steps of 0.5 sample the times 0, 0.5, 1,
// 1.5 and 2. Over a length of 2 that gives alphas 0, 0.25, 0.5, 0.75 and 1.
TEST_F(PlayerTest, AOnceClipStaysAtItsStartThenRunsToItsEndAndFinishes) {
    WriteClip("fade", "length 2\ngroup\ntrack alpha\nkey 0 1 1 0\nkey 2 1 1 1\n");
    CElement* box = Player("box", "fade");
    ASSERT_TRUE(box->PlayAnim("fade"));
    std::vector<float> alphas;
    for (int i = 0; i < 5; ++i) {
        m_manager->Update(0.5f);
        alphas.push_back(box->GetAlpha());
    }
    const std::vector<float> expected = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << i;
    // The end of a once clip is reported as a stop followed by a finish, both within the step that
    // reaches the end.
    EXPECT_EQ(m_receiver.calls, (std::vector<std::string>{"start", "stop", "finished"}));
    EXPECT_FALSE(box->GetAnimPlayer()->playing);
    EXPECT_FALSE(box->PlayAnim("absent"));
}

// Forward and backward passes count as separate cycles. With a count of 2 and a length of 1 the
// clip rises for four steps of 0.25, falls for four, and finishes at time 2 with alpha back at 0.
TEST_F(PlayerTest, APingPongClipOfTwoCyclesEndsAtItsStartPose) {
    WriteClip("swing", "length 1\nloop 2\ngroup\ntrack alpha\nkey 0 1 1 0\nkey 1 1 1 1\n");
    CElement* box = Player("box", "swing");
    ASSERT_TRUE(box->PlayAnim(""));
    box->GetAnimPlayer()->FindState("swing")->SetLoopCount(2);
    // Uses up the step that shows the start pose, so the loop's first 0.25 already moves the clip.
    m_manager->Update(0.0f);
    std::vector<float> alphas;
    for (int i = 0; i < 8; ++i) {
        m_manager->Update(0.25f);
        alphas.push_back(box->GetAlpha());
    }
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(m_receiver.calls.back(), "finished");
}

// The second element starts 0.3 later than the first. Were each clip timed from its own start, the
// first would show 0.15 when the second still showed 0, far outside the tolerance; with sync both
// must agree from the first shared step.
TEST_F(PlayerTest, SynchronisedInstancesShowOnePoseWhenEverTheyStarted) {
    WriteClip("breathe", "length 1\nloop 1\nsync 1\ngroup\ntrack alpha\nkey 0 1 1 0\nkey 1 1 1 1\n");
    CElement* first = Player("first", "breathe");
    CElement* second = Player("second", "breathe");
    m_manager->Update(0.2f);
    first->PlayAnim("");
    m_manager->Update(0.3f);
    second->PlayAnim("");
    for (int i = 0; i < 5; ++i) {
        m_manager->Update(0.15f);
        EXPECT_NEAR(first->GetAlpha(), second->GetAlpha(), 1e-4f) << i;
    }
}

// Both elements are hidden before they play, and the clips differ in one setting alone. Of three
// steps of 0.25 the first shows the start, so the free clip reaches 0.5 while the held one stays
// at 0.
TEST_F(PlayerTest, AHiddenElementHoldsItsClipOnlyWithPauseWhenHidden) {
    const std::string body = "length 1\ngroup\ntrack alpha\nkey 0 1 1 0\nkey 1 1 1 1\n";
    WriteClip("held", "pauseWhenHidden 1\n" + body);
    WriteClip("free", "pauseWhenHidden 0\n" + body);
    CElement* held = Player("held", "held");
    CElement* free = Player("free", "free");
    for (CElement* e : {held, free}) {
        e->Hide();
        e->PlayAnim("");
    }
    for (int i = 0; i < 3; ++i) m_manager->Update(0.25f);
    EXPECT_FLOAT_EQ(held->GetAnimPlayer()->FindState("")->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(free->GetAnimPlayer()->FindState("")->GetTime(), 0.5f);
}

// A long step must deliver each event it passes, cycle by cycle, and not just those of the cycle
// it lands in.
TEST_F(PlayerTest, EventsFireInOrderOncePerCrossedCycle) {
    WriteClip("beat", "length 1\nloop 1\ngroup\ntrack alpha\nkey 0 1 1 1\n"
                      "event 0.25 A\nevent 0.75 B\n");
    CElement* box = Player("box", "beat");
    box->PlayAnim("");
    m_manager->Update(0.0f);
    m_manager->Update(0.5f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"A"}));
    m_receiver.calls.clear();
    // The playhead goes from 0.5 to 3.5 and passes B at 0.75, A at 1.25, B at 1.75, A at 2.25, B
    // at 2.75 and A at 3.25. The next B, at 3.75, is still ahead.
    m_manager->Update(3.0f);  // from 0.5 of cycle 0 to 0.5 of cycle 3
    EXPECT_EQ(Events(), (std::vector<std::string>{"B", "A", "B", "A", "B", "A"}));
}

TEST_F(PlayerTest, AnEventAtZeroFiresWhenACycleWrapsNotAtTheStart) {
    WriteClip("tick", "length 1\nloop 1\ngroup\ntrack alpha\nkey 0 1 1 1\nevent 0 Z\n");
    CElement* box = Player("box", "tick");
    box->PlayAnim("");
    m_manager->Update(0.0f);
    m_manager->Update(0.5f);
    EXPECT_TRUE(Events().empty());
    // Moves the clip from 0.5 to 1.1, across one wrap, so Z fires once.
    m_manager->Update(0.6f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Z"}));
}

// Dividing the step by this length would give 20000 cycles per Update, each with its event. Such a
// clip instead counts one cycle per Update, the first included, hence four events from four steps.
TEST_F(PlayerTest, ALoopingClipWithoutLengthCountsOneCyclePerUpdate) {
    WriteClip("blink", "length 0.00005\nloop 1\ngroup\ntrack alpha\nkey 0 1 1 1\nevent 0 Z\n");
    CElement* box = Player("box", "blink");
    box->PlayAnim("");
    for (int i = 0; i < 4; ++i) m_manager->Update(1.0f);
    EXPECT_EQ(Events().size(), 4u);
}

// The event names a descendant and one of its clips, and the outer player starts that clip. It
// sits at 0.5, so the zero step leaves the inner player idle and the step to 0.6 crosses it.
TEST_F(PlayerTest, EventsDriveOtherClipsBelowThePlayer) {
    WriteClip("outer", "length 1\ngroup\ntrack alpha\nkey 0 1 1 1\nevent 0.5 PlayClip inner,glow\n");
    WriteClip("glow", "length 1\ngroup\ntrack scale\nkey 0 1 3 1 1\nkey 1 1 3 2 2\n");
    CElement* outer = Build("<ColorBox id='outer' clips='outer'><ColorBox id='inner' clips='glow'/></ColorBox>");
    CElement* inner = outer->FindElement("inner");
    outer->PlayAnim("");
    m_manager->Update(0.0f);
    EXPECT_FALSE(inner->GetAnimPlayer()->playing);
    m_manager->Update(0.6f);
    EXPECT_TRUE(inner->GetAnimPlayer()->playing);
    // Whether or not the inner clip was already updated in the step that started it, this uses up
    // its start pose. The next 0.5 is then half its length, and the scale from 1 to 2 reads 1.5.
    m_manager->Update(0.0f);
    m_manager->Update(0.5f);
    EXPECT_NEAR(inner->GetRequestedScale().x, 1.5f, 1e-4f);
}

TEST_F(PlayerTest, AReceiverRemovedByAnotherDuringACallIsNotCalled) {
    // Each receiver drops the other on hearing the event; whichever the
    // player calls first, the other (which may already be gone) is not called.
    class CDropper : public UI_ANIM::VCUIAnimEventReceive {
    public:
        CUI_ANIM* player = nullptr;
        CDropper* other = nullptr;
        int heard = 0;
        void OnAnimFinished(UI_ANIM::VCUIAnimState*) override {}
        void OnAnimEvent(UI_ANIM::VCUIAnimState*, const SUIAnimEvent&) override {
            ++heard;
            player->RemoveEventReceiver(other);
        }
    };
    WriteClip("cue", "length 1\ngroup\ntrack alpha\nkey 0 1 1 1\nevent 0.5 Cue\n");
    CElement* box = Player("box", "cue");
    CDropper a;
    CDropper b;
    a.player = b.player = box->GetAnimPlayer();
    a.other = &b;
    b.other = &a;
    box->GetAnimPlayer()->AddEventReceiver(&a);
    box->GetAnimPlayer()->AddEventReceiver(&b);
    box->PlayAnim("");
    m_manager->Update(0.0f);
    m_manager->Update(0.6f);
    // The sum is checked, not the single counters, so the test does not depend on the order in
    // which the player calls its receivers. A count of 2 would mean that a removed receiver was
    // still called.
    EXPECT_EQ(a.heard + b.heard, 1);
    // The fixture's receiver is on the same player and must still hear the event exactly once,
    // despite the list changing during the calls.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Cue"}));
}

TEST_F(PlayerTest, ARemovedElementIsUnboundAndANewOneOfItsIdIsDriven) {
    // A list's row driven by a clip of the list: once the row is removed the
    // clip must not write into it, and it finds the row that replaces it.
    WriteClip("grow", "length 1\ngroup row\ntrack width\nkey 0 1 1 10\nkey 1 1 1 20\n");
    // Runs once for each way of removing the row, since both must break the clip's binding.
    for (bool all : {false, true}) {
        CElement* list = Build("<ColorBox id='list' clips='grow'><ColorBox id='row'/></ColorBox>");
        list->PlayAnim("");
        m_manager->Update(0.0f);
        m_manager->Update(0.5f);
        EXPECT_NEAR(list->FindElement("row")->GetWidth(), 15.0f, 1e-4f);
        if (all) {
            list->DeleteAllChildren(true);
        } else {
            list->DeleteChild(list->FindElement("row"));
        }
        // The clip goes on to 0.6 with no row in the tree. This is the step that would write into
        // the deleted element if the binding had survived.
        m_manager->Update(0.1f);
        CElement* row = Build("<ColorBox id='row'/>", list);
        m_manager->Update(0.1f);  // found again; nothing applied this time
        m_manager->Update(0.1f);
        // The clip kept its time throughout: 0.5 plus three steps of 0.1 is 0.8, and 10 + 0.8 * 10
        // = 18.
        EXPECT_NEAR(row->GetWidth(), 18.0f, 1e-4f) << (all ? "all children deleted" : "one child deleted");
        m_manager->DeleteChild(list);
    }
}

// Alpha starts at 1, so an expected 1 means that nothing was applied. All keys of a case share one
// value, so a sound sample between any two of them gives that value: the out-of-order case must
// read 0.25 whichever pair is picked.
TEST_F(PlayerTest, DamagedKeysAreSampledWithinTheTrackAndNeverApplyANaN) {
    // Key times that are NaN or not ascending, values that are not numbers.
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        const char* name;
        std::vector<float> times;
        float value;
        float alpha;  // after sampling at 0.5
    };
    const SCase cases[] = {
        {"one key without a time", {nan}, 0.25f, 1.0f},
        {"the first key without a time", {nan, 0.9f}, 0.25f, 1.0f},
        {"keys out of order", {0.2f, 0.9f, 0.6f}, 0.25f, 0.25f},
        {"a value that is not a number", {0.0f, 1.0f}, nan, 1.0f},
        {"an infinite value", {0.0f, 1.0f}, inf, 1.0f},
        {"held at the last key", {0.0f, 0.2f}, nan, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state below is given this local's address, so the element that owns the player is
        // deleted before the end of each pass.
        CUIAnimData clip("damaged");
        clip.length = 1.0f;
        auto group = std::make_unique<SUIAnimGroup>();
        auto track = std::make_unique<SUIAnimTrack>();
        track->property = kAnimAlpha;
        for (float time : c.times) {
            auto key = std::make_unique<SUIAnimKey>();
            key->position = key->time = time;
            // Key values are raw bytes, so the float is copied in bit for bit, which also
            // preserves a NaN.
            std::memcpy(key->value, &c.value, 4);
            key->valueSize = 4;
            track->keys.push_back(std::move(key));
        }
        group->tracks.push_back(std::move(track));
        clip.groups.push_back(std::move(group));
        CElement* box = Build("<ColorBox id='box'/>");
        CUI_ANIM* player = box->GetOrCreateAnimPlayer();
        player->states["damaged"] = std::make_unique<UI_ANIM::CUIAnimState>(player, box, &clip);
        player->clipNames = {"damaged"};
        player->AddClip("damaged");
        ASSERT_NE(player->PlayState("", -1.0f), nullptr);
        m_manager->Update(0.0f);
        m_manager->Update(0.5f);
        EXPECT_FLOAT_EQ(box->GetAlpha(), c.alpha);
        m_manager->DeleteChild(box);
    }
}

TEST_F(PlayerTest, PlayingAgainRestartsAndPlayingAPausedClipResumesIt) {
    WriteClip("fade", "length 1\ngroup\ntrack alpha\nkey 0 1 1 0\nkey 1 1 1 1\n");
    CElement* box = Player("box", "fade");
    box->PlayAnim("");
    m_manager->Update(0.0f);
    m_manager->Update(0.5f);
    EXPECT_NEAR(box->GetAlpha(), 0.5f, 1e-5f);
    box->PlayAnim("");
    // No Update comes in between: PlayAnim on a running clip applies the start pose itself.
    EXPECT_NEAR(box->GetAlpha(), 0.0f, 1e-5f);
    m_manager->Update(0.0f);
    m_manager->Update(0.25f);
    CUI_ANIM* player = box->GetAnimPlayer();
    player->Pause();
    m_manager->Update(0.5f);
    EXPECT_NEAR(box->GetAlpha(), 0.25f, 1e-5f);
    box->PlayAnim("");
    // A resumed clip gets no fresh start step. This 0.25 counts in full and takes it from the
    // paused 0.25 to 0.5.
    m_manager->Update(0.25f);
    EXPECT_NEAR(box->GetAlpha(), 0.5f, 1e-5f);
}

// t of the Bezier through the control points by bisection, in double precision.
double ReferenceBezier(double x1, double y1, double x2, double y2, double t) {
    // One coordinate of a cubic from 0 to 1. The start point is 0, so its term drops out, and the
    // end point is 1, which leaves e cubed.
    const auto at = [](double a, double b, double e) {
        const double u = 1.0 - e;
        return 3.0 * u * u * e * a + 3.0 * u * e * e * b + e * e * e;
    };
    double lo = 0.0;
    double hi = 1.0;
    // A hundred halvings go past what a double can resolve, so the search error is negligible
    // beside the tolerance of 1e-5.
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (at(x1, x2, mid) < t ? lo : hi) = mid;
    }
    return at(y1, y2, 0.5 * (lo + hi));
}

TEST(EaseValueTest, TheBezierCurvesMatchANumericReference) {
    struct SCurve {
        int id;
        double x1, y1, x2, y2;
    };
    // Control heights lie outside 0 to 1, so the curves overshoot: the first rises above 1 before
    // it settles. An implementation that clamps its result would fail here.
    for (const SCurve& c : {SCurve{23, 0.18, 0.89, 0.31, 1.21}, SCurve{24, 0.6, -0.27, 0.73, 0.04}}) {
        for (int i = 0; i <= 40; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            EXPECT_NEAR(UI_ANIM::EaseValue(c.id, t), ReferenceBezier(c.x1, c.y1, c.x2, c.y2, t), 1e-5)
                << "curve " << c.id << " at " << t;
        }
    }
}

}  // namespace
