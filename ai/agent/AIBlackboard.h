#pragma once

#include <cstdint>
#include <unordered_map>

// A tagged value of a blackboard.
struct SAIValue {
    static constexpr int32_t kUnset = 0;
    static constexpr int32_t kBool = 1;
    static constexpr int32_t kInt = 2;
    static constexpr int32_t kFloat = 3;
    static constexpr int32_t kPointer = 4;

    union Payload {
        uint64_t bits = 0;
        bool boolean;
        int32_t integer;
        float real;
        void* pointer;
    };

    // What a pointer points at, so that a reader never takes one kind for another.
    static constexpr int32_t kAnyPointer = 0;
    static constexpr int32_t kAreaList = 1;    // std::vector<CBattleAreaInfo*>
    static constexpr int32_t kLegionList = 2;  // std::vector<CBattleLegionInfo*>
    static constexpr int32_t kQueryResult = 3; // SPQSQueryResult
    static constexpr int32_t kArea = 4;        // CBattleAreaInfo
    static constexpr int32_t kUnitPowers = 5;  // the faction inputs' unit-power list

    int32_t type = kUnset;
    Payload payload;
    int32_t kind = kAnyPointer;
};

// Values an agent's handlers keep for one tick, keyed by an int32 code. Keys
// stay once used; their values are unset before every tick of the agent.
class AIBlackboard {
    std::unordered_map<int32_t, SAIValue> m_values;

public:
    AIBlackboard() = default;
    virtual ~AIBlackboard() = default;

    // Overwrites the value of key, inserting it when absent.
    void Set(int32_t key, int32_t type, SAIValue::Payload payload);
    // Keeps a pointer of the kind under the key.
    void SetPointer(int32_t key, void* pointer, int32_t kind);
    // The pointer kept under the key when it is of the kind; null otherwise.
    void* GetPointer(int32_t key, int32_t kind);
    // The value of key; a missing key is inserted unset.
    SAIValue& Get(int32_t key) { return m_values[key]; }
    // Every value becomes unset; the keys stay.
    void UnsetAll();

    std::size_t GetKeyCount() const { return m_values.size(); }
};

// The agent's store for lists and objects (and query results) of a tick.
class AIWorkingMemory : public AIBlackboard {};
