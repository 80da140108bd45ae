/*
 * Reads buff elements from the XML document into a table of owned settings, and keeps a second
 * list of raw pointers to those with a binding. Each element first removes any earlier buff of its
 * id, then copies the conditions and results of its base, then applies its own entries, which
 * refill a copied entry or add a new one. The order matters, since overrides can only find entries
 * that are already copied. The pointer list must change together with the table that owns the
 * buffs.
 */
#include "defs/CBuffDefinitions.h"

#include <algorithm>
#include <cstring>

#include "base/knLog.h"
#include "defs/CBuffKeys.h"

namespace {

struct SNamedCode {
    const char* name;
    int code;
};

constexpr SNamedCode kObjectTypes[] = {
    {"global", kBuffObjectGlobal}, {"faction", kBuffObjectFaction}, {"area", kBuffObjectArea},
    {"legion", kBuffObjectLegion}, {"troop", kBuffObjectTroop},     {"building", kBuffObjectBuilding},
};

constexpr SNamedCode kRuleCodes[] = {
    {"eq", kBuffRuleEq}, {"ne", kBuffRuleNe},   {"lt", kBuffRuleLt}, {"lte", kBuffRuleLte},
    {"gt", kBuffRuleGt}, {"gte", kBuffRuleGte}, {"ba", kBuffRuleBa}, {"nb", kBuffRuleNb},
};

template <size_t N>
const SNamedCode* FindNamed(const SNamedCode (&table)[N], const char* name) {
    for (const SNamedCode& row : table) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

// The entry of `list` whose override number is `number` (above 0), or null.
template <class Entry>
Entry* FindOverridden(const std::vector<std::unique_ptr<Entry>>& list, int number) {
    // Entries without an override number store 0. Without this check, an element lacking the
    // attribute would match the first such entry and overwrite it instead of adding its own.
    if (number <= 0) return nullptr;
    for (const std::unique_ptr<Entry>& entry : list) {
        if (entry->Override == number) return entry.get();
    }
    return nullptr;
}

// The list already holds the entries copied from the base and those read earlier from the same
// buff, so either can be refilled. A number that matches nothing adds an entry. Owner is set only
// for new ones, because copied entries got theirs during inheritance.
template <class Entry>
Entry* OverriddenOrNew(SBuffSetting& buff, std::vector<std::unique_ptr<Entry>>& list, int number) {
    if (Entry* found = FindOverridden(list, number)) return found;
    list.push_back(std::make_unique<Entry>());
    list.back()->Owner = &buff;
    return list.back().get();
}

// "name-" stands for "name+" with negated amounts: the first argument, and
// the one argument or every second one of a longer list.
void ApplyNegativeForm(SBuffResult& result) {
    const size_t minus = result.Func.find('-');
    // Only a name whose first minus is also its last character qualifies, so "a-b-" stays
    // unchanged.
    if (minus == std::string::npos || minus + 1 != result.Func.size()) return;
    result.Func[minus] = '+';
    // For "x-" with 5, the result is "x+" with -5. With 1, 20, 2, 30 the list becomes 1, -20, 2,
    // -30, while FirstArg becomes -1 and so no longer equals the first list entry.
    result.FirstArg = -result.FirstArg;
    if (result.Args.size() <= 1) {
        for (int& arg : result.Args) arg = -arg;
        return;
    }
    for (size_t i = 1; i < result.Args.size(); i += 2) result.Args[i] = -result.Args[i];
}

}  // namespace

// Growing the map does not move the settings, as each is held by its own unique_ptr; the pointers
// in m_bound stay valid through a rehash.
CBuffDefinitions::CBuffDefinitions() { m_buffs.max_load_factor(1.0f); }

CBuffDefinitions::~CBuffDefinitions() = default;

int CBuffDefinitions::GetObjectType(const char* elementName) {
    const SNamedCode* row = FindNamed(kObjectTypes, elementName);
    // -1 tells the parse functions to take the kind from the "type" attribute instead.
    return row != nullptr ? row->code : -1;
}

int CBuffDefinitions::GetRuleCode(const char* rule) {
    const SNamedCode* row = FindNamed(kRuleCodes, rule);
    // A missing rule arrives as an empty text and so compares for equality, as does a misspelt
    // one; no warning is logged.
    return row != nullptr ? row->code : kBuffRuleEq;
}

// Does not empty the table first: buffs whose ids are absent from this document stay, and can
// still serve as bases.
void CBuffDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "buffs");
    for (CXmlNode element = FirstItem(document, root, "buff"); !element.IsNull();
         element = document.NextElement(element)) {
        ReadBuff(document, element);
    }
}

