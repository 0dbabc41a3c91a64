/*
 * Checks animations whose frames are multi-cells, groups of nodes that each play a cell animation
 * at an offset, and the entity layer that forwards calls to either kind of animation. An outer
 * sequence picks a multi-cell, which sets up its nodes, and each tick then advances the outer
 * controller and the node animations. Nodes either own an animation or, in shared mode, name a
 * slot that several nodes may play. The node storage lies in a work area that the caller sizes and
 * keeps, and the banks must outlive the animations as well. Drawing and visiting walk the nodes or
 * slots that were set up.
 */
#include "cell_anim/multi_cell_animation.h"

#include "cell_anim/entity.h"
#include "support/g2d_banks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Cells 0-3 of one 8 x 8 OBJ each at the cell's origin, named 10 + i.
test::CellBankDesc FourCells()
{
    test::CellBankDesc desc;
    for (u16 i = 0; i < 4; ++i) {
        test::CellDesc cell;
        cell.oams.push_back({ 0, 0, static_cast<u16>(10 + i) });
        desc.cells.push_back(cell);
    }
    return desc;
}

// The values are indexes into the bank built by NodeSequences, so they must follow the order of
// its push_back calls.
enum NodeSequence : u16 {
    LOOP_OF_10 = 0,     // 2, 3, 5 frames, looping
    FORWARD_OF_10 = 1,  // the same, played once
    EMPTY_LOOP = 2,     // one frame of 0, looping
    CELL_3 = 3,         // cell 3 for 4 frames, looping
};

test::AnimBankDesc NodeSequences()
{
    test::AnimBankDesc desc;
    desc.sequences.push_back(test::SequenceOfDurations({ 2, 3, 5 }, ANIM_PLAY_FORWARD_LOOP));
    desc.sequences.push_back(test::SequenceOfDurations({ 2, 3, 5 }, ANIM_PLAY_FORWARD));
    desc.sequences.push_back(test::SequenceOfDurations({ 0 }, ANIM_PLAY_FORWARD_LOOP));
    test::AnimSequenceDesc cell3 = test::SequenceOfDurations({ 4 }, ANIM_PLAY_FORWARD_LOOP);
    // Points the single frame at cell 3, whose character name is 13, so its OBJ can be told from
    // those of the other sequences.
    cell3.frames[0].index = 3;
    desc.sequences.push_back(cell3);
    return desc;
}

// Multi-cell 0 for 23 frames, then multi-cell 0 again.
test::AnimBankDesc MultiCellSequence()
{
    test::AnimBankDesc desc;
    test::AnimSequenceDesc sequence = test::SequenceOfDurations({ 23, 5 }, ANIM_PLAY_FORWARD_LOOP);
    // The banks in these tests hold one multi-cell, so the second frame has to name index 0 too.
    // The change at frame 23 then sets up the same nodes again, which is what the play modes act
    // on.
    sequence.frames[1].index = 0;
    desc.sequences.push_back(sequence);
    return desc;
}

using Work = std::vector<std::max_align_t>;

// Elements of max_align_t align the memory for any ordinary structure placed in it. The extra
// element rounds up and keeps the area from being empty: with 16-byte elements, 40 bytes give 40 /
// 16 + 1 = 3.
Work WorkArea(u32 bytes)
{
    return Work(bytes / sizeof(std::max_align_t) + 1);
}

// Keeps the four loaded banks together, since animations hold pointers into them. An instance must
// therefore live longer than the animations set up from it.
struct Banks {
    // In the initialiser list the name in brackets is the parameter, while the one before it is
    // the member.
    explicit Banks(const std::vector<test::MultiCellDesc> &multiCells)
        : cells(FourCells()), nodes(NodeSequences()), multiCells(multiCells), sequences(MultiCellSequence())
    {
    }
    test::LoadedCellBank cells;
    test::LoadedAnimBank nodes;
    test::LoadedMultiCellBank multiCells;
    test::LoadedMultiCellAnimBank sequences;
};

struct ContinueCase {
    const char *name;
    u16 sequence;
    u16 playMode;
    u16 frameBefore;  // after 22 frames, before the change
    u16 frame;
    s32 time;  // video frames into the frame
    u32 active;
};

