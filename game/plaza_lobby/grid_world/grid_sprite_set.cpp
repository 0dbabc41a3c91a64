/*
 * Keeps a fixed array of records, each tying a grid object to a character sprite, and brings those
 * sprites in line with their objects. Adding a sprite takes a free record and applies the object's
 * state once; afterwards UpdateAll reads the object's status, direction and elapsed count, picks
 * the animation mode, and sets position, priority and the next animation step. A look must be
 * loaded into the set's character set before a sprite using it can be added. Switching automatic
 * updates off leaves a sprite to the direct calls that play, face, step or move it.
 */
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"

#include "game/system/memory/heap.h"

#include <cstring>

struct GridSprite {
    GridSpriteSet *set;
    // Borrowed and read again on each automatic update, so the object has to outlive this record's
    // use of it.
    GridObject *object;
    // Null marks the record as free; adding, updating and deleting all go by this.
    GridCharSprite *charSprite;
    // Status and direction last applied; Update compares the object against them to notice a
    // change.
    u16 shownStatus;
    u16 shownDirection;
    u16 id;
    // Frame at which the mode in savedMode was last left. A savedMode of 0 means nothing is saved,
    // as KeepsFrames rejects mode 0.
    u16 savedFrame;
    u16 savedMode;
    u8 drawOrderFlag;
    u8 autoUpdate;
};

struct GridSpriteSet {
    GridCharSet *chars;
    GridSprite *sprites;
    u16 count;
    u8 bgPriority;
    u32 vramType;
};

