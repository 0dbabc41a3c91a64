/*
 * Runs the town map as a process that loads, shows, steers and unloads the map over many frames.
 * Main moves through loading, building, a fade in, input, a fade out and unloading. During input
 * the direction keys move the cursor by a block while the scroll follows over three frames, and a
 * touch switches the sub screen between the map and the info view. What the info view should show
 * is noted during the frame and drawn by the V-blank callback. The grid and the place names come
 * through functions registered from outside.
 */
#include "game/menu_screens/town_map/town_map.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeapSize = 0x20000;
constexpr u32 kSoundLeave = 1501;
constexpr u32 kSoundButton = 1508;
constexpr u32 kSoundFadeIn = 1679;
constexpr u32 kSoundFadeOut = 1680;
constexpr u32 kSoundViewBack = 1681;
constexpr u32 kTouchSamples = 4;
constexpr u8 kStepFrames = 3;
// The three frames add up to 16 pixels, one block.
constexpr s32 kStepPixels[kStepFrames] = { 6, 5, 5 };
constexpr u32 kBlinkFrames = 16;
constexpr u8 kButtonFrames[4] = { 1, 2, 1, 0 };
constexpr u32 kWipeSubOut = 2;
constexpr u32 kWipeSubIn = 5;
constexpr u32 kWipeMainOut = 16;
constexpr u32 kWipeMainIn = 17;
constexpr u32 kWipeSubScreenOut = 36;
constexpr u32 kWipeSubScreenIn = 37;
// The touch button {top, bottom, left, right}.
constexpr s32 kButton[4] = { 80, 136, 104, 152 };

// Only the pointer is kept, so the registered struct must stay alive for as long as a map runs.
const TownMapFieldAccess *sAccess = nullptr;
TownMap *sRunning = nullptr;

TownMap *MapOf(Process *process)
{
    return static_cast<TownMap *>(Process_GetData(process));
}

void LoadPlaceName(TownMap *map, u32 mapId, String *string)
{
    // Clearing first means that the name comes out empty when no access is registered.
    String_Clear(string);
    if (sAccess != nullptr && sAccess->loadPlaceName != nullptr) {
        sAccess->loadPlaceName(mapId, TOWN_MAP_HEAP, string);
    }
    (void)map;
}

// Markers.

u8 NormalPalette(const TownMapMarker &marker)
{
    // An unvisited marker gets 5; one with visited 1 and paletteBase 2 gets 1 + 2 + 5 = 8.
    return static_cast<u8>(marker.visited != 0 ? marker.visited + marker.row.paletteBase + 5 : 5);
}

void CreateMarkers(TownMap *map)
{
    for (u32 i = 0; i < TOWN_MAP_MARKER_COUNT; i++) {
        TownMapMarker &marker = map->markers[i];
        marker.row = *TownMapMarkers_GetRow(i);
        marker.visited = map->args->arrivals[i];
        marker.palette = NormalPalette(marker);
        marker.hidden = marker.visited == 0 && (marker.row.kind == 1 || marker.row.kind == 2);
    }
    map->highlighted = -1;
}

// The blink may have stopped on its other palette, so the normal one is put back before the marker
// is let go.
void ReleaseHighlight(TownMap *map)
{
    if (map->highlighted >= 0) {
        TownMapMarker &marker = map->markers[map->highlighted];
        marker.palette = NormalPalette(marker);
    }
    map->highlighted = -1;
}

bool Highlight(TownMap *map)
{
    const s32 row = TownMapMarkers_FindRow(static_cast<u32>(map->mapId), map->cursorX, map->cursorY);
    if (row < 0 || map->markers[row].visited == 0) {
        ReleaseHighlight(map);
        return false;
    }
    // The blink restarts only when nothing was highlighted; a move straight from one marker to
    // another keeps its phase.
    if (map->highlighted < 0) {
        map->blinkCounter = 0;
        map->blinkPhase = 0;
    } else if (map->markers[map->highlighted].row.kind >= 2) {
        TownMapMarker &marker = map->markers[map->highlighted];
        marker.palette = NormalPalette(marker);
    }
    map->highlighted = row;
    return true;
}

void BlinkMarker(TownMap *map)
{
    if (map->mode != 1 || map->highlighted < 0) {
        return;
    }
    TownMapMarker &marker = map->markers[map->highlighted];
    // The palette swaps every 16 frames, so a whole blink takes 32.
    marker.palette = map->blinkPhase == 0 ? static_cast<u8>(marker.row.paletteBase + 8) : NormalPalette(marker);
    if (++map->blinkCounter >= kBlinkFrames) {
        map->blinkCounter = 0;
        map->blinkPhase ^= 1;
    }
}

