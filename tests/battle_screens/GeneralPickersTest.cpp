// The in-battle general pickers over the demo battle: a general chosen for a
// legion through the HUD's button goes to the legion, which then fights with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "RegisterEntityCreators.h"
#include "SceneEvent.h"
#include "battle/dialogs/CSceneGeneralBattleSelect.h"
#include "battle/dialogs/CSceneGeneralTroopBattleSelect.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle_screens/AllScreensFixture.h"
#include "builders/GeneralSort.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleLegionCommands.h"
#include "command/CBattleAttackCommand.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "data/TroopTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// The player's legion without a general, on a field beside the capital.
constexpr int kPlainLegionArea = 102;

// Tests drive the pickers in two ways: through the HUD's button with TapFunction, or by opening
// the scene with arguments they build. Taps on cards go through the touch tracker, so they also
// prove that the elements can be reached on screen.
class GeneralPickersTest : public AllScreensFixture {
protected:
    void SetUp() override {
        // The player's profile: the battle takes the player's generals from its bank.
        m_moreCreators = [](CEntityFactory& factory) {
            RegisterEntityCreators(factory);
            factory.Register<CUserSystem>("UserSystem");
            factory.Register<CUserActionSystem>("UserActionSystem");
        };
        StartWithAllScreens();
        // Comes before the controller is used. A skip or fatal failure here ends SetUp, and gtest
        // then leaves out the test body.
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        Controller()->AddObserver(&m_commands);
    }

    CBattleAreaInfo* Area(int id) const { return Battle()->GetArea(id); }
    // An empty name stands for no scene at all, so comparing it with a scene's name fails cleanly.
    std::string TopName() const {
        CSceneBase* top = m_harness->Top();
        return top != nullptr ? top->GetSceneName() : std::string();
    }
    int Pushed(int type) const {
        return static_cast<int>(std::count(CommandLog().begin(), CommandLog().end(), type));
    }
    // A tap on the area, then on the bar's button, which must be offered.
    void TapFunction(int areaId, int index) {
        // The asserts in this helper end only the helper and not the test that calls it, which is
        // why the caller goes on to check which scene is on top.
        TapArea(areaId);
        m_harness->Wait(0.3f);
        ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), Area(areaId));
        // The bar's buttons depend on the selected area, so the list is read only after the tap
        // has taken effect and the selection was checked.
        const std::vector<int> shown = m_hud->GetFunctionBar().GetShown();
        ASSERT_NE(std::find(shown.begin(), shown.end(), index), shown.end()) << "function " << index;
        ASSERT_TRUE(m_harness->Click("btn_func_" + std::to_string(index)));
        m_harness->Wait(0.4f);
    }
    // The card of the general in the picker's list; null when it is not listed.
    CElement* CardOf(int generalId) const {
        // The generals' list has to be on screen. Without it the cast gives null, the loop does
        // not run and the result is null, the same as for a general that is not listed.
        auto* cards = dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
            const CElement* head = cards->GetItem(i)->FindElement("btn_general_head");
            // Cards are told apart by the tag on the head button, which holds the general's id; a
            // card's position says nothing, since the order depends on the sort.
            if (head != nullptr && head->GetTag() == generalId) return cards->GetItem(i);
        }
        return nullptr;
    }
    // A tap at the element's screen centre, through the tracker and the kernel.
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        // The centre is the corner plus half the size: an element at x 100 with width 40 is
        // touched at x 120.
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        // The tracker registers the touch first and its result is passed to the kernel. Both
        // halves use the same point, so the kernel sees a tap and not a drag.
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }
};

// Global because the subscriber is a plain function without an object. The test sets it to 0
// before the tap, so that an event that never comes shows as 0.
int g_selectedGeneral = 0;
// The event carries the id in the pointer's own bits, so the pointer is turned back into a number
// and must not be dereferenced.
void NoteSelected(CKernel*, const char*, void* data, void*) {
    g_selectedGeneral = static_cast<int>(reinterpret_cast<intptr_t>(data));
}

