#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A display that shows floating hit prompts: each waits its delay, travels
// its distance in one second of game time and fades out in half a second.
class IFightableDisplay {
public:
    struct SHit {
        std::string text;
        // An image shown with the text; may be empty.
        std::string icon;
        // Packed as the caller gave it.
        int32_t colour = 0;
        float delay = 0.0f;
        float offset = 0.0f;
        float alpha = 1.0f;
        // Signed.
        float distance = 0.0f;
    };

protected:
    std::vector<SHit> m_hits;

    virtual void OnHitAdding() {}
    virtual void OnHitsRemoved() {}

public:
    virtual ~IFightableDisplay() = default;

    // Advances the prompts by dt scaled by the game speed.
    virtual void UpdateHits(float dt);
    void AddHit(const std::string& text, int32_t colour, const std::string& icon, float delay,
                float distance);
    const std::vector<SHit>& GetHits() const { return m_hits; }
};