// The place under the cursor.

void UpdatePlace(TownMap *map)
{
    // Saved before the new lookup, because AdvanceStep compares the two at the end of a step to
    // see whether the cursor has changed maps.
    map->previousMapId = map->mapId;
    map->mapId = TownMapGrid_GetMapId(map->grid, map->cursorX, map->cursorY);
    map->block = TownMapBlockTable_Find(map->blocks, map->cursorX, map->cursorY, map->features);
}

void DrawNameLine(TownMap *map)
{
    String_Clear(map->name);
    if (map->block != nullptr) {
        LoadPlaceName(map, TownMap_NameMapId(static_cast<u32>(map->mapId), map->cursorX, map->cursorY), map->name);
    }
    TownMapDraw_NameLine(map);
}

// The map and block are copied because the cursor may have moved on by the time RedrawInfo draws
// them in V-blank.
void RequestInfo(TownMap *map)
{
    map->infoRequested = true;
    map->infoMapId = static_cast<u32>(map->mapId);
    map->infoBlock = map->block;
}

void RefreshPlace(TownMap *map)
{
    DrawNameLine(map);
    Highlight(map);
    if (map->infoView != 0) {
        RequestInfo(map);
    }
}

void ClearInfo(TownMap *map)
{
    map->info = TownMapInfo {};
}

// The drawn view goes with the next V-blank.
void RequestClearInfo(TownMap *map)
{
    ClearInfo(map);
    map->infoRequested = true;
    // A null block tells RedrawInfo to draw the empty view.
    map->infoBlock = nullptr;
}

void RedrawInfo(TownMap *map)
{
    if (!map->infoRequested) {
        return;
    }
    map->infoRequested = false;
    map->infoRedraws++;
    const TownMapBlock *block = map->infoBlock;
    if (block == nullptr) {
        ClearInfo(map);
        TownMapDraw_Info(map, nullptr);
        return;
    }
    const TownMapArgs *args = map->args;
    map->info.shown = true;
    map->info.mapId = map->infoMapId;
    map->info.textA = TownMapBlock_TextAllowed(block, args->conditions, TOWN_MAP_CONDITION_ROOM, 0);
    map->info.textB = TownMapBlock_TextAllowed(block, args->conditions, TOWN_MAP_CONDITION_ROOM, 1);
    // Only the low byte is the kind: 0x0103 gives 3.
    const u16 kind = block->signKind & 0xFF;
    // A kind past the sign frames would read past their tables.
    map->info.signKind = kind < TOWN_MAP_SIGN_KINDS ? kind : 0;
    map->info.signPicture = block->signPicture;
    // The name is looked up at the block's own position, not the cursor's, which may have moved
    // since the request.
    LoadPlaceName(map, TownMap_NameMapId(map->infoMapId, block->x, block->y), map->infoName);
    TownMapDraw_Info(map, block);
}

// The info is redrawn first, so that it is ready when TownMapDraw_VBlank runs in the same blank.
// Load installs this callback last and Unload removes it first, because it uses what the one makes
// and the other frees.
void VBlank(void *data)
{
    auto *map = static_cast<TownMap *>(data);
    RedrawInfo(map);
    TownMapSprites_Transfer(map);
    TownMapDraw_VBlank(map);
}

// The step of one block.

void AdvanceStep(TownMap *map)
{
    if ((map->directions & TOWN_MAP_DIR_RUNNING) == 0) {
        return;
    }
    // The cursor already stands on the target block, so the place and the name line change as the
    // step starts, not when the scroll arrives.
    if (map->stepFrames == 0) {
        UpdatePlace(map);
        DrawNameLine(map);
    }
    const s32 pixels = kStepPixels[map->stepFrames];
    if (map->directions & TOWN_MAP_DIR_RIGHT) {
        map->scrollX += pixels;
    }
    if (map->directions & TOWN_MAP_DIR_LEFT) {
        map->scrollX -= pixels;
    }
    if (map->directions & TOWN_MAP_DIR_DOWN) {
        map->scrollY += pixels;
    }
    if (map->directions & TOWN_MAP_DIR_UP) {
        map->scrollY -= pixels;
    }
    TownMapDraw_Scroll(map);
    if (++map->stepFrames < kStepFrames) {
        return;
    }
    // Going back to 0 keeps the index into kStepPixels below 3, and stepEnded tells Update that
    // the scroll has arrived.
    map->stepFrames = 0;
    map->directions = 0;
    map->stepEnded = 1;
    if (map->mapId != map->previousMapId) {
        ReleaseHighlight(map);
    }
}

