/*
 * Checks how XML text becomes buff definitions, from single attributes to definitions that derive
 * from others. A test passes a fragment to Load, which adds the root element, and then looks at
 * the outcome through Find, GetBuffs and GetBoundBuffs. Definitions are handled in text order, so
 * a base has to stand before the definition that names it, and a repeated id replaces the earlier
 * one. Conditions and results belong to their definition and point back to it through Owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defs/CBuffDefinitions.h"
#include "defs/CBuffKeys.h"

namespace {

// A new fixture is built for each test, so buffs starts empty. Tests that run several cases in one
// body have to call Clear between them.
class BuffDefinitionsTest : public ::testing::Test {
protected:
    CBuffDefinitions buffs;

    // The body is a fragment without a root element. Tests of broken text or of another root call
    // LoadText directly.
    void Load(const std::string& body) { buffs.LoadText(("<buffs>" + body + "</buffs>").c_str()); }

    // A missing id is recorded as a failure but does not stop the test, so a reference must still
    // be returned. The empty setting is static because it has to outlive the call.
    const SBuffSetting& Get(int id) {
        const SBuffSetting* buff = buffs.Find(id);
        EXPECT_NE(buff, nullptr) << id;
        static const SBuffSetting kEmpty;
        return buff != nullptr ? *buff : kEmpty;
    }
};

TEST_F(BuffDefinitionsTest, IdsBelowTenThousandAreSkippedWhole) {
    // 10000 is the lowest id accepted. The 9999 entry has a binding, which shows that a skipped
    // element leaves no trace in the bound list either.
    Load(R"(<buff id="9999" binding="1"/><buff id="10000"/><buff id="0"/><buff id="-5"/>)");
    EXPECT_EQ(buffs.Find(9999), nullptr);
    EXPECT_NE(buffs.Find(10000), nullptr);
    EXPECT_EQ(buffs.GetBuffs().size(), 1u);
    EXPECT_TRUE(buffs.GetBoundBuffs().empty());
}

TEST_F(BuffDefinitionsTest, EveryElementAfterTheFirstBuffIsADefinition) {
    // The element before the first buff is passed over. From the first buff on, element names no
    // longer matter, so 10003 and 10004 are defined too.
    Load(R"(<other id="10001"/><buff id="10002"/><anything id="10003"/><x id="10004"/>)");
    EXPECT_EQ(buffs.Find(10001), nullptr);
    EXPECT_NE(buffs.Find(10002), nullptr);
    EXPECT_NE(buffs.Find(10003), nullptr);
    EXPECT_NE(buffs.Find(10004), nullptr);
}

TEST_F(BuffDefinitionsTest, GroupAndDisplayDefaultToTheId) {
    // The display rows are only pointed at, never read: any two addresses serve.
    const int rows[2] = {10001, 20000};
    const auto row = [&](int i) { return reinterpret_cast<const SBuffDisplaySetting*>(&rows[i]); };
    std::vector<int> asked;
    // The lookup has to be set before the text is loaded, because it is called while definitions
    // are read. It also records the ids it is asked for.
    buffs.SetDisplayLookup([&](int id) -> const SBuffDisplaySetting* {
        asked.push_back(id);
        for (int i = 0; i < 2; ++i) {
            if (rows[i] == id) return row(i);
        }
        return nullptr;
    });
    // The first buff gives neither group nor display and uses 10001 for both. The second overrides
    // both, and the third asks for 555, for which the lookup returns null.
    Load(R"(<buff id="10001"/><buff id="10002" group="7" display="20000"/><buff id="10003" display="555"/>)");
    EXPECT_EQ(Get(10001).Group, 10001);
    EXPECT_EQ(Get(10001).Display, row(0));
    EXPECT_EQ(Get(10002).Group, 7);
    EXPECT_EQ(Get(10002).Display, row(1));
    EXPECT_EQ(Get(10003).Display, nullptr);
    // One call per definition, in text order, with the display id after the default has been
    // applied.
    EXPECT_EQ(asked, (std::vector<int>{10001, 20000, 555}));
}

TEST_F(BuffDefinitionsTest, WithoutADisplayLookupTheDisplayIsNull) {
    Load(R"(<buff id="10001"/>)");
    EXPECT_EQ(Get(10001).Display, nullptr);
}

TEST_F(BuffDefinitionsTest, AttributesAndListsAreRead) {
    // The empty item in the subs list is dropped, giving 1, 2, 3, and skip-preview accepts
    // capitals.
    Load(R"(<buff id="10001" index="3" type="4" binding="2" moment="32" quality="5" range="1" patch="2"
                 round="3" count="4" pass="10002" fail="10003" subs="1,2,,3" denym="4" denyd="5,6">
              <conditions>
                <global field="Bases.TempVar" host="1" rule="gte" data="7,8" skip-preview="TRUE" boost="9"
                        corrections="1,2,3"/>
              </conditions>
              <results>
                <troop func="Props.Attack+" host="1" args="4,5" boost="6" corrections="7"/>
              </results>
            </buff>)");
    const SBuffSetting& buff = Get(10001);
    EXPECT_EQ(buff.Id, 10001);
    EXPECT_EQ(buff.Index, 3);
    EXPECT_EQ(buff.Type, 4);
    EXPECT_EQ(buff.Binding, 2);
    EXPECT_EQ(buff.Moment, 32);
    EXPECT_EQ(buff.Quality, 5);
    EXPECT_EQ(buff.Range, 1);
    EXPECT_EQ(buff.Patch, 2);
    EXPECT_EQ(buff.Round, 3);
    EXPECT_EQ(buff.Count, 4);
    EXPECT_EQ(buff.Pass, 10002);
    EXPECT_EQ(buff.Fail, 10003);
    EXPECT_EQ(buff.Subs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(buff.Denym, (std::vector<int>{4}));
    EXPECT_EQ(buff.Denyd, (std::vector<int>{5, 6}));
    ASSERT_EQ(buff.Conditions.size(), 1u);
    const SBuffCondition& condition = *buff.Conditions[0];
    EXPECT_EQ(condition.Field, "Bases.TempVar");
    EXPECT_EQ(condition.Host, 1);
    EXPECT_EQ(condition.Rule, kBuffRuleGte);
    EXPECT_EQ(condition.Data, (std::vector<int>{7, 8}));
    // FirstData and FirstArg repeat the first value of their lists, so they must be kept in step
    // when lists are filled.
    EXPECT_EQ(condition.FirstData, 7);
    EXPECT_TRUE(condition.SkipPreview);
    EXPECT_EQ(condition.Boost, 9);
    EXPECT_EQ(condition.Corrections, (std::vector<int>{1, 2, 3}));
    // Owner is the address of the stored definition. A definition that moved in memory after
    // reading would leave its entries pointing to the wrong place.
    EXPECT_EQ(condition.Owner, &buff);
    ASSERT_EQ(buff.Results.size(), 1u);
    const SBuffResult& result = *buff.Results[0];
    EXPECT_EQ(result.Func, "Props.Attack+");
    EXPECT_EQ(result.Type, kBuffObjectTroop);
    EXPECT_EQ(result.Host, 1);
    EXPECT_EQ(result.Args, (std::vector<int>{4, 5}));
    EXPECT_EQ(result.FirstArg, 4);
    EXPECT_EQ(result.Boost, 6);
    EXPECT_EQ(result.Corrections, (std::vector<int>{7}));
    EXPECT_EQ(result.Owner, &buff);
    // A nonzero binding puts the definition into the bound list, which points to the same object
    // that Find returns.
    ASSERT_EQ(buffs.GetBoundBuffs().size(), 1u);
    EXPECT_EQ(buffs.GetBoundBuffs()[0], &buff);
}

TEST_F(BuffDefinitionsTest, ElementNameGivesTheTypeElseTheAttribute) {
    struct Row {
        const char* element;
        int expected;
    };
    // The six lower-case names fix the type and win over the type attribute, which is 4 in each
    // case. "Area" with a capital is not recognised, so like "entry" it falls back to the
    // attribute.
    const Row rows[] = {{"global", 0}, {"faction", 1},  {"area", 2}, {"legion", 3},
                        {"troop", 4},  {"building", 5}, {"Area", 4}, {"entry", 4}};
    for (const Row& row : rows) {
        buffs.Clear();
        const std::string entry = std::string("<") + row.element + " type=\"4\"/>";
        // The same entry is placed under conditions and results, since both must follow the same
        // rule.
        Load("<buff id=\"10001\"><conditions>" + entry + "</conditions><results>" + entry +
             "</results></buff>");
        const SBuffSetting& buff = Get(10001);
        ASSERT_EQ(buff.Conditions.size(), 1u) << row.element;
        ASSERT_EQ(buff.Results.size(), 1u) << row.element;
        EXPECT_EQ(buff.Conditions[0]->Type, row.expected) << row.element;
        EXPECT_EQ(buff.Results[0]->Type, row.expected) << row.element;
    }
}

TEST_F(BuffDefinitionsTest, RuleTextsMapToCodesExactly) {
    struct Row {
        const char* rule;
        int code;
    };
    // Matching is exact: capitals, a trailing space, an empty text and an unknown word all give 0,
    // the same code as eq. A misspelt rule therefore acts as an equality test.
    const Row rows[] = {{"eq", 0},  {"ne", 1},  {"lt", -11}, {"lte", -10}, {"gt", 11},  {"gte", 10},
                        {"ba", 20}, {"nb", 21}, {"LTE", 0},  {"", 0},      {"lte ", 0}, {"bogus", 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(CBuffDefinitions::GetRuleCode(row.rule), row.code) << '"' << row.rule << '"';
    }
    // A condition without a rule attribute also gets eq.
    Load(R"(<buff id="10001"><conditions><area rule="nb"/><area/></conditions></buff>)");
    EXPECT_EQ(Get(10001).Conditions[0]->Rule, kBuffRuleNb);
    EXPECT_EQ(Get(10001).Conditions[1]->Rule, kBuffRuleEq);
}

TEST_F(BuffDefinitionsTest, DerivedDefinitionCopiesEntriesButNotAttributes) {
    // The base sets attributes and entries alike, so the checks can tell which of them reach the
    // derived definition.
    Load(R"(<buff id="10001" round="3" count="2" subs="5" moment="8" binding="1">
              <conditions><troop field="A" data="1,2" override="1"/><area field="B"/></conditions>
              <results><troop func="F" args="7" override="1"/><troop func="G" override="2"/></results>
            </buff>
            <buff id="10002" base="10001"/>)");
    const SBuffSetting& base = Get(10001);
    const SBuffSetting& derived = Get(10002);
    EXPECT_EQ(derived.Round, 0);
    EXPECT_EQ(derived.Count, 0);
    EXPECT_TRUE(derived.Subs.empty());
    EXPECT_EQ(derived.Moment, 0);
    EXPECT_EQ(derived.Binding, 0);
    // The default group is the definition's own id, not the group of its base.
    EXPECT_EQ(derived.Group, 10002);
    ASSERT_EQ(derived.Conditions.size(), 2u);
    ASSERT_EQ(derived.Results.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Deep copies owned by the derived definition.
        EXPECT_NE(derived.Conditions[i].get(), base.Conditions[i].get());
        // A copied entry must have its Owner changed, or it would still point to the base.
        EXPECT_EQ(derived.Conditions[i]->Owner, &derived);
        EXPECT_EQ(derived.Conditions[i]->Field, base.Conditions[i]->Field);
        EXPECT_NE(derived.Results[i].get(), base.Results[i].get());
        EXPECT_EQ(derived.Results[i]->Owner, &derived);
        EXPECT_EQ(derived.Results[i]->Func, base.Results[i]->Func);
    }
    EXPECT_EQ(derived.Conditions[0]->Data, (std::vector<int>{1, 2}));
    EXPECT_EQ(derived.Conditions[0]->FirstData, 1);
    EXPECT_EQ(derived.Results[0]->FirstArg, 7);
    // Binding is not taken over, so the base alone is bound. The cast is needed because the list
    // holds non-const pointers while Get returns a const reference.
    EXPECT_EQ(buffs.GetBoundBuffs(), (std::vector<SBuffSetting*>{const_cast<SBuffSetting*>(&base)}));
}

TEST_F(BuffDefinitionsTest, OverrideChangesInPlaceOrAppends) {
    // The base entries are copied first and the derived ones applied after them. An entry whose
    // override number is found among the copies changes that copy; one with an unknown number,
    // such as X with 7, or with none, such as Y, is added at the end.
    Load(R"(<buff id="10001">
              <conditions><troop field="A" data="4" override="1"/><troop field="B" override="2"/></conditions>
              <results><troop func="F" args="1" override="1"/><troop func="G" args="2" override="2"/>
                       <troop func="H" override="3"/></results>
            </buff>
            <buff id="10002" base="10001">
              <conditions><area field="C" rule="gt" override="1"/></conditions>
              <results><legion func="G2" args="20,21" override="2"/><troop func="X" override="7"/>
                       <troop func="Y" args="9"/></results>
            </buff>)");
    const SBuffSetting& derived = Get(10002);
    ASSERT_EQ(derived.Conditions.size(), 2u);
    const SBuffCondition& changed = *derived.Conditions[0];
    // The entry that overrides number 1 is an area, so the type changes along with field and rule,
    // although the copied entry was a troop.
    EXPECT_EQ(changed.Field, "C");
    EXPECT_EQ(changed.Type, kBuffObjectArea);
    EXPECT_EQ(changed.Rule, kBuffRuleGt);
    // Refilled: the list is emptied, but the first value of the entry it overrides stays.
    EXPECT_TRUE(changed.Data.empty());
    EXPECT_EQ(changed.FirstData, 4);
    EXPECT_EQ(derived.Conditions[1]->Field, "B");

    std::vector<std::string> funcs;
    for (const auto& result : derived.Results) funcs.push_back(result->Func);
    // G2 takes the place of G between F and H, so overriding does not disturb the order. X and Y
    // follow in text order.
    EXPECT_EQ(funcs, (std::vector<std::string>{"F", "G2", "H", "X", "Y"}));
    const SBuffResult& g2 = *derived.Results[1];
    EXPECT_EQ(g2.Type, kBuffObjectLegion);
    EXPECT_EQ(g2.Args, (std::vector<int>{20, 21}));
    EXPECT_EQ(g2.FirstArg, 20);
    // The unmatched 7 is kept on the new entry.
    EXPECT_EQ(derived.Results[3]->Override, 7);
    EXPECT_EQ(derived.Results[4]->Override, 0);
    // The base is untouched.
    EXPECT_EQ(Get(10001).Results[1]->Func, "G");
    EXPECT_EQ(Get(10001).Conditions[0]->Field, "A");
    // Every entry, copied, overridden or new, carries the number of the name it ends with.
    for (const int id : {10001, 10002}) {
        for (const auto& c : Get(id).Conditions) EXPECT_EQ(c->Key, CBuffKeys::GetKey(c->Field)) << c->Field;
        for (const auto& r : Get(id).Results) EXPECT_EQ(r->Key, CBuffKeys::GetKey(r->Func)) << r->Func;
    }
    // Different names must give different keys, and a std::string and a literal with the same text
    // must give the same key.
    EXPECT_NE(CBuffKeys::GetKey("C"), CBuffKeys::GetKey("A"));
    EXPECT_EQ(CBuffKeys::GetKey(std::string("G2")), CBuffKeys::GetKey("G2"));
}

TEST_F(BuffDefinitionsTest, OverrideNumbersMatchWithinOneDefinition) {
    // A later entry of the same definition with the same number refills the first one.
    Load(R"(<buff id="10001"><results><troop func="A" args="1" override="4"/><troop func="B" override="4"/>
            <troop func="C" override="0"/><troop func="D" override="0"/></results></buff>)");
    std::vector<std::string> funcs;
    for (const auto& result : Get(10001).Results) funcs.push_back(result->Func);
    // B refills A in place. Zero counts as having no number, so C and D stay separate although
    // both give it.
    EXPECT_EQ(funcs, (std::vector<std::string>{"B", "C", "D"}));
    // B has no args, so the first value of A, 1, remains in place.
    EXPECT_EQ(Get(10001).Results[0]->FirstArg, 1);
}

TEST_F(BuffDefinitionsTest, TrailingMinusIsStoredAsPlusWithNegatedAmounts) {
    struct Row {
        const char* func;
        const char* args;
        const char* storedFunc;
        std::vector<int> storedArgs;
        int firstArg;
    };
    // With a trailing minus a single amount is negated, while in a longer list the second, fourth
    // and so on are: 1, 100, 2, 50 becomes 1, -100, 2, -50. FirstArg is the negated first number
    // of the text, so it is -1 there although Args begins with 1. A name with a further minus,
    // such as "a-b-", or with the minus at the front stays unchanged.
    const Row rows[] = {
        {"name-", "5", "name+", {-5}, -5},
        {"name-", "1,100,2,50", "name+", {1, -100, 2, -50}, -1},
        {"name-", "3,4,5", "name+", {3, -4, 5}, -3},
        {"name-", "", "name+", {}, 0},
        {"-", "8", "+", {-8}, -8},
        {"a-b-", "5", "a-b-", {5}, 5},
        {"-a", "5", "-a", {5}, 5},
        {"name+", "5", "name+", {5}, 5},
        {"", "5", "", {5}, 5},
    };
    for (const Row& row : rows) {
        buffs.Clear();
        Load(std::string("<buff id=\"10001\"><results><troop func=\"") + row.func + "\" args=\"" + row.args +
             "\"/></results></buff>");
        const SBuffResult& result = *Get(10001).Results.at(0);
        EXPECT_EQ(result.Func, row.storedFunc) << row.func << " " << row.args;
        EXPECT_EQ(result.Args, row.storedArgs) << row.func << " " << row.args;
        EXPECT_EQ(result.FirstArg, row.firstArg) << row.func << " " << row.args;
    }
}

TEST_F(BuffDefinitionsTest, RepeatedIdReplacesTheEarlierDefinitionAndItsBinding) {
    // The second 10001 has no binding, so the earlier binding of 4 must vanish with the old
    // definition. The second 10002 is bound again and may appear just once.
    Load(R"(<buff id="10001" binding="4" round="1"/><buff id="10002" binding="1"/>
            <buff id="10001" round="2"/><buff id="10002" binding="3"/>)");
    EXPECT_EQ(Get(10001).Round, 2);
    ASSERT_EQ(buffs.GetBoundBuffs().size(), 1u);
    EXPECT_EQ(buffs.GetBoundBuffs()[0], buffs.Find(10002));
    // The value 3 shows that the list holds the later definition and not the replaced one.
    EXPECT_EQ(buffs.GetBoundBuffs()[0]->Binding, 3);
}

TEST_F(BuffDefinitionsTest, CyclicOrSelfNamedBasesEndWithADiagnostic) {
    // Diagnostics are written to stderr during loading, so capturing has to begin before Load.
    testing::internal::CaptureStderr();
    // 10001 names a base that is not defined yet, which is reported, and nothing is copied. Since
    // bases are looked up as the text is read, a cycle cannot lead to endless copying.
    Load(R"(<buff id="10001" base="10002"><results><troop func="A"/></results></buff>
            <buff id="10002" base="10001"><results><troop func="B"/></results></buff>
            <buff id="10003" base="10003"><results><troop func="C"/></results></buff>
            <buff id="10002" base="10002"/>)");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("buff 10001 derives from 10002"), std::string::npos) << log;
    EXPECT_NE(log.find("buff 10003 names itself"), std::string::npos) << log;
    // The repeated 10002 dropped the earlier one first, so its base is gone too.
    EXPECT_NE(log.find("buff 10002 names itself"), std::string::npos) << log;
    // A base that cannot be used does not cost the definition its own entries: A stays.
    ASSERT_EQ(Get(10001).Results.size(), 1u);
    EXPECT_EQ(Get(10001).Results[0]->Func, "A");
    EXPECT_EQ(Get(10003).Results.size(), 1u);
    // The last 10002 has no entries of its own and nothing to copy, so the result B of the earlier
    // one must not show up.
    EXPECT_TRUE(Get(10002).Results.empty());
}

TEST_F(BuffDefinitionsTest, AChainOfBasesCopiesThroughEveryLink) {
    // Copying one level is enough: when 10003 is read, 10002 already holds A and B.
    Load(R"(<buff id="10001"><results><troop func="A"/></results></buff>
            <buff id="10002" base="10001"><results><troop func="B"/></results></buff>
            <buff id="10003" base="10002"><results><troop func="C"/></results></buff>)");
    std::vector<std::string> funcs;
    for (const auto& result : Get(10003).Results) funcs.push_back(result->Func);
    EXPECT_EQ(funcs, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(BuffDefinitionsTest, BrokenTextDefinesNothing) {
    // The cases are a wrong closing tag, a root that is not closed, plain text, empty text,
    // another root name, and junk after the root. Several contain a valid buff ahead of the error,
    // so a definition must not be kept from text that fails as a whole.
    const char* texts[] = {
        "<buffs><buff id=\"10001\"></buffs>",
        "<buffs><buff id=\"10001\"/>",
        "not xml at all",
        "",
        "<root><buff id=\"10001\"/></root>",
        "<buffs><buff id=\"10001\"/></buffs><<<",
    };
    for (const char* text : texts) {
        buffs.Clear();
        buffs.LoadText(text);
        EXPECT_TRUE(buffs.GetBuffs().empty()) << text;
        EXPECT_TRUE(buffs.GetBoundBuffs().empty()) << text;
    }
    // A null pointer is accepted by both entry points and defines nothing.
    buffs.LoadText(nullptr);
    buffs.LoadBuffer(nullptr);
    EXPECT_TRUE(buffs.GetBuffs().empty());
}

TEST_F(BuffDefinitionsTest, NumbersThatDoNotConvertReadAsZeroOrAreSkipped) {
    // A single value that is not a number reads as 0, but in a list such an item is left out:
    // "1,x,2" gives 1, 2 and not 1, 0, 2. An unknown word for a flag means false.
    Load(R"(<buff id="10001" round="x" subs="1,x,2"><conditions><troop data="q,3" skip-preview="maybe"/>
            </conditions></buff>)");
    EXPECT_EQ(Get(10001).Round, 0);
    EXPECT_EQ(Get(10001).Subs, (std::vector<int>{1, 2}));
    EXPECT_EQ(Get(10001).Conditions[0]->Data, (std::vector<int>{3}));
    EXPECT_FALSE(Get(10001).Conditions[0]->SkipPreview);
}

TEST_F(BuffDefinitionsTest, ClearFreesEverything) {
    Load(R"(<buff id="10001" binding="1"/><buff id="10002"/>)");
    // The bound list holds plain pointers to the definitions, so it has to be emptied together
    // with them.
    buffs.Clear();
    EXPECT_TRUE(buffs.GetBuffs().empty());
    EXPECT_TRUE(buffs.GetBoundBuffs().empty());
    // Reading again after a clear works as the first time.
    Load(R"(<buff id="10001" binding="1"/>)");
    EXPECT_EQ(buffs.GetBoundBuffs().size(), 1u);
}

}  // namespace
