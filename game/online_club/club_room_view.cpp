/*
 * Runs a walkable room: a layout string becomes map cells, characters are grid objects with
 * sprites, and movement travels through a request queue. The update and draw callbacks in a
 * character record act as its state machine, and helpers such as EnterMode swap them together with
 * the state and timer. In ClubMatchRoom_Update the update callbacks queue requests, which are then
 * run; after that come the camera, the sprite set and the draw callbacks, and last the event for
 * the owner. ClubMatchRoom_Create must come first, since adding characters and updating need the
 * active flag it sets last. The lamps have their own timers and advance only through
 * ClubMatchRoom_UpdateLamps.
 */
#include "game/online_club/club_room_view.h"

#include "fx/fx_types.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/input/input.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/graphics/graphics_load.h"
#include "g2d_resource/g2d_records.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>

namespace {

// One hexadecimal code per cell, top row first.
constexpr const char *kLayout0[CLUB_ROOM_HEIGHT] = {
    "1111111111111111",
    "1111111211111111",
    "100007000B000011",
    "0000033333000001",
    "100008000C000011",
    "1000033333000011",
    "100009000D000011",
    "1000033333000011",
    "10000A000E000011",
    "0000033333000001",
    "1000000F00000011",
};
// A seat code (7 to E) has its group's mark (3 to 6) in the cell directly below.
// ClubMatchRoom_AddFriend finds a seat by that pair, so moving a seat means moving the mark strip
// with it.
constexpr const char *kLayout1[CLUB_ROOM_HEIGHT] = {
    "1111111111111111",
    "1111211111211111",
    "107000B07000B011",
    "0033333044444001",
    "108000C08000C011",
    "1033333044444011",
    "109000D09000D011",
    "1033333044444011",
    "10A000E0A000E011",
    "0033333044444001",
    "1000000F00000011",
};
// Groups do not run left to right: the leftmost strip is mark 5, group 2, so friends 17-24 sit to
// the left of friends 1-8, who belong to mark 3.
constexpr const char *kLayout2[CLUB_ROOM_HEIGHT] = {
    "1111111111111111111111",
    "1111211111211111211111",
    "107000B07000B07000B011",
    "0055555033333044444001",
    "108000C08000C08000C011",
    "1055555033333044444011",
    "109000D09000D09000D011",
    "1055555033333044444011",
    "10A000E0A000E0A000E011",
    "0055555033333044444001",
    "1000000000F00000000011",
};
constexpr const char *kLayout3[CLUB_ROOM_HEIGHT] = {
    "1111111111111111111111111111",
    "1111211111211111211111211111",
    "107000B07000B07000B07000B011",
    "0055555033333044444066666001",
    "108000C08000C08000C08000C011",
    "1055555033333044444066666011",
    "109000D09000D09000D09000D011",
    "1055555033333044444066666011",
    "10A000E0A000E0A000E0A000E011",
    "0055555033333044444066666001",
    "1000000000000F00000000000011",
};
// Indexed by the size index, which also selects the room's tilemap member in LoadView, so the
// order here must match the order of those members.
constexpr const char *const *kLayouts[CLUB_ROOM_SIZES] = { kLayout0, kLayout1, kLayout2, kLayout3 };

constexpr u32 kMemberRoomTiles = 29;
constexpr u32 kMemberRoomPalette = 30;
constexpr u32 kMemberLampPalette = 31;
constexpr u32 kMemberRoomTilemap = 32;
constexpr u32 kMemberSpritePalette = 36;
constexpr u32 kMemberSpriteChars = 37;
constexpr u32 kMemberSpriteCells = 38;
constexpr u32 kMemberSpriteAnims = 39;
constexpr s32 kSpriteResourceId = 50;
constexpr s32 kRoomSprites = 96;
constexpr u32 kRoomLayer = 0;
constexpr u32 kPlayerAppearanceKind = GRID_CHAR_KIND_FULL;
constexpr u32 kFriendAppearanceKind = GRID_CHAR_KIND_STANDING;
constexpr s16 kCameraX = 112;
constexpr s16 kCameraY = 96;
constexpr s16 kLeaveFrames = 46;
constexpr s16 kHopFrames = 28;
constexpr u32 kLampEntry = 113;
constexpr s32 kFxShift = 12;

// Takes only 0-9 and upper case A-F: 'B' gives 11, but a lower case 'b' would give 43.
u32 HexValue(char c)
{
    return c >= 'A' ? static_cast<u32>(c - 'A' + 10) : static_cast<u32>(c - '0');
}

// Gives the layout code without the extra low bit that LoadCells adds, so the result compares
// directly with the CLUB_CELL values. A room without a map reads as floor.
u32 CellCode(const ClubMatchRoom *room, s32 column, s32 row)
{
    return room->map != nullptr ? GridMap_GetAttribute(room->map, column, row) : 0;
}

s32 CellOf(u32 pixels)
{
    return static_cast<s32>(pixels / GRID_CELL_SIZE);
}

// Only queues the request; nothing moves until RunCommands drains the queue in
// ClubMatchRoom_Update. The character is named by its object id, 0 for the player and 1-32 for
// friends, so the request holds no pointer to a record that might be cleared meanwhile.
void Push(ClubMatchRoom *room, const ClubMatchCharacter *c, u16 kind, u32 direction)
{
    if (room->queue == nullptr || c->object == nullptr) {
        return;
    }
    const GridCommandRequest request { kind, static_cast<u8>(direction & 3),
        static_cast<u8>(GridObject_GetParam(c->object, GRID_PARAM_ID)) };
    GridRequestQueue_Push(room->queue, &request);
}

u32 DirectionOf(const ClubMatchCharacter *c)
{
    return GridObject_GetParam(c->object, GRID_PARAM_DIRECTION);
}

GridCharSprite *CharsOf(ClubMatchCharacter *c)
{
    return GridSprite_GetCharSprite(c->sprite);
}

// The body at (x, y - lift), the shadow at the object's place.
void PlaceBody(ClubMatchCharacter *c, s32 lift)
{
    // Screen y grows downwards, so a positive lift raises the body. The shadow keeps the unlifted
    // y, which is what makes the character look airborne.
    GridCharSprite *chars = CharsOf(c);
    if (chars == nullptr) {
        return;
    }
    const u32 at = GridObject_GetDrawPosition(c->object);
    const s16 x = static_cast<s16>(GridPos_X(at));
    const s16 y = static_cast<s16>(GridPos_Y(at));
    GridCharSprite_SetPosition(chars, x, static_cast<s16>(y - lift));
    GridCharSprite_SetShadowPosition(chars, x, y);
}

// Serves both falling in and rising out, with the timer read as an angle in degrees. At 45 the
// sine is about 2896/4096, which gives a lift of 136 pixels; at 0 the lift is 0. A timer counting
// down therefore lands the character and one counting up takes it away.
void DrawDrop(ClubMatchRoom *, ClubMatchCharacter *c)
{
    // ClubMatchRoom_AddFriend hides the sprite; it is shown here, in the same call that first
    // lifts it, so it does not appear at its seat before the fall.
    if (c->sprite != nullptr && GridSprite_IsVisible(c->sprite) == 0) {
        GridSprite_SetVisible(c->sprite, 1);
    }
    // The product needs 64 bits: 2896 * 192 * 4096 is about 2.28 billion, above the s32 limit.
    const s64 product = static_cast<s64>(Math_SinDegrees(c->timer)) * static_cast<s64>(-192 * FX_ONE);
    const s32 offset = static_cast<s32>(product >> kFxShift);
    PlaceBody(c, -(offset >> kFxShift));
}

// Two hops, then a rest. From 28 down to 17 the angle goes through 0, 150, 120, 90, 60 and 30
// degrees twice, for lifts of 0, 2, 3, 4, 3 and 2 pixels. From 16 down to 0 the body stays on the
// ground.
void DrawHop(ClubMatchRoom *, ClubMatchCharacter *c)
{
    s32 lift = 0;
    if (c->timer >= 17) {
        lift = (4 * Math_SinDegrees(((c->timer - 16) % 6) * 30)) >> kFxShift;
    }
    PlaceBody(c, lift);
}

u32 UpdateNothing(ClubMatchRoom *, ClubMatchCharacter *)
{
    return 0;
}

// Between 256 and 1279 updates; the random part spreads the friends' turns so that they do not all
// look round together.
s16 WanderFrames()
{
    return static_cast<s16>(256 + (RandomMT_Next() & 0x3FF));
}

// The new direction is drawn from all four, so it can equal the present one and the friend then
// seems to wait twice as long.
u32 UpdateWandering(ClubMatchRoom *room, ClubMatchCharacter *c)
{
    if (--c->timer <= 0) {
        c->timer = WanderFrames();
        Push(room, c, CLUB_CMD_FACE, RandomMT_Next() & 3);
    }
    return 0;
}

// The timer passes through 28 to 0 inclusive, so one hop cycle lasts 29 updates.
u32 UpdateRecruiting(ClubMatchRoom *, ClubMatchCharacter *c)
{
    if (--c->timer < 0) {
        c->timer = kHopFrames;
    }
    return 0;
}

// Sets state, timer, update and draw together, because DrawHop and UpdateRecruiting share the
// timer's meaning, and a wandering timer of up to 1279 would make no sense to them. Wandering has
// no draw callback and leaves the sprite to auto update; recruiting turns that off, since DrawHop
// places the body itself.
void EnterMode(ClubMatchRoom *room, ClubMatchCharacter *c, u32 mode)
{
    if (mode == 0) {
        c->state = CLUB_CHAR_WANDERING;
        c->timer = WanderFrames();
        c->update = UpdateWandering;
        c->draw = nullptr;
        GridSprite_SetAutoUpdate(c->sprite, 1);
        return;
    }
    c->state = CLUB_CHAR_RECRUITING;
    c->timer = kHopFrames;
    c->update = UpdateRecruiting;
    c->draw = DrawHop;
    Push(room, c, CLUB_CMD_POSE, DirectionOf(c));
    GridSprite_SetAutoUpdate(c->sprite, 0);
    GridSprite_Face(c->sprite, GRID_DIR_DOWN);
}

// Counts the 45 updates of the fall. On landing the sprite is refreshed from its object, and
// pendingMode, which ClubMatchRoom_SetFriendMode may have changed in mid-air, decides what comes
// next.
u32 UpdateEntering(ClubMatchRoom *room, ClubMatchCharacter *c)
{
    if (--c->timer <= 0) {
        c->timer = 0;
        GridSprite_RefreshFromObject(c->sprite);
        GridSprite_SetAutoUpdate(c->sprite, 1);
        // Must follow the line above, because recruiting switches auto update off again.
        EnterMode(room, c, c->pendingMode);
    }
    return 0;
}

// Counts up from 0 and returns 1 on the 46th call. ClubMatchRoom_Update then deletes the record
// before the draw pass, so 45 is the last angle drawn.
u32 UpdateLeaving(ClubMatchRoom *, ClubMatchCharacter *c)
{
    return ++c->timer >= kLeaveFrames ? 1 : 0;
}

ClubMatchCharacter *CharacterOf(ClubMatchRoom *room, const GridObject *object)
{
    // Free records have a null object too, so without this test a null argument would match the
    // first free record.
    if (object == nullptr) {
        return nullptr;
    }
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object == object) {
            return &c;
        }
    }
    return nullptr;
}

