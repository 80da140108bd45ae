// The general's popup over the demo battle: each opener's form of the general,
// the assignment from the legion's picker, the tips and the refresh after a
// finished equipment command.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "RegisterEntityCreators.h"
#include "SceneEvent.h"
#include "battle/dialogs/CSceneGeneralBattleInfo.h"
#include "battle/dialogs/CSceneGeneralBattleSelect.h"
#include "battle_screens/AllScreensFixture.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleRogueCommands.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// The player's legion without a general, on a field beside the capital.
constexpr int kPlainLegionArea = 102;
// Used only as a key into the general table. The tip tests need this row to have NeedShowDesc set,
// a body text with "northern marches" in it, and a skill whose description holds a green figure.
constexpr int kLedGeneral = 1001;

// Tests reach the popup mostly through Open, which passes a CVarSet whose first value is the mode.
// Each test gets its own fixture object, so changes made to the demo battle's generals are not
// undone by hand.
class GeneralBattleInfoTest : public AllScreensFixture {
protected:
    void SetUp() override {
        // Assigned before StartWithAllScreens, since the creators have to be known by the time the
        // fixture starts the kernel and the battle.
        m_moreCreators = [](CEntityFactory& factory) {
            RegisterEntityCreators(factory);
            factory.Register<CUserSystem>("UserSystem");
            factory.Register<CUserActionSystem>("UserActionSystem");
        };
        StartWithAllScreens();
        // Leaving SetUp by a skip or a fatal failure keeps gtest from running the test body, so
        // the tests can use the harness without checking for a device again.
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        // Attached before the test body starts, so that commands a test causes are noted from its
        // first click on. Pushed counts them by type.
        Controller()->AddObserver(&m_commands);
    }

    CBattleAreaInfo* Area(int id) const { return Battle()->GetArea(id); }
    // The row belongs to the data tables and is handed out as a bare pointer; an unknown id gives
    // null.
    const SGeneralSetting* Row(int id) const {
        const auto& rows = Kernel()->GetDataSystem()->GetGeneralTable().Map;
        const auto found = rows.find(id);
        return found != rows.end() ? found->second : nullptr;
    }
    // Takes the first match in area order: an area of the player's faction whose legion has a
    // general. A null result means that the demo battle lacks such a legion, and the callers
    // assert on it.
    CBattleGeneralInfo* LedGeneral() const {
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            // The area list may hold null entries. A null area leaves legion null, so the
            // condition below stops before it reads the area's faction.
            CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
            if (legion != nullptr && area->GetFaction() == Battle()->GetPlayerFaction() &&
                legion->GetGeneralInfo() != nullptr)
                return legion->GetGeneralInfo();
        }
        return nullptr;
    }
    // A general of the player's faction, free or placed as asked.
    CBattleFactionInfo::SGeneral* FactionGeneral(bool locked) const {
        // The raw pointer is taken from a smart pointer in the faction's list, so the list goes on
        // owning the record and a caller must not delete it.
        for (const auto& general : Battle()->GetPlayerFaction()->GetGeneralList())
            if (general->Locked == locked) return general.get();
        return nullptr;
    }
    // The result is null when the scene did not open or is of another type. Only one step is made
    // afterwards, which is less than the popup's ready time; the body tip test relies on that.
    CSceneGeneralBattleInfo* Open(const CVarSet& arguments) {
        auto* info = dynamic_cast<CSceneGeneralBattleInfo*>(
            m_harness->Open(CSceneGeneralBattleInfo::kName, arguments));
        m_harness->Step();
        return info;
    }
    // False both for a hidden element and for a name that is not found, so a false result does not
    // prove that the element exists.
    bool Shown(const char* name) const {
        const CElement* element = m_harness->Find(name);
        return element != nullptr && element->IsVisible();
    }
    // Counts over the whole log and not since the last call, so a test that expects 1 must not
    // have caused a command of that type earlier.
    int Pushed(int type) const {
        return static_cast<int>(std::count(CommandLog().begin(), CommandLog().end(), type));
    }
    // A missing label and an empty one both give an empty string, which makes the text search in
    // the caller fail instead of crashing.
    std::string TipText() const {
        const auto* label = dynamic_cast<const CLabel*>(m_harness->Find("lbl_name"));
        return label != nullptr ? label->GetText() : std::string();
    }
};

