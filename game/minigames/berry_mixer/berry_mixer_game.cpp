/*
 * Plays one mixing game as a child process of the shell, stepping a table of state functions once
 * per frame. GameInit sets up the record, players and link table; GameMain then delivers messages,
 * runs the current state and switches to the state it returns. Messages are the only path between
 * players: a state sends, the receiver fills the shared record, and a waiting state or the forced
 * flag moves the game on from there. A game played alone takes the same path through the loopback,
 * as link id 0 with itself as the only player. Every send can be refused, so states stay where
 * they are until theirs is accepted. The outcome goes back through the shell's again field.
 */
#include "game/minigames/berry_mixer/berry_mixer.h"

#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/link/friend_roster.h"
#include "game/data/world/tv_data.h"
#include "game/system/save/save_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/sound/sound.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_system.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/input/input.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include <cstdio>
#include <cstring>

namespace {

// These numbers index kStates, and StateWait returns the shared record's requestedState as one of
// them, so a state cannot be renumbered in this list alone.
enum GameState : u32 {
    STATE_SET_UP = 0,
    STATE_ANNOUNCE = 1,
    STATE_WAIT_BEGIN = 2,
    STATE_SEND_BERRY = 3,
    STATE_WAIT_START = 4,
    STATE_LOAD_BERRIES = 5,
    STATE_DROP_BERRIES = 6,
    STATE_STIR = 7,
    STATE_FINISH = 8,
    STATE_WAIT_RESULTS = 9,
    STATE_RESULTS = 10,
    STATE_WAIT_DECISION = 11,
    STATE_END = 12,
    STATE_FREE = 13,
};

constexpr u32 kRecordMixedAlone = 52;
constexpr u32 kRecordMixedLinked = 53;
constexpr u32 kScoreMixedAlone = 12;
constexpr u32 kScoreMixedLinked = 18;
// Compared with "more than", so 99 treats still allow another game and 100 do not.
constexpr u32 kCaseFullAt = 99;
// After the last splash, before the ready sign.
constexpr s32 kBeforeReady = 24;
constexpr u32 kCountdownSound = 1725;
constexpr u32 kCountdownLastSound = 1726;
constexpr u32 kFinishSound = 1730;
// Bits 3 to 6, the quads shown once at set-up.
constexpr u32 kPotAlwaysShown = 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6;
// Bits 0 to 2, the quads hidden when the finish sign starts.
constexpr u32 kPotStillLayers = 1u << 0 | 1u << 1 | 1u << 2;
constexpr u32 kAnswerKeys = INPUT_KEY_A | INPUT_KEY_B;
constexpr u32 kWipeSteps = 6;

using StateFn = u32 (*)(BerryMixerGame *game);

// The sync point belongs to leaving the state, not to entering it; 0 means no wait.
struct StateEntry {
    StateFn run;
    u32 syncPoint;
};

BerryMixerGame *GameOf(Process *process)
{
    return static_cast<BerryMixerGame *>(Process_GetData(process));
}

// A lone player has own id 0 and so counts as the parent too, which is why the pot's code needs no
// separate path for playing alone.
bool IsParent(const BerryMixerGame *game)
{
    return game->shared.ownNetId == 0;
}

// Counts refusals but does not retry. The caller has to stay in its state, or leave its flags
// untouched, so that the next frame tries again.
u32 Send(BerryMixerGame *game, u32 message, const void *data, u32 size)
{
    const u32 accepted = MixerComm_Send(&game->comm, message, data, size);
    game->refusedSends += accepted ? 0 : 1;
    return accepted;
}

// A or B, or a new touch anywhere on the screen, skips a timed text.
bool Proceed()
{
    return (Input_NewKeys() & kAnswerKeys) != 0 || Input_GetState()->touchNew != 0;
}

u32 LinkSend(u32 message, const void *data, u32 size)
{
    return Comm_SendCommand(message, data, size);
}

// The receive callback is not told which message arrived, so the number is baked in as a template
// argument and each message gets a function of its own. The context is the shared record that
// GameInit hands over with the table.
template <u32 M>
void OnCommand(u32 netId, u32 size, const void *data, void *context)
{
    MixerComm_Receive(static_cast<MixerShared *>(context), netId, M, size, data);
}

template <u32 M>
u32 SizeOf()
{
    return MixerMessage_GetSize(M);
}

// Entry k handles message 22 + k, up to 32. CommCmd_SetTable gets only the table, its length and
// the context, so the order of the rows is all that ties a handler to its message.
const CommCmdEntry kCommands[MIXER_MSG_COUNT] = {
    { OnCommand<22>, SizeOf<22>, nullptr },
    { OnCommand<23>, SizeOf<23>, nullptr },
    { OnCommand<24>, SizeOf<24>, nullptr },
    { OnCommand<25>, SizeOf<25>, nullptr },
    { OnCommand<26>, SizeOf<26>, nullptr },
    { OnCommand<27>, SizeOf<27>, nullptr },
    { OnCommand<28>, SizeOf<28>, nullptr },
    { OnCommand<29>, SizeOf<29>, nullptr },
    { OnCommand<30>, SizeOf<30>, nullptr },
    { OnCommand<31>, SizeOf<31>, nullptr },
    { OnCommand<32>, SizeOf<32>, nullptr },
};

// Settles the player count, the own id and the order of the slots. It may clear game->linked, so
// it has to run before anything that asks whether the game is linked.
void SetUpPlayers(BerryMixerGame *game)
{
    MixerShared &shared = game->shared;
    u32 count = 1;
    u32 ownId = 0;
    if (game->linked) {
        count = Comm_GetConnectedCount();
        ownId = Comm_GetCurrentNetId();
    }
    // A count or id outside the arrays' range turns the game into one played alone, which keeps
    // every later loop over playerCount inside them.
    if (count < 1 || count > MIXER_PLAYERS_MAX || ownId >= MIXER_PLAYERS_MAX) {
        std::fprintf(stderr, "berry mixer: %u players, own id %u; playing alone\n", count, ownId);
        game->linked = 0;
        count = 1;
        ownId = 0;
    }
    MixerShared_Init(&shared, count, ownId);
    if (!game->linked) {
        shared.slots[0] = 0;
        return;
    }
    // Slots list the link ids whose profiles are present first, in rising order. With three
    // players and profiles for ids 0 and 3, this loop gives 0, 3 and the next one adds 1.
    u32 slot = 0;
    for (u32 id = 0; id < MIXER_PLAYERS_MAX && slot < count; id++) {
        if (CommInfo_GetPlayerProfile(id) != nullptr) {
            shared.slots[slot++] = static_cast<u8>(id);
        }
    }
    // Connected players whose profiles have not come: by link id.
    for (u32 id = 0; slot < count; id++) {
        bool listed = false;
        for (u32 k = 0; k < slot; k++) {
            listed = listed || shared.slots[k] == id;
        }
        // Each id is either listed already or added here, so the loop ends by id count - 1 at the
        // latest and no id appears twice.
        if (!listed) {
            shared.slots[slot++] = static_cast<u8>(id);
        }
    }
}

// Null when the shell has no launch record or the record has no save; callers have to check.
SaveData *SaveOf(const BerryMixerGame *game)
{
    return game->shell->args != nullptr ? game->shell->args->save : nullptr;
}

const TrainerInfo *OwnProfile(const BerryMixerGame *game)
{
    SaveData *save = SaveOf(game);
    return save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
}

bool Several(const BerryMixerGame *game)
{
    return game->shared.playerCount > 1;
}

// Loads everything in one frame, then uses subState 1 to wait for the fade. In a linked game sync
// point 1 follows, so nobody announces before all have loaded.
u32 StateSetUp(BerryMixerGame *game)
{
    // The bag left both screens black: the pot fades in.
    if (game->subState == 1) {
        return ScreenWipe_IsDone() ? STATE_ANNOUNCE : STATE_SET_UP;
    }
    MixerTouch_Init(&game->touch);
    // Only the parent simulates the pot; the others show what its records tell them.
    if (IsParent(game)) {
        MixerPlay_Init(&game->shared.play);
    }
    MixerScreen_Load(&game->screen, game->shared.playerCount, SaveOf(game), game->heapId);
    MixerSprites_Load(&game->sprites, game->shared.playerCount, game->heapId);
    if (Several(game)) {
        MixerScreen_PrintUpper(&game->screen, 0, 0);
    }
    MixerScreen_ShowPotQuads(&game->screen, kPotAlwaysShown, true);
    ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 1, game->heapId);
    game->subState = 1;
    return STATE_SET_UP;
}