// Acts only while the player stands, so no new step is queued during a movement. The A press is
// handled before the lock test: a locked room still records whom the player faces, but ignores the
// direction keys.
u32 UpdatePlayer(ClubMatchRoom *room, ClubMatchCharacter *c)
{
    if (GridObject_GetParam(c->object, GRID_PARAM_STATUS) != GRID_STATUS_STAND) {
        return 0;
    }
    const u32 facing = DirectionOf(c);
    if ((Input_NewKeys() & INPUT_KEY_A) != 0) {
        const ClubMatchCharacter *front
            = CharacterOf(room, GridObjectList_FindInFront(c->object, room->objects, facing));
        // Friends who are falling in, rising out or already held cannot be addressed. Pressing A
        // with nobody suitable in front stores 0, which clears an earlier friend id.
        const bool talks = front != nullptr
            && (front->state == CLUB_CHAR_PLAYER || front->state == CLUB_CHAR_WANDERING
                || front->state == CLUB_CHAR_RECRUITING);
        c->facedFriend = talks ? static_cast<u8>(GridObject_GetParam(front->object, GRID_PARAM_ID)) : 0;
    }
    if (room->locked != 0) {
        return 0;
    }
    // The index is sent as the direction, so the order must match the grid's direction values. It
    // also sets the priority: with up and left both held, up wins.
    static constexpr u32 kKeys[4] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    const u32 held = Input_HeldKeys();
    for (u32 d = 0; d < 4; d++) {
        if ((held & kKeys[d]) == 0) {
            continue;
        }
        // A key for another direction only turns the player; the same key must still be held once
        // he faces that way before a walk or, with B, a run is queued.
        const u16 kind = d != facing ? CLUB_CMD_TURN : (held & INPUT_KEY_B) != 0 ? CLUB_CMD_RUN : CLUB_CMD_WALK;
        Push(room, c, kind, d);
        break;
    }
    return 0;
}

