// The 64-state game flow: bets, the lever, the stops, the lines, the
// payouts, bonus mode and the runs of bonus games. Implements part of
// slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/object_pool.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

namespace {

// Runs the slot machine as a table of small state handlers that share the game record. Once a
// call, SlotGame_Run enters the current state and keeps going while handlers return AGAIN; WAIT
// ends the frame's work and OVER ends the game. Normal play loops through bet, lever, spin, stops
// and line check, a bonus draw leads into bonus mode, and a big win there starts a run of
// single-coin bonus games. The frame timer, lottery flags and reel key marks carry over between
// states, so each must be set up before a later state reads it.
enum Pass : s32 {
    WAIT = 0,
    AGAIN = 1,
    OVER = 2,
};

// Only the message and end states have names; the others are used as plain numbers that must match
// their position in kStates.
enum State : s32 {
    STATE_MESSAGE_FEW = 59,
    STATE_MESSAGE_NONE = 60,
    STATE_MESSAGE_FULL = 61,
    STATE_MESSAGE_WAIT = 62,
    STATE_END = 63,
    STATE_COUNT = 64,
};

// Waits are written in timer units, a number of frames times the amount Waited adds for each call.
constexpr s32 kFrames8 = 8 * SLOT_FRAME_UNITS;
constexpr s32 kFrames15 = 15 * SLOT_FRAME_UNITS;
constexpr s32 kFrames30 = 30 * SLOT_FRAME_UNITS;
constexpr u32 kSoundCoinsIn = 1517;
constexpr u32 kSoundLever = 1518;
constexpr u32 kSoundStop = 1574;
constexpr u32 kSoundBonusStop = 1525;
constexpr u32 kBonusRunCry = 35;
constexpr s32 kSpinsPerBonusGame = 16;
// Indexed by reel, so reels 0, 1 and 2 are stopped by Y, B and A.
constexpr s32 kStopKeys[SLOT_REEL_COUNT] = { SLOT_KEY_Y, SLOT_KEY_B, SLOT_KEY_A };

bool Pressed(const SlotMachineGame *game, u32 keys)
{
    return (game->keysNew & keys) != 0;
}

// True once the timer has run for the given time; counts a frame a call.
bool Waited(SlotMachineGame *game, s32 units)
{
    if (game->frameTimer < units) {
        game->frameTimer += SLOT_FRAME_UNITS;
    }
    return game->frameTimer >= units;
}

s32 Clamp(s64 value, s32 low, s32 high)
{
    return value < low ? low : value > high ? high : static_cast<s32>(value);
}

void BetSetUp(SlotMachineGame *game)
{
    game->payout = 0;
    game->lotteryFlags = 0;
    SlotStopButtons_ReleaseAll(game);
    SlotLamps_UnlightAll(game);
    SlotLampShow_Start(game);
}

// The coin check after a bet set-up; true when a message comes first.
bool CheckCoins(SlotMachineGame *game, s32 betting, s32 bet)
{
    if (game->coins <= 0) {
        game->state = STATE_MESSAGE_NONE;
        game->resumeState = STATE_END;
    } else if (game->coins < bet) {
        game->state = STATE_MESSAGE_FEW;
        game->resumeState = STATE_END;
    } else if (game->coins > SLOT_COINS_MAX - 1) {
        game->state = STATE_MESSAGE_FULL;
        game->resumeState = betting;
    } else {
        return false;
    }
    return true;
}

// Marks every reel as waiting for its key (1) and restarts the timer, which the eight-frame wait
// before the stops depends on. Callers settle the lottery flags and help settings before this
// call.
void StartSpin(SlotMachineGame *game)
{
    SlotStopButtons_ReleaseAll(game);
    if (game->inBonusGame != 0) {
        SlotLamps_SetBright(game, 0);
    } else {
        SlotLamps_LightAll(game);
    }
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        SlotReel_Start(game, r);
        game->reelKeys[r] = 1;
    }
    SlotStopOrder_Clear(game);
    game->frameTimer = 0;
    Sound_PlayEffect(kSoundLever);
}

