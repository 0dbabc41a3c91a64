/*
 * Runs the screen shown after a minigame. Balloon pop goes through StepJoint, which counts up a
 * shared total, while the other kinds go through StepRanked, which reveals the panels from the
 * last rank to the first. Both raise the item and report winners in their first step, then meet
 * the other players at a sync point. From there a plaza game wipes out and ends, while a club game
 * counts friends and holds a vote on playing again through MinigameResults_StepVote.
 * MinigameTool_StepResults must run once per frame, as all the timers count calls.
 */
#include "game/plaza_games/minigame_screens.h"

#include "game/plaza_games/minigame_graphics.h"

#include "game/data/link/friend_roster.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_timing.h"
#include "game/online/online_match.h"
#include "game/plaza_games/plaza_games_calls.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Running totals that outlive any one screen and are cleared only by MinigameTool_ResetProgress.
// The intro adds to them as well.
MinigameProgress sProgress;
// 1 from the moment the vote is shown until the local player answers or the screen is freed.
u32 sVoteWaiting;

constexpr u32 FANFARE_WIN = 1222;
constexpr u32 SOUND_BALLOON = 1404;
constexpr u32 COUNTER_SPRITES = 15;
// Slide-in target in pixels for each rank. Read backwards it also places the score: 176 -
// kRankOffsets[3 - rank] gives 200, 192, 186 and 176 for ranks 0 to 3.
constexpr s16 kRankOffsets[MINIGAME_PLAYERS] = { 0, -10, -16, -24 };
constexpr u32 FLASH_STEPS = 16;

bool IsClubGame(const MinigameResults *r)
{
    return r->table.profilesFromLink != 0;
}

u32 Count(const MinigameResults *r)
{
    return r->table.count < MINIGAME_PLAYERS ? r->table.count : MINIGAME_PLAYERS;
}

// An own index outside the table gives MINIGAME_PLAYERS, which matches no rank and so is never
// taken for a win.
u32 OwnRank(const MinigameResults *r)
{
    return r->table.ownIndex < MINIGAME_PLAYERS ? r->scores.rank[r->table.ownIndex] : MINIGAME_PLAYERS;
}

bool OwnVip(const MinigameResults *r)
{
    if (r->table.count == 0) {
        return false;
    }
    return MinigameTool_IsPlayerVip(&r->table, MinigameTool_GetPlayerLinkId(&r->table, r->table.ownIndex)) != 0;
}

// Stores the message after the VIP swap, so MinigameTool_GetResultsMessage reports what is on
// screen: asking for 17 records 22 for a VIP.
void Print(MinigameResults *r, u32 window, u32 message)
{
    r->message[window] = static_cast<s32>(MinigameTool_VipMessage(message, OwnVip(r)));
    MinigameDraw_Print(r->draw, window, static_cast<u32>(r->message[window]));
}

void Clear(MinigameResults *r, u32 window)
{
    r->message[window] = -1;
    MinigameDraw_Clear(r->draw, window);
}

bool Printed(const MinigameResults *r, u32 window)
{
    return MinigameDraw_IsPrinted(r->draw, window) != 0;
}

// Fills name slot 0, so it is called just before printing a message about the own player. Does
// nothing without graphics or players.
void SetOwnNameSlot(MinigameResults *r)
{
    MinigameGfx *gfx = MinigameDraw_GetGfx(r->draw);
    if (gfx != nullptr && r->table.count != 0) {
        MinigameGfx_SetNameSlot(gfx, 0,
            MinigameTool_GetPlayerProfile(&r->table, MinigameTool_GetPlayerLinkId(&r->table, r->table.ownIndex)));
    }
}

MinigamePanelText PanelText(const MinigameResults *r, u32 index)
{
    const u32 linkId = r->table.linkId[index < MINIGAME_PLAYERS ? index : 0];
    return { MinigameTool_GetPlayerProfile(&r->table, linkId), MinigameTool_IsPlayerVip(&r->table, linkId) != 0,
        r->countriesDiffer, CommInfo_GetCountry(linkId), CommInfo_GetRegion(linkId) };
}

// Sets upgraded even when the item is already at the top of its group and keeps its value; step 12
// of StepRanked tells the two apart with itemAtStart.
void Raise(MinigameResults *r)
{
    MinigameArgs *args = r->table.args;
    if (args != nullptr) {
        args->itemValue = MinigameTool_RaiseItem(args->itemValue);
        r->upgraded = 1;
    }
}

