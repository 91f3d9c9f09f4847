// A mirror slider keeps its mirror and knob on the track it draws: a drag far past either end stops at the
// end, a sideways drag does not take the mirror off the track's line, and the drawn track runs under both
// stops of the mirror and of the knob, whatever the slider's length.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/pullthepin/mirror_pin.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/input/pointer_event.h"
#include "platform/render/sprite_renderer.h"

namespace {

class SliderTest : public EngineTest {
protected:
    PullThePinGame::MirrorPin* Make(float length, float rotation) {
        Engine::GameObject* go =
            Engine::Instantiate(Engine::Resources::LoadTemplate("PullThePin/Pins/MirrorSlider"));
        if (!go) return nullptr;
        go->transform().SetRotation(Engine::Quat::Euler(0, 0, rotation));
        auto* m = go->GetComponent<PullThePinGame::MirrorPin>();
        m->length = length;
        m->Awake();  // lay the track out again for this length
        return m;
    }
    // A press at `from` dragged to `to`, in world units.
    static void Drag(PullThePinGame::MirrorPin& m, Engine::Vec3 from, Engine::Vec3 to) {
        Engine::PointerEventData e;
        e.pointerId = -1;
        e.pointerPressRaycast.worldPosition = from;
        e.pointerCurrentRaycast.worldPosition = from;
        m.OnPointerDown(&e);
        e.pointerCurrentRaycast.worldPosition = to;
        m.OnDrag(&e);
        m.OnPointerUp(&e);
    }
};

TEST_F(SliderTest, TheMirrorStopsAtTheTrackEndsAndStaysOnItsLine) {
    for (float length : {1.0f, 2.0f, 3.0f})
        for (float rotation : {0.0f, 90.0f, -40.0f}) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", turned " << rotation);
            PullThePinGame::MirrorPin* m = Make(length, rotation);
            ASSERT_TRUE(m && m->display && m->track);
            const Engine::Vec3 up = m->transform().up(), right = m->transform().right();
            const float restX = m->display->localPosition().x;
            const Engine::Vec3 at = m->display->position();
            Drag(*m, at, at + up * 50.0f + right * 3.0f);  // far past the high end, and sideways
            EXPECT_NEAR(m->display->localPosition().y, length, 1e-4f);
            EXPECT_NEAR(m->display->localPosition().x, restX, 1e-4f);
            Drag(*m, m->display->position(), m->display->position() - up * 50.0f);
            EXPECT_NEAR(m->display->localPosition().y, -length, 1e-4f);

            // The drawn track, in the slider's units, covers both stops of the mirror and of the knob.
            const Engine::SpriteShape& shape = m->track->shape();
            const float y0 = m->track->transform().localPosition().y + shape.offset.y;
            const float lo = y0 - shape.size.y * 0.5f, hi = y0 + shape.size.y * 0.5f;
            const float knob = m->display->Find("Knob")->localPosition().y;
            for (float stop : {-length, length, -length + knob, length + knob}) {
                EXPECT_GE(stop, lo) << stop;
                EXPECT_LE(stop, hi) << stop;
            }
            EXPECT_LE(hi - lo, 2 * length - knob + 2 * PullThePinGame::MirrorPin::TRACK_OVERHANG + 1e-4f)
                << "the track reaches no farther than the slider goes";
            m->gameObject().SetActive(false);
        }
}

}  // namespace