// Touch and the view changes.

void StartViewChange(TownMap *map)
{
    map->viewChangeStep = 1;
    map->viewChangeCounter = 0;
    map->viewChangeToInfo = map->infoView == 0 ? 1 : 0;
    // From 2 upwards, touchState makes Input ignore the keys until EndViewChange.
    map->touchState = 3;
}

bool InButton(s32 x, s32 y)
{
    return y >= kButton[0] && y < kButton[1] && x >= kButton[2] && x < kButton[3];
}

bool HandleTouch(TownMap *map)
{
    const SystemInput *input = Input_GetState();
    if (input->touchHeld == 0) {
        if (map->touchState == 3) {
            map->touchState = 2;
        } else if (map->touchState == 1) {
            map->touchState = 0;
        }
        return false;
    }
    if (map->touchState != 0 || map->viewChangeStep != 0) {
        return false;
    }
    // In the info view a held stylus anywhere goes back to the map. In the map view it must be a
    // new touch, inside the rectangle and accepted by TownMapDraw_ButtonFaceAt.
    const bool counts = map->infoView != 0
        || (input->touchNew != 0 && InButton(input->touchX, input->touchY)
            && TownMapDraw_ButtonFaceAt(map, input->touchX, input->touchY));
    if (!counts) {
        return false;
    }
    StartViewChange(map);
    return true;
}

void EndViewChange(TownMap *map)
{
    map->viewChangeStep = 0;
    map->viewChangeCounter = 0;
    // 3 becomes 1, which ignores a stylus that is still down until it is lifted, so that one touch
    // does not switch the view twice. 2 becomes 0, ready for the next touch.
    map->touchState = static_cast<u8>(map->touchState >= 2 ? map->touchState - 2 : 0);
}

void StepToInfo(TownMap *map)
{
    switch (map->viewChangeStep) {
    case 1:
        Sound_PlayEffect(kSoundButton);
        map->viewChangeStep = 2;
        break;
    case 2:
        // Counts 1, 3, 5 and 7 halve to 0, 1, 2 and 3, which shows button frames 1, 2, 1 and 0.
        // The stage lasts nine calls, counts 0 to 8, before the wipe.
        if (map->viewChangeCounter == 1 || map->viewChangeCounter == 3 || map->viewChangeCounter == 5
            || map->viewChangeCounter == 7) {
            map->buttonFrame = kButtonFrames[map->viewChangeCounter / 2];
            TownMapDraw_Button(map, map->buttonFrame);
        }
        if (++map->viewChangeCounter > 8) {
            map->viewChangeStep = 3;
        }
        break;
    case 3:
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_ONLY, 0, kWipeSubOut, SCREEN_WIPE_BLACK, 8, 1, TOWN_MAP_HEAP);
        map->viewChangeStep = 4;
        break;
    case 4:
        if (ScreenWipe_IsDone()) {
            // The wipe has closed, so the views are swapped unseen. infoView must be set before
            // RefreshPlace, which asks for the info only when it is.
            map->infoView = 1;
            TownMapDraw_ShowInfoView(map);
            UpdatePlace(map);
            RefreshPlace(map);
            ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_ONLY, 0, kWipeSubIn, SCREEN_WIPE_BLACK, 8, 1, TOWN_MAP_HEAP);
            map->viewChangeStep = 5;
        }
        break;
    default:
        if (ScreenWipe_IsDone()) {
            EndViewChange(map);
        }
        break;
    }
}

void StepToMap(TownMap *map)
{
    switch (map->viewChangeStep) {
    case 1:
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_ONLY, 0, kWipeSubOut, SCREEN_WIPE_BLACK, 8, 1, TOWN_MAP_HEAP);
        Sound_PlayEffect(kSoundViewBack);
        map->viewChangeStep = 2;
        break;
    case 2:
        if (ScreenWipe_IsDone()) {
            map->buttonFrame = 0;
            TownMapDraw_ShowMapView(map);
            ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_ONLY, 0, kWipeSubIn, SCREEN_WIPE_BLACK, 8, 1, TOWN_MAP_HEAP);
            map->viewChangeStep = 3;
        }
        break;
    default:
        if (ScreenWipe_IsDone()) {
            map->infoView = 0;
            ClearInfo(map);
            EndViewChange(map);
        }
        break;
    }
}

