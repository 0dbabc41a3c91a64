/*
 * Turns the editor's state into sprites and text labels on both screens.
 * CapsuleEditor_SetUpSprites checks the needed resources, builds the sprite system and loads what
 * the sprites share; editor->sprites is set only near its end, and the other functions do nothing
 * or return null without it. CapsuleEditor_UpdateSprites then copies positions, priorities, frames
 * and visibility from the editor, remaking a seal's sprite when its id changes.
 * CapsuleEditor_TransferSprites sends the result to video memory, and
 * CapsuleEditor_TearDownSprites releases everything, sprites before the manager and system they
 * belong to.
 */
#include "game/capsule_editor/capsule_editor_internal.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/seal_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = CAPSULE_EDITOR_HEAP;
constexpr u32 kArchive = CAPSULE_EDITOR_ARCHIVE;
constexpr s16 kSubScreenY = 192;
constexpr s32 kObjModeNormal = 0;
constexpr s32 kObjModeSemiTransparent = 1;

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 16, 16 };

// Members and resource ids {chars, palette, cells, animations}.
struct SpriteSet {
    u32 members[4];
    s32 ids[4];
};
constexpr SpriteSet kCapsuleIcon { { 266, 286, 174, 82 }, { 11266, 11286, 11174, 11082 } };
constexpr SpriteSet kCursor { { 275, 291, 179, 87 }, { 11275, 11291, 11179, 11087 } };
// The seals' characters are the seal's own member, loaded per sprite.
constexpr SpriteSet kPlacedSeal { { 0, 293, 93, 1 }, { 20000, 21293, 22093, 23001 } };
// The character ids of the two seal sets are bases to which the slot number is added, so case slot
// 3 uses 25003. Each slot can then swap its characters without touching another's.
constexpr SpriteSet kCaseIcon { { 0, 293, 180, 88 }, { 25000, 26292, 27180, 28088 } };

// The lower screen's fixed sprites of the editing layout: the page
// buttons, preview, done and cancel, and the four corner markers; all on
// palette member 290's three lines.
struct FixedSprite {
    u32 chars;
    s32 charId;
    u32 cells;
    s32 cellId;
    u32 anims;
    s32 animId;
    // Counted from the first of the three loaded lines, not from the start of palette memory.
    s32 paletteLine;
    s16 x;
    s16 y;
    u8 flip; // bit 0 horizontal, bit 1 vertical
};
constexpr u32 kButtonPaletteMember = 290;
constexpr s32 kButtonPaletteId = 26290;
constexpr FixedSprite kFixedSprites[] = {
    { 273, 25273, 177, 27177, 85, 28085, 1, 27, 124, 0 },
    { 274, 25274, 178, 27178, 86, 28086, 1, 67, 124, 0 },
    { 272, 35272, 176, 27176, 84, 28084, 1, 32, 171, 0 },
    { 270, 25270, 175, 27175, 83, 28083, 0, 104, 171, 0 },
    { 270, 25270, 175, 27175, 83, 28083, 0, 192, 171, 0 },
    { 265, 45000, 173, 47000, 81, 48000, 2, 136, 16, 1 },
    { 265, 45000, 173, 47000, 81, 48000, 2, 136, 128, 3 },
    { 265, 45000, 173, 47000, 81, 48000, 2, 240, 16, 0 },
    { 265, 45000, 173, 47000, 81, 48000, 2, 240, 128, 2 },
};
constexpr u32 kFixedCount = sizeof kFixedSprites / sizeof kFixedSprites[0];
constexpr u32 kFirstButtonSprite = 0; // buttons 8-12 are the first five

