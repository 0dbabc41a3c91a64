// The machine's lights: the five payline lamps (upper-screen palette rows
// blended between unlit and lit colours), the idle lamp show, the paid
// line's flash, the lower backdrop's fades and flashes, and the stop
// panels under the reels. Implements part of slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/object_pool.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <array>
#include <cstring>

namespace {

constexpr u32 kHeap = 79;
constexpr u32 kObjectPriority = 143;
constexpr u32 kTaskPriority = 143;
constexpr u32 kUpperLayer = 1;
constexpr u32 kLowerLayer = 7;
constexpr u32 kBackdropRow = 1;
constexpr u32 kFlashSound = 1520;
constexpr s32 kStateLeaving = 63;
// Light levels are fixed point with 12 fraction bits: kOne is one blend step, level >> 12 is the
// whole weight given to the blend, and 16 (kFull) shows the target colours outright.
constexpr s32 kOne = 4'096;
constexpr s32 kFull = 16 * kOne;
constexpr u32 kRowBytes = SLOT_ROW_COLOURS * sizeof(u16);

// Lamp i (the payline bit) shows in this upper-screen palette row.
constexpr u32 kLampRows[SLOT_LAMP_COUNT] = { 2, 3, 12, 4, 11 };

// The first four values equal destinations 0-3 of kRowSources, so SlotLamps_Load can index its
// given flags with them. BACKDROP_WORK has no source row; it receives the blended colours.
enum BackdropRow : u32 { BACKDROP_NORMAL, BACKDROP_BONUS, BACKDROP_FLASH0, BACKDROP_FLASH1, BACKDROP_WORK };

// {member, row of its palette, destination}; destinations 0-4 are the
// backdrop rows, 5-9 the lamp base rows, 10-14 the lamp lit rows.
struct RowSource {
    u32 member;
    u32 row;
    u32 destination;
};

const RowSource kRowSources[] = { { 3, 1, 0 }, { 3, 2, 5 }, { 3, 3, 6 }, { 3, 3, 7 }, { 3, 4, 8 }, { 3, 4, 9 },
    { 5, 0, 1 }, { 6, 0, 2 }, { 7, 0, 3 }, { 74, 0, 10 }, { 75, 0, 11 }, { 75, 0, 12 }, { 76, 0, 13 },
    { 76, 0, 14 } };

// Does no range check, so destinations must stay within 0-14. Destination 12, for example, is
// lampLit[2].
u16 *Destination(SlotLampPalette *palette, u32 destination)
{
    if (destination < 5) {
        return palette->backdrop[destination];
    }
    if (destination < 10) {
        return palette->lampBase[destination - 5];
    }
    return palette->lampLit[destination - 10];
}

// The meaning of a, b and c depends on mask. With lamp bits 0-4 they are the start level, target
// level and step per frame; with kMaskWait, a is the length of the wait; with kMaskJump, a is a
// plain entry index.
struct ShowEntry {
    s32 mask;
    s32 a;
    s32 b;
    s32 c;
};

constexpr s32 kMaskWait = 32;
constexpr s32 kMaskJump = 64;
// Four entries for each of the 20 flash rows, plus the closing wait and the jump: 20 * 4 + 2 = 82.
// Adding a row to kFlashes means raising this by four.
constexpr u32 kShowEntries = 82;

// wait is the number of dark frames before the flash, lamps the mask of lamps that light together,
// and hold the frames they stay at their peak.
struct FlashRow {
    s32 wait;
    s32 lamps;
    s32 hold;
};

constexpr FlashRow kFlashes[20] = { { 30, 0x01, 2 }, { 8, 0x06, 2 }, { 8, 0x18, 2 }, { 16, 0x18, 2 },
    { 8, 0x06, 2 }, { 8, 0x01, 2 }, { 16, 0x02, 2 }, { 8, 0x10, 2 }, { 8, 0x04, 2 }, { 8, 0x08, 2 },
    { 8, 0x01, 2 }, { 16, 0x08, 1 }, { 2, 0x02, 1 }, { 2, 0x01, 1 }, { 2, 0x04, 1 }, { 2, 0x10, 1 },
    { 8, 0x04, 1 }, { 2, 0x01, 1 }, { 2, 0x02, 1 }, { 2, 0x08, 1 } };

// Expands each flash row into wait, rise, hold and fall. A rise shows 0, 4, 8, 12 and 14, so it
// takes five frames, and the fall mirrors it. The final jump goes to entry 1, not 0, so the
// opening 30-frame wait is played once and later rounds start after the 16-frame closing wait.
constexpr std::array<ShowEntry, kShowEntries> BuildShow()
{
    std::array<ShowEntry, kShowEntries> show {};
    u32 n = 0;
    for (const FlashRow &f : kFlashes) {
        show[n++] = { kMaskWait, f.wait * kOne, 0, 0 };
        show[n++] = { f.lamps, 0, 14 * kOne, 4 * kOne };
        show[n++] = { kMaskWait, f.hold * kOne, 0, 0 };
        show[n++] = { f.lamps, 14 * kOne, 0, 4 * kOne };
    }
    show[n++] = { kMaskWait, 16 * kOne, 0, 0 };
    show[n++] = { kMaskJump, 1, 0, 0 };
    return show;
}

constexpr std::array<ShowEntry, kShowEntries> kShow = BuildShow();
// Fails the build if the table comes out shorter than kShowEntries, since the unused tail would
// then be zero entries instead of ending in the jump.
static_assert(kShow[kShowEntries - 1].mask == kMaskJump);

void LoadRow(u32 layer, u32 row, const u16 *colours)
{
    Bg_LoadPalette(layer, colours, kRowBytes, row * kRowBytes);
}

// Blends into the lamp's own work row, so the base and lit rows stay intact for the next blend. A
// weight of 0 gives the base colours and 16 the lit ones.
void ShowLamp(SlotLampPalette *palette, u32 lamp, s32 n)
{
    SlotLamps_BlendRow(palette->lampBase[lamp], palette->lampLit[lamp], n, palette->lampWork[lamp]);
    LoadRow(kUpperLayer, kLampRows[lamp], palette->lampWork[lamp]);
}

struct LampShow {
    u32 entry;
    // Zero on the first frame of an entry, which is when a lamp takes the entry's start level
    // instead of stepping.
    s32 started;
    s32 wait;
    s32 levels[SLOT_LAMP_COUNT];
    SlotMachineGame *game;
    SlotLampPalette *palette;
};

int LampShowInit(PoolObject *object, void *work)
{
    auto *show = static_cast<LampShow *>(work);
    std::memset(show, 0, sizeof *show);
    show->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    show->palette = &show->game->lamps;
    return 1;
}

// Moves by step without passing the target, so an uneven last step still lands exactly: from 12
// towards 14 by 4 gives 14. The update's level != e.b test relies on this to finish.
s32 MoveTowards(s32 level, s32 target, s32 step)
{
    if (level >= target) {
        return level - step < target ? target : level - step;
    }
    return level + step > target ? target : level + step;
}

void LampShowUpdate(PoolObject *, void *work)
{
    auto *show = static_cast<LampShow *>(work);
    const ShowEntry &e = kShow[show->entry < kShowEntries ? show->entry : 0];
    bool finished = true;
    for (u32 lamp = 0; lamp < SLOT_LAMP_COUNT; lamp++) {
        if ((e.mask & (1 << lamp)) == 0) {
            continue;
        }
        s32 &level = show->levels[lamp];
        if (show->started != 0) {
            level = MoveTowards(level, e.b, e.c);
        } else {
            level = e.a;
        }
        // The starting frame cannot finish an entry, so the start level is shown for one frame
        // even if it equals the target.
        if (show->started == 0 || level != e.b) {
            finished = false;
        }
        ShowLamp(show->palette, lamp, level >> 12);
    }
    // Counts the current frame as part of the wait: a wait of 8 ends on its eighth frame and a
    // hold of 1 on its first. The counter is cleared here, ready for the next waiting entry.
    if ((e.mask & kMaskWait) != 0) {
        show->wait += kOne;
        if (show->wait < e.a) {
            finished = false;
        } else {
            show->wait = 0;
        }
    }
    show->started = 1;
    if (finished) {
        show->started = 0;
        show->entry++;
        if (show->entry >= kShowEntries) {
            show->entry = 0;
        }
        // The jump is resolved in the same frame the previous entry finishes, so it costs no frame
        // and is not run as an entry. It is followed once, so its target must be an ordinary
        // entry.
        if (kShow[show->entry].mask == kMaskJump) {
            show->entry = static_cast<u32>(kShow[show->entry].a);
        }
    }
}

// The show has no delete callback and may be removed with lamps half lit; SlotLampShow_Stop puts
// the rows back.
const ObjectPoolTemplate kLampShow = ObjectPool_MakeTemplate<LampShow>(LampShowInit, nullptr, LampShowUpdate, nullptr);

// The order matters: each rising state must come directly before its falling state, because the
// update moves between them with state++.
enum FlashState : s32 { FLASH_UP, FLASH_DOWN, FLASH_FAST_UP, FLASH_FAST_DOWN, FLASH_OFF };

struct LineFlash {
    s32 state;
    // Slow pulses completed; the fast pulses are not counted.
    s32 count;
    s32 done;
    u32 line;
    s32 payout;
    s32 level;
    SlotMachineGame *game;
    SlotLampPalette *palette;
};

// Passed from SlotLineFlash_Add's stack, so the init copies the fields out and keeps no pointer to
// the context itself.
struct LineFlashContext {
    SlotMachineGame *game;
    u32 line;
    s32 payout;
};

int LineFlashInit(PoolObject *object, void *work)
{
    auto *flash = static_cast<LineFlash *>(work);
    const auto *context = static_cast<const LineFlashContext *>(ObjectPool_GetObjectContext(object));
    std::memset(flash, 0, sizeof *flash);
    flash->game = context->game;
    flash->palette = &context->game->lamps;
    // A line outside the five lamps falls back to lamp 0, which keeps later reads of kLampRows and
    // the palette rows in range.
    flash->line = context->line < SLOT_LAMP_COUNT ? context->line : 0;
    flash->payout = context->payout;
    return 1;
}

// A paying line's flash can be removed in mid-pulse, so the unlit colours are loaded back here
// whatever the level was.
void LineFlashDelete(PoolObject *, void *work)
{
    auto *flash = static_cast<LineFlash *>(work);
    LoadRow(kUpperLayer, kLampRows[flash->line], flash->palette->lampBase[flash->line]);
}

// Runs four slow pulses, each four frames up and four down, so done is set on the 32nd frame.
// After that a flash with a payout repeats fast pulses of two frames up and two down until it is
// removed, while one without a payout stays dark.
void LineFlashUpdate(PoolObject *, void *work)
{
    auto *flash = static_cast<LineFlash *>(work);
    switch (flash->state) {
    case FLASH_UP:
    case FLASH_FAST_UP:
        flash->level += flash->state == FLASH_UP ? 4 * kOne : 8 * kOne;
        if (flash->level >= kFull) {
            flash->level = kFull;
            flash->state++;
        }
        break;
    case FLASH_DOWN:
    case FLASH_FAST_DOWN:
        flash->level -= flash->state == FLASH_DOWN ? 4 * kOne : 8 * kOne;
        if (flash->level > 0) {
            break;
        }
        flash->level = 0;
        if (flash->state == FLASH_FAST_DOWN) {
            flash->state = FLASH_FAST_UP;
        } else if (++flash->count >= 4) {
            // done stays set while the fast pulses run, so whoever waits on SlotLineFlash_IsDone
            // can go on while the paid line keeps flashing.
            flash->done = 1;
            flash->state = flash->payout != 0 ? FLASH_FAST_UP : FLASH_OFF;
        } else {
            flash->state = FLASH_UP;
        }
        break;
    default:
        // Reached in FLASH_OFF. The frame that entered that state already loaded the unlit
        // colours, so there is nothing more to load.
        return;
    }
    ShowLamp(flash->palette, flash->line, flash->level >> 12);
}

const ObjectPoolTemplate kLineFlash
    = ObjectPool_MakeTemplate<LineFlash>(LineFlashInit, LineFlashDelete, LineFlashUpdate, nullptr);

// Heap block owned by one backdrop task. state is used by the flash alone (0 rising, 1 falling);
// which is the fade's direction or the flash's colour row.
struct BackdropWork {
    s32 state;
    s32 level;
    u32 which;
    SlotMachineGame *game;
};

// The fade and the flash both blend into the same work row and load the same palette row.
void ShowBackdrop(SlotLampPalette *palette, const u16 *from, const u16 *to, s32 n)
{
    SlotLamps_BlendRow(from, to, n, palette->backdrop[BACKDROP_WORK]);
    LoadRow(kLowerLayer, kBackdropRow, palette->backdrop[BACKDROP_WORK]);
}

// Clears the slot that holds the task, so that StartBackdrop and SlotBackdrop_StopAll do not free
// it a second time. The block is freed here, so callers must not touch work afterwards.
void EndBackdrop(SysTask *task, BackdropWork *work)
{
    SlotMachineGame *game = work->game;
    for (SysTask *&held : game->backdropTasks) {
        if (held == task) {
            held = nullptr;
        }
    }
    Heap_Free(work);
    SysTask_Remove(task);
}

void FadeTask(SysTask *task, void *data)
{
    auto *work = static_cast<BackdropWork *>(data);
    SlotLampPalette *palette = &work->game->lamps;
    // Half a step per frame, so a full fade takes 32 frames.
    work->level += kOne / 2;
    const s32 n = work->level >> 12 > 16 ? 16 : work->level >> 12;
    const bool toBonus = work->which != 0;
    ShowBackdrop(palette, palette->backdrop[toBonus ? BACKDROP_NORMAL : BACKDROP_BONUS],
        palette->backdrop[toBonus ? BACKDROP_BONUS : BACKDROP_NORMAL], n);
    // When the game is leaving, the fade ends at whatever blend it has reached instead of running
    // to its target.
    if (n == 16 || work->game->state == kStateLeaving) {
        EndBackdrop(task, work);
    }
}

// Rises one step per frame from the start level of 8 and falls a quarter step per frame. The rise
// takes nine frames, turning when the level reaches 17 with the weight held at 16; the fall takes
// 65, until the level drops below 1. The blend starts from the bonus colours, so the backdrop ends
// on them.
void FlashTask(SysTask *task, void *data)
{
    auto *work = static_cast<BackdropWork *>(data);
    if (work->game->state == kStateLeaving) {
        EndBackdrop(task, work);
        return;
    }
    SlotLampPalette *palette = &work->game->lamps;
    const u16 *target = palette->backdrop[work->which != 0 ? BACKDROP_FLASH1 : BACKDROP_FLASH0];
    s32 n;
    if (work->state == 0) {
        work->level += kOne;
        n = work->level >> 12;
        if (n > 16) {
            n = 16;
            work->state = 1;
        }
    } else {
        work->level -= kOne / 4;
        n = work->level >> 12 < 0 ? 0 : work->level >> 12;
    }
    ShowBackdrop(palette, palette->backdrop[BACKDROP_BONUS], target, n);
    if (work->state == 1 && n == 0) {
        EndBackdrop(task, work);
    }
}

// Slot 0 holds the fade, slot 1 the flash; a new one replaces the old.
void StartBackdrop(SlotMachineGame *game, u32 slot, SysTaskFunc function, u32 which, s32 level)
{
    // The data block is fetched through the task, so it has to be freed before the task is
    // removed.
    if (game->backdropTasks[slot] != nullptr) {
        Heap_Free(SysTask_GetData(game->backdropTasks[slot]));
        SysTask_Remove(game->backdropTasks[slot]);
        game->backdropTasks[slot] = nullptr;
    }
    auto *work = static_cast<BackdropWork *>(Heap_AllocFromTail(kHeap, sizeof(BackdropWork)));
    // Without memory the slot stays empty and the backdrop keeps its present colours; nothing
    // waits on these tasks here.
    if (work == nullptr) {
        return;
    }
    *work = BackdropWork { 0, level, which, game };
    game->backdropTasks[slot] = SysTask_Create(function, work, kTaskPriority);
    // No task took ownership of the block, so it is released at once.
    if (game->backdropTasks[slot] == nullptr) {
        Heap_Free(work);
    }
}

constexpr u8 kPanelX[SLOT_REEL_COUNT] = { 7, 15, 22 };

// Changes just the palette number of the panel's tiles, then schedules the copy of the tilemap.
// Does nothing without a background config or for a reel number past the last.
void SetPanel(SlotMachineGame *game, u32 reel, u8 palette)
{
    if (game->bgConfig == nullptr || reel >= SLOT_REEL_COUNT) {
        return;
    }
    Bg_SetTilemapRectPalette(game->bgConfig, kUpperLayer, kPanelX[reel], 17, 3, 2, palette);
    Bg_ScheduleTilemapCopy(game->bgConfig, kUpperLayer);
}

} // namespace

