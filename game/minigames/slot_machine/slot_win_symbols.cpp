// The big win's three symbols: they drop out of the winning line's cells
// into the lower screen, wait, blink three times and go. Their pictures
// (id 10) load when the object is added and reach VRAM in the V-blank;
// the file data is dropped at the end of that frame. Implements part of
// slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/object_pool.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kPixel = 4'096;
constexpr s32 kId = 10;
// The palette table's marker: palette 0 is the reels', not ours to release.
constexpr s32 kNoPalette = 8;
constexpr u32 kPriority = 140;
constexpr u32 kLoadPriority = 257;
constexpr u32 kBothScreens = 3;
constexpr s32 kLandingY = 240;
constexpr s32 kDropStep = 4;
constexpr s32 kWaitFrames = 30;
constexpr s32 kBlinkFrames = 30;
// A blink starts hidden: counts 1 to 11 of 30 hide the symbols and 12 to 30 show them, so each
// blink ends with them visible.
constexpr s32 kBlinkHidden = 11;
constexpr s32 kBlinks = 3;

// The three cells of each payline (x, y), in reel order.
constexpr s32 kCells[SLOT_LAMP_COUNT][SLOT_REEL_COUNT][2] = {
    { { 68, 80 }, { 128, 80 }, { 188, 80 } },
    { { 68, 48 }, { 128, 48 }, { 188, 48 } },
    { { 68, 112 }, { 128, 112 }, { 188, 112 } },
    { { 68, 48 }, { 128, 80 }, { 188, 112 } },
    { { 68, 112 }, { 128, 80 }, { 188, 48 } },
};

// The two tasks move this from NONE to TRANSFERRED to DONE; the fallback in Load jumps straight to
// DONE. WIN_WAIT_LOAD leaves only at DONE, so a load path that misses it would hold the show
// there.
enum LoadState : s32 { LOAD_NONE, LOAD_TRANSFERRED, LOAD_DONE };

// Runs in this order and stays in WIN_IDLE until the object is deleted. WIN_WAIT_LOAD must stay
// zero, because WinInit sets the state just by clearing the record.
enum WinState : s32 { WIN_WAIT_LOAD, WIN_DROP, WIN_WAIT, WIN_BLINK, WIN_WAIT_END, WIN_CLEAN, WIN_IDLE };

struct WinSymbols {
    s32 state;
    s32 loadState;
    s32 frames;
    s32 blinks;
    s32 cleaned;
    u32 symbol;
    u32 line;
    SysTask *transferTask;
    SysTask *discardTask;
    SlotMachineGame *game;
    SlotSpriteHolder holders[SLOT_REEL_COUNT];
};

void TransferTask(SysTask *task, void *data)
{
    auto *win = static_cast<WinSymbols *>(data);
    if (win->game->sprites != nullptr) {
        SlotSprites_TransferChars(win->game->sprites, kId);
    }
    win->loadState = LOAD_TRANSFERRED;
    // Cleared along with the task, so that RemoveTasks can't remove it a second time.
    win->transferTask = nullptr;
    SysTask_Remove(task);
}

void DiscardTask(SysTask *task, void *data)
{
    auto *win = static_cast<WinSymbols *>(data);
    // If this list runs before the transfer has happened, the file data is still needed; the task
    // stays on its list and tries again on the next run.
    if (win->loadState != LOAD_TRANSFERRED) {
        return;
    }
    if (win->game->sprites != nullptr) {
        SlotSprites_DiscardChars(win->game->sprites, kId);
    }
    win->loadState = LOAD_DONE;
    win->discardTask = nullptr;
    SysTask_Remove(task);
}

void RemoveTasks(WinSymbols *win)
{
    for (SysTask **task : { &win->transferTask, &win->discardTask }) {
        if (*task != nullptr) {
            SysTask_Remove(*task);
            *task = nullptr;
        }
    }
}

// The tasks are made even without sprites or archive, since they also advance loadState; the show
// then still reaches its end with nothing to draw.
void Load(WinSymbols *win)
{
    SlotSprites *set = win->game->sprites;
    if (set != nullptr && win->game->archive != nullptr) {
        // Three members in a row for each symbol: characters, cells, animations. Symbol 0 reads
        // 14, 15 and 16; any other value reads 17, 18 and 19.
        const u32 first = win->symbol != 0 ? 17 : 14;
        SlotSprites_LoadChars(set, kBothScreens, win->game->archive, first, kId);
        SlotSprites_LoadCells(set, win->game->archive, first + 1, kId);
        SlotSprites_LoadCellAnims(set, win->game->archive, first + 2, kId);
    }
    win->transferTask = SysTask_CreateOnVBlankList(TransferTask, win, kLoadPriority);
    win->discardTask = SysTask_CreateOnPrintList(DiscardTask, win, kLoadPriority);
    if (win->transferTask == nullptr || win->discardTask == nullptr) {
        // Without its tasks the pictures go at once, so the show goes on.
        Debug_AssertFailed();
        // One of the two may exist; left alone it would transfer or discard the same id again
        // later.
        RemoveTasks(win);
        if (set != nullptr) {
            SlotSprites_TransferChars(set, kId);
            SlotSprites_DiscardChars(set, kId);
        }
        win->loadState = LOAD_DONE;
    }
}