// The done and cancel labels: bank 8 entries centred in 80 pixels, shown
// as text sprites over their buttons.
constexpr u32 kLabelFont = 2;
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 2u;
// Ten tiles are 80 pixels, so the left edge is the centre less kLabelWidthTiles * 4: a label
// centred on 104 starts at 64.
constexpr u32 kLabelWidthTiles = 10;
constexpr u32 kLabelPaletteMember = 7;
constexpr s32 kLabelPaletteId = 30000;
constexpr u32 kLabelEntries[CAPSULE_EDITOR_LABELS] = { 5, 6 };
constexpr s32 kLabelCentreX[CAPSULE_EDITOR_LABELS] = { 104, 192 };
constexpr s32 kLabelY = 165;
constexpr s32 kLabelListPriority = 40;

} // namespace

// Allocated as one block and zeroed by CapsuleEditor_SetUpSprites. A null handle means that the
// sprite was not made, and the code that places or deletes sprites accepts it.
struct CapsuleEditorSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *capsules[BALL_CAPSULE_COUNT];
    SpriteHandle *cursor;
    SpriteHandle *swapCursor;
    SpriteHandle *seals[BALL_CAPSULE_PLACEMENTS];
    // The seal id last asked for in each slot, kept even when no sprite could be made for it.
    // Follow compares against it to see a change.
    u8 sealShown[BALL_CAPSULE_PLACEMENTS];
    SpriteHandle *caseIcons[CAPSULE_EDITOR_PAGE_SLOTS];
    u8 caseShown[CAPSULE_EDITOR_PAGE_SLOTS];
    SpriteHandle *fixed[kFixedCount];
    SpriteHandle *partyIcons[CAPSULE_EDITOR_PARTY_SLOTS];
    TextSpriteManager *labelSprites;
    TextSprite *labels[CAPSULE_EDITOR_LABELS];
    CharTransferRange labelChars[CAPSULE_EDITOR_LABELS];
    // Held apart from the label pointer, because the character space may have been taken although
    // no text sprite came of it, and must still be freed.
    bool labelCharsTaken[CAPSULE_EDITOR_LABELS];
    bool fontLoaded;
};

namespace {

bool HasMember(u32 member)
{
    return Archive_HasMemberById(kArchive, member, 4);
}

int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    // 0x10 is the type byte that opens LZ77 data in the console's BIOS format; any other first
    // byte is taken as uncompressed.
    return first == 0x10 ? 1 : 0;
}

s32 ScreenOf(bool lower) { return lower ? SPRITE_SCREEN_SUB : SPRITE_SCREEN_MAIN; }

// The shared palette, cells and animations once; a taken id is kept.
void LoadShared(CapsuleEditorSprites *view, const SpriteSet &set, bool lower)
{
    // Only the palette is tied to a screen; cells and animations are loaded without one.
    // Characters are left to the caller, since the seal sets have none of their own.
    SpriteSystem_LoadPalette(view->system, view->manager, kArchive, set.members[1], 0, 1, ScreenOf(lower), set.ids[1]);
    SpriteSystem_LoadCellBank(view->system, view->manager, kArchive, set.members[2], Compression(set.members[2]),
        set.ids[2]);
    SpriteSystem_LoadCellAnimBank(view->system, view->manager, kArchive, set.members[3], Compression(set.members[3]),
        set.ids[3]);
}