namespace {

// Indexed by GridStatus: GRID_STATUS_WALK (2) gives mode 2, GRID_STATUS_RUN (3) gives mode 4. The
// order must follow the enum.
const u8 kStatusModes[GRID_STATUS_COUNT] = { 0, 3, 2, 4, 0, 5, 6, 8, 7, 8, 2, 6 };
constexpr u16 kPriorityBase = 40000;

bool KeepsFrames(u32 mode)
{
    return mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 7 || mode == 8;
}

u32 ModeOf(const GridSprite *sprite, u32 status)
{
    // Standing-kind sprites use mode 0 whatever the status, and the range test keeps the table
    // lookup inside its entries.
    if (GridCharSprite_GetKind(sprite->charSprite) == GRID_CHAR_KIND_STANDING || status >= GRID_STATUS_COUNT) {
        return 0;
    }
    return kStatusModes[status];
}

// A walk paused by a stand resumes its cycle where it stopped.
void EnterKeepingFrames(GridSprite *sprite, u32 mode, u32 direction)
{
    GridCharSprite *chars = sprite->charSprite;
    // Read before SetMode, so that the frame still belongs to the mode being left.
    const u16 frame = GridCharSprite_GetAnimFrame(chars);
    const u32 old = GridCharSprite_GetMode(chars);
    GridCharSprite_SetMode(chars, mode, direction);
    // Only the direction can differ here; nothing was interrupted, so the saved pair stays as it
    // is.
    if (mode == old) {
        return;
    }
    // Leaving mode 2 at frame 5 for mode 0 saves (2, 5); going back to mode 2 restores frame 5,
    // and mode 0 saves nothing over it. The restore has to precede the save below: going from 2 to
    // 4 with mode 4 saved would otherwise lose its frame before it was used.
    if (KeepsFrames(mode) && mode == sprite->savedMode) {
        GridCharSprite_SetAnimFrame(chars, sprite->savedFrame);
    }
    if (KeepsFrames(old)) {
        sprite->savedMode = static_cast<u16>(old);
        sprite->savedFrame = frame;
    }
}

void Update(GridSprite *sprite)
{
    if (sprite->autoUpdate == 0 || sprite->object == nullptr) {
        return;
    }
    const GridObject *object = sprite->object;
    const u32 status = GridObject_GetParam(object, GRID_PARAM_STATUS);
    const u32 direction = GridObject_GetParam(object, GRID_PARAM_DIRECTION);
    const u32 elapsed = GridObject_GetParam(object, GRID_PARAM_ELAPSED);
    // An elapsed count of 0 enters the mode again even when status and direction are the same, so
    // a status that starts over is applied afresh.
    if (status != sprite->shownStatus || direction != sprite->shownDirection || elapsed == 0) {
        sprite->shownStatus = static_cast<u16>(status);
        sprite->shownDirection = static_cast<u16>(direction);
        EnterKeepingFrames(sprite, ModeOf(sprite, status), direction);
    }
    const u32 draw = GridObject_GetDrawPosition(object);
    // The signed cast turns packed coordinates above 32767 into negative ones: 0xFFF0 becomes -16.
    const s16 x = static_cast<s16>(GridPos_X(draw));
    const s16 y = static_cast<s16>(GridPos_Y(draw));
    GridCharSprite_SetPosition(sprite->charSprite, x, y);
    // Doubling y leaves room for the flag between rows: y 100 gives 39800 with flag 1 and 39801
    // otherwise, while y 101 gives 39798 or 39799. A larger y thus always gets the smaller value.
    // The result fits 16 bits for y from -12767 to 20000.
    GridCharSprite_SetPriority(sprite->charSprite,
        static_cast<u16>(kPriorityBase - 2 * y + (sprite->drawOrderFlag == 1 ? 0 : 1)));
    GridCharSprite_Step(sprite->charSprite);
}

GridSpriteSet *NewSet(SpriteList *list, PaletteData *paletteData, u32 count, u32 vramType, u32 heapId)
{
    auto *set = static_cast<GridSpriteSet *>(Heap_AllocFromHead(heapId, sizeof(GridSpriteSet)));
    // A count of 0 is allowed: the array stays null, which must not be mistaken for a failed
    // allocation in the check below.
    auto *sprites
        = count != 0 ? static_cast<GridSprite *>(Heap_AllocFromHead(heapId, count * sizeof(GridSprite))) : nullptr;
    GridCharSet *chars = GridCharSet_Create(list, paletteData, count, heapId);
    if (set == nullptr || chars == nullptr || (count != 0 && sprites == nullptr)) {
        GridWorld_Report("no room for a sprite set");
        GridCharSet_Delete(chars);
        if (sprites != nullptr) {
            Heap_Free(sprites);
        }
        if (set != nullptr) {
            Heap_Free(set);
        }
        return nullptr;
    }
    if (sprites != nullptr) {
        // Zeroing makes every charSprite null, which is what marks the records as free.
        std::memset(sprites, 0, count * sizeof(GridSprite));
    }
    set->chars = chars;
    set->sprites = sprites;
    set->count = static_cast<u16>(count);
    set->bgPriority = 2;
    set->vramType = vramType;
    return set;
}

} // namespace

GridSpriteSet *GridSpriteSet_Create(SpriteList *list, PaletteData *paletteData, u32 count, u32 code, u32 kind,
    u32 vramType, u32 heapId)
{
    GridSpriteSet *set = NewSet(list, paletteData, count, vramType, heapId);
    if (set != nullptr) {
        // Load results are not checked here, so a set is returned even if its graphics failed to
        // load; adding a sprite with that look then yields null.
        GridCharSet_LoadCharacterByCode(set->chars, code, vramType, kind, heapId);
        GridCharSet_LoadShadow(set->chars, vramType, GRID_SHADOW_PRIORITY, heapId);
    }
    return set;
}

GridSpriteSet *GridSpriteSet_CreatePlain(SpriteList *list, PaletteData *paletteData, u32 count, u32 vramType,
    u32 heapId)
{
    return NewSet(list, paletteData, count, vramType, heapId);
}

