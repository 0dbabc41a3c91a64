/*
 * Keeps a 2 by 2 window of map blocks in memory around a tracked position and answers tile and
 * height queries from it. Positions 0 to 3 are top left, top right, bottom left and bottom right.
 * Update first follows the position: a step into another half of the same block shifts the window
 * and queues a job for the two new blocks. The same call then advances the job state machine,
 * which reads one block at a time. Teardown has a fixed order: ReleaseBlocks, Update until
 * IsReleased, then Free.
 */
#include "game/field/map/land_data.h"

#include "game/field/map/area_data.h"
#include "game/field/map/land_data_internal.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_map.h"
#include "game/field/render/field_render_state.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

namespace {

// Positions are 16.16 fixed point with one tile as 1.0, so a block of 32 tiles is 0x200000 across.
constexpr s32 kTile = 0x10000;
constexpr s32 kHalfTile = 0x8000;
constexpr s32 kBlockSize = kTile * static_cast<s32>(LAND_DATA_BLOCK_TILES);

struct Cell {
    s32 column;
    s32 row;
};

Cell CellOf(const LandDataLoader *loader, s32 index)
{
    const s32 w = static_cast<s32>(loader->width);
    return { index % w, index / w };
}

// The matrix index of cell (column, row), or -1 outside the matrix.
s32 IndexAt(const LandDataLoader *loader, s32 column, s32 row)
{
    // Both axes are tested because the index alone hides an overrun: in a matrix 10 wide, column
    // 10 of row 0 would give 10, which is column 0 of row 1.
    if (column < 0 || row < 0 || column >= static_cast<s32>(loader->width) || row >= static_cast<s32>(loader->height)) {
        return LAND_DATA_NO_BLOCK;
    }
    return column + row * static_cast<s32>(loader->width);
}

// The window of the quadrant around cell (column, row): positions 0-3.
void WindowForQuadrant(const LandDataLoader *loader, s32 column, s32 row, u32 quadrant, s32 cells[4])
{
    // Bit 0 of the quadrant means the right half of the block, bit 1 the half with larger z. The
    // window reaches towards the half the tile is in: cell (5, 2) with quadrant 0 gives columns 4
    // and 5 and rows 1 and 2, which puts the tile's own block at position 3. In general it lands
    // at 3 - quadrant, the rule that playerPosition follows.
    const s32 left = (quadrant & 1) ? column : column - 1;
    const s32 top = (quadrant & 2) ? row : row - 1;
    cells[0] = IndexAt(loader, left, top);
    cells[1] = IndexAt(loader, left + 1, top);
    cells[2] = IndexAt(loader, left, top + 1);
    cells[3] = IndexAt(loader, left + 1, top + 1);
}

// Empties the buffer at a position that the window is about to give up. It has to run while
// loader->blocks still has the old order, since the position is turned into a buffer here.
void FreeBuffer(LandDataLoader *loader, u32 position)
{
    LandDataBlock *block = loader->blocks[position];
    // A read still filling this buffer stops before it writes again.
    for (LandDataJob &job : loader->jobs) {
        if (job.inUse && (job.modelTask != nullptr || job.heightTask != nullptr)
            && ((job.modelTask != nullptr && job.modelTask->block == block)
                || (job.heightTask != nullptr && job.heightTask->block == block))) {
            LandData_CancelJobTasks(&job);
        }
    }
    LandData_ClearBlock(loader, block);
    // Tells RunJobs to leave out a read that a queued job still has planned for this position.
    loader->cancel[position] = 1;
}

void PutJobInSlot(LandDataLoader *loader, const LandDataJob &job)
{
    LandDataJob &slot = loader->jobs[loader->nextSlot];
    slot = job;
    slot.inUse = 1;
    slot.nextBlock = 0;
    slot.done = 0;
    slot.modelTask = nullptr;
    slot.heightTask = nullptr;
    slot.modelCounter = 0;
    slot.heightCounter = 0;
    // A job already in work keeps its state; the machine is started from here just when the queue
    // was empty.
    if (loader->queued == 0) {
        loader->jobState = LAND_DATA_JOB_START;
    }
    for (u32 i = 0; i < 2; ++i) {
        // Set before the read starts, so that Draw and GetBlockMatrixIndex can place the block
        // while its data is still on the way.
        slot.blocks[i]->matrixIndex = slot.matrixIndices[i];
    }
    ++loader->queued;
    loader->nextSlot ^= 1;
}

u32 Opposite(u32 direction)
{
    switch (direction) {
    case LAND_DATA_STEP_POS_X:
        return LAND_DATA_STEP_NEG_X;
    case LAND_DATA_STEP_NEG_X:
        return LAND_DATA_STEP_POS_X;
    case LAND_DATA_STEP_POS_Z:
        return LAND_DATA_STEP_NEG_Z;
    case LAND_DATA_STEP_NEG_Z:
        return LAND_DATA_STEP_POS_Z;
    default:
        return LAND_DATA_STEP_NONE;
    }
}

// Queues the reads of one step. Without an unfinished job in the opposite direction, the new one
// takes the next slot, which has to be free. When the player turns back, the opposite job is no
// longer wanted, as the window has just dropped the blocks on that side: it is marked done, and
// the new job takes a free slot or waits in pending until RunJobs retires a job.
void QueueJob(LandDataLoader *loader, u32 direction, const s32 indices[2], const u32 positions[2])
{
    if (loader->hasPending) {
        Debug_AssertFailed();
        return;
    }
    LandDataJob job {};
    job.direction = direction;
    for (u32 i = 0; i < 2; ++i) {
        job.matrixIndices[i] = indices[i];
        job.positions[i] = positions[i];
        // The job keeps the buffer itself, so its read still reaches the right block if a later
        // shift moves that buffer to another position.
        job.blocks[i] = loader->blocks[positions[i]];
    }
    LandDataJob *opposite = nullptr;
    for (LandDataJob &queued : loader->jobs) {
        if (queued.inUse && !queued.done && queued.direction == Opposite(direction)) {
            opposite = &queued;
        }
    }
    if (opposite == nullptr) {
        if (loader->jobs[loader->nextSlot].inUse) {
            Debug_AssertFailed();
            return;
        }
        PutJobInSlot(loader, job);
        return;
    }
    LandData_CancelJobTasks(opposite);
    opposite->done = 1;
    if (loader->queued < 2 && !loader->jobs[loader->nextSlot].inUse) {
        PutJobInSlot(loader, job);
        return;
    }
    loader->pending = job;
    loader->hasPending = 1;
    for (u32 i = 0; i < 2; ++i) {
        // The window has already shifted, so the blocks need their new indices now and not when
        // the job leaves pending.
        job.blocks[i]->matrixIndex = indices[i];
    }
}

// The positions a step in this direction frees.
void FreedPositions(u32 direction, u32 freed[2])
{
    switch (direction) {
    case LAND_DATA_STEP_POS_X:
        freed[0] = 0, freed[1] = 2;
        break;
    case LAND_DATA_STEP_POS_Z:
        freed[0] = 0, freed[1] = 1;
        break;
    case LAND_DATA_STEP_NEG_X:
        freed[0] = 1, freed[1] = 3;
        break;
    default:
        freed[0] = 2, freed[1] = 3;
        break;
    }
}

// Swaps buffer pointers and copies no block data. With A B C D at positions 0 to 3, a step towards
// positive x frees A and C and leaves B A D C, so the emptied buffers stand where the new column
// belongs. The rows of kShift are picked by direction - 1, so the direction must be one of the
// four steps.
void ShiftWindow(LandDataLoader *loader, u32 direction)
{
    // {freed, moved from, moved to} per direction.
    static constexpr u32 kShift[4][2][3] = {
        { { 0, 1, 0 }, { 2, 3, 2 } },
        { { 0, 2, 0 }, { 1, 3, 1 } },
        { { 1, 0, 1 }, { 3, 2, 3 } },
        { { 2, 0, 2 }, { 3, 1, 3 } },
    };
    LandDataBlock *old[4];
    // The old order is saved because the last loop overwrites entries it still has to read.
    std::memcpy(old, loader->blocks, sizeof old);
    for (const auto &move : kShift[direction - 1]) {
        FreeBuffer(loader, move[0]);
    }
    for (const auto &move : kShift[direction - 1]) {
        // The near block moves over the freed one, which takes its place.
        loader->blocks[move[2]] = old[move[1]];
        loader->blocks[move[1]] = old[move[0]];
    }
}

// The two new blocks of a step and their positions, by the old quadrant.
void PlanJob(const LandDataLoader *loader, u32 direction, u32 quadrant, s32 indices[2], u32 positions[2])
{
    // The first block lies straight ahead of the player's block, the second diagonally ahead on
    // the side the window reaches to. In a matrix 10 wide, block 25 is cell (5, 2); from quadrant
    // 0 a step towards positive x needs block 26 at position 3 and block 16 at position 1. The
    // order matters, as RunJobs reads the first one first.
    const Cell a = CellOf(loader, loader->playerBlock);
    s32 dx1 = 0, dz1 = 0, dx2 = 0, dz2 = 0;
    u32 p1 = 0, p2 = 0;
    const bool up = quadrant < 2;
    const bool left = (quadrant & 1) == 0;
    switch (direction) {
    case LAND_DATA_STEP_POS_X:
        dx1 = 1, dx2 = 1, dz2 = up ? -1 : 1;
        p1 = up ? 3 : 1, p2 = up ? 1 : 3;
        break;
    case LAND_DATA_STEP_NEG_X:
        dx1 = -1, dx2 = -1, dz2 = up ? -1 : 1;
        p1 = up ? 2 : 0, p2 = up ? 0 : 2;
        break;
    case LAND_DATA_STEP_POS_Z:
        dz1 = 1, dz2 = 1, dx2 = left ? -1 : 1;
        p1 = left ? 3 : 2, p2 = left ? 2 : 3;
        break;
    default:
        dz1 = -1, dz2 = -1, dx2 = left ? -1 : 1;
        p1 = left ? 1 : 0, p2 = left ? 0 : 1;
        break;
    }
    indices[0] = IndexAt(loader, a.column + dx1, a.row + dz1);
    // Both blocks lie in the column or row being entered, so if the first is off the matrix the
    // second is too.
    indices[1] = indices[0] == LAND_DATA_NO_BLOCK ? LAND_DATA_NO_BLOCK : IndexAt(loader, a.column + dx2, a.row + dz2);
    positions[0] = p1;
    positions[1] = p2;
}

u32 QuadrantOfTile(const LandDataLoader *loader, s32 x, s32 z)
{
    return LandData_GetTileQuadrant(static_cast<u32>(x + z * static_cast<s32>(loader->tilesPerRow)), loader->tilesPerRow);
}

void PlanStep(LandDataLoader *loader)
{
    // Plans from the tile the step is heading for, so that reading begins when the step starts and
    // not when it ends. At the edge of the matrix the tile stays as it is, and the quadrant test
    // below then finds nothing to do.
    const s32 tx = static_cast<s32>(loader->playerTileIndex % loader->tilesPerRow);
    const s32 tz = static_cast<s32>(loader->playerTileIndex / loader->tilesPerRow);
    s32 ax = tx;
    s32 az = tz;
    switch (loader->direction) {
    case LAND_DATA_STEP_POS_X:
        ax += ax + 1 < static_cast<s32>(loader->tilesPerRow) ? 1 : 0;
        break;
    case LAND_DATA_STEP_NEG_X:
        ax -= ax > 0 ? 1 : 0;
        break;
    case LAND_DATA_STEP_POS_Z:
        az += az + 1 < static_cast<s32>(loader->height * LAND_DATA_BLOCK_TILES) ? 1 : 0;
        break;
    default:
        az -= az > 0 ? 1 : 0;
        break;
    }
    const s32 block = ax / 32 + (az / 32) * static_cast<s32>(loader->width);
    const u32 quadrant = QuadrantOfTile(loader, ax, az);
    // New blocks are needed at the middle of a block, not at its border. From tile 15 to 16 the
    // window trades its left column for one on the right; from tile 31 to tile 0 of the next block
    // the same four blocks still fit.
    if (block != loader->playerBlock || quadrant == loader->playerQuadrant) {
        return;
    }
    ShiftWindow(loader, loader->direction);
    s32 indices[2];
    u32 positions[2];
    // This is the quadrant being left: playerQuadrant changes when SetPlayerTile runs at the end
    // of the step.
    PlanJob(loader, loader->direction, loader->playerQuadrant, indices, positions);
    QueueJob(loader, loader->direction, indices, positions);
    // The position has to follow the shifted window at once, or FindBlockBuffer would search from
    // the wrong corner. playerBlock still holds, because the step stays inside the block.
    loader->playerPosition = 3 - quadrant;
}

// A move that is no single step: the window is read afresh around the
// tile the position lies on.
void Recentre(LandDataLoader *loader)
{
    // The jobs go first, since their tasks fill the same buffers that LoadInitial clears and reads
    // again.
    LandData_CancelAllJobs(loader);
    loader->jobState = LAND_DATA_JOB_IDLE;
    loader->moving = 0;
    // Makes the new place the start of the next step; with the old one kept, the next update would
    // see the same jump again.
    loader->last = *loader->tracked;
    const s32 x = loader->tracked->x / kTile;
    const s32 z = loader->tracked->z / kTile;
    LandDataLoader_LoadInitial(loader, x, z);
}

bool Aligned(const FixedVec3 &position)
{
    // Accepts tile borders as well as tile centres, 0x50000 and 0x58000 alike. Height plays no
    // part.
    return position.x % kHalfTile == 0 && position.z % kHalfTile == 0;
}

// Follows the position through steps of one tile along one axis. The first change fixes the
// direction and plans the reads; later calls measure the distance until it is a full tile. From x
// = 0x58000 to 0x68000 the distance is 0x10000, and the tile goes from 5 to 6. A start on both
// axes, a turn back past the start or an overshoot ends in Recentre.
void TrackStep(LandDataLoader *loader)
{
    const FixedVec3 &now = *loader->tracked;
    if (!loader->moving) {
        const bool xChanged = now.x != loader->last.x;
        const bool zChanged = now.z != loader->last.z;
        if (!xChanged && !zChanged) {
            return;
        }
        if ((xChanged && zChanged) || !Aligned(loader->last)) {
            Debug_AssertFailed();
            Recentre(loader);
            return;
        }
        loader->moving = 1;
        if (xChanged) {
            const bool plus = now.x > loader->last.x;
            loader->direction = plus ? LAND_DATA_STEP_POS_X : LAND_DATA_STEP_NEG_X;
            // One pointer follows the live position and the other the start of the step. They are
            // ordered so that larger minus smaller is the distance covered, positive in either
            // direction.
            loader->compareLarger = plus ? &loader->tracked->x : &loader->last.x;
            loader->compareSmaller = plus ? &loader->last.x : &loader->tracked->x;
        } else {
            const bool plus = now.z > loader->last.z;
            loader->direction = plus ? LAND_DATA_STEP_POS_Z : LAND_DATA_STEP_NEG_Z;
            loader->compareLarger = plus ? &loader->tracked->z : &loader->last.z;
            loader->compareSmaller = plus ? &loader->last.z : &loader->tracked->z;
        }
        PlanStep(loader);
        return;
    }
    // Widened to 64 bits so that the difference of two s32 values cannot overflow.
    const s64 larger = *loader->compareLarger;
    const s64 smaller = *loader->compareSmaller;
    if (larger < smaller) {
        // Turned back within a step.
        Debug_AssertFailed();
        Recentre(loader);
        return;
    }
    if (larger - smaller <= 0xFFFF) {
        return;
    }
    // The distance is at least 0x10000 here, so the second test lets exactly one tile through.
    if (!Aligned(now) || larger - smaller > kTile) {
        Debug_AssertFailed();
        Recentre(loader);
        return;
    }
    LandDataLoader_SetPlayerTile(loader, now.x / kTile, now.z / kTile);
    loader->last = now;
    loader->moving = 0;
}

void FinishStartedBlock(LandDataLoader *loader, LandDataJob &job)
{
    // nextBlock moved on when the read was started, so the finished block is one behind it.
    LandDataBlock *block = job.blocks[job.nextBlock - 1];
    const s32 index = job.matrixIndices[job.nextBlock - 1];
    if (LandData_IsValidIndex(loader, index) && loader->blockLoaded != nullptr) {
        loader->blockLoaded(loader->blockLoadedArgument, index, block->props);
    }
}

// Handles one state a call: START begins the read of a block, WAIT holds until both counters are
// back at 0. A job that runs through its two blocks thus takes at least four updates, and the
// fourth also retires it.
void RunJobs(LandDataLoader *loader)
{
    LandDataJob &job = loader->jobs[loader->currentSlot];
    switch (loader->jobState) {
    case LAND_DATA_JOB_START:
        if (!job.inUse) {
            break;
        }
        // A block whose buffer was given up is passed over but still counted, so that the job can
        // come to its end.
        if (!loader->cancel[job.positions[job.nextBlock]]) {
            LandData_StartBlockRead(loader, &job, job.nextBlock);
        }
        ++job.nextBlock;
        loader->jobState = LAND_DATA_JOB_WAIT;
        break;
    case LAND_DATA_JOB_WAIT:
        if (!job.inUse || job.nextBlock == 0) {
            break;
        }
        if (loader->cancel[job.positions[job.nextBlock - 1]]) {
            LandData_CancelJobTasks(&job);
            // Cleared so that the cancelling happens once; the job still waits for its counters to
            // reach 0.
            loader->cancel[job.positions[job.nextBlock - 1]] = 0;
        }
        if (job.nextBlock < 3 && job.modelCounter == 0 && job.heightCounter == 0) {
            if (job.nextBlock < 2) {
                loader->jobState = LAND_DATA_JOB_START;
            } else {
                job.done = 1;
            }
            FinishStartedBlock(loader, job);
        }
        break;
    case LAND_DATA_JOB_DRAIN:
        // Entered from ReleaseBlocks. The queue is emptied when the last task has ended, which is
        // what IsReleased waits for.
        if (loader->liveTasks == 0) {
            loader->queued = 0;
        }
        break;
    default:
        break;
    }
    if (loader->queued == 0) {
        if (loader->jobState != LAND_DATA_JOB_DRAIN) {
            loader->jobState = LAND_DATA_JOB_IDLE;
        }
        loader->currentSlot = 0;
        loader->nextSlot = 0;
        return;
    }
    LandDataJob &current = loader->jobs[loader->currentSlot];
    if (!current.done) {
        return;
    }
    current = LandDataJob {};
    std::memset(loader->cancel, 0, sizeof loader->cancel);
    --loader->queued;
    loader->currentSlot ^= 1;
    loader->jobState = LAND_DATA_JOB_START;
    if (loader->hasPending) {
        loader->hasPending = 0;
        u32 freed[2];
        FreedPositions(loader->pending.direction, freed);
        // The memset above also wiped the flags that the pending step's own shift had set. They
        // are set again so that the job left in the other slot does not read into positions that
        // shift gave up.
        loader->cancel[freed[0]] = 1;
        loader->cancel[freed[1]] = 1;
        // Turns nextSlot to the slot just emptied if it points at the one still in use.
        if (loader->jobs[loader->nextSlot].inUse) {
            loader->nextSlot ^= 1;
        }
        PutJobInSlot(loader, loader->pending);
        loader->pending = LandDataJob {};
    }
    if (loader->queued == 0) {
        loader->jobState = LAND_DATA_JOB_IDLE;
        loader->currentSlot = 0;
        loader->nextSlot = 0;
    }
}

bool SameRow(const LandDataLoader *loader, s32 a, s32 b)
{
    // The signs are tested because division rounds towards zero: -1 / 10 is 0 and would pass for
    // row 0.
    return a >= 0 && b >= 0 && a / static_cast<s32>(loader->width) == b / static_cast<s32>(loader->width);
}

} // namespace

