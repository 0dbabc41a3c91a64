/*
 * Runs one gift exchange as a state machine that the caller advances by calling
 * CompanionGiftLink_Step once per frame. Each step handler polls or starts something through the
 * ops table, then moves the shared link state on with Go, or through EndTo when the session must
 * be ended first. The path runs from finding and joining a parent, through announcing and sending
 * the player's info, to receiving two records with a two-phase save around the second. Timeouts,
 * lost connections, save errors and B leave that path for the failure or cancel steps, which wait
 * for the transport to finish before stopping the driver.
 */
#include "game/online/companion/companion_gift_link.h"

namespace {

constexpr u32 kSoundEffect = 1500;
constexpr u32 kSaveFailed = 3;
constexpr u32 kSaveDone = 2;

// The values are indices into kSteps, so a number changed here needs its handler moved there too.
// Numbers absent from the list have a null entry in the table.
enum Step : u32 {
    STEP_START_CHILD = 2,
    STEP_WAIT_FOUND = 3,
    STEP_WAIT_SELECT = 4,
    STEP_WAIT_CONNECT = 7,
    STEP_ANNOUNCE = 8,
    STEP_WAIT_ANNOUNCE = 9,
    STEP_WAIT_INFO = 10,
    STEP_RECEIVE_FIRST = 11,
    STEP_WAIT_FIRST = 12,
    STEP_STORE = 13,
    STEP_SAVE = 14,
    STEP_PAUSE = 15,
    STEP_RECEIVE_SECOND = 16,
    STEP_WAIT_SECOND = 17,
    STEP_FINISH_SAVE = 18,
    STEP_SUCCESS = 19,
    STEP_SUCCESS_WAIT = 20,
    STEP_LOST = 22,
    STEP_TIME_UP = 23,
    STEP_CANCELLED = 26,
    STEP_FAILED_WAIT = 28,
    STEP_CONNECTED = 29,
    STEP_WAIT_START = 30,
    STEP_COUNT = 31,
};

using Handler = s32 (*)(CompanionGiftLink *link, bool a, bool b);

void Go(CompanionGiftLink *link, u32 step, u32 timer)
{
    link->step = step;
    link->timer = timer;
}

// Ends the session before changing step, because the closing steps poll isFinished and do nothing
// until it reports true.
void EndTo(CompanionGiftLink *link, u32 step, u32 timer)
{
    link->ops->end();
    Go(link, step, timer);
}

// Counts one frame down; true when the count has run out.
bool CountDown(CompanionGiftLink *link)
{
    // The test keeps the unsigned timer from wrapping below zero. A timer of 60 runs out on the
    // 60th call, and a timer of 0 or 1 runs out on the first.
    if (link->timer > 0) {
        --link->timer;
    }
    return link->timer == 0;
}

// The wait of every step: the time budget, the connection and B.
void Watch(CompanionGiftLink *link, bool connection, bool b)
{
    // The order sets the priority: on a frame where the time runs out and B is pressed, the step
    // becomes STEP_TIME_UP, not STEP_CANCELLED.
    if (CountDown(link)) {
        EndTo(link, STEP_TIME_UP, 0);
    } else if (connection && !link->ops->isConnected()) {
        EndTo(link, STEP_LOST, 0);
    } else if (b) {
        EndTo(link, STEP_CANCELLED, 0);
    }
}

// The closing steps call this every frame while they wait for a button, so the flag limits
// stopDriver to one call per start.
void StopDriverOnce(CompanionGiftLink *link)
{
    if (link->driverRunning) {
        link->driverRunning = false;
        link->ops->stopDriver(link->ops->user);
    }
}

s32 StartChild(CompanionGiftLink *link, bool, bool)
{
    link->ops->startChild();
    link->ops->showWaitIcon(link->ops->user, true);
    Go(link, STEP_WAIT_FOUND, 1600);
    return 0;
}

s32 WaitFound(CompanionGiftLink *link, bool, bool b)
{
    // The parent that entered the table last is the one chosen.
    const u32 found = link->ops->foundCount();
    if (found > 0) {
        // Indices start at zero, so with three parents found the selection is 2.
        link->selected = found - 1;
        Go(link, STEP_WAIT_SELECT, 1800);
        return 0;
    }
    Watch(link, false, b);
    return 0;
}

s32 WaitSelect(CompanionGiftLink *link, bool, bool b)
{
    if (link->ops->canSelect(link->selected)) {
        link->ops->select(link->selected);
        Go(link, STEP_WAIT_CONNECT, 1800);
        return 0;
    }
    Watch(link, false, b);
    return 0;
}

s32 WaitConnect(CompanionGiftLink *link, bool, bool b)
{
    if (link->ops->isConnected()) {
        // The remaining time is carried over only for form, as Connected sets a new budget of 1800
        // on the next frame.
        Go(link, STEP_CONNECTED, link->timer);
        return 0;
    }
    Watch(link, false, b);
    return 0;
}

s32 Connected(CompanionGiftLink *link, bool, bool)
{
    const CompanionGiftLinkOps *ops = link->ops;
    ops->showMessage(ops->user, COMPANION_MSG_CONNECTED);
    ops->showSprite(ops->user, false);
    ops->showWaitIcon(ops->user, false);
    ops->playSound(ops->user, kSoundEffect);
    Go(link, STEP_WAIT_START, 1800);
    return 0;
}

s32 WaitStart(CompanionGiftLink *link, bool a, bool b)
{
    // A is tested before Watch, so a press on the last frame of the budget still starts the
    // exchange.
    if (a) {
        Go(link, STEP_ANNOUNCE, link->timer);
        return 0;
    }
    Watch(link, true, b);
    return 0;
}

s32 Announce(CompanionGiftLink *link, bool, bool)
{
    link->ops->startAnnounce();
    Go(link, STEP_WAIT_ANNOUNCE, 1800);
    return 0;
}

s32 WaitAnnounce(CompanionGiftLink *link, bool, bool b)
{
    const CompanionGiftLinkOps *ops = link->ops;
    if (ops->isTransferDone()) {
        ops->startSendInfo();
        ops->showMessage(ops->user, COMPANION_MSG_SENDING);
        ops->playSound(ops->user, kSoundEffect);
        Go(link, STEP_WAIT_INFO, 3200);
        return 0;
    }
    Watch(link, true, b);
    return 0;
}

s32 WaitInfo(CompanionGiftLink *link, bool, bool b)
{
    const CompanionGiftLinkOps *ops = link->ops;
    if (ops->isTransferDone()) {
        ops->showMessage(ops->user, COMPANION_MSG_RECEIVING);
        ops->showSprite(ops->user, true);
        // redrawIdentity is the one callback checked for null here, so an ops table may leave it
        // out.
        if (ops->redrawIdentity != nullptr) {
            ops->redrawIdentity(ops->user);
        }
        Go(link, STEP_RECEIVE_FIRST, link->timer);
        return 0;
    }
    Watch(link, true, b);
    return 0;
}

s32 ReceiveFirst(CompanionGiftLink *link, bool, bool)
{
    link->ops->startReceive(link->record, sizeof link->record, 1);
    Go(link, STEP_WAIT_FIRST, 3200);
    return 0;
}

s32 WaitFirst(CompanionGiftLink *link, bool, bool b)
{
    if (link->ops->isTransferDone()) {
        link->ops->showMessage(link->ops->user, COMPANION_MSG_RECEIVING);
        Go(link, STEP_STORE, 60);
        return 0;
    }
    Watch(link, true, b);
    return 0;
}

s32 Store(CompanionGiftLink *link, bool, bool)
{
    // Holds the step for the 60 frames set by WaitFirst, and neither B nor the connection is
    // looked at meanwhile.
    if (!CountDown(link)) {
        return 0;
    }
    const CompanionGiftLinkOps *ops = link->ops;
    ops->showMessage(ops->user, COMPANION_MSG_SAVING);
    ops->showWaitIcon(ops->user, true);
    // The gift is stored before saveStart, so a refusal ends the link with no save begun.
    if (!ops->storeGift(ops->user)) {
        EndTo(link, STEP_LOST, 120);
        return 0;
    }
    ops->saveStart(ops->user);
    Go(link, STEP_SAVE, 0);
    return 0;
}

s32 Save(CompanionGiftLink *link, bool, bool)
{
    const CompanionGiftLinkOps *ops = link->ops;
    if (ops->saveStep(ops->user) == 1) {
        // A result of 1 moves on with the save still open; WaitSecond resumes it. The pause is 6
        // to 59 frames long: a timer value of 100 gives 6 + 46 = 52.
        Go(link, STEP_PAUSE, 6 + ops->timerLow(ops->user) % 54);
    } else if (ops->saveState(ops->user) == kSaveFailed) {
        // A save that fails before its last footer would leave this step
        // waiting for ever.
        EndTo(link, STEP_LOST, 120);
    }
    return 0;
}

s32 Pause(CompanionGiftLink *link, bool, bool)
{
    if (CountDown(link)) {
        Go(link, STEP_RECEIVE_SECOND, 0);
    }
    return 0;
}

s32 ReceiveSecond(CompanionGiftLink *link, bool, bool)
{
    // The second record is received into the same buffer as the first, so anything needed from the
    // first must be taken by the time this step runs.
    link->ops->startReceive(link->record, sizeof link->record, 2);
    Go(link, STEP_WAIT_SECOND, 1200);
    return 0;
}

// Does not use Watch, because B must not cancel while the save is half done. Timeout and a lost
// connection still end the link.
s32 WaitSecond(CompanionGiftLink *link, bool, bool)
{
    const CompanionGiftLinkOps *ops = link->ops;
    if (ops->hasReceivedData()) {
        ops->saveResume(ops->user);
        Go(link, STEP_FINISH_SAVE, 800);
        return 0;
    }
    if (CountDown(link)) {
        EndTo(link, STEP_TIME_UP, 120);
    } else if (!ops->isConnected()) {
        EndTo(link, STEP_LOST, 120);
    }
    return 0;
}

s32 FinishSave(CompanionGiftLink *link, bool, bool)
{
    const CompanionGiftLinkOps *ops = link->ops;
    const u32 state = ops->saveState(ops->user);
    if (state == kSaveFailed) {
        EndTo(link, STEP_LOST, 120);
        return 0;
    }
    // Once the save is done it is no longer stepped, and the link waits for the transfer to
    // complete. A connection that drops at this point counts as success, since the gift is already
    // saved.
    if (state != kSaveDone) {
        ops->saveStep(ops->user);
    } else if (ops->isTransferDone() || !ops->isConnected()) {
        EndTo(link, STEP_SUCCESS, 1);
        return 0;
    }
    if (CountDown(link)) {
        EndTo(link, STEP_TIME_UP, 10);
    }
    return 0;
}

s32 Success(CompanionGiftLink *link, bool, bool)
{
    if (!CountDown(link)) {
        return 0;
    }
    const CompanionGiftLinkOps *ops = link->ops;
    ops->showMessage(ops->user, COMPANION_MSG_SUCCESS);
    ops->showSprite(ops->user, false);
    ops->showWaitIcon(ops->user, false);
    ops->playSound(ops->user, kSoundEffect);
    Go(link, STEP_SUCCESS_WAIT, 0);
    return 0;
}

s32 SuccessWait(CompanionGiftLink *link, bool a, bool)
{
    // The A button has no effect until the transport has finished and the driver is stopped.
    if (!link->ops->isFinished()) {
        return 0;
    }
    StopDriverOnce(link);
    return a ? COMPANION_GIFT_LINK_DONE : 0;
}

s32 Failed(CompanionGiftLink *link, bool, bool)
{
    const CompanionGiftLinkOps *ops = link->ops;
    ops->showMessage(ops->user, COMPANION_MSG_FAILURE);
    ops->showSprite(ops->user, false);
    ops->showWaitIcon(ops->user, false);
    Go(link, STEP_FAILED_WAIT, 0);
    return 0;
}

// Never returns a result: the only way out of a failed link is softReset on A.
s32 FailedWait(CompanionGiftLink *link, bool a, bool)
{
    if (!link->ops->isFinished()) {
        return 0;
    }
    StopDriverOnce(link);
    if (a) {
        link->ops->softReset(link->ops->user);
    }
    return 0;
}

s32 Cancelled(CompanionGiftLink *link, bool, bool)
{
    // With the driver already stopped this returns 0, so the cancelled result is reported on one
    // frame only.
    if (!link->ops->isFinished() || !link->driverRunning) {
        return 0;
    }
    StopDriverOnce(link);
    link->ops->showWaitIcon(link->ops->user, false);
    return COMPANION_GIFT_LINK_CANCELLED;
}

// Indexed by Step. Lost and timed-out links share the Failed handler, so the player sees the same
// message for both.
constexpr Handler kSteps[STEP_COUNT] = {
    nullptr, nullptr, StartChild, WaitFound, WaitSelect, nullptr, nullptr, WaitConnect, Announce, WaitAnnounce,
    WaitInfo, ReceiveFirst, WaitFirst, Store, Save, Pause, ReceiveSecond, WaitSecond, FinishSave, Success,
    SuccessWait, nullptr, Failed, Failed, nullptr, nullptr, Cancelled, nullptr, FailedWait, Connected, WaitStart,
};

}

// Clears all earlier state and keeps the ops pointer, so the table must outlive the link. The
// driver is taken to be running already, as no step starts it.
void CompanionGiftLink_Start(CompanionGiftLink *link, const CompanionGiftLinkOps *ops)
{
    *link = {};
    link->ops = ops;
    link->driverRunning = true;
    link->step = STEP_START_CHILD;
}

s32 CompanionGiftLink_Step(CompanionGiftLink *link, bool pressedA, bool pressedB)
{
    // The range check comes before the lookup, so a step number past the table is treated like an
    // empty entry and leaves the link unchanged.
    const Handler handler = link->step < STEP_COUNT ? kSteps[link->step] : nullptr;
    if (handler == nullptr) {
        return COMPANION_GIFT_LINK_RUNNING;
    }
    return handler(link, pressedA, pressedB);
}
