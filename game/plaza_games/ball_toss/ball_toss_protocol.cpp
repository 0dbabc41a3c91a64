/*
 * Exchanges the match's messages between the linked players and runs one frame of play around
 * them. An incoming command passes from its table entry to BallToss_OnCommand, which checks it
 * before a handler changes the match, the game or the parent's host state. Outgoing traffic starts
 * in BallToss_PlayFrame. After each score report a player holds back most of its messages until
 * the parent, having every player's report, sends resume. Sends that fail are noted in pending
 * flags and tried again on later frames.
 */
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "game/link/comm_command.h"

namespace {

constexpr u32 FIRST = BALL_TOSS_CMD_START;
constexpr u32 COUNT = 8;
// Indexed by command number less FIRST, like the parent-only flags, the handlers and the link
// table. A new command needs its entry at the same place in all four.
constexpr u32 kSizes[COUNT] = { 0, 0, BALL_TOSS_THROW_MESSAGE_SIZE, 4, 16, 4, 4, 0 };
// Shared decisions come only from the parent.
constexpr bool kParentOnly[COUNT] = { true, true, false, false, true, true, false, true };

// Words travel lowest byte first whatever the machine's order: bytes 2C 01 00 00 read as 300. The
// shifts are done unsigned so that a top byte of 0x80 or more is well defined.
s32 ReadWord(const u8 *p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24);
}

void WriteWord(u8 *p, s32 value)
{
    const u32 v = static_cast<u32>(value);
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}

s32 ClampScore(s32 score)
{
    return score < 0 ? 0 : score > BALL_TOSS_SCORE_MAX ? BALL_TOSS_SCORE_MAX : score;
}

// Uses the match's own send function if one is set, else the link. Callers take 0 as not sent.
u32 Send(BallTossMatch *match, u32 command, const void *data, u32 size)
{
    return match->send != nullptr ? match->send(command, data, size) : Comm_SendCommand(command, data, size);
}

void OnStart(BallTossMatch *match, u32, const u8 *)
{
    match->startReceived = 1;
}

void OnEnd(BallTossMatch *match, u32, const u8 *)
{
    match->endReceived = 1;
}

void OnThrow(BallTossMatch *match, u32, const u8 *data)
{
    const BallTossThrow thrown = BallToss_ReadThrowMessage(data);
    // A thrower outside the match would index the four-entry tables.
    if (thrown.thrower >= match->playerCount) {
        return;
    }
    // The throw is shown on every machine with a running game, but hits are counted only where the
    // host state exists, since that count picks the stage.
    if (match->game != nullptr) {
        BallToss_OnRemoteThrow(match->game, &thrown);
    }
    if (match->host != nullptr && thrown.hit != 0) {
        BallToss_CountHit(match->host);
    }
}

// Only the host collects these; the store clamps the score and keeps the first one from each
// player.
void OnFinalScore(BallTossMatch *match, u32 index, const u8 *data)
{
    if (match->host != nullptr) {
        BallToss_StoreFinalScore(match->host, index, ReadWord(data));
    }
}

void OnResults(BallTossMatch *match, u32, const u8 *data)
{
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        match->results[i] = ClampScore(ReadWord(data + i * 4));
    }
    match->resultsReceived = 1;
}

void OnStage(BallTossMatch *match, u32, const u8 *data)
{
    if (match->game != nullptr) {
        BallToss_SetStage(match->game, static_cast<u32>(ReadWord(data)));
    }
}

// Goes past the sending hold on purpose: the parent's own report puts it on hold too, and a resume
// that waited for the hold to end would never leave.
void TrySendResume(BallTossMatch *match)
{
    match->resumePending = Send(match, BALL_TOSS_CMD_RESUME, nullptr, 0) != 0 ? 0 : 1;
}