// Sent by the player at index 0 alone, so a game is reported once and not by each player. Club
// games and games without winners send nothing.
void Report(MinigameResults *r)
{
    if (r->table.ownIndex != 0 || IsClubGame(r) || r->table.args == nullptr) {
        return;
    }
    u8 slots[MINIGAME_PLAYERS];
    const u32 count = MinigameTool_CollectWinners(&r->table, &r->scores, r->kind, slots);
    if (count != 0) {
        PlazaGames_SendResultNews(r->table.args->lobby, r->kind, slots, count);
    }
}

// Also places panels that are not built yet, but those count as not done, so a step that waits for
// 1 needs a panel for each player.
u32 StepPanels(MinigameResults *r)
{
    u32 done = 1;
    for (u32 i = 0; i < Count(r); i++) {
        if (MinigamePanel_Step(&r->panels[i]) == 0) {
            done = 0;
        }
        MinigameDraw_PlacePanel(r->draw, i, &r->panels[i]);
    }
    return done;
}

void ShowRanked(MinigameResults *r, u32 index, u32 rank)
{
    MinigamePanel_Build(&r->panels[index], r->kind, Count(r), index, r->table.ownIndex);
    const u32 r3 = rank < MINIGAME_PLAYERS ? rank : 3;
    MinigameDraw_BuildPanel(r->draw, index, &r->panels[index], Count(r), PanelText(r, index));
    // Lower ranks sit further right, so every score ends in one column.
    MinigameDraw_PanelScore(r->draw, index, r->scores.score[index],
        static_cast<u32>(176 - kRankOffsets[3 - r3]), r->kind == MINIGAME_BALL_TOSS ? 5 : 6);
    MinigameDraw_ShowPanel(r->draw, index, false, static_cast<s32>(r3));
    MinigamePanel_SlideIn(&r->panels[index], kRankOffsets[r3], 0);
    MinigameDraw_PlacePanel(r->draw, index, &r->panels[index]);
}

// Needed because ties leave gaps: ranks 0, 0, 2, 3 have nobody at rank 1.
bool AnyHasRank(const MinigameResults *r, u32 rank)
{
    for (u32 i = 0; i < Count(r); i++) {
        if (r->scores.rank[i] == rank) {
            return true;
        }
    }
    return false;
}

void StartFanfareForWinner(MinigameResults *r)
{
    if (OwnRank(r) == 0) {
        Sound_PlayFanfare(FANFARE_WIN);
        r->fanfare = 1;
    }
}

bool FanfareOver()
{
    return Sound_IsFanfarePlaying() == 0;
}

// Adds one to the game's count for each player found in the friend roster. It must run once per
// game, so it has a step of its own before the vote, which takes many frames.
void CountFriends(MinigameResults *r)
{
    SaveData *save = r->table.save;
    if (save == nullptr) {
        return;
    }
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    for (u32 i = 0; i < Count(r); i++) {
        const u8 *key = CommInfo_GetFriendKey(r->table.linkId[i]);
        s32 slot = -1;
        if (key == nullptr) {
            continue;
        }
        const u32 match = Comm_FindFriendKey(save, key, &slot);
        // Both kinds of match count, but a match without a roster slot has no entry to add to.
        if ((match != COMM_FRIEND_SAME_KEY && match != COMM_FRIEND_SAME_PROFILE) || slot < 0) {
            continue;
        }
        const u32 entry = static_cast<u32>(slot);
        switch (r->kind) {
        case MINIGAME_BALL_TOSS:
            FriendRoster_AddBallTossCount(roster, entry, 1);
            break;
        case MINIGAME_BOUNCE:
            FriendRoster_AddBounceCount(roster, entry, 1);
            break;
        default:
            FriendRoster_AddBalloonPopCount(roster, entry, 1);
            break;
        }
    }
}

void StepFlash(MinigameResults *r)
{
    if (r->flashOn == 0) {
        return;
    }
    MinigameDraw_Flash(r->draw, r->flashStep, r->scores.rank, Count(r));
    // Wraps after 15, so the flash repeats every 16 frames.
    r->flashStep = static_cast<u8>((r->flashStep + 1) % FLASH_STEPS);
}

