/*
 * Turns the XML elements of an AI domain file into a tree of BT nodes. CreateNode picks the linker
 * for an element's name; the linker gets the bare node, with its own attributes already read, from
 * Create and then calls CreateNode for the child elements, so the recursion follows the nesting of
 * the file. Considerations and query parts take their own readers, because they go into separate
 * lists of their holder and not among its children. Unknown names do not stop the load: the part
 * is left out or stays null, and reading goes on with the next element.
 */
#include "domain/BTNodeFactory.h"

#include <cstring>
#include <iterator>
#include <string>

#include "base/knLog.h"
#include "bt/BTAction.h"
#include "bt/BTAlwaysDecorators.h"
#include "bt/BTBehaviorTree.h"
#include "bt/BTCondition.h"
#include "bt/BTLoop.h"
#include "bt/BTSelector.h"
#include "bt/BTSequence.h"
#include "domain/AIBTDomain.h"
#include "pqs/PQSFunctionLiteral.h"
#include "query/BTQueryNode.h"
#include "utility/BTUtilityConsideration.h"
#include "utility/BTUtilityMath.h"
#include "utility/BTUtilityNode.h"
#include "utility/BTUtilitySelector.h"

namespace {

// ---- Attribute text ----

struct SKeyword {
    const char* text;
    int32_t value;
};

// Matched exactly; anything else is the fallback.
constexpr SKeyword kOperandKinds[] = {{"INPUT", 1}, {"OUTPUT", 2}};
constexpr SKeyword kCategories[] = {{"rm", 1}, {"wm", 2}, {"bb", 3}};
// An op that is not listed reads as 0 in CreateCondition, so 0 must stay free in this table.
constexpr SKeyword kCompareOps[] = {{"NE", 1}, {"LT", 2}, {"GT", 3}, {"LE", 4}, {"GE", 5}};
constexpr SKeyword kCurveKinds[] = {
    {"polynomial", SUtilityCurve::kPolynomial},
    {"logistic", SUtilityCurve::kLogistic},
    {"logit", SUtilityCurve::kLogit},
    {"normal", SUtilityCurve::kNormal},
    {"sine", SUtilityCurve::kSine},
};

// The array is taken by reference so that N follows the table and a new row needs no change here.
// The comparison is case-sensitive: with kCompareOps and fallback 0, "LE" gives 4 but "le" gives
// 0.
template <std::size_t N>
int32_t Keyword(const SKeyword (&table)[N], const char* text, int32_t fallback) {
    for (const SKeyword& row : table) {
        if (std::strcmp(row.text, text) == 0) return row.value;
    }
    return fallback;
}

bool Is(const CXmlNode& element, const char* name) { return std::strcmp(element.GetName(), name) == 0; }

// Visits direct children in document order; text and other non-element nodes between them are
// passed over, so they never count as a position or a child.
template <class F>
void ForEachElement(const CXmlNode& parent, F each) {
    for (CXmlNode child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.IsElement()) each(child);
    }
}

// Answers a null node when the parent holds no element; callers test IsNull() before they use it.
CXmlNode FirstElement(const CXmlNode& parent) {
    for (CXmlNode child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.IsElement()) return child;
    }
    return CXmlNode();
}

// Whether the curve is clamped is the caller's choice: considerations read it from an attribute,
// math nodes pass true and query evaluators pass false.
SUtilityCurve ReadCurve(const CXmlNode& element, bool clamped) {
    SUtilityCurve curve;
    curve.clamped = clamped;
    // A missing or misspelled curve name falls back to linear without a log line; with the default
    // m, k, b and c the parameters are then 1, 1, 0 and 0.
    curve.kind = Keyword(kCurveKinds, element.GetAttrString("curve", ""), SUtilityCurve::kLinear);
    curve.m = element.GetAttrFloat("m", 1.0f);
    curve.k = element.GetAttrFloat("k", 1.0f);
    curve.b = element.GetAttrFloat("b", 0.0f);
    curve.c = element.GetAttrFloat("c", 0.0f);
    return curve;
}

