/*
 * Runs the grass, tall grass and sink effects on a small test field and follows them from
 * creation, through their animation, to the update or draw that ends them. An effect tied to a map
 * object watches that object's tile and identity, while a rustle made at a bare tile plays once
 * and reports when it is done. The tests advance the field frame by frame, so the counts they
 * expect depend on the frame rate set by the fixture.
 */
#include "game/field_effects/kinds/grass_effects.h"

#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/game_port.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = 4096;

class GrassEffectsTest : public testing::Test {
protected:
    // At 30 frames a second, so that one update is one animation frame.
    void SetUp() override
    {
        // The port keeps a pointer to this flag, which is why kOff is static. The altered port is
        // registered before the field opens so that no effect sees the former rate.
        port.fps60 = &kOff;
        GamePort_Register(&port);
        world.Open();
        world.ground.SetHeight(5, 6, 3 * kOne);
        object = world.Add(5, 6);
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override
    {
        world.Close();
        // The registered port is a member of the fixture, so the former one must be back before
        // the fixture is destroyed.
        GamePort_Register(savedPort);
    }

    static constexpr s32 kOff = 0;
    const GamePort *savedPort = GamePort_Get();
    GamePort port = *GamePort_Get();
    test::TempDir dir;
    test::EffectField world;
    MapObject *object = nullptr;
};

struct TileCase {
    const char *name;
    PoolObject *(*add)(MapObject *, s32);
    s32 heldFrame;
    FixedVec3 at; // tile (5, 6), ground 3.0
};

// Tiles are 16 units wide, so the centre of tile (5, 6) is x 5 * 16 + 8 = 88 and z 6 * 16 + 8 =
// 104. Grass stands 10 further along z at ground height; the sink is half a unit to the left, 5
// further along z and 8 below the ground, 3 - 8 = -5.
const TileCase kTileCases[] = {
    { "grass", FieldEffect_AddGrass, 12, { 88 * kOne, 3 * kOne, 114 * kOne } },
    { "tall grass", FieldEffect_AddTallGrass, 12, { 88 * kOne, 3 * kOne, 114 * kOne } },
    { "sink", FieldEffect_AddSink, 2, { 87 * kOne + kOne / 2, -5 * kOne, 109 * kOne } },
};

TEST_F(GrassEffectsTest, SteppedInRustlesToTheHeldFramePlacedStartsThereAndLeavingEndsIt)
{
    for (const TileCase &c : kTileCases) {
        SCOPED_TRACE(c.name);
        PoolObject *stepped = c.add(object, 1);
        PoolObject *placed = c.add(object, 0);
        ASSERT_NE(stepped, nullptr);
        ASSERT_NE(placed, nullptr);
        ASSERT_NE(GrassEffect_GetActor(stepped), nullptr);
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(stepped, &at);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
        EXPECT_EQ(at.z, c.at.z);
        world.Frame();
        EXPECT_EQ(GrassEffect_GetState(placed), 2);
        EXPECT_EQ(Actor3D_GetAnimFrame(GrassEffect_GetActor(placed)), static_cast<u32>(c.heldFrame * kOne));
        // Starts at 1 because the frame above already updated the stepped effect once. The cap of
        // 100 ends the loop if the state never leaves 0.
        int updates = 1;
        while (GrassEffect_GetState(stepped) == 0 && updates < 100) {
            world.Frame();
            updates++;
        }
        EXPECT_EQ(updates, c.heldFrame);
        // Long after the rustle the frame must still be the held one, so the animation neither
        // loops nor runs on.
        world.Frames(30);
        EXPECT_EQ(GrassEffect_GetState(stepped), 2);
        EXPECT_EQ(Actor3D_GetAnimFrame(GrassEffect_GetActor(stepped)), static_cast<u32>(c.heldFrame * kOne));
        object->x = 6;
        world.Frame();
        EXPECT_FALSE(ObjectPool_IsObjectActive(stepped));
        EXPECT_FALSE(ObjectPool_IsObjectActive(placed));
        // Back on tile (5, 6), or the next case's effects would be created on the wrong tile.
        object->x = 5;
    }
}

TEST_F(GrassEffectsTest, AChangedOrDeletedObjectEndsItsEffect)
{
    PoolObject *grass = FieldEffect_AddGrass(object, 0);
    MapObject_SetGraphicsId(object, 2);
    world.Frame();
    EXPECT_FALSE(ObjectPool_IsObjectActive(grass));
    // The sink only looks at the ids when it draws.
    PoolObject *sink = FieldEffect_AddSink(object, 0);
    MapObject_Delete(object);
    // Drawing without a frame in between shows that the draw alone ends the sink.
    FieldEffectManager_Draw(world.Effects());
    EXPECT_FALSE(ObjectPool_IsObjectActive(sink));
}

// The height query is a plain function pointer with no room for state, so the count lives here and
// the test has to reset it.
int sHeightCalls;
int LateHeight(FieldSystem *, const FixedVec3 *, s32 *height, u8 *kind)
{
    if (++sHeightCalls < 3) {
        return 0;
    }
    *height = 5 * kOne;
    *kind = 1;
    return 1;
}

TEST_F(GrassEffectsTest, AHeightNotFoundAtFirstSnapsToTheGroundOnceFound)
{
    sHeightCalls = 0;
    // With no ground found, the effect takes its height from the object. 40.0 differs from both
    // the fixture's 3.0 and the late 5.0, so the source of the height is plain.
    object->position.y = 40 * kOne;
    MapObjectManager_SetHeightQuery(world.manager, LateHeight);
    PoolObject *grass = FieldEffect_AddGrass(object, 1);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(grass, &at);
    EXPECT_EQ(at.y, 40 * kOne);
    // The object's own frame may ask too; the effect snaps within a few.
    world.Frames(3);
    ObjectPool_GetObjectPosition(grass, &at);
    EXPECT_EQ(at.y, 5 * kOne);
    EXPECT_EQ(at.x, 88 * kOne);
}

// Variant 7 runs as long as variant 0, while variant 1 is the short one with 24 frames. The
// position is the centre of tile (3, 4), x 56 and z 72, moved 1 along z.
TEST_F(GrassEffectsTest, RadarRustlesPlayTheirVariantsLengthThenReportDone)
{
    const struct {
        s32 variant;
        int frames;
    } cases[] = { { 0, 40 }, { 1, 24 }, { 2, 40 }, { 7, 40 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant);
        PoolObject *rustle = FieldEffect_AddGrassAtTile(&world.field, 3, 4, c.variant);
        ASSERT_NE(rustle, nullptr);
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(rustle, &at);
        EXPECT_EQ(at.x, 56 * kOne);
        EXPECT_EQ(at.y, kOne);
        EXPECT_EQ(at.z, 73 * kOne);
        world.Frames(c.frames);
        EXPECT_EQ(FieldEffect_IsGrassAtTileDone(rustle), 0);
        // The last frame is reached; the next update finds the row's end.
        world.Frame();
        EXPECT_EQ(FieldEffect_IsGrassAtTileDone(rustle), 1);
        world.Frames(5);
        // Being done does not remove the rustle; its owner has to do that.
        EXPECT_TRUE(ObjectPool_IsObjectActive(rustle));
        ObjectPool_RemoveObject(rustle);
    }
    // Null counts as done, so a caller waiting on a rustle that could not be made does not wait
    // forever.
    EXPECT_EQ(FieldEffect_IsGrassAtTileDone(nullptr), 1);
    EXPECT_EQ(FieldEffect_AddGrassAtTile(nullptr, 0, 0, 0), nullptr);
}

} // namespace
