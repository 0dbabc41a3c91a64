// The friend roster's frame: its heap and data block, the display shared
// by every screen, the screen-switching loop with its four idle frames,
// and the freeing and rebuilding of the graphics around the naming and
// code keypad applications.
#include "game/online/roster/roster_internal.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "fs/fs_file.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

namespace {

constexpr u32 kHeap = FRIEND_ROSTER_HEAP_ID;
constexpr u32 kParentHeap = 3;
constexpr u32 kArchive = FRIEND_ROSTER_ARCHIVE;
constexpr u32 kTitleColours = 15u << 16 | 2u << 8 | 0u;
constexpr u8 kMainLayer1 = 1;
// Layer 1's tiles are shared out by hand: the plain frame starts at 1, the message box at 10 and
// the title window at 40, where its 24 x 3 = 72 tiles run to 111. Another window on this layer
// needs a base tile clear of these.
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 8;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 9;
// Palette 7 lies just past the 224 bytes (seven palettes of 32) that LoadLayerGraphics writes, so
// the font's colours survive that load.
constexpr u8 kTextPalette = 7;

FriendRosterWork *sRunning = nullptr;
// Held as a pointer, so the registered table must outlive its use. The detail screen tests both
// the table and the function it wants for null.
const FriendRosterFieldCalls *sFieldCalls = nullptr;

constexpr s32 kSpriteResourceId = 100;
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 30, 0, 126, 0, 30 } };
const SpriteCharTemplate kChars { 64, 81'920, 0, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 64, 64, 64, 64, 0, 0 };

const VramBankTemplate kBanks = { 3, 0, 4, 0, 0x30, 0, 0x100, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// A 32 x 32 map of two-byte entries takes 0x800 bytes and a 64 x 32 map 0x1000. Layers 2 and 3 are
// wide because the detail pages slide in from the hidden half. RosterPiece_Copy has that width
// written in as well, so the two must change together. RosterDisplay_Free walks this table to free
// the tilemap buffers.
constexpr BgTextLayer kLayers[] = {
    { 0, 0x800, BG_SCREEN_SIZE_32x32, 0x18, 0, 3 },
    { 1, 0x800, BG_SCREEN_SIZE_32x32, 0x19, 1, 0 },
    { 2, 0x1000, BG_SCREEN_SIZE_64x32, 0x1A, 4, 2 },
    { 3, 0x1000, BG_SCREEN_SIZE_64x32, 0x1C, 8, 1 },
    { 4, 0x800, BG_SCREEN_SIZE_32x32, 0x18, 0, 0 },
};

bool HasMember(u32 member)
{
    return Archive_HasMemberById(kArchive, member, 1);
}

void InitLayers(BgConfig *bg)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
}

void LoadLayerGraphics(BgConfig *bg)
{
    if (HasMember(0)) {
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 224, kHeap);
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_SUB_BG, 0, 160, kHeap);
    }
    // Layers 0 and 2 share the tiles of member 18. Layer 2 gets its tilemap later, from the detail
    // pages' pieces. A member absent from the archive is passed over and the rest still load.
    const struct {
        u32 member;
        u32 layer;
        bool tilemap;
    } loads[] = { { 18, 0, false }, { 18, 2, false }, { 13, 4, false }, { 12, 0, true }, { 14, 4, true } };
    for (const auto &load : loads) {
        if (!HasMember(load.member)) {
            continue;
        }
        if (load.tilemap) {
            Graphics_LoadBgTilemap(kArchive, load.member, bg, load.layer, 0, 0, 0, kHeap);
        } else {
            Graphics_LoadBgTiles(kArchive, load.member, bg, load.layer, 0, 0, 0, kHeap);
        }
    }
}

void LoadFrames(FriendRosterDisplay *display, const Options *options)
{
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(display->bg, kMainLayer1, kMessageFrameTile, kMessageFramePalette, style,
            kHeap);
        WindowFrame_LoadGraphics(display->bg, kMainLayer1, kFrameTile, kFramePalette, 0, kHeap);
    }
}

