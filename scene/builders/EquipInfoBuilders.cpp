/*
 * Fills an equipment or rune info panel: the header, the property rows in "rpt_prop" and the
 * effect list in "rpt_effect", which scrolls inside "sclv_effect_info". The four Show functions
 * are the entry points, two for a piece the player has and two for a bare table setting; they look
 * up the equipment data and pass it on to the Fill functions. Each Fill function empties its list,
 * appends rows in display order and sets the list's height once the rows are in. The remaining
 * functions gather the pieces in the bag and on generals, group equipment by team, turn buffs into
 * text and find title ids. Data is read through the kernel on each call and nothing is cached
 * here.
 */
#include "builders/EquipInfoBuilders.h"

#include <algorithm>
#include <functional>
#include <set>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "ports/IPlayerRecords.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemStorage.h"
#include "util/StringUtils.h"
#include "widgets/CScrollViewer.h"

namespace PublicMethod {

namespace {

constexpr const char* kTitleFont = "font_text_3";
constexpr const char* kElementKey = "Props.ElementalType=";

// Lets the helpers below take a null kernel: it gives null data, which they turn into an empty
// result.
CDataSystem* DataOf(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

// Looks only at the buff's first result, so the texts built on it ignore further ones, while
// FillEquipmentPropRows walks them all. The pointer is borrowed from the buff definitions and must
// not be deleted.
const SBuffResult* FirstResult(CKernel* kernel, int buffId) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr) return nullptr;
    const SBuffSetting* buff = GetBuffDefinitions(*data).Find(buffId);
    if (buff == nullptr || buff->Results.empty()) return nullptr;
    return buff->Results.front().get();
}

// Localises the key first and then puts the values into the text's placeholders. The localised
// string is a temporary that lives until the full expression ends, so its c_str() stays valid
// during the call.
std::string Fill(CKernel* kernel, const std::string& key, const std::vector<std::string>& values) {
    return ReplacePlaceholders(Localise(kernel, key).c_str(), values);
}

std::string BuffName(CKernel* kernel, int buffId) { return Localise(kernel, Format("buff_name_%d", buffId)); }

// Tries both repeater types because the caller only has a CElement. A null list or an element of
// another type fails both casts and is left alone.
void EmptyList(CElement* list) {
    if (auto* vertical = dynamic_cast<CVGroupRepeater*>(list)) vertical->ClearItems();
    if (auto* horizontal = dynamic_cast<CHGroupRepeater*>(list)) horizontal->ClearItems();
}

// The text of "item_desc_%d" of the BaseId (the Id below 1).
std::string DescriptionOf(CKernel* kernel, const SItemSetting* item) {
    if (item == nullptr) return {};
    // Items of one line share a text: BaseId 1200 with Id 1203 reads "item_desc_1200", while
    // BaseId 0 with Id 1203 reads "item_desc_1203".
    return Localise(kernel, Format("item_desc_%d", item->BaseId >= 1 ? item->BaseId : item->Id));
}

// A row per rise or plus bonus above 0; abilities count from 1.
float AddAbilityRows(CElement* root, CElement* list, const std::vector<int>& values, bool percent) {
    float height = 0.0f;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] <= 0) continue;
        // The position in the vector is the ability number less one. With percent set, {0, 12, 0}
        // gives a single row for ability 2 reading "+12%"; without it the row reads "+12".
        const int ability = static_cast<int>(i) + 1;
        height += AddPropRow(root, list, Format("ui_ico_general_ability_%d.png", ability),
                             Format("ability_name_%d", ability),
                             percent ? Format("+%d%%", values[i]) : Format("+%d", values[i]),
                             kEquipTextColour, false, kEquipPropRowHeight);
    }
    return height;
}

