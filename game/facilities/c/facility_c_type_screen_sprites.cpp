// Facility C's type screen's two markers on the main screen: the cursor
// (archive 151) and the entered creature's icon (archive 19). Each frame
// the sprites follow the screen's marker records (place, animation,
// shown); an animation the loaded bank lacks hides its sprite.
#include "game/facilities/c/facility_c_type_screen.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_sprites.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"

#include <cstring>

namespace {

constexpr u32 kHeap = FACILITY_C_SCREEN_HEAP;
constexpr s32 kFx = 1 << 12;
constexpr u32 kSets = 2;
constexpr u32 kSprites = 2;
constexpr u32 kCursorSet = 0;
constexpr u32 kIconSet = 1;

// Member numbers inside one archive. The row's index is also the resource id that LoadSet loads
// under and AddMarker looks up.
struct SetRow {
    u32 archive;
    u32 chars; // the icon set takes the creature's icon member
    u32 palette;
    u32 paletteLines;
    u32 cells;
    u32 anims;
};
constexpr SetRow kSetRows[kSets] = {
    { 151, 12, 38, 1, 14, 13 },
    { CREATURE_ICON_ARCHIVE, 0, 0, CREATURE_ICON_PALETTE_COUNT, 4, 3 },
};

} // namespace

// Lives on the screen's heap and starts zeroed, so a null pointer means that part was not loaded
// or made; the free step relies on this. Only characters and palettes are kept by pointer, as they
// are moved to video memory and must be released from it one by one.
struct FacilityCTypeScreenSprites {
    SpriteList *list;
    SpriteRenderer renderer;
    SpriteResourceCollection *collections[SPRITE_RESOURCE_MULTI_CELL_BANK];
    SpriteResource *chars[kSets];
    SpriteResource *palettes[kSets];
    Sprite *cursor;
    Sprite *icon;
    // Set when the link icon was asked for, not when it appeared, which is why the free step also
    // checks that it is shown.
    bool wireless;
    // Shared by the two markers, so a bad animation is logged once per load instead of on each
    // frame.
    bool loggedAnimation;
};

namespace {

// The creature in party slot 0, the same one whose level the link messages send. Null without a
// party or with an empty one.
const CreatureRecord *EnteredCreature(const FacilityCTypeScreen *s)
{
    return s->party != nullptr && Party_GetCount(s->party) > 0 ? Party_GetCreature(s->party, 0) : nullptr;
}

// A missing archive leaves the set's pointers null and returns, so the other set can still load.
void LoadSet(FacilityCTypeScreenSprites *d, const FacilityCTypeScreen *s, u32 set)
{
    const SetRow &row = kSetRows[set];
    ArchiveHandle *h = Archive_Exists(row.archive) ? Archive_Open(row.archive, kHeap) : nullptr;
    if (h == nullptr) {
        Facility_Log("facility C's type screen: archive %u missing, its marker not drawn", row.archive);
        return;
    }
    const FacilitySpriteLoad load { d->collections, h, row.archive, FACILITY_SPRITES_MAIN, row.paletteLines, kHeap,
        "facility C's type screen" };
    const s32 id = static_cast<s32>(set);
    u32 chars = row.chars;
    // The icon row's own character member is a placeholder. The picture is chosen here at load
    // time, so a later change of the first creature does not show until the sprites are freed and
    // loaded again.
    if (set == kIconSet) {
        const CreatureRecord *c = EnteredCreature(s);
        chars = c != nullptr ? Creature_GetIconMember(c) : CREATURE_ICON_NONE;
    }
    d->chars[set] = FacilitySprites_LoadResource(&load, id, SPRITE_RESOURCE_CHARS, chars);
    d->palettes[set] = FacilitySprites_LoadResource(&load, id, SPRITE_RESOURCE_PALETTE, row.palette);
    FacilitySprites_LoadResource(&load, id, SPRITE_RESOURCE_CELL_BANK, row.cells);
    FacilitySprites_LoadResource(&load, id, SPRITE_RESOURCE_CELL_ANIM_BANK, row.anims);
    Archive_Close(h);
}

Sprite *AddMarker(FacilityCTypeScreenSprites *d, u32 set, const FacilityCMarker &m)
{
    const s32 id = static_cast<s32>(set);
    const FacilitySpriteTemplate t { d->list, d->collections, id, id, m.x, m.y, 0, 0, FACILITY_SPRITES_MAIN, kHeap };
    return FacilitySprites_Add(&t);
}

// Copies one marker record to its sprite. The record itself is never changed, so a marker hidden
// for a bad animation returns as soon as its number is valid again.
void Sync(FacilityCTypeScreenSprites *d, Sprite *sprite, const FacilityCMarker &m)
{
    if (sprite == nullptr) {
        return;
    }
    bool shown = m.shown != 0;
    // Valid numbers run from 0 to count - 1: with 4 animations, 3 plays and 4 hides the sprite.
    // The test comes first so that an index outside the bank never reaches the sprite.
    if (m.animation >= Sprite_GetAnimationCount(sprite)) {
        if (shown && !d->loggedAnimation) {
            Facility_Log("facility C's type screen: animation %u not in the marker's bank, not drawn", m.animation);
            d->loggedAnimation = true;
        }
        shown = false;
    } else {
        Sprite_SetAnimationIfChanged(sprite, m.animation);
    }
    // Places are whole pixels and the sprite takes fixed point with 12 fraction bits, so x = 24
    // becomes 98304. The full s16 range fits in 32 bits after the multiplication.
    const FixedVec3 at = { m.x * kFx, m.y * kFx, 0 };
    Sprite_SetPosition(sprite, &at);
    Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
}

} // namespace

