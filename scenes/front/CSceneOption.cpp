/*
 * Lets the player change volumes, colour, speed, effect and language, plus two switches in battle
 * mode, and either keeps or drops the changes. Init registers the button and slider handlers and
 * reads the stored settings; OnEntry then picks the form for the mode and shows those values.
 * Slider moves are heard and seen at once, while the other choices wait in members and change just
 * the marks on the form. Accept writes the choices to the property object and applies them. Cancel
 * and OnBack go through Restore, which puts the previewed volumes and colour back.
 */
#include "front/CSceneOption.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CUserSystem.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "front/FrontTools.h"
#include "front/LanguageTable.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ICameraEntity.h"
#include "ports/ISceneManager.h"
#include "save/CEntityProperty.h"
#include "systems/CAudioSystem.h"
#include "systems/CSoundManager.h"
#include "systems/CTextSystem.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSlider.h"

using namespace FrontEnd;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSlide = CSlider::kEventValueChanged;
// This count and the next also shape the names built in BindChoices, btn_1 to btn_3 and
// btn_effect_1 to btn_effect_2, so a higher count needs matching elements in the form.
constexpr int kSpeeds = 3;
constexpr int kEffects = 2;
constexpr int kFullColour = 100;
constexpr uint32_t kMarkedText = 0xFFFDFDFDu;
constexpr uint32_t kPlainText = 0xFF0F0E11u;
constexpr const char* kCloseButton = "inner_winbtn_close";

// The cast is unchecked, so a handler may use it only when it was registered on a CSceneOption.
CSceneOption* AsOption(CSceneBase* scene) { return static_cast<CSceneOption*>(scene); }

// The fraction is cut off, so 49.9 gives 49. A null sender or one that is not a slider gives 0.
int SliderValue(const CElement* sender) {
    const auto* slider = dynamic_cast<const CSlider*>(sender);
    return slider != nullptr ? static_cast<int>(slider->GetValue()) : 0;
}

// Slider and bar show the same number. Either may be null when the loaded form lacks it.
void Show(CSlider* slider, CProgressBar* bar, int value) {
    if (slider != nullptr) slider->SetValue(static_cast<float>(value));
    if (bar != nullptr) bar->SetValue(static_cast<float>(value));
}

CEntityProperty* Property(CKernel* kernel) { return kernel != nullptr ? kernel->GetProperty() : nullptr; }

// A stored speed outside 1..3, or an effect outside 1..2, reads as 1.
int InRangeOr1(int value, int highest) { return value >= 1 && value <= highest ? value : 1; }

// The camera moves faster as the game does: 1.25^(speed - 1) x 50, kept
// within 1..100, in thousandths.
float CameraSmoothing(int speed) {
    // Speed 1 gives 1 x 50 = 0.05, speed 2 gives 62.5 = 0.0625 and speed 3 gives 78.125 =
    // 0.078125. None of the three reaches the limits.
    const auto factor = static_cast<float>(std::pow(1.25, speed - 1));
    return std::clamp(factor * 50.0f, 1.0f, 100.0f) * 0.001f;
}

}  // namespace

// Volume 0 of the audio system takes the plain percentage, while the sound manager gets it scaled
// by volume 1. With percent 70 and volume 1 at 50 the music plays at 70 * 50 / 100 = 35; the
// division drops any fraction. Without an audio system the gain counts as 100, so the percentage
// passes unchanged.
void CSceneOption::ApplyMusicVolume(CKernel* kernel, int percent) {
    CAudioSystem* audio = kernel != nullptr ? kernel->GetAudioSystem() : nullptr;
    const int gain = audio != nullptr ? audio->GetVolume(1) : 100;
    if (audio != nullptr) audio->SetVolume(0, percent);
    if (CSoundManager* sound = CSoundManager::GetInstance()) sound->SetMusicVolume(percent * gain / 100);
}

