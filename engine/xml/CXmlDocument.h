#pragma once

#include <memory>
#include <rapidxml/rapidxml.hpp>
#include <string>

#include "xml/CXmlNode.h"

// A loaded XML file: its bytes, parsed in place, and the parse tree pointing
// into them. Handles (CXmlNode) stay valid until the next load or Clear.
// Neither copyable nor movable: the tree lives in the document's own pool.
class CXmlDocument {
    std::string m_path;
    std::unique_ptr<char[]> m_buffer;
    rapidxml::xml_document<char> m_document;

public:
    // Files nesting elements deeper than this are refused: the parser recurses
    // once per level.
    static constexpr int kMaxDepth = 512;

    CXmlDocument() = default;
    ~CXmlDocument() = default;
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Reads the file whole through knFileUtils and parses it. False when the
    // file cannot be read or does not parse; the document is empty then.
    bool LoadFile(const std::string& path);
    // Takes ownership of a zero-terminated new[] buffer and parses it; false
    // for a null buffer or a parse error (the document is empty then). The
    // name only labels log lines.
    bool LoadBuffer(char* buffer, const char* name = "");

    // The first child element of that name (any element for a null name)
    // under the handle's node, or at the top level for a null handle.
    CXmlNode FindChild(const CXmlNode& parent, const char* name);
    // The next sibling of the handle's node that is an element.
    CXmlNode NextElement(const CXmlNode& node);

    // Empties the parse tree and its memory pool.
    void Clear() { m_document.clear(); }

    const std::string& GetPath() const { return m_path; }
    // The path, or "(buffer)" for an unnamed buffer: for log lines.
    const char* GetLabel() const { return m_path.empty() ? "(buffer)" : m_path.c_str(); }

private:
    bool Parse();
};
