/*
 * Loads movies from short XML texts and checks the movies, clips and actions that come out:
 * repeated loops, templates, the making of actions by name and damaged text. Apart from the
 * null-action and broken-text tests, the texts go through the fixture, whose Load adds the root
 * element and whose Get, Scenes and Indices read a movie back by id. Diagnostics are checked by
 * capturing stderr around the call that writes them. Copies are compared by address and by back
 * pointer as well as by value, because clips and actions must belong to exactly one owner.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "defs/CMovieDefinitions.h"
#include "xml/CXmlNode.h"

namespace {

using SceneList = std::vector<std::string>;

// An action class as the movie system registers one: it reads an attribute of its own.
class CTestTalk : public CMovieAction {
public:
    std::string text;

    // The text is read once, at construction, and is empty when the element has no such attribute.
    CTestTalk(const char* node, const CXmlNode& element)
        : CMovieAction(node, element), text(element.GetAttrString("text", "")) {}

    // The copy is built from an empty element, so its constructor finds no text and the member has
    // to be assigned by hand; a field added to this class needs the same. The common attributes,
    // such as the delay, are not set here: CMovieAction::Duplicate brings them over, as the
    // creator test checks.
    std::unique_ptr<CMovieAction> Clone() const override {
        auto copy = std::make_unique<CTestTalk>(GetNode(), CXmlNode());
        copy->text = text;
        return copy;
    }
};

class MovieDefinitionsTest : public ::testing::Test {
protected:
    CMovieDefinitions movies;

    // The joined string is a temporary that lives until LoadText returns, which keeps the c_str
    // pointer valid during the call.
    void Load(const std::string& body) { movies.LoadText(("<movies>" + body + "</movies>").c_str()); }

    // An unknown id is reported as a failure and answered with a shared empty movie, so callers
    // such as Scenes go on with no clips instead of dereferencing null. ASSERT_NE cannot be used
    // here, because it needs a function that returns void.
    const CMovieInfo& Get(int id) {
        const CMovieInfo* movie = movies.Find(id);
        EXPECT_NE(movie, nullptr) << id;
        static const CMovieInfo kEmpty;
        return movie != nullptr ? *movie : kEmpty;
    }

    // The scenes of a movie's clips in order: the tests name each clip by its scene.
    std::vector<std::string> Scenes(int id) {
        std::vector<std::string> scenes;
        for (const auto& clip : Get(id).GetClips()) scenes.push_back(clip->GetScene());
        return scenes;
    }

    // The indices come in list order, so a sorted result shows that the clip list itself was
    // sorted.
    std::vector<int> Indices(int id) {
        std::vector<int> indices;
        for (const auto& clip : Get(id).GetClips()) indices.push_back(clip->GetIndex());
        return indices;
    }
};

TEST_F(MovieDefinitionsTest, LoopRepeatsItsClipsAsNewClips) {
    struct Row {
        const char* loop;
        SceneList expected;
    };
    // Without repeat a loop runs once; zero and negative counts give no clips at all.
    const Row rows[] = {
        {R"(<loop repeat="3"><clip scene="a"/><clip scene="b"/></loop>)", {"a", "b", "a", "b", "a", "b"}},
        {R"(<loop><clip scene="a"/><clip scene="b"/></loop>)", {"a", "b"}},
        {R"(<loop repeat="0"><clip scene="a"/></loop>)", {}},
        {R"(<loop repeat="-2"><clip scene="a"/></loop>)", {}},
        // The clips of a loop start at its first "clip"; every element after it is one.
        {R"(<loop repeat="2"><x scene="no"/><clip scene="a"/><y scene="b"/></loop>)", {"a", "b", "a", "b"}},
        {R"(<clip scene="s"/><loop repeat="2"><clip scene="a"/></loop><clip scene="e"/>)",
         {"s", "a", "a", "e"}},
    };
    for (const Row& row : rows) {
        // Every row defines movie 1 again, so the previous one is removed first.
        movies.Clear();
        Load(std::string("<movie id=\"1\">") + row.loop + "</movie>");
        EXPECT_EQ(Scenes(1), row.expected) << row.loop;
    }
    // The movie of the last row is still loaded, with the scenes s, a, a, e. Clips 1 and 2 come
    // from the two passes of its loop and must be separate objects, since a clip keeps its own
    // played state.
    const auto& clips = Get(1).GetClips();
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_NE(clips[1].get(), clips[2].get());
    for (const auto& clip : clips) EXPECT_EQ(clip->GetMovie(), &Get(1));
}

TEST_F(MovieDefinitionsTest, AHugeLoopIsCut) {
    testing::internal::CaptureStderr();
    Load(R"(<movie id="1"><loop repeat="2000000000"><clip/></loop></movie>)");
    const std::string log = testing::internal::GetCapturedStderr();
    // The loop holds a single clip, so the clip count equals the number of passes carried out: the
    // limit, not two billion.
    EXPECT_EQ(Get(1).GetClips().size(), static_cast<size_t>(CMovieDefinitions::kMaxLoopRepeat));
    EXPECT_NE(log.find("repeats a loop"), std::string::npos) << log;
}

// The template attribute alone brings on the sort. No movie 99 exists, so nothing is copied in,
// yet 2, 1 becomes 1, 2; movie 2 has no template and keeps the order of its text.
TEST_F(MovieDefinitionsTest, ATemplateSortsTheClipsByIndexEvenWhenUnknown) {
    Load(R"(<movie id="1" template="99"><clip index="2"/><clip index="1"/></movie>
            <movie id="2"><clip index="2"/><clip index="1"/></movie>)");
    EXPECT_EQ(Indices(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(Indices(2), (std::vector<int>{2, 1}));
}

TEST_F(MovieDefinitionsTest, ATemplateStartsAsACopyMergedByIndex) {
    Load(R"(<movie id="10" tag="4" concurrent="true" scenes="BattleScene">
              <clip index="0" scene="t0" delay="0.5"><talk delay="1" text="x"/></clip>
              <clip index="10" scene="t10"/><clip index="20" scene="t20"/>
            </movie>
            <movie id="20" template="10"><clip index="15" scene="o15"/><clip index="5" scene="o5"/></movie>)");
    // Template clips 0, 10, 20 and own clips 15, 5 end up in the order 0, 5, 10, 15, 20.
    EXPECT_EQ(Scenes(20), (SceneList{"t0", "o5", "t10", "o15", "t20"}));
    // The merge works on copies, so the template keeps its three clips.
    EXPECT_EQ(Scenes(10), (SceneList{"t0", "t10", "t20"}));
    const CMovieInfo& copy = Get(20);
    EXPECT_EQ(copy.GetId(), 20);
    // The copy takes its own attributes, defaults included.
    EXPECT_EQ(copy.GetTag(), 0);
    EXPECT_FALSE(copy.IsConcurrent());
    EXPECT_EQ(copy.GetScenes(), "");
    EXPECT_EQ(Get(10).GetTag(), 4);
    EXPECT_TRUE(Get(10).IsConcurrent());
    EXPECT_EQ(Get(10).GetScenes(), "BattleScene");
    // Copied clips and actions are new objects that belong to the copy.
    const CMovieClip& copied = *copy.GetClips()[0];
    EXPECT_NE(&copied, Get(10).GetClips()[0].get());
    EXPECT_EQ(copied.GetMovie(), &copy);
    EXPECT_FLOAT_EQ(copied.GetDelay(), 0.5f);
    ASSERT_EQ(copied.GetActions().size(), 1u);
    // The back pointer must lead to the copied clip; one still leading to the template's clip
    // would tie the two movies together.
    EXPECT_EQ(copied.GetActions()[0]->GetClip(), &copied);
    EXPECT_FLOAT_EQ(copied.GetActions()[0]->GetDelay(), 1.0f);
    EXPECT_STREQ(copied.GetActions()[0]->GetNode(), "talk");
}

// The second movie 7 takes the place of the first, whose clips are dropped and not joined to the
// new ones.
TEST_F(MovieDefinitionsTest, ARepeatedIdReplacesTheMovie) {
    Load(R"(<movie id="7"><clip scene="first"/></movie><movie id="7"><clip scene="second"/></movie>)");
    EXPECT_EQ(movies.GetMovies().size(), 1u);
    EXPECT_EQ(Scenes(7), (SceneList{"second"}));
}

TEST_F(MovieDefinitionsTest, CyclicOrSelfNamedTemplatesEndWithADiagnostic) {
    testing::internal::CaptureStderr();
    Load(R"(<movie id="1" template="2"><clip scene="a"/></movie>
            <movie id="2" template="1"><clip scene="b"/></movie>
            <movie id="2" template="2"><clip scene="c"/></movie>)");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("movie 1 uses template 2"), std::string::npos) << log;
    EXPECT_NE(log.find("movie 2 names itself"), std::string::npos) << log;
    // Movie 1 keeps just its own clip although a movie 2 follows: a template defined later in the
    // text is not merged in afterwards.
    EXPECT_EQ(Scenes(1), (SceneList{"a"}));
    // The last movie 2 replaces the one before it and takes no clips from it, even though its
    // template attribute names that id.
    EXPECT_EQ(Scenes(2), (SceneList{"c"}));
}

// Reading starts at the first element named movie and then takes its later siblings whatever their
// names: other comes too early and is dropped, while foo becomes movie 6.
TEST_F(MovieDefinitionsTest, EveryElementAfterTheFirstMovieIsAMovie) {
    Load(R"(<other id="4"/><movie id="5"/><foo id="6"/>)");
    EXPECT_EQ(movies.Find(4), nullptr);
    EXPECT_NE(movies.Find(5), nullptr);
    EXPECT_NE(movies.Find(6), nullptr);
}

TEST_F(MovieDefinitionsTest, OnlyTheFileActionNamesMakeActions) {
    std::string clip = "<clip>";
    // One element for each name in the table, in table order, followed by names that must make no
    // action, among them a known name in the wrong case and one with a suffix.
    for (const char* name : CMovieDefinitions::GetFileActionNames()) clip += std::string("<") + name + "/>";
    clip += R"(<area-update/><legion-update/><troop-moveto/><troop-moveby/><troop-animate/><troop-prompt/>
               <Talk/><callback/><talk-x/></clip>)";
    Load("<movie id=\"1\">" + clip + "<other/></movie>");
    // The other element after the clip adds no clip here, whereas inside a loop any element after
    // the first clip does.
    ASSERT_EQ(Get(1).GetClips().size(), 1u);
    const auto& actions = Get(1).GetClips()[0]->GetActions();
    ASSERT_EQ(actions.size(), CMovieDefinitions::GetFileActionNames().size());
    // The check before this one compares the table with itself, so the literal count is what
    // catches a name added to or lost from it.
    EXPECT_EQ(actions.size(), 28u);
    for (size_t i = 0; i < actions.size(); ++i) {
        // The node is the table's own shared text.
        EXPECT_EQ(actions[i]->GetNode(), CMovieDefinitions::GetFileActionNames()[i]);
        EXPECT_EQ(actions[i]->GetClip(), Get(1).GetClips()[0].get());
    }
}

TEST_F(MovieDefinitionsTest, TheCreatorMakesTheActionClasses) {
    std::vector<std::string> asked;
    // Set before Load, because actions are made while the text is read. A null answer drops that
    // action and the rest of the clip still loads.
    movies.SetActionCreator([&](const char* node, const CXmlNode& element) -> std::unique_ptr<CMovieAction> {
        asked.push_back(node);
        if (std::strcmp(node, "talk") == 0) return std::make_unique<CTestTalk>(node, element);
        if (std::strcmp(node, "wait") == 0) return nullptr;
        return std::make_unique<CMovieAction>(node, element);
    });
    Load(R"(<movie id="1"><clip><talk text="hello" delay="2"/><wait/><bogus/><sound/></clip></movie>)");
    // The bogus element never reaches the creator: names are checked against the table first.
    EXPECT_EQ(asked, (std::vector<std::string>{"talk", "wait", "sound"}));
    const auto& actions = Get(1).GetClips()[0]->GetActions();
    // Of four elements two remain: wait was refused by the creator and bogus by the name table, so
    // sound moves up to position 1.
    ASSERT_EQ(actions.size(), 2u);
    const auto* talk = dynamic_cast<const CTestTalk*>(actions[0].get());
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->text, "hello");
    EXPECT_FLOAT_EQ(talk->GetDelay(), 2.0f);
    EXPECT_STREQ(actions[1]->GetNode(), "sound");

    // A duplicate keeps the class, its own configuration and the common attributes.
    const std::unique_ptr<CMovieAction> copy = CMovieAction::Duplicate(*talk);
    const auto* talkCopy = dynamic_cast<const CTestTalk*>(copy.get());
    ASSERT_NE(talkCopy, nullptr);
    EXPECT_EQ(talkCopy->text, "hello");
    EXPECT_FLOAT_EQ(talkCopy->GetDelay(), 2.0f);
    // A duplicate belongs to no clip until it is added to one, even when its original has a clip.
    EXPECT_EQ(talkCopy->GetClip(), nullptr);
}

TEST_F(MovieDefinitionsTest, CommonActionAttributes) {
    struct Row {
        const char* attributes;
        float delay;
        int matchHost;
        const char* matchVar;
    };
    // Host names must match in case, so target in small letters means no host, and a delay that is
    // not a number reads as 0.
    const Row rows[] = {
        {"", 0.0f, CMovieAction::kMatchNone, ""},
        {R"(delay="1.5" match-host="Source" match-var="Hp")", 1.5f, CMovieAction::kMatchSource, "Hp"},
        {R"(match-host="Target")", 0.0f, CMovieAction::kMatchTarget, ""},
        {R"(match-host="target")", 0.0f, CMovieAction::kMatchNone, ""},
        {R"(delay="x" match-host="")", 0.0f, CMovieAction::kMatchNone, ""},
    };
    for (const Row& row : rows) {
        movies.Clear();
        Load(std::string("<movie id=\"1\"><clip><wait ") + row.attributes + "/></clip></movie>");
        // at() throws if a row yields no clip or no action, which fails the test instead of
        // reading past the end.
        const CMovieAction& action = *Get(1).GetClips().at(0)->GetActions().at(0);
        EXPECT_FLOAT_EQ(action.GetDelay(), row.delay) << row.attributes;
        EXPECT_EQ(action.GetMatchHost(), row.matchHost) << row.attributes;
        EXPECT_EQ(action.GetMatchVar(), row.matchVar) << row.attributes;
    }
}

TEST_F(MovieDefinitionsTest, ClipAttributes) {
    Load(R"(<movie id="3" tag="2" concurrent="1" scenes="A,B">
              <clip delay="0.25" scene="MapScene" index="4"/><clip/></movie>)");
    const CMovieInfo& movie = Get(3);
    EXPECT_EQ(movie.GetTag(), 2);
    // The value 1 counts as true here, just as the word true does in the template test.
    EXPECT_TRUE(movie.IsConcurrent());
    EXPECT_EQ(movie.GetScenes(), "A,B");
    const CMovieClip& clip = *movie.GetClips()[0];
    EXPECT_FLOAT_EQ(clip.GetDelay(), 0.25f);
    EXPECT_EQ(clip.GetScene(), "MapScene");
    EXPECT_EQ(clip.GetIndex(), 4);
    EXPECT_FLOAT_EQ(movie.GetClips()[1]->GetDelay(), 0.0f);
    EXPECT_EQ(movie.GetClips()[1]->GetIndex(), 0);
}

TEST_F(MovieDefinitionsTest, ANullActionIsRefusedWithADiagnostic) {
    CMovieInfo movie(12);
    // The movie takes ownership and the returned pointer refers to the clip it now holds. The clip
    // has to be in a movie, since the message names both.
    CMovieClip* clip = movie.AddClip(std::make_unique<CMovieClip>());
    clip->SetIndex(3);
    const kn::LogLevel level = kn::GetLogLevel();
    // Debug lets the message through whatever level was set before. The level outlasts this test,
    // so the old one is put back ahead of the checks.
    kn::SetLogLevel(kn::LogLevel::Debug);
    testing::internal::CaptureStderr();
    clip->AddAction(nullptr, 0.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    kn::SetLogLevel(level);
    // The 3 is the clip's index as set above, not its position in the list, which is 0.
    EXPECT_NE(log.find("Movie[12].Clips[3]=error"), std::string::npos) << log;
    EXPECT_TRUE(clip->GetActions().empty());
    // A positive delay replaces the action's own; 0 keeps it.
    auto action = std::make_unique<CMovieAction>("wait");
    action->SetDelay(4.0f);
    clip->AddAction(std::move(action), 0.0f);
    clip->AddAction(std::make_unique<CMovieAction>("wait"), 2.5f);
    EXPECT_FLOAT_EQ(clip->GetActions()[0]->GetDelay(), 4.0f);
    EXPECT_FLOAT_EQ(clip->GetActions()[1]->GetDelay(), 2.5f);
}

TEST_F(MovieDefinitionsTest, BrokenTextDefinesNothing) {
    // The second text holds a complete movie before its broken end and still defines nothing, so a
    // text counts as a whole or not at all. The last one is well formed but has the wrong root.
    const char* texts[] = {"<movies><movie id=\"1\">", "<movies><movie id=\"1\"/></movies><", "",
                           "<root><movie id=\"1\"/></root>"};
    for (const char* text : texts) {
        movies.Clear();
        movies.LoadText(text);
        EXPECT_TRUE(movies.GetMovies().empty()) << text;
    }
}

}  // namespace
