#pragma once

class CBattleAreaInfo;

// The buff engine's face of a battle object: what the dirty set and the buff
// targets need of it. The engine itself adds its conditions and results.
class IBuffableObject {
protected:
    ~IBuffableObject() = default;

public:
    // Object kinds.
    enum : int {
        kObjGlobal = 0,
        kObjFaction = 1,
        kObjArea = 2,
        kObjLegion = 3,
        kObjTroop = 4,
        kObjBuilding = 5,
    };

    virtual int GetId() const = 0;
    virtual int GetObjType() const = 0;
    // The kind the dirty list is ordered by.
    virtual int GetBuffObjType() const { return GetObjType(); }
    virtual int GetFactionId() const = 0;
    // The area the object stands on (the area itself for an area); null for none.
    virtual CBattleAreaInfo* GetArea() = 0;
    // Brings the object's displays up to date.
    virtual void Refresh() = 0;
};
