// The cry page: the picture, the cry's waveform scrolling left four pixels
// a frame and the nine-band meter, while the music waits paused.
#include "game/creature_index/index_app.h"
#include "game/creature_index/cry/index_cry.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kBackgroundChars = 33, kBackgroundScreen = 70;
constexpr u32 kMeterChars = 116, kMeterPalette = 19, kMeterCells = 117, kMeterAnims = 115;
// Each id is the matching number above plus 11000, as in 116 and 11116. Sprites are added and the
// set is unloaded by these ids, so they must match in BuildPage and Teardown.
constexpr s32 kMeterCharsId = 11116, kMeterPaletteId = 11019, kMeterCellsId = 11117, kMeterAnimsId = 11115;
constexpr u8 kTracePalette = 9;
constexpr u8 kTraceColour = 6;
constexpr s32 kTraceTop = 119;
constexpr s32 kTraceHeight = 64;
// Row of zero amplitude: kTraceTop plus half of kTraceHeight, 119 + 32. Move the three together.
constexpr s32 kTraceMiddle = 151;
constexpr s32 kPictureX = 48;
constexpr s32 kPictureY = 64;
constexpr s32 kMeterBottom = 96;
// Shared by the page fade and both music fades, so picture and sound change over the same number
// of steps.
constexpr s32 kFadeSteps = 3;
constexpr u32 kMusic = 1;
constexpr s32 kFirstPlanes = 42;
constexpr s32 kSecondPlanes = 47;

// Gives null for a null module and for one whose data is not allocated, which lets the setters
// below do nothing in either case.
IndexCryExit *ExitOf(const IndexModule *module)
{
    return module != nullptr ? static_cast<IndexCryExit *>(module->displayData) : nullptr;
}

s32 ControlsPitch(const IndexCryState *state)
{
    return IndexCryControls_GetPitch(state->controls);
}

// Refreshes what the display side reads: the play position and the band levels, both taken at the
// current pitch. The bands are cleared first, so when no cry is playing the meter gets level 0 and
// decays instead of freezing on the last levels.
void UpdateTrace(IndexCryTrace *trace, const IndexCryState *state)
{
    const s32 pitch = ControlsPitch(state);
    trace->position = Sound_GetCryWavePosition(1, trace->wave, pitch);
    std::memset(trace->bands, 0, sizeof(trace->bands));
    if (Sound_IsCreatureCryPlaying()) {
        Sound_GetCryWaveBands(trace->wave, trace->bands, INDEX_CRY_BANDS, pitch);
    }
}

s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexCryState *>(data);
    auto *trace = IndexModule_New<IndexCryTrace>(static_cast<u32>(context->heapId));
    if (trace == nullptr) {
        // Reports done even without a trace. The page still runs, since the later logic steps and
        // the drawing code test for null and then show a flat line and an empty meter.
        return 1;
    }
    context->work = trace;
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    trace->wave = Sound_LoadCryWave(species > 0 ? static_cast<u32>(species) : 0);
    trace->length = Sound_GetWaveLength(trace->wave);
    // Filled once here so that the display side has a position and levels before the first
    // LogicMain.
    UpdateTrace(trace, state);
    return 1;
}

s32 LogicMain(IndexLogicContext *context, void *data)
{
    auto *trace = static_cast<IndexCryTrace *>(context->work);
    if (context->endRequested != 0) {
        return 1;
    }
    // While a switch is busy the trace keeps its last values, and the display goes on reading
    // them.
    if (context->switchBusy == 0 && trace != nullptr) {
        UpdateTrace(trace, static_cast<IndexCryState *>(data));
    }
    return 0;
}

s32 LogicExit(IndexLogicContext *context, void *)
{
    if (context->work != nullptr) {
        Heap_Free(context->work);
        context->work = nullptr;
    }
    return 1;
}

// ---- display ----

struct Page {
    IndexDrawing *drawing;
    IndexCryExit *exit;
    IndexCryState *state;
    IndexCryView *view;
    const IndexCryTrace *trace;
    s32 tabFade;
    u32 heapId;
};

// Run at the start of each display step, so a view or trace that was allocated or freed since the
// last step is picked up. A null display gives a null drawing, which callers test, but logic and
// logicContext must be valid because they are dereferenced here.
Page PageOf(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p {};
    p.exit = static_cast<IndexCryExit *>(display);
    p.drawing = p.exit != nullptr ? p.exit->drawing : nullptr;
    p.state = static_cast<IndexCryState *>(logic);
    p.view = static_cast<IndexCryView *>(context->work);
    p.trace = static_cast<const IndexCryTrace *>(logicContext->work);
    p.tabFade = IndexTabController_GetTabFade(p.state->tabController);
    p.heapId = static_cast<u32>(context->heapId);
    return p;
}