// The others go straight to waiting. The parent stays here until its message is accepted, then
// waits for it like everyone else.
u32 StateAnnounce(BerryMixerGame *game)
{
    if (!IsParent(game)) {
        return STATE_WAIT_BEGIN;
    }
    return Send(game, MIXER_MSG_BEGIN, nullptr, 0) ? STATE_WAIT_BEGIN : STATE_ANNOUNCE;
}

// Shared by the four waiting states. The flag is cleared only here, so a request that arrives
// while another state still runs is kept until the next waiting state reads it. Without a request
// the game stays in its current state.
u32 StateWait(BerryMixerGame *game)
{
    if (game->shared.requested) {
        game->shared.requested = 0;
        return game->shared.requestedState;
    }
    return game->state;
}

u32 StateSendBerry(BerryMixerGame *game)
{
    // Done once, so a refused send repeats only the sending and not the set-up of the budgets.
    if (game->subState == 0) {
        game->shared.ownBerry = game->shell->chosenBerry;
        for (s16 &budget : game->shared.budgets) {
            budget = 2;
        }
        game->subState = 1;
    }
    return Send(game, MIXER_MSG_BERRY, &game->shared.ownBerry, 4) ? STATE_WAIT_START : STATE_SEND_BERRY;
}

// The start record's berries in link id order, skipping none (0).
u32 DroppedBerry(const BerryMixerGame *game, u32 k)
{
    // Example: two players with berries { 0, 150, 0, 152 }. For k = 0 the result is 150, for k = 1
    // it is 152. Ids without a berry do not advance the count, and a k beyond the last berry gives
    // 0.
    u32 seen = 0;
    for (u32 id = 0; id < MIXER_PLAYERS_MAX && seen < game->shared.playerCount; id++) {
        const u32 berry = game->shared.start.berries[id];
        if (berry != 0 && seen++ == k) {
            return berry;
        }
    }
    return 0;
}