// The attribute names are parameters so that both sides of a condition share this reader. For the
// left side, ltype="INPUT" lvalue="7" lcat="wm" gives kind 1, value 7 and category 2; a missing or
// unknown type or category gives 0.
BTConditionOperand ReadOperand(const CXmlNode& element, const char* type, const char* value,
                               const char* cat) {
    BTConditionOperand operand;
    operand.kind = static_cast<EBTOperandKind>(Keyword(kOperandKinds, element.GetAttrString(type, ""), 0));
    operand.value = element.GetAttrInt(value, 0);
    operand.category = Keyword(kCategories, element.GetAttrString(cat, ""), 0);
    return operand;
}

// ---- Creators ----

template <class T>
std::unique_ptr<T> MakeNode(const CXmlNode& element) {
    // The result keeps its concrete type so that a creator can call the setters of T before the
    // pointer is converted to BTNode.
    auto node = std::make_unique<T>();
    node->SetId(element.GetAttrInt("id", 0));
    node->SetName(element.GetAttrString("name", ""));
    return node;
}

// For kinds with no attributes beyond id and name. It has the exact signature of
// BTNodeFactory::Creator, so an instantiation can stand directly in kNodeKinds.
template <class T>
std::unique_ptr<BTNode> CreatePlain(const CXmlNode& element) {
    return MakeNode<T>(element);
}

std::unique_ptr<BTNode> CreateLoop(const CXmlNode& element) {
    auto node = MakeNode<BTLoop>(element);
    node->SetCount(element.GetAttrInt("count", 0));
    return node;
}

std::unique_ptr<BTNode> CreateAction(const CXmlNode& element) {
    auto node = MakeNode<BTAction>(element);
    node->SetMethod(element.GetAttrInt("method", 0));
    return node;
}

// Both operands come from attributes of the one element, told apart by their l and r prefixes;
// child elements play no part.
std::unique_ptr<BTNode> CreateCondition(const CXmlNode& element) {
    auto node = MakeNode<BTCondition>(element);
    node->SetLeft(ReadOperand(element, "ltype", "lvalue", "lcat"));
    node->SetRight(ReadOperand(element, "rtype", "rvalue", "rcat"));
    node->SetOp(static_cast<EBTCompareOp>(Keyword(kCompareOps, element.GetAttrString("op", ""), 0)));
    return node;
}

std::unique_ptr<BTNode> CreateConsideration(const CXmlNode& element) {
    auto node = MakeNode<BTUtilityConsideration>(element);
    node->SetCategory(Keyword(kCategories, element.GetAttrString("cat", ""), 0));
    node->SetInput(element.GetAttrInt("input", 0));
    node->SetMin(element.GetAttrFloat("min", 0.0f));
    node->SetMax(element.GetAttrFloat("max", 1.0f));
    // Clamping is on unless the element says clamped="false"; math nodes have no such switch.
    node->SetCurve(ReadCurve(element, element.GetAttrBool("clamped", true)));
    return node;
}

// One creator for the four math kinds, which differ only in T. The operands are not read here but
// by ReadConsideration, once the node exists.
template <class T>
std::unique_ptr<BTNode> CreateMath(const CXmlNode& element) {
    auto node = MakeNode<T>(element);
    node->SetMin(element.GetAttrFloat("min", 0.0f));
    node->SetMax(element.GetAttrFloat("max", 1.0f));
    node->SetCurve(ReadCurve(element, true));
    return node;
}

// Sets only the scalar attributes; the generator and evaluators are added by LinkQuery. Without a
// maxsize the query is given 1, not 0.
std::unique_ptr<BTNode> CreateQuery(const CXmlNode& element) {
    auto node = MakeNode<BTQueryNode>(element);
    node->SetWmKey(element.GetAttrInt("wmkey", 0));
    node->SetMaxSize(element.GetAttrInt("maxsize", 1));
    return node;
}

// ---- Children ----

// The node the creator of the element's own name made, as T; null (and the
// node dropped) when that creator makes something else.
template <class T>
std::unique_ptr<BTNode> CreateAs(BTLoadContext& context, const CXmlNode& element, T*& typed) {
    // This must be Create and not CreateNode: CreateNode would look up the linker of the same
    // name, which is the caller of this function, and recurse without end.
    std::unique_ptr<BTNode> node = context.factory->Create(element.GetName(), element);
    // typed only borrows the node that the returned pointer owns, so it is valid no longer than
    // that node. A null node also casts to null and takes the same exit.
    typed = dynamic_cast<T*>(node.get());
    if (typed == nullptr) node.reset();
    return node;
}

