/*
 * Simulates and draws the particles of one emitter. Reset binds the definition and must come
 * before any other call, as the rest read it without a null test; Start then places the emitter
 * and turns emission on. Each Update advances the emission rate, moves the existing particles, and
 * then emits new ones along the path travelled since the last emission. Live particles always fill
 * the front of the array, up to particleCount, and a dead one is replaced by the last. The
 * definition, sprite included, is shared by all records made from it.
 */
#include "particle/knParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "graphics/knVertex.h"
#include "image/knImage.h"
#include "particle/knParticleRandom.h"

namespace {

using Def = knParticleEmitterDef;

constexpr float kTwoPi = 6.283185307179586f;

// The drawn size of a particle at scale 1 over the sprite's own size.
void SpriteFactors(const Def& def, float scale, float& sizeX, float& sizeY) {
    // A zero source size leaves the factor at 0 and avoids a division by zero. With a 64-wide
    // sprite, imageW 32 and scale 2, sizeX is 32 / 64 * 2 = 1.
    sizeX = sizeY = 0.0f;
    if (!def.image) return;
    const float w = def.image->GetSrcW();
    const float h = def.image->GetSrcH();
    if (w != 0.0f) sizeX = def.imageW / w * scale;
    if (h != 0.0f) sizeY = def.imageH / h * scale;
}

uint8_t ColourByte(float factor, uint8_t base) {
    // A factor that left 0..1 after the last keyframe is clamped here.
    const float value = std::trunc(factor * static_cast<float>(base));
    // Written as a negated test so that NaN also gives 0; both limits are checked before the cast,
    // which is undefined for values a byte cannot hold.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

void knParticleEmitter::Reset(const knParticleEmitterDef* definition) {
    def = definition;
    SpriteFactors(*def, 1.0f, sizeX, sizeY);
    particleCount = 0;
    emitting = false;
    elapsed = 0.0f;
    timetrackIndex = 0;
    prevX = prevY = curX = curY = 0.0f;
    // Starts at the first quantity even if its time is later than 0; without a timetrack the rate
    // stays 0 and nothing is emitted.
    rate = def->timetrackCount > 0 ? static_cast<float>(def->quantities[0]) : 0.0f;
    rateSlope = 0.0f;
    fraction = 0.0f;
    angle = 0.0f;
    scale = 1.0f;
    next = nullptr;
}

void knParticleEmitter::Start(float x, float y, float startScale, float startAngle) {
    angle = startAngle;
    scale = startScale;
    SpriteFactors(*def, startScale, sizeX, sizeY);
    // Both ends of the path begin at the start point; otherwise the first particles would be
    // spread from the old position.
    prevX = curX = def->offsetX + x;
    prevY = curY = def->offsetY + y;
    emitting = true;
    elapsed = 0.0f;
}

void knParticleEmitter::Stop(bool clear) {
    emitting = false;
    if (clear) particleCount = 0;
}

void knParticleEmitter::MoveTo(bool carry, float x, float y) {
    const float newX = def->offsetX + x;
    const float newY = def->offsetY + y;
    if (carry) {
        const float dx = newX - curX;
        const float dy = newY - curY;
        for (int i = 0; i < particleCount; ++i) {
            particles[i].x += dx;
            particles[i].y += dy;
        }
        // The path not yet filled moves with the particles and keeps its length, so carrying the
        // effect does not smear new particles across the jump.
        prevX += dx;
        prevY += dy;
    } else if (!emitting) {
        prevX = newX;
        prevY = newY;
    }
    // An emitting emitter keeps prev where it last emitted, so that the
    // next particles fill the path it has moved along.
    curX = newX;
    curY = newY;
}

void knParticleEmitter::Update(float dt) {
    if (emitting) {
        elapsed += dt;
        rate += rateSlope * dt;
        // A one-shot emitter that reaches its life in this step emits nothing more in it, because
        // emission comes after this test.
        if (!def->loop && elapsed >= def->life) emitting = false;
        AdvanceTimetrack(dt);
    }
    // Runs before Emit, so new particles are first drawn at their birth position with age 0.
    UpdateParticles(dt);
    if (!emitting) return;
    // Carries the fractional part so that low rates are not lost to rounding. With rate 20 and dt
    // 0.125 the total is 2.5: two particles now and 0.5 kept, then 3.0 and three particles in the
    // next step.
    const float total = rate * dt + fraction;
    const float whole = std::trunc(total);
    fraction = total - whole;
    // Limits the number while it is still a float, as casting a huge value to int is undefined.
    // Particles that find the array full are dropped, not carried over.
    int count = whole >= static_cast<float>(kMaxParticles) ? kMaxParticles
                                                           : (whole > 0.0f ? static_cast<int>(whole) : 0);
    for (; count > 0 && particleCount < kMaxParticles; --count) Emit();
    prevX = curX;
    prevY = curY;
}

// Steers the rate towards the next key once the current key's time is reached. With times 0 and 2,
// quantities 10 and 40 and dt 0.5, the first step has 1.5 seconds left and sets a slope of 30 /
// 1.5 = 20 per second. Three steps later the rate is 40, and the last key holds it there.
void knParticleEmitter::AdvanceTimetrack(float dt) {
    const int count = std::min(def->timetrackCount, static_cast<int32_t>(Def::kMaxTrack));
    if (count <= 0) return;
    while (elapsed >= def->times[timetrackIndex]) {
        if (timetrackIndex >= count - 1) {
            rate = def->quantities[count - 1];
            rateSlope = 0.0f;
            return;
        }
        ++timetrackIndex;
        const float left = def->times[timetrackIndex] - elapsed;
        // A long step can pass several keys; those already behind are skipped, and the slope aims
        // at the first one still ahead.
        if (left < 0.0f) continue;
        const float target = def->quantities[timetrackIndex];
        // The slope acts for at least one whole step. Dividing by a shorter remaining time would
        // overshoot the target, and by zero would give an infinite slope.
        const float span = std::max(left, dt);
        if (span > 0.0f) {
            rateSlope = (target - rate) / span;
        } else {
            rate = target;
            rateSlope = 0.0f;
        }
    }
}

void knParticleEmitter::UpdateParticles(float dt) {
    // The start scale is applied to the movement here, not to the stored velocity, so it also
    // enlarges the path that gravity bends.
    const float move = dt * scale;
    for (int i = 0; i < particleCount;) {
        knParticle& p = particles[i];
        // Each value moves on with the values of the start of the step.
        p.x += p.vx * p.speedFactor * move;
        p.y += p.vy * p.speedFactor * move;
        p.vy += p.gravity * dt;
        p.gravity += p.gravitySlope * dt;
        p.speedFactor += p.speedFactorSlope * dt;
        p.scale += p.scaleSlope * dt;
        p.angle += p.rotSpeed * dt;
        p.rotSpeed += p.rotSpeedSlope * dt;
        for (int k = 0; k < 4; ++k) p.colourFactor[k] += p.colourSlope[k] * dt;
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the hole and is updated in this pass.
            p = particles[--particleCount];
            continue;
        }
        AdvanceLifetrack(p, dt);
        ++i;
    }
}

// Works like the timetrack, but key times are fractions of the particle's own life: 0.5 with a
// life of 4 is reached at age 2. On reaching an entry, the slopes are set towards the following
// one.
void knParticleEmitter::AdvanceLifetrack(knParticle& p, float dt) const {
    const Def& d = *def;
    const int count = std::min(d.lifetrackCount, static_cast<int32_t>(Def::kMaxTrack));
    // Past the last entry the slopes stay in force until the particle dies.
    while (p.lifetrackIndex + 1 < count && p.age >= d.lives[p.lifetrackIndex] * p.life) {
        const int k = ++p.lifetrackIndex;
        const float left = d.lives[k] * p.life - p.age;
        if (left < 0.0f) continue;
        const float span = std::max(left, dt);
        const uint8_t flags = d.flags[k];
        // Each value the entry gives heads for its target; the others hold.
        auto head = [span](bool given, float& value, float& slope, float target) {
            slope = 0.0f;
            if (!given) return;
            if (span > 0.0f) {
                slope = (target - value) / span;
            } else {
                value = target;
            }
        };
        // The speed target is used as it is, since speedFactor is multiplied in during movement.
        // The other three hold absolute values, so their factors are first multiplied by the
        // particle's random base.
        head(flags & Def::kLifeSpeed, p.speedFactor, p.speedFactorSlope, d.speeds[k]);
        head(flags & Def::kLifeGravity, p.gravity, p.gravitySlope, d.gravities[k] * p.baseGravity);
        head(flags & Def::kLifeScale, p.scale, p.scaleSlope, d.scales[k] * p.baseScale);
        head(flags & Def::kLifeRotSpeed, p.rotSpeed, p.rotSpeedSlope, d.rotSpeeds[k] * p.baseRotSpeed);
        // A colour channel left out of an entry that gives another one holds
        // too, rather than heading for the "not given" value.
        const float colours[4] = {d.r[k], d.g[k], d.b[k], d.a[k]};
        for (int c = 0; c < 4; ++c) {
            head(colours[c] >= 0.0f, p.colourFactor[c], p.colourSlope[c], colours[c]);
            p.colourFactor[c] = std::clamp(p.colourFactor[c], 0.0f, 1.0f);
        }
    }
}

void knParticleEmitter::Emit() {
    const Def& d = *def;
    // The caller must make sure there is room. The slot may hold a dead particle's data, so every
    // field has to be written below.
    knParticle& p = particles[particleCount++];
    p.life = knParticleRandom::Range(d.lifeMin, d.lifeMax);
    const float along = knParticleRandom::Uniform();
    const float rx = knParticleRandom::Uniform();
    const float ry = knParticleRandom::Uniform();
    // Picks a point on the path since the last emission: from x 0 to 10, an along of 0.25 gives
    // 2.5. This keeps the trail of a fast emitter from clumping at its update positions.
    p.x = prevX + (curX - prevX) * along;
    p.y = prevY + (curY - prevY) * along;
    switch (d.shape) {
        case Def::kArea:
            p.x += (rx - 0.5f) * d.shapeW * scale;
            p.y += (ry - 0.5f) * d.shapeH * scale;
            break;
        case Def::kLine: {
            // Along the emitter's direction, centred on its position.
            const float t = (rx - 0.5f) * d.shapeW * scale;
            p.x += std::cos(angle) * t;
            p.y += std::sin(angle) * t;
            break;
        }
        case Def::kEllipse: {
            // Places the particle on the outline, not inside, and uses shapeW for both axes, which
            // makes a circle.
            const float turn = rx * kTwoPi;
            p.x += std::cos(turn) * d.shapeW * scale;
            p.y += std::sin(turn) * d.shapeW * scale;
            break;
        }
        default:
            // A point emitter scatters a little: an rx from 0 to 1 becomes an offset from -2 to 2,
            // times the start scale.
            p.x += (4.0f * rx - 2.0f) * scale;
            p.y += (4.0f * ry - 2.0f) * scale;
            break;
    }
    const float theta = knParticleRandom::Range(angle + d.angleMin, angle + d.angleMax);
    const float speed = knParticleRandom::Range(d.speedMin, d.speedMax);
    p.vx = std::cos(theta) * speed;
    p.vy = std::sin(theta) * speed;
    p.speedFactor = 1.0f;
    p.speedFactorSlope = 0.0f;
    p.baseGravity = p.gravity = knParticleRandom::Range(d.gravityMin, d.gravityMax);
    p.gravitySlope = 0.0f;
    p.baseScale = p.scale = knParticleRandom::Range(d.scaleMin, d.scaleMax);
    p.scaleSlope = 0.0f;
    p.angle = d.rotationRegular == 1.0f ? angle + theta
                                        : knParticleRandom::Range(angle + d.rotMin, angle + d.rotMax);
    p.baseRotSpeed = p.rotSpeed = knParticleRandom::Range(d.rotSpeedMin, d.rotSpeedMax);
    p.rotSpeedSlope = 0.0f;
    for (int c = 0; c < 4; ++c) {
        p.baseColour[c] = knParticleRandom::Channel(d.colourMin[c], d.colourMax[c]);
        p.colourFactor[c] = 1.0f;
        p.colourSlope[c] = 0.0f;
    }
    p.age = 0.0f;
    p.lifetrackIndex = 0;
    if (d.lifetrackCount <= 0) return;
    // Entry 0 applies at once; a value it does not give keeps its start.
    const uint8_t flags = d.flags[0];
    if (flags & Def::kLifeSpeed) p.speedFactor = d.speeds[0];
    if (flags & Def::kLifeGravity) p.gravity = p.baseGravity * d.gravities[0];
    if (flags & Def::kLifeScale) p.scale = p.baseScale * d.scales[0];
    if (flags & Def::kLifeRotSpeed) p.rotSpeed = p.baseRotSpeed * d.rotSpeeds[0];
    if (flags & Def::kLifeColour) {
        const float colours[3] = {d.r[0], d.g[0], d.b[0]};
        for (int c = 0; c < 3; ++c) {
            // The flag is set if any of the three was given, so a missing channel still holds -1
            // here and must not replace the factor of 1.
            if (colours[c] >= 0.0f) p.colourFactor[c] = colours[c];
        }
    }
    if (flags & Def::kLifeAlpha) p.colourFactor[3] = d.a[0];
}

void knParticleEmitter::Render() {
    if (!def->image) return;
    knImage& image = *def->image;
    for (int i = 0; i < particleCount; ++i) {
        const knParticle& p = particles[i];
        const uint32_t colour = knPackColour(
            ColourByte(p.colourFactor[0], p.baseColour[0]), ColourByte(p.colourFactor[1], p.baseColour[1]),
            ColourByte(p.colourFactor[2], p.baseColour[2]), ColourByte(p.colourFactor[3], p.baseColour[3]));
        // The colour is state of the shared image, so it has to be set again before each draw.
        image.SetColor(colour, -1);
        image.RenderRotated(p.x, p.y, p.angle, p.scale * sizeX, p.scale * sizeY);
    }
}