u32 StateLoadBerries(BerryMixerGame *game)
{
    // A lone player gets no name plates. In a linked game the names follow the slots, and a
    // profile that has not come is passed on as null.
    if (Several(game)) {
        const TrainerInfo *names[MIXER_PLAYERS_MAX] {};
        for (u32 k = 0; k < game->shared.playerCount; k++) {
            const u32 id = game->shared.slots[k];
            names[k] = !game->linked ? OwnProfile(game) : id < MIXER_PLAYERS_MAX ? CommInfo_GetPlayerProfile(id) : nullptr;
        }
        MixerScreen_DrawNamePlates(&game->screen, names, game->shared.playerCount);
    }
    // Leaving this state brings sync point 2, so linked players start the drop together after
    // loading the pictures.
    MixerSprites_LoadBerries(&game->sprites, game->shared.start.berries);
    return STATE_DROP_BERRIES;
}

// Plays the drop, a short pause, the ready sign and the countdown, one subState each, and starts
// the stirring in the frame the countdown sign ends.
u32 StateDropBerries(BerryMixerGame *game)
{
    game->dropFrame++;
    MixerSprites &sprites = game->sprites;
    switch (game->subState) {
    case 0:
        game->dropFrame = 0;
        MixerBerryDrop_Start(&sprites);
        game->subState = 1;
        [[fallthrough]];
    case 1: {
        // A report of 2 or more names the berry that is falling, as its index plus 2; 1 means the
        // drop is over, and other values need nothing. Report 3 prints the text of the second
        // berry in link id order.
        const u32 report = MixerBerryDrop_Update(&sprites);
        if (report >= 2) {
            const u32 berry = DroppedBerry(game, report - 2);
            if (berry != 0) {
                MixerScreen_PrintUpper(&game->screen, 1, berry);
            }
        } else if (report == 1) {
            MixerScreen_ClearUpper(&game->screen);
            game->timer = kBeforeReady;
            game->subState = 2;
        }
        break;
    }
    case 2:
        if (--game->timer <= 0) {
            MixerSprites_StartSign(&sprites, MIXER_SIGN_READY);
            game->subState = 3;
        }
        break;
    case 3:
        if (MixerSprites_SignEnded(&sprites, MIXER_SIGN_READY)) {
            MixerSprites_StartSign(&sprites, MIXER_SIGN_COUNTDOWN);
            game->countdownStep = 0;
            game->subState = 4;
        }
        break;
    default: {
        const u32 frame = MixerSprites_CountdownFrame(&sprites);
        // Turns the sign's animation frame into a step: frames 0 and 1 give step 0, 2 to 4 step 1,
        // 5 to 7 step 2, 8 to 10 step 3 and 11 to 13 step 4.
        const u32 step = (frame + 1) / 3;
        // A sound plays only when the step changes, so a step lasting several frames sounds once,
        // and step 0 is silent. Step 3 begins at frame 8 with the normal sound; step 4 begins at
        // frame 11, past 9, with the last one.
        if (step != game->countdownStep) {
            game->countdownStep = step;
            Sound_PlayEffect(frame > 9 ? kCountdownLastSound : kCountdownSound);
        }
        if (!MixerSprites_SignEnded(&sprites, MIXER_SIGN_COUNTDOWN)) {
            break;
        }
        MixerSprites_StartSign(&sprites, MIXER_SIGN_COUNT);
        MixerSprites_ShowCursors(&sprites);
        MixerScreen_StartPulse(&game->screen);
        return STATE_STIR;
    }
    }
    return STATE_DROP_BERRIES;
}

