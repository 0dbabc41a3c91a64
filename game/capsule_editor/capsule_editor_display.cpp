/*
 * Draws and animates both screens for the editor's states. The states call in to change the menu,
 * texts, counts, fades, slide and preview; CapsuleEditor_UpdateDisplay then advances the running
 * timers, and a V-blank task sends pictures, sprites, palettes and scheduled background changes to
 * video memory. The preview is a step machine driven by editor->step, one case a call, until it
 * puts the sub state back to idle. A null editor->bg marks a display that was not set up, and the
 * drawing calls test it.
 */
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/seal_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

// What the two screens show: the background layers of archive 91 on both
// screens, the message, menu, question and count windows, the capsule
// picture's scroll with the slide, the palette fades, and the preview's
// steps with the creature's ball, its picture and the capsule's seal
// effect. The state is kept in the work record whether or not the archive
// is there.

namespace {

constexpr u32 kHeap = CAPSULE_EDITOR_HEAP;
constexpr u32 kArchive = CAPSULE_EDITOR_ARCHIVE;
constexpr u32 kMessageLayer = 1;
constexpr u32 kQuestionLayer = 4;
constexpr u32 kCapsuleLayer = 5;
constexpr u32 kCountLayer = 6;
constexpr u32 kCaseLayer = 7;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 12;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 13;
// Three colour indices, a byte each. The lowest, 15, is also the fill of the message, menu and
// question windows; the count colours pair 0 with a fill of 0 in the same way.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kChosenColours = 3u << 16 | 4u << 8 | 15u;
constexpr u32 kCountColours = 1u << 16 | 2u << 8 | 0u;
constexpr u8 kEmptyFill = 0xEE;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B | GX_VRAM_C,
    GX_VRAM_F | GX_VRAM_G };
// Main BG0 carries the 3D layer (the preview's picture and particles).
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u16 tiles;   // archive member, 0: none
    u16 tilemap;
};
// Layers 5 and 7 share character base 1 and take the same tile member, 267. Layers 4 and 6 share
// base 0, so their windows must use separate tile ranges (see AddWindows).
constexpr LayerPlace kLayers[] = {
    { 1, 0, 1, 0, 0, 0 },
    { 2, 2, 3, 2, 268, 284 },
    { 3, 6, 4, 3, 269, 285 },
    { kQuestionLayer, 13, 0, 0, 0, 0 },
    { kCapsuleLayer, 14, 1, 2, 267, 283 },
    { kCountLayer, 12, 0, 1, 0, 0 },
    { kCaseLayer, 15, 1, 3, 267, 282 },
};

// The size is asked only for a member that exists. One shorter than 4 bytes counts as absent, and
// its layer or palette is then skipped.
bool Readable(u32 member)
{
    return member < Archive_GetMemberCountById(kArchive) && Archive_GetMemberSizeById(kArchive, member) >= 4;
}

