/*
 * Builds and runs the screen for a creature's new index entry: picture, label, footprint, type
 * icons, category, height, weight and description, faded in and followed by the creature's cry.
 * NewEntryDisplay_New fills a zeroed record, loads the graphics in a fixed order and ends by
 * creating a task. That task moves the record's state from 0 to 4 while it also cycles a
 * background palette and updates the sprites. Callers poll NewEntryDisplay_IsReady, which turns
 * true at state 4, and finish with NewEntryDisplay_Delete. The background config, palette data and
 * creature sprite manager stay the caller's, and flags in the record tell Delete which shared
 * services the display installed itself.
 */
#include "game/creature_index/entry/new_entry_display.h"

#include "fx/fx.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_shared.h"
#include "game/creature_index/index_text.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstdio>
#include <cstring>

namespace {

// One palette of 16 colours at 2 bytes each, the unit the cycle checks, copies and swaps.
constexpr u32 kCycleBytes = 32;
// Six bits: four backgrounds, the sprites and the backdrop, so the blackout covers the whole main
// screen.
constexpr u32 kAllPlanes = 63;
constexpr s32 kBlack = -16;
constexpr u32 kFileRegional = 23;
constexpr u32 kFileNational = 24;
constexpr u32 kFileB = 26;
// Task has no case for this state, so once reached it holds until the record is deleted.
constexpr s32 kReady = 4;
constexpr u32 kLastSpecies = 493;
constexpr u32 kSpriteCount = 32;
constexpr u32 kCollectionSize = 8;
constexpr u32 kTextSlots = 3;
constexpr u32 kLabelFont = 2;
constexpr u32 kWindowPalette = 12;
constexpr u32 kHeightLabel = 9;
constexpr u32 kWeightLabel = 10;
// Three colour numbers packed one to a byte: 2, 1 and 0 give 0x020100.
constexpr u32 kTextColours = 2u << 16 | 1u << 8 | 0u;
constexpr u32 kHeadingColours = 3u << 16 | 4u << 8 | 0u;
// A sprite wins over a background of equal priority, so these sprites show above the frame layer
// (2) and background layer (3) but below the text (1) and the picture (0).
constexpr u32 kOamPriority = 2;

// Member numbers in the archive that drawing->archive holds open, except for
// kCategoryPlateAnimation, which picks an animation within the icon set.
enum Member : u32 {
    kBgPalette = 6,
    kBgTiles = 33,
    kTopMap = 50,
    kBandMap = 51,
    kTextMap = 52,
    kBottomMap = 54,
    kFrameMap = 57,
    kIconChars = 90,
    kIconPalette = 13,
    kIconCells = 88,
    kIconAnims = 89,
    kCategoryPlateAnimation = 17,
};

// The settings that differ between the three text-type layers; InitLayer supplies the rest.
struct LayerRow {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// A lower priority number lies nearer the viewer, so text covers the frame and the frame covers
// the background. Each row has its own screen base and character base, which keeps the maps and
// tiles of the layers apart.
constexpr LayerRow kLayer1 { INDEX_LAYER_MAIN_TEXT, 0, 1, 1 };
constexpr LayerRow kLayer2 { INDEX_LAYER_MAIN_FRAME, 1, 3, 2 };
constexpr LayerRow kLayer3 { INDEX_LAYER_MAIN_BACKGROUND, 2, 5, 3 };
// The layers whose tilemap buffers Delete frees. Layer 0 is not listed because InitLayers has
// already freed its buffer and sets up no new one.
constexpr u32 kMainLayers[] = { INDEX_LAYER_MAIN_TEXT, INDEX_LAYER_MAIN_FRAME, INDEX_LAYER_MAIN_BACKGROUND };

// Fills one slot of the cycle. files[slot] owns the loaded memory until Delete frees it, while
// colors[slot] is only a borrowed pointer to the colours. With no archive, or a file that is too
// short, colors[slot] keeps the null from the zeroed record, and users of the slot check for that.
void LoadCycleFile(NewEntryPaletteCycle *cycle, u32 slot, ArchiveHandle *archive, u32 member, u32 heapId)
{
    PaletteBlock *block = nullptr;
    cycle->files[slot] = archive != nullptr ? Graphics_GetPaletteDataFromOpenArchive(archive, member, &block, heapId)
                                            : nullptr;
    // A file shorter than one palette would be read past its end.
    if (block != nullptr && block->colors != nullptr && block->size >= kCycleBytes) {
        cycle->colors[slot] = block->colors;
    }
}

// The limits are running totals, because the counter is not reset on the change from slot 0 to
// slot 1. With limits 16 and 32, sixteen calls count up to 16 and the 17th switches to slot 1;
// sixteen more reach 32 and the next returns to slot 0 and clears the counter. Each palette thus
// lasts 17 calls, and a full round takes 34.
void StepPaletteCycle(NewEntryPaletteCycle *cycle)
{
    if (cycle->counter < cycle->limits[cycle->index]) {
        cycle->counter++;
        return;
    }
    cycle->index++;
    if (cycle->index > 1) {
        cycle->index = 0;
        cycle->counter = 0;
    }
    // An empty slot still takes its turn, but the colours already on screen stay.
    if (cycle->colors[cycle->index] != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, 0, cycle->colors[cycle->index], kCycleBytes);
    }
}

// Runs one state per call, so even a wait that is already over costs a call. The palette cycle and
// sprite updates sit outside the switch and go on in every state, including after the display is
// ready.
void Task(SysTask *, void *data)
{
    auto *d = static_cast<NewEntryDisplay *>(data);
    switch (d->state) {
    case 0:
        // Lifts the blackout set in NewEntryDisplay_New; from here the palette fade alone decides
        // how bright the screen is.
        GX_SetBlendBrightness(&DisplayRegisters.main.blend, 0, 0);
        d->state = 1;
        break;
    case 1:
        // Waits for both the palette fade and the picture's own fade, so the cry starts on a fully
        // shown screen. The picture is read here, so it must stay alive at least until this state
        // has passed.
        if ((PaletteData_GetFadingKinds(d->palette) & 0xFFFF) == 0
            && (d->picture == nullptr || !CreatureSprite_IsFading(d->picture))) {
            d->state = 2;
        }
        break;
    case 2:
        // A cry that does not start leaves state 3 to pass at once.
        Sound_PlayCreatureCryEx(SOUND_CRY_VARIANT_PLAIN, d->species, 511, 511, 511, 0);
        d->state = 3;
        break;
    case 3:
        if (!Sound_IsCreatureCryPlaying()) {
            d->state = kReady;
        }
        break;
    default: break;
    }
    if (d->paletteCycleOn != 0) {
        StepPaletteCycle(&d->paletteCycle);
    }
    if (d->drawing.sprites != nullptr) {
        SpriteSystem_UpdateSprites(d->drawing.sprites);
    }
}

// A sprite list of its own on the renderer record it owns; the OAM and the
// palette VRAM manager stay the caller's.
void InitSprites(NewEntryDisplay *d, u32 heapId)
{
    IndexDrawing *drawing = &d->drawing;
    // Each early return leaves drawing->sprites null, which Task and NewEntryDisplay_New test
    // before using it.
    if (!GlobalOam_Exists()) {
        return;
    }
    drawing->spriteSystem = SpriteSystem_New(heapId);
    if (drawing->spriteSystem == nullptr) {
        return;
    }
    // Marks the OAM as not belonging to this renderer record, since it existed before the display
    // did.
    drawing->spriteSystem->ownsOam = 0;
    drawing->sprites = SpriteSystem_NewManager(drawing->spriteSystem);
    if (drawing->sprites == nullptr) {
        return;
    }
    SpriteSystem_InitSpriteList(drawing->spriteSystem, drawing->sprites, kSpriteCount);
    // Room for eight resources of each of the first four types; the last two types are not used
    // here.
    constexpr u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { kCollectionSize, kCollectionSize, kCollectionSize,
        kCollectionSize, 0, 0 };
    SpriteSystem_InitResources(drawing->spriteSystem, drawing->sprites, capacities);
    // Puts the sub surface one screen height, 192 pixels, down, so a sprite placed at main-screen
    // coordinates does not also appear there.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(drawing->spriteSystem), 0, 192 * FX_ONE);
    GlobalOam_HideAllMain(heapId);
}

void InitCharTransfer(NewEntryDisplay *d, u32 heapId)
{
    // Installing over the caller's manager would do nothing.
    if (CharTransfer_Exists()) {
        std::fprintf(stderr, "new entry: an OBJ character manager is still installed; drawing with it\n");
        return;
    }
    const CharTransferTemplate t { 32, 0x10000, 0x4000, heapId };
    CharTransfer_Init(&t, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K);
    // Set only when the manager was installed here, so Delete never frees one that belongs to the
    // caller.
    d->ownsCharTransfer = 1;
}

void InitLayer(NewEntryDisplay *d, const LayerRow &row, u32 heapId)
{
    // The layer may still have a buffer from its earlier use, which must go before the layer is
    // set up again.
    Bg_FreeTilemapBuffer(d->bg, row.layer);
    BgTemplate t {};
    // 32 by 32 map entries of 2 bytes each.
    t.bufferSize = 2048;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = row.screenBase;
    t.charBase = row.charBase;
    t.priority = row.priority;
    Bg_InitLayer(d->bg, row.layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilesRange(row.layer, 32, 0, heapId);
    Bg_ClearTilemap(d->bg, row.layer);
}

void InitLayers(NewEntryDisplay *d, u32 heapId)
{
    if (d->bg == nullptr) {
        return;
    }
    InitLayer(d, kLayer1, heapId);
    InitLayer(d, kLayer2, heapId);
    // The picture is drawn on layer 0, in front of everything.
    Bg_SetPriority(INDEX_LAYER_MAIN_3D, 0);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Bg_FreeTilemapBuffer(d->bg, INDEX_LAYER_MAIN_3D);
    InitLayer(d, kLayer3, heapId);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
}

void InitWindow(NewEntryDisplay *d)
{
    Window *window = &d->drawing.textWindow;
    // Done before the null check, because PrintWindowTexts and Delete later ask whether the window
    // is in use even when there are no layers.
    Window_Init(window);
    if (d->bg == nullptr) {
        return;
    }
    // 32 by 32 tiles cover the whole map, so text positions in the window are also pixel positions
    // on the layer.
    Window_Add(d->bg, window, INDEX_LAYER_MAIN_TEXT, 0, 0, 32, 32, kWindowPalette, 0);
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        Window_PutAndCopy(window);
    }
}

void MakeLabel(NewEntryDisplay *d, u32 nationalIndex, u32 heapId)
{
    IndexDrawing *drawing = &d->drawing;
    // Comes before the species check because Delete frees the label whatever the species.
    IndexDrawing_InitLabel(drawing);
    // No number or name for a species the tables do not hold: the plate alone.
    if (d->species == 0) {
        IndexDrawing_ShowLabel(drawing, 1);
        return;
    }
    // Only the value 1 selects national numbering; any other value counts as regional.
    // InitPaletteCycle makes the same test, so label and palette agree.
    const s32 mode = nationalIndex == 1 ? static_cast<s32>(INDEX_MODE_NATIONAL) : static_cast<s32>(INDEX_MODE_REGIONAL);
    IndexDrawing_ShowSpeciesLabelOf(drawing, static_cast<s32>(d->species), mode, true, heapId, 172 * FX_ONE,
        32 * FX_ONE);
    IndexDrawing_SetLabelOamPriority(drawing, kOamPriority);
    IndexDrawing_ShowLabel(drawing, 1);
}

void MakeFootprint(NewEntryDisplay *d, u32 heapId)
{
    if (d->species == 0) {
        return;
    }
    // The loaded flag is kept apart from the sprite pointer, so Delete can release the resources
    // even if no sprite was returned.
    d->footprint = IndexDrawing_AddFootprint(&d->drawing, IndexFootprint_GetMemberOfForm(d->species, d->form),
        NEW_ENTRY_FOOTPRINT_ID, 120, 88, kOamPriority, heapId, &d->footprintLoaded);
}

void MakeIconsAndPlate(NewEntryDisplay *d, u32 heapId)
{
    IndexDrawing *drawing = &d->drawing;
    constexpr s32 id = NEW_ENTRY_ICON_ID;
    // Icons and plate share this one set under one id. If it fails to load, the plate and the
    // category text are left out as well.
    if (!IndexDrawing_LoadSpriteSet(drawing, kIconChars, id, kIconPalette, id, 5, kIconCells, id, kIconAnims, id,
            SPRITE_SCREEN_MAIN)) {
        return;
    }
    d->iconsLoaded = 1;
    if (d->species != 0) {
        const u32 first = IndexTypeIcon_Animation(Species_GetValue(d->species, SPECIES_VALUE_TYPE_1));
        // Relies on the second type's value number directly following the first.
        const u32 second = IndexTypeIcon_Animation(Species_GetValue(d->species, SPECIES_VALUE_TYPE_1 + 1));
        d->typeIcons[0] = IndexDrawing_AddSprite(drawing, id, id, id, id, 170, 72, first, 32, SPRITE_SCREEN_MAIN,
            kOamPriority);
        // When both types give the same animation, one icon is shown and typeIcons[1] stays null.
        if (second != first) {
            d->typeIcons[1] = IndexDrawing_AddSprite(drawing, id, id, id, id, 220, 72, second, 32,
                SPRITE_SCREEN_MAIN, kOamPriority);
        }
    }
    d->categoryPlate = IndexDrawing_AddSprite(drawing, id, id, id, id, 192, 52, kCategoryPlateAnimation, 32,
        SPRITE_SCREEN_MAIN, kOamPriority);
    String *category = IndexText_NewCategory(d->species, INDEX_TEXT_OWN_LANGUAGE, heapId);
    d->categoryText = IndexDrawing_AddCategoryText(drawing, d->categoryPlate, category, kOamPriority, heapId);
    if (category != nullptr) {
        String_Free(category);
    }
}

void LoadLayerGraphics(NewEntryDisplay *d, u32 heapId)
{
    IndexDrawing *drawing = &d->drawing;
    if (d->bg == nullptr) {
        return;
    }
    IndexDrawing_LoadPalette(drawing, kBgPalette, INDEX_PALETTE_MAIN_BG, 0, 0, heapId);
    IndexDrawing_LoadBgTiles(drawing, kBgTiles, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, heapId);
    IndexDrawing_PutTilemap(drawing, kTopMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, heapId);
    IndexDrawing_PutTilemap(drawing, kBandMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 3, heapId);
    IndexDrawing_PutTilemap(drawing, kTextMap, INDEX_LAYER_MAIN_BACKGROUND, 12, 8, heapId);
    IndexDrawing_PutTilemap(drawing, kBottomMap, INDEX_LAYER_MAIN_BACKGROUND, 0, 16, heapId);
    Bg_ScheduleTilemapCopy(d->bg, INDEX_LAYER_MAIN_BACKGROUND);
    // The same tiles are loaded a second time because the frame layer reads from its own character
    // base.
    IndexDrawing_LoadBgTiles(drawing, kBgTiles, INDEX_LAYER_MAIN_FRAME, 0, 0, 1, heapId);
    IndexDrawing_PutTilemap(drawing, kFrameMap, INDEX_LAYER_MAIN_FRAME, 0, 0, heapId);
    Bg_ScheduleTilemapCopy(d->bg, INDEX_LAYER_MAIN_FRAME);
}

// Takes ownership of the text and frees it after drawing, so callers must not use the string
// afterwards. A null text is skipped.
void Print(Window *window, String *text, u32 x, u32 y, u32 colours)
{
    if (text == nullptr) {
        return;
    }
    TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    String_Free(text);
}

String *ReadBank(u32 bank, u32 entry, u32 heapId)
{
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, heapId);
}