// Carries prepared graphics to video memory: scheduled tilemaps first, then queued transfers, then
// the sprite attributes. It reads the display's pointers, so it is installed after the display is
// built and removed before the display is freed.
void VBlank(void *data)
{
    auto *work = static_cast<FriendRosterWork *>(data);
    if (work->display.bg != nullptr) {
        Bg_RunScheduledUpdates(work->display.bg);
    }
    VramTransfer_RunAll();
    if (work->display.spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
}

// The sprites need the default animation and archive 89's four members.
bool SpritesReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { 0u, 15u, 16u, 17u }) {
        if (!HasMember(member)) {
            return false;
        }
    }
    return true;
}

// Builds the sprite system, its manager and the two page arrows. If the members or either object
// are lacking, both pointers end up null, and the other sprite functions take that as the sign to
// do nothing.
void InitSprites(FriendRosterDisplay *display, u32 heapId)
{
    if (!SpritesReadable()) {
        return;
    }
    display->spriteSystem = SpriteSystem_New(heapId);
    if (display->spriteSystem == nullptr) {
        return;
    }
    VramTransfer_Init(16, heapId);
    SpriteSystem_InitRendering(display->spriteSystem, &kRendering, &kChars, 64);
    display->spriteManager = SpriteSystem_NewManager(display->spriteSystem);
    if (display->spriteManager == nullptr) {
        SpriteSystem_Free(display->spriteSystem);
        display->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(display->spriteSystem, display->spriteManager, 64);
    SpriteSystem_InitResources(display->spriteSystem, display->spriteManager, kCapacities);
    SpriteSystem *system = display->spriteSystem;
    SpriteManager *manager = display->spriteManager;
    SpriteSystem_LoadChars(system, manager, kArchive, 15, 0, SPRITE_SCREEN_MAIN, kSpriteResourceId);
    SpriteSystem_LoadPalette(system, manager, kArchive, 0, 0, 5, SPRITE_SCREEN_MAIN, kSpriteResourceId);
    SpriteSystem_LoadCellBank(system, manager, kArchive, 16, 0, kSpriteResourceId);
    SpriteSystem_LoadCellAnimBank(system, manager, kArchive, 17, 0, kSpriteResourceId);
    display->arrows[0] = RosterDisplay_AddSprite(display, 6, 98, 0, 8);
    display->arrows[1] = RosterDisplay_AddSprite(display, 249, 98, 1, 8);
}

// Goes from the inside out: the arrows belong to the manager and the manager to the system, so
// each goes while its owner still exists.
void FreeSprites(FriendRosterDisplay *display)
{
    if (display->spriteSystem == nullptr) {
        return;
    }
    for (SpriteHandle *&arrow : display->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
    }
    SpriteSystem_FreeManager(display->spriteSystem, display->spriteManager);
    SpriteSystem_Free(display->spriteSystem);
    VramTransfer_Free();
    display->spriteSystem = nullptr;
    display->spriteManager = nullptr;
}

// Builds four screens at once, on a display that must already be built. The add screen has no part
// here because it makes its arguments and children when it is entered.
void BuildScreens(FriendRosterWork *work)
{
    FriendRosterContext *context = &work->context;
    RosterMenu_Build(&work->menu, context, &work->display, kHeap);
    RosterList_Build(&work->list, context, &work->display, kHeap);
    RosterDetail_Build(&work->detail, context, &work->display, kHeap);
    RosterOwnCode_Build(&work->ownCode, context, &work->display, kHeap);
}

void FreeScreens(FriendRosterWork *work)
{
    RosterMenu_Free(&work->menu);
    RosterList_Free(&work->list);
    RosterDetail_Free(&work->detail);
    RosterOwnCode_Free(&work->ownCode);
}

using ScreenStep = s32 (*)(FriendRosterWork *work);

s32 MenuStep(FriendRosterWork *work)
{
    return RosterMenu_Main(&work->menu, &work->context, &work->display, kHeap);
}

s32 ListStep(FriendRosterWork *work)
{
    return RosterList_Main(&work->list, &work->context, &work->display, kHeap);
}

s32 OwnCodeStep(FriendRosterWork *work)
{
    return RosterOwnCode_Main(&work->ownCode, &work->context, &work->display, kHeap);
}

s32 DetailStep(FriendRosterWork *work)
{
    return RosterDetail_Main(&work->detail, &work->context, &work->display, kHeap);
}

// Indexed by work->screen, so the order must match the ROSTER_SCREEN values. RosterAdd_Main needs
// no wrapper: it takes the whole work block, through which it frees and rebuilds the graphics.
constexpr ScreenStep kScreens[] = { MenuStep, ListStep, RosterAdd_Main, OwnCodeStep, DetailStep };

s32 FriendRosterApp_Init(Process *process, u32 *)
{
    Heap_Create(kParentHeap, kHeap, FRIEND_ROSTER_HEAP_SIZE);
    auto *work = static_cast<FriendRosterWork *>(Process_AllocData(process, sizeof(FriendRosterWork), kHeap));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->context.save = static_cast<SaveData *>(Process_GetArgs(process));
    work->context.enteredName = String_New(ROSTER_STRING_LENGTH, kHeap);
    work->context.enteredCode = String_New(ROSTER_STRING_LENGTH, kHeap);
    RosterDisplay_Build(&work->display, work->context.save, kHeap);
    BuildScreens(work);
    // Comes after both build steps, since the next vertical blank may already run the callback.
    VBlank_SetCallback(VBlank, work);
    HBlank_ClearCallback();
    sRunning = work;
    return 1;
}

// Runs one step of the current screen per frame. A step returns 1 when its screen is finished,
// having left the successor in context.nextScreen and the state it starts in in context.nextState.
s32 FriendRosterApp_Main(Process *process, u32 *)
{
    auto *work = static_cast<FriendRosterWork *>(Process_GetData(process));
    if (work == nullptr || work->screen >= ROSTER_SCREEN_EXIT) {
        return 1;
    }
    if (work->subState == 0) {
        if (kScreens[work->screen](work) == 1) {
            // The clamp keeps a stray screen number from indexing past kScreens: a value above
            // ROSTER_SCREEN_EXIT becomes the exit.
            work->screen = std::min<u32>(work->context.nextScreen, ROSTER_SCREEN_EXIT);
            work->context.state = work->context.nextState;
            // From a pause of 4 the counter reads 3, 2, 1 and 0 on the next four frames. The
            // fourth sets subState back to 0, and the new screen's first step runs on the frame
            // after it.
            work->pause = ROSTER_SCREEN_PAUSE;
            work->subState = 1;
            if (work->screen == ROSTER_SCREEN_EXIT) {
                return 1;
            }
        }
    } else if (--work->pause <= 0) {
        work->subState = 0;
    }
    RosterDisplay_UpdateSprites(&work->display);
    return 0;
}

// The callback goes first, so that it can't touch freed memory, then the child, the screens, the
// display they draw on and the work block. The heap goes last because the blocks freed before it
// were allocated there.
s32 FriendRosterApp_Exit(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    auto *work = static_cast<FriendRosterWork *>(Process_GetData(process));
    if (work != nullptr) {
        // A child still running ends with the application.
        RosterAdd_Free(&work->add);
        FreeScreens(work);
        // If the roster ends while a child runs, the graphics are already freed; built is then
        // false and this returns at once.
        RosterDisplay_Free(&work->display);
        String_Free(work->context.enteredName);
        String_Free(work->context.enteredCode);
        if (sRunning == work) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FriendRosterApp = { FriendRosterApp_Init, FriendRosterApp_Main, FriendRosterApp_Exit, -1 };

void FriendRosterApp_RegisterFieldCalls(const FriendRosterFieldCalls *calls)
{
    sFieldCalls = calls;
}

const FriendRosterFieldCalls *FriendRosterApp_GetFieldCalls()
{
    return sFieldCalls;
}

FriendRosterWork *FriendRosterApp_GetRunning()
{
    return sRunning;
}

FriendRoster *RosterContext_GetRoster(const FriendRosterContext *context)
{
    return context->save != nullptr ? SaveData_GetFriendRoster(context->save) : nullptr;
}

// Packs the used roster slots, in slot order, to the front of valid. Friends in slots 0, 2 and 5
// give valid = 0, 2, 5 and validCount = 3. context.selected counts along this list and not along
// the roster, so it may point to another friend after a rebuild.
void FriendRosterContext_BuildValidList(FriendRosterContext *context)
{
    context->validCount = 0;
    std::memset(context->valid, 0, sizeof context->valid);
    const FriendRoster *roster = RosterContext_GetRoster(context);
    for (u32 slot = 0; slot < FRIEND_ROSTER_SIZE; slot++) {
        if (FriendRoster_IsFriendValid(roster, slot)) {
            context->valid[context->validCount++] = static_cast<u8>(slot);
        }
    }
}

// Turns a list position into a roster slot. With valid = 0, 2, 5, position 1 gives slot 2, and
// position 3 gives FRIEND_ROSTER_SIZE, which stands for no slot.
u32 FriendRosterContext_GetSlot(const FriendRosterContext *context, u32 n)
{
    return n < context->validCount && n < FRIEND_ROSTER_SIZE ? context->valid[n] : FRIEND_ROSTER_SIZE;
}

// Gives up the screens and the display before a child application starts. The callback goes first,
// as it reads the display. The context, with the entered strings and the selection, is untouched.
void FriendRosterApp_FreeGraphics(FriendRosterWork *work)
{
    VBlank_SetCallback(nullptr, nullptr);
    FreeScreens(work);
    RosterDisplay_Free(&work->display);
}

// Reverses FriendRosterApp_FreeGraphics step by step: the callback returns last, when the display
// is whole again.
void FriendRosterApp_RebuildGraphics(FriendRosterWork *work)
{
    RosterDisplay_Build(&work->display, work->context.save, kHeap);
    BuildScreens(work);
    VBlank_SetCallback(VBlank, work);
}

// Reads a tilemap member into a piece. The piece owns the file's memory and entries points into
// it. A loaded piece must be freed before it is loaded again, as its pointer is cleared here.
// Failure leaves an empty piece, which RosterPiece_Copy ignores.
void RosterPiece_Load(RosterPiece *piece, u32 member, u32 heapId)
{
    *piece = {};
    if (!HasMember(member)) {
        return;
    }
    ScreenBlock *screen = nullptr;
    piece->file = Graphics_GetScreenData(kArchive, member, 0, &screen, heapId);
    if (piece->file == nullptr || screen == nullptr) {
        RosterPiece_Free(piece);
        return;
    }
    // Only the rows the entries fill count, so a short member reads nothing
    // past its end.
    const u32 width = screen->width / 8;
    // The screen's sizes are in pixels and its data in bytes, two to an entry. A 256 x 192 screen
    // with 1,536 bytes has 768 entries and 32 x 24 tiles; with 1,024 bytes it has 512 entries, and
    // the height is cut to 16 rows.
    const u32 entries = screen->size / 2;
    piece->width = width;
    piece->height = width != 0 ? std::min<u32>(screen->height / 8, entries / width) : 0;
    piece->entries = screen->entries;
}

void RosterPiece_Free(RosterPiece *piece)
{
    if (piece->file != nullptr) {
        Heap_Free(piece->file);
    }
    *piece = {};
}

// Copies a block from (sx, sy) in the piece to (x, y) on a layer, all in tiles. The change goes
// into the tilemap buffer and shows once the V-blank callback runs the scheduled copy.
void RosterPiece_Copy(const RosterPiece *piece, BgConfig *bg, u32 layer, u32 sx, u32 sy, u32 width, u32 height,
    u32 x, u32 y)
{
    if (piece->entries == nullptr || bg == nullptr) {
        return;
    }
    u16 *map = static_cast<u16 *>(Bg_GetTilemapBuffer(bg, layer));
    if (map == nullptr) {
        return;
    }
    const u32 mapWidth = layer == 2 || layer == 3 ? 64 : 32;
    for (u32 row = 0; row < height; row++) {
        for (u32 col = 0; col < width; col++) {
            const u32 px = sx + col;
            const u32 py = sy + row;
            const u32 tx = x + col;
            const u32 ty = y + row;
            // Clips tile by tile, so a block hanging over the edge of the piece or the map is
            // copied in part, and the places it misses keep their old entries.
            if (px >= piece->width || py >= piece->height || tx >= mapWidth || ty >= 32) {
                continue;
            }
            // Layers 64 tiles wide hold two 32 x 32 screens side by side.
            const u32 index = tx < 32 ? ty * 32 + tx : 32 * 32 + ty * 32 + (tx - 32);
            // On a wide layer, column 33 of row 2 lands at 1,024 + 64 + 1 = 1,089, the second
            // entry of that row in the right-hand screen.
            map[index] = piece->entries[py * piece->width + px];
        }
    }
    Bg_ScheduleTilemapCopy(bg, layer);
}

void RosterPiece_Put(const RosterPiece *piece, BgConfig *bg, u32 layer, u32 x, u32 y)
{
    RosterPiece_Copy(piece, bg, layer, 0, 0, piece->width, piece->height, x, y);
}

// Sets up what the screens share. An earlier display must have been freed, since its pointers are
// cleared at the start. Windows come after the layers they sit on.
void RosterDisplay_Build(FriendRosterDisplay *display, SaveData *save, u32 heapId)
{
    *display = {};
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    display->bg = Bg_NewConfig(heapId);
    InitLayers(display->bg);
    LoadLayerGraphics(display->bg);
    for (u32 layer : { 0u, 4u }) {
        Bg_ScheduleTilemapCopy(display->bg, layer);
    }
    display->words = StringTemplate_New(heapId);
    display->loader = Archive_Exists(ARCHIVE_ID_MESSAGES)
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, FRIEND_ROSTER_MESSAGE_BANK, heapId)
        : nullptr;
    LoadFrames(display, save != nullptr ? SaveData_GetOptions(save) : nullptr);
    Window_Init(&display->title);
    Window_Add(display->bg, &display->title, kMainLayer1, 1, 0, 24, 3, kTextPalette, 40);
    display->titlePrinter = ROSTER_NO_PRINTER;
    display->format = String_New(ROSTER_STRING_LENGTH, heapId);
    display->text = String_New(ROSTER_STRING_LENGTH, heapId);
    InitSprites(display, heapId);
    RosterPiece_Load(&display->pageBackground, 2, heapId);
    RosterPiece_Load(&display->pieces, 3, heapId);
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    display->built = true;
}

// Does nothing unless RosterDisplay_Build has run to its end, and clears built with the rest, so a
// second call has no effect. The title goes while its window and background still exist, and the
// tilemap buffers before their configuration.
void RosterDisplay_Free(FriendRosterDisplay *display)
{
    if (!display->built) {
        return;
    }
    RosterDisplay_ClearTitle(display);
    FreeSprites(display);
    RosterPiece_Free(&display->pageBackground);
    RosterPiece_Free(&display->pieces);
    if (Window_IsInUse(&display->title)) {
        Window_Remove(&display->title);
    }
    String_Free(display->format);
    String_Free(display->text);
    if (display->loader != nullptr) {
        MessageLoader_Free(display->loader);
    }
    StringTemplate_Free(display->words);
    for (const BgTextLayer &row : kLayers) {
        Bg_FreeTilemapBuffer(display->bg, row.layer);
    }
    Heap_Free(display->bg);
    *display = {};
}

// Expands a message into out, using the template slots the caller has filled beforehand.
// display->format is the scratch text for the raw message, so out must be another string. Without
// a message archive there is no loader, and out is left empty.
void RosterDisplay_Format(FriendRosterDisplay *display, u32 message, String *out)
{
    String_Clear(out);
    if (display->loader == nullptr) {
        return;
    }
    MessageLoader_GetString(display->loader, message, display->format);
    StringTemplate_Format(display->words, out, display->format);
}

void RosterDisplay_PrintTitle(FriendRosterDisplay *display, u32 message)
{
    // The last title may still be printing, and its printer would go on drawing into the same
    // window.
    if (display->titlePrinter != ROSTER_NO_PRINTER && TextPrinter_IsActive(display->titlePrinter)) {
        TextPrinter_Remove(display->titlePrinter);
    }
    Window_FillColor(&display->title, 0);
    RosterDisplay_Format(display, message, display->text);
    display->titlePrinter = TextPrinter_AddWithColors(&display->title, 1, display->text, 0, 4, 2, kTitleColours,
        nullptr);
    Window_PutAndCopy(&display->title);
}

void RosterDisplay_ClearTitle(FriendRosterDisplay *display)
{
    if (display->titlePrinter != ROSTER_NO_PRINTER && TextPrinter_IsActive(display->titlePrinter)) {
        TextPrinter_Remove(display->titlePrinter);
    }
    display->titlePrinter = ROSTER_NO_PRINTER;
    if (Window_IsInUse(&display->title)) {
        Window_ClearAndCopyToVram(&display->title);
    }
}

// Records the choice in arrowsShown even when there are no sprites. The detail screen stops the
// animation during a slide and then restores it from this flag.
void RosterDisplay_ShowArrows(FriendRosterDisplay *display, bool shown)
{
    display->arrowsShown = shown;
    for (SpriteHandle *arrow : display->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_SetDrawFlag(arrow, shown ? 1 : 0);
        }
    }
    RosterDisplay_AnimateArrows(display, shown);
}

void RosterDisplay_AnimateArrows(FriendRosterDisplay *display, bool on)
{
    display->arrowsAnimating = on;
    for (SpriteHandle *arrow : display->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_SetAutoAnimate(arrow, on ? 1 : 0);
        }
    }
}

