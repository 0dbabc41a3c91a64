// The species label and the holder of text shown as sprites.
#include "game/creature_index/index_drawing.h"

#include "game/creature_index/index_shared.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/regional_index.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"

#include <cstring>
#include <initializer_list>

namespace {

// Archive member numbers of the label's characters, cells and animations. They are handed to
// IndexDrawing_LoadSpriteSet only, while the loaded resources are known by INDEX_LABEL_RESOURCE_ID
// from then on.
constexpr u32 kLabelChars = 78;
constexpr u32 kLabelPalette = 3;
constexpr u32 kLabelCells = 76;
constexpr u32 kLabelAnims = 77;
// Pixels from the plate's x leftwards to the caught mark: a plate at x 100 puts the mark at 46.
// Both placing functions below use it, so the two sprites keep their distance.
constexpr s32 kMarkOffset = 54;
constexpr u32 kFont = 2;
// Three colour numbers packed one to a byte, 3, 2 and 1, which gives 0x030201.
constexpr u32 kColours = 3u << 16 | 2u << 8 | 1u;
// In tiles of 8 pixels, so the label's text has 120 by 16 pixels to fit in.
constexpr u32 kLabelWidthTiles = 15;
constexpr u32 kLabelHeightTiles = 2;
// The button bed's palette member by the button's frame: rest, pressed,
// held, selected.
constexpr u32 kButtonLooks[4] = { 9, 9, 10, 8 };

// These three have no regional number and show the no-number text.
bool HasNoRegionalNumber(u32 species)
{
    // Listed by hand so that a regional number of 0 is accepted for these species and asserted on
    // for the rest.
    return species == 377 || species == 378 || species == 379;
}

} // namespace

// In national mode the species is its own number. In any other mode the regional table decides,
// and 0 stands for no number there.
s32 IndexDrawing_GetLabelNumber(u32 species, s32 mode)
{
    if (mode == static_cast<s32>(INDEX_MODE_NATIONAL)) {
        return static_cast<s32>(species);
    }
    const u32 number = Species_GetRegionalNumber(species);
    // The assertion only reports the gap: execution can go on, and the 0 is then returned like
    // that of the three exempt species.
    if (number == 0 && !HasNoRegionalNumber(species)) {
        Debug_AssertFailed();
    }
    return static_cast<s32>(number);
}

// Starts from a cleared label, so a failed load leaves null sprites. ShowSpeciesLabelOf then
// returns at its plate test, and the other label functions skip what is null.
void IndexDrawing_InitLabel(IndexDrawing *drawing)
{
    IndexSpeciesLabel *label = &drawing->label;
    *label = {};
    if (!IndexDrawing_LoadSpriteSet(drawing, kLabelChars, INDEX_LABEL_RESOURCE_ID, kLabelPalette,
            INDEX_LABEL_RESOURCE_ID, 1, kLabelCells, INDEX_LABEL_RESOURCE_ID, kLabelAnims, INDEX_LABEL_RESOURCE_ID,
            SPRITE_SCREEN_MAIN)) {
        return;
    }
    // Set only after the whole set has loaded; FreeLabel reads it to decide whether there is
    // anything to unload.
    label->resourcesLoaded = 1;
    constexpr s32 id = INDEX_LABEL_RESOURCE_ID;
    label->plate = IndexDrawing_AddSprite(drawing, id, id, id, id, 0, 0, 0, 1, SPRITE_SCREEN_MAIN, 0);
    label->caughtMark = IndexDrawing_AddSprite(drawing, id, id, id, id, 0, 0, 1, 0, SPRITE_SCREEN_MAIN, 0);
    // Both sprites start hidden because they stand at 0, 0 and have no text until a species is
    // shown.
    for (SpriteHandle *sprite : { label->plate, label->caughtMark }) {
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
    }
}

