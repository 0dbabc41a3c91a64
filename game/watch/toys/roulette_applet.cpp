/*
 * Lets the user draw on a canvas, then spins a pointer over it and slows it to a halt. In the run
 * state one of four modes handles the latest button event and starts display commands. The spin is
 * a display task lasting many frames; the stop and teardown commands steer it through flags in the
 * shared display block. The main task learns of the halt when the stop command is done, and then
 * allows drawing again. Display tasks also read the work block through pointers, so both blocks
 * live until the task slots are empty.
 */
#include "game/watch/toys/roulette_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/watch/toys/watch_canvas.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 85;
constexpr u32 kTiles = 86;
constexpr u32 kCells = 87;
constexpr u32 kAnims = 88;
constexpr u32 kImages = 89;
constexpr u32 kPressSound = 1635;
constexpr u32 kRefusedSound = 1646;
constexpr u32 kHaltSound = 1642;
constexpr u16 kSpinStep = 336;
constexpr u16 kSlowStep = 80;
constexpr u32 kButtons = 3;

enum Button : u32 {
    BUTTON_START = 0,
    BUTTON_STOP = 1,
    BUTTON_CLEAR = 2,
};

enum State : u8 {
    ROULETTE_START = 0,
    ROULETTE_RUN = 1,
    ROULETTE_END = 2,
};

enum Mode : u8 {
    MODE_DRAW = 0,
    MODE_SPINNING = 1,
    MODE_STOPPING = 2,
    MODE_CLEAR_HELD = 3,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_TEARDOWN = 1,
    CMD_DRAW_CELL = 3,
    CMD_BUTTONS = 5,
    CMD_CLEAR = 6,
    CMD_SPIN = 7,
    CMD_STOP = 8,
};

// Each box is top, bottom, left, right: the first spans y 34-66 and x 167-207, centred on its
// sprite at (187, 50). Rows here and in kButtonSprites follow the Button enum.
const TouchShape kShapes[kButtons] = {
    { { 34, 66, 167, 207 } },
    { { 80, 112, 167, 207 } },
    { { 126, 158, 167, 207 } },
};

struct ButtonSprite {
    s16 x;
    s16 y;
    // Animation numbers, chosen by the button's flag: unlit for 0, lit for any other value.
    u8 unlit;
    u8 lit;
};

const ButtonSprite kButtonSprites[kButtons] = {
    { 187, 50, 1, 2 },
    { 187, 96, 3, 4 },
    { 187, 142, 5, 6 },
};

struct RouletteDisplay {
    // This and flags point into RouletteWork, so the work block must outlive the display tasks.
    const s32 *cell; // x, y
    const u8 *flags;
    u32 appletId;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *pointer;
    WatchSprite *buttons[kButtons];
    WatchSpriteRes res;
    u32 resLoaded;
    WatchCanvas canvas;
    // Raised by Teardown to make a running spin end at its next call, whatever its speed.
    u32 teardown;
    // Raised by Stop, but looked at by Spin only at full speed, so a stop pressed during the
    // run-up takes effect once full speed is reached.
    u32 stop;
    u32 fullSpeed;
    // Sixteen bits wide, so it wraps past 65,535 and the pointer can turn on without a range
    // check. It is kept between spins.
    u16 angle;
    u16 speed;
    // Frames at the stop speed before the slowing begins, 0 to 7.
    u32 extraFrames;
};

struct RouletteWork {
    u8 state;
    u8 mode;
    u8 quit;
    u8 penDown;
    // The last cell drawn; it is also where the next line segment of a held stroke starts.
    s32 cell[2];
    u32 appletId;
    u8 grid[ROULETTE_GRID_COLUMNS * ROULETTE_GRID_ROWS];
    // Nonzero lights a button. In the draw, spinning and stopping modes the lit buttons are those
    // that cannot be used; while Clear is held its flag marks the press.
    u8 flags[kButtons];
    RouletteDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    // Holds one event. A newer one overwrites it, and the mode functions set it to
    // WATCH_BUTTON_NONE when they have dealt with it.
    u32 lastEvent;
    u32 lastButton;
    u8 step;
};

RouletteDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<RouletteDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// With the idle flags 0, 1, 0 the three buttons show animations 1, 4 and 5.
void ShowButtons(RouletteDisplay *display)
{
    for (u32 i = 0; i < kButtons; ++i) {
        if (display->buttons[i] != nullptr) {
            WatchSprite_SetAnim(display->buttons[i], display->flags[i] != 0 ? kButtonSprites[i].lit
                                                                             : kButtonSprites[i].unlit);
        }
    }
}

void Turn(RouletteDisplay *display)
{
    if (display->pointer != nullptr) {
        WatchSprite_SetRotation(display->pointer, display->angle);
    }
}

void MakeSprites(RouletteDisplay *display)
{
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    // On failure the sprite pointers stay null, which is why ShowButtons, Turn and FreeDisplay
    // test them.
    if (display->resLoaded == 0) {
        return;
    }
    const WatchSpriteTemplate pointer = { 96 * 4096, 96 * 4096, 0, 0, 2, 0, 1, { 0, 0 } };
    display->pointer = WatchSpritePool_Add(display->pool, &pointer, &display->res);
    for (u32 i = 0; i < kButtons; ++i) {
        const WatchSpriteTemplate button = { kButtonSprites[i].x * 4096, kButtonSprites[i].y * 4096,
            kButtonSprites[i].unlit, 0, 2, 0, 0, { 0, 0 } };
        display->buttons[i] = WatchSpritePool_Add(display->pool, &button, &display->res);
    }
    ShowButtons(display);
}

void Setup(WatchDisplayTask *task)
{
    RouletteDisplay *display = DisplayOf(task);
    u32 loaded = 0;
    if (WatchDevice_HasGraphics()) {
        const BgTemplate face = { 0, 0, 0, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 0 };
        const BgTemplate canvas = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 15, 0, 0, 3, 0, 0 };
        Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &face, BG_TYPE_TEXT);
        Bg_InitLayer(display->bgConfig, WATCH_CANVAS_LAYER, &canvas, BG_TYPE_TEXT);
        Bg_ClearTilemap(display->bgConfig, WATCH_CANVAS_LAYER);
        loaded = Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        MakeSprites(display);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    if (Bg_GetTilemapBuffer(display->bgConfig, WATCH_CANVAS_LAYER) != nullptr) {
        // The canvas tiles start after the face tiles just loaded, at 32 bytes a tile: 384 bytes
        // loaded would give tile 12.
        WatchCanvas_Create(&display->canvas, display->bgConfig, static_cast<u16>(loaded / 32),
            static_cast<s32>(display->appletId));
    }
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_CANVAS_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

void Teardown(WatchDisplayTask *task)
{
    RouletteDisplay *display = DisplayOf(task);
    // The first call just raises the flag that ends a running spin; the layers are freed in a
    // later call.
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->teardown = 1;
        WatchDisplayTask_NextStep(task);
        return;
    }
    WatchCanvas_Free(&display->canvas, static_cast<s32>(display->appletId));
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG3, 0);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_CANVAS_LAYER);
    End(task);
}

void DrawCell(WatchDisplayTask *task)
{
    RouletteDisplay *display = DisplayOf(task);
    // Cells are two pixels wide and high: cell (10, 5) fills pixels (20, 10) to (21, 11).
    WatchCanvas_Fill(&display->canvas, WATCH_CANVAS_INK, 2 * display->cell[0], 2 * display->cell[1], 2, 2);
    End(task);
}

void Buttons(WatchDisplayTask *task)
{
    ShowButtons(DisplayOf(task));
    End(task);
}

void Clear(WatchDisplayTask *task)
{
    WatchCanvas_Clear(&DisplayOf(task)->canvas);
    End(task);
}

