#include "ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "SceneHarness.h"
#include "image/knSysFontLabel.h"
#include "systems/CTextSystem.h"
#include "text/knText.h"
#include "widgets/CButton.h"
#include "widgets/CButtonBase.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CScrollViewer.h"

namespace {

// Half a design unit of slack for rounding in the layout.
constexpr float kSlack = 1.0f;
// A text may reach this share of its line height past its box, top or bottom
// (the font's line box is taller than its glyphs).
constexpr float kLineSlack = 0.35f;
// Buttons whose rectangles share less than this many square units do not overlap.
constexpr float kOverlapArea = 4.0f;
// Texts or pictures sharing this share of the smaller one print over each other.
constexpr float kOverprint = 0.3f;
// The least contrast of a text with what is drawn behind it.
constexpr float kMinContrast = 3.0f;
// A pixel whose channels moved less than this in sum when the text went is behind it.
constexpr int kTextPixel = 48;
// The share of a text's pixels, the strongest first, whose contrast is taken.
constexpr float kCoreShare = 0.2f;

// The title labels and their plates, of the windows and of the full-screen forms.
struct STitle {
    const char* plate;
    const char* label;
};
constexpr STitle kTitles[] = {
    {"inner_win_title", "lbl_window_title"},
    {"img_title_back", "lbl_title"},
};

struct SRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
};

SRect Of(const SGuiRect& r) { return {r.x, r.y, r.w, r.h}; }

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

// A picture faded out all the way draws nothing a player sees: a cross-fade
// leaves its spent frames in place at no opacity.
constexpr float kFadedOut = 0.02f;

float DrawnAlpha(const CElement* element) {
    float alpha = 1.0f;
    for (; element != nullptr; element = element->GetParent()) alpha *= element->GetAlpha();
    return alpha;
}

// Drawn through a canvas, which the check's own frames do not refresh.
bool OnCanvas(const CElement* element) {
    for (; element != nullptr; element = element->GetParent())
        if (element->IsToCanvas() || element->NeedsCanvas()) return true;
    return false;
}

// Nothing a player would see: empty or white space only.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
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
    static const std::regex kWord("[^\\s()\\[\\],.:;#]+");
    // An "[ICON#name]" tag draws the picture of that name, not its text.
    static const std::regex kIcon("\\[ICON#[^\\]]*\\]");
    const std::string shown = std::regex_replace(text, kIcon, " ");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), kWord); it != std::sregex_iterator(); ++it)
        if (LooksLikeKey(it->str())) return "the string key \"" + it->str() + "\"";
    return {};
}

// The rectangle the label's text is drawn in on the screen: its widest line
// across, all its lines down. The text is measured in layout units, the
// bounds are on the screen.
SRect TextRect(const CLabel& label) {
    const SGuiRect& bounds = label.GetScreenBounds();
    const knVec2 laid = label.GetArrangedSize();
    const float scale = laid.x > 0.0f ? bounds.w / laid.x : 1.0f;
    SRect rect;
    rect.w = label.GetTextWidth(true) * scale;
    rect.h = label.GetTextHeight() * scale;
    switch (label.GetHTextAlign()) {
        case CElement::kAlignLeft:
            rect.x = bounds.x;
            break;
        case CElement::kAlignRight:
            rect.x = bounds.x + bounds.w - rect.w;
            break;
        default:
            rect.x = bounds.x + (bounds.w - rect.w) * 0.5f;
            break;
    }
    switch (label.GetVTextAlign()) {
        case CElement::kAlignTop:
            rect.y = bounds.y;
            break;
        case CElement::kAlignBottom:
            rect.y = bounds.y + bounds.h - rect.h;
            break;
        default:
            rect.y = bounds.y + (bounds.h - rect.h) * 0.5f;
            break;
    }
    return rect;
}

std::string Span(float from, float to) {
    return std::to_string(static_cast<int>(std::lround(from))) + ".." +
           std::to_string(static_cast<int>(std::lround(to)));
}

