/*
 * Builds, redraws and frees the viewer's top screen, working on one BerryTagScreen record that the
 * caller keeps. Setup zeroes the record and stops early when the archive or the layer config is
 * missing; the drawing, VBlank and freeing calls test the record's pointers and skip what was not
 * made. Setup and the per-berry redraw share DrawTexts and LoadPicture. The redraw only schedules
 * its window and tilemap copies, and the VBlank call runs them, so it has to keep being called
 * while the screen is up. Free zeroes the record again, after which Setup may be called anew.
 */
#include "game/menu_screens/berry_tag/berry_tag_draw.h"

#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "os/os_irq.h"
#include "reg/reg_geometry.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = BERRY_TAG_HEAP;
constexpr u32 kArchive = BERRY_TAG_ARCHIVE;
constexpr u8 kTextLayer = 1;
constexpr u8 kBackLayer = 2;
constexpr u8 kFrameLayer = 3;
// Berry n has its picture in member 6 + n and its palette in member 70 + n: berry 63 uses 69 and
// 133. Berry 64 would name member 70, a palette, as its picture, hence the range test in
// LoadPicture.
constexpr u32 kPictureMember = 6;
constexpr u32 kPicturePaletteMember = 70;
constexpr u32 kPicturePaletteOffset = 3 * 32;
constexpr u8 kPictureLeft = 2;
constexpr u8 kPictureTop = 5;
// A tilemap entry with palette 3 in the top four bits and tile 1 in the low ten. The palette has
// to agree with kPicturePaletteOffset, which skips three palettes of 32 bytes.
constexpr u16 kPictureEntries = 0x3001;
constexpr u32 kQuads = 1;
// 15-bit colour with red in the low bits: red 8, green 31, blue 15.
constexpr u16 kChartColour = 0x3FE8;
constexpr u32 kChartPolygonId = 18;
constexpr u32 kChartAlpha = 24;
constexpr u32 kBothFaces = 3;
constexpr s32 kCameraDistance = 0x10000;
constexpr u16 kCameraFov = 1473;
constexpr s32 kFarPlane = 409600;
// The low byte of each colour set equals the fill of the window it is printed in: 4 for the title,
// 0 for the others. Change the two together, or the letters get boxes of another colour.
constexpr u32 kLabelColours = 15u << 16 | 2u << 8 | 0u;
constexpr u32 kTitleColours = 1u << 16 | 2u << 8 | 4u;
constexpr u32 kDescriptionColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kStringLength = 128;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Screen bases count in 2 KB and character bases in 16 KB. The three tilemaps take the last 6 KB
// below 64 KB, where BG1's tiles begin (base 4). BG2 and BG3 share character base 0, so tiles
// loaded once serve both.
constexpr LayerPlace kLayers[] = {
    { kTextLayer, 31, 4, 2 },
    { kBackLayer, 30, 0, 3 },
    { kFrameLayer, 29, 0, 1 },
};

struct WindowPlace {
    u8 layer;
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 baseTile;
};
// Each window owns width * height tiles from baseTile on, and ranges on one layer must not
// overlap. On BG1 the picture holds tiles 1-64, so the name window starts at 65; its 10 * 2 tiles
// end at 84 and the next window starts at 85. On BG3 the title takes 1000-1023, the last tiles a
// tilemap entry can name. Widening a window means moving the ones after it.
constexpr WindowPlace kWindows[BERRY_TAG_WINDOWS] = {
    { kFrameLayer, 1, 0, 12, 2, 2, 1000 },
    { kTextLayer, 1, 3, 10, 2, 15, 65 },
    { kFrameLayer, 18, 1, 7, 2, 15, 512 },
    { kFrameLayer, 26, 6, 6, 2, 15, 526 },
    { kFrameLayer, 23, 12, 6, 2, 15, 538 },
    { kFrameLayer, 14, 12, 6, 2, 15, 550 },
    { kFrameLayer, 11, 6, 6, 2, 15, 562 },
    { kFrameLayer, 2, 13, 6, 2, 15, 574 },
    { kTextLayer, 8, 13, 6, 2, 15, 85 },
    { kFrameLayer, 2, 15, 6, 2, 15, 586 },
    { kTextLayer, 8, 15, 15, 2, 15, 97 },
    { kTextLayer, 2, 17, 28, 6, 15, 127 },
};

bool HasMember(u32 member)
{
    return Archive_HasMemberById(kArchive, member, 8);
}