void PrintWindowTexts(NewEntryDisplay *d, u32 heapId)
{
    Window *window = &d->drawing.textWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    Print(window, IndexText_NewMessage(kHeightLabel, heapId), 152, 88, kTextColours);
    Print(window, IndexText_NewMessage(kWeightLabel, heapId), 152, 104, kTextColours);
    Print(window, ReadBank(IndexData_GetBankB(), d->species, heapId), 184, 88, kTextColours);
    Print(window, ReadBank(IndexData_GetBankA(), d->species, heapId), 184, 104, kTextColours);
    String *description = IndexText_NewDescription(d->species, INDEX_TEXT_OWN_LANGUAGE, 0, heapId);
    if (description != nullptr) {
        // Measured before Print, which frees the string.
        const u32 w = Font_GetMaxLineWidth(0, description, 0);
        // A line as wide as the text area starts at the margin.
        Print(window, description, w >= 240 ? 8 : 128 - w / 2, 136, kTextColours);
    }
    Print(window, IndexText_NewMessage(NEW_ENTRY_HEADING, heapId), 32, 0, kHeadingColours);
    // The printer was told not to copy, so this single request sends all the texts together.
    Window_ScheduleCopyToVram(window);
}

void InitPaletteCycle(NewEntryDisplay *d, ArchiveHandle *archive, u32 nationalIndex, u32 heapId)
{
    NewEntryPaletteCycle *cycle = &d->paletteCycle;
    LoadCycleFile(cycle, 0, archive, nationalIndex == 1 ? kFileNational : kFileRegional, heapId);
    LoadCycleFile(cycle, 1, archive, kFileB, heapId);
    // Totals counted from the start of a round, not lengths of each slot; StepPaletteCycle depends
    // on this.
    cycle->limits[0] = 16;
    cycle->limits[1] = 32;
    if (cycle->colors[0] != nullptr) {
        // Written straight to palette memory after LoadLayerGraphics has loaded the background
        // palette, and before NewEntryDisplay_New copies the hardware palettes for the fade. Moved
        // later, the fade would work from the wrong first 16 colours.
        std::memcpy(PaletteRam_GetMainBg(), cycle->colors[0], kCycleBytes);
    }
}