// The record is not reserved here. It counts as free until the caller stores an object in it, so a
// caller that fails earlier can simply return.
ClubMatchCharacter *FreeCharacter(ClubMatchRoom *room)
{
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object == nullptr) {
            return &c;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// Clearing the whole record is what frees it. room->player is reset first, as it would otherwise
// point to a record without an object, which FollowPlayer and the player queries would go on to
// use.
void DeleteCharacter(ClubMatchRoom *room, ClubMatchCharacter *c)
{
    if (c == room->player) {
        room->player = nullptr;
    }
    GridSprite_Remove(c->sprite);
    if (c->object != nullptr) {
        GridObject_Clear(c->object);
    }
    std::memset(static_cast<void *>(c), 0, sizeof *c);
}

// The first cell, row by row, that the test accepts; false when none does.
template <typename Test>
bool FindCell(const ClubMatchRoom *room, Test test, u32 *position)
{
    // Only room->width columns are scanned, not the width of the largest layout. The result is in
    // packed pixels, not cells, ready for comparison with object positions, and stays untouched
    // when no cell matches.
    for (u32 row = 0; row < CLUB_ROOM_HEIGHT; row++) {
        for (u32 column = 0; column < room->width; column++) {
            if (test(static_cast<s32>(column), static_cast<s32>(row))) {
                *position = GridPos_Pack(static_cast<u16>(column * GRID_CELL_SIZE),
                    static_cast<u16>(row * GRID_CELL_SIZE));
                return true;
            }
        }
    }
    return false;
}

// Returns false at the first failure and leaves what it has built in the room;
// ClubMatchRoom_Create then hands that to ClubMatchRoom_Delete.
bool LoadSprites(ClubMatchRoom *room, ArchiveHandle *archive)
{
    // The frame's rendering set-up owns the OAM and the transfer managers.
    room->spriteSystem = SpriteSystem_New(room->heapId);
    if (room->spriteSystem == nullptr) {
        return false;
    }
    room->spriteSystem->ownsOam = 0;
    room->spriteSystem->ownsTransfers = 0;
    room->spriteManager = SpriteSystem_NewManager(room->spriteSystem);
    if (room->spriteManager == nullptr) {
        return false;
    }
    SpriteSystem_InitSpriteList(room->spriteSystem, room->spriteManager, kRoomSprites);
    const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 16, 16, 16, 16, 0, 0 };
    SpriteSystem_InitResources(room->spriteSystem, room->spriteManager, capacities);
    SpriteRenderer_SetSubSurfacePosition(&room->spriteSystem->renderer, 0, 512 * FX_ONE);
    SpriteSystem *s = room->spriteSystem;
    SpriteManager *m = room->spriteManager;
    bool loaded;
    if (archive != nullptr) {
        // The chain stops at the first failed load. The palette loader reports failure by a
        // negative number, not by false, hence the comparison with 0.
        loaded = SpriteSystem_LoadCharsFromOpenArchive(s, m, archive, kMemberSpriteChars, 0, SPRITE_SCREEN_MAIN,
                     kSpriteResourceId)
            && SpriteSystem_LoadPaletteFromOpenArchive(s, m, archive, kMemberSpritePalette, 0, 1, SPRITE_SCREEN_MAIN,
                   kSpriteResourceId) >= 0
            && SpriteSystem_LoadCellBankFromOpenArchive(s, m, archive, kMemberSpriteCells, 0, kSpriteResourceId)
            && SpriteSystem_LoadCellAnimBankFromOpenArchive(s, m, archive, kMemberSpriteAnims, 0, kSpriteResourceId);
    } else {
        loaded = SpriteSystem_LoadChars(s, m, CLUB_ROOM_ARCHIVE, kMemberSpriteChars, 0, SPRITE_SCREEN_MAIN,
                     kSpriteResourceId)
            && SpriteSystem_LoadPalette(s, m, CLUB_ROOM_ARCHIVE, kMemberSpritePalette, 0, 1, SPRITE_SCREEN_MAIN,
                   kSpriteResourceId) >= 0
            && SpriteSystem_LoadCellBank(s, m, CLUB_ROOM_ARCHIVE, kMemberSpriteCells, 0, kSpriteResourceId)
            && SpriteSystem_LoadCellAnimBank(s, m, CLUB_ROOM_ARCHIVE, kMemberSpriteAnims, 0, kSpriteResourceId);
    }
    if (!loaded) {
        Debug_AssertFailed();
        return false;
    }
    SpriteHandleTemplate t {};
    t.priority = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    // The template has more id slots than the four resources loaded above. The slots left over
    // must hold -1 so that they do not name a resource.
    for (s32 &id : t.resourceIds) {
        id = -1;
    }
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = kSpriteResourceId;
    }
    t.bgPriority = 1;
    t.sequence = 0;
    // Both sprites come from the same template and differ only in the sequence: 0 for the exit
    // marker, 1 for the cursor. They start hidden.
    room->exitMarker = SpriteSystem_AddSprite(s, m, &t);
    t.sequence = 1;
    room->cursor = SpriteSystem_AddSprite(s, m, &t);
    SpriteHandle_SetDrawFlag(room->exitMarker, 0);
    SpriteHandle_SetAutoAnimate(room->exitMarker, 1);
    SpriteHandle_SetDrawFlag(room->cursor, 0);
    SpriteHandle_SetAutoAnimate(room->cursor, 1);
    return true;
}

