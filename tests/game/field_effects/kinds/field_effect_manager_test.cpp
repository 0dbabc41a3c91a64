/*
 * Exercises the manager that owns the field's effects: the kinds loaded for each situation, the
 * object pool, the keyed models and textures, and the shared actor resources. Opening a world
 * builds the manager and loads a list of kinds into slots; effects then take pool places and rely
 * on those kinds until the manager is freed. Several tests run the frame, IRQ and V-blank task
 * lists by hand, because uploads and frees are spread over them. Others compare heap sizes, block
 * counts and task counts to show that everything taken is given back.
 */
#include "game/graphics/scene3d/model3d.h"
#include "game/field_effects/kinds/field_effect_manager.h"

#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/field_effects/kinds/model_resource.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/field_effect_archive.h"
#include "support/model_file_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opening is left to each test, since they need different archives and location modes. Closing
// also runs after tests that already closed the world or freed its effects, so it has to cope with
// both.
class FieldEffectManagerTest : public testing::Test {
protected:
    void TearDown() override { world.Close(); }

    test::TempDir dir;
    test::EffectField world;
};

// Lists the loaded kinds in slot order, stopping at the first empty slot. This relies on slots
// being filled from the front without gaps.
std::vector<u32> SlotKinds(const FieldEffectManager *manager)
{
    std::vector<u32> kinds;
    for (s32 n = 0; n < manager->kindSlotCount && manager->kindSlots[n].kind != FIELD_EFFECT_KIND_NONE; n++) {
        kinds.push_back(manager->kindSlots[n].kind);
    }
    return kinds;
}

TEST_F(FieldEffectManagerTest, EachSituationPreloadsItsKindsIntoSlotsInListOrder)
{
    struct Case {
        const char *name;
        s32 mode;
        // The expected load order. A kind's place in this list is also its slot number.
        std::vector<u32> kinds;
        s32 capacity;
    };
    const Case cases[] = {
        { "overworld", LOCATION_MODE_NORMAL,
            { 29, 0, 11, 12, 14, 15, 16, 26, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 1, 28 }, 80 },
        { "underground", LOCATION_MODE_UNDERGROUND, { 29, 2, 3, 4, 5, 6, 7, 14, 8, 9, 10, 20 }, 80 },
        { "alternate world", LOCATION_MODE_ALTERNATE_WORLD, { 29, 20, 33, 23, 14 }, 112 },
        { "union room", LOCATION_MODE_UNION_ROOM,
            { 29, 0, 11, 12, 14, 15, 16, 26, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 1, 28 }, 80 },
    };
    for (const Case &c : cases) {
        world.Open(test::FieldEffectArchiveMembers(), c.mode);
        FieldEffectManager *manager = world.Effects();
        ASSERT_NE(manager, nullptr) << c.name;
        EXPECT_EQ(manager->heapId, 4u) << c.name;
        // The slot table has the same size in every situation, large enough for kinds 0 to 33,
        // however few are loaded.
        EXPECT_EQ(manager->kindSlotCount, 34) << c.name;
        EXPECT_EQ(manager->poolCapacity, c.capacity) << c.name;
        EXPECT_EQ(manager->pool->capacity, c.capacity) << c.name;
        EXPECT_NE(manager->archive, nullptr) << c.name;
        EXPECT_EQ(SlotKinds(manager), c.kinds) << c.name;
        // The slot after the list must be empty, or a kind loaded later would not land directly
        // behind it.
        EXPECT_EQ(manager->kindSlots[c.kinds.size()].kind, FIELD_EFFECT_KIND_NONE) << c.name;
        // Closed inside the loop because the next case opens the same world again in another mode.
        world.Close();
    }
}