void FreeSprite(SpriteHandle **sprite)
{
    if (*sprite != nullptr) {
        SpriteHandle_Delete(*sprite);
        *sprite = nullptr;
    }
}

} // namespace

// Returns null if the arguments, creature or palette data are missing or the record cannot be
// allocated. A missing archive, background config or creature sprite manager only leaves parts of
// the screen out.
NewEntryDisplay *NewEntryDisplay_New(const NewEntryDisplayArgs *args)
{
    if (args == nullptr || args->creature == nullptr || args->palette == nullptr) {
        return nullptr;
    }
    const u32 heapId = args->heapId;
    auto *d = static_cast<NewEntryDisplay *>(Heap_AllocFromHead(heapId, sizeof(NewEntryDisplay)));
    if (d == nullptr) {
        return nullptr;
    }
    // Zero is the valid starting point for everything: state 0, cycle slot 0, null pointers and
    // cleared ownership flags. Delete relies on this for parts that were never made.
    std::memset(static_cast<void *>(d), 0, sizeof(*d));
    const u32 species = Creature_GetValue(args->creature, CREATURE_VALUE_SPECIES, nullptr);
    // A species the tables do not hold shows the texts of entry 0 and no footprint or types.
    d->species = species >= 1 && species <= kLastSpecies ? species : 0;
    d->form = Creature_GetValue(args->creature, CREATURE_VALUE_FORM, nullptr);
    // Only species 487 passes its form on; all others, and the 0 used for unknown species, take
    // variant 1. This has to precede the reading of index texts further down.
    IndexData_SetVariant(d->species == 487 ? d->form : 1);
    d->bg = args->bg;
    d->palette = args->palette;
    IndexDrawing *drawing = &d->drawing;
    drawing->layers = args->bg;
    drawing->heapId = static_cast<s32>(heapId);
    if (Archive_Exists(NEW_ENTRY_ARCHIVE)) {
        drawing->archive = Archive_Open(NEW_ENTRY_ARCHIVE, heapId);
    } else {
        std::fprintf(stderr, "new entry: archive %u is missing; shown without its graphics\n", NEW_ENTRY_ARCHIVE);
    }
    InitSprites(d, heapId);
    InitCharTransfer(d, heapId);

    if (args->creatureSprites != nullptr) {
        CreaturePictureSpec spec {};
        Creature_MakeSpriteTemplate(&spec, args->creature, 2);
        d->picture = CreatureSprite_Add(args->creatureSprites, &spec, NEW_ENTRY_PICTURE_X, NEW_ENTRY_PICTURE_Y, 0, 0,
            nullptr, nullptr);
    }
    if (drawing->sprites != nullptr && args->bg != nullptr) {
        drawing->textSprites = IndexTextSprites_New(drawing->sprites, args->bg, kTextSlots, heapId);
    }
    // A font that is already loaded is left alone and the flag stays 0, so Delete does not unload
    // it for other users.
    if (!Font_IsLoaded(kLabelFont) && Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(kLabelFont, heapId);
        d->fontLoaded = 1;
    }
    InitLayers(d, heapId);
    // Black until the task's first step, when the palette fade has taken over.
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kAllPlanes, kBlack);
    InitWindow(d);
    MakeLabel(d, args->nationalIndex, heapId);
    MakeFootprint(d, heapId);
    MakeIconsAndPlate(d, heapId);
    LoadLayerGraphics(d, heapId);
    PrintWindowTexts(d, heapId);
    InitPaletteCycle(d, drawing->archive, args->nationalIndex, heapId);
    d->paletteCycleOn = 1;
    if (drawing->archive != nullptr) {
        // Everything needed later is in memory by now; the palette cycle runs from its own loaded
        // files.
        Archive_Close(drawing->archive);
        drawing->archive = nullptr;
    }
    // The fade works on these copies, so they are taken only after every palette has been loaded.
    // The 448 bytes for sprites are 14 palettes of 32 bytes, leaving out the last two of the 16.
    PaletteData_CopyFromHardware(d->palette, PALETTE_KIND_MAIN_BG, 0, 512);
    PaletteData_CopyFromHardware(d->palette, PALETTE_KIND_MAIN_OBJ, 0, 448);

    if (d->picture != nullptr) {
        CreatureSprite_StartFade(d->picture, 10, 0, 0, 0);
    }
    PaletteData_StartFade(d->palette, (1u << PALETTE_KIND_MAIN_BG) | (1u << PALETTE_KIND_MAIN_OBJ), 0xFFFF, 0, 15, 0, 0);
    PaletteData_SetTransferAll(d->palette, 0);
    // Created last, so the task never sees a half-built record.
    d->task = SysTask_Create(Task, d, 0);
    return d;
}