TEST_F(GeneralPickersTest, AGeneralChosenForALegionCommandsItAndTheLegionFightsWithIt) {
    CBattleLegionInfo* legion = Area(kPlainLegionArea)->GetLegion();
    ASSERT_NE(legion, nullptr);
    // The demo legion has to start without a general, otherwise the assignment at the end would
    // not be this test's doing.
    ASSERT_EQ(legion->GetGeneralInfo(), nullptr);
    TapFunction(kPlainLegionArea, 8);
    ASSERT_EQ(TopName(), CSceneGeneralBattleSelect::kName);
    auto* picker = dynamic_cast<CSceneGeneralBattleSelect*>(m_harness->Top());
    ASSERT_NE(picker, nullptr);
    Shoot("general_battle_select");
    // Every general of the player's is listed; the one leading the veterans is marked in service.
    const CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    // Equal sizes, together with the lookup of each listed id in the loop, tie the list to the
    // faction's own generals.
    ASSERT_EQ(picker->GetList().size(), player->GetGeneralList().size());
    int free = 0;
    for (const CBankGeneralInfo* general : picker->GetList()) {
        const CBattleFactionInfo::SGeneral* record = player->FindGeneral(general->GetGeneralId());
        ASSERT_NE(record, nullptr);
        CElement* card = CardOf(general->GetGeneralId());
        ASSERT_NE(card, nullptr) << general->GetGeneralId();
        EXPECT_EQ(card->FindElement("img_used")->IsVisible(), record->Locked) << general->GetGeneralId();
        // Keeps the first general in list order that is not in service. The 0 it starts from means
        // that none was found, which the assert after the loop reports.
        if (!record->Locked && free == 0) free = general->GetGeneralId();
    }
    ASSERT_GT(free, 0) << "the demo player has no general free to assign";

    // A tap on the card shows its confirm button; the confirm commands the legion.
    ASSERT_TRUE(AddSceneEventSubscriber(CSceneGeneralBattleSelect::kSelectEvent, &NoteSelected, nullptr));
    g_selectedGeneral = 0;
    Tap(CardOf(free)->FindElement("btn_general_head"));
    // The card is looked up again after the tap, so the test does not depend on whether choosing a
    // general rebuilds the list.
    CElement* confirm = CardOf(free)->FindElement("btn_general_recruit");
    ASSERT_TRUE(confirm->IsVisible());
    Shoot("general_battle_select_chosen");
    Tap(confirm);
    // Taken off with the same event, function and data it was added with, before later scenes
    // could raise the event again and change the noted id.
    RemoveSceneEventSubscriber(CSceneGeneralBattleSelect::kSelectEvent, &NoteSelected, nullptr);
    EXPECT_EQ(g_selectedGeneral, free);
    // Exactly one command, checked right after the tap. Its effect on the legion is looked at only
    // after the wait below.
    EXPECT_EQ(Pushed(CBattleAssignGeneralCommand::kType), 1);
    m_harness->Wait(0.5f);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneGeneralBattleSelect::kName), nullptr);
    ASSERT_NE(legion->GetGeneralInfo(), nullptr);
    EXPECT_EQ(legion->GetGeneralId(), free);
    // The assignment also marks the faction's record as in service, which is what the picker shows
    // with img_used.
    EXPECT_TRUE(player->FindGeneral(free)->Locked);

    // The legion strikes an enemy next to it, led by its new general.
    ASSERT_TRUE(BackToHud());
    // The selection is cleared first, so that the tap selects the legion's area afresh instead of
    // acting on a selection left from the picker.
    m_hud->GetMap()->SetSelectedArea(nullptr);
    TapArea(kPlainLegionArea);
    m_harness->Wait(0.3f);
    // Takes the first area that its display marks as attackable, that holds a legion and that can
    // be tapped on screen. The marks belong to the current selection, so this search has to follow
    // the tap on the player's legion.
    CBattleAreaInfo* target = nullptr;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        const auto* display =
            area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
        if (target == nullptr && display != nullptr && display->IsAttackable() &&
            area->GetLegion() != nullptr && IsOnScreen(*area))
            target = area;
    }
    ASSERT_NE(target, nullptr) << "no enemy within the legion's reach";
    CBattleLegionInfo* enemy = target->GetLegion();
    // Read before the strike, as it is the only measure of the damage afterwards.
    const int strength = enemy->GetStrength();
    TapArea(target->GetId());
    // The tap only starts the order. The test runs up to 600 steps until the attack command is
    // logged, then lets the battle play until the HUD is back.
    ASSERT_TRUE(m_harness->StepUntil([this] { return Pushed(CBattleAttackCommand::kType) > 0; }, 600));
    ASSERT_TRUE(BackToHud(2400));
    EXPECT_EQ(legion->GetGeneralId(), free);
    // The enemy may have been wiped out. The pointer comparison comes first, so the old legion's
    // strength is read only while that legion still stands on the area.
    EXPECT_TRUE(target->GetLegion() != enemy || enemy->GetStrength() < strength);
}