// Advances the pot by one frame from the players' touch records and prepares the state to be sent.
// Once the stop message is accepted it does nothing more, so the result stays fixed.
void StirAsParent(BerryMixerGame *game)
{
    MixerShared &shared = game->shared;
    if (game->stopSent) {
        return;
    }
    // If the stop is refused, stopSent stays 0 and the next frame steps the pot and tries again.
    if (MixerPlay_Step(&shared.play, &shared, shared.playerCount)) {
        game->stopSent = Send(game, MIXER_MSG_STOP, nullptr, 0);
        return;
    }
    MixerPlay_CountFrame(&shared.play);
    // The first frame after a send writes the outgoing state afresh and later frames merge into
    // it. If the send is refused, written stays 1 and the next frame merges instead of replacing
    // what has not gone out yet.
    if (!game->written) {
        MixerPlay_WriteState(&shared.play, &shared, &shared.own.stir);
        game->written = 1;
    } else {
        MixerPlay_MergeState(&shared.play, &shared, &shared.own.stir);
    }
}

// Never leaves by itself: both returns are STATE_STIR. The way out is shared.forced, which
// GameMain turns into STATE_FINISH.
u32 StateStir(BerryMixerGame *game)
{
    game->stirFrames++;
    const SystemInput *input = Input_GetState();
    MixerTouch_Update(&game->touch, input->touchHeld != 0, input->touchX, input->touchY);
    // The report goes into the own record before the send is chosen, so a message carries this
    // frame's touch.
    MixerTouch_WriteReport(&game->touch, &game->shared.own.touch);
    if (IsParent(game)) {
        StirAsParent(game);
        // After the stop no more stir records go out, and the display of this player stays as it
        // is.
        if (game->stopSent) {
            return STATE_STIR;
        }
    }
    const bool online = game->shell->online != 0;
    const u32 message = MixerComm_ChooseStirSend(&game->shared, game->stirFrames, online);
    if (message == MIXER_MSG_PLAYER_RECORD && Send(game, message, &game->shared.own, sizeof game->shared.own)) {
        // Cleared only after an accepted send, which lets StirAsParent start a fresh state next
        // frame.
        game->written = 0;
        if (online) {
            MixerComm_SpendBudgets(&game->shared, message);
        }
    } else if (message == MIXER_MSG_TOUCH && Send(game, message, &game->shared.own.touch, sizeof game->shared.own.touch)) {
        MixerComm_SpendBudgets(&game->shared, message);
    }
    // The display reads record 0's events once.
    MixerStirState &shown = game->shared.players[0].stir;
    MixerScreen_Update(&game->screen, &shown);
    MixerSprites &sprites = game->sprites;
    MixerSprites_ShowArrows(&sprites, game->screen.arrows);
    MixerSprites_UpdateEffects(&sprites, &shown);
    MixerSprites_UpdateSparkles(&sprites, &shown, game->touch.x, game->touch.y);
    MixerSprites_PlaceCursors(&sprites, &shown, game->shared.slots, game->shared.ownNetId);
    MixerEffects_Step(&sprites, &shown);
    MixerSparkles_Step(&sprites);
    // A record can stay in place for several frames until the next one arrives. Clearing its
    // events after the last reader makes each show once, so any new reader of them belongs above
    // this line.
    shown.directionEvent = shown.bonusEvent = shown.burnEvent = shown.spillEvent = 0;
    return STATE_STIR;
}