void SlotLamps_Load(SlotMachineGame *game)
{
    SlotLampPalette *palette = &game->lamps;
    palette->game = game;
    // Marks the destinations that were really filled, by the numbers of kRowSources, so the
    // fallbacks below touch only the others.
    bool given[15] = {};
    for (const RowSource &source : kRowSources) {
        if (game->archive == nullptr) {
            break;
        }
        PaletteBlock *block = nullptr;
        void *file = Graphics_GetPaletteDataFromOpenArchive(game->archive, source.member, &block, kHeap);
        if (file == nullptr) {
            continue;
        }
        // The palette must reach to the end of the wanted row: row 4 needs 5 * 32 = 160 bytes. A
        // shorter one leaves the row to the fallbacks.
        if (block->colors != nullptr && block->size >= (source.row + 1) * kRowBytes) {
            std::memcpy(Destination(palette, source.destination), block->colors + source.row * SLOT_ROW_COLOURS,
                kRowBytes);
            given[source.destination] = true;
        }
        // The colours are read through block, which comes with this file, so the copy has to be
        // made before the file is freed.
        Heap_Free(file);
    }
    // Rows the archive did not give keep the base colours: an unlit lamp,
    // an unchanged backdrop.
    for (u32 lamp = 0; lamp < SLOT_LAMP_COUNT; lamp++) {
        if (!given[10 + lamp]) {
            std::memcpy(palette->lampLit[lamp], palette->lampBase[lamp], kRowBytes);
        }
    }
    for (u32 row = BACKDROP_BONUS; row <= BACKDROP_FLASH1; row++) {
        if (!given[row]) {
            std::memcpy(palette->backdrop[row], palette->backdrop[BACKDROP_NORMAL], kRowBytes);
        }
    }
}

