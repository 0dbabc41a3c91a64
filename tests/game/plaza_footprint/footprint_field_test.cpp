// The stamp field frame by frame: placing, settling, the ten motion kinds,
// chains and the board effect they set off, the flash and the camera, and
// the bounds that hold whatever a peer sends.
#include "game/plaza_footprint/footprint_field.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/lz77_encoder.h"
#include "support/model_file_builder.h"
#include "model_file/model_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Drives the stamp field directly, without a lobby, and checks its state after exact numbers of
// frames. Place adds a stamp and Frame runs one update, collision pass and vertical blank, in that
// order. A stamp settles for 40 updates, gets its pending kind and founds a chain on the 41st and
// starts moving on the 42nd, so many tests count from there. Moving stamps draw settled ones into
// their chain, and a chain that is long enough queues a flash and then an effect that moves the
// camera. Other tests call the helpers for coordinates, textures, polygon ids and effects on their
// own.
constexpr u32 kHeap = 118;

// Personalities whose nature gives each kind.
constexpr u32 kNatureOf[11] = { 0, 1, 14, 6, 5, 0, 3, 8, 9, 7, 15 };

class FootprintFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x50000), 0);
        field = std::make_unique<FootprintStampField>();
        FootprintBoard_ClearField(field.get(), kHeap);
        camera = Camera_New(kHeap);
        ASSERT_NE(camera, nullptr);
        const FixedVec3 target = { 0, -8 * 4096, 0 };
        const CameraAngle angles = {};
        Camera_InitWithTarget(&target, FOOTPRINT_CAMERA_DISTANCE, &angles, 4004, CAMERA_PERSPECTIVE, 0, camera);
    }

    // The stamps and the camera live on the test heap, so they are released before it is
    // destroyed.
    void TearDown() override
    {
        FootprintBoard_FreeAllStamps(field.get());
        Camera_Free(camera);
        Heap_Destroy(kHeap);
    }

    // The first argument is a motion kind from 1 to 10, turned into a personality through the
    // table, so kind 7 sends personality 8. The archives are null, and a stamp is still added
    // without its model. Returns 1 when added and 0 when refused.
    u32 Place(u32 kind, u32 x = 128, u32 y = 80, u16 kindOfCreature = 25)
    {
        const FootprintStampRecord record = { 0x001F, kindOfCreature, kNatureOf[kind], 0, static_cast<u8>(x),
            static_cast<u8>(y), 0 };
        return FootprintBoard_PlaceStamp(field.get(), &record, nullptr, nullptr, 0);
    }

    // The order matters to the frame counts: the collision pass sees the positions of this update,
    // and the vertical blank then empties the upload queue and applies the brightness the update
    // chose.
    void Frame(u32 runState = FOOTPRINT_RUN_PLAYING)
    {
        FootprintBoard_UpdateField(field.get(), camera, runState, 0);
        FootprintBoard_CollideStamps(field.get());
        FootprintBoard_FieldVBlank(field.get(), runState);
    }

    std::unique_ptr<FootprintStampField> field;
    Camera *camera = nullptr;
};

TEST_F(FootprintFieldTest, TouchPointsMapOntoTheBoard)
{
    // World y falls as touch y grows. One touch step is 1792 here, so 16 steps from the corner
    // give -238076 + 28672 = -209404 and 146191 - 28672 = 117519. Points past the board are held
    // at its edge: y 200 and y 255 give the same result, as do x 256 and x 1000.
    struct Case {
        u32 x, y;
        s32 bx, by;
    };
    // Steps of a sixteenth of the gap, truncated before multiplying.
    for (const Case &c : { Case { 0, 0, -238076, 146191 }, Case { 16, 16, -209404, 117519 },
             Case { 8, 8, -238076 + 1792 * 8, 146191 - 1792 * 8 }, Case { 255, 159, 233732, -121073 - 1792 * 15 },
             Case { 255, 200, 233732, -149745 }, Case { 256, 255, 235524, -149745 },
             Case { 1000, 1000, 235524, -149745 } }) {
        const FixedVec3 p = FootprintBoard_TouchToWorld(c.x, c.y);
        EXPECT_EQ(p.x, c.bx) << c.x;
        EXPECT_EQ(p.y, c.by) << c.y;
    }
}