IndexBrightnessFade *Ramp(const Page &p)
{
    return &p.drawing->fades[0];
}

// Visits the cells and peak markers that exist. A slot is null when its sprite could not be added,
// so callers need no check of their own.
template <typename F>
void EachSprite(const Page &p, F f)
{
    for (u32 i = 0; i < INDEX_CRY_BANDS; i++) {
        for (SpriteHandle *cell : p.view->cells[i]) {
            if (cell != nullptr) {
                f(cell);
            }
        }
        if (p.view->peaks[i] != nullptr) {
            f(p.view->peaks[i]);
        }
    }
}

void SetMeterObjMode(const Page &p, s32 mode)
{
    EachSprite(p, [mode](SpriteHandle *sprite) { SpriteHandle_SetObjMode(sprite, mode); });
}

// Draws one column as a vertical run from the previous amplitude to this one, so that neighbouring
// columns join into a line. With a last amplitude of 5 and a new one of -3, low is -3 and span is
// 8: the run starts at row 148 and is 9 high, ending at row 156. Equal amplitudes give a single
// dot.
void DrawColumn(Window *window, s32 x, s32 amplitude, IndexCryView *view)
{
    const s32 low = amplitude < view->lastAmplitude ? amplitude : view->lastAmplitude;
    const s32 span = amplitude > view->lastAmplitude ? amplitude - view->lastAmplitude : view->lastAmplitude - amplitude;
    Window_FillRectWithColor(window, kTraceColour, static_cast<u16>(x), static_cast<u16>(kTraceMiddle + low), 1,
        static_cast<u16>(span + 1));
    view->lastAmplitude = amplitude;
}

void BuildPage(const Page &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexCryView *view = p.view;
    if (drawing->layers != nullptr) {
        IndexDrawing_LoadBgTiles(drawing, kBackgroundChars, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, 1, p.heapId);
        IndexDrawing_PutTilemap(drawing, kBackgroundScreen, INDEX_LAYER_MAIN_BACKGROUND, 0, 0, p.heapId);
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_MAIN_BACKGROUND);
    }
    view->loaded = IndexDrawing_LoadSpriteSet(drawing, kMeterChars, kMeterCharsId, kMeterPalette, kMeterPaletteId, 1,
                       kMeterCells, kMeterCellsId, kMeterAnims, kMeterAnimsId, SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    // Without the sprite set no slot is written, so the null checks elsewhere depend on the view
    // starting with null slots.
    if (view->loaded != 0) {
        for (u32 i = 0; i < INDEX_CRY_BANDS; i++) {
            // Bands stand 16 pixels apart from x = 7, and cells stack upwards by 8 from row 96, so
            // cell 2 of band 1 is at (23, 80).
            const s32 x = 16 * static_cast<s32>(i) + 7;
            for (u32 j = 0; j < INDEX_CRY_CELLS; j++) {
                SpriteHandle *cell = IndexDrawing_AddSprite(drawing, kMeterCharsId, kMeterPaletteId, kMeterCellsId,
                    kMeterAnimsId, x, kMeterBottom - 8 * static_cast<s32>(j), 1, 17, SPRITE_SCREEN_MAIN, 0);
                if (cell != nullptr) {
                    // Sprites start hidden; MeterStep shows them once their column is lit.
                    SpriteHandle_SetDrawFlag(cell, 0);
                }
                view->cells[i][j] = cell;
            }
            view->peaks[i] = IndexDrawing_AddSprite(drawing, kMeterCharsId, kMeterPaletteId, kMeterCellsId,
                kMeterAnimsId, x, kMeterBottom, 0, 17, SPRITE_SCREEN_MAIN, 0);
            if (view->peaks[i] != nullptr) {
                SpriteHandle_SetDrawFlag(view->peaks[i], 0);
            }
        }
    }
    const s32 species = IndexShared_GetCurrentSpecies(p.state->shared);
    if (species > 0) {
        IndexDrawing_ShowFirstForm(drawing, p.state->shared, static_cast<u32>(species), 2, kPictureX, kPictureY);
        IndexDrawing_ShowCreatureSlot(drawing, 0, 1);
    }
    Window *window = &drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_SetPalette(window, kTracePalette);
        // Starts the joining line at the middle, so the first column is a dot and the whole width
        // becomes a flat line for the trace to scroll over.
        view->lastAmplitude = 0;
        for (s32 x = 0; x < 256; x++) {
            DrawColumn(window, x, 0, view);
        }
        Window_PutAndCopy(window);
    }
}