std::string Box(const SRect& r) { return Span(r.x, r.Right()) + " x " + Span(r.y, r.Bottom()); }

// The part of a rect a scroll viewer above it lets show: text scrolled out of
// its viewport is cut off there and prints over nothing outside it.
SRect ShownPart(const CElement* element, SRect rect) {
    for (const CElement* at = element != nullptr ? element->GetParent() : nullptr; at != nullptr;
         at = at->GetParent()) {
        if (dynamic_cast<const CScrollViewer*>(at) == nullptr) continue;
        const SRect view = Of(at->GetScreenBounds());
        const float x = std::max(rect.x, view.x);
        const float y = std::max(rect.y, view.y);
        rect.w = std::max(0.0f, std::min(rect.Right(), view.Right()) - x);
        rect.h = std::max(0.0f, std::min(rect.Bottom(), view.Bottom()) - y);
        rect.x = x;
        rect.y = y;
    }
    return rect;
}

float OverlapArea(const SRect& a, const SRect& b) {
    const float w = std::min(a.Right(), b.Right()) - std::max(a.x, b.x);
    const float h = std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

float Linear(uint32_t channel) {
    const float c = static_cast<float>(channel & 0xFFu) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(uint32_t rgba) {
    return 0.2126f * Linear(rgba) + 0.7152f * Linear(rgba >> 8) + 0.0722f * Linear(rgba >> 16);
}

int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu));
    return sum;
}

// One drawn text of the screen: a label's, or a button's caption.
struct SText {
    const CElement* element = nullptr;
    std::string text;
    SRect rect;
    knText* glyphs = nullptr;
    knSysFontLabel* picture = nullptr;
    // Cut by a scroll viewer above it, and its whole size before the cut.
    bool cut = false;
    SRect whole;
};

// A caption of a shown button, or a label lying on one, that is disabled.
bool IsDisabledCaption(const SText& text) {
    for (const CElement* up = text.element; up != nullptr; up = up->GetParent())
        if (dynamic_cast<const CButtonBase*>(up) != nullptr) return !up->IsEnabled();
    return false;
}

class CChecker {
public:
    CChecker(CSceneHarness& harness, CSceneBase& scene) : m_harness(harness), m_scene(scene) {}

    // The shown buttons of the screen, found by the same walk.
    const std::vector<const CElement*>& Buttons() {
        if (CElement* form = m_scene.GetCurrentForm(); form != nullptr && IsShown(form)) Walk(form);
        return m_buttons;
    }

    std::vector<std::string> Run() {
        CElement* form = m_scene.GetCurrentForm();
        if (form == nullptr) {
            m_faults.push_back(m_scene.GetName() + ": has no form to show");
            return m_faults;
        }
        if (!IsShown(form)) return {};
        Walk(form);
        CheckBlankButtons();
        CheckTitles(form);
        CheckOverlaps();
        CheckOverprints();
        CheckPixels();
        return m_faults;
    }

private:
    CSceneHarness& m_harness;
    CSceneBase& m_scene;
    std::vector<std::string> m_faults;
    std::vector<const CElement*> m_buttons;
    std::vector<const CElement*> m_clickables;
    std::vector<SText> m_texts;
    std::vector<const CImage*> m_pictures;

    void Fault(const CElement& element, const std::string& what) {
        m_faults.push_back(m_scene.GetName() + " \"" + element.GetId() + "\": " + what);
    }

    std::string Translate(const std::string& key) const {
        CKernel* kernel = m_harness.GetKernel();
        CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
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
        const auto* push = dynamic_cast<const GUI::CButton*>(&element);
        if (push == nullptr) return;
        if (element.IsEnabled()) m_clickables.push_back(&element);
        const std::string& key = push->GetText();
        if (!key.empty() && LooksLikeKey(key) && Translate(key) == key)
            Fault(element, "the caption shows the string key \"" + key + "\"");
        const knText* caption = push->GetCaption();
        if (caption != nullptr && !caption->GetGlyphs().empty() && !OnCanvas(&element)) {
            SText text;
            text.element = &element;
            text.text = Translate(key);
            // A caption is centred on its button.
            const float w = caption->GetLineWidth(0, true);
            const float h = caption->GetHeight();
            text.rect = {bounds.x + (bounds.w - w) * 0.5f, bounds.y + (bounds.h - h) * 0.5f, w, h};
            text.glyphs = const_cast<knText*>(caption);
            m_texts.push_back(text);
        }
    }

