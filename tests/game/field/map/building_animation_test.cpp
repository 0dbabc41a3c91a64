/*
 * Checks how building animations are made, played, bound to render objects and grouped for doors.
 * The first fixture builds an area and an animation set directly, and there frames pass only when
 * a test calls BuildingAnimationSet_Update. The second opens a whole home map, where home.Frame()
 * moves the step-tile task and the doors along. Loading the area fills slots in the set for some
 * lists; on-demand lists get theirs later, from BuildingAnimation_Create or from a group. Objects
 * reach an animation through their visibility chain, which the tests walk to see what is bound.
 */
#include "game/field/map/building_animation.h"

#include "game/field/map/area_data.h"
#include "game/field/map/field_texture_anim.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_props.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/graphics/scene3d/tex_pattern.h"
#include "model_file/model_file.h"
#include "support/area_fixture.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/building_home.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

bool InChain(const AnimObject *head, const AnimObject *anim)
{
    for (const AnimObject *a = head; a != nullptr; a = a->next) {
        if (a == anim) {
            return true;
        }
    }
    return false;
}

// Stops at 100, so a chain linked into a ring gives a wrong length and a failed check rather than
// an endless loop.
u32 ChainLength(const AnimObject *head)
{
    u32 n = 0;
    for (const AnimObject *a = head; a != nullptr && n < 100; a = a->next) {
        ++n;
    }
    return n;
}

class BuildingAnimationTest : public testing::Test {
protected:
    test::AreaFixture area;
    AreaData *data = nullptr;
    BuildingAnimationSet *set = nullptr;

    void SetUp() override
    {
        area.Open();
        area.tree = test::HomeWithBuildingsTree();
        area.Write();
        set = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
        ASSERT_NE(set, nullptr);
        data = AreaData_New(0, set);
        AreaData_Load(data);
    }

    void TearDown() override
    {
        // The animations go first, while the models and textures they were made from still exist.
        // The set outlives the area because AreaData_New was given it.
        BuildingAnimationSet_FreeAll(set);
        AreaData_Free(&data);
        BuildingAnimationSet_Free(set);
        area.Close();
    }

    // An id the area has not loaded gives building 0's model here and not null, so a wrong id
    // would not be noticed at this point.
    Model *ModelOf(u32 id) { return ModelSet_GetModel(ModelFile_GetModelSet(*AreaData_GetBuildingModel(id, data)), 0); }

    // Updates the whole set, so other slots that are not paused move on too. The frame is read
    // after each update, so a forward animation at 0 gives 1 first; the division drops the
    // fixed-point fraction.
    std::vector<s32> Frames(BuildingAnimation *slot, int updates)
    {
        std::vector<s32> frames;
        for (int i = 0; i < updates; ++i) {
            BuildingAnimationSet_Update(set);
            frames.push_back(BuildingAnimation_GetFrame(slot) / FX_ONE);
        }
        return frames;
    }

    u32 LoadedSlots() const
    {
        u32 n = 0;
        for (const BuildingAnimation &slot : set->slots) {
            n += slot.state;
        }
        return n;
    }
};

TEST_F(BuildingAnimationTest, AreaLoadMakesEndlessAndDetachStyleAnimationsButNoneOnDemand)
{
    // House: one endless; building 5: detach-style (paused, one play); 303:
    // two detach-style; doors (flag bit 0) and 130: none.
    EXPECT_EQ(LoadedSlots(), 4u);
    BuildingAnimation *house = BuildingAnimation_Find(test::kHomeHouse, 0, set);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->loopLimit, -1);
    EXPECT_EQ(house->paused, 0u);
    // The house has four frames, 0 to 3, so the fourth update wraps to 0, and with a loop limit of
    // -1 it goes on playing.
    EXPECT_EQ(Frames(house, 6), (std::vector<s32> { 1, 2, 3, 0, 1, 2 }));
    EXPECT_EQ(house->playing, 1u);
    BuildingAnimation *detach = BuildingAnimation_Find(test::kHomeDetachBuilding, 0, set);
    ASSERT_NE(detach, nullptr);
    EXPECT_EQ(detach->paused, 1u);
    EXPECT_EQ(detach->loopLimit, 1);
    test::AssertCounter asserts;
    EXPECT_EQ(BuildingAnimation_Find(test::kHomeFourDoor, 2, set), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    // The count comes from the building's list and not from loaded slots, so the doors give 2 and
    // 4 while nothing of theirs is loaded.
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, test::kHomeDoor), 2u);
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, test::kHomeFourDoor), 4u);
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, 2), 0u);
}