// 0x10 is the type byte that opens LZ77 data on this platform. The byte starts at 0, so a read
// that delivers nothing counts as uncompressed.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadLayers(CapsuleEditor *editor)
{
    BgConfig *config = editor->bg;
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // A 32x32 text tilemap has 1024 entries of two bytes, 2048 in all.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, place.layer);
        // Tiles and tilemap go together: if either is unreadable, the layer keeps its cleared
        // tilemap.
        if (place.tiles != 0 && Readable(place.tiles) && Readable(place.tilemap)) {
            Graphics_LoadBgTiles(kArchive, place.tiles, config, place.layer, 0, 0, IsCompressed(place.tiles), kHeap);
            Graphics_LoadBgTilemap(kArchive, place.tilemap, config, place.layer, 0, 0, IsCompressed(place.tilemap),
                kHeap);
        }
    }
    // Offsets and sizes are in bytes, and a palette of 16 colours takes 32. Member 294 thus lands
    // in palette 11 of the lower screen, the one the count windows use.
    const struct {
        u32 member;
        u32 target;
        u32 offset;
        u32 size;
    } palettes[] = { { 288, GRAPHICS_PALETTE_MAIN_BG, 0, 64 }, { 287, GRAPHICS_PALETTE_SUB_BG, 0, 64 },
        { 294, GRAPHICS_PALETTE_SUB_BG, 11 * 32, 32 } };
    for (const auto &palette : palettes) {
        if (Readable(palette.member)) {
            Graphics_LoadPalette(kArchive, palette.member, palette.target, palette.offset, palette.size, kHeap);
        }
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Palette 14 is the one the message, menu and question windows are added with, so the text
        // colours must be there on both screens.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 14 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 3 * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 14 * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const u32 style = editor->args->options != nullptr ? Options_GetFrame(editor->args->options) : 0;
        for (u32 layer : { kMessageLayer, kQuestionLayer }) {
            WindowFrame_LoadGraphics(config, layer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
            WindowFrame_LoadMessageBoxGraphics(config, layer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
        }
    }
}

void AddWindows(CapsuleEditor *editor)
{
    // Window 0 is the message, 1 the menu (added only while it is open), 2 the question and 3 to
    // 10 the counts. Window tiles start at 40, above the frame graphics loaded at 1 and 31. The
    // question takes 27 x 4 = 108 tiles, 40 to 147, and the counts on the same character base
    // follow from 148.
    Window *w = editor->windows;
    Window_Add(editor->bg, &w[0], kMessageLayer, 2, 21, 27, 2, 14, 40);
    Window_Add(editor->bg, &w[2], kQuestionLayer, 2, 1, 27, 4, 14, 40);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 2; ++c) {
            // Each count window is 4 x 2 = 8 tiles. Slot 5 is r = 2, c = 1: window 8 at column 10,
            // row 8, with tiles from 188.
            Window_Add(editor->bg, &w[3 + 2 * r + c], kCountLayer, static_cast<u8>(3 + 7 * c),
                static_cast<u8>(2 + 3 * r), 4, 2, 11, static_cast<u16>(148 + 16 * r + 8 * c));
        }
    }
    // The message frame is drawn once, here; ShowIn later refills only the inside.
    Window_FillColor(&w[0], 15);
    WindowFrame_DrawMessageBox(&w[0], 1, kMessageFrameTile, kMessageFramePalette);
}

// Draws into the window's pixels only, so the caller has to schedule the copy to video memory. The
// text is printed at once, which is why the string can be freed straight after.
void PrintEntry(Window *window, MessageLoader *loader, u32 entry, u32 font, u32 x, u32 y, u32 colours)
{
    if (loader == nullptr) {
        return;
    }
    if (String *text = MessageLoader_GetNewString(loader, entry)) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        String_Free(text);
    }
}

// A negative entry, or a missing loader, leaves the box empty.
void ShowIn(CapsuleEditor *editor, MessageLoader *loader, s32 entry)
{
    if (editor->bg == nullptr) {
        return;
    }
    Window *window = &editor->windows[0];
    Window_FillColor(window, 15);
    if (entry >= 0) {
        PrintEntry(window, loader, static_cast<u32>(entry), 1, 0, 0, kTextColours);
    }
    Window_ScheduleCopyToVram(window);
}

// Palettes are held back until the first fade has filled the buffers; sent earlier, the unfilled
// buffers would replace the colours loaded straight into palette memory.
void VBlank(SysTask *, void *data)
{
    auto *editor = static_cast<CapsuleEditor *>(data);
    CapsuleEditor_UploadPictures(editor);
    CapsuleEditor_TransferSprites(editor);
    if (editor->palettes != nullptr && editor->palettesCopied) {
        PaletteData_TransferToVram(editor->palettes);
    }
    if (editor->bg != nullptr) {
        Bg_RunScheduledUpdates(editor->bg);
    }
}

constexpr s32 kFadeFrames = 4;
constexpr s32 kSlideSteps = 4;
// Marks a slot without a seal in shownCounts. At 238 it lies above 99, the highest count a seal
// can show.
constexpr u32 kEmptyCount = 0xEE;
constexpr s32 kPreviewHoldFrames = 30;
// The preview picture grows or shrinks by 32 a call, so 256 is covered in 8 calls.
constexpr s32 kScaleFull = 256;
constexpr s32 kScaleStep = 32;

// Lives outside the work record, so there can be one preview at a time. Step 2 of the preview
// creates it; step 5, EndPreview or the teardown frees it and clears the pointer.
BallSeal *sPreviewSeal = nullptr;