// What a job's kind and a legion's troop type preset for the list's sort.
TEST(GeneralPickerPresets, AJobKindOrATroopTypePicksTheSort) {
    // Job kinds 1 to 4 map to the even options, 2 * (kind - 1): kind 3 gives 4. Anything outside
    // that range, such as 0, 5 or -1, falls back to 12.
    const struct {
        int jobKind;
        int option;
    } jobs[] = {{0, 12}, {1, 0}, {2, 2}, {3, 4}, {4, 6}, {5, 12}, {-1, 12}};
    for (const auto& c : jobs)
        EXPECT_EQ(CSceneGeneralBattleSelect::JobSortPreset(c.jobKind), c.option) << "job kind " << c.jobKind;
    constexpr int kRemembered = 9;
    // Types 1, 2, 4, 5 and 6 map to the odd options, 2 * type - 1: type 4 gives 7. Type 3 and the
    // values outside the range, 0 and 7, keep the option passed in.
    const struct {
        int type;
        int option;
    } troops[] = {{1, 1}, {2, 3},  {3, kRemembered}, {4, 7},
                  {5, 9}, {6, 11}, {0, kRemembered}, {7, kRemembered}};
    for (const auto& c : troops)
        EXPECT_EQ(CSceneGeneralBattleSelect::TroopSortPreset(c.type, kRemembered), c.option)
            << "troop type " << c.type;
}

// The expedition strength's colour steps at 25 % and above 75 %.
TEST(GeneralPickerPresets, AnExpeditionStrengthTakesTheColourOfItsBand) {
    using Picker = CSceneGeneralTroopBattleSelect;
    // Both limits belong to the lower band: 25 is still low and 26 is mid, 75 is still mid and 76
    // is high. The rows stand on either side of each limit.
    const struct {
        int percent;
        uint32_t colour;
    } cases[] = {{0, Picker::kLowStrengthColour},   {20, Picker::kLowStrengthColour},
                 {25, Picker::kLowStrengthColour},  {26, Picker::kMidStrengthColour},
                 {75, Picker::kMidStrengthColour},  {76, Picker::kHighStrengthColour},
                 {100, Picker::kHighStrengthColour}};
    for (const auto& c : cases) EXPECT_EQ(Picker::StrengthColour(c.percent), c.colour) << c.percent << " %";
}

