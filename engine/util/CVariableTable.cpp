/*
 * Holds variables by name and moves the int, float and string ones to and from stored bytes. Add
 * fixes a variable's type; the getters and setters act only when that type matches, and otherwise
 * return a default or do nothing. Serialize appends three items per variable to an IVarSet, and
 * Deserialize loads such bytes into a CVarSet and feeds each triple through Add and the matching
 * setter. Both sides depend on items staying in step by threes, so nothing may write a partial
 * triple.
 */
#include "util/CVariableTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/knLog.h"
#include "util/CVarSet.h"

namespace {

// Tells which field of SVariable holds the value; several type codes can share one field.
enum class EValueKind { Int, Float, Byte, Pointer, String };

struct SVariableKind {
    int type;
    EValueKind kind;
    std::uint16_t size;
};

// Codes 5 and 7 are stored like an int, yet GetInt and SetInt accept only kTypeInt. The string
// size is 0 here because Add works it out from the text.
constexpr SVariableKind kVariableKinds[] = {
    {CVariableTable::kTypeInt, EValueKind::Int, 4},
    {CVariableTable::kTypeFloat, EValueKind::Float, 4},
    {CVariableTable::kTypeString, EValueKind::String, 0},
    {5, EValueKind::Int, 4},
    {CVariableTable::kTypeByte, EValueKind::Byte, 4},
    {7, EValueKind::Int, 4},
    {CVariableTable::kTypePointer, EValueKind::Pointer, 8},
};

const SVariableKind* FindKind(int type) {
    for (const SVariableKind& kind : kVariableKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

// Names that come from the server configuration and must never reach a file.
constexpr const char* kUnstoredNames[] = {"CURL", "Salt", "FPrint"};

// The whole name must match, including upper and lower case.
bool IsUnstored(const std::string& name) {
    return std::any_of(std::begin(kUnstoredNames), std::end(kUnstoredNames),
                       [&name](const char* unstored) { return name == unstored; });
}

constexpr float kFloatEpsilon = 1e-5f;

// Caps the length instead of letting it wrap: 70000 becomes 65535.
std::uint16_t SizeField(std::size_t length) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xffff));
}

// Appends a whole text: AddString keeps 255 characters, so a longer text goes
// in through SetString, which grows the item.
void AppendText(IVarSet& set, const std::string& text) {
    if (text.size() <= static_cast<std::size_t>(CVarSet::kMaxAddedTextLength)) {
        CVarSet::AddString(set, text.c_str());
        return;
    }
    // The empty item is added first so that it is the last one, at GetCount() - 1, when SetString
    // fills it.
    CVarSet::AddString(set, "");
    set.SetString(set.GetCount() - 1, text.c_str());
}

}  // namespace

// An existing name is left alone, type and value included. An unknown type code still creates an
// entry, which keeps the type 0xffff and no value.
void CVariableTable::Add(const char* name, int type, const void* initial) {
    if (name == nullptr || Find(name) != nullptr) return;
    SVariable variable;
    variable.name = name;
    variable.hash = StrHash(name);
    if (const SVariableKind* kind = FindKind(type)) {
        variable.type = static_cast<std::uint16_t>(type);
        variable.size = kind->size;
        switch (kind->kind) {
            case EValueKind::Int:
                if (initial != nullptr) std::memcpy(&variable.intValue, initial, sizeof(int));
                break;
            case EValueKind::Float:
                if (initial != nullptr) std::memcpy(&variable.floatValue, initial, sizeof(float));
                break;
            case EValueKind::Byte:
                if (initial != nullptr) std::memcpy(&variable.byteValue, initial, 1);
                break;
            case EValueKind::Pointer:
                // The pointer itself is the value; it is neither read through nor owned.
                variable.pointer = const_cast<void*>(initial);
                break;
            case EValueKind::String: {
                const char* text = static_cast<const char*>(initial);
                std::size_t length = text != nullptr ? std::strlen(text) : 0;
                // The buffer is twice the length, so "abcd" gets 8 bytes. An empty text is sized
                // as 32, giving 64 bytes, because twice zero would leave no room for a terminator.
                if (length == 0) length = 32;
                variable.size = SizeField(length);
                variable.text.assign(2 * length, '\0');
                // The terminator is not copied; the zero fill behind the text supplies it.
                if (text != nullptr) std::memcpy(variable.text.data(), text, std::strlen(text));
                break;
            }
        }
    }
    m_table.Insert(name, std::move(variable));
}

SVariable* CVariableTable::Find(const char* name) { return m_table.Find(name); }

const SVariable* CVariableTable::Find(const char* name) const { return m_table.Find(name); }

int CVariableTable::GetType(const char* name) const {
    const SVariable* variable = Find(name);
    return variable != nullptr ? variable->type : -1;
}