    void CheckLabel(const CLabel& label) {
        const std::string& text = label.GetText();
        if (IsBlank(text)) return;
        const std::string raw = RawText(text);
        if (!raw.empty()) Fault(label, "shows " + raw + " (\"" + text + "\")");
        const SRect own = Of(label.GetScreenBounds());
        if (own.w <= 0.0f || own.h <= 0.0f || label.IsCulled()) return;
        const SRect drawn = TextRect(label);
        const float line = label.GetTextObject() != nullptr
                               ? static_cast<float>(label.GetTextObject()->GetLineHeight()) * kLineSlack
                               : drawn.h * kLineSlack;
        const bool across = drawn.x < own.x - kSlack || drawn.Right() > own.Right() + kSlack;
        const bool down = drawn.y < own.y - line - kSlack || drawn.Bottom() > own.Bottom() + line + kSlack;
        if (across || down)
            Fault(label, std::string("its ") + (label.IsBreakWords() ? "wrapped " : "") + "text \"" + text +
                             "\" runs past its own box " + (across ? "across" : "down") + " (" + Box(drawn) +
                             " in " + Box(own) + ")");
        else if (const CElement* parent = label.GetParent(); parent != nullptr) {
            const SRect box = Of(parent->GetScreenBounds());
            if (box.w > 0.0f && box.h > 0.0f &&
                (drawn.x < box.x - kSlack || drawn.Right() > box.Right() + kSlack ||
                 drawn.y < box.y - line - kSlack || drawn.Bottom() > box.Bottom() + line + kSlack))
                Fault(label, "its text \"" + text + "\" runs outside its panel \"" + parent->GetId() + "\" (" +
                                 Box(drawn) + " in " + Box(box) + ")");
        }
        if (OnCanvas(&label)) return;
        SText entry;
        entry.element = &label;
        entry.text = text;
        entry.rect = ShownPart(&label, drawn);
        entry.cut = entry.rect.w < drawn.w || entry.rect.h < drawn.h;
        entry.whole = drawn;
        entry.glyphs = const_cast<knText*>(label.GetTextObject());
        entry.picture = const_cast<knSysFontLabel*>(label.GetSystemText());
        m_texts.push_back(entry);
    }

    void CheckImage(const CImage& image) {
        const std::string& name = image.GetSourceName();
        const SGuiRect& bounds = image.GetScreenBounds();
        if (image.IsLoading() || bounds.w <= 0.0f || bounds.h <= 0.0f || DrawnAlpha(&image) < kFadedOut) return;
        const bool drawn = image.GetSprite() != nullptr || image.GetTexture() != nullptr;
        if (!name.empty() && !drawn) Fault(image, "the picture \"" + name + "\" is missing");
        else if (name.empty() && !drawn) Fault(image, "a shown picture that draws nothing");
        else m_pictures.push_back(&image);
    }