bool CSceneOption::Init(CKernel* kernel) {
    BindVolumes();
    BindChoices();
    // The event carries the index in the pointer value itself, so data must not be dereferenced.
    // An index outside the table is dropped because ShowLanguage and Accept use it unchecked on
    // kLanguages. The new language is shown here but stored only by Accept.
    SubscribeSceneEvent("SetLanguage", [](CKernel*, const char*, void* data, void* user) {
        const int index = static_cast<int>(reinterpret_cast<intptr_t>(data));
        auto* self = static_cast<CSceneOption*>(user);
        if (index < 0 || index >= kLanguageCount) return;
        self->m_languageIndex = index;
        self->ShowLanguage();
    });
    if (kernel != nullptr) {
        const CVariableTable& settings = kernel->GetSettings();
        // These two volumes stay as loaded while the sliders move, which is what lets Restore
        // return to them.
        m_musicVolume = settings.GetInt("MusicVol");
        m_soundVolume = settings.GetInt("SoundVol");
        // A stored 150 becomes 100, so the step buttons start from a value within range.
        m_colour = std::clamp(settings.GetInt("Hsl"), 0, kFullColour);
        m_gameSpeed = InRangeOr1(settings.GetInt("GameSpeed"), kSpeeds);
        m_gameEffect = InRangeOr1(settings.GetInt("GameEffect"), kEffects);
    }
    return true;
}

void CSceneOption::BindVolumes() {
    RegisterGuiEvent(kSlide, "sld_music", [](CKernel*, CElement* sender, CSceneBase* scene) {
        AsOption(scene)->SetMusic(SliderValue(sender));
    });
    RegisterGuiEvent(kSlide, "sld_sfx", [](CKernel*, CElement* sender, CSceneBase* scene) {
        AsOption(scene)->SetSound(SliderValue(sender));
    });
    RegisterGuiEvent(kSlide, "sld_hsl", [](CKernel*, CElement* sender, CSceneBase* scene) {
        AsOption(scene)->SetColour(SliderValue(sender));
    });
    // Builds a handler for a fixed volume. The inner lambda must copy value, since the parameter
    // is gone by the time the button is pressed.
    const auto music = [](int value) {
        return [value](CKernel*, CElement*, CSceneBase* scene) { AsOption(scene)->SetMusic(value); };
    };
    const auto sound = [](int value) {
        return [value](CKernel*, CElement*, CSceneBase* scene) { AsOption(scene)->SetSound(value); };
    };
    RegisterGuiEvent(kClick, "btn_musicmin", music(0));
    RegisterGuiEvent(kClick, "btn_musicmax", music(100));
    RegisterGuiEvent(kClick, "btn_soundmin", sound(0));
    RegisterGuiEvent(kClick, "btn_soundmax", sound(100));
    RegisterGuiEvent(kClick, "btn_hslsub", [](CKernel*, CElement*, CSceneBase* scene) {
        auto* self = AsOption(scene);
        const int step = self->ColourStep();
        // A press with less than one full step left changes nothing: with a step of 10, a colour
        // of 25 goes to 15 and then 5, and stays there.
        if (self->m_colour >= step) self->SetColour(self->m_colour - step);
    });
    RegisterGuiEvent(kClick, "btn_hsladd", [](CKernel*, CElement*, CSceneBase* scene) {
        auto* self = AsOption(scene);
        // The last step is shortened to end at the top: 95 with a step of 10 gives 100, not 105.
        if (self->m_colour < kFullColour)
            self->SetColour(std::min(self->m_colour + self->ColourStep(), kFullColour));
    });
}

