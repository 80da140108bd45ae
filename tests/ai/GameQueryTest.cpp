// The game's position queries over a live battle: what the generators take
// from the agents' lists, what the evaluators rate, the trim, and the demo
// unit tree marching a computer legion through its query results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "CEntityAI.h"
#include "TestPaths.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "pqs/PQSFunctionLiteral.h"
#include "pqs/PQSInputParameterRegistry.h"
#include "pqs/SPQSQueryResult.h"
#include "pqs/game/GameQueries.h"

namespace {

using namespace battletest;

// A step of plain ground costs 3 of the mobility of 9; the troop's type is
// TypeA 2 (RateA is not below RateB).
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9, "MinRange": 1, "MaxRange": 1,
     "Strength": 1000, "TypeA": 2, "TypeB": 3, "RateA": 2.0, "RateB": 1.0, "Quality": 4, "CounterPercent": 50}])";
constexpr const char* kGenerals = R"([
    {"Id": 501, "Advantages": [3, 5, 4], "FitTroopId": 11101, "JoinCityId": 0},
    {"Id": 502, "Advantages": [0], "FitTroopId": 99, "JoinCityId": 7}])";

std::string ReadSource(const char* relative) {
    std::ifstream file(std::filesystem::path(testsupport::SourceDir()) / relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class GameQueryTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    AIBTDomain m_domain;
    std::unique_ptr<CBattleGameController> m_controller;
    std::unique_ptr<CEntityAI> m_ai;
    AIBTContext m_context;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", kTroops);
        m_bundle.Load("General", kGenerals);
        m_bundle.WriteDefinition("config/def_bt.xml", ReadSource("content/config/def_bt.xml"));
        RegisterPQSFactories(m_domain);
        const BTNodeFactory factory;
        ASSERT_TRUE(m_domain.load(factory, "config/def_bt.xml"));
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, nullptr);
    }
    void TearDown() override {
        if (m_ai) m_ai->Exit(nullptr);
        m_ai.reset();
        m_controller.reset();
    }
    CBattleInfo& Start(const pb::BattleArgs& args) {
        const std::filesystem::path dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "battle1.btlx").string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        EXPECT_TRUE(m_controller->StartBattle(path, 0, 0));
        m_ai = std::make_unique<CEntityAI>(*m_controller, &m_domain, nullptr);
        EXPECT_TRUE(m_ai->Init(nullptr));
        m_controller->BeginPlay();
        return *m_controller->GetBattle();
    }
    // Areas 1..w x h of one cell each; the player (1) plays first against the computer (2).
    static pb::BattleArgs Field(int w, int h) {
        SField field;
        field.w = w;
        field.h = h;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        return args;
    }
    AIBTAgentUnit& Unit(int legionId) {
        AIBTAgentUnit* unit = m_ai->FindUnitAgent(*m_controller->GetBattle()->GetLegion(legionId));
        EXPECT_NE(unit, nullptr);
        m_context = AIBTContext();
        m_context.agent = unit;
        m_context.inputHandler = unit->GetInputHandler();
        m_context.outputHandler = unit->GetOutputHandler();
        m_context.workingMemory = &unit->GetWorkingMemory();
        m_context.blackboard = &unit->GetBlackboard();
        m_context.influenceMaps = m_ai->GetInfluenceMaps();
        m_context.workingMemory->UnsetAll();
        m_context.blackboard->UnsetAll();
        return *unit;
    }
    template <class T>
    static std::unique_ptr<IPQSFunction> Literal(T value) {
        auto literal = std::make_unique<PQSFunctionLiteral<T>>(NoParameters());
        literal->SetValue(value);
        return literal;
    }
    static const IPQSInputParameterRegistry& NoParameters() {
        static const Internal::PQSInputParameterRegistry registry;
        return registry;
    }
    // The raw-as-scored values of one evaluator of the domain over the areas
    // (range widened so nothing is clamped), or of the given literal inputs.
    std::vector<float> Rate(const char* evaluator, std::vector<std::unique_ptr<IPQSFunction>> inputs,
                            const std::vector<CBattleAreaInfo*>& areas) {
        std::unique_ptr<IPQSEvaluator> made = m_domain.FindEvaluatorFactory(evaluator)->Create();
        made->SetMin(-100.0f);
        made->SetMax(100.0f);
        for (auto& input : inputs) made->AddInput(std::move(input));
        PQSItemList<CBattleAreaInfo*> items;
        items.GetItems() = areas;
        PQSItemList<SEvaluateResult> results;
        results.GetItems().assign(areas.size(), SEvaluateResult{});
        SPQSContext context;
        context.btContext = &m_context;
        context.results = &results;
        EXPECT_EQ(made->Evaluate(context, items), kPQSDone);
        std::vector<float> scores;
        for (const SEvaluateResult& result : results.GetItems()) scores.push_back(result.score);
        return scores;
    }
    std::vector<float> RateType(const char* evaluator, int type, const std::vector<CBattleAreaInfo*>& areas) {
        std::vector<std::unique_ptr<IPQSFunction>> inputs;
        inputs.push_back(Literal<int32_t>(type));
        return Rate(evaluator, std::move(inputs), areas);
    }
    // The computer's turn, with nothing queued.
    void ToComputerTurn(CBattleInfo& battle) {
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        for (int i = 0; i < 100 && battle.GetCurrentFaction()->GetId() != 2; ++i)
            m_controller->UpdateState(0.1f);
        ASSERT_EQ(battle.GetCurrentFaction()->GetId(), 2);
    }
};