bool NewEntryDisplay_IsReady(const NewEntryDisplay *display)
{
    return display != nullptr && display->state == kReady;
}

// Null if no creature sprite manager was given. Delete does not remove this sprite, so that
// remains the caller's job.
CreatureSprite *NewEntryDisplay_GetCreatureSprite(NewEntryDisplay *display)
{
    return display != nullptr ? display->picture : nullptr;
}

// Turning the cycle off freezes its slot and counter and leaves the current colours on screen;
// turning it on again resumes from the same point.
void NewEntryDisplay_SetPaletteCycle(NewEntryDisplay *display, u32 on)
{
    if (display != nullptr) {
        display->paletteCycleOn = on;
    }
}

// Takes the display apart from the users down to what they use: sprites go before their resource
// sets, the category text before its plate and text manager, and the window before its layer's
// buffer. Null is accepted. The pointer is invalid afterwards.
void NewEntryDisplay_Delete(NewEntryDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (void *file : display->paletteCycle.files) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    IndexDrawing *drawing = &display->drawing;
    FreeSprite(&display->typeIcons[0]);
    FreeSprite(&display->typeIcons[1]);
    if (display->categoryText != nullptr) {
        IndexTextSprites_Remove(drawing->textSprites, display->categoryText);
        display->categoryText = nullptr;
    }
    FreeSprite(&display->categoryPlate);
    if (display->iconsLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, NEW_ENTRY_ICON_ID, NEW_ENTRY_ICON_ID, NEW_ENTRY_ICON_ID,
            NEW_ENTRY_ICON_ID);
    }
    FreeSprite(&display->footprint);
    if (display->footprintLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, NEW_ENTRY_FOOTPRINT_ID, NEW_ENTRY_FOOTPRINT_ID, NEW_ENTRY_FOOTPRINT_ID,
            NEW_ENTRY_FOOTPRINT_ID);
    }
    IndexDrawing_FreeLabel(drawing);
    Window *window = &drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    if (display->bg != nullptr) {
        for (u32 layer : kMainLayers) {
            Bg_FreeTilemapBuffer(display->bg, layer);
        }
    }
    if (drawing->textSprites != nullptr) {
        IndexTextSprites_Free(drawing->textSprites);
    }
    if (drawing->spriteSystem != nullptr) {
        if (drawing->sprites != nullptr) {
            SpriteSystem_FreeManager(drawing->spriteSystem, drawing->sprites);
        }
        // Not SpriteSystem_Free: the palette manager and OAM are the caller's.
        Heap_Free(drawing->spriteSystem);
    }
    if (display->ownsCharTransfer != 0) {
        CharTransfer_Free();
    }
    if (display->fontLoaded != 0) {
        Font_Unload(kLabelFont);
    }
    // The task holds this record as its data, so it must be gone before the memory is freed.
    if (display->task != nullptr) {
        SysTask_Remove(display->task);
    }
    Heap_Free(display);
}