void GridSpriteSet_Delete(GridSpriteSet *set)
{
    if (set == nullptr) {
        return;
    }
    // Sprites are removed while the character set and its graphics still exist; only then are the
    // graphics unloaded and the memory freed. Every GridSprite pointer handed out by this set ends
    // with it.
    for (u32 i = 0; i < set->count; i++) {
        if (set->sprites[i].charSprite != nullptr) {
            GridSprite_Remove(&set->sprites[i]);
        }
    }
    GridCharSet_UnloadShadow(set->chars);
    GridCharSet_UnloadAll(set->chars);
    GridCharSet_Delete(set->chars);
    if (set->sprites != nullptr) {
        Heap_Free(set->sprites);
    }
    Heap_Free(set);
}

void GridSpriteSet_LoadCharacter(GridSpriteSet *set, u32 code, u32 kind, u32 heapId)
{
    // A code that is already loaded is left alone, so asking again with another kind does not
    // change the kind. Unload the code first to switch.
    if (set != nullptr && !GridCharSet_IsCodeLoaded(set->chars, code)) {
        GridCharSet_LoadCharacterByCode(set->chars, code, set->vramType, kind, heapId);
    }
}

void GridSpriteSet_UnloadCharacter(GridSpriteSet *set, u32 code)
{
    if (set != nullptr) {
        GridCharSet_UnloadCharacterByCode(set->chars, code);
    }
}

u32 GridSpriteSet_IsCharacterLoaded(const GridSpriteSet *set, u32 code)
{
    return set != nullptr ? GridCharSet_IsCodeLoaded(set->chars, code) : 0;
}

void GridSpriteSet_UnloadAllCharacters(GridSpriteSet *set)
{
    if (set != nullptr) {
        GridCharSet_UnloadAll(set->chars);
    }
}

void GridSpriteSet_LoadRoomSet(GridSpriteSet *set, u32 kind, u32 heapId)
{
    if (set != nullptr) {
        GridCharSet_LoadRoomSet(set->chars, set->vramType, kind, heapId);
    }
}

GridCharSet *GridSpriteSet_GetCharSet(GridSpriteSet *set)
{
    return set != nullptr ? set->chars : nullptr;
}

GridSprite *GridSpriteSet_AddSprite(GridSpriteSet *set, GridObject *object, u32 drawOrderFlag, u32 heapId)
{
    if (set == nullptr || object == nullptr) {
        GridWorld_Report("null sprite set or object");
        return nullptr;
    }
    GridSprite *sprite = nullptr;
    // Takes the lowest free record, so records of removed sprites are used again.
    for (u32 i = 0; i < set->count && sprite == nullptr; i++) {
        if (set->sprites[i].charSprite == nullptr) {
            sprite = &set->sprites[i];
        }
    }
    if (sprite == nullptr) {
        GridWorld_Report("no free object sprite");
        return nullptr;
    }
    const u32 position = GridObject_GetPosition(object);
    const s16 y = static_cast<s16>(GridPos_Y(position));
    // Uses the same priority formula as Update; the two must stay in step or a sprite would change
    // its order on its first update.
    const GridCharPlacement placement { static_cast<s16>(GridPos_X(position)), y,
        static_cast<u16>(kPriorityBase - 2 * y + (drawOrderFlag == 1 ? 0 : 1)), set->bgPriority };
    GridCharSprite *chars = GridCharSprite_Add(set->chars, &placement,
        GridObject_GetParam(object, GRID_PARAM_APPEARANCE), heapId);
    // Nothing has been written to the record yet, so it remains free after a failure.
    if (chars == nullptr) {
        return nullptr;
    }
    sprite->set = set;
    sprite->object = object;
    sprite->charSprite = chars;
    sprite->shownStatus = static_cast<u16>(GridObject_GetParam(object, GRID_PARAM_STATUS));
    sprite->shownDirection = static_cast<u16>(GridObject_GetParam(object, GRID_PARAM_DIRECTION));
    sprite->id = static_cast<u16>(GridObject_GetParam(object, GRID_PARAM_ID));
    sprite->drawOrderFlag = static_cast<u8>(drawOrderFlag);
    sprite->autoUpdate = 1;
    sprite->savedFrame = 0;
    sprite->savedMode = 0;
    // Moves the sprite from the object's grid position to its draw position at once, without
    // waiting for the next UpdateAll.
    Update(sprite);
    return sprite;
}

