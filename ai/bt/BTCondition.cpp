/*
 * Evaluates a comparison leaf: each operand is resolved to an int32 by its kind, then a function
 * picked by the operator compares the two. Both sides are resolved before the operator is checked,
 * so an action operand is performed even when the operator is out of range.
 */
#include "bt/BTCondition.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"

namespace {

// Toward zero, saturating: a handler's float may be anything, and converting
// a value outside the int32 range is undefined.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // A float cannot hold 2147483647, so the literal rounds to 2147483648 and >= catches each
    // value too large for the cast below.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t OperandValue(const BTConditionOperand& operand, BTContext& context) {
    switch (operand.kind) {
        case EBTOperandKind::Output:
            // Without a handler the operand reads 2, the number of Failure, so comparing it for
            // equality with a literal 2 holds.
            if (context.outputHandler == nullptr) return static_cast<int32_t>(EBTStatus::Failure);
            return static_cast<int32_t>(context.outputHandler->Execute(operand.value, context));
        case EBTOperandKind::Input: {
            if (context.inputHandler == nullptr) return -1;
            // A category outside 0 to 3 is asked as 0: 7 becomes 0, while 3 stays 3.
            const int32_t category = operand.category >= 0 && operand.category <= 3 ? operand.category : 0;
            return TruncateToInt(context.inputHandler->GetValue(category, operand.value, context));
        }
        default:
            return operand.value;
    }
}

using Compare = bool (*)(int32_t, int32_t);

// Indexed by EBTCompareOp.
const Compare kCompares[] = {
    [](int32_t a, int32_t b) { return a == b; }, [](int32_t a, int32_t b) { return a != b; },
    [](int32_t a, int32_t b) { return a < b; },  [](int32_t a, int32_t b) { return a > b; },
    [](int32_t a, int32_t b) { return a <= b; }, [](int32_t a, int32_t b) { return a >= b; },
};

}  // namespace

EBTStatus BTConditionBaseTask::Tick(BTContext& context) {
    return static_cast<BTConditionBase*>(GetNode())->Evaluate(context) ? EBTStatus::Success
                                                                       : EBTStatus::Failure;
}

std::unique_ptr<BTTask> BTCondition::CreateTask() { return std::make_unique<BTConditionTask>(this); }

bool BTCondition::Evaluate(BTContext& context) {
    const int32_t left = OperandValue(m_left, context);
    const int32_t right = OperandValue(m_right, context);
    const auto op = static_cast<std::size_t>(m_op);
    if (op >= std::size(kCompares)) return false;
    return kCompares[op](left, right);
}