TEST(GameQueryRegistryTest, EveryGameTypeIsRegisteredWithItsParameters) {
    AIBTDomain domain;
    RegisterPQSFactories(domain);
    struct SCase {
        const char* name;
        int kind;  // 0 function, 1 generator, 2 evaluator
        std::vector<std::pair<const char*, std::size_t>> parameters;
    };
    const std::vector<SCase> cases = {
        {"PQSFunctionLiteral<float>", 0, {}},
        {"PQSFunctionLiteral<int>", 0, {}},
        {"PQSFunctionLiteral<bool>", 0, {}},
        {"CFunction_GetUnitAgentLocation", 0, {}},
        {"CFunction_GetCurrentAssignableGeneral", 0, {}},
        {"CGenerator_TargetsCanUseSkill", 1, {{"UNTP", 0}}},
        {"CGenerator_TargetsCanReach", 1, {{"UNTP", 0}}},
        {"CGenerator_TargetsCanAttack", 1, {{"UNTP", 0}}},
        {"CGenerator_UnitsWithoutGeneral", 1, {}},
        {"CGenerator_BuildingsWithoutUnit", 1, {}},
        {"CEvaluator_TrimArea", 2, {{"TRIM", 0}}},
        {"CEvaluator_SkillTargetArea", 2, {{"EVTP", 0}}},
        {"CEvaluator_ReachableArea", 2, {{"EVTP", 0}}},
        {"CEvaluator_AttackableTargetArea", 2, {{"EVTP", 0}}},
        {"CEvaluator_AssignableTargetLegion", 2, {{"EVTP", 0}, {"GEID", 4}}},
        {"CEvaluator_AssignableTargetBuilding", 2, {{"GEID", 0}}},
    };
    for (const SCase& c : cases) {
        const IPQSInputParameterRegistry* registry = nullptr;
        if (c.kind == 0) {
            const IPQSFunctionFactory* factory = domain.FindFunctionFactory(c.name);
            ASSERT_NE(factory, nullptr) << c.name;
            EXPECT_TRUE(factory->Create()->HasNoInputs()) << c.name;
            continue;
        }
        if (c.kind == 1) {
            const IPQSGeneratorFactory* factory = domain.FindGeneratorFactory(c.name);
            ASSERT_NE(factory, nullptr) << c.name;
            auto generator = factory->Create();
            EXPECT_EQ(generator->HasNoInputs(), c.parameters.empty()) << c.name;
            registry = &generator->GetParameterRegistry();
            ASSERT_EQ(registry->GetCount(), c.parameters.size()) << c.name;
        } else {
            const IPQSEvaluatorFactory* factory = domain.FindEvaluatorFactory(c.name);
            ASSERT_NE(factory, nullptr) << c.name;
            auto evaluator = factory->Create();
            EXPECT_FALSE(evaluator->HasNoInputs()) << c.name;
            registry = &evaluator->GetParameterRegistry();
        }
        ASSERT_EQ(registry->GetCount(), c.parameters.size()) << c.name;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_EQ(registry->GetParameter(i).code, PQSCode(c.parameters[i].first)) << c.name;
            EXPECT_EQ(registry->GetParameter(i).offset, c.parameters[i].second) << c.name;
        }
    }
    EXPECT_EQ(PQSCode("GEID") & 0xff, static_cast<uint32_t>('G'));
    EXPECT_EQ(PQSCode("GEID") >> 24, static_cast<uint32_t>('D'));
}

