// Golden wire bytes of the game records and the behaviours the save code
// relies on: sparse writing, declared defaults, tag sizes, packed lists and
// kept unknown fields.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Game.pb.h"

namespace {

namespace pb = Game::ProtoBuf;
using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// After a failure the caller still gets the bytes and goes on.
Bytes Serialise(const google::protobuf::Message& message) {
    std::string s;
    EXPECT_TRUE(message.SerializeToString(&s));
    return Bytes(s.begin(), s.end());
}

// Copies by iterator range, so zero bytes inside the data survive; a conversion through a C string
// would stop at the first one.
std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A failed parse is recorded as a test failure, but the message is still returned with whatever
// was read up to then.
template <typename T>
T Parse(const Bytes& bytes) {
    T message;
    EXPECT_TRUE(message.ParseFromString(AsString(bytes)));
    return message;
}

// Counts present fields, whatever their values. Unknown fields are not included, since ListFields
// reports only those in the schema.
int SetFieldCount(const google::protobuf::Message& message) {
    std::vector<const google::protobuf::FieldDescriptor*> set;
    message.GetReflection()->ListFields(message, &set);
    return static_cast<int>(set.size());
}

TEST(GameWire, EmptyBattleIsZeroBytesAndZeroBytesReadAsDefaults) {
    EXPECT_TRUE(Serialise(pb::BattleArgs()).empty());

    pb::BattleArgs args = Parse<pb::BattleArgs>({});
    EXPECT_EQ(SetFieldCount(args), 0);
    EXPECT_EQ(args.difficulty(), 1);
    EXPECT_TRUE(args.assetvisible());
    EXPECT_TRUE(args.autovisible());
    EXPECT_EQ(args.maxround(), 20);
    EXPECT_EQ(args.version(), 0);
    EXPECT_EQ(args.gameseed(), 0);
    EXPECT_EQ(args.status(), 0);
    EXPECT_EQ(args.templatepath(), "");
    // An absent embedded record reads as all absent.
    EXPECT_FALSE(args.has_rect());
    // Reading an absent sub-record gives the shared default instance and does not create one, so
    // the parent remains without a Rect.
    EXPECT_EQ(args.rect().width(), 0);
    EXPECT_FALSE(args.rect().has_x());
}

TEST(GameWire, VersionAndGameModeUseTwoByteTags) {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_gamemode(1);
    // A tag is the field number shifted left by three, plus the wire type, as a varint. Version is
    // field 255: 255 * 8 + 0 = 2040, which splits into 0x78 with the continuation bit (0xF8) and
    // 15 (0x0F). Field numbers from 16 up no longer fit a one-byte tag.
    EXPECT_EQ(Serialise(args), (Bytes{0xF8, 0x0F, 0x0B, 0x80, 0x10, 0x01}));
}

TEST(GameWire, MinusOneTakesTenValueBytes) {
    pb::BattleArgs args;
    args.set_mapid(-1);
    // A negative int32 is sign-extended to 64 bits before encoding. Nine bytes of 0xFF carry 63
    // bits and the final 0x01 carries the last one; 0x08 in front is the tag of field 1.
    EXPECT_EQ(Serialise(args), (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
    EXPECT_EQ(Parse<pb::BattleArgs>(Serialise(args)).mapid(), -1);
}

TEST(GameWire, ExplicitDefaultIsStillWritten) {
    // Presence, not value, decides what is written: a save that sets
    // Difficulty 1 writes it, one that sets 0 writes 0.
    pb::BattleArgs args;
    args.set_difficulty(0);
    EXPECT_EQ(Serialise(args), (Bytes{0x28, 0x00}));
    args.set_difficulty(1);
    EXPECT_EQ(Serialise(args), (Bytes{0x28, 0x01}));
}

// Holds only the tag bytes. The test appends the value byte, which depends on the field's type.
struct TagCase {
    const char* message;
    const char* field;
    int number;
    Bytes tag;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TagCase. It makes failures show the field's name instead of a raw dump of the struct.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.message << "." << c.field; }

class GameWireTags : public ::testing::TestWithParam<TagCase> {};

// Sets a single field through reflection, so a new case needs only a row of names and numbers.
// Comparing the whole output also proves that nothing but this field is written.
TEST_P(GameWireTags, FieldStartsWithItsTagBytes) {
    const TagCase& c = GetParam();
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    const auto* descriptor = pool->FindMessageTypeByName(std::string("Game.ProtoBuf.") + c.message);
    ASSERT_NE(descriptor, nullptr);
    const auto* field = descriptor->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), c.number);

    const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
    // The factory keeps ownership of the prototype, but New() hands over a fresh message that the
    // test has to free.
    std::unique_ptr<google::protobuf::Message> message(prototype->New());
    const auto* reflection = message->GetReflection();
    if (field->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE) {
        // AddMessage is valid only for repeated fields. The cases are therefore limited to
        // repeated messages, singular bools and singular int32 fields, as reflection aborts on a
        // mismatched type.
        reflection->AddMessage(message.get(), field);  // an empty element: tag, then length 0
    } else if (field->type() == google::protobuf::FieldDescriptor::TYPE_BOOL) {
        reflection->SetBool(message.get(), field, true);
    } else {
        reflection->SetInt32(message.get(), field, 1);
    }
    Bytes want = c.tag;
    // An empty element ends with its length 0, while a bool of true and an int32 of 1 are both
    // encoded as 0x01.
    want.push_back(field->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE ? 0x00 : 0x01);
    EXPECT_EQ(Serialise(*message), want);
}

// Passages as an example: 1901 * 8 + 2 = 15210, the 2 marking length-delimited data. The low seven
// bits are 106, giving 0xEA with the continuation bit, and the remaining 118 is 0x76. Test names
// are built from message and field, so a pair may appear only once.
INSTANTIATE_TEST_SUITE_P(
    UnusualNumbers, GameWireTags,
    ::testing::Values(TagCase{"BattleArgs", "Version", 255, {0xF8, 0x0F}},
                      TagCase{"BattleArgs", "GameMode", 256, {0x80, 0x10}},
                      TagCase{"BattleArgs", "GameSeed", 257, {0x88, 0x10}},
                      TagCase{"BattleArgs", "Domain", 258, {0x90, 0x10}},
                      TagCase{"BattleArgs", "RootSeed", 25701, {0xA8, 0xC6, 0x0C}},
                      TagCase{"BattleArgs", "Passages", 1901, {0xEA, 0x76}},
                      TagCase{"BattleArgs", "BattleRiverNodes", 300, {0xE2, 0x12}},
                      TagCase{"BattleFactionArgs", "Credit", 12501, {0xA8, 0x8D, 0x06}},
                      TagCase{"BattleFactionArgs", "IdeaId", 12502, {0xB0, 0x8D, 0x06}},
                      TagCase{"BattleFactionArgs", "BaseIncomeCoin", 12601, {0xC8, 0x93, 0x06}},
                      TagCase{"BattleFactionArgs", "BaseIncomeMana", 12604, {0xE0, 0x93, 0x06}},
                      TagCase{"BattleAreaArgs", "Symbol", 1001, {0xC8, 0x3E}},
                      TagCase{"BattleLegionArgs", "DefDamagePercent", 801, {0x88, 0x32}},
                      TagCase{"BattleLegionArgs", "Symbol", 802, {0x90, 0x32}},
                      TagCase{"BattleLegionArgs", "IsAid", 901, {0xA8, 0x38}}),
    [](const auto& info) { return std::string(info.param.message) + "_" + info.param.field; });

TEST(GameWire, FieldsAreWrittenInAscendingNumberNotSchemaOrder) {
    // Version..Domain are declared first but go after field 210 and before
    // 300; Passages follows BattleRiverNodes; RootSeed comes last.
    pb::BattleArgs args;
    // The setters run in neither ascending nor schema order, so the expected bytes cannot come
    // from the order of the calls.
    args.set_rootseed(1);
    args.add_passages();
    args.add_battlerivernodes();
    args.set_domain(1);
    args.add_gamestrategysingle();
    args.set_version(11);
    args.set_mapid(1);
    EXPECT_EQ(Serialise(args), (Bytes{0x08, 0x01,                 // MapId
                                      0x92, 0x0D, 0x00,           // GameStrategySingle (210)
                                      0xF8, 0x0F, 0x0B,           // Version
                                      0x90, 0x10, 0x01,           // Domain
                                      0xE2, 0x12, 0x00,           // BattleRiverNodes
                                      0xEA, 0x76, 0x00,           // Passages
                                      0xA8, 0xC6, 0x0C, 0x01}));  // RootSeed
}

TEST(GameWire, TerrainIdsArePackedAndUnpackedInputReadsTheSame) {
    // Tag 0x52 is field 10 with wire type 2, followed by four bytes of values; 300 takes two of
    // them, 0xAC 0x02 (44 + 2 * 128). The unpacked form repeats tag 0x50 before each value.
    const Bytes packed{0x52, 0x04, 0x01, 0x02, 0xAC, 0x02};
    const Bytes unpacked{0x50, 0x01, 0x50, 0x02, 0x50, 0xAC, 0x02};

    pb::BattleTemplateGridArgs tmpl;
    for (int id : {1, 2, 300}) tmpl.add_terrainids(id);
    EXPECT_EQ(Serialise(tmpl), packed);
    pb::BattleGridArgs grid;
    for (int id : {1, 2, 300}) grid.add_terrainids(id);
    EXPECT_EQ(Serialise(grid), packed);

    for (const Bytes& input : {packed, unpacked}) {
        auto readTmpl = Parse<pb::BattleTemplateGridArgs>(input);
        EXPECT_EQ(std::vector<int>(readTmpl.terrainids().begin(), readTmpl.terrainids().end()),
                  (std::vector<int>{1, 2, 300}));
        EXPECT_EQ(Serialise(readTmpl), packed);  // written back packed
        auto readGrid = Parse<pb::BattleGridArgs>(input);
        EXPECT_EQ(readGrid.terrainids_size(), 3);
        EXPECT_EQ(Serialise(readGrid), packed);
    }
    // An empty packed list writes nothing at all.
    EXPECT_TRUE(Serialise(pb::BattleGridArgs()).empty());
}

TEST(GameWire, UnpackedListsStayUnpackedAndAcceptPackedInput) {
    pb::BattleAreaArgs area;
    area.add_treasureitemids(7);
    area.add_treasureitemids(8);
    // Tag 0x98 0x07 is field 115 as a varint and is repeated for each id, in contrast to the
    // packed terrain lists.
    EXPECT_EQ(Serialise(area), (Bytes{0x98, 0x07, 0x07, 0x98, 0x07, 0x08}));
    // The same values sent packed (field 115, wire type 2) append in order.
    auto read = Parse<pb::BattleAreaArgs>({0x9A, 0x07, 0x02, 0x07, 0x08, 0x98, 0x07, 0x09});
    EXPECT_EQ(std::vector<int>(read.treasureitemids().begin(), read.treasureitemids().end()),
              (std::vector<int>{7, 8, 9}));
}

TEST(GameWire, RepeatedSingularFieldLastWinsAndMessagesMerge) {
    // Difficulty 3 then 4; Rect {X 1} then Rect {Y 2}.
    auto args =
        Parse<pb::BattleArgs>({0x28, 0x03, 0x28, 0x04, 0x12, 0x02, 0x08, 0x01, 0x12, 0x02, 0x10, 0x02});
    EXPECT_EQ(args.difficulty(), 4);
    // X comes from the first Rect and survives the second, because a repeated embedded message is
    // merged field by field. The scalar above is simply overwritten.
    EXPECT_EQ(args.rect().x(), 1);
    EXPECT_EQ(args.rect().y(), 2);
}

TEST(GameWire, UnknownFieldSurvivesParseAndSerialise) {
    // Version 11, then field 9999 (varint 7), then Version sent with the
    // wrong wire type (length-delimited): both unknowns are kept and
    // written back after the known fields.
    const Bytes input{0xF8, 0x0F, 0x0B, 0xF8, 0xF0, 0x04, 0x07, 0xFA, 0x0F, 0x01, 0x41};
    auto args = Parse<pb::BattleArgs>(input);
    EXPECT_EQ(args.version(), 11);
    // The mistyped Version counts as unknown next to field 9999, and the 11 read before it stays
    // untouched.
    EXPECT_EQ(args.GetReflection()->GetUnknownFields(args).field_count(), 2);
    EXPECT_EQ(Serialise(args), input);

    // Known fields first, whatever the input order.
    auto reordered = Parse<pb::BattleArgs>({0xF8, 0xF0, 0x04, 0x07, 0xF8, 0x0F, 0x0B});
    EXPECT_EQ(Serialise(reordered), (Bytes{0xF8, 0x0F, 0x0B, 0xF8, 0xF0, 0x04, 0x07}));
}

TEST(GameWire, StringsAreNotCheckedForUtf8) {
    pb::BattleArgs args;
    // The bytes 0xFF and 0xFE cannot occur in valid UTF-8. The dot also ends the hex escape, which
    // would otherwise swallow any hex digits that followed.
    args.set_documentpath(std::string("battle/\xff\xfe.btlx"));
    auto read = Parse<pb::BattleArgs>(Serialise(args));
    EXPECT_EQ(read.documentpath(), args.documentpath());
}

// An absent field is read through these defaults, so changing one in the schema silently changes
// what existing sparse records mean.
TEST(GameWire, DeclaredDefaultsOfBattleRecords) {
    pb::BattleFactionArgs faction;
    EXPECT_EQ(faction.strengthpercent(), 100);
    EXPECT_EQ(faction.incomepercent(), 100);
    EXPECT_EQ(faction.failingcondition(), 3);
    EXPECT_EQ(faction.dominancegrade(), 1);
    pb::BattleLegionArgs legion;
    EXPECT_EQ(legion.curstrengthpercent(), 100);
    EXPECT_EQ(legion.defstrengthpercent(), 100);
    EXPECT_EQ(legion.defdamagepercent(), 100);
    EXPECT_EQ(legion.morale(), 80);
    EXPECT_EQ(legion.size(), 1);
    EXPECT_EQ(pb::BattleAreaArgs().embattleprivilege(), -1);
    EXPECT_EQ(pb::BattleRelationArgs().maderound(), -100);
    pb::BattleAnnotationArgs note;
    EXPECT_EQ(note.backcolor(), -1);
    EXPECT_EQ(note.castmintime(), -1.0f);
    EXPECT_EQ(note.scale(), 1.0f);
    pb::MovieActionArgs action;
    // CMovieRecord leaves out values equal to these defaults, so stored clips depend on these
    // three staying true.
    EXPECT_TRUE(action.animatedbegin());
    EXPECT_TRUE(action.animatedend());
    EXPECT_TRUE(action.autoturn());
}

TEST(GameWire, ProgressDefaults) {
    // An untouched status reads as -1, so a status of 0 has to be set explicitly.
    EXPECT_EQ(pb::StageArgs().status(), -1);
    pb::CorpsArgs corps;
    EXPECT_EQ(corps.scorerate(), 1);
    EXPECT_EQ(corps.generalsorttype(), -1);
    // Absent sub-records of the profile read as empty ones.
    pb::HeadquarterArgs hq = Parse<pb::HeadquarterArgs>({});
    EXPECT_FALSE(hq.has_corps());
    // Even with no Corps stored, the nested default of 1 applies, not zero.
    EXPECT_EQ(hq.corps().scorerate(), 1);
    EXPECT_EQ(hq.progress().stages_size(), 0);
}

TEST(GameWire, HomeRecordCarriesAWholeBattle) {
    pb::HomeArgs home;
    // The first mutable call creates the battle, and the next one returns the same record, so both
    // values end up in one sub-message.
    home.mutable_battle()->set_version(11);
    home.mutable_battle()->set_gamemode(1);
    // Field 20, length 6, then the battle's own bytes.
    EXPECT_EQ(Serialise(home), (Bytes{0xA2, 0x01, 0x06, 0xF8, 0x0F, 0x0B, 0x80, 0x10, 0x01}));
}

}  // namespace