TEST_F(BuildingAnimationTest, LoopLimitOneStopsOnTheLastFrameForwardAndOnFrameZeroInReverse)
{
    BuildingAnimation *forward = BuildingAnimation_Create(test::kHomeDoor, 0, 1, 7, 0, 0, 1, ModelOf(test::kHomeDoor),
        AreaData_GetBuildingTextures(data), set);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(BuildingAnimation_GetFrame(forward), 0);
    // The door has eight frames: seven updates take it from 0 to 7, and the last two change
    // nothing. The reverse animation below starts on 7, so its first update already gives 6.
    EXPECT_EQ(Frames(forward, 9), (std::vector<s32> { 1, 2, 3, 4, 5, 6, 7, 7, 7 }));
    EXPECT_TRUE(BuildingAnimation_IsStopped(forward));
    EXPECT_TRUE(BuildingAnimation_IsAtEnd(forward));

    BuildingAnimation *reverse = BuildingAnimation_Create(test::kHomeDoor, 1, 1, 8, 1, 0, 1, ModelOf(test::kHomeDoor),
        AreaData_GetBuildingTextures(data), set);
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(BuildingAnimation_GetFrame(reverse), 7 * FX_ONE);
    EXPECT_EQ(Frames(reverse, 9), (std::vector<s32> { 6, 5, 4, 3, 2, 1, 0, 0, 0 }));
    EXPECT_TRUE(BuildingAnimation_IsStopped(reverse));
    EXPECT_EQ(BuildingAnimation_FindByKey(8, set), reverse);

    // A key in use, an on-demand list asked without bit 0, an index past 3.
    test::AssertCounter asserts;
    EXPECT_EQ(BuildingAnimation_Create(test::kHomeDoor, 1, 1, 8, 0, 0, 1, ModelOf(test::kHomeDoor), nullptr, set), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    // These three are refused too, but only one of them raises an assert, which takes the count
    // from 1 to 2. The door has two animations, so index 2 is within the limit of 3 and still
    // names nothing.
    EXPECT_EQ(BuildingAnimation_Create(test::kHomeDoor, 0, 1, 0, 0, 0, 0, ModelOf(test::kHomeDoor), nullptr, set), nullptr);
    EXPECT_EQ(BuildingAnimation_Create(test::kHomeDoor, 2, 1, 0, 0, 0, 1, ModelOf(test::kHomeDoor), nullptr, set), nullptr);
    EXPECT_EQ(BuildingAnimation_Create(test::kHomeDoor, 4, 1, 0, 0, 0, 1, ModelOf(test::kHomeDoor), nullptr, set), nullptr);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(BuildingAnimationTest, DetachListBindsTwiceOnceAndNeverDetachesAThirdBinding)
{
    RenderObject first;
    RenderObject second;
    RenderObject third;
    for (RenderObject *ro : { &first, &second, &third }) {
        RenderObject_Init(ro, ModelOf(test::kHomeDetachBuilding));
    }
    BuildingAnimation *slot = BuildingAnimation_Find(test::kHomeDetachBuilding, 0, set);
    ASSERT_NE(slot, nullptr);
    AnimObject *anim = slot->anim.object;
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeDetachBuilding, 0, 0, &first, set), 1);
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeDetachBuilding, 0, 0, &first, set), 1);
    EXPECT_EQ(ChainLength(first.visibilityAnims), 1u) << "bound once";
    // Binding the same object again takes no second detach record; the second object then takes
    // the other one, which leaves none for the third.
    EXPECT_EQ(set->detach[0].inUse + set->detach[1].inUse, 1u);
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeDetachBuilding, 0, 0, &second, set), 1);
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeDetachBuilding, 0, 0, &third, set), 1);
    EXPECT_TRUE(InChain(third.visibilityAnims, anim)) << "bound without a record";

    // The area load left this animation paused, so it has to be started by hand. When its single
    // play ends, the recorded objects are detached and both records become free again.
    BuildingAnimation_SetPaused(slot, 0);
    for (int i = 0; i < 10; ++i) {
        BuildingAnimationSet_Update(set);
    }
    EXPECT_TRUE(BuildingAnimation_IsStopped(slot));
    EXPECT_FALSE(InChain(first.visibilityAnims, anim));
    EXPECT_FALSE(InChain(second.visibilityAnims, anim));
    EXPECT_TRUE(InChain(third.visibilityAnims, anim)) << "never detached";
    EXPECT_EQ(set->detach[0].inUse + set->detach[1].inUse, 0u);

    // Bound one by one: BindAll leaves 303 alone, Bind needs bit 1.
    RenderObject step;
    RenderObject_Init(&step, ModelOf(test::kHomeStepBuilding));
    EXPECT_EQ(BuildingAnimation_BindAll(test::kHomeStepBuilding, &step, set), 0);
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeStepBuilding, 0, 0, &step, set), 0);
    EXPECT_EQ(BuildingAnimation_Bind(test::kHomeStepBuilding, 0, 1, &step, set), 1);
    EXPECT_EQ(BuildingAnimation_Bind(900, 0, 0, &step, set), 0) << "an id past the lists";
}

