/*
 * Shows one skeleton at a time on a form with lists of skeletons, animations and skins, and lets
 * the user change its speed, scale, offset and alpha mode. Entry and a changed filter both rebuild
 * the skeleton list and load its first row. Each row keeps its load parameters as label text,
 * which is read back when the row is chosen. The load reports through a callback that finds the
 * scene by name, then refills the other two lists and the info panel. The click handlers are
 * static, so they reach the scene through the pointer they are passed, and most finish by
 * refreshing the panel from the live figure.
 */
#include "dev/CSceneSpine.h"

#include <cstdio>
#include <cstdlib>

#include "data/CDataSystem.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "defs/CSkeletonDefinitions.h"
#include "input/IKeyboard.h"
#include "ports/ISceneManager.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/Skin.h"
#include "util/CVarSet.h"
#include "widgets/CEditBox.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// Appended to a setting's name for its second row and tested again when the rows are filled, so
// both uses must share this constant.
constexpr const char* kMirroredSuffix = "_r";

// Null when the scene is null or of another type, so handlers test the result before using it.
CSceneSpine* Self(CSceneBase* scene) { return dynamic_cast<CSceneSpine*>(scene); }

// Climbs from the clicked element, itself included, to the nearest list row. Null input, or no row
// above it, gives null.
CRepeaterItem* ItemOf(CElement* element) {
    for (CElement* at = element; at != nullptr; at = at->GetParent()) {
        if (auto* item = dynamic_cast<CRepeaterItem*>(at)) return item;
    }
    return nullptr;
}

// A null root, a missing element and an element that is not a label all give null, which lets the
// helpers below work on incomplete forms.
CLabel* LabelIn(CElement* root, const char* name) {
    return root != nullptr ? dynamic_cast<CLabel*>(root->FindElement(name)) : nullptr;
}

// A missing label reads as empty text, the same as a label with nothing in it.
std::string LabelText(CElement* root, const char* name) {
    const CLabel* label = LabelIn(root, name);
    return label != nullptr ? label->GetStringValue() : std::string();
}

void SetLabel(CElement* root, const char* name, const std::string& text) {
    if (CLabel* label = LabelIn(root, name)) label->SetString(text);
}

void SetLabel(CLabel* label, const std::string& text) {
    if (label != nullptr) label->SetString(text);
}

// Rounds to two decimals, so 0.5 becomes "0.50" and 0.456 becomes "0.46". The buffer holds 31
// characters and snprintf cuts anything longer.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    return text;
}

// The length test must come first, as the unsigned subtraction would wrap for a text shorter than
// the tail. For "abc_r" and "_r" the comparison starts at 5 - 2 = 3.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Rebuilds the list with that many items from its template, as tall as they are for its viewer.
void Refill(CRepeater* list, int count) {
    // The list must not be null here; callers check it. Three items of height 40 make the list 120
    // high, and a count of 0 leaves it empty with no height.
    list->SetItemCount(0, true);
    list->SetItemCount(count, true);
    list->SetHeight(list->GetItemHeight() * static_cast<float>(count));
}

// Every item's label of that name green when its text is the given one, else white.
void Highlight(CRepeater* list, const char* label, const std::string& chosen) {
    // The null test sits in the loop condition, so a missing list is simply skipped. An empty
    // chosen text lights nothing, not even a row whose own label is empty.
    for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
        if (CLabel* text = LabelIn(list->GetItem(i), label))
            text->SetTextColor(!chosen.empty() && text->GetStringValue() == chosen ? CSceneSpine::kHighlight
                                                                                   : CSceneSpine::kPlain);
    }
}

}  // namespace

// Starts a load on the control and reports the outcome to the scene under the given name. Mix and
// skin need a drawable, so they are applied in the callback, before the scene hears of it and
// starts an animation.
void SetSkeletonFile(CSkeletonAnimation* control, const std::string& name, const std::string& data,
                     const std::string& atlas, float scale, float mix, const std::string& skin) {
    if (control == nullptr) return;
    // Name, skin and mix are captured by value, so the callback has its own copies if it runs
    // after this function has returned.
    const auto done = [name, skin, mix](spine::SkeletonDrawable* drawable) {
        if (drawable != nullptr) {
            drawable->setDefaultMix(mix);
            if (!skin.empty()) drawable->setSkin(skin);
        }
        // The scene is looked up when the load ends instead of being captured, so no scene pointer
        // is held meanwhile. If the kernel, the manager or the scene is not found, the report is
        // dropped.
        CKernel* kernel = CKernel::PeekInstance();
        ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
        auto* screen = manager != nullptr ? dynamic_cast<CSceneSpine*>(manager->FindScene(CSceneSpine::kName))
                                          : nullptr;
        if (screen != nullptr) screen->OnSkeletonLoaded(name, drawable);
    };
    // A refused load is reported at once with a null drawable, which takes the same path and
    // empties the animation and skin lists.
    if (!control->SetSkeleton(data, atlas, done, scale, name)) done(nullptr);
}

