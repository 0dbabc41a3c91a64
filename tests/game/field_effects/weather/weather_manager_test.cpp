/*
 * Tests the weather slots and, above them, the manager that changes from one weather to another.
 * Slots are driven by requests to load, start, stop and unload, and the work between them is done
 * by tasks in the main list, so a test sends a request, runs frames and counts them until the
 * state changes. The change tests watch the manager's current, next, pending and state fields
 * together with both slots. The effect tests read the fog record, the blend registers, the BG
 * offsets and the particle positions instead. Frame counts are part of what is checked, so a task
 * that starts one frame later makes a test fail.
 */
#include "game/field_effects/weather/weather_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fx/fx.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/weather_field.h"

namespace {

// Systems and managers are made and freed by the tests themselves, before TearDown destroys the
// heap.
class WeatherTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x40000);
        memory_ = std::make_unique<test::WeatherSpriteMemory>(4);
    }
    void TearDown() override
    {
        memory_.reset();
        Heap_Destroy(4);
    }

    // Runs just the main list, which is enough for the loading, change and effect tasks tested
    // here.
    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }
    std::unique_ptr<test::WeatherSpriteMemory> memory_;
};

TEST_F(WeatherTest, ASlotLoadsInNineFramesAndCannotStartWhileLoading)
{
    WeatherSystem *system = WeatherSystem_New(nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_LOAD_STEPS, 5), 1u);
    int frames = 0;
    while (WeatherSystem_GetSlotState(system, 5) == WEATHER_SLOT_LOADING) {
        EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_START_FADED, 5), 0u) << "still loading";
        Frame();
        ++frames;
        // Ends the test if the slot never leaves the loading state, which would otherwise loop
        // forever. The other waiting loops have limits for the same reason.
        ASSERT_LT(frames, 50);
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 5), WEATHER_SLOT_LOADED);
    // A repeated load of a loaded slot reports success, while a repeated start of a running one is
    // refused.
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_LOAD_STEPS, 5), 1u) << "loaded already";
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_START_FADED, 5), 1u);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 5), WEATHER_SLOT_RUNNING);
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_START_FADED, 5), 0u) << "running already";
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, UnloadingIdleAndRunningSlotsTurnsTheFogOffAndRemovesTheTask)
{
    FieldFog fog{};
    WeatherSystem *system = WeatherSystem_New(nullptr);
    // Set by hand, since the system is made without a field that could supply a fog.
    system->fog = &fog;
    // The fog is turned on first, so that the unload of a slot that was never loaded has something
    // to turn off.
    FieldFog_Set(&fog, 255, 1, 0, 3, 100);
    u16 used = SysTask_GetUsedCount(SysTask_GetMainList());
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_UNLOAD, 9), 1u) << "never loaded";
    EXPECT_EQ(fog.enabled, 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), used);

    ASSERT_EQ(WeatherSystem_Request(system, WEATHER_OP_LOAD, 26), 1u);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 26), WEATHER_SLOT_LOADED);
    ASSERT_EQ(WeatherSystem_Request(system, WEATHER_OP_START_FADED, 26), 1u);
    // A start adds one task to the main list, and the unload below must take exactly that one away
    // again.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), used + 1);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(fog.enabled, 1u) << "the tint set its fog";
    EXPECT_EQ(WeatherSystem_Request(system, WEATHER_OP_UNLOAD, 26), 1u);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 26), WEATHER_SLOT_EMPTY);
    EXPECT_EQ(WeatherSystem_GetEffect(system, 26), nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), used) << "the effect task went with the slot";
    EXPECT_EQ(fog.enabled, 0u);
    // One more frame after the unload would run a task that still pointed at the freed effect.
    Frame();
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, UnloadingTheThunderstormAlsoUnloadsItsLightning)
{
    WeatherSystem *system = WeatherSystem_New(nullptr);
    // Both slots are started separately, yet only 4 is unloaded below; 17 has to go with it.
    for (u32 id : {4u, 17u}) {
        WeatherSystem_Request(system, WEATHER_OP_LOAD, id);
        WeatherSystem_Request(system, WEATHER_OP_START_FULL, id);
    }
    Frame();
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 17), WEATHER_SLOT_RUNNING);
    WeatherSystem_Request(system, WEATHER_OP_UNLOAD, 4);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 4), WEATHER_SLOT_EMPTY);
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 17), WEATHER_SLOT_EMPTY);
    Frame();
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, IdsAbove30AreRefusedEverywhere)
{
    // Counts the assertions raised by the refused ids, so they are recorded and checked at the
    // end.
    test::AssertCounter asserts;
    WeatherManager *manager = WeatherManager_New(nullptr);
    ASSERT_NE(manager, nullptr);
    for (u32 id : {31u, 32u, 255u}) {
        EXPECT_EQ(WeatherSystem_Request(manager->system, WEATHER_OP_LOAD, id), 0u);
        EXPECT_EQ(WeatherSystem_Request(manager->system, WEATHER_OP_UNLOAD, id), 0u);
        EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, id), 0u);
        EXPECT_EQ(WeatherManager_Change(manager, id), 0u);
        // Set returns nothing, so the refusal is checked on the manager: current, state and
        // pending must keep the values of a new one.
        WeatherManager_Set(manager, id);
        EXPECT_EQ(manager->current, 0);
        EXPECT_EQ(manager->state, WEATHER_CHANGE_IDLE);
        EXPECT_EQ(manager->pending, WEATHER_NO_PENDING);
    }
    EXPECT_GT(asserts.count(), 0);
    WeatherManager_Free(manager);
}

