/*
 * Runs the decoration cursor as a field map task whose work block is a CursorWork. BaseCursor_Add
 * registers the task and keeps it in sLive; Init loads the model, BaseCursor_Place writes position
 * and visibility, and Draw renders from those fields. The calls that take a handle go through
 * LiveWork first, which compares it with sLive before any work is read.
 */
#include "game/field_effects/progress/base_cursor.h"

#include "fs/fs_file.h"
#include "fx/fx_mtx.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/memory/heap.h"
#include "model_draw/model_draw.h"
#include "model_file/model_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Init zeroes this, so a null model or file means nothing was loaded, and visible 0 keeps a new
// cursor hidden until it is placed.
struct CursorWork {
    RenderObject renderObj;
    Model *model;
    void *file;
    FixedVec3 position;
    u32 tileX;
    u32 tileZ;
    u32 visible;
};

// The one cursor alive: its task is deleted with the map's list too, so a
// handle kept past that must not be followed.
FieldMapTask *sLive = nullptr;
// Not reset by Delete, so the message is printed once however often the cursor is added again.
bool sToldMissing = false;

void Init(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<CursorWork *>(work);
    std::memset(w, 0, sizeof *w);
    // Asked first: opening a file the data tree lacks is fatal.
    if (FS_DataFileExists(BASE_CURSOR_MODEL_PATH)) {
        Render3D_LoadRenderObjByPath(HEAP_ID_FIELD_MAP, BASE_CURSOR_MODEL_PATH, &w->renderObj, &w->model, &w->file);
    }
    if (w->model == nullptr && !sToldMissing) {
        std::printf("%s is missing or not a model file; the decoration cursor is not drawn\n",
            BASE_CURSOR_MODEL_PATH);
        sToldMissing = true;
    }
}

void Delete(FieldMapTask *task, FieldSystem *, void *work)
{
    auto *w = static_cast<CursorWork *>(work);
    // file stays null when nothing was loaded. The release comes before the free because it still
    // works on that memory.
    if (w->file != nullptr) {
        ModelFile_Release(w->file);
        Heap_Free(w->file);
    }
    std::memset(w, 0, sizeof *w);
    // Only the task held in sLive clears it, so deleting another task of this template leaves the
    // current handle valid.
    if (sLive == task) {
        sLive = nullptr;
    }
}

void Draw(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<CursorWork *>(work);
    if (w->visible == 0 || w->model == nullptr) {
        return;
    }
    FixedMtx33 rotation;
    FX_Mtx33Identity(&rotation);
    const FixedVec3 scale { FX_ONE, FX_ONE, FX_ONE };
    Render3D_DrawRenderObj(&w->renderObj, &w->position, &rotation, &scale);
}

constexpr FieldMapTaskTemplate kCursorTask { 0, sizeof(CursorWork), Init, Delete, nullptr, Draw };

// Compares the pointer values alone and reads the work through sLive, so a handle to a deleted
// task is not dereferenced.
CursorWork *LiveWork(const FieldMapTask *cursor)
{
    if (cursor == nullptr || cursor != sLive) {
        return nullptr;
    }
    return static_cast<CursorWork *>(sLive->work);
}

} // namespace

FieldMapTask *BaseCursor_Add(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr || fieldSystem->mapContext->mapTasks == nullptr) {
        return nullptr;
    }
    // One mode at a time: a cursor left behind goes first.
    if (sLive != nullptr) {
        FieldMapTasks_Remove(sLive);
    }
    FieldMapTask *task = FieldMapTasks_Add(static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks), &kCursorTask);
    if (task != nullptr) {
        sLive = task;
    }
    return task;
}

void BaseCursor_Place(FieldMapTask *cursor, u32 tileX, u32 tileZ, u32 visible)
{
    CursorWork *w = LiveWork(cursor);
    if (w == nullptr) {
        return;
    }
    // A base is one block of 32 tiles; a tile is 16 units of 1.0.
    w->tileX = tileX & 31;
    w->tileZ = tileZ & 31;
    // 1 << 16 is 16.0 in fixed point, one tile, and 0x8000 is half of that. Tile 35 wraps to 3 and
    // gives 0x38000, which is 56.0, the middle of the tile from 48 to 64.
    w->position = { static_cast<s32>((w->tileX << 16) + 0x8000), FX_ONE, static_cast<s32>((w->tileZ << 16) + 0x8000) };
    w->visible = visible != 0 ? 1 : 0;
}

void BaseCursor_Remove(FieldMapTask *cursor)
{
    if (LiveWork(cursor) != nullptr) {
        FieldMapTasks_Remove(sLive);
    }
}

bool BaseCursor_HasModel(const FieldMapTask *cursor)
{
    const CursorWork *w = LiveWork(cursor);
    return w != nullptr && w->model != nullptr;
}

// Reports the flag BaseCursor_Place stored, not whether anything is drawn: without a model the
// cursor can be shown and Draw still returns early.
bool BaseCursor_IsShown(const FieldMapTask *cursor)
{
    const CursorWork *w = LiveWork(cursor);
    return w != nullptr && w->visible != 0;
}

// On false the caller's position is left as it was.
bool BaseCursor_GetPosition(const FieldMapTask *cursor, FixedVec3 *position)
{
    const CursorWork *w = LiveWork(cursor);
    if (w == nullptr || position == nullptr) {
        return false;
    }
    *position = w->position;
    return true;
}