// One reel at most a frame; true once all three stop keys were pressed.
bool TakeStops(SlotMachineGame *game, bool bonusGame)
{
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        // A reel's key counts once: mark 1 means it may still be stopped and 2 that it has been.
        // If two keys arrive together, the lower reel takes its stop and the other press is not
        // stored.
        if (game->reelKeys[r] != 1 || !Pressed(game, static_cast<u32>(kStopKeys[r]))) {
            continue;
        }
        game->reelKeys[r] = 2;
        // The press has to be recorded before the order checks below, so that they judge a
        // sequence that includes it.
        SlotStopOrder_Record(game, kStopKeys[r]);
        SlotStopButton_SetPressed(game, r);
        // Bonus games demand the hinted order and drop both kinds of help on a mismatch; other
        // spins demand left to right and lose only the long slide. Nothing here turns help back
        // on, so one wrong press costs it for the rest of the spin.
        if (bonusGame) {
            if (!SlotStopOrder_MatchesHint(game)) {
                game->longSlide = 0;
                game->winHelp = 0;
            }
        } else if (!SlotStopOrder_IsLeftToRight(game)) {
            game->longSlide = 0;
        }
        SlotReel_RequestStop(game, r);
        Sound_PlayEffect(bonusGame ? kSoundBonusStop : kSoundStop);
        break;
    }
    for (s32 key : game->reelKeys) {
        if (key != 2) {
            return false;
        }
    }
    return true;
}

bool AllStopped(const SlotMachineGame *game)
{
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        if (SlotReel_IsMoving(game, r)) {
            return false;
        }
    }
    return true;
}

// Any drawn flag gives win help, but the long slide is kept for the replay and SMALL4 flags. With
// no flag drawn, both are 0.
void SetHelp(SlotMachineGame *game)
{
    const s32 f = game->lotteryFlags;
    game->longSlide = (f & (SLOT_FLAG_REPLAY | SLOT_FLAG_REPLAY_BONUS | SLOT_FLAG_SMALL4 | SLOT_FLAG_SMALL4_BONUS)) != 0;
    game->winHelp = f != 0;
}

void StartPayout(SlotMachineGame *game, s32 amount, u32 sequence)
{
    game->payout = amount;
    // AfterPayout and State38 time their wait from this reset.
    game->frameTimer = 0;
    SlotPayout_Start(game);
    SlotDirector_Play(game, sequence);
}

void DrawBonusEntry(SlotMachineGame *game)
{
    SlotLottery_DrawBonusIndex(game);
    SlotLottery_DrawPartnerKind(game);
}

// A wait of `units`, playing `sequence` as it ends, then `next` once the
// count-up and the sequence are done.
s32 AfterPayout(SlotMachineGame *game, s32 units, u32 sequence, s32 next, u32 music)
{
    // This branch stops being taken once the timer reaches the target, so the sequence and music
    // start exactly once, on the last frame of the wait. Music value 3 means no request. The done
    // checks begin on the next frame.
    if (game->frameTimer < units) {
        if (Waited(game, units)) {
            SlotDirector_Play(game, sequence);
            if (music != 3) {
                SlotMusic_Request(game, music);
            }
        }
        return WAIT;
    }
    if (!SlotPayout_IsDone(game) || !SlotDirector_IsDone(game)) {
        return WAIT;
    }
    game->frameTimer = 0;
    game->state = next;
    return AGAIN;
}

s32 Bet(SlotMachineGame *game, s32 next)
{
    // Leaving is tested before betting, so pressing START and X together ends the game without
    // taking coins.
    if (Pressed(game, SLOT_KEY_START)) {
        SlotLampShow_Stop(game);
        game->state = STATE_END;
        return WAIT;
    }
    if (Pressed(game, SLOT_KEY_X)) {
        game->coins -= 3;
        game->state = next;
        Sound_PlayEffect(kSoundCoinsIn);
        SlotLampShow_Stop(game);
        SlotLamps_LightAll(game);
    }
    // The frame ends here even after a bet, because the same X press is still set in keysNew and
    // would also pull the lever.
    return WAIT;
}

s32 Lever(SlotMachineGame *game, s32 next, s32 bet)
{
    if (Pressed(game, SLOT_KEY_START)) {
        // The coins were already taken when betting, so leaving now gives them back; bet must
        // equal that amount, 3 in normal play and bonus mode and 1 in a bonus game.
        game->coins += bet;
        game->state = STATE_END;
        return WAIT;
    }
    if (Pressed(game, SLOT_KEY_X | SLOT_KEY_DOWN)) {
        game->state = next;
        return AGAIN;
    }
    return WAIT;
}

