#pragma once

#include <cstdint>

// An indexed list of typed values: the argument list of a screen, the values
// of the placeholder formatter and the stored form of variable tables.
// Items have positions and types, no names. The implementation is CVarSet.
class IVarSet {
public:
    // Item type codes.
    enum : int {
        kTypeInt = 0,
        kTypeFloat = 1,
        kTypeString = 3,
        kTypeData = 4,
        kTypeBool = 6,
        kTypePointer = 8,
        kTypeRecord = 9,
    };

    virtual ~IVarSet() = default;

    virtual int GetInt(int index) const = 0;
    virtual float GetFloat(int index) const = 0;
    virtual const char* GetString(int index) const = 0;
    virtual const unsigned char* GetData(int index) const = 0;
    virtual bool GetBool(int index) const = 0;
    virtual void* GetPointer(int index) const = 0;
    virtual void SetInt(int index, int value) = 0;
    virtual void SetFloat(int index, float value) = 0;
    virtual void SetString(int index, const char* text) = 0;
    virtual void SetData(int index, const void* data, int size) = 0;
    virtual void SetBool(int index, bool value) = 0;
    virtual void SetPointer(int index, void* value) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() const = 0;
    virtual int GetType(int index) const = 0;
    virtual const unsigned char* GetBuffer() const = 0;
    virtual int GetSize() const = 0;
    // Appends an item record and returns it for the caller to fill.
    virtual unsigned char* AddItem(int type, int size) = 0;
};
