/*
 * Opens the game's screens over running demo battles and gathers what CheckScreen finds, so that
 * one run reports the faults of many screens together. The long first test builds a table of
 * SScreenState rows from small lambdas that return ways in; the loop at its end runs them, waits,
 * takes a shot, checks the scene, closes it and goes back to the HUD. Its rows share one game, so
 * what a row changes in the corps, the expedition or the empire is still there for later rows. The
 * other tests start a battle of their own and look at the conquest, rogue, diplomacy and campaign
 * sides of the HUD. StartWithAllScreens has to run before m_harness, m_hud or Battle() are used.
 */
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "RegisterEntityCreators.h"
#include "ScreenCheck.h"
#include "battle/CSceneBattleFame.h"
#include "battle/dialogs/CSceneGeneralBattleInfo.h"
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle_screens/AllScreensFixture.h"
#include "builders/ItemBuilders.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "corps/CCorps.h"
#include "corps/CPlayerBanks.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dev/CSceneTestText.h"
#include "empire/CEntityEmpire.h"
#include "expedition/CEntityExpedition.h"
#include "forge/CScenePack.h"
#include "generals/CSceneGeneralLuckyDraw.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityConquest.h"
#include "profile/CEquipmentInfo.h"
#include "shop/CScenePurchase.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// Every real screen of the game, opened the way a player meets it: over the
// demo battle at the player's first turn, drawn, then looked at as a player
// would (handlers, keys, text in its panels, titles on their plates,
// pictures, buttons apart).
using ScreenCheckTest = AllScreensFixture;

// One way a player meets a screen: what opens it, and what it shows then.
// A row with a reason instead of a way in is a screen the walk does not
// look at, and says why.
struct SScreenState {
    // Has to be the scene's registered name, since the walk uses it for IsScreenBuilt, for closing
    // the scene and for the shot's name. Several rows may share it, one for each state worth a
    // look.
    const char* screen;
    const char* state;
    // Runs when the walk reaches the row, not when the table is built. A null result means the
    // screen did not open, and an empty function marks a row that is not looked at.
    std::function<CSceneBase*()> open;
    // Read only for a row with an empty open; such a row without a reason is reported as a fault.
    const char* unchecked = nullptr;
};

