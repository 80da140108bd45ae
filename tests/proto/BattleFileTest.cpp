// Battle files on disk: whole-record loads, atomic saves, and the template
// paths a file may name.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "CBattleFile.h"
#include "Game.pb.h"
#include "TestPaths.h"
#include "file/knAtomicFile.h"

namespace {

namespace pb = Game::ProtoBuf;

// A file that cannot be opened gives an empty string, not an error, so callers that need content
// assert that it is not empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so a load straight afterwards sees all
// the bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A small record whose parts refer to each other: area 10 belongs to faction 1, and cell 33 and
// legion 1 lie in area 10. EveryTruncationInsideAFieldFails rebuilds it field by field, so a field
// added here must be added there too.
pb::BattleArgs SmallBattle() {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_mapid(1);
    args.set_documentpath("battle/battle3.btlx");
    auto* faction = args.add_factions();
    faction->set_id(1);
    faction->set_isplayer(true);
    auto* area = args.add_areas();
    area->set_id(10);
    area->set_factionid(1);
    auto* grid = args.add_grids();
    grid->set_id(33);
    grid->set_areaid(10);
    for (int id : {10000, 0, 0, 0}) grid->add_terrainids(id);
    auto* legion = args.add_legions();
    legion->set_id(1);
    legion->set_areaid(10);
    legion->mutable_general()->set_id(1001);
    return args;
}

// Gives each test a folder of its own, so tests can run side by side and check the folder's whole
// content.
class BattleFileTest : public ::testing::Test {
protected:
    std::string m_dir;

    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp writes the real name over the six X characters, so it needs this writable
        // string, which then holds the folder's path.
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/mf_battlefile_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up does not fail the test.
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
};

TEST_F(BattleFileTest, SaveThenLoadGivesTheSameRecord) {
    const pb::BattleArgs args = SmallBattle();
    ASSERT_TRUE(CBattleFile::SaveBattle(Path("rogue.sav"), args));
    // The file is exactly the serialised record: no header, no trailer.
    EXPECT_EQ(ReadFile(Path("rogue.sav")), args.SerializeAsString());

    pb::BattleArgs read;
    read.set_score(5);  // stale content must not survive the load
    ASSERT_TRUE(CBattleFile::LoadBattle(Path("rogue.sav"), &read));
    // Comparing the encoded bytes covers all the fields at once, including ones added to
    // SmallBattle later.
    EXPECT_EQ(read.SerializeAsString(), args.SerializeAsString());
    // Asks for presence, not value, which tells an unset score from a stored 0.
    EXPECT_FALSE(read.has_score());
}

// Zero bytes are a valid protobuf message with no field set, so the load succeeds and is not taken
// for damage.
TEST_F(BattleFileTest, EmptyFileIsAnEmptyBattle) {
    WriteFile(Path("empty.btlx"), "");
    pb::BattleArgs read;
    ASSERT_TRUE(CBattleFile::LoadBattle(Path("empty.btlx"), &read));
    EXPECT_EQ(read.ByteSizeLong(), 0u);
    // Nothing was stored, so the 20 is the field's default from the schema.
    EXPECT_EQ(read.maxround(), 20);
}

TEST_F(BattleFileTest, DamagedBytesFailTheLoadAndLeaveNothingBuilt) {
    const std::string good = SmallBattle().SerializeAsString();
    // A protobuf field opens with its number times 8 plus a wire type, so 0x0F is field 1 with
    // type 7, which the format does not define. In the length case 0x7F promises 127 bytes and two
    // follow. The case that starts with a zero byte passes its length, since a plain literal would
    // end there and give an empty, valid record.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"last byte cut", good.substr(0, good.size() - 1)},
        {"cut inside a faction", good.substr(0, good.find('\x52') + 3)},
        {"varint never ends", std::string("\x08") + std::string(10, '\xFF') + "\x01"},
        {"wire type 7", "\x0F\x01"},
        {"field number 0", std::string("\x00\x01", 2)},
        {"end of group without a start", "\x0C"},
        {"length past the end", "\x5A\x7F\x08\x01"},
        {"good record then garbage", good + "\x5A\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts out full, so the size of 0 below proves that a failed parse clears its target.
        pb::BattleArgs parsed = SmallBattle();
        EXPECT_FALSE(CBattleFile::ParseBattle(c.bytes.data(), c.bytes.size(), &parsed));
        EXPECT_EQ(parsed.ByteSizeLong(), 0u) << "a failed parse left fields behind";

        // The same bytes go through a file as well, since both ways in must fail alike and leave
        // the record empty.
        WriteFile(Path("damaged.btlx"), c.bytes);
        pb::BattleArgs loaded = SmallBattle();
        EXPECT_FALSE(CBattleFile::LoadBattle(Path("damaged.btlx"), &loaded));
        EXPECT_EQ(loaded.ByteSizeLong(), 0u);
    }
}

TEST_F(BattleFileTest, EveryTruncationInsideAFieldFails) {
    // Cutting a record anywhere but between two top-level fields must not
    // yield a partial battle.
    const pb::BattleArgs args = SmallBattle();
    const std::string good = args.SerializeAsString();
    // Offsets at which a cut leaves whole fields only.
    std::set<std::size_t> boundaries = {0};
    {
        // Top-level field ends, found by serialising growing prefixes of the record.
        pb::BattleArgs part;
        // Fields are added in the order the encoder writes them, not the order SmallBattle sets
        // them: version is set first there but ends the record. The size after each step is then
        // the offset where that field ends.
        part.set_mapid(args.mapid());
        boundaries.insert(part.ByteSizeLong());
        *part.add_factions() = args.factions(0);
        boundaries.insert(part.ByteSizeLong());
        *part.add_grids() = args.grids(0);
        boundaries.insert(part.ByteSizeLong());
        *part.add_areas() = args.areas(0);
        boundaries.insert(part.ByteSizeLong());
        *part.add_legions() = args.legions(0);
        boundaries.insert(part.ByteSizeLong());
        part.set_documentpath(args.documentpath());
        boundaries.insert(part.ByteSizeLong());
        // Guards the offsets: if SmallBattle gains a field that is not added above, this stops the
        // test before the loop reports misleading cuts.
        ASSERT_EQ(part.ByteSizeLong() + 3, good.size());  // Version's three bytes close the record
    }
    for (std::size_t cut = 1; cut < good.size(); ++cut) {
        pb::BattleArgs parsed;
        // Passing cut as the size shortens the record without copying it.
        const bool ok = CBattleFile::ParseBattle(good.data(), cut, &parsed);
        // A cut on a boundary must parse, because a protobuf record does not carry its own total
        // length and the shorter one is valid in itself.
        EXPECT_EQ(ok, boundaries.count(cut) == 1) << "cut at " << cut;
    }
}

TEST_F(BattleFileTest, MissingFileOrFolderFailsTheLoad) {
    pb::BattleArgs args = SmallBattle();
    // args starts full, so the check after this shows that a missing file also empties the target.
    EXPECT_FALSE(CBattleFile::LoadBattle(Path("none.btlx"), &args));
    EXPECT_EQ(args.ByteSizeLong(), 0u);
    // A folder is a case of its own, as some systems let it be opened and fail only when it is
    // read.
    EXPECT_FALSE(CBattleFile::LoadBattle(m_dir, &args));
}

TEST_F(BattleFileTest, FailedSaveReturnsFalseAndKeepsTheOldFile) {
    const std::string path = Path("campaign.sav");
    pb::BattleArgs old = SmallBattle();
    ASSERT_TRUE(CBattleFile::SaveBattle(path, old));

    // A path below a plain file cannot be written at all.
    pb::BattleArgs changed = SmallBattle();
    changed.set_currentround(7);
    // campaign.sav is a plain file, so nothing can be created below it. The save must report that
    // and leave the existing file as it was.
    EXPECT_FALSE(CBattleFile::SaveBattle(path + "/inner.sav", changed));
    EXPECT_EQ(ReadFile(path), old.SerializeAsString());

    // A folder where the file should be is not written over.
    EXPECT_FALSE(CBattleFile::SaveBattle(m_dir, changed));

    // The same record now goes to a path that can be written, so the earlier failures came from
    // the paths and did not block later saves.
    EXPECT_TRUE(CBattleFile::SaveBattle(path, changed));
    EXPECT_EQ(ReadFile(path), changed.SerializeAsString());
    std::set<std::string> left;
    // Lists the whole folder, so a temporary file left here shows up whatever its name.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) left.insert(entry.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"campaign.sav"}) << "temporary file left behind";
}

// The stage number goes into the name as it stands, with no padding or upper limit on digits in
// these two cases.
TEST(BattleFilePaths, StageDocument) {
    EXPECT_EQ(CBattleFile::StageDocumentPath(1), "battle/battle1.btlx");
    EXPECT_EQ(CBattleFile::StageDocumentPath(10203), "battle/battle10203.btlx");
}

// An accepted path starts with "battle/" in exactly that case, ends in ".btlx" and has a name
// before the ending. Subfolders are allowed, but empty, "." and ".." parts are refused, even where
// the path would still end up under battle/, as in "battle/sub/../a.btlx".
TEST(BattleFilePaths, TemplatePathMustStayUnderTheBattleFolder) {
    // The last row holds a zero byte and passes its length of 22 to keep what follows. Without the
    // length the string would end at "battle/a" and be refused merely for its missing extension.
    const struct {
        std::string path;
        bool ok;
    } cases[] = {
        {"battle/template2.btlx", true},
        {"battle/maps/north.btlx", true},
        {"battle/a.btlx", true},
        {"", false},
        {"battle/", false},
        {"battle/.btlx", false},
        {"battle/a.btl", false},
        {"battle/a.btlx.sav", false},
        {"template2.btlx", false},
        {"/battle/a.btlx", false},
        {"/etc/battle/a.btlx", false},
        {"../battle/a.btlx", false},
        {"battle/../a.btlx", false},
        {"battle/../../etc/x.btlx", false},
        {"battle/sub/../a.btlx", false},
        {"battle/./a.btlx", false},
        {"battle//a.btlx", false},
        {"battles/a.btlx", false},
        {"Battle/a.btlx", false},
        {std::string("battle/a\0/../../x.btlx", 22), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBattleFile::IsTemplatePath(c.path), c.ok) << '"' << c.path << '"';
    }
}

TEST_F(BattleFileTest, TemplateLoadsOnlyFromAnAcceptedPath) {
    // The folder has to exist before the template is saved into it.
    ASSERT_EQ(::mkdir(Path("battle").c_str(), 0700), 0);
    const pb::BattleArgs tmpl = SmallBattle();
    ASSERT_TRUE(CBattleFile::SaveBattle(Path("battle/template2.btlx"), tmpl));
    // A file outside battle/ that a crafted path would reach.
    ASSERT_TRUE(CBattleFile::SaveBattle(Path("secret.btlx"), tmpl));

    pb::BattleArgs read;
    ASSERT_TRUE(CBattleFile::LoadTemplate(m_dir, "battle/template2.btlx", &read));
    EXPECT_EQ(read.SerializeAsString(), tmpl.SerializeAsString());

    // Refilled so that the empty check after the refusal means something. The file aimed at exists
    // and holds a valid battle, so only the path rule can make this load fail.
    read = tmpl;
    EXPECT_FALSE(CBattleFile::LoadTemplate(m_dir, "battle/../secret.btlx", &read));
    EXPECT_EQ(read.ByteSizeLong(), 0u) << "a refused template must be empty";
    // An absolute path is refused as well, even though it names an existing file inside the same
    // root folder.
    EXPECT_FALSE(CBattleFile::LoadTemplate(m_dir, Path("secret.btlx"), &read));
    // This path passes the rule and fails later, when the file is not found; the result is the
    // same empty record.
    EXPECT_FALSE(CBattleFile::LoadTemplate(m_dir, "battle/missing.btlx", &read));
    EXPECT_EQ(read.ByteSizeLong(), 0u);
}

// A battle's record names the file it came from: saves and the ground
// preloading key on it.
TEST(BattleContent, EveryDemoBattleNamesItsOwnDocument) {
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "battle/battle" + std::to_string(n);
        const std::string source = ReadFile(testsupport::SourceDir() + "/content/" + name + ".txtpb");
        // Catches a missing source here, since empty text would parse without error into an empty
        // record.
        ASSERT_FALSE(source.empty()) << name;
        pb::BattleArgs args;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(source, &args)) << name;
        // The source is a .txtpb file, but the record must name the .btlx document: battle 3
        // carries "battle/battle3.btlx".
        EXPECT_EQ(args.documentpath(), name + ".btlx");
    }
}

