// Facility B's screen on the displays: the layers of archive 150, the ten
// windows and their texts (banks 364 and 412), the sprites of archive 151
// and the creature pictures on the 3D layer. Each frame the display is
// brought in line with the screen's model (balls, cursors, panel sprites,
// pictures, windows, layer pictures); only what changed is redrawn. Any
// missing member leaves its part undrawn, logged once for the screen's
// run (not again at each reload), and the screen runs. While linked the
// wireless icon shows, its characters and palettes kept free.
#include "game/facilities/b/facility_b_screen_internal.h"

#include "fs/fs_file.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_info.h"
#include "game/link/comm.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

// Keeps a record of what was last drawn and compares it with the FacilityBScreen model.
// FacilityBDisplay_Load builds layers, texts, sprites and 3D in that order and leaves a null
// pointer for what could not be made, so later steps test pointers instead of results.
// FacilityBDisplay_Frame runs the Sync functions, layers first because the cover takes the
// windows' layer, and VBlank carries the outcome to video memory. The menu functions lend window 7
// to a choice menu. FacilityBDisplay_Free takes the parts down, starting with the VBlank callback.
constexpr u32 kHeap = FACILITY_B_SCREEN_HEAP;
constexpr u32 kBgArchive = 150;
constexpr u32 kObjArchive = 151;
constexpr u32 kBank = 364;
constexpr u32 kTilesMember = 4;
constexpr u32 kCoverTilemap = 9;
constexpr u32 kConveyorTilemap = 8;
constexpr u32 kPaletteMember = 130;
// 352 bytes are eleven palettes of 32 bytes, 0 to 10. Palette 10 is also the message frame's, so
// LoadTexts has to follow LoadLayers, or the frame's colours would be overwritten.
constexpr u32 kPaletteBytes = 352;
constexpr u32 kSubTiles = 125;
constexpr u32 kSubTilemap = 126;
constexpr u32 kSubPalette = 171;
constexpr u32 kObjChars = 0;
constexpr u32 kObjPalette = 36;
constexpr u32 kObjCells = 2;
constexpr u32 kObjAnims = 1;
constexpr s32 kObjId = 0;
constexpr u8 kTextLayer = 1;
constexpr u8 kConveyorLayer = 2;
constexpr u8 kPanelLayer = 3;
constexpr u8 kSubLayer = 4;
// The frames sit at the top of layer 1's tiles, far from the windows' own, which end at 278. The
// message frame has the 30 tiles from 985 to 1014, the menu frame the nine from 1015 to 1023, the
// highest number a tilemap entry can hold.
constexpr u16 kMessageFrameTile = 985;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kMenuFrameTile = 1015;
constexpr u8 kMenuFramePalette = 11;
constexpr u32 kStringLength = 800;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 0x80;
constexpr u32 kPictureFace = 2;
constexpr u32 kMaleSymbol = 25;
constexpr u32 kFemaleSymbol = 26;
constexpr u32 kNoGender = 2;
constexpr u16 kPartnerSwapMessage = 16;

// Packs three palette indices into the form the text printer takes: Colours(1, 2, 15) gives
// 0x01020F, letter 1, shadow 2, background 15. A background of 0 leaves the layers behind visible
// around the letters.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kPromptColours = Colours(1, 2, 15);
constexpr u32 kNameColours = Colours(15, 2, 0);
constexpr u32 kMaleColours = Colours(7, 8, 0);
constexpr u32 kFemaleColours = Colours(3, 4, 0);

const VramBankTemplate kBanks = { 4, 0, 128, 0, 16, 0, 256, 0, 3, 96 };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 32, 2048 * 32, 2048 * 32, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_64K };
// One slot for each of the four kinds LoadSprites loads and none for the multi-cell kinds, which
// AddSprite marks as absent with -1.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

// The settings in which the four text layers differ. A lower priority number is drawn further in
// front.
struct LayerRow {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Conveyor and panel layer share character base 3, so the tiles loaded once for the conveyor serve
// both tilemaps. The text layer has its own base because its tiles change between windows and
// cover.
constexpr LayerRow kLayers[] = { { kTextLayer, 0, 1, 1 }, { kConveyorLayer, 3, 3, 2 }, { kPanelLayer, 5, 3, 3 },
    { kSubLayer, 7, 4, 0 } };

// Position and size are in tiles of 8 pixels; baseTile is the first layer 1 tile that holds the
// window's pixels.
struct WindowRow {
    u8 left, top, width, height, palette;
    u16 baseTile;
};
// The windows' tiles follow each other without gaps: window 5 takes 17 x 4 = 68 tiles from 95, so
// window 6 starts at 163. A change of size must move the base of the windows after it. Tile 0
// stays free as the blank tile. Window 6 lies over the lower four rows of window 7, and window 5
// alone uses palette 12, where LoadTexts puts the second font palette.
constexpr WindowRow kWindows[FACILITY_B_WINDOWS] = { { 1, 1, 10, 2, 13, 1 }, { 22, 1, 10, 2, 13, 21 },
    { 1, 4, 9, 2, 13, 41 }, { 1, 6, 9, 2, 13, 59 }, { 1, 8, 9, 2, 13, 77 }, { 2, 19, 17, 4, 12, 95 },
    { 23, 19, 8, 4, 13, 163 }, { 23, 17, 8, 6, 13, 195 }, { 22, 4, 9, 2, 13, 243 }, { 22, 6, 9, 2, 13, 261 } };

// Menu item values to their entries; the yes/no menu's 0 and 1 are 3 and 4.
constexpr u16 kActionItemEntries[] = { 5, 6, 7, 8, 21 };

// What a creature picture was made from. SyncPictures compares it with the model, and an emptied
// record marks a picture that has to be made again.
struct DrawnPicture {
    const Party *party;
    u8 slot;
    s16 x;
    s16 y;
};

} // namespace

