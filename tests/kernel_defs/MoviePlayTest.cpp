/*
 * Plays hand-built movies on a fake stage and checks in which frame actions begin, get updates and
 * end. PlayOut moves the clock of the sink and ticks the movie, while the recording actions write
 * their events and times into that same sink, so a test must hand one sink to both. The stage
 * supplies the time factor and the set of open scenes. Further tests cover cloning, editing the
 * clip and action lists, the XML text form, binding actions to hosts and the watchdog for actions
 * that do not finish.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MovieTestSupport.h"
#include "base/knLog.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieInfo.h"

namespace {

using Events = std::vector<std::string>;

// Ticks the movie on the fake clock until it finishes; answers the frames used.
int PlayOut(CMovieInfo& movie, CFakeMovieStage& stage, SMovieSink& sink, float dt, int limit = 1000) {
    int frames = 0;
    // The limit stops a movie that would run forever. The answer then equals the limit, so a
    // caller that cares must also look at IsFinished.
    while (!movie.IsFinished() && frames < limit) {
        sink.now += dt;  // the time at the end of the frame being ticked
        movie.Tick(dt, stage);
        ++frames;
    }
    return frames;
}

int Begins(const SMovieSink& sink, const std::string& name) {
    int n = 0;
    // The whole event text is compared, so a name that is merely the start of another one is not
    // counted.
    for (const std::string& e : sink.events) n += e == name + ":begin" ? 1 : 0;
    return n;
}

// Hands the action to the clip and answers a plain pointer to it, good while the clip holds the
// action. With frames at 0 the action ends in the frame in which it begins; otherwise it takes
// that many updates first. Passing false for prepares makes its preparation fail.
CRecordingAction* Add(CMovieClip* clip, SMovieSink& sink, const std::string& name, float delay = 0.0f,
                      int frames = 0, bool prepares = true) {
    auto action = std::make_unique<CRecordingAction>(&sink, name, delay, frames, prepares);
    CRecordingAction* held = action.get();
    // The delay already sits in the action; the 0 given here leaves it as it is.
    clip->AddAction(std::move(action), 0.0f);
    return held;
}

TEST(MoviePlayTest, DelaysCountScaledTimeFromTheEndOfTheClipDelay) {
    struct Case {
        float factor;
        float dt;
        float clipDelay;
        float actionDelay;
        double begin;  // real time at which the action begins
    };
    // Delays count frame time multiplied by the factor. At 1.5625 a frame of 0.16 s counts as
    // 0.25, so a delay of 1.0 is over after four frames, or 0.64 s of real time. At factor 2 the
    // two delays of 1.0 together take 1.0 s.
    const Case cases[] = {
        {1.0f, 0.25f, 0.5f, 0.0f, 0.5},
        {1.0f, 0.25f, 0.5f, 1.0f, 1.5},
        // The delays add up to 0.8 s: not before, so in the frame ending at 1.0.
        {1.0f, 0.25f, 0.3f, 0.5f, 1.0},
        {1.5625f, 0.16f, 0.0f, 1.0f, 0.64},
        {2.0f, 0.25f, 1.0f, 1.0f, 1.0},
    };
    for (const Case& c : cases) {
        // Stage, sink and movie are new for each case, so the clock starts again and no played
        // state carries over.
        CFakeMovieStage stage;
        stage.factor = c.factor;
        SMovieSink sink;
        CMovieInfo movie;
        CRecordingAction* action = Add(movie.NewClip(false, c.clipDelay), sink, "a", c.actionDelay);
        PlayOut(movie, stage, sink, c.dt);
        // The action stays in its clip after it has finished, so the pointer is still good. The
        // tolerance takes up the rounding of steps such as 0.16f.
        EXPECT_NEAR(action->beganAt, c.begin, 1e-4) << c.factor << " " << c.clipDelay << " " << c.actionDelay;
    }
}

TEST(MoviePlayTest, RunningActionsGetUnscaledFrameTimeFromTheNextFrame) {
    CFakeMovieStage stage;
    stage.factor = 1.5625f;
    SMovieSink sink;
    CMovieInfo movie;
    Add(movie.NewClip(false, 0.0f), sink, "a", 0.0f, 2);
    // The first tick prepares and begins the action but does not update it; the two updates need
    // two further frames.
    movie.Tick(0.16f, stage);
    EXPECT_EQ(sink.events, (Events{"a:prepare", "a:begin"}));
    PlayOut(movie, stage, sink, 0.16f);
    EXPECT_EQ(sink.events, (Events{"a:prepare", "a:begin", "a:update", "a:update", "a:end"}));
    // Scaled updates would read 0.25 here: the factor applies to delays and not to the time a
    // running action is given.
    EXPECT_EQ(sink.updates, (std::vector<float>{0.16f, 0.16f}));
}

TEST(MoviePlayTest, FailedPrepareSkipsTheActionAndTheClipGoesOn) {
    CFakeMovieStage stage;
    SMovieSink sink;
    CMovieInfo movie;
    CMovieClip* clip = movie.NewClip(true, 0.0f);
    Add(clip, sink, "lost", 0.0f, 0, false);
    Add(clip, sink, "kept");
    movie.Tick(0.1f, stage);
    EXPECT_TRUE(clip->IsFinished());
    EXPECT_TRUE(clip->GetActions()[0]->IsFinished());
    // Finished but never started is the mark of a skipped action. It has to count as finished, or
    // the clip would wait for it forever.
    EXPECT_FALSE(clip->GetActions()[0]->IsStarted());
    EXPECT_EQ(sink.events, (Events{"lost:prepare", "kept:prepare", "kept:begin", "kept:end"}));
}

TEST(MoviePlayTest, ContinuousClipsChainInOneFrame) {
    struct Case {
        bool continuous;
        int frames;
    };
    // Continuous clips hand over within the same tick. The others take a frame each, and a fourth
    // tick is needed for the movie to find that no clip is left.
    for (const Case c : {Case{true, 1}, Case{false, 4}}) {
        CFakeMovieStage stage;
        SMovieSink sink;
        CMovieInfo movie;
        for (const char* name : {"a", "b", "c"}) Add(movie.NewClip(c.continuous, 0.0f), sink, name);
        EXPECT_EQ(PlayOut(movie, stage, sink, 0.1f), c.frames) << c.continuous;
        // Three clips with prepare, begin and end each make nine events in both cases, so chaining
        // loses none.
        EXPECT_EQ(sink.events.size(), 9u);
    }
}

TEST(MoviePlayTest, EmptyClipsAndMoviesEnd) {
    CFakeMovieStage stage;
    SMovieSink sink;
    CMovieInfo empty;
    // A movie without clips is not finished from the outset; it takes one tick to become so.
    EXPECT_EQ(PlayOut(empty, stage, sink, 0.1f), 1);

    CMovieInfo movie;
    CMovieClip* clip = movie.NewClip(true, 0.3f);
    // The delay of 0.3 s fills three frames of 0.1 s. The clip is continuous, so the movie ends in
    // the same tick as the clip and needs no fourth.
    EXPECT_EQ(PlayOut(movie, stage, sink, 0.1f), 3);
    EXPECT_TRUE(clip->IsFinished());
}

TEST(MoviePlayTest, SceneBoundClipEndsWhenItsSceneCloses) {
    CFakeMovieStage stage;
    stage.openScenes.insert("SceneBattleTalk");
    SMovieSink sink;
    CMovieInfo movie;
    CMovieClip* clip = movie.NewClip(false, 0.0f);
    clip->SetScene("SceneBattleTalk");
    // A delay of 5 s cannot run out within these three ticks, so the closing of the scene is the
    // one thing that can end the clip.
    Add(clip, sink, "late", 5.0f);
    movie.Tick(0.1f, stage);
    EXPECT_FALSE(clip->IsFinished());
    stage.openScenes.clear();
    movie.Tick(0.1f, stage);
    EXPECT_TRUE(clip->IsFinished());
    // The clip ended before its action was due, and the action was not even prepared.
    EXPECT_TRUE(sink.events.empty());
    // The clip is not continuous, so the movie finishes one tick after it.
    movie.Tick(0.1f, stage);
    EXPECT_TRUE(movie.IsFinished());
}

TEST(MoviePlayTest, CallbackActionCallsOnceAndWithoutFunctionIsSkipped) {
    CFakeMovieStage stage;
    SMovieSink sink;
    int calls = 0;
    CMovieInfo movie;
    CMovieClip* clip = movie.NewClip(false, 0.0f);
    clip->AddAction(std::make_unique<CMovieActionCallback>([&calls] { ++calls; }), 0.0f);
    clip->AddAction(std::make_unique<CMovieActionCallback>(nullptr), 0.0f);
    clip->AddAction(std::make_unique<CMovieActionNone>(), 0.0f);
    PlayOut(movie, stage, sink, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(clip->GetActions()[0]->IsStarted());
    // An action without a function is passed over and never marked as started, which tells it from
    // the callback that ran.
    EXPECT_FALSE(clip->GetActions()[1]->IsStarted());
    EXPECT_TRUE(clip->GetActions()[2]->IsFinished());
}

TEST(MoviePlayTest, CopiesKeepConfigurationAndStartFresh) {
    CFakeMovieStage stage;
    SMovieSink sink;
    CMovieInfo movie(12);
    movie.SetConcurrent(true);
    CMovieClip* clip = movie.NewClip(true, 0.5f);
    clip->SetRecorded(true);
    clip->SetIndex(4);
    Add(clip, sink, "a", 0.25f)->SetMatchHost(CMovieAction::kMatchTarget);
    // The original is played to its end first; otherwise the checks that the copy is neither
    // started nor finished would prove nothing.
    PlayOut(movie, stage, sink, 0.5f);
    ASSERT_TRUE(movie.IsFinished());

    const std::unique_ptr<CMovieInfo> copy = movie.Clone();
    // A plain clone keeps the id, unlike a movie loaded from a template, which has its own.
    EXPECT_EQ(copy->GetId(), 12);
    EXPECT_TRUE(copy->IsConcurrent());
    EXPECT_FALSE(copy->IsStarted());
    EXPECT_FALSE(copy->IsFinished());
    EXPECT_EQ(copy->GetCurrentClip(), 0);
    const CMovieClip& copied = *copy->GetClips()[0];
    EXPECT_EQ(copied.GetMovie(), copy.get());
    EXPECT_TRUE(copied.IsContinuous());
    // The recorded flag was set on the original and is not carried over, whereas the continuous
    // flag, index and delay are.
    EXPECT_FALSE(copied.IsRecorded());
    EXPECT_EQ(copied.GetIndex(), 4);
    EXPECT_FLOAT_EQ(copied.GetDelay(), 0.5f);
    EXPECT_FALSE(copied.IsStarted());
    const CMovieAction& action = *copied.GetActions()[0];
    EXPECT_FLOAT_EQ(action.GetDelay(), 0.25f);
    EXPECT_EQ(action.GetMatchHost(), CMovieAction::kMatchTarget);
    EXPECT_FALSE(action.IsStarted());
    EXPECT_EQ(action.GetClip(), &copied);
}

TEST(MoviePlayTest, BuildingHelpers) {
    SMovieSink sink;
    CMovieInfo movie(3);
    CMovieClip* first = movie.NewClip(false, 0.0f);
    CMovieClip* second = movie.NewClip(true, 0.0f);
    CRecordingAction* plain = Add(first, sink, "plain");
    CRecordingAction* bound = Add(first, sink, "bound");
    bound->SetMatchHost(CMovieAction::kMatchSource);
    Add(second, sink, "target")->SetMatchHost(CMovieAction::kMatchTarget);

    // The list starts with an entry that has no host, to show that CollectHostActions empties it
    // first: two entries come back and not three.
    std::vector<CMovieAction*> hosts{plain};
    movie.CollectHostActions(hosts);
    ASSERT_EQ(hosts.size(), 2u);
    // The order follows the clips of the movie, so the action of the first clip leads.
    EXPECT_EQ(hosts[0], bound);
    EXPECT_EQ(hosts[1]->GetClip(), second);

    // The answer is the number of actions removed. A repeated call finds nothing and answers 0,
    // and the other action stays in place.
    EXPECT_EQ(first->RemoveAction(bound), 1);
    EXPECT_EQ(first->RemoveAction(bound), 0);
    ASSERT_EQ(first->GetActions().size(), 1u);
    EXPECT_EQ(first->GetActions()[0].get(), plain);
    EXPECT_EQ(movie.RemoveClip(first), 1);
    ASSERT_EQ(movie.GetClips().size(), 1u);
    EXPECT_EQ(movie.GetClips()[0].get(), second);
}

TEST(MoviePlayTest, TextFormsForDiagnostics) {
    CMovieInfo bare;
    // Attributes at their defaults are left out, so a movie without an id shows none.
    EXPECT_EQ(bare.ToXml(), "<movie>\n</movie>");

    CMovieInfo movie(40);
    movie.SetConcurrent(true);
    CMovieClip* clip = movie.NewClip(true, 0.5f);
    clip->SetScene("SceneBattleTalk");
    auto wait = std::make_unique<CMovieAction>("wait");
    wait->SetDelay(1.25f);
    clip->AddAction(std::move(wait), 0.0f);
    clip->AddAction(std::make_unique<CMovieActionNone>(), 0.0f);
    // A clip without actions or settings is still written, with its own closing tag, while actions
    // are written as self-closing elements.
    movie.NewClip(false, 0.0f);
    EXPECT_EQ(movie.ToXml(),
              "<movie id=\"40\" concurrent=\"true\">\n"
              " <clip delay=\"0.5\" continuous=\"true\" scene=\"SceneBattleTalk\">\n"
              "  <wait delay=\"1.25\" />\n"
              "  <none />\n"
              " </clip>\n"
              " <clip>\n"
              " </clip>\n"
              "</movie>");
}

struct SHost : IMovieHost {
    int id = 0;
    std::map<std::string, int> values;
    int GetHostId() const override { return id; }
    // An unknown name answers false and leaves value untouched, so a caller keeps what it had,
    // such as the 0 in shown.
    bool FindNamedValue(const std::string& name, int& value) const override {
        const auto found = values.find(name);
        if (found == values.end()) return false;
        value = found->second;
        return true;
    }
};

// Binds to a host's id and shows the first readable of two values; the
// mapped host stands for "the legion on the area".
class CPromptLike : public CMovieAction {
public:
    // When null, MapHost leaves the host as it was given.
    IMovieHost* mapTo = nullptr;
    int boundId = 0;
    int shown = 0;
    // Tells an action that was never bound from one bound to a host whose id is 0.
    int binds = 0;
    CPromptLike() : CMovieAction("legion-prompt") {}
    // The pointer comes by reference so that another host can be put in its place before BindHost
    // sees it.
    void MapHost(IMovieHost*& host) override {
        if (mapTo != nullptr) host = mapTo;
    }
    // The host is used without a null check, so MatchHost must not call this without one; the row
    // that passes no target covers that.
    bool BindHost(IMovieHost* host) override {
        ++binds;
        boundId = host->GetHostId();
        // ReadHostVar succeeds if the host has the value and the match variable is empty or names
        // it. With Morale asked for, the first read fails although the caster has a Strength of
        // 80, and the second one shows 40.
        return ReadHostVar(*host, "Strength", shown) || ReadHostVar(*host, "Morale", shown);
    }
};

TEST(MoviePlayTest, HostBinding) {
    SHost caster;
    caster.id = 3;
    caster.values = {{"Strength", 80}, {"Morale", 40}};
    SHost target;
    target.id = 9;
    target.values = {{"Morale", 25}};
    struct Case {
        int8_t matchHost;
        const char* matchVar;
        bool mapped;      // MapHost replaces every host by the target
        bool withTarget;  // the target is passed (else null)
        bool answer;
        int boundId;
        int shown;
    };
    // No host wanted means success without binding. Critical fits neither read, so the caster is
    // bound but the answer is false. In the last row the source is asked for and mapped to the
    // target, so id 9 and its Morale of 25 appear.
    const Case cases[] = {
        {CMovieAction::kMatchNone, "", false, true, true, 0, 0},
        {CMovieAction::kMatchSource, "", false, true, true, 3, 80},
        {CMovieAction::kMatchSource, "Morale", false, true, true, 3, 40},
        {CMovieAction::kMatchSource, "Critical", false, true, false, 3, 0},
        {CMovieAction::kMatchTarget, "", false, true, true, 9, 25},
        {CMovieAction::kMatchTarget, "", false, false, false, 0, 0},
        {CMovieAction::kMatchSource, "", true, true, true, 9, 25},
    };
    for (const Case& c : cases) {
        CPromptLike action;
        action.SetMatchHost(c.matchHost);
        action.SetMatchVar(c.matchVar);
        if (c.mapped) action.mapTo = &target;
        EXPECT_EQ(action.MatchHost(&caster, c.withTarget ? &target : nullptr), c.answer)
            << int(c.matchHost) << c.matchVar;
        EXPECT_EQ(action.boundId, c.boundId) << int(c.matchHost) << c.matchVar;
        EXPECT_EQ(action.shown, c.shown) << int(c.matchHost) << c.matchVar;
        // The short formula works because the one row without a target is also one that asks for
        // it.
        EXPECT_EQ(action.binds, c.matchHost == CMovieAction::kMatchNone || !c.withTarget ? 0 : 1);
    }
}

// Waits like a talk screen: as long as the player reads.
class CPlayerWait : public CRecordingAction {
public:
    using CRecordingAction::CRecordingAction;
    // Answering true exempts the action from the watchdog, as a player may read for as long as he
    // likes.
    bool WaitsForPlayer() const override { return true; }
};

TEST(MoviePlayTest, WatchdogEndsAnActionThatNeverFinishes) {
    struct Case {
        float factor;
        bool waitsForPlayer;
        bool ended;  // within 40 s of real time
    };
    // The watchdog counts battle time. It fires at 70 s of that, the 10 s of clip delay plus 60 s
    // of grace, which is 35 s of real time at factor 2. At factor 1 the 40 s played here are too
    // few.
    const Case cases[] = {{1.0f, false, false}, {2.0f, false, true}, {2.0f, true, false}};
    for (const Case& c : cases) {
        CFakeMovieStage stage;
        stage.factor = c.factor;
        SMovieSink sink;
        CMovieInfo movie(21);
        CMovieClip* clip = movie.NewClip(false, 10.0f);
        // The action asks for 1 << 30 updates, far more than the frames played, so it cannot end
        // by itself.
        std::unique_ptr<CRecordingAction> stuck = c.waitsForPlayer
                                                      ? std::make_unique<CPlayerWait>(&sink, "stuck", 0.0f, 1 << 30)
                                                      : std::make_unique<CRecordingAction>(&sink, "stuck", 0.0f, 1 << 30);
        clip->AddAction(std::move(stuck), 0.0f);
        Add(movie.NewClip(false, 0.0f), sink, "next");

        testing::internal::CaptureStderr();
        // Eighty frames of 0.5 s make the 40 s of real time that the cases refer to.
        PlayOut(movie, stage, sink, 0.5f, 80);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(movie.IsFinished(), c.ended) << c.factor << " " << c.waitsForPlayer;
        if (!c.ended) continue;
        // 10 s of delay plus the grace, in battle time: 35 s of real time at factor 2.
        EXPECT_NEAR(sink.now, 35.5, 0.01);
        // The stuck action still gets its end call, so it can clean up as after a normal finish.
        EXPECT_EQ(sink.events.back(), "stuck:end");
        EXPECT_TRUE(clip->GetActions()[0]->IsFinished());
        EXPECT_NE(log.find("Movie 21"), std::string::npos) << log;
        // The watchdog ends the whole movie and not just the clip, so the second clip never begins
        // its action.
        EXPECT_EQ(Begins(sink, "next"), 0);
    }
}

}  // namespace
