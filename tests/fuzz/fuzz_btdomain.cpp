// Reads the input as a behaviour-tree domain file, then builds and ticks every
// tree it yields with handlers that answer from the input's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace {

// Borrowed from the current input and set anew for each one, so nothing may read them after that
// call returns.
const uint8_t* g_data = nullptr;
size_t g_size = 0;

// Picks an input byte by hashing the pair, so the same question gets the same answer throughout
// one input and a run can be repeated. For a = 0, b = 7 and four bytes, 0 ^ 7 = 7 and 7 % 4 = 3
// picks the last byte. The unsigned arithmetic may wrap, and an empty input gives 0 instead of
// dividing by zero.
uint8_t Byte(int32_t a, int32_t b) {
    if (g_size == 0) return 0;
    const auto mixed = static_cast<uint32_t>(a) * 2654435761u ^ static_cast<uint32_t>(b);
    return g_data[mixed % g_size];
}

class ByteInput : public IBTInputHandler {
public:
    float GetValue(int32_t category, int32_t code, BTContext&) override {
        const uint8_t byte = Byte(category, code);
        // Bytes 0 to 254 spread over -0.5 to about 3.47, so 64 gives 0.5. Byte 255 stands apart as
        // -1.
        return byte == 255 ? -1.0f : static_cast<float>(byte) / 64.0f - 0.5f;
    }
    void ResetCache() override {}
};

class ByteOutput : public IBTOutputHandler {
public:
    EBTStatus Execute(int32_t code, BTContext&) override {
        return static_cast<EBTStatus>(Byte(code, 7) % 5);  // out-of-range answers included
    }
    void Reset() override {}
};

// Query types the file can name: "G" yields a few integers, "E" rates them
// from its int and float inputs, "L" is an evaluator of another item type.
int g_items[8] = {0, 1, 2, 3, 4, 5, 6, 7};

class FuzzGenerator : public PQSGeneratorBase<FuzzGenerator, const int*, false> {
public:
    struct Params {
        int32_t count;
    };
    using PQSGeneratorBase::PQSGeneratorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry) {
        // Type and offset must describe the same field of Params, so a change to the struct has to
        // be followed here.
        registry.Register("count", "CONT", PQSTypeOf<int32_t>(), offsetof(Params, count), "count");
    }
    int32_t Run(SPQSContext&, const Params& params, PQSItemList<const int*>& items) {
        // The count comes from the file, and g_items has eight elements: -3 becomes 0 and 20
        // becomes 8. The items are addresses in that static array, so they stay valid after the
        // query.
        const int count = params.count < 0 ? 0 : (params.count > 8 ? 8 : params.count);
        for (int i = 0; i < count; ++i) items.GetItems().push_back(&g_items[i]);
        return kPQSDone;
    }
};

class FuzzEvaluator : public PQSEvaluatorBase<FuzzEvaluator, const int*, false> {
public:
    struct Params {
        int32_t type;
        float scale;
    };
    using PQSEvaluatorBase::PQSEvaluatorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry) {
        registry.Register("type", "TYPE", PQSTypeOf<int32_t>(), offsetof(Params, type), "type");
        registry.Register("scale", "SCAL", PQSTypeOf<float>(), offsetof(Params, scale), "scale");
    }
    int32_t Run(SPQSContext&, const Params& params, const PQSItemList<const int*>& items,
                PQSItemList<SEvaluateResult>& results, PQSItemList<SEvaluateResult>& raw) {
        for (size_t i = 0; i < items.GetCount(); ++i) {
            // Results and raw scores run parallel to the items, and an item that is already
            // discarded gets no score.
            if (results[i].discarded) continue;
            raw[i].score = static_cast<float>(Byte(params.type, *items[i])) * params.scale;
            // A negative type scores the item and then drops it, which lets a file reach the
            // discard path as well.
            if (params.type < 0) results[i].discarded = true;
        }
        return kPQSDone;
    }
};

// Its items are strings while the generator above yields integers, so a file can name two types
// that do not fit together.
class FuzzOtherEvaluator : public PQSEvaluatorBase<FuzzOtherEvaluator, const char*, true> {
public:
    struct Params {};
    using PQSEvaluatorBase::PQSEvaluatorBase;
    int32_t Run(SPQSContext&, const Params&, const PQSItemList<const char*>&, PQSItemList<SEvaluateResult>&,
                PQSItemList<SEvaluateResult>&) {
        return kPQSDone;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Set before anything is loaded or ticked, since the handlers and the evaluator read the input
    // through Byte.
    g_data = data;
    g_size = size;
    // The input is read-only and has no end mark, so the loader gets a writable copy with a zero
    // behind it.
    char* buffer = new char[size + 1];
    std::memcpy(buffer, data, size);
    buffer[size] = '\0';

    BTNodeFactory factory;
    AIBTDomain domain;
    RegisterPQSFactories(domain);
    // The names must be registered before the load for queries in the file to find them.
    domain.RegisterGenerator("G", std::make_unique<PQSGeneratorFactory<FuzzGenerator>>());
    domain.RegisterEvaluator("E", std::make_unique<PQSEvaluatorFactory<FuzzEvaluator>>());
    domain.RegisterEvaluator("L", std::make_unique<PQSEvaluatorFactory<FuzzOtherEvaluator>>());
    if (!domain.LoadBuffer(factory, buffer, "fuzz")) return 0;

    ByteInput input;
    ByteOutput output;
    AIWorkingMemory memory;
    AIBlackboard blackboard;
    AIBTContext context;
    context.inputHandler = &input;
    context.outputHandler = &output;
    context.workingMemory = &memory;
    context.blackboard = &blackboard;
    // One context serves all the trees, so what a tree leaves on the blackboard is there for the
    // next. The working memory is cleared before each tick instead.
    for (const std::unique_ptr<BTNode>& tree : domain.GetTrees()) {
        std::unique_ptr<BTTask> task = BTBehaviorTree::Instantiate(tree.get());
        // Several ticks let a task that is still running be entered again.
        for (int tick = 0; tick < 4; ++tick) {
            memory.UnsetAll();
            (void)BTTask::Run(task.get(), context);
        }
        // Run is handed the pointer as it is, but FindTask is a member call and needs a real task.
        if (task != nullptr) (void)task->FindTask(static_cast<int32_t>(Byte(1, 2)));
    }
    return 0;
}