// Up to full speed, on until a stop, slow to 6,656 for the extra frames,
// then lose 80 a frame to a halt.
void Spin(WatchDisplayTask *task)
{
    RouletteDisplay *display = DisplayOf(task);
    const u32 step = WatchDisplayTask_GetStep(task);
    // Flags from an earlier spin are cleared here; a stop left at 1 would end the new spin as soon
    // as it reached full speed. The angle is not reset, so the pointer sets off from where it last
    // halted.
    if (step == 0) {
        display->angle = static_cast<u16>(display->angle + kSpinStep);
        display->speed = kSpinStep;
        Turn(display);
        display->stop = 0;
        display->fullSpeed = 0;
        display->teardown = 0;
        WatchDisplayTask_NextStep(task);
        return;
    }
    // Tested before the step is looked at, so teardown can interrupt the run-up, full speed or the
    // slowing.
    if (display->teardown != 0) {
        End(task);
        return;
    }
    switch (step) {
    case 1:
        // The turn comes before the speed-up, so the first calls turn the pointer by 336, 336, 672
        // and 1,008, until the speed is capped at ROULETTE_FULL_SPEED.
        display->angle = static_cast<u16>(display->angle + display->speed);
        Turn(display);
        display->speed = static_cast<u16>(display->speed + kSpinStep);
        if (display->speed > ROULETTE_FULL_SPEED - 1) {
            display->speed = ROULETTE_FULL_SPEED;
            display->fullSpeed = 1;
            WatchDisplayTask_NextStep(task);
        }
        return;
    case 2:
        display->angle = static_cast<u16>(display->angle + display->speed);
        Turn(display);
        if (display->stop != 0) {
            // The low three bits of a random number give 0 to 7 extra frames, so the halting place
            // does not depend on the moment of the press alone.
            display->extraFrames = RandomMT_Next() & 7;
            if (display->speed > ROULETTE_STOP_SPEED) {
                display->speed = ROULETTE_STOP_SPEED;
            }
            WatchDisplayTask_NextStep(task);
        }
        return;
    case 3:
        if (display->extraFrames != 0) {
            --display->extraFrames;
            display->angle = static_cast<u16>(display->angle + display->speed);
            Turn(display);
            return;
        }
        // When the extra frames run out, the slowing starts in the same call, so the pointer does
        // not stand still for a frame.
        WatchDisplayTask_NextStep(task);
        [[fallthrough]];
    default:
        // From 6,656 the speed falls to 16 over 83 calls, turning the pointer by 273,568 angle
        // units in total; the next call halts it. Testing for more than 80 before subtracting
        // keeps the unsigned speed from wrapping below zero.
        if (display->speed > kSlowStep) {
            display->speed = static_cast<u16>(display->speed - kSlowStep);
            display->angle = static_cast<u16>(display->angle + display->speed);
            Turn(display);
        } else {
            display->speed = 0;
            End(task);
        }
        return;
    }
}

