// Contact bookkeeping: Box2D's contacts and our own overlap pass feed fixture-pair begins and ends; they are
// folded into one enter/exit per pair of shapes. An exit is held until the end of the step so that a pair
// that ends and starts again within it (a body changing type, a shape rebuilt) reports nothing.
#include <algorithm>

#include "platform/physics2d/world2d_internal.h"

namespace Engine::Phys2D {

// Box2D's callbacks and the kinematic overlap pass both go through FixtureBegin and FixtureEnd,
// which turn fixtures into shape ids and keep one count of touching fixture pairs per entry of
// `pairs`. PairBegin queues an enter when a count leaves zero; PairEnd only marks an exit as
// pending when it returns there. FinishStep has to run after the step's begins and ends: it queues
// the stays, then the exits whose pair has not come back.
void World::Impl::BeginContact(b2Contact* contact) {
    FixtureBegin(contact->GetFixtureA(), contact->GetFixtureB(), contact);
}

void World::Impl::EndContact(b2Contact* contact) {
    FixtureEnd(contact->GetFixtureA(), contact->GetFixtureB());
}

// Overrides Box2D's default filter, so category and mask bits decide nothing here. The overlap
// pass calls it too, which puts its pairs under the same rules.
bool World::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const ShapeSlot& sa = shapes[FixtureShape(a)];
    const ShapeSlot& sb = shapes[FixtureShape(b)];
    if (!owner.layers_.Collides(sa.def.layer, sb.def.layer)) return false;
    if (userFilter && !userFilter(ShapeIdOf(FixtureShape(a)), ShapeIdOf(FixtureShape(b)))) return false;
    return true;
}

ContactEvent* World::Impl::PairBegin(ShapeId a, ShapeId b, bool trigger, bool* swapped) {
    *swapped = false;
    if (a == b) return nullptr;
    if (b < a) {
        std::swap(a, b);
        *swapped = true;
    }
    PairKey key{Packed(a), Packed(b)};
    PairState& st = pairs[key];
    if (st.count++ > 0) return nullptr;
    if (st.pendingExit) {
        st.pendingExit = false;
        if (st.trigger == trigger)
            return nullptr;  // it ended and started again: nothing happened for the game
        // It changed kind: the old contact ends now and the new one starts.
        ContactEvent exit{st.trigger ? EventKind::TRIGGER_EXIT : EventKind::COLLISION_EXIT,
                          st.a,
                          st.b,
                          st.bodyA,
                          st.bodyB,
                          st.userDataA,
                          st.userDataB};
        events.push_back(exit);
    }
    st.a = a;
    st.b = b;
    st.bodyA = BodyIdOf(shapes[a.index].body);
    st.bodyB = BodyIdOf(shapes[b.index].body);
    st.userDataA = shapes[a.index].def.userData;
    st.userDataB = shapes[b.index].def.userData;
    st.trigger = trigger;
    st.enteredThisStep = true;
    events.push_back({trigger ? EventKind::TRIGGER_ENTER : EventKind::COLLISION_ENTER, a, b, st.bodyA,
                      st.bodyB, st.userDataA, st.userDataB});
    return &events.back();
}

void World::Impl::PairEnd(ShapeId a, ShapeId b) {
    if (b < a) std::swap(a, b);
    auto it = pairs.find(PairKey{Packed(a), Packed(b)});
    // An end without a counted begin is ignored, so the count never drops below zero.
    if (it == pairs.end() || it->second.count <= 0) return;
    if (--it->second.count == 0) {
        it->second.pendingExit = true;
        // With a grace of 1 the next FinishStep only lowers it to 0, and the one after reports the
        // exit; with 0 the next one reports it.
        it->second.exitGrace = changingType ? 1 : 0;
        exitCandidates.push_back(it->first);
    }
}

void World::Impl::FixtureBegin(b2Fixture* fa, b2Fixture* fb, b2Contact* contact) {
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    bool swapped = false;
    ContactEvent* e = PairBegin(ShapeIdOf(FixtureShape(fa)), ShapeIdOf(FixtureShape(fb)), trigger, &swapped);
    // The overlap pass gives no contact, and triggers carry no geometry.
    if (!e || trigger || !contact) return;
    // Puts the fixtures in the event's id order, so that the velocity below is B's relative to
    // A's.
    if (swapped) std::swap(fa, fb);
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e->pointCount = std::min(contact->GetManifold()->pointCount, 2);
    // Box2D's normal points from its fixture A to B; keep it from our A to B.
    e->normal = swapped ? -wm.normal : wm.normal;
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    b2Vec2 at = e->pointCount > 0 ? wm.points[0] : bb->GetWorldCenter();
    for (int i = 0; i < e->pointCount; ++i) e->points[i] = wm.points[i];
    // Measured at the contact point, so spin counts. Without spin, B at (-3, 0) and A at (1, 0)
    // give (-4, 0).
    e->relativeVelocity = bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at);
}

