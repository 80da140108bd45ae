#include "defs/CDefinitionFile.h"

#include <cstring>

#include "codec/DataCodec.h"

void CDefinitionFile::LoadBuffer(char* text) {
    CXmlDocument document;
    // A failed parse leaves the document empty: every reader then finds no root.
    document.LoadBuffer(text, GetFileName());
    Load(document);
}

void CDefinitionFile::LoadText(const char* text) {
    if (text == nullptr) {
        LoadBuffer(nullptr);
        return;
    }
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    LoadBuffer(copy);
}

void CDefinitionFile::LoadFile() { LoadBuffer(LoadEncryptedDataFile(GetFileName())); }