// Takes ownership in either case: a node that is no consideration is destroyed on return, and the
// holder's list stays unchanged.
void AddConsideration(IBTUtilityNode& holder, std::unique_ptr<BTNode> node) {
    auto* consideration = dynamic_cast<IBTUtilityConsideration*>(node.get());
    if (consideration == nullptr) return;
    // Ownership is let go only after the cast has succeeded and is taken up again in the next
    // statement; without the release both smart pointers would delete the object.
    node.release();
    holder.AddConsideration(std::unique_ptr<IBTUtilityConsideration>(consideration));
}

// These names must match the rows of kNodeKinds that have a null linker, since ReadConsideration
// is what reads their children.
constexpr const char* kMathElements[] = {"utl-math-add", "utl-math-sub", "utl-math-mul", "utl-math-div"};

bool IsMathElement(const CXmlNode& element) {
    for (const char* name : kMathElements) {
        if (Is(element, name)) return true;
    }
    return false;
}

// Reads a consideration element (a "consideration" or a math element with its
// own list, to any depth) into holder's list. False for any other element.
bool ReadConsideration(BTLoadContext& context, const CXmlNode& element, IBTUtilityNode& holder) {
    // Goes through CreateNode and LinkLeaf to CreateConsideration, so elements nested in a
    // "consideration" are not read.
    if (Is(element, "consideration")) {
        AddConsideration(holder, context.factory->CreateNode(context, element));
        return true;
    }
    if (!IsMathElement(element)) return false;
    BTUtilityMath* math = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, math);
    if (math != nullptr) {
        // The recursion lets math nest, as in an add that holds a consideration and a mul with two
        // more. The result is ignored, so an element of another kind inside a math element is
        // passed over without a log line.
        ForEachElement(element, [&](const CXmlNode& child) { ReadConsideration(context, child, *math); });
    }
    // Handed over last, because the move ends this function's ownership while the loop above still
    // fills the node through math. If the creator made no math node, node is null and nothing is
    // added.
    AddConsideration(holder, std::move(node));
    return true;
}

// Only logs. The outcome is a verb that completes the sentence, such as "fails", and has to agree
// with what the node kind does without children.
void WarnEmpty(BTLoadContext& context, const CXmlNode& element, const char* outcome) {
    KN_LOG_WARNING("AI: %s: <%s id=\"%d\"> has no child; it %s when ticked", context.label, element.GetName(),
                   element.GetAttrInt("id", 0), outcome);
}

// ---- Query parts ----

struct SLiteralType {
    const char* type;
    // Reads the "value" attribute as the row's type and stores it in the function, which must be
    // the literal of that type to take it.
    void (*set)(IPQSFunction& function, const CXmlNode& element);
};

