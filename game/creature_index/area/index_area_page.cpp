// The area map page: the region with the current species' areas and
// markers for the chosen time, the plate when there is nothing, the time's
// label and the picture at the left.
#include "game/creature_index/index_app.h"
#include "game/creature_index/area/index_area.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_text.h"
#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

enum Member : u32 {
    kBackgroundChars = 33,
    kMapScreen = 64,
    kArtA = 30,
    kArtB = 31,
    kMarkerChars = 108,
    kMarkerCells = 106,
    kMarkerAnims = 107,
    kPlateChars = 93,
    kPlatePalette = 14,
    kPlateCells = 91,
    kPlateAnims = 92,
};

constexpr s32 kMarkerCharsId = 6108, kMarkerCellsId = 6106, kMarkerAnimsId = 6107;
constexpr s32 kPlateCharsId = 6093, kPlatePaletteId = 6014, kPlateCellsId = 6091, kPlateAnimsId = 6092;
constexpr u32 kPlateAnimation = 2;
constexpr u32 kNoAreaText = 35;
constexpr u32 kFirstTimeLabel = 36;
constexpr u32 kWindowPalette = 8;
constexpr s32 kPictureX = 40;
constexpr s32 kPictureY = 120;
constexpr s32 kMapX = 89;
constexpr s32 kMapY = 30;
constexpr s32 kCell = 5;
constexpr u32 kBackdrop = 0x20;
constexpr u32 kAllBg = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
constexpr s32 kGridCells = INDEX_AREA_GRID_SIZE * INDEX_AREA_GRID_SIZE;

// The overlay screens of the unlock flags, in the order they are drawn.
struct Overlay {
    u32 unlock;
    u32 member;
    u8 x;
    u8 y;
};
constexpr Overlay kOverlays[] = { { 1, 65, 13, 8 }, { 3, 66, 28, 7 }, { 0, 67, 11, 8 }, { 2, 68, 25, 16 } };

IndexAreaState *StateOf(const IndexModule *module)
{
    return module != nullptr ? static_cast<IndexAreaState *>(module->logicData) : nullptr;
}

IndexAreaTransition *TransitionOf(const IndexModule *module)
{
    return module != nullptr ? static_cast<IndexAreaTransition *>(module->displayData) : nullptr;
}

u32 CurrentSpecies(const IndexShared *shared)
{
    const s32 species = IndexShared_GetCurrentSpecies(shared);
    return species > 0 ? static_cast<u32>(species) : 0;
}

void LoadLists(IndexAreaLists *lists, const IndexAreaState *state, u32 heapId)
{
    u32 kinds[4];
    IndexAreaPage_ListKinds(state->time, IndexShared_IsNationalEnabled(state->shared), kinds);
    const u32 species = CurrentSpecies(state->shared);
    IndexArea_LoadList(&lists->markersByTime, species, kinds[0], heapId);
    IndexArea_LoadList(&lists->areasByTime, species, kinds[1], heapId);
    IndexArea_LoadList(&lists->markers, species, kinds[2], heapId);
    IndexArea_LoadList(&lists->areas, species, kinds[3], heapId);
    lists->loadedTime = state->time;
}

void FreeLists(IndexAreaLists *lists)
{
    IndexArea_FreeList(&lists->markersByTime);
    IndexArea_FreeList(&lists->areasByTime);
    IndexArea_FreeList(&lists->markers);
    IndexArea_FreeList(&lists->areas);
}

s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexAreaState *>(data);
    auto *lists = IndexModule_New<IndexAreaLists>(static_cast<u32>(context->heapId));
    if (lists == nullptr) {
        return 1;
    }
    context->work = lists;
    state->time = IndexAreaPage_TimeOfDay(state->shared->timeOfDay);
    lists->hiddenCount = IndexAreaPage_HiddenAreas(state->shared->areaUnlocks, lists->hidden);
    LoadLists(lists, state, static_cast<u32>(context->heapId));
    return 1;
}

