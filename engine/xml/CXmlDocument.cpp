#include "xml/CXmlDocument.h"

#include <cstring>
#include <exception>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

// Character classes of rapidxml's grammar.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) { return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?'; }
bool IsAttributeNameChar(char c) { return IsNameChar(c) && c != '<' && c != '=' && c != '!'; }

void SkipSpace(const char*& text) {
    while (IsSpace(*text)) ++text;
}

// Moves past the next occurrence of the terminator; false at the end of the text.
bool SkipPast(const char*& text, const char* terminator) {
    const char* found = std::strstr(text, terminator);
    if (found == nullptr) return false;
    text = found + std::strlen(terminator);
    return true;
}

// A DOCTYPE body up to its closing '>', with bracketed sections skipped whole.
bool SkipDoctype(const char*& text) {
    while (*text != '>') {
        if (*text == '\0') return false;
        if (*text == '[') {
            int depth = 1;
            for (++text; depth > 0; ++text) {
                if (*text == '\0') return false;
                if (*text == '[') ++depth;
                if (*text == ']') --depth;
            }
        } else {
            ++text;
        }
    }
    ++text;
    return true;
}

// Reads an element's start tag after its name: attributes, then ">" or "/>".
// Returns 1 for an open element, 0 for an empty one, -1 where the parser
// would fail.
int ScanStartTag(const char*& text) {
    SkipSpace(text);
    while (IsAttributeNameChar(*text)) {
        while (IsAttributeNameChar(*text)) ++text;
        SkipSpace(text);
        if (*text != '=') return -1;
        ++text;
        SkipSpace(text);
        const char quote = *text;
        if (quote != '"' && quote != '\'') return -1;
        ++text;
        while (*text != quote) {
            if (*text == '\0') return -1;
            ++text;
        }
        ++text;
        SkipSpace(text);
    }
    if (*text == '>') {
        ++text;
        return 1;
    }
    if (text[0] == '/' && text[1] == '>') {
        text += 2;
        return 0;
    }
    return -1;
}

// Whether the elements nest deeper than the limit. rapidxml recurses once per
// open element, so a hostile file could run it out of stack; this walks the
// same grammar without recursion. It stops, answering no, where the parser
// itself would report an error, so it never refuses a file the parser could
// have read within the limit.
bool NestsDeeperThan(const char* text, int limit) {
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
    }
    int depth = 0;
    while (true) {
        if (depth == 0) {
            SkipSpace(text);
            if (*text != '<') return false;  // the end, or an error of the parser's
        } else {
            while (*text != '\0' && *text != '<') ++text;
            if (*text == '\0') return false;
            if (text[1] == '/') {
                text += 2;
                while (IsNameChar(*text)) ++text;
                SkipSpace(text);
                if (*text != '>') return false;
                ++text;
                --depth;
                continue;
            }
        }
        ++text;  // '<'
        bool ok = true;
        if (text[0] == '?') {
            ok = SkipPast(++text, "?>");
        } else if (text[0] == '!') {
            if (std::strncmp(text, "!--", 3) == 0) {
                ok = SkipPast(text += 3, "-->");
            } else if (std::strncmp(text, "![CDATA[", 8) == 0) {
                ok = SkipPast(text += 8, "]]>");
            } else if (std::strncmp(text, "!DOCTYPE", 8) == 0 && IsSpace(text[8])) {
                ok = SkipDoctype(text += 9);
            } else {
                ok = SkipPast(++text, ">");
            }
        } else {
            const char* name = text;
            while (IsNameChar(*text)) ++text;
            if (text == name) return false;
            const int kind = ScanStartTag(text);
            if (kind < 0) return false;
            if (kind == 1 && ++depth > limit) return true;
        }
        if (!ok) return false;
    }
}

}  // namespace

bool CXmlDocument::LoadFile(const std::string& path) {
    m_path = path;
    m_document.clear();
    m_buffer.reset();
    int size = 0;
    char* text = knFileUtils::GetInstance()->ReadTextFile(path, &size);
    if (text == nullptr) {
        KN_LOG_DEBUG("XML: cannot read %s", path.c_str());
        return false;
    }
    m_buffer.reset(text);
    return Parse();
}

bool CXmlDocument::LoadBuffer(char* buffer, const char* name) {
    m_path = name != nullptr ? name : "";
    m_document.clear();
    m_buffer.reset(buffer);
    if (buffer == nullptr) return false;
    return Parse();
}

bool CXmlDocument::Parse() {
    char* text = m_buffer.get();
    if (NestsDeeperThan(text, kMaxDepth)) {
        KN_LOG_WARNING("XML: %s: elements nest deeper than %d levels", GetLabel(), kMaxDepth);
    } else {
        try {
            m_document.parse<rapidxml::parse_default>(text);
            return true;
        } catch (const rapidxml::parse_error& error) {
            const long offset = static_cast<const char*>(error.where<char>()) - text;
            KN_LOG_WARNING("XML: %s: %s at byte %ld", GetLabel(), error.what(), offset);
        } catch (const std::exception& error) {
            KN_LOG_WARNING("XML: %s: %s", GetLabel(), error.what());
        }
    }
    // A failed parse may have left part of a tree behind.
    m_document.clear();
    m_buffer.reset();
    return false;
}

CXmlNode CXmlDocument::FindChild(const CXmlNode& parent, const char* name) {
    rapidxml::xml_node<char>* node = parent.IsNull() ? &m_document : parent.m_node;
    for (rapidxml::xml_node<char>* child = node->first_node(); child != nullptr;
         child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        if (name == nullptr || std::strcmp(child->name(), name) == 0) return CXmlNode(this, child);
    }
    return CXmlNode();
}

CXmlNode CXmlDocument::NextElement(const CXmlNode& node) {
    if (node.IsNull()) return CXmlNode();
    for (rapidxml::xml_node<char>* sibling = node.m_node->next_sibling(); sibling != nullptr;
         sibling = sibling->next_sibling()) {
        if (sibling->type() == rapidxml::node_element) return CXmlNode(this, sibling);
    }
    return CXmlNode();
}
