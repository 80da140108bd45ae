#pragma once

// Forgiving readers over RapidJSON documents: a missing member, a member of
// another type or a record index out of range gives the caller's default.
//
// Include RapidJSON through this header. Its checks are routed to a counter
// with a log line instead of assert(): every access below is guarded by the
// matching Is* test, so a count above zero means a missing guard, never bad
// input, and a damaged file cannot abort the game.

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) ((x) ? static_cast<void>(0) : ::JsonReportFailedCheck(#x, __FILE__, __LINE__))
#endif

void JsonReportFailedCheck(const char* check, const char* file, int line);
// How many RapidJSON checks have failed so far in this process.
int JsonGetFailedCheckCount();

#include <rapidjson/document.h>

#include <vector>

// Parses a zero-terminated text into the document (not in place). When
// freeText is set the text is deleted with delete[] afterwards, whatever the
// outcome. False for a null text or a parse error; the document is null then.
bool JsonParseText(rapidjson::Document& document, const char* text, bool freeText);

// The named member of an object, or a shared null value when it is absent or
// the value is no object.
const rapidjson::Value& JsonFindMember(const rapidjson::Value& object, const char* name);

// Members of the root object.
int JsonGetInt(const rapidjson::Document& document, const char* name, int defaultValue);
// A 64-bit integer member's low 32 bits.
int JsonGetInt64(const rapidjson::Document& document, const char* name, int defaultValue);
const char* JsonGetString(const rapidjson::Document& document, const char* name, const char* defaultValue);

// The number of records when the root is an array, else 0.
int JsonGetArraySize(const rapidjson::Document& document);

// Record `index` of the root array, or the shared null value.
const rapidjson::Value& JsonGetItem(const rapidjson::Document& document, int index);
// The named member of record `index`, or the shared null value.
const rapidjson::Value& JsonGetItemMember(const rapidjson::Document& document, int index, const char* name);

// The readers of one value, with the conversions of the member readers below.
bool JsonValueBool(const rapidjson::Value& value, bool defaultValue);
int JsonValueInt(const rapidjson::Value& value, int defaultValue);
float JsonValueFloat(const rapidjson::Value& value, float defaultValue);
const char* JsonValueString(const rapidjson::Value& value, const char* defaultValue);
int JsonValueIntArray(const rapidjson::Value& array, std::vector<int>& values);
int JsonValueIntArrays(const rapidjson::Value& array, std::vector<std::vector<int>>& rows);
int JsonValueFloatArray(const rapidjson::Value& array, std::vector<float>& values);

// Members of record `index` of the root array. Strings returned belong to the
// document.
bool JsonGetItemBool(const rapidjson::Document& document, int index, const char* name, bool defaultValue);
// An int member, or a string member read with atoi.
int JsonGetItemInt(const rapidjson::Document& document, int index, const char* name, int defaultValue);
// A number member, integers included, or a string member read with atof.
float JsonGetItemFloat(const rapidjson::Document& document, int index, const char* name, float defaultValue);
const char* JsonGetItemString(const rapidjson::Document& document, int index, const char* name,
                              const char* defaultValue);

// The list readers clear the vector, fill it from an array member and return
// its size. Elements of the wrong kind are skipped.
int JsonGetItemIntArray(const rapidjson::Document& document, int index, const char* name,
                        std::vector<int>& values);
// Each nested array closes a row: its ints join the current row, which is
// then stored. Plain ints join the current row; one left at the end is stored.
int JsonGetItemIntArrays(const rapidjson::Document& document, int index, const char* name,
                         std::vector<std::vector<int>>& rows);
int JsonGetItemFloatArray(const rapidjson::Document& document, int index, const char* name,
                          std::vector<float>& values);