// Raises the flag, then stays alive until the spin task is done. The command therefore finishes
// after the pointer has halted, and ModeStopping has just this one command to watch.
void Stop(WatchDisplayTask *task)
{
    RouletteDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->stop = 1;
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (WatchTaskSlots_IsDone(&display->slots, CMD_SPIN) != 0) {
        WatchDevice_PlaySound(display->device, kHaltSound);
        End(task);
    }
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_TEARDOWN, Teardown, 0 },
    { CMD_DRAW_CELL, DrawCell, 0 },
    { CMD_BUTTONS, Buttons, 0 },
    { CMD_CLEAR, Clear, 0 },
    { CMD_SPIN, Spin, 0 },
    { CMD_STOP, Stop, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Called by MainTask when no display task is left. The sprites are removed before the resources
// they were made from.
void FreeDisplay(RouletteDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    WatchCanvas_Free(&display->canvas, static_cast<s32>(display->appletId));
    if (display->pointer != nullptr) {
        WatchSpritePool_Remove(display->pool, display->pointer);
    }
    for (WatchSprite *sprite : display->buttons) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

void Start(RouletteWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Changes the flags alone; the sprites follow when CMD_BUTTONS runs.
void SetFlags(RouletteWork *work, u8 start, u8 stop, u8 clear)
{
    work->flags[BUTTON_START] = start;
    work->flags[BUTTON_STOP] = stop;
    work->flags[BUTTON_CLEAR] = clear;
}

// A raised quit replaces the requested state with ROULETTE_END, so a quit during setup goes
// straight to the teardown. StateEnd needs step at 0 to start its command.
void SetState(RouletteWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(ROULETTE_END) : state;
    work->step = 0;
}

bool InGrid(s32 x, s32 y)
{
    return x >= 0 && y >= 0 && x < static_cast<s32>(ROULETTE_GRID_COLUMNS) && y < static_cast<s32>(ROULETTE_GRID_ROWS);
}

// Cells are stored column by column. There is no range check, so x and y must already be known to
// lie in the grid.
u8 &Cell(RouletteWork *work, s32 x, s32 y)
{
    return work->grid[static_cast<u32>(x) * ROULETTE_GRID_ROWS + static_cast<u32>(y)];
}

// The cell is stored first because DrawCell reads it through the display's pointer.
void DrawAt(RouletteWork *work, s32 x, s32 y)
{
    work->cell[0] = x;
    work->cell[1] = y;
    Start(work, CMD_DRAW_CELL);
}

void VisitLineCell(void *context, s32 x, s32 y)
{
    auto *work = static_cast<RouletteWork *>(context);
    // Cells already inked are passed over: they start no draw command, and work->cell does not
    // move to them.
    if (InGrid(x, y) && Cell(work, x, y) == 0) {
        Cell(work, x, y) = 1;
        DrawAt(work, x, y);
    }
}

bool HeldCell(s32 *x, s32 *y)
{
    u32 tx = 0;
    u32 ty = 0;
    // The lower limits also keep the unsigned subtraction of 16 from wrapping. Touches from (16,
    // 16) to (170, 164) give cells (0, 0) to (77, 74).
    if (Touch_GetHeldPosition(&tx, &ty) == 0 || tx < 16 || tx > 170 || ty < 16 || ty > 164) {
        return false;
    }
    *x = static_cast<s32>(tx - 16) / 2;
    *y = static_cast<s32>(ty - 16) / 2;
    return true;
}

// Joins the samples of a held touch with lines. The pen goes down only on a blank cell, so a touch
// that starts on ink draws nothing until it moves to a blank one.
void Stroke(RouletteWork *work)
{
    s32 x = 0;
    s32 y = 0;
    if (work->penDown != 0) {
        if (!HeldCell(&x, &y)) {
            work->penDown = 0;
            return;
        }
        const s32 x0 = work->cell[0];
        const s32 y0 = work->cell[1];
        if (x0 == x && y0 == y) {
            return;
        }
        WatchLine_Walk(x0, y0, x, y, VisitLineCell, work);
        // The end cell is drawn even when it already has ink, so that work->cell reaches the touch
        // and the next segment starts there.
        if (InGrid(x, y)) {
            DrawAt(work, x, y);
        }
    } else if (HeldCell(&x, &y) && Cell(work, x, y) == 0) {
        Cell(work, x, y) = 1;
        DrawAt(work, x, y);
        work->penDown = 1;
    }
}

bool Pressed(const RouletteWork *work, u32 button)
{
    return work->lastEvent == WATCH_BUTTON_PRESSED && work->lastButton == button;
}

void ModeDraw(RouletteWork *work)
{
    if (WatchDevice_IsFieldBusy(work->device) != 0) {
        return;
    }
    if (work->lastEvent == WATCH_BUTTON_PRESSED) {
        if (Pressed(work, BUTTON_START)) {
            // Start and Clear light up as unusable, and Stop goes dark because it can now be
            // pressed.
            SetFlags(work, 1, 0, 1);
            Start(work, CMD_BUTTONS);
            Start(work, CMD_SPIN);
            WatchDevice_PlaySound(work->device, kPressSound);
            work->mode = MODE_SPINNING;
        } else if (Pressed(work, BUTTON_CLEAR)) {
            work->flags[BUTTON_CLEAR] = 1;
            Start(work, CMD_BUTTONS);
            WatchDevice_PlaySound(work->device, kPressSound);
            // Nothing is erased yet: the press only lights the button, and ModeClearHeld waits to
            // see how the touch ends.
            work->mode = MODE_CLEAR_HELD;
        } else {
            // Stop is the button left over, and with no spin running it has nothing to act on.
            WatchDevice_PlaySound(work->device, kRefusedSound);
        }
        work->lastEvent = WATCH_BUTTON_NONE;
        return;
    }
    Stroke(work);
}

// Accepts Stop alone. Stroke is not called here, so the drawing cannot change while the pointer
// turns.
void ModeSpinning(RouletteWork *work)
{
    if (work->lastEvent == WATCH_BUTTON_PRESSED) {
        if (Pressed(work, BUTTON_STOP)) {
            // All three buttons are lit, since none is accepted until the pointer halts.
            SetFlags(work, 1, 1, 1);
            Start(work, CMD_BUTTONS);
            Start(work, CMD_STOP);
            WatchDevice_PlaySound(work->device, kPressSound);
            work->mode = MODE_STOPPING;
        } else {
            WatchDevice_PlaySound(work->device, kRefusedSound);
        }
    }
    work->lastEvent = WATCH_BUTTON_NONE;
}

void ModeStopping(RouletteWork *work)
{
    if (WatchTaskSlots_IsDone(&work->display->slots, CMD_STOP) != 0) {
        // Back to the flags Init sets, with Stop alone lit.
        SetFlags(work, 0, 1, 0);
        Start(work, CMD_BUTTONS);
        work->mode = MODE_DRAW;
    }
}

void ModeClearHeld(RouletteWork *work)
{
    // Sliding off the button cancels the clear and leaves the drawing as it was; a release on the
    // button carries it out.
    if (work->lastEvent == WATCH_BUTTON_SLID_OFF) {
        work->flags[BUTTON_CLEAR] = 0;
        Start(work, CMD_BUTTONS);
        work->mode = MODE_DRAW;
    } else if (work->lastEvent == WATCH_BUTTON_RELEASED) {
        work->flags[BUTTON_CLEAR] = 0;
        // The grid and the canvas must be cleared together. If the grid kept its marks, Stroke and
        // VisitLineCell would treat the blank cells as inked and skip them.
        std::memset(work->grid, 0, sizeof work->grid);
        Start(work, CMD_BUTTONS);
        Start(work, CMD_CLEAR);
        work->mode = MODE_DRAW;
    }
    work->lastEvent = WATCH_BUTTON_NONE;
}

// Indexed by Mode, so the entries must keep the order of the enum.
void (*const kModes[])(RouletteWork *) = { ModeDraw, ModeSpinning, ModeStopping, ModeClearHeld };

bool StateStart(RouletteWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, ROULETTE_RUN);
        work->mode = MODE_DRAW;
    }
    return false;
}

bool StateRun(RouletteWork *work)
{
    // Quit is checked before the mode runs, so the applet can leave in the middle of a spin;
    // Teardown then ends the spin.
    if (work->quit != 0) {
        SetState(work, ROULETTE_END);
        return false;
    }
    kModes[work->mode](work);
    return false;
}

bool StateEnd(RouletteWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Waits for every slot, because a spin or stop task may need further frames to end and both
    // use the display block.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(RouletteWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<RouletteWork *>(data);
    if (work->state > ROULETTE_END) {
        return;
    }
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // The device pointer is needed after the work block has been freed.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// Only records the event; the mode functions act on it when the main task runs them.
void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<RouletteWork *>(userData);
    work->lastEvent = event;
    work->lastButton = button;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<RouletteWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(RouletteWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = appletId;
    // Nothing is spinning at first, so Stop starts lit as unusable. Setup shows these flags when
    // it makes the sprites.
    SetFlags(work, 0, 1, 0);
    work->display = static_cast<RouletteDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(RouletteDisplay)));
    if (work->display != nullptr) {
        std::memset(work->display, 0, sizeof *work->display);
        work->display->cell = work->cell;
        work->display->flags = work->flags;
        work->display->appletId = appletId;
        work->display->device = device;
        work->display->bgConfig = WatchDevice_GetBgConfig(device);
        work->display->pool = WatchDevice_GetSpritePool(device);
        WatchTaskSlots_Init(&work->display->slots, 4);
        work->buttons = WatchButtons_New(kShapes, kButtons, OnButton, work, WATCH_APPLET_HEAP);
    }
    // The zeroed work block leaves buttons null when the display allocation fails, so this test
    // catches both failures.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        Heap_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Raises the flag and returns; the main task frees the work block later, once the display tasks
// have ended.
void Exit(void *work)
{
    static_cast<RouletteWork *>(work)->quit = 1;
}

} // namespace

void RouletteApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
