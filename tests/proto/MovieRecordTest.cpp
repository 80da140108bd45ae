// Movie clips in process files: each action kind stores its own fields and
// is rebuilt from its Node; anything else is left out.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "CBattleFile.h"
#include "CMovieRecord.h"

namespace {

namespace pb = Game::ProtoBuf;
using A = pb::MovieActionArgs;

// Sets nothing but the node. The base stays at its initial value, so tests of kinds that keep a
// base id must set it themselves.
SMovieAction Action(const std::string& node) {
    SMovieAction action;
    action.values.set_node(node);
    return action;
}

// Numbers of the fields a record holds.
std::set<int> FieldsOf(const google::protobuf::Message& message) {
    std::vector<const google::protobuf::FieldDescriptor*> set;
    // ListFields reports singular fields that are present and repeated fields that are not empty.
    // A field explicitly set to its default is therefore counted, which lets the tests tell
    // "written as false" from "left out".
    message.GetReflection()->ListFields(message, &set);
    std::set<int> numbers;
    for (const auto* f : set) numbers.insert(f->number());
    return numbers;
}

TEST(MovieRecord, EighteenStoredKindsFoundByExactName) {
    const auto& kinds = CMovieRecord::GetKinds();
    EXPECT_EQ(kinds.size(), 18u);
    for (const SMovieActionKind& kind : kinds) {
        // Compares addresses, so FindKind must return the element of the table itself and not a
        // copy. Two kinds sharing one node would also fail here, because one lookup cannot return
        // both elements.
        EXPECT_EQ(CMovieRecord::FindKind(kind.node), &kind);
        for (int number : kind.fields) {
            // A kind lists its fields by number in MovieActionArgs, and a number the schema lacks
            // would go unnoticed until a clip used it.
            EXPECT_NE(A::descriptor()->FindFieldByNumber(number), nullptr) << kind.node << " " << number;
        }
    }
    // The list mixes the empty name, actions that have no stored kind, and near misses in case or
    // trailing whitespace. A lookup that trimmed or ignored case would fail on the last group.
    for (const char* other : {"", "wait", "touch", "camera-lock", "legion-fade", "LEGION-HIDE", "Legion-hide",
                              "legion-hide ", "refresh\n"}) {
        EXPECT_EQ(CMovieRecord::FindKind(other), nullptr) << '"' << other << '"';
    }
}

TEST(MovieRecord, MoveToWritesOnlyWhatDiffersFromDefaults) {
    SMovieAction move = Action("legion-moveto");
    // Each value below is explicitly present in the source, so the writer has to compare with the
    // declared defaults instead of copying whatever is set. AnimatedBegin defaults to true and is
    // stored as false; AnimatedEnd and AutoTurn equal their default of true and are left out.
    move.values.set_legionid(7);
    move.values.set_speed(2.5f);
    move.values.set_animatedbegin(false);
    move.values.set_animatedend(true);
    move.values.set_autoturn(true);
    move.values.set_camerafollow(false);
    move.values.set_text("not a field of this kind");

    A record;
    CMovieRecord::WriteAction(move, &record);
    EXPECT_EQ(FieldsOf(record), (std::set<int>{A::kNodeFieldNumber, A::kLegionIdFieldNumber,
                                               A::kSpeedFieldNumber, A::kAnimatedBeginFieldNumber}));
    EXPECT_FALSE(record.animatedbegin());

    // The flags left out of the record come back through the declared defaults: AnimatedEnd has no
    // stored value and still reads as true.
    SMovieAction rebuilt;
    ASSERT_TRUE(CMovieRecord::RebuildAction(record, &rebuilt));
    EXPECT_EQ(rebuilt.values.node(), "legion-moveto");
    EXPECT_EQ(rebuilt.values.legionid(), 7);
    EXPECT_FALSE(rebuilt.values.animatedbegin());
    EXPECT_TRUE(rebuilt.values.animatedend());
    EXPECT_TRUE(rebuilt.values.autoturn());
    EXPECT_FALSE(rebuilt.values.camerafollow());
}

TEST(MovieRecord, KindKeepsOnlyItsOwnFields) {
    const struct {
        const char* node;
        // The lambdas capture nothing, so they convert to plain function pointers and the cases
        // can stay in a simple array.
        void (*fill)(A*);
        std::set<int> written;
    } cases[] = {
        {"legion-turn",
         [](A* a) {
             // Dir 0 equals its default and is dropped, leaving node and legion id. The next case
             // shows the reverse: Dir 4 is stored and the unset legion id is not.
             a->set_legionid(3);
             a->set_dir(0);
         },
         {A::kNodeFieldNumber, A::kLegionIdFieldNumber}},
        {"legion-turn", [](A* a) { a->set_dir(4); }, {A::kNodeFieldNumber, A::kDirFieldNumber}},
        {"effect",
         [](A* a) {
             a->set_name("fire");
             a->set_morale(9);
             a->set_await(true);
         },
         {A::kNodeFieldNumber, A::kNameFieldNumber, A::kAwaitFieldNumber}},
        {"talk",
         [](A* a) {
             a->set_text("hello");
             a->set_right(true);
             a->set_delay(1.5f);
         },
         {A::kNodeFieldNumber, A::kDelayFieldNumber, A::kTextFieldNumber, A::kRightFieldNumber}},
        {"sound",
         [](A* a) {
             a->set_src("boom.ogg");
             // Loop is set but does not belong to this kind, so only the source name is expected
             // beside the node.
             a->set_loop(true);
         },
         {A::kNodeFieldNumber, A::kSrcFieldNumber}},
        {"area-update",
         [](A* a) {
             a->set_areaid(5);
             a->set_factionid(2);
             a->set_legionid(8);
         },
         {A::kNodeFieldNumber, A::kAreaIdFieldNumber, A::kFactionIdFieldNumber}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        SMovieAction action = Action(c.node);
        c.fill(&action.values);
        A record;
        CMovieRecord::WriteAction(action, &record);
        EXPECT_EQ(FieldsOf(record), c.written);

        // Rebuilding a record that carries stray fields keeps the kind's only.
        A stray = record;
        stray.set_icon("stray");
        stray.set_number(99);
        SMovieAction rebuilt;
        ASSERT_TRUE(CMovieRecord::RebuildAction(stray, &rebuilt));
        // Comparing bytes checks values and presence together. For legion-turn with Dir 0 the
        // record has no Dir; a rebuild that set it explicitly to 0 would add bytes and fail, even
        // though both messages read the same.
        EXPECT_EQ(rebuilt.values.SerializeAsString(), record.SerializeAsString());
    }
}

TEST(MovieRecord, KindsWithoutNodeKeepDelayAndTheirBaseId) {
    SMovieAction wait = Action("wait");
    wait.values.set_delay(0.5f);
    wait.values.set_areaid(4);  // a plain action keeps no id
    A record;
    // The node itself is not written for an action without a stored kind, so the record no longer
    // says which action it was.
    CMovieRecord::WriteAction(wait, &record);
    EXPECT_EQ(FieldsOf(record), (std::set<int>{A::kDelayFieldNumber}));

    SMovieAction fade = Action("legion-fade");
    fade.base = EMovieActionBase::Legion;
    fade.values.set_legionid(6);
    fade.values.set_areaid(4);
    // The record still holds the delay of the previous write. The expected set has only the legion
    // id, so WriteAction must clear its target before filling it.
    CMovieRecord::WriteAction(fade, &record);
    EXPECT_EQ(FieldsOf(record), (std::set<int>{A::kLegionIdFieldNumber}));

    SMovieAction highlight = Action("area-highlight");
    highlight.base = EMovieActionBase::Area;
    // The base picks which id is kept: Area keeps the area id here, while the Legion action above
    // dropped the same area id of 4.
    highlight.values.set_areaid(4);
    CMovieRecord::WriteAction(highlight, &record);
    EXPECT_EQ(FieldsOf(record), (std::set<int>{A::kAreaIdFieldNumber}));

    SMovieAction rebuilt;
    // Without a node no kind can be found, and RebuildAction reports this by returning false.
    EXPECT_FALSE(CMovieRecord::RebuildAction(record, &rebuilt));
}

TEST(MovieRecord, ClipDropsUnknownActionsAndKeepsItsOwnValues) {
    SMovieClip clip;
    // Equal to the default, so the clip record below is expected to hold its actions and no delay.
    clip.delay = 0.0f;
    clip.actions.push_back(Action("wait"));
    SMovieAction hide = Action("legion-hide");
    hide.values.set_legionid(2);
    clip.actions.push_back(hide);

    pb::MovieClipArgs record;
    CMovieRecord::WriteClip(clip, &record);
    EXPECT_EQ(FieldsOf(record), (std::set<int>{pb::MovieClipArgs::kActionsFieldNumber}));
    // Writing keeps a slot for "wait" although it has no stored kind. Such actions are dropped
    // only when the clip is rebuilt.
    ASSERT_EQ(record.actions_size(), 2);

    pb::MovieClipArgs shouting = record;
    shouting.mutable_actions(1)->set_node("LEGION-HIDE");
    shouting.set_delay(2.0f);
    shouting.set_continuous(true);
    SMovieClip rebuilt;
    // A leftover action shows that RebuildClip replaces the list instead of appending to it.
    rebuilt.actions.push_back(Action("stale"));
    CMovieRecord::RebuildClip(shouting, &rebuilt);
    EXPECT_EQ(rebuilt.delay, 2.0f);
    EXPECT_TRUE(rebuilt.continuous);
    // Both slots are lost: the first has no node, and the second no longer matches because of its
    // capitals.
    EXPECT_TRUE(rebuilt.actions.empty());

    CMovieRecord::RebuildClip(record, &rebuilt);
    ASSERT_EQ(rebuilt.actions.size(), 1u);
    // The survivor was at index 1 in the record and moves to index 0, so positions in a rebuilt
    // clip need not match those in the file.
    EXPECT_EQ(rebuilt.actions[0].values.node(), "legion-hide");
    EXPECT_EQ(rebuilt.actions[0].values.legionid(), 2);
}

// Gives each test its own new temporary directory. The process file must sit directly inside it,
// because TearDown deletes the parent directory of m_path with all its contents.
class ProcessFileTest : public ::testing::Test {
protected:
    std::string m_path;

    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/mf_process_XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the string's writable
        // buffer, and the pattern holds the real directory name only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_path = pattern + "/battle.prc";
    }
    void TearDown() override {
        // Collects a cleanup error instead of letting it throw, so a failed removal does not turn
        // into a test failure.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(m_path).parent_path(), ignored);
    }
};

TEST_F(ProcessFileTest, ThreeClipsRoundTripWithoutModeOrStage) {
    std::vector<SMovieClip> clips(3);
    clips[0].delay = 1.0f;
    SMovieAction talk = Action("talk");
    talk.values.set_text("advance");
    talk.values.set_generalid(1001);
    clips[0].actions.push_back(talk);
    clips[1].continuous = true;
    clips[1].actions.push_back(Action("wait"));  // not stored: an empty clip that still counts
    SMovieAction move = Action("legion-moveby");
    move.values.set_legionid(4);
    move.values.set_x(-55.0f);
    clips[2].actions.push_back(move);
    ASSERT_TRUE(CBattleFile::SaveProcess(m_path, clips));

    std::ifstream in(m_path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function, not a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pb::BattleProcessArgs process;
    ASSERT_TRUE(CBattleFile::ParseProcess(bytes.data(), bytes.size(), &process));
    EXPECT_EQ(process.movieclips_size(), 3);
    // Reads the raw record because loaded clips cannot show these fields. The check is on
    // presence, so writing an explicit zero would fail too.
    EXPECT_FALSE(process.has_gamemode());
    EXPECT_FALSE(process.has_stageid());

    std::vector<SMovieClip> read;
    ASSERT_TRUE(CBattleFile::LoadProcess(m_path, &read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].delay, 1.0f);
    ASSERT_EQ(read[0].actions.size(), 1u);
    EXPECT_EQ(read[0].actions[0].values.text(), "advance");
    EXPECT_EQ(read[0].actions[0].values.generalid(), 1001);
    EXPECT_TRUE(read[1].continuous);
    // The clip that lost its only action still holds its place, which keeps the third clip at
    // index 2.
    EXPECT_TRUE(read[1].actions.empty());
    ASSERT_EQ(read[2].actions.size(), 1u);
    EXPECT_EQ(read[2].actions[0].values.x(), -55.0f);
}

TEST_F(ProcessFileTest, ModeAndStageInTheFileAreIgnored) {
    pb::BattleProcessArgs plain;
    plain.add_movieclips()->set_delay(3.0f);
    pb::BattleProcessArgs marked = plain;
    marked.set_gamemode(4);
    marked.set_stageid(77);

    for (const auto* process : {&plain, &marked}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadProcess opens it.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << process->SerializeAsString();
        std::vector<SMovieClip> read;
        ASSERT_TRUE(CBattleFile::LoadProcess(m_path, &read));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].delay, 3.0f);
    }
}

TEST_F(ProcessFileTest, DamagedOrMissingFileLeavesTheClipsAlone) {
    // Two blank clips serve as a marker: the file describes one clip, so even a partial load would
    // show up as a changed size.
    std::vector<SMovieClip> clips(2);
    pb::BattleProcessArgs process;
    process.add_movieclips()->set_delay(1.0f);
    std::string bytes = process.SerializeAsString();
    // The delay is a four-byte float at the end of the clip. With its last byte gone, the clip's
    // length prefix promises one byte more than the file has, and parsing fails.
    bytes.pop_back();
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_FALSE(CBattleFile::LoadProcess(m_path, &clips));
    EXPECT_EQ(clips.size(), 2u);
    // Nothing creates a file of this name, so this covers the failed open as opposed to the failed
    // parse.
    EXPECT_FALSE(CBattleFile::LoadProcess(m_path + ".none", &clips));
    EXPECT_EQ(clips.size(), 2u);
}

}  // namespace
