#pragma once
// A particle effect: emits by rate and by timed bursts for `duration` seconds (again and again when
// looping), each particle with a lifetime, speed, size and colour drawn from ranges, pulled by gravity,
// its colour and size changing over its life. Particles live in world space, drawn as a shape or
// sprite. Play, Stop and IsAlive act on the child effects too unless asked not to; an effect is alive
// while it emits or any particle lives. Simulated in game time.

#include <cstdint>
#include <vector>

#include "platform/engine/ref_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace Engine {

class ParticleSystem : public Renderer {
public:
    enum class SHAPE { CONE, CIRCLE, SPHERE, POINT };
    enum class STOP { STOP_EMITTING, STOP_EMITTING_AND_CLEAR };

    struct Burst {
        float time = 0;
        int count = 10;
        void Serialize(Fields& f);
    };

    void Serialize(Fields& f) override;
    void Render(const RenderContext& ctx) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, STOP mode = STOP::STOP_EMITTING);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the simulation by dt seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    // Main settings.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startDelay = 0;
    Vec2 startLifetime{1, 1};  // min, max (seconds)
    Vec2 startSpeed{3, 5};     // world units per second
    Vec2 startSize{0.15f, 0.25f};
    Vec2 startRotation{0, 0};  // degrees
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 units/s² downward
    int maxParticles = 500;
    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    // Shape of the emitter, around the object's up axis (+y) for cones.
    SHAPE shape = SHAPE::CONE;
    float angle = 25;  // cone half-angle, degrees
    float radius = 0.1f;
    // Over the lifetime: colour multiplied from `colorStart` to `colorEnd`, size from 1 to `sizeEnd`.
    Color colorStart = Color::White();
    Color colorEnd = Color(1, 1, 1, 0);
    float sizeEnd = 1;
    // Look of one particle.
    Sprite* sprite = nullptr;
    Gfx::ShapeKind particleShape = Gfx::ShapeKind::CIRCLE;

private:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size, rotation;
        Color color;
    };
    void EmitOne();
    float Rand(float lo, float hi);
    RefList<ParticleSystem> Family(bool withChildren) const;

    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0;  // time into the current emission cycle
    float delayLeft_ = 0;  // start delay still to wait
    float emitCarry_ = 0;  // fractional particles owed by the rate
    size_t nextBurst_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace Engine
