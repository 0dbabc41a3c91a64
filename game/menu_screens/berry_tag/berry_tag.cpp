/*
 * Runs the berry page as a process with its own heap. Init loads the current berry and sets up the
 * screen, Main steps through fade-in, input, paging and fade-out while drawing the flavour chart
 * every frame, and Exit releases everything. Paging writes the new berry, scroll and cursor row
 * into the caller's args, so the caller's list position follows. Each loaded berry gives new chart
 * targets, and the current vertices move towards them over the next four drawn frames.
 */
#include "game/menu_screens/berry_tag/berry_tag.h"

#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/menu_screens/berry_tag/berry_tag_draw.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_sampling.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x20000;

enum : u32 {
    STATE_FADE_IN = 0,
    STATE_INPUT = 1,
    STATE_PAGING = 2,
    STATE_FADE_OUT = 3,
};

// args belongs to the caller and is written to while paging. data is owned here: LoadBerry
// replaces it and Exit frees the last one.
struct BerryTagWork {
    BerryTagView view;
    BerryTagArgs *args;
    BerryData *data;
    BerryTagScreen screen;
};

// {x255, y255, z255, x0, y0, z0, dx, dy, dz} and the berry value used (0
// for a centre vertex, whose both points are the centre).
struct ChartPoint {
    u8 value;
    s16 table[9];
};

constexpr ChartPoint kUp0 { 5, { 1408, 2986, 0, 1408, 1607, 0, 0, 28, 0 } };
constexpr ChartPoint kUp1 { 5, { 1448, 2986, 0, 1448, 1607, 0, 0, 28, 0 } };
constexpr ChartPoint kRight { 6, { 2540, 1856, 0, 1549, 1465, 0, 20, 8, 0 } };
constexpr ChartPoint kDownRight0 { 7, { 2144, 167, 0, 1500, 1255, 0, 13, -22, 0 } };
constexpr ChartPoint kDownRight2 { 7, { 2144, 167, 0, 1535, 1255, 0, 12, -22, 0 } };
constexpr ChartPoint kDownLeft1 { 8, { 704, 167, 0, 1355, 1255, 0, -13, -22, 0 } };
constexpr ChartPoint kDownLeft3 { 8, { 704, 167, 0, 1320, 1255, 0, -12, -22, 0 } };
constexpr ChartPoint kLeft { 9, { 319, 1856, 0, 1307, 1465, 0, -20, 8, 0 } };
constexpr ChartPoint kCentre0 { 0, { 1408, 1410, 0, 1408, 1410, 0, 0, 0, 0 } };
constexpr ChartPoint kCentre1 { 0, { 1448, 1410, 0, 1448, 1410, 0, 0, 0, 0 } };

// Four vertices make a quad. Quads 0 and 3 use the centre at x 1408, quads 1 and 2 the one at
// 1448; the starting vertices in BerryTagInit rely on this order.
constexpr ChartPoint kChart[BERRY_CHART_VERTICES] = {
    kUp0, kRight, kDownRight0, kCentre0, // quad 0
    kLeft, kUp1, kCentre1, kDownLeft1, // quad 1
    kLeft, kCentre1, kDownRight2, kDownLeft1, // quad 2
    kCentre0, kRight, kDownRight0, kDownLeft3, // quad 3
};

// Values from 1 to 254 lie on a line from the zero point: kRight with 10 gives x 1549 + 200 = 1749
// and y 1465 + 80 = 1545. 255 takes its point straight from the table.
BerryChartVertex PointFor(const ChartPoint &point, u32 v)
{
    const s16 *t = point.table;
    if (v == 255) {
        return { t[0], t[1], t[2] };
    }
    if (v == 0) {
        return { t[3], t[4], t[5] };
    }
    const auto at = [&](u32 i) { return static_cast<s16>(t[3 + i] + t[6 + i] * static_cast<s32>(v)); };
    return { at(0), at(1), at(2) };
}

