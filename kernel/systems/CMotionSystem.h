#pragma once

#include <list>
#include <memory>
#include <string>

#include "IEntity.h"

class knText;

// The system "MotionSystem": the floating combat numbers over the battle
// map, and the particle manager's step and its first layer.
class CMotionSystem : public IEntity {
public:
    static constexpr int kInitialFreeMotions = 10;
    static constexpr const char* kFontName = "font_fight_num";

    // One floating number: design-unit position, the text parameter copied
    // into the shared text, scale, the delay before it shows, alpha and colour.
    struct SMotion {
        float x = 0.0f;
        float y = 0.0f;
        float textParam = 0.0f;
        float scale = 1.0f;
        float delay = 0.0f;
        float alpha = 1.0f;
        uint32_t colour = 0xFFFFFFFFu;
        std::string text;
    };

    // The live motions, the free ones for reuse and the one text they draw with.
    struct SMotionList {
        std::list<SMotion> live;
        std::list<SMotion> free;
        int freeCount = 0;
        std::unique_ptr<knText> text;
    };

private:
    std::unique_ptr<SMotionList> m_list;

public:
    CMotionSystem();
    ~CMotionSystem() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // The particles' step, then every live motion's; finished ones are freed.
    void OnUpdate(CKernel* kernel, float dt) override;
    // Particle layer 0, then the motions under the map's camera 1.
    void Render(CKernel* kernel) override;

    // Starts a floating number (a free motion is reused); nothing before Init.
    void AddMotion(float x, float y, const std::string& text, uint32_t colour, float scale, float delay,
                   float textParam = 0.0f);
    // A motion's step: false once it has finished.
    static bool StepMotion(SMotion& motion, float dt);

    const SMotionList* GetMotionList() const { return m_list.get(); }
};