bool CSceneSpine::Init(CKernel* /*kernel*/) {
    struct SHandler {
        const char* control;
        void (*handler)(CKernel*, CElement*, CSceneBase*);
    };
    // Control names paired with their handlers. The names must match the form's, and the buttons
    // inside list rows share one entry each, so their handlers work out the row or preset from the
    // sender.
    static const SHandler kHandlers[] = {
        {"btn_slow", &GuiEvent_OnBtnSlowClick},
        {"btn_fast", &GuiEvent_OnBtnFastClick},
        {"btn_play", &GuiEvent_OnBtnPlayClick},
        {"btn_pause", &GuiEvent_OnBtnPauseClick},
        {"btn_zoomout", &GuiEvent_OnBtnZoomOutClick},
        {"btn_zoomin", &GuiEvent_OnBtnZoomInClick},
        {"btn_pma", &GuiEvent_OnBtnPmaClick},
        {"btn_anim_item", &GuiEvent_OnBtnAnimItemClick},
        {"btn_skin_item", &GuiEvent_OnBtnSkinItemClick},
        {"btn_skeleton", &GuiEvent_OnBtnSkeletonClick},
        {"txt_filter", &GuiEvent_OnTxtFilterClick},
        {"btn_scale", &GuiEvent_OnBtnScaleClick},
        {"btn_scale_value", &GuiEvent_OnBtnScaleValueClick},
        {"btn_skins_to_xml", &GuiEvent_OnBtnSkinsToXmlClick},
    };
    for (const SHandler& row : kHandlers) RegisterGuiEvent(SGuiEventRecord::kEventClick, row.control, row.handler);
    return true;
}

bool CSceneSpine::Exit(CKernel* /*kernel*/) {
    // The filter box may have opened the keyboard, so it is closed before the scene goes.
    if (IKeyboard* keyboard = GetPlatformKeyboard()) keyboard->Close();
    return true;
}

bool CSceneSpine::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_spine", true)) return false;
    // A control that is missing or of another type leaves its pointer null, and the methods using
    // these pointers test for that.
    m_skeleton = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_animation"));
    m_animations = dynamic_cast<CRepeater*>(FindElement("rpt_animation"));
    m_skeletons = dynamic_cast<CRepeater*>(FindElement("rpt_skeleton"));
    m_skins = dynamic_cast<CRepeater*>(FindElement("rpt_skin"));
    CElement* info = FindElement("group_info");
    m_infoAnimation = LabelIn(info, "lbl_info_animation");
    m_infoScale = LabelIn(info, "lbl_info_scale");
    m_infoTimeScale = LabelIn(info, "lbl_info_timescale");
    m_infoSkin = LabelIn(info, "lbl_info_skin");
    m_infoBoneCount = LabelIn(info, "lbl_info_bone_count");
    // Cleared before the list is built below, because the list is filtered by it.
    m_filter.clear();
    // Zero means not yet read; the first drag after entry fetches the content scale.
    m_designScale = 0.0f;
    if (auto* presets = dynamic_cast<CRepeater*>(FindElement("rpt_scale_value"))) {
        presets->SetItemCount(0, true);
        presets->SetItemCount(kScalePresets, true);
        for (int k = 0; k < presets->GetItemCount(); ++k) {
            CRepeaterItem* item = presets->GetItem(k);
            // The tag holds tenths of the scale and the label shows the same value as a
            // percentage. For k = 0 that is -10 and "-100%", for k = 5 it is 0 and "0%", for k = 8
            // it is 6 and "60%". Both formulas must change together, as the click handler divides
            // the tag by 10.
            if (CElement* button = item->FindElement("btn_scale_value")) button->SetTag(2 * k - 10);
            char text[16];
            std::snprintf(text, sizeof(text), "%d%%", 20 * k - 100);
            SetLabel(item, "lbl_scale_value", text);
        }
    }
    UpdateSkeletonList();
    return true;
}

// Compares the filter text with the last one used on each update and rebuilds the list only when
// they differ. That is how typed text takes effect without a handler of its own.
void CSceneSpine::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    const auto* filter = dynamic_cast<const CLabel*>(FindElement("txt_filter"));
    if (filter == nullptr || filter->GetStringValue() == m_filter) return;
    m_filter = filter->GetStringValue();
    UpdateSkeletonList();
}

