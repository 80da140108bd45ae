/*
 * Keeps one process-wide keyboard pointer, which it does not own.
 */
#include "input/IKeyboard.h"

namespace {
IKeyboard* g_keyboard = nullptr;
}

void SetPlatformKeyboard(IKeyboard* keyboard) { g_keyboard = keyboard; }

IKeyboard* GetPlatformKeyboard() { return g_keyboard; }