// One line per frame in which anything the manager shows changed.
struct Trace {
    // Lines that differ from the one before them, in order. Since repeats are dropped, the
    // expected lists show the sequence of states and not how long each lasts.
    std::vector<std::string> lines;
    std::string last;
    bool bothRan = false;

    // Records the manager and the slots of a and b after a frame. The last two digits are the slot
    // states, a first: 31 means that a is 3 and b is 1. bothRan is set before the comparison, so
    // it does not depend on a line being added.
    void Take(const WeatherManager *m, u32 a, u32 b)
    {
        u32 sa = WeatherSystem_GetSlotState(m->system, a);
        u32 sb = WeatherSystem_GetSlotState(m->system, b);
        if (sa == WEATHER_SLOT_RUNNING && sb == WEATHER_SLOT_RUNNING) {
            bothRan = true;
        }
        std::string line = "cur " + std::to_string(m->current) + " next " + std::to_string(m->next) + " state "
            + std::to_string(m->state) + " slots " + std::to_string(sa) + std::to_string(sb);
        if (line != last) {
            lines.push_back(line);
            last = line;
        }
    }
};

// Starts a change and records it frame by frame until the manager is idle again. The frame limit
// keeps a stuck change from hanging the test; the trace then simply ends early and does not match
// the expected lines.
Trace RunChange(WeatherManager *manager, u32 from, u32 to, int frames = 200)
{
    Trace trace;
    WeatherManager_Change(manager, to);
    for (int i = 0; i < frames && manager->state != WEATHER_CHANGE_IDLE; ++i) {
        SysTask_RunList(SysTask_GetMainList());
        trace.Take(manager, from, to);
    }
    return trace;
}