// 1 once the counter reached its target.
u32 StepCounter(MinigameResults *r)
{
    switch (r->counterStep) {
    case 0:
        MinigameDraw_CounterStart(r->draw);
        r->counterStep = 1;
        return 0;
    case 1:
        // A target of 0 ends here on the first pass, with no balloon shown and no sound.
        if (r->counterCount == r->counterTarget) {
            r->counterStep = 3;
            return 1;
        }
        Sound_PlayEffect(SOUND_BALLOON);
        // The position restarts every 15 balloons: counts 0 to 14 fill one row, and count 15 uses
        // bit 0 again.
        r->counterMask = static_cast<u16>(r->counterMask | 1u << (r->counterCount % COUNTER_SPRITES));
        MinigameDraw_CounterShow(r->draw, r->counterCount % COUNTER_SPRITES);
        r->counterTimer = 8;
        r->counterStep = 2;
        return 0;
    case 2:
        if (--r->counterTimer == 0) {
            r->counterCount++;
            // A new row starts only if more balloons follow. A target of 20 clears the full row
            // and ends with 5 shown, while a target of 15 keeps all 15 on screen.
            if (r->counterCount % COUNTER_SPRITES == 0 && r->counterCount != r->counterTarget) {
                r->counterMask = 0;
                r->counterAnimation = 2;
                MinigameDraw_CounterNextRow(r->draw, 2);
            }
            r->counterStep = 1;
        }
        return 0;
    default:
        return 1;
    }
}

// Stays true once the timer is 0, so a caller may combine it with another wait without the timer
// wrapping.
bool CountDown(MinigameResults *r)
{
    if (r->timer > 0) {
        r->timer--;
    }
    return r->timer == 0;
}

// Voice chat stops here for both kinds of game; in a club game MinigameResults_StepVote starts it
// again.
void StartSync(MinigameResults *r)
{
    CommTiming_StartSync(MINIGAME_SYNC_RESULTS);
    if (r->table.voiceChat != 0) {
        OnlineMatch_StopVoiceChat();
    }
}