TEST_F(GeneralBattleInfoTest, EachModeTakesItsFormOfTheGeneralAndTooFewArgumentsLeaveTheTabs) {
    CBattleGeneralInfo* led = LedGeneral();
    CBattleFactionInfo::SGeneral* free = nullptr;
    CBattleFactionInfo::SGeneral* placed = nullptr;
    for (const auto& general : Battle()->GetPlayerFaction()->GetGeneralList()) {
        // Generals already in service are passed over, because the cases need two records whose
        // Locked flag the test decides itself.
        if (general->Locked) continue;
        if (free == nullptr) {
            free = general.get();
        } else if (placed == nullptr) {
            placed = general.get();
        }
    }
    ASSERT_NE(led, nullptr);
    ASSERT_NE(free, nullptr);
    ASSERT_NE(placed, nullptr) << "the demo player needs two free generals";
    // Marks the second record as in service only after both were picked. The two mode 1 cases with
    // an area then differ in this flag alone, and with it in whether the recruit button shows.
    placed->Locked = true;
    std::vector<CBankGeneralInfo*> bank;
    GetCurrentCorps(Kernel())->GetBanks().GetGeneralBank().GetGenerals(bank, false);
    ASSERT_FALSE(bank.empty());
    // Its address stands for a pointer of the wrong kind. The popup must turn it down by not
    // finding it among the known objects, since reading an int as a general would be undefined.
    int stray = 0;
    using TFill = std::function<void(CVarSet&)>;
    // In each case the first argument is the mode and the second names the general. Mode 1 also
    // needs an area, and mode 3 can take a tab number as its third value.
    const struct {
        const char* name;
        TFill fill;
        int shownId;  // 0: only the tabs
        bool recruit;
        int tab;
    } cases[] = {
        {"a row",
         [&](CVarSet& a) {
             // The cast only drops const so that the row fits the argument list's untyped pointer;
             // the table row is not meant to be changed through it.
             CVarSet::AddInt(a, 0);
             CVarSet::AddPointer(a, const_cast<SGeneralSetting*>(Row(1002)));
         },
         1002, false, 0},
        {"a row by its id",
         [&](CVarSet& a) {
             // The same mode takes a number in place of the pointer and must end at the same row,
             // 1002.
             CVarSet::AddInt(a, 0);
             CVarSet::AddInt(a, 1002);
         },
         1002, false, 0},
        {"a pointer that is no row",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 0);
             CVarSet::AddPointer(a, &stray);
         },
         0, false, 0},
        {"a free record to place",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 1);
             CVarSet::AddPointer(a, free);
             CVarSet::AddPointer(a, Area(kPlainLegionArea));
         },
         free->Args.id(), true, 0},
        {"a record to place without its area",
         [&](CVarSet& a) {
             // The record is the one that works in the case before, so the absent area is the only
             // reason for the popup to show nothing but its tabs.
             CVarSet::AddInt(a, 1);
             CVarSet::AddPointer(a, free);
         },
         0, false, 0},
        {"a placed record",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 1);
             CVarSet::AddPointer(a, placed);
             CVarSet::AddPointer(a, Area(kPlainLegionArea));
         },
         placed->Args.id(), false, 0},
        {"a bank general",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 2);
             CVarSet::AddPointer(a, bank.front());
         },
         bank.front()->GetGeneralId(), false, 0},
        {"a faction record",
         [&](CVarSet& a) {
             // Mode 2 takes a bank general or a faction record. The record here is free, yet no
             // recruit button is expected, because this mode names no area to place it in.
             CVarSet::AddInt(a, 2);
             CVarSet::AddPointer(a, free);
         },
         free->Args.id(), false, 0},
        {"a battle general on its rank tab",
         [&](CVarSet& a) {
             // The third value, 2, opens the rank tab at once, so the rank body has to be visible
             // and the base body hidden.
             CVarSet::AddInt(a, 3);
             CVarSet::AddPointer(a, led);
             CVarSet::AddInt(a, 2);
         },
         led->GetGeneralId(), false, 2},
        {"a battle general that is not in the battle",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 3);
             CVarSet::AddPointer(a, &stray);
         },
         0, false, 0},
        {"no expedition general",
         [&](CVarSet& a) {
             // A bank general is a valid object but not an expedition's general, so mode 4 has to
             // refuse it just as mode 3 refuses the stray pointer.
             CVarSet::AddInt(a, 4);
             CVarSet::AddPointer(a, bank.front());
         },
         0, false, 0},
        {"a row tried on",
         [&](CVarSet& a) {
             CVarSet::AddInt(a, 5);
             CVarSet::AddPointer(a, const_cast<SGeneralSetting*>(Row(1001)));
         },
         1001, false, 0},
        {"an unknown mode",
         [&](CVarSet& a) {
             // The general is a good one for mode 3, which leaves the mode number 9 as the only
             // thing wrong.
             CVarSet::AddInt(a, 9);
             CVarSet::AddPointer(a, led);
         },
         0, false, 0},
        {"the general's id alone", [&](CVarSet& a) { CVarSet::AddInt(a, 1001); }, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVarSet arguments;
        c.fill(arguments);
        CSceneGeneralBattleInfo* info = Open(arguments);
        ASSERT_NE(info, nullptr);
        auto* tabs = dynamic_cast<CRepeater*>(m_harness->Find("rpt_tab"));
        ASSERT_NE(tabs, nullptr);
        // Checked before the cases part ways: the tabs are filled even when the arguments name no
        // general.
        EXPECT_EQ(tabs->GetItemCount(), CSceneGeneralBattleInfo::kTabs);
        const bool shown = c.shownId > 0;
        ASSERT_EQ(Shown("gbox_general_info"), shown);
        if (shown) {
            const CGeneralInfo* general = info->GetGeneral();
            // The popup may hold a built general or only a table row, depending on the mode. The
            // row is read only when there is no general, and in both forms the id must be the
            // expected one.
            const int id = general != nullptr ? general->GetGeneralId() : info->GetShownSetting()->Id;
            EXPECT_EQ(id, c.shownId);
            EXPECT_EQ(info->GetTab(), c.tab);
            EXPECT_EQ(Shown("gbox_base_info"), c.tab == 0);
            EXPECT_EQ(Shown("gbox_rank_info"), c.tab == 2);
            auto* skills = dynamic_cast<CRepeater*>(m_harness->Find("rpt_skills"));
            ASSERT_NE(skills, nullptr);
            EXPECT_GT(skills->GetItemCount(), 0);
        } else {
            // A refused argument must leave every tab's body and the button hidden, not just the
            // box around them.
            for (const char* body :
                 {"gbox_base_info", "gbox_extra_info", "gbox_rank_info", "btn_general_recruit"})
                EXPECT_FALSE(Shown(body)) << body;
        }
        EXPECT_EQ(Shown("btn_general_recruit"), c.recruit);
        // The popup is closed and given time to go, so that the next case opens it anew with its
        // own arguments and finds no elements left from this one.
        m_harness->GetManager()->CloseScene(CSceneGeneralBattleInfo::kName);
        m_harness->Wait(0.3f);
    }
}