s32 State0(SlotMachineGame *game)
{
    BetSetUp(game);
    game->reelSpeed = SLOT_REEL_SPEED;
    game->inBonusGame = 0;
    // The state is set before CheckCoins, which may replace it with a message state.
    game->state = 1;
    CheckCoins(game, 1, 3);
    return AGAIN;
}

s32 State1(SlotMachineGame *game) { return Bet(game, 2); }
s32 State2(SlotMachineGame *game) { return Lever(game, 3, 3); }

s32 State3(SlotMachineGame *game)
{
    SlotLottery_DrawNormal(game);
    SetHelp(game);
    if (game->lotteryFlags != 0) {
        // The presenter matches the drawn flags only if the roll succeeds; otherwise kind 4 is
        // used. A spin with no flags plays no sequence at this point.
        game->director.presenterKind
            = SlotLottery_RollTruePresenter(game) ? SlotFlags_GetPresenterKind(game->lotteryFlags) : 4;
        SlotDirector_Play(game, 1);
    }
    StartSpin(game);
    game->state = 4;
    return AGAIN;
}

s32 WaitThen(SlotMachineGame *game, s32 next)
{
    if (!Waited(game, kFrames8)) {
        return WAIT;
    }
    game->state = next;
    return AGAIN;
}

s32 State4(SlotMachineGame *game) { return WaitThen(game, 5); }

s32 Stops(SlotMachineGame *game, s32 next, bool bonusGame)
{
    if (TakeStops(game, bonusGame)) {
        game->state = next;
    }
    // Even after the last key the reels are checked a frame later, in the state that waits for
    // them to stop.
    return WAIT;
}

s32 State5(SlotMachineGame *game) { return Stops(game, 6, false); }

s32 StoppedWait(SlotMachineGame *game, s32 next)
{
    if (!AllStopped(game)) {
        return WAIT;
    }
    SlotLamps_UnlightAll(game);
    game->state = next;
    return AGAIN;
}

s32 State6(SlotMachineGame *game) { return StoppedWait(game, 7); }

s32 State7(SlotMachineGame *game)
{
    game->winningSymbol = SlotLines_EvaluateAll(game, &game->winningLines);
    const s32 f = game->lotteryFlags;
    // With no line, a bonus entry draw still goes to 16 and enters bonus mode, another draw goes
    // to 10 and an empty one to 8. With a line, a bonus entry goes to 21 for the replay kind and
    // 19 for the rest. Otherwise symbol 2 goes to 14, a free spin, and other symbols to 12, a
    // payout.
    if (game->winningSymbol == SLOT_NO_SYMBOL) {
        game->state = (f & SLOT_FLAG_BONUS_ENTRY) != 0 ? 16 : f != 0 ? 10 : 8;
    } else if ((f & SLOT_FLAG_BONUS_ENTRY) != 0) {
        game->state = (f & SLOT_FLAG_REPLAY_BONUS) != 0 ? 21 : 19;
    } else {
        game->state = game->winningSymbol == 2 ? 14 : 12;
    }
    return AGAIN;
}

s32 State8(SlotMachineGame *game)
{
    SlotLamps_UnlightAll(game);
    // The wait before the stops left the timer at its eight-frame target, so without this reset
    // State9 would finish at once.
    game->frameTimer = 0;
    game->state = 9;
    return AGAIN;
}

s32 State9(SlotMachineGame *game)
{
    if (Waited(game, kFrames8)) {
        game->state = 0;
    }
    return WAIT;
}

s32 State10(SlotMachineGame *game)
{
    SlotLamps_UnlightAll(game);
    SlotDirector_Play(game, 2);
    game->state = 11;
    return WAIT;
}

s32 State11(SlotMachineGame *game)
{
    if (!SlotDirector_IsDone(game)) {
        return WAIT;
    }
    SlotDirector_Play(game, 0);
    game->state = 0;
    return AGAIN;
}

