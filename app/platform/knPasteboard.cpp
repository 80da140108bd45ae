#include "platform/knPasteboard.h"

#include <cstring>

namespace {
std::string g_text;
std::function<void(const std::string&)> g_writer;
}  // namespace

int CopyToPasteboard(const char* text, int& length) {
    if (length < 1) return length;
    // Bounded: the text need not be terminated within the given length.
    const size_t size = text != nullptr ? strnlen(text, static_cast<size_t>(length)) : 0;
    g_text.assign(text != nullptr ? text : "", size);
    if (g_writer) g_writer(g_text);
    return length;
}

std::string GetPasteboardText() { return g_text; }

void SetPasteboardWriter(std::function<void(const std::string&)> writer) { g_writer = std::move(writer); }
