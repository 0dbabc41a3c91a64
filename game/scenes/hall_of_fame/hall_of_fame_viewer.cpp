/*
 * Runs the viewer as a process: Init creates two heaps, loads the first record that has creatures
 * and opens the display, Main runs once a frame, and Exit frees what Init made. Key handling
 * changes the viewer state first and then issues one display command, which redraws from that
 * state. A command is a function called with a rising step number until it reports that it has
 * finished, so slow work is spread over frames. While one runs, the running flag keeps Main from
 * reading keys. Sprites reach the screen from the V-blank callback, which is handed the display.
 */
#include "game/scenes/hall_of_fame/hall_of_fame_viewer.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/hall_of_fame.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = HALL_OF_FAME_VIEWER_HEAP;
constexpr u32 kDisplayHeap = HALL_OF_FAME_VIEWER_DISPLAY_HEAP;
constexpr u32 kHeapSize = 16'384;
constexpr u32 kDisplayHeapSize = 114'688;
constexpr u32 kCreatures = HALL_OF_FAME_CREATURES;
constexpr u32 kNicknameChars = 10;
constexpr u32 kTrainerNameChars = 7;
constexpr u32 kTextLayer = 1;
constexpr u32 kBackLayer = 2;
constexpr u16 kFrameTile = 181;
constexpr u8 kFramePalette = 2;
constexpr u8 kBackground = 15;
// The low byte equals the colour the windows are filled with, so the ground behind the letters
// matches the window. The value works out to 0x1020F.
constexpr u32 kColours = 1u << 16 | 2u << 8 | kBackground;
// Also the distance between two creatures' characters in object VRAM: creature i starts at i *
// kPictureBytes, both when the sprites are created and when a picture is uploaded.
constexpr u32 kPictureBytes = CREATURE_PICTURE_OBJ_BYTES;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kFrontFace = 2;
constexpr s32 kObjModeNormal = 0;
constexpr s32 kObjModeSemiTransparent = 1;
constexpr s32 kOne = 4096;
constexpr u32 kMainVram = 1;
// Screen places in pixels, by creature index; CreateSprites multiplies them by kOne to get 20.12.
// The first creature stands in the middle of the upper row, the next two to its left and right.
constexpr s16 kSpritePlaces[kCreatures][2] = { { 120, 56 }, { 40, 56 }, { 200, 56 }, { 136, 112 }, { 216, 112 },
    { 56, 112 } };
const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// The values index kCommands, so both must keep the same order and length.
enum Command : u32 {
    kOpen,
    kClose,
    kSelect,
    kChangeRecord,
    kToggleView,
};

struct HallOfFameViewer;

// Zeroed on creation, and its pointers may stay null when a resource is missing or an allocation
// fails. The drawing code tests them and leaves out the part it cannot show.
struct HallOfFameViewerDisplay {
    HallOfFameViewer *viewer;
    u32 command;
    // Counts the finished calls of the current command; it goes back to 0 when a new command is
    // issued.
    u32 step;
    BgConfig *bg;
    Window header;
    Window details;
    SpriteList *list;
    SpriteRenderer renderer;
    Sprite *sprites[kCreatures];
    ImageProxy images[kCreatures];
    PaletteProxy palettes[kCreatures];
    // The two loaded files are the blocks that get freed. The bank pointers set along with them
    // are only cleared.
    void *cellFile;
    void *animFile;
    CellBank *cells;
    AnimBank *anims;
    MessageLoader *texts;
    MessageLoader *speciesNames;
    MessageLoader *moveNames;
    StringTemplate *words;
    // Two working strings: source receives raw message entries, line receives formatted text and
    // names. Each print overwrites them, so neither keeps its text for later.
    String *source;
    String *line;
    CreatureRecord *scratch;
    // One buffer serves all six creatures in turn: each picture is built here and uploaded before
    // the next one replaces it.
    u8 *picture;
    // Set once the windows and layers exist, cleared when they are taken down, so that the
    // take-down happens once even though both Close and FreeDisplay ask for it.
    bool layersUp;
};

// What the display draws from. It has to be up to date before a command is issued, because a
// command's first step runs inside that call.
struct HallOfFameViewer {
    u32 entryNumber;
    s32 year;
    s32 month;
    s32 day;
    u32 creatureCount;
    // Below creatureCount whenever the record has creatures; with none it stays 0 and Selected
    // gives null.
    u32 selected;
    // 0 shows the profile, 1 the moves. Loading another record leaves it alone, so the chosen view
    // carries over.
    u32 view;
    // The name strings are made once in Init and refilled for each record. Entries from
    // creatureCount on may still hold an earlier record's data and must not be read.
    HallOfFameCreature creatures[kCreatures];
    HallOfFameViewerDisplay *display;
    const HallOfFame *hallOfFame;
    u32 recordCount;
    // Index of the record on screen, counted from the newest at 0; NextRecord starts from it.
    u32 shown;
    u32 running;
};