TEST_F(FieldEffectManagerTest, AKindLoadsOnceAndOnlyKindsOfTheTable)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    const std::vector<u32> before = SlotKinds(manager);
    const void *shadow = FieldEffectManager_GetKindResource(manager, 0);
    ASSERT_NE(shadow, nullptr);
    test::AssertCounter asserts;
    // Three refusals: a kind already loaded, the first number past the table, and the largest u32.
    // Each fails one check, and neither the slots nor the shadow's resource may change.
    FieldEffectManager_LoadKind(manager, 0);
    FieldEffectManager_LoadKind(manager, 34);
    FieldEffectManager_LoadKind(manager, 0xFFFFFFFF);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(SlotKinds(manager), before);
    EXPECT_EQ(FieldEffectManager_GetKindResource(manager, 0), shadow);
    EXPECT_EQ(FieldEffectManager_IsKindLoaded(manager, 30), 0);
    EXPECT_EQ(FieldEffectManager_GetKindResource(manager, 30), nullptr);
    // A scene's kind on demand goes into the next slot.
    FieldEffectManager_LoadKind(manager, 30);
    EXPECT_EQ(FieldEffectManager_IsKindLoaded(manager, 30), 1);
    // The overworld list fills slots 0 to 20, so kind 30 goes into slot 21.
    EXPECT_EQ(manager->kindSlots[before.size()].kind, 30u);
    EXPECT_EQ(FieldEffectManager_IsKindLoaded(manager, 34), 0);
}

// The alternate world asks for kind 23 on set-up: loaded where the situation
// lacks it, left alone (no failed check, no second slot) where it is there.
TEST_F(FieldEffectManagerTest, KindTwentyThreeLoadsOnlyWhenMissing)
{
    world.Open(test::FieldEffectArchiveMembers(), LOCATION_MODE_UNDERGROUND);
    FieldEffectManager *manager = world.Effects();
    ASSERT_EQ(FieldEffectManager_IsKindLoaded(manager, 23), 0);
    const size_t before = SlotKinds(manager).size();
    test::AssertCounter asserts;
    FieldEffectManager_LoadKind23(manager);
    EXPECT_EQ(manager->kindSlots[before].kind, 23u);
    // A plain load of a kind that is already there fails a check; this call tests for it first and
    // stays silent.
    FieldEffectManager_LoadKind23(manager);
    FieldEffectManager_LoadKind23(nullptr);
    EXPECT_EQ(SlotKinds(manager).size(), before + 1);
    EXPECT_EQ(asserts.count(), 0);
}

// Tallies for the pool callbacks below. The deletes are counted twice, once in total and once for
// those that ran while the kinds still existed, so a wrong order of freeing shows as a difference.
struct Counter {
    int made = 0;
    int deleted = 0;
    int deletedWithKinds = 0;
    FieldEffectManager *manager = nullptr;
};

// The callbacks get no context from the test, so they reach the tallies through this pointer. It
// refers to a local of the test and must be set before the first add.
Counter *sCounter;

int CountInit(PoolObject *, void *)
{
    sCounter->made++;
    // The adds whose init returns 1 all give an object back.
    return 1;
}

void CountDelete(PoolObject *, void *)
{
    sCounter->deleted++;
    // The kinds (and the shadow's models) are still there.
    const auto *shadow = static_cast<const ShadowResource *>(FieldEffectManager_GetKindResource(sCounter->manager, 0));
    // The shadow's models stand for all kind resources here. The null test comes before the model
    // is read, so a kind freed too early gives a lower tally instead of a crash.
    if (FieldEffectManager_IsKindLoaded(sCounter->manager, 0) && shadow != nullptr && shadow->models[0].model != nullptr
        && sCounter->manager->resources != nullptr) {
        sCounter->deletedWithKinds++;
    }
}

void Nothing(PoolObject *, void *)
{
}

struct Tiny {
    u32 word;
};

// Describes the smallest useful pool object: a one-word record whose creation and deletion are
// counted. The empty function fills the two callbacks this test has no use for.
constexpr ObjectPoolTemplate kCounted = ObjectPool_MakeTemplate<Tiny>(CountInit, CountDelete, Nothing, Nothing);

