/*
 * Shows one saved photo as a process with its own two heaps. Init builds everything once: the
 * figure, the frame, the lower screen, the caption and the emblem, in that order. Main then
 * redraws the figure every frame and walks a small state machine from wipe in, through waiting for
 * a key, to wipe out, while a V-blank task moves finished graphics to VRAM. All of it hangs off
 * one PhotoViewer, which Exit takes apart before it destroys the heaps. The shown member doubles
 * as the record that PhotoViewer_GetRunning hands out.
 */
#include "game/dress_up/photo_viewer.h"

#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/dress_up_display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/top_screen.h"
#include "game/graphics/display.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "soft_sprite/soft_sprite.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kParentHeap = 3;
constexpr u32 kHeap = 13;
constexpr u32 kGraphicsHeap = 14;
constexpr u32 kHeapSize = 0x20000;
// Room for the figure's textures and the layers' buffers with 64-bit records.
constexpr u32 kGraphicsHeapSize = 0x60000;
constexpr s32 kPhotoX = 72;
constexpr s32 kPhotoY = 16;
constexpr u32 kFrameLayer = 1;
constexpr u32 kTextLayer = 3;
constexpr u32 kFrameChars = 125;
constexpr u32 kFramePaletteMember = 126;
constexpr u32 kContestFrame = 127;
constexpr u32 kStudioFrame = 128;
constexpr u32 kContestFramePalette = 3;
constexpr u32 kStudioFramePalette = 4;
constexpr u32 kLowerArchive = 12;
constexpr u32 kLowerChars = 10;
constexpr u32 kLowerScreen = 11;
constexpr u32 kLowerPalette = 12;
constexpr u32 kLowerLayer = 4;
constexpr u8 kTextPalette = 5;
constexpr u32 kCaptionFont = 0;
// The lowest byte, 0, matches the window's fill in DrawCaption. Colour 0 of a background palette
// is transparent, so only the letters cover what lies behind.
constexpr u32 kCaptionColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kStudioBank = 385;
constexpr u32 kStudioCaption = 45;
constexpr u32 kContestOwnerCaption = 43;
constexpr u32 kContestCreatureCaption = 44;
constexpr u32 kRankFirst = 41;
// The range 41 to 45 has five entries; CaptionContestPhoto gives the last to index 4 and anything
// above.
constexpr u32 kRankLast = 45;
constexpr u32 kTypeFirst = 46;
constexpr u32 kTypeLinked = 51;
constexpr u32 kStudioEmblem = 5;
constexpr u32 kEmblemLast = 4;
constexpr s16 kEmblemX = 0;
constexpr s16 kStudioEmblemX = 48;
// Row 18 in pixels (18 * 8), the top of the caption window.
constexpr s16 kEmblemY = 144;
constexpr u32 kNameLength = 12;
constexpr u32 kCaptionLength = 256;
constexpr u32 kLastSpecies = 493;

enum State : u32 {
    STATE_START = 0,
    STATE_WIPE_IN = 1,
    STATE_WAIT_WIPE_IN = 2,
    STATE_SHOWING = 3,
    STATE_WIPE_OUT = 4,
    STATE_WAIT_WIPE_OUT = 5,
};

// Lives in heap 13 as the process data. Only the photo pointer that matches kind is set; the other
// stays null from the clearing in Init.
struct PhotoViewer {
    DressUpPhoto *photo;
    ContestPhoto *contestPhoto;
    u32 index;
    u32 kind;
    ClipGraphics graphics;
    Window *text;
    SysTask *vblankTask;
    PhotoViewerEmblem *emblem;
    PhotoViewerState shown;
};

// Set at the end of a successful Init and cleared at the start of Exit, so it does not point at a
// viewer half built or half freed.
PhotoViewer *sRunning = nullptr;

PhotoViewer *ViewerOf(Process *process)
{
    return static_cast<PhotoViewer *>(Process_GetData(process));
}

// Runs on the V-blank list, where VRAM and sprite memory can be written without disturbing the
// picture. It is registered before the graphics exist, so it has to cope with a viewer that is
// still empty.
void VBlank(SysTask *, void *data)
{
    auto *viewer = static_cast<PhotoViewer *>(data);
    DressUpDisplay_UploadToVram(viewer->shown.display);
    if (viewer->graphics.bg != nullptr) {
        Bg_RunScheduledUpdates(viewer->graphics.bg);
    }
    PhotoViewerEmblem_Transfer(viewer->emblem);
}