// Reads just the member's first byte: 0x10 is the type byte that opens LZ77 data in the console's
// format. first starts at 0, so a read that stores nothing counts as uncompressed.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 0 });
}

Window *WindowAt(BerryTagScreen *screen, u32 index)
{
    return &screen->windows[index];
}

// The text has to be printed in full before this returns, because the callers free their strings
// straight afterwards. A slower text speed would leave the printer reading freed memory.
void Print(Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr && Window_IsInUse(window)) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

// An entry of bank 398 with the template filled; centred across the window
// when centred is set.
void PrintEntry(BerryTagScreen *screen, u32 window, u32 entry, u32 x, u32 colours, bool centred)
{
    if (screen->texts == nullptr) {
        return;
    }
    String *raw = MessageLoader_GetNewString(screen->texts, entry);
    String *text = String_New(kStringLength, kHeap);
    if (raw != nullptr && text != nullptr) {
        // Slots of the shared template keep their last values, so a caller sets its numbers just
        // before the entry that shows them.
        StringTemplate_Format(screen->words, text, raw);
        // Centring replaces the x passed in. A 40-pixel label in a window 7 tiles (56 pixels) wide
        // starts at 8; one wider than the window starts at 0 instead of at a negative x.
        if (centred) {
            const s32 room = static_cast<s32>(Window_GetWidth(WindowAt(screen, window)) * 8u)
                - Font_GetStringWidth(0, text, 0);
            x = room > 0 ? static_cast<u32>(room / 2) : 0;
        }
        Print(WindowAt(screen, window), text, x, 0, colours);
    }
    // Each string is freed on its own test, so one failed allocation does not leak the other.
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (text != nullptr) {
        String_Free(text);
    }
}

void Clear(BerryTagScreen *screen, u32 window)
{
    if (Window_IsInUse(WindowAt(screen, window))) {
        Window_FillColor(WindowAt(screen, window), 0);
    }
}

// Needs the windows, texts, number font and template made beforehand. Every window is cleared
// before printing, since the previous berry's text would otherwise show through.
void DrawTexts(BerryTagScreen *screen, u32 berry, const BerryData *data)
{
    // Group 0: the title.
    if (Window_IsInUse(WindowAt(screen, 0))) {
        Window_FillColor(WindowAt(screen, 0), 4);
    }
    PrintEntry(screen, 0, 0, 0, kTitleColours, true);
    // Group 2: the number and name.
    Clear(screen, 1);
    // Three pieces share this window: the symbol at x 0, the number at 16 and the name at 40.
    if (screen->numbers != nullptr && Window_IsInUse(WindowAt(screen, 1))) {
        NumberFont_DrawSymbol(screen->numbers, 2, WindowAt(screen, 1), 0, 5);
    }
    // Berries count from 0 but are shown from 1, with two digits: berry 0 prints as 01. Slot 0 is
    // used again below for the size.
    StringTemplate_SetNumber(screen->words, 0, static_cast<s32>(berry + 1), 2, NUMBER_FILL_ZEROS, 1);
    PrintEntry(screen, 1, 6, 16, kLabelColours, false);
    if (String *name = Berry_GetName(berry, kHeap); name != nullptr) {
        Print(WindowAt(screen, 1), name, 40, 0, kLabelColours);
        String_Free(name);
    }
    // Groups 1, 3, 4: the five flavour labels around the chart.
    constexpr u32 kFlavourWindows[5] = { 2, 3, 4, 5, 6 };
    // Entries 1-5 go to windows 2-6, which run clockwise around the chart from the top.
    for (u32 i = 0; i < 5; i++) {
        Clear(screen, kFlavourWindows[i]);
        PrintEntry(screen, kFlavourWindows[i], 1 + i, 0, kLabelColours, true);
    }
    // Group 5: size.
    Clear(screen, 7);
    PrintEntry(screen, 7, 8, 0, kLabelColours, false);
    u32 whole = 0;
    u32 tenth = 0;
    BerryTag_SizeDigits(BerryData_GetValue(data, BERRY_VALUE_SIZE), &whole, &tenth);
    StringTemplate_SetNumber(screen->words, 0, static_cast<s32>(whole), 2, NUMBER_FILL_LEFT_ALIGN, 1);
    StringTemplate_SetNumber(screen->words, 1, static_cast<s32>(tenth), 1, NUMBER_FILL_LEFT_ALIGN, 1);
    Clear(screen, 8);
    PrintEntry(screen, 8, 9, 0, kLabelColours, false);
    // Group 6: firmness.
    Clear(screen, 9);
    PrintEntry(screen, 9, 10, 0, kLabelColours, false);
    Clear(screen, 10);
    PrintEntry(screen, 10, BerryTag_FirmnessEntry(BerryData_GetValue(data, BERRY_VALUE_FIRMNESS)), 0,
        kLabelColours, false);
    // Group 7: the description.
    Clear(screen, 11);
    if (String *description = Berry_GetDescription(berry, kHeap); description != nullptr) {
        Print(WindowAt(screen, 11), description, 0, 0, kDescriptionColours);
        String_Free(description);
    }
    for (Window &window : screen->windows) {
        if (Window_IsInUse(&window)) {
            Window_ScheduleCopyToVram(&window);
        }
    }
}