// The texts a demo battle shows by its own numbers (its stage's name, each
// goal's condition) are written in every language.
TEST(BattleContent, EveryDemoBattlesStageAndGoalsHaveTheirTextsInEveryLanguage) {
    for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
        SCOPED_TRACE(language);
        std::set<std::string> keys;
        std::istringstream table(
            ReadFile(testsupport::SourceDir() + "/content/config/stringtable_" + language + ".ini"));
        for (std::string line; std::getline(table, line);) {
            // The key is everything before the first '=', so later ones belong to the text. Lines
            // without '=' or with nothing before it are skipped. Spaces are not trimmed, so a key
            // written with a space before the '=' would not be found below.
            if (const std::size_t equals = line.find('='); equals != std::string::npos && equals > 0)
                keys.insert(line.substr(0, equals));
        }
        // A table that is missing or has no keys fails here once, not with a message for each
        // battle and goal.
        ASSERT_FALSE(keys.empty());
        for (int n = 1; n <= 6; ++n) {
            const std::string name = "battle/battle" + std::to_string(n);
            pb::BattleArgs args;
            ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
                ReadFile(testsupport::SourceDir() + "/content/" + name + ".txtpb"), &args))
                << name;
            // Keys are built from the record's own numbers: a refstageid of 4 needs
            // "stage_name_4", and a goal with condition 2 needs "goal_condition_2".
            EXPECT_TRUE(keys.contains("stage_name_" + std::to_string(args.refstageid()))) << name;
            for (const auto& goal : args.goals())
                EXPECT_TRUE(keys.contains("goal_condition_" + std::to_string(goal.condition())))
                    << name << " goal " << goal.id();
        }
    }
}