// Makes a sprite from resources that must already be loaded under these ids. The character id is
// passed separately because a seal's depends on its slot and not on the set.
SpriteHandle *Add(CapsuleEditorSprites *view, const SpriteSet &set, s32 charId, bool lower, s32 priority)
{
    SpriteHandleTemplate t {};
    t.priority = priority;
    t.screen = ScreenOf(lower);
    t.resourceIds[SPRITE_RESOURCE_CHARS] = charId;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = set.ids[1];
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = set.ids[2];
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = set.ids[3];
    // The sprites use no multi-cells, and -1 marks these two resources as absent.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.bgPriority = lower ? 1 : 2;
    SpriteHandle *handle = SpriteSystem_AddSprite(view->system, view->manager, &t);
    // A handle without a sprite inside is deleted at once, so callers have a single failure to
    // test for, null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

bool SetReadable(const SpriteSet &set, bool ownChars)
{
    // Sets without characters of their own hold 0 in the first place, which is not a member to
    // look up, so the check starts at the palette.
    for (u32 i = ownChars ? 0 : 1; i < 4; ++i) {
        if (!HasMember(set.members[i])) {
            return false;
        }
    }
    return true;
}

// Deletes the sprite before the characters it draws from. A negative charId leaves the characters
// loaded, as needed where several sprites share them. The handle is cleared through the reference,
// so deleting it twice is harmless.
void Delete(CapsuleEditorSprites *view, SpriteHandle *&handle, s32 charId)
{
    if (handle != nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
        if (charId >= 0) {
            SpriteSystem_UnloadChars(view->manager, charId);
        }
    }
}

// A seal sprite for the seal id, remade when the id changed.
void Follow(CapsuleEditorSprites *view, SpriteHandle *&handle, u8 &shown, u8 seal, const SpriteSet &set, s32 charId,
    s32 priority)
{
    // Called for each slot on every update, so the usual case of an unchanged seal has to end here
    // without any loading.
    if (shown == seal) {
        return;
    }
    Delete(view, handle, charId);
    // Noted before the load is tried, so a seal whose characters cannot be loaded is not tried
    // again on every update. Seal 0 ends below with the old sprite gone and no new one.
    shown = seal;
    const u32 member = SealTable_GetCharMember(seal);
    if (seal == 0 || !HasMember(member)
        || !SpriteSystem_LoadChars(view->system, view->manager, kArchive, member, Compression(member),
            SPRITE_SCREEN_SUB, charId)) {
        return;
    }
    handle = Add(view, set, charId, true, priority);
}

// Lower-screen sprites take lower-screen pixels: the system adds the
// surface's offset.
void AddFixedSprites(CapsuleEditorSprites *view)
{
    // All the fixed sprites share this palette, so without it none is made.
    if (!HasMember(kButtonPaletteMember)) {
        return;
    }
    SpriteSystem_LoadPalette(view->system, view->manager, kArchive, kButtonPaletteMember, 0, 3, SPRITE_SCREEN_SUB,
        kButtonPaletteId);
    for (u32 i = 0; i < kFixedCount; ++i) {
        const FixedSprite &f = kFixedSprites[i];
        // A missing member costs only this one sprite; its entry stays null and the others are
        // still made.
        if (!HasMember(f.chars) || !HasMember(f.cells) || !HasMember(f.anims)) {
            continue;
        }
        // A taken id (the shared button and marker resources) is kept.
        SpriteSystem_LoadChars(view->system, view->manager, kArchive, f.chars, Compression(f.chars), SPRITE_SCREEN_SUB,
            f.charId);
        SpriteSystem_LoadCellBank(view->system, view->manager, kArchive, f.cells, Compression(f.cells), f.cellId);
        SpriteSystem_LoadCellAnimBank(view->system, view->manager, kArchive, f.anims, Compression(f.anims), f.animId);
        const SpriteSet set { { f.chars, kButtonPaletteMember, f.cells, f.anims },
            { f.charId, kButtonPaletteId, f.cellId, f.animId } };
        view->fixed[i] = Add(view, set, f.charId, true, 60);
        if (view->fixed[i] != nullptr) {
            const s32 base = SpriteSystem_GetPaletteIndex(view->manager, kButtonPaletteId, SPRITE_SCREEN_SUB);
            SpriteHandle_SetExplicitPalette(view->fixed[i], static_cast<u32>(std::max(base, 0) + f.paletteLine));
            SpriteHandle_SetFlipMode(view->fixed[i], f.flip);
        }
    }
}

// The string and the offscreen window last only for this call. What remains is the text sprite and
// its character space, both released by FreeLabels.
void MakeLabel(CapsuleEditorSprites *view, BgConfig *bg, u32 label, PaletteProxy *proxy)
{
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, CAPSULE_EDITOR_TEXT_BANK, kLabelEntries[label],
        kHeap);
    if (text == nullptr) {
        return;
    }
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(bg, &window, kLabelWidthTiles, 2, 0, 2);
    if (window.pixels != nullptr) {
        const u32 x = Font_GetCenteredX(kLabelFont, text, 0, kLabelWidthTiles * 8);
        TextPrinter_AddWithColors(&window, kLabelFont, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
            nullptr);
        const u32 size = TextSprite_GetCharSize(&window, SPRITE_SCREEN_SUB, kHeap);
        // Recorded at once, so the space is freed later even if the text sprite cannot be made.
        view->labelCharsTaken[label]
            = CharTransfer_AllocSpace(static_cast<s32>(size), true, SPRITE_SCREEN_SUB, &view->labelChars[label]) != 0;
        if (view->labelCharsTaken[label]) {
            TextSpriteTemplate t {};
            t.manager = view->labelSprites;
            t.window = &window;
            t.list = SpriteSystem_GetSpriteList(view->manager);
            t.paletteProxy = proxy;
            t.charOffset = static_cast<u32>(view->labelChars[label].offset);
            t.x = kLabelCentreX[label] - static_cast<s32>(kLabelWidthTiles * 4);
            t.y = kLabelY;
            t.listPriority = kLabelListPriority;
            t.bgPriority = 1;
            t.screen = SPRITE_SCREEN_SUB;
            t.heapId = kHeap;
            view->labels[label] = TextSprite_New(&t);
        }
        Window_Remove(&window);
    }
    String_Free(text);
}

