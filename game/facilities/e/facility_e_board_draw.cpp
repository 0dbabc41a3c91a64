// Facility E's board on the displays: the layers of archive 150 (the board
// on main BG3, the button's ground on sub BG0), the sprites of archives 151
// (panels, cursor, button), 20 (held-item markers) and 19 (both sides'
// creature icons). Each frame the sprites are brought in line with the
// board's model (places, animations, visibility) and BG3 takes the
// model's tilemap. A missing or short member leaves its part undrawn,
// logged once; an animation the loaded bank lacks hides its sprite.
#include "game/facilities/e/facility_e_board.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_sprites.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/link/comm.h"
#include "game/link/wireless_icon.h"
#include "game/party_screens/party_menu/party_list_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"

#include <cstring>
#include <iterator>

namespace {

// Turns the board's model into background layers and sprites and keeps them in step. Loading
// builds the layers, then the sprite managers, resources and sprites, and hangs the result on the
// board's display pointer. From then on the frame call copies the model one way into the sprites,
// and the V-blank callback carries the queued results to video memory. Apart from that pointer the
// model is not written here. The frame and free calls check for parts that were not made, so a
// partly loaded display can still be run and freed.
constexpr u32 kHeap = FACILITY_E_BOARD_HEAP;
constexpr s32 kFx = 1 << 12;
constexpr u32 kBgArchive = 150;
constexpr u32 kObjArchive = 151;
constexpr u32 kBoardTiles = 120;
constexpr u32 kBoardPalette = 167;
// Seven palette lines of 32 bytes, so the board's colours end below the font palettes that
// LoadLayers puts at 384 and 416.
constexpr u32 kBoardPaletteBytes = 224;
constexpr u32 kSubTiles = 122;
constexpr u32 kSubTilemap = 121;
constexpr u32 kSubPalette = 168;
constexpr u32 kSubPaletteBytes = 64;
constexpr u32 kTextLayer = 1;
constexpr u32 kBoardLayer = 3;
constexpr u32 kSubLayer = 4;
// One cursor, 16 panels, one button, and up to eight icons and eight markers: 1 + 16 + 1 + 8 + 8 =
// 34. A new kind of sprite needs a larger list.
constexpr u32 kSprites = 34;
// Character ids 0 to 2 belong to the first three sets and the icons follow from 3. The highest is
// 3 + 4 * 1 + 3 = 10, so 11 slots are enough here and in the chars array.
constexpr u32 kResourceIds = 11;
constexpr u32 kSets = 4;
constexpr s32 kMainVram = 1;
constexpr s32 kSubVram = 2;
constexpr u32 kFirstIconChars = 3;

const VramBankTemplate kBanks = { 4, 0, 128, 0, 16, 0, 256, 0, 3, 96 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// One background layer in use. The same table drives the set-up, the first copy to video memory
// and the freeing of the buffers, so the three cannot drift apart.
struct LayerRow {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
constexpr LayerRow kLayers[] = { { kTextLayer, 0, 1, 0 }, { kBoardLayer, 4, 3, 2 }, { kSubLayer, 6, 4, 0 } };

// One row per resource id: its archive and members (a member of -1 is
// none: set 3's characters are the creatures' icons), palette lines and
// screen.
struct SetRow {
    u32 archive;
    s32 chars;
    u32 palette;
    u32 paletteLines;
    u32 cells;
    u32 anims;
    s32 vramType;
};
// The row's index is the set id given to NewSprite: 0 the button, 1 the cursor and panels, 2 the
// markers, 3 the icons. Reordering the rows would swap their graphics.
constexpr SetRow kSetRows[kSets] = {
    { kObjArchive, 21, 41, 2, 23, 22, kSubVram },
    { kObjArchive, 18, 40, 8, 20, 19, kMainVram },
    { PARTY_LIST_GRAPHICS_ARCHIVE, 20, 21, 3, 19, 18, kMainVram },
    { CREATURE_ICON_ARCHIVE, -1, 0, 3, 4, 3, kMainVram },
};

} // namespace

// Owned by the board and zeroed on allocation, so a null pointer or false flag means the part was
// not made. FacilityEBoardDisplay_Free relies on this to release only what exists.
struct FacilityEBoardDisplay {
    BgConfig *bg;
    ArchiveHandle *archive;
    SpriteList *list;
    // The sprite list is created with this member's address, so the struct must stay in place
    // while the list exists.
    SpriteRenderer renderer;
    // One collection per resource kind, with the kind as the index.
    SpriteResourceCollection *collections[SPRITE_RESOURCE_MULTI_CELL_BANK];
    SpriteResource *chars[kResourceIds];
    SpriteResource *palettes[kSets];
    Sprite *cursor;
    Sprite *panels[FACILITY_E_PANELS];
    Sprite *icons[2][FACILITY_E_SIDE];
    Sprite *markers[2][FACILITY_E_SIDE];
    Sprite *button;
    u16 bg3Tilemap; // the model's, last seen
    u16 shownTilemap; // 0: none
    bool transfers; // the VRAM, character, palette and OAM managers made
    // Set only once the wireless icon is shown, so that the free call destroys it only then.
    bool wireless;
    // Shared by all the sprites: after the first unknown animation is logged, later ones are
    // hidden silently.
    bool loggedAnimation;
};

namespace {

void Log(const char *what, u32 archive, u32 member)
{
    Facility_Log("facility E's board: %s (member %u of archive %u) missing or short, not drawn", what, member,
        archive);
}

bool HasMember(ArchiveHandle *archive, u32 member)
{
    return FacilitySprites_HasMember(archive, member, 8);
}

int Compression(ArchiveHandle *archive, u32 member)
{
    return FacilitySprites_Compression(archive, member);
}

// False when the member is missing or short: the layer is left clear.
bool LoadTilemap(FacilityEBoardDisplay *d, u32 layer, u32 member)
{
    // Cleared before the member is checked, so a failed load shows an empty layer and not the
    // previous board picture.
    Bg_ClearTilemap(d->bg, layer);
    const bool loaded = HasMember(d->archive, member);
    if (loaded) {
        Graphics_LoadBgTilemapFromOpenArchive(d->archive, member, d->bg, layer, 0, 0, Compression(d->archive, member),
            kHeap);
    } else {
        Log("tilemap", kBgArchive, member);
    }
    // Scheduled on failure too, because the cleared map must also reach video memory. The V-blank
    // callback does the copy.
    Bg_ScheduleTilemapCopy(d->bg, layer);
    return loaded;
}

void LoadTiles(FacilityEBoardDisplay *d, u32 layer, u32 member)
{
    if (HasMember(d->archive, member)) {
        Graphics_LoadBgTilesFromOpenArchive(d->archive, member, d->bg, layer, 0, 0, Compression(d->archive, member),
            kHeap);
    } else {
        Log("tiles", kBgArchive, member);
    }
}

void LoadPalette(FacilityEBoardDisplay *d, u32 member, u32 target, u32 bytes)
{
    if (HasMember(d->archive, member)) {
        Graphics_LoadPaletteFromOpenArchive(d->archive, member, target, 0, bytes, kHeap);
    } else {
        Log("palette", kBgArchive, member);
    }
}

// Prepares the banks, modes and layers first and fills them from the archive afterwards. Without
// the archive the three layers still exist, cleared, so later tilemap copies and the freeing of
// buffers have something valid to work on.
void LoadLayers(FacilityEBoardDisplay *d, const FacilityEBoard *b)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    Bg_SetPriority(0, 0);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        // A 32 by 32 text tilemap has 1,024 entries of two bytes, which is the 0x800 buffer.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(d->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(d->bg, row.layer);
    }
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    // Stays open until the display is freed, since FacilityEBoardDisplay_Frame reads further
    // tilemaps from it.
    d->archive = Archive_Exists(kBgArchive) ? Archive_Open(kBgArchive, kHeap) : nullptr;
    if (d->archive == nullptr) {
        Log("archive", kBgArchive, 0);
    } else {
        LoadTiles(d, kBoardLayer, kBoardTiles);
        d->shownTilemap = LoadTilemap(d, kBoardLayer, b->bg3Tilemap) ? b->bg3Tilemap : 0;
        LoadPalette(d, kBoardPalette, GRAPHICS_PALETTE_MAIN_BG, kBoardPaletteBytes);
        LoadTiles(d, kSubLayer, kSubTiles);
        LoadPalette(d, kSubPalette, GRAPHICS_PALETTE_SUB_BG, kSubPaletteBytes);
        LoadTilemap(d, kSubLayer, kSubTilemap);
    }
    // Recorded even when nothing was loaded, so the first frame does not see a change and try the
    // same member again.
    d->bg3Tilemap = b->bg3Tilemap;
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 416, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 384, kHeap);
    }
    // Copied directly because the V-blank callback is not installed yet. The text layer needs this
    // most: no copy was scheduled for it.
    for (const LayerRow &row : kLayers) {
        Bg_CopyTilemapToVram(d->bg, row.layer);
    }
}

