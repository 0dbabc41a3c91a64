// The globe application: its heap and data block, the display set-up with
// the screens swapped (the globe on the touch screen), the 19 states of
// the registration menus and the globe view, and the 3D drawing.
#include "game/online/globe/globe_app.h"
#include "game/online/globe/globe_internal.h"

#include "fx/fx_mtx.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party/country_table.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "global3d/global3d.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr u32 kHeap = GLOBE_HEAP_ID;
constexpr u32 kParentHeap = 3;
constexpr u32 kStringLength = 256;

constexpr u32 kSoundChoose = 1500;
constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundZoom = 1474;

constexpr u32 kWipeIn = 1;
constexpr u32 kWipeOut = 0;
constexpr u32 kWipeSteps = 6;

constexpr u16 kFrameTile = 473;
constexpr u8 kFramePalette = 7;
constexpr u16 kMessageFrameTile = 482;
constexpr u8 kMessageFramePalette = 6;
constexpr u8 kTextPalette = 4;
// The low byte, 15, is the colour the text windows are filled with, so letters sit on a matching
// background. The exit button pairs 3 in kExitColours with a fill of 3 in the same way.
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kExitColours = 15u << 16 | 2u << 8 | 3u;
constexpr u16 kExitPalette[] = { 0x4E56, 0x3571, 0x208C };
constexpr u16 kExitWhite = 0x7FFF;

constexpr u32 kCountryRows = 7;
constexpr u32 kRegionRows = 7;
constexpr s32 kFovY = 1'473;
constexpr s32 kClipFar = 100 * FX_ONE;
// One step short of minus FX_ONE (4096), so the light vector stays just under unit length and
// points along negative z, the way the camera looks at the globe.
constexpr s32 kLightZ = -4'095;

// Messages of bank 356.
enum Message : u32 {
    kMsgWelcome = 0,
    kMsgFirstMenu = 1,
    kMsgRegister = 2,
    kMsgChooseCountry = 3,
    kMsgChooseRegion = 4,
    kMsgConfirmPlace = 5,
    kMsgMenuGlobe = 10,
    kMsgMenuRegister = 11,
    kMsgMenuExit = 12,
    kMsgHome = 13,
    kMsgHint = 14,
};

// The first menu's values.
enum MenuValue : intptr_t {
    kMenuGlobe = 0,
    kMenuRegister = 1,
    kMenuExit = 2,
};

const VramBankTemplate kBanks = { 4, 0, 128, 0, 32, 0, 256, 0, 3, 16 };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Layers 2 and 6 carry the windows at priority 0, in front of the background pictures on layers 3
// and 7 at priority 3.
constexpr LayerRow kLayers[] = { { 2, 14, 0, 0 }, { 6, 14, 0, 0 }, { 3, 15, 1, 3 }, { 7, 15, 1, 3 } };

// Indexed by GlobeWindow, so the rows must keep that enum's order. The last number is the first
// tile: on layer 6 the 26 by 14 window takes tiles 1 to 364, the 27 by 6 one 179 to 340 and the 27
// by 4 one 365 to 472, just below the frame tiles at 473. The first and second of these overlap,
// so they must not be open together.
const WindowTemplate kWindowTemplates[GLOBE_WINDOW_COUNT] = {
    { 6, 2, 19, 27, 4, kTextPalette, 365 },
    { 6, 3, 2, 26, 14, kTextPalette, 1 },
    { 2, 25, 21, 6, 2, kTextPalette, 461 },
    { 6, 2, 1, 27, 6, kTextPalette, 179 },
};
const WindowTemplate kFirstMenuWindow = { 6, 19, 11, 12, 6, kTextPalette, 293 };
// Its 6 by 4 tiles run from 341 to 364, between the place-name window and the message window, so
// the question can stand while both are shown.
const WindowTemplate kYesNoWindow = { 6, 25, 13, 6, 4, kTextPalette, 341 };

// Archive 129's members, in the order of GlobeModel.
constexpr u32 kModelMembers[GLOBE_MODEL_COUNT] = { 0, 2, 3, 4, 1 };
constexpr u32 kBgTiles = 5;
constexpr u32 kBgPalette = 6;
constexpr u32 kBgTilemap = 7;
// 128 bytes are 64 colours, which fill palettes 0 to 3. The text palette starts at byte 4 * 32 =
// 128, so a larger size would run into it.
constexpr u32 kBgPaletteSize = 128;

GlobeApp *sRunning = nullptr;

bool HasMember(u32 archive, u32 member)
{
    return Archive_HasMemberById(archive, member, 1);
}

Window *WindowOf(GlobeApp *app, GlobeWindow window)
{
    return &app->windows[window];
}

void AddWindow(GlobeApp *app, Window *window, const WindowTemplate &t)
{
    // A window already in use keeps its old template. Code that wants another shape in the same
    // slot, such as the two list openers, has to remove the window first.
    if (!Window_IsInUse(window)) {
        Window_AddFromTemplate(app->bg, window, &t);
    }
}

void RemoveWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        Window_Remove(window);
    }
}

// --- messages ---------------------------------------------------------

