// The certificate: the page and its three texts on the main screen slide
// down onto the sub screen over 48 frames after a pause; only a new press
// of A or B or a new touch in the last state ends it.
#include "game/scenes/demos/certificate.h"
#include "game/scenes/script_scene_apps.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = CERTIFICATE_HEAP;
constexpr u32 kHeapSize = 0x20000;
// State 2 counts frames from 0 up to this in 60 calls, and the call after that moves on.
constexpr u32 kPause = 60;
constexpr s16 kSlideStep = 4;
constexpr s16 kSlideEnd = -192;
constexpr u32 kWipeSteps = 6;
constexpr u32 kTextLength = 512;
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
// Has to name the same layers as kLayerRows, since TearDown walks this list to free the tilemap
// buffers that SetUp asked for.
constexpr u32 kLayers[] = { 0, 1, 3, 4, 5, 7 };

// The rows come in pairs, one layer of the main screen and the matching one of the sub screen,
// with equal settings so that both can show the same picture. The buffer holds two bytes for each
// map cell: 32 * 64 * 2 is 0x1000 and 32 * 32 * 2 is 0x800.
struct LayerRow {
    u32 layer;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u32 bufferSize;
};
constexpr LayerRow kLayerRows[] = {
    { 0, BG_SCREEN_SIZE_32x64, 0, 4, 0x1000 },
    { 4, BG_SCREEN_SIZE_32x64, 0, 4, 0x1000 },
    { 1, BG_SCREEN_SIZE_32x64, 2, 2, 0x1000 },
    { 5, BG_SCREEN_SIZE_32x64, 2, 2, 0x1000 },
    { 3, BG_SCREEN_SIZE_32x32, 4, 1, 0x800 },
    { 7, BG_SCREEN_SIZE_32x32, 4, 1, 0x800 },
};

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Callers skip the load on false, so a missing member costs one part of the page and a line on
// stderr, not the whole scene.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 8)) {
        std::fprintf(stderr, "certificate: member %u of archive %u is missing or short\n", member, archive);
        return false;
    }
    return true;
}

// The callback is given the app block itself, so it has to be cleared before that block is freed;
// TearDown does this before Certificate_Exit frees the data.
void VBlank(void *data)
{
    auto *app = static_cast<CertificateApp *>(data);
    if (app->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->bgConfig);
    }
}

void HideEverything()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

// Both screens hold the full page at the top of a map 512 pixels high, and the sub screen looks
// 192 lines further down. At slide 0 the main screen shows the page and the sub screen the empty
// part below it. At -96 the main screen has the page's upper half in its lower half, and the sub
// screen has the rest at its top. At -192 the sub screen shows the whole page. Layers 3 and 7 are
// not moved, so the backdrop stands still.
void ApplySlide(CertificateApp *app)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 layer : { 0u, 1u }) {
        Bg_SetOffset(app->bgConfig, layer, BG_OP_SET_Y, app->slide);
    }
    for (u32 layer : { 4u, 5u }) {
        Bg_SetOffset(app->bgConfig, layer, BG_OP_SET_Y, app->slide + 192);
    }
}

// Needs a background config. Tiles and tilemap are checked apart, so one can load without the
// other.
void LoadPicture(CertificateApp *app, u32 tiles, u32 tilemap, u32 layer)
{
    if (HasMember(CERTIFICATE_ARCHIVE, tiles)) {
        Graphics_LoadBgTiles(CERTIFICATE_ARCHIVE, tiles, app->bgConfig, layer, 0, 0, 0, kHeap);
    }
    if (HasMember(CERTIFICATE_ARCHIVE, tilemap)) {
        Graphics_LoadBgTilemap(CERTIFICATE_ARCHIVE, tilemap, app->bgConfig, layer, 0, 0, 0, kHeap);
    }
}