// Slot i's creature of a side; in the unlinked modes the fourth set shows
// creature 0's icon.
const CreatureRecord *IconCreature(const FacilityEBoard *b, u32 side, u32 i)
{
    const Party *party = side == 0 ? b->party : b->opponentParty;
    // Slot 3 becomes 0 in the unlinked modes and stays 3 in the linked ones; slots 0 to 2 are
    // never changed.
    const u32 slot = i == 3 && !Facility_IsLinkMode(b->mode) ? 0 : i;
    // A short party gives null: with two creatures, slot 2 has none, and the callers then load no
    // icon for it.
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return nullptr;
    }
    return Party_GetCreature(party, slot);
}

SpriteResource *LoadResource(FacilityEBoardDisplay *d, ArchiveHandle *h, u32 archive, s32 id, u32 kind, u32 member,
    const SetRow &row)
{
    const FacilitySpriteLoad load { d->collections, h, archive, row.vramType, row.paletteLines, kHeap,
        "facility E's board" };
    return FacilitySprites_LoadResource(&load, id, kind, member);
}

// Loads one row's resources into the collections. Palette, cells and animations go under the set's
// number, but each icon's characters get an id of their own, because every creature has its own
// picture while all share the rest. A resource that fails to load only shows later, when NewSprite
// returns null.
void LoadSet(FacilityEBoardDisplay *d, const FacilityEBoard *b, u32 set)
{
    const SetRow &row = kSetRows[set];
    ArchiveHandle *h = Archive_Exists(row.archive) ? Archive_Open(row.archive, kHeap) : nullptr;
    if (h == nullptr) {
        Log("archive", row.archive, 0);
        return;
    }
    const s32 id = static_cast<s32>(set);
    if (row.chars >= 0) {
        d->chars[set] = LoadResource(d, h, row.archive, id, SPRITE_RESOURCE_CHARS, static_cast<u32>(row.chars), row);
    } else {
        for (u32 side = 0; side < 2; ++side) {
            for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
                const CreatureRecord *c = IconCreature(b, side, i);
                // For side 1, slot 2 this is 3 + 4 + 2 = 9. AddSprites computes the same id, so
                // the two formulas must change together.
                const u32 n = kFirstIconChars + 4 * side + i;
                if (c != nullptr) {
                    d->chars[n] = LoadResource(d, h, row.archive, static_cast<s32>(n), SPRITE_RESOURCE_CHARS,
                        Creature_GetIconMember(c), row);
                }
            }
        }
    }
    d->palettes[set] = LoadResource(d, h, row.archive, id, SPRITE_RESOURCE_PALETTE, row.palette, row);
    // The cell and animation banks are not kept in the display struct: they need no transfer to
    // video memory, and sprites find them through the collections.
    LoadResource(d, h, row.archive, id, SPRITE_RESOURCE_CELL_BANK, row.cells, row);
    LoadResource(d, h, row.archive, id, SPRITE_RESOURCE_CELL_ANIM_BANK, row.anims, row);
    Archive_Close(h);
}