void LoadMessage(GlobeApp *app, u32 message, String *out)
{
    // Cleared before the checks, so the caller gets an empty string, not the previous message,
    // when the bank or the message is absent.
    String_Clear(out);
    if (app->messages == nullptr || message >= MessageLoader_GetCount(app->messages)) {
        return;
    }
    String *raw = MessageLoader_GetNewString(app->messages, message);
    if (raw == nullptr) {
        return;
    }
    // The template's slots are filled in at this point, so a caller must set country and region
    // names before loading a message that uses them. The raw string is a new one and is freed
    // here.
    StringTemplate_Format(app->stringTemplate, out, raw);
    String_Free(raw);
}

void StopPrinter(GlobeApp *app)
{
    // The id is forgotten whether or not the printer was still running, so a later call cannot act
    // on a printer that has already ended.
    if (app->printer != GLOBE_NO_PRINTER && TextPrinter_IsActive(app->printer)) {
        TextPrinter_Remove(app->printer);
    }
    app->printer = GLOBE_NO_PRINTER;
}

// Done once the message has printed.
bool ShowMessage(GlobeApp *app, u32 message)
{
    // A state calls this once a frame until it returns true. Step 0 draws the box and starts the
    // text, step 1 waits for the printer, and step 2 resets the counter so that the next message
    // starts afresh. If no printer is active right after the start, one call passes through all
    // three steps.
    Window *window = WindowOf(app, GLOBE_WINDOW_MESSAGE);
    if (app->messageStep == 0) {
        StopPrinter(app);
        Window_FillColor(window, 15);
        LoadMessage(app, message, app->text);
        app->printer = TextPrinter_AddWithColors(window, 1, app->text, 0, 0, app->textSpeed, kMessageColours, nullptr);
        WindowFrame_DrawMessageBox(window, 0, kMessageFrameTile, kMessageFramePalette);
        Window_PutAndCopy(window);
        app->messageStep = 1;
    }
    if (app->messageStep == 1 && (app->printer == GLOBE_NO_PRINTER || !TextPrinter_IsActive(app->printer))) {
        app->printer = GLOBE_NO_PRINTER;
        app->messageStep = 2;
    }
    if (app->messageStep == 2) {
        app->messageStep = 0;
        return true;
    }
    return false;
}

// The place's names into a window: the country at (0, 0) and a region
// at (0, 16).
void PrintPlaceName(GlobeApp *app, Window *window, u32 country, u32 region)
{
    StringTemplate_ClearAllSlots(app->stringTemplate);
    StringTemplate_SetCountryName(app->stringTemplate, 0, country);
    StringTemplate_SetRegionName(app->stringTemplate, 1, country, region);
    String *name = String_New(kStringLength, app->heapId);
    if (name == nullptr) {
        return;
    }
    for (u32 line = 0; line < 2; line++) {
        // Region 0 means the place has no region, so just the country's line is printed.
        if (line == 1 && region == 0) {
            break;
        }
        String_Clear(name);
        const StringTemplateSlot &slot = app->stringTemplate->slots[line];
        if (slot.string != nullptr) {
            String_Copy(name, slot.string);
        }
        // Instant printing lets the one buffer serve both lines and be freed straight after the
        // loop.
        TextPrinter_AddWithColors(window, 1, name, 0, line * 16, TEXT_PRINTER_INSTANT, kMessageColours, nullptr);
    }
    String_Free(name);
}

// --- the place-name step -----------------------------------------------

void PlaceNameStep(GlobeApp *app)
{
    // Redraws the message window for the current placeNameMode: 1 looks up the place nearest to
    // the view, prints its name and turns the globe onto it, 0 prints the hint. The mode may
    // change here, so Control reads it again after the call.
    Window *window = WindowOf(app, GLOBE_WINDOW_MESSAGE);
    StopPrinter(app);
    Window_FillColor(window, 15);
    if (app->placeNameMode == 1) {
        const s32 found = GlobePlaces_FindNearest(&app->places, app->view.rotationX, app->view.rotationY);
        if (found >= 0) {
            const GlobePlace &place = app->places.places[found];
            PrintPlaceName(app, window, place.country, place.region);
            // Within the tilt's limits even for a place just past them.
            app->view.rotationX = place.u < -GLOBE_TILT_LIMIT ? -GLOBE_TILT_LIMIT
                : place.u > GLOBE_TILT_LIMIT                  ? GLOBE_TILT_LIMIT
                                                              : place.u;
            // The turn is held in 16 bits and wraps, unlike the tilt, which is clamped: a v of -1
            // would become 65535.
            app->view.rotationY = static_cast<u16>(place.v);
        } else {
            // With no place found the mode drops to 0, which makes the next test print the hint
            // and tells Control to play no sound.
            app->placeNameMode = 0;
        }
    }
    if (app->placeNameMode == 0) {
        LoadMessage(app, kMsgHint, app->text);
        TextPrinter_AddWithColors(window, 1, app->text, 0, 0, TEXT_PRINTER_INSTANT, kMessageColours, nullptr);
    }
    WindowFrame_DrawMessageBox(window, 0, kMessageFrameTile, kMessageFramePalette);
    Window_PutAndCopy(window);
}

// --- lists -------------------------------------------------------------

void ListCursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    // The callback also runs while the list is being created, when onCreate is not 0; testing it
    // keeps a list from sounding as it opens.
    if (onCreate == 0) {
        Sound_PlayEffect(kSoundChoose);
    }
}

