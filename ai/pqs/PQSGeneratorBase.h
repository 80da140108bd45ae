/*
 * Adapts a concrete generator to the untyped interface: Generate checks the list type, binds the
 * inputs into a fresh parameter block and hands both to T's Run, whose answer it returns.
 */
#pragma once

#include <type_traits>

#include "pqs/IPQSGenerator.h"
#include "pqs/PQSInputSet.h"

// The IPQSGenerator of generator T making items of type Item. T supplies its
// parameter block T::Params and
//   int32_t Run(SPQSContext&, const Params&, PQSItemList<Item>& items).
template <class T, class Item, bool NoInputs>
class PQSGeneratorBase : public IPQSGenerator {
    Internal::PQSInputSet m_inputs;

public:
    explicit PQSGeneratorBase(const IPQSInputParameterRegistry& registry) : m_inputs(registry) {}

    static void RegisterParameters(IPQSInputParameterRegistry& /*registry*/) {}

    int32_t Generate(SPQSContext& context, IPQSItemList& items) override {
        using Params = typename T::Params;
        // Inputs are written into the block as raw bytes at registered offsets, which needs a
        // plain layout.
        static_assert(std::is_trivially_copyable_v<Params> && std::is_standard_layout_v<Params>);
        // This check is what makes the downcast of items below valid.
        if (items.GetItemType() != PQSTypeOf<Item>()) return kPQSFailed;
        // Zeroed first, because parameters without a matching input are left unwritten.
        Params block{};
        if (!m_inputs.Bind(context, &block, sizeof block)) return kPQSFailed;
        return static_cast<T*>(this)->Run(context, block, static_cast<PQSItemList<Item>&>(items));
    }
    std::unique_ptr<IPQSItemList> CreateItemList() const override {
        return std::make_unique<PQSItemList<Item>>();
    }
    bool HasNoInputs() const override { return NoInputs; }
    void AddInput(std::unique_ptr<IPQSFunction> input) override { m_inputs.Add(std::move(input)); }
    const IPQSInputParameterRegistry& GetParameterRegistry() const override { return m_inputs.GetRegistry(); }
    // Cast to T before the type is lost, so the pointer may be cast back to T only.
    void* GetObject() override { return static_cast<T*>(this); }
};
