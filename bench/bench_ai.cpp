// The AI's hot paths: one tick of a prebuilt task tree, and one position
// query over a few dozen candidates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "agent/AIBTContext.h"
#include "agent/AIBlackboard.h"
#include "base/knLog.h"
#include "bt/BTBehaviorTree.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "pqs/PQSEvaluatorBase.h"
#include "pqs/PQSFactories.h"
#include "pqs/PQSGeneratorBase.h"
#include "query/BTQueryNode.h"

namespace {

// Repeatable values from 0.0 to 0.9 for non-negative arguments: category 1 and code 2 give 33 %
// 10, so 0.3.
class Input : public IBTInputHandler {
public:
    float GetValue(int32_t category, int32_t code, BTContext&) override {
        return static_cast<float>((category * 31 + code) % 10) / 10.0f;
    }
    void ResetCache() override {}
};

// Most actions fail so the selectors walk their whole width.
class Output : public IBTOutputHandler {
public:
    EBTStatus Execute(int32_t code, BTContext&) override {
        return code % 7 == 0 ? EBTStatus::Success : EBTStatus::Failure;
    }
    void Reset() override {}
};

int g_items[64];

// Offers the 64 elements of g_items as candidates in a single call. The list holds pointers, which
// stay valid because the array is static.
class Generator : public PQSGeneratorBase<Generator, const int*, true> {
public:
    struct Params {};
    using PQSGeneratorBase::PQSGeneratorBase;
    int32_t Run(SPQSContext&, const Params&, PQSItemList<const int*>& items) {
        // The reference matters: with a copy, each pushed pointer would lead to the loop variable
        // and not to the array element.
        for (int& item : g_items) items.GetItems().push_back(&item);
        return kPQSDone;
    }
};

class Evaluator : public PQSEvaluatorBase<Evaluator, const int*, false> {
public:
    struct Params {
        int32_t type;
    };
    using PQSEvaluatorBase::PQSEvaluatorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry) {
        // The offset tells the registry where in Params the value belongs, so a renamed or moved
        // field must be changed here too.
        registry.Register("type", "TYPE", PQSTypeOf<int32_t>(), offsetof(Params, type), "type");
    }
    int32_t Run(SPQSContext&, const Params& params, const PQSItemList<const int*>& items,
                PQSItemList<SEvaluateResult>&, PQSItemList<SEvaluateResult>& raw) {
        // Writes by index without resizing, so raw must already hold an entry for each item. An
        // item of 0 with type 3 scores 0.03.
        for (std::size_t i = 0; i < items.GetCount(); ++i) {
            raw[i].score = static_cast<float>((*items[i] * 37 + params.type) % 100) / 100.0f;
        }
        return kPQSDone;
    }
};

// The benchmarks depend on this layout: both look up tree 0, and BM_Query takes the third child of
// the root sequence as the query. The names G and E must match the registrations in SFixture.
const char kDomain[] = R"(<domain><forest>
  <bt id="0"><sequence>
    <selector>
      <sequence><condition ltype="INPUT" lcat="rm" lvalue="1" op="GT" rvalue="0"/><action method="1"/></sequence>
      <sequence><condition ltype="INPUT" lcat="rm" lvalue="2" op="GT" rvalue="0"/><action method="2"/></sequence>
      <action method="3"/>
    </selector>
    <always-success><utl-selector>
      <utl-behavior><consideration cat="bb" input="1" curve="logistic"/><action method="10"/></utl-behavior>
      <utl-behavior><consideration cat="bb" input="2" curve="normal"/><action method="11"/></utl-behavior>
      <utl-behavior><utl-math-mul><consideration cat="bb" input="3"/><consideration cat="bb" input="4"/></utl-math-mul><action method="12"/></utl-behavior>
      <utl-behavior><consideration cat="bb" input="5" curve="sine"/><action method="13"/></utl-behavior>
    </utl-selector></always-success>
    <query wmkey="9" maxsize="3">
      <query-generator name="G"/>
      <query-evaluator name="E"><query-literal type="int" value="3"/></query-evaluator>
      <query-evaluator name="E" hard="true" min="0.2"><query-literal type="int" value="5"/></query-evaluator>
    </query>
    <action method="14"/>
  </sequence></bt>
</forest></domain>)";

// Loads kDomain and wires one context to the handlers and memory beside it. The context keeps
// pointers to these members, so the fixture has to stay in place while a benchmark uses it.
struct SFixture {
    AIBTDomain domain;
    Input input;
    Output output;
    AIWorkingMemory memory;
    AIBTContext context;

    SFixture() {
        kn::SetLogLevel(kn::LogLevel::Error);
        RegisterPQSFactories(domain);
        // Both factories are registered before LoadBuffer meets their names in the text.
        domain.RegisterGenerator("G", std::make_unique<PQSGeneratorFactory<Generator>>());
        domain.RegisterEvaluator("E", std::make_unique<PQSEvaluatorFactory<Evaluator>>());
        BTNodeFactory factory;
        // LoadBuffer gets a writable copy, as kDomain is const; sizeof includes the terminating
        // null, so the copy is a complete C string.
        char* text = new char[sizeof kDomain];
        std::copy(kDomain, kDomain + sizeof kDomain, text);
        domain.LoadBuffer(factory, text, "bench");
        context.inputHandler = &input;
        context.outputHandler = &output;
        context.workingMemory = &memory;
    }
};

void BM_TreeTick(benchmark::State& state) {
    SFixture fixture;
    // Instantiated once outside the loop, so building the tree is not timed and each iteration
    // ticks the same instance.
    std::unique_ptr<BTTask> tree = BTBehaviorTree::Instantiate(fixture.domain.FindTree(0));
    for (auto _ : state) {
        // Runs inside the timed loop, so its cost is part of the result.
        fixture.memory.UnsetAll();
        benchmark::DoNotOptimize(BTTask::Run(tree.get(), fixture.context));
    }
}
BENCHMARK(BM_TreeTick);

// Times the query node alone, taken directly from the loaded tree without Instantiate and run with
// a plain context that has none of the fixture's handlers.
void BM_Query(benchmark::State& state) {
    SFixture fixture;
    auto* tree = static_cast<BTBehaviorTree*>(fixture.domain.FindTree(0));
    auto* sequence = static_cast<BTComposite*>(tree->GetRoot());
    // Index 2 follows the selector and the always-success node. The static casts check nothing at
    // run time, so a child inserted earlier in kDomain needs a new index here.
    auto* query = static_cast<BTQueryNode*>(sequence->GetChildren()[2].get());
    BTContext plain;
    for (auto _ : state) benchmark::DoNotOptimize(query->Run(plain));
}
BENCHMARK(BM_Query);

}  // namespace