TEST_F(FootprintFieldTest, A129thStampAndAFloodAddNothingAndForeignKindsAreReplaced)
{
    // The field fills after 128 records, which is exactly four full upload queues, and the
    // remaining 872 are refused. Without the blank every 32 records the queue would stop the test
    // at 32 stamps.
    for (u32 i = 0; i < 1000; i++) {
        const FootprintStampRecord record = { static_cast<u16>(i * 37), static_cast<u16>(i * 65), i * 7919,
            static_cast<u8>(i), static_cast<u8>(i * 3), static_cast<u8>(i * 5), static_cast<u8>(i) };
        FootprintBoard_PlaceStamp(field.get(), &record, nullptr, nullptr, 1);
        // The upload queue holds 32 until the vertical blank copies them.
        if (i % 32 == 31) {
            FootprintBoard_FieldVBlank(field.get(), FOOTPRINT_RUN_PLAYING);
        }
    }
    EXPECT_EQ(FootprintBoard_CountStamps(field.get()), FOOTPRINT_STAMPS);
    for (const FootprintStamp *stamp : field->stamps) {
        ASSERT_NE(stamp, nullptr);
        EXPECT_LE(stamp->record.kind, FOOTPRINT_KIND_LAST);
    }
    // Nothing is removed while no update runs, so record i sits in slot i. Slot 100 was sent 100 *
    // 65 = 6500, which is beyond the last creature kind.
    EXPECT_EQ(field->stamps[100]->record.kind, FOOTPRINT_KIND_REPLACEMENT); // 6500 sent
    // The queue was emptied at the 128th record, so it is the full field that refuses this one.
    EXPECT_EQ(Place(1), 0u);
    // Sixty frames carry the full field past settling, so motion and collisions run on it too.
    for (u32 i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_LE(FootprintBoard_CountStamps(field.get()), FOOTPRINT_STAMPS);
}

TEST_F(FootprintFieldTest, AFullUploadQueueRefusesTheStamp)
{
    for (u32 i = 0; i < FOOTPRINT_UPLOADS; i++) {
        ASSERT_EQ(Place(1), 1u);
    }
    // Refused although most of the field's 128 slots are free; the blank below makes room again
    // and returns how many uploads it copied.
    EXPECT_EQ(Place(1), 0u);
    EXPECT_EQ(FootprintBoard_FieldVBlank(field.get(), FOOTPRINT_RUN_PLAYING), FOOTPRINT_UPLOADS);
    EXPECT_EQ(Place(1), 1u);
}

TEST_F(FootprintFieldTest, AStampSettlesFortyUpdatesThenTakesItsNaturesKind)
{
    ASSERT_EQ(Place(7), 1u);
    FootprintStamp *stamp = field->stamps[0];
    // The stamp stays hidden for its first update and is shown from the second.
    Frame();
    EXPECT_EQ(stamp->object.visible, 0);
    EXPECT_EQ(stamp->flags & 0x0F, 0);
    Frame();
    EXPECT_EQ(stamp->object.visible, 1);
    EXPECT_EQ(stamp->flags & 0x0F, 1);
    // Two frames have run already, so counting from 3 to 40 ends exactly on the last settling
    // update.
    for (u32 i = 3; i <= 40; i++) {
        Frame();
    }
    EXPECT_EQ(stamp->pendingKind, 0);
    EXPECT_EQ(stamp->chain, FOOTPRINT_NO_CHAIN);
    Frame(); // the 41st
    EXPECT_EQ(stamp->pendingKind, 7);
    EXPECT_EQ(stamp->chain, 0);
    EXPECT_EQ(field->chains[0].live, 1);
    // The founder counts as live but not as joined; joined counts stamps brought in by contact.
    EXPECT_EQ(field->chains[0].joined, 0);
    // The kind is handed over one update after it became pending, which is why other tests run 42
    // frames to see the first motion.
    EXPECT_EQ(stamp->kind, 0);
    Frame();
    EXPECT_EQ(stamp->kind, 7);
}

// Updates of the kind itself until the stamp is gone.
TEST_F(FootprintFieldTest, EveryKindEndsOnItsUpdate)
{
    struct Case {
        u32 kind;
        u32 x, y;
        // Zero leaves the exact update unchecked, as for kinds 3 and 4, which need only end within
        // the loop's limit.
        u32 removedAt; // update of the kind that removes it
    };
    // Kind 5 from y 4 (board 33.9) rises 2.5 a step: six steps, hidden at
    // the seventh, gone at the eighth; kind 6 from the middle sinks 1.0 a
    // step past -48.0.
    for (const Case &c : { Case { 1, 128, 80, 42 }, Case { 2, 128, 80, 31 }, Case { 7, 128, 80, 9 },
             Case { 8, 128, 80, 50 }, Case { 9, 128, 80, 50 }, Case { 10, 128, 80, 31 }, Case { 5, 128, 4, 8 },
             Case { 6, 128, 80, 49 }, Case { 3, 128, 80, 0 }, Case { 4, 128, 80, 0 } }) {
        // Each case starts from an empty field so that its stamp lands in slot 0 and its chain is
        // chain 0. The stamps are freed first, while the field still lists them.
        FootprintBoard_FreeAllStamps(field.get());
        FootprintBoard_ClearField(field.get(), kHeap);
        ASSERT_EQ(Place(c.kind, c.x, c.y), 1u);
        FootprintStamp *stamp = field->stamps[0];
        for (u32 i = 0; i < 42; i++) {
            Frame();
        }
        ASSERT_EQ(stamp->kind, c.kind);
        u32 updates = 1; // the 42nd frame ran the kind's first update
        // The slot turning null is the sign of removal, and the old pointer must not be read after
        // that. The limit of 400 turns a stamp that stays into a failure below instead of an
        // endless loop.
        while (field->stamps[0] != nullptr && updates < 400) {
            Frame();
            updates++;
        }
        ASSERT_EQ(field->stamps[0], nullptr) << c.kind;
        if (c.removedAt != 0) {
            EXPECT_EQ(updates, c.removedAt) << c.kind;
        }
        // Removal must also give back the polygon id and the chain, or later stamps would run out
        // of them.
        EXPECT_EQ(field->polygonMasks[0], 0u) << c.kind;
        EXPECT_EQ(field->chains[0].live, 0) << c.kind;
    }
}

TEST_F(FootprintFieldTest, SwellFadesAndGrowReachesTwoAndAHalf)
{
    ASSERT_EQ(Place(7), 1u);
    FootprintStamp *stamp = field->stamps[0];
    for (u32 i = 0; i < 41; i++) {
        Frame();
    }
    // Taken after 41 frames, before kind 7 has moved, as the unscaled size to compare with.
    const FootprintBox plain = FootprintBoard_GetHitBox(&stamp->object, stamp, 0);
    for (u32 i = 0; i < 8; i++) {
        Frame();
    }
    // 10240 is 2.5 in units of 4096, reached on the eighth update; the ninth removes the stamp.
    // Depth keeps its scale of 1.0.
    EXPECT_EQ(stamp->object.scale.x, 10240);
    EXPECT_EQ(stamp->object.scale.z, 4096);
    EXPECT_GT(stamp->boxes[0].right - stamp->boxes[0].left, 2 * (plain.right - plain.left));

    FootprintBoard_FreeAllStamps(field.get());
    FootprintBoard_ClearField(field.get(), kHeap);
    ASSERT_EQ(Place(1), 1u);
    stamp = field->stamps[0];
    // These 81 frames include 40 updates of kind 1, each adding 192 to the scale: 4096 + 7680 =
    // 11776. The 41st update hides the stamp and the 42nd removes it.
    for (u32 i = 0; i < 42 + 39; i++) {
        Frame();
    }
    EXPECT_EQ(stamp->object.scale.x, 4096 + 40 * 192);
    EXPECT_EQ(stamp->object.visible, 1);
    EXPECT_NE(stamp->state.polygonId, 0);
    Frame();
    EXPECT_EQ(stamp->object.visible, 0);
}

TEST_F(FootprintFieldTest, AQuarterTurnShowsItsAnglesAndTurnsTheTexture)
{
    ASSERT_EQ(Place(3), 1u);
    FootprintStamp *stamp = field->stamps[0];
    // Texels take two bits each with the leftmost in the lowest bits, so this marks one corner.
    stamp->texture.texels[0] = 0x01; // texel (0, 0)
    for (u32 i = 0; i < 41; i++) {
        Frame();
    }
    std::vector<u16> angles;
    for (u32 i = 0; i < 8; i++) {
        Frame();
        angles.push_back(stamp->object.rotation[2]);
    }
    // Each step turns by -2730: 65536 - 2730 = 62806. The fourth would be -10920, but the texture
    // is turned a quarter there and the angle gains 16384, giving 5464. Six steps make 16380, so 4
    // is left over, and the next update sets it to 0.
    const std::vector<u16> expected = { 62806, 60076, 57346, 5464, 2734, 4, 0, 0 };
    EXPECT_EQ(angles, expected);
    // Texel (0, 0) went to column 15 of row 0.
    EXPECT_EQ(stamp->texture.texels[0], 0);
    // A row is four bytes, so column 15 is the top two bits of byte 3, where value 1 reads as
    // 0x40.
    EXPECT_EQ(stamp->texture.texels[3], 0x40);
}

TEST_F(FootprintFieldTest, RotatingBothWaysReturnsTheTexture)
{
    u8 texels[FOOTPRINT_TEXTURE_BYTES];
    for (u32 i = 0; i < sizeof texels; i++) {
        // The mask keeps the low bit of each texel, so the values are 0 or 1 in a pattern that a
        // quarter turn visibly changes.
        texels[i] = static_cast<u8>(i * 29 + 7) & 0x55;
    }
    u8 copy[FOOTPRINT_TEXTURE_BYTES];
    std::memcpy(copy, texels, sizeof copy);
    FootprintBoard_RotateTexture(texels, 3);
    EXPECT_NE(std::memcmp(copy, texels, sizeof copy), 0);
    // Kinds 3 and 4 turn in opposite directions and work in place, so the second call undoes the
    // first bit for bit.
    FootprintBoard_RotateTexture(texels, 4);
    EXPECT_EQ(std::memcmp(copy, texels, sizeof copy), 0);
}

TEST_F(FootprintFieldTest, AllPolygonIdsTakenDrawsKindOneOpaqueAndStillOnTime)
{
    // Ids are given out in rising order from 1. Taking them all leaves none for the stamp placed
    // next.
    for (u32 i = 1; i <= FOOTPRINT_POLYGON_IDS; i++) {
        EXPECT_EQ(FootprintBoard_AllocPolygonId(field.get()), i);
    }
    EXPECT_EQ(FootprintBoard_AllocPolygonId(field.get()), FOOTPRINT_NO_POLYGON_ID);
    ASSERT_EQ(Place(1), 1u);
    for (u32 i = 0; i < 42; i++) {
        Frame();
    }
    std::vector<u8> ids;
    FootprintBoard_DrawStamps(
        field.get(),
        [](const FootprintStamp *, const FootprintObject *, u8 id, u8, void *context) {
            // The lambda captures nothing, so the list of ids reaches it through the context
            // pointer.
            static_cast<std::vector<u8> *>(context)->push_back(id);
        },
        &ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], FOOTPRINT_NO_POLYGON_ID);
    // With the 42 frames above this makes 42 updates of kind 1, the same lifetime as a stamp that
    // has an id.
    for (u32 i = 0; i < 41; i++) {
        Frame();
    }
    EXPECT_EQ(field->stamps[0], nullptr);
    FootprintBoard_FreePolygonId(field.get(), 40);
    // Freeing the value for no id must change nothing; the next allocation still returns 40, the
    // one id that was freed.
    FootprintBoard_FreePolygonId(field.get(), FOOTPRINT_NO_POLYGON_ID);
    EXPECT_EQ(FootprintBoard_AllocPolygonId(field.get()), 40);
}