s32 State12(SlotMachineGame *game)
{
    StartPayout(game, SlotLines_GetPayout(game), 11);
    game->state = 13;
    return WAIT;
}

s32 NormalEnd(SlotMachineGame *game, s32 units, s32 next)
{
    const s32 pass = AfterPayout(game, units, 2, next, 3);
    if (pass == AGAIN) {
        SlotDirector_Play(game, 0);
    }
    return pass;
}

s32 State13(SlotMachineGame *game) { return NormalEnd(game, kFrames30, 0); }

// A line of symbol 2 pays nothing, but the state after it leads to 3, the draw, rather than 0, so
// the next spin takes no bet.
s32 State14(SlotMachineGame *game)
{
    StartPayout(game, 0, 11);
    game->state = 15;
    return WAIT;
}

s32 State15(SlotMachineGame *game) { return NormalEnd(game, kFrames15, 3); }

// Bonus mode is entered here without a winning line; the bonus index and partner kind are drawn
// before the entry sequence starts.
s32 State16(SlotMachineGame *game)
{
    SlotLamps_UnlightAll(game);
    DrawBonusEntry(game);
    SlotDirector_Play(game, 11);
    game->frameTimer = 0;
    game->state = 17;
    return WAIT;
}

s32 State17(SlotMachineGame *game)
{
    if (Waited(game, kFrames8)) {
        SlotDirector_Play(game, 3);
        SlotMusic_Request(game, 1);
        game->state = 18;
    }
    return WAIT;
}

s32 State18(SlotMachineGame *game)
{
    if (!SlotDirector_IsDone(game)) {
        return WAIT;
    }
    game->state = 23;
    return AGAIN;
}

s32 State19(SlotMachineGame *game)
{
    StartPayout(game, SlotLines_GetPayout(game), 11);
    DrawBonusEntry(game);
    game->state = 20;
    return WAIT;
}

s32 State20(SlotMachineGame *game) { return AfterPayout(game, kFrames30, 3, 23, 1); }

s32 State21(SlotMachineGame *game)
{
    StartPayout(game, 0, 11);
    DrawBonusEntry(game);
    game->state = 22;
    return WAIT;
}

// Goes to 24 instead of 23, and so to 28, because the replay's free spin carries over as the first
// spin of bonus mode.
s32 State22(SlotMachineGame *game) { return AfterPayout(game, kFrames8, 3, 24, 1); }

s32 EnterBonusMode(SlotMachineGame *game, s32 next)
{
    // The index was drawn on the way in, and bonus mode expects it to be 0 to 5.
    if (game->bonusIndex > 5) {
        Debug_AssertFailed();
    }
    game->state = next;
    return AGAIN;
}

s32 State23(SlotMachineGame *game) { return EnterBonusMode(game, 25); }
s32 State24(SlotMachineGame *game) { return EnterBonusMode(game, 28); }

s32 State25(SlotMachineGame *game)
{
    BetSetUp(game);
    SlotDirector_Play(game, 7);
    game->state = 26;
    CheckCoins(game, 26, 3);
    return AGAIN;
}

s32 State26(SlotMachineGame *game) { return Bet(game, 27); }
s32 State27(SlotMachineGame *game) { return Lever(game, 28, 3); }

// The bonus mode spin: it draws from its own lottery but keeps the help rules and left-to-right
// stops of normal play.
s32 State28(SlotMachineGame *game)
{
    SlotLottery_DrawBonusMode(game);
    SetHelp(game);
    StartSpin(game);
    SlotDirector_Play(game, 9);
    game->state = 29;
    return AGAIN;
}

s32 State29(SlotMachineGame *game) { return WaitThen(game, 30); }
s32 State30(SlotMachineGame *game) { return Stops(game, 31, false); }
s32 State31(SlotMachineGame *game) { return StoppedWait(game, 32); }

s32 State32(SlotMachineGame *game)
{
    game->winningSymbol = SlotLines_EvaluateAll(game, &game->winningLines);
    if (game->winningSymbol == SLOT_NO_SYMBOL) {
        // A miss stays in bonus mode and returns to the bet through 33 and 34. A BIG flag leads to
        // the bonus games only together with a winning line, since the no-line case is tested
        // first.
        game->state = 33;
    } else if ((game->lotteryFlags & (SLOT_FLAG_BIG1 | SLOT_FLAG_BIG0)) != 0) {
        game->state = 39;
    } else {
        game->state = game->winningSymbol == 2 ? 37 : 35;
    }
    return AGAIN;
}