void CloseList(GlobeApp *app, Window *window)
{
    // The menu goes before the strings because its items point into them. The window is cleared
    // but stays in use, so callers that are finished with it remove it afterwards.
    if (app->listMenu != nullptr) {
        ListMenu_Free(app->listMenu, nullptr, nullptr);
        app->listMenu = nullptr;
    }
    if (app->strings != nullptr) {
        StringList_Free(app->strings);
        app->strings = nullptr;
    }
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
    }
}

void OpenList(GlobeApp *app, Window *window, u32 rows)
{
    // Expects app->strings to be built already. The menu keeps using that list, so it must live
    // until CloseList.
    ListMenuTemplate t {};
    t.items = app->strings;
    t.cursorCallback = ListCursorMoved;
    t.window = window;
    t.itemCount = 0;
    // Counted by walking to the terminator, so the total reflects the entries really in the list.
    // A null list gives 0.
    for (const StringList *entry = app->strings; entry != nullptr && !StringList_IsTerminator(entry); entry++) {
        t.itemCount++;
    }
    // A list shorter than the window shows just its own rows: 3 entries with 7 rows allowed give
    // 3, while 20 entries give 7.
    t.rowsShown = static_cast<u16>(rows < t.itemCount ? rows : t.itemCount);
    t.itemX = 12;
    t.cursorX = 2;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.font = 0;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    Window_FillColor(window, 15);
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
    app->listMenu = ListMenu_New(&t, 0, 0, static_cast<u8>(app->heapId));
    Window_PutAndCopy(window);
}

void OpenFirstMenu(GlobeApp *app)
{
    app->strings = StringList_New(3, app->heapId);
    for (auto [message, value] : { std::pair<u32, intptr_t> { kMsgMenuGlobe, kMenuGlobe },
             { kMsgMenuRegister, kMenuRegister }, { kMsgMenuExit, kMenuExit } }) {
        StringList_AddFromMessage(app->strings, app->messages, message, value);
    }
    Window *window = WindowOf(app, GLOBE_WINDOW_LIST);
    // The first menu and the place lists share this slot with different templates, and AddWindow
    // would leave an open window at its old size.
    RemoveWindow(window);
    AddWindow(app, window, kFirstMenuWindow);
    OpenList(app, window, 3);
}

// Row 0 lists the countries, rows 1-18 one country's regions; names come
// from the row's bank by code.
void OpenPlaceList(GlobeApp *app, u32 row)
{
    const u32 count = CountryTable_GetRegionCount(row);
    const u8 *order = CountryTable_GetRegionOrder(row);
    // The name bank is needed just while the entries are built, so it is freed before the list
    // opens.
    MessageLoader *names = MessageLoader_New(1, ARCHIVE_ID_MESSAGES, CountryTable_GetRegionBank(row), app->heapId);
    app->strings = StringList_New(count, app->heapId);
    for (u32 i = 0; i < count && order != nullptr; i++) {
        // The code serves both as message number and as the value the list returns, so the choice
        // read later is the country or region code itself, not a row in the display order.
        StringList_AddFromMessage(app->strings, names, order[i], order[i]);
    }
    if (names != nullptr) {
        MessageLoader_Free(names);
    }
    Window *window = WindowOf(app, GLOBE_WINDOW_LIST);
    RemoveWindow(window);
    AddWindow(app, window, kWindowTemplates[GLOBE_WINDOW_LIST]);
    OpenList(app, window, row == 0 ? kCountryRows : kRegionRows);
}

void OpenYesNo(GlobeApp *app)
{
    app->yesNo = ChoiceMenu_NewYesNo(app->bg, &kYesNoWindow, kFrameTile, kFramePalette, app->heapId);
}