// Updates the leader on every machine; the host also counts the reports of each player. With
// reportCycle 1 and two players, counts of 1 and 0 wait, while 1 and 1 send the resume and move
// the cycle to 2. The index needs no check here because BallToss_OnCommand refuses one outside the
// match.
void OnScoreReport(BallTossMatch *match, u32 index, const u8 *data)
{
    if (match->game != nullptr) {
        BallToss_OnScoreReport(match->game, static_cast<u32>(ClampScore(ReadWord(data))), index);
    }
    if (match->reportsReceived[index] < 0xFF) {
        match->reportsReceived[index]++;
    }
    if (match->host == nullptr) {
        return;
    }
    for (u32 i = 0; i < match->playerCount; i++) {
        if (match->reportsReceived[i] < match->reportCycle) {
            return;
        }
    }
    match->reportCycle++;
    TrySendResume(match);
}

void OnResume(BallTossMatch *match, u32, const u8 *)
{
    match->sendingAllowed = 1;
}

using Handler = void (*)(BallTossMatch *match, u32 senderIndex, const u8 *data);
constexpr Handler kHandlers[COUNT] = { OnStart, OnEnd, OnThrow, OnFinalScore, OnResults, OnStage, OnScoreReport,
    OnResume };

void FromLink(u32 netId, u32 size, const void *data, void *context, u32 command)
{
    BallToss_OnCommand(static_cast<BallTossMatch *>(context), command, netId, size, data);
}

// The link's callback gets no command number, so each entry carries its own as a template
// argument. The numbers 22-29 below must agree with FIRST, or the commands would land in the wrong
// slots.
template <u32 Command> void Entry(u32 netId, u32 size, const void *data, void *context)
{
    FromLink(netId, size, data, context, Command);
}

const CommCmdEntry kCommands[COUNT] = {
    { Entry<22>, CommCmd_SizeZero, nullptr },
    { Entry<23>, CommCmd_SizeZero, nullptr },
    { Entry<24>, CommCmd_Size<BALL_TOSS_THROW_MESSAGE_SIZE>, nullptr },
    { Entry<25>, CommCmd_Size<4>, nullptr },
    { Entry<26>, CommCmd_Size<16>, nullptr },
    { Entry<27>, CommCmd_Size<4>, nullptr },
    { Entry<28>, CommCmd_Size<4>, nullptr },
    { Entry<29>, CommCmd_SizeZero, nullptr },
};

void SendThrows(BallTossMatch *match)
{
    // A landed ball waits while sending is held, so the parent's hit
    // count that picks the stage misses none.
    u8 message[BALL_TOSS_THROW_MESSAGE_SIZE];
    // The hold is tested first, so no throw is asked for while it could not be sent.
    while (match->sendingAllowed != 0 && BallToss_TakeThrowToSend(match->game, message) != 0) {
        BallToss_SendIfAllowed(match, BALL_TOSS_CMD_THROW, message, sizeof message);
    }
}

// A report that goes out puts this player on hold until the resume arrives. One that fails stays
// pending, and BallToss_PlayFrame tries it again with the score of that later frame.
void TrySendReport(BallTossMatch *match)
{
    u8 word[4];
    WriteWord(word, match->game->score);
    if (BallToss_SendIfAllowed(match, BALL_TOSS_CMD_SCORE_REPORT, word, 4) != 0) {
        match->sendingAllowed = 0;
        match->reportPending = 0;
    } else {
        match->reportPending = 1;
    }
}

// Runs the host's clock and announces stage and end. A stage change stays marked until its send
// returns 1. The end is sent again each frame, once sending is allowed, until the parent receives
// its own end command and BallToss_PlayFrame stops coming here.
void RunParent(BallTossMatch *match)
{
    BallTossHostState *host = match->host;
    if (BallToss_RunMatchClock(host) != 0) {
        match->endPending = 1;
    }
    if (host->stageChanged != 0) {
        u8 word[4];
        WriteWord(word, host->stageIndex);
        if (BallToss_SendIfAllowed(match, BALL_TOSS_CMD_STAGE, word, 4) == 1) {
            host->stageChanged = 0;
        }
    }
    if (match->endPending != 0) {
        BallToss_SendIfAllowed(match, BALL_TOSS_CMD_END, nullptr, 0);
    }
}

} // namespace