LandDataLoader *LandDataLoader_New(const MapMatrix *matrix, AreaData *areaData, BuildingAnimationSet *animations, u32 mode)
{
    // A width of 0 cannot be let in, because indices are split into column and row by dividing by
    // it.
    if (matrix == nullptr || mode > LAND_DATA_MODE_MODELS_ONLY || MapMatrix_GetWidth(matrix) == 0
        || MapMatrix_GetHeight(matrix) == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *loader = static_cast<LandDataLoader *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(LandDataLoader)));
    if (loader == nullptr) {
        return nullptr;
    }
    std::memset(loader, 0, sizeof *loader);
    loader->mode = mode;
    loader->matrix = matrix;
    loader->areaData = areaData;
    loader->animations = animations;
    loader->width = MapMatrix_GetWidth(matrix);
    loader->height = MapMatrix_GetHeight(matrix);
    loader->tilesPerRow = loader->width * LAND_DATA_BLOCK_TILES;
    loader->trackingEnabled = 1;
    loader->jobState = LAND_DATA_JOB_IDLE;
    loader->playerBlock = 0;
    // Kind 1 goes with the single model allocation made below, which is cut into one piece per
    // position. FreeBuffers reads it to decide how many pointers to free.
    loader->pool.kind = 1;
    auto *models = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, LAND_DATA_MODEL_BUFFER_SIZE * LAND_DATA_WINDOW_BLOCKS));
    loader->archive = Archive_Open(ARCHIVE_ID_LAND_DATA, HEAP_ID_FIELD_MAP);
    bool sound = models != nullptr && loader->archive != nullptr;
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS && sound; ++n) {
        loader->pool.models[n] = models + n * LAND_DATA_MODEL_BUFFER_SIZE;
        if (mode == LAND_DATA_MODE_FULL) {
            loader->pool.heights[n] = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, HEIGHT_BUFFER_SIZE));
            sound = loader->pool.heights[n] != nullptr;
        }
    }
    if (mode == LAND_DATA_MODE_FULL) {
        loader->pool.flags = 2;
    }
    if (!sound) {
        if (models == nullptr || loader->archive == nullptr) {
            std::printf("the land data cannot be opened; the map has no ground\n");
        }
        LandDataLoader_Free(loader);
        return nullptr;
    }
    return loader;
}

