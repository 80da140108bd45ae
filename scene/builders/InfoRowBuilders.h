#pragma once

#include <cstdint>
#include <string>

class CElement;

// Rows of the information lists: each adder appends one copy of the list's
// row template (a group repeater), shows the box of its kind, sizes the row
// and returns its height. The root is laid out first so that labels have
// measured their texts. A null list adds nothing and gives 0.
namespace PublicMethod {

// The row template's extra height of title rows.
inline constexpr float kTitleRowPadding = 10.0f;

float AddEmptyRow(CElement* list);
float AddLineRow(CElement* list);
float AddTextRow(CElement* root, CElement* list, const std::string& text, uint32_t colour);
float AddTitleRow(CElement* root, CElement* list, const std::string& key, uint32_t colour,
                  const std::string& font);
float AddInfusionTitleRow(CElement* root, CElement* list, const std::string& key, uint32_t colour,
                          const std::string& font);
float AddPropRow(CElement* root, CElement* list, const std::string& icon, const std::string& nameKey,
                 const std::string& value, uint32_t valueColour, bool arrow, float minHeight);
float AddEffectRow(CElement* root, CElement* list, const std::string& text, const std::string& baseCode,
                   const std::string& highlightCode, bool arrow, bool equipped);
float AddInfusionEffectRow(CElement* root, CElement* list, const std::string& text, int quality,
                           const std::string& baseCode, const std::string& highlightCode, bool arrow,
                           bool equipped);
float AddElementEffectRow(CElement* root, CElement* list, const std::string& text, int element,
                          const std::string& baseCode, const std::string& highlightCode, bool arrow);
float AddExtraRow(CElement* root, CElement* list, const std::string& text, const std::string& colourCode);
float AddColouredExtraRow(CElement* root, CElement* list, const std::string& text, uint32_t colour);
// Where a missing item comes from, in the list's "lbl_source_desc".
float AddSourceRow(CElement* root, CElement* list, const std::string& text);

// The shown text of an effect row: with both codes, placeholder 0 becomes
// "]" + highlight, 1 becomes "]" + base, all wrapped in base ... "]".
std::string ComposeEffectText(const std::string& text, const std::string& baseCode,
                              const std::string& highlightCode);

}  // namespace PublicMethod
