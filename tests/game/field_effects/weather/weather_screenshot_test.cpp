// Weathers on the walking map in the real window, the twister seeded: the
// rain running, the thunderstorm on the frame a flash peaks (the overlay
// blended in at its highest weight), snow right after a full start (its
// pre-fill), the blizzard with its scrolling overlay, a sandstorm, fog 8
// with its overlay, the dense fog 14 and the pulsing overlay of weather 24.
// Fog 8's 3D fog starts at depth 31,279 (of 32,767), beyond the walking
// map's floor (about 26,400 at the bottom of the screen to 31,100 at its
// top), so its floor stays clear as the handheld draws it; the dense fog
// starts at 30,053 and whitens the far half of the floor.
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_rain.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/numbers/random.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

struct WeatherWalk : test::WindowWalkField {
    bool Open()
    {
        OpenWindow();
        if (!StartInWindow()) {
            return false;
        }
        return RunUntilOpen(60) < 60;
    }

    WeatherManager *Manager() const
    {
        return field->mapContext != nullptr ? static_cast<WeatherManager *>(field->mapContext->weather) : nullptr;
    }
    WeatherSystem *System() const { return Manager() != nullptr ? Manager()->system : nullptr; }

    int Compare(const char *name) { return test::WindowWalkField::Compare(__FILE__, name); }
};

// Runs the child in a window; the body returns its failures.
void RunInWindow(const std::function<int(WeatherWalk &)> &body)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        test::FieldOverlayScope overlays;
        WeatherWalk walk;
        if (!walk.Open() || walk.Manager() == nullptr) {
            return 90;
        }
        const int failures = body(walk);
        std::fflush(stdout);
        walk.Close();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(WeatherScreenshot, RainRunning)
{
    RunInWindow([](WeatherWalk &walk) {
        RandomMT_Init(2026);
        WeatherManager_Set(walk.Manager(), 2);
        for (int i = 0; i < 40; ++i) {
            walk.Frame();
        }
        const WeatherEffect *effect = WeatherSystem_GetEffect(walk.System(), 2);
        std::printf("rain particles %u\n", effect != nullptr ? WeatherEffect_CountParticles(effect) : 0u);
        return walk.Compare("weather_rain.png");
    });
}

TEST(WeatherScreenshot, ThunderstormAtAFlashsPeak)
{
    RunInWindow([](WeatherWalk &walk) {
        RandomMT_Init(77);
        WeatherManager_Set(walk.Manager(), 4);
        // The frame before the flash's second rise: the next frame peaks.
        const WeatherEffect *lightning = nullptr;
        int frames = 0;
        for (; frames < 600; ++frames) {
            lightning = WeatherSystem_GetEffect(walk.System(), WEATHER_LIGHTNING);
            const auto *l = lightning != nullptr ? static_cast<const LightningState *>(lightning->extra) : nullptr;
            if (frames > 30 && l != nullptr && l->phase == 1 && l->frameCount == 1) {
                break;
            }
            walk.Frame();
        }
        if (frames == 600) {
            return 80;
        }
        const int failures = walk.Compare("weather_thunderstorm_flash.png");
        const auto *l = static_cast<const LightningState *>(lightning->extra);
        std::printf("flash at frame %d: level %d rise %d phase %d\n", frames, l->level, l->rise, l->phase);
        return failures + (l->phase == 2 && l->level == 2 * l->rise ? 0 : 1);
    });
}

// Set starts in full; the frames given run before the capture (the OAM
// reaches the screen at the V-blank after the frame that fills it, so the
// snow's pre-fill shows one frame after the start).
TEST(WeatherScreenshot, SnowBlizzardSandstormFogAndPulse)
{
    RunInWindow([](WeatherWalk &walk) {
        const struct {
            u32 weather;
            int frames;
            const char *golden;
        } cases[] = {{5, 1, "weather_snow_prefilled.png"}, {7, 20, "weather_blizzard.png"},
            {10, 30, "weather_sandstorm.png"}, {8, 10, "weather_fog_overlay.png"}, {14, 10, "weather_dense_fog.png"},
            {24, 10, "weather_pulse.png"}};
        int failures = 0;
        for (const auto &c : cases) {
            RandomMT_Init(c.weather);
            WeatherManager_Set(walk.Manager(), c.weather);
            for (int i = 0; i < c.frames; ++i) {
                walk.Frame();
            }
            const WeatherEffect *effect = WeatherSystem_GetEffect(walk.System(), c.weather);
            const u32 live = effect != nullptr ? WeatherEffect_CountParticles(effect) : 0u;
            std::printf("weather %u particles %u\n", c.weather, live);
            failures += walk.Compare(c.golden);
        }
        return failures;
    });
}

} // namespace