TEST_F(ScreenCheckTest, EveryRealScreenOverTheDemoBattleIsWhole) {
    // The screens to use and the extra entity creators are both set before StartWithAllScreens,
    // which starts the game with them.
    UseTableScreens({"SceneConnect", "SceneRetryConn"});
    // The player's profile, as the game always has one: the generals' screens read its banks.
    m_moreCreators = [](CEntityFactory& factory) {
        RegisterEntityCreators(factory);
        factory.Register<CUserSystem>("UserSystem");
        factory.Register<CUserActionSystem>("UserActionSystem");
    };
    StartWithAllScreens();
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    // Faults are gathered here instead of failing at once, so one bad screen does not hide those
    // after it. The ASSERT lines are kept for states without which the rest of the walk has no
    // meaning.
    std::vector<std::string> faults;
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    // The HUD again with a legion of the player's selected, its panel and function bar out.
    ASSERT_TRUE(m_harness->Click("btn_idle_legion"));
    m_harness->Wait(0.5f);
    // Makes sure the tap did select an area; otherwise the second look at the HUD would only
    // repeat the first.
    ASSERT_NE(m_hud->GetMap()->GetSelectedArea(), nullptr);
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    // The selection is taken back, so that the walk starts from a HUD without the area's panel and
    // function bar.
    m_hud->GetMap()->SetSelectedArea(nullptr);

    // The demo's pieces a player's way in hands the screens.
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    CBattleFactionInfo* other = nullptr;
    // Keeps the first faction of the map that is neither the player's nor failed. The diplomacy
    // rows need a living partner.
    for (const auto& [id, faction] : Battle()->GetFactionMap())
        if (other == nullptr && faction.get() != player && !faction->IsFailed()) other = faction.get();
    ASSERT_NE(other, nullptr);
    CBattleAreaInfo* legionArea = nullptr;
    // The player's legion without a general, which the bar offers one.
    CBattleAreaInfo* plainLegionArea = nullptr;
    CBattleAreaInfo* cityArea = nullptr;
    CBattleAreaInfo* townArea = nullptr;
    // One pass over the areas fills four choices, each keeping the first match. Null entries and
    // areas of other factions are skipped, so the screens are handed the player's own areas.
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        if (area == nullptr || area->GetFaction() != player) continue;
        if (legionArea == nullptr && area->GetLegion() != nullptr) legionArea = area;
        // This may be the same area as legionArea, if the first legion found has no general. The
        // rows that share it do not mind, as each way in makes its own selection.
        if (plainLegionArea == nullptr && area->GetLegion() != nullptr && area->GetLegion()->GetGeneralInfo() == nullptr)
            plainLegionArea = area;
        if (CBattleBuildingInfo* building = area->GetBuilding()) {
            (void)building;
            // The capital is told from other towns by its id alone. A built-up area that is not
            // the capital becomes townArea, and later ones are ignored once it is set.
            if (cityArea == nullptr && area->GetId() == player->GetCapitalId()) cityArea = area;
            else if (townArea == nullptr && area->GetId() != player->GetCapitalId()) townArea = area;
        }
    }
    ASSERT_NE(legionArea, nullptr);
    ASSERT_NE(plainLegionArea, nullptr);
    ASSERT_NE(cityArea, nullptr);
    // A player who holds just the capital still gets a row for the town screen, which is then
    // opened on the capital's area.
    if (townArea == nullptr) townArea = cityArea;

    // The player's legion led by a general, whose bar offers the general's popup.
    CBattleAreaInfo* ledLegionArea = nullptr;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        if (ledLegionArea == nullptr && area != nullptr && area->GetFaction() == player &&
            area->GetLegion() != nullptr && area->GetLegion()->GetGeneralInfo() != nullptr)
            ledLegionArea = area;
    }
    // The row on the led legion's general button needs this area, and the demo battle has to
    // supply it.
    ASSERT_NE(ledLegionArea, nullptr);

    using TFill = std::function<void(CVarSet&)>;
    // Makes a way in from a screen's name and a filler of arguments. The inner lambda copies both,
    // and the arguments are built afresh at each opening. What the filler points to is not copied
    // and has to outlive the walk.
    const auto with = [this](const char* name, TFill fill) {
        return [this, name, fill] {
            CVarSet arguments;
            fill(arguments);
            return m_harness->Open(name, arguments);
        };
    };
    const auto plain = [this](const char* name) { return [this, name] { return m_harness->Open(name); }; };
    // Adds the values in the order given, since a screen reads its arguments by position.
    // ints({301, 1004}) puts 301 first and 1004 second.
    const auto ints = [](std::vector<int> values) -> TFill {
        return [values](CVarSet& arguments) {
            for (int value : values) CVarSet::AddInt(arguments, value);
        };
    };
    // The item goes in as a void pointer, so the compiler cannot check it against the type the
    // screen casts it back to. The caller has to pass exactly the kind of object that screen
    // expects.
    const auto pointer = [](void* item) -> TFill {
        return [item](CVarSet& arguments) { CVarSet::AddPointer(arguments, item); };
    };
    // The HUD's own press on the selected area's function button.
    const auto function = [this](CBattleAreaInfo* area, int index, const char* name) {
        // The area is selected first because the function buttons belong to the selected area. The
        // click is then raised under the button's id, so index 4 becomes "btn_func_4".
        return [this, area, index, name]() -> CSceneBase* {
            m_hud->GetMap()->SetSelectedArea(area);
            m_harness->Raise(SGuiEventRecord::kEventClick, "btn_func_" + std::to_string(index));
            // The step lets the raised event be handled; looking for the scene before it would be
            // too early.
            m_harness->Step();
            // Clears the selection again before the result is returned, so that the next row does
            // not meet this area's bar.
            m_hud->GetMap()->SetSelectedArea(nullptr);
            // A scene that did not open gives null here, and the walk then reports the row as one
            // that does not open.
            return dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene(name));
        };
    };
    // A picker opened its way, then the Details button of its first card and the tab.
    const auto pickerDetails = [this](std::function<CSceneBase*()> openPicker, int tab) {
        // Takes another way in as its first step, so it can follow the legion's picker as well as
        // the deploy picker. Each failed step returns null, and the walk reports that under the
        // details screen's name.
        return [this, openPicker, tab]() -> CSceneBase* {
            if (openPicker() == nullptr) return nullptr;
            // The picker's cards need a moment on screen before the first one's button can be
            // tapped.
            m_harness->Wait(0.5f);
            if (!m_harness->Click("btn_general_info")) return nullptr;
            m_harness->Step();
            auto* info = dynamic_cast<CSceneGeneralBattleInfo*>(
                m_harness->GetManager()->FindScene(CSceneGeneralBattleInfo::kName));
            // The tab is chosen on the scene itself and not by a tap. The rows ask for tabs 0, 1
            // and 2, so that different pages of the same screen are checked.
            if (info != nullptr) info->SelectTab(tab);
            return info;
        };
    };
    // A tap on a HUD button that opens the screen.
    const auto tap = [this](const char* button, const char* name) {
        return [this, button, name]() -> CSceneBase* {
            // Click reports whether the button could be pressed, so a hidden or covered HUD button
            // shows up as a row that does not open.
            if (!m_harness->Click(button)) return nullptr;
            m_harness->Step();
            return dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene(name));
        };
    };
    const TFill form = [](CVarSet& arguments) { CVarSet::AddString(arguments, "form_top_bar"); };
    const TFill picText = [](CVarSet& arguments) {
        // Two numbers, then the picture's name, then the text's key: the order is part of the
        // contract with the screen.
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, 7);
        CVarSet::AddString(arguments, "pic_text_demo.png");
        CVarSet::AddString(arguments, "pic_text_short");
    };
    const TFill talk = [](CVarSet& arguments) {
        CVarSet::AddString(arguments, "battle_talk_1");
        CVarSet::AddInt(arguments, 1001);
        CVarSet::AddBool(arguments, true);
        CVarSet::AddBool(arguments, false);
    };
    const TFill operation = [player, other](CVarSet& arguments) {
        // The player's faction goes in before the other one. Both are plain pointers of the same
        // kind, so swapping them would compile and turn the offer round.
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, player);
        CVarSet::AddPointer(arguments, other);
    };
    const TFill battleOption = ints({1});
    // A general of the new player's, as the barracks hands it on.
    CCorps* corps = GetCurrentCorps(m_harness->GetKernel());
    ASSERT_NE(corps, nullptr);
    std::vector<CBankGeneralInfo*> generals;
    // Fills the vector with pointers to generals the bank holds. They stay the bank's property and
    // are handed to several rows, so no row may remove these generals.
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, false);
    ASSERT_FALSE(generals.empty());
    // The first general of the bank stands for any general in the rows for details, experience,
    // troop change and daily tasks.
    CBankGeneralInfo* general = generals.front();
    const TFill details = [general](CVarSet& arguments) {
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, general);
    };
    // The blade the first demo general wears, as its equipment information hands it to the forge.
    CBankGeneralInfo* bladeOwner = corps->GetBanks().GetGeneralBank().GetGeneral(1001);
    // General 1001 is asked for by id, not by position, because the equipment rows depend on what
    // this one wears.
    ASSERT_NE(bladeOwner, nullptr);
    CEquipmentInfo* wornBlade = bladeOwner->GetEquipment(0);
    // The forge, infusion and gem rows all need this piece; with an empty first slot they would
    // have nothing to open on.
    ASSERT_NE(wornBlade, nullptr);
    // The mode goes first and the piece second. The rows open the same screen with modes 1, 2 and
    // 3 on the one blade.
    const auto forgeOn = [wornBlade](int mode) -> TFill {
        return [wornBlade, mode](CVarSet& arguments) {
            CVarSet::AddInt(arguments, mode);
            CVarSet::AddPointer(arguments, wornBlade);
        };
    };
    // A general's slot as the details' equipment button hands it on.
    const auto slotOf = [](CBankGeneralInfo* owner, int slot) -> TFill {
        // Owner first, slot second, the reverse of the forge's order above. Slot 0 holds the
        // blade; the rows also ask for slots 2 and 4, described there as empty.
        return [owner, slot](CVarSet& arguments) {
            CVarSet::AddPointer(arguments, owner);
            CVarSet::AddInt(arguments, slot);
        };
    };
    // The details' troop button: change the land troop of the first general.
    const TFill troopChange = [general](CVarSet& arguments) {
        CVarSet::AddPointer(arguments, general);
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, 0);
    };
    // The conquest main screen's report button opens the report with no
    // arguments; the player has a finished conquest of the demo's to look back on.
    const auto conquestReport = [this]() -> CSceneBase* {
        auto* conquest = dynamic_cast<CEntityConquest*>(Kernel()->GetEntity(CEntityConquest::kName));
        // The entity may already be in the kernel. If not, it is added here, and the kernel takes
        // it over through the unique_ptr; the pointer that comes back is the one to use.
        if (conquest == nullptr)
            conquest = dynamic_cast<CEntityConquest*>(
                Kernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
        if (conquest == nullptr) return nullptr;
        // The log is filled in by hand as a finished conquest, so the report has something to show
        // without a conquest being played. Its time is a constant, not the clock, so the report
        // does not change from run to run.
        CEntityConquest::TLog log;
        log.set_id(1);
        log.set_time(1700000000);
        log.set_conquestid(2);
        log.set_countryid(1);
        log.set_score(900);
        log.set_grade(3);
        log.set_finished(true);
        log.set_controlcitycount(4);
        log.set_defeatlegioncount(6);
        log.add_conquercountryids(2);
        // Three lines of the report with different behaviours and numbers of arguments, in rising
        // rounds: 1, 3 and 5.
        const struct {
            int round;
            int behaviour;
            std::vector<int> args;
        } lines[] = {{1, 0, {1}}, {3, 10, {1, 2}}, {5, 20, {1, 2}}};
        // add_items returns an entry that belongs to the log, so it is filled in place and needs
        // no clean-up.
        for (const auto& line : lines) {
            CEntityConquest::TLogItem* item = log.add_items();
            item->set_round(line.round);
            item->set_behaviortype(line.behaviour);
            for (int arg : line.args) item->add_behaviorargs(arg);
        }
        // The log is handed over before the screen opens, because the open call itself carries no
        // arguments to find it by.
        conquest->SetLog(log);
        return m_harness->Open("SceneBattleReport");
    };
    // The progress screens' ways in: a bag of every kind of reward, a chain
    // with levels, received rewards as the corps queues them.
    SBag rewards;
    // Three different types go into the bag, so the reward screen draws more than one kind of
    // cell.
    rewards.AddByType(2, 300);
    rewards.AddByType(1, 20);
    rewards.AddByType(1201, 2);
    const CDataSystem* data = m_harness->GetKernel()->GetDataSystem();
    CEntityAchievement::SChain chain;
    // Takes the second level, index 1, and so asks for a list of at least two before indexing it.
    // Without one the chain keeps its default row.
    if (const auto* levels = FindAchievementLevels(*data, 1, 60); levels != nullptr && levels->size() > 1)
        chain.row = (*levels)[1];
    chain.step = 3;
    // The bag is caught by reference and its address is passed on. It is a local of the test and
    // outlives the loop that runs this, so it must not be moved into an inner block.
    const TFill rewardInfo = [&rewards](CVarSet& arguments) {
        CVarSet::AddPointer(arguments, &rewards);
        CVarSet::AddString(arguments, "watch_video_getall_tip");
        CVarSet::AddInt(arguments, 1);
    };
    // One string comes first and the numbers follow as a flat list, so the screen has to know from
    // position which number means what.
    const TFill taskReward = [](CVarSet& arguments) {
        CVarSet::AddString(arguments, "");
        for (int value : {1002, 300, 1001, 20, 1201, 2, 1013, 1001}) CVarSet::AddInt(arguments, value);
    };
    // The castle's office opens the tasks once the server's time is known:
    // today's tasks of every state, the generals' choice over them.
    const auto dailyTasks = [this, general](bool choose) -> std::function<CSceneBase*()> {
        // One builder serves two rows: with choose false it stops at the task list, with true it
        // goes on to the choice of a general on top of that list.
        return [this, general, choose]() -> CSceneBase* {
            CKernel* kernel = m_harness->GetKernel();
            auto* tasks = dynamic_cast<CEntityDailyTask*>(kernel->GetEntity(CEntityDailyTask::kName));
            // The general's setting is read further down for its id, so a general without one ends
            // the way in here.
            if (tasks == nullptr || general == nullptr || general->GetSetting() == nullptr) return nullptr;
            const int64_t now = kernel->GetServerTime();
            // Whole days since the epoch. A server time of 1700000000 gives 19675, as the division
            // drops the rest of the day.
            const int day = static_cast<int>(now / 86400);
            Game::ProtoBuf::ProgressArgs progress;
            // Four tasks in different states: not sent, a general set but not started, started
            // 4000 seconds ago, and started a minute ago. A start of 0 stands for "not started" in
            // this table.
            const struct {
                int id;
                int64_t start;
                bool sent;
            } rows[] = {{1, 0, false}, {13, 0, true}, {11, now - 4000, true}, {31, now - 60, true}};
            // The day takes the upper part of the uid and a running number the lower 16 bits, so
            // uids of different days do not meet. Day 19675 gives 1289420800, which still fits an
            // int; from day 32768 on it would not.
            int uid = day * 65536;
            for (const auto& row : rows) {
                Game::ProtoBuf::DailyTaskArgs* task = progress.add_dailytask();
                // Counted up before use, so the four tasks get day * 65536 + 1 to + 4. The choice
                // of a general below relies on this order.
                task->set_uid(++uid);
                task->set_id(row.id);
                // day * 65536 divides evenly by 4, so the four tasks get the types 2, 3, 4 and 1,
                // one of each.
                task->set_abilitytype(1 + uid % 4);
                task->set_itemindex(0);
                task->set_rewardfactor(1.0f);
                // The field is left unset for a task that has not started, instead of being set to
                // 0.
                if (row.start > 0) task->set_starttime(static_cast<int32_t>(row.start));
                if (row.sent) task->add_generallist(general->GetSetting()->Id);
            }
            // The same day that went into the uids is stored as the refresh day, so the list and
            // its tasks agree about the day they belong to.
            progress.set_dailytaskrefresh(day);
            // The tasks are loaded before the screen is opened, so that it finds them when it
            // builds its list.
            tasks->Load(progress);
            CSceneBase* list = m_harness->Open("SceneDailyTask");
            // A list that failed to open is returned as null in both cases, so the second screen
            // is not tried over nothing.
            if (!choose || list == nullptr) return list;
            CVarSet arguments;
            // Finds the second row of the table by its uid: the task with a general set and no
            // start time. Rows put in ahead of it would shift the number.
            CVarSet::AddPointer(arguments, tasks->FindTask(day * 65536 + 2));
            return m_harness->Open("SceneDailyTaskSelectGeneral", arguments);
        };
    };
    // The gifts while their activity runs, as the badge opens them.
    const auto limitGift = [this]() -> CSceneBase* {
        // The walk's game may run without the profile's activities: the list is empty then.
        if (auto* activity = dynamic_cast<CEntityActivity*>(m_harness->GetKernel()->GetEntity("Activity"))) {
            // The activity runs from an hour ago until a day ahead, so the screen finds it open
            // however long the walk takes to get here.
            const int64_t now = static_cast<int64_t>(m_harness->GetKernel()->GetCurrentTime());
            activity->SetServerActivity(901, now - 3600, now + 86400, "");
        }
        return m_harness->Open("SceneLimitTimeGift");
    };
    // The store on its gift-bag tab, and the first bag's buy button tapped.
    const auto storeBuy = [this]() -> CSceneBase* {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1102);
        // The cast gives null both for a store that did not open and for a scene of another class;
        // the next lines handle the two alike.
        auto* store = dynamic_cast<CScenePurchase*>(m_harness->Open("ScenePurchase", arguments));
        m_harness->Wait(0.5f);
        // Product 13 is looked up by its id, and the null of a failed lookup or of a failed
        // opening ends the way in on the next line.
        CElement* bag = store != nullptr ? store->FindProductElement(13) : nullptr;
        if (bag == nullptr) return nullptr;
        // The click goes straight to the button found inside this bag. Other products may have a
        // button of the same id, so a search over the whole screen might press the wrong one.
        store->DispatchGuiEvent(SGuiEventRecord::kEventClick, bag->FindElement("btn_buy_item"), 0);
        m_harness->Wait(0.5f);
        // The store stays open underneath; the walk's return to the HUD takes it away.
        return dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("ScenePurchaseBuyMany"));
    };

    // The expedition's start node passed and its buff node entered: its offers wait.
    const auto expeditionBuffs = [this]() -> CSceneBase* {
        auto* entity = dynamic_cast<CEntityExpedition*>(m_harness->GetKernel()->GetEntity(CEntityExpedition::kName));
        // A failed cast leaves entity null, and the conditional passes that on, so one check of
        // expedition covers both.
        CExpedition* expedition = entity != nullptr ? entity->OpenExpedition(1004) : nullptr;
        if (expedition == nullptr) return nullptr;
        // The nodes are entered only if the expedition does not know them yet. Rows share one
        // expedition, so this way in works on a new one as well as on one already under way.
        if (expedition->FindNode(101) == nullptr) {
            // Entering comes before passing, and both before node 102: the walk up the board
            // follows the order a player has to take.
            entity->EnterNode(1004, 101);
            entity->PassNode(*expedition, 101);
        }
        if (expedition->FindNode(102) == nullptr) entity->EnterNode(1004, 102);
        CVarSet arguments;
        // AddPointer takes a plain void pointer, so the const of the table's row is cast away to
        // get it through. The row belongs to the data tables and must not be written to.
        CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(
                                           FindRow(GetDataTable<SExpeditionTable>(*m_harness->GetKernel()->GetDataSystem()).Map, 102)));
        return m_harness->Open("SceneExpeditionSelectBuff", arguments);
    };
    // The demo expedition's row of the node, and the expedition walked up to it.
    const auto expeditionRow = [this](int node) {
        // Returns a pointer into the data table, not a copy, so it stays good as long as the
        // tables do and is not to be freed. The const is dropped only to pass it as an argument.
        return const_cast<SExpeditionSetting*>(
            FindRow(GetDataTable<SExpeditionTable>(*m_harness->GetKernel()->GetDataSystem()).Map, node));
    };
    // Brings the expedition to a known place whatever earlier rows did with it. expeditionAt({101,
    // 103, 104}, 107) resets it, enters and passes three nodes in turn, then enters 107 without
    // passing it.
    const auto expeditionAt = [this](std::initializer_list<int> passed, int entered) -> CExpedition* {
        auto* entity = dynamic_cast<CEntityExpedition*>(m_harness->GetKernel()->GetEntity(CEntityExpedition::kName));
        CExpedition* expedition = entity != nullptr ? entity->OpenExpedition(1004) : nullptr;
        if (expedition == nullptr) return nullptr;
        // Without the reset, nodes and blessings left by an earlier row would decide what this one
        // can enter.
        expedition->Reset();
        for (int node : passed) {
            entity->EnterNode(1004, node);
            entity->PassNode(*expedition, node);
        }
        // A node that cannot be entered gives null, so the caller reports a failed way in instead
        // of opening a screen on a node the expedition is not at.
        return entity->EnterNode(1004, entered) ? expedition : nullptr;
    };
    // The event node tapped: event 1 drawn, its story and two options.
    const auto expeditionEvent = [this, expeditionRow, expeditionAt]() -> CSceneBase* {
        // Node 101 is passed and 103 entered. The next line still looks the node up before its
        // event is written, as the lookup can come back empty.
        CExpedition* expedition = expeditionAt({101}, 103);
        if (expedition == nullptr || expedition->FindNode(103) == nullptr) return nullptr;
        // The event is set by hand, so that the screen shows the same story and options on each
        // run. This has to happen before the opening below.
        expedition->FindNode(103)->set_eventid(1);
        CVarSet arguments;
        CVarSet::AddPointer(arguments, expeditionRow(103));
        return m_harness->Open("SceneExpeditionEvent", arguments);
    };
    // The smith hired: the outcome and the blessing it brought.
    const auto expeditionEventResult = [this, expeditionEvent]() -> CSceneBase* {
        // Starts from the event's own way in, which resets the expedition first, so the result
        // does not depend on the row before.
        if (expeditionEvent() == nullptr) return nullptr;
        m_harness->Wait(0.5f);
        auto* options = dynamic_cast<CRepeater*>(m_harness->Find("rpt_items"));
        // The option is taken by position, index 1 of a list counted from 0, so two items are the
        // least that will do. Fewer end the way in with null.
        CElement* second = options != nullptr && options->GetItemCount() > 1 ? options->GetItem(1) : nullptr;
        auto* event = dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneExpeditionEvent"));
        if (second == nullptr || event == nullptr) return nullptr;
        // Items of the list share their button's id. Looking it up inside the second item makes
        // sure that this option is the one chosen.
        event->DispatchGuiEvent(SGuiEventRecord::kEventClick, second->FindElement("btn_sel_option"), 0);
        // Choosing an option and confirming it are two presses, and the result screen comes from
        // the second.
        if (!m_harness->Click("btn_confirm")) return nullptr;
        m_harness->Step();
        return dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneExpeditionEventResult"));
    };
    // The board's blessings button with blessings of both kinds held.
    const auto expeditionBuffList = [this, expeditionAt]() -> CSceneBase* {
        // Puts the expedition on the buff node, with 101 passed, before its blessings are
        // replaced.
        CExpedition* expedition = expeditionAt({101}, 102);
        if (expedition == nullptr) return nullptr;
        // Blessings that are already held are thrown away first, so exactly the three given below
        // are listed, in the order 1, 4, 2.
        expedition->GetArgs().clear_buff();
        for (int buff : {1, 4, 2}) expedition->GetArgs().add_buff(buff);
        CVarSet arguments;
        // Here the screen gets the expedition itself and not a table row, unlike the event and
        // camp screens.
        CVarSet::AddPointer(arguments, expedition);
        return m_harness->Open("SceneExpeditionBuff", arguments);
    };
    // The camp node tapped, the expedition's generals worn by its battles.
    const auto expeditionCamp = [this, expeditionRow, expeditionAt]() -> CSceneBase* {
        // The camp lies further along, so three nodes are passed before it is entered.
        CExpedition* expedition = expeditionAt({101, 103, 104}, 107);
        CCorps* corps = GetCurrentCorps(m_harness->GetKernel());
        if (expedition == nullptr || corps == nullptr) return nullptr;
        std::vector<CBankGeneralInfo*> bank;
        corps->GetBanks().GetGeneralBank().GetGenerals(bank, false);
        // Three degrees of strength for the first three generals, with 0 at one end, so the camp
        // and the revive screen behind it have generals in different condition to show.
        const float rates[] = {0.0f, 0.35f, 0.8f};
        // Both limits are needed: the bank may hold fewer than three generals, and there are no
        // more than three rates to read.
        for (size_t i = 0; i < bank.size() && i < std::size(rates); ++i) {
            Game::ProtoBuf::BankGeneralArgs args;
            // The general is copied out of the bank through its saved form, so the expedition's
            // copy can be worn down without touching the corps's own.
            bank[i]->SaveBankGeneral(&args);
            // AddGeneral hands back the expedition's entry, and the rate is written straight into
            // it.
            expedition->AddGeneral(*m_harness->GetKernel()->GetDataSystem(), args).strengthRate = rates[i];
        }
        CVarSet arguments;
        CVarSet::AddPointer(arguments, expeditionRow(107));
        return m_harness->Open("SceneExpeditionReviveChoice", arguments);
    };
    // The camp's revive chosen: the generals to bring back.
    const auto expeditionRevive = [this, expeditionCamp]() -> CSceneBase* {
        // Builds on the camp's way in, so the worn generals and the node are already in place when
        // the revive button is pressed.
        if (expeditionCamp() == nullptr) return nullptr;
        m_harness->Wait(0.5f);
        if (!m_harness->Click("btn_select_revive")) return nullptr;
        m_harness->Step();
        // Looks up the revive screen by name, as the camp's choice screen was opened first and is
        // not the one wanted.
        return dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneExpeditionRevive"));
    };
    // The expedition city tapped in a new week, its expedition won before.
    const auto expeditionFastReward = [this]() -> CSceneBase* {
        auto* entity = dynamic_cast<CEntityExpedition*>(m_harness->GetKernel()->GetEntity(CEntityExpedition::kName));
        CExpedition* expedition = entity != nullptr ? entity->OpenExpedition(1004) : nullptr;
        if (expedition == nullptr) return nullptr;
        // Marked as won before by hand; the quick reward is offered for an expedition that was
        // finished once.
        expedition->GetArgs().set_haveeverfinished(true);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 301);
        CVarSet::AddInt(arguments, 1004);
        return m_harness->Open("SceneExpeditionGetFastReward", arguments);
    };
    // The princess's city bought: her first task waits there.
    const auto cityTask = [this]() -> CSceneBase* {
        auto* empire = dynamic_cast<CEntityEmpire*>(m_harness->GetKernel()->GetEntity(CEntityEmpire::kName));
        CCorps* corps = GetCurrentCorps(m_harness->GetKernel());
        if (empire == nullptr || corps == nullptr) return nullptr;
        // A city already bought is left as it is, so the row does not spend gold twice if another
        // one unlocked it earlier.
        if (!empire->IsUnlocked(1003)) {
            // The corps gets the city's price on top of what it has, so the purchase can be paid
            // whatever it holds. With 50 gold and a price of 300 it holds 350 and has 50 left
            // after paying.
            corps->SetGold(corps->GetGold() + empire->GetCityBuildCost(1003));
            empire->BuyCity(1003);
        }
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1003);
        return m_harness->Open("SceneEmpireCityTask", arguments);
    };
    // The conquest screen's ranking button sends the ranking sync; its reply opens the ranking.
    const auto conquestRanking = [this]() -> CSceneBase* {
        // The press has to come first: it sends the sync that the reply below answers. With no
        // request waiting there is nothing to reply to.
        if (m_harness->Open("SceneConquestMain") == nullptr || !m_harness->Click("btn_conquest_rank")) return nullptr;
        PayCenter::SyncRankingRtArgs reply;
        reply.set_code(1);
        for (int count : {120, 40, 12}) reply.add_rankingcounts(count);
        // A reply that could not be delivered ends the way in here, so the fault points at this
        // step and not at the ranking screen.
        if (!m_harness->GetNetwork().Reply(reply)) return nullptr;
        m_harness->Step();
        auto* ranking = dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneConquestRanking"));
        // The ranking alone over the battle, so that the walk goes back to the HUD after it.
        if (ranking != nullptr) m_harness->GetManager()->RemoveScene("SceneConquestMain");
        return ranking;
    };

    // Building the table opens no screen, as its rows hold functions and not scenes. The order of
    // the rows is the order of the walk and counts where one changes shared state. A new row needs
    // a registered name, a state to tell it by in a fault, and either a way in or a reason.
    const std::vector<SScreenState> states = {
        {"SceneAchievement", "from the campaign's feats button", with("SceneAchievement", ints({1}))},
        {"SceneAchievementChildren", "a feat's levels", with("SceneAchievementChildren", pointer(&chain))},
        {"SceneActivity", "from the menu's events button", plain("SceneActivity")},
        {"SceneAccountDeleteCancel", "the deletion under way", plain("SceneAccountDeleteCancel")},
        {"SceneAccountDeleteConfirm", "asked from the options", plain("SceneAccountDeleteConfirm")},
        {"SceneAccountDisabled", "a disabled account", plain("SceneAccountDisabled")},
        {"SceneAccountWarning", "a guest's warning", plain("SceneAccountWarning")},
        {"SceneAgreement", "the first start", plain("SceneAgreement")},
        {"SceneArena", "the season arena, its sync answered", [this]() -> CSceneBase* {
             // Over the battle the loading screen's ready call of a scene change is the walk's own.
             CSceneBase* arena = m_harness->Open("SceneArena");
             // Called by hand before the reply is sent, since the arena does not get this call by
             // being opened over a battle.
             if (arena != nullptr) arena->OnReady();
             PayCenter::SyncArenaRtArgs reply;
             reply.set_code(1);
             reply.set_season(1);
             reply.mutable_activity()->set_code(1);
             for (int count : {60, 30, 12, 3}) reply.add_rankingcounts(count);
             // Both failures share one exit. The arena is tested first, so no reply is sent for a
             // screen that is not there.
             if (arena == nullptr || !m_harness->GetNetwork().Reply(reply)) return nullptr;
             m_harness->Step();
             return arena;
         }},
        {"SceneBossInfos", "the arena's boss button", with("SceneBossInfos", ints({2001, 3001}))},
        {"SceneBarracks", "the player's generals", plain("SceneBarracks")},
        {"SceneBattleArrogance", "the arrogance notice", plain("SceneBattleArrogance")},
        {"SceneBattleAutoOption", "from the auto button", plain("SceneBattleAutoOption")},
        {"SceneBattleChoice", "an event's question", plain("SceneBattleChoice")},
        {"SceneBattleCreateBuilding", "on the player's legion's area", function(legionArea, 4, "SceneBattleCreateBuilding")},
        {"SceneBattleFailure", "the battle lost", plain("SceneBattleFailure")},
        {"SceneBattleFailureConquest", "the conquest lost", plain("SceneBattleFailureConquest")},
        {"SceneBattleField", "the field overview", plain("SceneBattleField")},
        {"SceneBattleMilitaryMerit", "the merit list", plain("SceneBattleMilitaryMerit")},
        {"SceneBattleNotice", "a round notice", plain("SceneBattleNotice")},
        {"SceneBattlePack", "the pack on the legion's area", with("SceneBattlePack", pointer(legionArea))},
        {"SceneBattlePause", "from the pause button", tap("btn_pause", "SceneBattlePause")},
        {"SceneBattlePopularSupport", "the support list", plain("SceneBattlePopularSupport")},
        {"SceneBattleReport", "a finished conquest, from the conquest screen's report button", conquestReport},
        {"SceneBattleReportRogue", "the rogue report", plain("SceneBattleReportRogue")},
        {"SceneBattleRound", "a new round", plain("SceneBattleRound")},
        {"SceneBattleTalk", "a general's line", with("SceneBattleTalk", talk)},
        {"SceneBattleTrade", "a trade offer", plain("SceneBattleTrade")},
        {"SceneBattleVictory", "the battle won", plain("SceneBattleVictory")},
        {"SceneBattleVictoryConquest", "the conquest won", plain("SceneBattleVictoryConquest")},
        {"SceneBattleVictoryRogue", "the rogue run won", plain("SceneBattleVictoryRogue")},
        {"SceneCampaignBranchInfo", "chapter 2's needs", with("SceneCampaignBranchInfo", ints({2}))},
        {"SceneCampaignChapter", "the chapters", with("SceneCampaignChapter", ints({0}))},
        {"SceneCampaignEnding", "chapter 1's ending", with("SceneCampaignEnding", ints({1}))},
        {"SceneCampaignMain", "chapter 1's stages", with("SceneCampaignMain", ints({0, 1}))},
        {"SceneCampaignMainInfo", "chapter 2's needs", with("SceneCampaignMainInfo", ints({2}))},
        // The border war's own options are looked at by ChallengeConquestTest.
        {"SceneChallConquestBuffSelect", "the faction choice's challenge, for a side of this battle",
         with("SceneChallConquestBuffSelect", pointer(other))},
        {"SceneChallConquestTotalReward", "the challenge ladder of the border war, one row reached",
         [this]() -> CSceneBase* {
             CCorps* own = GetCurrentCorps(Kernel());
             if (own == nullptr) return nullptr;
             // A score is written for challenge 7 before the screen opens on the same 7, so that a
             // row of the ladder counts as reached.
             own->SetChallengeScore(7, 1, 120);
             CVarSet arguments;
             CVarSet::AddInt(arguments, 7);
             return m_harness->Open("SceneChallConquestTotalReward", arguments);
         }},
        {"SceneChangeCapital", "on the player's legion's area", with("SceneChangeCapital", pointer(legionArea))},
        {"SceneCity", "the player's capital", function(cityArea, 1, "SceneCity")},
        {"SceneCloudStorage", "the cloud saves", plain("SceneCloudStorage")},
        {"SceneConfirm", "a question", plain("SceneConfirm")},
        {"SceneConfirmSP", "a question with a price", plain("SceneConfirmSP")},
        {"SceneConnect", "the start-up connection", plain("SceneConnect")},
        {"SceneConquestMain", "from the main menu's conquest button", plain("SceneConquestMain")},
        {"SceneConquestRanking", "the conquest screen's ranking button, on the sync's reply", conquestRanking},
        {"SceneContact", "from the options", plain("SceneContact")},
        {"SceneCure", "on the player's legion's area", with("SceneCure", pointer(legionArea))},
        {"SceneDailyGift", "the daily list", plain("SceneDailyGift")},
        {"SceneDailyTask", "the empire castle's office", dailyTasks(false)},
        {"SceneDailyTaskSelectGeneral", "a task's general slot in the office", dailyTasks(true)},
        {"SceneEmpireGame", "the main menu's empire card", plain("SceneEmpireGame")},
        {"SceneEmpireCastle", "the empire map's castle button", plain("SceneEmpireCastle")},
        {"SceneEmpireConstructBuilding", "the castle tapped in the castle",
         with("SceneEmpireConstructBuilding", ints({1}))},
        {"SceneEmpireUnlockCity", "a locked city tapped on the empire map",
         with("SceneEmpireUnlockCity", [](CVarSet& arguments) {
             CVarSet::AddInt(arguments, 0);
             // The middle argument is an empty pointer on purpose: the city's id is read from the
             // third place, so the second has to be filled for it to stand there.
             CVarSet::AddPointer(arguments, nullptr);
             CVarSet::AddInt(arguments, 1003);
         })},
        {"SceneEmpireCityTask", "a princess's city with her task tapped", cityTask},
        {"ScenePrincess", "the castle's princess hall", plain("ScenePrincess")},
        {"SceneGift", "the princess hall's gift button", with("SceneGift", [this](CVarSet& arguments) {
             const CDataSystem* data = m_harness->GetKernel()->GetDataSystem();
             // The table hands out const rows while the argument list wants a plain pointer; the
             // cast bridges that and does not allow the row to be changed.
             CVarSet::AddPointer(arguments, const_cast<SPrincessSetting*>(
                                                FindRow(GetDataTable<SPrincessTable>(*data).Map, 1)));
         })},
        {"SceneEmpireMapLegend", "over the empire map", plain("SceneEmpireMapLegend")},
        {"SceneEmpireStats", "the home city tapped", with("SceneEmpireStats", ints({700, 700}))},
        {"SceneInvasionScoreInfo", "the empire's score bar", plain("SceneInvasionScoreInfo")},
        {"SceneSweep", "the expedition city of a finished week tapped on the empire map",
         with("SceneSweep", ints({301, 1004}))},
        {"SceneLibraryMain", "the castle's library", plain("SceneLibraryMain")},
        {"SceneLibrary", "the library's door", plain("SceneLibrary")},
        {"SceneGeneralLegend", "a legend's card in the library", with("SceneGeneralLegend", ints({401}))},
        {"SceneEmpireTroopTrain", "the empire map's training city tapped", plain("SceneEmpireTroopTrain")},
        {"SceneCollectionRoom", "the castle's collection room", plain("SceneCollectionRoom")},
        {"SceneDiplomacyBeRequest", "a neighbour's demand",
         with("SceneDiplomacyBeRequest", ints({CSceneDiplomacyBeRequest::kKindExtort, other->GetId(), 10, 0}))},
        {"SceneDiplomacyInvite", "an ally asked", with("SceneDiplomacyInvite", pointer(other))},
        {"SceneDiplomacyJoinBattle", "asked to join a war",
         with("SceneDiplomacyJoinBattle", ints({other->GetId(), player->GetId(), 10, 10}))},
        {"SceneDiplomacyMain", "a neighbour chosen", with("SceneDiplomacyMain", pointer(other))},
        {"SceneDiplomacyOperation", "an offer", with("SceneDiplomacyOperation", operation)},
        {"SceneDiplomacySlaveOrderAttackEnemy", "a vassal ordered",
         with("SceneDiplomacySlaveOrderAttackEnemy", pointer(other))},
        {"SceneDominanceGrade", "the player's power", plain("SceneDominanceGrade")},
        {"SceneDominanceGradeOption", "grade 2's bonuses", with("SceneDominanceGradeOption", ints({2}))},
        {"SceneDominanceJob", "the player's jobs", plain("SceneDominanceJob")},
        {"SceneExchangeRes", "an exchange", plain("SceneExchangeRes")},
        {"SceneExchangeSomeItem", "the soul shop's buy button on a fragment", with("SceneExchangeSomeItem", ints({2001}))},
        {"SceneExpedition", "the empire's expedition city tapped", with("SceneExpedition", ints({1004}))},
        {"SceneExpeditionSelectBuff", "a buff node of the expedition board tapped", expeditionBuffs},
        {"SceneExpeditionBuff", "the expedition board's blessings button", expeditionBuffList},
        {"SceneExpeditionEvent", "an event node of the expedition board tapped", expeditionEvent},
        {"SceneExpeditionEventResult", "an expedition event's option confirmed", expeditionEventResult},
        {"SceneExpeditionReviveChoice", "a camp node of the expedition board tapped", expeditionCamp},
        {"SceneExpeditionRevive", "the camp's revive chosen", expeditionRevive},
        {"SceneExpeditionGetFastReward", "the expedition city won before, tapped in a new week",
         expeditionFastReward},
        {"SceneFamousBuilding", "the capital's building", with("SceneFamousBuilding", pointer(cityArea->GetBuilding()))},
        {"SceneFamousFamily", "the library entrance's famous families door", plain("SceneFamousFamily")},
        {"SceneForm", "the top bar", with("SceneForm", form)},
        {"SceneEquip", "a general's empty mount slot", with("SceneEquip", slotOf(bladeOwner, 2))},
        {"SceneEquip", "the worn blade's Replace", with("SceneEquip", slotOf(bladeOwner, 0))},
        {"SceneEquip", "a general's empty rune slot", with("SceneEquip", slotOf(bladeOwner, 4))},
        {"SceneEquipInfo", "the worn blade's slot in a general's details", with("SceneEquipInfo", slotOf(bladeOwner, 0))},
        {"SceneForge", "from the smithy, on its blueprints", plain("SceneForge")},
        {"SceneForge", "a worn blade's upgrade button", with("SceneForge", forgeOn(2))},
        {"SceneForge", "the forge's split tab on the worn blade", with("SceneForge", forgeOn(1))},
        {"SceneForge", "the forge's infusion tab", with("SceneForge", forgeOn(3))},
        {"SceneOpGemStone", "the forge's Gems button on the worn blade",
         with("SceneOpGemStone", pointer(const_cast<SItemSetting*>(wornBlade->GetItemSetting())))},
        {"SceneGemStoneEffect", "the gem screen's Formulas button",
         with("SceneGemStoneEffect", pointer(const_cast<SItemSetting*>(wornBlade->GetItemSetting())))},
        {"SceneGemStoneSelect", "a gem slot's add button, on the player's stones",
         with("SceneGemStoneSelect", [wornBlade](CVarSet& arguments) {
             // Gets the item's table row, not the worn piece itself, followed by the number of the
             // slot. The infusion screen further down takes the piece.
             CVarSet::AddPointer(arguments, const_cast<SItemSetting*>(wornBlade->GetItemSetting()));
             CVarSet::AddInt(arguments, 0);
         })},
        {"SceneAddGemStoneSlot", "the add-slot dialog, which no screen hands a piece",
         with("SceneAddGemStoneSlot", ints({0}))},
        {"SceneGeneralBattleSelect", "the bar's general button on the player's legion without one",
         function(plainLegionArea, 8, "SceneGeneralBattleSelect")},
        {"SceneGeneralBattleInfo", "Details on a card of the legion's general picker",
         pickerDetails(function(plainLegionArea, 8, "SceneGeneralBattleSelect"), 0)},
        {"SceneGeneralBattleInfo", "the rank tab of a general from the legion's general picker",
         pickerDetails(function(plainLegionArea, 8, "SceneGeneralBattleSelect"), 2)},
        {"SceneGeneralBattleInfo", "Details on a card of the deploy picker",
         pickerDetails(with("SceneGeneralTroopBattleSelect", pointer(cityArea)), 1)},
        {"SceneGeneralBattleInfo", "the bar's general button on a legion led by a general",
         function(ledLegionArea, 23, "SceneGeneralBattleInfo")},
        {"SceneGeneralDetails", "a general from the barracks", with("SceneGeneralDetails", details)},
        {"SceneFetters", "the chapters' Bonds side button", plain("SceneFetters")},
        {"SceneFetters", "a bond of owned generals below its first threshold, from a general's bond list",
         with("SceneFetters", ints({3}))},
        {"SceneFetters", "the bond list popup of the fetters screen", [this]() -> CSceneBase* {
             CSceneBase* fetters = m_harness->Open("SceneFetters");
             // The tap comes after a pause, so that the screen has settled before its button is
             // looked for.
             m_harness->Wait(0.8f);
             if (fetters == nullptr || !m_harness->Click("btn_fetter_select")) return nullptr;
             m_harness->Wait(0.5f);
             // Returns the screen itself, because the popup is a state of it and not a scene with
             // a name of its own.
             return fetters;
         }},
        {"SceneFetters", "the fetters screen's stage panel opened", [this]() -> CSceneBase* {
             CSceneBase* fetters = m_harness->Open("SceneFetters");
             m_harness->Wait(0.8f);
             // Opens the other fold-out part of the same screen. Giving it a row of its own keeps
             // the two from lying over each other in one check.
             if (fetters == nullptr || !m_harness->Click("btn_bottom_tips")) return nullptr;
             m_harness->Wait(0.6f);
             return fetters;
         }},
        {"SceneGeneralSkinSelect", "the details' Looks button on the first general, five looks",
         with("SceneGeneralSkinSelect", details)},
        {"SceneGeneralSkinSelect", "the battle info's Looks button on a general's row, in preview",
         with("SceneGeneralSkinSelect",
              [this](CVarSet& arguments) {
                  // This form starts with a number and then the table's row of the general, where
                  // the row before passes a general from the bank.
                  CVarSet::AddInt(arguments, 1);
                  CDataSystem* data = m_harness->GetKernel()->GetDataSystem();
                  // map.at throws if there is no general 1002, so a changed demo table shows up
                  // here and not as a null inside the screen.
                  CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(data->GetGeneralTable().Map.at(1002)));
              })},
        {"SceneGeneralFragmentExchange", "the barracks' Exchange on a general at the last title",
         [this, corps]() -> CSceneBase* {
             // The demo's soul generals at the last title, both chosen.
             for (const int id : {2002, 3001})
                 if (CBankGeneralInfo* top = corps->GetBanks().GetGeneralBank().GetGeneral(id)) top->SetTitleId(5);
             CSceneBase* exchange = m_harness->Open("SceneGeneralFragmentExchange");
             m_harness->Wait(0.5f);
             // The screen is opened only after the titles were raised, and this tap then picks
             // both generals together.
             if (exchange == nullptr || !m_harness->Click("btn_select_all")) return nullptr;
             m_harness->Wait(0.3f);
             // The titles go back to 1, as the two generals belong to the shared corps. The title
             // raise row further down also uses 3001 and performs a real raise only if its title
             // is below 2.
             for (const int id : {2002, 3001})
                 if (CBankGeneralInfo* top = corps->GetBanks().GetGeneralBank().GetGeneral(id)) top->SetTitleId(1);
             return exchange;
         }},
        {"SceneGeneralHandbook", "the lucky draw's handbook button", plain("SceneGeneralHandbook")},
        {"SceneGeneralItemShop", "the lucky draw's soul shop button", plain("SceneGeneralItemShop")},
        {"SceneGeneralItemShop", "a general of the soul shop tapped", [this]() -> CSceneBase* {
             CSceneBase* shop = m_harness->Open("SceneGeneralItemShop");
             m_harness->Wait(0.5f);
             // Tapping a general leaves the shop open with that general chosen, so the shop is
             // what is returned for checking.
             if (shop == nullptr || !m_harness->Click("btn_general_head")) return nullptr;
             m_harness->Step();
             return shop;
         }},
        {"SceneGeneralTroopBattleSelect", "the bar's deploy button, on an area of the player's",
         with("SceneGeneralTroopBattleSelect", pointer(cityArea))},
        {"SceneGeneralExpItem", "a general's experience", with("SceneGeneralExpItem", pointer(general))},
        {"SceneGeneralLuckyDraw", "the chapters' bottom bar's Recruit button", plain("SceneGeneralLuckyDraw")},
        {"SceneGeneralLuckyDraw", "a ten draw's results", [this]() -> CSceneBase* {
             CCorps* own = GetCurrentCorps(Kernel());
             auto* draw = dynamic_cast<CSceneGeneralLuckyDraw*>(m_harness->Open("SceneGeneralLuckyDraw"));
             if (own == nullptr || draw == nullptr) return nullptr;
             // The tickets are handed out so that the draw of ten can be paid. This follows the
             // opening of the screen and comes before the press.
             own->GrantItem(CSceneGeneralLuckyDraw::kTicketItem, 10);
             m_harness->Wait(0.3f);
             // The path names the group as well as the button, which pins the press to the one
             // button under gbox_draw_btns.
             if (!m_harness->Click("gbox_draw_btns/btn_ten")) return nullptr;
             // Steps until the draw is no longer busy, but 600 steps at the most, so a draw that
             // hangs cannot hold up the whole walk.
             m_harness->StepUntil([draw] { return !draw->IsBusy(); }, 600);
             return draw;
         }},
        {"SceneGeneralLuckyDrawDesc", "the lucky draw's Rules button", with("SceneGeneralLuckyDrawDesc", ints({0, 1}))},
        {"SceneGeneralLuckyDrawDesc", "a limited pool's raised-chance button",
         with("SceneGeneralLuckyDrawDesc", ints({1, 0}))},
        {"SceneGeneralLuckyDrawDesc", "a limited pool's event times, one pool event running",
         [this]() -> CSceneBase* {
             if (auto* activity = dynamic_cast<CEntityActivity*>(m_harness->GetKernel()->GetEntity("Activity"))) {
                 // The window of time is laid around the present moment, an hour back and a day
                 // ahead, so the pool's event counts as running. If there is no activity entity,
                 // the screen is opened without one.
                 const int64_t now = static_cast<int64_t>(m_harness->GetKernel()->GetCurrentTime());
                 activity->SetServerActivity(801, now - 3600, now + 86400, "");
             }
             CVarSet arguments;
             CVarSet::AddInt(arguments, 2);
             // The one argument picks the page: 2 for the pool's event times here, 3 for the
             // arena's season in the next row.
             return m_harness->Open("SceneGeneralLuckyDrawDesc", arguments);
         }},
        {"SceneGeneralLuckyDrawDesc", "the arena's season button, a season running", [this]() -> CSceneBase* {
             if (auto* activity = dynamic_cast<CEntityActivity*>(m_harness->GetKernel()->GetEntity("Activity"))) {
                 const int64_t now = static_cast<int64_t>(m_harness->GetKernel()->GetCurrentTime());
                 // The season ends seven days ahead, 604800 seconds, instead of the single day
                 // used for the pool's event.
                 activity->SetServerActivity(1001, now - 3600, now + 7 * 86400, "");
             }
             CVarSet arguments;
             CVarSet::AddInt(arguments, 3);
             return m_harness->Open("SceneGeneralLuckyDrawDesc", arguments);
         }},
        {"SceneGeneralTitleUpgrade", "the barracks' title raise, after its animations", [this]() -> CSceneBase* {
             CCorps* own = GetCurrentCorps(Kernel());
             CBankGeneralInfo* raised =
                 own != nullptr ? own->GetBanks().GetGeneralBank().GetGeneral(3001) : nullptr;
             // The title is raised only if it is below 2. At title 1 UpgradeTitle runs and has to
             // succeed; at title 2 it is not called at all, so a general raised by an earlier row
             // still gets through.
             if (raised == nullptr || (raised->GetTitleId() < 2 && !raised->UpgradeTitle())) return nullptr;
             CVarSet arguments;
             // The first number tells a raise from a recruit, 1 here and 0 in the next row; the
             // second is the general's id.
             CVarSet::AddInt(arguments, 1);
             CVarSet::AddInt(arguments, 3001);
             CSceneBase* screen = m_harness->Open("SceneGeneralTitleUpgrade", arguments);
             // The extra wait lets the animations play out, so the check sees the settled screen
             // and not one with parts still moving.
             m_harness->Wait(1.5f);
             return screen;
         }},
        {"SceneGeneralTitleUpgrade", "a recruit in the barracks, after its animations", [this]() -> CSceneBase* {
             CVarSet arguments;
             CVarSet::AddInt(arguments, 0);
             CVarSet::AddInt(arguments, 1003);
             // General 1003 is not changed by this row: the screen is opened directly with the
             // recruit's number.
             CSceneBase* screen = m_harness->Open("SceneGeneralTitleUpgrade", arguments);
             m_harness->Wait(1.5f);
             return screen;
         }},
        {"SceneHelp", "the tips", plain("SceneHelp")},
        {"SceneHintNewHead", "a star reward that unlocks the siege engines",
         with("SceneHintNewHead", ints({1, 11401}))},
        {"SceneInfusion", "the forge's infusion button on the worn blade", with("SceneInfusion", pointer(wornBlade))},
        {"SceneInfusionPropInfo", "the infusion title's button", with("SceneInfusionPropInfo", ints({1}))},
        {"SceneHomePage", "the home page", plain("SceneHomePage")},
        {"SceneItemShop", "from the campaign's shop button", with("SceneItemShop", ints({0}))},
        {"SceneItemShop", "the empire castle's workshop", plain("SceneItemShop")},
        {"SceneItemExchange", "the troop screen's Exchange button", plain("SceneItemExchange")},
        {"SceneItemExchange", "the second tab", with("SceneItemExchange", ints({22}))},
        {"SceneItemExchangeCount", "the exchange's button on the Horsemen piece",
         with("SceneItemExchangeCount", ints({11301}))},
        {"SceneLanguage", "from the options", plain("SceneLanguage")},
        {"SceneLimitTimeGift", "the campaign's limited-time gift badge", limitGift},
        {"SceneLegionInfo", "the player's legion", function(legionArea, 12, "SceneLegionInfo")},
        {"SceneLegionMercenary", "on the player's legion's area", function(legionArea, 6, "SceneLegionMercenary")},
        {"SceneMain", "the main menu", plain("SceneMain")},
        {"SceneMessageBox", "a message", plain("SceneMessageBox")},
        {"SceneMessageBoxWithItems", "a message with items", plain("SceneMessageBoxWithItems")},
        {"SceneOpenBizGift", "", nullptr, "opens the gift's own screen and closes itself at once"},
        {"SceneOption", "from the pause screen", with("SceneOption", battleOption)},
        {"ScenePack", "from the campaign's bag button", plain("ScenePack")},
        {"ScenePack", "the bag's equipment tab", [this]() -> CSceneBase* {
             auto* pack = dynamic_cast<CScenePack*>(m_harness->Open("ScenePack"));
             // The scene is cast to its own class for SwitchTab. If it did not open, the null goes
             // back untouched and the walk reports it.
             if (pack != nullptr) pack->SwitchTab(1);
             return pack;
         }},
        {"ScenePack", "the bag's rune tab", [this]() -> CSceneBase* {
             auto* pack = dynamic_cast<CScenePack*>(m_harness->Open("ScenePack"));
             // Each tab has its own row and its own opening, so a fault carries the state of the
             // tab it was found on.
             if (pack != nullptr) pack->SwitchTab(2);
             return pack;
         }},
        {"ScenePicText", "a stage's story", with("ScenePicText", picText)},
        {"ScenePlayAnimation", "", nullptr, "plays its animation over the screen under it and closes itself"},
        {"SceneProvinceBuff", "the player's provinces", plain("SceneProvinceBuff")},
        {"ScenePrivilegeInfo", "from the main menu's privilege button", plain("ScenePrivilegeInfo")},
        {"ScenePurchase", "from the campaign top bar's store button", with("ScenePurchase", ints({0}))},
        {"ScenePurchaseBuyMany", "a gift bag tapped in the store", storeBuy},
        {"SceneRetryConn", "the connection lost", plain("SceneRetryConn")},
        {"SceneRogue", "from the empire", plain("SceneRogue")},
        {"SceneRogueHandbook", "from the rogue screen", plain("SceneRogueHandbook")},
        {"SceneRogueRelicSelect", "at a rogue battle's start", plain("SceneRogueRelicSelect")},
        {"SceneReview", "asked to rate the game", plain("SceneReview")},
        {"SceneSupport", "aid offered on the player's legion's area",
         [this, player, legionArea] {
             // An aid tactic in play names the troop the ally sends.
             player->GetProps().AidTroopId = 11301;
             // The support screen gets the area of the player's legion, the same one as the cure
             // and capital rows.
             CVarSet arguments;
             CVarSet::AddPointer(arguments, legionArea);
             return m_harness->Open("SceneSupport", arguments);
         }},
        {"SceneRewardInfo", "a stage's reward box", with("SceneRewardInfo", rewardInfo)},
        {"SceneRewardUnlockStage", "chapter 2 unlocked", with("SceneRewardUnlockStage", ints({4}))},
        {"SceneRewardedVideo", "from the side column's video button", plain("SceneRewardedVideo")},
        {"SceneStageReward", "from the campaign's stars button", plain("SceneStageReward")},
        {"SceneTaskReward", "rewards received", with("SceneTaskReward", taskReward)},
        {"SceneThreeKingdomsMain", "from the empire, the first tab", plain("SceneThreeKingdomsMain")},
        {"SceneTactic", "from the tactic button", plain("SceneTactic")},
        {"SceneTip", "the goals", tap("btn_mission", "SceneTip")},
        {"SceneTown", "a town of the player's", function(townArea, 2, "SceneTown")},
        {"SceneTradeItemShop", "the empire map's trade city, on the day's stock", [this]() -> CSceneBase* {
             CCorps* own = GetCurrentCorps(Kernel());
             if (own == nullptr) return nullptr;
             // The stock is stamped with the server's present time, so it counts as today's.
             // Written before the opening, it is what the shop shows whatever an earlier row left
             // there.
             own->GetItemBank().SetEmpireTradeOffer({{1, 3}, {2, 0}, {3, 2}}, Kernel()->GetServerTime());
             return m_harness->Open("SceneTradeItemShop");
         }},
        {"SceneTradeItemShopCount", "the trade post's Buy on its first row", [this]() -> CSceneBase* {
             CCorps* own = GetCurrentCorps(Kernel());
             if (own == nullptr) return nullptr;
             own->GetItemBank().SetEmpireTradeOffer({{1, 3}, {2, 0}}, Kernel()->GetServerTime());
             // The count window has no way in of its own here; it comes from the Buy button of the
             // shop's first row, so the shop must open first.
             if (m_harness->Open("SceneTradeItemShop") == nullptr || !m_harness->Click("btn_buy")) return nullptr;
             m_harness->Wait(0.5f);
             // Fetched before the shop is removed, and the window is the scene that the row hands
             // to the check.
             auto* count = dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneTradeItemShopCount"));
             // The window alone over the battle, so that the walk goes back to the HUD after it.
             if (count != nullptr) m_harness->GetManager()->RemoveScene("SceneTradeItemShop");
             return count;
         }},
        {"SceneTroopInfo", "a troop's info on the troop screen", with("SceneTroopInfo", ints({1, 11101, 1, 0}))},
        {"SceneTroopMain", "the bottom bar's troops", plain("SceneTroopMain")},
        {"SceneTroopSelect", "a general's troop change", with("SceneTroopSelect", troopChange)},
        {"SceneTroopUpgradeDetails", "a troop's upgrade on the troop screen",
         with("SceneTroopUpgradeDetails", ints({11101}))},
        {"SceneWeChat", "from the contact page", plain("SceneWeChat")},
        {"SceneKey", "an announcement's gift-code link", plain("SceneKey")},
        {"SceneRedeem", "an announcement's reservation link", with("SceneRedeem", ints({0}))},
        {"SceneLinkEmail", "an announcement's e-mail link", with("SceneLinkEmail", ints({2}))},
        {"SceneServerReward", "", nullptr, "no form: it posts its claim and leaves"},
        {"SceneSplitCount", "the bag's Sell on the rations", with("SceneSplitCount", ints({1, 1101, 6}))},
        {"SceneSpine", "the developer row's Spine", plain("SceneSpine")},
        {"SceneTestSound", "the developer row's Sound", plain("SceneTestSound")},
        {"SceneTestText", "the developer row's Text", [this]() -> CSceneBase* {
             auto* screen = dynamic_cast<CSceneTestText*>(m_harness->Open(CSceneTestText::kName));
             if (screen != nullptr) {
                 // The two lines try the number sign in both roles: followed by a digit, and
                 // standing alone, twice in one line.
                 screen->AddLine("marked : #1 a line");
                 screen->AddLine("twice : # and #");
             }
             return screen;
         }},
        // Last: the famous families' map takes the shared camera and battle view while
        // it shows, as it does in the game, where it is changed to and never opened over a battle.
        {"SceneBattleFame", "a country's card in the famous families", with("SceneBattleFame", ints({1}))},
        {"SceneBattleFame", "the country's open battle tapped on its map", [this]() -> CSceneBase* {
             CVarSet arguments;
             CVarSet::AddInt(arguments, 1);
             auto* fame = dynamic_cast<CSceneBattleFame*>(m_harness->Open("SceneBattleFame", arguments));
             // A map that opens but cannot select the battle counts as a failed way in, so the
             // check does not look at the plain map a second time under this row's state.
             if (fame == nullptr || !fame->SelectNode(70101)) return nullptr;
             return fame;
         }},
    };

    // A set, because a screen with several rows needs to be known just once.
    std::set<std::string> rows;
    for (const SScreenState& state : states) rows.insert(state.screen);
    // Works the other way round from the walk: it starts from the registered names and looks for
    // the rows. A newly built screen without a row therefore turns the test red until someone says
    // how a player meets it.
    for (const std::string& name : GetScreenNames()) {
        if (IsScreenBuilt(name) && kNotPages.count(name) == 0 && rows.count(name) == 0)
            faults.push_back(name + ": built, but no row of the table of states says how a player meets it");
    }
    // Counts the screens really looked at. Rows without a way in and rows that failed to open do
    // not add to it.
    int checked = 0;
    for (const SScreenState& state : states) {
        const std::string name = state.screen;
        // A row for a screen that is not built is a mistake in the table, so it is reported and
        // its way in is not run.
        if (!IsScreenBuilt(name)) {
            faults.push_back(name + ": has a row but is not built");
            continue;
        }
        // An empty std::function equals nullptr. Such rows print their reason, so that the log
        // shows what was left out as well as what was looked at.
        if (state.open == nullptr) {
            std::cout << "[ not looked at ] " << name << ": " << (state.unchecked != nullptr ? state.unchecked : "")
                      << "\n";
            if (state.unchecked == nullptr) faults.push_back(name + ": no way in and no reason given");
            continue;
        }
        // The way in runs here, with whatever state the rows before it left in the shared game.
        CSceneBase* screen = state.open();
        if (screen == nullptr) {
            // The scene on top is named in the fault, since it often tells how far a way in of
            // several steps got.
            const CSceneBase* top = m_harness->Top();
            faults.push_back(name + " (" + state.state + "): does not open (on top: " +
                             (top != nullptr ? top->GetName() : std::string("nothing")) + ")");
            ASSERT_TRUE(BackToHud()) << "the HUD did not come back after " << name;
            continue;
        }
        // Gives the screen a second to load, lay out and draw before it is shot and checked.
        m_harness->Wait(1.0f);
        Shoot("walk_" + name);
        // The pointer may be stale by now, as a scene can close itself during the wait. The
        // manager is asked first, and the screen is used only if it is still alive.
        if (!m_harness->GetManager()->IsSceneAlive(screen)) {
            faults.push_back(name + " (" + state.state + "): closed itself before it was looked at");
        } else {
            ++checked;
            std::cout << "[ looked at ] " << name << ": " << state.state << "\n";
            // The state is added to each fault, because screens with several rows would otherwise
            // give faults that cannot be told apart.
            for (const std::string& fault : CheckScreen(*m_harness, *screen))
                faults.push_back(fault + " (" + state.state + ")");
            // Closed by name, not by pointer. Scenes opened beneath it on the way are left to
            // BackToHud below.
            m_harness->GetManager()->CloseScene(name);
        }
        // What the screen asked of the server fails, as with no network, so
        // that its wait is over before the next way in.
        while (m_harness->GetNetwork().GetPendingCount() > 0) m_harness->GetNetwork().Cancel();
        // A short run after the cancelled requests lets the screens react to the failure before
        // the HUD is looked for.
        m_harness->Wait(0.3f);
        // Two different faults are kept apart: here the battle itself was left, on the next line
        // it is there but something stays on top. Either one ends the walk, as later rows start
        // from the HUD.
        ASSERT_NE(FindHud(), nullptr) << name << " left the battle";
        ASSERT_TRUE(BackToHud()) << "the HUD did not come back after " << name;
    }
    // Guards against an empty pass: with no screen looked at, the list of faults could be empty as
    // well.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The conquest's HUD, with its conquest menu slid open and its report out.
