#pragma once

class CKernel;
class CWeatherSystem;

// One kind of precipitation: its fades in and out, its sound, its ground
// effect and how it draws. The weather system makes each kind once.
class vWeatherSubSystem {
public:
    // The process-wide fade durations in seconds (1 and 5 at start); the
    // campaign screen changes them while it clears the weather.
    static void SetFadeTimes(float fall, float ground);
    static float GetFallFadeTime();
    static float GetGroundFadeTime();

protected:
    bool m_active = false;
    bool m_stopping = false;
    float m_fallTransition = 0.0f;
    float m_fallTimer = 0.0f;
    float m_groundTransition = 0.0f;
    float m_groundTimer = 0.0f;
    CWeatherSystem* m_owner = nullptr;

    CKernel* GetKernel() const;
    // The kernel has an "AudioSystem": the weather is heard.
    bool HasAudio() const;

public:
    explicit vWeatherSubSystem(CWeatherSystem& owner) : m_owner(&owner) {}
    // Nothing to let go here: Release does that.
    virtual ~vWeatherSubSystem() = default;
    vWeatherSubSystem(const vWeatherSubSystem&) = delete;
    vWeatherSubSystem& operator=(const vWeatherSubSystem&) = delete;

    // Starts (or, while still fading out, resumes) the fade-in.
    virtual void FadeIn();
    virtual void FadeOut();
    virtual void Update(float dt);
    virtual void Draw();
    // Makes the programs, textures, targets, effect and uniforms.
    virtual void Create() = 0;
    virtual void Release() = 0;
    // The sound and the ground effect on.
    virtual void Start() = 0;
    // The looping sounds off.
    virtual void Stop() = 0;
    virtual void UpdateUniforms(float dt) = 0;
    virtual void Render() = 0;
    // The ground effect off.
    virtual void ClearFlag() = 0;

    // Off at once: sound and ground effect stopped, every transition zeroed.
    void StopAtOnce();

    bool IsActive() const { return m_active; }
    bool IsStopping() const { return m_stopping; }
    float GetFallTransition() const { return m_fallTransition; }
    float GetGroundTransition() const { return m_groundTransition; }
};