// Steps 0-4 open the screen, 5-7 reveal the panels, 8-13 announce the result and 14-16 clear the
// window and sync. After that 17-18 close a plaza game, 19-20 hold the club vote, and 21 finishes.
// Steps 22 and 23 replace 5 and 6 when nobody scored.
void StepRanked(MinigameResults *r)
{
    switch (r->step) {
    case 0:
        // Must be read before Raise changes the item, or step 12 could not tell whether the value
        // moved.
        r->itemAtStart = r->table.args != nullptr ? r->table.args->itemValue : 0;
        r->upgraded = 0;
        // The score test matters because a game in which nobody scored ranks everyone 0. OwnRank
        // comes first, as a result of 0 proves that ownIndex is inside the score array.
        if (!IsClubGame(r) && OwnRank(r) == 0 && r->scores.score[r->table.ownIndex] > 0) {
            Raise(r);
        }
        Report(r);
        MinigameDraw_Wipe(r->draw, 1, 1, 0xFFFF);
        r->step = 1;
        break;
    case 1:
        if (MinigameDraw_IsWipeDone(r->draw) != 0) {
            r->step = 2;
        }
        break;
    case 2:
        Print(r, 0, 1);
        r->step = 3;
        break;
    case 3:
        if (Printed(r, 0)) {
            r->timer = 64;
            r->step = 4;
        }
        break;
    case 4:
        if (CountDown(r)) {
            Clear(r, 0);
            MinigameDraw_StartOffsets(r->draw);
            bool allZero = true;
            for (u32 i = 0; i < Count(r); i++) {
                allZero = allZero && r->scores.score[i] == 0;
            }
            if (allZero) {
                r->revealTimer = 16;
                r->step = 22;
            } else {
                // One above the last possible rank, as step 5 decrements before it looks.
                r->revealRank = MINIGAME_PLAYERS;
                r->step = 5;
            }
        }
        break;
    case 5:
        // Moves down to the next rank somebody holds. Ranks 0, 0, 2, 3 are revealed as 3, then 2,
        // then 0; the loop stops at 0 even without a match.
        do {
            r->revealRank--;
        } while (r->revealRank > 0 && !AnyHasRank(r, r->revealRank));
        // The pause before the last reveal is twice as long.
        r->revealTimer = r->revealRank <= 1 ? 32 : 16;
        StepPanels(r);
        r->step = 6;
        break;
    case 6:
        StepPanels(r);
        if (--r->revealTimer == 0) {
            for (u32 i = 0; i < Count(r); i++) {
                const u32 rank = r->scores.rank[i];
                // Second and first place appear together, so ranks 0, 1, 2, 3 take three reveals.
                // With a tie for first, revealRank skips 1 and reaches 0 instead.
                if (rank == r->revealRank || (r->revealRank == 1 && rank == 0)) {
                    ShowRanked(r, i, rank);
                }
            }
            r->step = r->revealRank > 1 ? 5 : 7;
        }
        break;
    case 7:
        if (StepPanels(r) != 0) {
            r->step = 8;
        }
        break;
    case 8:
        // Switches on StepFlash, which runs from MinigameTool_StepResults and keeps going through
        // the later steps.
        r->flashOn = 1;
        StartFanfareForWinner(r);
        r->timer = 30;
        r->step = 9;
        break;
    case 9:
        if (CountDown(r)) {
            r->step = 10;
        }
        break;
    case 10:
        SetOwnNameSlot(r);
        Print(r, 0, OwnRank(r) == 0 ? 17 : 18);
        r->step = 11;
        break;
    case 11:
        // Holds the message until the fanfare has ended, so the next one does not cut in. Club
        // games have no item to announce and skip to 14.
        if (Printed(r, 0) && FanfareOver()) {
            r->timer = 102;
            r->step = IsClubGame(r) ? 14 : 12;
        }
        break;
    case 12:
        if (CountDown(r)) {
            SetOwnNameSlot(r);
            if (r->upgraded != 0 && MinigameDraw_GetGfx(r->draw) != nullptr) {
                MinigameGfx_SetItemNameSlot(MinigameDraw_GetGfx(r->draw), 1,
                    static_cast<u32>(r->table.args->itemValue));
            }
            if (r->upgraded == 0) {
                Print(r, 0, 9);
            } else {
                // Message 2 is for an item that went up, as from 1 to 2, and 19 for one already at
                // the top, as 2 staying 2. upgraded is set only when args exists, so args can be
                // read here.
                Print(r, 0, r->table.args->itemValue == r->itemAtStart ? 19 : 2);
            }
            r->step = 13;
        }
        break;
    case 13:
        if (Printed(r, 0)) {
            r->timer = 102;
            r->step = 14;
        }
        break;
    case 14:
        if (CountDown(r)) {
            Clear(r, 0);
            r->timer = 30;
            r->step = 15;
        }
        break;
    case 15:
        if (CountDown(r)) {
            StartSync(r);
            r->step = 16;
        }
        break;
    case 16:
        if (CommTiming_IsSyncReached(MINIGAME_SYNC_RESULTS) != 0) {
            r->step = IsClubGame(r) ? 19 : 17;
        }
        break;
    case 17:
        MinigameDraw_Wipe(r->draw, 0, 0, 0);
        r->step = 18;
        break;
    case 18:
        if (MinigameDraw_IsWipeDone(r->draw) != 0) {
            r->step = 21;
        }
        break;
    case 19:
        CountFriends(r);
        r->step = 20;
        break;
    case 20:
        if (MinigameResults_StepVote(r) != 0) {
            // Kept apart from done: it stays 0 in a plaza game, which never reaches this step.
            r->replayDecision = r->vote.playAgain;
            r->step = 21;
        }
        break;
    case 21:
        MinigameDraw_StopOffsets(r->draw);
        r->done = 1;
        break;
    case 22:
        if (--r->revealTimer == 0) {
            r->step = 23;
        }
        break;
    case 23:
        for (u32 i = 0; i < Count(r); i++) {
            // Puts everybody in last place, rank 3 with four players, so that with two or more
            // players nobody gets the fanfare or the winner's message. The totals in sProgress
            // were copied earlier and keep the original ranks.
            r->scores.rank[i] = static_cast<u8>(Count(r) - 1);
            ShowRanked(r, i, r->scores.rank[i]);
        }
        r->step = 7;
        break;
    default:
        r->done = 1;
        break;
    }
}

