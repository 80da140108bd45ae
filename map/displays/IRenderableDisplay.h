#pragma once

// A display that the layers update and draw every frame.
class IRenderableDisplay {
public:
    virtual ~IRenderableDisplay() = default;

    // Whether the display may be drawn now.
    virtual bool IsVisible() const { return true; }
    // The key that orders displays when they are drawn.
    virtual int GetDrawOrder() const { return 0; }
    // One frame.
    virtual void Update(float dt) = 0;
    // At its own place.
    virtual void Draw() = 0;
    // At the given map point.
    virtual void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) = 0;
};
