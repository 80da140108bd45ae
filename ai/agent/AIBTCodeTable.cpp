/*
 * Compares the names written on a behaviour tree's nodes with the names the handlers give the same
 * codes, and logs a warning for each mismatch. CheckDomainNames pairs the domain's trees 0 to 2
 * with the faction, group and unit vocabularies; CheckTreeNames walks one tree with a fresh
 * SNameCheck, which gathers the fault count on the way. The nodes are read through const pointers,
 * and the result is a count for the caller, not a verdict that stops the tree.
 */
#include "agent/AIBTCodeTable.h"

#include <cstring>

#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTFactionOutputHandler.h"
#include "agent/AIBTGroupHandlers.h"
#include "agent/AIBTUnitHandlers.h"
#include "base/knLog.h"
#include "bt/BTAction.h"
#include "bt/BTBehaviorTree.h"
#include "bt/BTCondition.h"
#include "domain/BTDomain.h"
#include "utility/BTUtilityConsideration.h"

namespace {

constexpr const char* kCategoryNames[] = {"", "rm", "wm", "bb"};

// Used for the log text alone; the range test keeps a category from a tree file from indexing past
// the four names.
const char* CategoryName(int32_t category) {
    return category >= 0 && category < 4 ? kCategoryNames[category] : "?";
}

// Made for one tree: it refers to the caller's vocabulary and label, so both must outlive the
// walk.
struct SNameCheck {
    const SAIBTVocabulary& vocabulary;
    const char* label;
    int faults = 0;

    // A node without a name in the file is not checked.
    void Action(const BTNode& node, int32_t code) {
        if (node.GetName().empty()) return;
        const char* known = vocabulary.actionName(code);
        if (known == nullptr) {
            KN_LOG_WARNING(
                "AI: %s: %s action \"%s\" method=\"%d\" is no action of the %s; it fails when ticked", label,
                vocabulary.level, node.GetName().c_str(), code, vocabulary.level);
            ++faults;
        } else if (node.GetName() != known) {
            KN_LOG_WARNING("AI: %s: %s action \"%s\" method=\"%d\" is \"%s\" in the game; it runs as \"%s\"",
                           label, vocabulary.level, node.GetName().c_str(), code, known, known);
            ++faults;
        }
    }

    void Input(const BTNode& node, int32_t category, int32_t code) {
        if (node.GetName().empty()) return;
        const char* known = vocabulary.inputName(category, code);
        if (known == nullptr) {
            KN_LOG_WARNING("AI: %s: %s input \"%s\" %s=\"%d\" is no input of the %s; it reads the default",
                           label, vocabulary.level, node.GetName().c_str(), CategoryName(category), code,
                           vocabulary.level);
            ++faults;
        } else if (node.GetName() != known) {
            KN_LOG_WARNING("AI: %s: %s input \"%s\" %s=\"%d\" is \"%s\" in the game; it reads \"%s\"", label,
                           vocabulary.level, node.GetName().c_str(), CategoryName(category), code, known,
                           known);
            ++faults;
        }
    }

    void Operand(const BTNode& node, const BTConditionOperand& operand) {
        // An operand may hold an input code or an action code, and each goes to its own table;
        // operands of other kinds are passed over.
        if (operand.kind == EBTOperandKind::Input) Input(node, operand.category, operand.value);
        if (operand.kind == EBTOperandKind::Output) Action(node, operand.value);
    }

    // The type tests are separate ifs rather than an else chain, so a node that is several of
    // these things is checked and descended into in each role.
    void Walk(const BTNode* node) {
        if (node == nullptr) return;
        if (const auto* action = dynamic_cast<const BTAction*>(node)) Action(*node, action->GetMethod());
        if (const auto* condition = dynamic_cast<const BTCondition*>(node)) {
            // Both operands are compared with the condition's one name, so a single condition can
            // add two faults.
            Operand(*node, condition->GetLeft());
            Operand(*node, condition->GetRight());
        }
        if (const auto* consideration = dynamic_cast<const BTUtilityConsideration*>(node))
            Input(*node, consideration->GetCategory(), consideration->GetInput());
        if (const auto* tree = dynamic_cast<const BTBehaviorTree*>(node)) Walk(tree->GetRoot());
        if (const auto* decorator = dynamic_cast<const BTDecorator*>(node)) Walk(decorator->GetChild());
        if (const auto* composite = dynamic_cast<const BTComposite*>(node)) {
            for (const auto& child : composite->GetChildren()) Walk(child.get());
        }
        if (const auto* utility = dynamic_cast<const IBTUtilityNode*>(node)) {
            // A consideration that is no BTNode casts to null, which the test at the top of Walk
            // passes over.
            for (const auto& consideration : utility->GetConsiderations())
                Walk(dynamic_cast<const BTNode*>(consideration.get()));
        }
    }
};

}  // namespace

int CheckTreeNames(const BTNode& tree, const SAIBTVocabulary& vocabulary, const char* label) {
    SNameCheck check{vocabulary, label};
    check.Walk(&tree);
    return check.faults;
}

int CheckDomainNames(const BTDomain& domain, const char* label) {
    // The position in this array is the tree id used below, so the order faction, group, unit must
    // stay.
    const SAIBTVocabulary levels[] = {
        {"faction", &AIBTFactionOutputHandler::ActionName, &AIBTFactionInputHandler::InputName},
        {"group", &AIBTGroupOutputHandler::ActionName, &AIBTGroupInputHandler::InputName},
        {"unit", &AIBTUnitOutputHandler::ActionName, &AIBTUnitInputHandler::InputName},
    };
    int faults = 0;
    for (int32_t id = 0; id < 3; ++id) {
        if (const BTNode* tree = domain.FindTree(id)) faults += CheckTreeNames(*tree, levels[id], label);
    }
    return faults;
}
