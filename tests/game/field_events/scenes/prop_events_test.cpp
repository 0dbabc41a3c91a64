// The prop events on a synthetic map: pieces placed round their anchor one
// every 17 frames, then animated and taken away; the door prop's animation;
// the lift prop's group; prop 496's rest state and sequence.
#include "game/field_events/scenes/prop_events.h"

#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_step.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the prop events on a running synthetic field and checks them by the state they leave
// there: active map props, animation groups and reported sounds. Events that run as tasks are
// started through a Call given to StartService, then frames are stepped until the field has no
// task or a frame limit is reached. The lift and rest-state functions are called on the field
// directly. The sound observer appends to this one vector, which outlives each test, so it has to
// be cleared before a run whose sounds are checked.
std::vector<u32> sSounds;

class PropEventsTest : public testing::Test {
protected:
    // The map is opened before the observer is set, so sounds made while opening are not recorded.
    // The lambda captures nothing and can reach the vector only because that stands at namespace
    // scope.
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::PropEventsTree()));
        walk.RunUntilOpen(60);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        sSounds.clear();
    }
    // The observer goes first, so closing the map adds nothing to the vector.
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        walk.Close();
    }
    // Counts by walking every slot of the block: a slot without an active prop gives null, and
    // props of other models are passed over.
    u32 Pieces()
    {
        u32 n = 0;
        auto *props = static_cast<MapProp *>(walk.field->mapProps);
        for (u32 i = 0; i < MAP_PROPS_PER_BLOCK; ++i) {
            const MapProp *prop = MapProp_GetActiveSlot(props, i);
            n += prop != nullptr && prop->buildingId == PROP_EVENT_PIECE_MODEL ? 1 : 0;
        }
        return n;
    }
    // Read from the field on each call, because one test closes and reopens the map and an older
    // pointer could then name the wrong groups.
    BuildingAnimationGroups *Groups()
    {
        return static_cast<BuildingAnimationGroups *>(walk.field->buildingAnimationGroups);
    }
    BuildingAnimationSet *Set() { return static_cast<BuildingAnimationSet *>(walk.field->buildingAnimations); }

    // Frames are counted from 1, the first one stepped after the event starts. playedAt stays -1
    // if no animation was seen running, most is the highest number of pieces at one time, and left
    // is the number still there at the end.
    struct PieceRun {
        bool started;
        std::vector<int> placedAt; // frame of each new piece
        int playedAt;
        u32 most;
        u32 left;
    };
    PieceRun RunPieces(u16 count, bool quiet)
    {
        PieceRun run { false, {}, -1, 0, 0 };
        test::GimmickField::Call call { [&](FieldSystem *f) {
            return quiet ? PropEvent_PlacePiecesQuiet(f->task, count) : PropEvent_PlacePieces(f->task, count);
        } };
        walk.StartService(&call);
        u32 pieces = 0;
        // The limit of 400 frames ends the loop even if the event's task never finishes.
        for (int frame = 1; frame < 400 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            // Only a rise in the count is recorded, so two pieces arriving in one frame would give
            // a single entry and fail the size check.
            if (Pieces() > pieces) {
                run.placedAt.push_back(frame);
            }
            pieces = Pieces();
            run.most = std::max(run.most, pieces);
            const BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(Groups(), 16);
            // Keeps the first frame on which group 16 has an animation that is not stopped; later
            // frames leave it alone.
            if (run.playedAt < 0 && current != nullptr && !BuildingAnimation_IsStopped(current)) {
                run.playedAt = frame;
            }
        }
        run.started = call.result;
        run.left = Pieces();
        return run;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(PropEventsTest, EachPieceTakesSeventeenFramesAndCountsAboveSixPlaceSix)
{
    struct Case {
        u16 count;
        u32 placed;
    };
    // The counts cover one piece, several, exactly six, and nine, which must be cut to six.
    for (const Case &c : { Case { 1, 1 }, Case { 2, 2 }, Case { 6, 6 }, Case { 9, 6 } }) {
        sSounds.clear();
        const PieceRun run = RunPieces(c.count, false);
        ASSERT_TRUE(run.started);
        ASSERT_EQ(run.placedAt.size(), c.placed) << c.count;
        for (u32 i = 1; i < run.placedAt.size(); ++i) {
            EXPECT_EQ(run.placedAt[i] - run.placedAt[i - 1], 17);
        }
        // A last wait of 17 frames follows the final piece. With two pieces the first comes at
        // frame t, the second at t + 17, and the animation starts at t + 34.
        EXPECT_EQ(run.playedAt - run.placedAt.front(), 17 * static_cast<int>(c.placed)) << c.count;
        EXPECT_EQ(run.most, c.placed);
        EXPECT_EQ(run.left, 0u) << "the pieces go once the animation is done";
        EXPECT_EQ(static_cast<u32>(std::count(sSounds.begin(), sSounds.end(), 1534u)), c.placed);
        // Building id 0 means the group is free again, so neither group may stay taken after the
        // event.
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), 16), 0u);
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), 32), 0u);
    }
}