void World::Impl::FixtureEnd(b2Fixture* fa, b2Fixture* fb) {
    PairEnd(ShapeIdOf(FixtureShape(fa)), ShapeIdOf(FixtureShape(fb)));
}

// Has to run while the fixture still exists: the map holds raw pointers, and FixtureEnd reads the
// user data of both.
void World::Impl::DropKinematicPairs(b2Fixture* f) {
    const uint32_t serial = FixtureSerial(f);
    for (auto it = kinematicPairs.begin(); it != kinematicPairs.end();) {
        if (it->first.first == serial || it->first.second == serial) {
            FixtureEnd(it->second.first, it->second.second);
            it = kinematicPairs.erase(it);
        } else {
            ++it;
        }
    }
}

void World::Impl::KinematicOverlapPass() {
    struct Query : b2QueryCallback {
        World::Impl* impl;
        b2Fixture* source;
        int32 child;
        bool ReportFixture(b2Fixture* other) override {
            b2Body* sb = source->GetBody();
            b2Body* ob = other->GetBody();
            if (ob == sb || ob->GetType() == b2_dynamicBody) return true;
            // Two kinematic bodies meet twice in the pass; take the pair once.
            if (ob->GetType() == b2_kinematicBody && ob->GetUserData().pointer < sb->GetUserData().pointer)
                return true;
            if (!source->IsSensor() && !other->IsSensor()) return true;
            if (!impl->ShouldCollide(source, other)) return true;
            const b2Shape* ss = source->GetShape();
            const b2Shape* os = other->GetShape();
            bool touching = false;
            for (int32 c = 0; c < os->GetChildCount() && !touching; ++c)
                touching = b2TestOverlap(ss, child, os, c, sb->GetTransform(), ob->GetTransform());
            if (!touching) return true;
            uint32_t x = FixtureSerial(source), y = FixtureSerial(other);
            impl->kinematicFound.push_back(x < y ? KinematicPair{{x, y}, {source, other}}
                                                 : KinematicPair{{y, x}, {other, source}});
            return true;
        }
    };

    // The pairs of this pass, in a list kept from step to step (a steady scene allocates nothing here).
    kinematicFound.clear();
    Query q;
    q.impl = this;
    for (const BodySlot& s : bodies) {
        if (!s.alive || !s.body || s.body->GetType() != b2_kinematicBody || !s.body->IsEnabled()) continue;
        for (b2Fixture* f = s.body->GetFixtureList(); f; f = f->GetNext()) {
            q.source = f;
            for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) {
                q.child = c;
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, s.body->GetTransform(), c);
                world.QueryAABB(&q, box);
            }
        }
    }
    auto byKey = [](const KinematicPair& a, const KinematicPair& b) { return a.key < b.key; };
    std::sort(kinematicFound.begin(), kinematicFound.end(), byKey);
    kinematicFound.erase(
        std::unique(kinematicFound.begin(), kinematicFound.end(),
                    [](const KinematicPair& a, const KinematicPair& b) { return a.key == b.key; }),
        kinematicFound.end());
    auto found = [&](const std::pair<uint32_t, uint32_t>& key) {
        return std::binary_search(kinematicFound.begin(), kinematicFound.end(), KinematicPair{key, {}},
                                  byKey);
    };
    // Ends first, so that a pair moving between fixtures of the same shapes stays counted.
    for (auto it = kinematicPairs.begin(); it != kinematicPairs.end();) {
        if (!found(it->first)) {
            FixtureEnd(it->second.first, it->second.second);
            it = kinematicPairs.erase(it);
        } else {
            ++it;
        }
    }
    for (const KinematicPair& p : kinematicFound)
        if (kinematicPairs.emplace(p.key, p.fixtures).second)
            FixtureBegin(p.fixtures.first, p.fixtures.second, nullptr);
}

void World::Impl::FinishStep() {
    for (auto& [key, st] : pairs) {
        if (st.count > 0 && st.trigger && !st.enteredThisStep)
            events.push_back(
                {EventKind::TRIGGER_STAY, st.a, st.b, st.bodyA, st.bodyB, st.userDataA, st.userDataB});
        st.enteredThisStep = false;
    }
    // The candidates are walked from a second list (kept, like the first, with its room) since a held
    // exit goes back on the first.
    std::vector<PairKey>& candidates = exitWalk;
    candidates.swap(exitCandidates);
    exitCandidates.clear();
    for (const PairKey& key : candidates) {
        auto it = pairs.find(key);
        if (it == pairs.end() || !it->second.pendingExit || it->second.count > 0) continue;
        if (it->second.exitGrace > 0) {
            --it->second.exitGrace;
            exitCandidates.push_back(key);
            continue;
        }
        const PairState& st = it->second;
        events.push_back({st.trigger ? EventKind::TRIGGER_EXIT : EventKind::COLLISION_EXIT, st.a, st.b,
                          st.bodyA, st.bodyB, st.userDataA, st.userDataB});
        pairs.erase(it);
    }
    candidates.clear();
}

}  // namespace Engine::Phys2D
