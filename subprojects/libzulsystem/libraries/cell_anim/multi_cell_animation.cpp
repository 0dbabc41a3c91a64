/*
 * Moves a sequence over multi-cells and keeps the cell animations of the chosen multi-cell in step
 * with it. SetSequence, Tick, SetFrame and Restart lead to UpdateMultiCell, which reads a
 * multi-cell index from the active frame and hands the result to SetUp; that starts the node
 * animations through StartNode. The work area holds one of two layouts, and the small helpers at
 * the top pick the right one from the sharing mode, so an instance has to be initialised before
 * anything else touches it. MultiCellInstance_MakeOams finally walks the nodes and lets each one's
 * current cell append its OAM entries.
 */
#include "cell_anim/multi_cell_animation.h"

#include "cell_anim/cell_oam.h"

#include <cstring>

namespace {

// The cast is unchecked: it holds only while the sharing mode is MULTI_CELL_SHARED, just as Nodes
// holds only for the other layout. Mixing them up would read one structure as the other.
MultiCellSharedSlot *Slots(const MultiCellInstance *instance)
{
    return static_cast<MultiCellSharedSlot *>(instance->work);
}

MultiCellNode *Nodes(const MultiCellInstance *instance)
{
    return static_cast<MultiCellNode *>(instance->work);
}

bool IsShared(const MultiCellInstance *instance)
{
    return instance->sharingMode == MULTI_CELL_SHARED;
}

u32 Smaller(u32 a, u32 b)
{
    return a < b ? a : b;
}

// Shared slots in use for the current multi-cell.
u32 SlotCount(const MultiCellInstance *instance)
{
    // Takes the smaller of what the multi-cell asks for and what the work area holds: 6 cell
    // animations with 4 slots give 4. With no multi-cell set, no slot is in use.
    return instance->multiCell != nullptr ? Smaller(instance->multiCell->cellAnimationCount, instance->workCount) : 0;
}

u32 SharedIndex(const MultiCellNodeData &node)
{
    return node.attributes >> MULTI_CELL_NODE_SHARED_INDEX_SHIFT;
}

// The cell animations of the instance: shared slots or each node's.
u32 AnimationCount(const MultiCellInstance *instance)
{
    // The result depends on the current multi-cell, so it can be lower than workCount; animations
    // past it keep their memory but are not ticked.
    return IsShared(instance) ? SlotCount(instance) : MultiCellInstance_GetNodeCount(instance);
}

// The index is not checked here; callers keep it below AnimationCount or workCount.
CellAnimation *AnimationAt(const MultiCellInstance *instance, u32 index)
{
    return IsShared(instance) ? &Slots(instance)[index].animation : Nodes(instance)[index].cellAnimation;
}

// Every cell animation of the work area, whatever the current multi-cell.
template <typename Action>
void ForEachAnimation(const MultiCellInstance *instance, Action action)
{
    // Runs to workCount rather than AnimationCount, so that a setting such as the speed also
    // reaches animations the current multi-cell leaves idle and a later one may use.
    for (u32 i = 0; i < instance->workCount; ++i) {
        CellAnimation *animation = AnimationAt(instance, i);
        if (animation != nullptr) {
            action(animation);
        }
    }
}

// Binds the node's sequence and starts it, then, for a node in continue mode, advances it by the
// time the multi-cell sequence has already played, so that it does not begin again at its first
// frame.
void StartNode(const MultiCellInstance *instance, const MultiCellNodeData &node, CellAnimation *animation, u16 elapsed)
{
    const AnimSequence *sequence = AnimBank_GetSequence(instance->animBank, node.sequence);
    CellAnimation_SetSequence(animation, sequence);
    if (sequence == nullptr) {
        // Cleared so that the cell of an earlier sequence does not stay as the current one.
        animation->currentCell = nullptr;
        return;
    }
    CellAnimation_Start(animation);
    if ((node.attributes & MULTI_CELL_NODE_PLAY_MODE_MASK) != MULTI_CELL_NODE_CONTINUE) {
        return;
    }
    u32 total = AnimSequence_GetTotalFrames(sequence);
    u32 time = elapsed;
    if (AnimController_IsLooping(&animation->controller)) {
        // Only the position inside the loop matters: with 30 total frames and 70 elapsed, the node
        // is advanced by 10. The test for 0 prevents a division by zero.
        time = total != 0 ? time % total : 0;
    } else {
        // A sequence that does not loop is advanced by its whole length at most: 70 elapsed of 30
        // total gives 30.
        time = Smaller(time, total);
    }
    // The elapsed time counts whole video frames while the tick takes fixed point, hence the
    // factor. The largest u16 time still fits a signed 32-bit value after it.
    CellAnimation_Tick(animation, static_cast<s32>(time) * FX_ONE);
}

// Makes a multi-cell current and starts its animations. A null multi-cell leaves the instance with
// no nodes and does not touch the animations in the work area.
void SetUp(MultiCellInstance *instance, const MultiCell *multiCell, u16 elapsed)
{
    // Stored before anything is counted, because the node and slot counts below are taken from the
    // instance's current multi-cell.
    instance->multiCell = multiCell;
    if (multiCell == nullptr) {
        return;
    }
    u32 nodeCount = MultiCellInstance_GetNodeCount(instance);
    if (IsShared(instance)) {
        u32 slots = SlotCount(instance);
        for (u32 i = 0; i < slots; ++i) {
            // All flags are cleared before the nodes are walked, so that the flag tells whether a
            // node of this multi-cell has already started the slot.
            Slots(instance)[i].started = 0;
        }
        for (u32 i = 0; i < nodeCount; ++i) {
            const MultiCellNodeData &node = multiCell->nodes[i];
            if (SharedIndex(node) >= slots) {
                continue;
            }
            MultiCellSharedSlot &slot = Slots(instance)[SharedIndex(node)];
            // The first node naming a slot decides its sequence. With shared indexes 0, 1, 0 the
            // third node shows slot 0 as the first node started it, and its own sequence number
            // and play mode are not used.
            if (slot.started == 0) {
                StartNode(instance, node, &slot.animation, elapsed);
                slot.started = 1;
            }
        }
        return;
    }
    for (u32 i = 0; i < nodeCount; ++i) {
        const MultiCellNodeData &node = multiCell->nodes[i];
        MultiCellNode &own = Nodes(instance)[i];
        StartNode(instance, node, own.cellAnimation, elapsed);
        own.visible = 1;
        // The position is copied into the node's control, and in unshared mode
        // MultiCellInstance_MakeOams reads it from there instead of from the multi-cell data.
        SrtControl_SetTranslation(&own.srt, node.x, node.y);
    }
}

void UpdateMultiCell(MultiCellAnimation *animation)
{
    const AnimFrame *frame = animation->controller.activeFrame;
    // Without an active frame, or with one of duration 0, the multi-cell shown before stays in
    // place and its animations are not restarted.
    if (frame == nullptr || frame->duration == 0) {
        return;
    }
    u16 index;
    // The index is taken from the first two bytes of the element whatever its kind; copying the
    // bytes asks nothing of the element's alignment.
    std::memcpy(&index, frame->element, sizeof index);
    const MultiCell *multiCell = animation->bank != nullptr ? MultiCellBank_GetMultiCell(animation->bank, index) : nullptr;
    // This transform belongs to the sequence as a whole and is kept outside the instance, apart
    // from the node positions.
    SrtControl_SetFromElement(&animation->srt, animation->controller.sequence->type, frame->element);
    SetUp(&animation->instance, multiCell, animation->elapsed);
}

void InitCommon(MultiCellAnimation *animation, const MultiCellBank *bank)
{
    AnimController_Init(&animation->controller);
    animation->bank = bank;
    SrtControl_Init(&animation->srt, SRT_CONTROL_KIND_ACTIVE);
    animation->elapsed = 0;
}

} // namespace

