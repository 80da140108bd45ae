/*
 * Checks how evaluators, generators, literals, the parameter registry and item lists behave, using
 * fake areas that carry raw values by type number. Candidates fills parallel lists in which item i
 * points at area i and result i collects its score, so it has to run before Evaluate. An evaluator
 * that succeeds adds to the scores already there, which makes a chain just several runs over the
 * same lists. Inputs are functions made by the factories below and moved into an evaluator or
 * generator, which reads them by position when it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ai/AITestFakes.h"
#include "pqs/PQSFactories.h"
#include "pqs/PQSFunctionLiteral.h"

namespace {

using aitest::AreaRef;
using aitest::FakeArea;
using aitest::FakeEvaluator;

const PQSFunctionFactory<PQSFunctionLiteral<int32_t>> kIntLiterals;
const PQSFunctionFactory<PQSFunctionLiteral<float>> kFloatLiterals;
const PQSFunctionFactory<PQSFunctionLiteral<bool>> kBoolLiterals;
const PQSEvaluatorFactory<FakeEvaluator> kEvaluators;

std::unique_ptr<IPQSFunction> IntLiteral(int32_t value) {
    auto function = kIntLiterals.Create();
    // The cast is unchecked, so its type must be the one the factory was made for.
    static_cast<PQSFunctionLiteral<int32_t>*>(function->GetObject())->SetValue(value);
    return function;
}

std::unique_ptr<IPQSFunction> FloatLiteral(float value) {
    auto function = kFloatLiterals.Create();
    static_cast<PQSFunctionLiteral<float>*>(function->GetObject())->SetValue(value);
    return function;
}

// The curve the domain file gives an evaluator by default: linear, unclamped.
SUtilityCurve FileCurve(float m = 1) {
    SUtilityCurve curve;
    // A default curve clamps: EvaluatorDefaultsClampTheirCurve gets 1 from a raw 1.7. With
    // clamping off, values beyond the range reach the evaluator's own min and max.
    curve.clamped = false;
    curve.m = m;
    return curve;
}

// Filled by position in the case tables: {1, true, 0.5f} reads type 1, is hard, has min 0.5 and
// keeps max 1.
struct SEvaluatorSetup {
    int32_t type;  // the area raw value it reads
    // A hard evaluator discards a candidate outside min and max but still adds the unchanged
    // score, 1.2 for a raw 1.2. A soft one pulls the score to the nearer bound and keeps the
    // candidate.
    bool hard = false;
    float min = 0, max = 1;
    SUtilityCurve curve = FileCurve();
};

std::unique_ptr<IPQSEvaluator> MakeEvaluator(const SEvaluatorSetup& setup) {
    auto evaluator = kEvaluators.Create();
    evaluator->SetCurve(setup.curve);
    evaluator->SetHard(setup.hard);
    evaluator->SetMin(setup.min);
    evaluator->SetMax(setup.max);
    // The first input binds to the first parameter, the type. The second parameter, the bonus,
    // gets no input and counts as 0.
    evaluator->AddInput(IntLiteral(setup.type));
    return evaluator;
}

class PQSTest : public ::testing::Test {
protected:
    std::vector<FakeArea> m_areas;
    PQSItemList<AreaRef> m_items;
    PQSItemList<SEvaluateResult> m_results;

    // Starts from zero scores on every call, so it must not run between the evaluators of one
    // chain.
    void Candidates(std::vector<std::map<int32_t, float>> raws) {
        m_areas.clear();
        for (std::size_t i = 0; i < raws.size(); ++i)
            m_areas.push_back(FakeArea{static_cast<int>(i), raws[i]});
        m_items.Clear();
        // The pointers are taken only after m_areas is complete, because a push_back that
        // reallocates would leave earlier ones dangling. For the same reason m_areas must not
        // change while m_items is in use.
        for (const FakeArea& area : m_areas) m_items.GetItems().push_back(&area);
        m_results.GetItems().assign(m_areas.size(), SEvaluateResult{});
    }

    int32_t Evaluate(IPQSEvaluator& evaluator) {
        // The context only borrows m_results and is made anew for each run, so the result list is
        // what carries scores from one evaluator to the next.
        SPQSContext context{&m_results, false, nullptr};
        return evaluator.Evaluate(context, m_items);
    }
};

TEST_F(PQSTest, EvaluatorScoresAddUpAcrossTheChain) {
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        const char* name;
        std::vector<SEvaluatorSetup> chain;
        std::map<int32_t, float> raw;
        float total;
        bool discarded;
    };
    // The first case adds 0.4 and 1.7 capped to 1, giving 1.4. With the slope 3e38 a raw 2
    // overflows float to infinity, which counts as 1; the range applies after that, so a max of
    // 0.5 brings it down to 0.5.
    const SCase cases[] = {
        {"two soft evaluators", {{1}, {2}}, {{1, 0.4f}, {2, 1.7f}}, 1.4f, false},
        {"hard and out of range", {{1, true}}, {{1, 1.2f}}, 1.2f, true},
        {"hard and in range", {{1, true}}, {{1, 0.6f}}, 0.6f, false},
        {"hard below min", {{1, true, 0.5f}}, {{1, 0.25f}}, 0.25f, true},
        {"soft min lifts 0", {{1, false, 0.2f}}, {{1, 0.0f}}, 0.2f, false},
        {"soft max caps", {{1, false, 0, 0.5f}}, {{1, 0.9f}}, 0.5f, false},
        {"an infinite raw value counts as 1", {{1, false, 0, 2}}, {{1, inf}}, 1.0f, false},
        {"an infinite curve adds 1", {{1, false, 0, 2, FileCurve(3e38f)}}, {{1, 2.0f}}, 1.0f, false},
        {"infinite, then the range", {{1, false, 0, 0.5f, FileCurve(3e38f)}}, {{1, 2.0f}}, 0.5f, false},
        {"the curve shapes the raw value", {{1, false, 0, 1, FileCurve(0.5f)}}, {{1, 0.8f}}, 0.4f, false},
        // A discarded candidate still collects scores; the later evaluator
        // leaves it at raw 0 and adds its curve of 0.
        {"discarded early", {{1, true}, {2}}, {{1, 3.0f}, {2, 0.5f}}, 3.0f, true},
    };
    for (const SCase& c : cases) {
        Candidates({c.raw});
        for (const SEvaluatorSetup& setup : c.chain) {
            auto evaluator = MakeEvaluator(setup);
            // Discarding a candidate is a normal outcome, so the run still reports done.
            EXPECT_EQ(Evaluate(*evaluator), kPQSDone) << c.name;
        }
        EXPECT_NEAR(m_results[0].score, c.total, 1e-6) << c.name;
        EXPECT_EQ(m_results[0].discarded, c.discarded) << c.name;
    }
}

TEST_F(PQSTest, EvaluatorDefaultsClampTheirCurve) {
    Candidates({{{0, 1.7f}}, {{0, -0.5f}}});
    auto evaluator = kEvaluators.Create();  // no file settings, no input: type 0
    EXPECT_EQ(Evaluate(*evaluator), kPQSDone);
    EXPECT_FLOAT_EQ(m_results[0].score, 1.0f);
    EXPECT_FLOAT_EQ(m_results[1].score, 0.0f);
    EXPECT_EQ(evaluator->GetCurve().k, 0.0f);
}

TEST_F(PQSTest, AFailedInputLeavesTheTotalsAlone) {
    Candidates({{{0, 5.0f}}, {{0, 0.3f}}});
    // A total that is not zero shows that a failed run neither resets nor adds to what earlier
    // evaluators left.
    m_results[1] = {0.25f, false};
    Internal::PQSInputParameterRegistry none;
    auto evaluator = kEvaluators.Create();
    evaluator->SetCurve(FileCurve());
    evaluator->SetHard(true);
    evaluator->AddInput(std::make_unique<aitest::FailingFunction<>>(none));  // feeds "EvalType"
    EXPECT_EQ(Evaluate(*evaluator), kPQSFailed);
    EXPECT_EQ(m_results[0].score, 0.0f);
    EXPECT_FALSE(m_results[0].discarded);  // the hard range would have discarded it
    EXPECT_EQ(m_results[1].score, 0.25f);
}

TEST_F(PQSTest, InputsBindByPositionAndTypeOnly) {
    Candidates({{{0, 0.1f}, {3, 0.2f}}});
    struct SCase {
        const char* name;
        // The table holds makers instead of functions, since a unique_ptr cannot be copied out of
        // an initializer list. Each input is made when its case runs.
        std::vector<std::function<std::unique_ptr<IPQSFunction>()>> inputs;
        float total;
    };
    // The one area has raw 0.1 for type 0 and 0.2 for type 3. Type 3 with bonus 0.5 gives 0.7,
    // while an empty first entry leaves type 0 and gives 0.1 + 0.5 = 0.6.
    const SCase cases[] = {
        {"no inputs read as zero: type 0, bonus 0", {}, 0.1f},
        {"type and bonus", {[] { return IntLiteral(3); }, [] { return FloatLiteral(0.5f); }}, 0.7f},
        {"an empty entry stays zero", {[] { return nullptr; }, [] { return FloatLiteral(0.5f); }}, 0.6f},
        {"a float where an int is wanted is left zero", {[] { return FloatLiteral(3.0f); }}, 0.1f},
        {"inputs past the parameters are not read",
         {[] { return IntLiteral(3); }, [] { return FloatLiteral(0.0f); },
          [] { return kBoolLiterals.Create(); },
          [] {
              // Static, so that it still exists when the evaluator runs, after the lambda has
              // returned.
              static Internal::PQSInputParameterRegistry none;
              return std::make_unique<aitest::FailingFunction<>>(none);
          }},
         0.2f},
    };
    for (const SCase& c : cases) {
        // Candidates ran once for the whole table, so the score of the previous case has to be
        // cleared here.
        m_results[0] = {};
        auto evaluator = kEvaluators.Create();
        evaluator->SetCurve(FileCurve());
        // A null input still takes up its position, so the one after it binds to the second
        // parameter.
        for (const auto& input : c.inputs) evaluator->AddInput(input());
        EXPECT_EQ(Evaluate(*evaluator), kPQSDone) << c.name;
        EXPECT_NEAR(m_results[0].score, c.total, 1e-6) << c.name;
    }
}

TEST_F(PQSTest, EvaluatorsRefuseListsThatDoNotMatch) {
    Candidates({{{0, 0.5f}}, {{0, 0.5f}}});
    auto evaluator = MakeEvaluator({0});
    PQSItemList<SEvaluateResult> shortResults;
    // One result for two items: the counts have to agree.
    shortResults.GetItems().resize(1);
    SPQSContext context{&shortResults, false, nullptr};
    EXPECT_EQ(evaluator->Evaluate(context, m_items), kPQSFailed);
    context.results = nullptr;
    EXPECT_EQ(evaluator->Evaluate(context, m_items), kPQSFailed);
    PQSItemList<const int*> legions;
    // The count matches the results this time, which leaves the item type as the only ground for
    // refusal.
    legions.GetItems().resize(2);
    context.results = &m_results;
    EXPECT_EQ(evaluator->Evaluate(context, legions), kPQSFailed);
    EXPECT_EQ(m_results[0].score, 0.0f);
}

TEST_F(PQSTest, GeneratorsBindTheirInputs) {
    PQSGeneratorFactory<aitest::FakeGenerator> factory;
    const PQSFunctionFactory<aitest::FakeLocationFunction> locations;
    const FakeArea home{9, {}};
    auto location = locations.Create();
    // Set before the move below, after which the generator owns the function. The area is only
    // pointed to and has to outlive the Generate call.
    static_cast<aitest::FakeLocationFunction*>(location->GetObject())->area = &home;
    auto generator = factory.Create();
    generator->AddInput(std::move(location));

    auto items = generator->CreateItemList();
    EXPECT_EQ(items->GetItemType(), PQSTypeOf<AreaRef>());
    SPQSContext context;
    EXPECT_EQ(generator->Generate(context, *items), kPQSDone);
    ASSERT_EQ(items->GetCount(), 1u);
    // GetItem gives an untyped pointer to the element, and the element is itself a pointer to the
    // area. The cast relies on the item type checked above.
    EXPECT_EQ(*static_cast<const AreaRef*>(items->GetItem(0)), &home);

    // A failing input stops the generator; a list of another type is refused.
    Internal::PQSInputParameterRegistry none;
    auto failing = factory.Create();
    failing->AddInput(std::make_unique<aitest::FailingFunction<AreaRef>>(none));
    // Emptied first, so that the count of 0 below proves the failed run added nothing.
    items->Clear();
    EXPECT_EQ(failing->Generate(context, *items), kPQSFailed);
    EXPECT_EQ(items->GetCount(), 0u);
    PQSItemList<int> other;
    SPQSContext fresh;
    EXPECT_EQ(generator->Generate(fresh, other), kPQSFailed);
}

TEST(PQSLiteralTest, LiteralsWriteTheirValue) {
    SPQSContext context;
    float real = 0;
    auto floats = kFloatLiterals.Create();
    static_cast<PQSFunctionLiteral<float>*>(floats->GetObject())->SetValue(0.5f);
    // The value is written through the pointer, so the destination must have the type that
    // GetValueType reports.
    floats->Evaluate(context, &real);
    EXPECT_EQ(real, 0.5f);
    EXPECT_EQ(floats->GetValueType(), PQSTypeOf<float>());
    EXPECT_TRUE(floats->HasNoInputs());

    int32_t integer = 0;
    IntLiteral(-7)->Evaluate(context, &integer);
    EXPECT_EQ(integer, -7);
    bool flag = false;
    auto bools = kBoolLiterals.Create();
    static_cast<PQSFunctionLiteral<bool>*>(bools->GetObject())->SetValue(true);
    bools->Evaluate(context, &flag);
    EXPECT_TRUE(flag);
    EXPECT_NE(bools->GetValueType(), floats->GetValueType());
    EXPECT_EQ(kBoolLiterals.Create()->GetParameterRegistry().GetCount(), 0u);
}

TEST(PQSRegistryTest, ParametersKeepTheirOrderCodesAndOffsets) {
    EXPECT_EQ(PQSCode("GEID"),
              uint32_t('G') | uint32_t('E') << 8 | uint32_t('I') << 16 | uint32_t('D') << 24);
    EXPECT_EQ(PQSCode("GEID") & 0xff, uint32_t('G'));
    EXPECT_EQ(PQSCode("GEID") >> 24, uint32_t('D'));
    // The first character lands in the lowest byte, and a shorter name leaves the upper bytes 0:
    // "AB" is 0x41 + 0x4200 = 0x4241.
    EXPECT_EQ(PQSCode("AB"), uint32_t('A') | uint32_t('B') << 8);

    Internal::PQSInputParameterRegistry registry;
    registry.Register("EvalType", "EVTP", PQSTypeOf<int32_t>(), 0, "Evaluation Type");
    registry.Register("GeneralId", "GEID", PQSTypeOf<int32_t>(), 4, "General Id");
    ASSERT_EQ(registry.GetCount(), 2u);
    EXPECT_EQ(registry.GetParameter(1).name, "GeneralId");
    EXPECT_EQ(registry.GetParameter(1).code, PQSCode("GEID"));
    EXPECT_EQ(registry.GetParameter(1).offset, 4u);
    EXPECT_EQ(registry.GetParameter(1).description, "General Id");
    // An index past the end answers with an entry whose type is null, which callers can test for.
    EXPECT_EQ(registry.GetParameter(2).type, nullptr);
}

TEST(PQSItemListTest, ListsCopyTruncateAndAnswerNullPastTheEnd) {
    PQSItemList<SEvaluateResult> list;
    const SEvaluateResult a{0.5f, true};
    list.Add(&a);
    // A null item is skipped, so three calls leave two entries.
    list.Add(nullptr);
    list.Add(&a);
    ASSERT_EQ(list.GetCount(), 2u);
    // The list keeps its own copy, not the address it was given.
    EXPECT_NE(list.GetItem(0), &a);
    EXPECT_EQ(static_cast<const SEvaluateResult*>(list.GetItem(1))->score, 0.5f);
    EXPECT_EQ(list.GetItem(2), nullptr);
    // Truncating only shortens: 5 leaves the two entries as they are.
    list.Truncate(5);
    EXPECT_EQ(list.GetCount(), 2u);
    list.Truncate(1);
    EXPECT_EQ(list.GetCount(), 1u);
    list.Clear();
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItemType(), PQSTypeOf<SEvaluateResult>());
    // Pointers to different classes count as different item types, which is what lets an evaluator
    // refuse a list of the wrong kind.
    EXPECT_NE(PQSItemList<CBattleAreaInfo*>().GetItemType(), PQSItemList<CBattleLegionInfo*>().GetItemType());
}

}  // namespace
