/*
 * Fills one key-to-text map from property lists or deciphered section files and answers lookups
 * from it. Load picks the parser, and both parsers write into m_strings, so a file loaded later
 * replaces the values of keys it shares with an earlier one. Nothing is cleared between loads.
 */
#include "text/knStringTable.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "xml/CXmlDocument.h"

namespace {

struct SSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
// 0xCD ends a value like a line break does.
bool EndsValue(char c) { return IsLineBreak(c) || static_cast<unsigned char>(c) == 0xCD; }

// The index of the first section of that name, appending one when there is none.
std::size_t FindOrAddSection(std::vector<SSection>& sections, const std::string& name) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].name == name) return i;
    }
    sections.push_back({name, {}});
    return sections.size() - 1;
}

}  // namespace

bool knStringTable::Load(const char* fileName, bool enciphered) {
    if (fileName == nullptr) return false;
    if (!enciphered) return LoadPropertyList(fileName);
    int length = 0;
    // The unique_ptr takes over the returned buffer and frees it with delete[]; AddSections copies
    // what it keeps, so the buffer may go when Load ends.
    std::unique_ptr<char[]> text(LoadEncryptedDataFile(fileName, &length));
    if (!text) {
        KN_LOG_WARNING("Strings: table %s not loaded", fileName);
        return true;
    }
    AddSections(text.get(), static_cast<std::size_t>(length));
    return true;
}

bool knStringTable::LoadPropertyList(const char* fileName) {
    CXmlDocument document;
    if (!document.LoadFile(fileName)) return false;
    const CXmlNode plist = document.FindChild(CXmlNode(), "plist");
    if (plist.IsNull()) return false;
    const CXmlNode dict = document.FindChild(plist, "dict");
    // Elements come in pairs: a key, then its value; the element names are not checked.
    CXmlNode node = dict.IsNull() ? CXmlNode() : dict.FirstChild();
    while (!node.IsNull()) {
        // Text or comment nodes between the elements are stepped over, so they cannot shift the
        // pairing of keys and values.
        if (!node.IsElement()) {
            node = node.NextSibling();
            continue;
        }
        const std::string key = node.GetValue();
        CXmlNode value = node.NextSibling();
        while (!value.IsNull() && !value.IsElement()) value = value.NextSibling();
        // A last key without a value element is stored with an empty text, and the loop then ends.
        m_strings[key] = value.IsNull() ? "" : value.GetValue();
        if (value.IsNull()) break;
        node = value.NextSibling();
    }
    return true;
}

void knStringTable::AddSections(const char* text, std::size_t length) {
    if (text == nullptr) return;
    std::vector<SSection> sections;
    std::size_t current = 0;
    bool hasCurrent = false;
    std::string lastName;

    std::size_t p = 0;
    while (p < length) {
        const char c = text[p];
        if (IsLineBreak(c)) {
            ++p;
            continue;
        }
        // Comments and headers run to the line break even across a 0xCD byte; only pairs end
        // there.
        std::size_t end = p;
        while (end < length && !IsLineBreak(text[end])) ++end;
        if (c == '/' || c == ';') {
            p = end;
            continue;
        }
        if (c == '[') {
            std::size_t close = p + 1;
            while (close < end && text[close] != ']') ++close;
            // A header without its ']' on the line makes no section.
            if (close < end) {
                lastName.assign(text + p + 1, close - p - 1);
                // Once a section is open, each further header appends a new one even if the name
                // was seen before; the step after the loop settles repeated names.
                if (hasCurrent) {
                    sections.push_back({lastName, {}});
                    current = sections.size() - 1;
                } else {
                    current = FindOrAddSection(sections, lastName);
                    hasCurrent = true;
                }
            }
            p = end;
            continue;
        }
        // A pair: the key runs to the first '=', the value to the end of the line.
        std::size_t stop = p;
        while (stop < length && !EndsValue(text[stop])) ++stop;
        std::size_t equals = p;
        while (equals < stop && text[equals] != '=') ++equals;
        // Nothing is trimmed. "a=b=c" gives the key "a" and the value "b=c"; a line without '='
        // becomes a key with an empty value.
        std::string key(text + p, equals - p);
        std::string value = equals < stop ? std::string(text + equals + 1, stop - equals - 1) : std::string();
        // Pairs in front of the first header go into a section whose name is empty.
        if (!hasCurrent) {
            current = FindOrAddSection(sections, lastName);
            hasCurrent = true;
        }
        sections[current].pairs.emplace_back(std::move(key), std::move(value));
        // A 0xCD byte is stepped over, so the text after it on the same line is read as a new
        // item; a line break is left for the top of the loop.
        p = stop < length && !IsLineBreak(text[stop]) ? stop + 1 : stop;
    }

    // A name that occurs twice contributes the pairs of its first section only.
    std::unordered_map<std::string, std::size_t> firstOfName;
    // emplace keeps an entry that exists, so the lowest index of a name wins.
    for (std::size_t i = 0; i < sections.size(); ++i) firstOfName.emplace(sections[i].name, i);
    for (const SSection& section : sections) {
        // A repeated name writes its first section's pairs again. With sections A (x=1), B (x=2),
        // A (x=3), x goes 1, 2, 1 and ends as 1.
        for (const auto& [key, value] : sections[firstOfName[section.name]].pairs) m_strings[key] = value;
    }
}

const char* knStringTable::GetString(const char* key) const {
    if (key == nullptr || *key == '\0') return "";
    const auto found = m_strings.find(std::string_view(key));
    // A found text points into the table and holds until that entry is changed or removed; a
    // missing key gives back the caller's own pointer, which lives as long as the caller's string.
    return found != m_strings.end() ? found->second.c_str() : key;
}

bool knStringTable::HasString(const char* key) const {
    if (key == nullptr || *key == '\0') return false;
    return m_strings.find(std::string_view(key)) != m_strings.end();
}
