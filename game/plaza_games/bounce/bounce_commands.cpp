/*
 * Checks the commands that arrive over the link and turns points into scores. The handlers get the
 * app record as their context and only store data and flags there, which the state machine polls.
 * A score travels from Bounce_OwnScore over the link to OnScore, which files it by link id, and
 * Bounce_BuildResults then sorts it by table position.
 */
#include "game/plaza_games/bounce/bounce_app.h"

#include "game/link/comm_command.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

// The range is tested first because empty places in playerOrder hold 255: a search for id 255
// would find one and pass for a player.
bool IsPlayer(const BounceApp *app, u32 netId)
{
    return netId < BOUNCE_PLAYERS && Bounce_IndexOfNetId(app, netId) != BOUNCE_NO_PLAYER;
}

void OnStart(u32 netId, u32 size, const void *data, void *context)
{
    auto *app = static_cast<BounceApp *>(context);
    // One start a round, from the parent: a second seed would split the
    // players' pushes.
    if (netId != 0 || size != sizeof(BounceStartMessage) || data == nullptr || app->started != 0) {
        return;
    }
    std::memcpy(&app->startMessage, data, sizeof app->startMessage);
    app->startMessage.introDraw = app->startMessage.introDraw != 0 ? 1 : 0;
    Random_SetSeed(app->startMessage.seed);
    app->started = 1;
}

void OnEnd(u32 netId, u32, const void *, void *context)
{
    if (netId == 0) {
        static_cast<BounceApp *>(context)->ended = 1;
    }
}

void OnPlayerState(u32 netId, u32 size, const void *data, void *context)
{
    auto *app = static_cast<BounceApp *>(context);
    // States can arrive while no game is set up, for example before set-up, and are dropped.
    if (size != 4 || data == nullptr || !IsPlayer(app, netId) || app->game == nullptr) {
        return;
    }
    u32 state;
    std::memcpy(&state, data, 4);
    BounceGame_SetPlayerState(app->game, netId, state);
}

void OnScore(u32 netId, u32 size, const void *data, void *context)
{
    auto *app = static_cast<BounceApp *>(context);
    if (size != sizeof(BounceScoreMessage) || data == nullptr || !IsPlayer(app, netId)) {
        return;
    }
    u32 score;
    std::memcpy(&score, data, 4);
    app->receivedScores[netId].score = score < BOUNCE_SCORE_CAP ? score : BOUNCE_SCORE_CAP;
    // A repeated score replaces the earlier one and leaves the bit set, so no player is counted
    // twice.
    app->scoreReceived = static_cast<u8>(app->scoreReceived | (1u << netId));
}

const CommCmdEntry kCommands[] = {
    { OnStart, CommCmd_Size<8>, nullptr },
    { OnEnd, CommCmd_SizeZero, nullptr },
    { OnPlayerState, CommCmd_Size<4>, nullptr },
    { OnScore, CommCmd_Size<8>, nullptr },
    { nullptr, CommCmd_Size<32>, nullptr },
};

} // namespace

void Bounce_RegisterCommands(BounceApp *app)
{
    CommCmd_SetTable(kCommands, 5, app);
}

u32 Bounce_IndexOfNetId(const BounceApp *app, u32 netId)
{
    for (u32 i = 0; i < BOUNCE_PLAYERS; i++) {
        if (app->playerOrder[i] == static_cast<s32>(netId)) {
            return i;
        }
    }
    return BOUNCE_NO_PLAYER;
}

// Clearing started lets OnStart take the next seed, and clearing the bits makes state 14 wait for
// new scores.
void Bounce_ResetRound(BounceApp *app)
{
    app->ended = 0;
    app->started = 0;
    app->scoreMessage = {};
    for (BounceScoreMessage &score : app->receivedScores) {
        score = {};
    }
    app->scoreReceived = 0;
}

u32 Bounce_OwnScore(s32 total, s32 touched)
{
    if (touched == 0) {
        return 1;
    }
    // Whole tens count 100 each: 57 gives 500, 9999 gives 99900 and 10000 reaches the cap. The
    // product is 64 bits wide because a large total would overflow 32.
    const s64 score = total > 0 ? static_cast<s64>(total / 10) * 100 : 0;
    return score > 99999 ? BOUNCE_SCORE_CAP : static_cast<u32>(score);
}

void Bounce_BuildResults(BounceApp *app)
{
    app->results = {};
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        const u32 index = Bounce_IndexOfNetId(app, id);
        if (index == BOUNCE_NO_PLAYER) {
            continue;
        }
        const u32 score = app->receivedScores[id].score;
        // The 1 sent by a player who never touched becomes 0 here.
        app->results.score[index] = score < 2 ? 0 : score;
    }
}

// Players 0 and 2 make the mask 5, and both bits must be set. An empty table never counts as
// complete.
u32 Bounce_AllScoresIn(const BounceApp *app)
{
    u32 expected = 0;
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        if (Bounce_IndexOfNetId(app, id) != BOUNCE_NO_PLAYER) {
            expected |= 1u << id;
        }
    }
    return expected != 0 && (app->scoreReceived & expected) == expected ? 1 : 0;
}