void LoadResources(CertificateApp *app)
{
    // All member numbers follow from this one. Variant 0 takes backdrop tiles 2 and map 10, page
    // tiles 0 and map 8, and palettes 6 and 4; variant 1 takes the next number in each case: 3,
    // 11, 1, 9, 7 and 5.
    const u32 a = app->variant == 0 ? 4 : 5;
    for (u32 layer : { 3u, 7u }) {
        LoadPicture(app, a - 2, a + 6, layer);
    }
    for (u32 layer : { 1u, 5u }) {
        LoadPicture(app, a & 1, a + 4, layer);
        // Moves the 32 by 24 cells of the page to palette 1, which is where member a is loaded
        // below. The map is edited after its load, so it has to be copied to VRAM again.
        Bg_SetTilemapRectPalette(app->bgConfig, layer, 0, 0, 32, 24, 1);
        Bg_CopyTilemapToVram(app->bgConfig, layer);
    }
    // Sixteen colours of two bytes make 32 bytes, so the backdrop colours go to palette 0, the
    // page colours to palette 1 and the font colours further down to palette 2, on both screens.
    for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
        if (HasMember(CERTIFICATE_ARCHIVE, a + 2)) {
            Graphics_LoadPalette(CERTIFICATE_ARCHIVE, a + 2, target, 0, 32, kHeap);
        }
        if (HasMember(CERTIFICATE_ARCHIVE, a)) {
            Graphics_LoadPalette(CERTIFICATE_ARCHIVE, a, target, 16 * 2, 32, kHeap);
        }
    }
    // 32 bytes are one 16-colour tile. Blanking tile 0 keeps text layer cells that point at it
    // empty, so the page shows through.
    Bg_ClearTilesRange(0, 32, 0, kHeap);
    Bg_ClearTilesRange(4, 32, 0, kHeap);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 32 * 2, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 32 * 2, kHeap);
    }
}

// Draws into both windows because the text has to slide with the page from one screen to the
// other. A window that could not be made is passed over.
void Print(CertificateApp *app, const String *text, u32 x, u32 y)
{
    for (Window *window : { &app->mainWindow, &app->subWindow }) {
        if (Window_IsInUse(window)) {
            TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT, kTextColours, nullptr);
        }
    }
}

// Message 0 is a template, so it needs the second string as its source; the others are fetched
// straight into the output string. That one buffer serves all three texts, so each print has to be
// finished with it before the next fetch, which is why Print asks for instant printing.
void PrintTexts(CertificateApp *app)
{
    if (app->messages == nullptr || app->stringTemplate == nullptr) {
        return;
    }
    String *text = String_New(kTextLength, kHeap);
    String *source = String_New(kTextLength, kHeap);
    if (text != nullptr && source != nullptr) {
        MessageLoader_GetString(app->messages, 0, source);
        if (app->trainerInfo != nullptr) {
            StringTemplate_SetPlayerName(app->stringTemplate, 0, app->trainerInfo);
        }
        StringTemplate_Format(app->stringTemplate, text, source);
        Print(app, text, 48, 32);
        MessageLoader_GetString(app->messages, app->variant == 0 ? 1 : 2, text);
        Print(app, text, 64, 64);
        MessageLoader_GetString(app->messages, 3, text);
        Print(app, text, 138, 144);
    }
    // Either string may be the one that could not be made, so each is checked on its own.
    for (String *s : { text, source }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
}

// Turns the screens dark, the callbacks off and the layers off before the VRAM banks change, so no
// half-built picture shows. The windows need the background config and are skipped without it. The
// VBlank callback comes last, when all it uses is in place. Pictures and texts are loaded later,
// in state 0 of Certificate_Main.
void SetUp(CertificateApp *app)
{
    ScreenWipe_SetBothBrightnessToColor(0);
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    HideEverything();
    Input_SetKeyRepeat(4, 8);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    app->bgConfig = Bg_NewConfig(kHeap);
    if (app->bgConfig != nullptr) {
        for (const LayerRow &row : kLayerRows) {
            BgTemplate t {};
            t.bufferSize = row.bufferSize;
            t.screenSize = row.screenSize;
            t.screenBase = row.screenBase;
            t.charBase = row.charBase;
            Bg_InitLayer(app->bgConfig, row.layer, &t, BG_TYPE_TEXT);
            Bg_ClearTilemap(app->bgConfig, row.layer);
        }
    }
    TextPrinter_ResetSlots();
    // A bank of the wrong size or missing reads as no texts.
    if (HasMember(ARCHIVE_ID_MESSAGES, CERTIFICATE_TEXT_BANK)) {
        app->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, CERTIFICATE_TEXT_BANK, kHeap);
    }
    app->stringTemplate = StringTemplate_New(kHeap);
    if (app->bgConfig != nullptr) {
        const WindowTemplate main { 0, 0, 0, 32, 24, 2, 1 };
        const WindowTemplate sub { 4, 0, 0, 32, 24, 2, 1 };
        Window_AddFromTemplate(app->bgConfig, &app->mainWindow, &main);
        Window_AddFromTemplate(app->bgConfig, &app->subWindow, &sub);
        for (Window *window : { &app->mainWindow, &app->subWindow }) {
            if (Window_IsInUse(window)) {
                Window_FillRectWithColor(window, 0, 0, 0, 256, 192);
            }
        }
    }
    VBlank_SetCallback(VBlank, app);
    Display_EnableBothScreens();
}

