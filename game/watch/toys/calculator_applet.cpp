/*
 * Runs the calculator in two halves: a main task that turns key releases into state changes, and
 * short display tasks that draw into the tilemap and end themselves. The button callback starts
 * the key's pressed or released image at once and leaves a released key in the work. The handler
 * for the current state then edits the operands, starts a draw command and names the next state,
 * which is entered only when that draw is done. The display points into the work, so both are
 * freed only after the task slots are empty.
 */
#include "game/watch/toys/calculator_applet.h"

#include "game/data/kinds/regional_index.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/index_progress.h"
#include "game/watch/toys/calc_number.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTiles = 16;
constexpr u32 kTilemap = 17;
constexpr u32 kPressSound = 1635;
constexpr u32 kLastSpecies = 493;
// A glyph is two tiles wide, so glyph g starts at 165 + 2 * g: 0 at 165, 9 at 183, the minus (11)
// at 187.
constexpr u16 kGlyphTile = 165;
constexpr u16 kBlankBlock = 43;
constexpr u16 kNoOperatorBlock = 41;
// Twice the key number is added to this: subtract (11) gives 240, divide (14) gives 246.
constexpr u16 kOperatorTile = 218;
constexpr u32 kMapWidth = 32;

// Keys 0 to 9 have no names because they are their own digit values. The numbers index kKeys,
// kKeyTiles and the saved images, and the four operators must stay consecutive for the range
// checks.
enum Key : u16 {
    KEY_POINT = 10,
    KEY_SUBTRACT = 11,
    KEY_ADD = 12,
    KEY_MULTIPLY = 13,
    KEY_DIVIDE = 14,
    KEY_EQUALS = 15,
    KEY_CLEAR = 16,
};

// The values index kStates, and those from CALC_FIRST to CALC_ERROR also index kDecide, so the
// order must match both tables. CALC_END stays last because MainTask compares against it.
enum State : u8 {
    CALC_START = 0,
    CALC_FIRST = 1,
    CALC_OPERATOR = 2,
    CALC_SECOND = 3,
    CALC_RESULT = 4,
    CALC_ERROR = 5,
    CALC_END = 6,
};

enum Command : s32 {
    // Not in kCommands: it marks that a key handler asked for no drawing.
    CMD_NONE = -1,
    CMD_SETUP = 0,
    CMD_PRESS = 1,
    CMD_RELEASE = 2,
    CMD_SHOW_A = 3,
    CMD_SHOW_A_CLEAR = 4,
    CMD_SHOW_B = 5,
    CMD_SHOW_R_CLEAR = 6,
    CMD_SHOW_R_OPERATOR = 7,
    CMD_OPERATOR = 8,
    CMD_ERROR = 9,
    CMD_FREE = 10,
};

// Top, bottom, left and right in dots, indexed by key number.
const TouchShape kKeys[CALCULATOR_KEYS] = {
    { { 144, 175, 32, 95 } },
    { { 112, 143, 32, 63 } },
    { { 112, 143, 64, 95 } },
    { { 112, 143, 96, 127 } },
    { { 80, 111, 32, 63 } },
    { { 80, 111, 64, 95 } },
    { { 80, 111, 96, 127 } },
    { { 48, 79, 32, 63 } },
    { { 48, 79, 64, 95 } },
    { { 48, 79, 96, 127 } },
    { { 144, 175, 96, 127 } },
    { { 80, 111, 160, 191 } },
    { { 80, 111, 128, 159 } },
    { { 112, 143, 128, 159 } },
    { { 112, 143, 160, 191 } },
    { { 144, 175, 128, 191 } },
    { { 48, 79, 128, 191 } },
};

// Column, row, width, height on layer 6.
struct KeyTiles {
    u8 column;
    u8 row;
    u8 width;
    u8 height;
};

// The same rectangles as kKeys in units of eight dots, so the two tables must change together. Key
// 1 at column 4, row 14 starts at dot 32, 112, and its four tiles reach dots 63 and 143.
const KeyTiles kKeyTiles[CALCULATOR_KEYS] = {
    { 4, 18, 8, 4 },
    { 4, 14, 4, 4 },
    { 8, 14, 4, 4 },
    { 12, 14, 4, 4 },
    { 4, 10, 4, 4 },
    { 8, 10, 4, 4 },
    { 12, 10, 4, 4 },
    { 4, 6, 4, 4 },
    { 8, 6, 4, 4 },
    { 12, 6, 4, 4 },
    { 12, 18, 4, 4 },
    { 20, 10, 4, 4 },
    { 16, 10, 4, 4 },
    { 16, 14, 4, 4 },
    { 20, 14, 4, 4 },
    { 16, 18, 8, 4 },
    { 16, 6, 8, 4 },
};

