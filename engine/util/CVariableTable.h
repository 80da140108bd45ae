#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/CNameTable.h"

class IVarSet;

// A named, typed variable of a CVariableTable.
struct SVariable {
    std::string name;
    int hash = 0;
    std::uint16_t type = 0xffff;
    // 4 for the int-like and float types, 8 for pointers; for strings the text
    // length on which the buffer was sized.
    std::uint16_t size = 0;
    int intValue = 0;  // types 0, 5 and 7
    float floatValue = 0.0f;
    std::uint8_t byteValue = 0;
    void* pointer = nullptr;
    std::vector<char> text;  // the text buffer of a string variable, zero-terminated
};

// The table of named, typed variables that the kernel holds: run-time settings
// and values that screens and entities read and write by name. Selected
// variables are saved as (name, type, value) triples through a CVarSet.
//
// Types 5, 6 (byte), 7 and 8 (pointer) are kept by Add but have no getter or
// setter, and are never serialised.
class CVariableTable {
public:
    enum : int {
        kTypeInt = 0,
        kTypeFloat = 1,
        kTypeString = 3,
        kTypeByte = 6,
        kTypePointer = 8,
        kTypeNone = 0xffff,  // an entry added with an unknown type code
    };

private:
    CNameTable<SVariable> m_table;

    void SerializeVariable(IVarSet& set, const SVariable& variable) const;

public:
    CVariableTable() = default;
    ~CVariableTable() = default;
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    // Creates the variable unless the name is already present. `initial` points
    // to the starting value (an int, float or byte, or a text for strings); for
    // type 8 it is the pointer value itself. Null gives 0 or the empty text.
    void Add(const char* name, int type, const void* initial = nullptr);

    SVariable* Find(const char* name);
    const SVariable* Find(const char* name) const;

    // The type, or -1 when the name is absent.
    int GetType(const char* name) const;

    int GetInt(const char* name) const;
    void SetInt(const char* name, int value);
    float GetFloat(const char* name) const;
    // Changes below 1e-5 are ignored.
    void SetFloat(const char* name, float value);
    const char* GetString(const char* name) const;
    void SetString(const char* name, const char* text);

    // Appends the variable's (name, type, value) triple to the set and returns
    // the set's used size. Only int, float and string variables are written. A
    // null name writes every variable in table order. "CURL", "Salt" and
    // "FPrint" come from the server configuration and are never written, not
    // even by name, nor read back from stored bytes.
    int Serialize(IVarSet& set, const char* name) const;

    // Reads (name, type, value) triples from stored CVarSet bytes, creating
    // absent variables with the stored type. Returns the item count of the
    // bytes, or -1 when they are damaged (the whole triples before the damage
    // are still read).
    int Deserialize(const void* bytes, int length);

    void Clear();
    int GetCount() const { return m_table.GetCount(); }
};
