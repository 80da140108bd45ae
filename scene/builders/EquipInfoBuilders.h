#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CElement;
class CEquipmentInfo;
class CItemInfo;
class CKernel;
struct SEquipmentInfusionSetting;
struct SEquipmentSetting;
struct SItemSetting;

// The information panels of equipment pieces and runes: a header, the
// property rows ("rpt_prop") and the scrolling effect list ("rpt_effect" in
// "sclv_effect_info"), for owned pieces and for bare settings; plus the buff
// texts and the small equipment lookups the equipment screens share.
namespace PublicMethod {

inline constexpr uint32_t kEquipTextColour = 0xff554c3au;
inline constexpr uint32_t kEquipTitleColour = 0xff040404u;
inline constexpr float kEquipPropRowHeight = 44.0f;

// The rich-text colour codes of the effect rows.
struct SEffectCodes {
    std::string normal = "[#3A4C55#";
    std::string inactive = "[#646464#";
    std::string highlight = "[#178F13#";
};

// What an effect list shows of one piece, owned or from its setting.
struct SEquipEffectSource {
    const SItemSetting* item = nullptr;
    int teamId = 0;
    const SEquipmentInfusionSetting* infusion = nullptr;
    // The set pieces (equipment ids) the player owns and those worn.
    std::vector<int> ownedPieces;
    std::vector<int> equippedPieces;
};

const SEquipmentSetting* FindEquipmentSetting(CKernel* kernel, int itemId);

// The names ("buff_name_%d") joined by the text of "sign_comma".
std::string JoinBuffNames(CKernel* kernel, const std::vector<int>& buffIds);
// A sentence for the buff's first result; "" when none applies.
std::string DescribeBuffEffect(CKernel* kernel, int buffId);
bool GetBuffElementType(CKernel* kernel, int buffId, int& element);
bool FormatTitleLevelBuffName(CKernel* kernel, int titleLevel, int buffId, std::string& out);
bool IsGeneralEquipment(CKernel* kernel, const SItemSetting* item);

// One owned piece (equipment id) per BaseId of the team, from the bag and
// every general, in ascending BaseId order.
void CollectOwnedEquipTeamPieces(CKernel* kernel, int teamId, std::vector<int>& out);
// Team id -> position 0..3 -> the first equipment setting of the table.
void GroupEquipmentsByTeam(CKernel* kernel, std::map<int, std::map<int, const SEquipmentSetting*>>& out);
// The bag's pieces, then those the bank's generals wear.
void CollectAllEquipments(CKernel* kernel, std::vector<const CEquipmentInfo*>& out);
// Set id -> slot 0..3 -> the first owned piece of that set in that slot, in
// CollectAllEquipments order; pieces of no set or of slot 4 and above are left out.
void CollectEquipTeamPieces(CKernel* kernel, std::map<int, std::map<int, const CEquipmentInfo*>>& out);
int FindTitleIdBySkillCount(CKernel* kernel, int skillCount);
int FindTitleIdByEquipSlot(CKernel* kernel, int slot);
// Stable, highest Quality first; entries without a setting last.
void SortEquipRecords(std::vector<const CItemInfo*>& records);

// Rebuilds "rpt_prop" and gives it the sum of its row heights.
float FillEquipmentPropRows(CKernel* kernel, CElement* root, CElement* panel, const std::vector<int>& rise,
                            const std::vector<int>& plus, const std::vector<int>& buffIds);
// Rebuild "rpt_effect"; each returns the list's height.
float FillEquipmentEffectList(CKernel* kernel, CElement* root, CElement* panel,
                              const SEquipEffectSource& source, const SEffectCodes& codes);
float FillRuneEffectList(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                         const SEquipmentInfusionSetting* infusion, const SEffectCodes& codes);
float FillRuneSettingEffectList(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                                const SEffectCodes& codes);
float FillRuneBuffRows(CKernel* kernel, CElement* root, CElement* panel, const std::vector<int>& buffIds);

void ShowOwnedEquipmentInfo(CKernel* kernel, CElement* root, CElement* panel, const CEquipmentInfo* piece,
                            const std::vector<int>& ownedPieces, const std::vector<int>& equippedPieces,
                            const SEffectCodes& codes);
void ShowEquipmentSettingInfo(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                              const std::vector<int>& ownedPieces, const std::vector<int>& equippedPieces);
void ShowRuneInfo(CKernel* kernel, CElement* root, CElement* panel, const CEquipmentInfo* rune,
                  const SEffectCodes& codes);
void ShowRuneSettingInfo(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item,
                         const SEffectCodes& codes);

}  // namespace PublicMethod