int CVariableTable::GetInt(const char* name) const {
    const SVariable* variable = Find(name);
    return variable != nullptr && variable->type == kTypeInt ? variable->intValue : 0;
}

void CVariableTable::SetInt(const char* name, int value) {
    SVariable* variable = Find(name);
    if (variable != nullptr && variable->type == kTypeInt) variable->intValue = value;
}

float CVariableTable::GetFloat(const char* name) const {
    const SVariable* variable = Find(name);
    return variable != nullptr && variable->type == kTypeFloat ? variable->floatValue : 0.0f;
}

void CVariableTable::SetFloat(const char* name, float value) {
    SVariable* variable = Find(name);
    if (variable == nullptr || variable->type != kTypeFloat) return;
    // The difference is taken against the stored value, so repeated steps each smaller than the
    // limit do not add up. A NaN fails the comparison and is ignored too.
    if (std::fabs(value - variable->floatValue) >= kFloatEpsilon) variable->floatValue = value;
}

// The result points into the variable's own buffer, which a longer SetString replaces.
const char* CVariableTable::GetString(const char* name) const {
    const SVariable* variable = Find(name);
    return variable != nullptr && variable->type == kTypeString ? variable->text.data() : "";
}

void CVariableTable::SetString(const char* name, const char* text) {
    if (text == nullptr) return;
    SVariable* variable = Find(name);
    if (variable == nullptr || variable->type != kTypeString) return;
    if (std::strcmp(variable->text.data(), text) == 0) return;
    const std::size_t length = std::strlen(text);
    // The buffer only ever grows: 70 characters do not fit in 64 bytes, so it becomes 140 bytes
    // and size becomes 70. A shorter text leaves both unchanged.
    if (length + 1 > variable->text.size()) {
        variable->text.assign(2 * length, '\0');
        variable->size = SizeField(length);
    }
    std::memcpy(variable->text.data(), text, length + 1);
}

void CVariableTable::SerializeVariable(IVarSet& set, const SVariable& variable) const {
    // Only types with a value item are written; a bare name and type would put
    // every later triple out of step.
    switch (variable.type) {
        case kTypeInt:
            AppendText(set, variable.name);
            CVarSet::AddInt(set, kTypeInt);
            CVarSet::AddInt(set, variable.intValue);
            break;
        case kTypeFloat:
            AppendText(set, variable.name);
            CVarSet::AddInt(set, kTypeFloat);
            CVarSet::AddFloat(set, variable.floatValue);
            break;
        case kTypeString:
            AppendText(set, variable.name);
            CVarSet::AddInt(set, kTypeString);
            // Passed as a C string, the buffer ends at its first zero, so the spare bytes are not
            // written.
            AppendText(set, variable.text.data());
            break;
        default:
            break;
    }
}

// The result is the size of the whole set, including what it held before the call. One int
// variable with a short name adds 272 + 16 + 16 = 304 bytes to a CVarSet. An absent or excluded
// name adds nothing.
int CVariableTable::Serialize(IVarSet& set, const char* name) const {
    if (name != nullptr) {
        const SVariable* variable = Find(name);
        if (variable != nullptr && !IsUnstored(variable->name)) SerializeVariable(set, *variable);
        return set.GetSize();
    }
    m_table.ForEach([&](const std::string& key, const SVariable& variable) {
        if (!IsUnstored(key)) SerializeVariable(set, variable);
    });
    return set.GetSize();
}

// Merges into the table: variables missing from the bytes keep their values. A result of -1 does
// not mean that nothing changed, as triples before the damage have been applied.
int CVariableTable::Deserialize(const void* bytes, int length) {
    CVarSet stored;
    const int result = stored.Attach(bytes, length);
    if (result < 0) {
        KN_LOG_WARNING("CVariableTable: damaged variable data, reading the %d items before the damage",
                       stored.GetCount());
    }
    const int count = stored.GetCount();
    // An incomplete triple at the end is dropped: with 7 items only those starting at 0 and 3 are
    // read.
    for (int i = 0; i + 2 < count; i += 3) {
        const char* name = stored.GetString(i);
        // GetString also gives an empty text for an item that is not a string, so this stops the
        // loop once names are no longer where they should be.
        if (*name == '\0') break;
        if (IsUnstored(name)) continue;
        const int type = stored.GetInt(i + 1);
        // Add does nothing for a name already present. If that variable has another type than the
        // stored one, the setter below ignores the value as well.
        Add(name, type, nullptr);
        switch (type) {
            case kTypeInt:
                SetInt(name, stored.GetInt(i + 2));
                break;
            case kTypeFloat:
                SetFloat(name, stored.GetFloat(i + 2));
                break;
            case kTypeString:
                SetString(name, stored.GetString(i + 2));
                break;
            default:
                break;
        }
    }
    return result;
}

void CVariableTable::Clear() { m_table.Clear(); }
