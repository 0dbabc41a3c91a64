/*
 * Fills a window with one colour through blocks that slide into place and leave their colour
 * behind. After Start has reset the cursors, StepRows or StepColumns is called until it returns 1;
 * both go through Step, which lets a pattern function start a batch of four and then moves and
 * draws the blocks in flight. Blocks start and finish in index order, so next and finished bound
 * the ones still to step. A wipe must stay with one pattern from start to end, because both share
 * column, row and parity but with different limits.
 */
#include "game/facilities/scene/facility_block_wipe.h"

#include "game/facilities/scene/facility_lerp.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr s32 kWindowSize = 256;
constexpr s32 kTravel = 32;
constexpr u32 kBatch = 4;
// The first index is the parity: 0 counts up, 1 counts down. StartRowBatch reads both [p] and [1 -
// p], so two blocks of a batch run against the other two.
constexpr u8 kRowOrder[2][8] = { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 7, 6, 5, 4, 3, 2, 1, 0 } };
constexpr u8 kColumnOrder[2][6] = { { 0, 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1, 0 } };

struct Block {
    FacilityLerp x;
    FacilityLerp y;
    Window *window;
    u8 width;
    u8 height;
    u8 active;
    u8 colour;
};

} // namespace

struct FacilityBlockWipe {
    Window *window;
    Block blocks[FACILITY_BLOCK_WIPE_BLOCKS];
    u8 next;
    u8 column;
    u8 row;
    u8 parity;
    u8 finished;
    u8 duration;
    s8 interval;
    s8 delay;
    u8 colour;
    u8 active;
};

namespace {

void StartBlock(FacilityBlockWipe *wipe, u32 index, u8 width, u8 height, s32 x0, s32 y0, s32 x1, s32 y1)
{
    Block &block = wipe->blocks[index];
    // A block still in flight must not be reused. All blocks are idle again once a wipe has run to
    // its end, but Start itself does not clear these flags.
    if (block.active) {
        Debug_AssertFailed();
    }
    FacilityLerp_Init(&block.x, x0, x1, wipe->duration);
    FacilityLerp_Init(&block.y, y0, y1, wipe->duration);
    block.window = wipe->window;
    block.width = width;
    block.height = height;
    block.colour = wipe->colour;
    block.active = 1;
}

void StartRowBatch(FacilityBlockWipe *wipe)
{
    const s32 r = wipe->row;
    const u32 p = wipe->parity;
    const u32 c = wipe->column;
    const s32 forward = kTravel * kRowOrder[p][c];
    const s32 backward = kTravel * kRowOrder[1 - p][c];
    // Centres of four 16-line bands that close in pairwise: r = 0 gives 8, 88, 104 and 184, r = 2
    // gives 40, 56, 136 and 152. Three values of r with eight batches of four make the 96 blocks.
    const s32 ys[kBatch] = { 16 * r + 8, 88 - 16 * r, 16 * r + 104, 184 - 16 * r };
    const s32 xs[kBatch] = { forward, backward, forward, backward };
    for (u32 i = 0; i < kBatch; i++) {
        StartBlock(wipe, wipe->next + i, 32, 16, xs[i], ys[i], xs[i] + kTravel, ys[i]);
    }
    // After eight batches these four bands are done; the flipped parity makes the next four run
    // the opposite way.
    if (++wipe->column == 8) {
        wipe->column = 0;
        wipe->row++;
        wipe->parity ^= 1;
    }
}

void StartColumnBatch(FacilityBlockWipe *wipe)
{
    const s32 g = wipe->column;
    const u32 p = wipe->parity;
    const u32 r = wipe->row;
    const s32 forward = kTravel * kColumnOrder[p][r];
    const s32 backward = kTravel * kColumnOrder[1 - p][r];
    // Columns close in the same way: g = 0 gives 8, 120, 136 and 248, g = 3 gives 56, 72, 184 and
    // 200. Four values of g with six batches of four again make 96.
    const s32 xs[kBatch] = { 16 * g + 8, 120 - 16 * g, 16 * g + 136, 248 - 16 * g };
    const s32 ys[kBatch] = { forward, backward, forward, backward };
    for (u32 i = 0; i < kBatch; i++) {
        StartBlock(wipe, wipe->next + i, 16, 32, xs[i], ys[i], xs[i], ys[i] + kTravel);
    }
    if (++wipe->row == 6) {
        wipe->row = 0;
        wipe->column++;
        wipe->parity ^= 1;
    }
}

// 1 when the block has arrived.
s32 StepBlock(Block *block)
{
    FacilityLerp_Step(&block->x);
    // Both lerps got the same duration in StartBlock, so the result for y stands for x as well.
    const s32 done = FacilityLerp_Step(&block->y);
    const s32 x = block->x.value;
    const s32 y = block->y.value;
    FacilityBlockWipe_FillClipped(block->window, x - block->width / 2, y - block->height / 2, x + block->width / 2,
        y + block->height / 2, block->colour);
    if (done) {
        block->active = 0;
    }
    return done;
}

s32 Step(FacilityBlockWipe *wipe, void (*startBatch)(FacilityBlockWipe *))
{
    if (wipe == nullptr || !wipe->active) {
        return 1;
    }
    if (wipe->next < FACILITY_BLOCK_WIPE_BLOCKS) {
        wipe->delay--;
        // Start leaves delay at 0, so the first step starts a batch at once. An interval of 1 then
        // starts one on every step, 2 on every second step.
        if (wipe->delay <= 0) {
            wipe->delay = wipe->interval;
            startBatch(wipe);
            wipe->next += kBatch;
        }
    }
    s32 lastDone = 0;
    // Read before the loop because finished grows inside it. A plain count can serve as the start
    // index because equal durations make the blocks arrive in the order they were started.
    const u32 first = wipe->finished;
    for (u32 i = first; i < wipe->next; i++) {
        lastDone = StepBlock(&wipe->blocks[i]);
        wipe->finished += lastDone;
    }
    if (wipe->finished >= FACILITY_BLOCK_WIPE_BLOCKS && lastDone) {
        wipe->active = 0;
        return 1;
    }
    return 0;
}

} // namespace