// Takes the label apart from the dependent end: the text, whose parent is the plate, then the
// sprites, then the resources they draw from. Pointers and flag are reset on the way, so a second
// call does nothing.
void IndexDrawing_FreeLabel(IndexDrawing *drawing)
{
    IndexSpeciesLabel *label = &drawing->label;
    if (label->text != nullptr) {
        IndexTextSprites_Remove(drawing->textSprites, label->text);
        label->text = nullptr;
    }
    for (SpriteHandle **sprite : { &label->plate, &label->caughtMark }) {
        if (*sprite != nullptr) {
            SpriteHandle_Delete(*sprite);
            *sprite = nullptr;
        }
    }
    if (label->resourcesLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, INDEX_LABEL_RESOURCE_ID, INDEX_LABEL_RESOURCE_ID,
            INDEX_LABEL_RESOURCE_ID, INDEX_LABEL_RESOURCE_ID);
        label->resourcesLoaded = 0;
    }
}

// Looks up the list entry and passes its species and caught status on. An index without an entry
// leaves the label as it was, neither moved nor hidden.
void IndexDrawing_ShowSpeciesLabel(IndexDrawing *drawing, const IndexShared *shared, u32 heapId, s32 entryIndex,
    s32 x, s32 y)
{
    const IndexListEntry *entry = IndexShared_GetEntry(shared, entryIndex);
    if (entry == nullptr) {
        return;
    }
    IndexDrawing_ShowSpeciesLabelOf(drawing, entry->species, IndexShared_GetMode(shared),
        entry->status == INDEX_STATUS_CAUGHT, heapId, x, y);
}

// Places the plate and mark on every call but prints text only when the species or mode differs
// from what is shown. Here x and y are fixed point, unlike the whole pixels that MoveSpeciesLabel
// takes.
void IndexDrawing_ShowSpeciesLabelOf(IndexDrawing *drawing, s32 species, s32 mode, bool caught, u32 heapId, s32 x,
    s32 y)
{
    IndexSpeciesLabel *label = &drawing->label;
    if (label->plate == nullptr) {
        return;
    }
    SpriteHandle_SetPositionFx(label->plate, x, y);
    SpriteHandle_SetDrawFlag(label->plate, 1);
    if (label->caughtMark != nullptr) {
        // The pixel offset is scaled by FX_ONE to match the fixed-point x.
        SpriteHandle_SetPositionFx(label->caughtMark, x - kMarkOffset * FX_ONE, y);
        SpriteHandle_SetDrawFlag(label->caughtMark, caught ? 1 : 0);
    }
    // Printing needs a window, character space and a new sprite, so the same species in the same
    // mode keeps its text. Only the draw flag and position are refreshed. The caught status is not
    // part of the test because the mark was already updated above.
    if (label->text != nullptr && label->speciesShown == species && label->modeShown == mode) {
        TextSprite_SetDrawFlag(label->text->sprite, 1);
        TextSprite_FollowParent(label->text->sprite);
        return;
    }
    // The old text goes first, so its slot and character space are free again when the new text
    // asks for them.
    if (label->text != nullptr) {
        IndexTextSprites_Remove(drawing->textSprites, label->text);
        label->text = nullptr;
    }
    if (drawing->textSprites == nullptr) {
        return;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, kLabelWidthTiles, kLabelHeightTiles);
    // Without a window the plate stays on screen with no text; label->text is null by now, so the
    // next call tries to print again.
    if (!IndexTextSprites_HasWindow(&window)) {
        return;
    }
    IndexText_PrintNumberAndName(&window, IndexDrawing_GetLabelNumber(static_cast<u32>(species), mode),
        static_cast<u32>(species), heapId);
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, INDEX_LABEL_RESOURCE_ID);
    t.parent = label->plate;
    // Offsets from the plate: 64 pixels left, and 8 up, which is half the height of the two-tile
    // window.
    t.x = -64;
    t.y = -8;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = static_cast<s32>(heapId);
    // May be null when no slot or character space is left. The species and mode are recorded all
    // the same, which does no harm since the reuse test above also asks for a text.
    label->text = IndexTextSprites_Add(&t);
    label->speciesShown = species;
    label->modeShown = mode;
    // The window is only needed while the sprite is being made, so it is released whether or not
    // the sprite came about.
    IndexTextSprites_FreeWindow(&window);
}