struct CalculatorDisplay {
    // Points into CalculatorWork, so a task draws the key and operator held when it runs, not
    // those held when it was started.
    const u16 *keyAndOperator; // [0] last touched key, [1] operator
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    u8 glyphs[CALC_GLYPHS_MAX];
    // Sized for the widest key, 8 by 4 tiles. A 4 by 4 key fills only its first 16 entries.
    u16 released[CALCULATOR_KEYS][8 * 4];
    const CalcNumber *a;
    const CalcNumber *b;
    const CalcNumber *r;
};

struct CalculatorWork {
    u8 state;
    u8 step;
    // The state to enter once the draw is done; equal to state when the key changes nothing.
    u8 nextState;
    u8 quit;
    // Non-zero sends typed digits to the decimals of the current operand.
    u8 pointFlag;
    u16 key;
    // The draw StateKeys waits for. Key images are not recorded here, so they never hold up a key.
    s32 waitCommand;
    WatchButtons *buttons;
    WatchDevice *device;
    CalculatorDisplay *display;
    u16 keyAndOperator[2];
    // Left operand, right operand and result of Apply. A result is copied back into a when the
    // calculation goes on.
    CalcNumber a;
    CalcNumber b;
    CalcNumber r;
};

// Display.

CalculatorDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<CalculatorDisplay *>(WatchDisplayTask_GetWork(task));
}

// Can be null, which the drawing functions test before they touch the map.
u16 *Map(CalculatorDisplay *display)
{
    return static_cast<u16 *>(Bg_GetTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER));
}

// Draws a block of 2 by 2 tiles. The lower half lies 40 tiles further on in the tile set: block
// 165 uses 165 and 166 above 205 and 206.
void PutBlock(u16 *map, u32 column, u32 row, u16 tile)
{
    map[row * kMapWidth + column] = tile;
    map[row * kMapWidth + column + 1] = static_cast<u16>(tile + 1);
    map[(row + 1) * kMapWidth + column] = static_cast<u16>(tile + 40);
    map[(row + 1) * kMapWidth + column + 1] = static_cast<u16>(tile + 41);
}

void DrawOperator(CalculatorDisplay *display, bool shown)
{
    u16 *map = Map(display);
    if (map == nullptr) {
        return;
    }
    const u16 op = display->keyAndOperator[1];
    // The cleared operator, CALCULATOR_NO_KEY (17), fails this range check, so the empty block is
    // drawn even when shown is true.
    const bool some = shown && op >= KEY_SUBTRACT && op <= KEY_DIVIDE;
    PutBlock(map, 3, 3, some ? static_cast<u16>(kOperatorTile + 2 * op) : kNoOperatorBlock);
}

// The glyphs up to the end glyph, right-aligned in the ten places.
void DrawGlyphs(CalculatorDisplay *display)
{
    u16 *map = Map(display);
    if (map == nullptr) {
        return;
    }
    u32 n = 0;
    while (n < CALC_PLACES && display->glyphs[n] != CALC_GLYPH_END) {
        ++n;
    }
    // With the glyphs 1, 2, end, n is 2: places 0 to 7 are blank, place 8 takes glyphs[0] at
    // column 21 and place 9 takes glyphs[1] at column 23. Blanking the unused places wipes a
    // longer number shown before.
    for (u32 place = 0; place < CALC_PLACES; ++place) {
        const u16 block = place < CALC_PLACES - n
            ? kBlankBlock
            : static_cast<u16>(kGlyphTile + 2 * display->glyphs[place - (CALC_PLACES - n)]);
        PutBlock(map, 5 + 2 * place, 3, block);
    }
}

void ShowNumber(CalculatorDisplay *display, const CalcNumber *number)
{
    // When the number does not fit, Format leaves the glyphs alone and the previous ones are drawn
    // again.
    CalcNumber_Format(number, display->glyphs);
    DrawGlyphs(display);
}

