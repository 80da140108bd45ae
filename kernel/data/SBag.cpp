/*
 * Applies typed amounts to a reward bag and combines, scales and tests whole bags. One rule table
 * decides for each type code whether an amount goes to a counter, an id set, the integer list, the
 * flag or an item entry. AddByType writes by that rule, GetCounter and GetIdSet read by it, and
 * Add replays another bag's counters and ids through AddByType so that merging follows the same
 * rules.
 */
#include "data/SBag.h"

#include <algorithm>

namespace {

enum class EBagRule { Item, Add, Set, Max, Insert, Append, Flag, Ignore };

struct SBagTypeRule {
    int type;
    EBagRule rule;
};

// A counted rule (Add, Set, Max) needs a code below kCounterTypes, since the code indexes Counters
// directly, and an Insert rule needs its code in kIdSetTypes. Codes not listed here, such as 0, 19
// or 20, become item ids.
constexpr SBagTypeRule kBagTypeRules[] = {
    {1, EBagRule::Add},     {2, EBagRule::Add},     {3, EBagRule::Insert}, {4, EBagRule::Set},
    {5, EBagRule::Add},     {6, EBagRule::Add},     {7, EBagRule::Add},    {8, EBagRule::Set},
    {9, EBagRule::Add},     {10, EBagRule::Set},    {11, EBagRule::Add},   {12, EBagRule::Insert},
    {13, EBagRule::Set},    {14, EBagRule::Insert}, {15, EBagRule::Set},   {16, EBagRule::Set},
    {17, EBagRule::Append}, {18, EBagRule::Ignore}, {21, EBagRule::Add},   {22, EBagRule::Add},
    {23, EBagRule::Add},    {24, EBagRule::Max},    {25, EBagRule::Flag},  {26, EBagRule::Add},
    {99, EBagRule::Insert},
};

EBagRule RuleOf(int type) {
    for (const SBagTypeRule& row : kBagTypeRules) {
        if (row.type == type) return row.rule;
    }
    return EBagRule::Item;
}

// The position in kIdSetTypes is the index into IdSets, so type 14 gives slot 2; -1 means the type
// has no set.
int IdSetSlot(int type) {
    for (int slot = 0; slot < static_cast<int>(std::size(SBag::kIdSetTypes)); ++slot) {
        if (SBag::kIdSetTypes[slot] == type) return slot;
    }
    return -1;
}

bool IsCounted(EBagRule rule) {
    return rule == EBagRule::Add || rule == EBagRule::Set || rule == EBagRule::Max;
}

// Counters wrap on overflow instead of being undefined: amounts come from data.
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

}  // namespace

void SBag::AddByType(int type, int amount) {
    const EBagRule rule = RuleOf(type);
    switch (rule) {
        case EBagRule::Add:
            Counters[type] = WrappingAdd(Counters[type], amount);
            break;
        case EBagRule::Set:
            Counters[type] = amount;
            break;
        case EBagRule::Max:
            Counters[type] = std::max(Counters[type], amount);
            break;
        case EBagRule::Insert:
            IdSets[IdSetSlot(type)].insert(amount);
            break;
        case EBagRule::Append:
            IntList.push_back(amount);
            break;
        case EBagRule::Flag:
            Flag = amount != 0;
            break;
        case EBagRule::Ignore:
            break;
        case EBagRule::Item:
            // Entries are not merged: adding item 500 twice leaves two entries with their own
            // counts.
            Items.emplace_back(type, amount);
            break;
    }
}

int SBag::GetCounter(int type) const {
    // The bounds are tested before the array is indexed; a code inside the range but without a
    // counter, such as 3, also gives 0.
    if (type < 0 || type >= kCounterTypes || !IsCounted(RuleOf(type))) return 0;
    return Counters[type];
}

const std::set<int>& SBag::GetIdSet(int type) const {
    // Static, so the returned reference stays valid after the call.
    static const std::set<int> kEmpty;
    const int slot = IdSetSlot(type);
    return slot < 0 ? kEmpty : IdSets[slot];
}

// Zero counters count as nothing, but an id of 0 in a set or an item with count 0 still makes the
// bag non-empty.
bool SBag::IsEmpty() const {
    if (Flag || !IntList.empty() || !Items.empty() || ArenaScore != 0) return false;
    for (const std::set<int>& ids : IdSets) {
        if (!ids.empty()) return false;
    }
    return std::all_of(Counters.begin(), Counters.end(), [](int value) { return value == 0; });
}

void SBag::Clear() { *this = SBag(); }

void SBag::Add(const SBag& other) {
    for (int type = 0; type < kCounterTypes; ++type) {
        // Zero amounts are skipped so that an unset counter of the other bag can't overwrite a Set
        // counter here. With type 4 at 7 here, an incoming 0 keeps 7 and an incoming 3 makes it 3;
        // for type 24 the larger value stays.
        if (const int amount = other.GetCounter(type); amount != 0) AddByType(type, amount);
    }
    for (int type : kIdSetTypes) {
        for (int id : other.GetIdSet(type)) AddByType(type, id);
    }
    IntList.insert(IntList.end(), other.IntList.begin(), other.IntList.end());
    Flag = Flag || other.Flag;
    ArenaScore = std::max(ArenaScore, other.ArenaScore);
    Items.insert(Items.end(), other.Items.begin(), other.Items.end());
}

// Truncates toward zero, so 5 at a rate of 1.5 becomes 7. Set and Max counters are scaled too; id
// sets, IntList, Flag and ArenaScore stay as they are.
void SBag::Multiply(float rate) {
    const auto scale = [rate](int value) { return static_cast<int>(static_cast<float>(value) * rate); };
    for (int type = 0; type < kCounterTypes; ++type) {
        if (GetCounter(type) != 0)
            Counters[static_cast<size_t>(type)] = scale(Counters[static_cast<size_t>(type)]);
    }
    for (SIntTriple& item : Items) item.Count = scale(item.Count);
}
