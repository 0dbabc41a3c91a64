/*
 * Builds seal effects from a creature record and follows them from loading to their end. The
 * effect takes its particles from the creature's capsule, or from a ball when the capsule id is 0
 * or above 12, so a test first fills the record and writes the particle members it wants. The
 * calls then go Create, Load, BallSeal_StartDefault, and Step until BallSeal_IsPlaying turns
 * false. Loading a capsule is spread over frames, and each seal waits out its own delay before it
 * starts.
 */
#include "tests/game/move_animation/ball/ball_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/seal_table.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/system/memory/heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::BallFixture;

class BallSealTest : public BallFixture {
protected:
    CreatureRecord creature_ {};
    BallSeal *seal_ = nullptr;

    void SetUp() override
    {
        BallFixture::SetUp();
        // The record starts cleared and with ball 4, so a test that sets no ball still has a known
        // one.
        Creature_Clear(&creature_);
        SetValue(CREATURE_VALUE_BALL, 4);
    }

    void TearDown() override
    {
        // The seal goes before the base teardown, which frees the particle systems it may still
        // hold.
        BallSeal_Free(seal_);
        seal_ = nullptr;
        BallFixture::TearDown();
    }

    void SetValue(u32 field, u32 value) { Creature_SetValue(&creature_, field, &value); }

    // Writes the placements into the front of a zeroed capsule, so unused places hold seal 0,
    // which loading skips. The caller must pass no more placements than the capsule holds.
    void SetCapsule(u32 id, std::initializer_list<SealPlacement> placements)
    {
        BallCapsule capsule {};
        u32 i = 0;
        for (const SealPlacement &p : placements) {
            capsule.placements[i++] = p;
        }
        SetValue(CREATURE_VALUE_CAPSULE_ID, id);
        Creature_SetValue(&creature_, CREATURE_VALUE_CAPSULE, &capsule);
    }

    // Overwrites seal_, so an earlier effect has to be freed first or TearDown could no longer
    // reach it. A ballId of 0 leaves the choice to the creature's ball.
    BallSeal *Create(s32 ballId = 0, s32 type = 0)
    {
        const BallSealParams params { type, ballId, &creature_ };
        seal_ = BallSeal_Create(test::kAnimHeap, &params);
        return seal_;
    }

    // Loads (the first step in the call, then a frame a step).
    u32 Load()
    {
        // Loaded is tested before each frame, so a result of 0 means the call alone was enough.
        // The bound of 10 stops the wait if loading never ends.
        BallSeal_Load(seal_);
        u32 frames = 0;
        while (!BallSeal_IsLoaded(seal_) && frames < 10) {
            Step();
            frames++;
        }
        return frames;
    }
};

struct DelayCase {
    u8 seal;
    u8 x;
    u8 y;
    s32 delay;
};