TEST_F(GeneralBattleInfoTest, AnExpeditionGeneralShowsItsRecordedTroopLevel) {
    auto* entity = dynamic_cast<CEntityExpedition*>(Kernel()->GetEntity(CEntityExpedition::kName));
    ASSERT_NE(entity, nullptr);
    constexpr int kExpeditionCity = 1004;
    CExpedition* expedition = entity->OpenExpedition(kExpeditionCity);
    ASSERT_NE(expedition, nullptr);
    // The opened expedition is also made the current one, with the same city id, before the popup
    // is asked for one of its generals.
    entity->SetCurrentExpeditionId(kExpeditionCity);
    CBattleFactionInfo::SGeneral* record = FactionGeneral(false);
    ASSERT_NE(record, nullptr);
    // The level is read from the first troop row further down, so the record needs at least one
    // troop before it is copied into the expedition.
    if (record->Args.troopids_size() == 0) record->Args.add_troopids(11101);
    CExpeditionGeneral& general = expedition->AddGeneral(Battle()->GetData(), record->Args);
    // AddGeneral returns a reference to the expedition's own entry, so the level set here is what
    // the popup finds through the pointer.
    general.troopLevel = 7;
    CVarSet arguments;
    CVarSet::AddInt(arguments, 4);
    CVarSet::AddPointer(arguments, &general);
    CSceneGeneralBattleInfo* info = Open(arguments);
    ASSERT_NE(info, nullptr);
    // Compares addresses: the popup has to show the general held by the expedition entry, not the
    // faction's record or a copy.
    EXPECT_EQ(info->GetGeneral(), &general.general);
    auto* troops = dynamic_cast<CRepeater*>(m_harness->Find("rpt_troop"));
    ASSERT_NE(troops, nullptr);
    const auto* level = dynamic_cast<const CLabel*>(troops->GetItem(0)->FindElement("lbl_troop_level"));
    ASSERT_NE(level, nullptr);
    // Looks for the digit alone, so the wording around the level can change without breaking the
    // test.
    EXPECT_NE(level->GetText().find('7'), std::string::npos) << level->GetText();
}