void CSceneSpine::UpdateSkeletonList() {
    if (m_skeletons == nullptr || m_kernel == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    struct SEntry {
        std::string name;
        const SSkeletonSetting* setting;
    };
    // Kept in row order, so entry i describes list item i in the second loop.
    std::vector<SEntry> entries;
    m_rows.clear();
    for (const auto& setting : GetSkeletonDefinitions(*m_kernel->GetDataSystem()).GetSettings()) {
        // A case-sensitive substring match on the plain name. The suffix plays no part, so a
        // mirrored row is listed or left out together with its plain one.
        if (!m_filter.empty() && setting->Name.find(m_filter) == std::string::npos) continue;
        entries.push_back({setting->Name, setting.get()});
        m_rows[setting->Name] = setting.get();
        // A setting with a second skeleton file gets two rows: "hero" gives "hero" and "hero_r",
        // both pointing at the same setting.
        if (setting->SkelR.empty()) continue;
        entries.push_back({setting->Name + kMirroredSuffix, setting.get()});
        m_rows[setting->Name + kMirroredSuffix] = setting.get();
    }
    Refill(m_skeletons, static_cast<int>(entries.size()));
    for (int i = 0; i < m_skeletons->GetItemCount(); ++i) {
        const SEntry& entry = entries[static_cast<size_t>(i)];
        const SSkeletonSetting& setting = *entry.setting;
        CRepeaterItem* item = m_skeletons->GetItem(i);
        // The suffix alone is not proof, since a setting's own name may end in "_r". Only a row
        // whose name differs from the setting's name is the mirrored one.
        const bool mirrored = EndsWith(entry.name, kMirroredSuffix) && !setting.SkelR.empty() &&
                              entry.name != setting.Name;
        SetLabel(item, "lbl_skeleton", entry.name);
        // These labels are more than display: ChooseSkeleton reads the paths, scale, mix and skin
        // back from them. Renaming one or changing its format changes what gets loaded.
        SetLabel(item, "lbl_data_skel", "animation/" + (mirrored ? setting.SkelR : setting.Skel) + ".bin");
        SetLabel(item, "lbl_data_atlas", "animation/" + setting.Atlas + ".atlas");
        SetLabel(item, "lbl_data_atlas_shown", "animation/" + setting.Atlas + ".atlas");
        SetLabel(item, "lbl_data_scale", Number(setting.Scale));
        SetLabel(item, "lbl_data_mix", Number(setting.Mix));
        SetLabel(item, "lbl_data_skin", setting.Skin);
    }
    // The first match is loaded straight away. When nothing matches, no load is started and the
    // current figure stays.
    if (m_skeletons->GetItemCount() > 0) ChooseSkeleton(m_skeletons->GetItem(0));
}

void CSceneSpine::ChooseSkeleton(CElement* row) {
    if (m_skeleton == nullptr || row == nullptr) return;
    // Undoes earlier dragging, so the new figure starts at its home position.
    m_skeleton->SetOffset(0.0f, 0.0f);
    const std::string name = LabelText(row, "lbl_skeleton");
    m_skeletonName = name;
    // strtof turns the row's text back into numbers and yields 0 for an empty text, which is what
    // a missing label gives.
    SetSkeletonFile(m_skeleton, name, LabelText(row, "lbl_data_skel"), LabelText(row, "lbl_data_atlas"),
                    std::strtof(LabelText(row, "lbl_data_scale").c_str(), nullptr),
                    std::strtof(LabelText(row, "lbl_data_mix").c_str(), nullptr), LabelText(row, "lbl_data_skin"));
}

// The lists are refilled before RefreshInfo, because that colours their rows and would otherwise
// mark the old ones. A null drawable leaves both lists empty.
void CSceneSpine::OnSkeletonLoaded(const std::string& name, spine::SkeletonDrawable* drawable) {
    HighlightSkeleton(name);
    FillAnimations(drawable);
    FillSkins(drawable);
    // Carries the animation last seen in RefreshInfo over to the new figure by name, looping.
    // RefreshInfo then reads back what is really playing.
    if (!m_animationName.empty() && m_skeleton != nullptr) m_skeleton->SetAnimation(m_animationName, true);
    RefreshInfo();
}

void CSceneSpine::HighlightSkeleton(const std::string& name) {
    Highlight(m_skeletons, "lbl_skeleton", name);
    // The shown file line of the chosen row is lit with it.
    for (int i = 0; m_skeletons != nullptr && i < m_skeletons->GetItemCount(); ++i) {
        CRepeaterItem* item = m_skeletons->GetItem(i);
        if (CLabel* shown = LabelIn(item, "lbl_data_skel"))
            shown->SetTextColor(LabelText(item, "lbl_skeleton") == name ? kHighlight : kPlain);
    }
}

void CSceneSpine::FillAnimations(spine::SkeletonDrawable* drawable) {
    if (m_animations == nullptr) return;
    // Each step passes null on, so a failed load ends in a count of 0 and a cleared list.
    const spine::SpinSkeletonData* data = drawable != nullptr ? drawable->getSkeletonData() : nullptr;
    const spine::SkeletonData* skeleton = data != nullptr ? data->skeletonData.get() : nullptr;
    const int count = skeleton != nullptr ? static_cast<int>(skeleton->animations.size()) : 0;
    Refill(m_animations, count);
    for (int i = 0; i < count; ++i)
        SetLabel(m_animations->GetItem(i), "lbl_animation", skeleton->animations[static_cast<size_t>(i)]->GetName());
}

void CSceneSpine::FillSkins(spine::SkeletonDrawable* drawable) {
    if (m_skins == nullptr) return;
    const spine::SpinSkeletonData* data = drawable != nullptr ? drawable->getSkeletonData() : nullptr;
    const spine::SkeletonData* skeleton = data != nullptr ? data->skeletonData.get() : nullptr;
    const int count = skeleton != nullptr ? static_cast<int>(skeleton->skins.size()) : 0;
    Refill(m_skins, count);
    for (int i = 0; i < count; ++i)
        SetLabel(m_skins->GetItem(i), "lbl_skin", skeleton->skins[static_cast<size_t>(i)]->name);
}

void CSceneSpine::RefreshInfo() {
    spine::SkeletonDrawable* drawable = m_skeleton != nullptr ? m_skeleton->GetDrawable() : nullptr;
    const spine::Skeleton* skeleton = drawable != nullptr ? drawable->getSkeleton() : nullptr;
    const spine::AnimationState* state = drawable != nullptr ? drawable->getAnimationState() : nullptr;
    // Without a loaded figure the panel's texts, the colours and the remembered animation name
    // stay as they were.
    if (skeleton == nullptr || state == nullptr) return;
    // Track 0 is the one shown; with nothing playing there, the name becomes empty and no
    // animation row is lit.
    const spine::TrackEntry* track = state->GetCurrent(0);
    m_animationName = track != nullptr && track->animation != nullptr ? track->animation->GetName() : "";
    SetLabel(m_infoAnimation, m_animationName);
    const std::string skin = skeleton->GetSkin() != nullptr ? skeleton->GetSkin()->name : "";
    SetLabel(m_infoSkin, skin);
    SetLabel(m_infoBoneCount, std::to_string(skeleton->GetBones().size()));
    // Only the horizontal scale is shown, so a preset that flips the figure appears as a negative
    // number.
    SetLabel(m_infoScale, Number(m_skeleton->GetAniScaleX()));
    SetLabel(m_infoTimeScale, Number(m_skeleton->GetSpeed()));
    Highlight(m_animations, "lbl_animation", m_animationName);
    Highlight(m_skins, "lbl_skin", skin);
}

void CSceneSpine::ScaleSpeed(float factor) {
    if (m_skeleton == nullptr) return;
    spine::SkeletonDrawable* drawable = m_skeleton->GetDrawable();
    // A paused figure stays paused: only the kept speed and the drawable's own change.
    const float drawn = drawable != nullptr ? drawable->timeScale : 0.0f;
    // The drawable's time scale is read before this call and written after it, so the last word is
    // the old value times the factor. With a kept speed of 1 and a drawable at 0, a factor of 2
    // gives 2 and still 0.
    m_skeleton->SetSpeed(m_skeleton->GetSpeed() * factor);
    if (drawable != nullptr) drawable->timeScale = drawn * factor;
}

// ---- Touch and back ----

void CSceneSpine::OnTouchBegan(CKernel* /*kernel*/, int /*id*/, float x, float y) {
    m_lastX = x;
    m_lastY = y;
}

void CSceneSpine::OnTouchMoved(CKernel* /*kernel*/, int /*id*/, float x, float y) {
    if (m_skeleton == nullptr) return;
    // Read on the first move and kept while positive. If it is still not positive, the divisor
    // below falls back to 1, which avoids dividing by zero.
    if (m_designScale <= 0.0f) m_designScale = CGuiManager::GetContentScale();
    const float d = m_designScale > 0.0f ? m_designScale : 1.0f;
    // Touch distances are divided by the content scale before they are added to the offset. At a
    // scale of 2, a 30 pixel move shifts the figure by 15.
    m_skeleton->SetOffset(m_skeleton->GetOffsetX() + (x - m_lastX) / d,
                          m_skeleton->GetOffsetY() + (y - m_lastY) / d);
    // Moves the reference point along, so the next event adds only its own distance and not the
    // whole drag again.
    m_lastX = x;
    m_lastY = y;
}

bool CSceneSpine::OnBack(CKernel* /*kernel*/) {
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneMain", CVarSet(), 0);
    return true;
}

// ---- Click handlers ----

void CSceneSpine::GuiEvent_OnBtnSlowClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneSpine* self = Self(scene)) {
        self->ScaleSpeed(0.5f);
        self->RefreshInfo();
    }
}