void LandDataLoader_SetOrigin(LandDataLoader *loader, s32 x, s32 y, s32 z)
{
    loader->originX = x;
    loader->originY = y;
    loader->originZ = z;
    // The same origin in fixed point: tile lookups subtract the whole tiles above, while Draw adds
    // this one.
    loader->origin = { x << 16, y << 16, z << 16 };
}

void LandDataLoader_SetFixedWindow(LandDataLoader *loader)
{
    // To be set before LoadInitial, which lays out the window by it. Update then skips tracking,
    // so the blocks stay where they are.
    loader->fixedWindow = 1;
}

void LandDataLoader_SetNoProps(LandDataLoader *loader)
{
    // Has to come before the first LoadInitial, where the props of a block are created.
    loader->noProps = 1;
}

void LandDataLoader_SetBlockLoadedCallback(LandDataLoader *loader, LandDataBlockLoadedFunc function, void *argument)
{
    loader->blockLoaded = function;
    loader->blockLoadedArgument = argument;
}

// Fills the window around a tile with direct reads instead of jobs. Blocks are allocated on the
// first run and reused later, as when Recentre calls. They are cleared first, so a position whose
// cell is outside the matrix stays empty.
void LandDataLoader_LoadInitial(LandDataLoader *loader, s32 tileX, s32 tileZ)
{
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        LandDataBlock *&block = loader->blocks[n];
        if (block == nullptr) {
            block = static_cast<LandDataBlock *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(LandDataBlock)));
            if (block == nullptr) {
                return;
            }
            std::memset(block, 0, sizeof *block);
            // The buffers still belong to the pool: ReleaseBlocks frees the block without them.
            block->model = loader->pool.models[n];
            block->heightBuffer = loader->pool.heights[n];
            if (!loader->noProps) {
                block->props = MapProps_New(HEAP_ID_FIELD_MAP);
            }
            if (loader->mode == LAND_DATA_MODE_FULL) {
                block->heights = HeightData_New(HEAP_ID_FIELD_MAP);
            }
        }
        LandData_ClearBlock(loader, block);
    }
    s32 cells[4];
    LandData_InitialWindow(loader, tileX, tileZ, cells);
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        if (loader->blocks[n] != nullptr && cells[n] != LAND_DATA_NO_BLOCK) {
            LandData_ReadBlockNow(loader, loader->blocks[n], cells[n]);
        }
    }
    // Brings playerPosition into line with the window just laid out.
    LandDataLoader_SetPlayerTile(loader, tileX, tileZ);
}

