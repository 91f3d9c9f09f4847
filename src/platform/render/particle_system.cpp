/*
 * Runs a particle effect from switch-on to drawing. Play arms the emission state, Update advances
 * it through Simulate, and Render draws whatever particles_ holds. Within Simulate, existing
 * particles age and leave first, then the elapsed time is spent on the start delay, bursts and
 * rate, which add particles through EmitOne. emitting_ means new particles are still due, while
 * playing_ lasts until the remaining ones have died as well. Random values come from the effect's
 * own stream through Rand, so the order of those calls decides how a particle turns out.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_renderer.h"

namespace Engine {

void ParticleSystem::Burst::Serialize(Fields& f) {
    f("time", time);
    f("count", count);
}

void ParticleSystem::Serialize(Fields& f) {
    Renderer::Serialize(f);
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("startDelay", startDelay);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startRotation", startRotation);
    f("startColor", startColor);
    f("gravityModifier", gravityModifier);
    f("maxParticles", maxParticles);
    f("rateOverTime", rateOverTime);
    f("bursts", bursts);
    f.Enum("shape", shape,
           {{"CONE", SHAPE::CONE},
            {"CIRCLE", SHAPE::CIRCLE},
            {"SPHERE", SHAPE::SPHERE},
            {"POINT", SHAPE::POINT}});
    f("angle", angle);
    f("radius", radius);
    f("colorStart", colorStart);
    f("colorEnd", colorEnd);
    f("sizeEnd", sizeEnd);
    f("sprite", sprite);
    Sprite::ParseShapeKind(f, "particleShape", particleShape);
    // Simulate walks the bursts with one index and stops at the first that is not yet due, so the
    // list must be in time order. The stable sort keeps bursts of equal time in their listed
    // order.
    if (f.Loading()) {
        std::stable_sort(bursts.begin(), bursts.end(),
                         [](const Burst& a, const Burst& b) { return a.time < b.time; });
        maxParticles = std::max(0, maxParticles);
    }
}

// The top 24 bits of the product, which a float holds exactly, become u in [0, 1). A range of 3 to
// 5 with u = 0.25 gives 3.5; a range with equal ends still advances the stream.
float ParticleSystem::Rand(float lo, float hi) {
    // xorshift64*: each effect has its own stream, seeded from the engine's random source at Play.
    rng_ ^= rng_ >> 12, rng_ ^= rng_ << 25, rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 2685821657736338717ull;
    float u = static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * u;
}

RefList<ParticleSystem> ParticleSystem::Family(bool withChildren) const {
    // The effects on active objects from here down, in hierarchy order (this one first when its object is
    // inactive): a short list that stays off the heap.
    RefList<ParticleSystem> all;
    auto* self = const_cast<ParticleSystem*>(this);
    if (!withChildren || !gameObject().activeInHierarchy()) {
        all.Add(self);
        return all;
    }
    gameObject().VisitTree(false, [&](GameObject& g) {
        for (auto& c : g.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) all.Add(p);
        return true;
    });
    return all;
}

void ParticleSystem::OnEnable() {
    // Room for a full effect as it is switched on, so that its frames of emission add no allocation.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 512)));
    // Only this effect is started here; a child effect follows its own playOnAwake in its own
    // OnEnable.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // An effect that is switched off is finished; a pooled effect starts clean when shown again.
    particles_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    const auto family = Family(withChildren);
    for (size_t i = 0; i < family.size(); ++i) {
        ParticleSystem* p = family[i];
        // An effect that is still emitting carries on untouched. One that has stopped emitting but
        // still has particles begins a new cycle and keeps them.
        if (!p || (p->playing_ && p->emitting_)) continue;
        p->playing_ = p->emitting_ = true;
        p->cycleTime_ = 0;
        p->delayLeft_ = std::max(0.0f, p->startDelay);
        p->emitCarry_ = 0;
        p->nextBurst_ = 0;
        // A zero xorshift state would stay zero for good, so the low bit is forced on.
        p->rng_ = Random::NextU64() | 1;
    }
}

void ParticleSystem::Stop(bool withChildren, STOP mode) {
    const auto family = Family(withChildren);
    for (size_t i = 0; i < family.size(); ++i) {
        ParticleSystem* p = family[i];
        if (!p) continue;
        p->emitting_ = false;
        if (mode == STOP::STOP_EMITTING_AND_CLEAR) p->particles_.clear();
        // With particles left, playing_ stays set and Simulate clears it once the last one dies.
        if (p->particles_.empty()) p->playing_ = false;
    }
}

// Emission state is left alone, so an effect that is emitting goes on producing new particles.
void ParticleSystem::Clear(bool withChildren) {
    const auto family = Family(withChildren);
    for (size_t i = 0; i < family.size(); ++i)
        if (ParticleSystem* p = family[i]) p->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // Asked every frame while an effect plays out: walk the family without making a list of it.
    auto alive = [](const ParticleSystem& p) {
        return p.isActiveAndEnabled() && (p.emitting_ || !p.particles_.empty());
    };
    if (alive(*this)) return true;
    if (!withChildren) return false;
    bool found = false;
    gameObject().VisitTree(false, [&](GameObject& g) {
        for (auto& c : g.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p->enabled() && alive(*p))
                found = true;
        return !found;
    });
    return found;
}

// Works on a stopped effect too, since Simulate moves particles without looking at playing_.
// Whatever exceeds maxParticles is dropped, not queued.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform& t = transform();
    Vec3 localPos, localDir{0, 1, 0};
    float a = Rand(0, 2 * Mathf::PI);
    switch (shape) {
        case SHAPE::CONE: {
            float spread = Rand(-angle, angle) * Mathf::DEG2RAD;
            localDir = {std::sin(spread), std::cos(spread), 0};
            localPos = {Rand(-radius, radius), 0, 0};
            break;
        }
        case SHAPE::CIRCLE:
        case SHAPE::SPHERE: {
            // Both shapes emit from a flat disc, each particle heading outward along its own
            // offset. The distance is drawn evenly, so particles lie denser towards the centre.
            localDir = {std::cos(a), std::sin(a), 0};
            localPos = localDir * Rand(0, radius);
            break;
        }
        case SHAPE::POINT:
            localDir = {std::cos(a), std::sin(a), 0};
            break;
    }
    Particle p;
    // Position and velocity are fixed in world space at birth, so moving the object later does not
    // drag its particles along. Normalizing makes the drawn speed the actual world speed.
    p.position = t.TransformPoint(localPos);
    p.velocity = t.TransformDirection(localDir).Normalized() * Rand(startSpeed.x, startSpeed.y);
    p.age = 0;
    // The floor keeps the division by lifetime in Render away from zero.
    p.lifetime = std::max(0.01f, Rand(startLifetime.x, startLifetime.y));
    p.size = Rand(startSize.x, startSize.y);
    p.rotation = Rand(startRotation.x, startRotation.y);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what lives.
    const float g = -9.81f * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already counts in the same step: from rest
        // with gravityModifier 1 and dt 0.1, velocity becomes -0.981 and the particle drops
        // 0.0981.
        p.velocity.y += g * dt;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles. Particles born
    // later in this call stay at age 0, unmoved until the next one.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    float remaining = dt;
    // Time left over from the delay goes to emission: with 0.05 s to wait and a dt of 0.08, the
    // remaining 0.03 s emits.
    if (emitting_ && delayLeft_ > 0) {
        float used = std::min(delayLeft_, remaining);
        delayLeft_ -= used;
        remaining -= used;
    }
    // A cycle of zero length would give slices of zero, and a looping effect would never leave the
    // loop below.
    const float cycle = std::max(duration, 1e-3f);
    while (emitting_ && remaining > 0) {
        // A slice ends at the cycle's end at the latest. With a 1 s looping cycle at 0.9 and 0.25
        // s to spend, the slices are 0.1 and then 0.15 in the next cycle.
        float step = std::min(remaining, cycle - cycleTime_);
        float end = cycleTime_ + step;
        // Bursts due by the end of this slice; the index keeps each to once per cycle.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) Emit(bursts[nextBurst_++].count);
        if (rateOverTime > 0) {
            // At 10 per second and steps of 0.016 s, 0.16 is owed per step; the seventh brings
            // 1.12, which emits one and keeps 0.12. Without the carry, short frames would emit
            // nothing.
            emitCarry_ += rateOverTime * step;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        cycleTime_ = end;
        remaining -= step;
        // The tolerance absorbs float rounding, which could otherwise leave a sliver of cycle to
        // run.
        if (cycleTime_ >= cycle - 1e-6f) {
            if (!looping) {
                emitting_ = false;
            } else {
                cycleTime_ = 0;
                nextBurst_ = 0;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Render(const RenderContext& ctx) {
    for (const Particle& p : particles_) {
        float k = p.age / p.lifetime;
        Color c = p.color * Color::Lerp(colorStart, colorEnd, k);
        if (c.a <= 0) continue;
        float size = p.size * Mathf::LerpUnclamped(1.0f, sizeEnd, k);
        if (size <= 0) continue;
        Gfx::PointF at = ctx.Project(p.position);
        // Converts world size to pixels at this particle's depth. The matrix below works from
        // right to left: rotate the unit shape, scale it while flipping y, then move it to the
        // projected point.
        float ppu = ctx.PixelsPerUnit(p.position);
        // Particles face the camera: a flat shape at the projected point, y up.
        Gfx::Affine m = Gfx::Affine::Translate(at.x, at.y) * Gfx::Affine::Scale(ppu * size, -ppu * size) *
                        Gfx::Affine::Rotate(p.rotation * Mathf::DEG2RAD);
        if (sprite) {
            Vec2 s = sprite->size();
            // Scales the sprite's longer side to 1, so the particle's size is that side's length:
            // a 2 by 1 sprite is scaled by 0.5.
            float norm = 1.0f / std::max(1e-4f, std::max(s.x, s.y));
            DrawSprite(ctx.painter(), *sprite, m * Gfx::Affine::Scale(norm, norm), c);
        } else {
            Gfx::ShapeDesc desc;
            desc.kind = particleShape;
            ctx.painter().FillShape(desc, m, {c.r, c.g, c.b, c.a});
        }
    }
}

QUARTET_COMPONENT(ParticleSystem, "Engine.ParticleSystem", Renderer);

}  // namespace Engine