// Multiplies before dividing, so little is lost to rounding: from 10 to 50 at step 2 gives 10 + 40
// * 2 / 4 = 30. Step 4 lands exactly on the target, and the cap keeps a later step from passing
// it.
void ApplySlideStep(CapsuleEditor *editor)
{
    const s32 step = std::min(editor->slideStep, kSlideSteps);
    editor->layoutX = editor->slideFromX + (editor->slideToX - editor->slideFromX) * step / kSlideSteps;
    editor->layoutY = editor->slideFromY + (editor->slideToY - editor->slideFromY) * step / kSlideSteps;
}

// The holder of the capsule, else the first creature that is not an egg;
// false (nothing copied) when every creature is an egg.
bool CopyPreviewCreature(CapsuleEditor *editor)
{
    const CreatureRecord *creature = CapsuleEditor_GetHolderCreature(editor, static_cast<u32>(editor->cursorIndex));
    const s32 count = std::clamp<s32>(editor->args->partyCount, 0, CAPSULE_EDITOR_PARTY_SLOTS);
    for (s32 slot = 0; creature == nullptr && slot < count; ++slot) {
        const CreatureRecord *candidate = editor->args->creatures[slot];
        if (candidate != nullptr && Creature_GetValue(candidate, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
            creature = candidate;
        }
    }
    if (creature == nullptr) {
        return false;
    }
    // The preview works on a copy, so the capsule written by GiveWorkingCapsule does not reach the
    // party's creature.
    std::memcpy(&editor->previewCreature, creature, sizeof editor->previewCreature);
    return true;
}

// Gives the copy the placements as they stand in the editor, whether or not the saved capsule has
// them yet. The id is the cursor's index plus one, so index 11 writes id 12.
void GiveWorkingCapsule(CapsuleEditor *editor)
{
    const u32 id = static_cast<u32>(editor->cursorIndex) + 1;
    Creature_SetValue(&editor->previewCreature, CREATURE_VALUE_CAPSULE_ID, &id);
    BallCapsule capsule {};
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const CapsuleEditorPlacement &placement = editor->placements[p];
        capsule.placements[p] = { placement.sealId, placement.x, placement.y };
    }
    Creature_SetValue(&editor->previewCreature, CREATURE_VALUE_CAPSULE, &capsule);
}

// Kind 0 opens the ball where it is placed, kind 5 takes the creature back.
constexpr s32 kBallOpens = 0;
constexpr s32 kBallTakesBack = 5;

// Needs previewCreature filled, since the ball's kind is read from it. The pointer is overwritten,
// so an earlier ball must have gone through FreeBall first.
void StartBall(CapsuleEditor *editor, s32 kind)
{
    const s32 ball = static_cast<s32>(Creature_GetValue(&editor->previewCreature, CREATURE_VALUE_BALL, nullptr));
    // The lower screen's sprites stay where they are (the sub surface is kept).
    const BallThrowParams params { kind, static_cast<s32>(kHeap), static_cast<s32>(BALL_THROW_MOTION_THROW), 0, ball,
        1, 1, CapsuleEditor_GetSpriteSystem(editor), editor->palettes, nullptr };
    editor->previewBall = BallThrow_Start(&params);
}

// A ball that could not start counts as opened and ended, so the preview
// still runs to its end.
bool BallHasOpened(const CapsuleEditor *editor)
{
    return editor->previewBall == nullptr || BallThrow_HasOpened(editor->previewBall);
}

bool BallHasEnded(const CapsuleEditor *editor)
{
    return editor->previewBall == nullptr || !BallThrow_IsRunning(editor->previewBall);
}

// Clears the pointer, so EndPreview and the teardown can call it whether or not a ball is left.
void FreeBall(CapsuleEditor *editor)
{
    if (editor->previewBall != nullptr) {
        BallThrow_Free(editor->previewBall);
        editor->previewBall = nullptr;
    }
}

// Ends a preview that was refused as well as one that ran through. The picture may not have been
// made yet (step 0) or may already be deleted (step 7), so the delete call must accept that. Step
// goes back to 0 so that the next preview starts from its beginning.
void EndPreview(CapsuleEditor *editor)
{
    FreeBall(editor);
    if (sPreviewSeal != nullptr) {
        BallSeal_Free(sPreviewSeal);
        sPreviewSeal = nullptr;
    }
    CapsuleEditor_DeletePreviewPicture(editor);
    editor->inputEnabled = 1;
    editor->step = 0;
    editor->subState = CAPSULE_EDIT_IDLE;
}

} // namespace

