/*
 * Tosses a coin when it is touched: the main task picks the face at random first, and a display
 * task then plays the flight and shows that face on landing. The two share the face through a
 * pointer into the main task's work and report through task slots. On quitting, the teardown task
 * tells a running toss to stop and waits for it before the sprite and the work are freed. The last
 * face goes into the scratch buffer under the applet's id, where the next start looks for it.
 */
#include "game/watch/toys/coin_toss_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 53;
constexpr u32 kTiles = 54;
constexpr u32 kCells = 55;
constexpr u32 kAnims = 56;
constexpr u32 kImages = 57;
constexpr u32 kTossSound = 1653;
constexpr u32 kBounceSound = 1654;
constexpr s32 kCoinX = 112;
constexpr s32 kCoinY = 144;
// Just under 24 squared (576), so a touch 23 dots to the side counts and one 24 dots away does
// not.
constexpr u32 kCoinRadiusSquared = 575;

enum Sequence : u32 {
    SEQ_SPINNING = 0,
    SEQ_FACE_1 = 1,
    SEQ_FACE_0 = 2,
};

enum State : u8 {
    COIN_START = 0,
    COIN_RUN = 1,
    COIN_END = 2,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_TEARDOWN = 1,
    CMD_TOSS = 2,
};

struct CoinTossDisplay {
    // Points to the face in CoinTossWork, which must therefore outlive the display.
    const u32 *face;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *coin;
    WatchSpriteRes res;
    u32 resLoaded;
    // Set by Teardown and read by Toss, which ends early when it is non-zero.
    u32 stop;
    CoinToss toss;
};

struct CoinTossWork {
    u8 state;
    u8 step;
    u8 quit;
    u32 appletId;
    u32 face;
    CoinTossDisplay *display;
    WatchDevice *device;
};

u32 RestingSequence(u32 face)
{
    return face == 0 ? SEQ_FACE_0 : SEQ_FACE_1;
}

CoinTossDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<CoinTossDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Does nothing without a sprite, so a toss still runs with its sounds and its result when the
// sprite resources were not loaded.
void SetCoin(CoinTossDisplay *display, u32 sequence)
{
    if (display->coin != nullptr) {
        WatchSprite_SetAnim(display->coin, sequence);
    }
}

void Setup(WatchDisplayTask *task)
{
    CoinTossDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    End(task);
}