// Steps 0-6 open the screen and bring in all the panels at once, 7 counts the balloons, and 8-13
// announce the total and the item. Then 14-15 sync, 16-17 close a plaza game and 18-19 hold the
// club vote. Step 20 falls to the default case and finishes.
void StepJoint(MinigameResults *r)
{
    switch (r->step) {
    case 0:
        r->itemAtStart = r->table.args != nullptr ? r->table.args->itemValue : 0;
        r->upgraded = 0;
        // The same limit as in MinigameTool_CollectWinners, so the players whose item goes up are
        // the ones reported.
        if (!IsClubGame(r) && r->scores.gameData >= 10) {
            Raise(r);
        }
        Report(r);
        MinigameDraw_Wipe(r->draw, 1, 1, 0xFFFF);
        r->step = 1;
        break;
    case 1:
        if (MinigameDraw_IsWipeDone(r->draw) != 0) {
            r->step = 2;
        }
        break;
    case 2:
        Print(r, 0, 1);
        r->step = 3;
        break;
    case 3:
        if (Printed(r, 0)) {
            r->timer = 102;
            r->step = 4;
        }
        break;
    case 4:
        if (CountDown(r)) {
            Clear(r, 0);
            r->step = 5;
        }
        break;
    case 5:
        MinigameDraw_StartOffsets(r->draw);
        for (u32 i = 0; i < Count(r); i++) {
            MinigamePanel_Build(&r->panels[i], r->kind, Count(r), i, r->table.ownIndex);
            MinigameDraw_BuildPanel(r->draw, i, &r->panels[i], Count(r), PanelText(r, i));
            MinigameDraw_ShowPanel(r->draw, i, true, -1);
            MinigamePanel_SlideIn(&r->panels[i], -8, 3 * i);
            MinigameDraw_PlacePanel(r->draw, i, &r->panels[i]);
        }
        r->timer = 16;
        r->step = 6;
        break;
    case 6:
        // The countdown starts only once the panels have arrived, as the second call is skipped
        // until then. With four players that is on the 17th call, and the 16 frames end on the
        // 32nd.
        if (StepPanels(r) != 0 && CountDown(r)) {
            // The counter shows at most 255 balloons; a bigger total stays
            // bounded instead of counting past the byte.
            r->counterTarget = static_cast<u8>(r->scores.gameData < 255 ? r->scores.gameData : 255);
            r->step = 7;
        }
        break;
    case 7:
        if (StepCounter(r) != 0) {
            if (r->upgraded != 0) {
                Sound_PlayFanfare(FANFARE_WIN);
                r->fanfare = 1;
            }
            r->step = 8;
        }
        break;
    case 8:
        if (MinigameDraw_GetGfx(r->draw) != nullptr) {
            // The message shows the real total, while the counter stops at 255. The slot is filled
            // before Print.
            MinigameGfx_SetNumberSlot(MinigameDraw_GetGfx(r->draw), 0, r->scores.gameData, 2);
        }
        Print(r, 0, 7);
        r->timer = 102;
        r->step = 9;
        break;
    case 9:
        // The timer runs only after the text has printed, then rests at 0 until the fanfare ends.
        if (Printed(r, 0) && CountDown(r) && FanfareOver()) {
            if (IsClubGame(r)) {
                r->timer = 102;
                r->step = 12;
            } else {
                r->step = 10;
            }
        }
        break;
    case 10:
        // There is no message here for an item already at the top: upgraded alone decides between
        // 8 and 9.
        Print(r, 0, r->upgraded != 0 ? 8 : 9);
        r->step = 11;
        break;
    case 11:
        if (Printed(r, 0)) {
            r->timer = 102;
            r->step = r->upgraded != 0 ? 13 : 12;
        }
        break;
    case 12:
    case 13:
        if (CountDown(r)) {
            r->step = 14;
        }
        break;
    case 14:
        StartSync(r);
        r->step = 15;
        break;
    case 15:
        if (CommTiming_IsSyncReached(MINIGAME_SYNC_RESULTS) != 0) {
            r->step = IsClubGame(r) ? 18 : 16;
        }
        break;
    case 16:
        MinigameDraw_Wipe(r->draw, 0, 0, 0);
        r->step = 17;
        break;
    case 17:
        if (MinigameDraw_IsWipeDone(r->draw) != 0) {
            r->step = 20;
        }
        break;
    case 18:
        CountFriends(r);
        r->step = 19;
        break;
    case 19:
        if (MinigameResults_StepVote(r) != 0) {
            r->replayDecision = r->vote.playAgain;
            r->step = 20;
        }
        break;
    default:
        r->done = 1;
        break;
    }
}

} // namespace