FacilityBlockWipe *FacilityBlockWipe_New(u32 heapId)
{
    auto *wipe = static_cast<FacilityBlockWipe *>(Heap_AllocFromHead(heapId, sizeof(FacilityBlockWipe)));
    if (wipe != nullptr) {
        // With active at 0 a step before Start returns 1, and no block looks as if it were in
        // flight.
        std::memset(wipe, 0, sizeof *wipe);
    }
    return wipe;
}

void FacilityBlockWipe_Free(FacilityBlockWipe *wipe)
{
    if (wipe != nullptr) {
        Heap_Free(wipe);
    }
}

void FacilityBlockWipe_Start(FacilityBlockWipe *wipe, u8 duration, s8 interval, Window *window, u8 colour)
{
    if (wipe == nullptr) {
        return;
    }
    wipe->window = window;
    wipe->duration = duration;
    wipe->interval = interval;
    wipe->colour = colour;
    wipe->next = 0;
    wipe->column = 0;
    wipe->row = 0;
    wipe->parity = 0;
    wipe->finished = 0;
    wipe->delay = 0;
    wipe->active = 1;
}

s32 FacilityBlockWipe_StepRows(FacilityBlockWipe *wipe)
{
    return Step(wipe, StartRowBatch);
}

s32 FacilityBlockWipe_StepColumns(FacilityBlockWipe *wipe)
{
    return Step(wipe, StartColumnBatch);
}

u32 FacilityBlockWipe_GetStartedBlocks(const FacilityBlockWipe *wipe)
{
    // next is not reset when a wipe ends, so this stays at 96 until the next Start.
    return wipe != nullptr ? wipe->next : 0;
}

void FacilityBlockWipe_FillClipped(Window *window, s32 left, s32 top, s32 right, s32 bottom, u8 colour)
{
    if (window == nullptr || right <= 0 || bottom <= 0 || left == right || top == bottom) {
        return;
    }
    // A block 32 wide centred on x = 0 spans -16 to 16 and is cut to 0 to 16. The clamp must come
    // before the casts, where -16 would turn into 65520.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kWindowSize);
    bottom = std::min(bottom, kWindowSize);
    // Wholly right of or below the window: a negative size would wrap.
    if (left >= right || top >= bottom) {
        return;
    }
    Window_FillRectWithColor(window, colour, static_cast<u16>(left), static_cast<u16>(top),
        static_cast<u16>(right - left), static_cast<u16>(bottom - top));
}
