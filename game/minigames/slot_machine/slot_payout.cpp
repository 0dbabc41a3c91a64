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
// X is in the set as well: a fresh press skips the count, while X held from before only hurries
// it.
constexpr u32 kHurryKeys = SLOT_KEY_A | SLOT_KEY_B | SLOT_KEY_X | SLOT_KEY_Y;
constexpr u32 kSequenceCount = 13;
constexpr s32 kCurtainCry = 35;
constexpr s32 kResultFrames = 45;
constexpr s32 kCurtainWait = 48;
constexpr s32 kHopWait = 30;
// The partner's pose before each stop, per stop-order hint.
constexpr u32 kHintPoses[6][3] = {
    { 6, 5, 7 }, { 6, 7, 5 }, { 5, 6, 7 }, { 5, 7, 6 }, { 7, 6, 5 }, { 7, 5, 6 },
};

// START adds the flashes, WAIT_FLASHES holds until they end, and COUNT pays out. IDLE has no case
// in SlotPayout_Run and does nothing.
enum PayoutStep : u32 {
    PAYOUT_IDLE,
    PAYOUT_START,
    PAYOUT_WAIT_FLASHES,
    PAYOUT_COUNT,
};

s32 AddCapped(s32 coins, s32 amount)
{
    // Added in 64 bits, so the sum cannot overflow before it is compared with the cap.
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

// An empty slot counts as done, so a payout with one flash, or none, does not wait forever.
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
    // Goes through the addresses of the slots so that the members themselves are cleared, not
    // copies of them.
    for (PoolObject **flash : { &payout->first, &payout->second }) {
        if (*flash != nullptr) {
            ObjectPool_RemoveObject(*flash);
            *flash = nullptr;
        }
    }
}