void LandData_InitialWindow(const LandDataLoader *loader, s32 tileX, s32 tileZ, s32 cells[4])
{
    std::fill(cells, cells + 4, LAND_DATA_NO_BLOCK);
    if (loader->fixedWindow) {
        if (loader->width == 1 && loader->height == 1) {
            cells[0] = 0;
        } else if (loader->width == 1 && loader->height == 2) {
            cells[0] = 0;
            // In a matrix one block wide, index 1 lies below index 0 and so belongs at position 2,
            // not 1.
            cells[2] = 1;
        } else {
            for (s32 n = 0; n < 4; ++n) {
                // With a width of 2, index and position are the same number; at height 1, indices
                // 2 and 3 are left empty.
                cells[n] = LandData_IsValidIndex(loader, n) ? n : LAND_DATA_NO_BLOCK;
            }
        }
    } else {
        const s32 x = tileX - loader->originX;
        const s32 z = tileZ - loader->originZ;
        if (x < 0 || z < 0) {
            Debug_AssertFailed();
        } else {
            WindowForQuadrant(loader, x / 32, z / 32, QuadrantOfTile(loader, x, z), cells);
        }
    }
}

void LandDataLoader_TrackPosition(LandDataLoader *loader, const FixedVec3 *position)
{
    // The pointer is kept and read again by later updates, so the vector must live until
    // StopTracking lets go of it.
    loader->tracked = position;
    loader->last = *position;
    loader->moving = 0;
}