// May stop at any point and leave the editor without labels; whatever was made by then is noted in
// the view, and FreeLabels releases just that.
void MakeLabels(CapsuleEditorSprites *view, BgConfig *bg)
{
    if (bg == nullptr || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID) || !Archive_Exists(ARCHIVE_ID_FONTS)
        || !Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return;
    }
    view->labelSprites = TextSprite_NewManager(CAPSULE_EDITOR_LABELS, kHeap);
    if (view->labelSprites == nullptr) {
        return;
    }
    Font_Load(kLabelFont, kHeap);
    view->fontLoaded = true;
    // A negative result means that the palette was not loaded, and the labels are left out, as
    // they have no colours to use.
    if (SpriteSystem_LoadPalette(view->system, view->manager, ARCHIVE_ID_FONTS, kLabelPaletteMember, 0, 1,
            SPRITE_SCREEN_SUB, kLabelPaletteId)
        < 0) {
        return;
    }
    PaletteProxy *proxy = SpriteSystem_GetPaletteProxy(view->manager, kLabelPaletteId);
    for (u32 label = 0; label < CAPSULE_EDITOR_LABELS; ++label) {
        MakeLabel(view, bg, label, proxy);
    }
}

// Text sprites go before their character space and their manager. Each part is freed by its own
// pointer or flag, so this also works after a setup that stopped halfway.
void FreeLabels(CapsuleEditorSprites *view)
{
    for (u32 label = 0; label < CAPSULE_EDITOR_LABELS; ++label) {
        if (view->labels[label] != nullptr) {
            TextSprite_Delete(view->labels[label]);
            view->labels[label] = nullptr;
        }
        if (view->labelCharsTaken[label]) {
            CharTransfer_FreeSpace(&view->labelChars[label]);
            view->labelCharsTaken[label] = false;
        }
    }
    if (view->labelSprites != nullptr) {
        TextSprite_FreeManager(view->labelSprites);
        view->labelSprites = nullptr;
    }
    if (view->fontLoaded) {
        Font_Unload(kLabelFont);
        view->fontLoaded = false;
    }
}

bool HasIconMember(u32 member)
{
    return Archive_HasMemberById(CREATURE_ICON_ARCHIVE, member, 16);
}