// A dominance job lists only the generals whose sex holds every bit the
// job asks for; too few arguments list nobody.
TEST_F(GeneralPickersTest, AJobListsTheGeneralsItsSexMaskAllows) {
    const CDataSystem& data = Battle()->GetData();
    const auto& settings = GetDataTable<SGeneralTable>(data).Map;
    const CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    // The masks are written out here and have to agree with the job table. Mask 0 lets everyone
    // through, because Sex & 0 equals 0 for each general.
    const struct {
        int jobId;
        int mask;
    } jobs[] = {{1, 1}, {2, 0}, {3, 2}};
    for (const auto& job : jobs) {
        CVarSet arguments;
        // Mode 1 with the job's id and a closing 0. The list without any of these is tried at the
        // end of the test.
        for (int value : {1, job.jobId, 0}) CVarSet::AddInt(arguments, value);
        auto* picker = dynamic_cast<CSceneGeneralBattleSelect*>(
            m_harness->Open(CSceneGeneralBattleSelect::kName, arguments));
        ASSERT_NE(picker, nullptr);
        size_t expected = 0;
        for (const auto& general : player->GetGeneralList()) {
            const auto found = settings.find(general->Args.id());
            // The expected number is worked out from the data, so the demo's generals can change.
            // A Sex of 3 passes masks 1 and 2, a Sex of 1 fails mask 2, and a general without a
            // table row is not counted.
            if (found != settings.end() && (found->second->Sex & job.mask) == job.mask) ++expected;
        }
        EXPECT_EQ(picker->GetList().size(), expected) << "job " << job.jobId;
        // The size alone could match by chance with the wrong generals in the list, so each one
        // listed is also held against the mask.
        for (const CBankGeneralInfo* general : picker->GetList())
            EXPECT_EQ(general->GetSetting()->Sex & job.mask, job.mask) << "job " << job.jobId;
        // The sort bar is not offered for a job.
        EXPECT_FALSE(m_harness->Find("btn_general_sort_option")->IsVisible());
        // Closed and given time to go, so that the next job fills a newly opened list.
        m_harness->GetManager()->CloseScene(CSceneGeneralBattleSelect::kName);
        m_harness->Wait(0.5f);
    }
    // A lone mode value is too few arguments. The picker still has to open, with an empty list and
    // no cards, instead of failing.
    CVarSet only;
    CVarSet::AddInt(only, 0);
    auto* empty =
        dynamic_cast<CSceneGeneralBattleSelect*>(m_harness->Open(CSceneGeneralBattleSelect::kName, only));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetList().empty());
    EXPECT_EQ(dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"))->GetItemCount(), 0);
}

