/*
 * Turns a battle goal into events that the event rules can check and run, and measures and words
 * its progress for display. The condition kind drives it: OnInit maps the kind to tests on a main
 * event whose result marks the goal reached, and for some kinds adds events that fail the battle
 * goal or take it back. ComputeCurrentValue and GetText switch on the same kind, so a new kind
 * usually needs a look at all three. They share the X parameter, which OnInit may overwrite with a
 * target counted from the battle; EnsureInited therefore has to run before text or progress is
 * read for such kinds.
 */
#include "model/events/CBattleGoalInfo.h"

#include <cstdio>
#include <vector>

#include "Game.pb.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/StringUtils.h"

namespace pb = Game::ProtoBuf;

namespace {

using namespace battleevent;

// Rule codes for a test. Lose tests pair with main tests as exact opposites: kGte with kLt and kEq
// with kNe, so for the same data one of the two holds and the other does not.
constexpr int kEq = 0;
constexpr int kNe = 1;
constexpr int kGte = 10;
constexpr int kLt = -11;

// Kinds measured by a named action counter of the player faction.
struct SCounterKind {
    int condition;
    const char* counter;
};

// Read through CounterOf by both OnInit and ComputeCurrentValue, so one row here gives a kind its
// event test and its progress value from the same counter.
constexpr SCounterKind kCounterKinds[] = {
    {330, "SupplyTroop"},        {340, "AssignGeneral"},      {345, "RecruitLegion"},
    {350, "EmbattleLegion"},     {360, "DefeatLegion"},       {365, "DestroyTower"},
    {370, "CaptureCity"},        {550, "UpgradeAnyFacility"}, {640, "CreateAnyCamp"},
    {641, "CreateAnyTower"},     {700, "CastSkill"},          {710, "ApplyTactic"},
    {720, "SendGift"},           {730, "SignAgreement"},      {740, "ChooseDominanceOption"},
    {750, "AssignDominanceJob"},
};

// The format must hold exactly one int conversion. snprintf cuts the result at 63 characters, so
// keys have to stay shorter than that.
std::string Printf(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Printf(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// The counter name of a counter kind; empty for other kinds.
std::string CounterOf(int condition, int parameterY) {
    for (const SCounterKind& kind : kCounterKinds) {
        if (kind.condition == condition) return kind.counter;
    }
    // The Y parameter selects the counter: Y = 4 gives "SupplyTroop4". Kind 330 in the table uses
    // the plain "SupplyTroop" instead.
    if (condition == 331) return Printf("SupplyTroop%d", parameterY);
    // The last two digits become the suffix: 512 gives "UpgradeFacility12" and 534 gives
    // "UpgradeFacility34". Codes in the gaps, such as 519 or 526, match nothing and end up empty.
    if ((condition >= 510 && condition <= 518) || (condition >= 521 && condition <= 525) ||
        (condition >= 530 && condition <= 534)) {
        return Printf("UpgradeFacility%d", condition % 100);
    }
    if (condition >= 621 && condition <= 629) return Printf("CreateBuilding%d", condition % 100);
    return "";
}

}  // namespace

CBattleGoalInfo::CBattleGoalInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {}

CBattleGoalInfo::~CBattleGoalInfo() = default;

// The id is not read from the message; it stays the one given to the constructor.
void CBattleGoalInfo::LoadFromArgs(const pb::BattleGoalArgs& args) {
    m_tag = args.tag();
    m_exclusive = args.exclusive();
    m_category = args.category();
    m_group = args.group();
    m_difficulty = args.difficulty();
    m_condition = args.condition();
    m_parameterX = args.parameterx();
    m_parameterY = args.parametery();
    m_step = args.step();
    m_rewardCoin = args.rewardcoin();
    m_rewardTech = args.rewardtech();
    m_rewardFood = args.rewardfood();
    m_rewardMana = args.rewardmana();
    m_rewardFeat = args.rewardfeat();
    m_minRound = args.minround();
    m_maxRound = args.maxround();
    m_disabled = args.disabled();
    m_once = args.once();
    m_inited = args.inited();
    // A finished flag counts only together with inited: finished = true with inited = false loads
    // as not finished. m_inited has to be assigned first.
    m_finished = m_inited && args.finished();
}

// Writes only values that differ from zero or false and never clears a field, so it expects a
// fresh message, and loading relies on unset fields reading back as zero or false.
void CBattleGoalInfo::SaveToArgs(pb::BattleGoalArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (m_tag != 0) args->set_tag(m_tag);
    if (m_category != 0) args->set_category(m_category);
    if (m_group != 0) args->set_group(m_group);
    if (m_difficulty != 0) args->set_difficulty(m_difficulty);
    if (m_condition != 0) args->set_condition(m_condition);
    if (m_parameterX != 0) args->set_parameterx(m_parameterX);
    if (m_parameterY != 0) args->set_parametery(m_parameterY);
    if (m_step != 0) args->set_step(m_step);
    if (m_rewardCoin != 0) args->set_rewardcoin(m_rewardCoin);
    if (m_rewardTech != 0) args->set_rewardtech(m_rewardTech);
    if (m_rewardFood != 0) args->set_rewardfood(m_rewardFood);
    if (m_rewardMana != 0) args->set_rewardmana(m_rewardMana);
    if (m_rewardFeat != 0) args->set_rewardfeat(m_rewardFeat);
    if (m_minRound != 0) args->set_minround(m_minRound);
    if (m_maxRound != 0) args->set_maxround(m_maxRound);
    if (m_exclusive) args->set_exclusive(true);
    if (m_disabled) args->set_disabled(true);
    if (m_once) args->set_once(true);
    // Mirrors loading: finished is stored only for an initialised goal.
    if (m_inited) {
        args->set_inited(true);
        if (m_finished) args->set_finished(true);
    }
}

// Builds the goal's events once. The flag is saved, so a goal loaded as inited does not build them
// again. It is also set when OnInit leaves early, without a player faction or for an unknown kind,
// so that goal is not tried a second time.
void CBattleGoalInfo::EnsureInited() {
    if (m_inited) return;
    OnInit();
    m_inited = true;
}

CBattleEventInfo* CBattleGoalInfo::NewGoalEvent(int id) {
    CBattleEventInfo* event = CBattleEventInfo::Create(m_battle, id);
    event->SetGoal(this);
    return event;
}

// Collects tests per kind first and creates events only after the switch, so an early return
// leaves no half-built event behind. Tests in one event must hold together; separate entries in
// loses become separate events, any of which can fire.
void CBattleGoalInfo::OnInit() {
    const CBattleFactionInfo* player = m_battle.GetPlayerFaction();
    if (player == nullptr) return;
    const int p = player->GetId();
    // Copied before the switch, so it misses targets written by the preset kinds. Cases that can
    // be reached from a preset must read m_parameterX, not x.
    const int x = m_parameterX;
    const int mainId = GetMainEventId(m_id);
    const bool master = m_category == kCategoryMaster;

    // Kinds: the main event's conditions, then the lose events' conditions
    // (each after the "this goal is reached" test).
    std::vector<std::vector<SGoalTest>> loses;
    std::vector<SGoalTest> main;
    std::vector<SGoalTest> fail;
    const auto playerTest = [p](int field, int rule, int data) {
        return SGoalTest{kObjFaction, p, field, rule, data, ""};
    };
    const auto counterTest = [p](const std::string& name, int data) {
        return SGoalTest{kObjFaction, p, kFieldActionCount, kGte, data, name};
    };
    // Stores the target in the member rather than a local, so the tests, the text and the saved
    // goal agree on it.
    const auto presetKeyAreas = [&] { m_parameterX = m_battle.GetKeyAreas(nullptr); };

    // Several kinds come in pairs: the first computes its target from the battle and falls through
    // to the second, which takes the target from the loaded parameter.
    switch (m_condition) {
        case 10:
        case 15:
            presetKeyAreas();
            [[fallthrough]];
        case 11:
        case 16:
            // Kinds 10 and 11 test field 150, kinds 15 and 16 field 1501. ComputeCurrentValue
            // makes the same split through incFree.
            main.push_back(playerTest(m_condition <= 11 ? 150 : 1501, kGte, m_parameterX));
            break;
        case 20:
            presetKeyAreas();
            [[fallthrough]];
        case 21:
            main.push_back(playerTest(150, kGte, m_parameterX));
            // A master goal gets one more global test and cannot be lost again. Other goals are
            // taken back when the count drops: with a target of 5, reached at 5 and lost at 4.
            if (master)
                main.push_back({kObjGlobal, 0, 21, kEq, 1, ""});
            else
                loses.push_back({playerTest(150, kLt, m_parameterX)});
            break;
        case 30:
            // Key legions of the player's own group are left out of the target: 8 in the battle
            // with 3 of its own gives 5.
            m_parameterX = m_battle.GetKeyLegions(nullptr) - CountFactionKeyLegions(m_battle, *player);
            [[fallthrough]];
        case 31:
            main.push_back(playerTest(152, kGte, m_parameterX));
            break;
        case 40:
            m_parameterX = m_battle.GetKeyLegions(nullptr);
            [[fallthrough]];
        case 41:
            main.push_back(playerTest(151, kGte, m_parameterX));
            if (master) {
                main.push_back({kObjGlobal, 0, 21, kEq, 1, ""});
                // For a master goal a count below the target fires the separate fail event,
                // whether or not the goal was reached before; the lose event of other goals needs
                // it reached first.
                fail.push_back(playerTest(151, kLt, m_parameterX));
            } else {
                loses.push_back({playerTest(151, kLt, m_parameterX)});
            }
            break;
        case 50:
            // Needs both targets at once. They are not written to m_parameterX, and
            // ComputeCurrentValue has no measure for this kind, so the step stays as loaded.
            main.push_back(playerTest(150, kGte, m_battle.GetKeyAreas(nullptr)));
            main.push_back(playerTest(
                152, kGte, m_battle.GetKeyLegions(nullptr) - CountFactionKeyLegions(m_battle, *player)));
            break;
        case 101:
            main.push_back({kObjGlobal, 0, 20, kGte, x, ""});
            main.push_back(playerTest(110, kEq, 1));
            main.push_back(playerTest(100, kEq, 1));
            break;
        case 110:
            // Reversed direction: this kind is met when the value falls below x, as is kind 120.
            main.push_back(playerTest(150, kLt, x));
            break;
        case 120:
            main.push_back(playerTest(151, kLt, x));
            break;
        case 200:
        case 202:
            m_parameterX = m_battle.GetPrimaryAreas(nullptr);
            [[fallthrough]];
        case 201:
        case 203: {
            const int field = m_condition <= 201 ? 130 : 132;
            main.push_back(playerTest(field, kGte, m_parameterX));
            loses.push_back({playerTest(field, kLt, m_parameterX)});
            break;
        }
        case 210:
        case 220:
        case 230:
            // Kinds 210, 220 and 230 give fields 140, 141 and 142.
            main.push_back(playerTest(140 + (m_condition - 210) / 10, kGte, x));
            break;
        case 240:
            main.push_back(playerTest(146, kGte, x));
            break;
        case 400:
            main.push_back({kObjArea, x, 211, kEq, p, ""});
            loses.push_back({{kObjArea, x, 211, kNe, p, ""}});
            break;
        case 401:
            main.push_back({kObjArea, x, 221, kEq, player->GetGroupId(), ""});
            loses.push_back({{kObjArea, x, 221, kNe, player->GetGroupId(), ""}});
            break;
        case 402:
            main.push_back({kObjArea, x, 211, kEq, p, ""});
            main.push_back(playerTest(147, kEq, x));
            // The main event needs both tests, so breaking either one must lose the goal. That
            // takes two lose events; both tests in one event would fire only when both are broken.
            loses.push_back({{kObjArea, x, 211, kNe, p, ""}});
            loses.push_back({playerTest(147, kNe, x)});
            break;
        case 410:
            main.push_back({kObjFaction, x, 110, kEq, 0, ""});
            loses.push_back({{kObjFaction, x, 110, kNe, 0, ""}});
            break;
        case 411:
            main.push_back({kObjFaction, x, 111, kNe, 0, ""});
            loses.push_back({{kObjFaction, x, 111, kEq, 0, ""}});
            break;
        case 420:
        case 421:
        case 422: {
            // Kinds 420, 421 and 422 give fields 107, 108 and 109.
            const int field = 107 + (m_condition - 420);
            main.push_back(playerTest(field, kEq, x));
            loses.push_back({playerTest(field, kNe, x)});
            break;
        }
        case 760:
        case 761:
        case 762: {
            // Kinds 760, 761 and 762 give fields 137, 138 and 139.
            const int field = 137 + (m_condition - 760);
            main.push_back(playerTest(field, kGte, x));
            loses.push_back({playerTest(field, kLt, x)});
            break;
        }
        default: {
            const std::string counter = CounterOf(m_condition, m_parameterY);
            // Kinds without a counter, including 1000, get no events at all.
            if (counter.empty()) return;
            main.push_back(counterTest(counter, x));
            break;
        }
    }

    // Has to follow the switch, because the text may contain the target that a preset kind has
    // just stored.
    const std::string text = GetText();
    CBattleEventInfo* event = NewGoalEvent(mainId);
    event->SetOrderIndex(mainId);
    event->SetTitle(text);
    for (const SGoalTest& test : main) AddGoalTest(*event, test);
    // A round limit of 0 or less adds no condition, leaving that side open.
    if (m_minRound >= 1) event->NewCondition(kObjGlobal, 0, 20, kGte, m_minRound);
    if (m_maxRound >= 1) event->NewCondition(kObjGlobal, 0, 20, -10, m_maxRound);
    // Links missions of one group in the order they are initialised: with A, B and C, B's event is
    // conditioned on A's and C's on B's. A negative group stays unlinked.
    if (m_category == kCategoryMission && m_group >= 0) {
        std::map<int, int>& chain = m_battle.GetMissionChain();
        if (const auto earlier = chain.find(m_group); earlier != chain.end()) {
            event->NewCondition(kObjGlobal, 0, 10, kEq, earlier->second);
        }
        // Stored only after the lookup; earlier, the event would find its own id as its
        // predecessor.
        chain[m_group] = mainId;
    }
    event->NewResult(kObjGlobal, 0, 30, m_id, 0);
    // Reaching a goal of the failure category also carries the result that the fail event uses.
    if (m_category == kCategoryFailure) event->NewResult(kObjGlobal, 0, 1, 0, 0);

    // Ids run upward from here, the fail event first and then the lose events in the order they
    // were added. Kind 402 takes two.
    int nextId = GetLoseEventId(m_id);
    if (!fail.empty()) {
        CBattleEventInfo* failEvent = NewGoalEvent(nextId++);
        failEvent->SetOrderIndex(failEvent->GetId());
        failEvent->SetTitle(text + " fail");
        for (const SGoalTest& test : fail) AddGoalTest(*failEvent, test);
        failEvent->NewResult(kObjGlobal, 0, 1, 0, 0);
    }
    for (const std::vector<SGoalTest>& tests : loses) {
        CBattleEventInfo* lose = NewGoalEvent(nextId++);
        lose->SetDynamic(true);
        // Without this test a lose event could fire at the start, when the value is still below a
        // target that was never reached.
        lose->NewCondition(kObjGlobal, 0, 11, kEq, m_id);
        for (const SGoalTest& test : tests) AddGoalTest(*lose, test);
        // A once goal keeps this event without results, so its conditions coming true does not
        // take the goal back.
        if (m_once) continue;
        lose->SetOrderIndex(lose->GetId());
        lose->SetTitle(text + " lose");
        // Results run in the order added: first the one on the goal, then the one on its main
        // event.
        lose->NewResult(kObjGlobal, 0, 31, m_id, 0);
        lose->NewResult(kObjGlobal, 0, 14, mainId, 0);
    }
}

// Returns false and leaves the output untouched for kinds without a measure. It uses the player
// faction unchecked, so the caller must make sure there is one, as UpdateCurrentValue does.
bool CBattleGoalInfo::ComputeCurrentValue(int* value) const {
    const CBattleFactionInfo* player = m_battle.GetPlayerFaction();
    switch (m_condition) {
        case 10:
        case 11:
        case 20:
        case 21:
            *value = CountFactionKeyAreas(m_battle, *player, false);
            return true;
        case 15:
        case 16:
            *value = CountFactionKeyAreas(m_battle, *player, true);
            return true;
        case 30:
        case 31:
            *value = player->GetKeyKilling();
            return true;
        case 40:
        case 41:
            *value = CountFactionKeyLegions(m_battle, *player);
            return true;
        case 101:
            *value = m_battle.GetCurrentRound();
            return true;
        case 200:
        case 201:
            *value = player->GetPrimaryAreaCount();
            return true;
        case 202:
        case 203:
            *value = CountGroupPrimaryAreas(*player);
            return true;
        case 210:
            *value = player->GetCoin();
            return true;
        case 220:
            *value = player->GetTech();
            return true;
        case 230:
            *value = player->GetFood();
            return true;
        case 240:
            *value = CountDominanceGradeId(*player);
            return true;
        case 760:
            *value = static_cast<int>(player->GetHeldProvinces().size());
            return true;
        case 761:
            *value = static_cast<int>(player->GetGroupHeldProvinces().size());
            return true;
        case 762:
            *value = static_cast<int>(player->GetProvinceManagers().size());
            return true;
        default: {
            const std::string counter = CounterOf(m_condition, m_parameterY);
            if (counter.empty()) return false;
            *value = player->GetActionCount(counter);
            return true;
        }
    }
}

void CBattleGoalInfo::UpdateCurrentValue() {
    if (m_battle.GetPlayerFaction() == nullptr) return;
    int value = 0;
    // Kinds without a measure keep their previous step instead of dropping to 0.
    if (ComputeCurrentValue(&value)) m_step = value;
}

std::string CBattleGoalInfo::GetText() const {
    IBattleHost& host = m_battle.GetHost();
    // This kind has its own text per stage and goal, returned without filling placeholders.
    if (m_condition == 1000)
        return host.GetLocalText(Printf("stage_%d_goal_%d", m_battle.GetRefStageId(), m_id));
    const std::string pattern = host.GetLocalText(Printf("goal_condition_%d", m_condition));
    std::string parameter;
    switch (m_condition) {
        case 400:
        case 401:
        case 402:
            // If the area does not exist the parameter stays empty and the rest of the text is
            // still built.
            if (const CBattleAreaInfo* area = m_battle.GetArea(m_parameterX); area != nullptr) {
                const CBattleBuildingInfo* building = area->GetBuilding();
                const int title = building != nullptr ? building->GetTitleId() : 0;
                // A non-zero title of the building wins over the city id; no building or title 0
                // falls back to the city.
                parameter = host.GetLocalText(Printf("city_name_%d", title != 0 ? title : area->GetCityId()));
            }
            break;
        case 420:
        case 421:
        case 422:
            parameter = host.GetLocalText(Printf("province_name_%d", m_parameterX));
            break;
        case 410:
        case 411: {
            int country = 0;
            if (const CBattleFactionInfo* faction = m_battle.GetFaction(m_parameterX); faction != nullptr) {
                // Names the country of the highest claim, and the faction's own country when no
                // claim has a level above 0. A missing faction leaves 0, giving the key
                // "country_0".
                const SClaimSetting* top = FindTopCountry(*faction);
                country = top != nullptr ? top->Id : faction->GetCountryId();
            }
            parameter = host.GetLocalText(Printf("country_%d", country));
            break;
        }
        case 331:
            parameter = host.GetLocalText(Printf("troop_name_%d", m_parameterY));
            break;
        case 240:
            parameter = host.GetLocalText(Printf("dominance_grade_%d", m_parameterX));
            break;
        default:
            parameter = std::to_string(m_parameterX);
            break;
    }
    // Passed by position, so the order must stay in step with the localised patterns. The first
    // value is the readable name and the fourth the raw X: for kind 400 a city name and the area
    // id.
    const std::vector<std::string> values = {parameter, std::to_string(m_battle.GetMaxRound()),
                                             std::to_string(m_step), std::to_string(m_parameterX),
                                             std::to_string(m_parameterY)};
    return ReplacePlaceholders(pattern.c_str(), values);
}