void CapsuleEditor_SetUpDisplay(CapsuleEditor *editor)
{
    // Returning here leaves bg, palettes and the V-blank task null from init's clearing, and the
    // other functions go by that.
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    editor->bg = Bg_NewConfig(kHeap);
    if (editor->bg == nullptr) {
        return;
    }
    // The layers must be initialised before AddWindows places windows on them.
    LoadLayers(editor);
    editor->texts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, CAPSULE_EDITOR_TEXT_BANK, kHeap);
    editor->sealNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES,
        CAPSULE_EDITOR_SEAL_NAME_BANK, kHeap);
    AddWindows(editor);
    // The offset scrolls the view, not the picture, hence the minus: a layoutX of 10 sets -10 and
    // the capsule picture appears 10 pixels further right.
    Bg_SetOffset(editor->bg, kCapsuleLayer, BG_OP_SET_X, -editor->layoutX);
    Bg_SetOffset(editor->bg, kCapsuleLayer, BG_OP_SET_Y, -editor->layoutY);
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(editor->bg, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    // BG2, the count layer, is left out; CapsuleEditor_ShowEditingLayout turns it on.
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ);
    CapsuleEditor_SetUp3D(editor);
    CapsuleEditor_SetUpSprites(editor);
    // The buffers are only allocated here. The first CapsuleEditor_Fade fills them from palette
    // memory.
    editor->palettes = PaletteData_New(kHeap);
    if (editor->palettes != nullptr) {
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; ++kind) {
            PaletteData_AllocBuffers(editor->palettes, kind, 512, kHeap);
        }
    }
    // Created last, when all that VBlank touches has been set up.
    editor->vblankTask = SysTask_CreateOnVBlankList(VBlank, editor, 0);
}

void CapsuleEditor_TearDownDisplay(CapsuleEditor *editor)
{
    // The task goes first, so no V-blank can use something freed below.
    if (editor->vblankTask != nullptr) {
        SysTask_Remove(editor->vblankTask);
        editor->vblankTask = nullptr;
    }
    // An editor ended in the middle of a preview.
    FreeBall(editor);
    if (sPreviewSeal != nullptr) {
        BallSeal_Free(sPreviewSeal);
        sPreviewSeal = nullptr;
    }
    // The ball was given the sprite system and the palettes, so those are freed only after it.
    CapsuleEditor_TearDown3D(editor);
    CapsuleEditor_TearDownSprites(editor);
    if (editor->palettes != nullptr) {
        PaletteData_Free(editor->palettes);
        editor->palettes = nullptr;
    }
    // Windows, message loaders and tilemap buffers are made only after bg, so without it nothing
    // is left to free.
    if (editor->bg == nullptr) {
        return;
    }
    for (Window &window : editor->windows) {
        // The menu window is in use only if the editor ended with the menu open.
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    for (MessageLoader **loader : { &editor->texts, &editor->sealNames }) {
        if (*loader != nullptr) {
            MessageLoader_Free(*loader);
            *loader = nullptr;
        }
    }
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(editor->bg, place.layer);
    }
    Heap_Free(editor->bg);
    editor->bg = nullptr;
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
}