// Runs again on later frames until the toss has ended, because it returns without ending its own
// task.
void Teardown(WatchDisplayTask *task)
{
    CoinTossDisplay *display = DisplayOf(task);
    // Set on each run, not just the first, so a toss whose step 0 clears the flag afterwards is
    // still stopped.
    display->stop = 1;
    if (WatchTaskSlots_IsDone(&display->slots, CMD_TOSS) == 0) {
        return;
    }
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void PlaceCoin(CoinTossDisplay *display)
{
    if (display->coin != nullptr) {
        // x is scaled by 4096 here, while toss.y is already in that scale.
        WatchSprite_SetPosition(display->coin, kCoinX * 4096, display->toss.y);
    }
}

// Step 0 starts the toss, step 1 moves it, step 2 ends a frame after the
// landing.
void Toss(WatchDisplayTask *task)
{
    CoinTossDisplay *display = DisplayOf(task);
    switch (WatchDisplayTask_GetStep(task)) {
    case 0:
        WatchDevice_PlaySound(display->device, kTossSound);
        SetCoin(display, SEQ_SPINNING);
        display->toss = { COIN_REST_Y, COIN_TOSS_VELOCITY };
        display->stop = 0;
        WatchDisplayTask_NextStep(task);
        // The first movement happens in the same run as the start.
        [[fallthrough]];
    case 1: {
        if (display->stop != 0) {
            End(task);
            return;
        }
        const CoinStep step = CoinToss_Step(&display->toss);
        if (step != COIN_MOVED) {
            WatchDevice_PlaySound(display->device, kBounceSound);
        }
        PlaceCoin(display);
        if (step == COIN_LANDED) {
            // The face was chosen before the toss began and cannot change during it, since
            // StateRun takes no touch until the toss is done.
            SetCoin(display, RestingSequence(*display->face));
            WatchDisplayTask_NextStep(task);
        }
        return;
    }
    default:
        End(task);
        return;
    }
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_TEARDOWN, Teardown, 0 },
    { CMD_TOSS, Toss, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Accepts null and a partly built display. The sprite is removed before the resources it was
// created from are freed.
void FreeDisplay(CoinTossDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    if (display->coin != nullptr) {
        WatchSpritePool_Remove(display->pool, display->coin);
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

CoinTossDisplay *NewDisplay(WatchDevice *device, const u32 *face)
{
    auto *display = static_cast<CoinTossDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CoinTossDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->face = face;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    display->toss = { COIN_REST_Y, COIN_TOSS_VELOCITY };
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    if (display->resLoaded != 0) {
        const WatchSpriteTemplate coin = { kCoinX * 4096, kCoinY * 4096, SEQ_FACE_1, 0, 2, 0, 0, { 0, 0 } };
        display->coin = WatchSpritePool_Add(display->pool, &coin, &display->res);
        // The template starts with face 1, so only face 0 needs a change.
        if (*face == 0) {
            SetCoin(display, SEQ_FACE_0);
        }
    }
    return display;
}

void Start(CoinTossWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

void SetState(CoinTossWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(COIN_END) : state;
    work->step = 0;
}

// Touches are ignored while the field is busy or the device is switching; x and y are used only
// when a pressed position was reported.
bool IsCoinTouched(const CoinTossWork *work)
{
    u32 x = 0;
    u32 y = 0;
    if (WatchDevice_IsFieldBusy(work->device) != 0 || work->device->switching != 0
        || Touch_GetPressedPosition(&x, &y) == 0) {
        return false;
    }
    return CoinToss_IsOnCoin(x, y) != 0;
}

bool StateStart(CoinTossWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, COIN_RUN);
    }
    return false;
}

// Step 0 waits for a touch, step 1 for the end of the toss. A quit is honoured in both, and the
// toss is then left to Teardown.
bool StateRun(CoinTossWork *work)
{
    if (work->quit != 0) {
        // With quit set, SetState would choose COIN_END whatever state was passed.
        SetState(work, COIN_END);
        return false;
    }
    if (work->step == 0) {
        if (IsCoinTouched(work)) {
            // Stored before the task starts, because Toss reads it through the pointer on landing.
            // The mask leaves 0 or 1.
            work->face = RandomMT_Next() & 1;
            Start(work, CMD_TOSS);
            work->step = 1;
        }
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_TOSS) != 0) {
        work->step = 0;
    }
    return false;
}

bool StateEnd(CoinTossWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_TEARDOWN);
        work->step = 1;
        return false;
    }
    // The display may be freed only when neither the toss nor the teardown is still using it.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(CoinTossWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<CoinTossWork *>(data);
    if (work->state > COIN_END || !kStates[work->state](work)) {
        return;
    }
    // Saved before the work is freed. A toss cut short by a quit still counts, as its face was
    // already chosen.
    ScratchBuffer_Store(static_cast<s32>(work->appletId), &work->face, sizeof work->face);
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<CoinTossWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CoinTossWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = appletId;
    // A missing entry or a value above 1 falls back to face 1, which keeps the face at 0 or 1.
    if (ScratchBuffer_Load(static_cast<s32>(appletId), &work->face, sizeof work->face) == 0 || work->face > 1) {
        work->face = 1;
    }
    work->display = NewDisplay(device, &work->face);
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        // The display can be null here, which FreeDisplay allows for. The work goes last because
        // the display points into it.
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<CoinTossWork *>(work)->quit = 1;
}

} // namespace

// Advances the toss by one step; y grows downwards and a negative velocity means rising. The
// position moves by the old velocity before gravity is added.
CoinStep CoinToss_Step(CoinToss *toss)
{
    toss->y += toss->velocity;
    toss->velocity += COIN_GRAVITY;
    // Only a falling coin at or below the rest line touches down, so one that is still rising is
    // never stopped.
    if (toss->velocity <= 0 || toss->y < COIN_REST_Y) {
        return COIN_MOVED;
    }
    // The rebound keeps 56 percent of the speed, rounded towards zero: 1000 becomes -560 and 99
    // becomes -55.
    toss->velocity = -(toss->velocity * 56 / 100);
    toss->y = COIN_REST_Y;
    // A rebound faster upwards than COIN_LAST_BOUNCE goes on; a weaker one, or one equal to it,
    // ends the toss.
    return toss->velocity < COIN_LAST_BOUNCE ? COIN_BOUNCED : COIN_LANDED;
}

u32 CoinToss_IsOnCoin(u32 x, u32 y)
{
    // Signed differences, because a touch right of or below the centre gives a negative one. An
    // offset of 23 and 6 gives 529 + 36 = 565, which is on the coin.
    const s32 dx = kCoinX - static_cast<s32>(x);
    const s32 dy = kCoinY - static_cast<s32>(y);
    return static_cast<u32>(dx * dx + dy * dy) <= kCoinRadiusSquared ? 1 : 0;
}

void CoinTossApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