// Rows are packed at the room's own width, so a room 16 cells wide fills 16 * 11 entries of the
// buffer, which is sized for the widest room.
void LoadCells(ClubMatchRoom *room)
{
    static u32 cells[CLUB_ROOM_MAX_WIDTH * CLUB_ROOM_HEIGHT];
    for (u32 row = 0; row < CLUB_ROOM_HEIGHT; row++) {
        for (u32 column = 0; column < room->width; column++) {
            const u32 code = ClubMatchRoom_LayoutCode(room->sizeIndex, column, row);
            // The code sits above a low bit that is set for walls and terminals: floor 0 stays 0,
            // wall 1 becomes 3, terminal 2 becomes 5 and seat 7 becomes 14. A new solid cell type
            // has to be added to this condition as well.
            cells[row * room->width + column] = code * 2 + (code == CLUB_CELL_WALL || code == CLUB_CELL_TERMINAL);
        }
    }
    GridMap_LoadCells(room->map, cells, room->width * CLUB_ROOM_HEIGHT * sizeof(u32));
}

// Needs the sprite renderer from LoadSprites and the size index, so it cannot run before them.
// Size 2, for example, takes tilemap member 34; the palette and tiles are the same for all sizes.
void LoadView(ClubMatchRoom *room, ArchiveHandle *archive)
{
    const GridBgMapDesc desc { 0, static_cast<u8>(kRoomLayer), 0, 28, 0, 0, 3, 0, CLUB_ROOM_ARCHIVE,
        kMemberRoomTilemap + room->sizeIndex, 0 };
    room->view = GridBgMap_Create(&room->spriteSystem->renderer, room->bg, &desc, room->heapId);
    if (archive != nullptr) {
        Graphics_LoadPaletteFromOpenArchive(archive, kMemberRoomPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 256,
            room->heapId);
        Graphics_LoadBgTilesFromOpenArchive(archive, kMemberRoomTiles, room->bg, kRoomLayer, 0, 0, 0, room->heapId);
    } else {
        Graphics_LoadPalette(CLUB_ROOM_ARCHIVE, kMemberRoomPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 256, room->heapId);
        Graphics_LoadBgTiles(CLUB_ROOM_ARCHIVE, kMemberRoomTiles, room->bg, kRoomLayer, 0, 0, 0, room->heapId);
    }
    Bg_SetBackdropColor(kRoomLayer, 0);
    GridBgMap_Draw(room->view);
}

// Puts the view's corner 112 pixels left of and 96 above the player's draw position: a player at
// (128, 160) gives (16, 64). Without a player the camera keeps its last place.
void FollowPlayer(ClubMatchRoom *room)
{
    if (room->player == nullptr) {
        return;
    }
    const u32 at = GridObject_GetDrawPosition(room->player->object);
    room->camera.left = static_cast<s16>(GridPos_X(at) - kCameraX);
    room->camera.top = static_cast<s16>(GridPos_Y(at) - kCameraY);
    GridCamera_FollowPosition(room->view, &room->camera);
}

// Empties the queue, so what the callbacks pushed in this update also runs in it. A request that
// RunCommand turns down is dropped, not tried again.
void RunCommands(ClubMatchRoom *room)
{
    GridCommandRequest request {};
    while (room->queue != nullptr && GridRequestQueue_Pop(room->queue, &request)) {
        GridCommandRecord record {};
        if (GridObject_RunCommand(room->map, room->objects, &request, &record)) {
            GridObjectList_ApplyCommand(room->objects, &record);
        }
    }
}


// Mode 1 steps last as many lamp updates as their timer says; mode 0 steps wait for the trigger. A
// colour is written only on entering a step whose write is 1.
struct FlashStep {
    u8 mode;
    u8 timer;
    u8 write;
    u8 colour;
};
// Step 0 is the idle state. A trigger runs steps 1-3, writing palette colours 1, 2, 1; step 4 then
// holds the last colour until the next trigger, and steps 5-7 write 2, 1, 2 before the flash ends.
constexpr FlashStep kFlashSteps[] = {
    { 0, 0, 0, 1 },
    { 1, 2, 1, 0 },
    { 1, 4, 1, 1 },
    { 1, 2, 1, 0 },
    { 0, 0, 0, 1 },
    { 1, 2, 1, 1 },
    { 1, 4, 1, 0 },
    { 1, 3, 1, 1 },
};
constexpr u32 kFlashStepCount = sizeof kFlashSteps / sizeof kFlashSteps[0];