s32 State33(SlotMachineGame *game)
{
    SlotLamps_UnlightAll(game);
    SlotDirector_Play(game, 7);
    game->frameTimer = 0;
    game->state = 34;
    return AGAIN;
}

s32 State34(SlotMachineGame *game) { return WaitThen(game, 25); }

s32 State35(SlotMachineGame *game)
{
    StartPayout(game, SlotLines_GetPayout(game), 10);
    game->state = 36;
    return WAIT;
}

// Waits only for the count-up, unlike AfterPayout, which also times a delay and waits for the
// director.
s32 OnceCounted(SlotMachineGame *game, s32 next)
{
    if (!SlotPayout_IsDone(game)) {
        return WAIT;
    }
    SlotDirector_Play(game, 7);
    game->state = next;
    return AGAIN;
}

s32 State36(SlotMachineGame *game) { return OnceCounted(game, 25); }

s32 State37(SlotMachineGame *game)
{
    StartPayout(game, 0, 10);
    game->state = 38;
    return WAIT;
}

s32 State38(SlotMachineGame *game)
{
    // Waited is tested first so that the timer advances on every frame, including those when the
    // count-up is still running.
    if (!Waited(game, kFrames15) || !SlotPayout_IsDone(game)) {
        return WAIT;
    }
    SlotDirector_Play(game, 7);
    SlotLamps_UnlightAll(game);
    game->frameTimer = 0;
    game->state = 28;
    return AGAIN;
}

s32 State39(SlotMachineGame *game)
{
    StartPayout(game, SlotLines_GetPayout(game), 10);
    SlotBackdrop_FadeToBonus(game);
    SlotMusic_Request(game, 2);
    game->bigWin = SlotWinSymbols_Add(game);
    game->state = 40;
    return WAIT;
}

s32 State40(SlotMachineGame *game)
{
    const s32 pass = OnceCounted(game, 41);
    // The win symbols stay up until the count-up ends; clearing the pointer then keeps later code
    // from using the removed object.
    if (pass == AGAIN && game->bigWin != nullptr) {
        ObjectPool_RemoveObject(game->bigWin);
        game->bigWin = nullptr;
    }
    return pass;
}

s32 State41(SlotMachineGame *game)
{
    SlotBonusDisplay_AddAll(game);
    // The streak and coins restart for each run of bonus games, and State42 adds the first game,
    // so the streak number begins at 1.
    game->bonusStreak = 0;
    game->bonusCoins = 0;
    game->inBonusGame = 1;
    game->state = 42;
    return AGAIN;
}

s32 State42(SlotMachineGame *game)
{
    game->bonusGamesStarted++;
    // The sum is made in 64 bits so that adding 1 cannot overflow before the clamp.
    game->bonusStreak = Clamp(static_cast<s64>(game->bonusStreak) + 1, 0, SLOT_STREAK_MAX);
    SlotBonusStreakNumber_Add(game, game->bonusStreak);
    game->bonusSpinsLeft = kSpinsPerBonusGame;
    game->sureContinue = 0;
    game->risk = 0;
    // Whether the run goes on is settled before the first spin of a game and read in State54 once
    // its spins are used up.
    game->lastGame = SlotLottery_RollContinue(game) ? 0 : 1;
    game->state = 43;
    return AGAIN;
}

s32 State43(SlotMachineGame *game)
{
    // The count drops before the spin, so a start of 16 gives 15 spins: the first is played with
    // 15 showing and the last with 1.
    game->bonusSpinsLeft--;
    if (game->bonusSpinsLeft <= 0) {
        Debug_AssertFailed();
    }
    SlotStopButtons_ReleaseAll(game);
    SlotLamps_UnlightAll(game);
    SlotLampShow_Start(game);
    SlotDirector_Play(game, 7);
    game->state = 44;
    CheckCoins(game, 44, 1);
    return AGAIN;
}