int IconCompression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, CREATURE_ICON_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// The party's icons (archive 19, its third cell layout), shown beside the
// capsule each creature holds.
void AddPartyIcons(CapsuleEditorSprites *view, const CapsuleEditorArgs *args)
{
    // Palette, cells and animations are shared by the party, while each icon has its own character
    // id: slot 2 loads under 15002.
    constexpr s32 kIconChars = 15000;
    constexpr s32 kIconPalette = 16000;
    constexpr s32 kIconCells = 17000;
    constexpr s32 kIconAnims = 18000;
    const u32 palette = CreatureIcon_GetPaletteMemberIndex();
    const u32 cells = CreatureIcon_GetCellMemberIndex3();
    const u32 anims = CreatureIcon_GetAnimMemberIndex3();
    if (!HasIconMember(palette) || !HasIconMember(cells) || !HasIconMember(anims)) {
        return;
    }
    SpriteSystem_LoadPalette(view->system, view->manager, CREATURE_ICON_ARCHIVE, palette, 0,
        CREATURE_ICON_PALETTE_COUNT, SPRITE_SCREEN_MAIN, kIconPalette);
    SpriteSystem_LoadCellBank(view->system, view->manager, CREATURE_ICON_ARCHIVE, cells, IconCompression(cells),
        kIconCells);
    SpriteSystem_LoadCellAnimBank(view->system, view->manager, CREATURE_ICON_ARCHIVE, anims, IconCompression(anims),
        kIconAnims);
    const s32 base = SpriteSystem_GetPaletteIndex(view->manager, kIconPalette, SPRITE_SCREEN_MAIN);
    // Limits the count to the size of partyIcons; a negative count becomes 0.
    const u32 count = static_cast<u32>(std::clamp<s32>(args->partyCount, 0, CAPSULE_EDITOR_PARTY_SLOTS));
    for (u32 slot = 0; slot < count; ++slot) {
        const CreatureRecord *creature = args->creatures[slot];
        const u32 member = creature != nullptr ? Creature_GetIconMember(creature) : 0;
        const s32 charId = kIconChars + static_cast<s32>(slot);
        if (creature == nullptr || !HasIconMember(member)
            || !SpriteSystem_LoadChars(view->system, view->manager, CREATURE_ICON_ARCHIVE, member,
                IconCompression(member), SPRITE_SCREEN_MAIN, charId)) {
            // The slot's handle stays null, and the icons after it keep their own slot numbers.
            continue;
        }
        const SpriteSet set { { member, palette, cells, anims }, { charId, kIconPalette, kIconCells, kIconAnims } };
        SpriteHandle *icon = Add(view, set, charId, false, 10);
        if (icon != nullptr) {
            // A line past the last one loaded is held to the last, so the icon cannot take colours
            // from another palette. The start of the loaded block is then added.
            const u32 line = std::min(CreatureIcon_GetCreaturePalette(creature), CREATURE_ICON_PALETTE_COUNT - 1);
            SpriteHandle_SetExplicitPalette(icon, static_cast<u32>(std::max(base, 0)) + line);
            // Animation 1 is chosen only when the bank has more than one; otherwise the icon keeps
            // the one it starts with.
            if (SpriteHandle_GetAnimationCount(icon) > 1) {
                SpriteHandle_SetAnimation(icon, 1);
            }
            SpriteHandle_SetAutoAnimate(icon, 1);
        }
        // Stored under the party slot, because CapsuleEditor_UpdateSprites looks icons up by the
        // holder number of a capsule.
        view->partyIcons[slot] = icon;
    }
}