// Rounds to the nearest whole number, halves away from zero: 10 gives 3 and -10 gives -3.
s16 Quarter(s32 difference)
{
    return static_cast<s16>(std::lround(static_cast<double>(difference) / 4.0));
}

// Measures the steps from wherever the vertices are now, so data must be loaded and current filled
// before the call. Resetting the counter starts the morph.
void ComputeTargets(BerryTagWork *work)
{
    u8 flavours[5] {};
    for (u32 i = 0; i < 5; i++) {
        flavours[i] = static_cast<u8>(BerryData_GetValue(work->data, BERRY_VALUE_FLAVOR_FIRST + i));
    }
    BerryTagView &view = work->view;
    BerryChart_ComputeTargets(flavours, view.target);
    for (u32 i = 0; i < BERRY_CHART_VERTICES; i++) {
        view.delta[i].x = Quarter(view.target[i].x - view.current[i].x);
        view.delta[i].y = Quarter(view.target[i].y - view.current[i].y);
        view.delta[i].z = Quarter(view.target[i].z - view.current[i].z);
    }
    view.chartCounter = 0;
}

// Three steps add the rounded quarter and the fourth copies the target, which removes the rounding
// error: from 1410 to 1420 the values are 1413, 1416, 1419, 1420. After that the counter stays at
// 4 and nothing moves.
void AdvanceChart(BerryTagView &view)
{
    if (view.chartCounter < 3) {
        for (u32 i = 0; i < BERRY_CHART_VERTICES; i++) {
            view.current[i].x = static_cast<s16>(view.current[i].x + view.delta[i].x);
            view.current[i].y = static_cast<s16>(view.current[i].y + view.delta[i].y);
            view.current[i].z = static_cast<s16>(view.current[i].z + view.delta[i].z);
        }
    } else if (view.chartCounter == 3) {
        std::memcpy(view.current, view.target, sizeof(view.current));
    }
    if (view.chartCounter < 4) {
        view.chartCounter++;
    }
}

// The chart drawn from the current vertices, then one morph step.
void DrawChart(BerryTagWork *work)
{
    BerryTagDraw_Chart(&work->screen, work->view.current);
    AdvanceChart(work->view);
}

void LoadBerry(BerryTagWork *work)
{
    if (work->data != nullptr) {
        Heap_Free(work->data);
    }
    work->data = BerryData_Load(BERRY_TAG_FIRST_ITEM + work->args->current, BERRY_TAG_HEAP);
    work->view.reloads++;
}

// The two weights add up to 16: a fade level of 4 gives 12 and 4.
void SetBlend(BerryTagView &view)
{
    view.blendBg1 = 16 - view.fadeLevel;
    view.blendBg2 = view.fadeLevel;
}

void VBlank(void *data)
{
    BerryTagDraw_VBlank(&static_cast<BerryTagWork *>(data)->screen);
}

// One frame of the paging fade: four steps up, the reload, four down.
void StepPaging(BerryTagWork *work)
{
    BerryTagView &view = work->view;
    switch (view.pagePhase) {
    case 0:
        view.fadeLevel += 4;
        if (view.fadeLevel >= 16) {
            view.fadeLevel = 16;
            view.pagePhase = 1;
        }
        break;
    case 1:
        // fadeLevel stays at 16 for this frame, so the berry changes at the peak of the fade. The
        // load must come first, because the drawing and the chart targets both read the new data.
        LoadBerry(work);
        BerryTagDraw_Berry(&work->screen, work->args->current, work->data);
        ComputeTargets(work);
        view.pagePhase = 2;
        break;
    default:
        view.fadeLevel = view.fadeLevel >= 4 ? view.fadeLevel - 4 : 0;
        if (view.fadeLevel == 0) {
            // Input is accepted again only once the level is back at 0.
            view.state = STATE_INPUT;
        }
        break;
    }
    SetBlend(view);
    if (work->screen.config != nullptr) {
        BerryTagDraw_SetPagingBlend(view.fadeLevel);
    }
}

