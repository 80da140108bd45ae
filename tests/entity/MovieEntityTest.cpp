/*
 * Plays small scripted movies through a CEntityMovie and checks the order in which they run,
 * pause, finish or get dropped. Recording actions write name-tagged events into a shared sink,
 * while the finished callback collects movie ids, so a test can tell a movie that really began
 * from one that was merely reported done. Nothing advances by itself: Play and the hooks only hand
 * movies over, and each simulated frame moves them on. Hooks find their movies by id in a template
 * map that the tests fill before firing.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MovieTestSupport.h"
#include "defs/CMovieActions.h"
#include "runtime/CEntityMovie.h"

namespace {

using Events = std::vector<std::string>;

class MovieEntityTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the sink outlives the entity and any movies it
    // still holds, whose recording actions were given the sink's address.
    SMovieSink sink;
    std::map<int, std::unique_ptr<CMovieInfo>> templates;
    CEntityMovie entity;
    std::vector<int> finished;  // ids handed to the finished callback

    void SetUp() override {
        // Uses find because operator[] would insert an empty entry for an unknown id. The map
        // keeps ownership; the entity only sees a raw pointer, or null when there is no template.
        entity.SetTemplateLookup([this](int id) -> const CMovieInfo* {
            const auto found = templates.find(id);
            return found != templates.end() ? found->second.get() : nullptr;
        });
        // Keeps the id instead of the pointer, so later checks do not depend on the movie
        // outliving the callback.
        entity.SetFinishedCallback([this](CMovieInfo* movie) { finished.push_back(movie->GetId()); });
        entity.Init(nullptr);
    }

    // A movie of one clip whose action `name` runs `frames` updates.
    std::unique_ptr<CMovieInfo> Movie(int id, const std::string& name, int frames = 0, bool concurrent = false) {
        auto movie = std::make_unique<CMovieInfo>(id);
        movie->SetConcurrent(concurrent);
        movie->NewClip(true, 0.0f)->AddAction(std::make_unique<CRecordingAction>(&sink, name, 0.0f, frames), 0.0f);
        return movie;
    }

    // Time moves on after the update, so whatever happens within a frame sees the time at its
    // start: with the default step, the third call updates at 0.2 past the initial time.
    void Frame(float dt = 0.1f) {
        entity.Update(nullptr, dt);
        sink.now += dt;
    }

    // The cap of 100 frames, about 10 time units at the default step, keeps a movie that never
    // ends from hanging the test. Reaching it is not reported here, so the checks that follow must
    // notice.
    void FrameUntilIdle() {
        for (int i = 0; i < 100 && !entity.IsIdle(); ++i) Frame();
    }

    int Begins(const std::string& name) const {
        int n = 0;
        for (const std::string& e : sink.events) n += e == name + ":begin" ? 1 : 0;
        return n;
    }
};

TEST_F(MovieEntityTest, MoviesPlayInOrderAndTheNextStartsTheFrameAfter) {
    entity.Play(Movie(1, "a"));
    entity.Play(Movie(2, "b"));
    entity.Play(Movie(3, "c"));
    EXPECT_EQ(entity.GetCurrent()->GetId(), 1);
    EXPECT_EQ(entity.GetQueuedCount(), 2u);

    Frame();
    EXPECT_EQ(finished, (std::vector<int>{1}));
    EXPECT_EQ(entity.GetCurrent()->GetId(), 2);
    // Movie 2 is already current once movie 1 has finished, but its action must not begin until
    // the next update.
    EXPECT_EQ(Begins("b"), 0);
    FrameUntilIdle();
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sink.events, (Events{"a:prepare", "a:begin", "a:end", "b:prepare", "b:begin", "b:end", "c:prepare",
                                   "c:begin", "c:end"}));
}

TEST_F(MovieEntityTest, MoviePlayedFromTheFinishedCallbackWaitsBehindTheQueue) {
    // Replaces the fixture's callback, so it has to record the ids itself. Movie 2 is already
    // waiting when movie 1 ends, which puts 9 last.
    entity.SetFinishedCallback([this](CMovieInfo* movie) {
        finished.push_back(movie->GetId());
        if (movie->GetId() == 1) entity.Play(Movie(9, "late"));
    });
    entity.Play(Movie(1, "a"));
    entity.Play(Movie(2, "b"));
    FrameUntilIdle();
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 9}));
}

TEST_F(MovieEntityTest, PauseHoldsTheCurrentMovieButNotConcurrentOnes) {
    entity.Play(Movie(1, "main"));
    // One update's worth of action, so the two paused frames below are enough for it to begin and
    // leave the concurrent list.
    entity.Play(Movie(2, "side", 1, true));
    EXPECT_EQ(entity.GetConcurrentCount(), 1u);
    EXPECT_EQ(entity.GetCurrent()->GetId(), 1);
    entity.SetPaused(true);
    Frame();
    Frame();
    EXPECT_EQ(Begins("main"), 0);
    EXPECT_EQ(Begins("side"), 1);
    EXPECT_EQ(entity.GetConcurrentCount(), 0u);
    entity.SetPaused(false);
    Frame();
    EXPECT_EQ(Begins("main"), 1);
    EXPECT_EQ(finished, (std::vector<int>{1}));  // concurrent movies have no callback
}

TEST_F(MovieEntityTest, FastMovieIsDroppedUnplayed) {
    std::unique_ptr<CMovieInfo> fast = Movie(4, "fast");
    fast->SetFast(true);
    entity.Play(std::move(fast));
    entity.Play(Movie(5, "next"));
    Frame();
    // A fast movie still reports its id as finished, although its action never begins.
    EXPECT_EQ(finished, (std::vector<int>{4}));
    EXPECT_EQ(Begins("fast"), 0);
    FrameUntilIdle();
    EXPECT_EQ(Begins("next"), 1);
}

TEST_F(MovieEntityTest, HooksFireOnceAndPlayACopyOfTheTemplate) {
    templates[30] = Movie(30, "hooked");
    struct Case {
        const char* kind;
        std::function<void()> set;
        std::function<CMovieInfo*()> fire;
    };
    const Case cases[] = {
        {"faction", [this] { entity.SetFactionHook(2, 30); }, [this] { return entity.FireFactionHook(2); }},
        {"area", [this] { entity.SetAreaHook(17, 30); }, [this] { return entity.FireAreaHook(17); }},
        {"element", [this] { entity.SetElementHook("btnOk", 30); },
         [this] { return entity.FireElementHook("btnOk"); }},
        {"command", [this] { entity.SetCommandHook(6, 30); }, [this] { return entity.FireCommandHook(6); }},
        {"empire city", [this] { entity.SetEmpireCityHook(8, 30); },
         [this] { return entity.FireEmpireCityHook(8); }},
    };
    for (const Case& c : cases) {
        c.set();
        CMovieInfo* played = c.fire();
        ASSERT_NE(played, nullptr) << c.kind;
        // The entity must play its own copy: the five cases share template 30, and playing that
        // object itself would mark it started.
        EXPECT_NE(played, templates[30].get()) << c.kind;
        EXPECT_EQ(c.fire(), nullptr) << c.kind;
        // Plays the copy to its end before the next case, which gives one begin per case and five
        // in total.
        FrameUntilIdle();
    }
    EXPECT_EQ(Begins("hooked"), 5);
    EXPECT_FALSE(templates[30]->IsStarted());

    // A hook whose movie has no template is used up without effect.
    entity.SetAreaHook(1, 99);
    EXPECT_EQ(entity.FireAreaHook(1), nullptr);
    // With the template now present, a null result can only mean that the first, failed firing
    // used up the hook.
    templates[99] = Movie(99, "too late");
    EXPECT_EQ(entity.FireAreaHook(1), nullptr);
}

TEST_F(MovieEntityTest, StopAllDropsEverythingButEmpireCityHooks) {
    templates[30] = Movie(30, "hooked");
    entity.Play(Movie(1, "a", 5));
    entity.Play(Movie(2, "b"));
    entity.Play(Movie(3, "c", 5, true));
    entity.SetPaused(true);
    entity.SetAreaHook(1, 30);
    entity.SetElementHook("btn", 30);
    entity.SetEmpireCityHook(4, 30);
    entity.StopAll();
    EXPECT_TRUE(entity.IsIdle());
    EXPECT_FALSE(entity.IsPaused());
    // Stopped movies are not reported as finished, neither the current one nor those queued or
    // concurrent.
    EXPECT_TRUE(finished.empty());
    // Template 30 exists, so null here shows that the hook itself was dropped, not that the lookup
    // failed.
    EXPECT_EQ(entity.FireAreaHook(1), nullptr);
    EXPECT_EQ(entity.FireElementHook("btn"), nullptr);
    EXPECT_NE(entity.FireEmpireCityHook(4), nullptr);
}

TEST_F(MovieEntityTest, StopAllFromARunningActionWaitsForTheEndOfTheFrame) {
    // Both passes use the same entity, so the first must leave it idle for the second to start
    // clean. Movie 8 waits in the queue in the first pass and runs alongside movie 7 in the
    // second.
    for (bool concurrent : {false, true}) {
        auto movie = std::make_unique<CMovieInfo>(7);
        movie->SetConcurrent(concurrent);
        CMovieClip* clip = movie->NewClip(false, 0.0f);
        clip->AddAction(std::make_unique<CMovieActionCallback>([this] { entity.StopAll(); }), 0.0f);
        clip->AddAction(std::make_unique<CRecordingAction>(&sink, "after"), 0.0f);
        entity.Play(std::move(movie));
        entity.Play(Movie(8, "queued", 0, concurrent));
        Frame();
        EXPECT_TRUE(entity.IsIdle()) << concurrent;
        EXPECT_TRUE(finished.empty()) << concurrent;
    }
}

}  // namespace

namespace {

// What the battle and the touch action reach through the kernel's port.
TEST_F(MovieEntityTest, ThePortPlaysPausesAndFiresHooks) {
    IMovieHooks& port = entity;
    templates[900] = Movie(900, "hooked");
    EXPECT_FALSE(port.IsPlaying());
    port.Play(Movie(1, "a", 3));
    EXPECT_TRUE(port.IsPlaying());
    port.SetPaused(true);
    Frame();
    EXPECT_EQ(Begins("a"), 0);
    port.SetPaused(false);
    port.SetCommandHook(30, 900);
    // Movie 1 is still unfinished here, so draining the entity afterwards has to play both it and
    // the hooked copy.
    EXPECT_NE(port.FireCommandHook(30), nullptr);
    EXPECT_EQ(port.FireCommandHook(30), nullptr);  // once
    FrameUntilIdle();
    EXPECT_EQ(Begins("a"), 1);
    EXPECT_EQ(Begins("hooked"), 1);
    EXPECT_FALSE(port.IsPlaying());
}

}  // namespace