s32 LogicMain(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexAreaState *>(data);
    auto *lists = static_cast<IndexAreaLists *>(context->work);
    if (context->endRequested != 0) {
        return 1;
    }
    if (context->switchBusy != 0 || lists == nullptr) {
        return 0;
    }
    if (state->time != lists->loadedTime) {
        FreeLists(lists);
        LoadLists(lists, state, static_cast<u32>(context->heapId));
    }
    return 0;
}

s32 LogicExit(IndexLogicContext *context, void *)
{
    auto *lists = static_cast<IndexAreaLists *>(context->work);
    if (lists != nullptr) {
        FreeLists(lists);
        Heap_Free(lists);
        context->work = nullptr;
    }
    return 1;
}

// ---- display ----

struct Page {
    IndexDrawing *drawing;
    IndexAreaTransition *transition;
    IndexAreaState *state;
    IndexAreaView *view;
    const IndexAreaLists *lists;
    s32 tabFade;
    u32 heapId;
};

Page PageOf(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p {};
    p.transition = static_cast<IndexAreaTransition *>(display);
    p.drawing = p.transition != nullptr ? p.transition->drawing : nullptr;
    p.state = static_cast<IndexAreaState *>(logic);
    p.view = static_cast<IndexAreaView *>(context->work);
    p.lists = static_cast<const IndexAreaLists *>(logicContext->work);
    p.tabFade = IndexTabController_GetTabFade(p.state->controller);
    p.heapId = static_cast<u32>(context->heapId);
    return p;
}

IndexBrightnessFade *Ramp(const Page &p)
{
    return &p.drawing->fades[0];
}

void ShowMarkers(const Page &p, u8 show)
{
    for (s32 i = 0; i < p.view->markersInUse; i++) {
        if (p.view->markers[i] != nullptr) {
            SpriteHandle_SetDrawFlag(p.view->markers[i], show);
        }
    }
}

void SetTextObjMode(const Page &p, s32 mode)
{
    if (p.view->plate != nullptr) {
        SpriteHandle_SetObjMode(p.view->plate, mode);
    }
    for (IndexTextSlot *slot : { p.view->plateText, p.view->timeLabels[0], p.view->timeLabels[1],
             p.view->timeLabels[2] }) {
        if (slot != nullptr) {
            TextSprite_SetObjMode(slot->sprite, mode);
        }
    }
}

void ShowTimeLabel(const Page &p, s32 time)
{
    for (s32 t = 0; t < INDEX_AREA_TIMES; t++) {
        if (p.view->timeLabels[t] != nullptr) {
            TextSprite_SetDrawFlag(p.view->timeLabels[t]->sprite, t == time ? 1 : 0);
        }
    }
}

void ShowPlate(const Page &p, u8 show)
{
    if (p.view->plate != nullptr) {
        SpriteHandle_SetDrawFlag(p.view->plate, show);
    }
    if (p.view->plateText != nullptr) {
        TextSprite_SetDrawFlag(p.view->plateText->sprite, show);
    }
}

// The markers not to place from list C: the hidden areas and list A's.
u32 *MarkerExclusions(const IndexAreaLists *lists, s32 *count, u32 heapId)
{
    const s32 fromA = lists->markersByTime.count > 1 ? lists->markersByTime.count - 1 : 0;
    *count = 0;
    auto *ids = static_cast<u32 *>(Heap_AllocFromHead(heapId, static_cast<u32>(lists->hiddenCount + fromA + 1) * 4));
    if (ids == nullptr) {
        return nullptr;
    }
    for (s32 i = 0; i < lists->hiddenCount; i++) {
        ids[(*count)++] = lists->hidden[i];
    }
    for (s32 i = 0; i < fromA; i++) {
        ids[(*count)++] = lists->markersByTime.ids[i];
    }
    return ids;
}