void CSceneOption::BindChoices() {
    // The handler captures speed by value, because the loop variable has moved on when the click
    // comes. The choice is held in m_gameSpeed and reaches the game through Accept.
    for (int speed = 1; speed <= kSpeeds; ++speed) {
        RegisterGuiEvent(kClick, PublicMethod::Format("btn_%d", speed),
                         [speed](CKernel*, CElement*, CSceneBase* scene) {
                             AsOption(scene)->m_gameSpeed = speed;
                             AsOption(scene)->ShowSpeed();
                         });
    }
    RegisterGuiEvent(kClick, "btn_speed_min", [](CKernel*, CElement*, CSceneBase* scene) {
        auto* self = AsOption(scene);
        if (self->m_gameSpeed >= 2) --self->m_gameSpeed;
        self->ShowSpeed();
    });
    RegisterGuiEvent(kClick, "btn_speed_max", [](CKernel*, CElement*, CSceneBase* scene) {
        auto* self = AsOption(scene);
        // The 2 is kSpeeds - 1 written out and must change with it, or the speed could leave the
        // range that ShowSpeed can mark.
        if (self->m_gameSpeed <= 2) ++self->m_gameSpeed;
        self->ShowSpeed();
    });
    for (int effect = 1; effect <= kEffects; ++effect) {
        RegisterGuiEvent(kClick, PublicMethod::Format("btn_effect_%d", effect),
                         [effect](CKernel*, CElement*, CSceneBase* scene) {
                             AsOption(scene)->m_gameEffect = effect;
                             AsOption(scene)->ShowEffect();
                         });
    }
    // Both buttons of a pair share one handler shape: the pressed button's value is stored, then
    // the pair is redrawn. Accept stores it in battle mode.
    const auto grid = [](int value) {
        return [value](CKernel*, CElement*, CSceneBase* scene) {
            auto* self = AsOption(scene);
            self->m_areaGrid = value;
            self->ShowSwitch("btn_grid_show", "btn_grid_hide", value);
        };
    };
    const auto legion = [](int value) {
        return [value](CKernel*, CElement*, CSceneBase* scene) {
            auto* self = AsOption(scene);
            self->m_legionSize = value;
            self->ShowSwitch("btn_legion_size_show", "btn_legion_size_hide", value);
        };
    };
    RegisterGuiEvent(kClick, "btn_grid_show", grid(1));
    RegisterGuiEvent(kClick, "btn_grid_hide", grid(0));
    RegisterGuiEvent(kClick, "btn_legion_size_show", legion(1));
    RegisterGuiEvent(kClick, "btn_legion_size_hide", legion(0));
    RegisterGuiEvent(kClick, "btn_language", [](CKernel*, CElement*, CSceneBase* scene) {
        CVarSet arguments;
        // The language now shown goes along as argument 0; a change comes back through the
        // SetLanguage event subscribed in Init.
        CVarSet::AddInt(arguments, AsOption(scene)->m_languageIndex);
        if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneLanguage", arguments);
    });
    RegisterGuiEvent(kClick, "btn_copy", [](CKernel*, CElement*, CSceneBase* scene) {
        const CElement* label = scene->FindElement("lbl_openid");
        if (label != nullptr && GetPlatform().copyText) GetPlatform().copyText(label->GetText());
        ISceneManager* manager = scene->GetSceneManager();
        auto* tip = manager != nullptr
                        ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                        : nullptr;
        if (tip == nullptr || label == nullptr) return;
        const SGuiRect bounds = label->GetDesignBounds();
        // The tip is placed at the middle of the label's top edge: a label at x 100 with width 80
        // gives 140.
        tip->ShowNameTip("copy_ok", bounds.x + bounds.w * 0.5f, bounds.y, true, 0.0f, 0.0f, 0xffffffffu);
        tip->SetAutoCloseTime(1.5f);
    });
    RegisterGuiEvent(kClick, "btn_delete", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        auto* users =
            dynamic_cast<CUserSystem*>(kernel != nullptr ? kernel->GetSystem("UserSystem") : nullptr);
        // A missing user system and an empty user ID are treated alike: the player gets a message
        // box and the confirmation scene is not opened.
        if (users == nullptr || users->GetUserID().empty()) {
            ShowMessageBox(scene, 0, "remind", "delete_account_nobound", true, true);
            return;
        }
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneAccountDeleteConfirm", CVarSet());
    });
    RegisterGuiEvent(kClick, "btn_ok",
                     [](CKernel*, CElement*, CSceneBase* scene) { AsOption(scene)->Accept(); });
    RegisterGuiEvent(kClick, kCloseButton,
                     [](CKernel*, CElement*, CSceneBase* scene) { AsOption(scene)->Cancel(); });
}