// In a conquest a legion is recruited at a price: the food the player lacks
// shows red and the general cannot be chosen.
TEST_F(GeneralPickersTest, InAConquestAPriceBeyondTheFoodHeldIsRedAndRefused) {
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    Battle()->SetGameMode(1);
    // The first legion of a side is free; this one is not.
    player->IncreaseActionCount("RecruitLegion");
    // With no food at all, any positive price is out of reach, whatever the demo data asks for.
    player->SetFood(0);
    CBattleAreaInfo* capital = Area(player->GetCapitalId());
    ASSERT_NE(capital, nullptr);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, capital);
    auto* picker = dynamic_cast<CSceneGeneralTroopBattleSelect*>(
        m_harness->Open(CSceneGeneralTroopBattleSelect::kName, arguments));
    ASSERT_NE(picker, nullptr);
    ASSERT_FALSE(picker->GetList().empty());
    const CBankGeneralInfo* first = picker->GetList().front();
    const CBattleFactionInfo::SGeneral* record = player->FindGeneral(first->GetGeneralId());
    ASSERT_FALSE(record->Locked);
    SRecruitCost cost;
    // The price is asked from the controller for the same area and general as the card, so the
    // test compares against the rules and not against fixed numbers.
    Controller()->GetGeneralRecruitCost(capital, *record, cost);
    // Without a food price there would be no red row, and the index of the last row used below
    // would point at something else.
    ASSERT_GT(cost.food, 0);
    auto* cards = dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"));
    CElement* card = cards->GetItem(0);
    ASSERT_TRUE(card->FindElement("gbox_cost")->IsVisible());
    auto* rows = dynamic_cast<CRepeater*>(card->FindElement("rpt_cost_value"));
    ASSERT_NE(rows, nullptr);
    // Coin, tech and food in that order, each only when positive; the last one is the food.
    const int expectedRows = (cost.coin > 0) + (cost.tech > 0) + 1;
    ASSERT_EQ(rows->GetItemCount(), expectedRows);
    // The food row is the last. With a coin price and no tech price there are two rows, and the
    // food is at index 1.
    const auto* food =
        dynamic_cast<const CLabel*>(rows->GetItem(expectedRows - 1)->FindElement("lbl_cost_item_value"));
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->GetStringValue(), std::to_string(cost.food));
    EXPECT_EQ(food->GetColor(), CSceneGeneralTroopBattleSelect::kCostShortColour);
    // Coin is the first row when it has a price. Holding exactly the price is enough, so equality
    // takes the colour of a price that is met.
    if (cost.coin > 0) {
        const auto* coin = dynamic_cast<const CLabel*>(rows->GetItem(0)->FindElement("lbl_cost_item_value"));
        EXPECT_EQ(coin->GetColor(), player->GetCoin() >= cost.coin
                                        ? CSceneGeneralTroopBattleSelect::kCostHeldColour
                                        : CSceneGeneralTroopBattleSelect::kCostShortColour);
    }
    Shoot("general_troop_battle_select_conquest");
    // The choice is made by calling the picker directly, since the test is about the button's
    // state and not about the tap.
    picker->Select(first->GetGeneralId());
    CElement* recruit = card->FindElement("btn_general_recruit");
    ASSERT_TRUE(recruit->IsVisible());
    // The button appears for the chosen card but stays disabled, so the player sees the price and
    // cannot pay it.
    EXPECT_FALSE(recruit->IsEnabled());
}

