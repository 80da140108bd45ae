#pragma once

// The screen effects' abstract base.
class vEffectCB {
public:
    vEffectCB() = default;
    virtual ~vEffectCB() = default;
    vEffectCB(const vEffectCB&) = delete;
    vEffectCB& operator=(const vEffectCB&) = delete;
};