// The cast checks that the function really is a literal of X; if it is not, the value is dropped
// and the function keeps what it had.
template <class X>
void SetLiteral(IPQSFunction& function, X value) {
    if (auto* literal = dynamic_cast<PQSFunctionLiteral<X>*>(&function)) literal->SetValue(value);
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// SLiteralType. Each type text is also the template argument in the factory name that ReadInput
// builds.
const SLiteralType kLiteralTypes[] = {
    {"bool", [](IPQSFunction& f, const CXmlNode& e) { SetLiteral<bool>(f, e.GetAttrBool("value", false)); }},
    {"int", [](IPQSFunction& f, const CXmlNode& e) { SetLiteral<int32_t>(f, e.GetAttrInt("value", 0)); }},
    {"float",
     [](IPQSFunction& f, const CXmlNode& e) { SetLiteral<float>(f, e.GetAttrFloat("value", 0.0f)); }},
};

// Declared ahead because ReadInputs and ReadInput call each other: a function's inputs may
// themselves be functions with inputs.
std::unique_ptr<IPQSFunction> ReadInput(BTLoadContext& context, const CXmlNode& element);

// Reads every child element of parent as the next input. An input whose value
// type is not its parameter's would write a value of the wrong size into the
// parameter block, so it is left empty.
template <class Add>
void ReadInputs(BTLoadContext& context, const CXmlNode& parent, const IPQSInputParameterRegistry& registry,
                Add add) {
    // Counts elements, not successful inputs, so it stays in step with the registry even when an
    // input turns out null.
    std::size_t position = 0;
    ForEachElement(parent, [&](const CXmlNode& element) {
        std::unique_ptr<IPQSFunction> input = ReadInput(context, element);
        // The count is tested before GetParameter, so a position past the last parameter is never
        // looked up; such an input is passed on without a type check.
        if (input != nullptr && position < registry.GetCount() &&
            input->GetValueType() != registry.GetParameter(position).type) {
            KN_LOG_WARNING("AI: %s: input %zu of <%s name=\"%s\"> has the wrong type for \"%s\"; left empty",
                           context.label, position, parent.GetName(), parent.GetAttrString("name", ""),
                           registry.GetParameter(position).name.c_str());
            input.reset();
        }
        // A null input is added too, to hold its place. If the second of three inputs has the
        // wrong type, the list becomes first, null, third, and the third still meets parameter 2
        // (counted from 0).
        add(std::move(input));
        ++position;
    });
}

// A query input; null (an empty input, still added in its place) for an
// element that is none or names no registered type.
std::unique_ptr<IPQSFunction> ReadInput(BTLoadContext& context, const CXmlNode& element) {
    if (Is(element, "query-function")) {
        const char* name = element.GetAttrString("name", "");
        // context.domain is used without a test here and in the two readers below; LinkQuery
        // returns before any of them runs when there is no domain.
        const IPQSFunctionFactory* factory = context.domain->FindFunctionFactory(name);
        if (factory == nullptr) {
            KN_LOG_WARNING("AI: %s: unknown query function \"%s\"; input left empty", context.label, name);
            return nullptr;
        }
        std::unique_ptr<IPQSFunction> function = factory->Create();
        // For a function without inputs the child elements are not looked at, so they cause no log
        // lines either.
        if (function != nullptr && !function->HasNoInputs()) {
            // The lambda needs a plain pointer because function keeps the ownership until it is
            // returned, after all inputs are in.
            IPQSFunction* owner = function.get();
            ReadInputs(context, element, owner->GetParameterRegistry(),
                       [owner](std::unique_ptr<IPQSFunction> input) { owner->AddInput(std::move(input)); });
        }
        return function;
    }
    if (Is(element, "query-literal")) {
        const char* type = element.GetAttrString("type", "");
        // Literals are registered under their template name: type="int" looks up
        // "PQSFunctionLiteral<int>". The domain must therefore register that exact text for the
        // type to work.
        const IPQSFunctionFactory* factory =
            context.domain->FindFunctionFactory(std::string("PQSFunctionLiteral<") + type + ">");
        if (factory == nullptr) {
            KN_LOG_WARNING("AI: %s: unknown literal type \"%s\"; input left empty", context.label, type);
            return nullptr;
        }
        std::unique_ptr<IPQSFunction> function = factory->Create();
        // A type the domain knows but this table lacks still gives a function, only without a
        // value set from the element.
        for (const SLiteralType& row : kLiteralTypes) {
            if (function != nullptr && std::strcmp(row.type, type) == 0) row.set(*function, element);
        }
        return function;
    }
    // Other elements give an empty input without a log line, and ReadInputs still counts them as a
    // position.
    return nullptr;
}

// The query gets the generator only after its inputs are read, so an unknown name leaves the
// query's generator untouched.
void ReadGenerator(BTLoadContext& context, const CXmlNode& element, BTQueryNode& query) {
    const char* name = element.GetAttrString("name", "");
    const IPQSGeneratorFactory* factory = context.domain->FindGeneratorFactory(name);
    // A missing factory and a factory that makes nothing end the same way, in the warning below.
    std::unique_ptr<IPQSGenerator> generator = factory != nullptr ? factory->Create() : nullptr;
    if (generator == nullptr) {
        KN_LOG_WARNING("AI: %s: unknown query generator \"%s\" skipped", context.label, name);
        return;
    }
    if (!generator->HasNoInputs()) {
        IPQSGenerator* owner = generator.get();
        ReadInputs(context, element, owner->GetParameterRegistry(),
                   [owner](std::unique_ptr<IPQSFunction> input) { owner->AddInput(std::move(input)); });
    }
    query.SetGenerator(std::move(generator));
}

void ReadEvaluator(BTLoadContext& context, const CXmlNode& element, BTQueryNode& query) {
    const char* name = element.GetAttrString("name", "");
    const IPQSEvaluatorFactory* factory = context.domain->FindEvaluatorFactory(name);
    std::unique_ptr<IPQSEvaluator> evaluator = factory != nullptr ? factory->Create() : nullptr;
    if (evaluator == nullptr) {
        KN_LOG_WARNING("AI: %s: unknown query evaluator \"%s\" skipped", context.label, name);
        return;
    }
    // The curve of an evaluator is never clamped here, and a "clamped" attribute on the element
    // has no effect.
    evaluator->SetCurve(ReadCurve(element, false));
    evaluator->SetHard(element.GetAttrBool("hard", false));
    evaluator->SetMin(element.GetAttrFloat("min", 0.0f));
    evaluator->SetMax(element.GetAttrFloat("max", 1.0f));
    if (!evaluator->HasNoInputs()) {
        IPQSEvaluator* owner = evaluator.get();
        ReadInputs(context, element, owner->GetParameterRegistry(),
                   [owner](std::unique_ptr<IPQSFunction> input) { owner->AddInput(std::move(input)); });
    }
    // Added in document order; an evaluator with an unknown name has returned above and leaves no
    // gap in the list.
    query.AddEvaluator(std::move(evaluator));
}

// ---- Linkers ----

std::unique_ptr<BTNode> LinkLeaf(BTLoadContext& context, const CXmlNode& element) {
    // Child elements of a leaf are ignored without a log line.
    return context.factory->Create(element.GetName(), element);
}

std::unique_ptr<BTNode> LinkTree(BTLoadContext& context, const CXmlNode& element) {
    BTBehaviorTree* tree = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, tree);
    if (tree == nullptr) return node;
    const CXmlNode first = FirstElement(element);
    // Only the first child element becomes the root; later ones are not read.
    if (!first.IsNull()) tree->SetRoot(context.factory->CreateNode(context, first));
    // Tests the root and not the element, so it also catches a first child from which CreateNode
    // made nothing. That case logs twice, once for the child and once here.
    if (tree->GetRoot() == nullptr) WarnEmpty(context, element, "fails");
    return node;
}

