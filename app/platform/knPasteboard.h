#pragma once

#include <functional>
#include <string>

// The general pasteboard. With a window the host installs a writer (the
// desktop clipboard); without one the text is kept in the process.

// When length is at least 1 the text (at most length bytes of it; null is an
// empty text) becomes the pasteboard's string. Answers the length.
int CopyToPasteboard(const char* text, int& length);
// The pasteboard's string as this process last set it.
std::string GetPasteboardText();
void SetPasteboardWriter(std::function<void(const std::string&)> writer);
