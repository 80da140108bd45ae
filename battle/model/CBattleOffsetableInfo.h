#pragma once

#include <algorithm>

// Objects drawn shifted inside their cell; each offset stays within -32..32.
class CBattleOffsetableInfo {
public:
    static constexpr int kMaxOffset = 32;

protected:
    int m_offsetX = 0;
    int m_offsetY = 0;

public:
    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
    void SetOffset(int x, int y) {
        m_offsetX = std::clamp(x, -kMaxOffset, kMaxOffset);
        m_offsetY = std::clamp(y, -kMaxOffset, kMaxOffset);
    }
};