// Accepts null, so a sprite that could not be made needs no test where it is placed.
void Place(SpriteHandle *handle, s32 x, s32 y, bool shown)
{
    if (handle != nullptr) {
        SpriteHandle_SetPosition(handle, static_cast<s16>(x), static_cast<s16>(y));
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

// Four columns, 56 pixels apart, with rows 53 apart. Capsule 5 is in column 1 of row 1, at (96,
// 80).
s32 GridX(s32 i) { return (i % 4) * 56 + 40; }
s32 GridY(s32 i) { return (i / 4) * 53 + 27; }

} // namespace

void CapsuleEditor_SetUpSprites(CapsuleEditor *editor)
{
    // Everything that must be there is checked before anything is allocated, so this return has
    // nothing to undo.
    if (!SetReadable(kCapsuleIcon, true) || !SetReadable(kCursor, true) || !SetReadable(kPlacedSeal, false)
        || !SetReadable(kCaseIcon, false) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return;
    }
    auto *view = static_cast<CapsuleEditorSprites *>(Heap_AllocFromHead(kHeap, sizeof(CapsuleEditorSprites)));
    if (view == nullptr) {
        return;
    }
    // The heap block is raw memory; the null handles, the false flags and the seal ids of 0 that
    // the rest of the code relies on come from this.
    std::memset(view, 0, sizeof *view);
    view->system = SpriteSystem_New(kHeap);
    view->manager = view->system != nullptr ? SpriteSystem_NewManager(view->system) : nullptr;
    // Covers a failure of either the system or the manager; only the system may need freeing
    // before the block.
    if (view->manager == nullptr) {
        if (view->system != nullptr) {
            SpriteSystem_Free(view->system);
        }
        Heap_Free(view);
        return;
    }
    VramTransfer_Init(64, kHeap);
    SpriteSystem_InitRendering(view->system, &kRendering, &kChars, 32);
    SpriteSystem_InitSpriteList(view->system, view->manager, 128);
    SpriteSystem_InitResources(view->system, view->manager, kCapacities);
    // Places the lower screen 192 pixels below the upper one in the sprite world. The factor 4096
    // turns pixels into fixed point with 12 fraction bits.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(view->system), 0, kSubScreenY * 4096);
    // Both engines' character mapping as the set-up above lays it out.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_64K;
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    for (const SpriteSet *set : { &kCapsuleIcon, &kCursor }) {
        // Both upper-screen sets have fixed characters, loaded once and shared by all the capsules
        // and by the two cursors.
        SpriteSystem_LoadChars(view->system, view->manager, kArchive, set->members[0], Compression(set->members[0]),
            SPRITE_SCREEN_MAIN, set->ids[0]);
        LoadShared(view, *set, false);
    }
    // No characters are loaded for the seal sets here; Follow loads them when a slot gets a seal.
    LoadShared(view, kPlacedSeal, true);
    LoadShared(view, kCaseIcon, true);
    for (u32 i = 0; i < BALL_CAPSULE_COUNT; ++i) {
        // Priorities fall as the index rises. As a lower number lies in front, which is how the
        // placed seals are numbered too, a later capsule covers an earlier one.
        view->capsules[i] = Add(view, kCapsuleIcon, kCapsuleIcon.ids[0], false, static_cast<s32>(40 - i));
    }
    view->cursor = Add(view, kCursor, kCursor.ids[0], false, 20);
    view->swapCursor = Add(view, kCursor, kCursor.ids[0], false, 25);
    // The grid's icons and both cursors animate in every state.
    for (SpriteHandle *handle : view->capsules) {
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
        }
    }
    for (SpriteHandle *handle : { view->cursor, view->swapCursor }) {
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
        }
    }
    // These three add what they can and report nothing; the editor works on with any of their
    // sprites missing.
    AddFixedSprites(view);
    MakeLabels(view, editor->bg);
    AddPartyIcons(view, editor->args);
    CapsuleEditor_InitBlending();
    // Has to be set before the update below, which returns at once when it finds no view.
    editor->sprites = view;
    CapsuleEditor_UpdateSprites(editor);
}

