#pragma once

// Text formatting and string helpers used all over the game.
//
// The formatting helpers return texts in shared static buffers that live until
// the next call of a helper writing the same buffer; a caller that needs the
// text longer copies it. Not for concurrent use: call them from the main thread.
//
// StrFormat, StrFormatTo and StrFormatString take printf formats written in code.
// Never hand them a text read from data as the format; texts from data go through
// ReplacePlaceholders / FormatWithArgs, which treat them as plain text.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class IVarSet;

// ---- Formatting ----

// Formats into the shared 512-byte buffer; results are cut at 511 characters.
const char* StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into the caller's buffer: at most size - 1 characters, always terminated.
char* StrFormatTo(char* destination, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Formats into a new string of at most 65535 characters; empty for a null format
// or when formatting keeps failing.
std::string StrFormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%d", or "+%d" when withSign is set and the value is above 0.
const char* FormatInt(int value, bool withSign);
// "%0.2f", or "+%0.2f" when withSign is set and the value is above 0.
const char* FormatFloat(float value, bool withSign);
// "mm:ss" below an hour, "hh:mm:ss" from an hour on.
const char* FormatClock(int seconds);
// Local time as "YYYY-MM-DD hh:mm", returned in the StrFormat buffer.
const char* FormatDateTime(int64_t unixSeconds);
void SplitSeconds(int seconds, int& hours, int& minutes, int& secondsOut);
// 1 for Monday to 7 for Sunday, on UTC days.
int DayOfWeek(int64_t unixSeconds);
int DaysSinceEpoch(int64_t unixSeconds);
// Wall-clock milliseconds since the program started.
int64_t ElapsedMillis();

// ---- Numbered placeholders "{0}", "{1}", ... ----

// Int items become "%d", float items "%0.2f", string items stay as they are; other
// items are skipped and take no number. The texts then fill the placeholders.
const char* FormatWithArgs(const char* text, const IVarSet& args);
// Replaces every "{i}" by values[i]; keys without a value stay.
const char* ReplacePlaceholders(const char* text, const std::vector<std::string>& values);
// As above for the keys first..last (inclusive): key first + k receives item/value k.
const char* FormatWithArgRange(const char* text, int first, int last, const IVarSet& args);
const char* ReplacePlaceholderRange(const char* text, int first, int last,
                                    const std::vector<std::string>& values);

// ---- Text to value ----

int AtoiDefault(const char* text, int defaultValue);
float AtofDefault(const char* text, float defaultValue);
const char* StrOrDefault(const char* text, const char* defaultValue);
// True exactly when the text is "true" in any case.
bool ParseBoolDefault(const char* text, bool defaultValue);
bool StrEqual(const char* a, const char* b);
bool StrEqualNoCase(const char* a, const char* b);
// The IVarSet type code a text reads as: bool, int, float or string.
int InferVarType(const char* text);
// "RRGGBB" (alpha 255) or "RRGGBBAA" into a colour packed with the bytes r, g, b, a
// in memory order. Missing components are 0.
uint32_t ParseHexColor(const char* text, bool withAlpha);

// ---- Lists ----
// Split with strtok semantics: every character of delimiters separates and empty
// fields vanish. Int lists take at most 255 characters of text, string lists 4095;
// longer texts are cut. The vector forms append without clearing.

int ParseIntArray(const char* text, const char* delimiters, int* array, int max);
int ParseIntVector(const char* text, const char* delimiters, std::vector<int>& values);
int ParseStringArray(const char* text, const char* delimiters, std::string* array, int max);
int ParseStringVector(const char* text, const char* delimiters, std::vector<std::string>& values);
// The values in ascending order with the separator between them.
std::string JoinIntSet(const std::set<int>& values, const char* separator);

// ---- Strings ----

void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// Strips leading and trailing blanks and tabs (nothing else).
std::string TrimSpaces(const std::string& text);
// Splits at the last backslash (or, with none, the last "/") and the last ".".
// The directory keeps its separator. Null outputs are skipped; the directory and the
// extension are left untouched when the path has no separator or no point.
void SplitPath(const std::string& path, std::string* directory, std::string* name, std::string* extension);
// Decodes one- to three-byte UTF-8 sequences into the zero-filled output of size
// bytes, stopping at the end, at a four-byte lead or a stray continuation byte.
// The output always keeps a terminating zero unit.
char16_t* Utf8ToUtf16(const char* text, char16_t* output, size_t size);