void CBuffDefinitions::ReadBuff(CXmlDocument& document, const CXmlNode& element) {
    const int id = element.GetAttrInt("id", 0);
    // Runs before the base is looked up, so a second definition of 10005 with base 10005 finds
    // nothing to inherit. Pointers to the earlier setting dangle from here on.
    Remove(id);  // the later definition of an id wins
    // An element without an id reads as 0 and is dropped here too.
    if (id < kFirstId) return;

    auto buff = std::make_unique<SBuffSetting>();
    // Only the conditions and results are inherited. Bases are taken from
    // what is already read, so no chain of bases is ever walked and a cycle
    // cannot arise: a base that is not (yet) defined is ignored.
    const int base = element.GetAttrInt("base", 0);
    if (base > 0) {
        const auto found = m_buffs.find(base);
        if (found != m_buffs.end()) {
            for (const auto& condition : found->second->Conditions) {
                // A deep copy, so overrides in this buff leave the base untouched. The copy still
                // names the base as its Owner until the next line corrects it. Its override number
                // comes along, which lets this buff address it.
                buff->Conditions.push_back(std::make_unique<SBuffCondition>(*condition));
                buff->Conditions.back()->Owner = buff.get();
            }
            for (const auto& result : found->second->Results) {
                buff->Results.push_back(std::make_unique<SBuffResult>(*result));
                buff->Results.back()->Owner = buff.get();
            }
        } else if (base == id) {
            KN_LOG_WARNING("Buffs: buff %d names itself as its base; it starts empty", id);
        } else {
            KN_LOG_WARNING("Buffs: buff %d derives from %d, which is not defined before it; it starts empty",
                           id, base);
        }
    }

    buff->Id = id;
    buff->Index = element.GetAttrInt("index", 0);
    buff->Type = element.GetAttrInt("type", 0);
    buff->Binding = element.GetAttrInt("binding", 0);
    buff->Moment = element.GetAttrInt("moment", 0);
    // Defaults to the buff's own id, so buff 10005 without a group is alone in group 10005 unless
    // others name it. A base's group is not taken over.
    buff->Group = element.GetAttrInt("group", id);
    buff->Quality = element.GetAttrInt("quality", 0);
    buff->Range = element.GetAttrInt("range", 0);
    buff->Patch = element.GetAttrInt("patch", 0);
    buff->Round = element.GetAttrInt("round", 0);
    buff->Count = element.GetAttrInt("count", 0);
    buff->Pass = element.GetAttrInt("pass", 0);
    buff->Fail = element.GetAttrInt("fail", 0);
    element.GetAttrIntList("subs", buff->Subs);
    element.GetAttrIntList("denym", buff->Denym);
    element.GetAttrIntList("denyd", buff->Denyd);
    const int display = element.GetAttrInt("display", id);
    // Resolved once, while reading, so the lookup has to be set and its rows available before
    // Load, and those rows must outlive the buff.
    buff->Display = m_displayLookup ? m_displayLookup(display) : nullptr;

    const CXmlNode conditions = document.FindChild(element, "conditions");
    for (CXmlNode entry = FirstItem(document, conditions, nullptr); !entry.IsNull();
         entry = document.NextElement(entry)) {
        ParseBuffCondition(*buff, entry, GetObjectType(entry.GetName()));
    }
    const CXmlNode results = document.FindChild(element, "results");
    for (CXmlNode entry = FirstItem(document, results, nullptr); !entry.IsNull();
         entry = document.NextElement(entry)) {
        ParseBuffResult(*buff, entry, GetObjectType(entry.GetName()));
    }

    // The raw pointer is taken before the move because buff is null afterwards; the move hands
    // over ownership and leaves the object at its address.
    if (buff->Binding != 0) m_bound.push_back(buff.get());
    m_buffs[id] = std::move(buff);
}

SBuffCondition* CBuffDefinitions::ParseBuffCondition(SBuffSetting& buff, const CXmlNode& element, int type) {
    const int number = element.GetAttrInt("override", 0);
    SBuffCondition* condition = OverriddenOrNew(buff, buff.Conditions, number);
    condition->Type = type != -1 ? type : element.GetAttrInt("type", 0);
    condition->Host = element.GetAttrInt("host", 0);
    condition->Field = element.GetAttrString("field", "");
    condition->Key = CBuffKeys::GetKey(condition->Field);
    condition->Rule = GetRuleCode(element.GetAttrString("rule", ""));
    if (element.GetAttrIntList("data", condition->Data) > 0) condition->FirstData = condition->Data.front();
    condition->SkipPreview = element.GetAttrBool("skip-preview", false);
    condition->Boost = element.GetAttrInt("boost", 0);
    // Stored so that later elements can find this entry: a second one with number 3 refills it
    // rather than adding another.
    condition->Override = number;
    element.GetAttrIntList("corrections", condition->Corrections);
    return condition;
}

SBuffResult* CBuffDefinitions::ParseBuffResult(SBuffSetting& buff, const CXmlNode& element, int type) {
    const int number = element.GetAttrInt("override", 0);
    SBuffResult* result = OverriddenOrNew(buff, buff.Results, number);
    result->Type = type != -1 ? type : element.GetAttrInt("type", 0);
    result->Host = element.GetAttrInt("host", 0);
    result->Func = element.GetAttrString("func", "");
    if (element.GetAttrIntList("args", result->Args) > 0) result->FirstArg = result->Args.front();
    result->Boost = element.GetAttrInt("boost", 0);
    result->Override = number;
    element.GetAttrIntList("corrections", result->Corrections);
    // Has to follow the reading of the arguments it negates and precede the key, so that "x-" and
    // "x+" get the same key.
    ApplyNegativeForm(*result);
    result->Key = CBuffKeys::GetKey(result->Func);
    return result;
}

void CBuffDefinitions::Remove(int id) {
    const auto found = m_buffs.find(id);
    if (found == m_buffs.end()) return;
    // Comes before the erase, which destroys the setting and would leave a dangling pointer in the
    // bound list.
    std::erase(m_bound, found->second.get());
    m_buffs.erase(found);
}

const SBuffSetting* CBuffDefinitions::Find(int id) const {
    const auto found = m_buffs.find(id);
    return found != m_buffs.end() ? found->second.get() : nullptr;
}

void CBuffDefinitions::Clear() {
    // Goes first so the list never points at destroyed settings.
    m_bound.clear();
    m_buffs.clear();
}