TEST_F(ScreenCheckTest, TheConquestHudIsWholeWithItsMenuAndReportOpen) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle2.btlx");
    // The arguments name the battle to start. The tests without them get the fixture's usual
    // battle.
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    // Confirms that the battle file gave the mode meant here, before the conquest's own buttons
    // are looked for.
    ASSERT_EQ(Battle()->GetGameMode(), 1);
    std::vector<std::string> faults;
    m_harness->Screenshot();
    // First look, with the menu and the report still shut; the second look below sees both open at
    // once.
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    ASSERT_TRUE(m_harness->Click("btn_conquest_menu_switch"));
    m_harness->Wait(0.5f);
    // Asks the menu itself whether it is open. A press that lands and changes nothing would
    // otherwise let the check pass on a closed menu.
    EXPECT_TRUE(m_hud->GetMenus().IsConquestMenuOpen());
    ASSERT_TRUE(m_harness->Click("btn_switch_report_visible"));
    m_harness->Wait(0.5f);
    EXPECT_TRUE(m_hud->GetReport().IsShown());
    Shoot("conquest_hud_open");
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    // The report's default building order cycles through its three orders.
    for (int order : {1, 2, 0}) {
        // Three presses are expected to give 1, then 2, then 0. The first value also shows that
        // the order stood at 0 before, and the last that it wraps round.
        ASSERT_TRUE(m_harness->Click("btn_default_building_order"));
        m_harness->Wait(0.2f);
        EXPECT_EQ(Battle()->GetDefaultBuildingOrder(), order);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The rogue HUD with the relics its battle carries: one cell each, and a
// tap on a cell names the relic and what it gives.
TEST_F(ScreenCheckTest, TheRogueHudIsWholeWithItsRelicGridFilled) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle3.btlx");
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    ASSERT_EQ(Battle()->GetGameMode(), 4);
    auto* grids = dynamic_cast<CRepeater*>(m_hud->FindElement("rpt_rogue_grids"));
    ASSERT_NE(grids, nullptr);
    // One cell for each relic of the battle, no more and no fewer; the count comes from the model
    // and not from a fixed number.
    EXPECT_EQ(grids->GetItemCount(), static_cast<int>(Battle()->GetRelics().size()));
    // The loop below would pass with no cells at all, so an empty grid ends the test here.
    ASSERT_GT(grids->GetItemCount(), 0);
    // Each cell shows its relic's own picture, not the stand-in of an unknown item.
    for (int i = 0; i < grids->GetItemCount(); ++i) {
        CElement* cell = grids->GetItem(i);
        ASSERT_NE(cell, nullptr);
        const auto* icon = dynamic_cast<const CImage*>(cell->FindElement("img_icon"));
        ASSERT_NE(icon, nullptr);
        // An icon that fell back to the picture for unknown items would still draw, and the
        // general check would have nothing to say about it. That is why the name is compared.
        EXPECT_NE(icon->GetSourceName(), PublicMethod::kItemTempIcon) << i;
        EXPECT_FALSE(icon->GetSourceName().empty()) << i;
    }
    // Closed, the menu shows its switch clear of the cells; open, the cells.
    std::vector<std::string> faults;
    // Keeps only the faults whose text has "relic" in it. Anything else found on this HUD does not
    // count in this test.
    const auto relicFaults = [&] {
        m_harness->Screenshot();
        for (const std::string& fault : CheckScreen(*m_harness, *m_hud))
            if (fault.find("relic") != std::string::npos) faults.push_back(fault);
    };
    // Looked at in both positions of the menu, first closed and then slid open, as the cells and
    // the switch share the same corner of the HUD.
    relicFaults();
    m_hud->GetMenus().SlideRogueMenu(true);
    // The slide takes time, and a look during it would see the cells on their way.
    m_harness->Wait(0.5f);
    relicFaults();
    ASSERT_TRUE(m_harness->Click("btn_relic"));
    m_harness->Wait(0.3f);
    ASSERT_NE(m_harness->Top(), nullptr);
    // The press is judged by the scene it brings up, which has to be on top and not merely open
    // somewhere.
    EXPECT_EQ(m_harness->Top()->GetName(), "SceneTip");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// In the rogue deploy phase the auto embattle button puts the player's
// generals with troops on the free embattle areas, then hides with none left.
TEST_F(ScreenCheckTest, TheRogueAutoEmbattleDeploysThePlayersGenerals) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle3.btlx");
    // This test asks for no device: it reads the battle and the button's visibility and does not
    // check a drawn screen.
    StartWithAllScreens(arguments);
    ASSERT_EQ(Battle()->GetGameMode(), 4);
    // The button works in the deploy phase only, so the test has no meaning once that phase is
    // over.
    ASSERT_TRUE(Controller()->IsEmbattlePhase());
    ASSERT_TRUE(BackToHud());
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    // Counts the player's legions led by generals, freshly at each call, so it can be used as the
    // condition to wait on as well as for the totals.
    const auto placed = [&] {
        std::vector<CBattleLegionInfo*> legions;
        player->GetGeneralLegions(&legions);
        return static_cast<int>(legions.size());
    };
    // Leaves the judgement to the controller's CanEmbattleArea, so the test does not repeat the
    // rules for a free area. Null entries of the list are skipped.
    const auto freeAreas = [&] {
        int count = 0;
        for (const CBattleAreaInfo* area : Battle()->GetAreaList())
            if (area != nullptr && Controller()->CanEmbattleArea(*area)) ++count;
        return count;
    };
    // Two generals with troops waiting in the player's record, one without.
    for (const int id : {1003, 1004, 2001}) {
        CBattleFactionInfo::SGeneral* general = player->AddGeneral(id);
        ASSERT_NE(general, nullptr) << id;
        general->Args.set_id(id);
        // Troops that came with the general are cleared, so that 1003 and 1004 end up with exactly
        // one troop and 2001 with none.
        general->Args.clear_troopids();
        // The generals are unlocked, so that lack of troops is the only thing that sets 2001 apart
        // from the other two.
        general->Locked = false;
        if (id != 2001) general->Args.add_troopids(11101);
    }
    int ready = 0;
    // Counts over the whole list and not just the three added here, as generals the demo gave the
    // player may have troops too.
    for (const auto& general : player->GetGeneralList())
        if (general != nullptr && general->Args.troopids_size() > 0) ++ready;
    CElement* button = m_hud->FindElement("btn_challenge_auto_embattle");
    ASSERT_NE(button, nullptr);
    // The demo deploys its legions itself: nowhere is left to embattle.
    ASSERT_EQ(freeAreas(), 0);
    // With no area to deploy to, the button has to be hidden; this is the state the test moves
    // away from and expects to reach again.
    EXPECT_FALSE(button->IsVisible());
    // An empty area opened for deployment brings the button back. Not a key
    // area: a legion placed there would hold it and win the demo's goal.
    int opened = 0;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        // Takes the first area that is empty, of status 0 and no key area, and stops at one. The
        // count in opened does the stopping, as the loop itself runs on to the end.
        if (opened == 1 || area == nullptr || area->GetLegion() != nullptr || area->GetStatus() != 0 ||
            area->IsKey())
            continue;
        area->SetEmbattlePrivilege(0);
        ++opened;
    }
    ASSERT_EQ(opened, 1);
    // The HUD hears of it as of any change of the turn buttons.
    Controller()->NotifyObservers(BattleEvent::kAutoModeChanged, nullptr);
    m_harness->Wait(1.0f);
    const int before = placed();
    const int areas = freeAreas();
    // Exactly one area may be free now. If the change had no effect on the controller's rule, or
    // reached further than one area, the numbers below would be wrong.
    ASSERT_EQ(areas, 1);
    // At least one general with troops must still be waiting, or the button would have no one to
    // place.
    ASSERT_GT(ready, before);
    ASSERT_TRUE(button->IsVisible());
    ASSERT_TRUE(m_harness->Click("btn_challenge_auto_embattle"));
    // The smaller of free areas and waiting generals limits the result. With 3 placed, 5 ready and
    // 1 area it is 3 + min(1, 2) = 4.
    const int expected = before + std::min(areas, ready - before);
    // Deployment may take several steps, so the test waits for the count to be reached, for 600
    // steps at the most.
    EXPECT_TRUE(m_harness->StepUntil([&] { return placed() == expected; }, 600)) << placed();
    m_harness->Wait(0.3f);
    // Asked again after a pause: the wait above ends as soon as the number is met, and this
    // catches a legion placed too many.
    EXPECT_EQ(placed(), expected);
    EXPECT_TRUE(Controller()->IsEmbattlePhase());
    // The button's visibility follows the free areas whatever their number, so the line also holds
    // if the placing of a legion changed which areas are free.
    EXPECT_EQ(button->IsVisible(), freeAreas() > 0);
}