void StartFade(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, type, type, SCREEN_WIPE_BLACK, 6, 1, BERRY_TAG_HEAP);
}

// A hostile current index (past 63 or not held) falls back to a held one.
void CheckCurrent(BerryTagArgs *args)
{
    if (args->current < BERRY_TAG_BERRIES && BerryTagArgs_IsBerryHeld(args, args->current)) {
        return;
    }
    // Joins the two words into one 64-bit mask and takes the lowest set bit: held[0] = 0 and
    // held[1] = 4 give berry 34. An empty mask is handled apart, since the bit count would be 64.
    const u64 held = static_cast<u64>(args->held[0]) | (static_cast<u64>(args->held[1]) << 32);
    args->current = held != 0 ? static_cast<u8>(std::countr_zero(held)) : 0;
}

s32 BerryTagInit(Process *process, u32 *)
{
    // Cleared before the early returns, which also report 1; Main and Exit treat missing work as
    // nothing to run or free.
    process->data = nullptr;
    auto *args = static_cast<BerryTagArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        return 1;
    }
    if (!Heap_Exists(BERRY_TAG_HEAP)
        && Heap_Create(HEAP_ID_APPLICATION, BERRY_TAG_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *work = static_cast<BerryTagWork *>(Process_AllocData(process, sizeof(BerryTagWork), BERRY_TAG_HEAP));
    if (work == nullptr) {
        return 1;
    }
    // The zero fill matters: it selects STATE_FADE_IN and leaves data null, so the first LoadBerry
    // has nothing to free.
    std::memset(work, 0, sizeof(*work));
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    work->args = args;
    // Must precede LoadBerry, which builds the item number from current.
    CheckCurrent(args);
    LoadBerry(work);
    StartFade(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    BerryTagDraw_Setup(&work->screen, args->current, work->data);
    Input_SetKeyRepeat(4, 8);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    // All vertices start at their centre, so the first morph makes the chart grow outwards.
    for (u32 i = 0; i < BERRY_CHART_VERTICES; i++) {
        const bool firstHalf = i < 4 || i >= 12;
        work->view.current[i] = { static_cast<s16>(firstHalf ? 1408 : 1448), 1410, 0 };
    }
    ComputeTargets(work);
    SetBlend(work->view);
    // Installed last, because the callback uses work->screen, which has to be set up by then.
    VBlank_SetCallback(VBlank, work);
    return 1;
}

s32 BerryTagMain(Process *process, u32 *)
{
    auto *work = static_cast<BerryTagWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    BerryTagView &view = work->view;
    switch (view.state) {
    case STATE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            if (work->screen.config != nullptr) {
                BerryTagDraw_SetPagingBlend(0);
            }
            view.state = STATE_INPUT;
        }
        break;
    case STATE_INPUT: {
        const u32 held = Input_HeldKeys();
        const SystemInput *input = Input_GetState();
        bool paged = false;
        // Held keys are tested, so a key kept down pages again after the fade ends. Up wins over
        // Down.
        if ((held & INPUT_KEY_UP) != 0) {
            paged = BerryTag_Page(work->args, false);
        } else if ((held & INPUT_KEY_DOWN) != 0) {
            paged = BerryTag_Page(work->args, true);
        }
        // When there is no berry to page to, B and a new touch are still checked in the same
        // frame.
        if (paged) {
            view.pagePhase = 0;
            view.fadeLevel = 0;
            view.state = STATE_PAGING;
        } else if ((Input_NewKeys() & INPUT_KEY_B) != 0 || (input != nullptr && input->touchNew != 0)) {
            StartFade(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
            view.state = STATE_FADE_OUT;
        }
        break;
    }
    case STATE_PAGING:
        StepPaging(work);
        break;
    default:
        if (ScreenWipe_IsDone()) {
            DrawChart(work);
            return 1;
        }
        break;
    }
    DrawChart(work);
    return 0;
}

s32 BerryTagExit(Process *process, u32 *)
{
    if (auto *work = static_cast<BerryTagWork *>(Process_GetData(process)); work != nullptr) {
        // The callback reads the work, so it must be gone before the work is freed.
        VBlank_SetCallback(nullptr, nullptr);
        TouchScreen_StopSampling();
        BerryTagDraw_Free(&work->screen);
        if (work->data != nullptr) {
            Heap_Free(work->data);
        }
        Process_FreeData(process);
    }
    // Outside the block above, so the heap also goes when Init created it but got no work.
    if (Heap_Exists(BERRY_TAG_HEAP)) {
        Heap_Destroy(BERRY_TAG_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate BerryTag_ProcessTemplate { BerryTagInit, BerryTagMain, BerryTagExit, -1 };

// A current index out of range is clamped, so the search then begins at the last berry. With
// berries 2 and 5 held, 5 leads to 2, and 2 leads to -1.
s32 BerryTag_FindPrevious(const BerryTagArgs *args)
{
    const u32 current = args->current < BERRY_TAG_BERRIES ? args->current : BERRY_TAG_BERRIES;
    for (s32 i = static_cast<s32>(current) - 1; i >= 0; i--) {
        if (BerryTagArgs_IsBerryHeld(args, static_cast<u32>(i))) {
            return i;
        }
    }
    return -1;
}

s32 BerryTag_FindNext(const BerryTagArgs *args)
{
    for (u32 i = args->current + 1u; i < BERRY_TAG_BERRIES; i++) {
        if (BerryTagArgs_IsBerryHeld(args, i)) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Moves the caller's list by one row along with the berry. If no further berry is held, nothing in
// args changes.
bool BerryTag_Page(BerryTagArgs *args, bool down)
{
    const s32 to = down ? BerryTag_FindNext(args) : BerryTag_FindPrevious(args);
    if (to < 0) {
        return false;
    }
    args->current = static_cast<u8>(to);
    if (!down) {
        // Going up, the list scrolls while the cursor is on row 3 and some scroll is left;
        // otherwise the cursor itself moves, stopping at row 0.
        if (args->cursorRow == 3 && args->scroll != 0) {
            args->scroll--;
        } else if (args->cursorRow != 0) {
            args->cursorRow--;
        }
    } else if (args->cursorRow == 5 && args->scroll + 9 < args->entryCount) {
        // With 20 entries and the cursor on row 5, scroll 4 becomes 5 (13 < 20), but at scroll 11
        // the test fails and the cursor goes to row 6.
        args->scroll++;
    } else {
        args->cursorRow++;
    }
    return true;
}

u32 BerryTag_FirmnessEntry(u32 firmness)
{
    // Firmness 2 to 5 maps to entries 12 to 15, and other values get 11.
    return firmness >= 2 && firmness <= 5 ? 10 + firmness : 11;
}

void BerryTag_SizeDigits(u32 size, u32 *whole, u32 *tenth)
{
    // a is in hundredths, and adding 5 rounds to the nearest tenth: size 50 gives 196 + 5 = 201,
    // so whole is 2 and tenth is 0.
    const u32 a = size * 1000 / 2 / 127 + 5;
    *whole = a / 100;
    *tenth = (a / 10) % 10;
}

void BerryChart_ComputeTargets(const u8 *flavours, BerryChartVertex *out)
{
    for (u32 i = 0; i < BERRY_CHART_VERTICES; i++) {
        const ChartPoint &point = kChart[i];
        // Point values 5 to 9 become indexes 0 to 4, so flavours must hold five bytes. Centre
        // points skip the lookup.
        out[i] = PointFor(point, point.value == 0 ? 0 : flavours[point.value - 5]);
    }
}

// The view lies inside the work, so the pointer is valid only until BerryTagExit frees it.
const BerryTagView *BerryTag_GetView(Process *process)
{
    auto *work = process != nullptr ? static_cast<BerryTagWork *>(Process_GetData(process)) : nullptr;
    return work != nullptr ? &work->view : nullptr;
}
