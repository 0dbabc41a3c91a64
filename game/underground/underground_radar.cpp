/*
 * Draws the underground's radar on the lower screen: markers for players and objects over a map
 * picture, with a two-line news ticker below. A system task owns the radar and steps through its
 * states, making layers and news log, then sprites, then showing them. In STATE_RUNNING it stays
 * put and refreshes positions, markers and ticker on each run. UndergroundRadar_RequestEnd lets it
 * leave that state; the task then waits for the text printer, frees the graphics and removes
 * itself together with the radar's data. Missing graphics leave null pointers or cleared flags,
 * which the later steps check. Marker drawing and touch input use the same scale in opposite
 * directions.
 */
#include "game/underground/underground_radar.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/room/comm_player.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_visit.h"
#include "fs/fs_file.h"
#include "fx/fx_types.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr u32 kArchive = UNDERGROUND_RADAR_ARCHIVE;
constexpr s32 kBlack = -16;
constexpr u32 kAllPlanes = 0x3F;
constexpr u32 kRadarHeap = 4;
constexpr u32 kLayerBg0 = 4;
constexpr u32 kLayerBg1 = 5;
constexpr u32 kLayerBg3 = 7;
constexpr u8 kWindowLeft = 2;
constexpr u8 kWindowTop = 19;
constexpr u8 kWindowWidth = 27;
constexpr u8 kWindowHeight = 4;
constexpr u8 kTextPalette = 12;
// The window's 27 by 4 tiles take tiles 404 to 511, so with 16-colour tiles of 32 bytes they end
// at 0x4000, where the map's character block 1 begins.
constexpr u16 kWindowBaseTile = 404;
// A palette of 16 two-byte colours takes 32 bytes, so these offsets select palettes 13 and 12; the
// ticker window uses the second.
constexpr u32 kFontPaletteAOffset = 13 * 32;
constexpr u32 kFontPaletteBOffset = kTextPalette * 32;
constexpr u32 kFont = 1;
// Lower of the window's two 16-pixel lines. The scroll of 8 steps by 2 pixels moves a line up by
// exactly 16 pixels, which empties this one for the next text.
constexpr u32 kLineY = 16;
constexpr u8 kScrollUp = WINDOW_SCROLL_UP;
constexpr u32 kScrollSteps = 8;
constexpr u8 kScrollPixels = 2;
constexpr u8 kNoPrinter = 0xFF;
constexpr s32 kSpriteSet = 1000;
constexpr u32 kMemberPalette = 0;
constexpr u32 kMemberTiles = 1;
constexpr u32 kMemberTilemap = 2;
constexpr u32 kMemberSpritePalette = 3;
constexpr u32 kMemberChars = 4;
constexpr u32 kMemberCells = 5;
constexpr u32 kMemberAnims = 6;
// Indexed by resource type: one slot each for the first four, none for the multi-cell types, which
// the sprites leave at -1.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };
constexpr u32 kSprites = UNDERGROUND_RADAR_PLAYERS + UNDERGROUND_RADAR_OBJECTS;
constexpr u16 kNoTile = 0xFFFF;
constexpr u32 kOwnAnimation = 1;
constexpr u32 kObjectAnimation = 2;
// The area covered is 448 by 416 tiles starting at tile (32, 64). It is squeezed into a picture of
// 138 by 128 pixels at (60, 9), about 3.25 tiles to a pixel both ways.
constexpr s32 kAreaLeft = 32;
constexpr s32 kAreaTop = 64;
constexpr s32 kPictureLeft = 60;
constexpr s32 kPictureTop = 9;
constexpr s32 kPictureWidth = 138;
constexpr s32 kPictureHeight = 128;
constexpr s32 kAreaWidth = 448;
constexpr s32 kAreaHeight = 416;