// 0 yes, -2 no or B, -1 while undecided.
intptr_t AnswerYesNo(GlobeApp *app)
{
    // A question that could not be opened counts as cancelled, so the states go back to the first
    // menu and do not wait for an answer that cannot come.
    if (app->yesNo == nullptr) {
        return MENU_CANCELLED;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(app->yesNo, app->heapId);
    if (answer != MENU_NOTHING_CHOSEN) {
        // Forgetting the menu after an answer leaves FreeGraphics to free just a question that is
        // still open.
        app->yesNo = nullptr;
    }
    return answer;
}

void ClosePlaceNameWindow(GlobeApp *app)
{
    Window *window = WindowOf(app, GLOBE_WINDOW_PLACE_NAME);
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void OpenPlaceNameWindow(GlobeApp *app)
{
    // Fills and frames the window but does not copy it out. The caller prints its text and then
    // calls Window_PutAndCopy.
    Window *window = WindowOf(app, GLOBE_WINDOW_PLACE_NAME);
    AddWindow(app, window, kWindowTemplates[GLOBE_WINDOW_PLACE_NAME]);
    Window_FillColor(window, 15);
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
}

// --- graphics ------------------------------------------------------------

void VBlank(void *data)
{
    auto *app = static_cast<GlobeApp *>(data);
    // Runs the scheduled background updates in the vertical blank, so they do not change a layer
    // while it is being displayed.
    if (app->bg != nullptr) {
        Bg_RunScheduledUpdates(app->bg);
    }
}

void InitLayers(GlobeApp *app)
{
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        // A 32 by 32 tilemap has 1024 entries of 2 bytes, which is 0x800.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(app->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
        Bg_ClearTilemap(app->bg, row.layer);
    }
}

void LoadModels(GlobeApp *app)
{
    ArchiveHandle *archive = Archive_Exists(GLOBE_MODEL_ARCHIVE) ? Archive_Open(GLOBE_MODEL_ARCHIVE, kHeap) : nullptr;
    if (archive == nullptr) {
        return;
    }
    for (u32 i = 0; i < GLOBE_MODEL_COUNT; i++) {
        Model3D_LoadModel(&app->models[i], archive, kModelMembers[i], kHeap);
        // A model that did not load keeps a null pointer and gets no object. Draw tests the same
        // pointer, so the rest of the scene still appears.
        if (app->models[i].model != nullptr) {
            Model3D_InitObject(&app->objects[i], &app->models[i]);
        }
    }
    Archive_Close(archive);
}

void LoadBackgrounds(GlobeApp *app)
{
    if (HasMember(GLOBE_MODEL_ARCHIVE, kBgPalette)) {
        Graphics_LoadPalette(GLOBE_MODEL_ARCHIVE, kBgPalette, GRAPHICS_PALETTE_MAIN_BG, 0, kBgPaletteSize, kHeap);
        Graphics_LoadPalette(GLOBE_MODEL_ARCHIVE, kBgPalette, GRAPHICS_PALETTE_SUB_BG, 0, kBgPaletteSize, kHeap);
    }
    // Both screens get the same picture, and each member is looked up before it is loaded.
    for (u32 layer : { 3u, 7u }) {
        if (HasMember(GLOBE_MODEL_ARCHIVE, kBgTiles)) {
            Graphics_LoadBgTiles(GLOBE_MODEL_ARCHIVE, kBgTiles, app->bg, layer, 0, 0, 0, kHeap);
        }
        if (HasMember(GLOBE_MODEL_ARCHIVE, kBgTilemap)) {
            Graphics_LoadBgTilemap(GLOBE_MODEL_ARCHIVE, kBgTilemap, app->bg, layer, 0, 0, 0, kHeap);
        }
    }
}

void LoadFramesAndFonts(GlobeApp *app)
{
    Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, kHeap);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
    // Must follow the font palette, since it replaces part of it. The offset 4 * 32 + 2 = 130 is
    // entry 1 of palette 4, so the three colours land in entries 1 to 3, and the white at offset
    // 158 lands in entry 15. Those are the entries kExitColours names. Palette 4 of the other
    // screen keeps the font's colours.
    Bg_LoadPalette(2, kExitPalette, sizeof kExitPalette, kTextPalette * 32 + 2);
    Bg_LoadPalette(2, &kExitWhite, sizeof kExitWhite, kTextPalette * 32 + 30);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(app->bg, 6, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(app->frameStyle), kHeap);
        WindowFrame_LoadGraphics(app->bg, 6, kFrameTile, kFramePalette, 0, kHeap);
        // Layer 2 needs its own copy of the standard frame because the exit button lies there, on
        // the other screen from the lists and messages.
        WindowFrame_LoadGraphics(app->bg, 2, kFrameTile, kFramePalette, 0, kHeap);
    }
    if (!Font_IsLoaded(2) && Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(2, kHeap);
        // Remembers that this application loaded the font, so GlobeApp_Exit leaves a font that was
        // loaded before it alone.
        app->loadedFont = Font_IsLoaded(2);
    }
}

void DrawExitButton(GlobeApp *app)
{
    Window *window = WindowOf(app, GLOBE_WINDOW_EXIT);
    AddWindow(app, window, kWindowTemplates[GLOBE_WINDOW_EXIT]);
    Window_FillColor(window, 3);
    LoadMessage(app, kMsgMenuExit, app->text);
    // Falls back to font 0 when font 2 is absent, and the same font must be used for measuring and
    // for printing or the text would sit off centre. The window is 6 tiles wide, so the text is
    // centred within 48 pixels.
    const u32 font = Font_IsLoaded(2) ? 2 : 0;
    const u32 x = Font_GetCenteredX(font, app->text, 0, Window_GetWidth(window) * 8u);
    TextPrinter_AddWithColors(window, font, app->text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kExitColours, nullptr);
    Window_PutAndCopy(window);
}

void ToggleLayers(u32 show)
{
    for (u32 layer : { 2u, 3u, 6u, 7u }) {
        Bg_ToggleLayer(layer, show);
    }
}

void FreeGraphics(GlobeApp *app)
{
    // Runs from StateLeave and again from GlobeApp_Exit, so it must cope with a second pass. The
    // list, strings, question, printer and messages are reset as they are freed, and the windows
    // are tested for use.
    if (app->listMenu != nullptr || app->strings != nullptr) {
        CloseList(app, WindowOf(app, GLOBE_WINDOW_LIST));
    }
    if (app->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(app->yesNo, app->heapId);
        app->yesNo = nullptr;
    }
    // A running printer draws into its window, so it is stopped before the windows are removed.
    StopPrinter(app);
    for (Window &window : app->windows) {
        RemoveWindow(&window);
    }
    if (app->bg != nullptr) {
        for (u32 layer : { 2u, 6u, 3u, 7u }) {
            Bg_FreeTilemapBuffer(app->bg, layer);
        }
    }
    for (Model3DResource &model : app->models) {
        Model3D_FreeModel(&model);
    }
    // The objects were set up from the models just freed, so they are cleared with them.
    std::memset(app->objects, 0, sizeof app->objects);
    if (app->messages != nullptr) {
        MessageLoader_Free(app->messages);
        app->messages = nullptr;
    }
}