// The last step of the drawing commands. Ending the task is what lets WatchTaskSlots_IsDone report
// the command as done to the main task.
void Finish(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

void SaveReleasedImages(CalculatorDisplay *display)
{
    const u16 *map = Map(display);
    if (map == nullptr) {
        return;
    }
    for (u32 k = 0; k < CALCULATOR_KEYS; ++k) {
        const KeyTiles &t = kKeyTiles[k];
        for (u32 y = 0; y < t.height; ++y) {
            for (u32 x = 0; x < t.width; ++x) {
                // Packed by the key's own width; Release must read with the same stride.
                display->released[k][y * t.width + x] = map[(t.row + y) * kMapWidth + t.column + x];
            }
        }
    }
}

void Setup(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    // Must follow the tilemap load and come before the first Press, since the images are copied
    // from the map while the keys are still up.
    SaveReleasedImages(display);
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    Finish(task);
}

void Press(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    WatchDevice_PlaySound(display->device, kPressSound);
    const u16 key = display->keyAndOperator[0];
    u16 *map = Map(display);
    if (map != nullptr && key < CALCULATOR_KEYS) {
        const KeyTiles &t = kKeyTiles[key];
        // Keys 0, point and equals form the bottom row of the keypad and get their own lower edge,
        // 337 to 339 instead of 331 to 333.
        const bool bottomRow = key == 0 || key == KEY_POINT || key == KEY_EQUALS;
        for (u32 y = 0; y < t.height; ++y) {
            const u16 base = y == 0 ? 251 : y == 3 ? (bottomRow ? 337 : 331) : 291;
            // The frame uses a left, a middle and a right tile per row, with the middle one
            // repeated on wide keys. The 2 by 2 legend replaces the inner tiles of rows 1 and 2:
            // key 5 has 95 and 96 above 135 and 136.
            for (u32 x = 0; x < t.width; ++x) {
                u16 tile = static_cast<u16>(x == 0 ? base : x == t.width - 1u ? base + 2 : base + 1);
                if ((y == 1 || y == 2) && (x == 1 || x == 2)) {
                    tile = static_cast<u16>((y == 1 ? 85 : 125) + 2 * key + (x - 1));
                }
                map[(t.row + y) * kMapWidth + t.column + x] = tile;
            }
        }
    }
    Finish(task);
}

// Puts back the tiles SaveReleasedImages took, so no released picture has to be computed.
void Release(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    const u16 key = display->keyAndOperator[0];
    u16 *map = Map(display);
    if (map != nullptr && key < CALCULATOR_KEYS) {
        const KeyTiles &t = kKeyTiles[key];
        for (u32 y = 0; y < t.height; ++y) {
            for (u32 x = 0; x < t.width; ++x) {
                map[(t.row + y) * kMapWidth + t.column + x] = display->released[key][y * t.width + x];
            }
        }
    }
    Finish(task);
}

void ShowA(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    ShowNumber(display, display->a);
    // Two commands share this handler; the plain one leaves the operator block as it is.
    if (task->command == CMD_SHOW_A_CLEAR) {
        DrawOperator(display, false);
    }
    Finish(task);
}

void ShowB(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    ShowNumber(display, display->b);
    Finish(task);
}

// Keeps the operator visible when the result becomes the left operand of a chained calculation,
// and removes it after equals.
void ShowR(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    ShowNumber(display, display->r);
    DrawOperator(display, task->command == CMD_SHOW_R_OPERATOR);
    Finish(task);
}

void ShowOperator(WatchDisplayTask *task)
{
    DrawOperator(DisplayOf(task), true);
    Finish(task);
}

void ShowError(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    // Ten dashes fill the display, and the end glyph goes into entry 10, within the 14 of the
    // buffer.
    std::memset(display->glyphs, CALC_GLYPH_DASH, CALC_PLACES);
    display->glyphs[CALC_PLACES] = CALC_GLYPH_END;
    DrawGlyphs(display);
    DrawOperator(display, false);
    Finish(task);
}

// Does not go through Finish, because the tilemap buffer is gone and can no longer be copied.
void FreeLayer(WatchDisplayTask *task)
{
    CalculatorDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_PRESS, Press, 0 },
    { CMD_RELEASE, Release, 0 },
    { CMD_SHOW_A, ShowA, 0 },
    { CMD_SHOW_A_CLEAR, ShowA, 0 },
    { CMD_SHOW_B, ShowB, 0 },
    { CMD_SHOW_R_CLEAR, ShowR, 0 },
    { CMD_SHOW_R_OPERATOR, ShowR, 0 },
    { CMD_OPERATOR, ShowOperator, 0 },
    { CMD_ERROR, ShowError, 0 },
    { CMD_FREE, FreeLayer, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// The applet.

void Start(CalculatorWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// For draws that answer a key: recording the command makes StateKeys wait for it before it takes
// another key.
void Show(CalculatorWork *work, s32 command)
{
    Start(work, command);
    work->waitCommand = command;
}

// A pending quit overrides the requested state. Resetting nextState along with state keeps a stale
// target from causing another change.
void SetState(CalculatorWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(CALC_END) : state;
    work->nextState = work->state;
    work->step = 0;
}

void ClearAll(CalculatorWork *work)
{
    CalcNumber_Clear(&work->a);
    CalcNumber_Clear(&work->b);
    CalcNumber_Clear(&work->r);
    work->keyAndOperator[1] = CALCULATOR_NO_KEY;
    work->pointFlag = 0;
}

bool IsDigit(u16 key)
{
    return key <= 9;
}

bool IsOperator(u16 key)
{
    return key >= KEY_SUBTRACT && key <= KEY_DIVIDE;
}

// Returns 0 when the digit was refused, and the callers then start no draw. After 1 and the point,
// a 5 goes to AppendDecimal and gives 1.5.
u32 Append(CalculatorWork *work, CalcNumber *number, u16 digit)
{
    return work->pointFlag != 0 ? CalcNumber_AppendDecimal(number, digit) : CalcNumber_AppendDigit(number, digit);
}

// Computes r from a and b with the stored operator and returns 0 when r cannot be shown. The
// states that call it are reached only after an operator key, so the default case leaves r alone
// without being used.
u32 Apply(CalculatorWork *work)
{
    switch (work->keyAndOperator[1]) {
    case KEY_SUBTRACT:
        CalcNumber_Subtract(&work->a, &work->b, &work->r);
        break;
    case KEY_ADD:
        CalcNumber_Add(&work->a, &work->b, &work->r);
        break;
    case KEY_MULTIPLY:
        CalcNumber_Multiply(&work->a, &work->b, &work->r);
        break;
    case KEY_DIVIDE:
        CalcNumber_Divide(&work->a, &work->b, &work->r);
        break;
    default:
        break;
    }
    return CalcNumber_Fits(&work->r, CALC_PLACES);
}

// Equals or an operator after a result: the result shown, or the error.
void ShowApplied(CalculatorWork *work, bool fits)
{
    if (fits) {
        CalculatorApplet_PlayNumberCry(work->device, &work->r);
        Show(work, CMD_SHOW_R_CLEAR);
        work->pointFlag = 0;
        work->nextState = CALC_RESULT;
    } else {
        Show(work, CMD_ERROR);
        work->nextState = CALC_ERROR;
    }
}

void DecideFirst(CalculatorWork *work, u16 key)
{
    if (IsDigit(key)) {
        if (Append(work, &work->a, key) != 0) {
            Show(work, CMD_SHOW_A);
        }
    } else if (key == KEY_POINT) {
        // Draws nothing; the point appears with the first decimal digit.
        work->pointFlag = 1;
    } else if (IsOperator(key)) {
        work->keyAndOperator[1] = key;
        work->pointFlag = 0;
        Show(work, CMD_OPERATOR);
        work->nextState = CALC_OPERATOR;
    } else if (key == KEY_EQUALS) {
        CalculatorApplet_PlayNumberCry(work->device, &work->a);
        // No draw is started, so the number stays visible although a is already cleared.
        CalcNumber_Clear(&work->a);
    } else if (key == KEY_CLEAR) {
        ClearAll(work);
        Show(work, CMD_SHOW_A_CLEAR);
    }
}

void DecideOperator(CalculatorWork *work, u16 key)
{
    if (IsDigit(key)) {
        // b can still hold the operand of an earlier calculation. The point flag is 0 here, since
        // the paths into this state reset it, so the digit is an integer digit.
        CalcNumber_Clear(&work->b);
        if (Append(work, &work->b, key) != 0) {
            Show(work, CMD_SHOW_B);
            work->nextState = CALC_SECOND;
        }
    } else if (key == KEY_POINT) {
        CalcNumber_Clear(&work->b);
        Show(work, CMD_SHOW_B);
        work->pointFlag = 1;
        work->nextState = CALC_SECOND;
    } else if (IsOperator(key)) {
        work->keyAndOperator[1] = key;
        Show(work, CMD_OPERATOR);
    } else if (key == KEY_EQUALS) {
        // Without a second operand the first one is used twice: 5 + = gives 10.
        work->b = work->a;
        ShowApplied(work, Apply(work) != 0);
    } else if (key == KEY_CLEAR) {
        ClearAll(work);
        Show(work, CMD_SHOW_A_CLEAR);
        work->nextState = CALC_FIRST;
    }
}

void DecideSecond(CalculatorWork *work, u16 key)
{
    if (IsDigit(key)) {
        if (Append(work, &work->b, key) != 0) {
            Show(work, CMD_SHOW_B);
        }
    } else if (key == KEY_POINT) {
        work->pointFlag = 1;
    } else if (IsOperator(key)) {
        // Apply must run before the new operator is stored, as it uses the old one. Calculation
        // goes strictly from left to right: 2 + 3 * 4 becomes 5 * 4 and gives 20.
        if (Apply(work) != 0) {
            work->keyAndOperator[1] = key;
            work->pointFlag = 0;
            work->a = work->r;
            Show(work, CMD_SHOW_R_OPERATOR);
            work->nextState = CALC_OPERATOR;
        } else {
            Show(work, CMD_ERROR);
            work->nextState = CALC_ERROR;
        }
    } else if (key == KEY_EQUALS) {
        ShowApplied(work, Apply(work) != 0);
    } else if (key == KEY_CLEAR) {
        ClearAll(work);
        Show(work, CMD_SHOW_A_CLEAR);
        work->nextState = CALC_FIRST;
    }
}

void DecideResult(CalculatorWork *work, u16 key)
{
    if (IsDigit(key)) {
        CalcNumber_Clear(&work->a);
        if (Append(work, &work->a, key) != 0) {
            Show(work, CMD_SHOW_A);
        }
        work->nextState = CALC_FIRST;
    } else if (key == KEY_POINT) {
        ClearAll(work);
        Show(work, CMD_SHOW_A);
        // Set after ClearAll, which resets the flag.
        work->pointFlag = 1;
        work->nextState = CALC_FIRST;
    } else if (IsOperator(key)) {
        work->keyAndOperator[1] = key;
        Show(work, CMD_OPERATOR);
        work->pointFlag = 0;
        work->a = work->r;
        work->nextState = CALC_OPERATOR;
    } else if (key == KEY_EQUALS) {
        // b and the operator are kept, so equals repeats the last step: 2 + 3 = = = shows 5, 8,
        // 11.
        work->a = work->r;
        ShowApplied(work, Apply(work) != 0);
    } else if (key == KEY_CLEAR) {
        ClearAll(work);
        Show(work, CMD_SHOW_A_CLEAR);
        work->nextState = CALC_FIRST;
    }
}

// Operators and equals are ignored here, so a failed result never becomes an operand. ShowError
// has already removed the operator, which is why CMD_SHOW_A is enough.
void DecideError(CalculatorWork *work, u16 key)
{
    if (IsDigit(key)) {
        ClearAll(work);
        if (Append(work, &work->a, key) != 0) {
            Show(work, CMD_SHOW_A);
        }
        work->nextState = CALC_FIRST;
    } else if (key == KEY_POINT || key == KEY_CLEAR) {
        ClearAll(work);
        Show(work, CMD_SHOW_A);
        work->pointFlag = key == KEY_POINT ? 1 : 0;
        work->nextState = CALC_FIRST;
    }
}

// The first entry is null because CALC_START is served by StateStart and never reaches StateKeys.
void (*const kDecide[])(CalculatorWork *, u16) = { nullptr, DecideFirst, DecideOperator, DecideSecond,
    DecideResult, DecideError };

bool StateStart(CalculatorWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, CALC_FIRST);
    }
    return false;
}

// Step 0 takes a key, step 1 waits for its draw. A key released during the wait is lost, because
// MainTask resets it on each run.
bool StateKeys(CalculatorWork *work)
{
    if (work->step == 0) {
        work->waitCommand = CMD_NONE;
        if (work->key < CALCULATOR_NO_KEY) {
            kDecide[work->state](work, work->key);
        }
        if (work->waitCommand != CMD_NONE) {
            // The handler's changes to the operands are already made; only the state change waits,
            // so the draw reads them before another key can alter them.
            work->step = 1;
        } else if (work->nextState != work->state) {
            // Reached when the state changes without a draw, as when DecideResult has its digit
            // refused.
            SetState(work, work->nextState);
        }
    } else if (WatchTaskSlots_IsDone(&work->display->slots, work->waitCommand) != 0) {
        if (work->nextState == work->state) {
            work->step = 0;
        } else {
            SetState(work, work->nextState);
        }
    }
    return false;
}

bool StateEnd(CalculatorWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_FREE);
        work->step = 1;
        return false;
    }
    // Waits for the whole slot set, not just CMD_FREE, because key images may still be running and
    // use the display.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(CalculatorWork *) = { StateStart, StateKeys, StateKeys, StateKeys, StateKeys, StateKeys,
    StateEnd };