// Null when a resource of the header is missing or the list is full.
Sprite *NewSprite(FacilityEBoardDisplay *d, u32 charId, u32 setId, const FacilityEBoardSprite &model,
    u32 listPriority, u32 bgPriority)
{
    const FacilitySpriteTemplate t { d->list, d->collections, static_cast<s32>(charId), static_cast<s32>(setId),
        model.x, model.y, listPriority, bgPriority, model.subScreen != 0 ? kSubVram : kMainVram, kHeap };
    return FacilitySprites_Add(&t);
}

// Creates the sprites from the model as it stands at loading. The cursor and markers take list
// priority 0 and the panels and icons 1, which puts the former in front at equal background
// priority.
void AddSprites(FacilityEBoardDisplay *d, const FacilityEBoard *b)
{
    d->cursor = NewSprite(d, 1, 1, b->cursorSprite, 0, 2);
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        d->panels[p] = NewSprite(d, 1, 1, b->panelSprites[p], 1, 2);
    }
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            // The exists flags are read only while loading. A marker or icon whose flag is set
            // later never gets a sprite, so the model must be filled in first.
            if (b->markers[side][i].exists != 0) {
                d->markers[side][i] = NewSprite(d, 2, 2, b->markers[side][i], 0, 2);
            }
            if (b->icons[side][i].exists == 0) {
                continue;
            }
            Sprite *icon = NewSprite(d, kFirstIconChars + 4 * side + i, 3, b->icons[side][i], 1, 2);
            if (icon != nullptr) {
                // The icon does not advance by itself; its picture changes only when SyncSprite
                // passes on a new animation number from the model.
                Sprite_SetAutoAnimate(icon, 0);
                // All icons share the palette lines of set 3, and the creature selects one as an
                // offset from where that palette was placed.
                if (const CreatureRecord *c = IconCreature(b, side, i)) {
                    Sprite_SetPaletteOffsetFromBase(icon, CreatureIcon_GetCreaturePalette(c));
                }
            }
            d->icons[side][i] = icon;
        }
    }
    d->button = NewSprite(d, 0, 0, b->button, 0, 0);
}

