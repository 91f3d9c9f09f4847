/*
 * Loads the boot scene by itself, runs it for 30 frames, and checks that its sound, localization
 * and event services exist and that no error was logged. Any error line found becomes a failure of
 * its own, showing its text.
 */
#include <gtest/gtest.h>

#include "audio/sound_system.h"
#include "base/event_listener.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"

using namespace Engine;

class BootTest : public EngineTest {};

TEST_F(BootTest, TheBootSceneStartsItsServicesWithoutErrors) {
    Log::Capture cap;
    ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
    Step(30);
    EXPECT_NE(SoundSystem::Instance(), nullptr);
    EXPECT_NE(Quorbel::Localization::Instance(), nullptr);
    EXPECT_NE(EventListener::Instance(), nullptr);
    EXPECT_EQ(cap.Count("", LogLevel::ERROR), 0);
    for (auto& l : cap.lines())
        if (l.level == LogLevel::ERROR) ADD_FAILURE() << l.text;
}