// The property row of one buff result; 0 for keys without one.
float AddBuffResultRow(CElement* root, CElement* list, const SBuffResult& result) {
    struct SRow {
        const char* key;
        const char* icon;
        const char* name;
    };
    static const SRow kRows[] = {
        {"Props.Attack+", "ui_ico_troop_prop_attack.png", "buff_prop_0"},
        {"Props.Defence+", "ui_ico_troop_prop_defence.png", "buff_prop_1"},
        {"Props.MaxMobility+", "ui_ico_troop_prop_mobility.png", "buff_prop_4"},
        {"Strength+", "", "buff_prop_5"},
        {"Props.MaxMorale+", "ui_ico_troop_prop_morale.png", "troop_prop_4"},
    };
    // The value shown is the result's first argument, and the returned height is what the caller
    // adds to its total, so a key without a row adds nothing.
    const int value = result.FirstArg;
    if (result.Func == "Props.CriticalDamage+") {
        // The sign picks the name as well as the format: 10 gives "buff_prop_2" with "+10%", and
        // -10 gives "buff_prop_3" with "-10%", where the minus comes from the number itself.
        const bool negative = value < 0;
        return AddPropRow(root, list, "", negative ? "buff_prop_3" : "buff_prop_2",
                          negative ? Format("%d%%", value) : Format("+%d%%", value), kEquipTextColour, false,
                          kEquipPropRowHeight);
    }
    // The key must match the whole Func string, operator included. A new kind of property needs
    // its own entry in the table to appear in the panel.
    for (const SRow& row : kRows) {
        if (result.Func == row.key)
            return AddPropRow(root, list, row.icon, row.name, Format("+%d", value), kEquipTextColour, false,
                              kEquipPropRowHeight);
    }
    return 0.0f;
}

// Adds up the rows that are in the list now, so call it after the last row is added. Anything but
// a vertical repeater counts as 0.
float ListHeight(const CElement* list) {
    float height = 0.0f;
    if (const auto* rows = dynamic_cast<const CVGroupRepeater*>(list)) {
        for (const CGroupRepeaterItem* row : rows->GetItems()) height += row->GetHeight();
    }
    return height;
}

bool HasRows(const CElement* list) {
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    return rows != nullptr && !rows->GetItems().empty();
}

// Scrolls back to the start and drops the old rows. It has to run before any row is added,
// otherwise the rows of the item shown before would stay above the new ones.
void StartEffectList(CElement* panel) {
    if (auto* viewer = FindChild<CScrollViewer>(panel, "sclv_effect_info")) viewer->ScrollToStart(1, true);
    EmptyList(FindChild(panel, "rpt_effect"));
}

// The description, the list's height and the top fade of the viewer.
float FinishEffectList(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item) {
    CElement* list = FindChild(panel, "rpt_effect");
    if (list == nullptr) return 0.0f;
    // An item without any effect still gets four empty rows, so that its description does not
    // stand alone at the top. The test must come before the description row, which would itself
    // count as a row.
    if (!HasRows(list)) {
        for (int i = 0; i < 4; ++i) AddEmptyRow(list);
    }
    AddTextRow(root, list, DescriptionOf(kernel, item), kEquipTextColour);
    const float height = ListHeight(list);
    list->SetHeight(height);
    const CElement* viewer = FindChild(panel, "sclv_effect_info");
    // The fade appears only if the content is taller than the viewer: with a viewer of 300, a list
    // of 420 shows it and a list of exactly 300 does not.
    SetVisibleOf(panel, "bg_mask_up", viewer != nullptr && height > viewer->GetHeight());
    return height;
}

// Draws a line only below existing rows, so the first section of a list never starts with one.
void AddSeparator(CElement* list) {
    if (HasRows(list)) AddLineRow(list);
}

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Null when there is no kernel, no "Multiplayer" entity, or an entity that does not offer
// IPlayerRecords. Callers must test the result.
const CItemStorage* PlayerStorage(CKernel* kernel) {
    const auto* records =
        kernel != nullptr ? dynamic_cast<const IPlayerRecords*>(kernel->GetEntity("Multiplayer")) : nullptr;
    return records != nullptr ? records->GetPlayerItemStorage() : nullptr;
}