// Called once per frame by both result screens until it returns 1. Steps 0-5 start voice chat, ask
// the question and take the answer; 6 waits for the group's decision; 7-9 show a message if the
// group stops; 10-12 end voice chat and finish.
u32 MinigameResults_StepVote(MinigameResults *r)
{
    // Runs before the switch so that a refused answer is still retried while step 6 waits. Without
    // it the decision might never come.
    MinigameTool_RetrySend(&r->vote.send);
    switch (r->voiceStep) {
    case 0:
        if (r->table.voiceChat != 0) {
            OnlineMatch_StartVoiceChat(r->heapId);
        }
        r->voiceStep = 1;
        return 0;
    case 1:
        r->voiceStep = 2;
        return 0;
    case 2:
        if (MinigameDraw_GetGfx(r->draw) != nullptr) {
            MinigameGfx_SetGameNameSlot(MinigameDraw_GetGfx(r->draw), 0, r->kind);
        }
        Print(r, 1, 3);
        r->voiceStep = 3;
        return 0;
    case 3:
        if (Printed(r, 1)) {
            r->voiceStep = 4;
        }
        return 0;
    case 4:
        MinigameDraw_VoteShow(r->draw);
        r->voiceStep = 5;
        sProgress.votesAsked++;
        sVoteWaiting = 1;
        return 0;
    case 5: {
        const u32 keys = Input_GetState()->newKeys;
        u8 answer = r->localAnswer;
        const u32 touched = MinigameDraw_VoteProcess(r->draw);
        // The first source to give an answer wins: one set by MinigameTool_AnswerReplay, then
        // touch, then the A button, then B. A and B pressed in the same frame count as yes.
        if (answer == 0 && touched != 0) {
            answer = static_cast<u8>(touched);
        }
        if (answer == 0 && (keys & INPUT_KEY_A) != 0) {
            answer = 1;
        } else if (answer == 0 && (keys & INPUT_KEY_B) != 0) {
            answer = 2;
        }
        if (answer == 0) {
            return 0;
        }
        sVoteWaiting = 0;
        // 1 is yes and any other answer is sent as no.
        MinigameTool_Send(&r->vote.send, answer == 1 ? MINIGAME_CMD_ANSWER_YES : MINIGAME_CMD_ANSWER_NO, nullptr, 0);
        Print(r, 1, 15);
        if (MinigameDraw_GetGfx(r->draw) != nullptr) {
            MinigameGfx_ShowWaitIcon(MinigameDraw_GetGfx(r->draw), 1, true);
        }
        r->voiceStep = 6;
        return 0;
    }
    case 6:
        // The answer alone decides nothing; this waits until the vote is marked as decided, so a
        // yes can still end in step 7.
        if (r->vote.decided != 0) {
            (r->vote.playAgain != 0 ? sProgress.playAgain : sProgress.ended)++;
            // Playing again goes straight on, while a refusal first shows message 6 for 102
            // frames.
            r->voiceStep = r->vote.playAgain != 0 ? 10 : 7;
        }
        return 0;
    case 7:
        Print(r, 1, 6);
        r->voiceStep = 8;
        return 0;
    case 8:
        r->voteTimer = 102;
        r->voiceStep = 9;
        return 0;
    case 9:
        if (--r->voteTimer == 0) {
            r->voiceStep = 10;
        }
        return 0;
    case 10:
        r->voiceStep = 11;
        return 0;
    case 11:
        if (r->table.voiceChat != 0) {
            OnlineMatch_StopVoiceChat();
        }
        r->voiceStep = 12;
        return 0;
    default:
        return 1;
    }
}

// Returns null when the allocation fails. The table and scores are copied and then corrected in
// the copy, so the caller's are not changed. Zeroed memory puts both step machines at their first
// step.
MinigameResults *MinigameTool_NewResults(const MinigamePlayerTable *table, const MinigameScores *scores, u32 kind,
    u32 heapId)
{
    auto *r = static_cast<MinigameResults *>(Heap_AllocFromHead(heapId, sizeof(MinigameResults)));
    if (r == nullptr) {
        return nullptr;
    }
    std::memset(r, 0, sizeof *r);
    r->table = *table;
    if (r->table.count > MINIGAME_PLAYERS) {
        r->table.count = MINIGAME_PLAYERS;
    }
    r->scores = *scores;
    // A rank past the players would never be revealed and the screen would
    // wait for its panel for ever.
    for (u32 i = 0; i < MINIGAME_PLAYERS; i++) {
        if (r->table.count != 0 && r->scores.rank[i] >= r->table.count) {
            r->scores.rank[i] = static_cast<u8>(r->table.count - 1);
        }
    }
    // Taken after the ranks are limited and before any step can rewrite them.
    sProgress.results = r->scores;
    sProgress.resultPlayers = r->table.count;
    r->kind = static_cast<u8>(kind < 3 ? kind : 0);
    r->heapId = static_cast<u16>(heapId);
    // -1 means an empty window; the zero left by memset would read as message 0.
    r->message[0] = -1;
    r->message[1] = -1;
    // Comes before the commands are set, so that the vote is ready when an answer arrives.
    MinigameVote_Init(&r->vote);
    MinigameTool_SetResultsCommands(r);
    u32 countries[MINIGAME_PLAYERS] = {};
    for (u32 i = 0; i < Count(r); i++) {
        countries[i] = CommInfo_GetCountry(r->table.linkId[i]);
    }
    r->countriesDiffer = static_cast<u8>(MinigameTool_CountriesDiffer(countries, Count(r)));
    r->draw = MinigameDraw_New(r->kind, true, OwnVip(r), heapId);
    if (r->table.voiceChat != 0) {
        OnlineMatch_StartVoiceChat(heapId);
    }
    return r;
}

