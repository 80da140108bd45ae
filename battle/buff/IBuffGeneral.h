#pragma once

// What the buff corrections read of a general: its abilities by index.
class IBuffGeneral {
protected:
    ~IBuffGeneral() = default;

public:
    virtual int GetBuffAbility(int index) const = 0;
};