// An infusion id of 0 or less means that the piece carries none; an id missing from the table
// gives null as well.
const SEquipmentInfusionSetting* InfusionOf(CKernel* kernel, const CEquipmentInfo* piece) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr || piece == nullptr || piece->GetInfusionId() <= 0) return nullptr;
    const auto& map = GetDataTable<SEquipmentInfusionTable>(*data).Map;
    const auto found = map.find(piece->GetInfusionId());
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

// Looks equipment up by item id, so an item and its equipment setting are joined by the same key.
// Null tells the callers that the item is no equipment.
const SEquipmentSetting* FindEquipmentSetting(CKernel* kernel, int itemId) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr) return nullptr;
    const auto& map = GetDataTable<SEquipmentTable>(*data).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

// Puts the localised comma between names only: three ids give two commas, one id gives none, and
// an empty list gives an empty string.
std::string JoinBuffNames(CKernel* kernel, const std::vector<int>& buffIds) {
    std::string joined;
    const std::string comma = Localise(kernel, "sign_comma");
    for (size_t i = 0; i < buffIds.size(); ++i) {
        if (i > 0) joined += comma;
        joined += BuffName(kernel, buffIds[i]);
    }
    return joined;
}

// Builds a sentence from the buff's first result. The listed keys need one value, the two general
// bonuses need a type and a value, and any other key gives an empty string.
std::string DescribeBuffEffect(CKernel* kernel, int buffId) {
    const SBuffResult* result = FirstResult(kernel, buffId);
    if (result == nullptr) return {};
    static const std::pair<const char*, const char*> kValueSentences[] = {
        {"Props.Attack+", "buff_attack_desc"},
        {"Props.Defence+", "buff_defence_desc"},
        {"Props.MaxMobility+", "buff_mobility_desc"},
        {"Strength+", "buff_strength_desc"},
    };
    for (const auto& [key, sentence] : kValueSentences) {
        if (result->Func == key) return Fill(kernel, sentence, {std::to_string(result->FirstArg)});
    }
    const bool advantage = result->Func == "Props.ExtraGeneralAdvantages+";
    const bool ability = result->Func == "Props.ExtraGeneralAbilityPcts+";
    if (!advantage && !ability) return {};
    // Both arguments are read below, so a shorter list has to stop here. For an advantage, {3, 10}
    // names "troop_advantage_type_3" and fills in 10 as the amount.
    if (result->Args.size() < 2) return {};
    const std::string what =
        Localise(kernel, Format(advantage ? "troop_advantage_type_%d" : "ability_name_%d", result->Args[0]));
    return Fill(kernel, advantage ? "buff_advantage_desc" : "buff_ability_desc",
                {what, std::to_string(result->Args[1])});
}

// Writes element only when it returns true; otherwise the caller's value stays as it was.
bool GetBuffElementType(CKernel* kernel, int buffId, int& element) {
    const SBuffResult* result = FirstResult(kernel, buffId);
    if (result == nullptr || result->Func != kElementKey) return false;
    element = result->FirstArg;
    return true;
}

// Joins the buff's name and the title level it needs. It fails only for a null kernel, and out is
// then left unchanged.
bool FormatTitleLevelBuffName(CKernel* kernel, int titleLevel, int buffId, std::string& out) {
    if (kernel == nullptr) return false;
    out = BuffName(kernel, buffId) + Fill(kernel, "need_total_title_lv", {std::to_string(titleLevel)});
    return true;
}

bool IsGeneralEquipment(CKernel* kernel, const SItemSetting* item) {
    const SEquipmentSetting* equipment = item != nullptr ? FindEquipmentSetting(kernel, item->Id) : nullptr;
    return equipment != nullptr && equipment->GeneralId > 0;
}

// Appends to out without clearing it, the bag's pieces first and then those worn by generals. The
// pointers are borrowed from their holders, so use them at once rather than keep them while the
// storage may change.
void CollectAllEquipments(CKernel* kernel, std::vector<const CEquipmentInfo*>& out) {
    // The bag keeps its pieces apart from its stacks.
    if (const CItemStorage* bag = PlayerStorage(kernel)) {
        for (const auto& piece : bag->GetEquipments()) out.push_back(piece.get());
    }
    if (const CGeneralBank* bank = GetGeneralBank(kernel)) {
        std::vector<CBankGeneralInfo*> generals;
        bank->GetGenerals(generals, true);
        // A general's list is cleared before it is filled.
        std::vector<const CEquipmentInfo*> worn;
        for (const CBankGeneralInfo* general : generals) {
            general->GetEquipments(worn);
            // The pointers are copied out in each round because worn is reused for the next
            // general.
            out.insert(out.end(), worn.begin(), worn.end());
        }
    }
}

