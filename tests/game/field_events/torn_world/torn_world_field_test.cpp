// Kind 9 on a running walk field: home (map 415) given a layer of a floor
// and a wall, the player standing on the turn trigger's tile. Pressing right
// there carries the player onto the wall: the field task's steps, the roll,
// the new plane and avatar plane, and the camera swing of the same press.
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_hooks.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "model_file/anim_file.h"
#include "reg/reg_display.h"
#include "support/field_effect_archive.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr u32 kHome = 415;
constexpr s32 kX = 6;
constexpr s32 kZ = 6;

class TornWorldFieldTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        walk.PutPlayer(kX, kZ, 3);
    }
    void TearDown() override { walk.Close(); }

    void OpenOnLayer(s32 y, const std::vector<u8> &floorGrid = test::TornGrid(9, 21, 0x0001),
        const std::vector<u8> &wallGrid = test::TornGrid(7, 21, 0x0001))
    {
        test::TornLayerRecord layer;
        const s16 top = static_cast<s16>(y);
        layer.planes = {
            { 0, 0, { 0, static_cast<s16>(top - 1), 0, 8, 1, 20 }, 9 },
            { 1, 1, { kX + 1, top, 0, 0, 6, 20 }, 7 },
        };
        // Right at (6, y, 6): one tile right and two up over 12 frames, roll 90.
        layer.turns = { { 3, { kX, top, kZ, 0, 0, 0 }, 1, 2, 0, 90, 12, 1, 0, 0, 1, 1 } };
        layer.cameras = { { { kX, top, kZ, 0, 0, 0 }, 8, 0, 0, 3, 6 } };
        test::WriteTornWorldArchives({ test::TornDirectory({ { kHome, 0, 0, 0, 0 } }), test::TornLayerFile(layer) },
            { floorGrid, wallGrid });
        walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
    }
};

TEST_F(TornWorldFieldTest, PressingRightOnTheTriggerTurnsThePlayerOntoTheWall)
{
    const s32 y = walk.Player()->y / 2;
    OpenOnLayer(y);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->currentPlane, 0);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 2u); // the floor
    EXPECT_EQ(walk.field->customCameraActive, 1u);
    EXPECT_EQ(Camera_GetFovY(walk.field->camera), 0x5C1 + 192); // widened everywhere but map 582
    const s32 startY = walk.Player()->y;

    ASSERT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 1);
    EXPECT_EQ(system->camera.moving, 1u);
    EXPECT_TRUE(FieldSystem_HasTask(walk.field));
    s32 frames = 0;
    while (FieldSystem_HasTask(walk.field) && frames < 60) {
        walk.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 30);
    EXPECT_EQ(walk.Player()->x, kX + 1);
    EXPECT_EQ(walk.Player()->y, startY + 4); // half tiles
    EXPECT_EQ(walk.Player()->spriteOffset.y, 0);
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(TornWorld_GetSavedPlaneIndex(system), 1u);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 3u); // the first wall
    EXPECT_EQ(TornWorld_GetObjectRollAngle(walk.field, walk.Player()), 90);
    EXPECT_EQ(system->camera.moving, 0u);
    EXPECT_EQ(system->camera.offsets[0], 8 * 256);
    const CameraAngle angle = Camera_GetAngle(walk.field->camera);
    EXPECT_EQ(angle.x, static_cast<u16>(0xD602 + 8 * 256));

    // Pressed the other way on the same tile, nothing fires.
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 2), 0);
}

// Landing on the wall (plane kind 1) the turn adds the landing effect with
// offset choice 2 (the screenshot test shows it) and leaves the player at
// rest: speed 0, not coasting.
TEST_F(TornWorldFieldTest, TheTurnLandsWithItsEffectAndTheStepStateReset)
{
    OpenOnLayer(walk.Player()->y / 2);
    PlayerAvatar *avatar = walk.Avatar();
    FieldEffect_ResetAll();
    ASSERT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 1);
    PlayerAvatar_SetSpeed(avatar, 5);
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_COASTING);
    for (int i = 0; i < 60 && FieldSystem_HasTask(walk.field); ++i) {
        walk.Frame();
    }
    ASSERT_FALSE(FieldSystem_HasTask(walk.field));
    ASSERT_EQ(PlayerAvatar_GetOrientation(avatar), 3u);
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar), 0u);
    EXPECT_FALSE(PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_COASTING));
    u32 landings = 0;
    for (u32 i = 0; i < FieldEffect_GetLogCount(); ++i) {
        const FieldEffect *entry = FieldEffect_GetLogEntry(i);
        if (entry->kind == FIELD_EFFECT_LANDING && entry->object == walk.Player()) {
            ++landings;
            EXPECT_EQ(entry->argument, 2);
        }
    }
    EXPECT_EQ(landings, 1u);
}