// Both kinds share the tiles and the palette member and differ in tilemap and palette row: 127
// with row 3 for a contest, 128 with row 4 for the studio.
void DrawFrame(PhotoViewer *viewer)
{
    BgConfig *bg = viewer->graphics.bg;
    const bool contest = viewer->kind == PHOTO_VIEWER_CONTEST;
    viewer->shown.frameMember = contest ? kContestFrame : kStudioFrame;
    viewer->shown.framePalette = contest ? kContestFramePalette : kStudioFramePalette;
    BgPanel frame {};
    const BgPanelTemplate t { bg, kFrameChars, kFramePaletteMember, viewer->shown.frameMember, 0, 0, kFrameLayer, 2,
        kContestFramePalette, 0, kGraphicsHeap };
    BgPanel_Draw(&frame, &t);
    // A panel that was not drawn leaves bg null in the cleared record, and there is then no
    // rectangle to recolour.
    if (frame.bg != nullptr) {
        Bg_SetTilemapRectPalette(bg, kFrameLayer, 0, 0, static_cast<u8>(frame.width), static_cast<u8>(frame.height),
            static_cast<u8>(viewer->shown.framePalette));
        Bg_ScheduleTilemapCopy(bg, kFrameLayer);
    }
}

void DrawLowerScreen(PhotoViewer *viewer)
{
    if (!Archive_Exists(kLowerArchive)) {
        return;
    }
    Graphics_LoadPalette(kLowerArchive, kLowerPalette, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    Graphics_LoadBgTilemap(kLowerArchive, kLowerScreen, viewer->graphics.bg, kLowerLayer, 0, 0, 0, kHeap);
    Graphics_LoadBgTiles(kLowerArchive, kLowerChars, viewer->graphics.bg, kLowerLayer, 0, 0, 0, kHeap);
}

// Centres on the 256-pixel screen: a text 100 wide starts at 128 - 50 = 78. One wider than the
// screen would start below 0 and is moved to 0, since x is passed on unsigned.
void PrintCentred(Window *window, const String *text, u32 y)
{
    const s32 width = Font_GetStringWidth(kCaptionFont, text, 0);
    const s32 x = 128 - width / 2;
    TextPrinter_AddWithColors(window, kCaptionFont, text, static_cast<u32>(x < 0 ? 0 : x), y,
        TEXT_PRINTER_INSTANT_NO_COPY, kCaptionColours, nullptr);
}

// Formats entry of bank 385 with the template and prints it centred at y.
void PrintEntry(Window *window, const StringTemplate *words, u32 entry, u32 y)
{
    String *source = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kStudioBank, entry, kHeap);
    String *text = String_New(kCaptionLength, kHeap);
    if (source != nullptr && text != nullptr) {
        StringTemplate_Format(words, text, source);
        PrintCentred(window, text, y);
    }
    // Either allocation may have failed alone, so each string is checked on its own.
    for (String *s : { source, text }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
}

void CaptionStudioPhoto(PhotoViewer *viewer, StringTemplate *words)
{
    viewer->shown.emblemAnimation = kStudioEmblem;
    u16 owner[PHOTO_OWNER_NAME_LENGTH + 1];
    DressUpPhoto_GetTrainerName(viewer->photo, owner);
    // The extra element ends the name even when the saved characters fill the whole length without
    // an end mark.
    owner[PHOTO_OWNER_NAME_LENGTH] = 0xFFFF;
    if (String *name = String_New(kNameLength, kHeap)) {
        String_CopyCharsN(name, owner, PHOTO_OWNER_NAME_LENGTH);
        PrintCentred(viewer->text, name, 7);
        String_Free(name);
    }
    // The owner's name is printed directly above, so the template needs only the title word in
    // slot 0.
    StringTemplate_SetPhraseWord(words, 0, DressUpPhoto_GetTitleWord(viewer->photo));
    PrintEntry(viewer->text, words, kStudioCaption, 27);
}

void CaptionContestPhoto(PhotoViewer *viewer, StringTemplate *words)
{
    const ContestPhoto *photo = viewer->contestPhoto;
    viewer->shown.emblemAnimation = viewer->index < kEmblemLast ? viewer->index : kEmblemLast;
    // The photo's index picks this entry: index 2 gives 43, and 4 or more gives 45.
    viewer->shown.rankEntry = viewer->index < kRankLast - kRankFirst ? kRankFirst + viewer->index : kRankLast;
    const u32 rank = ContestPhoto_GetRank(photo);
    // The stored rank picks this one: 0 to 3 give 46 to 49, and everything higher gives 51, so
    // entry 50 is not used.
    viewer->shown.typeEntry = rank < kTypeLinked - kTypeFirst - 1 ? kTypeFirst + rank : kTypeLinked;
    StringTemplate_SetContestRankName(words, 0, viewer->shown.rankEntry);
    StringTemplate_SetContestTypeName(words, 1, viewer->shown.typeEntry);
    u16 owner[PHOTO_OWNER_NAME_LENGTH + 1];
    ContestPhoto_GetOwnerName(photo, owner);
    owner[PHOTO_OWNER_NAME_LENGTH] = 0xFFFF;
    if (String *name = String_New(kNameLength, kHeap)) {
        // Slot 3 takes the owner and slot 4 the creature. Both captions are formatted from the
        // same template, so all slots are filled before either is printed.
        String_CopyCharsN(name, owner, PHOTO_OWNER_NAME_LENGTH);
        StringTemplate_SetStringWithAttributes(words, 3, name, ContestPhoto_GetOwnerGender(photo), 1, 2);
        String_Free(name);
    }
    PhotoCreature stored {};
    ContestPhoto_GetCreature(photo, &stored);
    // A damaged species names no creature rather than reading past the tables.
    CreatureRecord *creature = stored.species >= 1 && stored.species <= kLastSpecies ? Creature_New(kHeap) : nullptr;
    if (creature != nullptr) {
        ContestPhoto_MakeCreature(photo, creature);
        StringTemplate_SetNickname(words, 4, Creature_GetBoxForm(creature));
        Heap_Free(creature);
    }
    PrintEntry(viewer->text, words, kContestOwnerCaption, 7);
    PrintEntry(viewer->text, words, kContestCreatureCaption, 27);
}

void DrawCaption(PhotoViewer *viewer)
{
    viewer->text = Window_NewArray(kHeap, 1);
    // Without a background the window stays allocated but has no config, which is what Exit checks
    // before removing it.
    if (viewer->text == nullptr || viewer->graphics.bg == nullptr) {
        return;
    }
    // The window covers rows 18 to 23, the bottom 48 pixels, and uses 192 tiles from tile 1. Its
    // two lines of text stand at y 7 and 27.
    Window_Add(viewer->graphics.bg, viewer->text, kTextLayer, 0, 18, 32, 6, kTextPalette, 1);
    // Lower numbers are in front: the caption over the frame, and the frame over layer 0.
    Bg_SetPriority(kTextLayer, 0);
    Bg_SetPriority(0, 2);
    Bg_SetPriority(kFrameLayer, 1);
    Bg_SetOffset(viewer->graphics.bg, kTextLayer, BG_OP_SET_Y, 0);
    Window_FillColor(viewer->text, 0);
    if (Archive_Exists(ARCHIVE_ID_FONTS) && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
        if (StringTemplate *words = StringTemplate_New(kHeap)) {
            if (viewer->kind == PHOTO_VIEWER_CONTEST) {
                CaptionContestPhoto(viewer, words);
            } else {
                CaptionStudioPhoto(viewer, words);
            }
            StringTemplate_Free(words);
        }
    }
    Window_ScheduleCopyToVram(viewer->text);
}

// Returns 1 on failure as well as success. A failed Init leaves no process data behind, and Main
// and Exit both test for that.
s32 PhotoViewer_Init(Process *process, u32 *)
{
    auto *args = static_cast<PhotoViewerArgs *>(Process_GetArgs(process));
    if (args == nullptr || args->dressUp == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    Heap_Create(kParentHeap, kHeap, kHeapSize);
    Heap_Create(kParentHeap, kGraphicsHeap, kGraphicsHeapSize);
    auto *viewer = static_cast<PhotoViewer *>(Process_AllocData(process, sizeof(PhotoViewer), kHeap));
    if (viewer == nullptr) {
        // Exit cannot undo this case, as it returns early without a viewer, so the heaps are
        // destroyed here.
        Heap_Destroy(kGraphicsHeap);
        Heap_Destroy(kHeap);
        return 1;
    }
    // Has to happen before the V-blank task is created, because the task reads these pointers and
    // takes null as not made yet.
    std::memset(viewer, 0, sizeof *viewer);
    // Any other value counts as a studio photo, so the later tests need to tell only two kinds
    // apart.
    viewer->kind = args->kind == PHOTO_VIEWER_CONTEST ? PHOTO_VIEWER_CONTEST : PHOTO_VIEWER_DRESS_UP;
    viewer->index = args->photo;
    if (viewer->kind == PHOTO_VIEWER_CONTEST) {
        viewer->contestPhoto = DressUpData_GetContestPhoto(args->dressUp, args->photo);
    } else {
        viewer->photo = DressUpData_GetPhoto(args->dressUp, args->photo);
    }
    viewer->vblankTask = SysTask_CreateOnVBlankList(VBlank, viewer, 0);
    ClipGraphics_SetUpScreens(&viewer->graphics, kGraphicsHeap);
    // The figure and its frame belong on the upper screen.
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    ClipGraphics_InitViewer(&viewer->graphics, kGraphicsHeap);
    if (viewer->graphics.bg != nullptr) {
        const DressUpDisplayTemplate t { viewer->graphics.bg, kPhotoX, kPhotoY, kGraphicsHeap };
        viewer->shown.display = viewer->kind == PHOTO_VIEWER_CONTEST
            ? DressUpDisplay_NewFromContestPhoto(&t, viewer->contestPhoto)
            : DressUpDisplay_NewFromPhoto(&t, viewer->photo);
        DrawFrame(viewer);
        DrawLowerScreen(viewer);
        DrawCaption(viewer);
        // Layers 1 to 5 take in the frame, the caption and the lower screen's layer 4.
        for (u32 layer = 1; layer < 6; ++layer) {
            Bg_CopyTilemapToVram(viewer->graphics.bg, layer);
        }
        // A studio photo's emblem stands beside its caption's owner line.
        const s16 emblemX = viewer->kind == PHOTO_VIEWER_CONTEST ? kEmblemX : kStudioEmblemX;
        // Must follow DrawCaption, whose caption functions choose the animation. If the fonts or
        // messages are absent it is still 0.
        viewer->emblem = PhotoViewerEmblem_New(viewer->shown.emblemAnimation, emblemX, kEmblemY, kGraphicsHeap);
        viewer->shown.emblemShown = viewer->emblem != nullptr ? 1 : 0;
    }
    sRunning = viewer;
    return 1;
}

// Returns the state for the next frame. Keys are read only in STATE_SHOWING, so a press during the
// wipe in does not close the viewer. STATE_WAIT_WIPE_OUT is handled by Main and does not reach
// this function.
u32 RunState(u32 state)
{
    switch (state) {
    case STATE_START:
        return STATE_WIPE_IN;
    case STATE_WIPE_IN:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 5, 1, SCREEN_WIPE_BLACK, 6, 1, kHeap);
        return STATE_WAIT_WIPE_IN;
    case STATE_WAIT_WIPE_IN:
        return ScreenWipe_IsDone() ? STATE_SHOWING : state;
    case STATE_SHOWING:
        return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? STATE_WIPE_OUT : state;
    case STATE_WIPE_OUT:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 2, 0, SCREEN_WIPE_BLACK, 6, 1, kHeap);
        return STATE_WAIT_WIPE_OUT;
    default:
        return state;
    }
}