// Unshared mode needs a node and a cell animation for each place, shared mode one slot for each
// cell animation. The maximum over the bank is the same one MultiCellAnimation_Init uses to divide
// the area, so the two have to change together.
u32 MultiCellAnimation_GetWorkSize(const MultiCellBank *bank, u32 sharingMode)
{
    if (sharingMode == MULTI_CELL_SHARED) {
        return MultiCellBank_GetMaxCellAnimations(bank) * static_cast<u32>(sizeof(MultiCellSharedSlot));
    }
    return MultiCellBank_GetMaxNodes(bank) * static_cast<u32>(sizeof(MultiCellNode) + sizeof(CellAnimation));
}

void MultiCellNode_Init(MultiCellNode *node, u32 value)
{
    node->cellAnimation = nullptr;
    node->value = value;
    node->visible = 1;
    SrtControl_Init(&node->srt, SRT_CONTROL_KIND_ACTIVE);
}

// Ties node i to cell animation i; SetUp later changes only what that animation plays. Both arrays
// stay the caller's, need count elements and have to outlive the instance. Without an animation
// bank the animations begin with a null sequence.
u16 MultiCellInstance_InitUnshared(MultiCellInstance *instance, MultiCellNode *nodes, CellAnimation *cellAnimations,
    u16 count, const AnimBank *animBank, const CellBank *cellBank)
{
    instance->multiCell = nullptr;
    instance->animBank = animBank;
    instance->sharingMode = MULTI_CELL_UNSHARED;
    instance->work = nodes;
    instance->workCount = count;
    const AnimSequence *first = animBank != nullptr ? AnimBank_GetSequence(animBank, 0) : nullptr;
    for (u16 i = 0; i < count; ++i) {
        MultiCellNode_Init(&nodes[i], 1);
        nodes[i].cellAnimation = &cellAnimations[i];
        CellAnimation_Init(&cellAnimations[i], first, cellBank);
    }
    return count;
}