// Redraws the menu from the record: call it after a change to menuOpen, the rows, the cursor or
// the size. The old window is removed first because the new one may have another top and height.
void CapsuleEditor_DrawMenu(CapsuleEditor *editor)
{
    if (editor->bg == nullptr) {
        return;
    }
    Window *window = &editor->windows[1];
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 1);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    if (!editor->menuOpen) {
        // No new window is drawn in this case, so the tilemap without the frame has to be
        // scheduled here.
        Bg_ScheduleTilemapCopy(editor->bg, kMessageLayer);
        return;
    }
    // Takes 9 tiles for each row of height from 166 on, clear of the message window on the same
    // layer, which ends at 40 + 54 - 1 = 93.
    Window_Add(editor->bg, window, kMessageLayer, 21, static_cast<u8>(editor->menuTop), 9,
        static_cast<u8>(editor->menuHeight), 14, 166);
    Window_FillColor(window, 15);
    WindowFrame_DrawStandard(window, 1, kStandardFrameTile, kStandardFramePalette);
    // Bank 8's rows 0-4 are the items' texts; the chosen row in its own colours.
    constexpr u8 kItemEntries[CAPSULE_EDITOR_MENU_ROWS] = { 0, 1, 2, 3, 4 };
    for (u32 row = 0; row < editor->menuRowCount; ++row) {
        // menuRows holds item numbers, which index kItemEntries and so must stay below 5. Rows are
        // 16 pixels high: row 2 is printed at y 32.
        PrintEntry(window, editor->texts, kItemEntries[editor->menuRows[row]], 0, 8, 16 * row,
            row == editor->menuCursor ? kChosenColours : kTextColours);
    }
    Window_ScheduleCopyToVram(window);
}

void CapsuleEditor_ShowQuestion(CapsuleEditor *editor, bool shown)
{
    editor->questionShown = shown;
    // The entry recorded here and the one printed below are both 14 and must change together.
    editor->questionMessage = shown ? 14 : -1;
    if (editor->bg == nullptr) {
        return;
    }
    Window *window = &editor->windows[2];
    if (shown) {
        Window_FillColor(window, 15);
        WindowFrame_DrawMessageBox(window, 1, kMessageFrameTile, kMessageFramePalette);
        PrintEntry(window, editor->texts, 14, 1, 0, 0, kTextColours);
        Window_ScheduleCopyToVram(window);
    } else {
        WindowFrame_ClearMessageBox(window, 1);
        Window_ClearAndCopyToVram(window);
        Bg_ScheduleTilemapCopy(editor->bg, kQuestionLayer);
    }
}

void CapsuleEditor_ShowMessage(CapsuleEditor *editor, s32 entry)
{
    // Messages and seal names share window 0, so recording one sets the other to -1.
    editor->shownMessage = entry;
    editor->shownSealName = -1;
    ShowIn(editor, editor->texts, entry);
}

void CapsuleEditor_ShowSealName(CapsuleEditor *editor, u32 seal)
{
    editor->shownMessage = -1;
    editor->shownSealName = static_cast<s32>(SealTable_GetNameEntry(seal));
    ShowIn(editor, editor->sealNames, editor->shownSealName);
}

// Redraws the whole page from pageSeals, so it has to follow a change of page or of a count.
void CapsuleEditor_DrawCounts(CapsuleEditor *editor)
{
    for (u32 s = 0; s < CAPSULE_EDITOR_PAGE_SLOTS; ++s) {
        const u8 seal = editor->pageSeals[s];
        editor->shownCounts[s] = seal != 0 ? CapsuleEditor_ReadCount(editor, seal) : kEmptyCount;
        if (editor->bg == nullptr) {
            continue;
        }
        Window *window = &editor->windows[3 + s];
        if (seal == 0) {
            Window_FillColor(window, kEmptyFill);
        } else if (String *digits = String_New(8, kHeap)) {
            Window_FillColor(window, 0);
            // Padding to three places with spaces keeps the numbers right-aligned: 7 takes two
            // spaces before it.
            String_FormatInt(digits, static_cast<s32>(editor->shownCounts[s]), 3, NUMBER_FILL_SPACES, 1);
            TextPrinter_AddWithColors(window, 0, digits, 7, 0, TEXT_PRINTER_INSTANT_NO_COPY, kCountColours, nullptr);
            String_Free(digits);
        }
        Window_ScheduleCopyToVram(window);
    }
}

// The layout starts at the grid shift, so direction 1 brings it to 0, 0 and direction -1 takes it
// back. The slide begins from the current position.
void CapsuleEditor_StartSlide(CapsuleEditor *editor, s32 direction)
{
    editor->slideFromX = editor->layoutX;
    editor->slideFromY = editor->layoutY;
    editor->slideToX = editor->layoutX - CAPSULE_EDITOR_GRID_SHIFT_X * direction;
    editor->slideToY = editor->layoutY - CAPSULE_EDITOR_GRID_SHIFT_Y * direction;
    // Two of the four steps are taken at once.
    editor->slideStep = 2;
    ApplySlideStep(editor);
    editor->slideBusy = 1;
}