void RunViewChange(TownMap *map)
{
    if (map->viewChangeStep == 0) {
        return;
    }
    // The direction was fixed at the start because StepToInfo sets infoView before its last stage;
    // testing infoView here would switch to StepToMap half way.
    if (map->viewChangeToInfo != 0) {
        StepToInfo(map);
    } else {
        StepToMap(map);
    }
}

// Keys.

void HandleKeys(TownMap *map)
{
    const u32 held = Input_HeldKeys();
    const u32 directions = held & (INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT);
    // No new step starts while one is running. The cursor moves a whole block at once and the
    // scroll catches up over three frames. Two keys together make a diagonal step. At an edge the
    // cursor stays put, yet the step still takes its three frames without scrolling that way.
    if ((map->directions & TOWN_MAP_DIR_RUNNING) == 0) {
        if (map->mode != 2 && HandleTouch(map)) {
            return;
        }
        if (directions != 0) {
            u8 step = TOWN_MAP_DIR_RUNNING;
            if ((held & INPUT_KEY_UP) && map->cursorY > TOWN_MAP_CURSOR_MIN_Y) {
                map->cursorY--;
                step |= TOWN_MAP_DIR_UP;
            }
            if ((held & INPUT_KEY_DOWN) && map->cursorY < TOWN_MAP_CURSOR_MAX_Y) {
                map->cursorY++;
                step |= TOWN_MAP_DIR_DOWN;
            }
            if ((held & INPUT_KEY_RIGHT) && map->cursorX < TOWN_MAP_CURSOR_MAX_X) {
                map->cursorX++;
                step |= TOWN_MAP_DIR_RIGHT;
            }
            if ((held & INPUT_KEY_LEFT) && map->cursorX > TOWN_MAP_CURSOR_MIN_X) {
                map->cursorX--;
                step |= TOWN_MAP_DIR_LEFT;
            }
            map->directions = step;
            map->stepFrames = 0;
            // If stepEnded is still set, the last step ended without a refresh, so the direction
            // is being held: the first step counts 0, the next 1.
            map->holdCount = static_cast<u8>(map->stepEnded != 0 ? map->holdCount + 1 : 0);
            // The end of this step, not the last one's, is what the update waits for.
            map->stepEnded = 0;
            map->releaseMark = 1;
        }
    }
    // Tested while a step runs too, so a key let go in mid-step is remembered.
    if (directions == 0 && map->releaseMark == 1) {
        map->releaseMark = 2;
    }
}

// Only a visited marker on a known block will do. The answer goes into args, where whoever started
// the process can read it, and a refused place leaves it untouched.
bool ChooseDestination(TownMap *map)
{
    if (map->block == nullptr) {
        return false;
    }
    const s32 row = TownMapMarkers_FindRow(static_cast<u32>(map->mapId), map->cursorX, map->cursorY);
    if (row < 0 || map->markers[row].visited == 0) {
        return false;
    }
    map->args->flyChosen = 1;
    map->args->flyBlockX = map->cursorX;
    map->args->flyBlockZ = map->cursorY;
    map->args->flyMap = static_cast<u16>(map->mapId);
    return true;
}

// 1 when the application leaves.
s32 Input(TownMap *map)
{
    const u32 pressed = Input_NewKeys();
    // Leaving also waits for a view change to end, so its wipe and the fade out do not overlap.
    if (map->mode != 2 && map->touchState >= 2) {
        return 0;
    }
    if (map->mode == 1 && (pressed & INPUT_KEY_A)) {
        // On a place that can't be chosen, A does nothing, and the direction keys are skipped for
        // this frame as well.
        if (!ChooseDestination(map)) {
            return 0;
        }
        Sound_PlayEffect(kSoundLeave);
        return 1;
    }
    if (pressed & INPUT_KEY_B) {
        Sound_PlayEffect(kSoundLeave);
        return 1;
    }
    HandleKeys(map);
    return 0;
}

