#include "ScreenCheck.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "systems/CTextSystem.h"
#include "widgets/CButton.h"
#include "widgets/CButtonBase.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

// Half a design unit of slack for rounding in the layout.
constexpr float kSlack = 1.0f;
// Buttons whose rectangles share less than this many square units do not overlap.
constexpr float kOverlapArea = 4.0f;

// The title labels and their plates, of the windows and of the full-screen forms.
struct STitle {
    const char* plate;
    const char* label;
};
constexpr STitle kTitles[] = {
    {"inner_win_title", "lbl_window_title"},
    {"img_title_back", "lbl_title"},
};

bool IsShown(const CElement* element) {
    for (; element != nullptr; element = element->GetParent())
        if (!element->IsVisible()) return false;
    return true;
}

bool IsInside(const CElement* inner, const CElement* outer) {
    for (const CElement* up = inner; up != nullptr; up = up->GetParent())
        if (up == outer) return true;
    return false;
}

// A string-table key as it would show unresolved: words of lower-case
// letters and digits joined by underscores.
bool LooksLikeKey(const std::string& word) {
    static const std::regex kKey("[a-z][a-z0-9]*(_[a-z0-9]+)+");
    return std::regex_match(word, kKey);
}

// A key among the shown words, or a format left unfilled.
std::string RawText(const std::string& text) {
    static const std::regex kFormat("%[-+0-9.]*[dsfuxc]|\\{[0-9]\\}");
    if (std::regex_search(text, kFormat)) return "an unfilled format";
    static const std::regex kWord("[^\\s()\\[\\],.:;]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kWord); it != std::sregex_iterator(); ++it)
        if (LooksLikeKey(it->str())) return "the string key \"" + it->str() + "\"";
    return {};
}

// The horizontal run of the label's widest line on the screen. The text is
// measured in layout units, the bounds in screen units.
void TextSpan(const CLabel& label, float& left, float& right) {
    const SGuiRect& bounds = label.GetScreenBounds();
    // Text is measured in design units; the bounds are on the screen.
    const float laid = label.GetArrangedSize().x;
    const float scale = laid > 0.0f ? bounds.w / laid : 1.0f;
    const float width = label.GetTextWidth(true) * scale;
    switch (label.GetHTextAlign()) {
        case CElement::kAlignLeft:
            left = bounds.x;
            break;
        case CElement::kAlignRight:
            left = bounds.x + bounds.w - width;
            break;
        default:
            left = bounds.x + (bounds.w - width) * 0.5f;
            break;
    }
    right = left + width;
}

std::string Span(float from, float to) {
    return std::to_string(static_cast<int>(from)) + ".." + std::to_string(static_cast<int>(to));
}

float OverlapArea(const SGuiRect& a, const SGuiRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

class CChecker {
public:
    CChecker(CKernel* kernel, CSceneBase& scene) : m_kernel(kernel), m_scene(scene) {}

    // The shown buttons of the screen, found by the same walk.
    const std::vector<const CElement*>& Buttons() {
        if (CElement* form = m_scene.GetCurrentForm(); form != nullptr && IsShown(form)) Walk(form);
        return m_buttons;
    }

    std::vector<std::string> Run() {
        CElement* form = m_scene.GetCurrentForm();
        if (form == nullptr || !IsShown(form)) return {};
        Walk(form);
        CheckTitles(form);
        CheckOverlaps();
        return m_faults;
    }

private:
    CKernel* m_kernel;
    CSceneBase& m_scene;
    std::vector<std::string> m_faults;
    std::vector<const CElement*> m_buttons;

    void Fault(const CElement& element, const std::string& what) {
        m_faults.push_back(m_scene.GetName() + " \"" + element.GetId() + "\": " + what);
    }

    std::string Translate(const std::string& key) const {
        CTextSystem* text = m_kernel != nullptr ? m_kernel->GetTextSystem() : nullptr;
        return text != nullptr ? text->GetString(key.c_str()) : key;
    }

    void Walk(const CElement* element) {
        if (!element->IsVisible()) return;
        CheckElement(*element);
        for (const auto& child : element->GetChildren()) Walk(child.get());
    }

    void CheckElement(const CElement& element) {
        if (const auto* button = dynamic_cast<const CButtonBase*>(&element)) CheckButton(element, button);
        if (const auto* label = dynamic_cast<const CLabel*>(&element)) CheckLabel(*label);
        if (const auto* image = dynamic_cast<const CImage*>(&element)) CheckImage(*image);
    }

    void CheckButton(const CElement& element, const CButtonBase* /*button*/) {
        const SGuiRect& bounds = element.GetScreenBounds();
        if (bounds.w <= 0.0f || bounds.h <= 0.0f) return;
        if (element.IsEnabled()) {
            if (element.GetId().empty() || !m_scene.HasTouchHandler(element.GetId()))
                Fault(element, "a shown, enabled button that no handler hears");
            m_buttons.push_back(&element);
        }
        const std::string& key = element.GetText();
        if (dynamic_cast<const GUI::CButton*>(&element) != nullptr && !key.empty() && LooksLikeKey(key) &&
            Translate(key) == key)
            Fault(element, "the caption shows the string key \"" + key + "\"");
    }

    void CheckLabel(const CLabel& label) {
        const std::string& text = label.GetStringValue();
        if (text.empty()) return;
        const std::string raw = RawText(text);
        if (!raw.empty()) Fault(label, "shows " + raw + " (\"" + text + "\")");
        const CElement* parent = label.GetParent();
        if (parent == nullptr || label.IsBreakWords()) return;
        const SGuiRect& box = parent->GetScreenBounds();
        if (box.w <= 0.0f) return;
        float left = 0.0f;
        float right = 0.0f;
        TextSpan(label, left, right);
        if (left < box.x - kSlack || right > box.x + box.w + kSlack)
            Fault(label, "its text \"" + text + "\" runs outside its panel \"" + parent->GetId() + "\" (" +
                             Span(left, right) + " in " + Span(box.x, box.x + box.w) + ")");
    }

    void CheckImage(const CImage& image) {
        const std::string& name = image.GetSourceName();
        if (name.empty() || image.IsLoading()) return;
        if (image.GetSprite() == nullptr && image.GetTexture() == nullptr)
            Fault(image, "the picture \"" + name + "\" is missing");
    }

    void CheckTitles(const CElement* form) {
        for (const STitle& title : kTitles) {
            const CElement* plate = form->FindElement(title.plate);
            const auto* label = dynamic_cast<const CLabel*>(form->FindElement(title.label));
            if (plate == nullptr || label == nullptr || !IsShown(label) || label->GetStringValue().empty())
                continue;
            const SGuiRect& box = plate->GetScreenBounds();
            const SGuiRect& text = label->GetScreenBounds();
            float left = 0.0f;
            float right = 0.0f;
            TextSpan(*label, left, right);
            const float middle = text.y + text.h * 0.5f;
            if (!IsShown(plate) || left < box.x - kSlack || right > box.x + box.w + kSlack ||
                middle < box.y || middle > box.y + box.h)
                Fault(*label, "the title \"" + label->GetStringValue() + "\" lies outside its plate \"" +
                                  title.plate + "\"");
        }
    }

    void CheckOverlaps() {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            for (size_t j = i + 1; j < m_buttons.size(); ++j) {
                const CElement* a = m_buttons[i];
                const CElement* b = m_buttons[j];
                if (IsInside(a, b) || IsInside(b, a)) continue;
                if (OverlapArea(a->GetScreenBounds(), b->GetScreenBounds()) >= kOverlapArea)
                    Fault(*a, "overlaps the button \"" + b->GetId() + "\"");
            }
        }
    }
};

}  // namespace

std::vector<std::string> CheckScreen(CKernel* kernel, CSceneBase& scene) {
    return CChecker(kernel, scene).Run();
}

std::vector<std::string> CheckButtonsApart(CKernel* kernel, CSceneBase& top, CSceneBase& under) {
    CChecker above(kernel, top);
    CChecker below(kernel, under);
    std::vector<std::string> faults;
    for (const CElement* a : above.Buttons()) {
        for (const CElement* b : below.Buttons()) {
            if (OverlapArea(a->GetScreenBounds(), b->GetScreenBounds()) >= kOverlapArea)
                faults.push_back(top.GetName() + " \"" + a->GetId() + "\": covers the button \"" +
                                 b->GetId() + "\" of " + under.GetName());
        }
    }
    return faults;
}