void MultiCellAnimation_InitUnshared(MultiCellAnimation *animation, MultiCellNode *nodes,
    CellAnimation *cellAnimations, u16 count, const AnimBank *animBank, const CellBank *cellBank,
    const MultiCellBank *bank)
{
    MultiCellInstance_InitUnshared(&animation->instance, nodes, cellAnimations, count, animBank, cellBank);
    InitCommon(animation, bank);
}

void MultiCellAnimation_Init(MultiCellAnimation *animation, void *work, const AnimBank *animBank,
    const CellBank *cellBank, const MultiCellBank *bank, u32 sharingMode)
{
    // Any mode other than MULTI_CELL_SHARED is handled as unshared.
    if (sharingMode != MULTI_CELL_SHARED) {
        u16 count = MultiCellBank_GetMaxNodes(bank);
        auto *nodes = static_cast<MultiCellNode *>(work);
        // The cell animations lie directly behind the last node: for a maximum of 5 nodes the area
        // is 5 nodes followed by 5 animations.
        auto *cellAnimations = reinterpret_cast<CellAnimation *>(nodes + count);
        MultiCellAnimation_InitUnshared(animation, nodes, cellAnimations, count, animBank, cellBank, bank);
        return;
    }
    MultiCellInstance &instance = animation->instance;
    instance.multiCell = nullptr;
    instance.animBank = animBank;
    instance.sharingMode = MULTI_CELL_SHARED;
    instance.work = work;
    instance.workCount = MultiCellBank_GetMaxCellAnimations(bank);
    const AnimSequence *first = animBank != nullptr ? AnimBank_GetSequence(animBank, 0) : nullptr;
    for (u32 i = 0; i < instance.workCount; ++i) {
        CellAnimation_Init(&Slots(&instance)[i].animation, first, cellBank);
        // The value has no effect before SetUp, which clears the flag of each slot in use before
        // reading it.
        Slots(&instance)[i].started = 1;
    }
    InitCommon(animation, bank);
}

void MultiCellAnimation_SetSequence(MultiCellAnimation *animation, const AnimSequence *sequence)
{
    AnimController_BindSequence(&animation->controller, sequence);
    // Reset before the update, since SetUp would otherwise advance nodes in continue mode by time
    // that belongs to the previous sequence.
    animation->elapsed = 0;
    UpdateMultiCell(animation);
}

// Either ticks the node animations or, when the controller's tick returns nonzero, sets up the
// multi-cell of the active frame. In the second case the nodes do not get the frames of this tick
// as well.
void MultiCellAnimation_Tick(MultiCellAnimation *animation, s32 frames)
{
    const AnimFrame *current = animation->controller.currentFrame;
    // Read before the controller ticks, because the tick may move currentFrame and the duration of
    // the frame being left is the one to add.
    u16 duration = current != nullptr ? current->duration : 0;
    if (AnimController_Tick(&animation->controller, frames) == 0) {
        MultiCellInstance_Tick(&animation->instance, frames);
        return;
    }
    // With 12 frames elapsed, leaving a frame of 8 gives 20. The sum is kept in 16 bits, so 65,530
    // plus 10 wraps to 4.
    animation->elapsed = static_cast<u16>(animation->elapsed + duration);
    UpdateMultiCell(animation);
}