// Reads the editor and changes only the view, so the game logic can set its fields in any order
// before this runs.
void CapsuleEditor_UpdateSprites(CapsuleEditor *editor)
{
    CapsuleEditorSprites *view = editor->sprites;
    if (view == nullptr) {
        return;
    }
    for (u32 i = 0; i < BALL_CAPSULE_COUNT; ++i) {
        Place(view->capsules[i], GridX(static_cast<s32>(i)), GridY(static_cast<s32>(i)), true);
        if (view->capsules[i] != nullptr) {
            // hasSeals itself is the animation number, so a capsule with seals shows another
            // animation than an empty one.
            SpriteHandle_SetAnimationIfChanged(view->capsules[i], static_cast<u32>(editor->capsuleIcons[i].hasSeals));
        }
    }
    Place(view->cursor, GridX(editor->cursorIndex), GridY(editor->cursorIndex), true);
    // The second cursor is always positioned but drawn only while swapCursorShown is set.
    Place(view->swapCursor, GridX(editor->swapIndex), GridY(editor->swapIndex), editor->swapCursorShown);
    for (SpriteHandle *cursor : { view->cursor, view->swapCursor }) {
        if (cursor != nullptr) {
            SpriteHandle_SetPriority(cursor, static_cast<u16>(cursor == view->cursor ? editor->cursorPriority
                                                                                     : editor->swapCursorPriority));
        }
    }
    if (view->cursor != nullptr) {
        SpriteHandle_SetAnimationIfChanged(view->cursor, editor->cursorAnimation);
    }
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const CapsuleEditorPlacement &placement = editor->placements[p];
        // An inactive placement counts as seal 0, which makes Follow delete its sprite.
        const u8 seal = placement.active != 0 ? placement.sealId : 0;
        Follow(view, view->seals[p], view->sealShown[p], seal, kPlacedSeal, kPlacedSeal.ids[0] + static_cast<s32>(p),
            placement.priority);
        if (SpriteHandle *handle = view->seals[p]) {
            // Placements are kept in touch coordinates; the layout offset is added only for
            // drawing. Follow may have made no sprite, hence the test.
            Place(handle, placement.x + editor->layoutX, placement.y + editor->layoutY, true);
            SpriteHandle_SetPriority(handle, static_cast<u16>(placement.priority));
            SpriteHandle_SetObjMode(handle, placement.translucent != 0 ? kObjModeSemiTransparent : kObjModeNormal);
        }
    }
    for (u32 s = 0; s < CAPSULE_EDITOR_PAGE_SLOTS; ++s) {
        Follow(view, view->caseIcons[s], view->caseShown[s], editor->pageSeals[s], kCaseIcon,
            kCaseIcon.ids[0] + static_cast<s32>(s), 60);
        // The slots fill two columns row by row: slot 5 is on the right in row 2, at (75, 70).
        const s32 x = (s % 2 == 0) ? 19 : 75;
        const s32 y = 22 + 24 * static_cast<s32>(s / 2);
        // Outside the editing layout the icons are hidden and not deleted, so they need no
        // reloading when it returns.
        Place(view->caseIcons[s], x, y, editor->editingLayout);
    }
    for (u32 i = 0; i < kFixedCount; ++i) {
        Place(view->fixed[i], kFixedSprites[i].x, kFixedSprites[i].y, editor->editingLayout);
    }
    for (u32 b = 0; b < CAPSULE_EDITOR_FRAMED_BUTTONS; ++b) {
        SpriteHandle *button = view->fixed[kFirstButtonSprite + b];
        // The frame is set only when it differs from the one CapsuleEditor_OnTouchButton asked
        // for.
        if (button != nullptr && SpriteHandle_GetAnimFrame(button) != editor->buttonFrames[b]) {
            SpriteHandle_SetAnimFrame(button, editor->buttonFrames[b]);
        }
    }
    for (u32 label = 0; label < CAPSULE_EDITOR_LABELS; ++label) {
        if (TextSprite *text = view->labels[label]) {
            // The lift is subtracted, so a positive value moves the label up: a lift of 2 puts it
            // at y 163.
            TextSprite_SetPosition(text, kLabelCentreX[label] - static_cast<s32>(kLabelWidthTiles * 4),
                kLabelY - editor->labelLift[label]);
            TextSprite_SetDrawFlag(text, editor->editingLayout ? 1 : 0);
        }
    }
    // All the icons are hidden first, and only those of current holders are shown again below. An
    // icon whose creature has given up its capsule thus disappears.
    for (SpriteHandle *icon : view->partyIcons) {
        Place(icon, 0, 0, false);
    }
    for (u32 i = 0; i < BALL_CAPSULE_COUNT; ++i) {
        const u32 holder = editor->capsuleIcons[i].holder;
        // A holder number outside the party slots means that no party member has this capsule. For
        // capsule 0 the icon goes to (24, 39), below and left of the grid position.
        if (holder < CAPSULE_EDITOR_PARTY_SLOTS) {
            Place(view->partyIcons[holder], GridX(static_cast<s32>(i)) - 16, GridY(static_cast<s32>(i)) + 12, true);
        }
    }
    // Comes last, so that the manager works with all the changes made above.
    SpriteSystem_UpdateSprites(view->manager);
}

