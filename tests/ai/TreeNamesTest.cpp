// The names the domain file gives actions and inputs, checked against the
// handlers' tables when the game reads the file.
#include <gtest/gtest.h>

#include <string>

#include "PackedBundle.h"
#include "agent/AIBTCodeTable.h"
#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTFactionOutputHandler.h"
#include "agent/AIBTUnitHandlers.h"
#include "ai/AITestFakes.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"

namespace {

// One unit tree (id 2) around the body.
int UnitTreeFaults(const std::string& body) {
    AIBTDomain domain;
    const BTNodeFactory factory;
    const std::string text =
        "<domain><forest><bt id=\"2\"><sequence>" + body + "</sequence></bt></forest></domain>";
    EXPECT_TRUE(domain.LoadBuffer(factory, aitest::NewText(text), "test"));
    return CheckDomainNames(domain, "test");
}

TEST(TreeNamesTest, EachMismatchOfTheUnitTreeIsOneLine) {
    const struct {
        const char* body;
        int faults;
    } cases[] = {
        {R"(<action name="march_to_best" method="203"/>)", 0},
        {R"(<action name="stand_by" method="203"/>)", 1},  // another action's name
        {R"(<action name="fly" method="299"/>)", 1},       // no such action
        {R"(<action method="299"/>)", 0},                  // unnamed: not checked
        {R"(<condition name="can_move" ltype="INPUT" lcat="bb" lvalue="208" rvalue="0"/>)", 0},
        {R"(<condition name="can_move" ltype="INPUT" lcat="bb" lvalue="207" rvalue="0"/>)", 1},
        {R"(<condition name="threats" ltype="INPUT" lcat="wm" lvalue="200" rvalue="0"/>)", 0},
        {R"(<condition name="threats" ltype="INPUT" lcat="bb" lvalue="200" rvalue="0"/>)",
         1},  // wrong category
        {R"(<condition name="stand" ltype="OUTPUT" lvalue="213" rvalue="0"/>)",
         1},  // an action by another name
        {R"(<utl-selector><utl-behavior name="b"><consideration name="nope" cat="bb" input="299"/>
             <action name="stand_by" method="213"/></utl-behavior></utl-selector>)",
         1},
        {R"(<always-success><action name="x" method="200"/></always-success><action name="y" method="201"/>)",
         2},
    };
    for (const auto& c : cases) EXPECT_EQ(UnitTreeFaults(c.body), c.faults) << c.body;
}

TEST(TreeNamesTest, EachTreeIsCheckedAgainstItsOwnLevel) {
    AIBTDomain domain;
    const BTNodeFactory factory;
    // Each action belongs to another level than its tree's.
    ASSERT_TRUE(domain.LoadBuffer(factory, aitest::NewText(R"(<domain><forest>
        <bt id="0"><action name="run_members" method="100"/></bt>
        <bt id="1"><action name="check_task" method="200"/></bt>
        <bt id="2"><action name="plan_goals" method="0"/></bt>
        <bt id="7"><action name="plan_goals" method="5"/></bt>
    </forest></domain>)"),
                                  "test"));
    EXPECT_EQ(CheckDomainNames(domain, "test"), 3);  // tree 7 is no agent's
}

TEST(TreeNamesTest, TheDemoTreesNameTheirCodesAsTheHandlersDo) {
    CPackedBundle bundle;
    AIBTDomain domain;
    RegisterPQSFactories(domain);
    const BTNodeFactory factory;
    ASSERT_TRUE(domain.load(factory, "config/def_bt.xml"));
    const SAIBTVocabulary faction{"faction", &AIBTFactionOutputHandler::ActionName,
                                  &AIBTFactionInputHandler::InputName};
    const SAIBTVocabulary unit{"unit", &AIBTUnitOutputHandler::ActionName, &AIBTUnitInputHandler::InputName};
    ASSERT_NE(domain.FindTree(0), nullptr);
    ASSERT_NE(domain.FindTree(2), nullptr);
    EXPECT_EQ(CheckTreeNames(*domain.FindTree(0), faction, "demo"), 0);
    EXPECT_EQ(CheckTreeNames(*domain.FindTree(2), unit, "demo"), 0);
    // The group tree's "state_is_new" reads "rm" 100, which the group handler
    // answers with its default 0: the one line the demo file gives.
    EXPECT_EQ(CheckDomainNames(domain, "config/def_bt.xml"), 1);
}

}  // namespace