// The elapsed time is left as it is, so nodes in continue mode are advanced by the time gathered
// so far. If the controller refuses the index, the multi-cell stays unchanged.
int MultiCellAnimation_SetFrame(MultiCellAnimation *animation, u16 index)
{
    int done = AnimController_SetFrame(&animation->controller, index);
    if (done != 0) {
        UpdateMultiCell(animation);
    }
    return done;
}

// The elapsed time is cleared first so that the nodes are set up from time 0. The cell animations
// are restarted last, after SetUp has bound their sequences, and this includes those the
// multi-cell does not use.
void MultiCellAnimation_Restart(MultiCellAnimation *animation)
{
    animation->elapsed = 0;
    AnimController_BindSequence(&animation->controller, animation->controller.sequence);
    UpdateMultiCell(animation);
    animation->controller.active = 1;
    ForEachAnimation(&animation->instance, [](CellAnimation *a) { CellAnimation_Restart(a); });
}

// The controller and the cell animations get the same speed, so that the changes of multi-cell and
// the motion inside it keep their relation.
void MultiCellAnimation_SetSpeed(MultiCellAnimation *animation, s32 speed)
{
    animation->controller.speed = speed;
    ForEachAnimation(&animation->instance, [speed](CellAnimation *a) { CellAnimation_SetSpeed(a, speed); });
}

// Moves the cell animations to a frame of their own sequences; the multi-cell sequence and its
// elapsed time do not change.
void MultiCellAnimation_SetCellFrames(MultiCellAnimation *animation, u16 index)
{
    ForEachAnimation(&animation->instance, [index](CellAnimation *a) { CellAnimation_SetFrame(a, index); });
}

void MultiCellAnimation_ResetCellFrames(MultiCellAnimation *animation)
{
    MultiCellAnimation_SetCellFrames(animation, 0);
}

void MultiCellAnimation_StartCells(MultiCellAnimation *animation)
{
    ForEachAnimation(&animation->instance, [](CellAnimation *a) { CellAnimation_Start(a); });
}

// Sets a multi-cell directly, without a sequence. The elapsed time is 0, so nodes in continue mode
// start like the others. The result is 1 even for a null multi-cell.
int MultiCellInstance_Set(MultiCellInstance *instance, const MultiCell *multiCell)
{
    SetUp(instance, multiCell, 0);
    return 1;
}

// Walks animations, not nodes: a slot shown by three nodes advances once per call, not three
// times.
void MultiCellInstance_Tick(MultiCellInstance *instance, s32 frames)
{
    u32 count = AnimationCount(instance);
    for (u32 i = 0; i < count; ++i) {
        CellAnimation_Tick(AnimationAt(instance, i), frames);
    }
}

void MultiCellInstance_ForEachCellAnimation(MultiCellInstance *instance, MultiCellAnimationFunction function,
    void *parameter)
{
    u32 count = AnimationCount(instance);
    for (u32 i = 0; i < count; ++i) {
        if (function(parameter, AnimationAt(instance, i), i) == 0) {
            return;
        }
    }
}

// In shared mode the same animation can be passed several times, once for each node that shows it.
// A skipped node does not reach the function and does not end the walk.
void MultiCellInstance_ForEachNode(MultiCellInstance *instance, MultiCellNodeFunction function, void *parameter)
{
    u32 count = MultiCellInstance_GetNodeCount(instance);
    for (u32 i = 0; i < count; ++i) {
        CellAnimation *animation = MultiCellInstance_GetNodeAnimation(instance, i);
        if (animation != nullptr && function(parameter, &instance->multiCell->nodes[i], animation, i) == 0) {
            return;
        }
    }
}

u32 MultiCellInstance_GetNodeCount(const MultiCellInstance *instance)
{
    if (instance->multiCell == nullptr) {
        return 0;
    }
    u32 count = instance->multiCell->nodeCount;
    // Only unshared nodes take room in the work area. For 12 nodes and a workCount of 8 the count
    // is 8 unshared but 12 shared, where the slot index is checked for each node instead.
    return IsShared(instance) ? count : Smaller(count, instance->workCount);
}

