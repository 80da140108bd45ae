#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/knRef.h"
#include "graphics/knMtx32.h"
#include "graphics/knVertex.h"
#include "spine/runtime/SkeletonClipping.h"
#include "spine/runtime/SpineTypes.h"

class knTexture;

namespace spine {

class AnimationState;
class Skeleton;
class SkeletonCache;
class Skin;
class SpinSkeletonData;

// One animated skeleton figure: plays animations by name, advances them by
// the frame time and draws its attachments as textured triangles through the
// graphics device. Made only by SkeletonCache::CreateDrawable; one made
// asynchronously exists before its data, so every setter remembers its value
// until the data arrives and is applied then.
class SkeletonDrawable {
public:
    struct Tint {
        uint8_t r = 255;
        uint8_t g = 255;
        uint8_t b = 255;
        uint8_t a = 255;
    };

private:
    template <class T>
    struct Remembered {
        bool set = false;
        T value{};
        void Keep(const T& v) {
            set = true;
            value = v;
        }
    };
    struct RememberedAnimation {
        bool set = false;
        bool timed = false;
        std::string name;
        bool loop = false;
        float timeScale = 1.0f;
    };

    float m_savedTimeScale = 1.0f;
    int m_plainProgram = 0;
    int m_twoColourProgram = 0;
    // Multiply slots: programs that premultiply the straight-alpha colour.
    int m_multiplyPlainProgram = 0;
    int m_multiplyTwoColourProgram = 0;
    bool m_multiplyLoaded = false;
    knRefPtr<SpinSkeletonData> m_data;
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
    Remembered<float> m_scaleX;
    Remembered<float> m_scaleY;
    Remembered<bool> m_loop;
    Remembered<std::string> m_skin;
    RememberedAnimation m_animation;
    Remembered<float> m_defaultMix;
    Remembered<float> m_alpha;
    std::string m_lastAnimation;
    std::vector<float> m_worldVertices;
    SkeletonClipping m_clipping;
    bool m_ready = false;
    bool m_updated = false;

    // The shared vertex buffers of all drawables.
    struct Buffers {
        std::vector<knVertex> plain;
        std::vector<knVertexTwoColour> twoColour;
        int plainCount = 0;
        int twoColourCount = 0;
    };
    static Buffers s_buffers;
    static std::vector<uint16_t> s_quadIndices;

    friend class SkeletonCache;
    SkeletonDrawable();
    // Attaches the skeleton data (taking the caller's reference) and applies
    // what was remembered.
    void init(knRefPtr<SpinSkeletonData> data);

    // The animation name, with a trailing "?" standing for a random
    // animation beginning with what precedes it; empty when none matches.
    std::string ResolveName(const std::string& name) const;
    template <class VertexFunction>
    void Draw(float z, const VertexFunction& place);
    void FlushPending(bool twoColour, int blendMode, knTexture* texture);

public:
    float timeScale = 1.0f;
    Tint tint;
    // The atlas pages carry premultiplied colour (blended as such).
    bool premultipliedAlpha = false;

    ~SkeletonDrawable();
    SkeletonDrawable(const SkeletonDrawable&) = delete;
    SkeletonDrawable& operator=(const SkeletonDrawable&) = delete;

    // The shared drawing buffers: made at kernel start, freed at shut-down.
    static void PrepareBuffers();
    static void FreeBuffers();

    void setAnimation(const std::string& name, bool loop);
    void setAnimationWithTimeScale(const std::string& name, bool loop, float animationTimeScale);
    void setSkin(const std::string& name);
    void setSkinObject(Skin* skin);
    void setScaleX(float x);
    void setScaleY(float y);
    void setLoop(bool loop);
    void setDefaultMix(float seconds);
    void setAlpha(float alpha);
    float getAnimationTime() const;
    void update(float dt);
    void stop();
    void resetToFirstFrame();
    // 5 glow, 2 grey, anything else the normal programs.
    void selectShader(int mode);
    // Each vertex scaled by scale, turned by rotation (radians), moved by (x, y); depth z.
    void render(float x, float y, float z, float scale, float rotation);
    // Each vertex moved by (x, y), then transformed by the matrix; depth 0.
    void render(float x, float y, const knMtx32& matrix);
    void NoOpBoolSetter(bool) {}

    bool isReady() const { return m_ready; }
    bool isUpdated() const { return m_updated; }
    Skeleton* getSkeleton() const { return m_skeleton.get(); }
    AnimationState* getAnimationState() const { return m_state.get(); }
    SpinSkeletonData* getSkeletonData() const { return m_data.Get(); }
    const std::string& getLastAnimationName() const { return m_lastAnimation; }
    int getPlainProgram() const { return m_plainProgram; }
    int getTwoColourProgram() const { return m_twoColourProgram; }
};

}  // namespace spine