bool KnownSpecies(u32 species)
{
    return species >= 1 && species <= SPECIES_COUNT;
}

// An index past the records counts as an empty record, so an empty hall of fame gives 0 without
// being asked.
u32 CreaturesOf(const HallOfFameViewer *viewer, u32 n)
{
    return n < viewer->recordCount ? HallOfFame_GetCreatureCount(viewer->hallOfFame, n) : 0;
}

// The next record with creatures, older (step +1) or newer (-1), wrapping;
// n itself when no other has any.
u32 NextRecord(const HallOfFameViewer *viewer, u32 n, s32 step)
{
    // The loop makes count steps, so the last record it tries is n itself. With 3 records, n = 2
    // and step +1 it tries 0, 1, 2. With no records it does not run and n comes back.
    const u32 count = viewer->recordCount;
    u32 next = n;
    for (u32 i = 0; i < count; ++i) {
        // Wrapping is done by comparison because the index is unsigned: going down from 0 must
        // give count - 1, not a huge number.
        next = step > 0 ? (next + 1 == count ? 0 : next + 1) : (next == 0 ? count - 1 : next - 1);
        if (CreaturesOf(viewer, next) != 0) {
            return next;
        }
    }
    return n;
}

// The stored names may be full: 10 and 7 characters are shown.
void CutName(String *name, u32 length)
{
    if (name == nullptr || String_GetLength(name) <= length) {
        return;
    }
    // The characters take a detour through a local buffer because the string is rewritten from its
    // own contents. Trainer names use the same buffer, which is sized for nicknames.
    u16 chars[HALL_OF_FAME_NICKNAME_LENGTH + 1];
    String_CopyToChars(name, chars, HALL_OF_FAME_NICKNAME_LENGTH + 1);
    String_CopyCharsN(name, chars, length);
}

// Needs recordCount to be set already, since the creature count is checked against it. Selection
// returns to the first creature; a caller wanting another one must set it afterwards.
void HallOfFameViewer_LoadRecord(HallOfFameViewer *viewer, const HallOfFame *hallOfFame, u32 n)
{
    viewer->shown = n;
    viewer->selected = 0;
    viewer->creatureCount = CreaturesOf(viewer, n);
    viewer->entryNumber = HallOfFame_GetEntryNumber(hallOfFame, n);
    // Stays all zero when n is past the records, so no date is read for a record that does not
    // exist.
    RtcDate date {};
    if (n < viewer->recordCount) {
        HallOfFame_GetDate(hallOfFame, n, &date);
    }
    viewer->year = static_cast<s32>(date.year);
    viewer->month = static_cast<s32>(date.month);
    viewer->day = static_cast<s32>(date.day);
    for (u32 i = 0; i < viewer->creatureCount; ++i) {
        HallOfFameCreature *creature = &viewer->creatures[i];
        HallOfFame_GetCreature(hallOfFame, n, i, creature);
        CutName(creature->nickname, kNicknameChars);
        CutName(creature->trainerName, kTrainerNameChars);
    }
}

// Null when the record has no creatures; DrawDetails and Cry both accept that and show or play
// nothing.
const HallOfFameCreature *Selected(const HallOfFameViewerDisplay *display)
{
    const HallOfFameViewer *viewer = display->viewer;
    return viewer->selected < viewer->creatureCount ? &viewer->creatures[viewer->selected] : nullptr;
}

// Callers print all their text first and then send the window once with Window_LoadPixels.
void Print(Window *window, const String *text, u32 x, u32 y)
{
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
}

// Overwrites display->source, so a caller that still needs the text there must use it before
// calling this.
void PrintEntry(HallOfFameViewerDisplay *display, Window *window, u32 entry, u32 x, u32 y)
{
    if (display->texts == nullptr || display->source == nullptr) {
        return;
    }
    MessageLoader_GetString(display->texts, entry, display->source);
    Print(window, display->source, x, y);
}

// An entry of an on-demand bank; nothing for an id past its entries.
void PrintName(HallOfFameViewerDisplay *display, const MessageLoader *bank, u32 entry, u32 x, u32 y)
{
    if (bank == nullptr || display->line == nullptr || entry >= MessageLoader_GetCount(bank)) {
        return;
    }
    MessageLoader_GetString(bank, entry, display->line);
    Print(&display->details, display->line, x, y);
}

