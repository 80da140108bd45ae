#pragma once

#include "spine/runtime/SpineExtension.h"

namespace spine {

// The runtime's default extension in this program: files come through the
// engine's file utilities (bundle search paths), memory from malloc.
class KorvanixExtension : public DefaultSpineExtension {
public:
    char* ReadFile(const String& path, int* length) override;
};

}  // namespace spine