// The diplomacy panel is whole and leaves the HUD in view round it: none of
// its buttons may lie over one of the HUD's.
TEST_F(ScreenCheckTest, TheDiplomacyPanelCoversNoButtonOfTheHud) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle2.btlx");
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    CBattleFactionInfo* other = nullptr;
    // The loop does not stop at a match, so the last faction of the map that is not the player's
    // is the one used.
    for (const auto& [id, faction] : Battle()->GetFactionMap())
        if (!faction->IsPlayer()) other = faction.get();
    ASSERT_NE(other, nullptr);
    // The player's way in: a faction tapped on the HUD.
    m_hud->GetDiplomacyBar().OpenWithFaction(other);
    m_harness->Wait(0.5f);
    // Opened through the HUD's bar, so the scene is fetched by name afterwards; null here means
    // the tap did not bring it up.
    auto* diplomacy = dynamic_cast<CSceneBase*>(m_harness->GetManager()->FindScene("SceneDiplomacyMain"));
    ASSERT_NE(diplomacy, nullptr);
    Shoot("diplomacy_panel");
    // Compares the panel's buttons with those of the HUD below. CheckScreen looks at one scene, so
    // an overlap between two needs this separate check.
    std::vector<std::string> faults = CheckButtonsApart(*m_harness, *diplomacy, *m_hud);
    // The panel itself: its favour scale's labels, titles and pictures.
    for (const std::string& fault : CheckScreen(*m_harness, *diplomacy)) faults.push_back(fault);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The campaign HUD with its base info tip open and its income rows filled.