void DrawHeader(HallOfFameViewerDisplay *display)
{
    const HallOfFameViewer *viewer = display->viewer;
    // Filled and sent even when nothing can be printed, so a previous record's header never stays
    // on screen.
    Window_FillColor(&display->header, kBackground);
    if (display->words != nullptr && display->texts != nullptr && display->line != nullptr
        && display->source != nullptr && viewer->creatureCount != 0) {
        StringTemplate_ClearAllSlots(display->words);
        StringTemplate_SetNumber(display->words, 0, static_cast<s32>(viewer->entryNumber), 4, NUMBER_FILL_LEFT_ALIGN, 1);
        // The stored year counts from 2000: 9 is printed as 2009.
        StringTemplate_SetNumber(display->words, 1, viewer->year + 2000, 4, NUMBER_FILL_LEFT_ALIGN, 1);
        // Slot 2 was emptied by StringTemplate_ClearAllSlots, so a month out of range leaves a gap
        // instead of an older name.
        if (viewer->month >= 1 && viewer->month <= 12) {
            StringTemplate_SetMonthName(display->words, 2, static_cast<u32>(viewer->month));
        }
        StringTemplate_SetNumber(display->words, 3, viewer->day, 2, NUMBER_FILL_LEFT_ALIGN, 1);
        MessageLoader_GetString(display->texts, 0, display->source);
        StringTemplate_Format(display->words, display->line, display->source);
        Print(&display->header, display->line, 0, 0);
    }
    Window_LoadPixels(&display->header);
}

void DrawProfile(HallOfFameViewerDisplay *display, const HallOfFameCreature *creature)
{
    Print(&display->details, creature->nickname, 0, 0);
    PrintEntry(display, &display->details, 5, 72, 0);
    if (KnownSpecies(creature->species)) {
        PrintName(display, display->speciesNames, creature->species, 94, 0);
        const u32 gender = Species_GetGenderForPersonality(creature->species, creature->personality);
        // Entry 3 is printed for 0 and entry 4 for 1; a species with any other result gets no
        // gender mark.
        if (gender == 0 || gender == 1) {
            PrintEntry(display, &display->details, gender == 0 ? 3 : 4, 174, 0);
        }
    }
    if (display->words != nullptr && display->texts != nullptr && display->source != nullptr
        && display->line != nullptr) {
        StringTemplate_ClearAllSlots(display->words);
        StringTemplate_SetNumber(display->words, 0, creature->level, 4, NUMBER_FILL_SPACES, 1);
        MessageLoader_GetString(display->texts, 1, display->source);
        StringTemplate_Format(display->words, display->line, display->source);
        Print(&display->details, display->line, 194, 0);
        MessageLoader_GetString(display->texts, 2, display->source);
        Print(&display->details, display->source, 0, 16);
        // The trainer's name starts where the label ends: a label 40 pixels wide puts it at x =
        // 40. The label must still be in source here. A negative width is taken as 0, as the cast
        // to unsigned would throw the name far off the window.
        const s32 width = Font_GetStringWidth(0, display->source, 0);
        Print(&display->details, creature->trainerName, static_cast<u32>(width > 0 ? width : 0), 16);
    }
}

void DrawMoves(HallOfFameViewerDisplay *display, const HallOfFameCreature *creature)
{
    // The first empty move ends the list. The four places form a grid: moves 0 and 1 at x = 0 and
    // 96 on the top line, moves 2 and 3 below them at y = 16.
    for (u32 m = 0; m < 4 && creature->moves[m] != 0; ++m) {
        PrintName(display, display->moveNames, creature->moves[m], m % 2 == 0 ? 0 : 96, m < 2 ? 0 : 16);
    }
}

void DrawDetails(HallOfFameViewerDisplay *display)
{
    // Clearing first removes the other view's text, and leaves an empty window when no creature is
    // selected.
    Window_FillColor(&display->details, kBackground);
    if (const HallOfFameCreature *creature = Selected(display)) {
        if (display->viewer->view == 0) {
            DrawProfile(display, creature);
        } else {
            DrawMoves(display, creature);
        }
    }
    Window_LoadPixels(&display->details);
}

void Cry(const HallOfFameCreature *creature)
{
    if (creature != nullptr && KnownSpecies(creature->species)) {
        Sound_SetStandardCryOnly(true);
        Sound_PlayCreatureCry(creature->species, creature->form);
    }
}