std::unique_ptr<BTNode> LinkDecorator(BTLoadContext& context, const CXmlNode& element) {
    BTDecorator* decorator = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, decorator);
    if (decorator == nullptr) return node;
    const CXmlNode first = FirstElement(element);
    // As with a tree, only the first child element counts. A decorator left without a child is not
    // reported.
    if (!first.IsNull()) decorator->SetChild(context.factory->CreateNode(context, first));
    return node;
}

std::unique_ptr<BTNode> LinkComposite(BTLoadContext& context, const CXmlNode& element) {
    BTComposite* composite = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, composite);
    if (composite == nullptr) return node;
    ForEachElement(element, [&](const CXmlNode& child) {
        composite->AddChild(context.factory->CreateNode(context, child));
    });
    if (composite->GetChildren().empty()) {
        // An empty sequence has no child that could fail, so it succeeds; the other composites
        // linked here have no child that could succeed.
        WarnEmpty(context, element, dynamic_cast<BTSequence*>(composite) != nullptr ? "succeeds" : "fails");
    }
    return node;
}

std::unique_ptr<BTNode> LinkUtilitySelector(BTLoadContext& context, const CXmlNode& element) {
    BTUtilitySelector* selector = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, selector);
    if (selector == nullptr) return node;
    ForEachElement(element, [&](const CXmlNode& child) {
        // The result tells whether the element was used up as a consideration; only the others
        // become children. Both may be mixed in any order in the file.
        if (!ReadConsideration(context, child, *selector)) {
            selector->AddChild(context.factory->CreateNode(context, child));
        }
    });
    if (selector->GetChildren().empty()) WarnEmpty(context, element, "fails");
    return node;
}

std::unique_ptr<BTNode> LinkUtilityBehavior(BTLoadContext& context, const CXmlNode& element) {
    BTUtilityNode* behavior = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, behavior);
    if (behavior == nullptr) return node;
    bool childRead = false;
    ForEachElement(element, [&](const CXmlNode& child) {
        // ReadConsideration stands first so that it runs even after the child is found. For
        // consideration, action, consideration, sequence the behavior gets both considerations and
        // the action; the sequence is ignored.
        if (ReadConsideration(context, child, *behavior) || childRead) return;
        // Set before the child is made, so a first child that fails to load is not replaced by the
        // next one.
        childRead = true;
        behavior->SetChild(context.factory->CreateNode(context, child));
    });
    return node;
}