// Runs once per game, when the finish sign has ended. Without a save or its records nothing is
// counted.
void CountGame(BerryMixerGame *game)
{
    SaveData *save = game->shell->args->save;
    GameRecords *records = save != nullptr ? SaveData_GetGameRecords(save) : nullptr;
    if (records == nullptr) {
        return;
    }
    GameRecords_AddScore(records, game->linked ? kScoreMixedLinked : kScoreMixedAlone);
    GameRecords_Increment(records, game->linked ? kRecordMixedLinked : kRecordMixedAlone);
    if (!game->linked) {
        return;
    }
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    for (u32 k = 0; k < game->shared.playerCount; k++) {
        const u32 id = game->shared.slots[k];
        // The own id, or one out of range, passes FRIEND_ROSTER_SIZE in place of a roster entry;
        // only partners are looked up.
        const u32 entry = id < MIXER_PLAYERS_MAX && id != game->shared.ownNetId ? Comm_FindPlayerInRoster(save, id)
                                                                                : FRIEND_ROSTER_SIZE;
        FriendRoster_AddMixCount(roster, entry, 1);
    }
}

// Ends the play, counts the game and lets the parent send first the treat and then the results.
// Each send has its own subState, so a refused one is repeated without counting the game or
// sending the treat again.
u32 StateFinish(BerryMixerGame *game)
{
    MixerShared &shared = game->shared;
    switch (game->subState) {
    case 0:
        MixerScreen_StopPlay(&game->screen);
        // Comes after StopPlay because it reads the arrows from the screen record.
        MixerSprites_ShowArrows(&game->sprites, game->screen.arrows);
        MixerSprites_StartSign(&game->sprites, MIXER_SIGN_FINISH);
        Sound_PlayEffect(kFinishSound);
        MixerScreen_ShowPotQuads(&game->screen, kPotStillLayers, false);
        game->subState = 1;
        return STATE_FINISH;
    case 1:
        if (!MixerSprites_SignEnded(&game->sprites, MIXER_SIGN_FINISH)) {
            return STATE_FINISH;
        }
        CountGame(game);
        if (game->shell->online) {
            Comm_SetOnlineTransferMode(0);
        }
        game->subState = 2;
        [[fallthrough]];
    case 2:
        // Only the parent knows the pot's state. The others fall through both sending steps in one
        // frame and wait for the messages.
        if (IsParent(game)) {
            Treat treat {};
            MixerPlay_MakeTreat(&shared.play, &treat, &shared, shared.playerCount, game->heapId);
            if (!Send(game, MIXER_MSG_TREAT, &treat, sizeof treat)) {
                return STATE_FINISH;
            }
        }
        game->subState = 3;
        [[fallthrough]];
    case 3:
        if (IsParent(game)) {
            MixerPlay_WriteResults(&shared.play, &shared.resultsOut, shared.playerCount);
            if (!Send(game, MIXER_MSG_RESULTS, &shared.resultsOut, sizeof shared.resultsOut)) {
                return STATE_FINISH;
            }
        }
        return STATE_WAIT_RESULTS;
    default:
        return STATE_WAIT_RESULTS;
    }
}

