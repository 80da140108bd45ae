/*
 * Turns an alignment word of a layout attribute into the element's constant.
 */
#pragma once

#include <cstdint>

#include "CElement.h"
#include "util/StringUtils.h"

// The alignment words of the stack groups' layout attributes.
namespace stackalign {

struct SWord {
    const char* name;
    int32_t value;
};

inline constexpr SWord kHorizontal[] = {
    {"left", CElement::kAlignLeft}, {"center", CElement::kAlignCenter}, {"right", CElement::kAlignRight}};
// The same word "center" stands for a different constant on this axis, hence two tables.
inline constexpr SWord kVertical[] = {
    {"top", CElement::kAlignTop}, {"center", CElement::kAlignMiddle}, {"bottom", CElement::kAlignBottom}};

// Compares without regard to case; an unknown word gives the fallback.
template <size_t N>
int32_t Read(const SWord (&words)[N], const char* text, int32_t fallback) {
    for (const SWord& word : words) {
        if (StrEqualNoCase(word.name, text)) return word.value;
    }
    return fallback;
}

}  // namespace stackalign