// Sets only the frame count. That keeps CapsuleEditor_IsFading true for a few frames even when
// there are no palette buffers to fade.
void CapsuleEditor_StartFade(CapsuleEditor *editor) { editor->fadeFrames = kFadeFrames; }

namespace {

// The done and cancel buttons carry a label; the preview button none.
s32 *LabelLiftOf(CapsuleEditor *editor, u32 button)
{
    // The lift array starts at the done button, so the cancel button's number must follow it
    // directly.
    if (button == CAPSULE_BUTTON_DONE || button == CAPSULE_BUTTON_CANCEL) {
        return &editor->labelLift[button - CAPSULE_BUTTON_DONE];
    }
    return nullptr;
}

void EndPressAnimation(CapsuleEditor *editor)
{
    if (s32 *lift = LabelLiftOf(editor, editor->pressButton)) {
        *lift = 0;
    }
    editor->pressActive = false;
}

// The press's own frame is the animation's first; frames 3 and 6 act.
void StepPressAnimation(CapsuleEditor *editor)
{
    if (!editor->pressActive) {
        return;
    }
    const u32 button = editor->pressButton;
    ++editor->pressFrames;
    if (editor->pressFrames == 3) {
        if (s32 *lift = LabelLiftOf(editor, button)) {
            *lift = 2;
        }
        // buttonFrames counts from the page-left button, so the preview, done and cancel buttons
        // must have numbers from there on.
        editor->buttonFrames[button - CAPSULE_BUTTON_PAGE_LEFT] = 2;
    } else if (editor->pressFrames >= 6) {
        editor->buttonFrames[button - CAPSULE_BUTTON_PAGE_LEFT] = 0;
        EndPressAnimation(editor);
    }
}

} // namespace

// The label's lift is 1 from the press, 2 from the third count and 0 again at the sixth. Buttons
// outside the range from preview to cancel have no press animation and leave a running one alone.
void CapsuleEditor_StartPressAnimation(CapsuleEditor *editor, u32 button)
{
    if (button < CAPSULE_BUTTON_PREVIEW || button > CAPSULE_BUTTON_CANCEL) {
        return;
    }
    // A new press ends the one still running, so no label stays raised.
    if (editor->pressActive) {
        EndPressAnimation(editor);
    }
    editor->pressActive = true;
    editor->pressButton = button;
    editor->pressFrames = 0;
    if (s32 *lift = LabelLiftOf(editor, button)) {
        *lift = 1;
    }
}

// Both must be over: the record's own count and any fade still running in the palette buffers.
bool CapsuleEditor_IsFading(const CapsuleEditor *editor)
{
    return editor->fadeFrames > 0 || (editor->palettes != nullptr && PaletteData_GetFadingKinds(editor->palettes) != 0);
}