s32 State44(SlotMachineGame *game)
{
    if (Pressed(game, SLOT_KEY_START)) {
        game->state = STATE_END;
        return WAIT;
    }
    if (Pressed(game, SLOT_KEY_X)) {
        game->coins -= 1;
        // The coin bet also comes off the run's winnings, which stop at 0 and do not go negative.
        game->bonusCoins = game->bonusCoins > 0 ? game->bonusCoins - 1 : 0;
        game->state = 45;
        Sound_PlayEffect(kSoundCoinsIn);
        SlotLampShow_Stop(game);
        SlotLamps_SetBright(game, 0);
    }
    return WAIT;
}

s32 State45(SlotMachineGame *game) { return Lever(game, 46, 1); }

s32 State46(SlotMachineGame *game)
{
    // Every bonus spin is set up as a replay with full help, so the result rests on pressing the
    // stops in the hinted order; TakeStops removes the help on a mismatch.
    game->lotteryFlags = SLOT_FLAG_REPLAY;
    game->winHelp = 1;
    game->longSlide = 1;
    StartSpin(game);
    SlotStopOrder_PickHint(game);
    game->state = 47;
    // At most one of the two events happens in a game. Risk is rolled first, and a sure continue
    // only if risk missed; once either is set, no later spin of that game rolls again, until
    // State42 clears both.
    if (game->sureContinue == 0 && game->risk == 0) {
        if (SlotLottery_RollRisk(game)) {
            game->risk = 1;
            SlotBackdrop_Flash(game, 1);
        }
        if (game->risk == 0 && SlotLottery_RollSureContinue(game)) {
            game->sureContinue = 1;
            SlotBackdrop_Flash(game, 0);
        }
    }
    return AGAIN;
}

s32 State47(SlotMachineGame *game)
{
    if (!Waited(game, kFrames8)) {
        return WAIT;
    }
    // State46 set help and hint before this wait, so sequence 6 starts with both in place, just
    // before the stop keys are read.
    game->frameTimer = 0;
    game->state = 48;
    SlotDirector_Play(game, 6);
    return AGAIN;
}

s32 State48(SlotMachineGame *game) { return Stops(game, 49, true); }
s32 State49(SlotMachineGame *game) { return StoppedWait(game, 50); }

s32 State50(SlotMachineGame *game)
{
    // Only the middle line counts in a bonus game, unlike the other spins, which check them all.
    game->winningSymbol = SlotLines_EvaluateMiddle(game, &game->winningLines);
    const bool won = game->winningSymbol != SLOT_NO_SYMBOL;
    // Risk is settled by the spin that raised it: 1 becomes 2 on a win and 3 on a miss. Both still
    // block new rolls in State46.
    if (game->risk == 1) {
        game->risk = won ? 2 : 3;
    }
    game->state = won ? 52 : 51;
    return AGAIN;
}

s32 NextSpinOrEnd(SlotMachineGame *game)
{
    // With 2 left another spin follows and brings the count to 1; with 1 left the game ends, which
    // is the value State54 checks for.
    return game->bonusSpinsLeft > 1 ? 43 : 54;
}

s32 State51(SlotMachineGame *game)
{
    SlotLamps_UnlightAll(game);
    SlotDirector_Play(game, 7);
    game->state = NextSpinOrEnd(game);
    return WAIT;
}

s32 State52(SlotMachineGame *game)
{
    StartPayout(game, SLOT_BONUS_LINE_PAYOUT, 10);
    game->state = 53;
    return WAIT;
}

s32 State53(SlotMachineGame *game)
{
    if (!SlotPayout_IsDone(game)) {
        return WAIT;
    }
    SlotDirector_Play(game, 7);
    game->state = NextSpinOrEnd(game);
    return AGAIN;
}

s32 State54(SlotMachineGame *game)
{
    if (game->bonusSpinsLeft != 1) {
        Debug_AssertFailed();
    }
    game->bonusSpinsLeft--;
    // A sure continue overrides the roll made at the start of the game, so the run goes on even
    // when lastGame is 1.
    if (game->lastGame == 0 || game->sureContinue == 1) {
        game->state = 55;
        return AGAIN;
    }
    SlotDirector_Play(game, 8);
    game->state = 58;
    return WAIT;
}