TEST_F(BuildingAnimationTest, AGroupForAnOnDemandDoorGetsAllItsAnimationsAndPlaysThemOneAtATime)
{
    BuildingAnimationGroups *groups = BuildingAnimationGroups_New(HEAP_ID_FIELD_MAP);
    RenderObject door;
    RenderObject_Init(&door, ModelOf(test::kHomeFourDoor));
    ASSERT_TRUE(BuildingAnimationGroup_Create(set, groups, 1, test::kHomeFourDoor, &door, ModelOf(test::kHomeFourDoor),
        AreaData_GetBuildingTextures(data), 4, 1, 0));
    EXPECT_EQ(LoadedSlots(), 8u);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(groups, 1), test::kHomeFourDoor);
    BuildingAnimationGroup_Play(groups, 1, 2);
    BuildingAnimation *open = BuildingAnimationGroup_GetCurrent(groups, 1);
    // Index 2 is the place in the building's list, and the list gives archive member 3 there, so
    // the two numbers differ.
    EXPECT_EQ(open->member, 3);
    EXPECT_TRUE(InChain(door.visibilityAnims, open->anim.object));
    int frames = 0;
    // Play starts on frame 0, so five updates reach frame 5, the last of six. The limit of 20
    // keeps a group that never finishes from hanging the test.
    while (!BuildingAnimationGroup_IsDone(groups, 1) && frames < 20) {
        BuildingAnimationSet_Update(set);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "six frames, one play";
    BuildingAnimationGroup_Play(groups, 1, 3);
    // Only the current animation of a group is bound, so playing index 3 takes the one at index 2
    // off the door.
    EXPECT_FALSE(InChain(door.visibilityAnims, open->anim.object));
    EXPECT_EQ(ChainLength(door.visibilityAnims), 1u);
    test::AssertCounter asserts;
    BuildingAnimationGroup_Play(groups, 1, 4);
    EXPECT_EQ(asserts.count(), 1) << "an index past the count";
    EXPECT_FALSE(BuildingAnimationGroup_Create(set, groups, 0, test::kHomeFourDoor, &door, ModelOf(test::kHomeFourDoor),
        nullptr, 4, 1, 0));
    EXPECT_FALSE(BuildingAnimationGroup_Create(set, groups, 1, test::kHomeFourDoor, &door, ModelOf(test::kHomeFourDoor),
        nullptr, 4, 1, 0)) << "the key is taken";
    // Key 0 and a key already in use each raise one assert, on top of the one from index 4.
    EXPECT_EQ(asserts.count(), 3);
    BuildingAnimationGroup_Delete(set, groups, 1);
    EXPECT_EQ(LoadedSlots(), 4u);
    EXPECT_EQ(door.visibilityAnims, nullptr);
    EXPECT_TRUE(BuildingAnimationGroup_IsDone(groups, 1)) << "a key no group holds";
    BuildingAnimationGroups_Free(groups);
}