TEST_F(FootprintFieldTest, AStampTouchedByTwoMoversJoinsTheFirstInSlotOrder)
{
    // Counting a player lowers the threshold to 10, so the single join below stays far from an
    // effect.
    field->playerCount = 1;
    ASSERT_EQ(Place(7), 1u); // slot 0
    ASSERT_EQ(Place(2), 1u); // slot 1, same point
    for (u32 i = 0; i < 30; i++) {
        Frame();
    }
    ASSERT_EQ(Place(1), 1u); // slot 2, settling when both move
    // Frame 42 is the first motion of slots 0 and 1, while slot 2 has had only 12 updates and is
    // still settling.
    for (u32 i = 0; i < 12; i++) {
        Frame();
    }
    FootprintStamp *settled = field->stamps[2];
    ASSERT_NE(settled, nullptr);
    // Slot 0 is handled first and claims the stamp, which gives up its own kind 1 for the mover's
    // 7. Slot 1 touches it too but finds it taken, and the two movers, each with its own chain, do
    // not join each other.
    EXPECT_EQ(settled->pendingKind, 7);
    EXPECT_EQ(settled->chain, field->stamps[0]->chain);
    EXPECT_EQ(field->chains[field->stamps[0]->chain].joined, 1);
    EXPECT_EQ(field->chains[field->stamps[1]->chain].joined, 0);
}