void GridSprite_Remove(GridSprite *sprite)
{
    if (sprite == nullptr) {
        return;
    }
    GridCharSprite_Remove(sprite->charSprite);
    // Clearing the record frees it for AddSprite, so the caller must drop its pointer: the same
    // address may later stand for another object.
    std::memset(sprite, 0, sizeof *sprite);
}

void GridSpriteSet_UpdateAll(GridSpriteSet *set)
{
    if (set == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; i++) {
        if (set->sprites[i].charSprite != nullptr) {
            Update(&set->sprites[i]);
        }
    }
}

void GridSprite_SetAutoUpdate(GridSprite *sprite, u32 flag)
{
    if (sprite != nullptr) {
        // Any nonzero flag is stored as 1; a plain cast to u8 would turn 256 into 0. While it is
        // 0, Update returns at once, so position, priority, mode and animation all stay under the
        // caller's control.
        sprite->autoUpdate = flag ? 1 : 0;
    }
}

void GridSprite_PlayLoop(GridSprite *sprite)
{
    if (sprite != nullptr) {
        // The shown status is not changed, so this mode lasts only until Update next enters a
        // mode. Turn automatic updates off first to hold it.
        GridCharSprite_SetMode(sprite->charSprite, 1, sprite->shownDirection);
    }
}

void GridSprite_Face(GridSprite *sprite, u32 direction)
{
    if (sprite != nullptr) {
        GridCharSprite_SetMode(sprite->charSprite, 0, direction);
        // Steps at once instead of waiting for UpdateAll. The direction is not recorded in
        // shownDirection, so a later refresh returns to the recorded one.
        GridCharSprite_Step(sprite->charSprite);
    }
}

void GridSprite_StepAnimation(GridSprite *sprite)
{
    if (sprite != nullptr) {
        GridCharSprite_Step(sprite->charSprite);
    }
}

void GridSprite_RefreshFromObject(GridSprite *sprite)
{
    if (sprite == nullptr || sprite->charSprite == nullptr) {
        return;
    }
    // Re-enters the mode of the last recorded status, undoing a mode set by PlayLoop or Face.
    // Update then picks up the object's current state, but only with automatic updates on;
    // otherwise the recorded state stands.
    EnterKeepingFrames(sprite, ModeOf(sprite, sprite->shownStatus), sprite->shownDirection);
    Update(sprite);
}

void GridSprite_SetPosition(GridSprite *sprite, u32 position)
{
    if (sprite != nullptr) {
        // Leaves the priority as it was, and with automatic updates on the next Update puts the
        // object's draw position back.
        GridCharSprite_SetPosition(sprite->charSprite, static_cast<s16>(GridPos_X(position)),
            static_cast<s16>(GridPos_Y(position)));
    }
}

void GridSprite_SetShadowPosition(GridSprite *sprite, u32 position)
{
    if (sprite != nullptr) {
        GridCharSprite_SetShadowPosition(sprite->charSprite, static_cast<s16>(GridPos_X(position)),
            static_cast<s16>(GridPos_Y(position)));
    }
}

void GridSprite_SetVisible(GridSprite *sprite, u32 visible)
{
    if (sprite != nullptr) {
        GridCharSprite_SetVisible(sprite->charSprite, visible);
    }
}

u32 GridSprite_IsVisible(const GridSprite *sprite)
{
    return sprite != nullptr ? GridCharSprite_IsVisible(sprite->charSprite) : 0;
}

u16 GridSprite_GetPriority(const GridSprite *sprite)
{
    return sprite != nullptr ? GridCharSprite_GetPriority(sprite->charSprite) : 0;
}

GridCharSprite *GridSprite_GetCharSprite(GridSprite *sprite)
{
    return sprite != nullptr ? sprite->charSprite : nullptr;
}