// Moves a label without printing it again, in whole pixels. The text is not given a position of
// its own but told to follow the plate, so the plate has to be moved first.
void IndexDrawing_MoveSpeciesLabel(IndexDrawing *drawing, s32 x, s32 y)
{
    IndexSpeciesLabel *label = &drawing->label;
    if (label->plate != nullptr) {
        SpriteHandle_SetPosition(label->plate, static_cast<s16>(x), static_cast<s16>(y));
    }
    if (label->caughtMark != nullptr) {
        SpriteHandle_SetPosition(label->caughtMark, static_cast<s16>(x - kMarkOffset), static_cast<s16>(y));
    }
    if (label->text != nullptr) {
        TextSprite_FollowParent(label->text->sprite);
    }
}

// Changes draw flags only. The text keeps its slot while hidden, so showing the same species later
// can reuse it.
void IndexDrawing_ShowLabel(IndexDrawing *drawing, u32 show)
{
    IndexSpeciesLabel *label = &drawing->label;
    for (SpriteHandle *sprite : { label->plate, label->caughtMark }) {
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, show != 0 ? 1 : 0);
        }
    }
    if (label->text != nullptr) {
        TextSprite_SetDrawFlag(label->text->sprite, show != 0 ? 1 : 0);
    }
}

// The plate, mark and text are separate sprites, so a mode has to be set on each of them to make
// the label change as one. A text made later does not inherit it from here.
void IndexDrawing_SetLabelObjMode(IndexDrawing *drawing, s32 mode)
{
    IndexSpeciesLabel *label = &drawing->label;
    for (SpriteHandle *sprite : { label->plate, label->caughtMark }) {
        if (sprite != nullptr) {
            SpriteHandle_SetObjMode(sprite, mode);
        }
    }
    if (label->text != nullptr) {
        TextSprite_SetObjMode(label->text->sprite, mode);
    }
}

void IndexDrawing_SetLabelOamPriority(IndexDrawing *drawing, u32 priority)
{
    IndexSpeciesLabel *label = &drawing->label;
    for (SpriteHandle *sprite : { label->plate, label->caughtMark }) {
        if (sprite != nullptr) {
            SpriteHandle_SetOamPriority(sprite, static_cast<u8>(priority));
        }
    }
    if (label->text != nullptr) {
        TextSprite_SetPriority(label->text->sprite, static_cast<u8>(priority));
    }
}

// A missing plate raises an assertion, but null is still what comes back, so a caller that can run
// before InitLabel has succeeded needs its own check.
SpriteHandle *IndexDrawing_GetLabelSprite(IndexDrawing *drawing)
{
    if (drawing->label.plate == nullptr) {
        Debug_AssertFailed();
    }
    return drawing->label.plate;
}

SpriteHandle *IndexDrawing_GetCaughtMarkSprite(IndexDrawing *drawing)
{
    if (drawing->label.caughtMark == nullptr) {
        Debug_AssertFailed();
    }
    return drawing->label.caughtMark;
}

