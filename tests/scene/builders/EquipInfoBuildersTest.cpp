/*
 * Builds a small set of item, equipment, infusion and buff rows, opens a demo form, and checks the
 * texts, heights and order that the equipment builders produce from them. The fixture's SetUp has
 * to finish first, because the tests look up ids such as 6001 or 10801 that exist through its
 * tables. A test then calls a fill function on the shared root element and reads the resulting
 * rows back from the form by element name. The rows are real repeater items, so a test sees the
 * text a label holds and not the builder's inputs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "ProfileDotFakes.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "defs/CBuffDefinitions.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CItemInfo.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// The text a label shows for the key: the string table's, or the key itself.
inline std::string Shown(const std::string& key) {
    // The table may be null, and then the key itself is the expected text. Expectations written
    // through this helper hold with or without a loaded string table.
    const auto* table = CGuiManager::GetTextTable();
    return table != nullptr ? std::string(table->GetString(key.c_str())) : key;
}


// Items 6001 and 6002 share BaseId 6001 at levels 1 and 4, so they form one line of two levels.
// 6101 and 6102 each have a BaseId of their own, and their levels 3 and 5 lie on either side of
// the infusion's NeedLevel of 5.
const char* const kEquipItems = R"([
  {"Id": 6001, "BaseId": 6001, "Category": 1, "Level": 1, "Quality": 3},
  {"Id": 6002, "BaseId": 6001, "Category": 1, "Level": 4, "Quality": 3},
  {"Id": 6101, "BaseId": 6101, "Category": 1, "Level": 3, "Quality": 2},
  {"Id": 6102, "BaseId": 6102, "Category": 1, "Level": 5, "Quality": 2}
])";

// RiseAbilities and PlusAbilities are read by position: index i belongs to ability i + 1. In row
// 6001 the 5 at index 1 is therefore a rise of ability 2, and the 10 at index 0 is a plus for
// ability 1. Inserting a value at the front would shift the abilities behind it.
const char* const kEquipments = R"([
  {"Id": 6001, "Pos": 0, "RiseAbilities": [0, 5], "PlusAbilities": [10], "BuffIds": [10801, 10802, 10803]},
  {"Id": 6002, "Pos": 0, "BuffIds": [10804]},
  {"Id": 6101, "Pos": 4, "InfusionType": 1, "BuffIds": [10805]},
  {"Id": 6102, "Pos": 4, "BuffIds": [10805]}
])";

// Type 1 matches the InfusionType of equipment 6101. Its buff 10804 gives the "strength +12" that
// the rune test looks for.
const char* const kInfusions = R"([{"Id": 71, "Type": 1, "NeedLevel": 5, "Quality": 2, "BuffIds": [10804]}])";

// These are bare buff elements without a root; SetUp wraps them in a buffs element before writing
// the file. They cover a plain value, a negative one, an unknown key, and argument lists of one
// and two numbers.
const char* const kBuffs = R"(
  <buff id="10801"><results><troop func="Props.Attack+" args="3"/></results></buff>
  <buff id="10802"><results><troop func="Props.CriticalDamage+" args="-5"/></results></buff>
  <buff id="10803"><results><troop func="Props.Unknown+" args="7"/></results></buff>
  <buff id="10804"><results><troop func="Strength+" args="12"/></results></buff>
  <buff id="10805"><results><troop func="Props.ElementalType=" args="2"/></results></buff>
  <buff id="10806"><results><troop func="Props.ExtraGeneralAbilityPcts+" args="3"/></results></buff>
  <buff id="10807"><results><troop func="Props.ExtraGeneralAdvantages+" args="4,2"/></results></buff>
)";

// Adds the equipment data and the open demo form to the profile fixture, with helpers that read
// rows and labels back as plain strings.
class EquipInfoTest : public ProfileDotTest {
protected:
    // The tables and buffs are loaded before the form is opened. The ASSERT lines end SetUp at the
    // first missing piece, so a broken load is reported here and not as a wrong text later.
    void SetUp() override {
        ProfileDotTest::SetUp();
        LoadTables({{"Item", kEquipItems}, {"Equipment", kEquipments}, {"EquipmentInfusion", kInfusions}});
        CDataSystem& data = *kernel->GetDataSystem();
        {
            // The buff settings are loaded inside this block, while the bundle object that wrote
            // the file is still alive. Moving the load below the closing brace would run it after
            // the bundle's destructor.
            CSealedBundle bundle("mf_equip_info");
            bundle.WriteDefinition(CBuffDefinitions::kFileName, std::string("<buffs>") + kBuffs + "</buffs>");
            data.LoadBuffSettings();
        }
        CPackedBundle::Use(CPackedBundle::GetRoot());
        ASSERT_NE(data.GetBuffDefinitions().Find(10801), nullptr);
        // The strings with {0} and {1} are patterns that the builders fill in; for example "{0}
        // +{1}%" takes a name and a number. The other entries are names or separators used as they
        // stand.
        for (const auto& [key, text] :
             std::vector<std::pair<const char*, const char*>>{{"need_level", "Lv{0}: "},
                                                              {"sign_comma", ", "},
                                                              {"buff_name_10801", "Edge"},
                                                              {"buff_name_10802", "Dull"},
                                                              {"buff_strength_desc", "strength +{0}"},
                                                              {"buff_ability_desc", "{0} +{1}%"},
                                                              {"buff_advantage_desc", "{0} +{1}"},
                                                              {"ability_name_3", "Command"},
                                                              {"troop_advantage_type_4", "Archers"}})
            SetString(key, text);
        ASSERT_NE(OpenForm("form_equip_info_demo"), nullptr);
        root = harness->Find("gbox_equip_panel");
        ASSERT_NE(root, nullptr);
    }

    CElement* root = nullptr;

    // Gives an empty vector when the element is null or not a vertical group repeater, so callers
    // must assert the size before they index into the result.
    static std::vector<CGroupRepeaterItem*> Rows(CElement* list) {
        const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
        return rows != nullptr ? rows->GetItems() : std::vector<CGroupRepeaterItem*>{};
    }
    // The shown text (a key without a string shows as itself).
    static std::string Text(const CElement* row, const char* label) {
        const CElement* found = row->FindElement(label);
        return found != nullptr ? found->GetText() : "<none>";
    }
    static std::string Key(const CElement* row, const char* label) { return Text(row, label); }
};

}  // namespace

// An owned piece is named by its item; an equipment row by its item's display name.
TEST_F(EquipInfoTest, EquipmentIsNamedByItsItem) {
    // The string is set for 6001 while the piece is 6002, so the expected name is reached through
    // the BaseId the two levels share.
    SetString("item_6001", "Longsword");
    const CEquipmentInfo owned(*kernel->GetDataSystem(), 6002);
    ASSERT_NE(owned.GetEquipmentSetting(), nullptr);
    EXPECT_EQ(GetEquipmentName(kernel, &owned), "Longsword");
    EXPECT_EQ(GetEquipmentName(kernel, nullptr), "");
    EXPECT_EQ(GetEquipmentItemName(kernel, owned.GetEquipmentSetting()),
              GetItemDisplayName(kernel, owned.GetEquipmentSetting()->Item));
    EXPECT_EQ(GetEquipmentItemName(kernel, owned.GetEquipmentSetting()), "Longsword");
    EXPECT_EQ(GetEquipmentItemName(kernel, nullptr), "");
}

TEST_F(EquipInfoTest, PropertyRowsListRiseThenPlusAbilitiesThenKnownBuffResults) {
    const SEquipmentSetting* equipment = FindEquipmentSetting(kernel, 6001);
    ASSERT_NE(equipment, nullptr);
    // The lists give one row for the rise in ability 2, one for the plus in ability 1 and two for
    // buffs 10801 and 10802, four in total. The 0 at the start of RiseAbilities gives no row, and
    // neither does buff 10803 with its unknown key.
    const float height = FillEquipmentPropRows(kernel, root, root, equipment->RiseAbilities,
                                               equipment->PlusAbilities, equipment->BuffIds);
    CElement* list = harness->Find("rpt_prop");
    const auto rows = Rows(list);
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"ability_name_2", "+5%"},  // RiseAbilities[1] is ability 2
        {"ability_name_1", "+10"},
        {"buff_prop_0", "+3"},
        {"buff_prop_3", "-5%"},  // a negative critical damage keeps its sign; the unknown key adds nothing
    };
    // Stops the test on a different row count, because the loop below uses the same index for both
    // arrays.
    ASSERT_EQ(rows.size(), std::size(expected));
    float sum = 0.0f;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Key(rows[i], "lbl_prop_name"), Shown(expected[i].name)) << i;
        EXPECT_EQ(Text(rows[i], "lbl_prop_value"), expected[i].value) << i;
        sum += rows[i]->GetHeight();
    }
    // The returned height and the height set on the list must both equal the sum of the row
    // heights, since a caller can use either for its layout.
    EXPECT_FLOAT_EQ(height, sum);
    EXPECT_FLOAT_EQ(list->GetHeight(), sum);

    // A second fill replaces the rows.
    FillEquipmentPropRows(kernel, root, root, {}, {3}, {});
    // Only PlusAbilities has a value this time, so the four earlier rows must give way to a single
    // "+3".
    ASSERT_EQ(Rows(list).size(), 1u);
    EXPECT_EQ(Text(Rows(list)[0], "lbl_prop_value"), "+3");
}

TEST_F(EquipInfoTest, RuneInfusionLinesAreGreyUntilTheRuneReachesTheirLevel) {
    CDataSystem& data = *kernel->GetDataSystem();
    const SEquipmentInfusionSetting* infusion = data.GetEquipmentInfusionTable().Map.at(71);
    const SEffectCodes codes;
    // The code member is a reference into codes, so codes has to be declared before this array and
    // outlive it.
    const struct {
        int itemId;
        const std::string& code;
    } cases[] = {{6101, codes.inactive}, {6102, codes.normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemId);
        const float height =
            FillRuneEffectList(kernel, root, root, data.GetItemSetting(c.itemId), infusion, codes);
        // The rows are fetched again on each pass because the fill rebuilds the list, and pointers
        // from the pass before must not be reused.
        const auto rows = Rows(harness->Find("rpt_effect"));
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(Key(rows[0], "lbl_title_desc"), Shown("rune_infusion_title"));
        const std::string line = Text(rows[1], "lbl_effect_desc");
        // rfind with start position 0 can match only at the beginning, so this tests that the line
        // starts with the colour code. Item 6101 at level 3 is below 5 and gets the inactive code;
        // 6102 at level 5 has reached it and gets the normal one.
        EXPECT_EQ(line.rfind(c.code, 0), 0u) << line;
        EXPECT_NE(line.find("Lv5: strength +12"), std::string::npos) << line;
        EXPECT_GT(height, 0.0f);
        // A short list leaves the viewer's top fade hidden.
        EXPECT_FALSE(harness->Find("bg_mask_up")->IsVisible());
    }
}

TEST_F(EquipInfoTest, ALongEffectListShowsTheTopFade) {
    std::string longText;
    // Forty sentences make the description taller than the scroll viewer, which is the condition
    // for the top fade to show.
    for (int i = 0; i < 40; ++i) longText += "A long line of the description that wraps. ";
    SetString("item_desc_6001", longText.c_str());
    SEquipEffectSource source;
    source.item = kernel->GetDataSystem()->GetItemSetting(6001);
    const float height = FillEquipmentEffectList(kernel, root, root, source, SEffectCodes{});
    EXPECT_GT(height, harness->Find("sclv_effect_info")->GetHeight());
    EXPECT_TRUE(harness->Find("bg_mask_up")->IsVisible());
    // The level rows of the line: level 4 is above the piece's level 1, so inactive.
    const auto rows = Rows(harness->Find("rpt_effect"));
    ASSERT_GE(rows.size(), 2u);
    // Both rows come from the line with BaseId 6001: item 6001 supplies Lv1 and item 6002 supplies
    // Lv4. The piece is at level 1, so the first row has the active colour and the second the
    // inactive one.
    EXPECT_EQ(Text(rows[0], "lbl_effect_desc").rfind("[#3A4C55#Lv1: ", 0), 0u)
        << Text(rows[0], "lbl_effect_desc");
    EXPECT_EQ(Text(rows[1], "lbl_effect_desc").rfind("[#646464#Lv4: ", 0), 0u)
        << Text(rows[1], "lbl_effect_desc");
}

TEST_F(EquipInfoTest, BuffTextsNameAndDescribeTheFirstResult) {
    EXPECT_EQ(JoinBuffNames(kernel, {}), "");
    EXPECT_EQ(JoinBuffNames(kernel, {10801}), "Edge");
    EXPECT_EQ(JoinBuffNames(kernel, {10801, 10802}), "Edge, Dull");

    // Buff 10807 carries the arguments "4,2": the 4 selects the name "Archers" and the 2 is the
    // amount, giving "Archers +2". Buff 10806 uses a similar two-part sentence but has a single
    // argument, so its text is empty.
    const struct {
        int buff;
        const char* sentence;
    } sentences[] = {
        {10804, "strength +12"},
        {10807, "Archers +2"},
        {10806, ""},  // fewer than two arguments
        {10803, ""},  // a key without a sentence
        {19999, ""},  // no such buff
    };
    for (const auto& s : sentences) EXPECT_EQ(DescribeBuffEffect(kernel, s.buff), s.sentence) << s.buff;

    int element = 0;
    // The element number is the argument of the buff's ElementalType result, here 2. Buff 10801
    // has an attack result instead, so the call returns false.
    EXPECT_TRUE(GetBuffElementType(kernel, 10805, element));
    EXPECT_EQ(element, 2);
    EXPECT_FALSE(GetBuffElementType(kernel, 10801, element));
}

TEST_F(EquipInfoTest, EquipRecordsSortStablyWithTheHighestQualityFirst) {
    CDataSystem& data = *kernel->GetDataSystem();
    // Qualities 3 (6001), 2 (6101), 3 (6002), 2 (6102) and a record without a row.
    CItemInfo a(data.GetItemSetting(6001), 1), b(data.GetItemSetting(6101), 1),
        c(data.GetItemSetting(6002), 1), d(data.GetItemSetting(6102), 1), none(nullptr, 1);
    // The input mixes the qualities and puts the record without a setting first. Within quality 3,
    // a comes before c, and within quality 2, b comes before d; a stable sort has to keep both
    // orders and move the null setting to the end.
    std::vector<const CItemInfo*> records = {&none, &b, &a, &d, &c};
    SortEquipRecords(records);
    const std::vector<const CItemInfo*> expected = {&a, &c, &b, &d, &none};
    EXPECT_EQ(records, expected);
}