// Uses the window as a ring 256 columns wide: each frame clears and redraws four columns, then
// shifts the layer by four, so older columns move left without being redrawn.
void TraceStep(const Page &p)
{
    IndexCryView *view = p.view;
    view->scroll = (view->scroll + 4) % 256;
    // The new columns sit 8 behind the scroll offset, which puts them at column 248 of the view. A
    // scroll of 4 gives -4, wrapped to 252. Scroll moves in fours, so from a multiple of 4 the
    // four columns never straddle the wrap at 256.
    s32 x0 = view->scroll - 8;
    if (x0 < 0) {
        x0 += 256;
    }
    const u32 position = p.trace != nullptr ? p.trace->position : 0;
    Window *window = &p.drawing->textWindow;
    if (Window_IsInUse(window)) {
        Window_FillRectWithColor(window, 0, static_cast<u16>(x0), kTraceTop, 4, kTraceHeight);
        const s8 *samples = p.trace != nullptr ? Sound_GetWaveSamples(p.trace->wave) : nullptr;
        const u32 length = p.trace != nullptr ? p.trace->length : 0;
        for (u32 k = 0; k < 4; k++) {
            s32 amplitude = 0;
            // A position that has not moved means no new sound to show, so the line stays flat
            // rather than repeating one sample.
            if (position != view->lastPosition) {
                const u32 at = IndexCryPage_TraceSample(view->lastPosition, position, k);
                // A position past a short wave draws flat.
                if (samples != nullptr && at < length) {
                    amplitude = IndexCryPage_Amplitude(static_cast<u8>(samples[at]));
                }
            }
            DrawColumn(window, x0 + static_cast<s32>(k), amplitude, view);
        }
        Window_ScheduleCopyToVram(window);
    }
    if (p.drawing->layers != nullptr) {
        Bg_ScheduleSetOffset(p.drawing->layers, INDEX_LAYER_MAIN_TEXT, BG_OP_SET_X, view->scroll);
    }
    // Kept for the next frame, which samples onward from here. It must follow the loop, which
    // needs the old value.
    view->lastPosition = position;
}

void MeterStep(const Page &p)
{
    IndexCryView *view = p.view;
    for (u32 i = 0; i < INDEX_CRY_BANDS; i++) {
        IndexCryColumn &column = view->columns[i];
        // A missing trace counts as level 0, so lit cells still run down.
        IndexCryPage_StepColumn(&column, p.trace != nullptr ? p.trace->bands[i] : 0);
        for (u32 j = 0; j < INDEX_CRY_CELLS; j++) {
            if (view->cells[i][j] != nullptr) {
                SpriteHandle_SetDrawFlag(view->cells[i][j], column.shown[j]);
            }
        }
        if (SpriteHandle *peak = view->peaks[i]) {
            // A peak of 3 gives row 72, one cell above the topmost lit cell at row 80.
            SpriteHandle_SetPosition(peak, static_cast<s16>(16 * i + 7), static_cast<s16>(kMeterBottom - 8 * column.peak));
            SpriteHandle_SetDrawFlag(peak, column.peakShown);
        }
    }
}

// Entering takes kFadeSteps. Leaving with slideBack set takes slideFrames instead, so that the
// fade and the picture's move back to the return position last equally long. Counts below 1 become
// 1.
void StartFade(const Page &p, bool entering)
{
    // Mode 1 holds for the length of the fade. DisplayInit sets it back to 0 after entering; on
    // leaving, Teardown deletes the sprites.
    SetMeterObjMode(p, 1);
    const bool slide = !entering && p.exit->slideBack == 1;
    const s32 steps = slide ? p.exit->slideFrames : kFadeSteps;
    IndexDrawing_StartTabFade(p.drawing, 0, p.tabFade == 1, steps > 0 ? steps : 1, entering, kFirstPlanes,
        kSecondPlanes);
    if (slide) {
        IndexLinearMove_Init(&p.view->mover, kPictureX, p.exit->returnX, kPictureY, p.exit->returnY,
            p.exit->slideFrames > 0 ? p.exit->slideFrames : 1);
    }
}