// The order matters, as Task moves on by adding one. The two wait states have no case of their own
// and just let one run of the task pass.
enum State : u32 {
    STATE_LAYERS,
    STATE_SPRITES,
    STATE_WAIT,
    STATE_SHOW,
    STATE_WAIT_SHOWN,
    STATE_RUNNING,
    STATE_END_REQUESTED,
    STATE_FREE,
    STATE_REMOVE,
};

enum Ticker : u32 {
    TICKER_NEXT,
    TICKER_PRINTING,
    TICKER_SCROLL,
};

// The size test keeps empty and tiny members away from the loaders, and guarantees Compression a
// first byte to read. The archive must be known to exist before its member count is asked for.
bool Readable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// Tells packed from plain data by the first byte, 0x10 being the type byte of LZ77 data for the
// console's BIOS. The member must have passed Readable.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void InitLayer(BgConfig *config, u32 layer, u8 screenBase, u8 charBase, u8 priority)
{
    BgTemplate t {};
    // 32 by 32 map entries of two bytes each.
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = priority;
    Bg_InitLayer(config, layer, &t, BG_TYPE_TEXT);
    // Stays hidden until STATE_SHOW, so half-loaded graphics are not seen.
    Bg_ToggleLayer(layer, 0);
}

void SetUpLayers(UndergroundRadar *radar)
{
    BgConfig *config = radar->bgConfig;
    if (config == nullptr) {
        return;
    }
    // Black while the layers are made, then the screen at full brightness
    // (this also ends the trip's darkening of the lower screen).
    BlendFade_SetLevel(kBlack, kAllPlanes, BLEND_FADE_SUB);
    // The field's buffers on these layers go first, because InitLayer sets the same layers up
    // again.
    Bg_FreeTilemapBuffer(config, kLayerBg0);
    Bg_FreeTilemapBuffer(config, kLayerBg1);
    // A lower priority number is drawn in front: the ticker's BG3 (0) covers the map on BG0 (1),
    // which covers BG1 (2).
    InitLayer(config, kLayerBg0, 14, 1, 1);
    InitLayer(config, kLayerBg1, 15, 1, 2);
    InitLayer(config, kLayerBg3, 13, 0, 0);
    Bg_ClearTilemap(config, kLayerBg3);
    if (Readable(kMemberPalette)) {
        Graphics_LoadPalette(kArchive, kMemberPalette, GRAPHICS_PALETTE_SUB_BG, 0, 64, radar->heapId);
    }
    if (Readable(kMemberTiles)) {
        Graphics_LoadBgTiles(kArchive, kMemberTiles, config, kLayerBg0, 0, 0x1400, Compression(kMemberTiles),
            radar->heapId);
    }
    if (Readable(kMemberTilemap)) {
        Graphics_LoadBgTilemap(kArchive, kMemberTilemap, config, kLayerBg0, 0, 0x600, Compression(kMemberTilemap),
            radar->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kFontPaletteAOffset, radar->heapId);
        Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, kFontPaletteBOffset, radar->heapId);
    }
    // The array and the window can fail separately, so users of the window test both the pointer
    // and Window_IsInUse.
    radar->window = Window_NewArray(radar->heapId, 1);
    if (radar->window != nullptr) {
        Window_Add(config, radar->window, kLayerBg3, kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight,
            kTextPalette, kWindowBaseTile);
        if (Window_IsInUse(radar->window)) {
            Window_FillColor(radar->window, 0);
            Window_PutAndCopy(radar->window);
        }
    }
    BlendFade_SetLevel(0, kAllPlanes, BLEND_FADE_SUB);
    // Set only here, after the early return for a missing config, so FreeAll releases layer
    // buffers only when this function made them.
    radar->layersMade = 1;
}

// Checks the files the sprite setup needs before anything is allocated, the default animation file
// included.
bool SpritesReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { kMemberChars, kMemberSpritePalette, kMemberCells, kMemberAnims }) {
        if (!Readable(member)) {
            return false;
        }
    }
    return true;
}