// Swaps only tiles and colours. The tilemap block written by LoadGraphics always names the same 64
// tiles and palette 3, so it serves every berry.
void LoadPicture(BerryTagScreen *screen, u32 berry)
{
    if (screen->config == nullptr || berry >= BERRY_TAG_BERRIES) {
        return;
    }
    if (HasMember(kPictureMember + berry)) {
        Graphics_LoadBgTiles(kArchive, kPictureMember + berry, screen->config, kTextLayer, 1, 0,
            IsCompressed(kPictureMember + berry), kHeap);
    }
    if (HasMember(kPicturePaletteMember + berry)) {
        Graphics_LoadPalette(kArchive, kPicturePaletteMember + berry, GRAPHICS_PALETTE_MAIN_BG, kPicturePaletteOffset,
            32, kHeap);
    }
}

void LoadGraphics(BerryTagScreen *screen)
{
    BgConfig *config = screen->config;
    if (HasMember(2)) {
        Graphics_LoadBgTiles(kArchive, 2, config, kBackLayer, 0, 0, IsCompressed(2), kHeap);
    }
    if (HasMember(0)) {
        Graphics_LoadBgTilemap(kArchive, 0, config, kBackLayer, 0, 0, IsCompressed(0), kHeap);
    }
    if (HasMember(1)) {
        Graphics_LoadBgTilemap(kArchive, 1, config, kFrameLayer, 0, 0, IsCompressed(1), kHeap);
    }
    // The tag's own palettes go in first, at offset 0; the font's palette 15 and the berry's
    // palette 3 are written afterwards so that this load can't replace them.
    if (HasMember(3)) {
        Graphics_LoadPalette(kArchive, 3, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
    }
    // The picture is 8 by 8 tiles in reading order: entry 0 is 0x3001 (tile 1) and entry 63 is
    // 0x3040 (tile 64).
    u16 block[64];
    for (u16 i = 0; i < 64; i++) {
        block[i] = static_cast<u16>(kPictureEntries + i);
    }
    Bg_WriteTilemapRect(config, kTextLayer, block, kPictureLeft, kPictureTop, 8, 8);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 15 * 32, kHeap);
    }
}

void InitCamera(BerryTagScreen *screen)
{
    screen->camera = Camera_New(kHeap);
    if (screen->camera == nullptr) {
        return;
    }
    const FixedVec3 position { 0, 0, kCameraDistance };
    const CameraAngle angles {};
    Camera_InitWithPosition(&position, kCameraDistance, &angles, kCameraFov, CAMERA_ORTHOGRAPHIC, screen->camera);
    Camera_SetClipPlanes(0, kFarPlane, screen->camera);
    Camera_ClearTrackTarget(screen->camera);
    Camera_SetActive(screen->camera);
}

} // namespace