// Blends the three 5-bit channels separately, with n held to 0-16. From 4 to 31 at n = 10 gives 4
// + (270 >> 4) = 20; from 31 to 0 gives 31 - 20 = 11, as the shift rounds a negative difference
// down. Bit 15 comes out clear, even at n = 0.
u16 SlotLamps_BlendColor(u16 a, u16 b, s32 n)
{
    const s32 k = n > 16 ? 16 : n < 0 ? 0 : n;
    u16 out = 0;
    for (u32 shift = 0; shift < 15; shift += 5) {
        const s32 ca = (a >> shift) & 31;
        const s32 cb = (b >> shift) & 31;
        const s32 c = ca + ((k * (cb - ca)) >> 4);
        out = static_cast<u16>(out | (c & 31) << shift);
    }
    return out;
}

// Each colour is read before it is written, so out may be the same row as a or b.
void SlotLamps_BlendRow(const u16 *a, const u16 *b, s32 n, u16 *out)
{
    for (u32 i = 0; i < SLOT_ROW_COLOURS; i++) {
        out[i] = SlotLamps_BlendColor(a[i], b[i], n);
    }
}

// Loads the base row directly, leaving the lamp's work row alone. Lamp numbers past the last are
// ignored, as in the two setters below.
void SlotLamps_SetUnlit(SlotMachineGame *game, u32 lamp)
{
    if (lamp < SLOT_LAMP_COUNT) {
        LoadRow(kUpperLayer, kLampRows[lamp], game->lamps.lampBase[lamp]);
    }
}