// The selected sprite is opaque and gets priority 0, the others are semi-transparent and keep i +
// 1. With creature 2 of four selected the priorities are 1, 2, 0, 4, so no two sprites share one.
void MarkSelected(HallOfFameViewerDisplay *display, bool withPriorities)
{
    const HallOfFameViewer *viewer = display->viewer;
    for (u32 i = 0; i < viewer->creatureCount; ++i) {
        Sprite *sprite = display->sprites[i];
        if (sprite == nullptr) {
            continue;
        }
        const bool selected = i == viewer->selected;
        Sprite_SetObjMode(sprite, selected ? kObjModeNormal : kObjModeSemiTransparent);
        if (withPriorities) {
            Sprite_SetPriority(sprite, static_cast<u16>(selected ? 0 : i + 1));
        }
    }
}

// The scratch creature stands in for the stored one, so the picture shows
// its variant; a species outside the table shows nothing.
void LoadPicture(HallOfFameViewerDisplay *display, u32 i)
{
    const HallOfFameCreature &stored = display->viewer->creatures[i];
    // Picture and palette both start blank and are uploaded whatever happens below, so a creature
    // that cannot be shown wipes out the picture an earlier record left in its place.
    std::memset(display->picture, 0, kPictureBytes);
    u8 palette[kPaletteBytes] = {};
    if (KnownSpecies(stored.species) && display->scratch != nullptr) {
        // Personality and trainer id come from the record, because the picture template is derived
        // from this creature and its look depends on them. The form is set separately afterwards.
        Creature_Init(display->scratch, stored.species, stored.level, CREATURE_IVS_RANDOM, 1, stored.personality,
            CREATURE_OWNER_ID_GIVEN, stored.trainerId);
        const u32 form = stored.form;
        Creature_SetValue(display->scratch, CREATURE_VALUE_FORM, &form);
        CreaturePictureSpec spec {};
        Creature_MakeSpriteTemplate(&spec, display->scratch, kFrontFace);
        if (Archive_Exists(spec.archive)) {
            // The first 10 x 10-tile frame, in the order the picture cell reads it.
            Graphics_LoadCreaturePictureObjChars(spec.archive, spec.characterMember, kDisplayHeap, display->picture,
                spec.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
            // The returned block belongs to this function and is freed after its 16 colours (32
            // bytes) are copied. On null the palette stays all zero.
            if (void *colours = Graphics_LoadPalette16(spec.archive, spec.paletteMember, kDisplayHeap)) {
                std::memcpy(palette, colours, kPaletteBytes);
                Heap_Free(colours);
            }
        }
    }
    // The offsets must match those CreateSprites gave the sprite's image and palette. Creature 2
    // uses palette bytes 64 to 95, for example.
    GX_LoadMainObjChar(display->picture, i * kPictureBytes, kPictureBytes);
    GX_LoadMainObjPalette(palette, i * kPaletteBytes, kPaletteBytes);
}

// Goes through all six places, not just the record's creatures, so sprites left over from a larger
// record are hidden. It sets transparency but not priorities; ChangeRecord follows it with
// MarkSelected for those. Ends with the selected creature's cry.
void LoadPictures(HallOfFameViewerDisplay *display)
{
    const HallOfFameViewer *viewer = display->viewer;
    for (u32 i = 0; i < kCreatures; ++i) {
        Sprite *sprite = display->sprites[i];
        if (i >= viewer->creatureCount) {
            if (sprite != nullptr) {
                Sprite_SetDrawFlag(sprite, 0);
            }
            continue;
        }
        if (display->picture != nullptr) {
            LoadPicture(display, i);
        }
        if (sprite != nullptr) {
            Sprite_SetObjMode(sprite, i == viewer->selected ? kObjModeNormal : kObjModeSemiTransparent);
            Sprite_SetDrawFlag(sprite, 1);
        }
    }
    Cry(Selected(display));
}

void SetUpLayers(HallOfFameViewerDisplay *display)
{
    Display_SetVramBanks(&kBanks);
    Display_SetMainOnTop(1);
    Bg_SetGraphicsModes(&kModes);
    BgConfig *bg = display->bg;
    BgTemplate text {};
    text.bufferSize = 2048;
    text.screenSize = BG_SCREEN_SIZE_32x32;
    text.screenBase = 30;
    text.charBase = 0;
    text.priority = 0;
    Bg_InitLayer(bg, kTextLayer, &text, BG_TYPE_TEXT);
    // Clears tile 0 (32 bytes, one 16-colour tile), which the cleared tilemap points at; the
    // windows therefore start at tile 1.
    Bg_ClearTilesRange(kTextLayer, 32, 0, kDisplayHeap);
    Bg_ClearTilemap(bg, kTextLayer);
    BgTemplate back {};
    back.screenSize = BG_SCREEN_SIZE_32x32;
    back.screenBase = 31;
    back.charBase = 1;
    // Both layers have priority 0; at equal priority the hardware puts the lower-numbered
    // background in front, so the text on BG1 covers the picture on BG2.
    back.priority = 0;
    Bg_InitLayer(bg, kBackLayer, &back, BG_TYPE_TEXT);
    constexpr u32 kArchive = HALL_OF_FAME_VIEWER_ARCHIVE;
    if (Archive_Exists(kArchive)) {
        Graphics_LoadBgTiles(kArchive, 1, bg, kBackLayer, 0, 0, 1, kDisplayHeap);
        Graphics_LoadBgTilemap(kArchive, 0, bg, kBackLayer, 0, 0, 1, kDisplayHeap);
        Graphics_LoadPalette(kArchive, 2, GRAPHICS_PALETTE_MAIN_BG, 0, 64, kDisplayHeap);
    }
    // The tile ranges follow each other without a gap: the header takes 30 x 2 = 60 tiles from 1
    // to 60, the details 30 x 4 = 120 tiles from 61 to 180, and the frame starts at kFrameTile,
    // 181. Resizing a window means moving everything after it.
    Window_Add(bg, &display->header, kTextLayer, 1, 1, 30, 2, 0, 1);
    Window_Add(bg, &display->details, kTextLayer, 1, 19, 30, 4, 0, 61);
    DrawHeader(display);
    DrawDetails(display);
    Window_WriteTilemap(&display->header);
    Window_WriteTilemap(&display->details);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(bg, kTextLayer, kFrameTile, kFramePalette, 0, kDisplayHeap);
        WindowFrame_DrawStandard(&display->header, 1, kFrameTile, kFramePalette);
        WindowFrame_DrawStandard(&display->details, 1, kFrameTile, kFramePalette);
    }
    Bg_CopyTilemapToVram(bg, kTextLayer);
    // Semi-transparent sprites blend without being named as a first target, so that mask is 0. The
    // weights 8 and 8 are sixteenths: half sprite, half background.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, 0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 8, 8);
    // Switched on last, when tiles, tilemaps and palettes are already in place.
    Display_SetMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    display->layersUp = true;
}