TEST_F(BallSealTest, SealsStartLaterTheFartherTheySitFromTheCentre)
{
    // The rows sit on both sides of each limit: up to 18 pixels from (190, 70) gives 0, up to 38
    // gives 8, up to 55 gives 14, and more gives 20. Seals 50 and 77 get 8 at distance 0 and 56
    // alike, while 78 goes by distance again.
    const DelayCase cases[] = {
        { 1, 190, 70, 0 },   // distance 0
        { 1, 208, 70, 0 },   // 18
        { 1, 209, 70, 8 },   // 19
        { 1, 190, 108, 8 },  // 38
        { 1, 190, 31, 14 },  // 39
        { 1, 245, 70, 14 },  // 55
        { 1, 246, 70, 20 },  // 56
        { 1, 0, 255, 20 },   // far off
        { 50, 190, 70, 8 },  // the group flag, wherever it sits
        { 77, 246, 70, 8 },
        { 78, 190, 70, 0 },
    };
    for (const DelayCase &k : cases) {
        // The casts make the stream print numbers; a u8 would come out as a character.
        SCOPED_TRACE(testing::Message() << u32(k.seal) << " at " << u32(k.x) << ", " << u32(k.y));
        const SealPlacement placement { k.seal, k.x, k.y };
        EXPECT_EQ(SealPlacement_GetStartDelay(&placement), k.delay);
    }
    EXPECT_EQ(BallSeal_Distance(190, 70, 190, 70), 0);
    EXPECT_EQ(BallSeal_Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(BallSeal_Distance(190, 70, 250, 70), 60) << "the editor's reach";
}

TEST_F(BallSealTest, AnEmptyCapsuleLoadsNothingAndEndsOnItsFirstWatch)
{
    SetCapsule(3, {});
    ASSERT_NE(Create(), nullptr);
    // A capsule without seals still counts as one, so the ball's own effect does not step in.
    EXPECT_EQ(seal_->hasCapsule, 1);
    EXPECT_EQ(Load(), 3u) << "four steps, the first in the call";
    EXPECT_EQ(seal_->loadedCount, 0);
    BallSeal_StartDefault(seal_);
    EXPECT_TRUE(BallSeal_IsPlaying(seal_));
    Step();
    EXPECT_FALSE(BallSeal_IsPlaying(seal_));
}

TEST_F(BallSealTest, SealIdsAbove80AreSkippedAndTheOthersFillTheSlotsInOrder)
{
    WriteBallParticles({ { SealTable_GetEffectMember(5), test::ShortParticleFile(1) },
        { SealTable_GetEffectMember(7), test::ShortParticleFile(1) } });
    // 81, 200 and 255 are above the limit and 0 is an empty place, so 5 and 7, second and sixth in
    // the list, land in slots 0 and 1.
    SetCapsule(12, { { 81, 190, 70 }, { 5, 190, 70 }, { 0, 0, 0 }, { 200, 10, 10 }, { 255, 1, 1 }, { 7, 190, 70 } });
    ASSERT_NE(Create(), nullptr);
    Load();
    ASSERT_EQ(seal_->loadedCount, 2);
    EXPECT_EQ(seal_->placements[0]->seal, 5u);
    EXPECT_EQ(seal_->placements[1]->seal, 7u);
    EXPECT_EQ(seal_->particles[2], nullptr);
}

TEST_F(BallSealTest, EachSealStartsAfterItsDelayAndTheEffectEndsWhenAllHaveDied)
{
    WriteBallParticles({ { SealTable_GetEffectMember(1), test::ShortParticleFile(1) },
        { SealTable_GetEffectMember(50), test::ShortParticleFile(1) },
        { SealTable_GetEffectMember(2), test::ShortParticleFile(1) } });
    // The delays are 0 at the centre, 8 for the group seal although it sits far out, and 20 at 56
    // pixels.
    SetCapsule(1, { { 1, 190, 70 }, { 50, 20, 20 }, { 2, 246, 70 } });
    ASSERT_NE(Create(), nullptr);
    Load();
    ASSERT_EQ(seal_->loadedCount, 3);
    BallSeal_StartDefault(seal_);
    u32 startedAt[3] = { 0, 0, 0 };
    u32 endedAt = 0;
    for (u32 n = 1; n <= 60 && endedAt == 0; n++) {
        Step();
        for (u32 i = 0; i < 3; i++) {
            // Keeps the first frame on which the seal is seen started. Frames count from 1, so a
            // delay of 8 shows up on frame 9.
            if (startedAt[i] == 0 && seal_->started[i] != 0) {
                startedAt[i] = n;
            }
        }
        if (!BallSeal_IsPlaying(seal_)) {
            endedAt = n;
        }
    }
    EXPECT_EQ(startedAt[0], 1u) << "the centre starts at once";
    EXPECT_EQ(startedAt[1], 9u) << "the group seal after 8 frames";
    EXPECT_EQ(startedAt[2], 21u) << "56 pixels out after 20";
    EXPECT_GT(endedAt, startedAt[2]);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u) << "the watch freed every system";
}

