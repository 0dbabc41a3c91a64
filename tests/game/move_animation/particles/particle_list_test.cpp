/*
 * Runs particle effect lists against a real heap, task list and particle archive, and checks how
 * an entry is added, started and ended. A test makes a list, adds entries from specs, starts them
 * and steps frames until their emitters are gone. Each fixture test ends by freeing its list and
 * comparing the heap's free size with the one noted in SetUp, so an entry, task or particle system
 * left behind shows up as missing bytes.
 */
#include "game/move_animation/particles/particle_list.h"

#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/move_particle_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = 5;

class ParticleListTest : public testing::Test {
protected:
    test::TempDir dir_;
    u32 heapStart_ = 0;

    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ParticleSystem_ClearSlots();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x180000), 0);
        // Member 6 is a burst of one emitter (its count says 11); 7 has 7.
        test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, {
            { 6, test::BurstParticleResource(3, 4) },
            { 8, test::MarkedParticleResource(7, 0, true, 3) },
        });
        // Read last, so that the baseline already includes whatever the set-up took from the heap.
        heapStart_ = Heap_GetFreeSize(kHeap);
    }

    // The count comes before the clearing, so that a system a test left running is still there to
    // be counted.
    void TearDown() override
    {
        EXPECT_EQ(ParticleSystem_CountActive(), 0u);
        ParticleSystem_ClearSlots();
    }

    // Tasks run before the particles are updated, so a task sees the emitters as the frame before
    // left them. An entry may therefore need one more frame after its last emitter has died.
    static void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        MoveAnimParticle_DrawAndUpdateAll();
    }
};

TEST(ParticleListCounts, EmitterCountsOfTheMembers)
{
    struct Case {
        u32 member;
        u32 count;
    };
    // The lookup needs neither a list nor an archive. A count of 0 is the answer for 4, 27 and
    // 0xFFFFFFFF; the last would read far outside a table if the range were not checked first.
    for (Case c : { Case { 6, 11 }, Case { 18, 9 }, Case { 5, 5 }, Case { 8, 7 }, Case { 26, 1 }, Case { 4, 0 },
             Case { 27, 0 }, Case { 0xFFFFFFFF, 0 } }) {
        EXPECT_EQ(ParticleList_GetEmitterCount(c.member), c.count) << c.member;
    }
}

TEST_F(ParticleListTest, AnEntryStartsEveryEmitterAndEndsWithTheLast)
{
    ParticleEffectList *list = ParticleList_New(kHeap, nullptr);
    ASSERT_NE(list, nullptr);
    // The first value picks the archive member, the second the camera projection, which is read
    // back as 1 after the start.
    const ParticleListSpec spec { 8, 1 };
    ParticleListEntry *entry = ParticleList_Add(list, &spec);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->particles, nullptr);
    EXPECT_EQ(entry->emitterCount, 7u);
    EXPECT_EQ(ParticleListEntry_IsActive(entry), 0u) << "not before its start";
    ParticleListEntry_Start(entry);
    EXPECT_EQ(ParticleListEntry_IsActive(entry), 1u);
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(entry->particles), 7);
    EXPECT_EQ(ParticleSystem_GetCameraProjection(entry->particles), 1u);
    u32 frames = 0;
    // The cap of 100 only keeps an entry that never ends from hanging the test; the real limit is
    // the check for fewer than 20 frames.
    while (ParticleListEntry_IsActive(entry) != 0 && frames < 100) {
        Frame();
        frames++;
    }
    EXPECT_LT(frames, 20u);
    EXPECT_EQ(entry->particles, nullptr) << "the system went with its last emitter";
    ParticleList_Free(list);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), heapStart_);
}

// The count table and the archive may disagree. Starting an entry for member 6 asks for 11
// emitters but leaves 1 active, and an entry whose member can't be loaded is still handed out, can
// be started and reads as inactive.
TEST_F(ParticleListTest, CountsBeyondTheMembersEmittersAndMissingMembersAreSafe)
{
    ParticleEffectList *list = ParticleList_New(kHeap, nullptr);
    const ParticleListSpec short6 { 6, 0 };  // 11 counted, 1 there
    const ParticleListSpec missing { 9, 0 }; // no such member
    const ParticleListSpec outside { 40, 0 };
    ParticleListEntry *a = ParticleList_Add(list, &short6);
    ParticleListEntry *b = ParticleList_Add(list, &missing);
    ParticleListEntry *c = ParticleList_Add(list, &outside);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    for (ParticleListEntry *entry : { a, b, c }) {
        ParticleListEntry_Start(entry);
    }
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(a->particles), 1);
    for (u32 f = 0; f < 30; f++) {
        Frame();
    }
    for (ParticleListEntry *entry : { a, b, c }) {
        EXPECT_EQ(ParticleListEntry_IsActive(entry), 0u);
    }
    ParticleList_Free(list);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), heapStart_);
}

// Slots are given out in order from 0, and a failed load still takes one, so absent member 9 fills
// the list without particle data. The next add gives null, which callers may pass straight on: it
// reads as inactive, and starting it does nothing.
TEST_F(ParticleListTest, AFullListGivesNull)
{
    ParticleEffectList *list = ParticleList_New(kHeap, nullptr);
    const ParticleListSpec spec { 9, 0 };
    for (u32 i = 0; i < PARTICLE_LIST_ENTRIES; i++) {
        ParticleListEntry *entry = ParticleList_Add(list, &spec);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->slot, i);
    }
    EXPECT_EQ(ParticleList_Add(list, &spec), nullptr);
    EXPECT_EQ(ParticleListEntry_IsActive(nullptr), 0u);
    ParticleListEntry_Start(nullptr);
    ParticleList_Free(list);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), heapStart_);
}

TEST_F(ParticleListTest, FreeingWhileBurstsRunStopsThemFirst)
{
    const u32 caller = 77;
    ParticleEffectList *list = ParticleList_New(kHeap, &caller);
    EXPECT_EQ(list->callerValue, 77u);
    const ParticleListSpec spec { 8, 0 };
    ParticleListEntry *entry = ParticleList_Add(list, &spec);
    ParticleListEntry_Start(entry);
    Frame();
    // One task serves the entry, however many of its 7 emitters are running.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u);
    ParticleList_Free(list);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u) << "no task left on a freed entry";
    // A further frame after the free would run any task still listed on memory that has been given
    // back.
    Frame();
    EXPECT_EQ(Heap_GetFreeSize(kHeap), heapStart_);
}

} // namespace