TEST_F(FieldEffectManagerTest, TheEightyFirstAddGivesNullAndFreeingRunsEveryDeleteWhileTheKindsExist)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    Counter counter;
    counter.manager = manager;
    sCounter = &counter;
    for (int n = 0; n < FIELD_EFFECT_POOL_CAPACITY; n++) {
        ASSERT_NE(FieldEffectManager_AddObject(manager, &kCounted, nullptr, n, nullptr, 10), nullptr) << n;
    }
    // Taken with the pool full, so it already includes the tasks of the 80 objects.
    const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    {
        // Counts failed checks for the refused add alone.
        test::AssertCounter asserts;
        EXPECT_EQ(FieldEffectManager_AddObject(manager, &kCounted, nullptr, 80, nullptr, 10), nullptr);
        EXPECT_EQ(asserts.count(), 1);
    }
    // Still 80: the refused add never reached the init callback.
    EXPECT_EQ(counter.made, 80);
    EXPECT_EQ(ObjectPool_GetActiveCount(manager->pool), 80);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
    // Freed here and not left to the fixture, because the deletes write through a pointer to this
    // function's local tallies.
    FieldSystem_FreeFieldEffects(&world.field);
    EXPECT_EQ(counter.deleted, 80);
    EXPECT_EQ(counter.deletedWithKinds, 80);
    EXPECT_EQ(world.Effects(), nullptr);
    sCounter = nullptr;
}

TEST_F(FieldEffectManagerTest, HeapFourIsWholeAfterAMapsSetUpAndTearDown)
{
    // Opens the field without its effects, so that heap and tasks can be measured before the
    // manager exists.
    world.OpenWorld(test::FieldEffectArchiveMembers());
    MapObject *person = world.Add(4, 4);
    test::EffectField::MarkDrawn(person);
    // Measured after the person was added, so any difference is down to the effects alone. The
    // block count is compared as well as the free size.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    const u32 blocksBefore = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    const u16 tasksBefore = SysTask_GetUsedCount(SysTask_GetMainList());
    FieldEffectManager *manager = world.MakeEffects();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Heap_Exists(FIELD_EFFECT_MODEL_HEAP_ID));
    EXPECT_TRUE(Heap_Exists(FIELD_EFFECT_TEX_ANIM_HEAP_ID));
    EXPECT_LT(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);
    // Some effects and frames between.
    ASSERT_NE(FieldEffect_AddShadow(person), nullptr);
    ASSERT_NE(FieldEffect_AddReflection(person, 0), nullptr);
    world.Frames(3);
    SysTask_RunList(SysTask_GetVBlankList());
    // The shadow and the reflection are still alive, so freeing the manager has to clean up after
    // them too.
    FieldSystem_FreeFieldEffects(&world.field);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocksBefore);
    // The two heaps the manager made for itself must be gone as well, or setting up the next map
    // would find them in place.
    EXPECT_FALSE(Heap_Exists(FIELD_EFFECT_MODEL_HEAP_ID));
    EXPECT_FALSE(Heap_Exists(FIELD_EFFECT_TEX_ANIM_HEAP_ID));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
}

TEST_F(FieldEffectManagerTest, AnAddForAKindNotLoadedMakesNothing)
{
    // The underground lists neither kind 0 nor kind 1.
    world.Open(test::FieldEffectArchiveMembers(), LOCATION_MODE_UNDERGROUND);
    MapObject *person = world.Add(4, 4);
    // Marked as in the tests where these adds succeed, so the missing kind is what refuses them.
    test::EffectField::MarkDrawn(person);
    test::AssertCounter asserts;
    EXPECT_EQ(FieldEffect_AddShadow(person), nullptr);
    EXPECT_EQ(FieldEffect_AddShadowModel(person, 1), nullptr);
    EXPECT_EQ(FieldEffect_AddReflection(person, 1), nullptr);
    // A kind that is not loaded is an ordinary situation: the adds return null quietly and take no
    // pool place.
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), 0);
}