TEST_F(BuildingAnimationTest, ListMembersPastTheAnimationsEndTheListWithOneMessage)
{
    // SetUp has already loaded an area, so it is freed here in TearDown's order and built anew
    // below from the changed lists; TearDown then frees the new pair.
    BuildingAnimationSet_FreeAll(set);
    AreaData_Free(&data);
    BuildingAnimationSet_Free(set);
    // Member 50 is past the archive and ends the list there, so only member 2 counts and the valid
    // 1 after it is lost. The door's list fails on its first entry and gives 0.
    area.tree.buildingAnimationLists[test::kHomeHouse] = test::BuildBuildingAnimList(1, 0, 0, { 2, 50, 1 });
    area.tree.buildingAnimationLists[test::kHomeDoor] = test::BuildBuildingAnimList(0, 1, 0, { 0x7FFFFFFF });
    area.tree.buildingAnimationLists[test::kHomeFourDoor] = { 1, 0, 0 };
    area.Write();
    test::AssertCounter asserts;
    set = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
    data = AreaData_New(0, set);
    AreaData_Load(data);
    EXPECT_EQ(asserts.count(), 3) << "each list once, at load";
    asserts.reset();
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, test::kHomeHouse), 1u);
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, test::kHomeDoor), 0u);
    EXPECT_EQ(BuildingAnimationSet_CountAnimations(set, test::kHomeFourDoor), 0u) << "a short list";
    EXPECT_EQ(asserts.count(), 0) << "read again without a message";
    EXPECT_EQ(BuildingAnimation_Find(test::kHomeHouse, 0, set)->member, 2);
}

class BuildingAnimationFieldTest : public testing::Test {
protected:
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::BuildingHome home;

    void SetUp() override
    {
        home.Open(false);
        ASSERT_EQ(home.OpenMap(), 4);
    }

    void TearDown() override { home.Close(); }

    BuildingAnimationSet *Set() { return static_cast<BuildingAnimationSet *>(home.field.buildingAnimations); }

    void MovePlayer(s32 x, s32 z)
    {
        MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(&home.field));
        MapObject_SetTilePositionAndDirection(player, x, 0, z, 0);
    }
};

TEST_F(BuildingAnimationFieldTest, TheStepTileTaskReplaysItsAnimationOnEachForwardTile)
{
    FieldSystem_AddStepTileAnimationTask(&home.field);
    BuildingAnimation *slot = BuildingAnimation_Find(test::kHomeStepBuilding, 0, Set());
    ASSERT_NE(slot, nullptr);
    home.Frame();
    EXPECT_EQ(slot->paused, 1u) << "home's tile plays nothing";
    MovePlayer(8, 6);
    home.Frame();
    EXPECT_EQ(slot->paused, 0u);
    // The animation has to be well past its start before the second step, or a replay could not be
    // told from simply going on.
    for (int i = 0; i < 4; ++i) {
        home.Frame();
    }
    const s32 later = BuildingAnimation_GetFrame(slot);
    EXPECT_GT(later, 2 * FX_ONE);
    MovePlayer(8, 7);
    home.Frame();
    EXPECT_LT(BuildingAnimation_GetFrame(slot), later) << "played again from its start";
    EXPECT_EQ(slot->playing, 1u);
    BuildingAnimation *back = BuildingAnimation_Find(test::kHomeStepBuilding, 1, Set());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->paused, 1u);
}

