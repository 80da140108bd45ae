/*
 * Opens the battlefield form and brings its skeleton slots to life. For each slot element
 * "skam_%d" the text names a skeleton setting; its files are loaded, and the callback places,
 * skins, scales and animates the figure. Slots without an element or a setting are skipped.
 */
#include "battle/CSceneBattleField.h"

#include <cmath>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "spine/SkeletonDrawable.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

// ---- Battlefield ----

bool CSceneBattleField::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_battle_field", true)) return false;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return true;
    for (int i = 0; i < kSlots; ++i) {
        auto* element = dynamic_cast<CSkeletonAnimation*>(FindElement(Format("skam_%d", i)));
        if (element == nullptr) continue;
        const SSkeletonSetting* found = FindSkeletonSetting(*data, element->GetText());
        if (found == nullptr) continue;
        // Copied so that the callback keeps its own setting, whenever it runs.
        const SSkeletonSetting setting = *found;
        const bool mirrored = i >= kFirstMirrored;
        // Read before loading: a skin set on the element wins over the setting's.
        const bool ownSkin = !element->GetSkinName().empty();
        auto ready = [element, setting, mirrored, ownSkin](spine::SkeletonDrawable* drawable) {
            element->MoveBy(setting.OffsetX, setting.OffsetY);
            if (drawable == nullptr || !BattleScreens::HasSkeleton(element)) return;
            if (!ownSkin && !setting.Skin.empty()) drawable->setSkin(setting.Skin);
            drawable->setDefaultMix(setting.Mix);
            // Taking the absolute value first makes the facing depend on the slot alone: -1.5
            // becomes 1.5, or -1.5 again when mirrored.
            const float scale = std::fabs(element->GetAniScaleX());
            element->SetAniScaleX(mirrored ? -scale : scale);
            element->SetAnimation("Wait", true);
        };
        LoadSkeletonFiles(element, setting, ready);
    }
    return true;
}
