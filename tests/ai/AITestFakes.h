#pragma once

// Stand-ins for the game side of the AI: handlers answering from scripts,
// a leaf that counts how it is run, and position-query types over fake areas.

#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bt/BTTask.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"
#include "pqs/PQSEvaluatorBase.h"
#include "pqs/PQSFunctionBase.h"
#include "pqs/PQSGeneratorBase.h"
#include "pqs/PQSInputParameterRegistry.h"
#include "utility/IBTUtility.h"

namespace aitest {

// Inputs by (category, code); -1.0 for anything unscripted, as game handlers do.
class ScriptedInput : public IBTInputHandler {
public:
    std::map<std::pair<int32_t, int32_t>, float> values;
    std::vector<std::pair<int32_t, int32_t>> asked;

    float GetValue(int32_t category, int32_t code, BTContext&) override {
        asked.emplace_back(category, code);
        const auto found = values.find({category, code});
        return found != values.end() ? found->second : -1.0f;
    }
    void ResetCache() override {}
};

// Actions by code: each answers its queued statuses in turn, the last one for
// ever; unscripted codes fail. A hook may look at the context.
class ScriptedOutput : public IBTOutputHandler {
public:
    std::map<int32_t, std::deque<EBTStatus>> scripts;
    std::map<int32_t, EBTStatus (*)(BTContext&)> hooks;
    std::vector<int32_t> executed;

    void Script(int32_t code, std::initializer_list<EBTStatus> statuses) { scripts[code] = statuses; }

    EBTStatus Execute(int32_t code, BTContext& context) override {
        executed.push_back(code);
        if (const auto hook = hooks.find(code); hook != hooks.end()) return hook->second(context);
        auto found = scripts.find(code);
        if (found == scripts.end() || found->second.empty()) return EBTStatus::Failure;
        const EBTStatus status = found->second.front();
        if (found->second.size() > 1) found->second.pop_front();
        return status;
    }
    void Reset() override {}
};

// A leaf answering its node's script, tick by tick (the last entry for ever),
// and counting what the library does to it.
class ProbeNode;

class ProbeTask : public BTLeafTask {
public:
    int enters = 0;
    int exits = 0;
    int ticks = 0;
    EBTStatus lastExit = EBTStatus::None;

    explicit ProbeTask(BTNode* node) : BTLeafTask(node) {}

protected:
    void OnEnter(BTContext&) override { ++enters; }
    void OnExit(BTContext&, EBTStatus status) override {
        ++exits;
        lastExit = status;
    }
    EBTStatus Tick(BTContext&) override;
};

class ProbeNode : public BTNode {
public:
    std::vector<EBTStatus> script;

    ProbeNode(int32_t id, std::vector<EBTStatus> statuses) : script(std::move(statuses)) { SetId(id); }
    std::unique_ptr<BTTask> CreateTask() override { return std::make_unique<ProbeTask>(this); }
};

inline EBTStatus ProbeTask::Tick(BTContext&) {
    const auto& script = static_cast<ProbeNode*>(GetNode())->script;
    const std::size_t at = static_cast<std::size_t>(ticks) < script.size() ? ticks : script.size() - 1;
    ++ticks;
    return script[at];
}

inline std::unique_ptr<ProbeNode> Probe(int32_t id, std::vector<EBTStatus> statuses) {
    return std::make_unique<ProbeNode>(id, std::move(statuses));
}

inline ProbeTask* FindProbe(BTTask& root, int32_t id) { return dynamic_cast<ProbeTask*>(root.FindTask(id)); }

// A consideration answering a settable value and counting its calls.
class FixedConsideration : public IBTUtilityConsideration {
public:
    float value = 0.0f;
    int calls = 0;

    explicit FixedConsideration(float v) : value(v) {}
    float Evaluate(BTContext&) override {
        ++calls;
        return value;
    }
};

// ---- Position queries over fake areas ----

struct FakeArea {
    int id = 0;
    std::map<int32_t, float> raw;  // raw value by evaluation type
};

using AreaRef = const FakeArea*;

// Yields the areas of a list the test owns; its one input is the unit's area,
// which comes first when set.
class FakeGenerator : public PQSGeneratorBase<FakeGenerator, AreaRef, false> {
public:
    struct Params {
        AreaRef unitPosition;
    };
    const std::vector<AreaRef>* source = nullptr;
    int runs = 0;

    using PQSGeneratorBase::PQSGeneratorBase;