// Checks each member because SetUp may have failed part way. Windows and tilemap buffers go before
// the config, which is still needed to release the buffers.
void TearDown(CertificateApp *app)
{
    for (Window *window : { &app->mainWindow, &app->subWindow }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    if (app->stringTemplate != nullptr) {
        StringTemplate_Free(app->stringTemplate);
        app->stringTemplate = nullptr;
    }
    if (app->messages != nullptr) {
        MessageLoader_Free(app->messages);
        app->messages = nullptr;
    }
    HideEverything();
    if (app->bgConfig != nullptr) {
        for (u32 layer : kLayers) {
            Bg_FreeTilemapBuffer(app->bgConfig, layer);
        }
        Heap_Free(app->bgConfig);
        app->bgConfig = nullptr;
    }
    VBlank_SetCallback(nullptr, nullptr);
}

// Counts new presses and touches only, so a button already held when the slide ends does not close
// the page.
bool Dismissed()
{
    const SystemInput *input = Input_GetState();
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 || (input != nullptr && input->touchNew != 0);
}

} // namespace

// Returns 1 on failure as well; Certificate_Main then ends the scene when it finds no data block.
s32 Certificate_Init(Process *process, u32 *)
{
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize)) {
        return 1;
    }
    auto *app = static_cast<CertificateApp *>(Process_AllocData(process, sizeof(CertificateApp), kHeap));
    if (app == nullptr) {
        return 1;
    }
    // TearDown and the drawing code tell missing parts by null pointers, so the block must start
    // zeroed.
    std::memset(app, 0, sizeof *app);
    app->heapId = kHeap;
    const auto *args = static_cast<const CertificateArgs *>(Process_GetArgs(process));
    // Only kind 1 selects the second variant; other kinds and missing arguments give the first.
    app->variant = args != nullptr && args->kind == 1 ? 1 : 0;
    app->save = args != nullptr ? args->save : nullptr;
    app->trainerInfo = app->save != nullptr ? SaveData_GetTrainerInfo(app->save) : nullptr;
    SetUp(app);
    return 1;
}

// Runs one step of the state machine for each call and returns 1 when the scene is over. States 0
// and 1 load and fade in, 2 waits, 3 slides, 4 waits for input and 5 waits for the fade out.
s32 Certificate_Main(Process *process, u32 *state)
{
    auto *app = static_cast<CertificateApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    switch (*state) {
    case 0:
        app->slide = 0;
        ApplySlide(app);
        if (app->bgConfig != nullptr) {
            LoadResources(app);
        }
        PrintTexts(app);
        Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 1);
        Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 1);
        ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 1, kHeap);
        *state = 1;
        return 0;
    case 1:
        if (ScreenWipe_IsDone()) {
            app->frames = 0;
            *state = 2;
        }
        return 0;
    case 2:
        if (app->frames >= static_cast<s32>(kPause)) {
            *state = 3;
        } else {
            app->frames++;
        }
        return 0;
    case 3:
        // The slide goes 0, -4, -8 and so on, reaching -192 on the 48th call. The 49th finds it
        // below -191, sets the exact end value and moves on, so a step that did not divide 192
        // would still stop at the right place.
        if (app->slide < kSlideEnd + 1) {
            app->slide = kSlideEnd;
            ApplySlide(app);
            *state = 4;
        } else {
            app->slide = static_cast<s16>(app->slide - kSlideStep);
            ApplySlide(app);
        }
        return 0;
    case 4:
        if (Dismissed()) {
            ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, kHeap);
            *state = 5;
        }
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

// The app block lives in the scene's heap, so its contents are released first, then the block,
// then the heap.
s32 Certificate_Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<CertificateApp *>(Process_GetData(process)); app != nullptr) {
        TearDown(app);
    }
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

const ProcessTemplate Certificate_ProcessTemplate { Certificate_Init, Certificate_Main, Certificate_Exit, -1 };