void CreateSprites(HallOfFameViewerDisplay *display)
{
    constexpr u32 kArchive = HALL_OF_FAME_VIEWER_SPRITE_ARCHIVE;
    if (!Archive_Exists(kArchive) || display->list == nullptr) {
        return;
    }
    // Has to come before the images are loaded, because the loader goes by the mapping mode set at
    // that moment.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_64K;
    display->cellFile = Graphics_GetCellBank(kArchive, 77, 0, &display->cells, kDisplayHeap);
    display->animFile = Graphics_GetCellAnimBank(kArchive, 78, 0, &display->anims, kDisplayHeap);
    if (display->picture != nullptr) {
        std::memset(display->picture, 0, kPictureBytes);
    }
    // Each creature gets its own copy of the image and palette, at its own offset. They only
    // reserve the place: LoadPictures overwrites them with the real pictures.
    for (u32 i = 0; i < kCreatures; ++i) {
        ImageProxy_Init(&display->images[i]);
        PaletteProxy_Init(&display->palettes[i]);
        Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, 76, 0, GRAPHICS_IMAGE_LOADER_1D, 0, kMainVram,
            i * kPictureBytes, kDisplayHeap, &display->images[i]);
        Graphics_LoadPaletteToProxy(kArchive, 75, kMainVram, i * kPaletteBytes, kDisplayHeap, &display->palettes[i]);
        // Without banks or a place in VRAM the sprite pointer stays null, and the code that
        // handles sprites later passes over it.
        if (display->cells == nullptr || display->anims == nullptr
            || !ImageProxy_HasVramLocation(&display->images[i], VRAM_KIND_MAIN_OBJ)) {
            continue;
        }
        SpriteResourceHeader header {};
        header.imageProxy = &display->images[i];
        header.paletteProxy = &display->palettes[i];
        header.cellBank = display->cells;
        header.cellAnimBank = display->anims;
        // Positions are 20.12: x = 120 becomes 120 * 4096 = 491520. Priorities run from 1 to 6,
        // leaving 0 free for the creature MarkSelected puts in front.
        const SpriteSimpleTemplate t { display->list, &header,
            { kSpritePlaces[i][0] * kOne, kSpritePlaces[i][1] * kOne, 0 }, static_cast<s32>(i + 1),
            static_cast<s32>(kMainVram), kDisplayHeap };
        display->sprites[i] = Sprite_AddSimple(&t);
        if (display->sprites[i] != nullptr) {
            // Hidden until LoadPictures knows how many creatures the record has.
            Sprite_SetDrawFlag(display->sprites[i], 0);
        }
    }
    LoadPictures(display);
}