bool CSceneOption::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneOption::OnEntry(const IVarSet& arguments) {
    // The count is checked before the argument is read. No argument, or a value other than
    // kBattleMode, means menu mode.
    m_mode = arguments.GetCount() > 0 && arguments.GetInt(0) == kBattleMode ? kBattleMode : kMenuMode;
    if (!LoadForm(m_mode == kBattleMode ? "form_option_battle" : "form_option", true)) return false;
    if (m_mode == kBattleMode) {
        if (m_kernel != nullptr) {
            // Any non-zero setting becomes 1, because ShowSwitch treats just the value 1 as on.
            m_areaGrid = m_kernel->GetSettings().GetInt("AreaGrid") != 0 ? 1 : 0;
            m_legionSize = m_kernel->GetSettings().GetInt("LegionSize") != 0 ? 1 : 0;
        }
        ShowSwitch("btn_grid_show", "btn_grid_hide", m_areaGrid);
        ShowSwitch("btn_legion_size_show", "btn_legion_size_hide", m_legionSize);
    } else {
        RefreshAccount();
        const int index =
            FindLanguage(m_kernel != nullptr ? m_kernel->GetSettings().GetString("Language") : "");
        // A negative index means the stored language is not in the table; m_languageIndex then
        // keeps its earlier value.
        if (index >= 0) {
            m_languageIndex = index;
            ShowLanguage();
        }
    }
    if (CElement* button = FindElement("btn_soundmax")) button->SetTag(100);
    if (CElement* button = FindElement("btn_musicmax")) button->SetTag(100);
    // The elements belong to the form just loaded, so these lookups must follow LoadForm and run
    // again at each entry. One that is missing or of another type becomes null, which Show and
    // Accept allow for.
    m_musicSlider = dynamic_cast<CSlider*>(FindElement("sld_music"));
    m_soundSlider = dynamic_cast<CSlider*>(FindElement("sld_sfx"));
    m_colourSlider = dynamic_cast<CSlider*>(FindElement("sld_hsl"));
    m_musicBar = dynamic_cast<CProgressBar*>(FindElement("prog_music"));
    m_soundBar = dynamic_cast<CProgressBar*>(FindElement("prog_sfx"));
    m_colourBar = dynamic_cast<CProgressBar*>(FindElement("prog_hsl"));
    Show(m_musicSlider, m_musicBar, m_musicVolume);
    Show(m_soundSlider, m_soundBar, m_soundVolume);
    Show(m_colourSlider, m_colourBar, m_colour);
    ShowSpeed();
    ShowEffect();
    if (m_kernel != nullptr) m_kernel->ApplyHsl(m_colour);
    if (CElement* ok = FindElement("btn_ok")) ok->SetSound("");
    return true;
}

void CSceneOption::OnExit() { UnloadForm(); }

// Previews the volume without touching m_musicVolume. Accept reads the slider instead, and Restore
// still has the value to go back to.
void CSceneOption::SetMusic(int value) {
    Show(m_musicSlider, m_musicBar, value);
    ApplyMusicVolume(m_kernel, value);
}

void CSceneOption::SetSound(int value) {
    Show(m_soundSlider, m_soundBar, value);
    if (CSoundManager* sound = CSoundManager::GetInstance()) sound->SetEffectVolume(value);
}

// Unlike the volumes, the preview overwrites m_colour, so Restore takes the old colour from the
// settings.
void CSceneOption::SetColour(int value) {
    m_colour = std::clamp(value, 0, kFullColour);
    Show(m_colourSlider, m_colourBar, m_colour);
    if (m_kernel != nullptr) m_kernel->ApplyHsl(m_colour);
}

// The slider's tick is used as a number of steps over the full range: 10 gives a step of 10, and 3
// gives 33. More than 100 steps would divide to 0, so the result is raised to 1 and a press still
// moves the colour. No slider, or a tick of 0 or less, also gives 1.
int CSceneOption::ColourStep() const {
    const int steps = m_colourSlider != nullptr ? m_colourSlider->GetTick() : 0;
    return steps > 0 ? std::max(kFullColour / steps, 1) : 1;
}

void CSceneOption::ShowSpeed() {
    for (int i = 1; i <= kSpeeds; ++i) {
        const CElement* button = FindElement(PublicMethod::Format("btn_%d", i));
        // One speed is chosen: only its button is lit.
        SetVisibleOf(button, "gbox_block", m_gameSpeed == i);
    }
}

void CSceneOption::ShowEffect() {
    for (int i = 1; i <= kEffects; ++i) {
        const CElement* button = FindElement(PublicMethod::Format("btn_effect_%d", i));
        const bool marked = i == m_gameEffect;
        SetVisibleOf(button, "img_block", marked);
        if (auto* label = PublicMethod::FindChild<CLabel>(button, "lbl_game_effect"))
            label->SetTextColor(marked ? kMarkedText : kPlainText);
    }
}

void CSceneOption::ShowSwitch(const char* shown, const char* hidden, int value) {
    for (const char* name : {shown, hidden}) {
        const CElement* button = FindElement(name);
        // The first button is marked when value is 1, the second otherwise. With value 0 the first
        // compares true with false and stays plain, while the second compares false with false and
        // is marked. Comparing pointers works because name is copied from these same two
        // arguments.
        const bool marked = (name == shown) == (value == 1);
        SetVisibleOf(button, "img_block", marked);
        if (auto* label = PublicMethod::FindChild<CLabel>(button, "lbl_block_desc"))
            label->SetTextColor(marked ? kMarkedText : kPlainText);
    }
}

