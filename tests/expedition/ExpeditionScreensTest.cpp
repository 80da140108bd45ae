/*
 * Plays the windows that open over the expedition board: event and result, buff list and choice,
 * camp and revive list, and the weekly quick reward. Tests bring the expedition to a chosen point
 * through the entity, open a window by tap, button or direct call, press its buttons, and then
 * compare the screen with the entity's state. Tests with a case table that call Start in the loop
 * rebuild the harness over the same saved folder, so they also reset whatever the previous case
 * left behind. Event outcomes are random in play; here SeedFor finds a seed that forces the wanted
 * one.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "builders/BuilderTools.h"
#include "corps/CPlayerBanks.h"
#include "expedition/CSceneExpeditionBuff.h"
#include "expedition/CSceneExpeditionEvent.h"
#include "expedition/CSceneExpeditionEventResult.h"
#include "expedition/CSceneExpeditionGetFastReward.h"
#include "expedition/CSceneExpeditionRevive.h"
#include "expedition/CSceneExpeditionReviveChoice.h"
#include "expedition/CSceneExpeditionSelectBuff.h"
#include "expedition/ExpeditionFixture.h"
#include "profile/CBankGeneralInfo.h"
#include "widgets/CRepeater.h"

namespace pb = Game::ProtoBuf;

namespace {

using ExpeditionScreensTest = ExpeditionFixture;

// A seed whose first roll of 0..99 falls on the outcome.
uint32_t SeedFor(const std::vector<SExpeditionEventEntry>& outcomes, int position) {
    // The search repeats the draw expected of the entity: a fresh generator and one number from 0
    // to 99. The seed is searched for at run time because the standard leaves the distribution's
    // algorithm to the library, so a fixed seed could roll differently elsewhere. Zero means that
    // no seed below 1000 fits, and callers assert against it.
    for (uint32_t seed = 1; seed < 1000; ++seed) {
        std::mt19937 random(seed);
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        if (CEntityExpedition::PickEventOutcome(outcomes, roll) == position) return seed;
    }
    return 0;
}

// Adds the readers and the preparatory steps that several of the tests below share. The steps
// assert inside themselves, which ends the step but not the test that called it.
class ExpeditionScreens : public ExpeditionScreensTest {
protected:
    // Searches the table's list by Id and gives null for an unknown event, which callers check
    // where the id could matter.
    const SExpeditionEventSetting* EventRow(int id) const {
        for (const SExpeditionEventSetting* row :
             GetDataTable<SExpeditionEventTable>(*Kernel()->GetDataSystem()).List)
            if (row->Id == id) return row;
        return nullptr;
    }
    // A null root, a missing child and a child of another type all give "(none)", so a comparison
    // fails with a readable value instead of a crash.
    std::string Image(const CElement* root, const char* name) const {
        const auto* image = root != nullptr ? dynamic_cast<const CImage*>(root->FindElement(name)) : nullptr;
        return image != nullptr ? image->GetSourceName() : std::string("(none)");
    }
    CRepeater* List(const char* path) const { return dynamic_cast<CRepeater*>(Game()->Find(path)); }
    std::string Text(const CElement* root, const char* name) const {
        const CElement* element = root != nullptr ? root->FindElement(name) : nullptr;
        return element != nullptr ? element->GetText() : std::string("(none)");
    }
    // The start passed, the event node entered with the event drawn as given.
    void EnterEvent(int eventId) {
        PassStart();
        ASSERT_TRUE(Entity().EnterNode(kCity, kEvent));
        // Set after entering, so it replaces whatever event the node was given on entry.
        Expedition().FindNode(kEvent)->set_eventid(eventId);
    }
    // The first bank generals join the expedition at the given strengths.
    void Join(const std::vector<float>& rates) {
        std::vector<CBankGeneralInfo*> bank;
        GetCurrentCorps(Kernel())->GetBanks().GetGeneralBank().GetGenerals(bank, false);
        // Guards the indexing below: there must be at least as many bank generals as rates.
        ASSERT_GE(bank.size(), rates.size());
        for (size_t i = 0; i < rates.size(); ++i) {
            pb::BankGeneralArgs args;
            bank[i]->SaveBankGeneral(&args);
            // AddGeneral returns the joined general, whose strength is then overwritten directly;
            // the bank's own general is only read.
            Expedition().AddGeneral(*Kernel()->GetDataSystem(), args).strengthRate = rates[i];
        }
    }
    // The camp node reached: the nodes before it passed, the camp entered.
    void ReachCamp() {
        PassStart();
        // The order matters, since passing one node opens the next. The buff node is left out: the
        // event node alone is enough to open the battle node. The loop ends with the battle
        // passed, so the camp itself is left for a tap to enter.
        for (int node : {kEvent, kBattle}) {
            ASSERT_TRUE(Entity().EnterNode(kCity, node)) << node;
            ASSERT_TRUE(Entity().PassNode(Expedition(), node));
        }
    }
    float Rate(int index) const {
        std::vector<CExpeditionGeneral*> generals;
        // The index is a place in the container's own order, and the tests rely on it matching the
        // order given to Join. The index is not checked, so it must be below the number of
        // generals.
        for (const auto& [id, general] : Expedition().GetGenerals()) generals.push_back(general.get());
        return generals[static_cast<size_t>(index)]->strengthRate;
    }
};

// The event from its node's tap: the drawn event's story and options; the
// confirm rolls the option picked (the first untouched) by the seeded roll,
// the result names the event, option and outcome and lists the buffs won;
// its close starts the outcome's battle through the board, or passes the
// node and returns to the board.
TEST_F(ExpeditionScreens, AnEventRollsItsOptionAndItsResultLeadsOn) {
    // A stage of 0 means that no battle follows. An empty buffs list means that the ids are not
    // compared, not that nothing is won: the free blessing is drawn at random, so the table cannot
    // name it.
    struct SCase {
        const char* what;
        int event;
        int pick;      // -1: none touched
        int position;  // the seeded outcome
        int stage;
        std::vector<int> buffs;
    };
    const SCase cases[] = {
        {"event 1, untouched, the battle", 1, -1, 0, 3002, {}},
        {"event 1, untouched, a free blessing", 1, -1, 1, 0, {}},
        {"event 1, the smith's fixed blessing", 1, 1, 0, 0, {1}},
        {"event 2, the ruins' guardians", 2, 1, 0, 3003, {}},
        {"event 2, the empty ruins", 2, 1, 1, 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
        // The profile outlives Start, so progress from the case before is cleared before the event
        // node is entered again.
        Expedition().Reset();
        EnterEvent(c.event);
        ASSERT_NE(OpenBoard(), nullptr);
        // The node is already entered, and tapping it opens the window with the event set above,
        // as the story text checked below confirms.
        Tap(Node(kEvent));
        ASSERT_EQ(TopName(), CSceneExpeditionEvent::kName);
        auto* screen = dynamic_cast<CSceneExpeditionEvent*>(Game()->Top());
        ASSERT_NE(screen, nullptr);
        const SExpeditionEventSetting* event = EventRow(c.event);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(Game().TextOf("lbl_event"),
                  Game().Local(PublicMethod::Format("expedition_event_%d", c.event)));
        CRepeater* options = List("rpt_items");
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->GetItemCount(), static_cast<int>(event->Options.size()));
        // Items count from 0 but text keys from 1, so item 1 carries the key ending in _2.
        EXPECT_EQ(Text(options->GetItem(1), "lbl_option"),
                  Game().Local(PublicMethod::Format("expedition_event_option_%d_2", c.event)));
        EXPECT_EQ(screen->GetSelected(), 0);
        EXPECT_EQ(Image(options->GetItem(0), "img_itembg"), "expedition_buff_itembg2.png");
        if (c.pick >= 0) {
            Tap(options->GetItem(c.pick)->FindElement("btn_sel_option"));
            EXPECT_EQ(screen->GetSelected(), c.pick);
            EXPECT_EQ(Image(options->GetItem(c.pick), "img_itembg"), "expedition_buff_itembg2.png");
            // Holds because the cases that touch an option pick item 1; a row with pick 0 would
            // contradict the line before it.
            EXPECT_EQ(Image(options->GetItem(0), "img_itembg"), "expedition_buff_itembg1.png");
        }
        // Turns the pick into the 1-based option number of the text keys: untouched (-1) gives 1,
        // the same as the preselected item 0, and pick 1 gives 2.
        const int option = c.pick < 0 ? 1 : c.pick + 1;
        const uint32_t seed = SeedFor(event->Options[static_cast<size_t>(option - 1)], c.position);
        ASSERT_NE(seed, 0u);
        // Seeded right before the confirm, because any draw in between would use up the roll that
        // SeedFor worked out.
        Entity().Seed(seed);
        // Counted before the confirm, which already applies the outcome; btn_ok only leads on from
        // it.
        const int buffsBefore = Expedition().GetArgs().buff_size();
        ASSERT_TRUE(Game().Press("btn_confirm"));
        ASSERT_EQ(TopName(), CSceneExpeditionEventResult::kName);
        EXPECT_EQ(Game().TextOf("gbox_info/lbl_info"),
                  Game().Local(CSceneExpeditionEvent::ResultKey(c.event, option, c.position + 1)));
        const pb::ExpeditionNodeArgs* node = Expedition().FindNode(kEvent);
        // An outcome with a battle stores its stage and leaves the node unfinished; one without a
        // battle finishes the node at once, before the result window is closed.
        EXPECT_EQ(node->eventstage(), c.stage);
        EXPECT_EQ(node->finished(), c.stage == 0);
        const auto* result = dynamic_cast<const CSceneExpeditionEventResult*>(Game()->Top());
        ASSERT_NE(result, nullptr);
        if (!c.buffs.empty()) {
            EXPECT_EQ(result->GetBuffs(), c.buffs);
        }
        CRepeater* buffs = List("gbox_info/rpt_buff");
        ASSERT_NE(buffs, nullptr);
        ASSERT_EQ(buffs->GetItemCount(), static_cast<int>(result->GetBuffs().size()));
        // Every buff shown is held, but a heal (3), which is spent at once.
        int held = 0;
        // A result of {1} adds one to the held count, while {3} adds none, so the random blessing
        // passes whichever buff it turns out to be.
        for (int id : result->GetBuffs()) held += id != 3 ? 1 : 0;
        EXPECT_EQ(Expedition().GetArgs().buff_size() - buffsBefore, held);
        if (c.position == 1 && c.event == 1) {
            EXPECT_EQ(result->GetBuffs().size(), 1u) << "a free blessing";
        }
        for (int i = 0; i < buffs->GetItemCount(); ++i)
            EXPECT_EQ(Text(buffs->GetItem(i), "lbl_buff"),
                      Game().Local(PublicMethod::Format("expedition_buff_%d",
                                                        result->GetBuffs()[static_cast<size_t>(i)])));
        ASSERT_TRUE(Game().Press("btn_ok"));
        if (c.stage > 0) {
            // The controller may not exist for the first steps, hence the null test before asking
            // it for a battle.
            ASSERT_TRUE(Game()->StepUntil(
                [this] { return Controller() != nullptr && Controller()->GetBattle() != nullptr; }, 1200));
            // Stage 3002 gives battle/battle3002.btlx, the path the next test spells out.
            EXPECT_EQ(Controller()->GetBattle()->GetDocumentPath(),
                      CEntityExpedition::GetBattleFile(c.stage));
            EXPECT_EQ(Controller()->GetBattle()->GetGameMode(), 5);
            EXPECT_EQ(Entity().GetCurrentExpeditionId(), kCity) << "kept for the battle's end";
            EXPECT_EQ(Entity().GetCurrentNodeId(), kEvent);
        } else {
            // Closing the result also closes the event window beneath it, leaving the board on
            // top.
            EXPECT_FALSE(Game().IsOpen(CSceneExpeditionEvent::kName));
            EXPECT_EQ(TopName(), CSceneExpedition::kName);
            EXPECT_TRUE(Node(kEvent)->FindElement("img_finished")->IsVisible()) << "the board heard of it";
            // The battle node opens although the buff node was never passed.
            EXPECT_EQ(State(kBattle), CEntityExpedition::kOpen);
        }
    }
}

// Without the board below, the outcome's battle starts all the same.
TEST_F(ExpeditionScreens, AnEventsBattleStartsWithoutTheBoard) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    EnterEvent(1);
    CVarSet arguments;
    // The window learns its node from the table's row, passed as a plain pointer; the table keeps
    // ownership, and the cast only removes const for the argument set.
    CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(Row(kEvent)));
    ASSERT_NE(Game()->Open(CSceneExpeditionEvent::kName, arguments), nullptr);
    Game()->Wait(0.5f);
    // Nothing is touched in the window, so the roll is over option 1's outcomes; position 0 is its
    // battle, stage 3002.
    const uint32_t seed = SeedFor(EventRow(1)->Options[0], 0);
    ASSERT_NE(seed, 0u);
    Entity().Seed(seed);
    ASSERT_TRUE(Game().Press("btn_confirm"));
    ASSERT_TRUE(Game().Press("btn_ok"));
    ASSERT_TRUE(Game()->StepUntil(
        [this] { return Controller() != nullptr && Controller()->GetBattle() != nullptr; }, 1200));
    EXPECT_EQ(Controller()->GetBattle()->GetDocumentPath(), "battle/battle3002.btlx");
    EXPECT_EQ(Entity().GetCurrentNodeId(), kEvent);
}

// An event node whose event is not in the table shows nothing to choose and
// no confirm; back leaves it with the node as it was.
TEST_F(ExpeditionScreens, AnEventNodeWithoutItsEventIsLeftByBack) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    EnterEvent(99);
    ASSERT_NE(OpenBoard(), nullptr);
    Tap(Node(kEvent));
    ASSERT_EQ(TopName(), CSceneExpeditionEvent::kName);
    EXPECT_EQ(List("rpt_items")->GetItemCount(), 0);
    EXPECT_FALSE(Game().IsShown("btn_confirm"));
    Kernel()->OnBackKey();
    Game()->Wait(0.5f);
    EXPECT_EQ(TopName(), CSceneExpedition::kName);
    // Still entered, neither passed nor put back to open.
    EXPECT_EQ(State(kEvent), CEntityExpedition::kEntered);
}

// The expedition's windows over the board: a tap outside leaves the
// choices that pass a node open, and closes the others; back closes each.
TEST_F(ExpeditionScreens, ATapOutsideKeepsTheChoicesOpenAndBackClosesEveryWindow) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    // One preparation serves every window in the table: a general at half strength for the revive
    // list and an entered event node for those that work on a node.
    Join({0.5f});
    EnterEvent(1);
    struct SCase {
        const char* screen;
        bool keeps;
    };
    const SCase cases[] = {
        {CSceneExpeditionEvent::kName, true},         {CSceneExpeditionEventResult::kName, true},
        {CSceneExpeditionReviveChoice::kName, true},  {CSceneExpeditionSelectBuff::kName, true},
        {CSceneExpeditionBuff::kName, false},         {CSceneExpeditionRevive::kName, false},
        {CSceneExpeditionGetFastReward::kName, false}};
    for (const SCase& c : cases) {
        for (const bool back : {false, true}) {
            SCOPED_TRACE(std::string(c.screen) + (back ? " back" : " tap outside"));
            ASSERT_NE(OpenBoard(), nullptr);
            CVarSet arguments;
            // Held as a string so that the comparisons below compare text and not addresses.
            const std::string name = c.screen;
            if (name == CSceneExpeditionBuff::kName) {
                CVarSet::AddPointer(arguments, &Expedition());
            } else if (name == CSceneExpeditionGetFastReward::kName) {
                // The chapter goes first and the city second.
                CVarSet::AddInt(arguments, 301);
                CVarSet::AddInt(arguments, kCity);
            } else if (name != CSceneExpeditionEventResult::kName) {
                // The buff and camp windows get the event node's row too; this test looks only at
                // how windows close, not at what they show.
                CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(Row(kEvent)));
            }
            ASSERT_NE(Game()->Open(c.screen, arguments), nullptr);
            Game()->Wait(0.5f);
            if (back) {
                Kernel()->OnBackKey();
            } else {
                // A point near the screen's corner, away from the window.
                Game()->Touch(1, kTouchBegan, 5.0f, 5.0f);
                Game()->Touch(1, kTouchEnded, 5.0f, 5.0f);
            }
            Game()->Wait(0.5f);
            // After back the window must be gone whatever the table says; after a tap outside it
            // stays only where keeps is true.
            EXPECT_EQ(Game().IsOpen(c.screen), !back && c.keeps);
        }
    }
}

// The buff list from the board's button: the lasting buffs in their group
// above those of the next battle, numbered within their group; the groups
// take their title's share and their items, an empty one nothing.
TEST_F(ExpeditionScreens, TheBuffListGroupsTheHeldBuffs) {
    struct SCase {
        const char* what;
        std::vector<int> held;
        std::vector<std::string> lasting;
        std::vector<std::string> nextBattle;
    };
    // Called while the table below is built, so it uses the harness from SetUp; the resulting
    // strings are copies and survive the Start of each case.
    const auto name = [this](int id) { return Game().Local(PublicMethod::Format("expedition_buff_%d", id)); };
    const SCase cases[] = {
        {"none", {}, {}, {}},
        {"both kinds", {1, 4, 2}, {"1. " + name(1), "2. " + name(2)}, {"1. " + name(4)}},
        {"one battle's only", {4}, {}, {"1. " + name(4)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
        // The held buffs are written straight into the saved data, after dropping those of the
        // case before. For {1, 4, 2}, buffs 1 and 2 become entries 1 and 2 of the lasting group,
        // and 4 starts again at 1 in the other.
        Expedition().GetArgs().clear_buff();
        for (int id : c.held) Expedition().GetArgs().add_buff(id);
        ASSERT_NE(OpenBoard(), nullptr);
        ASSERT_TRUE(Game().Press("btn_buff"));
        ASSERT_EQ(TopName(), CSceneExpeditionBuff::kName);
        const CElement* lasting = Game()->Find("group_buff1");
        const CElement* next = Game()->Find("group_buff0");
        ASSERT_NE(lasting, nullptr);
        ASSERT_NE(next, nullptr);
        // Indexed by the digit in the group's name: 1 for the lasting buffs, 0 for those of the
        // next battle.
        int heights[2] = {0, 0};
        const struct {
            const CElement* group;
            const std::vector<std::string>* texts;
            int index;
        } groups[] = {{lasting, &c.lasting, 1}, {next, &c.nextBattle, 0}};
        for (const auto& group : groups) {
            auto* items = dynamic_cast<CRepeater*>(group.group->FindElement("rpt_items"));
            ASSERT_NE(items, nullptr);
            ASSERT_EQ(items->GetItemCount(), static_cast<int>(group.texts->size()));
            for (int i = 0; i < items->GetItemCount(); ++i)
                EXPECT_EQ(Text(items->GetItem(i), "lbl_buff"), (*group.texts)[static_cast<size_t>(i)]);
            const CElement* title = group.group->FindElement("group_title");
            EXPECT_EQ(title->IsVisible(), !group.texts->empty());
            // The expected height comes from the title and item sizes actually laid out, so the
            // check does not depend on the screen file's numbers; the two calls at the end fix the
            // formula itself.
            const int height = CSceneExpeditionBuff::GroupHeight(title->GetHeight(), items->GetItemHeight(),
                                                                 items->GetItemCount());
            EXPECT_EQ(group.group->GetHeight(), static_cast<float>(height));
            heights[group.index] = height;
        }
        // The lower group is pushed down by exactly the upper one's height, so with no lasting
        // buffs the margin is 0 and no gap remains.
        EXPECT_EQ(next->GetMargin().top, static_cast<float>(heights[1])) << "below the lasting ones";
        EXPECT_EQ(Game()->Find("group_sclv")->GetHeight(), static_cast<float>(heights[0] + heights[1]));
        Kernel()->OnBackKey();
        Game()->Wait(0.5f);
        EXPECT_EQ(TopName(), CSceneExpedition::kName);
    }
    // Two items of 48 under a title of 40 come to 128, not the plain sum of 136, so the title does
    // not simply add its full height. Without items the result is 0, title included.
    EXPECT_EQ(CSceneExpeditionBuff::GroupHeight(40.0f, 48.0f, 2), 128);
    EXPECT_EQ(CSceneExpeditionBuff::GroupHeight(40.0f, 48.0f, 0), 0);
}

// A heal buff (Type 4) chosen on a buff node raises the living generals
// only, and no more than full strength; it is spent, not held.
TEST_F(ExpeditionScreens, AHealChosenOnABuffNodeRaisesTheLivingOnly) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    // One general close to full, one fallen and one in between, to cover the cap, the exclusion
    // and the plain sum: 0.9 + 0.2 stops at 1.0, 0 stays 0, and 0.5 + 0.2 gives 0.7.
    Join({0.9f, 0.0f, 0.5f});
    PassStart();
    ASSERT_TRUE(Entity().EnterNode(kCity, kBuff));
    pb::ExpeditionNodeArgs* node = Expedition().FindNode(kBuff);
    // The offers are replaced after entering the node, so the choice is known. The heal goes first
    // because the first offer is preselected and the test confirms without touching anything.
    node->clear_listbuff();
    node->add_listbuff(3);
    node->add_listbuff(1);
    ASSERT_NE(OpenBoard(), nullptr);
    // No tap is needed: the board brings up a choice that is still open by itself.
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CSceneExpeditionSelectBuff::kName); }, 60));
    Game()->Wait(0.3f);
    ASSERT_TRUE(Game().Press("btn_confirm"));
    EXPECT_FLOAT_EQ(Rate(0), 1.0f) << "0.9 + 0.2, kept at full";
    EXPECT_FLOAT_EQ(Rate(1), 0.0f) << "the fallen stay fallen";
    EXPECT_FLOAT_EQ(Rate(2), 0.7f);
    EXPECT_FALSE(Expedition().HasBuff(3));
    EXPECT_EQ(State(kBuff), CEntityExpedition::kPassed);
}

// The camp from its node's tap. Tending the wounded (choice 2) gives every
// living general a tenth, kept at full; reviving (choice 1) lists every
// general weakest first, and the one confirmed returns at full strength.
// Either passes the camp, and a restart keeps it.
TEST_F(ExpeditionScreens, TheCampRevivesOneOrTendsTheLiving) {
    struct SCase {
        const char* what;
        int choice;
        int pick;  // on the revive list
        std::vector<float> before;
        std::vector<float> after;
    };
    // Picks count in the revive list, sorted weakest first, while before and after follow the
    // order of joining. With 0.95, 0 and 0.5, pick 0 is the second general and pick 1 the third.
    // Tending adds 0.1: 0.95 stops at 1.0 and 0.5 becomes 0.6.
    const SCase cases[] = {
        {"tend the wounded", 2, -1, {0.95f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.6f}},
        {"revive the fallen", 1, 0, {0.95f, 0.0f, 0.5f}, {0.95f, 1.0f, 0.5f}},
        {"revive a living general", 1, 1, {0.95f, 0.0f, 0.5f}, {0.95f, 0.0f, 1.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
        // The case before left the camp passed in the saved profile, so the nodes are reset before
        // ReachCamp walks them again.
        Expedition().Reset();
        Join(c.before);
        ReachCamp();
        ASSERT_NE(OpenBoard(), nullptr);
        Tap(Node(kCamp));
        ASSERT_EQ(TopName(), CSceneExpeditionReviveChoice::kName);
        auto* choice = dynamic_cast<CSceneExpeditionReviveChoice*>(Game()->Top());
        // Reviving is preselected, so for choice 1 the press below lands on the option already
        // picked and must leave it picked.
        EXPECT_EQ(choice->GetChoice(), 1);
        EXPECT_EQ(Image(Game()->Find("btn_revive_1"), "img_item"), "expedition_buff_itembg2.png");
        ASSERT_TRUE(Game().Press(PublicMethod::Format("btn_revive_%d", c.choice)));
        EXPECT_EQ(choice->GetChoice(), c.choice);
        EXPECT_EQ(Image(Game()->Find(PublicMethod::Format("btn_revive_%d", c.choice)), "img_item"),
                  "expedition_buff_itembg2.png");
        ASSERT_TRUE(Game().Press("btn_select_revive"));
        // Tending takes effect on this button alone; reviving goes on to the list of generals and
        // takes effect only on its confirm.
        if (c.choice == 1) {
            ASSERT_EQ(TopName(), CSceneExpeditionRevive::kName);
            auto* revive = dynamic_cast<CSceneExpeditionRevive*>(Game()->Top());
            ASSERT_NE(revive, nullptr);
            CRepeater* cards = List("rpt_generals");
            ASSERT_EQ(cards->GetItemCount(), 3);
            // The label shows the strength as a percentage, which makes the sorting visible.
            const char* shown[] = {"0%", "50%", "95%"};
            for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(cards->GetItem(i), "lbl_name"), shown[i]) << i;
            EXPECT_EQ(Image(cards->GetItem(0), "img_name"), "general_name_bg_sel.png");
            Tap(cards->GetItem(c.pick)->FindElement("btn_general_head"));
            EXPECT_EQ(revive->GetSelected(), c.pick);
            EXPECT_EQ(Image(cards->GetItem(c.pick), "img_name"), "general_name_bg_sel.png");
            ASSERT_TRUE(Game().Press("btn_confirm"));
        }
        // Confirming in the list closes the choice window underneath as well.
        EXPECT_FALSE(Game().IsOpen(CSceneExpeditionReviveChoice::kName));
        EXPECT_FALSE(Game().IsOpen(CSceneExpeditionRevive::kName));
        EXPECT_EQ(TopName(), CSceneExpedition::kName);
        EXPECT_EQ(State(kCamp), CEntityExpedition::kPassed);
        EXPECT_EQ(NodeImage(kGuardian), "expedition_node_5_1.png") << "the board heard of it";
        // Nothing here asks for a save, so this also checks that the camp's result is stored
        // without one. Pointers to the windows above are dead from this line on.
        Start();
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(Rate(static_cast<int>(i)), c.after[i]) << "after the restart, general " << i;
        EXPECT_EQ(State(kCamp), CEntityExpedition::kPassed);
    }
}

// The revive list of an expedition without generals is empty, and its
// confirm does nothing; cancel goes back to the choice.
TEST_F(ExpeditionScreens, TheReviveListWithoutGeneralsConfirmsNothing) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    ReachCamp();
    ASSERT_NE(OpenBoard(), nullptr);
    Tap(Node(kCamp));
    ASSERT_TRUE(Game().Press("btn_select_revive"));
    ASSERT_EQ(TopName(), CSceneExpeditionRevive::kName);
    auto* revive = dynamic_cast<CSceneExpeditionRevive*>(Game()->Top());
    EXPECT_EQ(List("rpt_generals")->GetItemCount(), 0);
    // Called directly to see the refusal in its return value; the window must then still be on
    // top.
    EXPECT_FALSE(revive->Confirm());
    EXPECT_EQ(TopName(), CSceneExpeditionRevive::kName);
    ASSERT_TRUE(Game().Press("btn_close"));
    EXPECT_EQ(TopName(), CSceneExpeditionReviveChoice::kName);
    // The camp is entered but not passed, so opening and cancelling the list has not used it up.
    EXPECT_EQ(State(kCamp), CEntityExpedition::kEntered);
}

// The week's quick reward of an expedition won before: the chapter's reward
// in order (fragments, gold, medals, other items, generals), taken once a
// week per city; a restart keeps it taken, the next week offers it again.
TEST_F(ExpeditionScreens, TheQuickRewardIsTakenOnceAWeek) {
    const int chapter = 301;
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    // Set by hand, since the quick reward is only for an expedition won before and no battle is
    // fought here.
    Expedition().GetArgs().set_haveeverfinished(true);
    const auto open = [this](std::vector<int> arguments) {
        CVarSet values;
        // The values are passed on in order, chapter before city, and a short list simply leaves
        // the later one out.
        for (int value : arguments) CVarSet::AddInt(values, value);
        auto* screen = dynamic_cast<CSceneExpeditionGetFastReward*>(
            Game()->Open(CSceneExpeditionGetFastReward::kName, values));
        Game()->Wait(0.3f);
        return screen;
    };
    // Ways in that serve nothing: a list left empty and the button off.
    struct SEmpty {
        const char* what;
        std::vector<int> arguments;
    };
    const SEmpty empties[] = {{"no city", {chapter}},
                              {"a chapter of another kind", {1, kCity}},
                              {"a city without an expedition", {chapter, 1001}},
                              {"no such chapter", {9999, kCity}}};
    for (const SEmpty& c : empties) {
        SCOPED_TRACE(c.what);
        auto* screen = open(c.arguments);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(List("rpt_items")->GetItemCount(), 0);
        EXPECT_FALSE(Game()->Find("btn_get_reward")->IsEnabled());
        // Taking the reward is also refused when called past the disabled button, so the rule does
        // not rest on the button alone.
        EXPECT_FALSE(screen->TakeReward());
        Game()->GetManager()->CloseScene(CSceneExpeditionGetFastReward::kName);
        Game()->Wait(0.3f);
    }

    CCorps* corps = GetCurrentCorps(Kernel());
    // Noted before the reward so that the gain can be checked as a difference.
    const int gold = corps->GetGold();
    ASSERT_NE(open({chapter, kCity}), nullptr);
    CRepeater* cells = List("rpt_items");
    ASSERT_EQ(cells->GetItemCount(), 3);
    // The order of the cells matters as well as their contents. The 800 in the first cell is the
    // same amount by which the corps' gold must rise below.
    const struct {
        int item;
        const char* count;
    } expected[] = {{1002, "800"}, {1001, "30"}, {1101, "2"}};
    for (int i = 0; i < 3; ++i) {
        const CElement* box = PublicMethod::FindChild(cells->GetItem(i), "gbox_item");
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(PublicMethod::FindChild(box, "btn_get_item")->GetTag(), expected[i].item) << i;
        EXPECT_EQ(PublicMethod::FindChild(box, "lbl_count")->GetText(), expected[i].count) << i;
    }
    EXPECT_EQ(Game().TextOf("lbl_window_title"), Game().Local("expedition_1004"));
    ASSERT_TRUE(Game()->Find("btn_get_reward")->IsEnabled());
    ASSERT_TRUE(Game().Press("btn_get_reward"));
    EXPECT_FALSE(Game().IsOpen(CSceneExpeditionGetFastReward::kName));
    EXPECT_EQ(corps->GetGold(), gold + 800);
    EXPECT_TRUE(Entity().IsWeekFastRewardTaken(kCity));
    // The entity itself refuses a second claim, without the window being involved.
    EXPECT_FALSE(Entity().ClaimWeekFastReward(kCity)) << "once a week";
    // A second city's expedition is opened only to show that the taken mark belongs to one city.
    ASSERT_NE(Entity().OpenExpedition(1006), nullptr);
    EXPECT_FALSE(Entity().IsWeekFastRewardTaken(1006)) << "each city has its own";

    Start();
    EXPECT_TRUE(Entity().IsWeekFastRewardTaken(kCity)) << "kept across a restart";
    auto* again = open({chapter, kCity});
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Game()->Find("btn_get_reward")->IsEnabled());
    EXPECT_FALSE(again->TakeReward());
    // The corps is fetched again because the earlier pointer belonged to the harness that Start
    // destroyed; the gold must show one reward, not two.
    EXPECT_EQ(GetCurrentCorps(Kernel())->GetGold(), gold + 800);
    Game()->GetManager()->CloseScene(CSceneExpeditionGetFastReward::kName);
    Game()->Wait(0.3f);

    // The week's rollover resets the expedition and offers the reward again.
    m_clock += CEntityExpedition::kWeekLength;
    // The server's time is passed on explicitly, since changing m_clock alone does not move it. A
    // step of one whole week lands in the following week from any starting moment, and RefreshWeek
    // then makes the entity act on it.
    Kernel()->SetServerTime(m_clock);
    Entity().RefreshWeek();
    EXPECT_FALSE(Entity().IsWeekFastRewardTaken(kCity));
    // The win outlasts the weekly reset, which is why the reward can be offered again without
    // another victory.
    EXPECT_TRUE(Entity().IsComplete(kCity)) << "won once stays won";
    ASSERT_NE(open({chapter, kCity}), nullptr);
    EXPECT_TRUE(Game()->Find("btn_get_reward")->IsEnabled());
    // Or the board, to march it again.
    ASSERT_TRUE(Game().Press("btn_enter"));
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CSceneExpedition::kName); }, 600));
}

}  // namespace
