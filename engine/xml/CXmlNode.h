#pragma once

#include <array>
#include <cstdint>
#include <rapidxml/rapidxml.hpp>
#include <vector>

class CXmlDocument;
class IVarSet;

// A small value handle on one node of a loaded CXmlDocument; valid while the
// document lives and is not reloaded. Reads never fail: an absent node or
// attribute gives the caller's default.
//
// A handle may carry an override node: attribute reads look there first and
// then in the handle's own node, so that the element using a template can
// refine the template's element. Handles made by navigation carry none.
class CXmlNode {
    friend class CXmlDocument;

    rapidxml::xml_node<char>* m_override = nullptr;
    CXmlDocument* m_document = nullptr;
    rapidxml::xml_node<char>* m_node = nullptr;

public:
    using Vec2 = std::array<float, 2>;
    using Vec4 = std::array<float, 4>;

    CXmlNode() = default;
    CXmlNode(CXmlDocument* document, rapidxml::xml_node<char>* node) : m_document(document), m_node(node) {}

    // The override is another handle's node; a null handle clears it.
    void SetOverride(const CXmlNode& node) { m_override = node.m_node; }
    CXmlNode GetOverride() const { return CXmlNode(m_document, m_override); }
    bool HasOverride() const { return m_override != nullptr; }

    CXmlDocument* GetDocument() const { return m_document; }

    bool IsNull() const { return m_node == nullptr; }
    bool IsElement() const;
    // "" when the node has none.
    const char* GetName() const;
    const char* GetValue() const;

    // Children and siblings of any node type (elements and text data).
    CXmlNode FirstChild() const;
    CXmlNode NextSibling() const;

    // Case-sensitive; the override node first, then the own node.
    rapidxml::xml_attribute<char>* FindAttribute(const char* name) const;

    const char* GetAttrString(const char* name, const char* defaultValue) const;
    int GetAttrInt(const char* name, int defaultValue) const;
    float GetAttrFloat(const char* name, float defaultValue) const;
    // "true" / "false" in any case, otherwise the text's integer value != 0.
    bool GetAttrBool(const char* name, bool defaultValue) const;

    // Comma-separated numbers; missing ones are 0. Texts are read up to 63
    // characters.
    Vec2 GetAttrVec2(const char* name, float defaultX, float defaultY) const;
    Vec4 GetAttrVec4(const char* name, const Vec4& defaultValue) const;
    // Like GetAttrVec4, except that a single value fills all four.
    Vec4 GetAttrMargin(const char* name, const Vec4& defaultValue) const;
    // Up to four integers r, g, b, a, each taken modulo 256, packed with the
    // bytes r, g, b, a in memory order.
    uint32_t GetAttrRGBA(const char* name, uint32_t defaultValue) const;

    // Comma lists (empty fields vanish; texts are read up to 2047 characters).
    // Appends each token as a string item; returns the set's item count, 0
    // when the attribute is absent.
    int GetAttrStringList(const char* name, IVarSet* set) const;
    // Clear the vector and fill it with the tokens that convert; a token that
    // is no number is skipped. Return the vector's size.
    int GetAttrIntList(const char* name, std::vector<int>& values) const;
    int GetAttrFloatList(const char* name, std::vector<float>& values) const;
};