// Each player gets one copy per player, as many as fit.
void StoreTreats(BerryMixerGame *game)
{
    auto *treatCase = static_cast<TreatCase *>(game->shell->args->treatCase);
    if (treatCase == nullptr) {
        return;
    }
    // With three players and room for two more treats, two are stored and the third attempt ends
    // the loop.
    for (u32 i = 0; i < game->shared.playerCount; i++) {
        if (TreatCase_AddTreat(treatCase, &game->shared.treat) < 0) {
            break;
        }
        game->stored++;
    }
    SaveData *save = SaveOf(game);
    if (save != nullptr && !game->shell->online) {
        TvData_RecordTreatMade(SaveData_GetTvData(save), game->shared.treat.kind);
    }
}

// Shows the result, stores the treats, asks whether to go on and sends the answer. Storing comes
// before the question, so the check for a full case already counts the new treats.
u32 StateResults(BerryMixerGame *game)
{
    switch (game->subState) {
    case 0:
        MixerScreen_ShowResultScreen(&game->screen);
        MixerSprites_StartSign(&game->sprites, MIXER_SIGN_COUNT);
        MixerSprites_ShowTreat(&game->sprites, game->shared.treat.kind);
        // The timer is lowered before it is tested: the lines appear when it reaches 59, the treat
        // line at 29, and it drops below 0 on the 91st frame. Only then do keys and touches count.
        game->timer = 30 + 30 + 30;
        game->subState = 1;
        break;
    case 1:
        --game->timer;
        if (game->timer == 59) {
            MixerScreen_PrintResultLines(&game->screen, &game->shared.results);
        } else if (game->timer == 29) {
            MixerScreen_PrintTreatLine(&game->screen, &game->shared.results, game->shared.playerCount);
        } else if (game->timer < 0) {
            game->timer = 600;
            game->subState = 2;
        }
        break;
    case 2:
        // The subState changes in the same step, so the treats are stored once, whether the timer
        // or the player ended the wait.
        if (--game->timer < 0 || Proceed()) {
            MixerScreen_ClearResults(&game->screen);
            MixerSprites_RemoveTreat(&game->sprites);
            StoreTreats(game);
            MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_STORED, OwnProfile(game));
            game->timer = 150;
            game->subState = 3;
        }
        break;
    case 3:
        if (--game->timer < 0 || Proceed()) {
            MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_AGAIN, nullptr);
            MixerScreen_StartYesNo(&game->screen);
            game->subState = 4;
        }
        break;
    case 4: {
        const u32 keys = Input_NewKeys();
        // Returns 1 for yes and 2 for no. Yes is tested first, so a press of A wins over a touch
        // on no in the same frame.
        const u32 touched = MixerScreen_StepYesNo(&game->screen);
        if ((keys & kAnswerKeys) != 0) {
            MixerScreen_StopYesNo(&game->screen);
        }
        if ((keys & INPUT_KEY_A) || touched == 1) {
            const auto *treatCase = static_cast<const TreatCase *>(game->shell->args->treatCase);
            // A player who wants to go on also needs room in the case and a berry in the bag. If
            // either is lacking, the reason is shown and subState 5 leads to a no. A full case is
            // named first when both apply.
            const bool full = treatCase == nullptr || TreatCase_CountTreats(treatCase) > kCaseFullAt;
            const auto *bag = static_cast<const Bag *>(game->shell->args->bag);
            const bool noBerries = bag == nullptr || !Bag_IsPocketNonEmpty(bag, BAG_POCKET_BERRIES);
            game->shared.answers[0] = 0;
            game->subState = full || noBerries ? 5 : 6;
            game->timer = 150;
            if (full || noBerries) {
                MixerScreen_PrintClosing(&game->screen, full ? MIXER_CLOSING_CASE_FULL : MIXER_CLOSING_NO_BERRIES, nullptr);
            } else if (Several(game)) {
                MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_WAITING, nullptr);
            }
        } else if ((keys & INPUT_KEY_B) || touched == 2) {
            if (Several(game)) {
                MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_WAITING, nullptr);
            }
            game->subState = 7;
        }
        break;
    }
    case 5:
        if (--game->timer < 0 || Proceed()) {
            if (Several(game)) {
                MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_WAITING, nullptr);
            }
            game->subState = 7;
        }
        break;
    case 6: {
        const u8 yes = 1;
        // Yes and no stay in separate subStates, so a refused answer is sent again unchanged in
        // the next frame.
        if (Send(game, MIXER_MSG_ANSWER, &yes, 1)) {
            return STATE_WAIT_DECISION;
        }
        break;
    }
    default: {
        const u8 no = 0;
        if (Send(game, MIXER_MSG_ANSWER, &no, 1)) {
            return STATE_WAIT_DECISION;
        }
        break;
    }
    }
    return STATE_RESULTS;
}