// On a running field the mode switches the objects' shadow effect off and
// has kind 23 loaded; its teardown gives the shadows and every byte of heap 4
// back, set-up after set-up.
TEST_F(TornWorldFieldTest, SetUpTurnsObjectEffectsOffAndTeardownGivesThemAndHeapFourBack)
{
    auto *objects = static_cast<MapObjectManager *>(walk.field->mapObjectManager);
    ASSERT_NE(objects, nullptr);
    auto shadowsOff = [&] { return (objects->flags & MAP_OBJECT_MANAGER_NO_SHADOWS) != 0; };
    EXPECT_FALSE(shadowsOff());
    OpenOnLayer(walk.Player()->y / 2);
    ASSERT_NE(TornWorld_Get(walk.field), nullptr);
    EXPECT_TRUE(shadowsOff());
    EXPECT_EQ(FieldEffectManager_IsKindLoaded(FieldSystem_GetFieldEffects(walk.field), 23), 1);

    MapGimmick_RunTeardownHook(walk.field);
    EXPECT_EQ(TornWorld_Get(walk.field), nullptr);
    EXPECT_FALSE(shadowsOff());
    const u32 freeWithout = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    for (int round = 0; round < 2; ++round) {
        MapGimmick_RunSetupHook(walk.field);
        ASSERT_NE(TornWorld_Get(walk.field), nullptr) << round;
        EXPECT_TRUE(shadowsOff()) << round;
        for (int i = 0; i < 5; ++i) {
            walk.Frame();
        }
        MapGimmick_RunTeardownHook(walk.field);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeWithout) << round;
        EXPECT_FALSE(shadowsOff()) << round;
    }
    MapGimmick_RunSetupHook(walk.field);
}

TEST_F(TornWorldFieldTest, TheModeComesBackAfterTheMapProcessRestarts)
{
    OpenOnLayer(walk.Player()->y / 2);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    TornWorld_SelectPlane(system, 1);
    walk.CloseMap();
    EXPECT_EQ(walk.field->customCameraActive, 0u);
    walk.OpenMap();
    system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 3u);
}

TEST_F(TornWorldFieldTest, TheFloorsGridDecidesWhereThePlayerMayStep)
{
    std::vector<u8> grid = test::TornGrid(9, 21, 0x0001);
    grid[2 * ((kX - 1) + kZ * 9) + 1] = 0x80; // (5, 6) blocked
    OpenOnLayer(walk.Player()->y / 2, grid);
    ASSERT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 2u);
    for (int i = 0; i < 20; ++i) {
        walk.Frame({ SIM_BUTTON_LEFT });
    }
    EXPECT_EQ(walk.Player()->x, kX);
    EXPECT_EQ(walk.Player()->facingDirection, 2);
    for (int i = 0; i < 12; ++i) {
        walk.Frame({ SIM_BUTTON_UP });
    }
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    EXPECT_LT(walk.Player()->z, kZ);
    EXPECT_EQ(walk.Player()->x, kX);
    // One row up the same step to the left is open.
    for (int i = 0; i < 12; ++i) {
        walk.Frame({ SIM_BUTTON_LEFT });
    }
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    EXPECT_LT(walk.Player()->x, kX);
}

// Kind 9 keeps no weather manager: the saved weather is not shown and every
// request of the map's callers is skipped.
TEST_F(TornWorldFieldTest, TheMapKeepsNoWeatherManagerUnderKind9)
{
    ASSERT_NE(walk.field->mapContext->weather, nullptr);
    FieldSaveState_SetWeather(SaveData_GetFieldSaveState(walk.save), 2);
    OpenOnLayer(walk.Player()->y / 2);
    EXPECT_EQ(walk.field->mapContext->weather, nullptr);
    for (int i = 0; i < 5; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(walk.field->mapContext->weather, nullptr);
    EXPECT_EQ(FieldSaveState_GetWeather(SaveData_GetFieldSaveState(walk.save)), 2);
}

// The turn of the fixture: right on the trigger, until the task has ended.
void TurnOntoTheWall(test::GimmickField &walk)
{
    ASSERT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 1);
    for (int i = 0; i < 60 && FieldSystem_HasTask(walk.field); ++i) {
        walk.Frame();
    }
    ASSERT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 3u);
}