TEST_F(WeatherTest, TheSnowKindsOverlapAndOtherPairsCrossfade)
{
    const u32 snow[] = {5, 6, 7, 21};
    for (u32 a : snow) {
        for (u32 b : snow) {
            // Two different snow kinds can overlap, but a kind cannot overlap itself.
            EXPECT_EQ(Weather_CanOverlap(a, b), a != b) << a << " " << b;
        }
    }
    EXPECT_FALSE(Weather_CanOverlap(5, 2));
    EXPECT_FALSE(Weather_CanOverlap(2, 8));

    WeatherManager *manager = WeatherManager_New(nullptr);
    WeatherManager_Set(manager, 5);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 5), WEATHER_SLOT_RUNNING);
    Trace overlap = RunChange(manager, 5, 6);
    EXPECT_TRUE(overlap.bothRan) << "both effects run at once";
    EXPECT_EQ(manager->current, 6);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 5), WEATHER_SLOT_EMPTY);
    // In the slot digits 0 is empty, 1 loading, 2 loaded and 3 running. Weather 5 keeps running
    // while 6 loads and starts (31, 32, 33), and only then stops and is unloaded (23, 03). The
    // manager takes 6 as current in the last step, after the old slot is empty.
    const std::vector<std::string> overlapWant = {
        "cur 5 next 6 state 1 slots 31",
        "cur 5 next 6 state 1 slots 32",
        "cur 5 next 6 state 2 slots 32",
        "cur 5 next 6 state 3 slots 33",
        "cur 5 next 6 state 3 slots 23",
        "cur 5 next 6 state 4 slots 03",
        "cur 6 next 0 state 6 slots 03",
    };
    EXPECT_EQ(overlap.lines, overlapWant);

    WeatherManager_Set(manager, 5);
    // A larger limit than the default 200 frames, because the old weather must fade out before the
    // new one even loads.
    Trace cross = RunChange(manager, 5, 2, 1000);
    EXPECT_FALSE(cross.bothRan) << "a crossfade shows no weather between the two";
    // The old effect fades out (its flakes and the fog density) before its
    // unload; the loading task runs after the change task in each frame.
    const std::vector<std::string> crossWant = {
        "cur 5 next 2 state 1 slots 30",
        "cur 5 next 2 state 1 slots 20",
        "cur 5 next 2 state 2 slots 00",
        "cur 5 next 2 state 3 slots 01",
        "cur 5 next 2 state 3 slots 02",
        "cur 5 next 2 state 4 slots 02",
        "cur 2 next 0 state 5 slots 03",
        "cur 2 next 0 state 6 slots 03",
    };
    EXPECT_EQ(cross.lines, crossWant);
    WeatherManager_Free(manager);
}

TEST_F(WeatherTest, AChangeDuringAChangeRunsAfterItAndOnlyTheLastCounts)
{
    WeatherManager *manager = WeatherManager_New(nullptr);
    WeatherManager_Set(manager, 2);
    EXPECT_EQ(WeatherManager_Change(manager, 8), 1u);
    // One frame puts the change to 8 under way, so the next request arrives in the middle of it
    // and is kept as pending.
    Frame();
    EXPECT_EQ(WeatherManager_Change(manager, 5), 1u);
    EXPECT_EQ(manager->pending, 5);
    for (int i = 0; i < 200 && manager->current != 8; ++i) {
        Frame();
    }
    EXPECT_EQ(manager->current, 8);
    // Current becomes 8 at the end of the first change; one frame later the pending change must
    // have been taken up and its field cleared.
    Frame();
    EXPECT_NE(manager->state, WEATHER_CHANGE_IDLE) << "the pending change started at once, as a crossfade 8 to 5";
    EXPECT_EQ(manager->next, 5);
    EXPECT_EQ(manager->pending, WEATHER_NO_PENDING);
    for (int i = 0; i < 2000 && manager->state != WEATHER_CHANGE_IDLE; ++i) {
        Frame();
    }
    EXPECT_EQ(manager->current, 5);

    // No frame runs between the three requests. The first starts a change, the second waits as
    // pending, and the third replaces it, so 26 is dropped without being loaded.
    WeatherManager_Change(manager, 2);
    WeatherManager_Change(manager, 26);
    WeatherManager_Change(manager, 27);
    EXPECT_EQ(manager->pending, 27);
    // The loop also waits for 27 to be current, so an idle moment after the change to 2 does not
    // end it too soon.
    for (int i = 0; i < 2000 && (manager->state != WEATHER_CHANGE_IDLE || manager->current != 27); ++i) {
        Frame();
    }
    EXPECT_EQ(manager->current, 27);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 26), WEATHER_SLOT_EMPTY) << "26 never came";
    WeatherManager_Free(manager);
}

TEST_F(WeatherTest, AChangeToTheCurrentWeatherDoesNothing)
{
    WeatherManager *manager = WeatherManager_New(nullptr);
    WeatherManager_Set(manager, 11);
    u16 used = SysTask_GetUsedCount(SysTask_GetMainList());
    // The request is accepted with 1, although no task is made and the state stays idle.
    EXPECT_EQ(WeatherManager_Change(manager, 11), 1u);
    EXPECT_EQ(manager->task, nullptr);
    EXPECT_EQ(manager->state, WEATHER_CHANGE_IDLE);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), used);
    WeatherManager_Set(manager, 11);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 11), WEATHER_SLOT_RUNNING);
    WeatherManager_Free(manager);
}