// Owned by the screen through screen->display, from FacilityBDisplay_Load to
// FacilityBDisplay_Free. It starts as zero bytes, so a null pointer, a zero key or a false flag
// stands for a part that does not exist and is skipped.
struct FacilityBDisplay {
    FacilityBScreen *screen; // keeps what was logged across reloads
    BgConfig *bg;
    // Stays open for the display's whole life, since the panel tilemap and the cover are read
    // while the screen runs.
    ArchiveHandle *archive;
    Window *windows;
    // False while the cover holds layer 1: the array still exists then, but its windows have no
    // pixels to draw on.
    bool windowsAdded;
    bool framesLoaded;
    // What each window shows now.
    FacilityBWindow drawn[FACILITY_B_WINDOWS];
    MessageLoader *messages;
    StringTemplate *strings;
    String *raw;
    String *text;
    String *slowText; // what a printer reads letter by letter, untouched meanwhile
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    // Palette index at which the sprites' palettes begin; the model's palette numbers count from
    // here.
    s32 paletteBase;
    SpriteHandle *balls[FACILITY_B_BALLS];
    SpriteHandle *cursor;
    SpriteHandle *menuCursor;
    SpriteHandle *panel;
    SpriteHandle *partnerPanel;
    Render3DState *render3d;
    u32 textureKey;
    u32 paletteKey;
    CreatureSpriteManager *pictureManager;
    CreatureSprite *pictures[FACILITY_B_PICTURES];
    DrawnPicture drawnPictures[FACILITY_B_PICTURES];
    // The model's value at the last fade start, so that a fade starts on a change and not again in
    // each frame.
    u8 pictureFade;
    u8 layer3Tilemap; // 0: none yet
    bool cover;
    u8 coverPalette;
    bool wireless;
    u8 printer; // of the message window while its letters come one by one; 0xFF none
};