void BerryTagDraw_Setup(BerryTagScreen *screen, u32 berry, const BerryData *data)
{
    // Comes before the first early return, so that Free finds null pointers after a failed start.
    // It also forgets anything the record still held: free a live screen before setting it up
    // again.
    std::memset(screen, 0, sizeof *screen);
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    GX_BlendNone();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->render3d = Render3D_New(kHeap, 0, 1, 0, 1, Setup3D);
    Global3D_Init();
    GX_ResetMatrixStacks();
    // The library's start-up resets the display control: set it again.
    Setup3D();
    Render3D_RequestSwapBuffers(0, 0);
    screen->config = Bg_NewConfig(kHeap);
    if (screen->config == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // 32 * 32 entries of two bytes each.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(screen->config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(screen->config, place.layer);
    }
    Bg_SetOffset(screen->config, kBackLayer, BG_OP_SET_Y, 8);
    // Blanks 32 bytes, one 16-colour tile: tile 0, which the cleared tilemap shows wherever there
    // is no picture or window.
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    LoadGraphics(screen);
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 23, 8);
    screen->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, BERRY_TAG_TEXT_BANK, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        screen->numbers = NumberFont_New(15, 2, 0, kHeap);
    }
    screen->words = StringTemplate_New(kHeap);
    LoadPicture(screen, berry);
    for (u32 i = 0; i < BERRY_TAG_WINDOWS; i++) {
        const WindowPlace &p = kWindows[i];
        Window_Init(WindowAt(screen, i));
        Window_Add(screen->config, WindowAt(screen, i), p.layer, p.left, p.top, p.width, p.height, p.palette,
            p.baseTile);
    }
    // Comes after the loaders and the windows it prints with.
    DrawTexts(screen, berry, data);
    InitCamera(screen);
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(screen->config, place.layer);
    }
    // The layers are switched on last, once their tiles, maps and texts are in place.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
}

void BerryTagDraw_Berry(BerryTagScreen *screen, u32 berry, const BerryData *data)
{
    if (screen->config == nullptr) {
        return;
    }
    DrawTexts(screen, berry, data);
    LoadPicture(screen, berry);
    Bg_ScheduleTilemapCopy(screen->config, kTextLayer);
}

void BerryTagDraw_SetPagingBlend(u32 level)
{
    // Without the limit, 16 - k would wrap to a huge unsigned value for a level of 17. Level 4
    // gives BG1 12 and BG2 4. This replaces the blend from Setup, in which BG0 was the first
    // target.
    const u32 k = level > 16 ? 16 : level;
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG1, DISPLAY_LAYER_BG2, 16 - k, k);
}

void BerryTagDraw_Chart(BerryTagScreen *screen, const BerryChartVertex *vertices)
{
    if (screen->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    // The camera's matrices go out first: the identities after them keep
    // the chart's vertices in clip space as they are.
    Global3D_Flush();
    // Mode 0 is the projection matrix and mode 2 the position and vector pair. With both set to
    // identity, a coordinate of 4096 (1.0) lies on the screen's edge and 2048 halfway to it.
    GX_SetMatrixMode(0);
    GX_Identity();
    GX_SetMatrixMode(2);
    GX_Identity();
    // Both faces are drawn, so a quad stays visible whichever way round its corners run.
    GX_PolygonAttr(0, 0, kBothFaces, kChartPolygonId, kChartAlpha, 0);
    GX_Begin(kQuads);
    for (u32 v = 0; v < BERRY_CHART_VERTICES; ++v) {
        GX_Color(kChartColour);
        GX_Vertex(vertices[v].x, vertices[v].y, vertices[v].z);
    }
    // Writing to this port is itself the command that ends the vertex list; the value doesn't
    // matter.
    GeometryRegisters.end_vtxs = 0;
    screen->quadsDrawn++;
    Render3D_RequestSwapBuffers(1, 0);
}

void BerryTagDraw_VBlank(BerryTagScreen *screen)
{
    if (screen->config != nullptr) {
        Bg_RunScheduledUpdates(screen->config);
    }
    // Set even without a screen: a wait for VBlank through the OS ends only once the handler has
    // raised this flag.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

void BerryTagDraw_Free(BerryTagScreen *screen)
{
    // The windows go before the layer config they were added to.
    for (Window &window : screen->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (screen->config != nullptr) {
        // The layers are hidden before their tilemap buffers are freed. The list below has to name
        // the same layers as kLayers.
        Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 0);
        for (u8 layer : { kFrameLayer, kBackLayer, kTextLayer }) {
            Bg_FreeTilemapBuffer(screen->config, layer);
        }
        Heap_Free(screen->config);
        screen->config = nullptr;
    }
    if (screen->texts != nullptr) {
        MessageLoader_Free(screen->texts);
    }
    if (screen->numbers != nullptr) {
        NumberFont_Free(screen->numbers);
    }
    if (screen->words != nullptr) {
        StringTemplate_Free(screen->words);
    }
    if (screen->camera != nullptr) {
        // The camera is deactivated first, so the active camera never points to freed memory.
        Camera_ClearActive();
        Camera_Free(screen->camera);
    }
    if (screen->render3d != nullptr) {
        Render3D_Free(screen->render3d);
    }
    GX_BlendNone();
    // Leaves only null pointers, so a second Free finds nothing to release.
    std::memset(screen, 0, sizeof *screen);
}