    static void RegisterParameters(IPQSInputParameterRegistry& registry) {
        registry.Register("unitPosition", "UNTP", PQSTypeOf<AreaRef>(), offsetof(Params, unitPosition),
                          "unit position");
    }
    int32_t Run(SPQSContext&, const Params& params, PQSItemList<AreaRef>& items) {
        ++runs;
        if (params.unitPosition != nullptr) items.GetItems().push_back(params.unitPosition);
        if (source != nullptr) {
            for (AreaRef area : *source) items.GetItems().push_back(area);
        }
        return kPQSDone;
    }
};

// Raw value = the area's raw value of EvalType, plus Bonus; negated when
// Negate is set.
class FakeEvaluator : public PQSEvaluatorBase<FakeEvaluator, AreaRef, false> {
public:
    struct Params {
        int32_t evalType;
        float bonus;
        bool negate;
    };

    using PQSEvaluatorBase::PQSEvaluatorBase;

    static void RegisterParameters(IPQSInputParameterRegistry& registry) {
        registry.Register("EvalType", "EVTP", PQSTypeOf<int32_t>(), offsetof(Params, evalType),
                          "Evaluation Type");
        registry.Register("Bonus", "BONS", PQSTypeOf<float>(), offsetof(Params, bonus), "Bonus");
        registry.Register("Negate", "NEGT", PQSTypeOf<bool>(), offsetof(Params, negate), "Negate");
    }
    int32_t Run(SPQSContext&, const Params& params, const PQSItemList<AreaRef>& items,
                PQSItemList<SEvaluateResult>& results, PQSItemList<SEvaluateResult>& raw) {
        for (std::size_t i = 0; i < items.GetCount(); ++i) {
            if (results[i].discarded) continue;
            const auto found = items[i]->raw.find(params.evalType);
            const float value = (found != items[i]->raw.end() ? found->second : 0.0f) + params.bonus;
            raw[i].score = params.negate ? -value : value;
        }
        return kPQSDone;
    }
};

// An evaluator of another item type.
class FakeLegionEvaluator : public PQSEvaluatorBase<FakeLegionEvaluator, const int*, true> {
public:
    struct Params {};

    using PQSEvaluatorBase::PQSEvaluatorBase;

    int32_t Run(SPQSContext&, const Params&, const PQSItemList<const int*>&, PQSItemList<SEvaluateResult>&,
                PQSItemList<SEvaluateResult>&) {
        return kPQSDone;
    }
};

// An input of value type V that raises the context's failure flag.
template <class V = int32_t>
class FailingFunction : public PQSFunctionBase<FailingFunction<V>, V, EPQSLeafFunctionKind::Context> {
public:
    using PQSFunctionBase<FailingFunction<V>, V, EPQSLeafFunctionKind::Context>::PQSFunctionBase;

    void Run(SPQSContext& context, V& value) {
        context.failed = true;
        value = V{};
    }
};

// The unit's area, as the test sets it; counts its calls.
class FakeLocationFunction
    : public PQSFunctionBase<FakeLocationFunction, AreaRef, EPQSLeafFunctionKind::Context> {
public:
    AreaRef area = nullptr;
    int* calls = nullptr;

    using PQSFunctionBase::PQSFunctionBase;

    void Run(SPQSContext&, AreaRef& value) {
        if (calls != nullptr) ++*calls;
        value = area;
    }
};

// Factories that hand each object they make the test's data.
class FakeGeneratorFactory : public IPQSGeneratorFactory {
    Internal::PQSInputParameterRegistry m_registry;

public:
    const std::vector<AreaRef>* source = nullptr;

    FakeGeneratorFactory() { FakeGenerator::RegisterParameters(m_registry); }
    std::unique_ptr<IPQSGenerator> Create() const override {
        auto generator = std::make_unique<FakeGenerator>(m_registry);
        generator->source = source;
        return generator;
    }
};

class FakeLocationFactory : public IPQSFunctionFactory {
    Internal::PQSInputParameterRegistry m_registry;

public:
    AreaRef area = nullptr;
    int* calls = nullptr;

    std::unique_ptr<IPQSFunction> Create() const override {
        auto function = std::make_unique<FakeLocationFunction>(m_registry);
        function->area = area;
        function->calls = calls;
        return function;
    }
};

// A zero-terminated new[] copy, as the XML readers take them.
inline char* NewText(const std::string& text) {
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

}  // namespace aitest