// Adds a sprite to the main screen from the shared resources, hidden until its draw flag is set.
// Returns null when there is no sprite system or no sprite could be made.
SpriteHandle *RosterDisplay_AddSprite(FriendRosterDisplay *display, s16 x, s16 y, u32 sequence, u32 priority)
{
    if (display->spriteSystem == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = static_cast<u16>(sequence);
    t.priority = static_cast<s32>(priority);
    t.screen = SPRITE_SCREEN_MAIN;
    for (s32 &id : t.resourceIds) {
        id = kSpriteResourceId;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(display->spriteSystem, display->spriteManager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // A member with fewer sequences than asked shows its first.
        if (sequence >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

void RosterDisplay_UpdateSprites(FriendRosterDisplay *display)
{
    if (display->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(display->spriteManager);
    }
}

// Splits a friend code into three groups of four digits for slots 1 to 3, leaving slot 0 alone.
// 123456789012 gives 1234, 5678 and 9012; leading zeros are kept, so the code 5 shows as 0000,
// 0000 and 0005.
void RosterDisplay_SetCodeSlots(FriendRosterDisplay *display, u64 code)
{
    const u32 groups[3] = {
        static_cast<u32>(code / 100'000'000 % 10'000),
        static_cast<u32>(code / 10'000 % 10'000),
        static_cast<u32>(code % 10'000),
    };
    for (u32 i = 0; i < 3; i++) {
        StringTemplate_SetNumber(display->words, i + 1, static_cast<s32>(groups[i]), 4, NUMBER_FILL_ZEROS, 1);
    }
}

// Goes through display->format, whose earlier contents are lost. A null name gives an empty text.
void RosterDisplay_SetNameSlot(FriendRosterDisplay *display, u32 slot, const u16 *chars)
{
    // Saved names hold 8 characters and need not end in a terminator.
    String_Clear(display->format);
    if (chars != nullptr) {
        String_CopyCharsN(display->format, chars, FRIEND_NAME_LENGTH);
    }
    StringTemplate_SetSlot(display->words, slot, display->format, nullptr);
}

void RosterDisplay_SetPlayerNameSlot(FriendRosterDisplay *display, SaveData *save)
{
    if (save != nullptr) {
        StringTemplate_SetPlayerName(display->words, 0, SaveData_GetTrainerInfo(save));
    }
}