// Tells the shell the common decision, shows the last text and fades out. Sync point 3 follows in
// a linked game, so all have finished this state before anyone frees the screens.
u32 StateEnd(BerryMixerGame *game)
{
    if (game->subState == 0) {
        game->shell->again = game->shared.decision == 1 ? 1 : 0;
        if (game->shared.decision == 1) {
            MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_ALL_GO_ON, nullptr);
        } else if (Several(game)) {
            MixerScreen_PrintClosing(&game->screen, MIXER_CLOSING_ENDED, nullptr);
        }
        // Written only when the group stops, so several games in a row leave one journal entry.
        if (game->shared.decision != 1 && game->shared.playerCount > 1 && game->linked) {
            Journal_AddEntry(static_cast<JournalPage *>(game->shell->args->journalPage),
                JournalEntry_NewBerryMixing(game->heapId), 4);
        }
        // With 60 the text stays for 60 frames. With 0, a lone player who stops, the first
        // decrement gives -1 and the fade starts in the same frame.
        game->timer = game->shared.decision == 1 || game->shared.playerCount > 1 ? 60 : 0;
        game->subState = 1;
    }
    if (game->subState == 1) {
        if (--game->timer >= 0) {
            return STATE_END;
        }
        ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, game->heapId);
        game->subState = 2;
    }
    return ScreenWipe_IsDone() ? STATE_FREE : STATE_END;
}

u32 StateFree(BerryMixerGame *game)
{
    MixerSprites_Free(&game->sprites);
    MixerScreen_Free(&game->screen);
    game->done = 1;
    return STATE_FREE;
}

// Indexed by GameState, so rows have to keep the order of the enum. StateWait fills four rows
// because it learns its target from the message and not from its place.
const StateEntry kStates[BERRY_MIXER_STATES] = {
    { StateSetUp, 1 },
    { StateAnnounce, 0 },
    { StateWait, 0 },
    { StateSendBerry, 0 },
    { StateWait, 0 },
    { StateLoadBerries, 2 },
    { StateDropBerries, 0 },
    { StateStir, 0 },
    { StateFinish, 0 },
    { StateWait, 0 },
    { StateResults, 0 },
    { StateWait, 0 },
    { StateEnd, 3 },
    { StateFree, 0 },
};

// Called with the game record as its data, so GameExit removes the callback before it clears and
// frees that record.
void GameVBlank(void *data)
{
    auto *game = static_cast<BerryMixerGame *>(data);
    MixerScreen_VBlank(&game->screen);
    MixerSprites_VBlank(&game->sprites);
}

