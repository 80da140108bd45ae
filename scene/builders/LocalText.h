#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "SFormatArg.h"

class CKernel;

// Texts from the string tables filled with values, whole: never cut at a
// buffer's size and never used as a printf format (only %d, %s, %f and %%
// are filled, as the kernel's safe formatter does).
namespace PublicMethod {

std::string FormatPattern(const std::string& pattern, std::initializer_list<SFormatArg> args);
// The localised text of the key, filled.
std::string FormatLocal(CKernel* kernel, const std::string& key, std::initializer_list<SFormatArg> args);
// The localised text of the key with {0}, {1} ... replaced by the values.
std::string FillLocal(CKernel* kernel, const std::string& key, const std::vector<std::string>& values);

}  // namespace PublicMethod