void SlotLamps_SetLit(SlotMachineGame *game, u32 lamp)
{
    if (lamp < SLOT_LAMP_COUNT) {
        // Lit is 10 sixteenths of the way to the lit colours, bright is 12; the lamp show peaks at
        // 14 and a line flash at 16.
        ShowLamp(&game->lamps, lamp, 10);
    }
}

void SlotLamps_SetBright(SlotMachineGame *game, u32 lamp)
{
    if (lamp < SLOT_LAMP_COUNT) {
        ShowLamp(&game->lamps, lamp, 12);
    }
}

void SlotLamps_UnlightAll(SlotMachineGame *game)
{
    for (u32 lamp = 0; lamp < SLOT_LAMP_COUNT; lamp++) {
        SlotLamps_SetUnlit(game, lamp);
    }
}

void SlotLamps_LightAll(SlotMachineGame *game)
{
    for (u32 lamp = 0; lamp < SLOT_LAMP_COUNT; lamp++) {
        SlotLamps_SetLit(game, lamp);
    }
}

bool SlotLampShow_Start(SlotMachineGame *game)
{
    if (game->payoutRecord.first != nullptr) {
        Debug_AssertFailed();
        return false;
    }
    if (game->pool == nullptr) {
        return false;
    }
    // The pointer is the only hold on the show. If adding fails it stays null, and a later start
    // can try again.
    game->payoutRecord.first = ObjectPool_AddObject(game->pool, &kLampShow, nullptr, 0, game, kObjectPriority);
    return game->payoutRecord.first != nullptr;
}