// Needs m_languageIndex to be a valid index into kLanguages; the SetLanguage handler and OnEntry
// check theirs before calling.
void CSceneOption::ShowLanguage() {
    SetImageOf(m_form, "img_lang", LanguageImage(m_languageIndex));
    if (CElement* name = FindElement("lbl_lang_name"))
        SetRawText(name, kLanguages[m_languageIndex].nativeName);
}

void CSceneOption::RefreshAccount() {
    auto* users =
        dynamic_cast<CUserSystem*>(m_kernel != nullptr ? m_kernel->GetSystem("UserSystem") : nullptr);
    const std::string account = users != nullptr ? users->GetUserID() : std::string();
    if (CElement* label = FindElement("lbl_openid")) {
        if (account.empty()) {
            SetTextKey(label, "unbound_gamecenter");
        } else {
            SetRawText(label, account);
        }
    }
    const CCorps* corps = GetCurrentCorps(m_kernel);
    SetVisibleOf(m_form, "btn_copy", !account.empty());
    // Deletion is offered to a bound account with no deletion time set. Having no corps counts as
    // none set.
    SetVisibleOf(m_form, "btn_delete", !account.empty() && (corps == nullptr || corps->GetDeleteTime() < 1));
}

void CSceneOption::Accept() {
    CEntityProperty* property = Property(m_kernel);
    // The slider holds the latest volume, since SetMusic leaves the member alone. Without a slider
    // the loaded value is written back.
    const int music = m_musicSlider != nullptr ? static_cast<int>(m_musicSlider->GetValue()) : m_musicVolume;
    const int sound = m_soundSlider != nullptr ? static_cast<int>(m_soundSlider->GetValue()) : m_soundVolume;
    if (property != nullptr) {
        property->SetValue("MusicVol", music);
        property->SetValue("SoundVol", sound);
        property->SetValue("GameSpeed", m_gameSpeed);
    }
    // The effect goes through the kernel rather than the property object, and is set before
    // SaveSettings runs.
    if (m_kernel != nullptr) m_kernel->SetGameEffect(m_gameEffect);
    if (property != nullptr) property->SaveSettings();
    if (m_kernel != nullptr) {
        if (auto* camera = dynamic_cast<ICameraEntity*>(m_kernel->GetCamera()))
            camera->SetSmoothing(CameraSmoothing(m_gameSpeed));
    }
    if (property != nullptr) property->SetValue("Hsl", m_colour);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_occupy.wav");
    // Each mode stores just what its own form offers: the two switches in battle, the language in
    // the menu.
    if (m_mode == kBattleMode) {
        if (property != nullptr) {
            property->SetValue("AreaGrid", m_areaGrid);
            property->SetValue("LegionSize", m_legionSize);
        }
    } else if (m_kernel != nullptr) {
        const char* code = kLanguages[m_languageIndex].code;
        // Building a string makes this compare the text; two char pointers would compare
        // addresses. An unchanged language skips the reload and the event.
        if (std::string(m_kernel->GetSettings().GetString("Language")) != code) {
            if (property != nullptr) property->SetValue("Language", code);
            // The strings are reloaded before the event is raised, so listeners that fetch texts
            // again find the new language.
            if (CTextSystem* text = m_kernel->GetTextSystem()) text->ReloadStrings();
            RaiseSceneEvent("LanguageChanged", nullptr);
        }
    }
    // Closing comes last, after all use of this scene's members.
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// Undoes the live previews: volumes from the values loaded in Init, colour from the settings.
// Speed, effect, switches and language need no undoing, as before Accept they exist just in
// members.
void CSceneOption::Restore() {
    ApplyMusicVolume(m_kernel, m_musicVolume);
    if (CSoundManager* sound = CSoundManager::GetInstance()) sound->SetEffectVolume(m_soundVolume);
    if (m_kernel != nullptr) m_kernel->ApplyHsl(m_kernel->GetSettings().GetInt("Hsl"));
}

void CSceneOption::Cancel() {
    Restore();
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// Restores like Cancel, but leaves the rest of the back handling, and the result, to the base
// class.
bool CSceneOption::OnBack(CKernel* kernel) {
    Restore();
    return CSceneBase::OnBack(kernel);
}

void CSceneOption::OnChildSceneClosed(const std::string& name) {
    // The confirmation may have changed the deletion time, so the delete button is worked out
    // again. Battle mode is left out because OnEntry fills the account part in menu mode alone.
    if (name == "SceneAccountDeleteConfirm" && m_mode == kMenuMode) RefreshAccount();
}