bool HoldsAnim(const RenderObject *renderObject, const AnimObject *anim)
{
    for (const AnimObject *list : { renderObject->materialAnims, renderObject->jointAnims,
             renderObject->visibilityAnims }) {
        for (const AnimObject *a = list; a != nullptr; a = a->next) {
            if (a == anim) {
                return true;
            }
        }
    }
    return false;
}

const TornWorldRotation *PlayerRotation(TornWorldSystem *system, const MapObject *player)
{
    for (s32 i = 0; i < system->rotationCount; ++i) {
        if (system->rotations[i].object == player) {
            return &system->rotations[i];
        }
    }
    return nullptr;
}

TEST_F(TornWorldFieldTest, TheRollAnimationRidesOnThePlayersActorAndFollowsTheRoll)
{
    test::WriteFieldEffectArchive(test::FieldEffectArchiveMembers()); // member 197 among them
    OpenOnLayer(walk.Player()->y / 2);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->roll.animation, nullptr);
    walk.Frame();
    const TornWorldRotation *entry = PlayerRotation(system, walk.Player());
    ASSERT_NE(entry, nullptr);
    Actor3D *actor = MapObject_GetDrawActor(walk.Player());
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(entry->actor, actor);
    ASSERT_NE(entry->animObject, nullptr);
    EXPECT_TRUE(HoldsAnim(Actor3D_GetRenderObj(actor), entry->animObject));
    EXPECT_EQ(entry->animObject->frame, 0);

    // Halfway through the turn the frame is the running roll; on landing, 90 degrees.
    ASSERT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 1);
    bool midway = false;
    for (int i = 0; i < 60 && FieldSystem_HasTask(walk.field); ++i) {
        walk.Frame();
        midway = midway || (entry->animObject->frame > 0 && entry->animObject->frame < 90 * 4096);
    }
    EXPECT_TRUE(midway);
    EXPECT_EQ(entry->animObject->frame, 90 * 4096);
    EXPECT_EQ(entry->output, 90 * 4096);

    // Teardown takes the animation off the actor and frees it.
    walk.CloseMap();
    EXPECT_EQ(TornWorld_Get(walk.field), nullptr);
}

// On the wall (kind 1) up and down climb in y and left and right go along z;
// the wall's grid decides each step.
TEST_F(TornWorldFieldTest, TheWallsGridDecidesStepsOnTheWall)
{
    const s32 top = walk.Player()->y / 2;
    std::vector<u8> wall = test::TornGrid(7, 21, 0x0001);
    // The player lands at y top + 2, column 6 - 2 = 4; one tile up is column 3.
    wall[2 * (3 + kZ * 7) + 1] = 0x80;
    OpenOnLayer(top, test::TornGrid(9, 21, 0x0001), wall);
    TurnOntoTheWall(walk);
    const s32 y0 = walk.Player()->y;
    struct Case {
        SimButton button;
        s32 dy, dz; // half tiles, tiles
    };
    const Case cases[] = {
        { SIM_BUTTON_UP, 0, 0 },   // blocked cell
        { SIM_BUTTON_DOWN, -2, 0 }, // free: one tile down
        { SIM_BUTTON_LEFT, 0, 1 },  // along the wall
    };
    s32 y = y0;
    s32 z = walk.Player()->z;
    for (const Case &c : cases) {
        for (int i = 0; i < 5; ++i) {
            walk.Frame({ c.button });
        }
        for (int i = 0; i < 12; ++i) {
            walk.Frame();
        }
        y += c.dy;
        z += c.dz;
        EXPECT_EQ(walk.Player()->y, y) << c.button;
        EXPECT_EQ(walk.Player()->z, z) << c.button;
        EXPECT_EQ(walk.Player()->x, kX + 1) << c.button;
    }
}