TEST_F(FootprintFieldTest, TenJoinedSetOffTheFlashAndTheEffect)
{
    field->playerCount = 2;
    ASSERT_EQ(Place(7), 1u);
    for (u32 i = 0; i < 30; i++) {
        Frame();
    }
    for (u32 i = 0; i < 10; i++) {
        // One stamp a frame brings the founder to 40 updates. By the 42nd even the youngest has
        // had three, so it is visible when the founder touches it.
        ASSERT_EQ(Place(1), 1u);
        Frame();
    }
    EXPECT_EQ(field->pendingEffect, 0);
    Frame(); // 41st: pending
    Frame(); // the founder moves; the collision pass joins all ten
    EXPECT_EQ(field->chains[0].joined, 10);
    EXPECT_EQ(field->pendingEffect, 7);
    // During the flash a stamp is still added; an unsettled one is removed
    // when the effect starts.
    std::vector<s16> levels;
    for (u32 i = 0; i < 16; i++) {
        if (i == 15) {
            ASSERT_EQ(Place(2), 1u);
        }
        Frame();
        levels.push_back(field->appliedBrightness);
    }
    // The flash dips twice, eight frames each, in steps of 2 down to -8. No effect is running on
    // its last frame.
    const std::vector<s16> expected = { -2, -4, -6, -8, -6, -4, -2, 0, -2, -4, -6, -8, -6, -4, -2, 0 };
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(field->runningEffect, 0);
    Frame(); // ready; the collision pass starts it
    EXPECT_EQ(field->runningEffect, 7);
    EXPECT_EQ(field->pendingEffect, 0);
    // The kind 2 stamp placed on the last flash frame is unsettled and gone by now, so whatever
    // remains moves as kind 7 or is about to.
    for (const FootprintStamp *stamp : field->stamps) {
        if (stamp != nullptr) {
            EXPECT_TRUE(stamp->kind == 7 || stamp->pendingKind == 7);
        }
    }
    EXPECT_EQ(Place(1), 0u); // nothing added while it runs
    const s32 saved = FOOTPRINT_CAMERA_DISTANCE;
    u32 frames = 0;
    while (field->runningEffect != 0 && frames < 200) {
        Frame();
        frames++;
    }
    EXPECT_EQ(field->runningEffect, 0);
    EXPECT_EQ(Camera_GetDistance(camera), saved);
    EXPECT_EQ(Place(1), 1u);
}