// Sprites go before the cell and animation files they were built from. Every pointer is cleared,
// so the second call, from FreeDisplay after Close, finds nothing left to do.
void RemoveSprites(HallOfFameViewerDisplay *display)
{
    for (Sprite *&sprite : display->sprites) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
    for (void **file : { &display->cellFile, &display->animFile }) {
        if (*file != nullptr) {
            Heap_Free(*file);
            *file = nullptr;
        }
    }
    display->cells = nullptr;
    display->anims = nullptr;
}

void TakeDownLayers(HallOfFameViewerDisplay *display)
{
    if (!display->layersUp) {
        return;
    }
    // The windows were added to the background config, so they are removed while it still exists;
    // FreeDisplay frees it later.
    Window_Remove(&display->header);
    Window_Remove(&display->details);
    Bg_FreeTilemapBuffer(display->bg, kTextLayer);
    Bg_FreeTilemapBuffer(display->bg, kBackLayer);
    display->layersUp = false;
}

void StartWipe(u32 type)
{
    // The wipe is given kDisplayHeap, which Exit destroys, so Close must see the wipe finished
    // before the process may end.
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, type, type, SCREEN_WIPE_BLACK, 6, 1, kDisplayHeap);
}

s32 Open(HallOfFameViewerDisplay *display, u32 step)
{
    if (step == 0) {
        SetUpLayers(display);
        CreateSprites(display);
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
        return 0;
    }
    // Later steps just wait for the fade, which keeps the keys locked until the screen is fully
    // visible.
    return ScreenWipe_IsDone() ? 1 : 0;
}

s32 Close(HallOfFameViewerDisplay *display, u32 step)
{
    if (step == 0) {
        Sound_PlayEffect(HALL_OF_FAME_VIEWER_SOUND_CLOSE);
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        return 0;
    }
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // Only after the fade-out, so that the sprites and windows do not vanish in plain sight.
    RemoveSprites(display);
    TakeDownLayers(display);
    return 1;
}

// Finishes in one step: the pictures are already in VRAM, so only the marking, the cry and the
// text change.
s32 SelectCreature(HallOfFameViewerDisplay *display, u32)
{
    MarkSelected(display, true);
    Cry(Selected(display));
    DrawDetails(display);
    return 1;
}

// One stage per frame: empty the windows, hide the sprites, load the pictures, draw the new text.
// The viewer already holds the new record when stage 0 runs.
s32 ChangeRecord(HallOfFameViewerDisplay *display, u32 step)
{
    switch (step) {
    case 0:
        Window_FillColor(&display->header, kBackground);
        Window_LoadPixels(&display->header);
        Window_FillColor(&display->details, kBackground);
        Window_LoadPixels(&display->details);
        return 0;
    case 1:
        // Hidden one frame ahead of loading, so the old sprites are not on screen while their
        // characters are being overwritten.
        for (Sprite *sprite : display->sprites) {
            if (sprite != nullptr) {
                Sprite_SetDrawFlag(sprite, 0);
            }
        }
        return 0;
    case 2:
        LoadPictures(display);
        // LoadPictures leaves the priorities of the previous selection in place; this sets them
        // for the new one.
        MarkSelected(display, true);
        return 0;
    default:
        DrawHeader(display);
        DrawDetails(display);
        return 1;
    }
}

// HandleKeys has already flipped the view, so redrawing the details is enough.
s32 ToggleView(HallOfFameViewerDisplay *display, u32)
{
    Sound_PlayEffect(HALL_OF_FAME_VIEWER_SOUND_TOGGLE);
    DrawDetails(display);
    return 1;
}

using CommandStep = s32 (*)(HallOfFameViewerDisplay *display, u32 step);
constexpr CommandStep kCommands[] = { Open, Close, SelectCreature, ChangeRecord, ToggleView };

// 1 while the command still runs.
s32 StepCommand(HallOfFameViewerDisplay *display)
{
    // The two results run opposite ways: a command function returns 1 when it has finished,
    // StepCommand returns 0 then.
    if (kCommands[display->command](display, display->step) != 0) {
        return 0;
    }
    display->step++;
    return 1;
}