// Works in order of dependence: managers, list and collections, resources, transfer to video
// memory, and the sprites last.
void LoadSprites(FacilityEBoardDisplay *d, const FacilityEBoard *b)
{
    VramTransfer_Init(32, kHeap);
    const CharTransferTemplate chars { 32, 1'024, 1'024, kHeap };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(14, kHeap);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    // Set as soon as the managers exist, so they are freed even if the list or a resource fails
    // afterwards.
    d->transfers = true;
    d->list = SpriteRenderer_NewSpriteList(kSprites, &d->renderer, kHeap);
    for (u32 k = 0; k < std::size(d->collections); ++k) {
        d->collections[k] = SpriteResource_NewCollection(kResourceIds, k, kHeap);
    }
    for (u32 set = 0; set < kSets; ++set) {
        LoadSet(d, b, set);
    }
    // Must come before AddSprites, since a sprite takes the video memory place of its characters
    // and palette when it is created. Null entries are slots without a creature or resources that
    // did not load.
    for (SpriteResource *r : d->chars) {
        if (r != nullptr) {
            SpriteResource_TransferChars(r);
        }
    }
    for (SpriteResource *r : d->palettes) {
        if (r != nullptr) {
            SpriteResource_TransferPaletteLinear(r);
        }
    }
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    if (d->list != nullptr) {
        AddSprites(d, b);
    }
}

// Runs in the vertical blank, when video memory and OAM can be changed without disturbing the
// picture. It applies scheduled tilemaps and queued transfers, then the sprites laid out by the
// last SpriteList_Update.
void VBlank(void *data)
{
    auto *d = static_cast<FacilityEBoardDisplay *>(data);
    if (d->bg != nullptr) {
        Bg_RunScheduledUpdates(d->bg);
    }
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

void SyncSprite(FacilityEBoardDisplay *d, Sprite *s, const FacilityEBoardSprite &model)
{
    if (s == nullptr) {
        return;
    }
    bool shown = model.shown != 0;
    // Animation numbers count from 0, so a bank of three accepts 0 to 2. The check comes before
    // the number is handed to the sprite.
    if (model.animation >= Sprite_GetAnimationCount(s)) {
        if (shown && !d->loggedAnimation) {
            Facility_Log("facility E's board: animation %u not in the sprites' bank, not drawn", model.animation);
            d->loggedAnimation = true;
        }
        // Hidden only for this frame: the sprite returns as soon as the model names an animation
        // the bank has.
        shown = false;
    } else {
        // Set only on a change, because setting it every frame would keep restarting a running
        // animation.
        Sprite_SetAnimationIfChanged(s, model.animation);
    }
    // Positions are fixed point with 12 fraction bits. Panel 5 at (108, 76) becomes (442,368,
    // 311,296). Sub screen places already include their 192 lines, so nothing is added here.
    const FixedVec3 at = { model.x * kFx, model.y * kFx, 0 };
    Sprite_SetPosition(s, &at);
    Sprite_SetDrawFlag(s, shown ? 1 : 0);
}

// Takes the pointer by reference to null it, so a second call does nothing.
void RemoveSprite(Sprite *&s)
{
    if (s != nullptr) {
        Sprite_Remove(s);
        s = nullptr;
    }
}

} // namespace