// Builds the holder with its text sprite manager and a fixed number of slots. The count cannot
// grow later, so slotCount has to cover the texts that exist at the same time. Null comes back on
// bad arguments, a missing archive or a failed allocation.
IndexTextSprites *IndexTextSprites_New(SpriteManager *sprites, BgConfig *layers, s32 slotCount, u32 heapId)
{
    if (sprites == nullptr || layers == nullptr || slotCount <= 0 || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        return nullptr;
    }
    auto *holder = static_cast<IndexTextSprites *>(Heap_AllocFromHead(heapId, sizeof(IndexTextSprites)));
    if (holder == nullptr) {
        return nullptr;
    }
    // Cleared before the two allocations below, so that Free can tell which of them succeeded.
    std::memset(holder, 0, sizeof(IndexTextSprites));
    holder->manager = TextSprite_NewManager(slotCount, heapId);
    holder->slots = static_cast<IndexTextSlot *>(Heap_AllocFromHead(heapId, sizeof(IndexTextSlot) * slotCount));
    // Free can be used on the half-built holder because slotCount is still 0: if the slots exist
    // but the manager does not, RemoveAll walks none of the slots, whose memory is not cleared
    // yet.
    if (holder->manager == nullptr || holder->slots == nullptr) {
        IndexTextSprites_Free(holder);
        return nullptr;
    }
    std::memset(holder->slots, 0, sizeof(IndexTextSlot) * slotCount);
    holder->sprites = sprites;
    holder->layers = layers;
    holder->slotCount = slotCount;
    holder->heapId = static_cast<s32>(heapId);
    return holder;
}

// The texts go before the manager they were created with, and the holder goes last. Slot pointers
// kept elsewhere, such as the label's text, are dangling after this.
void IndexTextSprites_Free(IndexTextSprites *holder)
{
    if (holder == nullptr) {
        return;
    }
    if (holder->slots != nullptr) {
        IndexTextSprites_RemoveAll(holder);
        Heap_Free(holder->slots);
    }
    if (holder->manager != nullptr) {
        TextSprite_FreeManager(holder->manager);
    }
    Heap_Free(holder);
}

// Sizes are in tiles and must fit in a byte. The window is initialised even without a holder, so
// the caller can ask HasWindow for the result instead of reading an unset struct.
void IndexTextSprites_NewWindow(IndexTextSprites *holder, Window *window, u32 width, u32 height)
{
    Window_Init(window);
    if (holder != nullptr) {
        Window_AddOffscreen(holder->layers, window, static_cast<u8>(width), static_cast<u8>(height), 0, 0);
    }
}

// The pixel buffer is the sign of success: callers test it after NewWindow, and the print
// functions refuse to draw without it.
bool IndexTextSprites_HasWindow(const Window *window)
{
    return window != nullptr && window->pixels != nullptr;
}

void IndexTextSprites_FreeWindow(Window *window)
{
    if (IndexTextSprites_HasWindow(window)) {
        Window_Remove(window);
    }
}

// Returns the printed text's width in pixels, or 0 when nothing was printed. The message is a new
// string owned by this function, so it is measured before being freed.
u32 IndexTextSprites_PrintMessage(IndexTextSprites *holder, Window *window, u32 bank, u32 entry, u32 x, u32 y)
{
    if (holder == nullptr || !IndexTextSprites_HasWindow(window)) {
        return 0;
    }
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, static_cast<u32>(holder->heapId));
    if (text == nullptr) {
        return 0;
    }
    TextPrinter_AddWithColors(window, kFont, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    const u32 width = Font_GetStringWidthNoSpacing(kFont, text);
    String_Free(text);
    return width;
}

void IndexTextSprites_PrintMessageCentered(IndexTextSprites *holder, Window *window, u32 bank, u32 entry)
{
    if (holder == nullptr || !IndexTextSprites_HasWindow(window)) {
        return;
    }
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, static_cast<u32>(holder->heapId));
    if (text == nullptr) {
        return;
    }
    const u32 width = Font_GetStringWidthNoSpacing(kFont, text);
    const u32 space = Window_GetWidth(window) * 8u;
    // Compared before subtracting because both values are unsigned: a text wider than the window
    // would wrap to a huge x, so it starts at 0 instead. In an 18-tile window, 144 pixels, a text
    // of 100 starts at (144 - 100) / 2 = 22.
    TextPrinter_AddWithColors(window, kFont, text, width < space ? (space - width) / 2 : 0, 0,
        TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    String_Free(text);
}