s32 State55(SlotMachineGame *game)
{
    // Lowering comes before the return to State42, so the next game's roll already uses the
    // smaller chance.
    SlotLottery_LowerContinueChance(game);
    // The show is drawn in both cases, but a sure continue drops the result and forces show 2.
    // Shows 2 and 1 play a sequence and wait for it; any other goes straight to the next game with
    // a cry.
    const u32 show = game->sureContinue == 1 ? (SlotLottery_DrawContinueShow(game), 2u)
                                             : SlotLottery_DrawContinueShow(game);
    if (show == 2) {
        SlotDirector_Play(game, 5);
        game->state = 56;
    } else if (show == 1) {
        SlotDirector_Play(game, 12);
        game->state = 57;
    } else {
        Sound_PlayCreatureCry(kBonusRunCry, 0);
        game->state = 42;
    }
    return WAIT;
}

s32 BetweenGames(SlotMachineGame *game)
{
    if (!SlotDirector_IsDone(game)) {
        return WAIT;
    }
    game->state = 42;
    return AGAIN;
}

s32 State56(SlotMachineGame *game) { return BetweenGames(game); }
s32 State57(SlotMachineGame *game) { return BetweenGames(game); }

s32 State58(SlotMachineGame *game)
{
    if (!SlotDirector_IsDone(game)) {
        return WAIT;
    }
    // The best streak is updated before State0 starts normal play again; an equal streak leaves it
    // unchanged.
    game->bestStreak = game->bonusStreak > game->bestStreak ? game->bonusStreak : game->bestStreak;
    SlotMusic_Request(game, 0);
    SlotBackdrop_FadeToNormal(game);
    game->state = 0;
    return AGAIN;
}

s32 ShowMessage(SlotMachineGame *game, u32 entry)
{
    SlotMachine_ShowMessage(game, entry);
    game->state = STATE_MESSAGE_WAIT;
    return WAIT;
}

s32 State59(SlotMachineGame *game) { return ShowMessage(game, 0); }
s32 State60(SlotMachineGame *game) { return ShowMessage(game, 2); }
s32 State61(SlotMachineGame *game) { return ShowMessage(game, 1); }

s32 State62(SlotMachineGame *game)
{
    // The resume state chosen by CheckCoins is entered on the next frame, so the key that closes
    // the message is not also read there.
    if (Pressed(game, SLOT_KEY_A | SLOT_KEY_B)) {
        SlotMachine_HideMessage(game);
        game->state = game->resumeState;
    }
    return WAIT;
}

s32 State63(SlotMachineGame *game)
{
    // The lamp show may still be running, as when a coin message led here without passing through
    // Bet. The state does not change, so another run would report the end again.
    SlotLampShow_Stop(game);
    return OVER;
}

using StateHandler = s32 (*)(SlotMachineGame *game);

// The handler's position is its state number, so inserting or removing one shifts every later
// number used in the handlers above.
const StateHandler kStates[STATE_COUNT] = { State0, State1, State2, State3, State4, State5, State6, State7, State8,
    State9, State10, State11, State12, State13, State14, State15, State16, State17, State18, State19, State20, State21,
    State22, State23, State24, State25, State26, State27, State28, State29, State30, State31, State32, State33,
    State34, State35, State36, State37, State38, State39, State40, State41, State42, State43, State44, State45,
    State46, State47, State48, State49, State50, State51, State52, State53, State54, State55, State56, State57,
    State58, State59, State60, State61, State62, State63 };

} // namespace

bool SlotGame_Run(SlotMachineGame *game)
{
    // Every chain of same-frame passes in the table is short; the bound
    // only keeps a corrupted state from spinning the frame.
    for (u32 pass = 0; pass < STATE_COUNT; pass++) {
        // The range is tested on every pass, before the table is read, because each handler may
        // have changed the state. An invalid value becomes the end state, which stops the lamps
        // and reports the game over.
        if (game->state < 0 || game->state >= STATE_COUNT) {
            Debug_AssertFailed();
            game->state = STATE_END;
        }
        // A chain can cross several states in one frame: when the closing sequence is done, 58
        // leads to 0, which prepares the bet, and then to 1, which reads the keys and waits.
        const s32 result = kStates[game->state](game);
        if (result == OVER) {
            return true;
        }
        if (result != AGAIN) {
            return false;
        }
    }
    return false;
}