// Advances the fade by one step and tells whether it is finished. On a slide the picture moves and
// is left out of the darkening, and both movement and fade must finish; otherwise its fade follows
// the page's ramp.
bool StepFade(const Page &p, bool entering)
{
    const bool slide = !entering && p.exit->slideBack == 1;
    const bool done = IndexDrawing_StepTabFade(p.drawing, 0, p.tabFade == 1);
    if (slide) {
        const bool moved = IndexLinearMove_Step(&p.view->mover) == 1;
        IndexDrawing_SetCreaturePosition(p.drawing, 0, p.view->mover.x, p.view->mover.y);
        return done && moved;
    }
    IndexDrawing_SyncCreatureFade(p.drawing, 0, Ramp(p));
    return done;
}

// Sprites are deleted before the set they draw from is unloaded. The text layer is then handed on
// with no scroll, a blank window and palette 0, because the trace changed all three.
void Teardown(const Page &p)
{
    IndexCryView *view = p.view;
    for (u32 i = 0; i < INDEX_CRY_BANDS; i++) {
        for (SpriteHandle *&cell : view->cells[i]) {
            if (cell != nullptr) {
                SpriteHandle_Delete(cell);
                cell = nullptr;
            }
        }
        if (view->peaks[i] != nullptr) {
            SpriteHandle_Delete(view->peaks[i]);
            view->peaks[i] = nullptr;
        }
    }
    if (view->loaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kMeterCharsId, kMeterPaletteId, kMeterCellsId, kMeterAnimsId);
        view->loaded = 0;
    }
    if (p.drawing->layers != nullptr) {
        Bg_ScheduleSetOffset(p.drawing->layers, INDEX_LAYER_MAIN_TEXT, BG_OP_SET_X, 0);
    }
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
    // Between tabs the next page shows the picture anew, undarkened.
    if (p.exit->slideBack != 1) {
        if (CreatureSprite *picture = IndexDrawing_GetCreature(p.drawing, 0)) {
            CreatureSprite_StopFade(picture);
        }
        IndexDrawing_ShowCreatureSlot(p.drawing, 0, 0);
    }
}

s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    // From step 1 on a view is required; without one the init ends at once.
    if (p.drawing == nullptr || (context->subState != 0 && p.view == nullptr)) {
        return 1;
    }
    switch (context->subState) {
    case 0: {
        auto *view = IndexModule_New<IndexCryView>(p.heapId);
        if (view == nullptr) {
            return 1;
        }
        context->work = view;
        context->subState = 1;
        // Ends the step here because p was built before the view existed; the next call's PageOf
        // picks it up.
        return 0;
    }
    case 1:
        BuildPage(p);
        StartFade(p, true);
        Sound_StartBgmFadeOut(0, kFadeSteps);
        context->subState = 2;
        return 0;
    case 2:
        // The music is paused once both fades are over, as pausing sooner would cut it off while
        // still audible. StepFade may be called again after finishing if the sound takes longer.
        if (StepFade(p, true) && Sound_GetFadeCounter() == 0) {
            Sound_PausePlayer(kMusic, 1);
            SetMeterObjMode(p, 0);
            context->subState = 3;
        }
        return 0;
    default:
        return 1;
    }
}

s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    if (p.view == nullptr || p.drawing == nullptr) {
        return 0;
    }
    TraceStep(p);
    MeterStep(p);
    return 0;
}