void IndexTextSprites_PrintString(IndexTextSprites *holder, Window *window, const String *string, u32 x, u32 y)
{
    if (holder != nullptr && string != nullptr && IndexTextSprites_HasWindow(window)) {
        TextPrinter_AddWithColors(window, kFont, string, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
}

// Works out the character space from the window's size and screen, then hands over to AddSized.
// The caller keeps the window and has to free it.
IndexTextSlot *IndexTextSprites_Add(const IndexTextSpriteTemplate *t)
{
    if (t == nullptr || t->holder == nullptr || t->window == nullptr) {
        return nullptr;
    }
    return IndexTextSprites_AddSized(t, TextSprite_GetCharSize(t->window, t->screen, static_cast<u32>(t->heapId)));
}

// Takes the first free slot, reserves character space and creates the text sprite in it. The slot
// belongs to the holder; the caller keeps the pointer to pass to Remove. Null means that nothing
// was kept.
IndexTextSlot *IndexTextSprites_AddSized(const IndexTextSpriteTemplate *t, u32 size)
{
    if (t == nullptr || t->holder == nullptr || !IndexTextSprites_HasWindow(t->window)) {
        return nullptr;
    }
    IndexTextSprites *holder = t->holder;
    IndexTextSlot *slot = nullptr;
    for (s32 i = 0; i < holder->slotCount && slot == nullptr; i++) {
        // A slot is free only when it has neither a sprite nor character space. The loop ends at
        // the first such slot through its condition on slot.
        if (holder->slots[i].sprite == nullptr && holder->slots[i].charsTaken == 0) {
            slot = &holder->slots[i];
        }
    }
    if (slot == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Nothing has been marked in the slot yet, so a failure here leaves it free for the next call.
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, t->screen, &slot->chars) == 0) {
        return nullptr;
    }
    slot->charsTaken = 1;
    TextSpriteTemplate spriteTemplate {};
    spriteTemplate.manager = holder->manager;
    spriteTemplate.window = t->window;
    spriteTemplate.list = SpriteSystem_GetSpriteList(holder->sprites);
    spriteTemplate.paletteProxy = t->paletteProxy;
    // The text system wants the inner sprite and not the handle. A null parent is allowed.
    spriteTemplate.parent = t->parent != nullptr ? t->parent->sprite : nullptr;
    spriteTemplate.charOffset = static_cast<u32>(slot->chars.offset);
    spriteTemplate.x = t->x;
    spriteTemplate.y = t->y;
    spriteTemplate.listPriority = t->listPriority;
    spriteTemplate.bgPriority = static_cast<u8>(t->oamPriority);
    spriteTemplate.screen = t->screen;
    spriteTemplate.heapId = static_cast<u32>(t->heapId);
    slot->sprite = TextSprite_New(&spriteTemplate);
    if (slot->sprite == nullptr) {
        // The character space was already taken, so it is given back and the slot cleared;
        // otherwise the slot would count as used with no sprite in it.
        CharTransfer_FreeSpace(&slot->chars);
        *slot = {};
        return nullptr;
    }
    return slot;
}

// Deletes the sprite before releasing the characters it displays, then clears the slot for reuse.
// An empty slot passes through unchanged, which lets RemoveAll call this on the whole array. The
// caller's own pointer to the slot is not reset.
void IndexTextSprites_Remove(IndexTextSprites *holder, IndexTextSlot *slot)
{
    if (holder == nullptr || slot == nullptr) {
        return;
    }
    if (slot->sprite != nullptr) {
        TextSprite_Delete(slot->sprite);
    }
    if (slot->charsTaken != 0) {
        CharTransfer_FreeSpace(&slot->chars);
    }
    *slot = {};
}

void IndexTextSprites_RemoveAll(IndexTextSprites *holder)
{
    if (holder == nullptr || holder->slots == nullptr) {
        return;
    }
    for (s32 i = 0; i < holder->slotCount; i++) {
        IndexTextSprites_Remove(holder, &holder->slots[i]);
    }
}

// The form matters for species 487 alone: form 1 of 487 gives the member of species 11, while form
// 1 of any other species gives that species' own member.
u32 IndexFootprint_GetMemberOfForm(u32 species, u32 form)
{
    // The other form of 487 shares the footprint of species 11.
    return species == 487 && form != 0 ? IndexFootprint_GetCharMember(11) : IndexFootprint_GetCharMember(species);
}

// Loads one footprint under the given id and adds its sprite. The result and *loaded are separate
// answers: null with *loaded at 0 means nothing was attempted, null with 1 means that resources
// may be held under the id although no sprite was made.
SpriteHandle *IndexDrawing_AddFootprint(IndexDrawing *drawing, u32 member, s32 id, s32 x, s32 y, s32 oamPriority,
    u32 heapId, s32 *loaded)
{
    *loaded = 0;
    if (drawing->spriteSystem == nullptr || drawing->sprites == nullptr || !Archive_Exists(INDEX_FOOTPRINT_ARCHIVE)) {
        return nullptr;
    }
    // A member outside the archive loads nothing.
    if (member >= Archive_GetMemberCountById(INDEX_FOOTPRINT_ARCHIVE)) {
        return nullptr;
    }
    ArchiveHandle *archive = Archive_Open(INDEX_FOOTPRINT_ARCHIVE, heapId);
    if (archive == nullptr) {
        return nullptr;
    }
    // Tells the loaders whether a member is packed by its first byte, 0x10. The byte starts at 0,
    // so a read that delivers nothing counts as not packed.
    auto packed = [archive](u32 m) {
        u8 first = 0;
        Archive_ReadMemberPart(archive, m, 0, 1, &first);
        return first == 0x10 ? 1 : 0;
    };
    SpriteSystem *system = drawing->spriteSystem;
    SpriteManager *sprites = drawing->sprites;
    bool ok = SpriteSystem_LoadCharsFromOpenArchive(system, sprites, archive, member, packed(member),
        SPRITE_SCREEN_MAIN, id);
    // The palette loader answers with a number, where negative means failure, so it is compared
    // with 0. In these statements ok stands on the right of the operator, so each load runs even
    // if an earlier one failed.
    ok = SpriteSystem_LoadPaletteFromOpenArchive(system, sprites, archive, IndexFootprint_GetPaletteMember(), 0, 1,
             SPRITE_SCREEN_MAIN, id)
            >= 0
        && ok;
    ok = SpriteSystem_LoadCellBankFromOpenArchive(system, sprites, archive, IndexFootprint_GetCellMember(),
             packed(IndexFootprint_GetCellMember()), id)
        && ok;
    ok = SpriteSystem_LoadCellAnimBankFromOpenArchive(system, sprites, archive, IndexFootprint_GetAnimMember(),
             packed(IndexFootprint_GetAnimMember()), id)
        && ok;
    Archive_Close(archive);
    *loaded = 1;
    // The sprite needs the characters, palette, cells and animations together, so one failed load
    // is enough to leave it out.
    return ok ? IndexDrawing_AddSprite(drawing, id, id, id, id, x, y, 0, 32, SPRITE_SCREEN_MAIN, oamPriority) : nullptr;
}

// Prints the category centred and hangs it on the plate. It borrows the species label's palette,
// so InitLabel has to have loaded that before. The caller owns the returned slot and removes it.
IndexTextSlot *IndexDrawing_AddCategoryText(IndexDrawing *drawing, SpriteHandle *plate, const String *category,
    s32 oamPriority, u32 heapId)
{
    if (plate == nullptr || drawing->textSprites == nullptr || category == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, 18, 2);
    if (!IndexTextSprites_HasWindow(&window)) {
        return nullptr;
    }
    const s32 w = Font_GetStringWidth(kFont, category, 0);
    // Centres within 136 pixels although the window is 144 wide: a width of 100 gives 18, and 135
    // gives 1 / 2 = 0. Wider texts start at the left edge, which also keeps a negative value out
    // of the unsigned x.
    const u32 x = w <= 135 ? static_cast<u32>((136 - w) / 2) : 0;
    TextPrinter_AddWithColors(&window, kFont, category, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, INDEX_LABEL_RESOURCE_ID);
    t.parent = plate;
    t.x = -78;
    t.y = -8;
    t.oamPriority = oamPriority;
    t.listPriority = 31;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = static_cast<s32>(heapId);
    IndexTextSlot *slot = IndexTextSprites_Add(&t);
    IndexTextSprites_FreeWindow(&window);
    return slot;
}

// Prints a message into a window of the given width in tiles and attaches it to a button on the
// sub screen. The palette must already be loaded under paletteId.
IndexTextSlot *IndexDrawing_AddButtonLabel(IndexDrawing *drawing, SpriteHandle *button, u32 entry, u32 width,
    s32 paletteId, u32 heapId)
{
    if (button == nullptr || drawing->textSprites == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, width, 2);
    if (!IndexTextSprites_HasWindow(&window)) {
        return nullptr;
    }
    IndexTextSprites_PrintMessage(drawing->textSprites, &window, INDEX_TEXT_BANK, entry, 0, 0);
    // A second copy of the message, fetched only to be measured and freed at once.
    String *text = IndexText_NewMessage(entry, heapId);
    const s32 w = text != nullptr ? Font_GetStringWidth(0, text, 0) : 0;
    if (text != nullptr) {
        String_Free(text);
    }
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, paletteId);
    t.parent = button;
    // Moves the text left by half the measured width so that it sits around the button's x: 50
    // gives -25, and 51 gives -25 too, as the division drops the fraction. A message that could
    // not be loaded gives 0.
    t.x = -w / 2;
    t.y = -8;
    t.screen = SPRITE_SCREEN_SUB;
    t.heapId = static_cast<s32>(heapId);
    IndexTextSlot *label = IndexTextSprites_Add(&t);
    IndexTextSprites_FreeWindow(&window);
    return label;
}

