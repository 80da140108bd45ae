// The generated descriptor of Game.proto against the schema as designed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Game.pb.h"
#include "proto/GameSchemaTable.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// Any message of Game.proto leads to the same file descriptor, and BattleArgs is just the one used
// to get there. The descriptor belongs to protobuf's generated pool, so callers keep the pointer
// without freeing it.
const FileDescriptor* GameFile() { return Game::ProtoBuf::BattleArgs::descriptor()->file(); }

// Gives a field's type in the spelling of the design table. Message and enum names lose the
// "Game.ProtoBuf." prefix, while scalars keep their proto keyword, such as "int32".
std::string TypeName(const FieldDescriptor* field) {
    const std::string package = "Game.ProtoBuf.";
    std::string full;
    if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
        full = field->message_type()->full_name();
    } else if (field->type() == FieldDescriptor::TYPE_ENUM) {
        // An enum nested in a message keeps the outer message's name after the prefix is cut, so
        // its table entry needs the form Outer.Inner.
        full = field->enum_type()->full_name();
    } else {
        return field->type_name();
    }
    return full.rfind(package, 0) == 0 ? full.substr(package.size()) : full;
}

// A required field would also come out as kOpt here, which is why the field test checks
// is_required() separately.
schema::Label LabelOf(const FieldDescriptor* field) {
    if (!field->is_repeated()) return schema::kOpt;
    return field->is_packed() ? schema::kPacked : schema::kRep;
}

// The declared default as the design writes it ("-1", "true", "20").
std::string DefaultText(const FieldDescriptor* field) {
    char buffer[32];
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return std::to_string(field->default_value_int32());
        case FieldDescriptor::CPPTYPE_BOOL:
            return field->default_value_bool() ? "true" : "false";
        case FieldDescriptor::CPPTYPE_FLOAT:
            // %g drops trailing zeros, so a default of -1.0f becomes "-1" and matches the
            // integer-like spelling in the table.
            std::snprintf(buffer, sizeof buffer, "%g", field->default_value_float());
            return buffer;
        default:
            return "<unexpected default>";
    }
}

TEST(GameSchema, FileHasPackageSyntaxAndNothingElse) {
    const FileDescriptor* file = GameFile();
    EXPECT_EQ(file->name(), "Game.proto");
    EXPECT_EQ(file->package(), "Game.ProtoBuf");
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
    // With no imports, the types that the fields refer to are declared in this file or built in.
    EXPECT_EQ(file->dependency_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_EQ(file->service_count(), 0);
}

TEST(GameSchema, MessagesAreInFileOrder) {
    const FileDescriptor* file = GameFile();
    const auto& rows = schema::Messages();
    // The literal pins the table's size as well. Adding a message means changing the schema, the
    // table and this number together.
    ASSERT_EQ(rows.size(), 107u);
    // Fatal, because the loop indexes the table with the descriptor's positions and a longer
    // descriptor would read past its end.
    ASSERT_EQ(file->message_type_count(), static_cast<int>(rows.size()));
    for (int i = 0; i < file->message_type_count(); ++i) {
        EXPECT_EQ(file->message_type(i)->name(), rows[i].name) << "message " << i + 1;
    }
}

TEST(GameSchema, EveryFieldMatchesTheDesign) {
    for (const schema::MessageRow& row : schema::Messages()) {
        SCOPED_TRACE(row.name);
        const Descriptor* message = GameFile()->FindMessageTypeByName(row.name);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->nested_type_count(), 0);
        EXPECT_EQ(message->oneof_decl_count(), 0);
        EXPECT_EQ(message->extension_range_count(), 0);
        // Fields are paired by declaration position, so moving one in the schema fails even if its
        // number stays the same.
        ASSERT_EQ(message->field_count(), static_cast<int>(row.fields.size()));
        for (int i = 0; i < message->field_count(); ++i) {
            const FieldDescriptor* field = message->field(i);
            const schema::FieldRow& want = row.fields[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(field->name(), want.name);
            EXPECT_EQ(field->number(), want.number);
            EXPECT_FALSE(field->is_required());
            EXPECT_EQ(LabelOf(field), want.label);
            EXPECT_EQ(TypeName(field), want.type);
            // True only for a default written in the schema. A null def in the table therefore
            // means that none is declared, which is different from a declared zero.
            EXPECT_EQ(field->has_default_value(), want.def != nullptr);
            if (want.def != nullptr) {
                EXPECT_EQ(DefaultText(field), want.def);
            }
        }
    }
}

TEST(GameSchema, EnumsAndTheirValues) {
    const FileDescriptor* file = GameFile();
    const auto& rows = schema::Enums();
    // The nested enum is the only nested type of the file.
    ASSERT_EQ(file->enum_type_count(), 2);
    // The table's indices run one ahead of the file's: rows 1 and 2 are the two top-level enums,
    // in declaration order.
    EXPECT_EQ(file->enum_type(0)->name(), rows[1].name);
    EXPECT_EQ(file->enum_type(1)->name(), rows[2].name);
    ASSERT_EQ(Game::ProtoBuf::LocalOrderArgs::descriptor()->enum_type_count(), 1);

    for (const schema::EnumRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The pool looks up by full name and so reaches the nested enum too, which a lookup of the
        // file's top-level enums would miss.
        const auto* type = file->pool()->FindEnumTypeByName(std::string("Game.ProtoBuf.") + row.name);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->value_count(), static_cast<int>(row.values.size()));
        for (int i = 0; i < type->value_count(); ++i) {
            EXPECT_EQ(type->value(i)->name(), row.values[i].first);
            EXPECT_EQ(type->value(i)->number(), row.values[i].second);
        }
    }
}

TEST(GameSchema, OnlyTheTwoTerrainIdListsArePacked) {
    // Walks the descriptor itself, so a packed option added anywhere shows.
    const FileDescriptor* file = GameFile();
    std::vector<std::string> packed;
    for (int m = 0; m < file->message_type_count(); ++m) {
        const Descriptor* message = file->message_type(m);
        for (int f = 0; f < message->field_count(); ++f) {
            if (message->field(f)->is_packed()) packed.push_back(message->field(f)->full_name());
        }
    }
    // The expected names are in file order, since the walk follows the messages as declared.
    EXPECT_EQ(packed, (std::vector<std::string>{"Game.ProtoBuf.BattleGridArgs.TerrainIds",
                                                "Game.ProtoBuf.BattleTemplateGridArgs.TerrainIds"}));
}

}  // namespace