void LandDataLoader_StopTracking(LandDataLoader *loader)
{
    loader->tracked = nullptr;
    loader->moving = 0;
}

void LandDataLoader_Update(FieldSystem *fieldSystem, LandDataLoader *loader)
{
    (void)fieldSystem;
    if (loader == nullptr) {
        return;
    }
    // Tracking comes before the jobs, so a step planned into an empty queue has its first read
    // started in the same call. RunJobs goes on after release, because it drains the tasks.
    if (!loader->fixedWindow && loader->trackingEnabled && loader->tracked != nullptr && !loader->released) {
        TrackStep(loader);
    }
    RunJobs(loader);
}

void LandDataLoader_Draw(const LandDataLoader *loader, const void *renderState)
{
    (void)renderState;
    static constexpr FixedMtx33 kIdentity { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
    static constexpr FixedVec3 kUnit { FX_ONE, FX_ONE, FX_ONE };
    for (LandDataBlock *block : loader->blocks) {
        if (block == nullptr || block->matrixIndex == LAND_DATA_NO_BLOCK) {
            continue;
        }
        FixedVec3 position;
        LandData_GetBlockOrigin(block->matrixIndex, loader->width, loader->matrix, &position);
        position.x += loader->origin.x;
        position.y += loader->origin.y;
        position.z += loader->origin.z;
        Global3D_SetBaseTranslation(&position);
        Global3D_SetBaseRotation(&kIdentity);
        Global3D_SetBaseScale(&kUnit);
        Global3D_Flush();
        // The model waits for its flag, while the props below are drawn without it.
        if (block->modelLoaded) {
            RenderObject_Draw(&block->renderObject);
        }
        const u32 areaLight = loader->areaData != nullptr && AreaData_UsesAreaLight(loader->areaData) ? 1 : 0;
        MapProps_DrawLandBlock(&position, loader->areaData, areaLight,
            static_cast<const FieldRenderState *>(renderState), block->props);
    }
}

// Cancels the reads and frees the blocks, but leaves the archive and the pool's buffers to
// LandDataLoader_Free, since tasks may still be live. Update has to go on being called until
// IsReleased returns true.
void LandDataLoader_ReleaseBlocks(LandDataLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    // Tasks hold pointers to the blocks, so they are cancelled before the blocks are freed.
    for (LandDataJob &job : loader->jobs) {
        LandData_CancelJobTasks(&job);
    }
    for (LandDataBlock *&block : loader->blocks) {
        if (block == nullptr) {
            continue;
        }
        HeightData_Free(block->heights);
        MapProps_Free(block->props);
        Heap_Free(block);
        block = nullptr;
    }
    loader->jobState = LAND_DATA_JOB_DRAIN;
    loader->released = 1;
    loader->trackingEnabled = 0;
}

bool LandDataLoader_IsReleased(const LandDataLoader *loader)
{
    return loader->released && loader->queued == 0 && loader->liveTasks == 0;
}

// Leaves loader->blocks alone, so once LoadInitial has run, ReleaseBlocks must come before this.
// New also calls it for a loader it could not complete, whose archive may be null.
void LandDataLoader_Free(LandDataLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    if (loader->archive != nullptr) {
        Archive_Close(loader->archive);
    }
    LandDataBufferPool_FreeBuffers(&loader->pool);
    Heap_Free(loader);
}

void LandDataBufferPool_FreeBuffers(LandDataBufferPool *pool)
{
    // A swap with a second loader may have handed this pool the other kind.
    const u32 separate = pool->kind == 2 ? LAND_DATA_WINDOW_BLOCKS : 1;
    // Unless the kind is 2, the later models point into the middle of the allocation that starts
    // at models[0], and freeing them would corrupt the heap.
    for (u32 n = 0; n < separate; ++n) {
        if (pool->models[n] != nullptr) {
            Heap_Free(pool->models[n]);
        }
    }
    for (u8 *&heights : pool->heights) {
        if (heights != nullptr) {
            Heap_Free(heights);
        }
        heights = nullptr;
    }
    std::fill(std::begin(pool->models), std::end(pool->models), nullptr);
}

void LandDataLoader_SetPlayerTile(LandDataLoader *loader, s32 tileX, s32 tileZ)
{
    if (loader->fixedWindow) {
        // Tiles 16 and 31 both lie in the far half of block 0, so the quadrant is 3 and the
        // position 0, where InitialWindow puts index 0.
        tileX = loader->originX + (loader->width == 1 ? 16 : 31);
        tileZ = loader->originZ + (loader->height == 1 ? 16 : 31);
    }
    const s32 x = tileX - loader->originX;
    const s32 z = tileZ - loader->originZ;
    if (x < 0 || z < 0 || static_cast<u32>(x) >= loader->tilesPerRow
        || static_cast<u32>(z) >= loader->height * LAND_DATA_BLOCK_TILES) {
        // A tile outside the matrix leaves the previous player tile, block and position in force.
        Debug_AssertFailed();
        return;
    }
    // In a matrix 10 wide a row has 320 tiles: tile (170, 70) has index 22570 and lies in column
    // 5, row 2, which is block 25. Inside that block it is tile (10, 6), quadrant 0, so the
    // position is 3.
    loader->playerTileIndex = static_cast<u32>(x) + static_cast<u32>(z) * loader->tilesPerRow;
    loader->playerQuadrant = LandData_GetTileQuadrant(loader->playerTileIndex, loader->tilesPerRow);
    loader->playerPosition = 3 - loader->playerQuadrant;
    loader->playerBlock = static_cast<s32>((loader->playerTileIndex % loader->tilesPerRow) / LAND_DATA_BLOCK_TILES
        + loader->width * (loader->playerTileIndex / loader->tilesPerRow / LAND_DATA_BLOCK_TILES));
}

s32 LandDataLoader_GetOriginX(const LandDataLoader *loader)
{
    return loader->originX;
}

s32 LandDataLoader_GetOriginZ(const LandDataLoader *loader)
{
    return loader->originZ;
}

const FixedVec3 *LandDataLoader_GetOriginPosition(const LandDataLoader *loader)
{
    return &loader->origin;
}

u32 LandDataLoader_GetPlayerBlockBuffer(const LandDataLoader *loader)
{
    return loader->playerPosition;
}

s32 LandDataLoader_GetBlockMatrixIndex(const LandDataLoader *loader, u32 n)
{
    if (n >= LAND_DATA_WINDOW_BLOCKS || loader->blocks[n] == nullptr) {
        Debug_AssertFailed();
        return LAND_DATA_NO_BLOCK;
    }
    return loader->blocks[n]->matrixIndex;
}

MapProp *LandDataLoader_GetBlockProps(const LandDataLoader *loader, u32 n)
{
    if (n >= LAND_DATA_WINDOW_BLOCKS || loader->blocks[n] == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return loader->blocks[n]->props;
}

void LandDataLoader_SetMatrix(LandDataLoader *loader, const MapMatrix *matrix)
{
    if (matrix == nullptr || MapMatrix_GetWidth(matrix) == 0 || MapMatrix_GetHeight(matrix) == 0) {
        Debug_AssertFailed();
        return;
    }
    // The player's tile index and block, and the indices held by the blocks, were worked out with
    // the old width and are not converted here. LoadInitial lays the window out afresh.
    loader->matrix = matrix;
    loader->width = MapMatrix_GetWidth(matrix);
    loader->height = MapMatrix_GetHeight(matrix);
    loader->tilesPerRow = loader->width * LAND_DATA_BLOCK_TILES;
}

void LandDataLoader_SetBlockLoaded(LandDataLoader *loader, u32 n, u32 loaded)
{
    if (n >= LAND_DATA_WINDOW_BLOCKS || loader->blocks[n] == nullptr) {
        Debug_AssertFailed();
        return;
    }
    loader->blocks[n]->modelLoaded = loaded;
}

ArchiveHandle *LandDataLoader_GetArchive(const LandDataLoader *loader)
{
    return loader->archive;
}

void LandData_GetBlockOrigin(s32 matrixIndex, u32 width, const MapMatrix *matrix, FixedVec3 *out)
{
    constexpr s32 kHalfBlock = kBlockSize / 2;
    // Without a usable index the result is the centre of block 0 at height 0.
    if (matrixIndex < 0 || width == 0) {
        *out = { kHalfBlock, 0, kHalfBlock };
        return;
    }
    const u32 column = static_cast<u32>(matrixIndex) % width;
    const u32 row = static_cast<u32>(matrixIndex) / width;
    // The result is the block's centre: block 25 in a matrix 10 wide is column 5, row 2, so x is
    // 0x100000 + 5 * 0x200000 = 0xB00000, or tile 176, and z is 0x500000, or tile 80.
    out->x = kHalfBlock + kBlockSize * static_cast<s32>(column);
    out->z = kHalfBlock + kBlockSize * static_cast<s32>(row);
    // One unit of altitude is half a tile, so altitude 3 gives 0x18000.
    out->y = static_cast<s32>(MapMatrix_GetAltitude(matrix, static_cast<s32>(column), static_cast<s32>(row), static_cast<s32>(width))) << 15;
}

bool LandDataLoader_FindBlockForTile(const LandDataLoader *loader, s32 tileX, s32 tileZ, u32 *position)
{
    const s32 x = tileX - loader->originX;
    const s32 z = tileZ - loader->originZ;
    // A tile past the right edge is refused here, because its index could pass for a block in the
    // next row. A z past the last row is caught by the index test below, which also asserts.
    if (x < 0 || z < 0 || static_cast<u32>(x) >= loader->tilesPerRow) {
        return false;
    }
    const u32 e = static_cast<u32>(x) / 32 + static_cast<u32>(z) / 32 * loader->width;
    if (e >= loader->width * loader->height) {
        Debug_AssertFailed();
        return false;
    }
    const u32 found = LandDataLoader_FindBlockBuffer(static_cast<s32>(e), loader);
    if (position != nullptr && found < LAND_DATA_NOT_IN_WINDOW) {
        *position = found;
    }
    return found < LAND_DATA_NOT_IN_WINDOW;
}

// Works out the position from the indices alone, relative to the player's block, and does not look
// at the buffers. In a matrix 10 wide with block 25 at position 3, block 14 is at 0, 15 at 1 and
// 24 at 2; other indices are not in the window.
u32 LandDataLoader_FindBlockBuffer(s32 e, const LandDataLoader *loader)
{
    const s32 p = loader->playerBlock;
    const s32 w = static_cast<s32>(loader->width);
    if (e == p) {
        return loader->playerPosition;
    }
    const auto inRow = [&](s32 candidate) { return SameRow(loader, candidate, p); };
    switch (loader->playerPosition) {
    case 0:
        // The row tests stop neighbours from wrapping round the edge: with a width of 10, 20 is 19
        // + 1 but lies in the next row.
        if (e == p + 1 && inRow(e)) return 1;
        if (e == p + w) return 2;
        if (e == p + w + 1 && !inRow(e) && SameRow(loader, e, p + w)) return 3;
        break;
    case 1:
        if (e == p - 1 && inRow(e)) return 0;
        if (e == p + w - 1 && !inRow(e) && SameRow(loader, e, p + w)) return 2;
        if (e == p + w) return 3;
        break;
    case 2:
        if (e == p - w) return 0;
        if (e == p - w + 1 && !inRow(e) && SameRow(loader, e, p - w)) return 1;
        if (e == p + 1 && inRow(e)) return 3;
        break;
    default:
        if (e == p - w - 1 && !inRow(e) && SameRow(loader, e, p - w)) return 0;
        if (e == p - w) return 1;
        if (e == p - 1 && inRow(e)) return 2;
        break;
    }
    return LAND_DATA_NOT_IN_WINDOW;
}

LandDataBlock *LandDataLoader_GetBlock(const LandDataLoader *loader, u32 n)
{
    return n < LAND_DATA_WINDOW_BLOCKS ? loader->blocks[n] : nullptr;
}

HeightData *LandDataLoader_GetBlockHeights(const LandDataLoader *loader, u32 n)
{
    LandDataBlock *block = LandDataLoader_GetBlock(loader, n);
    return block == nullptr ? nullptr : block->heights;
}

u16 LandDataLoader_GetTileAttribute(const LandDataLoader *loader, s32 tileX, s32 tileZ)
{
    u32 position = 0;
    if (!LandDataLoader_FindBlockForTile(loader, tileX, tileZ, &position)) {
        return TILE_ATTRIBUTES_NONE;
    }
    return LandDataLoader_GetTileAttributeInBlock(loader, position, tileX, tileZ);
}

u16 LandDataLoader_GetTileAttributeInBlock(const LandDataLoader *loader, u32 position, s32 tileX, s32 tileZ)
{
    if (position >= LAND_DATA_WINDOW_BLOCKS || loader->blocks[position] == nullptr) {
        return TILE_ATTRIBUTES_NONE;
    }
    // The remainder fits any block, so the caller has to pass the position that holds the tile.
    // With the origin at 0, tile (170, 70) becomes (10, 6) and reads entry 6 * 32 + 10 = 202.
    const u32 x = static_cast<u32>(tileX - loader->originX) % LAND_DATA_BLOCK_TILES;
    const u32 z = static_cast<u32>(tileZ - loader->originZ) % LAND_DATA_BLOCK_TILES;
    return loader->blocks[position]->attributes[z * LAND_DATA_BLOCK_TILES + x];
}

void LandData_CancelAllJobs(LandDataLoader *loader)
{
    for (LandDataJob &job : loader->jobs) {
        // Cancelled before the slot is wiped, as the wipe drops the pointers to the tasks.
        LandData_CancelJobTasks(&job);
        job = LandDataJob {};
    }
    loader->pending = LandDataJob {};
    loader->hasPending = 0;
    // jobState is left to the caller; Recentre sets it to idle right after this.
    loader->queued = 0;
    loader->currentSlot = 0;
    loader->nextSlot = 0;
    std::memset(loader->cancel, 0, sizeof loader->cancel);
}