s32 PhotoViewer_Main(Process *process, u32 *state)
{
    PhotoViewer *viewer = ViewerOf(process);
    if (viewer == nullptr) {
        return 1;
    }
    // Only the drawing depends on the 3D setup; the states below run without it, so A or B can
    // still close the viewer.
    if (viewer->graphics.render3d != nullptr) {
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
        DressUpDisplay_Update(viewer->shown.display);
        Render3D_RequestSwapBuffers(0, 0);
    }
    // The figure above is still drawn while the wipe runs, but the emblem's animation stands
    // still. Returning 1 ends the process's main stage.
    if (*state == STATE_WAIT_WIPE_OUT) {
        return ScreenWipe_IsDone() ? 1 : 0;
    }
    PhotoViewerEmblem_Update(viewer->emblem);
    *state = RunState(*state);
    viewer->shown.state = *state;
    return 0;
}

s32 PhotoViewer_Exit(Process *process, u32 *)
{
    PhotoViewer *viewer = ViewerOf(process);
    if (viewer == nullptr) {
        return 1;
    }
    sRunning = nullptr;
    DressUpDisplay_Delete(viewer->shown.display);
    PhotoViewerEmblem_Free(viewer->emblem);
    // The V-blank task is still registered, and a null emblem makes its transfer do nothing.
    viewer->emblem = nullptr;
    if (viewer->text != nullptr) {
        if (viewer->text->config != nullptr) {
            // The window has to go before ClipGraphics_Free, because it refers to the background
            // config held there.
            Window_ClearAndCopyToVram(viewer->text);
            Window_Remove(viewer->text);
        }
        Heap_Free(viewer->text);
    }
    ClipGraphics_Free(&viewer->graphics);
    ClipGraphics_ReleaseScreens(&viewer->graphics);
    if (viewer->vblankTask != nullptr) {
        SysTask_Remove(viewer->vblankTask);
    }
    // The viewer itself lies in heap 13, so its data is released before the heaps, and nothing may
    // use it afterwards.
    Process_FreeData(process);
    Heap_Destroy(kGraphicsHeap);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate PhotoViewer_ProcessTemplate { PhotoViewer_Init, PhotoViewer_Main, PhotoViewer_Exit, -1 };

// The pointer leads into the viewer's own memory and is valid only until Exit, so fetch it again
// instead of keeping it.
const PhotoViewerState *PhotoViewer_GetRunning()
{
    return sRunning != nullptr ? &sRunning->shown : nullptr;
}