// Returns BALL_TOSS_PLAYERS for an unknown link, an index that BallToss_OnCommand then turns away.
u32 BallToss_IndexOfLink(const BallTossMatch *match, u32 linkId)
{
    for (u32 i = 0; i < match->playerCount && i < BALL_TOSS_PLAYERS; i++) {
        if (match->linkIdOfIndex[i] == linkId) {
            return i;
        }
    }
    return BALL_TOSS_PLAYERS;
}

void BallToss_OnCommand(BallTossMatch *match, u32 command, u32 senderLinkId, u32 size, const void *data)
{
    if (match == nullptr || command < FIRST || command >= FIRST + COUNT) {
        return;
    }
    const u32 slot = command - FIRST;
    // The size must match exactly before any handler runs, since the handlers read their bytes
    // without checking.
    if (size != kSizes[slot] || (size != 0 && data == nullptr)) {
        return;
    }
    const u32 index = BallToss_IndexOfLink(match, senderLinkId);
    // Link 0 is the parent, so start, end, results, stage and resume are ignored from anyone else.
    if (index >= match->playerCount || (kParentOnly[slot] && senderLinkId != 0)) {
        return;
    }
    kHandlers[slot](match, index, static_cast<const u8 *>(data));
}

void BallToss_SetCommands(BallTossMatch *match)
{
    CommCmd_SetTable(kCommands, COUNT, match);
}

u32 BallToss_SendIfAllowed(BallTossMatch *match, u32 command, const void *data, u32 size)
{
    if (match->sendingAllowed == 0) {
        return 0;
    }
    return Send(match, command, data, size);
}

// Order matters here: an overdue resume goes first because the others may be waiting for it, and
// the end is handled before any more play. Returns 1 only when the end has arrived and the final
// score has been sent.
u32 BallToss_PlayFrame(BallTossMatch *match, const BallTossTouchFrame *touch)
{
    if (match->resumePending != 0) {
        TrySendResume(match);
    }
    if (match->endReceived != 0) {
        u8 word[4];
        WriteWord(word, match->game != nullptr ? match->game->score : 0);
        // Uses Send directly, so a hold left by the last report cannot keep the final score back.
        if (match->finalScoreSent == 0 && Send(match, BALL_TOSS_CMD_FINAL_SCORE, word, 4) != 0) {
            match->finalScoreSent = 1;
        }
        return match->finalScoreSent != 0 ? 1 : 0;
    }
    if (match->game == nullptr) {
        return 0;
    }
    if (match->reportPending != 0) {
        TrySendReport(match);
    }
    if (match->host != nullptr) {
        RunParent(match);
    }
    BallToss_PlayRules(match->game, touch);
    SendThrows(match);
    const s32 frame = match->game->frame;
    // Frame 0 is a multiple of every interval and is left out, or a report would go out before
    // play. A report still pending is not doubled.
    if (frame != 0 && frame % static_cast<s32>(BALL_TOSS_REPORT_INTERVAL) == 0 && match->sendingAllowed != 0
        && match->reportPending == 0) {
        TrySendReport(match);
    }
    return 0;
}

// Returns 0 until every final score is in, so it can be called each frame. Places without a player
// go out as the 0 they were initialised with.
u32 BallToss_SendResults(BallTossMatch *match)
{
    if (match->host == nullptr || BallToss_AllFinalScores(match->host) == 0) {
        return 0;
    }
    u8 body[16];
    for (u32 i = 0; i < BALL_TOSS_PLAYERS; i++) {
        WriteWord(body + i * 4, match->host->finalScore[i]);
    }
    return Send(match, BALL_TOSS_CMD_RESULTS, body, sizeof body);
}