void CapsuleEditor_Fade(CapsuleEditor *editor, CapsuleEditorFade fade)
{
    // Each fade names a screen, a mask of background palettes (0x3 is palettes 0 and 1, 0x2 only
    // palette 1) and the amounts of black it starts and ends with, 16 being full. The lower screen
    // goes only to 10, so it stays visible while dimmed.
    struct Step {
        u16 kinds;
        u16 bgPalettes;
        u8 from;
        u8 to;
    };
    constexpr u16 kMainBg = 1u << PALETTE_KIND_MAIN_BG;
    constexpr u16 kSubBg = 1u << PALETTE_KIND_SUB_BG;
    // The palettes of the lower layers, the font copy in 3 and the counts in 11. Palettes 12 to
    // 14, used by the question's frames and text, are not dimmed.
    constexpr u16 kLowerPalettes = 1u << 0 | 1u << 1 | 1u << 3 | 1u << 11;
    constexpr Step kSteps[] = { { kMainBg, 0x3, 0, 16 }, { kMainBg, 0x2, 16, 0 }, { kMainBg, 0x2, 0, 16 },
        { kMainBg, 0x1, 16, 0 }, { kSubBg, kLowerPalettes, 0, 10 }, { kSubBg, kLowerPalettes, 10, 0 } };
    // The row is picked by the enum value, so kSteps must keep the order of CapsuleEditorFade.
    const Step &step = kSteps[fade];
    editor->upperDark = fade == CAPSULE_FADE_UPPER_DARK ? 16 : fade == CAPSULE_FADE_UPPER_LIGHT ? 0 : editor->upperDark;
    editor->lowerDim = step.kinds == kSubBg ? step.to : editor->lowerDim;
    CapsuleEditor_StartFade(editor);
    if (editor->palettes == nullptr) {
        return;
    }
    if (!editor->palettesCopied) {
        // Everything is loaded by the first fade; the buffers take it from
        // the palette memory and are what the V-blank sends from then on.
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; ++kind) {
            PaletteData_CopyFromHardware(editor->palettes, kind, 0, 512);
        }
        PaletteData_SetTransferAll(editor->palettes, 1);
        editor->palettesCopied = true;
    }
    PaletteData_StartFade(editor->palettes, step.kinds, step.bgPalettes, 0, step.from, step.to, 0x0000);
    const bool objects = fade == CAPSULE_FADE_UPPER_DARK || fade == CAPSULE_FADE_UPPER_LIGHT
        || fade == CAPSULE_FADE_LOWER_DIM || fade == CAPSULE_FADE_LOWER_UNDIM;
    if (objects) {
        // The sprites of the same screen fade along by the same amounts, in all 16 palettes. The
        // other two fades change backgrounds only.
        const u16 objKind = step.kinds == kMainBg ? 1u << PALETTE_KIND_MAIN_OBJ : 1u << PALETTE_KIND_SUB_OBJ;
        PaletteData_StartFade(editor->palettes, objKind, 0xFFFF, 0, step.from, step.to, 0x0000);
    }
}

void CapsuleEditor_ShowMainSprites(CapsuleEditor *editor, bool shown)
{
    editor->mainSpritesShown = shown;
    if (editor->bg != nullptr) {
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, shown ? 1 : 0);
    }
}

void CapsuleEditor_ShowEditingLayout(CapsuleEditor *editor, bool shown)
{
    editor->editingLayout = shown;
    if (editor->bg == nullptr) {
        return;
    }
    Bg_ToggleLayer(kCountLayer, shown ? 1 : 0);
    // A lower priority number lies in front. While editing, the case layer moves from 3 to 1,
    // ahead of the capsule layer at 2. The count layer also has 1 and still shows above the case,
    // because on a tie the lower background number wins. On the upper screen layer 3 passes layer
    // 2 in the same way.
    Bg_SetPriority(kCaseLayer, shown ? 1 : 3);
    Bg_SetPriority(3, shown ? 1 : 3);
}

void CapsuleEditor_UpdateDisplay(CapsuleEditor *editor)
{
    if (editor->fadeFrames > 0) {
        --editor->fadeFrames;
    }
    // A slide starts at step 2, so two updates finish it: step 3, then step 4, which reaches the
    // target and clears slideBusy.
    if (editor->slideBusy != 0) {
        ++editor->slideStep;
        ApplySlideStep(editor);
        if (editor->slideStep >= kSlideSteps) {
            editor->slideBusy = 0;
        }
    }
    StepPressAnimation(editor);
    CapsuleEditor_UpdateSprites(editor);
    if (editor->bg != nullptr) {
        // Scheduled rather than set directly, so the scroll changes in the V-blank and not halfway
        // down a picture.
        Bg_ScheduleSetOffset(editor->bg, kCapsuleLayer, BG_OP_SET_X, -editor->layoutX);
        Bg_ScheduleSetOffset(editor->bg, kCapsuleLayer, BG_OP_SET_Y, -editor->layoutY);
    }
}