TEST_F(ScreenCheckTest, TheCampaignHudIsWholeWithItsListsFilled) {
    StartWithAllScreens();
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    std::vector<std::string> faults;
    // Puts the name of the state in front of each fault, and takes a new picture before the check
    // so that it sees the HUD as it stands.
    const auto check = [&](const char* state) {
        m_harness->Screenshot();
        for (const std::string& fault : CheckScreen(*m_harness, *m_hud))
            faults.push_back(std::string(state) + ": " + fault);
    };
    ASSERT_TRUE(m_harness->Click("btn_base_info"));
    m_harness->Wait(0.3f);
    CElement* tip = m_hud->FindElement("gbox_base_info_tip");
    ASSERT_NE(tip, nullptr);
    // The tip is there in the tree even when it is closed, so finding it is not enough; it must be
    // visible as well.
    ASSERT_TRUE(tip->IsVisible());
    auto* rows = dynamic_cast<CRepeater*>(m_hud->FindElement("rpt_res_change_info"));
    ASSERT_NE(rows, nullptr);
    // The spacer, coin, food and tech incomes, the rule and the closing spacer at least.
    EXPECT_GE(rows->GetItemCount(), 6);
    // The tip's income and upkeep rows of a resource add up to the net the bar
    // shows beside it.
    const struct {
        const char* bar;
        const char* income;
        // Kept apart from the income's picture because food shows its upkeep under a picture of
        // its own, while coin and tech use the same one for both.
        const char* cost;
    } resources[] = {{"lbl_round_coin", "ui_ico_coin.png", "ui_ico_coin.png"},
                     {"lbl_round_food", "ui_ico_food.png", "ui_ico_food_cost.png"},
                     {"lbl_round_tech", "ui_ico_tech.png", "ui_ico_tech.png"}};
    for (const auto& resource : resources) {
        int sum = 0;
        // Counts the rows that matched, next to their sum, since a sum of 0 could mean either
        // balanced rows or none.
        int found = 0;
        for (int i = 0; i < rows->GetItemCount(); ++i) {
            CElement* box = rows->GetItem(i)->FindElement("gbox_res_info");
            // Spacers and rules are rows of the same repeater without a visible value box, so they
            // are passed over.
            if (box == nullptr || !box->IsVisible()) continue;
            const auto* icon = dynamic_cast<const CImage*>(box->FindElement("img_res_icon"));
            const auto* value = dynamic_cast<const CLabel*>(box->FindElement("lbl_res_value"));
            if (icon == nullptr || value == nullptr) continue;
            // The rows carry no resource id, so the picture's name is what tells coin, food and
            // tech apart.
            const std::string& name = icon->GetSourceName();
            if (name != resource.income && name != resource.cost) continue;
            // stoi reads a leading sign, so upkeep shown as a negative number lowers the sum:
            // "+12" and "-5" give 7. A text that does not start with a number would throw and fail
            // the test.
            sum += std::stoi(value->GetStringValue());
            ++found;
        }
        // Without a matching row the sum would be 0 and could agree with a bar that shows 0, so at
        // least one is demanded.
        EXPECT_GT(found, 0) << resource.bar;
        const auto* bar = dynamic_cast<const CLabel*>(m_hud->FindElement(resource.bar));
        ASSERT_NE(bar, nullptr) << resource.bar;
        EXPECT_EQ(std::stoi(bar->GetStringValue()), sum)
            << resource.bar << " shows " << bar->GetStringValue();
    }
    // The look at the screen comes last, with the tip still open, so that its filled rows are part
    // of what is checked.
    check("base info");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

}  // namespace