TEST(GameQueryTrimTest, TrimTypesKeepTheirExtremes) {
    AIBTDomain domain;
    RegisterPQSFactories(domain);
    struct SCase {
        int type;
        std::vector<float> totals;
        std::vector<bool> discarded;
    };
    const std::vector<SCase> cases = {
        {5, {0.2f, 0.7f, 0.7f}, {true, false, false}},
        {2, {0.0f, 0.0f, 0.0f}, {false, false, false}},  // the largest starts at the smallest normal float
        {6, {0.1f, 0.4f, 0.9f}, {false, true, false}},
        {1, {0.1f, 0.4f, 0.9f}, {true, false, false}},
        {3, {0.1f, 0.4f, 0.9f}, {true, false, true}},
        {4, {0.1f, 0.4f, 0.1f}, {false, true, false}},
        {9, {0.1f, 0.4f, 0.9f}, {false, false, false}},
    };
    for (const SCase& c : cases) {
        auto trim = domain.FindEvaluatorFactory("CEvaluator_TrimArea")->Create();
        auto literal = std::make_unique<PQSFunctionLiteral<int32_t>>(
            domain.FindFunctionFactory("PQSFunctionLiteral<int>")->Create()->GetParameterRegistry());
        literal->SetValue(c.type);
        trim->AddInput(std::move(literal));
        PQSItemList<CBattleAreaInfo*> items;
        items.GetItems().assign(c.totals.size(), nullptr);
        PQSItemList<SEvaluateResult> results;
        for (float total : c.totals) results.GetItems().push_back({total, false});
        // An already discarded candidate takes no part in the extremes.
        results.GetItems().push_back({100.0f, true});
        items.GetItems().push_back(nullptr);
        SPQSContext context;
        context.results = &results;
        ASSERT_EQ(trim->Evaluate(context, items), kPQSDone) << c.type;
        for (std::size_t i = 0; i < c.totals.size(); ++i) {
            EXPECT_EQ(results[i].discarded, c.discarded[i]) << "type " << c.type << " candidate " << i;
            EXPECT_FLOAT_EQ(results[i].score, c.totals[i]) << "its own values are 0";
        }
    }
}