TEST_F(GeneralBattleInfoTest, DetailsFromTheLegionPickerAssignTheGeneralAndCloseBoth) {
    CBattleLegionInfo* legion = Area(kPlainLegionArea)->GetLegion();
    ASSERT_NE(legion, nullptr);
    // The legion must start without a general, or the check at the end would not show that the
    // assignment did anything.
    ASSERT_EQ(legion->GetGeneralInfo(), nullptr);
    // The area is selected directly and the click is raised by the button's name, so this test
    // does not depend on where the area lies on the screen.
    m_hud->GetMap()->SetSelectedArea(Area(kPlainLegionArea));
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_func_8");
    m_harness->Wait(0.5f);
    ASSERT_NE(m_harness->GetManager()->FindScene(CSceneGeneralBattleSelect::kName), nullptr);
    // The first card's Details: a free general, offered for the legion's area.
    ASSERT_TRUE(m_harness->Click("btn_general_info"));
    m_harness->Wait(0.4f);
    auto* info = dynamic_cast<CSceneGeneralBattleInfo*>(m_harness->Top());
    ASSERT_NE(info, nullptr);
    // Mode and area are what the picker passed on; without the area the popup could not offer the
    // recruit button.
    EXPECT_EQ(info->GetMode(), 1);
    EXPECT_EQ(info->GetArea(), Area(kPlainLegionArea));
    ASSERT_TRUE(Shown("btn_general_recruit"));
    // Read before the click on recruit, because that click leads to the popup closing and its
    // general should not be asked for afterwards.
    const int id = info->GetGeneral()->GetGeneralId();
    Shoot("general_battle_info_recruit");
    ASSERT_TRUE(m_harness->Click("btn_general_recruit"));
    // Checked before any waiting: the command is pushed within the click itself, and exactly once.
    EXPECT_EQ(Pushed(CBattleAssignGeneralCommand::kType), 1);
    m_harness->Wait(0.5f);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneGeneralBattleInfo::kName), nullptr);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneGeneralBattleSelect::kName), nullptr);
    // The legion pointer from the start is still used, since the assignment gives the same legion
    // a general and does not put a new legion on the area.
    ASSERT_NE(legion->GetGeneralInfo(), nullptr);
    EXPECT_EQ(legion->GetGeneralId(), id);
}

TEST_F(GeneralBattleInfoTest, TheBodyTipWaitsAFewTenthsOfASecond) {
    const SGeneralSetting* row = Row(kLedGeneral);
    ASSERT_NE(row, nullptr);
    // If the row did not ask for its description, the missing tip in the first half would say
    // nothing about the waiting time.
    ASSERT_TRUE(row->NeedShowDesc);
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(row));
    CSceneGeneralBattleInfo* info = Open(arguments);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsReady());
    // The first click comes before the popup is ready and must be dropped altogether, not kept
    // until later: no tip may exist after the step.
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_general_body_photo");
    m_harness->Step();
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneTip::kName), nullptr);
    // This wait comes on top of the step made in Open and the one after the first click, so the
    // full ready time has passed by the next check.
    m_harness->Wait(CSceneGeneralBattleInfo::kReadyTime);
    ASSERT_TRUE(info->IsReady());
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_general_body_photo");
    m_harness->Step();
    ASSERT_NE(m_harness->GetManager()->FindScene(CSceneTip::kName), nullptr);
    EXPECT_NE(TipText().find("northern marches"), std::string::npos) << TipText();
}