// Does nothing when the sprites already exist. The order matters: managers first, then the list
// and collections, the resources, their transfer to video memory, and last the sprites that use
// them.
void FacilityCTypeScreen_LoadSprites(FacilityCTypeScreen *s)
{
    if (s->sprites != nullptr) {
        return;
    }
    // Managers another screen left would be taken over and freed by ours.
    if (CharTransfer_Exists() || PlttTransfer_Exists() || GlobalOam_Exists()) {
        Facility_Log("facility C's type screen: the sprite managers are in use, no markers drawn");
        // s->sprites stays null on this path, so the update, transfer, count and free functions do
        // nothing, and managers owned elsewhere are not freed.
        return;
    }
    auto *d = static_cast<FacilityCTypeScreenSprites *>(Heap_AllocFromHead(kHeap, sizeof(FacilityCTypeScreenSprites)));
    if (d == nullptr) {
        Facility_Log("no room for facility C's markers");
        return;
    }
    std::memset(d, 0, sizeof *d);
    // Stored only after the block is zeroed. From here on the free step can undo a load in which
    // some parts failed.
    s->sprites = d;
    const CharTransferTemplate chars { 3, 2'048, 2'048, kHeap };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(4, kHeap);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    // The entries the managers leave to the system show nothing either.
    GlobalOam_HideAllMain(kHeap);
    GlobalOam_HideAllSub(kHeap);
    d->list = SpriteRenderer_NewSpriteList(kSprites, &d->renderer, kHeap);
    // One collection per resource kind below the multi-cell bank, with the kind as its index; each
    // has room for one resource from each set.
    for (u32 k = 0; k < SPRITE_RESOURCE_MULTI_CELL_BANK; ++k) {
        d->collections[k] = SpriteResource_NewCollection(kSets, k, kHeap);
    }
    for (u32 set = 0; set < kSets; ++set) {
        LoadSet(d, s, set);
    }
    for (u32 set = 0; set < kSets; ++set) {
        // Characters and palette are tested separately because either may be missing from a set.
        if (d->chars[set] != nullptr) {
            SpriteResource_TransferChars(d->chars[set]);
        }
        if (d->palettes[set] != nullptr) {
            SpriteResource_TransferPaletteLinear(d->palettes[set]);
        }
    }
    // The object layers are switched on after the entries were hidden above, so leftovers from an
    // earlier screen do not appear.
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    d->cursor = AddMarker(d, kCursorSet, s->cursorMarker);
    d->icon = AddMarker(d, kIconSet, s->iconMarker);
    if (d->icon != nullptr) {
        if (const CreatureRecord *c = EnteredCreature(s)) {
            // The icon set loads CREATURE_ICON_PALETTE_COUNT palette lines, and this selects the
            // one that suits the creature.
            Sprite_SetPaletteOffsetFromBase(d->icon, CreatureIcon_GetCreaturePalette(c));
        }
    }
    // Only link modes show the wireless icon. Its characters and palettes are reserved before it
    // is created.
    if (Facility_IsLinkMode(s->mode)) {
        SpriteRenderer_ReserveObjCharTail(FACILITY_SPRITES_MAIN, G2D_MAPPING_1D_32K);
        SpriteRenderer_ReservePalettes14And15(FACILITY_SPRITES_MAIN);
        CommIcon_ShowIfConnected();
        d->wireless = true;
    }
    // AddMarker passes on only the place, so this first pass applies the animation and visibility
    // before a frame is drawn.
    FacilityCTypeScreen_UpdateSprites(s);
}