// In an expedition the living free generals come first, then those in
// service, then the fallen; one the expedition does not know is left out;
// the strength left shows in its band's colour.
TEST_F(GeneralPickersTest, AnExpeditionListsTheLivingThenThePlacedThenTheFallen) {
    auto* entity = dynamic_cast<CEntityExpedition*>(Kernel()->GetEntity(CEntityExpedition::kName));
    ASSERT_NE(entity, nullptr);
    constexpr int kExpeditionCity = 1004;
    CExpedition* expedition = entity->OpenExpedition(kExpeditionCity);
    ASSERT_NE(expedition, nullptr);
    entity->SetCurrentExpeditionId(kExpeditionCity);
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    std::vector<int> ids;
    // Each free general leads a land troop.
    for (const auto& general : player->GetGeneralList()) {
        if (general->Locked) continue;
        // Only generals without troops get one. The records made further down are built from these
        // arguments, so this has to come first.
        if (general->Args.troopids_size() == 0) general->Args.add_troopids(11101);
        ids.push_back(general->Args.id());
    }
    ASSERT_GE(ids.size(), 5u) << "the demo player needs five free generals";
    // The roles are given out by position among the free generals. The fifth gets no expedition
    // record, which makes it the one that must be left out.
    const int weak = ids[0], strong = ids[1], fallen = ids[2], placed = ids[3], unknown = ids[4];
    const struct {
        int id;
        float rate;
    } records[] = {{weak, 0.2f}, {strong, 0.9f}, {fallen, 0.0f}, {placed, 0.5f}};
    // AddGeneral returns the expedition's own entry, so the rate is written where the picker reads
    // it. A rate of 0 makes a general a fallen one.
    for (const auto& record : records) {
        CExpeditionGeneral& general =
            expedition->AddGeneral(Battle()->GetData(), player->FindGeneral(record.id)->Args);
        general.strengthRate = record.rate;
    }
    // Its rate of 0.5 would count as living, so only this flag moves it behind the two free
    // generals.
    player->FindGeneral(placed)->Locked = true;
    Battle()->SetGameMode(5);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, Area(kPlainLegionArea));
    auto* picker = dynamic_cast<CSceneGeneralTroopBattleSelect*>(
        m_harness->Open(CSceneGeneralTroopBattleSelect::kName, arguments));
    ASSERT_NE(picker, nullptr);
    std::vector<int> listed;
    for (const CBankGeneralInfo* general : picker->GetList()) listed.push_back(general->GetGeneralId());
    // Just the four with a record are listed, however many generals the faction has.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), unknown), 0);
    // The first two places are checked as a set, as the order among the living depends on the sort
    // and is not part of this rule.
    const std::vector<int> living(listed.begin(), listed.begin() + 2);
    EXPECT_EQ(std::count(living.begin(), living.end(), weak), 1);
    EXPECT_EQ(std::count(living.begin(), living.end(), strong), 1);
    EXPECT_EQ(listed[2], placed);
    EXPECT_EQ(listed[3], fallen);
    // No count of generals in an expedition.
    EXPECT_FALSE(m_harness->Find("gbox_general_num")->IsVisible());
    auto* cards = dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"));
    ASSERT_NE(cards, nullptr);
    // The rates become whole percents: 0.2 reads "20%" and 0.9 reads "90%". The placed general
    // hides its strength box, so its text and colour are fillers that are not compared.
    const struct {
        int id;
        bool shown;
        const char* text;
        uint32_t colour;
    } bands[] = {{weak, true, "20%", CSceneGeneralTroopBattleSelect::kLowStrengthColour},
                 {strong, true, "90%", CSceneGeneralTroopBattleSelect::kHighStrengthColour},
                 {placed, false, "", 0},
                 {fallen, true, "0%", CSceneGeneralTroopBattleSelect::kLowStrengthColour}};
    for (const auto& band : bands) {
        // Cards stand in the order of the list, so a general's position in it is also the index of
        // its card.
        const auto at = std::find(listed.begin(), listed.end(), band.id);
        ASSERT_NE(at, listed.end());
        CElement* card = cards->GetItem(static_cast<int>(at - listed.begin()));
        EXPECT_EQ(card->FindElement("gbox_hp")->IsVisible(), band.shown) << band.id;
        if (!band.shown) continue;
        const CElement* value = card->FindElement("lbl_hp_value");
        EXPECT_EQ(value->GetText(), band.text) << band.id;
        EXPECT_EQ(value->GetColor(), band.colour) << band.id;
    }
    // The fallen one cannot be sent; a living one can.
    picker->Select(fallen);
    // Card 3 is the fallen general's, as the order check above has shown.
    EXPECT_FALSE(cards->GetItem(3)->FindElement("btn_general_recruit")->IsEnabled());
    picker->Select(strong);
    // The strong general may be first or second, so its card is looked up and not assumed.
    const auto at = std::find(listed.begin(), listed.end(), strong);
    EXPECT_TRUE(cards->GetItem(static_cast<int>(at - listed.begin()))
                    ->FindElement("btn_general_recruit")
                    ->IsEnabled());
    Shoot("general_troop_battle_select_expedition");
}

// The rogue demo in its deploy phase, one embattle area open and three
// generals waiting (one without troops); the stage's hero is named by the
// profile.
class TroopPickerTest : public AllScreensFixture {
protected:
    // Replaces the game's profile and answers just the question about the designated hero, so a
    // test can change the hero between two openings without touching stored data.
    class CHeroProfile final : public IBattleProfile {
    public:
        int hero = 0;
        int GetRogueDesignatedGeneral(int /*stageId*/) const override { return hero; }
    };
    // The controller keeps only a pointer to this member, so the game's own profile has to be put
    // back before the fixture is destroyed.
    CHeroProfile m_profile;
    IBattleProfile* m_gameProfile = nullptr;
    CBattleAreaInfo* m_open = nullptr;