// Takes sprites down before their manager, and the manager before its system. Pointers are cleared
// on the way, so it can run after a failed MakeSprites and again from FreeAll.
void FreeSprites(UndergroundRadar *radar)
{
    // The loop variable is a reference to the pointer, so clearing it empties the array's entry
    // and not a copy.
    for (SpriteHandle *&sprite : radar->sprites) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
            sprite = nullptr;
        }
    }
    if (radar->spriteSystem == nullptr) {
        return;
    }
    if (radar->spriteManager != nullptr) {
        SpriteSystem_FreeManager(radar->spriteSystem, radar->spriteManager);
        radar->spriteManager = nullptr;
    }
    SpriteSystem_Free(radar->spriteSystem);
    radar->spriteSystem = nullptr;
}

// Builds the sprite system, its resources and one hidden sprite per marker. A failed resource step
// undoes it all and the radar runs without markers; a single failed sprite only leaves its entry
// null.
void MakeSprites(UndergroundRadar *radar)
{
    if (radar->bgConfig == nullptr || !SpritesReadable()) {
        return;
    }
    radar->spriteSystem = SpriteSystem_New(radar->heapId);
    if (radar->spriteSystem == nullptr) {
        return;
    }
    // The field owns the OAM and the transfer managers.
    radar->spriteSystem->ownsOam = 0;
    radar->spriteSystem->ownsTransfers = 0;
    radar->spriteManager = SpriteSystem_NewManager(radar->spriteSystem);
    SpriteSystem *system = radar->spriteSystem;
    SpriteManager *manager = radar->spriteManager;
    // The chain stops at the first failure. LoadPalette reports failure with a negative number,
    // unlike its neighbours, hence the comparison with 0.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, kSprites) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, kArchive, kMemberChars, Compression(kMemberChars),
            SPRITE_SCREEN_SUB, kSpriteSet)
        || SpriteSystem_LoadPalette(system, manager, kArchive, kMemberSpritePalette,
               Compression(kMemberSpritePalette), 2, SPRITE_SCREEN_SUB, kSpriteSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, kArchive, kMemberCells, Compression(kMemberCells), kSpriteSet)
        || !SpriteSystem_LoadCellAnimBank(system, manager, kArchive, kMemberAnims, Compression(kMemberAnims),
            kSpriteSet)) {
        FreeSprites(radar);
        return;
    }
    // One screen height of 192 lines, in fixed point.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 192 * FX_ONE);
    for (u32 i = 0; i < kSprites; i++) {
        SpriteHandleTemplate t {};
        t.x = 32;
        t.y = 96;
        t.screen = SPRITE_SCREEN_SUB;
        for (s32 &id : t.resourceIds) {
            id = kSpriteSet;
        }
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        // A handle without a sprite inside is of no use, so it is deleted and treated like a
        // failed add.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle == nullptr) {
            continue;
        }
        // Index 0 is the own player, the following ones are the other players, and objects start
        // at UNDERGROUND_RADAR_PLAYERS.
        const u32 animation = i == 0 ? kOwnAnimation : i < UNDERGROUND_RADAR_PLAYERS ? 0 : kObjectAnimation;
        SpriteHandle_SetAutoAnimate(handle, 1);
        if (animation < SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, animation);
        }
        SpriteHandle_SetDrawFlag(handle, 0);
        radar->sprites[i] = handle;
    }
}

// Takes a position relative to the area's corner, not a world tile. A hidden marker keeps its old
// pixel position.
void PlaceSprite(UndergroundRadar *radar, u32 index, s32 mx, s32 mz, bool shown)
{
    SpriteHandle *sprite = radar->sprites[index];
    if (sprite == nullptr) {
        return;
    }
    if (shown) {
        s32 px = 0;
        s32 py = 0;
        UndergroundRadar_MarkerPixel(mx, mz, &px, &py);
        SpriteHandle_SetPosition(sprite, static_cast<s16>(px), static_cast<s16>(py));
    }
    SpriteHandle_SetDrawFlag(sprite, shown ? 1 : 0);
}