// Returns 1 on failure too. The failure shows only as missing process data, which GameMain takes
// as a reason to end at once.
s32 GameInit(Process *process, u32 *)
{
    auto *shell = static_cast<BerryMixerShell *>(Process_GetArgs(process));
    if (shell == nullptr || !Heap_Create(HEAP_ID_APPLICATION, BERRY_MIXER_GAME_HEAP, BERRY_MIXER_HEAP_SIZE)) {
        std::fprintf(stderr, "berry mixer: no room for heap %u\n", BERRY_MIXER_GAME_HEAP);
        return 1;
    }
    auto *game = static_cast<BerryMixerGame *>(Process_AllocData(process, sizeof(BerryMixerGame), BERRY_MIXER_GAME_HEAP));
    if (game == nullptr) {
        Heap_Destroy(BERRY_MIXER_GAME_HEAP);
        return 1;
    }
    std::memset(game, 0, sizeof *game);
    game->heapId = BERRY_MIXER_GAME_HEAP;
    game->shell = shell;
    game->linked = shell->linked;
    SetUpPlayers(game);
    // Uses game->linked and not the shell's flag, since SetUpPlayers may have fallen back to
    // playing alone.
    MixerComm_Init(&game->comm, &game->shared, game->linked, LinkSend);
    VBlank_SetCallback(GameVBlank, game);
    if (game->linked) {
        CommCmd_SetTable(kCommands, MIXER_MSG_COUNT, &game->shared);
        // Both online settings are undone elsewhere: the transfer mode in StateFinish, the send
        // interval in GameExit.
        if (shell->online) {
            Comm_SetOnlineTransferMode(1);
            Comm_SetSendInterval(2);
        }
        // The game has no timeouts: a lost partner must raise the link error.
        if (!CommState_IsErrorCheckOn()) {
            CommState_SetErrorCheck(1, 1);
        }
    }
    return 1;
}

// Process step 0 runs the game's states, 1 starts a sync and 2 waits for it. No state runs during
// the sync, but the screens are still drawn each frame.
s32 GameMain(Process *process, u32 *subState)
{
    BerryMixerGame *game = GameOf(process);
    if (game == nullptr) {
        return 1;
    }
    switch (*subState) {
    case 0: {
        // The loopback's messages arrive one frame after they were sent.
        MixerComm_DeliverLocal(&game->comm);
        MixerComm_SendPending(&game->comm);
        const u32 old = game->state;
        u32 next = kStates[old].run(game);
        // Wins over whatever the state returned, so the end of the stirring reaches every player
        // whatever their own frame did.
        if (game->shared.forced) {
            game->shared.forced = 0;
            next = STATE_FINISH;
        }
        if (next >= BERRY_MIXER_STATES) {
            next = STATE_FREE;
        }
        // A state can rely on starting with subState 0, because it is reset on each change and
        // only there.
        if (next != old) {
            game->state = next;
            game->subState = 0;
            // The new state is set already but runs for the first time after the sync. Leaving
            // STATE_LOAD_BERRIES, for instance, waits at point 2 before the first frame of the
            // drop.
            if (game->linked && kStates[old].syncPoint != 0) {
                game->syncPoint = kStates[old].syncPoint;
                *subState = 1;
            }
        }
        break;
    }
    case 1:
        CommTiming_StartSync(game->syncPoint);
        *subState = 2;
        break;
    default:
        if (CommTiming_IsSyncReached(game->syncPoint)) {
            game->syncPoint = 0;
            *subState = 0;
        }
        break;
    }
    MixerScreen_Draw(&game->screen);
    MixerSprites_Draw(&game->sprites);
    return static_cast<s32>(game->done);
}

s32 GameExit(Process *process, u32 *)
{
    BerryMixerGame *game = GameOf(process);
    VBlank_SetCallback(nullptr, nullptr);
    if (game != nullptr) {
        // After a normal end StateFree has made these two calls before, so both have to bear a
        // second call.
        MixerSprites_Free(&game->sprites);
        MixerScreen_Free(&game->screen);
        // The table's context points into this record, so it has to go before the record does.
        if (game->linked) {
            CommCmd_ClearTable();
        }
        if (game->shell != nullptr && game->shell->online) {
            Comm_SetSendInterval(0);
        }
        std::memset(game, 0, sizeof *game);
        Process_FreeData(process);
    }
    if (Heap_Exists(BERRY_MIXER_GAME_HEAP)) {
        Heap_Destroy(BERRY_MIXER_GAME_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate BerryMixerGame_ProcessTemplate { GameInit, GameMain, GameExit, -1 };