    void SetUp() override {
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle3.btlx");
        StartWithAllScreens(arguments);
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        ASSERT_TRUE(Controller()->IsEmbattlePhase());
        Controller()->AddObserver(&m_commands);
        // The profile in use is saved before it is replaced; TearDown hands it back.
        m_gameProfile = Controller()->GetProfile();
        Controller()->SetProfile(&m_profile);
        CBattleFactionInfo* player = Battle()->GetPlayerFaction();
        for (const int id : {1003, 1004, 2001}) {
            CBattleFactionInfo::SGeneral* general = player->AddGeneral(id);
            ASSERT_NE(general, nullptr) << id;
            general->Args.set_id(id);
            // Troops that came with the general are removed, so that 1003 and 1004 lead exactly
            // one troop and 2001 leads none, which is what keeps 2001 off the list.
            general->Args.clear_troopids();
            general->Locked = false;
            if (id != 2001) general->Args.add_troopids(11101);
        }
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            // Takes the first area that is empty, has status 0, is no key area and can be tapped.
            // Once one is found, the first condition skips the rest.
            if (m_open != nullptr || area == nullptr || area->GetLegion() != nullptr ||
                area->GetStatus() != 0 || area->IsKey() || !IsOnScreen(*area))
                continue;
            area->SetEmbattlePrivilege(0);
            m_open = area;
        }
        ASSERT_NE(m_open, nullptr);
        // The area was opened by setting its field and not by a command, so the observers are told
        // by hand before the test starts tapping.
        Controller()->NotifyObservers(BattleEvent::kAutoModeChanged, nullptr);
        m_harness->Wait(1.0f);
    }
    void TearDown() override {
        // SetUp may have ended early, hence the null checks. The profile goes back before the base
        // class takes down what it started.
        if (m_harness != nullptr && Controller() != nullptr) Controller()->SetProfile(m_gameProfile);
        AllScreensFixture::TearDown();
    }
    int Pushed(int type) const {
        return static_cast<int>(std::count(CommandLog().begin(), CommandLog().end(), type));
    }
    CSceneGeneralTroopBattleSelect* OpenFromBar() {
        // The same area is tapped on each opening, so the old selection is cleared to make the tap
        // select it again.
        m_hud->GetMap()->SetSelectedArea(nullptr);
        TapArea(m_open->GetId());
        m_harness->Wait(0.3f);
        const std::vector<int> shown = m_hud->GetFunctionBar().GetShown();
        // Each step that fails gives null instead of an assert, so the calling test can stop with
        // its own message.
        if (std::find(shown.begin(), shown.end(), 13) == shown.end()) return nullptr;
        if (!m_harness->Click("btn_func_13")) return nullptr;
        m_harness->Wait(0.4f);
        return dynamic_cast<CSceneGeneralTroopBattleSelect*>(
            m_harness->GetManager()->FindScene(CSceneGeneralTroopBattleSelect::kName));
    }
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }
    // Keeps the order of the list, which is what the tests check.
    std::vector<int> Listed(const CSceneGeneralTroopBattleSelect& picker) const {
        std::vector<int> ids;
        for (const CBankGeneralInfo* general : picker.GetList()) ids.push_back(general->GetGeneralId());
        return ids;
    }
};