// Fills the position arrays with the own player in entry 0, since sprite 0 carries the own
// animation.
void ReadPlayerPositions(UndergroundRadar *radar)
{
    for (u32 i = 0; i < UNDERGROUND_RADAR_PLAYERS; i++) {
        radar->positionX[i] = UndergroundPlayers_GetX(i);
        radar->positionZ[i] = UndergroundPlayers_GetZ(i);
    }
    const UndergroundLinkOps &link = UndergroundLink_Get();
    const u32 own = link.ownId();
    // The bound on the own id is tested before it is used as an index. With own id 3, entries 0
    // and 3 change places; with id 0 the swap changes nothing.
    if (link.isLinkActive() != 0 && own < UNDERGROUND_RADAR_PLAYERS && link.isConnected(own) != 0) {
        std::swap(radar->positionX[0], radar->positionX[own]);
        std::swap(radar->positionZ[0], radar->positionZ[own]);
        return;
    }
    // Without a link the own position comes from the field's avatar and replaces entry 0; kNoTile
    // stands in when there is no avatar tile.
    s32 x = kNoTile;
    s32 z = kNoTile;
    s32 facing = 0;
    if (!UndergroundField_GetAvatarTile(radar->fieldSystem, &x, &z, &facing)) {
        x = z = kNoTile;
    }
    radar->positionX[0] = x;
    radar->positionZ[0] = z;
}

void PlacePlayers(UndergroundRadar *radar)
{
    for (u32 i = 0; i < UNDERGROUND_RADAR_PLAYERS; i++) {
        UndergroundRadarMarker &marker = radar->players[i];
        const s32 x = radar->positionX[i];
        const s32 z = radar->positionZ[i];
        if (Underground_IsOutsideInterior(x, z) == 0) {
            // Seen inside the area, so the marker moves and its countdown restarts. Tile (256,
            // 272) is stored as (224, 208).
            marker = { x - kAreaLeft, z - kAreaTop, UNDERGROUND_RADAR_SEEN_FRAMES };
        } else if (marker.countdown > 0) {
            // Out of sight, the marker stays at its last place and is drawn for
            // UNDERGROUND_RADAR_SEEN_FRAMES - 1 more runs before it disappears.
            --marker.countdown;
        }
        PlaceSprite(radar, i, marker.x, marker.z, marker.countdown > 0);
    }
}

// Follows the visit's radar points. The point's kind doubles as the animation number, and kind 0
// means not drawn.
void PlaceObjects(UndergroundRadar *radar)
{
    for (u32 i = 0; i < UNDERGROUND_RADAR_OBJECTS; i++) {
        UndergroundRadarObject &object = radar->objects[i];
        const s32 x = UndergroundVisit_GetRadarPointX(i);
        const s32 z = UndergroundVisit_GetRadarPointZ(i);
        if (Underground_IsOutsideInterior(x, z) != 0) {
            object.x = object.z = object.animation = 0;
        } else {
            object.x = x - kAreaLeft;
            object.z = z - kAreaTop;
            object.animation = static_cast<s32>(UndergroundVisit_GetRadarPointKind(i));
        }
        SpriteHandle *sprite = radar->sprites[UNDERGROUND_RADAR_PLAYERS + i];
        // An x of 0 marks an entry without a point.
        if (object.x == 0) {
            if (sprite != nullptr) {
                SpriteHandle_SetDrawFlag(sprite, 0);
            }
        } else if (sprite != nullptr) {
            s32 px = 0;
            s32 py = 0;
            UndergroundRadar_MarkerPixel(object.x, object.z, &px, &py);
            SpriteHandle_SetPosition(sprite, static_cast<s16>(px), static_cast<s16>(py));
            // Animation and draw flag are touched only when the kind changes, so a running
            // animation is not restarted on each run. A point of kind 2 that vanishes sets
            // previous to 0, so its return counts as a change and shows the sprite again.
            if (object.animation != object.previous) {
                if (object.animation != 0 && static_cast<u32>(object.animation) < SpriteHandle_GetAnimationCount(sprite)) {
                    SpriteHandle_SetAnimation(sprite, static_cast<u32>(object.animation));
                }
                SpriteHandle_SetDrawFlag(sprite, object.animation != 0 ? 1 : 0);
            }
        }
        object.previous = object.animation;
    }
}