// The sequences are 2 + 3 + 5 = 10 frames long. In a loop, 22 elapsed frames stand at 2, the start
// of frame 1, and 23 stand at 3, one video frame into it. Played once, the sequence ended after 10
// and stays on frame 2, inactive. Play mode 0 goes back to frame 0. The empty loop has length 0,
// so there is no position to wrap to: it stays on frame 0 and is inactive.
const ContinueCase kContinueCases[] = {
    { "ContinueLoopAt23Is3", LOOP_OF_10, MULTI_CELL_NODE_CONTINUE, 1, 1, 1, 1 },
    { "ContinueOnceStopsAtItsEnd", FORWARD_OF_10, MULTI_CELL_NODE_CONTINUE, 2, 2, 0, 0 },
    { "PlayMode0Restarts", LOOP_OF_10, 0, 1, 0, 0, 1 },
    { "ContinueEmptyLoopStartsAt0", EMPTY_LOOP, MULTI_CELL_NODE_CONTINUE, 0, 0, 0, 0 },
};

TEST(MultiCellAnimation, NodesStartAtTheElapsedCountOrFromTheBeginning)
{
    for (const ContinueCase &c : kContinueCases) {
        SCOPED_TRACE(c.name);
        test::MultiCellDesc multiCell;
        multiCell.nodes.push_back({ c.sequence, 0, 0, c.playMode });
        Banks banks({ multiCell });
        ASSERT_NE(banks.multiCells.get(), nullptr);
        // Both storage modes must give the same timing, since they differ in where the node
        // animations live and not in how they run.
        for (u32 mode : { MULTI_CELL_UNSHARED, MULTI_CELL_SHARED }) {
            SCOPED_TRACE(mode);
            Work work = WorkArea(MultiCellAnimation_GetWorkSize(banks.multiCells.get(), mode));
            MultiCellAnimation animation;
            MultiCellAnimation_Init(&animation, work.data(), banks.nodes.get(), banks.cells.get(), banks.multiCells.get(), mode);
            MultiCellAnimation_SetSequence(&animation, banks.sequences.Sequence(0));
            // Stops one tick short of the outer frame's length of 23, so the next tick is the one
            // that sets the multi-cell again.
            for (int i = 0; i < 22; ++i) {
                MultiCellAnimation_Tick(&animation, FX_ONE);
            }
            // Fetched once and read again after the change, so the test relies on node 0 keeping
            // its place in the work area.
            CellAnimation *node = MultiCellInstance_GetNodeAnimation(&animation.instance, 0);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(AnimController_GetFrameIndex(&node->controller), c.frameBefore);
            MultiCellAnimation_Tick(&animation, FX_ONE);
            // The count goes on across the change of frame; the continuing nodes take their
            // position from it.
            EXPECT_EQ(animation.elapsed, 23);
            EXPECT_EQ(AnimController_GetFrameIndex(&node->controller), c.frame);
            // The time of a stopped node is left unchecked; its frame and active flag are enough.
            if (c.active != 0) {
                EXPECT_EQ(node->controller.time, c.time * FX_ONE);
            }
            EXPECT_EQ(node->controller.active, c.active);
        }
    }
}

// Shared slot 0 is started by the first node naming it; the second plays it too.
TEST(MultiCellAnimation, SharedNodesDrawOneAnimationAtEachPosition)
{
    test::MultiCellDesc multiCell;
    // Two slots although both nodes name slot 0, so that visiting slots and visiting nodes can be
    // told apart.
    multiCell.cellAnimationCount = 2;
    multiCell.nodes.push_back({ LOOP_OF_10, -20, 0, 0 });
    // The high byte of the last field is the slot, 0 here as well. This node's own CELL_3 is not
    // played, or the second entry below would have character name 13.
    multiCell.nodes.push_back({ CELL_3, 20, 4, 0 });
    Banks banks({ multiCell });
    ASSERT_NE(banks.multiCells.get(), nullptr);
    Work work = WorkArea(MultiCellAnimation_GetWorkSize(banks.multiCells.get(), MULTI_CELL_SHARED));
    MultiCellAnimation animation;
    MultiCellAnimation_Init(&animation, work.data(), banks.nodes.get(), banks.cells.get(), banks.multiCells.get(),
        MULTI_CELL_SHARED);
    MultiCellAnimation_SetSequence(&animation, banks.sequences.Sequence(0));

    EXPECT_EQ(MultiCellInstance_GetNodeAnimation(&animation.instance, 0),
        MultiCellInstance_GetNodeAnimation(&animation.instance, 1));
    OamEntry entries[4] = {};
    ASSERT_EQ(MultiCellInstance_MakeOams(entries, 4, &animation.instance, nullptr, nullptr, 0, false), 2u);
    // Both entries show cell 0, the first frame of the first node's sequence, each at its own
    // node's offset. The x of -20 is stored in 9 bits as 512 - 20 = 492.
    EXPECT_EQ(entries[0].attr2, 10);
    EXPECT_EQ(entries[1].attr2, 10);
    EXPECT_EQ(entries[0].attr1 & OAM_ATTR1_X_MASK, 512 - 20);
    EXPECT_EQ(entries[1].attr1 & OAM_ATTR1_X_MASK, 20);
    EXPECT_EQ(entries[1].attr0 & OAM_ATTR0_Y_MASK, 4);

    u32 visited = 0;
    MultiCellInstance_ForEachCellAnimation(&animation.instance, [](void *count, CellAnimation *, u32) {
        ++*static_cast<u32 *>(count);
        // Returning 1 lets the visit go on to the next slot.
        return 1;
    }, &visited);
    EXPECT_EQ(visited, 2u) << "both slots of the multi-cell";

    // Capacity 0 writes nothing.
    OamEntry untouched[1] = { { 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA } };
    EXPECT_EQ(MultiCellInstance_MakeOams(untouched, 0, &animation.instance, nullptr, nullptr, 0, false), 0u);
    EXPECT_EQ(untouched[0].attr0, 0xAAAA);
}