// Lamp 2, for example, is palette entry 115, at byte offset 230. Without a loaded palette nothing
// is written, so a failed load leaves the lamps as they are.
void WriteLamp(const ClubMatchLamps *lamps, u32 lamp, u32 colour)
{
    if (lamps->colours == nullptr || colour >= lamps->colourCount || lamp > 3) {
        return;
    }
    // The source points into the loaded palette file, not to a copy made here, so the file is kept
    // until FreeLamps.
    VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, (kLampEntry + lamp) * 2, &lamps->colours[colour], 2);
}

void EndFlash(ClubMatchLamps *lamps)
{
    // Has to come before lamp is cleared, or the blinking would be given back to lamp 0 instead of
    // the one that flashed.
    lamps->litMask = static_cast<u8>(lamps->litMask | (1u << lamps->lamp));
    lamps->lamp = 0;
    lamps->step = 0;
    lamps->timer = 0;
    // Drops a trigger that arrived during steps 5-7; left set, it would start a new flash from
    // step 0.
    lamps->trigger = 0;
}

void LoadLamps(ClubMatchRoom *room, ArchiveHandle *archive)
{
    ClubMatchLamps *lamps = &room->lamps;
    PaletteBlock *block = nullptr;
    lamps->paletteFile = archive != nullptr
        ? Graphics_GetPaletteDataFromOpenArchive(archive, kMemberLampPalette, &block, room->heapId)
        : Graphics_GetPaletteData(CLUB_ROOM_ARCHIVE, kMemberLampPalette, &block, room->heapId);
    // Both pointers come from the same load, and a colour takes 2 bytes. If the load fails,
    // colours stays null and WriteLamp does nothing.
    if (lamps->paletteFile != nullptr && block != nullptr) {
        lamps->colours = block->colors;
        lamps->colourCount = block->size / 2;
    }
    // A set bit means the lamp blinks by itself, so all four start out blinking.
    lamps->litMask = 15;
    lamps->blinkPhase = 0;
    lamps->blinkTimer = 3;
}

void FreeLamps(ClubMatchRoom *room)
{
    if (room->lamps.paletteFile != nullptr) {
        Heap_Free(room->lamps.paletteFile);
    }
    room->lamps = {};
}

} // namespace

u32 ClubMatchRoom_SizeIndex(u32 usedSlots)
{
    // No used slot still gets the smallest room; more than 32 the largest.
    if (usedSlots == 0) {
        return 0;
    }
    // 1-8 slots give 0, 9 gives 1 and 32 gives 3. The subtraction is unsigned: without the test
    // above, 0 would wrap round and end up as the largest room.
    const u32 size = (usedSlots - 1) / 8;
    return size < CLUB_ROOM_SIZES ? size : CLUB_ROOM_SIZES - 1;
}

// Measured on the top row alone, so all rows of a layout must have the same length. An index out
// of range gives 0, which leaves no valid column.
u32 ClubMatchRoom_LayoutWidth(u32 sizeIndex)
{
    return sizeIndex < CLUB_ROOM_SIZES ? static_cast<u32>(std::strlen(kLayouts[sizeIndex][0])) : 0;
}

u32 ClubMatchRoom_LayoutCode(u32 sizeIndex, u32 column, u32 row)
{
    if (sizeIndex >= CLUB_ROOM_SIZES || row >= CLUB_ROOM_HEIGHT || column >= ClubMatchRoom_LayoutWidth(sizeIndex)) {
        return 0;
    }
    return HexValue(kLayouts[sizeIndex][row][column]);
}

// The order matters: the map needs the width, the sprite set takes its list from the manager, and
// the view uses the renderer. The room is wiped at the start, so a room still in use must be
// deleted first or its resources are lost. If the sprites fail to load, the room ends up all zero
// with active 0, which is how a caller can tell.
void ClubMatchRoom_Create(ClubMatchRoom *room, u32 heapId, ArchiveHandle *archive, BgConfig *bg, u32 appearanceBase,
    u32 usedSlots)
{
    std::memset(static_cast<void *>(room), 0, sizeof *room);
    room->heapId = heapId;
    room->bg = bg;
    if (!LoadSprites(room, archive)) {
        ClubMatchRoom_Delete(room);
        return;
    }
    room->sizeIndex = static_cast<u8>(ClubMatchRoom_SizeIndex(usedSlots));
    room->width = static_cast<u8>(ClubMatchRoom_LayoutWidth(room->sizeIndex));
    room->map = GridMap_Create(room->width, CLUB_ROOM_HEIGHT, heapId);
    LoadCells(room);
    room->objects = GridObjectList_Create(CLUB_ROOM_CHARACTERS, heapId);
    room->sprites = GridSpriteSet_Create(SpriteSystem_GetSpriteList(room->spriteManager), nullptr,
        CLUB_ROOM_CHARACTERS, appearanceBase, kPlayerAppearanceKind, GRID_VRAM_MAIN, heapId);
    GridSpriteSet_LoadRoomSet(room->sprites, kFriendAppearanceKind, heapId);
    LoadView(room, archive);
    LoadLamps(room, archive);
    room->queue = GridRequestQueue_Create(CLUB_ROOM_QUEUE, heapId);
    room->active = 1;
}

// Also clears up a half-built room for ClubMatchRoom_Create. The characters go before the sprite
// set and object list that their parts belong to, and the sprite manager before its system. The
// final wipe clears active, so later updates do nothing.
void ClubMatchRoom_Delete(ClubMatchRoom *room)
{
    if (room == nullptr) {
        return;
    }
    GridRequestQueue_Delete(room->queue);
    GridBgMap_Delete(room->view);
    FreeLamps(room);
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object != nullptr) {
            DeleteCharacter(room, &c);
        }
    }
    GridSpriteSet_Delete(room->sprites);
    GridObjectList_Delete(room->objects);
    GridMap_Delete(room->map);
    if (room->spriteManager != nullptr) {
        SpriteSystem_FreeManager(room->spriteSystem, room->spriteManager);
    }
    if (room->spriteSystem != nullptr) {
        SpriteSystem_Free(room->spriteSystem);
    }
    std::memset(static_cast<void *>(room), 0, sizeof *room);
}