TEST_F(PropEventsTest, PiecesStandRoundTheAnchorAndTheQuietEventPlaysNoSound)
{
    test::GimmickField::Call call { [](FieldSystem *f) { return PropEvent_PlacePieces(f->task, 2); } };
    walk.StartService(&call);
    std::vector<FixedVec3> seen;
    for (int frame = 0; frame < 200 && FieldSystem_HasTask(walk.field); ++frame) {
        walk.Frame();
        auto *props = static_cast<MapProp *>(walk.field->mapProps);
        for (u32 i = 0; i < MAP_PROPS_PER_BLOCK; ++i) {
            const MapProp *prop = MapProp_GetActiveSlot(props, i);
            // A piece stays active for many frames, so a position is taken only when its x differs
            // from the last one kept. That gives one entry for each of the two pieces.
            if (prop != nullptr && prop->buildingId == PROP_EVENT_PIECE_MODEL && seen.size() < 2
                && (seen.empty() || seen.back().x != prop->position.x)) {
                seen.push_back(prop->position);
            }
        }
    }
    ASSERT_EQ(seen.size(), 2u);
    // Tiles are 16 units wide and 4096 is one unit, so this is the middle of the tile. The offset
    // 18432 is 4.5 units and 49152 is 12 units, which puts the first piece at a height of 20
    // units.
    const s32 anchorX = test::kAnchorTileX * 16 * 4096 + 8 * 4096;
    const s32 anchorZ = test::kPropRowZ * 16 * 4096 + 8 * 4096;
    EXPECT_EQ(seen[0].x, anchorX - 18432);
    EXPECT_EQ(seen[0].y, 8 * 4096 + 49152);
    EXPECT_EQ(seen[0].z, anchorZ - 18432);
    EXPECT_EQ(seen[1].x, anchorX + 18432);
    // The first event's sounds are still in the vector and would make the quiet run look noisy.
    sSounds.clear();
    const PieceRun quiet = RunPieces(1, true);
    EXPECT_TRUE(quiet.started);
    EXPECT_EQ(quiet.placedAt.size(), 1u);
    EXPECT_TRUE(sSounds.empty());
}

TEST_F(PropEventsTest, TheDoorPlaysItsAnimationAndAnotherIndexIsReportedButStillWaits)
{
    // asserts is used as a yes or no: 1 asks for at least one report, not exactly one.
    struct Case {
        u16 animation;
        int asserts;
    };
    for (const Case &c : { Case { 0, 0 }, Case { 1, 0 }, Case { 2, 1 }, Case { 0xFFFF, 1 } }) {
        sSounds.clear();
        // Made anew for each case, so a report from one index is not counted for the next.
        test::AssertCounter asserts;
        test::GimmickField::Call call { [&](FieldSystem *f) { return PropEvent_PlayDoor(f->task, c.animation, 2); } };
        walk.StartService(&call);
        int frames = 0;
        while (FieldSystem_HasTask(walk.field) && frames < 200) {
            walk.Frame();
            ++frames;
        }
        EXPECT_TRUE(call.result);
        EXPECT_LT(frames, 200);
        EXPECT_EQ(asserts.count() > 0, c.asserts > 0) << c.animation;
        // The two reads below need both entries. The sounds are the same, in the same order, even
        // for an index that is reported.
        ASSERT_EQ(sSounds.size(), 2u);
        EXPECT_EQ(sSounds[0], 1554u);
        EXPECT_EQ(sSounds[1], 1521u);
        EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), 1), 0u) << "the group is freed";
    }
}