TEST(BattleContent, DemoBattleIsAConsistentBattleRecord) {
    const std::string source = ReadFile(testsupport::SourceDir() + "/content/battle/battle1.txtpb");
    ASSERT_FALSE(source.empty());
    pb::BattleArgs args;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(source, &args));

    EXPECT_EQ(args.version(), 11);
    EXPECT_EQ(args.documentpath(), CBattleFile::StageDocumentPath(1));
    EXPECT_TRUE(args.templatepath().empty()) << "a document carries its own cells";
    EXPECT_GE(args.factions_size(), 2);
    EXPECT_LE(args.factions_size(), 3);

    std::set<int> factions;
    int players = 0;
    for (const auto& f : args.factions()) {
        // insert reports false in second when the id is already there, so one call both collects
        // and finds duplicates. The area and legion checks below work the same way.
        EXPECT_TRUE(factions.insert(f.id()).second) << "faction " << f.id() << " twice";
        players += f.isplayer() ? 1 : 0;
    }
    EXPECT_EQ(players, 1);

    std::set<int> areas;
    for (const auto& a : args.areas()) {
        EXPECT_TRUE(areas.insert(a.id()).second);
        // Faction 0 is accepted without a faction record; any other number must be one of those
        // collected above.
        EXPECT_TRUE(a.factionid() == 0 || factions.count(a.factionid())) << "area " << a.id();
    }
    // Every cell lies in Rect (map 1 has 32 columns) and belongs to an area;
    // every area owns a cell, else the build would drop it.
    const int cols = 32;
    // Collects the areas that cells refer to, for the comparison with the declared areas after the
    // loop.
    std::set<int> owned;
    for (const auto& g : args.grids()) {
        // Cell ids run row by row: with 32 columns, id 33 is column 1, row 1.
        const int col = g.id() % cols, row = g.id() / cols;
        EXPECT_GE(col, args.rect().x());
        // The far edge is outside: x 2 and width 5 allow columns 2 to 6.
        EXPECT_LT(col, args.rect().x() + args.rect().width());
        EXPECT_GE(row, args.rect().y());
        EXPECT_LT(row, args.rect().y() + args.rect().height());
        EXPECT_EQ(g.terrainids_size(), 4);
        EXPECT_TRUE(areas.count(g.areaid())) << "cell " << g.id();
        owned.insert(g.areaid());
    }
    // Equality works both ways: no area without a cell, and no cell in an undeclared area.
    EXPECT_EQ(owned, areas);

    std::set<int> legionAreas;
    for (const auto& l : args.legions()) {
        EXPECT_TRUE(areas.count(l.areaid())) << "legion " << l.id();
        EXPECT_TRUE(legionAreas.insert(l.areaid()).second) << "two legions on area " << l.areaid();
        // Unlike an area, a legion gets no exception for 0: its faction must be declared.
        EXPECT_TRUE(factions.count(l.factionid()));
        EXPECT_GE(l.troops_size(), 1);
        EXPECT_LE(l.id(), args.lastlegionid());
    }
    // Aid legions come under the same upper bound, so lastlegionid must cover the ids of both
    // lists.
    for (const auto& l : args.aidlegions()) EXPECT_LE(l.id(), args.lastlegionid());

    // The text encodes into a battle file that loads back.
    const std::string bytes = args.SerializeAsString();
    pb::BattleArgs back;
    ASSERT_TRUE(CBattleFile::ParseBattle(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.SerializeAsString(), bytes);
}

}  // namespace