// --- the view --------------------------------------------------------------

void BuildView(GlobeApp *app)
{
    GlobeView_Reset(&app->view, GLOBE_START_ROTATION_X, GLOBE_START_ROTATION_Y);
    app->globePosition = {};
    app->globeScale = { FX_ONE, FX_ONE, FX_ONE };
    // Marks the places and returns the index of the player's own one, or a negative number. With
    // an own place the view is reset a second time to face it; otherwise the start rotation
    // stands.
    const s32 own = GlobePlaces_ApplyMarks(&app->places, app->globe, app->ownCountry, app->ownRegion);
    if (own >= 0) {
        GlobeView_Reset(&app->view, app->places.places[own].u, app->places.places[own].v);
    }
    if (app->camera != nullptr) {
        const FixedVec3 target {};
        // The camera sits on the z axis and looks at the origin, where the globe is. Zooming
        // changes just the distance, and turning the globe changes its rotation, not the camera.
        const FixedVec3 position { 0, 0, GLOBE_FAR_DISTANCE };
        Camera_InitWithTargetAndPosition(&target, &position, kFovY, CAMERA_PERSPECTIVE, 0, app->camera);
        Camera_SetClipPlanes(0, kClipFar, app->camera);
        Camera_SetProjection(CAMERA_PERSPECTIVE, app->camera);
        Camera_SetActive(app->camera);
    }
    app->light = { 0, 0, kLightZ };
    Global3D_SetLightVector(0, static_cast<s16>(app->light.x), static_cast<s16>(app->light.y),
        static_cast<s16>(app->light.z));
    Window_FillColor(WindowOf(app, GLOBE_WINDOW_MESSAGE), 15);
    Window *exit = WindowOf(app, GLOBE_WINDOW_EXIT);
    if (Window_IsInUse(exit)) {
        WindowFrame_DrawStandard(exit, 0, kFrameTile, kFramePalette);
    }
    // Country 0 means nothing is registered, so there is no home to show.
    if (app->ownCountry != 0) {
        OpenPlaceNameWindow(app);
        Window *window = WindowOf(app, GLOBE_WINDOW_PLACE_NAME);
        StringTemplate_ClearAllSlots(app->stringTemplate);
        StringTemplate_SetCountryName(app->stringTemplate, 0, app->ownCountry);
        StringTemplate_SetRegionName(app->stringTemplate, 1, app->ownCountry, app->ownRegion);
        // Loaded after the slots are set, because LoadMessage formats the names into the text at
        // once.
        LoadMessage(app, kMsgHome, app->text);
        TextPrinter_AddWithColors(window, 1, app->text, 0, 0, TEXT_PRINTER_INSTANT, kMessageColours, nullptr);
        Window_PutAndCopy(window);
    }
    PlaceNameStep(app);
}

GlobeInput ReadInput()
{
    GlobeInput input {};
    input.pressed = Input_NewKeys();
    input.held = Input_HeldKeys();
    input.touchNew = Touch_IsPressed() != 0;
    input.touchHeld = Touch_IsHeld() != 0;
    u32 x = 0;
    u32 y = 0;
    // Without a held touch the position stays (0, 0), so touchHeld is what tells a touch in that
    // corner from no touch.
    if (Touch_GetHeldPosition(&x, &y) != 0) {
        input.touchX = x;
        input.touchY = y;
    }
    return input;
}

u32 Control(GlobeApp *app)
{
    // Returns the number of the next state: 15 to stay here, 16 to zoom, 17 to leave, or 3 for the
    // first menu. Exit is tested first and wins over the other flags of the same frame.
    const GlobeInput input = ReadInput();
    const bool nameShown = app->placeNameMode == 1;
    const u32 result = GlobeView_Control(&app->view, &input, nameShown);
    if ((result & GLOBE_CONTROL_EXIT) != 0) {
        Window *exit = WindowOf(app, GLOBE_WINDOW_EXIT);
        if (Window_IsInUse(exit)) {
            WindowFrame_ClearStandard(exit, 0);
        }
        Sound_PlayEffect(kSoundDecide);
        StopPrinter(app);
        Window *message = WindowOf(app, GLOBE_WINDOW_MESSAGE);
        WindowFrame_ClearMessageBox(message, 0);
        Window_ClearAndCopyToVram(message);
        app->placeNameMode = 0;
        // A registered player entered the globe without the first menu and leaves through the
        // wipe. An unregistered one goes back to the first menu.
        if (app->ownCountry != 0) {
            ClosePlaceNameWindow(app);
            return 17;
        }
        // Draw runs right after this state in the same frame and swaps in an empty 3D picture, so
        // the globe does not stay behind the menu.
        app->drawMode = GLOBE_DRAW_CLEAR;
        return 3;
    }
    if ((result & GLOBE_CONTROL_SHOW_NAME) != 0) {
        app->placeNameMode = 1;
        PlaceNameStep(app);
        // The mode is still 1 only if PlaceNameStep found a place, so the sound confirms a name
        // and not the hint.
        if (app->placeNameMode == 1) {
            Sound_PlayEffect(kSoundDecide);
        }
        return 15;
    }
    if ((result & GLOBE_CONTROL_HIDE_NAME) != 0) {
        app->placeNameMode = 0;
        PlaceNameStep(app);
    }
    // Hiding a name falls through to this test, so a name can be hidden and a zoom begun in one
    // frame. Showing a name has already returned.
    if ((result & GLOBE_CONTROL_ZOOM) != 0) {
        Sound_PlayEffect(kSoundZoom);
        return 16;
    }
    return 15;
}