void CapsuleEditor_TransferSprites(CapsuleEditor *editor)
{
    // The transfer queue is set up only together with the sprites, so without them it must not be
    // run. Queued pixels and palettes go out before the OAM entries that refer to them.
    if (editor->sprites != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

void CapsuleEditor_InitBlending()
{
    // Semi-transparent sprites over the layers of each screen.
    GX_SetMainBlendAlpha(0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 11, 7);
    // The first target is 0 on both screens because semi-transparent sprites count as first target
    // by themselves. The weights are sixteenths: here 7 of the sprite and 8 of the layer below, 15
    // in all and slightly darker, while the main screen's 11 and 7 make 18 and come out brighter.
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 7, 8);
}

// The label still belongs to the view, so the pointer must not be kept past
// CapsuleEditor_TearDownSprites. It is null for an index out of range or a label that was not
// made.
const TextSprite *CapsuleEditor_GetLabel(const CapsuleEditor *editor, u32 label)
{
    return editor->sprites != nullptr && label < CAPSULE_EDITOR_LABELS ? editor->sprites->labels[label] : nullptr;
}

// Lends the system to other parts of the editor; it stays owned by the view and is null when the
// sprites were not set up.
SpriteSystem *CapsuleEditor_GetSpriteSystem(const CapsuleEditor *editor)
{
    return editor->sprites != nullptr ? editor->sprites->system : nullptr;
}

void CapsuleEditor_TearDownSprites(CapsuleEditor *editor)
{
    CapsuleEditorSprites *view = editor->sprites;
    if (view == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : view->capsules) {
        // The capsules share one set of characters, so -1 keeps the first deletion from unloading
        // what the others still use.
        Delete(view, handle, -1);
    }
    Delete(view, view->cursor, -1);
    Delete(view, view->swapCursor, -1);
    for (SpriteHandle *&handle : view->fixed) {
        Delete(view, handle, -1);
    }
    for (SpriteHandle *&handle : view->partyIcons) {
        Delete(view, handle, -1);
    }
    // The label sprites sit in the manager's sprite list, so they have to go before the manager is
    // freed.
    FreeLabels(view);
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        // Seal characters belong to one slot each, so they are unloaded with the sprite, under the
        // same id that Follow was given.
        Delete(view, view->seals[p], kPlacedSeal.ids[0] + static_cast<s32>(p));
    }
    for (u32 s = 0; s < CAPSULE_EDITOR_PAGE_SLOTS; ++s) {
        Delete(view, view->caseIcons[s], kCaseIcon.ids[0] + static_cast<s32>(s));
    }
    // The manager was made from the system and so is freed before it. The view comes last because
    // both pointers are read from it.
    SpriteSystem_FreeManager(view->system, view->manager);
    SpriteSystem_Free(view->system);
    VramTransfer_Free();
    Heap_Free(view);
    editor->sprites = nullptr;
}