std::unique_ptr<BTNode> LinkQuery(BTLoadContext& context, const CXmlNode& element) {
    BTQueryNode* query = nullptr;
    std::unique_ptr<BTNode> node = CreateAs(context, element, query);
    // Without a domain there are no factory tables to look names up in, so the query keeps its
    // attributes but gets no generator or evaluators.
    if (query == nullptr || context.domain == nullptr) return node;
    ForEachElement(element, [&](const CXmlNode& child) {
        if (Is(child, "query-generator")) {
            ReadGenerator(context, child, *query);
        } else if (Is(child, "query-evaluator")) {
            ReadEvaluator(context, child, *query);
        }
    });
    // An evaluator reads the candidates as its own item type; one of another
    // type than the generator's would misread them.
    if (const std::size_t dropped = query->DropMismatchedEvaluators()) {
        KN_LOG_WARNING(
            "AI: %s: query id=\"%d\" drops %zu evaluator(s) of another item type than its generator",
            context.label, query->GetId(), dropped);
    }
    if (query->GetGenerator() == nullptr) {
        KN_LOG_WARNING("AI: %s: query id=\"%d\" has no generator; it fails when ticked", context.label,
                       query->GetId());
    }
    return node;
}

struct SNodeKind {
    const char* element;
    BTNodeFactory::Creator creator;
    BTNodeFactory::Linker linker;  // null: read only as a consideration element
};

// A new node kind needs a row here. A kind that acts as a consideration with its own list takes a
// null linker and must also be named in kMathElements, or its element is rejected as making no
// node.
const SNodeKind kNodeKinds[] = {
    {"bt", CreatePlain<BTBehaviorTree>, LinkTree},
    {"sequence", CreatePlain<BTSequence>, LinkComposite},
    {"selector", CreatePlain<BTSelector>, LinkComposite},
    {"loop", CreateLoop, LinkDecorator},
    {"always-success", CreatePlain<BTAlwaysSuccess>, LinkDecorator},
    {"always-failure", CreatePlain<BTAlwaysFailure>, LinkDecorator},
    {"always-running", CreatePlain<BTAlwaysRunning>, LinkDecorator},
    {"action", CreateAction, LinkLeaf},
    {"condition", CreateCondition, LinkLeaf},
    {"consideration", CreateConsideration, LinkLeaf},
    {"utl-math-add", CreateMath<BTUtilityMathAdd>, nullptr},
    {"utl-math-sub", CreateMath<BTUtilityMathSubtract>, nullptr},
    {"utl-math-mul", CreateMath<BTUtilityMathMultiply>, nullptr},
    {"utl-math-div", CreateMath<BTUtilityMathDivide>, nullptr},
    {"utl-selector", CreatePlain<BTUtilitySelector>, LinkUtilitySelector},
    {"utl-behavior", CreatePlain<BTUtilityNode>, LinkUtilityBehavior},
    {"query", CreateQuery, LinkQuery},
};

}  // namespace

BTNodeFactory::BTNodeFactory() {
    for (const SNodeKind& kind : kNodeKinds) {
        m_creators[kind.element] = kind.creator;
        // Leaving null linkers out of the map means that CreateNode needs one test only, and a
        // math element used as an ordinary child is reported there.
        if (kind.linker != nullptr) m_linkers[kind.element] = kind.linker;
    }
}

// Makes the node from its attributes alone and logs nothing for an unknown name; the linkers build
// on this, while CreateNode is the entry for a complete subtree.
std::unique_ptr<BTNode> BTNodeFactory::Create(const char* name, const CXmlNode& element) const {
    const auto found = m_creators.find(name);
    return found != m_creators.end() ? found->second(element) : nullptr;
}

std::unique_ptr<BTNode> BTNodeFactory::CreateNode(BTLoadContext& context, const CXmlNode& element) const {
    const auto found = m_linkers.find(element.GetName());
    if (found == m_linkers.end()) {
        KN_LOG_WARNING("AI: %s: element <%s> makes no node; skipped", context.label, element.GetName());
        return nullptr;
    }
    // The linker may call back into CreateNode through context.factory, so the depth of the call
    // stack follows the nesting of the XML.
    return found->second(context, element);
}