TEST_F(FieldEffectManagerTest, ATextureGoesToVramAtTheVBlankAndItsFileCopyIsFreedInThatFrame)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    TextureResourceManager *textures = manager->resources->textures;
    // The kinds' own textures go first.
    SysTask_RunList(SysTask_GetIrqList());
    SysTask_RunList(SysTask_GetVBlankList());
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    ASSERT_EQ(FieldEffectManager_LoadTexture(manager, 20, 6, 1), 1);
    TextureResource *texture = TextureResource_FindById(textures, 20);
    ASSERT_NE(texture, nullptr);
    // The key exists before anything is uploaded, so a resource can already refer to the texture.
    EXPECT_NE(TextureResource_GetTexKey(texture), 0u);
    const u32 loaded = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    EXPECT_LT(loaded, freeBefore);
    // Frames without a V-blank change nothing.
    world.Frames(2);
    // The freeing task runs but finds the upload not done, so it must keep the file copy and try
    // again in a later frame.
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(texture->dropped, 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), loaded);
    // The V-blank uploads; the end of the frame frees the copy and the record.
    SysTask_RunList(SysTask_GetIrqList());
    // The IRQ list only uploads. The copy is dropped by the V-blank list after it, so the two must
    // run in this order.
    EXPECT_EQ(texture->dropped, 0);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(texture->dropped, 1);
    EXPECT_GT(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), loaded);
    // Both tasks end themselves once the texture is through.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
    // Dropping the file copy does not end the texture: its id can be found until it is freed here.
    FieldEffectManager_FreeTexture(manager, 20);
    EXPECT_EQ(TextureResource_FindById(textures, 20), nullptr);
}

// Damaged model and texture members, and a texture file where a model
// belongs, are each named on one line (once, however often they are
// loaded) and leave their keys empty; sound members still load beside them.
TEST_F(FieldEffectManagerTest, RefusedMembersAreNamedAndLeaveTheirKeysEmpty)
{
    std::vector<std::vector<u8>> members = test::FieldEffectArchiveMembers();
    // The members are altered before the world opens, because opening is what hands them to the
    // archive.
    test::WriteU32(members[83], 16, 0x7FFFFF); // the first block past the member
    test::WriteU32(members[6], 16, 0x7FFFFF);
    members[84] = members[0];
    members[160] = test::EffectAnimation(0);
    world.Open(members);
    FieldEffectManager *manager = world.Effects();
    test::AssertCounter asserts;
    // A tree of its own: its refused members are told afresh.
    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    EXPECT_EQ(FieldEffectManager_LoadModel(manager, 20, 83), nullptr);
    EXPECT_EQ(FieldEffectManager_LoadModel(manager, 21, 84), nullptr);
    EXPECT_EQ(FieldEffectManager_LoadTexture(manager, 20, 6, 1), 0);
    // The same refused member through the quiet call: it returns 0 without a failed check and
    // without a second message.
    EXPECT_EQ(FieldEffectManager_LoadTextureIfPresent(manager, 21, 6, 1), 0);
    ModelResource model;
    FieldEffectManager_LoadRenderModel(manager, &model, 0, 83, 0);
    AnimResource anim;
    FieldEffectManager_LoadRenderAnim(manager, &anim, 0, 160, 0);
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string without = "the effect draws without it";
    // One line for each member in the order of first refusal. The second tries at members 6 and 83
    // add nothing, which is why four lines cover six loads.
    EXPECT_EQ(said,
        test::RefusedMemberLine(FIELD_EFFECT_ARCHIVE, 83, without)
            + test::RefusedMemberLine(FIELD_EFFECT_ARCHIVE, 84, without)
            + test::RefusedMemberLine(FIELD_EFFECT_ARCHIVE, 6, without)
            + test::RefusedMemberLine(FIELD_EFFECT_ARCHIVE, 160, "the effect stays still"))
        << "a member refused again is not told again";
    EXPECT_EQ(model.file, nullptr);
    EXPECT_EQ(anim.file, nullptr);
    EXPECT_EQ(asserts.count(), 3) << "the two models and the texture that had to load";
    EXPECT_EQ(FieldEffectManager_GetModel(manager, 20), nullptr);
    EXPECT_EQ(TextureResource_FindById(manager->resources->textures, 20), nullptr);
    // Sound members under a fresh key show that the refusals left the loader working.
    EXPECT_NE(FieldEffectManager_LoadModel(manager, 22, 20), nullptr);
    EXPECT_EQ(FieldEffectManager_LoadTexture(manager, 22, 0, 1), 1);
    world.Frames(2);
    FieldEffectManager_FreeModel(manager, 22);
    FieldEffectManager_FreeTexture(manager, 22);
}

