/*
 * Appends rows to an information list and sizes each one to its content. An adder takes a new row
 * from the group repeater, shows the box or label of its kind, fills it, runs the layout and only
 * then reads the height that it sets and returns. The public functions are thin wrappers that
 * choose a label, colour or icon prefix for the shared helpers. Effect rows also pass through
 * ComposeEffectText, which weaves colour codes into the text. Callers can add up the returned
 * heights, as a row that could not be built counts 0.
 */
#include "builders/InfoRowBuilders.h"

#include <algorithm>

#include "builders/BuilderTools.h"
#include "controls/CGroupRepeater.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CLabel.h"

namespace PublicMethod {

namespace {

// The two repeater classes are tried in turn. A null list fails both casts and gives null, which
// is how the adders cope with a missing list.
CElement* AddRow(CElement* list) {
    if (auto* vertical = dynamic_cast<CVGroupRepeater*>(list)) return vertical->AddItem();
    if (auto* horizontal = dynamic_cast<CHGroupRepeater*>(list)) return horizontal->AddItem();
    return nullptr;
}

// Lays out from the root when there is one, and falls back to the list alone so that heights can
// still be measured without it.
void LayOut(CElement* root, CElement* list) {
    if (root != nullptr) {
        root->DoLayout();
    } else if (list != nullptr) {
        list->DoLayout();
    }
}

// Anything that is not a CLabel, null included, measures 0, so callers need no check of their own.
float TextHeight(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextHeight() : 0.0f;
}

// Shows the box and gives the row its laid-out height.
float AddBoxRow(CElement* list, const char* box) {
    CElement* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* shown = FindChild(row, box);
    if (shown == nullptr) return 0.0f;
    shown->SetVisible(true);
    // The box must be visible and laid out before its arranged size is read, and the row takes its
    // height only afterwards.
    list->DoLayout();
    const float height = shown->GetArrangedSize().y;
    row->SetHeight(height);
    return height;
}

// A label row whose height is the label's text height.
float AddLabelRow(CElement* root, CElement* list, const char* labelName, const std::string& text,
                  const uint32_t* colour) {
    CElement* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* label = FindChild(row, labelName);
    if (label == nullptr) return 0.0f;
    label->SetVisible(true);
    if (colour != nullptr) label->SetColor(*colour);
    SetRawText(label, text);
    // The text height is valid only after this layout, so text and colour must be set before it
    // and the row height after it.
    LayOut(root, list);
    const float height = TextHeight(label);
    row->SetHeight(height);
    return height;
}

// Shared by the plain and the infusion title, which differ only in the info button. The box and
// the row get the same height.
float AddTitle(CElement* root, CElement* list, const std::string& key, uint32_t colour,
               const std::string& font, bool infusion) {
    CElement* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* box = FindChild(row, "gbox_title");
    if (box == nullptr) return 0.0f;
    box->SetVisible(true);
    CElement* label = FindChild(box, "lbl_title_desc");
    if (label != nullptr) {
        // An empty font name keeps the template's font. The font is set before the layout because
        // it changes the measured height.
        if (!font.empty()) label->SetFont(font);
        label->SetColor(colour);
        SetTextKey(label, key);
    }
    if (infusion) SetVisibleOf(box, "btn_infusion_prop_info", true);
    LayOut(root, list);
    // A text 24 high gives a row of 34. Without a label the row is just the padding.
    const float height = TextHeight(label) + kTitleRowPadding;
    box->SetHeight(height);
    row->SetHeight(height);
    return height;
}

float AddEffect(CElement* root, CElement* list, const std::string& shown, bool arrow, bool equipped) {
    CElement* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* label = FindChild(row, "lbl_effect_desc");
    if (label == nullptr) return 0.0f;
    label->SetVisible(true);
    SetRawText(label, shown);
    // The arrow is set either way, while the equipped mark is only ever switched on, so its hidden
    // state has to come from the row template.
    SetVisibleOf(row, "gbox_arrow_up", arrow);
    if (equipped) SetVisibleOf(row, "lbl_equipped", true);
    LayOut(root, list);
    const float height = TextHeight(label);
    row->SetHeight(height);
    return height;
}

}  // namespace

// With base B and highlight H, a text made of "Deals", placeholder 0, "5", placeholder 1 and
// "damage" becomes B, "Deals", "]", H, "5", "]", B, "damage", "]". Each placeholder closes the
// running colour before opening the next, and the last bracket closes the final one.
std::string ComposeEffectText(const std::string& text, const std::string& baseCode,
                              const std::string& highlightCode) {
    // With either code missing the text is returned as it is, placeholders included.
    if (baseCode.empty() || highlightCode.empty()) return text;
    CVarSet args;
    // The order of these two calls fixes the numbering: highlight is argument 0 and base is
    // argument 1.
    CVarSet::AddString(args, ("]" + highlightCode).c_str());
    CVarSet::AddString(args, ("]" + baseCode).c_str());
    return baseCode + FormatWithArgs(text.c_str(), args) + "]";
}

float AddEmptyRow(CElement* list) { return AddBoxRow(list, "gbox_empty"); }

float AddLineRow(CElement* list) { return AddBoxRow(list, "gbox_line"); }

float AddTextRow(CElement* root, CElement* list, const std::string& text, uint32_t colour) {
    return AddLabelRow(root, list, "lbl_effect_desc", text, &colour);
}

float AddTitleRow(CElement* root, CElement* list, const std::string& key, uint32_t colour,
                  const std::string& font) {
    return AddTitle(root, list, key, colour, font, false);
}

float AddInfusionTitleRow(CElement* root, CElement* list, const std::string& key, uint32_t colour,
                          const std::string& font) {
    return AddTitle(root, list, key, colour, font, true);
}

// The row is as high as the name text but not lower than minHeight: a name 24 high with a minimum
// of 30 gives 30. The value's height is not counted, so a value that wraps further than the name
// does not stretch the row.
float AddPropRow(CElement* root, CElement* list, const std::string& icon, const std::string& nameKey,
                 const std::string& value, uint32_t valueColour, bool arrow, float minHeight) {
    CElement* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* box = FindChild(row, "gbox_prop");
    if (box == nullptr) return 0.0f;
    box->SetVisible(true);
    SetImageOf(box, "img_prop_icon", icon);
    // A row without an icon (a rune's buff) shows no empty picture.
    SetVisibleOf(box, "img_prop_icon", !icon.empty());
    CElement* name = FindChild(box, "lbl_prop_name");
    SetTextKey(name, nameKey);
    if (CElement* shown = FindChild(box, "lbl_prop_value")) {
        shown->SetColor(valueColour);
        SetRawText(shown, value);
    }
    SetVisibleOf(row, "gbox_arrow_up", arrow);
    LayOut(root, list);
    const float height = std::max(minHeight, TextHeight(name));
    box->SetHeight(height);
    row->SetHeight(height);
    return height;
}

float AddEffectRow(CElement* root, CElement* list, const std::string& text, const std::string& baseCode,
                   const std::string& highlightCode, bool arrow, bool equipped) {
    return AddEffect(root, list, ComposeEffectText(text, baseCode, highlightCode), arrow, equipped);
}

float AddInfusionEffectRow(CElement* root, CElement* list, const std::string& text, int quality,
                           const std::string& baseCode, const std::string& highlightCode, bool arrow,
                           bool equipped) {
    // The icon tag stands in front of the composed text, outside its colour span. Quality 3 gives
    // "[ICON#infusion_quality_3]", and 0 or less gives no icon.
    const std::string icon = quality > 0 ? Format("[ICON#infusion_quality_%d]", quality) : std::string();
    return AddEffect(root, list, icon + ComposeEffectText(text, baseCode, highlightCode), arrow, equipped);
}

// The element icon is added for whatever number is passed, without the lower limit that the
// infusion row has.
float AddElementEffectRow(CElement* root, CElement* list, const std::string& text, int element,
                          const std::string& baseCode, const std::string& highlightCode, bool arrow) {
    return AddEffect(root, list,
                     Format("[ICON#element_%d]", element) + ComposeEffectText(text, baseCode, highlightCode),
                     arrow, false);
}

float AddExtraRow(CElement* root, CElement* list, const std::string& text, const std::string& colourCode) {
    // colourCode must open a colour span, because the bracket added at the end closes it.
    return AddLabelRow(root, list, "lbl_extra_desc", colourCode + text + "]", nullptr);
}

float AddColouredExtraRow(CElement* root, CElement* list, const std::string& text, uint32_t colour) {
    return AddLabelRow(root, list, "lbl_extra_desc", text, &colour);
}

float AddSourceRow(CElement* root, CElement* list, const std::string& text) {
    return AddLabelRow(root, list, "lbl_source_desc", text, nullptr);
}

}  // namespace PublicMethod