void BuildMap(const Page &p)
{
    IndexAreaView *view = p.view;
    const IndexAreaLists *lists = p.lists;
    std::memset(view->gridA, 0, sizeof(view->gridA));
    std::memset(view->gridB, 0, sizeof(view->gridB));
    ShowMarkers(p, 0);
    view->markersInUse = 0;
    view->countMarkersA = view->countAreasA = view->countMarkersC = view->countAreasB = 0;
    if (lists != nullptr) {
        view->countAreasA = IndexArea_AddShapes(view->gridA, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE,
            view->shapeTable, view->shapeCount, &lists->areasByTime, nullptr, 0);
        const s32 fromB = lists->areasByTime.count > 1 ? lists->areasByTime.count - 1 : 0;
        view->countAreasB = IndexArea_AddShapes(view->gridB, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE,
            view->shapeTable, view->shapeCount, &lists->areas, lists->areasByTime.ids, fromB);
    }
    IndexArea_Outline(view->gridA, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE);
    IndexArea_Outline(view->gridB, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE);
    if (lists != nullptr) {
        const bool high = CurrentSpecies(p.state->shared) == 349;
        const s32 base = high ? 14 : 32;
        s32 next = IndexArea_PlaceMarkers(view->markers, 0, static_cast<s32>(INDEX_AREA_MARKER_COUNT), 92, base, kCell,
            kCell, view->markerTable, view->markerCount, &lists->markersByTime, 2, high ? 4 : 0, lists->hidden,
            lists->hiddenCount, &view->countMarkersA);
        s32 excludeCount = 0;
        u32 *exclude = MarkerExclusions(lists, &excludeCount, p.heapId);
        next = IndexArea_PlaceMarkers(view->markers, next, static_cast<s32>(INDEX_AREA_MARKER_COUNT), 92, base, kCell,
            kCell, view->markerTable, view->markerCount, &lists->markers, 3, high ? 5 : 1, exclude, excludeCount,
            &view->countMarkersC);
        if (exclude != nullptr) {
            Heap_Free(exclude);
        }
        view->markersInUse = next;
    }
    Window *window = &p.drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        if (view->artB != nullptr) {
            IndexArea_DrawGrid(window, view->artB->data, view->artB->width * 8u, view->artB->height * 8u, kCell,
                view->gridB, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE, kMapX, kMapY);
        }
        if (view->artA != nullptr) {
            IndexArea_DrawGrid(window, view->artA->data, view->artA->width * 8u, view->artA->height * 8u, kCell,
                view->gridA, INDEX_AREA_GRID_SIZE, INDEX_AREA_GRID_SIZE, kMapX, kMapY);
        }
        Window_PutAndCopy(window);
    }
    const bool nothing = view->countMarkersA == 0 && view->countAreasA == 0 && view->countMarkersC == 0
        && view->countAreasB == 0;
    ShowPlate(p, nothing ? 1 : 0);
}

// Character data a window can take pixels from: the whole sheet within the
// file, 4 bits a pixel.
CharacterData *UsableArt(void *file, CharacterData *data)
{
    if (file == nullptr || data == nullptr || data->data == nullptr) {
        return nullptr;
    }
    const u32 bytes = data->width * 8u * data->height * 8u / 2;
    return bytes > 0 && data->size >= bytes ? data : nullptr;
}

// Whether a member is compressed is read from its first byte.
int Compressed(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

void LoadArt(const Page &p)
{
    IndexAreaView *view = p.view;
    ArchiveHandle *archive = IndexDrawing_GetArchive(p.drawing);
    if (archive == nullptr) {
        return;
    }
    if (IndexDrawing_HasMember(p.drawing, kArtA)) {
        view->artFileA = Graphics_GetCharDataFromOpenArchive(archive, kArtA, Compressed(archive, kArtA), &view->artA,
            p.heapId);
        view->artA = UsableArt(view->artFileA, view->artA);
    }
    if (IndexDrawing_HasMember(p.drawing, kArtB)) {
        view->artFileB = Graphics_GetCharDataFromOpenArchive(archive, kArtB, Compressed(archive, kArtB), &view->artB,
            p.heapId);
        view->artB = UsableArt(view->artFileB, view->artB);
    }
}

IndexTextSlot *AddText(const Page &p, u32 entry, u32 width, SpriteHandle *parent, bool centredOnParent, s32 y)
{
    IndexDrawing *drawing = p.drawing;
    if (drawing->textSprites == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, width, 2);
    if (!IndexTextSprites_HasWindow(&window)) {
        return nullptr;
    }
    const s32 w = static_cast<s32>(IndexTextSprites_PrintMessage(drawing->textSprites, &window, INDEX_TEXT_BANK,
        entry, 0, 0));
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites,
        p.view->plateLoaded != 0 ? kPlatePaletteId : INDEX_LABEL_RESOURCE_ID);
    t.parent = parent;
    t.x = centredOnParent ? -(w / 2) : (72 - w) / 2 + 8;
    t.y = y;
    // Above the plate it sits on.
    t.listPriority = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.heapId = static_cast<s32>(p.heapId);
    IndexTextSlot *slot = IndexTextSprites_Add(&t);
    IndexTextSprites_FreeWindow(&window);
    if (slot != nullptr) {
        TextSprite_SetPaletteOffsetFromBase(slot->sprite, 2);
    }
    return slot;
}