TEST_F(FootprintFieldTest, WithNoPlayersCountedTheThresholdIs255)
{
    EXPECT_EQ(FootprintBoard_GetChainThreshold(0), 255);
    for (u32 players = 1; players <= 8; players++) {
        EXPECT_EQ(FootprintBoard_GetChainThreshold(players), 10);
    }
    EXPECT_EQ(FootprintBoard_GetChainThreshold(200), 10);
    FootprintStamp founder {};
    FootprintBoard_FoundChain(field.get(), &founder);
    // The fixture counts no players, so 254 joins do nothing and the 255th queues the effect.
    for (u32 i = 0; i < 254; i++) {
        EXPECT_EQ(FootprintBoard_JoinChain(field.get(), founder.chain, 3), 0u);
    }
    EXPECT_EQ(FootprintBoard_JoinChain(field.get(), founder.chain, 3), 1u);
    EXPECT_EQ(field->pendingEffect, 3);
    // A second chain cannot queue another meanwhile.
    FootprintStamp other {};
    FootprintBoard_FoundChain(field.get(), &other);
    field->playerCount = 1;
    // Twelve joins pass this chain's threshold of 10, yet each returns 0 because effect 3 is still
    // pending.
    for (u32 i = 0; i < 12; i++) {
        EXPECT_EQ(FootprintBoard_JoinChain(field.get(), other.chain, 5), 0u);
    }
    EXPECT_EQ(field->pendingEffect, 3);
    EXPECT_EQ(FootprintBoard_JoinChain(field.get(), FOOTPRINT_NO_CHAIN, 5), 0u);
}

