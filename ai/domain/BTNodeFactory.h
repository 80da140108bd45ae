#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "bt/BTNode.h"
#include "xml/CXmlNode.h"

class AIBTDomain;
class BTNodeFactory;

// What the readers of one domain file share while it is read.
struct BTLoadContext {
    const BTNodeFactory* factory = nullptr;
    // Its query factory tables name the types "query" parts make.
    const AIBTDomain* domain = nullptr;
    // The file, for log lines.
    const char* label = "";
};

// The node kinds of the domain file by element name; exists only while a file
// is read. A creator makes the node and reads its own attributes; a linker
// calls the creator of its name and then reads the element's children.
class BTNodeFactory {
public:
    using Creator = std::unique_ptr<BTNode> (*)(const CXmlNode& element);
    using Linker = std::unique_ptr<BTNode> (*)(BTLoadContext& context, const CXmlNode& element);

private:
    std::map<std::string, Creator> m_creators;
    std::unordered_map<std::string, Linker> m_linkers;

public:
    // Fills both tables with every node kind of the AI.
    BTNodeFactory();

    // The creator's node for that element name; null when none has it.
    std::unique_ptr<BTNode> Create(const char* name, const CXmlNode& element) const;
    // The linker's node for the element; null (with a log line) for an
    // element that has no linker.
    std::unique_ptr<BTNode> CreateNode(BTLoadContext& context, const CXmlNode& element) const;
};
