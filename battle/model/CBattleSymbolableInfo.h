#pragma once

#include <cstdint>

// Objects carrying marker bits. Bit 1 marks a faction's central area; bits 2
// and 4 choose the style of the key-area marker; events set and clear any.
class CBattleSymbolableInfo {
protected:
    int32_t m_symbol = 0;

public:
    int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(int32_t symbol) { m_symbol = symbol; }
    bool HasSymbol(int32_t mask) const { return (m_symbol & mask) != 0; }
};