// Ends a payout. After a press of X it adds everything still owed; after a full count the payout
// is 0, so it adds nothing and only cleans up.
void CountAll(SlotMachineGame *game)
{
    SlotPayout *payout = &game->payoutRecord;
    Sound_PlayEffect(kCoinSound);
    game->coins = AddCapped(game->coins, game->payout);
    if (game->inBonusGame != 0) {
        // Counted next to the player's coins, and only for what is won inside a bonus game.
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
    // Mask 3 pays on every fourth frame, mask 1 on every second. A payout of 8 takes 32 frames, or
    // 16 with a key held.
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

// Clears done at once, so a caller that polls SlotPayout_IsDone in the same frame does not see the
// end of the previous payout.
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

// Run once a frame by the payout task. It reads game->payout as the amount still owed and moves it
// into game->coins.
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
        // Counting starts in the same frame the flashes end.
        [[fallthrough]];
    case PAYOUT_COUNT:
        // The X test comes first, so a skip works with any amount left. The frame after the last
        // coin also ends here, with payout at 0.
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
    // Sequence 0 holds only the idle step, so the task does nothing until SlotDirector_Play is
    // called.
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

// Replaces whatever was playing, finished or not. Objects already on screen stay, because later
// sequences build on them: 2 sinks the presenter that 1 added.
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

namespace {

using DirectorStep = bool (*)(SlotDirector *);

void Next(SlotDirector *d)
{
    d->step++;
}

void Remove(PoolObject **object)
{
    if (*object != nullptr) {
        ObjectPool_RemoveObject(*object);
        *object = nullptr;
    }
}

// True on the limit-th call, and it resets the counter so that the next wait starts from 0.
bool CountTo(SlotDirector *d, s32 limit)
{
    if (++d->frames < limit) {
        return false;
    }
    d->frames = 0;
    return true;
}

bool Idle(SlotDirector *)
{
    return false;
}

// Reports the sequence as done and moves on to the idle step behind it, so done is set once and
// the sequence rests there.
bool Finish(SlotDirector *d)
{
    d->done = 1;
    Next(d);
    return false;
}

// Sequence 1: the presenter rises and sways.
bool PresenterAdd(SlotDirector *d)
{
    // Frees a presenter left from an earlier sequence; overwriting the pointer would leave that
    // object in the pool.
    Remove(&d->presenter);
    d->presenter = SlotPresenter_Add(d->game, d->presenterKind);
    Next(d);
    return false;
}

bool PresenterRise(SlotDirector *d)
{
    // Waits until the presenter is ready for a new animation. The steps below use the same test to
    // chain one movement after another.
    if (SlotPresenter_IsReady(d->presenter)) {
        SlotPresenter_Play(d->presenter, 1);
        Next(d);
    }
    return false;
}

bool PresenterSway(SlotDirector *d)
{
    if (SlotPresenter_IsReady(d->presenter)) {
        SlotPresenter_Play(d->presenter, 5);
        return Finish(d);
    }
    return false;
}

// Sequence 2: the presenter sinks away.
bool PresenterSink(SlotDirector *d)
{
    SlotPresenter_Play(d->presenter, 4);
    Next(d);
    return false;
}

bool PresenterGone(SlotDirector *d)
{
    if (SlotPresenter_IsReady(d->presenter)) {
        Remove(&d->presenter);
        return Finish(d);
    }
    return false;
}

// Sequences 3 and 12: the presenter gives way to a partner.
bool PresenterCall(SlotDirector *d)
{
    SlotPresenter_Play(d->presenter, 2);
    Next(d);
    return false;
}

bool PartnerArrive(SlotDirector *d)
{
    if (SlotPresenter_IsReady(d->presenter)) {
        Remove(&d->burst);
        Remove(&d->partner);
        d->burst = SlotPuff_Add(d->game);
        // partnerKind is read here, so SlotLottery_DrawPartnerKind has to run before this step is
        // reached.
        d->partner = SlotPartner_Add(d->game, d->partnerKind);
        // Undoes the flag that PartnerShrink sets in sequence 12, now that a new partner is in
        // place.
        d->bonusDisplayOff = 0;
        Next(d);
    }
    return false;
}

bool PartnerGrow(SlotDirector *d)
{
    if (SlotPartner_IsReady(d->partner)) {
        SlotPartner_Play(d->partner, 1);
        // Hidden, not removed, so that PresenterHop can bring the same object back.
        SlotPresenter_SetHidden(d->presenter, 1);
        Next(d);
    }
    return false;
}

bool BurstGone(SlotDirector *d)
{
    if (SlotPartner_IsReady(d->partner)) {
        Remove(&d->burst);
        return Finish(d);
    }
    return false;
}

// Sequence 5: the curtain between two bonus games.
bool CurtainOpen(SlotDirector *d)
{
    SlotPartner_Play(d->partner, 3);
    Remove(&d->curtain);
    d->curtain = SlotCurtain_Add(d->game);
    // Whatever an earlier sequence left in the counter would shorten the wait in CurtainCry.
    d->frames = 0;
    Next(d);
    return false;
}

bool CurtainCry(SlotDirector *d)
{
    if (CountTo(d, kCurtainWait)) {
        Sound_PlayCreatureCry(kCurtainCry, 0);
        SlotPartner_Play(d->partner, 4);
        Next(d);
    }
    return false;
}

bool CurtainClose(SlotDirector *d)
{
    // The curtain may need longer than the cry, so its own end decides when the sequence is over.
    if (SlotCurtain_IsDone(d->curtain)) {
        SlotPartner_Play(d->partner, 3);
        Remove(&d->curtain);
        d->frames = 0;
        return Finish(d);
    }
    return false;
}

// Sequence 6: the partner shows the stop order, pose by pose.
u32 HintPose(const SlotDirector *d, u32 index)
{
    // Hints outside 0 to 5 fall back to the first row, and an index past the third pose repeats
    // it. Hint 3 with index 1 gives pose 7.
    const u32 hint = d->game->stopOrderHint < 6 ? d->game->stopOrderHint : 0;
    return kHintPoses[hint][index < 3 ? index : 2];
}

bool HintStart(SlotDirector *d)
{
    d->stopsShown = 0;
    SlotPartner_Play(d->partner, HintPose(d, 0));
    Next(d);
    return false;
}

// Changes the pose whenever the number of pressed stops changes, up to the second stop; after that
// the last pose stays. It never sets done, so the sequence lasts until another one is played.
bool HintFollow(SlotDirector *d)
{
    u32 count = 0;
    for (s32 key : d->game->stopKeys) {
        count += key != 0 ? 1 : 0;
    }
    if (d->stopsShown <= 1 && count != d->stopsShown) {
        d->stopsShown = count;
        SlotPartner_Play(d->partner, HintPose(d, count));
    }
    return false;
}

bool PartnerStill(SlotDirector *d)
{
    SlotPartner_Play(d->partner, 3);
    return Finish(d);
}

// Sequences 8 and 12: the partner leaves and the presenter hops back.
bool PartnerShrink(SlotDirector *d)
{
    // Sequence 8 ends the bonus, so its display goes for good. In sequence 12 another partner
    // follows, so the display is only flagged off until PartnerArrive.
    if (d->sequence == 8) {
        SlotBonusDisplay_RemoveAll(d->game);
    } else {
        d->bonusDisplayOff = 1;
    }
    Remove(&d->burst);
    d->burst = SlotPuff_Add(d->game);
    SlotPartner_Play(d->partner, 2);
    Next(d);
    return false;
}

bool PresenterHop(SlotDirector *d)
{
    if (SlotPartner_IsReady(d->partner)) {
        Remove(&d->partner);
        Remove(&d->burst);
        SlotPresenter_SetHidden(d->presenter, 0);
        SlotPresenter_Play(d->presenter, 3);
        d->frames = 0;
        Next(d);
    }
    return false;
}

bool ResultsShow(SlotDirector *d)
{
    // The results wait for the end of the hop.
    if (SlotPresenter_IsReady(d->presenter)) {
        SlotBonusGamesBanner_Add(d->game);
        SlotBonusCoinsBanner_Add(d->game);
        SlotBonusResult_Add(d->game, 0);
        SlotBonusResult_Add(d->game, 1);
        d->frames = 0;
        Next(d);
    }
    return false;
}

bool ResultsWait(SlotDirector *d)
{
    if (CountTo(d, kResultFrames)) {
        // The same animation as in PresenterSink, so PresenterGone can finish both sequences.
        SlotPresenter_Play(d->presenter, 4);
        Next(d);
    }
    return false;
}

bool HopWait(SlotDirector *d)
{
    if (CountTo(d, kHopWait)) {
        // The same animation as in PresenterCall, which lets sequence 12 go on with the arrival
        // steps of sequence 3.
        SlotPresenter_Play(d->presenter, 2);
        Next(d);
    }
    return false;
}

bool PartnerDance(SlotDirector *d)
{
    SlotPartner_Play(d->partner, 4);
    return Finish(d);
}

bool PartnerCheer(SlotDirector *d)
{
    SlotPartner_Play(d->partner, 8);
    return Finish(d);
}

bool PresenterHold(SlotDirector *d)
{
    SlotPresenter_Play(d->presenter, 6);
    return Finish(d);
}

// Each list ends with the idle step, so a finished sequence stays put.
constexpr DirectorStep kSeq0[] = { Idle };
constexpr DirectorStep kSeq1[] = { PresenterAdd, PresenterRise, PresenterSway, Idle };
constexpr DirectorStep kSeq2[] = { PresenterSink, PresenterGone, Idle };
constexpr DirectorStep kSeq3[] = { PresenterCall, PartnerArrive, PartnerGrow, BurstGone, Idle };
constexpr DirectorStep kSeq5[] = { CurtainOpen, CurtainCry, CurtainClose, Idle };
// No idle step at the end: HintFollow is last and so repeats every frame.
constexpr DirectorStep kSeq6[] = { HintStart, HintFollow };
constexpr DirectorStep kSeq7[] = { PartnerStill, Idle };
constexpr DirectorStep kSeq8[] = { PartnerShrink, PresenterHop, ResultsShow, ResultsWait, PresenterGone, Idle };
constexpr DirectorStep kSeq9[] = { PartnerDance, Idle };
constexpr DirectorStep kSeq10[] = { PartnerCheer, Idle };
constexpr DirectorStep kSeq11[] = { PresenterHold, Idle };
constexpr DirectorStep kSeq12[]
    = { PartnerShrink, PresenterHop, HopWait, PartnerArrive, PartnerGrow, BurstGone, Idle };

struct Sequence {
    const DirectorStep *steps;
    u32 count;
};

// Takes the length from the array type, so a count cannot disagree with its list.
template <u32 N> constexpr Sequence Of(const DirectorStep (&steps)[N])
{
    return Sequence { steps, N };
}

// Sequence 4 is never started; it holds only the idle step.
constexpr Sequence kSequences[kSequenceCount] = {
    Of(kSeq0), Of(kSeq1), Of(kSeq2), Of(kSeq3), Of(kSeq0), Of(kSeq5), Of(kSeq6),
    Of(kSeq7), Of(kSeq8), Of(kSeq9), Of(kSeq10), Of(kSeq11), Of(kSeq12),
};

} // namespace

// Runs one step of the current sequence each frame. A step that returned true would let the
// following one run in the same frame; the steps above all return false.
void SlotDirector_Run(SlotMachineGame *game)
{
    SlotDirector *d = &game->director;
    d->game = game;
    // A number outside the table does nothing and leaves done unset.
    if (d->sequence >= kSequenceCount) {
        return;
    }
    const Sequence &sequence = kSequences[d->sequence];
    // The last step repeats (idle, or the hint's endless follow).
    while (sequence.steps[d->step < sequence.count ? d->step : sequence.count - 1](d)) {
    }
    if (d->step >= sequence.count) {
        d->step = sequence.count - 1;
    }
}