TEST_F(BuildingAnimationFieldTest, EachDoorBuildingGetsItsDoorGroupWithItsSounds)
{
    struct Case {
        s32 x, z;
        u32 building;
        u32 kind;
    };
    for (const Case &c : { Case { 4, 6, test::kHomeDoor, 0 }, Case { 1, 6, test::kHomeFourDoor, 1 } }) {
        // The search is made from the tile one up, at z - 1. Key 9 names the group until
        // DoorAnimation_Delete, after which its building id reads 0.
        DoorAnimation_Create(&home.field, c.x, c.z - 1, 9);
        auto *groups = static_cast<BuildingAnimationGroups *>(home.field.buildingAnimationGroups);
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(groups, 9), c.building);
        EXPECT_EQ(DoorModel_GetSoundKind(c.building), c.kind);
        DoorAnimation_Open(&home.field, 9);
        EXPECT_EQ(BuildingAnimationGroup_GetCurrent(groups, 9)->member, 0);
        int frames = 0;
        while (!BuildingAnimationGroup_IsDone(groups, 9) && frames < 20) {
            home.Frame();
            ++frames;
        }
        // Seven frames are the seven updates from frame 0 to frame 7, and member 0 opens while
        // member 1 closes.
        EXPECT_EQ(frames, 7);
        DoorAnimation_Close(&home.field, 9);
        EXPECT_EQ(BuildingAnimationGroup_GetCurrent(groups, 9)->member, 1);
        DoorAnimation_Delete(&home.field, 9);
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(groups, 9), 0u);
    }
    EXPECT_EQ(DoorModel_GetOpenSound(0), 1541u);
    EXPECT_EQ(DoorModel_GetOpenSound(1), 1544u);
    EXPECT_EQ(DoorModel_GetOpenSound(2), 1492u);
    EXPECT_EQ(DoorModel_GetCloseSound(0), 1543u);
    EXPECT_EQ(DoorModel_GetCloseSound(1), 0u);
    EXPECT_EQ(DoorModel_GetCloseSound(2), 0u);
    EXPECT_EQ(DoorModel_GetSoundKind(442), 2u);
    EXPECT_EQ(DoorModel_GetSoundKind(75), 1u);
}

} // namespace

namespace {

TEST_F(BuildingAnimationFieldTest, EveryDoorBuildingIsFoundByTheDoorSearchAndNoOtherId)
{
    LandDataLoader *loader = home.field.landDataLoader;
    MapProp *props = LandDataLoader_GetBlockProps(loader, LandDataLoader_FindBlockBuffer(0, loader));
    ASSERT_EQ(props[1].buildingId, test::kHomeDoor);
    auto *groups = static_cast<BuildingAnimationGroups *>(home.field.buildingAnimationGroups);
    for (u32 id : kDoorBuildingIds) {
        // Only the id changes while the prop stays where it is, so each pass finds the same door
        // place under another building. The group is deleted each time because key 9 would
        // otherwise still be taken.
        props[1].buildingId = id;
        DoorAnimation_Create(&home.field, 4, 5, 9);
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(groups, 9), id);
        DoorAnimation_Delete(&home.field, 9);
    }
    // 65 is not a door building, so the search finds nothing, raises one assert and makes no
    // group.
    props[1].buildingId = 65;
    test::AssertCounter asserts;
    DoorAnimation_Create(&home.field, 4, 5, 9);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(groups, 9), 0u);
    props[1].buildingId = test::kHomeDoor;
}

// A plain test and not the fixture, because the animation archive must be in the tree before
// home.Open and the fixture's SetUp has opened home already.
TEST(BuildingTextureAnimation, TheAreasMapTexturesFeedTheMapsTextureAnimations)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::BuildingHome home;
    std::vector<u8> index(4 + 52, 0);
    index[0] = 1;
    const char name[] = "ground";
    // Six characters leave out the terminator; the zero-filled vector supplies it.
    std::copy(name, name + 6, index.begin() + 4);
    index[4 + 16] = 0;
    index[4 + 17] = 1;
    index[4 + 18] = 255;
    home.tree.textureAnimations = { index, test::CheckerTextureFile("frames", 0x7FFF, 0) };
    home.Open(false);
    ASSERT_EQ(home.OpenMap(), 4);
    auto *context = static_cast<FieldTextureAnim *>(home.field.mapContext->textureAnimation);
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->slots[0].member, nullptr) << "the area's texture \"ground\" was found";
    EXPECT_EQ(context->slots[0].vramAddress,
        TextureBlock_GetTexVramAddressByName(AreaData_GetMapTextures(home.field.areaData), "ground"));
    home.Close();
}

} // namespace