// No printer counts as done, so a line that could not be printed does not hold up the ticker or
// the shutdown.
bool PrinterDone(const UndergroundRadar *radar)
{
    return radar->printerId == kNoPrinter || TextPrinter_IsActive(static_cast<u8>(radar->printerId)) == 0;
}

// Moves waiting texts into the log, then advances one line through next, printing and scroll.
// Needs a log that was made, as the staging string belongs to it.
void RunTicker(UndergroundRadar *radar)
{
    while (UndergroundVisit_PollTickerText(radar->log.staging) != 0) {
        NewsLog_Add(&radar->log, radar->log.staging);
    }
    switch (radar->tickerState) {
    case TICKER_NEXT:
        if (const String *line = NewsLog_Next(&radar->log)) {
            // Cleared first, so that without a window or font the line is passed over on the next
            // run instead of waiting for an old printer.
            radar->printerId = kNoPrinter;
            if (radar->window != nullptr && Window_IsInUse(radar->window) && Font_IsLoaded(kFont)) {
                radar->printerId = TextPrinter_Add(radar->window, kFont, line, 0, kLineY, 1, nullptr);
            }
            radar->tickerState = TICKER_PRINTING;
        }
        break;
    case TICKER_PRINTING:
        if (PrinterDone(radar)) {
            radar->tickerState = TICKER_SCROLL;
            radar->scrollStep = 0;
        }
        break;
    default:
        // The scroll waits for another line, so the latest news stays readable until something
        // replaces it.
        if (NewsLog_IsEmpty(&radar->log) != 0) {
            break;
        }
        if (radar->window != nullptr && Window_IsInUse(radar->window)) {
            Window_Scroll(radar->window, kScrollUp, kScrollPixels, 0);
            Window_ScheduleCopyToVram(radar->window);
        }
        if (++radar->scrollStep >= kScrollSteps) {
            radar->tickerState = TICKER_NEXT;
        }
        break;
    }
}

// The window is cleared and removed while its layer's tilemap buffer still exists; the buffers go
// after it.
void FreeAll(UndergroundRadar *radar)
{
    FreeSprites(radar);
    if (radar->window != nullptr) {
        if (Window_IsInUse(radar->window)) {
            Window_ClearAndCopyToVram(radar->window);
            Window_Remove(radar->window);
        }
        Window_FreeArray(radar->window, 1);
        radar->window = nullptr;
    }
    if (radar->layersMade != 0 && radar->bgConfig != nullptr) {
        for (u32 layer : { kLayerBg3, kLayerBg0, kLayerBg1 }) {
            Bg_FreeTilemapBuffer(radar->bgConfig, layer);
        }
    }
    if (radar->logMade != 0) {
        NewsLog_Free(&radar->log);
        radar->logMade = 0;
    }
}