void Draw(GlobeApp *app)
{
    app->drawnMarks = 0;
    // An empty frame is swapped in once and the mode then moves to nothing, so later frames leave
    // the cleared picture alone.
    if (app->drawMode == GLOBE_DRAW_CLEAR) {
        Render3D_ResetGeometry();
        Render3D_RequestSwapBuffers(0, 1);
        app->drawMode = GLOBE_DRAW_NOTHING;
        return;
    }
    if (app->drawMode != GLOBE_DRAW_GLOBE) {
        return;
    }
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    FixedMtx33 globe;
    GlobeView_MakeRotation(&app->view, &globe);
    if (app->models[GLOBE_MODEL_GLOBE].model != nullptr) {
        Render3D_DrawRenderObj(&app->objects[GLOBE_MODEL_GLOBE].renderObj, &app->globePosition, &globe,
            &app->globeScale);
    }
    // The pointer takes the identity rotation, so it keeps its place on the screen while the globe
    // turns beneath it. It shares the marks' scale.
    if (app->models[GLOBE_MODEL_POINTER].model != nullptr) {
        FixedMtx33 identity;
        FX_Mtx33Identity(&identity);
        Render3D_DrawRenderObj(&app->objects[GLOBE_MODEL_POINTER].renderObj, &app->globePosition, &identity,
            &app->view.markScale);
    }
    // Indexed by a place's mark: 1 met, 2 other, 3 own. Places with mark 0 are skipped before the
    // lookup.
    constexpr GlobeModel kMarkModels[4] = { GLOBE_MODEL_GLOBE, GLOBE_MODEL_MARK_MET, GLOBE_MODEL_MARK_OTHER,
        GLOBE_MODEL_MARK_OWN };
    // Bounded by the size of the places array, whatever count was loaded.
    const u32 count = app->places.count < GLOBE_PLACE_MAX ? app->places.count : GLOBE_PLACE_MAX;
    for (u32 i = 0; i < count; i++) {
        const GlobePlace &place = app->places.places[i];
        if (place.mark == 0) {
            continue;
        }
        const GlobeModel model = kMarkModels[place.mark & 3];
        if (app->models[model].model == nullptr) {
            continue;
        }
        FixedMtx33 rotation;
        // The place's own rotation comes first and the globe's second: the mark is carried to its
        // spot on the surface and then turned along with the globe. Marks are drawn at the globe's
        // own position, so the rotation alone sets them apart, and swapping the operands would
        // misplace them.
        FX_Mtx33Concat(&place.rotation, &globe, &rotation);
        Render3D_DrawRenderObj(&app->objects[model].renderObj, &app->globePosition, &rotation, &app->view.markScale);
        app->drawnMarks++;
    }
    Render3D_RequestSwapBuffers(0, 1);
}

// --- the states --------------------------------------------------------------

using StateStep = u32 (*)(GlobeApp *app);
// One past the last state. GlobeApp_Main takes any number from here on as the end and does not
// index the table with it.
constexpr u32 kDone = GLOBE_STATE_COUNT;

u32 StateLoad(GlobeApp *app)
{
    // The messages come first because DrawExitButton reads its label from them, and it also needs
    // the palettes and font loaded in between. The layers are turned on after all of that, so
    // half-loaded graphics are not shown.
    app->messages = MessageLoader_New(1, ARCHIVE_ID_MESSAGES, GLOBE_MESSAGE_BANK, kHeap);
    LoadModels(app);
    LoadBackgrounds(app);
    LoadFramesAndFonts(app);
    AddWindow(app, WindowOf(app, GLOBE_WINDOW_MESSAGE), kWindowTemplates[GLOBE_WINDOW_MESSAGE]);
    DrawExitButton(app);
    Bg_SetBackdropColor(4, 0x4753);
    Bg_SetBackdropColor(0, 0);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeIn, kWipeIn, SCREEN_WIPE_BLACK, kWipeSteps, 1, kHeap);
    ToggleLayers(1);
    // The 3D layer carries the globe.
    Bg_ToggleLayer(0, 1);
    return 1;
}

u32 StateWaitWipeIn(GlobeApp *)
{
    return ScreenWipe_IsDone() ? 2 : 1;
}

u32 StateWelcome(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgWelcome)) {
        return 2;
    }
    // With a home already registered the menus are skipped and the globe view is built at once.
    return app->ownCountry != 0 ? 14 : 3;
}

u32 StateFirstMenu(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgFirstMenu)) {
        return 3;
    }
    // ShowMessage returns true in a single frame and this state is then left, so the menu is
    // opened once.
    OpenFirstMenu(app);
    return 4;
}