s32 HallOfFameViewerDisplay_Command(HallOfFameViewerDisplay *display, u32 command)
{
    // A display that could not be created counts as a command already finished, so Init can call
    // this without checking.
    if (display == nullptr || command >= sizeof kCommands / sizeof kCommands[0]) {
        return 0;
    }
    display->command = command;
    display->step = 0;
    return StepCommand(display);
}

// Runs in the V-blank interrupt. The sprite list is updated first so that the object data applied
// next is this frame's. Setting the check flag lets code waiting for V-blank go on.
void OnVBlank(void *data)
{
    auto *display = static_cast<HallOfFameViewerDisplay *>(data);
    if (display->list != nullptr) {
        SpriteList_Update(display->list);
    }
    GlobalOam_ApplyAll();
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

HallOfFameViewerDisplay *NewDisplay(HallOfFameViewer *viewer)
{
    auto *display = static_cast<HallOfFameViewerDisplay *>(
        Heap_AllocFromHead(kDisplayHeap, sizeof(HallOfFameViewerDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Many later checks, and FreeDisplay, rely on unset members being null.
    std::memset(display, 0, sizeof *display);
    display->viewer = viewer;
    display->bg = Bg_NewConfig(kDisplayHeap);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kDisplayHeap);
    // A sprite list needs the default animation file.
    if (FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        display->list = SpriteRenderer_NewSpriteList(64, &display->renderer, kDisplayHeap);
    } else {
        std::printf("hall of fame: %s is missing: no pictures\n", SPRITE_DEFAULT_ANIM_PATH);
    }
    display->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, HALL_OF_FAME_VIEWER_BANK,
        kDisplayHeap);
    // The name banks are read one entry at a time, while the viewer's own texts are kept loaded
    // whole.
    display->speciesNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES,
        HALL_OF_FAME_SPECIES_BANK, kDisplayHeap);
    display->moveNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, HALL_OF_FAME_MOVE_BANK,
        kDisplayHeap);
    display->words = StringTemplate_New(kDisplayHeap);
    display->source = String_New(256, kDisplayHeap);
    display->line = String_New(256, kDisplayHeap);
    display->scratch = Creature_New(kDisplayHeap);
    display->picture = static_cast<u8 *>(Heap_AllocFromHead(kDisplayHeap, kPictureBytes));
    // Installed last, when the sprite list and object buffers that the callback uses are set up.
    VBlank_SetCallback(OnVBlank, display);
    return display;
}