// Maps team id to position to piece, with positions 0 to 3. emplace keeps the first piece for a
// position, and as the bag is collected first, a piece in the bag wins over a worn one of the same
// team and position.
void CollectEquipTeamPieces(CKernel* kernel, std::map<int, std::map<int, const CEquipmentInfo*>>& out) {
    out.clear();
    std::vector<const CEquipmentInfo*> all;
    CollectAllEquipments(kernel, all);
    for (const CEquipmentInfo* piece : all) {
        const SEquipmentSetting* equipment = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (equipment == nullptr || equipment->TeamId <= 0 || equipment->Pos < 0 || equipment->Pos >= 4) continue;
        out[equipment->TeamId].emplace(equipment->Pos, piece);
    }
}

void CollectOwnedEquipTeamPieces(CKernel* kernel, int teamId, std::vector<int>& out) {
    std::vector<const CEquipmentInfo*> all;
    CollectAllEquipments(kernel, all);
    // Keyed by BaseId so that several pieces of one line count once. With two pieces of the same
    // line, only the id of the first one collected is kept, and the result then has one entry, not
    // two.
    std::map<int, int> byBase;
    for (const CEquipmentInfo* piece : all) {
        const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
        const SItemSetting* item = piece->GetItemSetting();
        // The test on teamId itself matters: pieces with TeamId 0 would otherwise match a request
        // for team 0, though 0 or less stands for no team here.
        if (equipment == nullptr || item == nullptr || equipment->TeamId != teamId || teamId <= 0) continue;
        byBase.emplace(item->BaseId, equipment->Id);
    }
    // Adds the ids in ascending order of BaseId, behind whatever out already holds.
    for (const auto& [base, id] : byBase) out.push_back(id);
}

// Groups the whole equipment table rather than the player's pieces. For a team and position found
// more than once, the first entry in table order stays. Entries already in out are kept too, so
// pass an empty map for a fresh grouping.
void GroupEquipmentsByTeam(CKernel* kernel, std::map<int, std::map<int, const SEquipmentSetting*>>& out) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr) return;
    for (const SEquipmentSetting* equipment : GetDataTable<SEquipmentTable>(*data).List) {
        if (equipment == nullptr || equipment->TeamId <= 0 || equipment->Pos < 0 || equipment->Pos > 3)
            continue;
        out[equipment->TeamId].emplace(equipment->Pos, equipment);
    }
}

namespace {

// Returns the smallest Id among the titles that pass the test, whatever their order in the table:
// matches 7, 3 and 5 give 3. 0 means that no title matched, and it also marks "nothing found yet"
// in the loop.
int FindTitleId(CKernel* kernel, const std::function<bool(const SGeneralTitleSetting&)>& test) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr) return 0;
    std::vector<const SGeneralTitleSetting*> titles;
    GetAllGeneralTitles(*data, titles);
    int found = 0;
    for (const SGeneralTitleSetting* title : titles) {
        if (title != nullptr && test(*title) && (found == 0 || title->Id < found)) found = title->Id;
    }
    return found;
}

}  // namespace

int FindTitleIdBySkillCount(CKernel* kernel, int skillCount) {
    return FindTitleId(kernel,
                       [skillCount](const SGeneralTitleSetting& t) { return t.SkillCount == skillCount; });
}

// Slots count from 0 and EquipmentCount from 1, so slot 2 looks for the title with an
// EquipmentCount of exactly 3.
int FindTitleIdByEquipSlot(CKernel* kernel, int slot) {
    return FindTitleId(kernel,
                       [slot](const SGeneralTitleSetting& t) { return t.EquipmentCount == slot + 1; });
}

