#pragma once

#include "xml/CXmlDocument.h"

// Base of the readers of one enciphered XML definition file. A reader fills
// its containers from a parsed document; the text forms below all end there.
// Text that is missing, rejected by the container check or not well-formed
// XML reads as an empty document, so nothing is defined by it.
class CDefinitionFile {
public:
    virtual ~CDefinitionFile() = default;

    // The logical name of the file, e.g. "config/def_buffs.xml".
    virtual const char* GetFileName() const = 0;
    // Adds the definitions of the document to the containers (a later entry
    // with a key already held replaces it, as each file's reader says).
    virtual void Load(CXmlDocument& document) = 0;
    // Frees every record and empties every container.
    virtual void Clear() = 0;

    // Takes ownership of a zero-terminated new[] text (null reads as empty).
    void LoadBuffer(char* text);
    // Copies the text first; null reads as empty.
    void LoadText(const char* text);
    // Reads the sealed file by its logical name.
    void LoadFile();

    // Where the items of a parent start: its first child element named
    // `name`. The items are that element and every element sibling after it,
    // whatever their names; walk them with CXmlDocument::NextElement.
    static CXmlNode FirstItem(CXmlDocument& document, const CXmlNode& parent, const char* name) {
        return parent.IsNull() ? CXmlNode() : document.FindChild(parent, name);
    }
};
