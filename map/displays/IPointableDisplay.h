#pragma once

// A display with a map point: height above the ground, map Y, map X.
class IPointableDisplay {
protected:
    float m_point[3] = {0.0f, 0.0f, 0.0f};

public:
    virtual ~IPointableDisplay() = default;

    // After the point moved, so that attached effects can follow.
    virtual void OnPointChanged() {}

    // Moves the point and tells OnPointChanged.
    void SetPoint(float height, float mapY, float mapX) {
        m_point[0] = height;
        m_point[1] = mapY;
        m_point[2] = mapX;
        OnPointChanged();
    }
    float GetHeight() const { return m_point[0]; }
    float GetMapY() const { return m_point[1]; }
    float GetMapX() const { return m_point[2]; }
};
