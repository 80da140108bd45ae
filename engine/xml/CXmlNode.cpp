/*
 * Turns the attribute texts of a rapidxml node into typed values. The getters look the attribute
 * up through FindAttribute and fall back to the caller's default only when it is absent; a text
 * that is present but unusable gives 0 or is skipped, depending on the getter. Comma-separated
 * forms are first copied into a stack buffer, because splitting writes terminators into the text
 * and the document's own text has to stay whole for the next read.
 */
#include "xml/CXmlNode.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/knLog.h"
#include "util/CVarSet.h"
#include "xml/CXmlDocument.h"

namespace {

// Local copies of attribute texts: the small forms and the lists.
constexpr size_t kSmallBufferSize = 64;
constexpr size_t kListBufferSize = 2048;

// Copies at most size - 1 characters, always terminated: longer texts are cut.
void CopyCut(char* destination, size_t size, const char* text) {
    // The size must be at least 1: with 0 the subtraction would wrap around and the bound would be
    // gone.
    const size_t length = strnlen(text, size - 1);
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

// Splits the text in place on "," (empty fields vanish) and hands each token
// to the visitor. strtok_r because documents are also read off the main thread.
template <class Visitor>
void ForEachToken(char* text, Visitor&& visit) {
    // Holds the position between calls, since only the first strtok_r call gets the text. Empty
    // fields vanish, so "1,,3" visits "1" and "3" and the later token moves up one place.
    char* state = nullptr;
    for (char* token = strtok_r(text, ",", &state); token != nullptr;
         token = strtok_r(nullptr, ",", &state)) {
        visit(token);
    }
}

// Up to `count` comma-separated floats into `values`; returns how many were given.
int ReadFloats(const char* text, float* values, int count) {
    char buffer[kSmallBufferSize];
    CopyCut(buffer, sizeof(buffer), text);
    int read = 0;
    ForEachToken(buffer, [&](const char* token) {
        // Tokens past count are dropped, so the result never exceeds count. A token that is no
        // number takes its slot as 0, and "1,,3" fills slots 0 and 1.
        if (read < count) values[read++] = static_cast<float>(std::atof(token));
    });
    return read;
}

// A handle without a document is allowed here and logs an empty label.
void WarnBadNumber(const CXmlDocument* document, const char* name, const char* token, const char* problem) {
    KN_LOG_WARNING("XML: %s: \"%s\" in attribute %s is %s, skipped",
                   document != nullptr ? document->GetLabel() : "", token, name, problem);
}

}  // namespace

bool CXmlNode::IsElement() const { return m_node != nullptr && m_node->type() == rapidxml::node_element; }

const char* CXmlNode::GetName() const { return m_node != nullptr ? m_node->name() : ""; }

const char* CXmlNode::GetValue() const { return m_node != nullptr ? m_node->value() : ""; }

// The new handle keeps the document but not the override, which applies to this one node only. On
// a null handle the result is null too, so a walk can simply run until IsNull.
CXmlNode CXmlNode::FirstChild() const {
    return CXmlNode(m_document, m_node != nullptr ? m_node->first_node() : nullptr);
}

CXmlNode CXmlNode::NextSibling() const {
    return CXmlNode(m_document, m_node != nullptr ? m_node->next_sibling() : nullptr);
}

rapidxml::xml_attribute<char>* CXmlNode::FindAttribute(const char* name) const {
    // rapidxml takes a null name as "any attribute", so without this check the node's first
    // attribute would be returned.
    if (name == nullptr || *name == '\0') return nullptr;
    if (m_override != nullptr) {
        // Presence decides, not content: an empty text in the override still hides the own node's
        // attribute.
        if (rapidxml::xml_attribute<char>* attribute = m_override->first_attribute(name)) return attribute;
    }
    return m_node != nullptr ? m_node->first_attribute(name) : nullptr;
}

// The result points into the document's text or is the caller's own default pointer; nothing is
// copied, so it must not outlive either.
const char* CXmlNode::GetAttrString(const char* name, const char* defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    return attribute != nullptr ? attribute->value() : defaultValue;
}

int CXmlNode::GetAttrInt(const char* name, int defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    // atoi reads the leading number only: "12px" gives 12 and "abc" gives 0, not the default.
    return attribute != nullptr ? std::atoi(attribute->value()) : defaultValue;
}

float CXmlNode::GetAttrFloat(const char* name, float defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    return attribute != nullptr ? static_cast<float>(std::atof(attribute->value())) : defaultValue;
}

bool CXmlNode::GetAttrBool(const char* name, bool defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return defaultValue;
    const char* text = attribute->value();
    if (strcasecmp(text, "true") == 0) return true;
    if (strcasecmp(text, "false") == 0) return false;
    // Any other word counts as 0, so "yes" reads as false while "2" reads as true.
    return std::atoi(text) != 0;
}

CXmlNode::Vec2 CXmlNode::GetAttrVec2(const char* name, float defaultX, float defaultY) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return {defaultX, defaultY};
    // Once the attribute exists, neither default is used: "5" gives {5, 0}, not {5, defaultY}.
    Vec2 values{};
    ReadFloats(attribute->value(), values.data(), 2);
    return values;
}