TEST_F(FieldEffectManagerTest, ASecondActorResourceCreateReturnsTheFirstRecord)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    ASSERT_NE(FieldEffectManager_LoadModel(manager, 20, 83), nullptr);
    ASSERT_NE(FieldEffectManager_LoadModel(manager, 21, 84), nullptr);
    ASSERT_NE(FieldEffectManager_LoadTexAnim(manager, 20, 170), nullptr);
    ASSERT_EQ(FieldEffectManager_LoadTexture(manager, 20, 0, 1), 1);
    // The record keeps this pointer and does not copy the ranges, so the array has to outlive it.
    static const Actor3DAnimRange kRanges[] = { { 0, 12, 0 } };
    FieldEffectActorResource *first = FieldEffectManager_CreateActorResource(manager, 20, 20, 20, 20, 0, kRanges);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->modelFile, FieldEffectManager_GetModel(manager, 20));
    EXPECT_EQ(first->ranges, kRanges);
    EXPECT_NE(first->texKey, 0u);
    // A copy by value, because the second call returns the same record and comparing it with
    // itself would prove nothing.
    const FieldEffectActorResource copy = *first;
    // The id decides: 20 is taken, so the other model, the changed flag and the null ranges are
    // all ignored.
    FieldEffectActorResource *second = FieldEffectManager_CreateActorResource(manager, 20, 21, 20, 20, 1, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->modelFile, copy.modelFile);
    EXPECT_EQ(second->ranges, copy.ranges);
    EXPECT_EQ(second->texKey, copy.texKey);
    // An actor from it, and one by id.
    SysTask_RunList(SysTask_GetIrqList());
    SysTask_RunList(SysTask_GetVBlankList());
    const FixedVec3 at { 0, 0, 0 };
    Actor3D *actor = FieldEffectManager_AddActorById(manager, 20, &at);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(Actor3D_Remove(actor), 1);
    {
        test::AssertCounter asserts;
        FieldEffectManager_ReleaseActorResource(manager, 29);
        EXPECT_EQ(FieldEffectManager_AddActorById(manager, 29, &at), nullptr);
        EXPECT_EQ(FieldEffectManager_CreateActorResource(manager, 22, 27, 20, 20, 0, kRanges), nullptr);
        // One failed check each for releasing an unknown id, adding an actor by it, and creating a
        // resource from model key 27, which was not loaded.
        EXPECT_EQ(asserts.count(), 3);
    }
    EXPECT_EQ(FieldEffectManager_GetActorResource(manager, 20), first);
    // Released before the model, animation and texture it refers to are freed below.
    FieldEffectManager_ReleaseActorResource(manager, 20);
    EXPECT_EQ(FieldEffectManager_GetActorResource(manager, 20), nullptr);
    FieldEffectManager_FreeModel(manager, 20);
    FieldEffectManager_FreeModel(manager, 21);
    FieldEffectManager_FreeTexAnim(manager, 20);
    FieldEffectManager_FreeTexture(manager, 20);
}

} // namespace

namespace {

TEST_F(FieldEffectManagerTest, SixtyFourObjectsWithEightyEffectsGetEveryTaskTheyAskFor)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    std::vector<PoolObject *> effects;
    for (s32 n = 0; n < 64; n++) {
        // Spreads the 64 objects over a grid 16 wide and 4 deep, so no two share a tile.
        MapObject *object = world.Add(n % 16, n / 16);
        ASSERT_NE(object, nullptr) << n;
        test::EffectField::MarkDrawn(object);
        effects.push_back(FieldEffect_AddShadow(object));
        if (n < 16) {
            MapObject_SetStatus(object, MAP_OBJECT_REFLECTION_MADE);
            effects.push_back(FieldEffect_AddReflection(object, n % 3));
        }
    }
    // 64 shadows and 16 reflections fill the pool's 80 places exactly; one more add would fail.
    ASSERT_EQ(effects.size(), 80u);
    for (PoolObject *effect : effects) {
        EXPECT_NE(effect, nullptr);
    }
    EXPECT_EQ(ObjectPool_GetActiveCount(manager->pool), 80);
    // Objects, effects and the shadows' time of day.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 64 + 80 + 1);
    world.Frames(2);
    FieldEffectManager_Draw(manager);
    for (PoolObject *effect : effects) {
        // After two updates and a draw at full load, no effect may have dropped out.
        EXPECT_TRUE(ObjectPool_IsObjectActive(effect));
    }
}

} // namespace