TEST_F(PropEventsTest, TheLiftPropsGroupTakesTheFirstListedModelAndPlaysEitherAnimation)
{
    PropEvent_LoadLiftAnims(walk.field, 90);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), 90), 119u);
    PropEvent_PlayLiftAnim(walk.field, 90, 1);
    // Stops the test here if nothing is playing, since the next check reads through the pointer.
    ASSERT_NE(BuildingAnimationGroup_GetCurrent(Groups(), 90), nullptr);
    EXPECT_EQ(BuildingAnimationGroup_GetCurrent(Groups(), 90)->member, 16);
    int frames = 0;
    while (!BuildingAnimationGroup_IsDone(Groups(), 90) && frames < 40) {
        walk.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 40);
}

TEST_F(PropEventsTest, Prop496RestsAsTheFlagSaysAndItsSequencePlaysTheSecondAfterTheFirst)
{
    BuildingAnimation *first = BuildingAnimation_Find(496, 0, Set());
    BuildingAnimation *second = BuildingAnimation_Find(496, 1, Set());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    VarsFlags_SetFlag(SaveData_GetVarsFlags(walk.save), PROP_EVENT_REST_FLAG);
    // The flag takes effect when this is called, so it is called again after the flag is cleared.
    PropEvent_SetRestState(walk.field);
    EXPECT_EQ(first->paused, 1u);
    EXPECT_EQ(second->paused, 1u);
    EXPECT_TRUE(BuildingAnimation_IsAtEnd(second));
    VarsFlags_ClearFlag(SaveData_GetVarsFlags(walk.save), PROP_EVENT_REST_FLAG);
    PropEvent_SetRestState(walk.field);
    EXPECT_EQ(second->loopLimit, 1);
    // The sequence: the first runs to its end, then the second plays once.
    first->paused = 0;
    // SetRestState left the first animation paused, so it is set running by hand, with a limit of
    // one loop so that it comes to an end the sequence can wait for.
    first->loopLimit = 1;
    BuildingAnimation_Rewind(first);
    // The rest state with the flag set had put the second at its end, so it is taken back to the
    // start before the sequence plays it.
    BuildingAnimation_Rewind(second);
    test::GimmickField::Call call { [](FieldSystem *f) { return PropEvent_RunSequence(f->task); } };
    walk.StartService(&call);
    bool secondWaited = true;
    int frames = 0;
    while (FieldSystem_HasTask(walk.field) && frames < 100) {
        walk.Frame();
        // One frame with the second unpaused before the first is at its end is enough to fail the
        // order check.
        if (!BuildingAnimation_IsAtEnd(first) && second->paused == 0) {
            secondWaited = false;
        }
        ++frames;
    }
    EXPECT_TRUE(call.result);
    EXPECT_TRUE(secondWaited);
    EXPECT_LT(frames, 100);
    EXPECT_TRUE(BuildingAnimation_IsStopped(second));
}

TEST_F(PropEventsTest, WithoutTheirPropsTheEventsStartNothing)
{
    walk.CloseMap();
    // The new data holds building 517 alone. It is written while the map is closed, so that
    // OpenMap loads it.
    test::FieldDataTree tree = test::PlainBuildingsTree({ 517 });
    test::WriteFieldDataTree(tree);
    walk.OpenMap();
    test::AssertCounter asserts;
    test::GimmickField::Call call { [](FieldSystem *f) {
        // The calls are joined by ||, so the later ones run only because each earlier one returns
        // false.
        return PropEvent_PlacePieces(f->task, 1) || PropEvent_PlacePiecesQuiet(f->task, 1)
            || PropEvent_PlayDoor(f->task, 0, 1);
    } };
    walk.StartService(&call);
    walk.Frame();
    walk.Frame();
    EXPECT_FALSE(call.result);
    PropEvent_LoadLiftAnims(walk.field, 90);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), 90), 0u);
    // Four reports in all, over the three events and the lift load.
    EXPECT_EQ(asserts.count(), 4);
}

} // namespace