void Update(TownMap *map)
{
    if (map->stepEnded != 0) {
        // The highlight and the info wait until the step has ended and the keys are up, so a held
        // direction crosses blocks with only the name line changing.
        if (map->releaseMark == 2) {
            RefreshPlace(map);
            map->stepEnded = 0;
            map->holdCount = 0;
            map->releaseMark = 0;
        } else if (map->infoView != 0 && map->holdCount == 1) {
            RequestClearInfo(map);
        }
    }
    AdvanceStep(map);
}

void EveryFrame(TownMap *map)
{
    BlinkMarker(map);
    if (map->trailTask) {
        TownMapRecent_Blink(&map->trail);
    }
    RunViewChange(map);
    TownMapSprites_Update(map);
}

// Fades.

void StartFadeIn(const TownMap *map)
{
    // Mode 2 leaves the sub screen alone. The other modes open the main screen and then the sub
    // screen, and StartFadeOut closes them in the reverse order.
    if (map->mode == 2) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, kWipeMainIn, 0, SCREEN_WIPE_BLACK, 6, 1, TOWN_MAP_HEAP);
    } else {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, kWipeMainIn, kWipeSubScreenIn, SCREEN_WIPE_BLACK, 6, 1,
            TOWN_MAP_HEAP);
    }
    TownMapDraw_FadedIn(map);
    Sound_PlayEffect(kSoundFadeIn);
}

void StartFadeOut(const TownMap *map)
{
    if (map->mode == 2) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, kWipeMainOut, 0, SCREEN_WIPE_BLACK, 6, 1, TOWN_MAP_HEAP);
    } else {
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, kWipeMainOut, kWipeSubScreenOut, SCREEN_WIPE_BLACK, 6, 1,
            TOWN_MAP_HEAP);
    }
    Sound_PlayEffect(kSoundFadeOut);
}

// Loading and building.

bool Load(TownMap *map)
{
    // Does one stage a call. The callbacks already installed go first, and this map's V-blank
    // callback comes last, once the strings, tables and graphics it uses are made.
    switch (map->loadStep) {
    case 0: {
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        const TownMapArgs *args = map->args;
        // Only 0 on both axes takes the default block. Otherwise a position of 700 falls in block
        // 700 / 32 = 21.
        if (args->playerX == 0 && args->playerZ == 0) {
            map->playerX = TOWN_MAP_DEFAULT_X;
            map->playerY = TOWN_MAP_DEFAULT_Y;
        } else {
            map->playerX = args->playerX / 32;
            map->playerY = args->playerZ / 32;
        }
        if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
            map->placeNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES,
                TOWN_MAP_PLACE_NAME_BANK, TOWN_MAP_HEAP);
            map->texts
                = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, TOWN_MAP_TEXT_BANK, TOWN_MAP_HEAP);
        }
        map->name = String_New(TOWN_MAP_NAME_LENGTH, TOWN_MAP_HEAP);
        map->infoName = String_New(TOWN_MAP_NAME_LENGTH, TOWN_MAP_HEAP);
        if (sAccess != nullptr && sAccess->loadGrid != nullptr) {
            map->grid = sAccess->loadGrid(TOWN_MAP_HEAP);
        }
        map->blocks = TownMapBlockTable_Load(TOWN_MAP_BLOCK_FILE, TOWN_MAP_HEAP);
        map->loadStep = 1;
        return false;
    }
    case 1:
        TownMapDraw_Setup(map);
        TouchScreen_ResetSampling();
        map->touchSampling = TouchScreen_StartSampling(kTouchSamples) == TOUCH_SAMPLING_DONE;
        TownMapSprites_Init(map);
        map->loadStep = 2;
        return false;
    default:
        VBlank_SetCallback(VBlank, map);
        map->loadStep = 0;
        return true;
    }
}

void NewView(TownMap *map)
{
    map->cursorX = map->playerX;
    map->cursorY = map->playerY;
    map->mapId = -1;
    TownMap_ScrollForBlock(map->cursorX, map->cursorY, &map->scrollX, &map->scrollY);
    TownMapDraw_AddWindows(map);
    if (map->mode != 2) {
        TownMapRecent_Build(&map->trail, map->args->trail, TOWN_MAP_TRAIL_LENGTH, map->playerX, map->playerY);
        map->trailTask = map->trail.count != 0;
    }
}

// The order matters: RefreshPlace needs the markers for the highlight, and the map id and block
// that UpdatePlace finds.
void BuildView(TownMap *map)
{
    TownMapDraw_BuildMaps(map);
    CreateMarkers(map);
    TownMapSprites_Build(map);
    UpdatePlace(map);
    RefreshPlace(map);
}