void FacilityEBoardDisplay_Load(FacilityEBoard *b)
{
    if (b->display != nullptr) {
        return;
    }
    auto *d = static_cast<FacilityEBoardDisplay *>(Heap_AllocFromHead(kHeap, sizeof(FacilityEBoardDisplay)));
    if (d == nullptr) {
        Facility_Log("no room for facility E's board display");
        return;
    }
    std::memset(d, 0, sizeof *d);
    // Attached before anything else is made, so that the free call also finds a display whose
    // loading stopped early.
    b->display = d;
    // The previous callbacks are dropped before the layers and managers they might use are
    // replaced.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    d->bg = Bg_NewConfig(kHeap);
    // The display stays attached but empty: frames return at once, and the free call still
    // releases it.
    if (d->bg == nullptr) {
        return;
    }
    LoadLayers(d, b);
    LoadSprites(d, b);
    if (Comm_IsLinkActive()) {
        SpriteRenderer_ReserveObjCharTail(kMainVram, G2D_MAPPING_1D_32K);
        SpriteRenderer_ReservePalettes14And15(kMainVram);
        WirelessIcon_Show();
        d->wireless = true;
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    // Installed last, so the callback never meets a half-built display.
    VBlank_SetCallback(VBlank, d);
}

void FacilityEBoardDisplay_Frame(FacilityEBoard *b)
{
    FacilityEBoardDisplay *d = b->display;
    if (d == nullptr || d->bg == nullptr) {
        return;
    }
    // The archive is read only when the model names another tilemap, not on every frame.
    if (b->bg3Tilemap != d->bg3Tilemap) {
        if (d->archive != nullptr) {
            d->shownTilemap = LoadTilemap(d, kBoardLayer, b->bg3Tilemap) ? b->bg3Tilemap : 0;
        }
        // Updated even when the load failed; otherwise a missing member would be tried and logged
        // again each frame.
        d->bg3Tilemap = b->bg3Tilemap;
    }
    SyncSprite(d, d->cursor, b->cursorSprite);
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        SyncSprite(d, d->panels[p], b->panelSprites[p]);
    }
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            SyncSprite(d, d->icons[side][i], b->icons[side][i]);
            SyncSprite(d, d->markers[side][i], b->markers[side][i]);
        }
    }
    SyncSprite(d, d->button, b->button);
    // Runs after all the sprites are synced, so that the next V-blank shows one consistent state.
    if (d->list != nullptr) {
        SpriteList_Update(d->list);
    }
}

// Takes the display down in reverse order of use: callback, sprites, video memory, resources,
// list, managers, layers. Does nothing when no display is attached.
void FacilityEBoardDisplay_Free(FacilityEBoard *b)
{
    FacilityEBoardDisplay *d = b->display;
    if (d == nullptr) {
        return;
    }
    // Comes first, because the callback uses the display struct and the managers released below.
    VBlank_SetCallback(nullptr, nullptr);
    if (d->transfers) {
        VramTransfer_Free();
    }
    RemoveSprite(d->cursor);
    RemoveSprite(d->button);
    for (Sprite *&s : d->panels) {
        RemoveSprite(s);
    }
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            RemoveSprite(d->icons[side][i]);
            RemoveSprite(d->markers[side][i]);
        }
    }
    if (d->wireless) {
        WirelessIcon_Destroy();
    }
    // Video memory is given back while the resources still exist, since freeing the collections
    // below ends them. The character and palette managers must also still be there, so they go
    // later.
    for (SpriteResource *r : d->chars) {
        if (r != nullptr) {
            SpriteResource_ReleaseCharVram(r);
        }
    }
    for (SpriteResource *r : d->palettes) {
        if (r != nullptr) {
            SpriteResource_ReleasePaletteVram(r);
        }
    }
    for (SpriteResourceCollection *&c : d->collections) {
        if (c != nullptr) {
            SpriteResource_FreeCollection(c);
            c = nullptr;
        }
    }
    if (d->list != nullptr) {
        SpriteList_Delete(d->list);
    }
    if (d->transfers) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    if (d->bg != nullptr) {
        // The tilemap buffers are released through the config, so they go before it.
        for (const LayerRow &row : kLayers) {
            Bg_FreeTilemapBuffer(d->bg, row.layer);
        }
        Heap_Free(d->bg);
    }
    if (d->archive != nullptr) {
        Archive_Close(d->archive);
    }
    Heap_Free(d);
    // Lets a later load build a new display and makes a second free harmless.
    b->display = nullptr;
}

// Tells what was really loaded: 0 after a failed load, even though the model still names its
// tilemap.
u16 FacilityEBoardDisplay_GetShownTilemap(const FacilityEBoard *b)
{
    return b->display != nullptr ? b->display->shownTilemap : 0;
}

// Counts by the draw flags SyncSprite sets, so sprites that were never made or are hidden for an
// unknown animation do not count.
u32 FacilityEBoardDisplay_CountDrawnSprites(const FacilityEBoard *b)
{
    const FacilityEBoardDisplay *d = b->display;
    if (d == nullptr) {
        return 0;
    }
    u32 n = 0;
    const auto count = [&n](const Sprite *s) {
        n += s != nullptr && Sprite_GetDrawFlag(s) != 0 ? 1 : 0;
    };
    count(d->cursor);
    count(d->button);
    for (const Sprite *s : d->panels) {
        count(s);
    }
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            count(d->icons[side][i]);
            count(d->markers[side][i]);
        }
    }
    return n;
}