void BuildPage(const Page &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexAreaView *view = p.view;
    const IndexShared *shared = p.state->shared;
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, p.heapId);
        IndexDrawing_PutTilemap(drawing, kMapScreen, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, p.heapId);
        for (const Overlay &overlay : kOverlays) {
            if (shared->areaUnlocks[overlay.unlock] == 1) {
                IndexDrawing_PutTilemap(drawing, overlay.member, INDEX_LAYER_MAIN_BACKGROUND, overlay.x, overlay.y,
                    p.heapId);
            }
        }
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
    }
    Window *window = &drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        Window_SetPalette(window, kWindowPalette);
    }
    LoadArt(p);
    view->markersLoaded = IndexDrawing_LoadSpriteSet(drawing, kMarkerChars, kMarkerCharsId, -1, -1, 0, kMarkerCells,
                              kMarkerCellsId, kMarkerAnims, kMarkerAnimsId, SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    view->plateLoaded = IndexDrawing_LoadSpriteSet(drawing, kPlateChars, kPlateCharsId, kPlatePalette,
                            kPlatePaletteId, 5, kPlateCells, kPlateCellsId, kPlateAnims, kPlateAnimsId,
                            SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    if (view->plateLoaded != 0) {
        view->plate = IndexDrawing_AddSprite(drawing, kPlateCharsId, kPlatePaletteId, kPlateCellsId, kPlateAnimsId,
            160, 96, kPlateAnimation, 31, SPRITE_SCREEN_MAIN, 0);
    }
    if (view->markersLoaded != 0 && view->plateLoaded != 0) {
        for (SpriteHandle *&marker : view->markers) {
            marker = IndexDrawing_AddSprite(drawing, kMarkerCharsId, kPlatePaletteId, kMarkerCellsId,
                kMarkerAnimsId, 0, 0, 0, 31, SPRITE_SCREEN_MAIN, 0);
            if (marker != nullptr) {
                SpriteHandle_SetDrawFlag(marker, 0);
                SpriteHandle_SetObjMode(marker, 1);
            }
        }
    }
    if (view->plate != nullptr) {
        view->plateText = AddText(p, kNoAreaText, 16, view->plate, true, -8);
    }
    for (s32 t = 0; t < INDEX_AREA_TIMES; t++) {
        view->timeLabels[t] = AddText(p, kFirstTimeLabel + static_cast<u32>(t), 9, nullptr, false, 32);
    }
    ShowTimeLabel(p, view->shownTime);
    const u32 species = CurrentSpecies(shared);
    if (species > 0) {
        IndexDrawing_ShowFirstForm(drawing, shared, species, 2, kPictureX, kPictureY);
        IndexDrawing_ShowCreatureSlot(drawing, 0, 1);
    }
    BuildMap(p);
}

void BlinkReset(const Page &p)
{
    p.view->blinkCounter = 0;
    p.view->blinkPhase = 0;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
    ShowMarkers(p, 0);
}

void StartTransition(const Page &p, bool entering)
{
    SetTextObjMode(p, 1);
    const bool list = p.transition->listReturn == 1;
    const s32 steps = list ? p.transition->steps : 1;
    IndexDrawing_StartTabFade(p.drawing, 0, p.tabFade == 1, steps, entering,
        DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3 | kBackdrop, kAllBg | kBackdrop);
    if (!entering && list) {
        IndexLinearMove_Init(&p.view->picture, kPictureX, p.transition->returnX, kPictureY, p.transition->returnY,
            p.transition->steps);
    }
}

bool StepTransition(const Page &p, bool entering)
{
    const bool list = p.transition->listReturn == 1;
    bool done = IndexDrawing_StepTabFade(p.drawing, 0, p.tabFade == 1);
    if (!list) {
        IndexDrawing_SyncCreatureFade(p.drawing, 0, Ramp(p));
    }
    if (!entering && list) {
        const bool moved = IndexLinearMove_Step(&p.view->picture) == 1;
        IndexDrawing_SetCreaturePosition(p.drawing, 0, p.view->picture.x, p.view->picture.y);
        done = done && moved;
    }
    return done;
}

s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    if (p.drawing == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0: {
        auto *view = IndexModule_New<IndexAreaView>(p.heapId);
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        view->shownTime = p.state->time;
        view->markerTable = IndexArea_LoadMarkers(p.heapId, &view->markerCount);
        view->shapeTable = IndexArea_LoadShapes(p.heapId, &view->shapeCount);
        context->subState = 1;
        return 0;
    }
    case 1:
        if (p.view == nullptr) {
            return 1;
        }
        BuildPage(p);
        BlinkReset(p);
        StartTransition(p, true);
        context->subState = 2;
        return 0;
    case 2:
        if (p.view == nullptr) {
            return 1;
        }
        if (StepTransition(p, true)) {
            SetTextObjMode(p, 0);
            context->subState = 3;
        }
        return 0;
    default:
        if (p.view != nullptr) {
            GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, DISPLAY_LAYER_BG3,
                0, 16);
            Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
            ShowMarkers(p, 0);
        }
        return 1;
    }
}