// A multi-cell built in memory may name a slot beyond its count: that node
// is skipped, in setting up, drawing and visiting.
TEST(MultiCellAnimation, NodesBeyondTheSharedSlotsAreSkipped)
{
    test::MultiCellDesc multiCell;
    // The work area is sized from this bank and so has room for one slot, which is what makes the
    // out-of-range nodes below matter.
    multiCell.cellAnimationCount = 1;
    multiCell.nodes.push_back({ CELL_3, 0, 0, 0 });
    Banks banks({ multiCell });
    ASSERT_NE(banks.multiCells.get(), nullptr);
    Work work = WorkArea(MultiCellAnimation_GetWorkSize(banks.multiCells.get(), MULTI_CELL_SHARED));
    MultiCellAnimation animation;
    MultiCellAnimation_Init(&animation, work.data(), banks.nodes.get(), banks.cells.get(), banks.multiCells.get(),
        MULTI_CELL_SHARED);

    // The slots are 0, 1 and 200, but the multi-cell has one. Slot 1 tests the first value past
    // the end and 200 one far beyond it.
    const MultiCellNodeData nodes[3] = { { CELL_3, 0, 0, 0 }, { LOOP_OF_10, 8, 0, 1u << 8 }, { LOOP_OF_10, 16, 0, 200u << 8 } };
    const MultiCell wide { 3, 1, nodes };
    // Setting still succeeds: the two bad nodes are left out, and node 0 is set up as usual.
    EXPECT_EQ(MultiCellInstance_Set(&animation.instance, &wide), 1);
    EXPECT_EQ(MultiCellInstance_GetNodeAnimation(&animation.instance, 1), nullptr);
    EXPECT_EQ(MultiCellInstance_GetNodeAnimation(&animation.instance, 2), nullptr);
    OamEntry entries[4] = {};
    ASSERT_EQ(MultiCellInstance_MakeOams(entries, 4, &animation.instance, nullptr, nullptr, 0, false), 1u);
    // 13 is cell 3, so the single entry comes from node 0.
    EXPECT_EQ(entries[0].attr2, 13);
    u32 visited = 0;
    MultiCellInstance_ForEachNode(&animation.instance, [](void *count, const MultiCellNodeData *, CellAnimation *, u32) {
        ++*static_cast<u32 *>(count);
        return 1;
    }, &visited);
    EXPECT_EQ(visited, 1u);
}

// The two maxima come from different multi-cells: three nodes from the first, four slots from the
// second. Shared mode needs room for the slots, unshared mode for a node and an animation per
// node.
TEST(MultiCellAnimation, WorkSizesFollowTheLargestMultiCell)
{
    test::MultiCellDesc three;
    three.cellAnimationCount = 2;
    three.nodes = { { 0, 0, 0, 0 }, { 0, 0, 0, 1u << 8 }, { 0, 0, 0, 0 } };
    test::MultiCellDesc one;
    one.cellAnimationCount = 4;
    one.nodes = { { 0, 0, 0, 3u << 8 } };
    test::LoadedMultiCellBank bank({ three, one });
    ASSERT_NE(bank.get(), nullptr);
    EXPECT_EQ(MultiCellBank_GetMaxNodes(bank.get()), 3);
    EXPECT_EQ(MultiCellBank_GetMaxCellAnimations(bank.get()), 4);
    EXPECT_EQ(MultiCellAnimation_GetWorkSize(bank.get(), MULTI_CELL_SHARED), 4 * sizeof(MultiCellSharedSlot));
    EXPECT_EQ(MultiCellAnimation_GetWorkSize(bank.get(), MULTI_CELL_UNSHARED),
        3 * (sizeof(MultiCellNode) + sizeof(CellAnimation)));
}