// Reloads the bed's palette only when the look changes, with the caller's shownLook as memory. A
// starting value that is not in the table makes the first call load.
void IndexDrawing_ShowButtonLook(IndexDrawing *drawing, SpriteHandle *button, s32 *shownLook, u32 row, u32 heapId)
{
    if (button == nullptr) {
        return;
    }
    // The mask keeps the index inside the four-entry table, so frame 4 reads entry 0. Frames 0 and
    // 1 share a look, so going from rest to pressed loads nothing.
    const s32 look = static_cast<s32>(kButtonLooks[SpriteHandle_GetAnimFrame(button) & 3]);
    if (look != *shownLook) {
        *shownLook = look;
        // One palette row is 32 long, so row 3 starts at 96.
        IndexDrawing_LoadPalette(drawing, static_cast<u32>(look), INDEX_PALETTE_SUB_BG, row * 32, 32, heapId);
    }
}

// Puts the bed back to its rest look even when there is no button any more. The label goes before
// the button because the button is its parent, and both pointers are cleared for the caller.
void IndexDrawing_RemoveButton(IndexDrawing *drawing, SpriteHandle **button, IndexTextSlot **label, u32 row,
    u32 heapId)
{
    IndexDrawing_LoadPalette(drawing, kButtonLooks[0], INDEX_PALETTE_SUB_BG, row * 32, 32, heapId);
    if (*label != nullptr) {
        IndexTextSprites_Remove(drawing->textSprites, *label);
        *label = nullptr;
    }
    if (*button != nullptr) {
        SpriteHandle_Delete(*button);
        *button = nullptr;
    }
}