MinigameResults *MinigameTool_NewBallTossResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId)
{
    return MinigameTool_NewResults(table, scores, MINIGAME_BALL_TOSS, heapId);
}

MinigameResults *MinigameTool_NewBounceResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId)
{
    return MinigameTool_NewResults(table, scores, MINIGAME_BOUNCE, heapId);
}

MinigameResults *MinigameTool_NewBalloonPopResults(const MinigamePlayerTable *table, const MinigameScores *scores,
    u32 heapId)
{
    return MinigameTool_NewResults(table, scores, MINIGAME_BALLOON_POP, heapId);
}

void MinigameTool_StepResults(MinigameResults *results)
{
    if (results->kind == MINIGAME_BALLOON_POP) {
        StepJoint(results);
    } else {
        StepRanked(results);
    }
    // Runs after the step, so the first flash falls in the same frame as the fanfare. Drawing
    // comes last to show the changes of this frame.
    StepFlash(results);
    MinigameDraw_Frame(results->draw);
}

u32 MinigameTool_IsResultsDone(const MinigameResults *results)
{
    return results->done;
}

u32 MinigameTool_GetResultsStep(const MinigameResults *results)
{
    return results->step;
}

// Has a meaning once MinigameTool_IsResultsDone returns 1; before that it is still 0.
u32 MinigameTool_GetReplayDecision(const MinigameResults *results)
{
    return results->replayDecision;
}

const MinigameVote *MinigameTool_GetVote(const MinigameResults *results)
{
    return &results->vote;
}

// Gives -1 for an empty window. Any window above 1 reads as window 1.
s32 MinigameTool_GetResultsMessage(const MinigameResults *results, u32 window)
{
    return results->message[window < 2 ? window : 1];
}

// Counts the balloons in the current row and not the whole total: after counting to 20 it returns
// 5.
u32 MinigameTool_GetCounterShown(const MinigameResults *results)
{
    u32 shown = 0;
    for (u32 i = 0; i < COUNTER_SPRITES; i++) {
        shown += (results->counterMask >> i) & 1u;
    }
    return shown;
}

u32 MinigameTool_GetCounterAnimation(const MinigameResults *results)
{
    return results->counterAnimation;
}

// May be called before the vote is on screen; the answer waits in localAnswer until step 5 of the
// vote reads it.
void MinigameTool_AnswerReplay(MinigameResults *results, bool yes)
{
    results->localAnswer = yes ? 1 : 2;
}

void MinigameTool_FreeResults(MinigameResults *results)
{
    if (results == nullptr) {
        return;
    }
    // The screen can be freed in the middle of a vote, and the flag would otherwise stay at 1 with
    // no vote left to answer.
    sVoteWaiting = 0;
    // The table is cleared only if it still belongs to this screen, and before the memory it
    // points to is freed.
    if (CommCmd_GetContext() == results) {
        CommCmd_ClearTable();
    }
    MinigameDraw_Free(results->draw);
    Heap_Free(results);
}

void MinigameTool_NoteIntro()
{
    sProgress.intros++;
}

// Returns a copy, so the caller's values do not follow later changes.
MinigameProgress MinigameTool_GetProgress()
{
    return sProgress;
}

void MinigameTool_ResetProgress()
{
    sProgress = {};
    sVoteWaiting = 0;
}

u32 MinigameTool_IsVoteWaiting()
{
    return sVoteWaiting;
}