TEST_F(WeatherTest, TintsFadeInAndOutIn127FramesAndAFullStartIsAtOnce)
{
    FieldFog fog{};
    WeatherSystem *system = WeatherSystem_New(nullptr);
    system->fog = &fog;
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 28);
    WeatherSystem_Request(system, WEATHER_OP_START_FADED, 28);
    int frames = 0;
    while (WeatherSystem_GetEffect(system, 28)->state != WEATHER_STATE_RUNNING) {
        Frame();
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // 128 frames in all. The effect's first frame only sets it up, and the density then takes 127
    // frames to reach its end.
    EXPECT_EQ(frames, 1 + 127) << "the start frame, then the fade";
    EXPECT_EQ(fog.color, 20);
    EXPECT_EQ(fog.offset, 26415u);
    EXPECT_EQ(fog.table[31], 124);

    WeatherSystem_Request(system, WEATHER_OP_STOP, 28);
    frames = 0;
    while (WeatherSystem_GetSlotState(system, 28) == WEATHER_SLOT_RUNNING) {
        Frame();
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(frames, 1 + 127 + 1) << "the stop, the fade, the end";
    EXPECT_EQ(fog.enabled, 0u);

    // The table is cleared first, so the 124 found below must come from the full start and not
    // from the fade before it.
    FieldFog_SetTable(&fog, std::vector<u8>(32, 0).data());
    WeatherSystem_Request(system, WEATHER_OP_START_FULL, 28);
    Frame();
    EXPECT_EQ(WeatherSystem_GetEffect(system, 28)->state, WEATHER_STATE_RUNNING);
    EXPECT_EQ(fog.table[31], 124) << "full density at once";
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, TheFaintOverlayStartedInFullBlendsAtFourAndTwelveThenFadesInNineSteps)
{
    WeatherSystem *system = WeatherSystem_New(nullptr);
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 1);
    WeatherSystem_Request(system, WEATHER_OP_START_FULL, 1);
    Frame();
    // The overlay's weight is in the low byte and the weight of what lies behind it in the high
    // byte. They add up to 16 here, as they do at the end of the fade with 0 and 16.
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 4 | 12 << 8);
    WeatherSystem_Request(system, WEATHER_OP_STOP, 1);
    Frame(); // notices the stop
    int steps = 0;
    while (WeatherSystem_GetEffect(system, 1)->state == WEATHER_STATE_FADING_OUT) {
        Frame();
        ++steps;
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 0 | 16 << 8);
    Frame();
    // The weight reaches 0 one frame before the slot stops running, so the state and the blend
    // control are checked after another frame.
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 1), WEATHER_SLOT_LOADED);
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0) << "blending off at the end";
    WeatherSystem_Free(system);
}

// The weight of the blended overlay, 0 to 16, from the low five bits of the register.
u32 Eva()
{
    return DisplayRegisters.main.blend.bldalpha & 0x1F;
}

TEST_F(WeatherTest, ThePulsesSinkFrom14ToTheirBaseThenSwingByTwo)
{
    // The frames the level needs to fall to 0, and the lowest weight of the pulse.
    struct Case {
        u32 id;
        int frames;
        u32 base;
    };
    // The level falls from its start to 0 in 320 (24) or 1,024 (25) frames,
    // then climbs one a frame: 128 frames later the weight is base + 1.
    for (const Case &c : {Case{24, 320, 4}, Case{25, 1024, 6}}) {
        FieldFog fog{};
        WeatherSystem *system = WeatherSystem_New(nullptr);
        system->fog = &fog;
        WeatherSystem_Request(system, WEATHER_OP_LOAD, c.id);
        WeatherSystem_Request(system, WEATHER_OP_START_FULL, c.id);
        Frame();
        // The start frame shows the base weight for one frame; the descent from 14 begins with the
        // next, which reads 13.
        EXPECT_EQ(Eva(), c.base) << c.id;
        EXPECT_EQ(fog.table[0], 56) << "the fixed density table";
        EXPECT_EQ(fog.offset, 28591u);
        Frame();
        EXPECT_EQ(Eva(), 13u) << "just below 14 on the first running frame";
        // Starts at 1 because the frame that gave 13 is the first of the descent.
        int frames = 1;
        bool reachedBase = false;
        // The weight passes base + 1 on its way down as well, so it counts only after the base has
        // been seen. For 24 that is 5, then 4, then 5 again.
        while (!(reachedBase && Eva() == c.base + 1)) {
            reachedBase = reachedBase || Eva() == c.base;
            Frame();
            ++frames;
            ASSERT_LT(frames, 5000);
        }
        // 320 + 128 = 448 frames for 24 and 1,024 + 128 = 1,152 for 25.
        EXPECT_EQ(frames, c.frames + 128) << c.id;
        // Starting values outside the possible results, so the first frame replaces them: a
        // five-bit weight cannot reach 99.
        u32 low = 99;
        u32 high = 0;
        for (int i = 0; i < 2048; ++i) {
            Frame();
            low = std::min(low, Eva());
            high = std::max(high, Eva());
        }
        EXPECT_EQ(low, c.base);
        // Weather 24 swings between 4 and 6, and 25 between 6 and 8.
        EXPECT_EQ(high, c.base + 2);
        WeatherSystem_Request(system, WEATHER_OP_STOP, c.id);
        for (int i = 0; i < 4; ++i) {
            Frame();
        }
        EXPECT_EQ(WeatherSystem_GetSlotState(system, c.id), WEATHER_SLOT_LOADED);
        EXPECT_EQ(fog.enabled, 0u);
        WeatherSystem_Free(system);
    }
}

