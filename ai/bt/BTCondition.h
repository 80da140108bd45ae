#pragma once

#include "bt/BTTask.h"

enum class EBTOperandKind : int32_t { Literal = 0, Input = 1, Output = 2 };

// "EQ" is the default; the file gives the others by name.
enum class EBTCompareOp : uint8_t {
    Equal = 0,
    NotEqual = 1,
    Less = 2,
    Greater = 3,
    LessEqual = 4,
    GreaterEqual = 5
};

// One side of a comparison: a literal value, an input (category, code) or an
// action code whose status is compared.
struct BTConditionOperand {
    EBTOperandKind kind = EBTOperandKind::Literal;
    int32_t category = 0;
    int32_t value = 0;
};

class BTConditionBase : public BTNode {
public:
    virtual bool Evaluate(BTContext& context) = 0;
};

class BTConditionBaseTask : public BTLeafTask {
protected:
    // Success when the node's condition holds, else Failure.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTConditionBaseTask(BTConditionBase* node) : BTLeafTask(node) {}
};

// "condition": compares two operands as signed 32-bit integers.
class BTCondition : public BTConditionBase {
    BTConditionOperand m_left;
    BTConditionOperand m_right;
    EBTCompareOp m_op = EBTCompareOp::Equal;

public:
    std::unique_ptr<BTTask> CreateTask() override;
    // Left first, then right: an output operand performs its action. Inputs
    // are truncated toward zero; an op outside the table is false.
    bool Evaluate(BTContext& context) override;

    const BTConditionOperand& GetLeft() const { return m_left; }
    void SetLeft(const BTConditionOperand& operand) { m_left = operand; }
    const BTConditionOperand& GetRight() const { return m_right; }
    void SetRight(const BTConditionOperand& operand) { m_right = operand; }
    EBTCompareOp GetOp() const { return m_op; }
    void SetOp(EBTCompareOp op) { m_op = op; }
};

class BTConditionTask : public BTConditionBaseTask {
public:
    explicit BTConditionTask(BTCondition* node) : BTConditionBaseTask(node) {}
};