// Places the player on the entrance cell, facing up into the room. His id is 0, which is why
// friend ids start at 1 and a facedFriend of 0 can mean nobody.
ClubMatchCharacter *ClubMatchRoom_AddPlayer(ClubMatchRoom *room, u32 appearanceBase)
{
    if (room == nullptr || room->active == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    ClubMatchCharacter *c = FreeCharacter(room);
    u32 at = 0;
    const bool found = FindCell(
        room, [room](s32 column, s32 row) { return CellCode(room, column, row) == CLUB_CELL_ENTRANCE; }, &at);
    if (c == nullptr || !found) {
        Debug_AssertFailed();
        return nullptr;
    }
    const GridSpawnRecord spawn { GridPos_X(at), GridPos_Y(at), 0, GRID_STATUS_STAND, GRID_DIR_UP,
        static_cast<u16>(appearanceBase) };
    c->object = GridObjectList_Add(room->objects, &spawn);
    if (c->object == nullptr) {
        return nullptr;
    }
    c->sprite = GridSpriteSet_AddSprite(room->sprites, c->object, 1, room->heapId);
    c->state = CLUB_CHAR_PLAYER;
    c->update = UpdatePlayer;
    c->draw = nullptr;
    Push(room, c, CLUB_CMD_FACE, GRID_DIR_UP);
    GridSprite_SetAutoUpdate(c->sprite, 1);
    GridSprite_SetVisible(c->sprite, 1);
    room->player = c;
    // Sets the camera at once, so the view is already right before the first update.
    FollowPlayer(room);
    return c;
}

ClubMatchCharacter *ClubMatchRoom_AddFriend(ClubMatchRoom *room, u32 appearance, u32 friendId)
{
    if (room == nullptr || room->active == 0 || friendId == 0 || friendId > 32) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Friend 20 gives i = 19: 19 % 8 = 3 asks for seat code 10 and 19 / 8 = 2 for mark 5 below it.
    // In layout 2 that is column 2, row 8. Layouts 0 and 1 have no mark 5, so there the search
    // fails.
    const u32 i = friendId - 1;
    u32 seat = 0;
    const bool found = FindCell(
        room,
        [room, i](s32 column, s32 row) {
            return CellCode(room, column, row) == (i % 8) + CLUB_CELL_SEAT_FIRST
                && CellCode(room, column, row + 1) == (i / 8) + CLUB_CELL_MARK_FIRST;
        },
        &seat);
    if (!found) {
        Debug_AssertFailed();
        return nullptr;
    }
    // An expected case, so it returns null without an assertion. Only an exact match counts, as
    // both sides are packed pixel positions.
    if (room->player != nullptr && GridObject_GetPosition(room->player->object) == seat) {
        return nullptr;
    }
    // No look, or one the character set does not hold: not shown.
    if (appearance == 0 || appearance > 0xFFFF || GridSpriteSet_IsCharacterLoaded(room->sprites, appearance) == 0) {
        return nullptr;
    }
    ClubMatchCharacter *c = FreeCharacter(room);
    if (c == nullptr) {
        return nullptr;
    }
    const GridSpawnRecord spawn { GridPos_X(seat), GridPos_Y(seat), static_cast<u16>(friendId), GRID_STATUS_POSE,
        GRID_DIR_DOWN, static_cast<u16>(appearance) };
    c->object = GridObjectList_Add(room->objects, &spawn);
    if (c->object == nullptr) {
        // The object is still null, so the record remains free; once it is set, a failure has to
        // go through DeleteCharacter, as below.
        return nullptr;
    }
    c->sprite = GridSpriteSet_AddSprite(room->sprites, c->object, 0, room->heapId);
    if (c->sprite == nullptr) {
        DeleteCharacter(room, c);
        return nullptr;
    }
    c->timer = CLUB_ROOM_FALL_FRAMES;
    c->state = CLUB_CHAR_ENTERING;
    // The friend will wander after landing unless ClubMatchRoom_SetFriendMode is called during the
    // fall.
    c->pendingMode = 0;
    c->update = UpdateEntering;
    c->draw = DrawDrop;
    GridSprite_SetVisible(c->sprite, 0);
    GridSprite_SetAutoUpdate(c->sprite, 0);
    GridSprite_PlayLoop(c->sprite);
    return c;
}

// Only starts the departure. The object and record live on until UpdateLeaving finishes, after
// which the caller's pointer refers to a free record that may be used again.
void ClubMatchRoom_RemoveFriend(ClubMatchRoom *room, ClubMatchCharacter *c)
{
    if (room == nullptr || c == nullptr || c->object == nullptr || c == room->player) {
        return;
    }
    // DrawDrop reads the timer as the height, so a leftover wandering or hop count would make the
    // friend jump.
    c->timer = 0;
    c->state = CLUB_CHAR_LEAVING;
    c->update = UpdateLeaving;
    c->draw = DrawDrop;
    GridSprite_SetAutoUpdate(c->sprite, 0);
    GridSprite_PlayLoop(c->sprite);
    Push(room, c, CLUB_CMD_POSE, DirectionOf(c));
}

void ClubMatchRoom_SetFriendMode(ClubMatchRoom *room, ClubMatchCharacter *c, u32 mode)
{
    if (room == nullptr || c == nullptr || c->object == nullptr || mode > 1) {
        Debug_AssertFailed();
        return;
    }
    c->pendingMode = static_cast<u8>(mode);
    // A falling friend picks up pendingMode on landing; for one who is leaving the stored mode has
    // no effect.
    if (c->state == CLUB_CHAR_ENTERING || c->state == CLUB_CHAR_LEAVING) {
        return;
    }
    if (c->state == CLUB_CHAR_HELD) {
        // Held while talking: the new mode waits for the release.
        c->savedState = mode == 0 ? CLUB_CHAR_WANDERING : CLUB_CHAR_RECRUITING;
        c->savedUpdate = mode == 0 ? UpdateWandering : UpdateRecruiting;
        return;
    }
    EnterMode(room, c, mode);
}

void ClubMatchRoom_HoldFriend(ClubMatchRoom *room, ClubMatchCharacter *c, u32 direction)
{
    // The test for an existing hold protects the saved state: a second hold would save
    // UpdateNothing, and the friend would stay frozen after the release.
    if (room == nullptr || c == nullptr || c->object == nullptr || c->state == CLUB_CHAR_HELD) {
        return;
    }
    c->savedUpdate = c->update;
    c->savedState = c->state;
    c->update = UpdateNothing;
    c->state = CLUB_CHAR_HELD;
    c->draw = nullptr;
    Push(room, c, CLUB_CMD_FACE, direction);
    GridSprite_SetAutoUpdate(c->sprite, 0);
    GridSprite_Face(c->sprite, direction & 3);
    // Puts the body back on the ground if the hold comes in the middle of a hop, as the draw
    // callback that would lower it has just been removed.
    PlaceBody(c, 0);
}

void ClubMatchRoom_ReleaseFriend(ClubMatchRoom *, ClubMatchCharacter *c)
{
    if (c == nullptr || c->object == nullptr || c->state != CLUB_CHAR_HELD) {
        return;
    }
    c->update = c->savedUpdate;
    c->state = c->savedState;
    // The draw callback is not saved but worked out from the state, so a mode changed during the
    // hold gets the right one.
    c->draw = c->state == CLUB_CHAR_RECRUITING ? DrawHop : nullptr;
    if (c->state == CLUB_CHAR_RECRUITING) {
        // 28 is a point where the lift is 0, so the hopping resumes from the ground. A wandering
        // friend keeps his remaining wait, except when a hop count that had run out was left over
        // from recruiting.
        c->timer = kHopFrames;
    } else if (c->state == CLUB_CHAR_WANDERING && c->timer <= 0) {
        c->timer = WanderFrames();
    }
    GridSprite_SetAutoUpdate(c->sprite, 1);
}

// Returns at most one event per call, checked in the order leave, friend, terminal, and only while
// the player stands. The work before that still runs for a room without a player.
u32 ClubMatchRoom_Update(ClubMatchRoom *room)
{
    if (room == nullptr || room->active == 0) {
        return CLUB_ROOM_NOTHING;
    }
    GridObjectList_UpdateAll(room->objects);
    // Records sit in a fixed array, so deleting one inside the loop does not disturb the others.
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object != nullptr && c.update != nullptr && c.update(room, &c) != 0) {
            DeleteCharacter(room, &c);
        }
    }
    RunCommands(room);
    FollowPlayer(room);
    GridSpriteSet_UpdateAll(room->sprites);
    // Runs after the sprite set's update so that the lifted positions from PlaceBody are the last
    // ones written.
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object != nullptr && c.draw != nullptr) {
            c.draw(room, &c);
        }
    }
    SpriteHandle_SetDrawFlag(room->exitMarker, 0);
    if (room->player == nullptr) {
        return CLUB_ROOM_NOTHING;
    }
    const GridObject *player = room->player->object;
    if (GridObject_GetParam(player, GRID_PARAM_STATUS) != GRID_STATUS_STAND) {
        return CLUB_ROOM_NOTHING;
    }
    const u32 x = GridObject_GetParam(player, GRID_PARAM_X);
    const u32 y = GridObject_GetParam(player, GRID_PARAM_Y);
    const u32 facing = GridObject_GetParam(player, GRID_PARAM_DIRECTION);
    // Standing on the entrance and facing down shows the marker; the exit itself also needs the
    // down key held. A player who has just entered faces up, so he does not leave at once.
    if (CellCode(room, CellOf(x), CellOf(y)) == CLUB_CELL_ENTRANCE && facing == GRID_DIR_DOWN) {
        SpriteHandle_SetPosition(room->exitMarker, static_cast<s16>(x + 8), static_cast<s16>(y + 32));
        SpriteHandle_SetDrawFlag(room->exitMarker, 1);
        if ((Input_HeldKeys() & INPUT_KEY_DOWN) != 0) {
            return CLUB_ROOM_LEAVE;
        }
    }
    if ((Input_NewKeys() & INPUT_KEY_A) == 0) {
        return CLUB_ROOM_NOTHING;
    }
    // UpdatePlayer stored this id earlier in the same call, from the same key press.
    if (room->player->facedFriend != 0) {
        return CLUB_ROOM_FRIEND;
    }
    const u32 front = GridPos_Step(GridObject_GetPosition(player), facing);
    if (facing == GRID_DIR_UP && CellCode(room, CellOf(GridPos_X(front)), CellOf(GridPos_Y(front))) == CLUB_CELL_TERMINAL) {
        return CLUB_ROOM_TERMINAL;
    }
    return CLUB_ROOM_NOTHING;
}