// The sprites go before their resources, because a sprite reads them through its header while it
// lives. The palette argument is the marker, so the reels' palette stays loaded.
void Clean(WinSymbols *win)
{
    for (SlotSpriteHolder &holder : win->holders) {
        SlotSprites_RemoveSprite(&holder);
    }
    if (win->game->sprites != nullptr) {
        SlotSprites_Release(win->game->sprites, kId, kNoPalette, kId, kId);
    }
    win->cleaned = 1;
}

void ShowAll(WinSymbols *win, bool shown)
{
    for (SlotSpriteHolder &holder : win->holders) {
        if (holder.sprite != nullptr) {
            Sprite_SetDrawFlag(holder.sprite, shown ? 1 : 0);
        }
    }
}

int WinInit(PoolObject *object, void *work)
{
    auto *win = static_cast<WinSymbols *>(work);
    std::memset(win, 0, sizeof *win);
    win->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    win->symbol = win->game->winningSymbol;
    const u32 lines = static_cast<u32>(win->game->winningLines) & 0x1F;
    if (lines == 0) {
        Debug_AssertFailed();
    }
    while (win->line < SLOT_LAMP_COUNT - 1 && (lines & (1u << win->line)) == 0) {
        win->line++;
    }
    if (lines == 0) {
        win->line = 0;
    }
    Load(win);
    return 1;
}

void CreateSprites(WinSymbols *win)
{
    SlotSprites *set = win->game->sprites;
    for (u32 reel = 0; reel < SLOT_REEL_COUNT && set != nullptr; reel++) {
        const FixedVec3 position { kCells[win->line][reel][0] * kPixel, kCells[win->line][reel][1] * kPixel, 0 };
        s32 ids[4] = { kId, 0, kId, kId };
        if (SlotSprites_AddSprite(set, &win->holders[reel], &position, kBothScreens, 0, ids, 1, 0)) {
            Sprite_SetAutoAnimate(win->holders[reel].sprite, 1);
            Sprite_SetAnimation(win->holders[reel].sprite, win->symbol);
        }
    }
}

// True once every sprite has landed (a missing sprite has nothing to drop).
bool Drop(WinSymbols *win)
{
    bool landed = true;
    for (SlotSpriteHolder &holder : win->holders) {
        if (holder.sprite == nullptr) {
            continue;
        }
        FixedVec3 position = *Sprite_GetPosition(holder.sprite);
        if (position.y < kLandingY * kPixel) {
            // Clamped so that a start which doesn't divide evenly by the step still ends exactly
            // on the landing line. A cell at y = 80 needs (240 - 80) / 4 = 40 updates; on the
            // diagonals the symbols from 48, 80 and 112 land after 48, 40 and 32.
            position.y = position.y + kDropStep * kPixel > kLandingY * kPixel ? kLandingY * kPixel
                                                                             : position.y + kDropStep * kPixel;
            Sprite_SetPosition(holder.sprite, &position);
        }
        landed = landed && position.y >= kLandingY * kPixel;
    }
    return landed;
}

// True on the call that reaches the count, the 30th for kWaitFrames. The counter is shared with
// the blink, so it goes back to 0 here for the next state.
bool Counted(WinSymbols *win, s32 frames)
{
    if (++win->frames < frames) {
        return false;
    }
    win->frames = 0;
    return true;
}

void WinUpdate(PoolObject *, void *work)
{
    auto *win = static_cast<WinSymbols *>(work);
    switch (win->state) {
    case WIN_WAIT_LOAD:
        if (win->loadState == LOAD_DONE) {
            CreateSprites(win);
            win->state = WIN_DROP;
        }
        break;
    case WIN_DROP:
        if (Drop(win)) {
            win->state = WIN_WAIT;
        }
        break;
    case WIN_WAIT:
        if (Counted(win, kWaitFrames)) {
            win->state = WIN_BLINK;
        }
        break;
    case WIN_BLINK:
        ++win->frames;
        ShowAll(win, win->frames > kBlinkHidden);
        if (win->frames >= kBlinkFrames) {
            win->frames = 0;
            if (++win->blinks >= kBlinks) {
                // The last blink ended on its visible part, so the symbols stay on screen through
                // the closing wait.
                win->state = WIN_WAIT_END;
            }
        }
        break;
    case WIN_WAIT_END:
        if (Counted(win, kWaitFrames)) {
            win->state = WIN_CLEAN;
        }
        break;
    case WIN_CLEAN:
        Clean(win);
        win->state = WIN_IDLE;
        break;
    default:
        break;
    }
}

void WinDelete(PoolObject *, void *work)
{
    auto *win = static_cast<WinSymbols *>(work);
    // The tasks hold a pointer to this record, so they must go before it does; this matters when
    // the object is deleted during the load.
    RemoveTasks(win);
    if (win->cleaned == 0) {
        Clean(win);
    }
}

const ObjectPoolTemplate kWinSymbols = ObjectPool_MakeTemplate<WinSymbols>(WinInit, WinDelete, WinUpdate, nullptr);

} // namespace

// Null without a pool. The game is passed as the object's context, where WinInit fetches it, and
// the record keeps that pointer, so the game has to outlive the object.
PoolObject *SlotWinSymbols_Add(SlotMachineGame *game)
{
    if (game->pool == nullptr) {
        return nullptr;
    }
    return ObjectPool_AddObject(game->pool, &kWinSymbols, nullptr, 0, game, kPriority);
}