namespace {

// Reports a missing part unless the same text and member were reported before. The pair is folded
// into a 32-bit FNV-1a hash, so the list holds plain numbers, and it lives in the screen rather
// than the display in order to outlast a reload.
void Log(FacilityBDisplay *d, const char *what, u32 member)
{
    FacilityBScreen *s = d->screen;
    u32 key = 2166136261u ^ member;
    for (const char *c = what; *c != 0; ++c) {
        key = (key ^ static_cast<u8>(*c)) * 16777619u;
    }
    for (u32 i = 0; i < s->missingLoggedCount; ++i) {
        if (s->missingLogged[i] == key) {
            return;
        }
    }
    // A full list takes no more keys, but the line below is still logged.
    if (s->missingLoggedCount < FACILITY_B_LOGGED_MISSING) {
        s->missingLogged[s->missingLoggedCount++] = key;
    }
    Facility_Log("facility B's screen: %s %u missing or short, not drawn", what, member);
}

// A member shorter than least bytes counts as missing. The default of 8 keeps an empty or cut-off
// file away from the loaders.
bool HasMember(ArchiveHandle *archive, u32 member, u32 least = 8)
{
    return Archive_HasMember(archive, member, least);
}

// Tells the loaders whether to unpack. 0x10 is the type byte that opens LZ77 data in the console's
// format; a member that starts otherwise is taken as it is. Callers check HasMember first, so
// there is a byte to read.
int Compression(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

void Setup3d()
{
    Render3D_ApplySetup({ .bg0Priority = 0 });
}

// Replaces a layer's whole tilemap. The layer is cleared even when the member is missing, so that
// the earlier picture does not stay behind. The change goes into the buffer and reaches the
// hardware at the next VBlank.
void LoadTilemap(FacilityBDisplay *d, u8 layer, u32 member)
{
    if (!HasMember(d->archive, member)) {
        Log(d, "tilemap", member);
        Bg_ClearTilemap(d->bg, layer);
        Bg_ScheduleTilemapCopy(d->bg, layer);
        return;
    }
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(d->archive, member, Compression(d->archive, member), &block,
        kHeap);
    if (file != nullptr && block != nullptr) {
        // The block gives its size in pixels: 256 x 192 becomes 32 x 24 tiles, which need 32 * 24
        // * 2 = 1536 bytes of entries. The test below refuses a size of zero, one beyond the 32 x
        // 32 buffer, or a block with fewer entries than its size claims.
        const u32 w = block->width / 8;
        const u32 h = block->height / 8;
        Bg_ClearTilemap(d->bg, layer);
        if (w != 0 && w <= 32 && h != 0 && h <= 32 && block->size >= w * h * 2) {
            Bg_WriteTilemapRect(d->bg, layer, block->entries, 0, 0, static_cast<u8>(w), static_cast<u8>(h));
        } else {
            Log(d, "tilemap of another size:", member);
        }
        Bg_ScheduleTilemapCopy(d->bg, layer);
    }
    // The block is part of this file, so the file can go only after the entries were written to
    // the layer.
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadTiles(FacilityBDisplay *d, u8 layer)
{
    if (HasMember(d->archive, kTilesMember)) {
        Graphics_LoadBgTilesFromOpenArchive(d->archive, kTilesMember, d->bg, layer, 0, 0,
            Compression(d->archive, kTilesMember), kHeap);
    } else {
        Log(d, "tiles", kTilesMember);
    }
}

// Creates the windows on layer 1, at loading and again when the cover goes. Does nothing without
// the array or when they are already there, so no window is added twice.
void AddWindows(FacilityBDisplay *d)
{
    if (d->windows == nullptr || d->windowsAdded) {
        return;
    }
    for (u32 i = 0; i < FACILITY_B_WINDOWS; ++i) {
        const WindowRow &r = kWindows[i];
        Window_Add(d->bg, &d->windows[i], kTextLayer, r.left, r.top, r.width, r.height, r.palette, r.baseTile);
        Window_FillColor(&d->windows[i], 0);
    }
    d->windowsAdded = true;
    // New windows are blank, so the record is emptied too; the next SyncWindows then redraws each
    // one whose model is not all zero.
    std::memset(d->drawn, 0, sizeof d->drawn);
}

// Gives the windows up but keeps their array, which AddWindows fills again once the cover is gone.
void RemoveWindows(FacilityBDisplay *d)
{
    if (!d->windowsAdded) {
        return;
    }
    for (u32 i = 0; i < FACILITY_B_WINDOWS; ++i) {
        Window_Remove(&d->windows[i]);
    }
    d->windowsAdded = false;
}

// Layer 1 holds either the windows or the cover.
void RestoreTextLayer(FacilityBDisplay *d)
{
    Bg_SetPriority(kTextLayer, 1);
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    Bg_ClearTilemap(d->bg, kTextLayer);
    Bg_ScheduleTilemapCopy(d->bg, kTextLayer);
    AddWindows(d);
    Bg_ToggleLayer(kTextLayer, 1);
}

// The windows go first, because the cover's tiles are loaded from tile 0 and overwrite their
// pixels. At priority 2 the cover ties with the conveyor layer and still hides it, as the lower
// layer number wins, while the panel sprites at priority 1 stay in front.
void ShowCover(FacilityBDisplay *d, u8 palette)
{
    RemoveWindows(d);
    LoadTiles(d, kTextLayer);
    LoadTilemap(d, kTextLayer, kCoverTilemap);
    Bg_SetPriority(kTextLayer, 2);
    // Has to follow LoadTilemap, whose entries carry palettes of their own and would replace
    // these.
    Bg_SetTilemapRectPalette(d->bg, kTextLayer, 0, 0, 32, 24, palette);
    Bg_ScheduleTilemapCopy(d->bg, kTextLayer);
    d->coverPalette = palette;
}

// Sets up video memory and the layers before any file is read, so that without the archive there
// are still blank layers for the texts to be drawn on.
void LoadLayers(FacilityBDisplay *d)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(d->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(d->bg, row.layer);
    }
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    d->archive = Archive_Exists(kBgArchive) ? Archive_Open(kBgArchive, kHeap) : nullptr;
    if (d->archive == nullptr) {
        Log(d, "archive", kBgArchive);
        return;
    }
    LoadTiles(d, kConveyorLayer);
    LoadTilemap(d, kConveyorLayer, kConveyorTilemap);
    LoadTilemap(d, kPanelLayer, 7);
    d->layer3Tilemap = 7;
    if (HasMember(d->archive, kPaletteMember, kPaletteBytes)) {
        Graphics_LoadPaletteFromOpenArchive(d->archive, kPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 0, kPaletteBytes,
            kHeap);
    } else {
        Log(d, "palette", kPaletteMember);
    }
    // The lower screen needs tiles, tilemap and palette together; if one is missing, none is
    // loaded and the layer stays blank.
    if (HasMember(d->archive, kSubTiles) && HasMember(d->archive, kSubTilemap) && HasMember(d->archive, kSubPalette)) {
        Graphics_LoadBgTilesFromOpenArchive(d->archive, kSubTiles, d->bg, kSubLayer, 0, 0,
            Compression(d->archive, kSubTiles), kHeap);
        LoadTilemap(d, kSubLayer, kSubTilemap);
        Graphics_LoadPaletteFromOpenArchive(d->archive, kSubPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    } else {
        Log(d, "lower screen", kSubTilemap);
    }
}

// Prepares what the text functions share. The strings and the template are made even without the
// message bank, since species and trainer names come from elsewhere.
void LoadTexts(FacilityBDisplay *d, const Options *options)
{
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, kBank) != 0) {
        d->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kBank, kHeap);
    } else {
        Log(d, "message bank", kBank);
    }
    d->strings = StringTemplate_New(kHeap);
    d->raw = String_New(kStringLength, kHeap);
    d->text = String_New(kStringLength, kHeap);
    d->slowText = String_New(kStringLength, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // The offsets are in bytes, 32 to a palette: 13 * 32 is palette 13, which most rows of
        // kWindows name, and 12 * 32 is palette 12 for the message window.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, kHeap);
    }
    d->framesLoaded = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES);
    if (d->framesLoaded) {
        // A frame style past the last one, or no options at all, falls back to style 0.
        const u32 style = options != nullptr ? Options_GetFrame(options) : 0;
        WindowFrame_LoadMessageBoxGraphics(d->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(style < WINDOW_FRAME_MESSAGE_BOX_STYLES ? style : 0), kHeap);
        WindowFrame_LoadGraphics(d->bg, kTextLayer, kMenuFrameTile, kMenuFramePalette, 0, kHeap);
    }
    d->windows = Window_NewArray(kHeap, FACILITY_B_WINDOWS);
    AddWindows(d);
}

// Checks the files before anything is allocated, so a missing one leaves nothing to undo.
bool SpritesReadable(FacilityBDisplay *d)
{
    if (!Archive_Exists(kObjArchive) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 m : { kObjChars, kObjAnims, kObjCells, kObjPalette }) {
        if (m >= Archive_GetMemberCountById(kObjArchive) || Archive_GetMemberSizeById(kObjArchive, m) < 8) {
            Log(d, "sprite member", m);
            return false;
        }
    }
    return true;
}