// Runs from Main's end step and again from Exit, which also covers a process stopped early.
// Pointers and touchSampling are therefore cleared along the way, while the sprite and drawing
// calls must accept being repeated. The callbacks are removed first because the V-blank one reads
// what is freed below.
void Unload(TownMap *map)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    if (map->touchSampling) {
        TouchScreen_StopSampling();
        map->touchSampling = false;
    }
    TownMapSprites_Free(map);
    TownMapDraw_Teardown(map);
    if (map->grid != nullptr && sAccess != nullptr && sAccess->freeGrid != nullptr) {
        sAccess->freeGrid(map->grid);
    }
    map->grid = nullptr;
    TownMapBlockTable_Free(map->blocks);
    map->blocks = nullptr;
    map->block = nullptr;
    map->infoBlock = nullptr;
    for (MessageLoader **loader : { &map->placeNames, &map->texts }) {
        if (*loader != nullptr) {
            MessageLoader_Free(*loader);
            *loader = nullptr;
        }
    }
    for (String **string : { &map->name, &map->infoName }) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
}

s32 Init(Process *process, u32 *)
{
    auto *args = static_cast<TownMapArgs *>(Process_GetArgs(process));
    // Without arguments or room the application ends at once.
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, TOWN_MAP_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *map = static_cast<TownMap *>(Process_AllocData(process, sizeof(TownMap), TOWN_MAP_HEAP));
    if (map == nullptr) {
        // With no process data Exit returns early and would not destroy the heap, so it has to go
        // here.
        Heap_Destroy(TOWN_MAP_HEAP);
        return 1;
    }
    std::memset(map, 0, sizeof *map);
    map->args = args;
    map->mode = args->mode > 2 ? 0 : args->mode;
    map->features = args->unlockMask;
    map->highlighted = -1;
    sRunning = map;
    Sound_SetSceneAndPlayBgm(TOWN_MAP_SOUND_SCENE, 0, 0);
    return 1;
}

s32 Main(Process *process, u32 *)
{
    TownMap *map = MapOf(process);
    if (map == nullptr) {
        return 1;
    }
    switch (map->step) {
    case TOWN_MAP_STEP_LOAD:
        if (Load(map)) {
            NewView(map);
            map->step = TOWN_MAP_STEP_BUILD;
        }
        break;
    case TOWN_MAP_STEP_BUILD:
        BuildView(map);
        StartFadeIn(map);
        map->step = TOWN_MAP_STEP_FADE_IN;
        break;
    case TOWN_MAP_STEP_FADE_IN:
        if (ScreenWipe_IsDone()) {
            map->step = TOWN_MAP_STEP_INPUT;
        }
        EveryFrame(map);
        break;
    case TOWN_MAP_STEP_INPUT:
        if (Input(map) == 1) {
            StartFadeOut(map);
            map->step = TOWN_MAP_STEP_FADE_OUT;
        } else {
            Update(map);
        }
        EveryFrame(map);
        break;
    case TOWN_MAP_STEP_FADE_OUT:
        if (ScreenWipe_IsDone()) {
            TownMapDraw_FadedOut();
            map->step = TOWN_MAP_STEP_END;
        } else {
            // A step that was under way when the player left keeps scrolling to its block during
            // the fade.
            Update(map);
        }
        EveryFrame(map);
        break;
    case TOWN_MAP_STEP_END:
        Unload(map);
        map->step = TOWN_MAP_STEP_DONE;
        break;
    case TOWN_MAP_STEP_DONE:
        return 1;
    default:
        break;
    }
    return 0;
}

// No data means that Init gave up and nothing is left to free. Otherwise sRunning is cleared
// before the map it points to goes, and the map goes before the heap it lies in.
s32 Exit(Process *process, u32 *)
{
    TownMap *map = MapOf(process);
    if (map == nullptr) {
        return 1;
    }
    Unload(map);
    if (sRunning == map) {
        sRunning = nullptr;
    }
    Process_FreeData(process);
    Heap_Destroy(TOWN_MAP_HEAP);
    return 1;
}

} // namespace

void TownMap_RegisterFieldAccess(const TownMapFieldAccess *access)
{
    sAccess = access;
}

// Null before Init succeeds and after Exit; callers must not keep the pointer beyond that.
const TownMap *TownMap_GetRunning()
{
    return sRunning;
}

const ProcessTemplate TownMap_ProcessTemplate { Init, Main, Exit, -1 };