// Each call runs one case, which either waits or prepares the next step. Input stays off from step
// 0 until EndPreview turns it on again, so every way out has to pass through there.
void CapsuleEditor_RunPreview(CapsuleEditor *editor)
{
    switch (editor->step) {
    case 0:
        editor->inputEnabled = 0;
        editor->counter = 0;
        // Nothing has been made yet at this point; EndPreview serves here to restore the input and
        // the idle sub state.
        if (!CopyPreviewCreature(editor)) {
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_REFUSED);
            EndPreview(editor);
            return;
        }
        CapsuleEditor_CreatePreviewPicture(editor);
        CapsuleEditor_ShowMainSprites(editor, true);
        CapsuleEditor_Fade(editor, CAPSULE_FADE_LOWER_DIM);
        CapsuleEditor_ShowMessage(editor, 13);
        editor->previewShown = 0;
        editor->step = 1;
        return;
    case 1:
        // The ball is handed the palette buffers, which the fade begun in step 0 has filled by
        // now.
        if (!CapsuleEditor_IsFading(editor)) {
            StartBall(editor, kBallOpens);
            editor->step = 2;
        }
        return;
    case 2: {
        // The capsule must be on the copy before the seal effect is created from it. The effect is
        // given a pointer to that copy, which stays in the record.
        GiveWorkingCapsule(editor);
        const BallSealParams params { 0, 0, &editor->previewCreature };
        sPreviewSeal = BallSeal_Create(CAPSULE_EDITOR_HEAP, &params);
        if (sPreviewSeal != nullptr) {
            BallSeal_Load(sPreviewSeal);
        }
        editor->counter = 0;
        editor->step = 3;
        return;
    }
    case 3:
        // Waits for the effect's data and for the ball to open, so effect, picture and sound begin
        // together. A seal effect that could not be created does not hold up the preview.
        if ((sPreviewSeal == nullptr || BallSeal_IsLoaded(sPreviewSeal)) && BallHasOpened(editor)) {
            if (sPreviewSeal != nullptr) {
                BallSeal_StartDefault(sPreviewSeal);
            }
            editor->previewShown = 1;
            editor->counter = 0;
            // Scaled to 0 before it is shown, so the picture does not appear at full size for a
            // moment.
            CapsuleEditor_ScalePreviewPicture(editor, 0);
            CapsuleEditor_ShowPreviewPicture(editor, true);
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_COME_OUT);
            editor->step = 4;
        }
        return;
    case 4:
        // Grows 32, 64 and so on up to 256 at the eighth call, then stays there until the ball has
        // ended as well.
        editor->counter = std::min(editor->counter + kScaleStep, kScaleFull);
        CapsuleEditor_ScalePreviewPicture(editor, editor->counter);
        if (editor->counter == kScaleFull && BallHasEnded(editor)) {
            // Frees the opening ball, so that step 6 can start the second one in the same field.
            FreeBall(editor);
            CapsuleEditor_ShowMainSprites(editor, false);
            CapsuleEditor_RestartPreviewPicture(editor);
            editor->step = 5;
        }
        return;
    case 5:
        // The effect and the picture's animation may differ in length; the longer one decides.
        if ((sPreviewSeal == nullptr || !BallSeal_IsPlaying(sPreviewSeal))
            && !CapsuleEditor_IsPreviewPictureAnimating(editor)) {
            if (sPreviewSeal != nullptr) {
                BallSeal_Free(sPreviewSeal);
                sPreviewSeal = nullptr;
            }
            editor->counter = 0;
            editor->step = 6;
        }
        return;
    case 6:
        // The count starts at 0 and rises before the test, so the creature is taken back on the
        // 30th call.
        if (++editor->counter >= kPreviewHoldFrames) {
            StartBall(editor, kBallTakesBack);
            CapsuleEditor_InitBlending();
            CapsuleEditor_ShowMainSprites(editor, true);
            editor->counter = kScaleFull;
            editor->step = 7;
        }
        return;
    case 7:
        // Shrinks from the 256 set in step 6: 224 at the first call, 0 at the eighth, then waits
        // for the ball.
        editor->counter = std::max(editor->counter - kScaleStep, 0);
        CapsuleEditor_ScalePreviewPicture(editor, editor->counter);
        if (editor->counter == 0 && BallHasEnded(editor)) {
            FreeBall(editor);
            CapsuleEditor_ShowPreviewPicture(editor, false);
            CapsuleEditor_DeletePreviewPicture(editor);
            CapsuleEditor_Fade(editor, CAPSULE_FADE_LOWER_UNDIM);
            editor->previewShown = 0;
            editor->step = 8;
        }
        return;
    default:
        // Step 8: the message and the input change back only when the lower screen is light again.
        if (!CapsuleEditor_IsFading(editor)) {
            CapsuleEditor_ShowMainSprites(editor, false);
            CapsuleEditor_ShowMessage(editor, -1);
            EndPreview(editor);
        }
        return;
    }
}