// Puts the highest quality first. Records that are null or have no item setting rank as -1, and
// the stable sort keeps records of equal quality in the order they came in.
void SortEquipRecords(std::vector<const CItemInfo*>& records) {
    const auto quality = [](const CItemInfo* record) {
        const SItemSetting* item = record != nullptr ? record->GetItemSetting() : nullptr;
        return item != nullptr ? item->Quality : -1;
    };
    std::stable_sort(records.begin(), records.end(),
                     [&quality](const CItemInfo* a, const CItemInfo* b) { return quality(a) > quality(b); });
}

// Shows the rises as percentages, then the plus bonuses as plain numbers, then a row for each buff
// result that has one. Unknown buff ids are skipped. The height returned is the sum of the rows
// and is also set on the list.
float FillEquipmentPropRows(CKernel* kernel, CElement* root, CElement* panel, const std::vector<int>& rise,
                            const std::vector<int>& plus, const std::vector<int>& buffIds) {
    CElement* list = FindChild(panel, "rpt_prop");
    if (list == nullptr) return 0.0f;
    EmptyList(list);
    float height = AddAbilityRows(root, list, rise, true);
    height += AddAbilityRows(root, list, plus, false);
    CDataSystem* data = DataOf(kernel);
    for (int buffId : buffIds) {
        const SBuffSetting* buff = data != nullptr ? GetBuffDefinitions(*data).Find(buffId) : nullptr;
        if (buff == nullptr) continue;
        for (const auto& result : buff->Results) height += AddBuffResultRow(root, list, *result);
    }
    list->SetHeight(height);
    return height;
}

float FillEquipmentEffectList(CKernel* kernel, CElement* root, CElement* panel,
                              const SEquipEffectSource& source, const SEffectCodes& codes) {
    // Runs before the checks, so a call that then returns early still leaves the list cleared
    // instead of showing the former item.
    StartEffectList(panel);
    CElement* list = FindChild(panel, "rpt_effect");
    CDataSystem* data = DataOf(kernel);
    if (list == nullptr || data == nullptr || source.item == nullptr) return 0.0f;
    const SItemSetting* item = source.item;

    // The levels of the piece's line that add effects.
    std::vector<const SItemSetting*> levels;
    // Gets every level of the item's line, not just the current one, so that the effects of higher
    // levels can be listed as well. An item without a BaseId is looked up by its own Id.
    GetItemsOfBase(*data, levels, item->BaseId >= 1 ? item->BaseId : item->Id);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const SItemSetting* a, const SItemSetting* b) { return a->Level < b->Level; });
    for (const SItemSetting* level : levels) {
        const SEquipmentSetting* equipment = FindEquipmentSetting(kernel, level->Id);
        // Levels that bring no buffs get no row.
        if (equipment == nullptr || equipment->BuffIds.empty()) continue;
        const std::string text = Fill(kernel, "need_level", {std::to_string(level->Level)}) +
                                 JoinBuffNames(kernel, equipment->BuffIds);
        // For an item of level 3, the row of level 1 takes the normal and highlight codes, while
        // the row of level 5 takes the inactive code for both.
        const bool reached = level->Level <= item->Level;
        AddEffectRow(root, list, text, reached ? codes.normal : codes.inactive,
                     reached ? codes.highlight : codes.inactive, false, false);
    }

    if (source.infusion != nullptr) {
        AddSeparator(list);
        AddTitleRow(root, list, "infusion_title", kEquipTitleColour, kTitleFont);
        AddInfusionEffectRow(root, list, JoinBuffNames(kernel, source.infusion->BuffIds),
                             source.infusion->Quality, codes.normal, codes.highlight, false, false);
        AddEmptyRow(list);
    }

    if (source.teamId > 0) {
        AddSeparator(list);
        AddTitleRow(root, list, Format("equip_team_%d", source.teamId), kEquipTitleColour, kTitleFont);
        std::vector<const SEquipmentTeamSetting*> bonuses;
        GetEquipmentTeamBonuses(*data, source.teamId, bonuses);
        // Counts entries, not distinct ids, so ownedPieces should hold each line once, as
        // CollectOwnedEquipTeamPieces delivers it. With 2 entries a bonus needing 2 is active and
        // one needing 4 is not.
        const int owned = static_cast<int>(source.ownedPieces.size());
        for (const SEquipmentTeamSetting* bonus : bonuses) {
            const bool active = owned >= bonus->NeedCount;
            const std::string text =
                Fill(kernel, "equip_team_effect",
                     {std::to_string(bonus->NeedCount), JoinBuffNames(kernel, bonus->BuffIds)});
            AddEffectRow(root, list, text, active ? codes.normal : codes.inactive,
                         active ? codes.highlight : codes.inactive, false, false);
        }
        std::vector<const SEquipmentSetting*> pieces;
        // The item's own level chooses which pieces of the team are listed.
        GetTeamEquipments(*data, source.teamId, item->Level, pieces);
        for (const SEquipmentSetting* piece : pieces) {
            // Compares exact equipment ids, so a piece of the same line with another id is shown
            // as not owned here, even though it counts towards the bonuses above.
            const bool has = Holds(source.ownedPieces, piece->Id);
            const std::string text = Fill(
                kernel, "equip_team_part",
                {Localise(kernel, Format("equip_pos_%d", piece->Pos)), GetItemNameById(kernel, piece->Id)});
            AddEffectRow(root, list, text, has ? codes.highlight : codes.inactive,
                         has ? codes.highlight : codes.inactive, false,
                         Holds(source.equippedPieces, piece->Id));
            // A missing piece gets an extra row with its "item_src_" text; owned pieces do without
            // it.
            if (!has) {
                AddExtraRow(root, list, Localise(kernel, Format("item_src_%d", piece->Id)), codes.inactive);
            }
        }
    }

    // Sets the description off from the effects. With no rows so far it adds nothing, and
    // FinishEffectList then puts in its empty rows.
    AddSeparator(list);
    return FinishEffectList(kernel, root, panel, item);
}

