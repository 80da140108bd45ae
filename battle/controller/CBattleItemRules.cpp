// The player's items used on an area outside the item command.
#include <memory>

#include "buff/IBuffableObject.h"
#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

// The checks that can refuse the item all come before the cast, and payment comes after it, so a
// false return means nothing was cast or paid.
bool CBattleGameController::UseItemOnArea(CBattleAreaInfo* area, int itemId) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || area == nullptr || GetData() == nullptr) return false;
    const SItemSetting* item = GetItemSetting(*GetData(), itemId);
    if (item == nullptr) return false;
    const auto& skills = GetDataTable<SSkillTable>(battle->GetData()).Map;
    const auto found = skills.find(item->SkillId);
    if (found == skills.end() || found->second == nullptr) return false;
    const bool fromPack = battle->GetMode() == EGameMode::kRogue;
    // The same one-item bag is tested with CanAfford and later handed to Pay, so both see the same
    // price. Rogue mode counts and removes the item in the battle's pack and needs no profile.
    SBag one;
    one.Items.emplace_back(itemId, 1);
    if (fromPack ? battle->GetPack().GetItemCount(itemId) < 1
                 : m_profile == nullptr || !m_profile->CanAfford(one)) {
        return false;
    }
    const SSkillSetting& skill = *found->second;
    CBattleLegionInfo* standing = area->GetLegion();
    // On an empty area the area itself casts, so CastSkill finds no caster faction and books no
    // defeats. The static_cast gives both arms the common type the conditional needs.
    IBuffableObject& caster = standing != nullptr ? static_cast<IBuffableObject&>(*standing) : *area;
    IBuffableObject* target = nullptr;
    if (skill.ObjType == IBuffableObject::kObjArea || skill.ObjType == IBuffableObject::kObjBuilding) {
        target = area;
    } else if (skill.ObjType == IBuffableObject::kObjLegion) {
        target = standing;
    }
    if (std::unique_ptr<CMovieInfo> movie = CastSkill(caster, target, skill); movie != nullptr)
        PlayMovie(std::move(movie));
    if (fromPack) {
        battle->GetPack().RemoveItem(itemId, 1);
    } else {
        // m_profile is not null here, because outside rogue mode a null profile was refused above.
        m_profile->Pay(one);
    }
    area->MarkNearbyBuffsDirty();
    RefreshAll();
    return true;
}