u32 StateFirstMenuInput(GlobeApp *app)
{
    const intptr_t choice = ListMenu_ProcessInput(app->listMenu);
    if (choice == MENU_NOTHING_CHOSEN) {
        return 4;
    }
    Sound_PlayEffect(kSoundChoose);
    // CloseList still clears the window's frame, so it has to come before the window is removed.
    CloseList(app, WindowOf(app, GLOBE_WINDOW_LIST));
    RemoveWindow(WindowOf(app, GLOBE_WINDOW_LIST));
    if (choice == kMenuRegister) {
        return 5;
    }
    if (choice == kMenuGlobe) {
        return 14;
    }
    // Both the exit entry and a cancelled menu end here.
    return 17;
}

u32 StateAskRegister(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgRegister)) {
        return 5;
    }
    OpenYesNo(app);
    return 6;
}

u32 StateRegisterYesNo(GlobeApp *app)
{
    const intptr_t answer = AnswerYesNo(app);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 6;
    }
    return answer == 0 ? 7 : 3;
}

u32 StateOpenCountries(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgChooseCountry)) {
        return 7;
    }
    app->chosenCountry = 0;
    OpenPlaceList(app, 0);
    return 8;
}

u32 StateCountryInput(GlobeApp *app)
{
    const intptr_t choice = ListMenu_ProcessInput(app->listMenu);
    if (choice == MENU_NOTHING_CHOSEN) {
        return 8;
    }
    Sound_PlayEffect(kSoundChoose);
    CloseList(app, WindowOf(app, GLOBE_WINDOW_LIST));
    RemoveWindow(WindowOf(app, GLOBE_WINDOW_LIST));
    // Cancelling gives a negative value, while country codes are not negative.
    if (choice < 0) {
        return 3;
    }
    app->chosenCountry = static_cast<u32>(choice);
    app->listRow = CountryTable_FindCountry(app->chosenCountry);
    // The row found holds the country's regions. Row 0 is the list of countries itself, so here it
    // means there are no regions to choose from, and the region step is skipped with region 0.
    if (app->listRow != 0) {
        return 9;
    }
    app->chosenRegion = 0;
    return 11;
}

u32 StateOpenRegions(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgChooseRegion)) {
        return 9;
    }
    app->chosenRegion = 0;
    OpenPlaceList(app, app->listRow);
    return 10;
}

u32 StateRegionInput(GlobeApp *app)
{
    const intptr_t choice = ListMenu_ProcessInput(app->listMenu);
    if (choice == MENU_NOTHING_CHOSEN) {
        return 10;
    }
    Sound_PlayEffect(kSoundChoose);
    CloseList(app, WindowOf(app, GLOBE_WINDOW_LIST));
    RemoveWindow(WindowOf(app, GLOBE_WINDOW_LIST));
    if (choice < 0) {
        // Cancelling the regions goes one step back to the countries, not to the first menu.
        return 7;
    }
    app->chosenRegion = static_cast<u32>(choice);
    return 11;
}

u32 StateShowChosen(GlobeApp *app)
{
    // The window stays open through the question that follows, and StatePlaceYesNo closes it for
    // either answer.
    OpenPlaceNameWindow(app);
    Window *window = WindowOf(app, GLOBE_WINDOW_PLACE_NAME);
    PrintPlaceName(app, window, app->chosenCountry, app->chosenRegion);
    Window_PutAndCopy(window);
    return 12;
}

u32 StateAskPlace(GlobeApp *app)
{
    if (!ShowMessage(app, kMsgConfirmPlace)) {
        return 12;
    }
    OpenYesNo(app);
    return 13;
}

u32 StatePlaceYesNo(GlobeApp *app)
{
    const intptr_t answer = AnswerYesNo(app);
    if (answer == MENU_NOTHING_CHOSEN) {
        return 13;
    }
    ClosePlaceNameWindow(app);
    if (answer != 0) {
        return 3;
    }
    GlobeData_SetOwnPlace(app->globe, app->chosenCountry, app->chosenRegion);
    // Read back from the stored data and not copied from the choice, so the view built next shows
    // what was really recorded.
    app->ownCountry = GlobeData_GetOwnCountry(app->globe);
    app->ownRegion = GlobeData_GetOwnRegion(app->globe);
    return 14;
}

u32 StateBuildView(GlobeApp *app)
{
    // Set before BuildView, whose last step prints the hint or a name by this mode. Drawing is
    // switched on after it, when the view, marks and camera are ready.
    app->placeNameMode = 0;
    BuildView(app);
    app->drawMode = GLOBE_DRAW_GLOBE;
    return 15;
}

u32 StateControl(GlobeApp *app)
{
    return Control(app);
}

u32 StateZoom(GlobeApp *app)
{
    const int complete = GlobeView_ZoomStep(&app->view);
    if (app->camera != nullptr) {
        Camera_SetDistance(app->view.distance, app->camera);
    }
    // The state repeats until the zoom is complete. Control does not run meanwhile, so keys and
    // touches have no effect on the globe.
    return complete != 0 ? 15 : 16;
}

u32 StateWipeOut(GlobeApp *)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeOut, kWipeOut, SCREEN_WIPE_BLACK, kWipeSteps, 1, kHeap);
    return 18;
}

u32 StateLeave(GlobeApp *app)
{
    // Graphics are freed after the wipe has ended; sooner, the screens would break up while still
    // visible.
    if (!ScreenWipe_IsDone()) {
        return 18;
    }
    FreeGraphics(app);
    app->drawMode = GLOBE_DRAW_NOTHING;
    return kDone;
}