TEST_F(FootprintFieldTest, LeavingFreezesTheFlash)
{
    // Set by hand to start a flash without building a chain. Three frames take it to -6.
    field->pendingEffect = 4;
    for (u32 i = 0; i < 3; i++) {
        Frame();
    }
    const FootprintFlash before = field->flash;
    EXPECT_EQ(field->appliedBrightness, -6);
    // Forty frames would be more than enough to finish the 16-frame flash and start the effect if
    // leaving did not hold both.
    for (u32 i = 0; i < 40; i++) {
        Frame(FOOTPRINT_RUN_LEAVING);
    }
    EXPECT_EQ(field->flash.level, before.level);
    EXPECT_EQ(field->runningEffect, 0);
    EXPECT_EQ(field->effectReady, 0);
    EXPECT_EQ(field->appliedBrightness, -6);
    // Board 1 brightens.
    FootprintBoard_ClearField(field.get(), kHeap);
    // The last argument of the update picks the board. Only the update runs here, so the check
    // reads the chosen brightness and not the applied one.
    field->pendingEffect = 4;
    FootprintBoard_UpdateField(field.get(), camera, FOOTPRINT_RUN_PLAYING, 1);
    EXPECT_EQ(field->brightness, 2);
}

TEST_F(FootprintFieldTest, EveryEffectPutsTheCameraBack)
{
    const FixedVec3 position = Camera_GetPosition(camera);
    const FixedVec3 target = Camera_GetTarget(camera);
    const CameraAngle angles = Camera_GetAngle(camera);
    struct Case {
        u8 effect;
        u32 frames; // steps until it reports the end
    };
    for (const Case &c : { Case { 1, 30 + 5 + 6 }, Case { 2, 33 }, Case { 3, 2 + 16 + 16 }, Case { 4, 2 + 16 + 16 }, Case { 5, 4 + 16 + 22 },
             Case { 6, 31 }, Case { 7, 30 + 5 + 6 }, Case { 8, 46 }, Case { 9, 46 }, Case { 10, 4 + 16 + 22 } }) {
        // The effect is started directly, without chain or flash, and its progress is reset for
        // each case. The camera is not reset, so an error left by one effect would carry over into
        // the next.
        field->effect = {};
        field->runningEffect = c.effect;
        u32 steps = 0;
        while (steps < 400 && FootprintBoard_StepEffect(field.get(), camera) == 0) {
            steps++;
        }
        // Counts the call that reported the end, which the loop condition made without entering
        // the body. Effect 6 returns 0 thirty times and ends on call 31.
        steps++;
        if (c.frames != 0) {
            EXPECT_EQ(steps, c.frames) << static_cast<u32>(c.effect);
        }
        EXPECT_EQ(Camera_GetDistance(camera), FOOTPRINT_CAMERA_DISTANCE) << static_cast<u32>(c.effect);
        const CameraAngle now = Camera_GetAngle(camera);
        EXPECT_EQ(now.x, angles.x) << static_cast<u32>(c.effect);
        EXPECT_EQ(now.y, angles.y) << static_cast<u32>(c.effect);
        const FixedVec3 p = Camera_GetPosition(camera);
        const FixedVec3 t = Camera_GetTarget(camera);
        // Position and target may be off by 8, about 0.002 in units of 4096, while distance,
        // angles and the up vector must match exactly.
        EXPECT_NEAR(p.x, position.x, 8) << static_cast<u32>(c.effect);
        EXPECT_NEAR(p.y, position.y, 8) << static_cast<u32>(c.effect);
        EXPECT_NEAR(t.x, target.x, 8) << static_cast<u32>(c.effect);
        EXPECT_NEAR(t.y, target.y, 8) << static_cast<u32>(c.effect);
        EXPECT_EQ(camera->up.x, 0) << static_cast<u32>(c.effect);
        EXPECT_EQ(camera->up.y, 4096) << static_cast<u32>(c.effect);
    }
}