// Shows one row per buff with the name alone and no value, unlike equipment, whose buffs are split
// into property rows.
float FillRuneBuffRows(CKernel* kernel, CElement* root, CElement* panel, const std::vector<int>& buffIds) {
    CElement* list = FindChild(panel, "rpt_prop");
    if (list == nullptr) return 0.0f;
    EmptyList(list);
    float height = 0.0f;
    for (int buffId : buffIds) {
        int element = 0;
        std::string name = BuffName(kernel, buffId);
        // An elemental buff gets an icon tag before its name: element 3 gives "[ICON#element_3]"
        // followed by the name. Other buffs keep the plain name.
        if (GetBuffElementType(kernel, buffId, element)) name = Format("[ICON#element_%d]", element) + name;
        height += AddPropRow(root, list, "", name, "", kEquipTextColour, false, kEquipPropRowHeight);
    }
    list->SetHeight(height);
    return height;
}

float FillRuneEffectList(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                         const SEquipmentInfusionSetting* infusion, const SEffectCodes& codes) {
    StartEffectList(panel);
    CElement* list = FindChild(panel, "rpt_effect");
    if (list == nullptr || item == nullptr) return 0.0f;
    AddTitleRow(root, list, "rune_infusion_title", kEquipTitleColour, kTitleFont);
    if (infusion != nullptr) {
        // The needed level itself is enough: with NeedLevel 5, a rune of level 5 uses the normal
        // codes and one of level 4 the inactive code.
        const bool reached = item->Level >= infusion->NeedLevel;
        const std::string need = Fill(kernel, "need_level", {std::to_string(infusion->NeedLevel)});
        // Each buff gets its own row with the level text repeated in front, since the effects are
        // full sentences here and not names joined by commas.
        for (int buffId : infusion->BuffIds) {
            AddEffectRow(root, list, need + DescribeBuffEffect(kernel, buffId),
                         reached ? codes.normal : codes.inactive, reached ? codes.highlight : codes.inactive,
                         false, false);
        }
    }
    AddSeparator(list);
    return FinishEffectList(kernel, root, panel, item);
}

