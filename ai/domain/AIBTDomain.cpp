/*
 * Fills the domain from an XML file and keeps the query factories by name. load fetches the text
 * and LoadBuffer parses it, turning elements under <forest> into node trees and elements under
 * <prefsets> into preference sets. The node factory receives this domain through its load context,
 * which lets it reach the factories registered so far.
 */
#include "domain/AIBTDomain.h"

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "domain/BTNodeFactory.h"
#include "pqs/PQSFactories.h"
#include "pqs/PQSFunctionLiteral.h"
#include "pqs/game/GameQueries.h"
#include "xml/CXmlDocument.h"

namespace {

// The table keeps ownership of the result; registering another factory under the same name
// destroys the one returned here.
template <class Factory>
const Factory* FindIn(const std::unordered_map<std::string, std::unique_ptr<Factory>>& table,
                      const std::string& name) {
    const auto found = table.find(name);
    return found != table.end() ? found->second.get() : nullptr;
}

// Visits direct children only and skips nodes that are not elements, so the callbacks can read
// attributes straight away.
template <class F>
void ForEachElement(const CXmlNode& parent, F each) {
    for (CXmlNode child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.IsElement()) each(child);
    }
}

}  // namespace

void AIBTDomain::RegisterFunction(const std::string& name, std::unique_ptr<IPQSFunctionFactory> factory) {
    // A null factory is ignored, so it cannot wipe out an earlier registration.
    if (factory != nullptr) m_functions[name] = std::move(factory);
}

void AIBTDomain::RegisterGenerator(const std::string& name, std::unique_ptr<IPQSGeneratorFactory> factory) {
    if (factory != nullptr) m_generators[name] = std::move(factory);
}

void AIBTDomain::RegisterEvaluator(const std::string& name, std::unique_ptr<IPQSEvaluatorFactory> factory) {
    if (factory != nullptr) m_evaluators[name] = std::move(factory);
}

const IPQSFunctionFactory* AIBTDomain::FindFunctionFactory(const std::string& name) const {
    return FindIn(m_functions, name);
}

const IPQSGeneratorFactory* AIBTDomain::FindGeneratorFactory(const std::string& name) const {
    return FindIn(m_generators, name);
}

const IPQSEvaluatorFactory* AIBTDomain::FindEvaluatorFactory(const std::string& name) const {
    return FindIn(m_evaluators, name);
}

bool AIBTDomain::load(const BTNodeFactory& factory, const char* path) {
    char* text = LoadEncryptedDataFile(path);
    if (text == nullptr) {
        KN_LOG_WARNING("AI: %s cannot be read; no behaviour trees", path != nullptr ? path : "(null)");
        return false;
    }
    // Ownership of the text moves on here, so it must be neither freed nor used after this call.
    return LoadBuffer(factory, text, path);
}

// Loading adds to what the domain already holds. For an id that is already present, FindTree keeps
// answering the earlier tree, while a later preference set replaces the older one.
bool AIBTDomain::LoadBuffer(const BTNodeFactory& factory, char* buffer, const char* name) {
    CXmlDocument document;
    if (!document.LoadBuffer(buffer, name)) {
        KN_LOG_WARNING("AI: %s does not parse; no behaviour trees", document.GetLabel());
        return false;
    }
    const CXmlNode domain = document.FindChild(CXmlNode(), "domain");
    // A document that parses but has no domain element counts as loaded: the answer is true and
    // nothing is added.
    if (domain.IsNull()) {
        KN_LOG_WARNING("AI: %s has no <domain>; no behaviour trees", document.GetLabel());
        return true;
    }

    BTLoadContext context{&factory, this, document.GetLabel()};
    const CXmlNode forest = document.FindChild(domain, "forest");
    // AddTree drops a null result, so an element that yields no node is skipped and the rest still
    // load.
    ForEachElement(forest, [&](const CXmlNode& element) { AddTree(factory.CreateNode(context, element)); });

    const CXmlNode prefSets = document.FindChild(domain, "prefsets");
    ForEachElement(prefSets, [&](const CXmlNode& element) {
        // Missing attributes fall back to 0 or an empty name, so sets without an id share id 0,
        // where the last one wins.
        auto prefSet =
            std::make_unique<BTPrefSet>(element.GetAttrInt("id", 0), element.GetAttrString("name", ""));
        ForEachElement(element, [&](const CXmlNode& pref) {
            prefSet->Set(pref.GetAttrInt("id", 0), pref.GetAttrString("name", ""), pref.GetAttrInt("key", 0),
                         pref.GetAttrFloat("value", 0.0f));
        });
        AddPrefSet(std::move(prefSet));
    });
    return true;
}

// The keys are matched as exact strings, so the file must spell them as here, angle brackets
// included; "PQSFunctionLiteral<int>" gives the int32_t version.
void RegisterPQSFactories(AIBTDomain& domain) {
    domain.RegisterFunction("PQSFunctionLiteral<float>",
                            std::make_unique<PQSFunctionFactory<PQSFunctionLiteral<float>>>());
    domain.RegisterFunction("PQSFunctionLiteral<int>",
                            std::make_unique<PQSFunctionFactory<PQSFunctionLiteral<int32_t>>>());
    domain.RegisterFunction("PQSFunctionLiteral<bool>",
                            std::make_unique<PQSFunctionFactory<PQSFunctionLiteral<bool>>>());
    // Runs last, so a game factory registered under one of the names above would replace it.
    RegisterGameQueryFactories(domain);
}