// The hero stands first among the free generals; one without troops is not
// listed; the deploy button fields the chosen general's legion on the area.
TEST_F(TroopPickerTest, TheHeroLeadsTheFreeGeneralsAndTheChoiceIsEmbattled) {
    // Only the hero changes between the two rounds. That each comes first in turn shows that the
    // place is due to the profile and not to the sort.
    for (const int hero : {1003, 1004}) {
        m_profile.hero = hero;
        CSceneGeneralTroopBattleSelect* picker = OpenFromBar();
        ASSERT_NE(picker, nullptr) << "the deploy button did not open the list";
        const std::vector<int> ids = Listed(*picker);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), hero);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 2001), 0);
        // Free ones before placed ones.
        bool placedSeen = false;
        for (const int id : ids) {
            const bool placed = Battle()->GetPlayerFaction()->FindGeneral(id)->Locked;
            // Once a placed general was seen, a free one may not follow: free, placed, free fails
            // at the third entry.
            EXPECT_FALSE(placedSeen && !placed) << id << " listed after a placed general";
            placedSeen = placedSeen || placed;
        }
        m_harness->GetManager()->CloseScene(CSceneGeneralTroopBattleSelect::kName);
        m_harness->Wait(0.5f);
    }
    CSceneGeneralTroopBattleSelect* picker = OpenFromBar();
    ASSERT_NE(picker, nullptr);
    Shoot("general_troop_battle_select");
    auto* cards = dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"));
    ASSERT_NE(cards, nullptr);
    // The hero is still 1004 from the last round, so the first card belongs to a free general with
    // a troop, and its button can be enabled.
    CElement* card = cards->GetItem(0);
    Tap(card->FindElement("btn_general_head"));
    CElement* deploy = card->FindElement("btn_general_recruit");
    ASSERT_TRUE(deploy->IsVisible());
    ASSERT_TRUE(deploy->IsEnabled());
    Shoot("general_troop_battle_select_chosen");
    // The button's tag is the general's id. It is read before the tap, because the picker closes
    // afterwards.
    const int chosen = deploy->GetTag();
    Tap(deploy);
    EXPECT_EQ(Pushed(CBattleEmbattleLegionCommand::kType), 1);
    ASSERT_TRUE(m_harness->StepUntil(
        [this] {
            // Both conditions are needed: the queue can be empty while the last command is still
            // being carried out.
            return Controller()->GetPendingCount() == 0 && Controller()->GetCurrentCommand() == nullptr;
        },
        600));
    m_harness->Wait(0.5f);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneGeneralTroopBattleSelect::kName), nullptr);
    ASSERT_NE(m_open->GetLegion(), nullptr);
    // The legion was fielded by the command, as the area was picked for being empty; its general
    // must be the one on the tapped button.
    EXPECT_EQ(m_open->GetLegion()->GetGeneralId(), chosen);
}

// A sort chosen on the list is kept by the battle: the next opening starts with it.
TEST_F(TroopPickerTest, TheSortChosenIsKeptByTheBattle) {
    CSceneGeneralTroopBattleSelect* picker = OpenFromBar();
    ASSERT_NE(picker, nullptr);
    // Without an earlier choice the list starts with the default, so the 3 seen later can come
    // only from the click.
    EXPECT_EQ(picker->GetSortOption(), PublicMethod::kGeneralSortDefault);
    ASSERT_TRUE(m_harness->Click("btn_general_sort_option"));
    ASSERT_TRUE(m_harness->Find("gbox_general_sort_option")->IsVisible());
    auto* options = dynamic_cast<CRepeater*>(m_harness->Find("rpt_general_sort_option"));
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetItemCount(), PublicMethod::kGeneralSortOptionCount);
    Shoot("general_troop_battle_select_sort");
    // Items count from 0, so this is the fourth row. Its index is also the value of the option,
    // which the checks below expect as 3.
    CElement* third = options->GetItem(3)->FindElement("btn_general_sort_option_item");
    // The click goes straight to the scene, so the row does not have to be within reach of a
    // touch.
    picker->DispatchGuiEvent(SGuiEventRecord::kEventClick, third, 0);
    EXPECT_FALSE(m_harness->Find("gbox_general_sort_option")->IsVisible());
    EXPECT_EQ(picker->GetSortOption(), 3);
    // The choice has to reach the battle at once, not when the list closes, since the battle is
    // what carries it to the next opening.
    EXPECT_EQ(Battle()->GetGeneralSortOption(), 3);
    m_harness->GetManager()->CloseScene(CSceneGeneralTroopBattleSelect::kName);
    m_harness->Wait(0.5f);
    // The pointer is taken anew because the first scene was closed. The new one starts from the
    // option stored in the battle.
    picker = OpenFromBar();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetSortOption(), 3);
}

}  // namespace