// The id stays until the next A press that UpdatePlayer handles, so the owner can still read it
// after CLUB_ROOM_FRIEND is returned.
u32 ClubMatchRoom_GetFacedFriend(const ClubMatchRoom *room)
{
    if (room == nullptr || room->player == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return room->player->facedFriend;
}

u32 ClubMatchRoom_GetCellUnderPlayer(const ClubMatchRoom *room)
{
    if (room == nullptr || room->player == nullptr) {
        return 0;
    }
    const GridObject *p = room->player->object;
    return CellCode(room, CellOf(GridObject_GetParam(p, GRID_PARAM_X)), CellOf(GridObject_GetParam(p, GRID_PARAM_Y)));
}

// Below means one row further down the map, whichever way the player faces. In front of a terminal
// this is the seat group's mark. Without a player the result is 0, the same as floor.
u32 ClubMatchRoom_GetCellBelowPlayer(const ClubMatchRoom *room)
{
    if (room == nullptr || room->player == nullptr) {
        return 0;
    }
    const GridObject *p = room->player->object;
    return CellCode(room, CellOf(GridObject_GetParam(p, GRID_PARAM_X)),
        CellOf(GridObject_GetParam(p, GRID_PARAM_Y)) + 1);
}

// Places the cursor once; it does not follow the character, so call this again if he moves.
void ClubMatchRoom_ShowCursor(ClubMatchRoom *room, const ClubMatchCharacter *c)
{
    if (room == nullptr || c == nullptr || c->object == nullptr || room->cursor == nullptr) {
        return;
    }
    const u32 at = GridObject_GetDrawPosition(c->object);
    SpriteHandle_SetPosition(room->cursor, static_cast<s16>(GridPos_X(at) + 8), static_cast<s16>(GridPos_Y(at)));
    const u16 priority = GridSprite_GetPriority(c->sprite);
    // Two steps below the character's own priority but not under 0, as 1 - 2 would become 65535 in
    // the u16.
    SpriteHandle_SetPriority(room->cursor, static_cast<u16>(priority > 2 ? priority - 2 : 0));
    SpriteHandle_SetDrawFlag(room->cursor, 1);
}

void ClubMatchRoom_HideCursor(ClubMatchRoom *room)
{
    if (room != nullptr && room->cursor != nullptr) {
        SpriteHandle_SetDrawFlag(room->cursor, 0);
    }
}

void ClubMatchRoom_DrawSprites(ClubMatchRoom *room)
{
    if (room != nullptr && room->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(room->spriteManager);
    }
}

// Id 0 is refused because it is the player's. A friend on his way out is still found until his
// record is deleted.
ClubMatchCharacter *ClubMatchRoom_FindFriend(ClubMatchRoom *room, u32 friendId)
{
    if (room == nullptr || friendId == 0) {
        return nullptr;
    }
    for (ClubMatchCharacter &c : room->characters) {
        if (c.object != nullptr && GridObject_GetParam(c.object, GRID_PARAM_ID) == friendId) {
            return &c;
        }
    }
    return nullptr;
}

void ClubMatchRoom_FlashTerminal(ClubMatchRoom *room)
{
    if (room == nullptr || room->player == nullptr) {
        Debug_AssertFailed();
        return;
    }
    const GridObject *p = room->player->object;
    const u32 front = GridPos_Step(GridObject_GetPosition(p), GridObject_GetParam(p, GRID_PARAM_DIRECTION));
    // The mark below the player tells which terminal he is using: in layout 2 the terminal at
    // column 4 has mark 5 two rows below it, so lamp 2 flashes.
    const u32 below = ClubMatchRoom_GetCellBelowPlayer(room);
    if (CellCode(room, CellOf(GridPos_X(front)), CellOf(GridPos_Y(front))) != CLUB_CELL_TERMINAL
        || below < CLUB_CELL_MARK_FIRST || below > CLUB_CELL_MARK_LAST) {
        Debug_AssertFailed();
        return;
    }
    ClubMatchLamps *lamps = &room->lamps;
    // An unfinished flash is closed first, while lamp still names it; otherwise that lamp would
    // never go back to blinking.
    if (lamps->step != 0) {
        EndFlash(lamps);
    }
    lamps->lamp = static_cast<u8>(below - CLUB_CELL_MARK_FIRST);
    // Takes the lamp out of the blinking set, so that the blink writes do not paint over the flash
    // colours.
    lamps->litMask = static_cast<u8>(lamps->litMask ^ (1u << lamps->lamp));
    lamps->trigger = 1;
}

// Releases the wait at step 4. A call during steps 1-3 is remembered until then; with no flash
// running it does nothing.
void ClubMatchRoom_KeepFlashing(ClubMatchRoom *room)
{
    if (room != nullptr && room->lamps.step != 0) {
        room->lamps.trigger = 1;
    }
}

void ClubMatchRoom_UpdateLamps(ClubMatchRoom *room)
{
    if (room == nullptr || room->active == 0) {
        return;
    }
    ClubMatchLamps *lamps = &room->lamps;
    // Phase 0 lasts 3 calls and phase 1 lasts 2, shown as palette colours 2 and 3. Testing for 0
    // first keeps the unsigned timer from wrapping.
    if (lamps->blinkTimer == 0 || --lamps->blinkTimer == 0) {
        lamps->blinkPhase ^= 1;
        lamps->blinkTimer = lamps->blinkPhase == 0 ? 3 : 2;
    }
    for (u32 i = 0; i < 4; i++) {
        if ((lamps->litMask & (1u << i)) != 0) {
            WriteLamp(lamps, i, lamps->blinkPhase == 1 ? 3 : 2);
        }
    }
    const FlashStep &step = kFlashSteps[lamps->step % kFlashStepCount];
    bool advance = false;
    if (step.mode == 1) {
        advance = lamps->timer == 0 || --lamps->timer == 0;
    } else if (lamps->trigger != 0) {
        // Used up at once, so one trigger passes one waiting step only.
        lamps->trigger = 0;
        advance = true;
    }
    if (!advance) {
        return;
    }
    // Leaving step 7 gives 8, the table's length. The lamp returns to the blinking set and is
    // written again from the next call.
    if (++lamps->step >= kFlashStepCount) {
        EndFlash(lamps);
        return;
    }
    const FlashStep &next = kFlashSteps[lamps->step];
    lamps->timer = next.timer;
    if (next.write == 1) {
        // The table's colours 0 and 1 stand for palette colours 1 and 2.
        WriteLamp(lamps, lamps->lamp, next.colour + 1u);
    }
}