void FreeAll(CalculatorWork *work)
{
    WatchButtons_Free(work->buttons);
    Heap_Free(work->display);
    Heap_Free(work);
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<CalculatorWork *>(data);
    // A quit cuts off the current state, even one waiting for a draw. The state test keeps a
    // repeated quit from restarting StateEnd at step 0.
    if (work->quit != 0 && work->state < CALC_END) {
        work->quit = 0;
        work->state = CALC_END;
        work->nextState = CALC_END;
        work->step = 0;
    }
    if (work->state > CALC_END) {
        return;
    }
    // Reset before the buttons are updated, so that a key is acted on at most once.
    work->key = CALCULATOR_NO_KEY;
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // Copied out because FreeAll releases the work that holds it.
    WatchDevice *device = work->device;
    FreeAll(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 key, u32 event, u32 state, void *userData)
{
    auto *work = static_cast<CalculatorWork *>(userData);
    if (key >= CALCULATOR_KEYS) {
        return;
    }
    // The picture follows the touch state, while the key itself counts only on the release event.
    // The two are tested apart, so one call can do both.
    if (state == WATCH_BUTTON_ENTERED) {
        work->keyAndOperator[0] = static_cast<u16>(key);
        Start(work, CMD_PRESS);
    } else if (state == WATCH_BUTTON_LEFT) {
        work->keyAndOperator[0] = static_cast<u16>(key);
        Start(work, CMD_RELEASE);
    }
    if (event == WATCH_BUTTON_RELEASED) {
        work->key = static_cast<u16>(key);
    }
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<CalculatorWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CalculatorWork)));
    if (work == nullptr) {
        return 0;
    }
    // Zeroing leaves buttons null when the display cannot be allocated, which leads to the failure
    // branch below.
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->key = CALCULATOR_NO_KEY;
    work->waitCommand = CMD_NONE;
    ClearAll(work);
    work->display = static_cast<CalculatorDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CalculatorDisplay)));
    if (work->display != nullptr) {
        std::memset(work->display, 0, sizeof *work->display);
        work->display->keyAndOperator = work->keyAndOperator;
        work->display->device = device;
        work->display->bgConfig = WatchDevice_GetBgConfig(device);
        // The numbers are shared, not copied: a draw shows what they hold when its task runs.
        work->display->a = &work->a;
        work->display->b = &work->b;
        work->display->r = &work->r;
        WatchTaskSlots_Init(&work->display->slots, 8);
        work->buttons = WatchButtons_New(kKeys, CALCULATOR_KEYS, OnButton, work, WATCH_APPLET_HEAP);
    }
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeAll(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<CalculatorWork *>(work)->quit = 1;
}

} // namespace

void CalculatorApplet_PlayNumberCry(WatchDevice *device, const CalcNumber *number)
{
    const s64 value = CalcNumber_IntegerPart(number);
    // The integer part is tested as a signed value before it is narrowed, so zero and negative
    // results stay silent. 25.9 counts as 25.
    if (value < 1 || value > kLastSpecies || device->saveData == nullptr) {
        return;
    }
    const IndexProgress *progress = SaveData_GetIndexProgress(device->saveData);
    u32 species = static_cast<u32>(value);
    if (IndexProgress_IsNationalEnabled(progress) == 0) {
        species = Species_FromRegionalIndex(species);
    }
    // Tested again because the regional lookup may have replaced the number.
    if (species >= 1 && species <= kLastSpecies && IndexProgress_IsSeen(progress, species) != 0) {
        WatchDevice_PlayCry(device, species, 0);
    }
}

void CalculatorApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