// Runs one state per call. A break reaches the increment at the end and moves on, while a return
// keeps the current state.
void Task(SysTask *task, void *data)
{
    auto *radar = static_cast<UndergroundRadar *>(data);
    switch (radar->state) {
    case STATE_LAYERS:
        SetUpLayers(radar);
        // Needed before PrinterDone is ever asked, because 0 would be taken for a real printer's
        // id.
        radar->printerId = kNoPrinter;
        radar->logMade = static_cast<u8>(NewsLog_Init(&radar->log, radar->heapId));
        break;
    case STATE_SPRITES:
        MakeSprites(radar);
        if (radar->bgConfig != nullptr) {
            Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
        }
        break;
    case STATE_SHOW:
        if (radar->bgConfig != nullptr) {
            Display_ShowSubLayers(DISPLAY_LAYER_BG3 | DISPLAY_LAYER_BG0, 1);
            Display_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG1, 0);
        }
        break;
    case STATE_RUNNING:
        ReadPlayerPositions(radar);
        PlacePlayers(radar);
        PlaceObjects(radar);
        if (radar->logMade != 0) {
            RunTicker(radar);
        }
        if (radar->spriteManager != nullptr) {
            SpriteSystem_UpdateSprites(radar->spriteManager);
        }
        return;
    case STATE_END_REQUESTED:
        // The printer still writes into the window, so nothing is freed until it ends. The ticker
        // no longer runs here, so no new line can start.
        if (!PrinterDone(radar)) {
            return;
        }
        break;
    case STATE_FREE:
        FreeAll(radar);
        break;
    case STATE_REMOVE:
        // The field's pointer is cleared only if it still names this radar, so another one
        // registered meanwhile is kept.
        if (UndergroundField_GetRadar(radar->fieldSystem) == radar) {
            UndergroundField_SetRadar(radar->fieldSystem, nullptr);
        }
        // The radar lives in the task's data, so the function must return without touching it
        // again, even for the state increment.
        SysTask_RemoveWithData(task);
        return;
    default:
        break;
    }
    radar->state++;
}

} // namespace

// Creates the task with the radar as its data, and returns null if that fails. Only three fields
// are set here; the others, state included, are expected to start at zero. The layers and sprites
// follow in later runs of the task.
UndergroundRadar *UndergroundRadar_New(FieldSystem *fieldSystem)
{
    const u32 heapId = Heap_Exists(kRadarHeap) ? kRadarHeap : HEAP_ID_SYSTEM;
    SysTask *task = SysTask_CreateWithData(Task, sizeof(UndergroundRadar), UNDERGROUND_RADAR_TASK_PRIORITY, heapId);
    if (task == nullptr) {
        return nullptr;
    }
    auto *radar = static_cast<UndergroundRadar *>(SysTask_GetData(task));
    radar->fieldSystem = fieldSystem;
    radar->bgConfig = UndergroundField_GetBgConfig(fieldSystem);
    radar->heapId = heapId;
    return radar;
}

// Works only from STATE_RUNNING: a null radar, a request during setup or a repeated one changes
// nothing.
void UndergroundRadar_RequestEnd(UndergroundRadar *radar)
{
    if (radar != nullptr && radar->state == STATE_RUNNING) {
        radar->state = STATE_END_REQUESTED;
    }
}

// Scales an area position to a screen pixel, multiplying before dividing to keep precision.
// Position (224, 208) gives 224 * 138 / 448 + 60 = 129 and 208 * 128 / 416 + 9 = 73.
void UndergroundRadar_MarkerPixel(s32 mx, s32 mz, s32 *px, s32 *py)
{
    *px = mx * kPictureWidth / kAreaWidth + kPictureLeft;
    *py = mz * kPictureHeight / kAreaHeight + kPictureTop;
}

// Turns a touch into a world tile, and leaves the outputs alone when it misses the picture. The
// added 1 makes up for the rounding down, so the tile's marker lands on the touched pixel. Touch
// (129, 73) gives tile (257, 273), stored as (225, 209), which MarkerPixel draws at (129, 73)
// again.
bool UndergroundRadar_TouchToTile(u16 touchX, u16 touchY, u16 *x, u16 *z)
{
    const s32 dx = touchX - kPictureLeft;
    const s32 dy = touchY - kPictureTop;
    if (dx < 0 || dy < 0 || dx >= kPictureWidth || dy >= kPictureHeight) {
        return false;
    }
    *x = static_cast<u16>(dx * kAreaWidth / kPictureWidth + kAreaLeft + 1);
    *z = static_cast<u16>(dy * kAreaHeight / kPictureHeight + kAreaTop + 1);
    return true;
}