s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    IndexAreaView *view = p.view;
    if (view == nullptr) {
        return 0;
    }
    if (view->blinkCounter > 31) {
        view->blinkCounter = 0;
        if (view->blinkPhase == 1) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
            view->blinkPhase = 0;
        } else {
            ShowMarkers(p, 1);
            view->blinkPhase = 1;
        }
    }
    const s32 n = view->blinkCounter > 15 ? 32 - view->blinkCounter : view->blinkCounter;
    DisplayRegisters.main.blend.bldalpha = static_cast<u16>(n | 16 << 8);
    view->blinkCounter++;
    if (view->blinkCounter == 32) {
        if (view->blinkPhase == 0) {
            Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
        } else {
            ShowMarkers(p, 0);
        }
    }
    if (p.lists != nullptr && p.lists->loadedTime != view->shownTime) {
        BuildMap(p);
        // A rebuilt map shows in the phase running.
        if (view->blinkPhase == 1 && view->blinkCounter < 32) {
            ShowMarkers(p, 1);
        }
        ShowTimeLabel(p, p.lists->loadedTime);
        view->shownTime = p.lists->loadedTime;
    }
    return 0;
}

s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    IndexAreaView *view = p.view;
    if (view == nullptr || p.drawing == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        BlinkReset(p);
        StartTransition(p, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepTransition(p, false)) {
            context->subState = 2;
        }
        return 0;
    case 2: {
        std::memset(view->gridA, 0, sizeof(view->gridA));
        std::memset(view->gridB, 0, sizeof(view->gridB));
        ShowMarkers(p, 0);
        Window *window = &p.drawing->textWindow;
        if (Window_IsInUse(window)) {
            Window_FillColor(window, 0);
            Window_SetPalette(window, 0);
            Window_ScheduleCopyToVram(window);
        }
        if (p.drawing->layers != nullptr) {
            Bg_ClearTilemap(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
            Bg_ScheduleTilemapCopy(p.drawing->layers, INDEX_LAYER_MAIN_TEXT);
        }
        for (void **file : { &view->artFileA, &view->artFileB }) {
            if (*file != nullptr) {
                Heap_Free(*file);
                *file = nullptr;
            }
        }
        view->artA = view->artB = nullptr;
        for (IndexTextSlot **slot : { &view->plateText, &view->timeLabels[0], &view->timeLabels[1],
                 &view->timeLabels[2] }) {
            if (*slot != nullptr) {
                IndexTextSprites_Remove(p.drawing->textSprites, *slot);
                *slot = nullptr;
            }
        }
        for (SpriteHandle *&marker : view->markers) {
            if (marker != nullptr) {
                SpriteHandle_Delete(marker);
                marker = nullptr;
            }
        }
        if (view->plate != nullptr) {
            SpriteHandle_Delete(view->plate);
            view->plate = nullptr;
        }
        if (view->markersLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kMarkerCharsId, -1, kMarkerCellsId, kMarkerAnimsId);
        }
        if (view->plateLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kPlateCharsId, kPlatePaletteId, kPlateCellsId, kPlateAnimsId);
        }
        // Between tabs the next page shows the picture anew, undarkened.
        if (p.transition->listReturn != 1) {
            if (CreatureSprite *picture = IndexDrawing_GetCreature(p.drawing, 0)) {
                CreatureSprite_StopFade(picture);
            }
            IndexDrawing_ShowCreatureSlot(p.drawing, 0, 0);
        }
        context->subState = 3;
        return 0;
    }
    default:
        Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
        if (view->markerTable != nullptr) {
            Heap_Free(view->markerTable);
        }
        if (view->shapeTable != nullptr) {
            Heap_Free(view->shapeTable);
        }
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

} // namespace