TEST_F(GeneralBattleInfoTest, AnEquipmentCommandFinishedRefreshesTheSkillsAndNoOtherDoes) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    CVarSet::AddPointer(arguments, led);
    ASSERT_NE(Open(arguments), nullptr);
    auto* skills = dynamic_cast<CRepeater*>(m_harness->Find("rpt_skills"));
    ASSERT_NE(skills, nullptr);
    const int count = skills->GetItemCount();
    ASSERT_GT(count, 0);
    // Neither command is pushed. They serve only as the data of the event raised below, and as
    // locals they outlive each call that receives them.
    CBattleTakeOnEquipmentCommand takeOn(*Controller(), &led->GetLegion(), 0);
    CBattleAssignGeneralCommand other(*Controller(), Area(kPlainLegionArea), led->GetGeneralId());
    const struct {
        IBattleCommand* command;
        // The expected number of skill rows after the event. The command that must not refresh
        // comes first and leaves 0; the equipment command brings back the full count.
        int items;
    } cases[] = {{&other, 0}, {&takeOn, count}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->GetType());
        // Emptying the list makes a refresh visible. With 3 skills, for instance, the list goes
        // from 3 to 0, stays at 0 after the assign command and returns to 3 after the equipment
        // one.
        skills->SetItemCount(0, true);
        RaiseSceneEvent("FinishCommand", c.command);
        EXPECT_EQ(skills->GetItemCount(), c.items);
    }
}

TEST_F(GeneralBattleInfoTest, AnEquipmentSlotPastTheTitleNamesTheTitleThatOpensIt) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    ASSERT_NE(led->GetTitle(), nullptr);
    // Slots are numbered from 0, so the count of open slots is also the index of the first closed
    // one. With a count of 2, slots 0 and 1 are open and gbox_equip_2 is clicked.
    const int open = led->GetTitle()->EquipmentCount;
    // The highest slot index is 3, so a count of 4 would leave no closed slot to click.
    ASSERT_LT(open, 4) << "the demo's led general has every slot open";
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    CVarSet::AddPointer(arguments, led);
    CVarSet::AddInt(arguments, 1);
    ASSERT_NE(Open(arguments), nullptr);
    ASSERT_TRUE(Shown("gbox_extra_info"));
    ASSERT_TRUE(m_harness->Click("gbox_equip_" + std::to_string(open) + "/btn_equip"));
    ASSERT_NE(m_harness->GetManager()->FindScene(CSceneTip::kName), nullptr);
    const auto* label = dynamic_cast<const CLabel*>(m_harness->Find("lbl_name"));
    const std::string text = label != nullptr ? label->GetText() : std::string();
    EXPECT_NE(text.find("title"), std::string::npos) << text;
}

TEST_F(GeneralBattleInfoTest, TheTierTipLightsTheTiersTheGeneralsSetReaches) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    std::vector<const SEquipmentTierSetting*> tiers;
    Kernel()->GetDataSystem()->GetAllEquipmentTiers(tiers);
    ASSERT_GE(tiers.size(), 2u);
    // May be null when the general's equipment forms no set. No tier counts as reached then, and
    // every row is expected grey.
    const SEquipmentTierSetting* suit = led->GetEquipmentSuit();
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    CVarSet::AddPointer(arguments, led);
    CVarSet::AddInt(arguments, 1);
    ASSERT_NE(Open(arguments), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_equip_tier"));
    ASSERT_NE(m_harness->GetManager()->FindScene(CSceneTip::kName), nullptr);
    auto* rows = dynamic_cast<CRepeater*>(m_harness->Find("rpt_tier"));
    ASSERT_NE(rows, nullptr);
    // One row for each tier, in the order of the data system's list; the loop relies on this to
    // pair row i with tier i.
    ASSERT_EQ(rows->GetItemCount(), static_cast<int>(tiers.size()));
    bool grey = false;
    for (size_t i = 0; i < tiers.size(); ++i) {
        SCOPED_TRACE(tiers[i]->Id);
        const CElement* label = rows->GetItem(static_cast<int>(i))->FindElement("lbl_desc");
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->GetText().find(std::to_string(tiers[i]->Level)), std::string::npos)
            << label->GetText();
        // Compared by level, with the suit's own level included. A suit of level 2 against tiers
        // 1, 2 and 3 lights the first two and leaves the third grey.
        const bool reached = suit != nullptr && tiers[i]->Level <= suit->Level;
        // (205, 219, 222) when reached, (120, 120, 120) otherwise, packed ABGR.
        EXPECT_EQ(label->GetColor(), reached ? 0xFFDEDBCDu : 0xFF787878u);
        // Remembers whether at least one row was grey, so that the check after the loop can tell
        // that the grey colour was really tested.
        grey = grey || !reached;
    }
    EXPECT_TRUE(grey) << "every tier is reached: the table shows no grey row";
    const CElement* form = m_harness->Top()->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(form->GetWidth(), 350.0f);
    // The form grows with its rows above a fixed 50. Three tiers with rows 20 high, for example,
    // give 50 + 20 * 3 = 110.
    EXPECT_FLOAT_EQ(form->GetHeight(), 50.0f + rows->GetItemHeight() * static_cast<float>(tiers.size()));
}