TEST_F(WeatherTest, Fog8FadesItsOverlayToFullWeightWithItsDensity)
{
    FieldFog fog{};
    WeatherSystem *system = WeatherSystem_New(nullptr);
    system->fog = &fog;
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 8);
    WeatherSystem_Request(system, WEATHER_OP_START_FADED, 8);
    int frames = 0;
    while (WeatherSystem_GetEffect(system, 8)->state != WEATHER_STATE_RUNNING) {
        Frame();
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // 1 + 254 = 255 frames: the start frame, then 127 density steps of two frames each. The
    // overlay's weight has been full long before, so the density decides when the effect counts as
    // running.
    EXPECT_EQ(frames, 1 + 2 * 127) << "the density fade at interval 2 outlasts the 30-frame weight";
    EXPECT_EQ(Eva(), 16u);
    EXPECT_EQ(fog.color, 32767);
    EXPECT_EQ(fog.shift, 5u);
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, TheFlickerRunsFromLevel10AndThenStaysBetween5And9)
{
    // The flicker uses random numbers; the seed makes the levels repeat from run to run.
    RandomMT_Init(77);
    WeatherSystem *system = WeatherSystem_New(nullptr);
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 20);
    WeatherSystem_Request(system, WEATHER_OP_START_FULL, 20);
    Frame();
    EXPECT_EQ(Eva(), 10u) << "visible at once";
    EXPECT_NE(DisplayRegisters.main.dispcnt & (1u << 10), 0u);
    u32 low = 99;
    u32 high = 0;
    bool descended = false;
    for (int i = 0; i < 3000; ++i) {
        Frame();
        // The start level 10 lies above the later range, so the limits are tracked only once the
        // weight has come down to 7 or less.
        descended = descended || Eva() <= 7;
        if (descended) {
            low = std::min(low, Eva());
            high = std::max(high, Eva());
        }
    }
    EXPECT_TRUE(descended);
    EXPECT_GE(low, 5u);
    EXPECT_LE(high, 9u);
    // Without this check a weight that stopped at 7 would pass; it has to go down to 5 or 6 at
    // least once.
    EXPECT_LE(low, 6u);
    WeatherSystem_Request(system, WEATHER_OP_STOP, 20);
    for (int i = 0; i < 200 && WeatherSystem_GetSlotState(system, 20) == WEATHER_SLOT_RUNNING; ++i) {
        Frame();
    }
    EXPECT_EQ(WeatherSystem_GetSlotState(system, 20), WEATHER_SLOT_LOADED);
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, CameraPansMoveParticlesBackAndAnEvenPanKeepsTheRememberedTarget)
{
    Camera camera{};
    // Equal sine and cosine give a tangent of 1, so the view is 2 * 128 = 256 units high, which
    // makes the size of a pixel easy to work out.
    camera.fovSine = FX_ONE; // tan 1: the view is twice the distance high
    camera.fovCosine = FX_ONE;
    camera.distance = 128 * FX_ONE;
    auto field = std::make_unique<FieldSystem>();
    field->camera = &camera;
    WeatherSystem *system = WeatherSystem_New(field.get());
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 0);
    WeatherSystem_Request(system, WEATHER_OP_START_FULL, 0);
    WeatherEffect *effect = WeatherSystem_GetEffect(system, 0);

    const s32 height = 2 * 128 * FX_ONE;
    // World distance of one pixel sideways: the height of 256 times 4/3 (0x4000 / 0x3000) is the
    // width, about 341.3, and divided by 256 pixels it gives about 1.33 units.
    const s32 across = FX_Div(FX_Mul(height, FX_Div(0x4000, 0x3000)), 256 * FX_ONE);
    const s32 upward = FX_Div(height, 780496);
    camera.target.x += across;
    camera.target.z -= upward;
    FixedVec2 scroll = WeatherEffect_GetCameraScroll(effect);
    EXPECT_EQ(scroll.x, FX_ONE);
    EXPECT_EQ(scroll.y, -FX_ONE);
    // The remembered target is still 0, so the next pan is measured from 0 and not from this one.
    EXPECT_EQ(effect->cameraTarget.x, 0) << "+1 and -1 add up to 0: nothing remembered";

    WeatherParticle *particle = WeatherEffect_TakeParticle(effect, 8);
    WeatherParticle_SetPosition(particle, {100 * FX_ONE, 50 * FX_ONE, 0});
    // Four pixels to the right of the remembered target and none vertically, so the sum is not 0
    // and this target is remembered.
    camera.target = {4 * across, 0, 0};
    scroll = WeatherEffect_ScrollParticlesPixels(effect);
    EXPECT_EQ(scroll.x, 4);
    EXPECT_EQ(scroll.y, 0);
    // Particles move against the camera: 100 - 4 = 96.
    EXPECT_EQ(WeatherParticle_GetPosition(particle).x, 96 * FX_ONE);
    EXPECT_EQ(effect->cameraTarget.x, 4 * across);
    EXPECT_EQ(WeatherEffect_GetCameraScroll(effect).x, 0) << "remembered";
    // Half a pixel back from the remembered target, too little to move the particles by a whole
    // one.
    camera.target.x -= across / 2;
    EXPECT_EQ(WeatherEffect_ScrollParticlesPixels(effect).x, 0) << "-0.5 px rounds up to 0";
    WeatherSystem_Free(system);
}