// The mode's look on set-up: black fog of its own table, the layer order and
// blending, the nine orbits; teardown clears the blending.
TEST_F(TornWorldFieldTest, TheModeSetsItsFogLayersAndOrbits)
{
    OpenOnLayer(walk.Player()->y / 2);
    TornWorldSystem *system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    const auto *fog = static_cast<const FieldFog *>(walk.field->fog);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->enabled, 1u);
    EXPECT_EQ(fog->shift, 6u);
    EXPECT_EQ(fog->offset, 0x7600u);
    EXPECT_EQ(fog->color, 0);
    EXPECT_EQ(fog->alpha, 16u);
    EXPECT_EQ(fog->table[0], 0);
    EXPECT_EQ(fog->table[31], 62);
    const u16 priorities[4] = { 2, 1, 3, 0 };
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(DisplayRegisters.main.bgcnt[n] & BGCNT_PRIORITY_MASK, priorities[n]) << n;
    }
    EXPECT_NE(DisplayRegisters.main.blend.bldcnt, 0);
    EXPECT_EQ(system->spriteVariant, 0);
    for (PoolObject *orbit : system->orbits) {
        EXPECT_NE(orbit, nullptr);
    }
    // The orbits move each frame.
    const FixedVec3 before = system->orbits[0]->position;
    walk.Frame();
    EXPECT_NE(system->orbits[0]->position.x, before.x);
    walk.CloseMap();
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0);
}

} // namespace

namespace {

// What of the mode exists at a moment of its set-up or teardown.
enum TornFact : u32 {
    FACT_RECORD = 1 << 0,
    FACT_ARCHIVES = 1 << 1,
    FACT_DEFAULTS = 1 << 2,
    FACT_LAYER = 1 << 3,
    FACT_EDGES = 1 << 4,
    FACT_NO_SHADOWS = 1 << 5,
    FACT_ROTATIONS = 1 << 6,
    FACT_MODEL_SLOTS = 1 << 7,
    FACT_SPRITES = 1 << 8,
    FACT_CAMERA = 1 << 9,
    FACT_AVATAR = 1 << 10,
    FACT_ROTATION_TASK = 1 << 11,
    FACT_ORBITS = 1 << 12,
    FACT_KIND_23 = 1 << 13,
    FACT_VBLANK = 1 << 14,
    FACT_VALID = 1 << 15,
    FACT_TRANSITION_TASK = 1 << 16,
};

struct TornStep {
    std::string name;
    u32 facts;
};

FieldSystem *sTracedField = nullptr;
std::vector<TornStep> sTrace;

u32 TornFacts(const TornWorldSystem *system)
{
    FieldSystem *field = sTracedField;
    u32 facts = 0;
    auto *objects = static_cast<MapObjectManager *>(field->mapObjectManager);
    if (objects != nullptr && (objects->flags & MAP_OBJECT_MANAGER_NO_SHADOWS) != 0) {
        facts |= FACT_NO_SHADOWS;
    }
    if (FieldEffectManager_IsKindLoaded(FieldSystem_GetFieldEffects(field), 23) != 0) {
        facts |= FACT_KIND_23;
    }
    if (system == nullptr) {
        return facts;
    }
    const std::pair<bool, u32> checks[] = {
        { field->mapContext != nullptr && field->mapContext->gimmickData == system, FACT_RECORD },
        { system->archives[0] && system->archives[1] && system->archives[2], FACT_ARCHIVES },
        { TornWorld_GetEventObjectFlags(system) == 0x88 && TornWorld_GetProgressFlags(system) == 7, FACT_DEFAULTS },
        { system->layer.mapId == kHome && system->directory != nullptr
                && system->currentPlane < system->layer.planeCount,
            FACT_LAYER },
        { system->edgeColors[1] == 0x1C64, FACT_EDGES },
        { system->rotations != nullptr, FACT_ROTATIONS },
        { system->modelSlots[0].state == TORN_WORLD_NO_MODEL_SLOT
                && system->animationSlots[0].state == TORN_WORLD_NO_ANIMATION,
            FACT_MODEL_SLOTS },
        { system->sprites.list != nullptr && system->sprites.task != nullptr, FACT_SPRITES },
        { system->camera.task != nullptr, FACT_CAMERA },
        { PlayerAvatar_GetOrientation(FieldSystem_GetPlayerAvatar(field)) == 2, FACT_AVATAR },
        { system->rotationTask != nullptr, FACT_ROTATION_TASK },
        { system->orbits[0] != nullptr, FACT_ORBITS },
        { system->vblankTask != nullptr, FACT_VBLANK },
        { system->transitionTask != nullptr, FACT_TRANSITION_TASK },
        { TornWorld_IsSaveStateValid(system), FACT_VALID },
    };
    for (const auto &[holds, fact] : checks) {
        facts |= holds ? fact : 0;
    }
    return facts;
}

void RecordTornStep(const TornWorldSystem *system, const char *step)
{
    sTrace.push_back({ step, TornFacts(system) });
}

// Each step, in order, with what it makes (set-up) or undoes (teardown); 0
// for steps whose work leaves nothing this field can see.
struct TornExpected {
    const char *name;
    u32 fact;
};

// The trace must follow the table step by step, each fact turning at its own
// step and at no other.
void ExpectTrace(const char *what, u32 before, const std::vector<TornExpected> &expected, bool building)
{
    ASSERT_EQ(sTrace.size(), expected.size()) << what;
    u32 previous = before;
    for (size_t i = 0; i < expected.size(); ++i) {
        const TornStep &step = sTrace[i];
        EXPECT_EQ(step.name, expected[i].name) << what << " step " << i;
        const u32 changed = previous ^ step.facts;
        EXPECT_EQ(changed, expected[i].fact) << what << " step " << i << " " << step.name;
        if (expected[i].fact != 0) {
            EXPECT_EQ((step.facts & expected[i].fact) != 0, building) << what << " " << step.name;
        }
        previous = step.facts;
    }
}

} // namespace