TEST_F(GeneralBattleInfoTest, TheRankTabLocksTheRowsAboveTheGeneralsRank) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    ASSERT_NE(led->GetRank(), nullptr);
    std::vector<const SGeneralRankSetting*> ranks;
    // Only the ranks of the general's own type are taken, as the tab lists just those, one row
    // each and in this order.
    Kernel()->GetDataSystem()->GetGeneralRanksOfType(led->GetRank()->Type, ranks);
    ASSERT_GE(ranks.size(), 2u);
    for (const SGeneralRankSetting* rank : ranks) {
        SCOPED_TRACE(rank->Level);
        // Changes the battle's general itself, so the same general is shown once at each rank. It
        // keeps the last one, which nothing after the loop reads.
        led->SetRankId(rank->Id);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 3);
        CVarSet::AddPointer(arguments, led);
        CVarSet::AddInt(arguments, 2);
        ASSERT_NE(Open(arguments), nullptr);
        auto* rows = dynamic_cast<CRepeater*>(m_harness->Find("rpt_rank"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), static_cast<int>(ranks.size()));
        for (size_t i = 0; i < ranks.size(); ++i) {
            // The general's own rank counts as open. With levels 1, 2 and 3 and the general at 2,
            // only the row of level 3 carries the lock and the mask.
            const bool above = ranks[i]->Level > rank->Level;
            EXPECT_EQ(rows->GetItem(static_cast<int>(i))->FindElement("img_rank_lock")->IsVisible(), above)
                << i;
            EXPECT_EQ(rows->GetItem(static_cast<int>(i))->FindElement("img_rank_mask")->IsVisible(), above)
                << i;
        }
        // Closing the popup makes the next round build its rows from the new rank instead of
        // leaving those of the previous one.
        m_harness->GetManager()->CloseScene(CSceneGeneralBattleInfo::kName);
        m_harness->Wait(0.3f);
    }
}

TEST_F(GeneralBattleInfoTest, ASkillTipMarksItsFigureGreenAndShowsNoColourCode) {
    const SGeneralSetting* row = Row(kLedGeneral);
    ASSERT_NE(row, nullptr);
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(row));
    ASSERT_NE(Open(arguments), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_skill"));
    ASSERT_NE(m_harness->GetManager()->FindScene(CSceneTip::kName), nullptr);
    const CElement* desc = m_harness->Find("lbl_desc");
    ASSERT_NE(desc, nullptr);
    // One green span, closed: "Attack [#04D013#+20%] for one round."
    const std::string text = desc->GetText();
    // In the sample text above, the span starts at index 7, after "Attack ", and the next search
    // begins at 8 so that it does not find the same span again.
    const size_t open = text.find("[#04D013#");
    ASSERT_NE(open, std::string::npos) << text;
    EXPECT_EQ(text.find("[#", open + 1), std::string::npos) << text;
    // Searched from the opening bracket on, so a bracket that stands earlier in the text cannot
    // pass for the end of the span.
    EXPECT_NE(text.find(']', open), std::string::npos) << text;
}

}  // namespace