// The numbers returned by the states are indices into this table, so moving an entry means
// changing the returns too. For example, 14 is StateBuildView, 15 StateControl and 18 StateLeave.
constexpr StateStep kStates[GLOBE_STATE_COUNT] = {
    StateLoad, StateWaitWipeIn, StateWelcome, StateFirstMenu, StateFirstMenuInput, StateAskRegister,
    StateRegisterYesNo, StateOpenCountries, StateCountryInput, StateOpenRegions, StateRegionInput,
    StateShowChosen, StateAskPlace, StatePlaceYesNo, StateBuildView, StateControl, StateZoom, StateWipeOut,
    StateLeave,
};

// --- the process ---------------------------------------------------------------

s32 GlobeApp_Init(Process *process, u32 *)
{
    // Interrupt callbacks and layers go off before the display memory is set up again, so nothing
    // from the previous screen runs or shows during the change.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // Created before the process data, which is allocated from it, and destroyed in GlobeApp_Exit
    // after that data is freed.
    Heap_Create(kParentHeap, kHeap, GLOBE_HEAP_SIZE);
    auto *app = static_cast<GlobeApp *>(Process_AllocData(process, sizeof(GlobeApp), kHeap));
    if (app == nullptr) {
        return 1;
    }
    // Zeroing starts the application in state 0, StateLoad, with the null pointers that the later
    // checks and frees rely on.
    std::memset(app, 0, sizeof *app);
    app->heapId = kHeap;
    app->printer = GLOBE_NO_PRINTER;
    auto *save = static_cast<SaveData *>(Process_GetArgs(process));
    app->globe = save != nullptr ? SaveData_GetGlobeData(save) : nullptr;
    app->options = save != nullptr ? SaveData_GetOptions(save) : nullptr;
    app->ownCountry = GlobeData_GetOwnCountry(app->globe);
    app->ownRegion = GlobeData_GetOwnRegion(app->globe);
    app->foreignPlace = GlobeData_HasForeignPlace(app->globe) ? 1 : 0;
    // Without a save the text delay is 1 and the frame style 0.
    app->textSpeed = app->options != nullptr ? Options_GetTextFrameDelay(app->options) : 1;
    app->frameStyle = app->options != nullptr ? Options_GetFrame(app->options) : 0;
    app->freeRotation = 1;
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    Render3D_InitShared(kHeap);
    app->bg = Bg_NewConfig(kHeap);
    if (app->bg != nullptr) {
        InitLayers(app);
    }
    app->stringTemplate = StringTemplate_NewEx(8, 64, kHeap);
    app->text = String_New(kStringLength, kHeap);
    app->camera = Camera_New(kHeap);
    Display_EnableBothScreens();
    TextPrinter_ResetSlots();
    app->drawMode = GLOBE_DRAW_NOTHING;
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    Input_SetKeyRepeat(4, 8);
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    GlobePlaces_Load(&app->places, kHeap);
    // Installed once the block and its background configuration exist, as the callback reads both.
    VBlank_SetCallback(VBlank, app);
    sRunning = app;
    return 1;
}

s32 GlobeApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<GlobeApp *>(Process_GetData(process));
    // Without its block or its texts' homes the application cannot run.
    if (app == nullptr || app->bg == nullptr || app->text == nullptr || app->stringTemplate == nullptr
        || app->state >= GLOBE_STATE_COUNT) {
        return 1;
    }
    // The state runs first and Draw follows in the same frame, so a change of view or draw mode
    // shows at once. When the last state ends, the function returns before Draw, since the models
    // have been freed.
    app->state = kStates[app->state](app);
    if (app->state >= GLOBE_STATE_COUNT) {
        return 1;
    }
    Draw(app);
    return 0;
}

s32 GlobeApp_Exit(Process *process, u32 *)
{
    auto *app = static_cast<GlobeApp *>(Process_GetData(process));
    // The layers are hidden before their buffers and tiles are given up, and this happens even if
    // the data block was never allocated.
    for (u32 layer : { 2u, 3u, 6u, 7u }) {
        Bg_ToggleLayer(layer, 0);
    }
    if (app != nullptr) {
        FreeGraphics(app);
        if (app->camera != nullptr) {
            // The active camera is a shared pointer, so it is cleared before the camera it refers
            // to is freed.
            if (Camera_GetActive() == app->camera) {
                Camera_ClearActive();
            }
            Camera_Free(app->camera);
        }
        if (app->stringTemplate != nullptr) {
            StringTemplate_Free(app->stringTemplate);
        }
        if (app->text != nullptr) {
            String_Free(app->text);
        }
        Render3D_FreeShared();
        if (app->bg != nullptr) {
            Heap_Free(app->bg);
        }
        if (app->loadedFont) {
            Font_Unload(2);
        }
        // Cleared before the block is freed, so GlobeApp_GetRunning does not hand out a dead
        // pointer.
        if (sRunning == app) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    VBlank_SetCallback(nullptr, nullptr);
    Heap_Destroy(kHeap);
    // Undoes the screen swap made in GlobeApp_Init, so the next application finds the usual order.
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    return 1;
}

} // namespace

const ProcessTemplate Globe_ProcessTemplate = { GlobeApp_Init, GlobeApp_Main, GlobeApp_Exit, -1 };

GlobeApp *GlobeApp_GetRunning()
{
    // Null before GlobeApp_Init has finished and after GlobeApp_Exit, so callers must test it.
    return sRunning;
}