TEST_F(GameQueryTest, GeneratorsTakeTheUnitsListsAndItsOwnAreaFirst) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    AddLegion(args, 2, 2, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    Unit(2);
    SPQSContext context;
    context.btContext = &m_context;

    auto location = m_domain.FindFunctionFactory("CFunction_GetUnitAgentLocation")->Create();
    CBattleAreaInfo* here = nullptr;
    location->Evaluate(context, &here);
    EXPECT_EQ(here, battle.GetArea(2));

    // The reachable areas are asked for when unset: standing area first.
    auto reach = m_domain.FindGeneratorFactory("CGenerator_TargetsCanReach")->Create();
    reach->AddInput(m_domain.FindFunctionFactory("CFunction_GetUnitAgentLocation")->Create());
    auto items = reach->CreateItemList();
    ASSERT_EQ(reach->Generate(context, *items), kPQSDone);
    ASSERT_GE(items->GetCount(), 2u);
    EXPECT_EQ(*static_cast<CBattleAreaInfo* const*>(items->GetItem(0)), battle.GetArea(2));
    EXPECT_EQ(m_context.workingMemory->Get(202).type, SAIValue::kPointer);

    // A list already kept this tick is taken as it stands.
    std::vector<CBattleAreaInfo*> kept{battle.GetArea(5), battle.GetArea(6)};
    m_context.workingMemory->SetPointer(202, &kept, SAIValue::kAreaList);
    items->Clear();
    reach->Generate(context, *items);
    ASSERT_EQ(items->GetCount(), 3u);
    EXPECT_EQ(*static_cast<CBattleAreaInfo* const*>(items->GetItem(1)), battle.GetArea(5));
    EXPECT_EQ(*static_cast<CBattleAreaInfo* const*>(items->GetItem(2)), battle.GetArea(6));
    // Something else under the key (a tree's query wrote there) is no list: only the position.
    SPQSQueryResult stranger;
    m_context.workingMemory->SetPointer(202, &stranger, SAIValue::kQueryResult);
    items->Clear();
    reach->Generate(context, *items);
    EXPECT_EQ(items->GetCount(), 1u);
    m_context.workingMemory->SetPointer(202, &kept, SAIValue::kAreaList);

    // Without a unit position only the list remains; the skill generator finds nothing.
    auto bare = m_domain.FindGeneratorFactory("CGenerator_TargetsCanReach")->Create();
    items->Clear();
    bare->Generate(context, *items);
    EXPECT_EQ(items->GetCount(), 2u);
    auto skill = m_domain.FindGeneratorFactory("CGenerator_TargetsCanUseSkill")->Create();
    items->Clear();
    EXPECT_EQ(skill->Generate(context, *items), kPQSDone);
    EXPECT_EQ(items->GetCount(), 0u);

    // The general to assign is read, never asked for.
    auto general = m_domain.FindFunctionFactory("CFunction_GetCurrentAssignableGeneral")->Create();
    int32_t id = -1;
    general->Evaluate(context, &id);
    EXPECT_EQ(id, 0);
    SAIValue::Payload payload;
    payload.integer = 501;
    m_context.workingMemory->Set(30, SAIValue::kInt, payload);
    general->Evaluate(context, &id);
    EXPECT_EQ(id, 501);
}