TEST_F(BallSealTest, WithoutACapsuleTheBallsOwnEffectPlays)
{
    struct Case {
        const char *name;
        u32 capsuleId;
        s32 ballId;
        u32 creatureBall;
        s32 expected;
    };
    const Case cases[] = {
        { "ball 0 takes the creature's", 0, 0, 6, 6 },
        { "the params' ball wins", 0, 9, 6, 9 },
        { "a capsule id above 12 is none", 13, 0, 2, 2 },
        { "capsule id 255", 255, 3, 2, 3 },
        { "the 6-bit ball field at 63", 0, 0, 63, 63 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case stores a real seal, so hasCapsule is 0 because of the id and not because the
        // capsule is empty.
        SetCapsule(k.capsuleId, { { 1, 190, 70 } });
        SetValue(CREATURE_VALUE_BALL, k.creatureBall);
        ASSERT_NE(Create(k.ballId), nullptr);
        EXPECT_EQ(seal_->hasCapsule, 0);
        // A nonzero ball in the params is taken as it is, so 9 beats the creature's 6; with 0 the
        // result is 6.
        EXPECT_EQ(seal_->ballId, k.expected);
        BallSeal_Free(seal_);
        seal_ = nullptr;
    }
    EXPECT_EQ(BallParticle_GetMember(273), 1u) << "as ball 1";
    EXPECT_EQ(BallParticle_GetMember(274), 1u);
}

TEST_F(BallSealTest, TheBallEffectStartsEveryEmitterOfItsRowAtTheBattlersPlace)
{
    // Ball 2's effect: member 2, 4 emitters.
    WriteBallParticles({ { 2, test::ShortParticleFile(4) } });
    SetCapsule(0, {});
    ASSERT_NE(Create(2, 1), nullptr);
    EXPECT_EQ(Load(), 0u) << "one system, loaded in the call";
    ASSERT_NE(seal_->particles[0], nullptr);
    Step(); // the V-blank binds the resource
    BallSeal_StartDefault(seal_);
    // Counted before another frame runs, so the four emitters come from the start call itself and
    // none has had time to end.
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(seal_->particles[0]), 4);
    u32 frames = 0;
    while (BallSeal_IsPlaying(seal_) && frames < 60) {
        Step();
        frames++;
    }
    EXPECT_FALSE(BallSeal_IsPlaying(seal_));
}

TEST_F(BallSealTest, MissingParticleMembersGiveSealsThatEndAtOnce)
{
    SetCapsule(2, { { 1, 190, 70 }, { 2, 246, 70 } });
    ASSERT_NE(Create(), nullptr);
    Load();
    BallSeal_StartDefault(seal_);
    u32 frames = 0;
    while (BallSeal_IsPlaying(seal_) && frames < 60) {
        Step();
        frames++;
    }
    // The seal at 56 pixels starts on frame 21, and the effect is over one frame later.
    EXPECT_EQ(frames, 22u) << "each seal still waits for its start";
}

TEST_F(BallSealTest, SealsThatNeverDieEndAtTheFrameLimit)
{
    WriteBallParticles({ { SealTable_GetEffectMember(1), test::ShortParticleFile(1, 0) } });
    // Both seals emit for ever, yet the fault below is counted once: the limit belongs to the
    // effect, not to each seal.
    SetCapsule(1, { { 1, 190, 70 }, { 1, 246, 70 } });
    ASSERT_NE(Create(), nullptr);
    Load();
    BallSeal_StartDefault(seal_);
    u32 frames = 0;
    while (BallSeal_IsPlaying(seal_) && frames < 1000) {
        Step();
        frames++;
    }
    EXPECT_EQ(frames, static_cast<u32>(BALL_PARTICLES_FRAME_LIMIT) + 1);
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_ENDLESS_PARTICLES], 1u);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
}

TEST_F(BallSealTest, FreeingAnEffectMidPlayStopsItsTasksAndParticles)
{
    WriteBallParticles({ { SealTable_GetEffectMember(1), test::ShortParticleFile(1, 100) } });
    // Taken before the first Create, so both frees below must bring the heap back to the same
    // count.
    const u32 blocks = Heap_GetBlockCount(test::kAnimHeap);
    SetCapsule(1, { { 1, 190, 70 }, { 1, 246, 70 } });
    ASSERT_NE(Create(), nullptr);
    // Called directly, as the Load helper would step until loading is complete; one frame leaves
    // it part way.
    BallSeal_Load(seal_);
    Step();
    BallSeal_Free(seal_); // mid-load
    seal_ = nullptr;
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
    ASSERT_NE(Create(), nullptr);
    Load();
    BallSeal_StartDefault(seal_);
    // After two frames the centre seal is running, with a duration of 100, and the one at 56
    // pixels still waits for frame 21.
    Step();
    Step();
    BallSeal_Free(seal_); // one seal live, one waiting
    seal_ = nullptr;
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    EXPECT_EQ(BallSeal_GetLiveCount(), 0u);
    // Runs past the frame on which the waiting seal would have started, so a task left behind
    // would get its chance to act.
    for (u32 n = 0; n < 30; n++) {
        Step();
    }
}

} // namespace
