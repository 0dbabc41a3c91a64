// The payout count-up (a coin at a time, hurried by a held key, skipped
// with X) and the effect director that the game flow waits on. Implements
// part of slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/object_pool.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

#include <bit>
#include <initializer_list>

namespace {

constexpr u32 kPayoutPriority = 138;
constexpr u32 kDirectorPriority = 132;
constexpr u32 kCoinSound = 1581;
constexpr u32 kHurryKeys = SLOT_KEY_A | SLOT_KEY_B | SLOT_KEY_X | SLOT_KEY_Y;
// The bonus-game spin's sequence waits for the flow to start another.
constexpr u32 kEndlessSequence = 6;
constexpr u32 kBonusEndSequence = 8;

enum PayoutStep : u32 {
    PAYOUT_IDLE,
    PAYOUT_START,
    PAYOUT_WAIT_FLASHES,
    PAYOUT_COUNT,
};

s32 AddCapped(s32 coins, s32 amount)
{
    const s64 sum = static_cast<s64>(coins) + amount;
    return sum > SLOT_COINS_MAX ? SLOT_COINS_MAX : static_cast<s32>(sum);
}

void AddLineFlashes(SlotPayout *payout)
{
    SlotMachineGame *game = payout->game;
    const u32 lines = static_cast<u32>(game->winningLines) & 0x1F;
    // Three or more lines show two flashes; an empty mask is a caller's slip.
    if (lines == 0 || std::popcount(lines) > 2) {
        Debug_AssertFailed();
    }
    for (u32 line = 0; line < SLOT_LAMP_COUNT; line++) {
        if ((lines & (1u << line)) == 0) {
            continue;
        }
        // A third line gets no flash (the check above has told).
        if (payout->first == nullptr) {
            payout->first = SlotLineFlash_Add(game, line, game->payout);
        } else if (payout->second == nullptr) {
            payout->second = SlotLineFlash_Add(game, line, game->payout);
        } else {
            break;
        }
    }
}

bool FlashesDone(const SlotPayout *payout)
{
    for (PoolObject *flash : { payout->first, payout->second }) {
        if (flash != nullptr && !SlotLineFlash_IsDone(flash)) {
            return false;
        }
    }
    return true;
}

void RemoveFlashes(SlotPayout *payout)
{
    for (PoolObject **flash : { &payout->first, &payout->second }) {
        if (*flash != nullptr) {
            ObjectPool_RemoveObject(*flash);
            *flash = nullptr;
        }
    }
}

void CountAll(SlotMachineGame *game)
{
    SlotPayout *payout = &game->payoutRecord;
    Sound_PlayEffect(kCoinSound);
    game->coins = AddCapped(game->coins, game->payout);
    if (game->inBonusGame != 0) {
        game->bonusCoins = AddCapped(game->bonusCoins, game->payout);
    }
    game->payout = 0;
    RemoveFlashes(payout);
    payout->done = 1;
    payout->step = PAYOUT_IDLE;
}

void CountOne(SlotMachineGame *game)
{
    SlotPayout *payout = &game->payoutRecord;
    payout->frameCount++;
    const s32 mask = (game->keysHeld & kHurryKeys) != 0 ? 1 : 3;
    if ((payout->frameCount & mask) != 0) {
        return;
    }
    game->payout--;
    game->coins = AddCapped(game->coins, 1);
    Sound_PlayEffect(kCoinSound);
    if (game->inBonusGame != 0) {
        game->bonusCoins = AddCapped(game->bonusCoins, 1);
    }
}

void PayoutTask(SysTask *, void *data)
{
    SlotPayout_Run(static_cast<SlotMachineGame *>(data));
}

void DirectorTask(SysTask *, void *data)
{
    SlotDirector_Run(static_cast<SlotMachineGame *>(data));
}

} // namespace

bool SlotPayout_StartTask(SlotMachineGame *game)
{
    SlotPayout *payout = &game->payoutRecord;
    payout->step = PAYOUT_IDLE;
    payout->done = 0;
    payout->game = game;
    payout->task = SysTask_Create(PayoutTask, game, kPayoutPriority);
    return payout->task != nullptr;
}

void SlotPayout_StopTask(SlotMachineGame *game)
{
    if (game->payoutRecord.task != nullptr) {
        SysTask_Remove(game->payoutRecord.task);
        game->payoutRecord.task = nullptr;
    }
}

void SlotPayout_Start(SlotMachineGame *game)
{
    game->payoutRecord.game = game;
    game->payoutRecord.done = 0;
    game->payoutRecord.frameCount = 0;
    game->payoutRecord.step = PAYOUT_START;
}

bool SlotPayout_IsDone(const SlotMachineGame *game)
{
    return game->payoutRecord.done != 0;
}

void SlotPayout_Run(SlotMachineGame *game)
{
    SlotPayout *payout = &game->payoutRecord;
    switch (payout->step) {
    case PAYOUT_START:
        AddLineFlashes(payout);
        payout->step = PAYOUT_WAIT_FLASHES;
        break;
    case PAYOUT_WAIT_FLASHES:
        if (!FlashesDone(payout)) {
            break;
        }
        payout->step = PAYOUT_COUNT;
        [[fallthrough]];
    case PAYOUT_COUNT:
        if ((game->keysNew & SLOT_KEY_X) != 0 || game->payout <= 0) {
            CountAll(game);
        } else {
            CountOne(game);
        }
        break;
    default:
        break;
    }
}

bool SlotDirector_StartTask(SlotMachineGame *game)
{
    SlotDirector *director = &game->director;
    director->sequence = 0;
    director->step = 0;
    director->game = game;
    director->task = SysTask_Create(DirectorTask, game, kDirectorPriority);
    return director->task != nullptr;
}

void SlotDirector_StopTask(SlotMachineGame *game)
{
    if (game->director.task != nullptr) {
        SysTask_Remove(game->director.task);
        game->director.task = nullptr;
    }
}

void SlotDirector_Play(SlotMachineGame *game, u32 sequence)
{
    SlotDirector *director = &game->director;
    director->sequence = sequence;
    director->step = 0;
    director->done = 0;
    director->frames = 0;
}

bool SlotDirector_IsDone(const SlotMachineGame *game)
{
    return game->director.done != 0;
}

void SlotDirector_Run(SlotMachineGame *game)
{
    // The end of the bonus games takes their display away first.
    if (game->director.sequence == kBonusEndSequence && game->director.step == 0) {
        SlotBonusDisplay_RemoveAll(game);
        game->director.step = 1;
    }
    // The sequences' figures are not drawn yet: each is over at its first step.
    if (game->director.sequence != kEndlessSequence) {
        game->director.done = 1;
    }
}