void SlotLampShow_Stop(SlotMachineGame *game)
{
    if (game->payoutRecord.first != nullptr) {
        ObjectPool_RemoveObject(game->payoutRecord.first);
        game->payoutRecord.first = nullptr;
    }
    // Done even when no show was held, so a stop leaves all five lamps unlit in any case.
    SlotLamps_UnlightAll(game);
}

// The flash is handed to the caller and not recorded here. With a payout it keeps pulsing until
// the caller removes it.
PoolObject *SlotLineFlash_Add(SlotMachineGame *game, u32 line, s32 payout)
{
    if (game->pool == nullptr) {
        return nullptr;
    }
    LineFlashContext context { game, line, payout };
    return ObjectPool_AddObject(game->pool, &kLineFlash, nullptr, 0, &context, kObjectPriority);
}

// The cast holds only for an object that SlotLineFlash_Add created.
bool SlotLineFlash_IsDone(PoolObject *flash)
{
    return static_cast<const LineFlash *>(ObjectPool_GetObjectWork(flash))->done != 0;
}

void SlotBackdrop_FadeToBonus(SlotMachineGame *game)
{
    StartBackdrop(game, 0, FadeTask, 1, 0);
}

// Starts from the full bonus colours even if it replaces a fade to bonus that was still under way.
void SlotBackdrop_FadeToNormal(SlotMachineGame *game)
{
    StartBackdrop(game, 0, FadeTask, 0, 0);
}

void SlotBackdrop_Flash(SlotMachineGame *game, u32 which)
{
    Sound_PlayEffect(kFlashSound);
    // Starting at level 8 makes the first frame show a weight of 9, so the flash opens past the
    // halfway point.
    StartBackdrop(game, 1, FlashTask, which, 8 * kOne);
}

// Frees each block before its task, as in StartBackdrop, and empties the slots, so a second call
// finds nothing to do.
void SlotBackdrop_StopAll(SlotMachineGame *game)
{
    for (SysTask *&task : game->backdropTasks) {
        if (task != nullptr) {
            Heap_Free(SysTask_GetData(task));
            SysTask_Remove(task);
            task = nullptr;
        }
    }
}

void SlotStopButton_SetPressed(SlotMachineGame *game, u32 reel)
{
    SetPanel(game, reel, 6);
}

void SlotStopButton_SetReleased(SlotMachineGame *game, u32 reel)
{
    SetPanel(game, reel, 5);
}

void SlotStopButtons_ReleaseAll(SlotMachineGame *game)
{
    for (u32 reel = 0; reel < SLOT_REEL_COUNT; reel++) {
        SlotStopButton_SetReleased(game, reel);
    }
}