CellAnimation *MultiCellInstance_GetNodeAnimation(const MultiCellInstance *instance, u32 nodeIndex)
{
    if (nodeIndex >= MultiCellInstance_GetNodeCount(instance)) {
        return nullptr;
    }
    if (!IsShared(instance)) {
        return Nodes(instance)[nodeIndex].cellAnimation;
    }
    u32 slot = SharedIndex(instance->multiCell->nodes[nodeIndex]);
    return slot < SlotCount(instance) ? &Slots(instance)[slot].animation : nullptr;
}

// Writes the nodes in order until the capacity is used up, so when room is short the later nodes
// are the ones lost. The sequence's own transform, kept in MultiCellAnimation, takes part only if
// the caller passes it in as matrix or translation.
u32 MultiCellInstance_MakeOams(OamEntry *destination, u32 capacity, const MultiCellInstance *instance,
    const FixedMtx22 *matrix, const FixedVec2 *translation, u16 affineIndex, bool doubleSize)
{
    u32 left = capacity;
    u32 count = MultiCellInstance_GetNodeCount(instance);
    for (u32 i = 0; i < count && left != 0; ++i) {
        const CellAnimation *animation = MultiCellInstance_GetNodeAnimation(instance, i);
        if (animation == nullptr) {
            continue;
        }
        // The position is the sum of the offset from the animation's current element and that of
        // the node, both in whole pixels.
        s32 px = animation->srt.translationX;
        s32 py = animation->srt.translationY;
        if (IsShared(instance)) {
            px += instance->multiCell->nodes[i].x;
            py += instance->multiCell->nodes[i].y;
        } else {
            px += Nodes(instance)[i].srt.translationX;
            py += Nodes(instance)[i].srt.translationY;
        }
        FixedVec2 p { px * FX_ONE, py * FX_ONE };
        // Whole pixels times fixed-point matrix elements are already fixed point, so no shift
        // follows: 10 pixels at a factor of 2.0 (8192) give 81,920, which is 20.0. This replaces
        // the unscaled position set above.
        if (matrix != nullptr) {
            // Wrapped to 32 bits as the handheld's sums are.
            p.x = static_cast<s32>(static_cast<u32>(s64 { matrix->m[0][0] } * px + s64 { matrix->m[1][0] } * py));
            p.y = static_cast<s32>(static_cast<u32>(s64 { matrix->m[0][1] } * px + s64 { matrix->m[1][1] } * py));
        }
        if (translation != nullptr) {
            // Added as unsigned values, since overflow of a signed sum would be undefined.
            p.x = static_cast<s32>(static_cast<u32>(p.x) + static_cast<u32>(translation->x));
            p.y = static_cast<s32>(static_cast<u32>(p.y) + static_cast<u32>(translation->y));
        }
        // The destination and the remaining room move together, which packs the entries of
        // successive nodes without gaps.
        u32 written = Cell_MakeOams(destination, left, animation->currentCell, matrix, &p, affineIndex, doubleSize);
        destination += written;
        left -= written;
    }
    return capacity - left;
}

// An empty bank gives 0, and with it an unshared work area of size 0.
u16 MultiCellBank_GetMaxNodes(const MultiCellBank *bank)
{
    u16 most = 0;
    for (u32 i = 0; i < bank->multiCellCount; ++i) {
        most = bank->multiCells[i].nodeCount > most ? bank->multiCells[i].nodeCount : most;
    }
    return most;
}

u16 MultiCellBank_GetMaxCellAnimations(const MultiCellBank *bank)
{
    u16 most = 0;
    for (u32 i = 0; i < bank->multiCellCount; ++i) {
        u16 count = bank->multiCells[i].cellAnimationCount;
        most = count > most ? count : most;
    }
    return most;
}

// Looks only at the first frame of each sequence, so a larger multi-cell in a later frame is not
// counted. An unshared work area of this size would cut such a multi-cell to the nodes that fit.
u16 AnimBank_GetMaxNodesShown(const AnimBank *animBank, const MultiCellBank *bank)
{
    u16 most = 0;
    for (u32 i = 0; i < animBank->sequenceCount; ++i) {
        const AnimSequence &sequence = animBank->sequences[i];
        if (sequence.frameCount == 0) {
            continue;
        }
        u16 index;
        std::memcpy(&index, sequence.frames[0].element, sizeof index);
        const MultiCell *multiCell = MultiCellBank_GetMultiCell(bank, index);
        if (multiCell != nullptr && multiCell->nodeCount > most) {
            most = multiCell->nodeCount;
        }
    }
    return most;
}