    // A clickable button shows a caption or a picture: its own image, or a
    // text or picture of the screen lying on it.
    void CheckBlankButtons() {
        for (const CElement* element : m_clickables) {
            const auto* button = static_cast<const GUI::CButton*>(element);
            const knText* caption = button->GetCaption();
            if (caption != nullptr && !caption->GetGlyphs().empty()) continue;
            if (button->GetImage(0) != nullptr || button->HasShape()) continue;
            const SRect box = Of(element->GetScreenBounds());
            // Scrolled out of its viewer: nothing of it shows, nor of what lies on it.
            const SRect shown = ShownPart(element, box);
            if (shown.w < kSlack || shown.h < kSlack) continue;
            const auto onIt = [&box](const SRect& r) {
                const float cx = r.x + r.w * 0.5f;
                const float cy = r.y + r.h * 0.5f;
                return cx >= box.x && cx <= box.Right() && cy >= box.y && cy <= box.Bottom() &&
                       r.w * r.h <= box.w * box.h * 1.5f;
            };
            const bool shows =
                std::any_of(m_texts.begin(), m_texts.end(), [&](const SText& t) { return onIt(t.rect); }) ||
                std::any_of(m_pictures.begin(), m_pictures.end(),
                            [&](const CImage* p) { return onIt(Of(p->GetScreenBounds())); });
            if (!shows) Fault(*element, "a shown, enabled button with no caption and no picture");
        }
    }

    void CheckTitles(const CElement* form) {
        for (const STitle& title : kTitles) {
            const CElement* plate = form->FindElement(title.plate);
            const auto* label = dynamic_cast<const CLabel*>(form->FindElement(title.label));
            if (plate == nullptr || label == nullptr || !IsShown(label) || IsBlank(label->GetText())) continue;
            const SRect box = Of(plate->GetScreenBounds());
            const SRect text = TextRect(*label);
            const float middle = text.y + text.h * 0.5f;
            if (!IsShown(plate) || text.x < box.x - kSlack || text.Right() > box.Right() + kSlack ||
                middle < box.y || middle > box.Bottom())
                Fault(*label, "the title \"" + label->GetText() + "\" lies outside its plate \"" + title.plate +
                                  "\" (" + Box(text) + " on " + Box(box) + ")");
        }
    }

