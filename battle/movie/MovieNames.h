#pragma once

#include <cstdint>
#include <span>
#include <string>

// The small keyword tables of movie actions: each value is its position or
// its state number; text that matches no entry gives 0.

// Animation states by name ("Wait" 10 ... "Pause" 90); "None" for others.
int FindAnimationState(const std::string& name);
const char* GetAnimationName(int state);

// Legion facings "RightUp" 0, "LeftUp" 1, "RightDown" 2, "LeftDown" 3.
int FindLegionDir(const std::string& name);
const char* GetLegionDirName(int dir);

// Index of the text in a three-word table, compared exactly; 0 when absent.
int FindKeyword(std::span<const char* const> words, const std::string& text);

// "%g" and "%f" of a float.
std::string FormatG(float value);
std::string FormatF(float value);

// A colour "r,g,b,a" packed with the bytes r, g, b, a in memory order.
uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
std::string FormatColor(uint32_t color);