// Counts its steps from 0, whereas a full DisplayInit leaves subState at 3, so the caller has to
// reset it in between.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    Page p = PageOf(display, context, logic, logicContext);
    if (p.view == nullptr || p.drawing == nullptr) {
        return 1;
    }
    switch (context->subState) {
    case 0:
        StartFade(p, false);
        // Unpaused before the volume rises, so the music is heard coming back while the page
        // fades.
        Sound_PausePlayer(kMusic, 0);
        Sound_StartBgmFade(127, kFadeSteps, 0);
        context->subState = 1;
        return 0;
    case 1:
        if (StepFade(p, false)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        Teardown(p);
        context->subState = 3;
        return 0;
    case 3:
        Heap_Free(p.view);
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Maps a signed sample byte to -32..32 pixels. 127 gives 32, 128 becomes -127 and gives -32, and
// both 0 and 255 give 0. The final shift rounds down, so 63 gives 15 but 192, taken as -63, gives
// -16.
s32 IndexCryPage_Amplitude(u8 sample)
{
    // 255, not 256: the byte's two halves meet at 127 and -127.
    const s32 v = sample < 128 ? sample : sample - 255;
    return FX_Div(FX_Mul(32 * FX_ONE, v * FX_ONE), 127 * FX_ONE) >> 12;
}

// Spreads four samples evenly from lastPosition towards position, for k from 0 to 3. From 100 to
// 107 they are 100, 101, 103 and 105; position itself is left for the next frame's k = 0. When the
// position drops, as on a restart, they run backwards.
u32 IndexCryPage_TraceSample(u32 lastPosition, u32 position, u32 k)
{
    // Wide enough for any wave: the fixed-point product of the difference
    // would not fit 20 integer bits.
    const s64 change = static_cast<s64>(position) - static_cast<s64>(lastPosition);
    s64 step = change * static_cast<s64>(k);
    // Rounds down for negative steps too, where plain division would round towards zero: a change
    // of -7 with k = 1 gives -2, not -1.
    step = step >= 0 ? step / 4 : -((-step + 3) / 4);
    const s64 at = static_cast<s64>(lastPosition) + step;
    return at < 0 ? 0 : static_cast<u32>(at);
}

// Advances one band by a frame. Cells below the level are lit and their timers restarted, the
// others run out on their own, and the peak marker rises at once but falls late.
void IndexCryPage_StepColumn(IndexCryColumn *column, s32 level)
{
    if (column == nullptr) {
        return;
    }
    const s32 n = level < 0 ? 0 : level > static_cast<s32>(INDEX_CRY_CELLS) ? static_cast<s32>(INDEX_CRY_CELLS) : level;
    for (s32 j = 0; j < n; j++) {
        column->shown[j] = 1;
        // Higher cells last longer, so a column empties from the bottom up. The loop below already
        // takes one off in this call: cell 0 stays lit for 1 call after its last refresh, cell 1
        // for 3 and cell 2 for 5.
        column->timer[j] = 2 * j + 2;
    }
    s32 top = 0;
    for (s32 j = 0; j < static_cast<s32>(INDEX_CRY_CELLS); j++) {
        if (column->shown[j] == 0) {
            continue;
        }
        if (column->timer[j] < 2) {
            column->shown[j] = 0;
        } else {
            column->timer[j]--;
            // The highest cell still lit sets the top, even if the cells under it have gone out.
            top = j + 1;
        }
    }
    // Reaching the peak again renews the hold. Once the top is lower, the hold runs down past 0
    // and the peak then drops one cell per call until the top meets it.
    if (top >= column->peak) {
        column->hold = 16;
        if (top > column->peak) {
            column->peakShown = 1;
        }
        column->peak = top;
    }
    // At peak 0 there is nothing to mark, and the marker stays hidden until the top rises above 0.
    if (column->peak <= 0) {
        column->peakShown = 0;
    } else if (column->hold < 0) {
        column->peak--;
    } else {
        column->hold--;
    }
}

void IndexCryPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    if (!IndexModule_AllocData(module, heapId, sizeof(IndexCryState), sizeof(IndexCryExit))) {
        // On failure the hooks below are left unset.
        return;
    }
    auto *state = static_cast<IndexCryState *>(module->logicData);
    auto *exit = static_cast<IndexCryExit *>(module->displayData);
    state->shared = IndexApp_GetShared(app);
    // These pointers are borrowed and kept for the life of the page, so what they point to must
    // outlive it.
    state->tabController = IndexApp_GetLogicModule(app, 5);
    state->controls = IndexApp_GetDisplayModule(app, 5);
    exit->drawing = IndexApp_GetDrawing(app);
    exit->slideFrames = 1;
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

// Frees the module's own data. The trace and view are released by LogicExit and DisplayExit, which
// must have run before this.
void IndexCryPage_Delete(IndexModule *module)
{
    IndexModule_FreeData(module);
}

void IndexCryPage_SetReturnPosition(IndexModule *module, s32 x, s32 y)
{
    if (IndexCryExit *exit = ExitOf(module)) {
        exit->returnX = x;
        exit->returnY = y;
    }
}

// Set this before the exit begins and leave it until the exit ends: StartFade, StepFade and
// Teardown each read it, and StepFade uses a mover that StartFade prepares just when the flag is
// 1.
void IndexCryPage_SetSlideBack(IndexModule *module, s32 flag)
{
    if (IndexCryExit *exit = ExitOf(module)) {
        exit->slideBack = flag;
    }
}

void IndexCryPage_SetSlideFrames(IndexModule *module, s32 frames)
{
    if (IndexCryExit *exit = ExitOf(module)) {
        exit->slideFrames = frames;
    }
}