void CSceneSpine::GuiEvent_OnBtnFastClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneSpine* self = Self(scene)) {
        self->ScaleSpeed(2.0f);
        self->RefreshInfo();
    }
}

void CSceneSpine::GuiEvent_OnBtnPlayClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    self->m_skeleton->Play();
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnPauseClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    self->m_skeleton->Pause();
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnZoomOutClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    // Dividing here and multiplying by the same 1.2 in zoom in makes the two steps cancel out,
    // apart from rounding: 1.00 goes to 1.20 and back.
    const float scale = self->m_skeleton->GetAniScaleX() / 1.2f;
    self->m_skeleton->SetAniScale(scale, scale);
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnZoomInClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    const float scale = self->m_skeleton->GetAniScaleX() * 1.2f;
    self->m_skeleton->SetAniScale(scale, scale);
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnPmaClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    // The new state is derived from the control's own, so the icon follows the figure and no
    // separate flag is needed.
    const bool on = !self->m_skeleton->IsPremultipliedAlpha();
    self->m_skeleton->SetPremultipliedAlpha(on);
    if (auto* mark = dynamic_cast<CImage*>(self->FindElement("img_pma")))
        mark->SetImage(on ? "icon_yes.png" : "icon_no.png");
}

void CSceneSpine::GuiEvent_OnBtnAnimItemClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    const std::string name = LabelText(ItemOf(sender), "lbl_animation");
    // A click that yields no name leaves the current animation running; otherwise the chosen one
    // loops.
    if (!name.empty()) self->m_skeleton->SetAnimation(name, true);
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnSkinItemClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr) return;
    const std::string name = LabelText(ItemOf(sender), "lbl_skin");
    // The skin is set on the drawable itself, so nothing happens until a figure is loaded.
    // RefreshInfo then lights the row of the skin in use.
    if (spine::SkeletonDrawable* drawable = self->m_skeleton->GetDrawable(); drawable != nullptr && !name.empty())
        drawable->setSkin(name);
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnSkeletonClick(CKernel*, CElement* sender, CSceneBase* scene) {
    // A sender outside any row gives null, which ChooseSkeleton ignores.
    if (CSceneSpine* self = Self(scene)) self->ChooseSkeleton(ItemOf(sender));
}

