/*
 * Looks up a chapter through one of its stages, fills the form once on entry and then animates
 * only the colour. OnUpdate advances the fade, GetSaturation eases it and Render writes the result
 * to a uniform shared by the whole program. Because that value outlives the scene, Exit has to
 * write full saturation back, or later drawing could stay grey.
 */
#include "progress/CSceneRewardUnlockStage.h"

#include <algorithm>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "anim/CUI_ANIM.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "file/knFileUtils.h"
#include "graphics/knGlobalUniforms.h"
#include "ports/ISceneManager.h"

using PublicMethod::Format;

bool CSceneRewardUnlockStage::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(kName);
    });
    return true;
}

bool CSceneRewardUnlockStage::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_fade = 0.0f;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // A missing or mistyped stage id still counts as a successful entry: the window opens with the
    // form's own content and the fade runs.
    if (data == nullptr || arguments.GetCount() < 1 || arguments.GetType(0) != IVarSet::kTypeInt) return true;
    const SStageSetting* stage = FindStageById(*data, arguments.GetInt(0));
    const SChapterSetting* chapter = stage != nullptr ? data->FindChapterById(stage->ChapterId) : nullptr;
    if (chapter == nullptr) return true;
    PublicMethod::SetImageOf(m_form, "img_photo_bg", Format("ui_ico_chapter_type_%d.png", chapter->Type));
    PublicMethod::SetTextKey(FindElement("lbl_stage_name"), Format("campaign_name_%d", chapter->BaseId));
    const std::string photo = Format("image/chapterphotos/chapter_photo_%d.png", chapter->BaseId);
    // A chapter with no photo file keeps the picture set in the form.
    if (knFileUtils::GetInstance()->FileExists(photo))
        PublicMethod::SetTextureOf(FindElement("img_chapter_photo"), photo);
    const auto& generals = GetDataTable<SGeneralTable>(*data).Map;
    if (const auto found = generals.find(chapter->GeneralId);
        found != generals.end() && found->second != nullptr) {
        const std::string& icon = found->second->Icon;
        // The icon name comes from table data and becomes part of a path, so only a plain name is
        // accepted.
        if (PublicMethod::IsPlainName(icon))
            PublicMethod::SetTextureOf(FindElement("img_generalPhoto"),
                                       PublicMethod::WithPngSuffix("image/generalphotos/" + icon));
    }
    return true;
}

void CSceneRewardUnlockStage::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Capped at 1, the end of the curve: steps of 0.25 reach it after four updates and later ones
    // change nothing.
    m_fade = std::min(1.0f, m_fade + dt);
}

float CSceneRewardUnlockStage::GetSaturation() const { return UI_ANIM::EaseValue(kFadeCurve, m_fade); }

void CSceneRewardUnlockStage::Render(CKernel* /*kernel*/) {
    knGlobalUniforms::GetInstance().Set(kColourUniform, kColourKind, 1.0f, GetSaturation(), 1.0f, 1.0f);
}

bool CSceneRewardUnlockStage::Exit(CKernel* /*kernel*/) {
    knGlobalUniforms::GetInstance().Set(kColourUniform, kColourKind, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}