TEST_F(GameQueryTest, ReachableAreasRateDistanceInterestAndBalance) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    pb::BattleLegionArgs* walker = AddLegion(args, 2, 2, 2);
    walker->set_strength(1000);
    walker->set_aiinterest(1);
    // Its own areas, without cities.
    args.mutable_areas(1)->set_factionid(2);
    args.mutable_areas(2)->set_factionid(2);
    CBattleInfo& battle = Start(args);
    AIBTAgentUnit& unit = Unit(2);
    battle.SetRect({0, 0, 20, 15});
    const std::vector<CBattleAreaInfo*> areas{battle.GetArea(2), battle.GetArea(3)};

    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 10, areas), (std::vector<float>{0.0f, 0.0f}))
        << "no target";
    unit.targetArea = battle.GetArea(7);
    // Five steps over a diagonal of 25 cells; four from area 3.
    std::vector<float> scores = RateType("CEvaluator_ReachableArea", 10, areas);
    EXPECT_FLOAT_EQ(scores[0], 0.2f);
    EXPECT_FLOAT_EQ(scores[1], 0.16f);
    // With a waypoint the share of the way to it left: none at the waypoint itself.
    m_context.workingMemory->SetPointer(208, battle.GetArea(3), SAIValue::kArea);
    scores = RateType("CEvaluator_ReachableArea", 10, areas);
    EXPECT_FLOAT_EQ(scores[0], 1.0f);
    EXPECT_FLOAT_EQ(scores[1], 0.0f);

    // Plain ground everywhere: interest never forbids it, and no buff, no water
    // and no defended target leave the balance even.
    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 7, areas), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 13, areas), (std::vector<float>{0.5f, 0.5f}));
    // Range to the target: area 7 from 6 is one step.
    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 8, {battle.GetArea(6), battle.GetArea(5)}),
              (std::vector<float>{1.0f, 0.0f}));
    // No city is no capital, whatever the owner's capital id (0 here).
    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 14, areas), (std::vector<float>{0.0f, 0.0f}));
    // An unknown type rates nothing.
    EXPECT_EQ(RateType("CEvaluator_ReachableArea", 99, areas), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(GameQueryTest, SkillTargetsCountTheirNeighbours) {
    // A 3 x 3 field: the centre (5) has six neighbours.
    pb::BattleArgs args = Field(3, 3);
    AddLegion(args, 1, 5, 1)->set_strength(1000);
    AddLegion(args, 2, 1, 2)->set_strength(1000);
    AddLegion(args, 3, 4, 2)->set_strength(1000);
    AddLegion(args, 4, 6, 1)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    Unit(2);
    std::vector<CBattleAreaInfo*> around;
    ASSERT_EQ(battle.GetArea(5)->GetNeighborAreasCached(around), 6);
    const std::vector<CBattleAreaInfo*> centre{battle.GetArea(5), battle.GetArea(9)};
    const int enemies = static_cast<int>(std::count(around.begin(), around.end(), battle.GetArea(1)) +
                                         std::count(around.begin(), around.end(), battle.GetArea(4)));
    std::vector<float> scores = RateType("CEvaluator_SkillTargetArea", 16, centre);
    EXPECT_FLOAT_EQ(scores[0], static_cast<float>(enemies) / 6.0f);
    EXPECT_FLOAT_EQ(scores[1], 0.0f) << "no legion on the area";
    scores = RateType("CEvaluator_SkillTargetArea", 18, centre);
    EXPECT_FLOAT_EQ(scores[0],
                    (std::count(around.begin(), around.end(), battle.GetArea(6)) > 0 ? 1.0f : 0.0f) / 6.0f);
    battle.GetLegion(1)->SetStrength(battle.GetLegion(1)->GetMaxStrength() / 2);
    EXPECT_NEAR(RateType("CEvaluator_SkillTargetArea", 10, centre)[0], 0.5f, 1e-3f) << "half its strength";
    EXPECT_FLOAT_EQ(RateType("CEvaluator_SkillTargetArea", 22, centre)[0], 1.0f) << "the player's legion";
    EXPECT_FLOAT_EQ(RateType("CEvaluator_SkillTargetArea", 23, centre)[0], 0.0f);
    EXPECT_FLOAT_EQ(RateType("CEvaluator_SkillTargetArea", 15, centre)[0], 0.5f) << "no marking buff";
}

TEST_F(GameQueryTest, AttackTargetsAndCounterDrawsUseTheBattlesGenerator) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 3, 1)->set_strength(1000);
    AddLegion(args, 2, 2, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    Unit(2);
    const std::vector<CBattleAreaInfo*> areas{battle.GetArea(3), battle.GetArea(6)};
    EXPECT_EQ(RateType("CEvaluator_AttackableTargetArea", 3, areas), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(RateType("CEvaluator_AttackableTargetArea", 4, areas), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(RateType("CEvaluator_AttackableTargetArea", 9, areas), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(RateType("CEvaluator_AttackableTargetArea", 6, areas)[0], 0.25f);
    // One draw for the defended area only.
    CRandom expected = battle.GetRandom();
    const int roll = expected.Next(100);
    const std::vector<float> counters = RateType("CEvaluator_AttackableTargetArea", 5, areas);
    EXPECT_EQ(battle.GetRandom().seed, expected.seed);
    EXPECT_FLOAT_EQ(counters[0], roll <= 50 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(counters[1], 0.0f);
}

TEST_F(GameQueryTest, TheDefenderIsRatedByWhatIsLeftOfItsStrength) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 3, 1)->set_strength(250);
    AddLegion(args, 2, 2, 2)->set_strength(1000);
    AddLegion(args, 3, 1, 1)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    battle.GetLegion(1)->SetStrength(battle.GetLegion(1)->GetMaxStrength() / 4);
    Unit(2);
    const std::vector<float> rated = RateType("CEvaluator_AttackableTargetArea", 7,
                                              {battle.GetArea(3), battle.GetArea(1), battle.GetArea(6)});
    ASSERT_EQ(rated.size(), 3u);
    EXPECT_FLOAT_EQ(rated[0], 0.25f) << "a quarter left";
    EXPECT_FLOAT_EQ(rated[1], 1.0f) << "whole";
    EXPECT_FLOAT_EQ(rated[2], 0.0f) << "neither a legion nor a building";
}

TEST_F(GameQueryTest, LegionsAndBuildingsAreRatedForTheGeneral) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    pb::BattleLegionArgs* big = AddLegion(args, 2, 2, 2);
    big->set_strength(1000);
    big->set_size(3);
    CBattleInfo& battle = Start(args);
    Unit(2);
    auto rate = [&](int type, int general) {
        auto evaluator = m_domain.FindEvaluatorFactory("CEvaluator_AssignableTargetLegion")->Create();
        evaluator->SetMax(10.0f);
        evaluator->AddInput(Literal<int32_t>(type));
        evaluator->AddInput(Literal<int32_t>(general));
        PQSItemList<CBattleLegionInfo*> items;
        items.GetItems() = {battle.GetLegion(2)};
        PQSItemList<SEvaluateResult> results;
        results.GetItems().assign(1, SEvaluateResult{});
        SPQSContext context;
        context.results = &results;
        EXPECT_EQ(evaluator->Evaluate(context, items), kPQSDone);
        return results[0].score;
    };
    EXPECT_FLOAT_EQ(rate(0, 501), 1.0f) << "the fitting troop";
    EXPECT_FLOAT_EQ(rate(1, 501), 1.0f) << "advantage 5 of type 2";
    EXPECT_FLOAT_EQ(rate(1, 502), 0.0f) << "type 2 is past the advantages";
    EXPECT_FLOAT_EQ(rate(3, 501), 1.0f) << "size 3";
    EXPECT_FLOAT_EQ(rate(4, 501), 0.4f);
    EXPECT_FLOAT_EQ(rate(0, 777), 0.0f) << "no such general";
}

TEST_F(GameQueryTest, TheDemoUnitTreeMarchesTowardItsTargetThroughItsQuery) {
    pb::BattleArgs args = Field(8, 1);
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    AddLegion(args, 2, 1, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    ToComputerTurn(battle);
    m_controller->ClearCommands(true);
    CBattleLegionInfo& legion = *battle.GetLegion(2);
    AIBTAgentUnit& unit = Unit(2);
    unit.task = {4, 1, 7};
    unit.taskState = AIBTAgentUnit::kTaskUnderWay;

    m_ai->StepLegion(legion);
    // The march query chose the reachable area nearest area 7.
    const SAIValue& kept = unit.GetWorkingMemory().Get(205);
    ASSERT_EQ(kept.type, SAIValue::kPointer);
    const auto* result = static_cast<const SPQSQueryResult*>(kept.payload.pointer);
    ASSERT_TRUE(result->selected);
    ASSERT_EQ(result->selected->GetCount(), 1u);
    CBattleAreaInfo* chosen = *static_cast<CBattleAreaInfo* const*>(result->selected->GetItem(0));
    EXPECT_EQ(chosen, battle.GetArea(4)) << "three steps of mobility 9";
    for (int i = 0; i < 200 && legion.GetAreaLink() != chosen; ++i) m_controller->UpdateState(0.1f);
    EXPECT_EQ(legion.GetAreaLink(), battle.GetArea(4));
}

}  // namespace