// The set-up builds the mode and the teardown takes it apart in their fixed
// orders, each step's work visible right after it (home has no extra
// objects to place).
TEST_F(TornWorldFieldTest, SetUpAndTeardownRunTheirStepsInOrder)
{
    sTracedField = walk.field;
    sTrace.clear();
    const u32 beforeSetUp = TornFacts(nullptr);
    ASSERT_EQ(beforeSetUp & ~FACT_KIND_23, 0u); // shadows on
    // The home field may have kind 23 loaded already; then loading it changes nothing.
    const u32 kind23 = (beforeSetUp & FACT_KIND_23) != 0 ? 0u : u32{FACT_KIND_23};
    TornWorld_SetStepObserver(RecordTornStep);
    struct ObserverOff {
        ~ObserverOff() { TornWorld_SetStepObserver(nullptr); }
    } observerOff;

    OpenOnLayer(walk.Player()->y / 2);
    ASSERT_NE(TornWorld_Get(walk.field), nullptr);
    ExpectTrace("set-up", beforeSetUp,
        {
            { "record", FACT_RECORD },
            { "archives", FACT_ARCHIVES },
            { "defaults", FACT_DEFAULTS },
            { "layers and plane", FACT_LAYER },
            { "edge colours", FACT_EDGES },
            { "object effects off", FACT_NO_SHADOWS },
            { "rotation table", FACT_ROTATIONS },
            { "model slots", FACT_MODEL_SLOTS },
            { "background and fog", 0 },
            { "sprites", FACT_SPRITES },
            { "height tint", 0 },
            { "camera", FACT_CAMERA },
            { "avatar", FACT_AVATAR },
            { "extra objects", 0 },
            { "scenery", 0 },
            { "objects", 0 },
            { "platforms cleared", 0 },
            { "event runner", 0 },
            { "rotation task", FACT_ROTATION_TASK },
            { "next terrain", 0 }, // home has no next map
            { "transition task", FACT_TRANSITION_TASK },
            { "platforms", 0 },
            { "orbits", FACT_ORBITS },
            { "kind 23", kind23 },
            { "v-blank task", FACT_VBLANK },
            { "valid", FACT_VALID },
        },
        true);

    const u32 beforeTeardown = TornFacts(TornWorld_Get(walk.field));
    sTrace.clear();
    walk.CloseMap();
    EXPECT_EQ(TornWorld_Get(walk.field), nullptr);
    // Kind 23 stays loaded and the saved state valid: neither is the teardown's.
    ExpectTrace("teardown", beforeTeardown,
        {
            { "v-blank task", FACT_VBLANK },
            { "flyby", 0 },
            { "transition task", FACT_TRANSITION_TASK },
            { "next terrain", 0 },
            { "rotation task", FACT_ROTATION_TASK },
            { "platforms", 0 },
            { "objects", 0 },
            { "scenery", 0 },
            { "extra objects", 0 },
            { "avatar", FACT_AVATAR },
            { "object effects on", FACT_NO_SHADOWS },
            { "camera", FACT_CAMERA },
            { "sprites and blend", FACT_SPRITES | FACT_ORBITS },
            { "models", 0 },
            { "rotation table", FACT_ROTATIONS },
            { "layers", FACT_LAYER },
            { "archives", FACT_ARCHIVES },
            { "record", FACT_RECORD | FACT_DEFAULTS | FACT_EDGES | FACT_MODEL_SLOTS | FACT_VALID },
        },
        false);
}