// Character c of a picture holds pixel value c + 1 at its own row c; the
// texture shows which character landed in which quadrant.
std::vector<u8> PictureCharacters(u32 count)
{
    std::vector<u8> pixels(count * 32, 0);
    for (u32 c = 0; c < count; c++) {
        // A character is 32 bytes, four per row, with the leftmost pixel in the low half of a
        // byte. Character 5 puts value 6 into byte 5 * 32 + 5 * 4 = 180.
        pixels[c * 32 + (c % 8) * 4] = static_cast<u8>(c + 1);
    }
    return pixels;
}

TEST_F(FootprintFieldTest, AStampsTextureComesFromItsOwnPictureOrThePlainMark)
{
    test::TempDir dir;
    std::vector<std::vector<u8>> pictures(29);
    pictures[28] = test::EncodeLz77(test::CharacterFile(6, 1, PictureCharacters(6)), false); // kind 25
    std::vector<std::vector<u8>> boardMembers(30);
    boardMembers[16] = test::CharacterFile(4, 1, PictureCharacters(4));
    // The stamp model: one 16 x 16 four-colour texture and its palette.
    test::TextureBlockSpec textures;
    // Each texel of the model's texture starts as 3, so the comparison below can only succeed once
    // the stamp has written its own texels over them.
    textures.textures = { { "stamp", 2u << 26, 16, 16, std::vector<u8>(64, 0xFF), {} } };
    textures.palettes = { { "stamp", { 0x0000, 0x7FFF, 0x7FFF, 0x7FFF }, true } };
    test::ModelSpec stampModel;
    stampModel.nodes = { { "root" } };
    boardMembers[FOOTPRINT_STAMP_MODEL_MEMBER] = test::BuildModelFile({ stampModel }, &textures).bytes;
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_PICTURE_ARCHIVE), test::BuildArchive(pictures));
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_BOARD_ARCHIVE), test::BuildArchive(boardMembers));
    ArchiveHandle *pictureArchive = Archive_Open(FOOTPRINT_PICTURE_ARCHIVE, kHeap);
    ArchiveHandle *boardArchive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, kHeap);
    ASSERT_NE(pictureArchive, nullptr);
    ASSERT_NE(boardArchive, nullptr);
    // Joins the four bytes of a row, lowest first, so texel x sits in bits 2x and 2x + 1. The last
    // byte is widened before the shift because it can reach the sign bit of an int.
    const auto rowBits = [](const FootprintStamp *stamp, u32 row) {
        const u8 *t = stamp->texture.texels + row * 4;
        return static_cast<u32>(t[0] | t[1] << 8 | t[2] << 16 | static_cast<u32>(t[3]) << 24);
    };
    struct Case {
        u16 kind;
        u8 form;
        // The characters in the quadrants top-left, top-right, bottom-left,
        // bottom-right.
        u32 chars[4];
    };
    // Kind 25 takes its own picture, which uses characters 4, 5, 0 and 1. Kinds 132 and 487 take
    // the plain mark by choice of kind and not because their picture is absent, since an absent
    // one gives a blank texture, as the end of the test shows.
    for (const Case &c : { Case { 25, 0, { 4, 5, 0, 1 } }, Case { 132, 0, { 0, 1, 2, 3 } },
             Case { 487, 1, { 0, 1, 2, 3 } } }) {
        FootprintBoard_FreeAllStamps(field.get());
        FootprintBoard_ClearField(field.get(), kHeap);
        const FootprintStampRecord record = { 0x1234, c.kind, 0, c.form, 10, 10, 0 };
        ASSERT_EQ(FootprintBoard_PlaceStamp(field.get(), &record, boardArchive, pictureArchive, 0), 1u);
        const FootprintStamp *stamp = field->stamps[0];
        EXPECT_EQ(stamp->texture.palette[1], 0x1234);
        // The stamp's own model carries the footprint and the colour.
        const TextureBlock *block = stamp->model.textureBlock;
        ASSERT_NE(block, nullptr);
        const auto *base = reinterpret_cast<const u8 *>(block);
        EXPECT_EQ(std::memcmp(base + block->texOffset, stamp->texture.texels, FOOTPRINT_TEXTURE_BYTES), 0);
        // Palette colours are two bytes, low byte first, so colour 1 starts at offset 2 and 0x1234
        // reads as 0x34, 0x12.
        EXPECT_EQ(base[block->plttOffset + 2], 0x34);
        EXPECT_EQ(base[block->plttOffset + 3], 0x12);
        for (u32 q = 0; q < 4; q++) {
            const u32 ch = c.chars[q];
            // For kind 25 the top-right quadrant holds character 5, so the texel is at row 5,
            // column 8, bits 16 and 17. Any nonzero pixel becomes 1 there, whatever its value in
            // the picture.
            const u32 row = (q >= 2 ? 8 : 0) + ch % 8;
            const u32 column = (q & 1) != 0 ? 8 : 0;
            EXPECT_EQ(rowBits(stamp, row) >> (2 * column) & 3, 1u) << c.kind << " quadrant " << q;
        }
        u32 set = 0;
        for (u32 row = 0; row < 16; row++) {
            for (u32 x = 0; x < 16; x++) {
                set += (rowBits(stamp, row) >> (2 * x) & 3) != 0 ? 1 : 0;
            }
        }
        // One texel per quadrant and nothing else, so no character was copied twice or spilled
        // into a neighbour.
        EXPECT_EQ(set, 4u) << c.kind;
    }
    // Kind 493's own picture is missing from this archive: a blank texture.
    FootprintBoard_FreeAllStamps(field.get());
    FootprintBoard_ClearField(field.get(), kHeap);
    const FootprintStampRecord scheduled = { 0x1234, 493, 0, 0, 10, 10, 0 };
    ASSERT_EQ(FootprintBoard_PlaceStamp(field.get(), &scheduled, boardArchive, pictureArchive, 1), 1u);
    for (u32 row = 0; row < 16; row++) {
        EXPECT_EQ(rowBits(field->stamps[0], row), 0u);
    }
    // Without its model the stamp is not added.
    FootprintBoard_FreeAllStamps(field.get());
    Archive_Close(boardArchive);
    // Sixteen bytes that do not form a model. The archive is closed before its file is rewritten
    // and then opened again.
    boardMembers[FOOTPRINT_STAMP_MODEL_MEMBER] = std::vector<u8>(16, 0xEE);
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_BOARD_ARCHIVE), test::BuildArchive(boardMembers));
    boardArchive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, kHeap);
    // Measured after the archive is open, so its own memory does not count as a leak of the failed
    // placement.
    const u32 before = Heap_GetFreeSize(kHeap);
    EXPECT_EQ(FootprintBoard_PlaceStamp(field.get(), &scheduled, boardArchive, pictureArchive, 1), 0u);
    EXPECT_EQ(FootprintBoard_CountStamps(field.get()), 0u);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), before) << "nothing kept";
    Archive_Close(pictureArchive);
    Archive_Close(boardArchive);
}

} // namespace