CXmlNode::Vec4 CXmlNode::GetAttrVec4(const char* name, const Vec4& defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return defaultValue;
    Vec4 values{};
    ReadFloats(attribute->value(), values.data(), 4);
    return values;
}

CXmlNode::Vec4 CXmlNode::GetAttrMargin(const char* name, const Vec4& defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return defaultValue;
    Vec4 values{};
    // Only exactly one token spreads: "8" gives {8, 8, 8, 8}, but "8,4" gives {8, 4, 0, 0}, and an
    // empty text leaves all four at 0.
    if (ReadFloats(attribute->value(), values.data(), 4) == 1) values.fill(values[0]);
    return values;
}

uint32_t CXmlNode::GetAttrRGBA(const char* name, uint32_t defaultValue) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return defaultValue;
    char buffer[kSmallBufferSize];
    CopyCut(buffer, sizeof(buffer), attribute->value());
    // Starts at zero so that missing components are 0: "255,128" leaves both blue and alpha at 0.
    uint8_t bytes[4] = {};
    int read = 0;
    ForEachToken(buffer, [&](const char* token) {
        // The low byte, as the unsigned conversion takes it (300 -> 44, -1 -> 255).
        if (read < 4) bytes[read++] = static_cast<uint8_t>(std::atoi(token));
    });
    uint32_t packed = 0;
    // Copying the bytes keeps r first in memory on every platform, while the integer's value
    // depends on the byte order: "1,2,3,4" is 0x04030201 on a little-endian machine.
    std::memcpy(&packed, bytes, sizeof(packed));
    return packed;
}

int CXmlNode::GetAttrStringList(const char* name, IVarSet* set) const {
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr || set == nullptr) return 0;
    char buffer[kListBufferSize];
    CopyCut(buffer, sizeof(buffer), attribute->value());
    ForEachToken(buffer, [&](const char* token) { CVarSet::AddString(*set, token); });
    // Counts the whole set, including items it held before this call.
    return set->GetCount();
}

int CXmlNode::GetAttrIntList(const char* name, std::vector<int>& values) const {
    // Cleared before the lookup, so an absent attribute leaves an empty vector instead of the
    // previous contents.
    values.clear();
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return 0;
    char buffer[kListBufferSize];
    CopyCut(buffer, sizeof(buffer), attribute->value());
    ForEachToken(buffer, [&](const char* token) {
        // Caught per token so that one bad entry does not end the list: "1,x,3" gives {1, 3} and
        // returns 2. stoi is used because it throws where atoi would give a 0 that looks like a
        // real value. It still accepts a leading number, so "12abc" is 12.
        try {
            values.push_back(std::stoi(token, nullptr, 10));
        } catch (const std::invalid_argument&) {
            WarnBadNumber(m_document, name, token, "no number");
        } catch (const std::out_of_range&) {
            WarnBadNumber(m_document, name, token, "out of range");
        }
    });
    return static_cast<int>(values.size());
}

int CXmlNode::GetAttrFloatList(const char* name, std::vector<float>& values) const {
    values.clear();
    const rapidxml::xml_attribute<char>* attribute = FindAttribute(name);
    if (attribute == nullptr) return 0;
    char buffer[kListBufferSize];
    CopyCut(buffer, sizeof(buffer), attribute->value());
    ForEachToken(buffer, [&](const char* token) {
        try {
            // Same handling as in GetAttrIntList; "1e99", for example, does not fit a float and is
            // skipped with a warning.
            values.push_back(std::stof(token));
        } catch (const std::invalid_argument&) {
            WarnBadNumber(m_document, name, token, "no number");
        } catch (const std::out_of_range&) {
            WarnBadNumber(m_document, name, token, "out of range");
        }
    });
    return static_cast<int>(values.size());
}