// The variant for a rune known only by its setting. There is no piece to read an infusion from, so
// it shows a general tip if the rune has an InfusionType above 0, and just the title and
// description otherwise.
float FillRuneSettingEffectList(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                                const SEffectCodes& codes) {
    StartEffectList(panel);
    CElement* list = FindChild(panel, "rpt_effect");
    if (list == nullptr || item == nullptr) return 0.0f;
    AddTitleRow(root, list, "rune_infusion_title", kEquipTitleColour, kTitleFont);
    const SEquipmentSetting* equipment = FindEquipmentSetting(kernel, item->Id);
    if (equipment != nullptr && equipment->InfusionType > 0) {
        AddEffectRow(root, list, Localise(kernel, "rune_infusion_tips"), codes.normal, codes.highlight, false,
                     false);
    }
    AddSeparator(list);
    return FinishEffectList(kernel, root, panel, item);
}

void ShowOwnedEquipmentInfo(CKernel* kernel, CElement* root, CElement* panel, const CEquipmentInfo* piece,
                            const std::vector<int>& ownedPieces, const std::vector<int>& equippedPieces,
                            const SEffectCodes& codes) {
    // Returns before the panel is touched, so a panel given an unusable piece keeps what it showed
    // before.
    if (panel == nullptr || piece == nullptr || piece->GetEquipmentSetting() == nullptr) return;
    const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
    FillEquipmentHeader(kernel, panel, piece->GetItemSetting());
    // The abilities come from the setting, but the buffs come from the piece itself, so two pieces
    // with one setting can show different rows.
    FillEquipmentPropRows(kernel, root, panel, equipment->RiseAbilities, equipment->PlusAbilities,
                          piece->GetEffects());
    SEquipEffectSource source;
    source.item = piece->GetItemSetting();
    source.teamId = equipment->TeamId;
    source.infusion = InfusionOf(kernel, piece);
    source.ownedPieces = ownedPieces;
    source.equippedPieces = equippedPieces;
    FillEquipmentEffectList(kernel, root, panel, source, codes);
}

void ShowEquipmentSettingInfo(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                              const std::vector<int>& ownedPieces, const std::vector<int>& equippedPieces) {
    const SEquipmentSetting* equipment = item != nullptr ? FindEquipmentSetting(kernel, item->Id) : nullptr;
    if (panel == nullptr || equipment == nullptr) return;
    FillEquipmentHeader(kernel, panel, item);
    FillEquipmentPropRows(kernel, root, panel, equipment->RiseAbilities, equipment->PlusAbilities,
                          equipment->BuffIds);
    SEquipEffectSource source;
    source.item = item;
    source.teamId = equipment->TeamId;
    source.ownedPieces = ownedPieces;
    source.equippedPieces = equippedPieces;
    FillEquipmentEffectList(kernel, root, panel, source, SEffectCodes{});
}

void ShowRuneInfo(CKernel* kernel, CElement* root, CElement* panel, const CEquipmentInfo* rune,
                  const SEffectCodes& codes) {
    if (panel == nullptr || rune == nullptr) return;
    FillEquipmentHeader(kernel, panel, rune->GetItemSetting());
    FillRuneBuffRows(kernel, root, panel, rune->GetEffects());
    // The infusion is looked up from the rune's own infusion id. Without one, the effect list
    // holds only its title and the description.
    FillRuneEffectList(kernel, root, panel, rune->GetItemSetting(), InfusionOf(kernel, rune), codes);
}

void ShowRuneSettingInfo(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                         const SEffectCodes& codes) {
    // Stops if the item is no equipment, because the buff rows below are read from its equipment
    // setting.
    const SEquipmentSetting* equipment = item != nullptr ? FindEquipmentSetting(kernel, item->Id) : nullptr;
    if (panel == nullptr || equipment == nullptr) return;
    FillEquipmentHeader(kernel, panel, item);
    FillRuneBuffRows(kernel, root, panel, equipment->BuffIds);
    FillRuneSettingEffectList(kernel, root, panel, item, codes);
}

}  // namespace PublicMethod