TEST_F(WeatherTest, TheWavyFogsOverlayWavesInPlaceAndFollowsThreeQuartersOfAVerticalPan)
{
    Camera camera{};
    camera.fovSine = FX_ONE;
    camera.fovCosine = FX_ONE;
    camera.distance = 128 * FX_ONE;
    auto field = std::make_unique<FieldSystem>();
    field->camera = &camera;
    field->bgConfig = Bg_NewConfig(4);
    ASSERT_NE(field->bgConfig, nullptr);
    WeatherSystem *system = WeatherSystem_New(field.get());
    WeatherSystem_Request(system, WEATHER_OP_LOAD, 23);
    WeatherSystem_Request(system, WEATHER_OP_START_FULL, 23);
    bool sawMinusTwo = false;
    for (int i = 0; i < 512; ++i) {
        Frame();
        // The offset goes from 0 to -2, and in the low eight bits -1 reads as 255 and -2 as 254.
        const s32 x = Bg_GetXOffset(field->bgConfig, 2) & 0xFF;
        EXPECT_TRUE(x == 0 || x == 255 || x == 254) << x;
        sawMinusTwo = sawMinusTwo || x == 254;
    }
    EXPECT_TRUE(sawMinusTwo);
    EXPECT_EQ(Bg_GetYOffset(field->bgConfig, 2), 0);
    // Division gives the world distance of one pixel vertically, and the camera moves four of
    // them; three quarters of 4 is 3.
    camera.target.z += FX_Div(2 * 128 * FX_ONE, 780305) * 4;
    Frame();
    EXPECT_EQ(Bg_GetYOffset(field->bgConfig, 2), 3) << "4 pixels of pan move the overlay 3";
    WeatherSystem_Free(system);
    // The test made this config in heap 4 and frees it after the system that draws through it and
    // before TearDown destroys the heap.
    Heap_Free(field->bgConfig);
}

} // namespace