s32 IndexAreaPage_TimeOfDay(s32 timeOfDay)
{
    if (timeOfDay <= 0) {
        return 0;
    }
    return timeOfDay <= 2 ? 1 : 2;
}

s32 IndexAreaPage_HiddenAreas(const s32 unlocks[4], u32 *out)
{
    // Only unlock 2 hides an area (area 10) while it is off.
    s32 n = 0;
    if (unlocks != nullptr && unlocks[2] == 0 && out != nullptr) {
        out[n++] = 10;
    }
    return n;
}

void IndexAreaPage_ListKinds(s32 time, bool national, u32 kinds[4])
{
    const u32 t = time < 0 ? 0 : time > 2 ? 2 : static_cast<u32>(time);
    kinds[0] = t;
    kinds[1] = 5 + t;
    kinds[2] = national ? 4 : 3;
    kinds[3] = national ? 9 : 8;
}

void IndexAreaPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    if (!IndexModule_AllocData(module, heapId, sizeof(IndexAreaState), sizeof(IndexAreaTransition))) {
        return;
    }
    auto *state = static_cast<IndexAreaState *>(module->logicData);
    auto *transition = static_cast<IndexAreaTransition *>(module->displayData);
    state->shared = IndexApp_GetShared(app);
    state->controller = IndexApp_GetLogicModule(app, 5);
    transition->drawing = IndexApp_GetDrawing(app);
    transition->steps = 1;
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

void IndexAreaPage_Delete(IndexModule *module)
{
    IndexModule_FreeData(module);
}

s32 IndexAreaPage_GetTime(const IndexModule *module)
{
    const IndexAreaState *state = StateOf(module);
    return state != nullptr ? state->time : 0;
}

void IndexAreaPage_SetTime(IndexModule *module, s32 time)
{
    IndexAreaState *state = StateOf(module);
    if (state == nullptr) {
        return;
    }
    if (time < 0 || time > 2) {
        Debug_AssertFailed();
        time = time < 0 ? 0 : 2;
    }
    state->time = time;
}

void IndexAreaPage_SetReturnPosition(IndexModule *module, s32 x, s32 y)
{
    if (IndexAreaTransition *t = TransitionOf(module)) {
        t->returnX = x;
        t->returnY = y;
    }
}

void IndexAreaPage_SetListReturn(IndexModule *module, s32 flag)
{
    if (IndexAreaTransition *t = TransitionOf(module)) {
        t->listReturn = flag;
    }
}

void IndexAreaPage_SetReturnSteps(IndexModule *module, s32 steps)
{
    if (IndexAreaTransition *t = TransitionOf(module)) {
        t->steps = steps;
    }
}
