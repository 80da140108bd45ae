#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "domain/BTDomain.h"
#include "pqs/IPQSEvaluator.h"
#include "pqs/IPQSFunction.h"
#include "pqs/IPQSGenerator.h"

class BTNodeFactory;

// The battle AI's domain: the trees and preference sets of "config/def_bt.xml"
// plus the factories of the position-query types its "query" nodes name.
class AIBTDomain : public BTDomain {
    // Declared after the base's trees, so destroyed before them.
    std::unordered_map<std::string, std::unique_ptr<IPQSFunctionFactory>> m_functions;
    std::unordered_map<std::string, std::unique_ptr<IPQSGeneratorFactory>> m_generators;
    std::unordered_map<std::string, std::unique_ptr<IPQSEvaluatorFactory>> m_evaluators;

public:
    // A later factory of the same name replaces the earlier one.
    void RegisterFunction(const std::string& name, std::unique_ptr<IPQSFunctionFactory> factory);
    void RegisterGenerator(const std::string& name, std::unique_ptr<IPQSGeneratorFactory> factory);
    void RegisterEvaluator(const std::string& name, std::unique_ptr<IPQSEvaluatorFactory> factory);
    const IPQSFunctionFactory* FindFunctionFactory(const std::string& name) const;
    const IPQSGeneratorFactory* FindGeneratorFactory(const std::string& name) const;
    const IPQSEvaluatorFactory* FindEvaluatorFactory(const std::string& name) const;

    // Reads the sealed data file (e.g. "config/def_bt.xml") into the domain.
    // False when it cannot be read or parsed; the domain is unchanged then.
    bool load(const BTNodeFactory& factory, const char* path);
    // The same over a zero-terminated new[] text, whose ownership it takes;
    // name labels log lines.
    bool LoadBuffer(const BTNodeFactory& factory, char* buffer, const char* name);
};

// Registers the query types the domain file can name. The literal functions
// live here; the game's own generators, evaluators and functions register
// with the battle AI.
void RegisterPQSFactories(AIBTDomain& domain);