// Each kind of content, and a kind that is neither, through one table.
struct EntityCase {
    const char *name;
    u32 kind;
    bool forwards;
};

const EntityCase kEntityCases[] = {
    { "CellAnimation", ENTITY_CELL_ANIMATION, true },
    { "MultiCellAnimation", ENTITY_MULTI_CELL_ANIMATION, true },
    { "UnknownKind", 3, false },
};

TEST(Entity, ForwardsByKindAndIgnoresIndexesOutOfRange)
{
    test::MultiCellDesc multiCell;
    multiCell.nodes.push_back({ LOOP_OF_10, 0, 0, 0 });
    Banks banks({ multiCell });
    ASSERT_NE(banks.multiCells.get(), nullptr);
    for (const EntityCase &c : kEntityCases) {
        SCOPED_TRACE(c.name);
        CellAnimation cell;
        CellAnimation_Init(&cell, banks.nodes.Sequence(0), banks.cells.get());
        Work work = WorkArea(MultiCellAnimation_GetWorkSize(banks.multiCells.get(), MULTI_CELL_UNSHARED));
        MultiCellAnimation multi;
        MultiCellAnimation_Init(&multi, work.data(), banks.nodes.get(), banks.cells.get(), banks.multiCells.get(),
            MULTI_CELL_UNSHARED);
        MultiCellAnimation_SetSequence(&multi, banks.sequences.Sequence(0));
        // The unknown kind borrows the cell animation as its content, which gives the test a
        // controller to watch for unwanted changes.
        bool isCell = c.kind != ENTITY_MULTI_CELL_ANIMATION;
        void *content = isCell ? static_cast<void *>(&cell) : static_cast<void *>(&multi);
        AnimController *controller = isCell ? &cell.controller : &multi.controller;
        const AnimBank *bank = isCell ? banks.nodes.get() : banks.sequences.get();
        const AnimSequence *first = controller->sequence;

        // An entity's table turns its own indexes into bank indexes. For cells, entry 0 leads to
        // sequence 1, unlike the starting sequence 0, so a forwarded change is visible. The
        // multi-cell bank has just sequence 0.
        const u16 table[2] = { static_cast<u16>(isCell ? FORWARD_OF_10 : 0), 0 };
        const EntityData data { 2, table, c.kind };
        Entity entity;
        Entity_Init(&entity, content, &data, bank);
        // Validity does not depend on the kind: the unknown one is valid too, though it gives out
        // no content.
        EXPECT_TRUE(Entity_IsValid(&entity));
        EXPECT_EQ(Entity_GetContent(&entity), c.forwards ? content : nullptr);

        Entity_SetSequence(&entity, 2);
        EXPECT_EQ(entity.sequence, 0) << "index 2 is not below the count";
        EXPECT_EQ(controller->sequence, first);

        Entity_SetSequence(&entity, 0);
        // The entity records the bank index even when the kind is unknown; just the forwarding to
        // the controller is left out.
        EXPECT_EQ(entity.sequence, table[0]);
        const AnimSequence *chosen = AnimBank_GetSequence(bank, table[0]);
        EXPECT_EQ(controller->sequence, c.forwards ? chosen : first);

        Entity_SetSpeed(&entity, 2 * FX_ONE);
        EXPECT_EQ(controller->speed, c.forwards ? 2 * FX_ONE : FX_ONE);
        // Frame 1 lasts 3 or 5 video frames in the two sequences. One tick at speed 2 therefore
        // stays inside it and shows as a time of 2.
        Entity_SetFrame(&entity, 1);
        EXPECT_EQ(AnimController_GetFrameIndex(controller), c.forwards ? 1 : 0);
        Entity_Tick(&entity, FX_ONE);
        EXPECT_EQ(controller->time, c.forwards ? 2 * FX_ONE : 0);
    }
    // Without data or content the entity is invalid, and these calls must return without touching
    // the null pointers.
    Entity empty;
    Entity_Init(&empty, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Entity_IsValid(&empty));
    Entity_SetSequence(&empty, 0);
    Entity_Tick(&empty, FX_ONE);
}

} // namespace