void CSceneSpine::GuiEvent_OnTxtFilterClick(CKernel*, CElement* sender, CSceneBase*) {
    IKeyboard* keyboard = GetPlatformKeyboard();
    // The keyboard opens only for an edit box. What is typed is picked up later by OnUpdate.
    if (auto* box = dynamic_cast<CEditBox*>(sender); box != nullptr && keyboard != nullptr) keyboard->Open(box);
}

void CSceneSpine::GuiEvent_OnBtnScaleClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (CElement* presets = self != nullptr ? self->FindElement("gbox_scale_value") : nullptr)
        presets->SetVisible(!presets->IsVisible());
}

void CSceneSpine::GuiEvent_OnBtnScaleValueClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneSpine* self = Self(scene);
    if (self == nullptr || self->m_skeleton == nullptr || sender == nullptr) return;
    const float preset = static_cast<float>(sender->GetTag());
    // The sign goes to the horizontal scale only: tag -4 gives -0.4 by 0.4, a figure mirrored left
    // to right but still upright.
    self->m_skeleton->SetAniScale(preset / 10.0f, std::abs(preset) / 10.0f);
    if (CElement* presets = self->FindElement("gbox_scale_value")) presets->SetVisible(false);
    self->RefreshInfo();
}

void CSceneSpine::GuiEvent_OnBtnSkinsToXmlClick(CKernel*, CElement*, CSceneBase*) {}