    void CheckOverlaps() {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            for (size_t j = i + 1; j < m_buttons.size(); ++j) {
                const CElement* a = m_buttons[i];
                const CElement* b = m_buttons[j];
                if (IsInside(a, b) || IsInside(b, a)) continue;
                // A button scrolled out of its viewer is neither drawn nor touched there.
                if (OverlapArea(ShownPart(a, Of(a->GetScreenBounds())), ShownPart(b, Of(b->GetScreenBounds()))) >=
                    kOverlapArea)
                    Fault(*a, "overlaps the button \"" + b->GetId() + "\"");
            }
        }
    }

    // Texts over texts, and one picture drawn again in its own place.
    void CheckOverprints() {
        for (size_t i = 0; i < m_texts.size(); ++i) {
            for (size_t j = i + 1; j < m_texts.size(); ++j) {
                const SText& a = m_texts[i];
                const SText& b = m_texts[j];
                const float smaller = std::min(a.rect.w * a.rect.h, b.rect.w * b.rect.h);
                if (smaller > 0.0f && OverlapArea(a.rect, b.rect) > smaller * kOverprint)
                    Fault(*a.element, "its text \"" + a.text + "\" prints over \"" + b.text + "\" of \"" +
                                          b.element->GetId() + "\"");
            }
        }
        for (size_t i = 0; i < m_pictures.size(); ++i) {
            for (size_t j = i + 1; j < m_pictures.size(); ++j) {
                const CImage* a = m_pictures[i];
                const CImage* b = m_pictures[j];
                if (a->GetSourceName().empty() || a->GetSourceName() != b->GetSourceName()) continue;
                const SRect ra = Of(a->GetScreenBounds());
                const SRect rb = Of(b->GetScreenBounds());
                const float smaller = std::min(ra.w * ra.h, rb.w * rb.h);
                if (smaller > 0.0f && OverlapArea(ra, rb) > smaller * kOverprint)
                    Fault(*a, "the picture \"" + a->GetSourceName() + "\" is drawn again over itself by \"" +
                                  b->GetId() + "\" (" + Box(ra) + " and " + Box(rb) + ")");
            }
        }
    }

    // Each text as the device drew it: the frame once as is and once with
    // the texts left out tells its pixels and what lies behind them.
    void CheckPixels() {
        if (!m_harness.HasDevice() || m_texts.empty()) return;
        const CSceneHarness::SPicture with = m_harness.Screenshot();
        std::vector<uint32_t> colours;
        for (const SText& text : m_texts) {
            if (text.glyphs != nullptr) {
                colours.push_back(text.glyphs->GetColor());
                text.glyphs->SetAlpha(0.0f);
            } else if (text.picture != nullptr) {
                colours.push_back(text.picture->GetColor());
                text.picture->SetAlpha(0.0f);
            } else {
                colours.push_back(0);
            }
        }
        const CSceneHarness::SPicture without = m_harness.Screenshot();
        for (size_t i = 0; i < m_texts.size(); ++i) {
            if (m_texts[i].glyphs != nullptr) m_texts[i].glyphs->SetColor(colours[i]);
            if (m_texts[i].picture != nullptr) m_texts[i].picture->SetColor(colours[i]);
        }
        if (with.width == 0 || without.width != with.width) return;
        // The GUI's screen units to the picture's pixels.
        const CGuiManager* gui = CGuiManager::GetInstance();
        const float units = gui->GetScreenDesignSize().x * CGuiManager::GetContentScale();
        const float k = units > 0.0f ? static_cast<float>(with.width) / units : 1.0f;
        for (const SText& text : m_texts) {
            if (text.glyphs == nullptr && text.picture == nullptr) continue;
            // Scrolled out of its viewer but for a sliver thinner than a unit:
            // no glyph of it can show there.
            if (text.cut && (text.rect.w < kSlack || text.rect.h < kSlack)) continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(text.rect.x * k)));
            const int y0 = std::max(0, static_cast<int>(std::floor(text.rect.y * k)));
            const int x1 = std::min(with.width, static_cast<int>(std::ceil(text.rect.Right() * k)));
            const int y1 = std::min(with.height, static_cast<int>(std::ceil(text.rect.Bottom() * k)));
            if (x1 <= x0 || y1 <= y0) continue;
            std::vector<float> ratios;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = with.At(x, y);
                    const uint32_t b = without.At(x, y);
                    if (Distance(a, b) >= kTextPixel) ratios.push_back(ContrastRatio(a, b));
                }
            }
            if (ratios.empty()) {
                // Less than half of it in its viewer: its glyphs may all lie past the edge.
                if (text.cut && (text.rect.w < text.whole.w * 0.5f || text.rect.h < text.whole.h * 0.5f))
                    continue;
                Fault(*text.element, "its text \"" + text.text + "\" draws no pixel a player can see");
                continue;
            }
            // The glyphs' cores, not their soft edges.
            std::sort(ratios.begin(), ratios.end(), std::greater<float>());
            const size_t core = std::max<size_t>(1, static_cast<size_t>(ratios.size() * kCoreShare));
            const float ratio = ratios[core - 1];
            // The common rule asks no contrast of an inactive control: a
            // disabled button's caption need only show.
            if (ratio < kMinContrast && !IsDisabledCaption(text)) {
                char figure[16];
                std::snprintf(figure, sizeof figure, "%.1f", ratio);
                Fault(*text.element, "its text \"" + text.text + "\" stands " + figure +
                                         ":1 against what is drawn behind it (at least 3:1)");
            }
        }
    }
};

}  // namespace

float ContrastRatio(uint32_t a, uint32_t b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> CheckScreen(CSceneHarness& harness, CSceneBase& scene) {
    return CChecker(harness, scene).Run();
}

std::vector<std::string> CheckButtonsApart(CSceneHarness& harness, CSceneBase& top, CSceneBase& under) {
    CChecker above(harness, top);
    CChecker below(harness, under);
    std::vector<std::string> faults;
    for (const CElement* a : above.Buttons()) {
        for (const CElement* b : below.Buttons()) {
            if (OverlapArea(Of(a->GetScreenBounds()), Of(b->GetScreenBounds())) >= kOverlapArea)
                faults.push_back(top.GetName() + " \"" + a->GetId() + "\": covers the button \"" +
                                 b->GetId() + "\" of " + under.GetName());
        }
    }
    return faults;
}