// The same test as Compression, for the sprite archive, which is read by its id and not through an
// open handle.
int ObjCompression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kObjArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Leaves spriteSystem set only when manager and resources are complete. Each failure undoes what
// came before it, so the rest of the code can take a non-null spriteSystem as proof of the manager
// and of VramTransfer being ready.
void LoadSprites(FacilityBDisplay *d)
{
    if (!SpritesReadable(d)) {
        return;
    }
    d->spriteSystem = SpriteSystem_New(kHeap);
    if (d->spriteSystem == nullptr) {
        return;
    }
    VramTransfer_Init(32, kHeap);
    SpriteSystem_InitRendering(d->spriteSystem, &kRendering, &kChars, 8);
    d->spriteManager = SpriteSystem_NewManager(d->spriteSystem);
    if (d->spriteManager == nullptr) {
        SpriteSystem_Free(d->spriteSystem);
        d->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(d->spriteSystem, d->spriteManager, 9);
    SpriteSystem_InitResources(d->spriteSystem, d->spriteManager, kCapacities);
    // The position is fixed point with 12 fraction bits, so this is 192 pixels, the height of one
    // screen. It keeps the lower screen's sprite area apart from the upper one's.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(d->spriteSystem), 0, 192 * 4096);
    SpriteSystem *sys = d->spriteSystem;
    SpriteManager *man = d->spriteManager;
    // The chain stops at the first failure. The palette call is compared with 0 because it returns
    // a number that is negative on failure, while the others are tested as true or false.
    const bool loaded
        = SpriteSystem_LoadChars(sys, man, kObjArchive, kObjChars, ObjCompression(kObjChars), SPRITE_SCREEN_MAIN,
              kObjId)
        && SpriteSystem_LoadPalette(sys, man, kObjArchive, kObjPalette, 0, 8, SPRITE_SCREEN_MAIN, kObjId) >= 0
        && SpriteSystem_LoadCellBank(sys, man, kObjArchive, kObjCells, ObjCompression(kObjCells), kObjId)
        && SpriteSystem_LoadCellAnimBank(sys, man, kObjArchive, kObjAnims, ObjCompression(kObjAnims), kObjId);
    if (!loaded) {
        Log(d, "sprites of archive", kObjArchive);
        SpriteSystem_FreeManager(sys, man);
        SpriteSystem_Free(sys);
        VramTransfer_Free();
        d->spriteSystem = nullptr;
        d->spriteManager = nullptr;
        return;
    }
    const s32 base = SpriteSystem_GetPaletteIndex(man, kObjId, SPRITE_SCREEN_MAIN);
    // An index outside 0 to 7 becomes 0, because SyncSprite adds up to 7 to it.
    d->paletteBase = base >= 0 && base < 8 ? base : 0;
}

// Makes one sprite from the shared resources, or returns null. SyncSprite calls it when a sprite
// is first seen, so a failed attempt is tried again in the next frame.
SpriteHandle *AddSprite(FacilityBDisplay *d, u8 animation, s32 layerPriority)
{
    if (d->spriteSystem == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.sequence = animation;
    t.bgPriority = layerPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    for (s32 &id : t.resourceIds) {
        id = kObjId;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(d->spriteSystem, d->spriteManager, &t);
    // A handle without a sprite behind it is of no use to the callers, so it is deleted and
    // reported as null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // The number of animations is known only once the handle exists, so the check comes after
        // the creation, and an animation out of range falls back to 0.
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetAutoAnimate(handle, 1);
    }
    return handle;
}

void DeleteSprite(SpriteHandle *&handle)
{
    if (handle != nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
}

// Sets up the 3D layer the pictures are drawn on. The texture and palette areas are reserved
// before the manager exists; a key of 0 means nothing was reserved, and then the manager is not
// told of an area. FacilityBDisplay_Free releases the keys even when no manager was made.
void Load3d(FacilityBDisplay *d)
{
    d->render3d = Render3D_New(kHeap, 0, 2, 0, 2, Setup3d);
    if (d->render3d == nullptr) {
        return;
    }
    d->textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    d->paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    // The manager draws every picture with its shadow strip: without it none.
    d->pictureManager = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(kHeap) : nullptr;
    if (d->pictureManager == nullptr) {
        Log(d, "picture shadows of archive", CREATURE_SHADOW_ARCHIVE);
        return;
    }
    if (d->textureKey != 0) {
        CreatureSprite_SetTextureVram(d->pictureManager, TexVramKey_GetAddress(d->textureKey),
            TexVramKey_GetSize(d->textureKey));
    }
    if (d->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(d->pictureManager, PlttVramKey_GetAddress(d->paletteKey),
            PlttVramKey_GetSize(d->paletteKey));
    }
}

// Sends the frame's changes to video memory during the blank, when it can be written without
// tearing. It gets the screen, not the display, and looks the display up each time. While the
// summary is set it does nothing, just as FacilityBDisplay_Frame does.
void VBlank(void *data)
{
    auto *s = static_cast<FacilityBScreen *>(data);
    FacilityBDisplay *d = s->display;
    if (s->summary != nullptr || d == nullptr) {
        return;
    }
    if (d->pictureManager != nullptr) {
        CreatureSprite_UploadToVram(d->pictureManager);
    }
    if (d->bg != nullptr) {
        Bg_RunScheduledUpdates(d->bg);
    }
    VramTransfer_RunAll();
    if (d->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
}

// --- Texts

void FormatEntry(FacilityBDisplay *d, u32 entry)
{
    String_Clear(d->text);
    if (d->messages == nullptr || entry >= MessageLoader_GetCount(d->messages)) {
        return;
    }
    MessageLoader_GetString(d->messages, entry, d->raw);
    StringTemplate_Format(d->strings, d->text, d->raw);
}

// Prints into the window's pixels without copying them; DrawWindow copies once when the whole
// window is done.
void PrintEntry(FacilityBDisplay *d, Window *w, u32 entry, u32 font, u32 x, u32 y, u32 colours)
{
    FormatEntry(d, entry);
    TextPrinter_AddWithColors(w, font, d->text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Prints a species name and, at the right edge, the gender symbol. PrintEntry reuses d->text for
// the symbol, which works because the name is printed at once and its string is no longer needed.
void PrintName(FacilityBDisplay *d, Window *w, const FacilityBWindow &c)
{
    MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, MESSAGE_BANK_SPECIES_NAMES, c.entry, kHeap, d->text);
    TextPrinter_AddWithColors(w, 0, d->text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kNameColours, nullptr);
    if (c.gender < kNoGender) {
        // The symbol takes the window's last tile column: a width of 10 gives x = 72, a width of 9
        // gives 64.
        const u32 x = (Window_GetWidth(w) - 1u) * 8u;
        PrintEntry(d, w, c.gender == 0 ? kMaleSymbol : kFemaleSymbol, 0, x, 0,
            c.gender == 0 ? kMaleColours : kFemaleColours);
    }
}

void PrintTrainer(FacilityBDisplay *d, Window *w, const TrainerInfo *info)
{
    if (info == nullptr) {
        return;
    }
    String_CopyChars(d->text, TrainerInfo_GetNameChars(info));
    TextPrinter_AddWithColors(w, 0, d->text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
        TrainerInfo_GetGender(info) == 0 ? kMaleColours : kFemaleColours, nullptr);
}

// The link has two players with net ids 0 and 1, so flipping the lowest bit of one's own id gives
// the partner's. Returns null without a link or a save, and the callers then leave the name out.
const TrainerInfo *TrainerOf(const FacilityBScreen *s, bool partner)
{
    if (partner) {
        return Comm_IsLinkActive() ? CommInfo_GetPlayerProfile(Comm_GetCurrentNetId() ^ 1u) : nullptr;
    }
    return s->save != nullptr ? SaveData_GetTrainerInfo(s->save) : nullptr;
}

// The id is kept after the last letter, so the printer is asked whether it still runs before it is
// removed. Setting 0xFF makes a second call do nothing.
void StopPrinter(FacilityBDisplay *d)
{
    if (d->printer != 0xFF && TextPrinter_IsActive(d->printer) != 0) {
        TextPrinter_Remove(d->printer);
    }
    d->printer = 0xFF;
}

// Message 16 names the partner, its creature that went and the one taken.
void SetPartnerSwapSlots(FacilityBDisplay *d, const FacilityBScreen *s, const FacilityBWindow &c)
{
    if (const TrainerInfo *partner = TrainerOf(s, true)) {
        StringTemplate_SetPlayerName(d->strings, 0, partner);
    }
    const struct {
        u32 slot;
        const Party *party;
        u32 index;
    } names[] = { { 1, s->playerParty, c.slot0 }, { 2, s->opponentParty, c.slot1 } };
    // An index past the end of its party, or a party that is not there, leaves the template slot
    // as it was.
    for (const auto &n : names) {
        if (n.party != nullptr && n.index < Party_GetCount(n.party)) {
            StringTemplate_SetSpeciesName(d->strings, n.slot, Creature_GetBoxForm(Party_GetCreature(n.party, n.index)));
        }
    }
}

// Fills the template slots, then prints at once or letter by letter. c.slot0 has two meanings: a
// party index for message 16 and a number to show for any other message.
void PrintMessage(FacilityBDisplay *d, const FacilityBScreen *s, Window *w, const FacilityBWindow &c)
{
    if (c.entry == kPartnerSwapMessage) {
        SetPartnerSwapSlots(d, s, c);
    } else {
        StringTemplate_SetNumber(d->strings, 0, c.slot0, 1, 0, 1);
    }
    FormatEntry(d, c.entry);
    if (c.speed == 0 || d->slowText == nullptr) {
        TextPrinter_AddWithColors(w, 1, d->text, 1, 1, TEXT_PRINTER_INSTANT_NO_COPY, kPromptColours, nullptr);
        return;
    }
    // A slow printer reads its string over many frames, while d->text is rewritten by the next
    // window drawn. The copy stays unchanged until the next slow message, and DrawWindow stops the
    // old printer before that.
    String_Copy(d->slowText, d->text);
    d->printer = TextPrinter_AddWithColors(w, 1, d->slowText, 1, 1, c.speed, kPromptColours, nullptr);
}

// Redraws one window from its model. Window 5 is the message window and window 7 the menu's; these
// two have frames and a filled background, the others are see-through.
void DrawWindow(FacilityBDisplay *d, const FacilityBScreen *s, u32 i)
{
    Window *w = &d->windows[i];
    const FacilityBWindow &c = s->windows[i];
    if (i == 5) {
        // An old printer would go on putting letters into the window and reading slowText, so it
        // ends before either is touched.
        StopPrinter(d);
    }
    if (c.content == FACILITY_B_WINDOW_MENU) {
        // The choice menu printed its rows when it opened.
        if (d->framesLoaded) {
            WindowFrame_DrawStandard(w, 0, kMenuFrameTile, kMenuFramePalette);
        }
        return;
    }
    if (c.content == FACILITY_B_WINDOW_EMPTY) {
        // The frame lies outside the window's own tiles, so clearing the window would leave it
        // standing.
        if (d->framesLoaded && (i == 5 || i == 7)) {
            if (i == 5) {
                WindowFrame_ClearMessageBox(w, 0);
            } else {
                WindowFrame_ClearStandard(w, 0);
            }
        }
        Window_FillColor(w, 0);
        Window_ClearAndCopyToVram(w);
        return;
    }
    if (i == 5 && d->framesLoaded) {
        WindowFrame_DrawMessageBox(w, 0, kMessageFrameTile, kMessageFramePalette);
    } else if (i == 7 && d->framesLoaded) {
        WindowFrame_DrawStandard(w, 0, kMenuFrameTile, kMenuFramePalette);
    }
    // 15 is the background in kPromptColours, so the area around the text matches the letters' own
    // background.
    Window_FillColor(w, i == 5 || i == 7 ? 15 : 0);
    if (c.content == FACILITY_B_WINDOW_NAME) {
        PrintName(d, w, c);
    } else if (c.content == FACILITY_B_WINDOW_PLAYER) {
        PrintTrainer(d, w, TrainerOf(s, c.entry != 0));
    } else if (i == 5) {
        PrintMessage(d, s, w, c);
    } else {
        PrintEntry(d, w, c.entry, 0, 1, 1, kPromptColours);
        // Entry 23 is a text of two lines: entry 24 goes 16 pixels lower, at y = 17.
        if (c.entry == 23) {
            PrintEntry(d, w, 24, 0, 1, 17, kPromptColours);
        }
    }
    Window_PutAndCopy(w);
}

// Decides whether a window is redrawn. A field added to the model that affects the drawing must be
// compared here too, or its changes would not reach the display.
bool SameWindow(const FacilityBWindow &a, const FacilityBWindow &b)
{
    return a.content == b.content && a.framed == b.framed && a.entry == b.entry && a.gender == b.gender
        && a.slot0 == b.slot0 && a.slot1 == b.slot1 && a.speed == b.speed;
}

// Redraws the windows whose model differs from the record. An unchanged message is left alone,
// which also lets its slow printer run on instead of starting over. Under the cover there are no
// windows, and AddWindows empties the record when they return.
void SyncWindows(FacilityBDisplay *d, const FacilityBScreen *s)
{
    if (!d->windowsAdded) {
        return;
    }
    for (u32 i = 0; i < FACILITY_B_WINDOWS; ++i) {
        if (i == 6) {
            continue;
        }
        if (!SameWindow(s->windows[i], d->drawn[i])) {
            DrawWindow(d, s, i);
            d->drawn[i] = s->windows[i];
        }
    }
}

// --- Sprites

void SyncSprite(FacilityBDisplay *d, SpriteHandle *&handle, const FacilityBSprite &model, bool live, s32 priority)
{
    if (!live || model.visible == 0) {
        if (handle != nullptr) {
            SpriteHandle_SetDrawFlag(handle, 0);
        }
        return;
    }
    if (handle == nullptr) {
        handle = AddSprite(d, model.animation, priority);
        if (handle == nullptr) {
            return;
        }
    }
    // An animation number the file does not have is ignored, and the sprite keeps the one it has.
    if (model.animation < SpriteHandle_GetAnimationCount(handle)) {
        SpriteHandle_SetAnimationIfChanged(handle, model.animation);
    }
    // The model's palette is cut to three bits: with a base of 2, palette 3 gives 5, and palette 9
    // counts as 1 and gives 3.
    SpriteHandle_SetExplicitPalette(handle, static_cast<u32>(d->paletteBase) + (model.palette & 7u));
    SpriteHandle_SetPositionFx(handle, model.x, model.y);
    SpriteHandle_SetDrawFlag(handle, 1);
}

// A panel that has ended is deleted, not hidden, so the next one begins with a new sprite instead
// of going on in the old one's animation. The look built here uses palette 0 and is visible.
void SyncPanel(FacilityBDisplay *d, SpriteHandle *&handle, const FacilityBPanelSprite &model, bool live)
{
    if (!live) {
        DeleteSprite(handle);
        return;
    }
    const FacilityBSprite look { model.x, model.y, model.animation, 0, 1 };
    SyncSprite(d, handle, look, true, 1);
}

void SyncSprites(FacilityBDisplay *d, const FacilityBScreen *s)
{
    if (d->spriteSystem == nullptr) {
        return;
    }
    for (u32 i = 0; i < FACILITY_B_BALLS; ++i) {
        // Balls from ballCount on count as not live, so their sprites are hidden and kept for
        // later use.
        SyncSprite(d, d->balls[i], s->balls[i].sprite, i < s->ballCount, 0);
    }
    SyncSprite(d, d->cursor, s->cursor.sprite, s->cursorLive, 0);
    SyncSprite(d, d->menuCursor, s->menuCursor.sprite, s->menuCursorLive, 0);
    SyncPanel(d, d->panel, s->panel, s->panelLive && s->panel.framesLeft > 0);
    SyncPanel(d, d->partnerPanel, s->partnerPanel, s->panelLive && s->partnerPanel.framesLeft > 0);
    // Comes after the changes above so that they show in this frame's sprites.
    SpriteSystem_UpdateSprites(d->spriteManager);
}

// --- Pictures

void SyncPictures(FacilityBDisplay *d, const FacilityBScreen *s)
{
    if (d->pictureManager == nullptr) {
        return;
    }
    for (u32 n = 0; n < FACILITY_B_PICTURES; ++n) {
        const FacilityBPicture &p = s->pictures[n];
        DrawnPicture &was = d->drawnPictures[n];
        // An unused picture can't be the same, so it is deleted just below and then skipped.
        const bool same = p.used != 0 && was.party == p.party && was.slot == p.slot && was.x == p.x && was.y == p.y;
        if (!same && d->pictures[n] != nullptr) {
            CreatureSprite_Delete(d->pictures[n]);
            d->pictures[n] = nullptr;
            was = {};
        }
        if (p.used == 0 || p.party == nullptr || p.slot >= Party_GetCount(p.party)) {
            continue;
        }
        if (d->pictures[n] == nullptr) {
            CreaturePictureSpec spec {};
            Creature_MakeSpriteTemplate(&spec, Party_GetCreature(p.party, p.slot), kPictureFace);
            if (!Archive_Exists(spec.archive)) {
                continue;
            }
            d->pictures[n] = CreatureSprite_Add(d->pictureManager, &spec, p.x, p.y, 0, 0, nullptr, nullptr);
            if (d->pictures[n] == nullptr) {
                // The record stays empty after a failure, so the picture is tried again in the
                // next frame.
                continue;
            }
            was = { p.party, p.slot, p.x, p.y };
        }
        // Set in every frame, since showing, hiding and mirroring don't need a new picture. The
        // model says shown and the sprite wants hidden, hence the swap.
        CreatureSprite_SetAttribute(d->pictures[n], CREATURE_SPRITE_HIDDEN, p.shown != 0 ? 0 : 1);
        CreatureSprite_SetAttribute(d->pictures[n], CREATURE_SPRITE_FLIP_H, p.mirrored);
    }
    // To white at once, back over two frames a step.
    if (s->pictureFade != d->pictureFade) {
        if (s->pictureFade != 0) {
            CreatureSprite_StartFadeAll(d->pictureManager, 0, 16, 0, 0xFFFF);
        } else {
            CreatureSprite_StartFadeAll(d->pictureManager, 16, 0, 1, 0xFFFF);
        }
        d->pictureFade = s->pictureFade;
    }
}

// --- Layers

void SyncLayers(FacilityBDisplay *d, const FacilityBScreen *s)
{
    if (d->bg == nullptr) {
        return;
    }
    Bg_ScheduleSetOffset(d->bg, kConveyorLayer, BG_OP_SET_X, s->layer2X);
    if (d->archive != nullptr && s->layer3Tilemap != d->layer3Tilemap) {
        LoadTilemap(d, kPanelLayer, s->layer3Tilemap);
        // Recorded even if the member was missing, so the load isn't repeated in each frame.
        d->layer3Tilemap = s->layer3Tilemap;
    }
    if (d->archive != nullptr) {
        // Tilemap 7 is coloured over the full 32 columns, the others over the first 21, in both
        // cases rows 0 to 10. This follows the load above, which brings the file's own palettes.
        const u8 width = d->layer3Tilemap == 7 ? 32 : 21;
        Bg_SetTilemapRectPalette(d->bg, kPanelLayer, 0, 0, width, 11, s->panelPalette);
        Bg_ScheduleTilemapCopy(d->bg, kPanelLayer);
    }
    const bool cover = s->cover != 0;
    // The cover is built once when it appears; after that a new palette changes the entries
    // without loading the files again. Without the archive there is nothing to show, and the
    // windows stay.
    if (cover && d->archive != nullptr) {
        if (!d->cover) {
            ShowCover(d, s->layer1Palette);
        } else if (d->coverPalette != s->layer1Palette) {
            Bg_SetTilemapRectPalette(d->bg, kTextLayer, 0, 0, 32, 24, s->layer1Palette);
            Bg_ScheduleTilemapCopy(d->bg, kTextLayer);
            d->coverPalette = s->layer1Palette;
        }
        d->cover = true;
    } else if (d->cover) {
        RestoreTextLayer(d);
        d->cover = false;
    }
}

} // namespace

// Builds the display with the layers off and without a VBlank callback, so nothing half made is
// shown or uploaded. A second call while one exists does nothing.
void FacilityBDisplay_Load(FacilityBScreen *screen)
{
    if (screen->display != nullptr) {
        return;
    }
    auto *d = static_cast<FacilityBDisplay *>(Heap_AllocFromHead(kHeap, sizeof(FacilityBDisplay)));
    if (d == nullptr) {
        Facility_Log("no room for facility B's screen display");
        return;
    }
    std::memset(d, 0, sizeof *d);
    d->screen = screen;
    // 0 can be a printer's id, so the cleared memory would name a printer that isn't ours.
    d->printer = 0xFF;
    screen->display = d;
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    d->bg = Bg_NewConfig(kHeap);
    if (d->bg == nullptr) {
        // The display stays attached with its other members null; the frame function skips those
        // parts and FacilityBDisplay_Free can still release it.
        return;
    }
    LoadLayers(d);
    LoadTexts(d, screen->options);
    LoadSprites(d);
    Load3d(d);
    if (Comm_IsLinkActive()) {
        // The icon's characters go to the end of the 64 KB the sprites are
        // mapped over, so that is the end kept free.
        if (CharTransfer_Exists()) {
            SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, G2D_MAPPING_1D_64K);
        }
        if (PlttTransfer_Exists()) {
            SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
        }
        WirelessIcon_Show();
        // Remembers whether the icon really came up, since FacilityBDisplay_Free destroys it on
        // this flag.
        d->wireless = WirelessIcon_IsShown();
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
    VBlank_SetCallback(VBlank, screen);
}

// Users go before what they use: printer and menu before strings and windows, sprites and pictures
// before their managers, windows before the layers. The callback goes first, as it would otherwise
// reach into parts already freed.
void FacilityBDisplay_Free(FacilityBScreen *screen)
{
    FacilityBDisplay *d = screen->display;
    if (d == nullptr) {
        return;
    }
    VBlank_SetCallback(nullptr, nullptr);
    StopPrinter(d);
    FacilityBDisplay_FreeMenu(screen);
    if (d->wireless) {
        WirelessIcon_Destroy();
    }
    for (SpriteHandle *&h : d->balls) {
        DeleteSprite(h);
    }
    for (SpriteHandle **h : { &d->cursor, &d->menuCursor, &d->panel, &d->partnerPanel }) {
        DeleteSprite(*h);
    }
    if (d->spriteSystem != nullptr) {
        SpriteSystem_FreeManager(d->spriteSystem, d->spriteManager);
        SpriteSystem_Free(d->spriteSystem);
        VramTransfer_Free();
    }
    for (CreatureSprite *&p : d->pictures) {
        if (p != nullptr) {
            CreatureSprite_Delete(p);
            p = nullptr;
        }
    }
    if (d->pictureManager != nullptr) {
        CreatureSprite_FreeManager(d->pictureManager);
    }
    if (d->textureKey != 0) {
        Gfd_FreeTexVram(d->textureKey);
    }
    if (d->paletteKey != 0) {
        Gfd_FreePlttVram(d->paletteKey);
    }
    if (d->render3d != nullptr) {
        Render3D_Free(d->render3d);
        // The texture and palette allocator was set up along with the 3D state, so its hooks are
        // reset once that is gone.
        Gfd_ResetVramHooks();
    }
    if (d->messages != nullptr) {
        MessageLoader_Free(d->messages);
    }
    if (d->strings != nullptr) {
        StringTemplate_Free(d->strings);
    }
    for (String *str : { d->raw, d->text, d->slowText }) {
        if (str != nullptr) {
            String_Free(str);
        }
    }
    RemoveWindows(d);
    if (d->windows != nullptr) {
        Window_FreeArray(d->windows, FACILITY_B_WINDOWS);
    }
    if (d->bg != nullptr) {
        for (const LayerRow &row : kLayers) {
            Bg_ToggleLayer(row.layer, 0);
            Bg_FreeTilemapBuffer(d->bg, row.layer);
        }
        Heap_Free(d->bg);
    }
    if (d->archive != nullptr) {
        Archive_Close(d->archive);
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    Heap_Free(d);
    screen->display = nullptr;
}

// Brings the display in line with the model once per frame. Stops at once while the summary is
// set, so the model may change meanwhile and is caught up with afterwards.
void FacilityBDisplay_Frame(FacilityBScreen *screen)
{
    FacilityBDisplay *d = screen->display;
    if (d == nullptr || screen->summary != nullptr) {
        return;
    }
    SyncLayers(d, screen);
    SyncWindows(d, screen);
    SyncSprites(d, screen);
    SyncPictures(d, screen);
    if (d->render3d != nullptr) {
        // The 3D picture is built anew in each frame: geometry reset, view set, pictures drawn,
        // and the buffers swapped last. The swap is asked for even with no pictures, so the layer
        // shows an empty image.
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
        if (d->pictureManager != nullptr) {
            CreatureSprite_DrawAll(d->pictureManager);
        }
        Render3D_RequestSwapBuffers(1, 0);
    }
}

// True when the picture exists, even if it is hidden at the moment. A number out of range gives
// false.
bool FacilityBDisplay_IsPictureDrawn(const FacilityBScreen *screen, u32 n)
{
    return screen->display != nullptr && n < FACILITY_B_PICTURES && screen->display->pictures[n] != nullptr;
}

// Opens the choice menu in window 7 and returns it, or null without windows or memory. The texts
// are stored in the screen here but the menu is not: the caller has to put it in screen->menu, or
// FacilityBDisplay_FreeMenu can't free it.
ChoiceMenu *FacilityBDisplay_NewMenu(FacilityBScreen *screen)
{
    FacilityBDisplay_FreeMenu(screen);
    FacilityBDisplay *d = screen->display;
    if (d == nullptr || d->windows == nullptr || !d->windowsAdded) {
        return nullptr;
    }
    // Entry 2 in window 7 stands for the yes/no menu with two items; any other has three.
    const u8 count = screen->windows[7].entry == 2 ? 2 : 3;
    StringList *texts = StringList_New(count, kHeap);
    if (texts == nullptr) {
        return nullptr;
    }
    for (u8 i = 0; i < count; ++i) {
        const u8 v = screen->menuItems[i];
        // With two items, value 0 gives entry 3 and any other gives 4. With three, the table
        // decides: value 1 gives 6, value 4 gives 21, and a value past the table's end, such as 9,
        // gives 7.
        const u32 entry = count == 2 ? 3u + (v != 0 ? 1u : 0u) : v < std::size(kActionItemEntries)
                ? kActionItemEntries[v]
                : 7u;
        // Without its text an item keeps its value.
        String *text = d->messages != nullptr && entry < MessageLoader_GetCount(d->messages)
            ? MessageLoader_GetNewString(d->messages, entry)
            : nullptr;
        if (text == nullptr) {
            text = String_New(4, kHeap);
        }
        if (text != nullptr) {
            StringList_AddString(texts, text, v);
            // The list holds its own copy of the text, so this one is freed right after it is
            // added.
            String_Free(text);
        }
    }
    Window *w = &d->windows[7];
    if (d->framesLoaded) {
        WindowFrame_DrawStandard(w, 0, kMenuFrameTile, kMenuFramePalette);
    }
    ChoiceMenuTemplate t {};
    t.items = texts;
    t.window = w;
    t.font = 0;
    t.columnCount = 1;
    t.rowCount = count;
    t.cursorMode = CHOICE_MENU_CURSOR_HIDDEN; // the screen's own cursor sprite points
    t.wrap = 1;
    ChoiceMenu *menu = ChoiceMenu_NewAndCopy(&t, 0, 0, 0, static_cast<u8>(kHeap), INPUT_KEY_B);
    if (menu == nullptr) {
        StringList_Free(texts);
        return nullptr;
    }
    screen->menuTexts = texts;
    // Counts the window as drawn, so that SyncWindows doesn't paint over the rows the menu has
    // just printed.
    d->drawn[7] = screen->windows[7];
    return menu;
}

// The menu goes before the texts it shows. Both pointers are cleared, so it can be called with no
// menu open, as FacilityBDisplay_NewMenu and FacilityBDisplay_Free do.
void FacilityBDisplay_FreeMenu(FacilityBScreen *screen)
{
    if (screen->menu != nullptr) {
        ChoiceMenu_Free(screen->menu, nullptr);
        screen->menu = nullptr;
    }
    if (screen->menuTexts != nullptr) {
        StringList_Free(screen->menuTexts);
        screen->menuTexts = nullptr;
    }
}

// The stored id outlives the last letter, so the printer itself is asked whether it still runs.
bool FacilityBDisplay_IsPrinting(const FacilityBScreen *screen)
{
    const FacilityBDisplay *d = screen->display;
    return d != nullptr && d->printer != 0xFF && TextPrinter_IsActive(d->printer) != 0;
}

// Gives the id only while letters are still coming and 0xFF otherwise, so a caller doesn't get the
// id of a finished printer.
u8 FacilityBDisplay_GetPrinter(const FacilityBScreen *screen)
{
    return FacilityBDisplay_IsPrinting(screen) ? screen->display->printer : 0xFF;
}