void FreeDisplay(HallOfFameViewerDisplay *display)
{
    // Comes first: the interrupt could otherwise walk a sprite list that is being torn down.
    VBlank_SetCallback(nullptr, nullptr);
    // Both calls do nothing after a normal Close; they matter when the process ends without one.
    RemoveSprites(display);
    TakeDownLayers(display);
    for (void *block : { static_cast<void *>(display->scratch), static_cast<void *>(display->picture) }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    for (String *s : { display->source, display->line }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (display->words != nullptr) {
        StringTemplate_Free(display->words);
    }
    for (MessageLoader *loader : { display->texts, display->speciesNames, display->moveNames }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (display->list != nullptr) {
        // Deleted after its sprites have been removed and after the callback that updates it is
        // gone.
        SpriteList_Delete(display->list);
    }
    GlobalOam_Free();
    if (display->bg != nullptr) {
        Heap_Free(display->bg);
    }
    Heap_Free(display);
}

// Always finishes in one call. If viewer data or display is missing, Main sees the null pointer
// and ends the process at once.
s32 Init(Process *process, u32 *)
{
    Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize);
    Heap_Create(HEAP_ID_APPLICATION, kDisplayHeap, kDisplayHeapSize);
    auto *viewer = static_cast<HallOfFameViewer *>(Process_AllocData(process, sizeof(HallOfFameViewer), kHeap));
    if (viewer == nullptr) {
        return 1;
    }
    std::memset(viewer, 0, sizeof *viewer);
    viewer->hallOfFame = static_cast<const HallOfFame *>(Process_GetArgs(process));
    // A null argument gives no records, which leaves B as the only working key.
    viewer->recordCount = viewer->hallOfFame != nullptr ? HallOfFame_GetRecordCount(viewer->hallOfFame) : 0;
    for (HallOfFameCreature &creature : viewer->creatures) {
        creature.nickname = String_New(12, kHeap);
        creature.trainerName = String_New(8, kHeap);
    }
    // A damaged newest record gives way to the first one with creatures.
    u32 first = 0;
    if (viewer->recordCount != 0 && CreaturesOf(viewer, 0) == 0) {
        first = NextRecord(viewer, 0, 1);
    }
    // Must precede the open command, whose first step already draws this record.
    HallOfFameViewer_LoadRecord(viewer, viewer->hallOfFame, first);
    viewer->display = NewDisplay(viewer);
    viewer->running = HallOfFameViewerDisplay_Command(viewer->display, kOpen) != 0 ? 1 : 0;
    return 1;
}

void ChangeTo(HallOfFameViewer *viewer, u32 n, bool lastCreature)
{
    HallOfFameViewer_LoadRecord(viewer, viewer->hallOfFame, n);
    // Going up past the first creature lands on the last one of the next record: with 4 creatures,
    // index 3. It has to sit between loading, which resets the selection, and the command, which
    // draws it.
    if (lastCreature && viewer->creatureCount != 0) {
        viewer->selected = viewer->creatureCount - 1;
    }
    viewer->running = HallOfFameViewerDisplay_Command(viewer->display, kChangeRecord) != 0 ? 1 : 0;
}

void Run(HallOfFameViewer *viewer, u32 command)
{
    viewer->running = HallOfFameViewerDisplay_Command(viewer->display, command) != 0 ? 1 : 0;
}

// The first new key of B, A, Left, Right, Up, Down; 1 once B was taken.
s32 HandleKeys(HallOfFameViewer *viewer)
{
    const u32 keys = Input_GetState()->newKeys;
    // B is tested before the creature count, so the viewer can be closed even when it has nothing
    // to show.
    if (keys & INPUT_KEY_B) {
        Run(viewer, kClose);
        return 1;
    }
    if (viewer->creatureCount == 0) {
        return 0;
    }
    if (keys & INPUT_KEY_A) {
        viewer->view = 1 - viewer->view;
        Run(viewer, kToggleView);
    } else if (keys & INPUT_KEY_LEFT) {
        // Step +1 leads to older records. When no other record has creatures, the same one is
        // loaded and drawn again.
        ChangeTo(viewer, NextRecord(viewer, viewer->shown, 1), false);
    } else if (keys & INPUT_KEY_RIGHT) {
        ChangeTo(viewer, NextRecord(viewer, viewer->shown, -1), false);
    } else if (keys & INPUT_KEY_UP) {
        if (viewer->selected == 0) {
            ChangeTo(viewer, NextRecord(viewer, viewer->shown, 1), true);
        } else {
            viewer->selected--;
            Run(viewer, kSelect);
        }
    } else if (keys & INPUT_KEY_DOWN) {
        // With 3 creatures and index 2 selected, 2 + 1 >= 3 moves on to the newer record, starting
        // at its first creature.
        if (viewer->selected + 1 >= viewer->creatureCount) {
            ChangeTo(viewer, NextRecord(viewer, viewer->shown, -1), false);
        } else {
            viewer->selected++;
            Run(viewer, kSelect);
        }
    }
    return 0;
}

// subState is 0 while keys are accepted and 1 once closing has begun. Returning 1 ends the main
// phase.
s32 Main(Process *process, u32 *subState)
{
    auto *viewer = static_cast<HallOfFameViewer *>(Process_GetData(process));
    if (viewer == nullptr || viewer->display == nullptr) {
        return 1;
    }
    if (viewer->running != 0) {
        // In the frame a command finishes, Main goes on to read the keys, unless the viewer is
        // closing, in which case it ends here.
        viewer->running = StepCommand(viewer->display) != 0 ? 1 : 0;
        if (viewer->running != 0) {
            return 0;
        }
        if (*subState == 1) {
            return 1;
        }
    }
    if (*subState == 0 && HandleKeys(viewer) != 0) {
        *subState = 1;
        // Close needs at least two steps, so this normally returns 0 and later frames wait for the
        // fade.
        return viewer->running == 0 ? 1 : 0;
    }
    return 0;
}

// The display goes first because it points into the viewer data, and the heaps go last, after the
// blocks inside them are released.
s32 Exit(Process *process, u32 *)
{
    if (auto *viewer = static_cast<HallOfFameViewer *>(Process_GetData(process))) {
        if (viewer->display != nullptr) {
            FreeDisplay(viewer->display);
        }
        for (HallOfFameCreature &creature : viewer->creatures) {
            String_Free(creature.nickname);
            String_Free(creature.trainerName);
        }
        Process_FreeData(process);
    }
    Heap_Destroy(kDisplayHeap);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

// A const object at namespace scope is local to its source file unless declared extern first, so
// the header's declaration has to be included above this line.
const ProcessTemplate HallOfFameViewer_ProcessTemplate { Init, Main, Exit, -1 };