void FacilityCTypeScreen_UpdateSprites(FacilityCTypeScreen *s)
{
    FacilityCTypeScreenSprites *d = s->sprites;
    // While the summary screen's process exists, the markers are left alone; the transfer step
    // makes the same test.
    if (d == nullptr || s->summary != nullptr) {
        return;
    }
    Sync(d, d->cursor, s->cursorMarker);
    Sync(d, d->icon, s->iconMarker);
    if (d->list != nullptr) {
        SpriteList_Update(d->list);
    }
}

void FacilityCTypeScreen_TransferSprites(FacilityCTypeScreen *s)
{
    if (s->sprites != nullptr && s->summary == nullptr) {
        GlobalOam_ApplyAll();
    }
}

// Takes the parts down before what they rest on: sprites, then video memory, collections, list and
// finally the managers. May be called when nothing was loaded.
void FacilityCTypeScreen_FreeSprites(FacilityCTypeScreen *s)
{
    FacilityCTypeScreenSprites *d = s->sprites;
    if (d == nullptr) {
        return;
    }
    for (Sprite *sprite : { d->cursor, d->icon }) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
        }
    }
    if (d->wireless && WirelessIcon_IsShown()) {
        WirelessIcon_Destroy();
    }
    // Must come before the collections and transfer managers are freed, since the releases still
    // need the resources and the managers' records.
    for (u32 set = 0; set < kSets; ++set) {
        if (d->chars[set] != nullptr) {
            SpriteResource_ReleaseCharVram(d->chars[set]);
        }
        if (d->palettes[set] != nullptr) {
            SpriteResource_ReleasePaletteVram(d->palettes[set]);
        }
    }
    for (SpriteResourceCollection *c : d->collections) {
        if (c != nullptr) {
            SpriteResource_FreeCollection(c);
        }
    }
    if (d->list != nullptr) {
        SpriteList_Delete(d->list);
    }
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    Heap_Free(d);
    // Clearing the pointer lets LoadSprites run again and makes a second free harmless.
    s->sprites = nullptr;
}

// Reads the sprites' draw flags instead of the records. With both records shown but the icon's
// animation outside its bank, the result is 1.
u32 FacilityCTypeScreen_CountDrawnMarkers(const FacilityCTypeScreen *s)
{
    const FacilityCTypeScreenSprites *d = s->sprites;
    if (d == nullptr) {
        return 0;
    }
    u32 n = 0;
    for (const Sprite *sprite : { d->cursor, d->icon }) {
        n += sprite != nullptr && Sprite_GetDrawFlag(sprite) != 0 ? 1 : 0;
    }
    return n;
}
