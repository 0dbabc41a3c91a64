/*
 * Runs the trade exchange's talks with the service (deposit, take back, exchange, check, plain
 * save) as a state machine that calls one handler per Main call, its number kept in work->state.
 * Start picks a path by screenArg; a request handler then starts a client call and a poll handler
 * waits for it and looks the result up in a rule table. Success changes the save data in memory
 * and enters an incremental save in two parts. The finish request goes out between them, so the
 * last save step runs only once the service has agreed. Each path ends in Leave, unless a stop
 * holds the screen.
 */
#include "game/online/trade/trade_transfer_screen.h"

#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/trade_trainer_sprites.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/link/comm_state.h"
#include "game/system/frame/error_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <iterator>

namespace {

constexpr u32 kSaveAllChanged = 2;
// This and the next two are indexes into kStates and must move with it, as must the bare state
// numbers used further down.
constexpr s32 kStateWaitMessage = 37;
constexpr s32 kStateLeave = 36;
constexpr s32 kStateHeld = 1; // after a stop: the game is on its error screen
constexpr u32 kRecordDeposits = 44;
constexpr u32 kErrorHeap = 3;

enum Message : s32 {
    MESSAGE_RETURNED = 2,
    MESSAGE_GONE = 3,
    MESSAGE_CONNECTING = 24,
    MESSAGE_SERVICE_REFUSED = 26,
    MESSAGE_NO_ROOM = 29,
    MESSAGE_MAIL_NO_ROOM = 35,
    MESSAGE_TAKEN_ALREADY = 141,
    MESSAGE_SAVING = 142,
    MESSAGE_NO_DEPOSIT = 145,
    MESSAGE_ERROR = 148,
    MESSAGE_CONNECTION = 150,
};

// The three default stops. They are reached through sStops, never called directly, so that tests
// can replace them.
void Halt()
{
    ErrorScreen_Fatal();
}

void SaveError()
{
    ErrorScreen_SaveError(kErrorHeap, 0);
}

void LinkError()
{
    ErrorScreen_ShowLinkError(kErrorHeap, 1, 0);
}

TradeTransferStops sStops { Halt, SaveError, LinkError };

// A stop that returns leaves the screen held: nothing asks again.
void Stop(TradeExchangeWork *work, void (*stop)())
{
    work->state = kStateHeld;
    stop();
}

constexpr u32 kSpeed = 1;

// Prints at the normal speed unless told otherwise. A caller that doesn't follow with Wait should
// pass an instant speed, as the check sequence in Start does.
void PrintMessage(TradeExchangeWork *work, s32 message, u32 speed = kSpeed)
{
    TradeApp_PrintMessage(work, static_cast<u32>(message), speed);
}

// Main 0-2 and sub 4-5; layer 5 keeps the lower screen's 256-colour frame.
constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 1, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 1 } };
constexpr u32 kMainPalette = 0;
constexpr u32 kMainPaletteSize = 96;

// Parks the machine in WaitMessage, which goes on to the given state once the printed message is
// done.
void Wait(TradeExchangeWork *work, s32 then)
{
    TradeExchange_SetState(work, kStateWaitMessage, then);
}

// Chooses where the coming save leads: afterPhase1 is the state entered when only the last save
// step is left, afterSave the one entered when the save is complete. Posting sets 4 and 6, so
// PostFinish runs between the two parts and Deposited follows them. Set this before state 30 is
// entered, or the save goes on to the targets of an earlier one.
void SaveTargets(TradeExchangeWork *work, u16 afterPhase1, u16 afterSave)
{
    work->afterSavePhase1 = afterPhase1;
    work->afterSave = afterSave;
}

// Ends a check without a message: returnScreen 2 goes on to the player's own deposit, any other
// value to the menu. It sets the state itself, so a caller that wants another state must set it
// afterwards.
void ReturnToCaller(TradeExchangeWork *work)
{
    if (work->returnScreen == 2) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_OWN_DEPOSIT, 3);
    } else {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    }
    work->state = kStateLeave;
}

TradeExchangeSaveBlock *Block(TradeExchangeWork *work)
{
    return work->args->tradeBlock;
}

// --- requests ---

void PostRequest(TradeExchangeWork *work)
{
    Creature_ClearBallCapsule(&work->ownRecord.creature);
    TradeExchangeClient_Post(&work->ownRecord);
    SaveTargets(work, 4, 6);
}

// The flag is set before the answer is known, and no rule of kPostFinishRules clears it: after a
// failed finish the deposit still counts as held by the service.
void PostFinishRequest(TradeExchangeWork *work)
{
    work->depositOnServer = 1;
    TradeExchangeClient_PostFinish();
}

// ownRecord is the buffer for the answer, and TakeBackGot reads it once the client is idle. The
// targets are set here although the answer may lead to state 24 instead; Receive then replaces
// them.
void TakeBackGetRequest(TradeExchangeWork *work)
{
    TradeExchangeClient_Get(&work->ownRecord);
    SaveTargets(work, 9, 11);
}

void ReturnRequest(TradeExchangeWork *)
{
    TradeExchangeClient_Return();
}

void ExchangeRequest(TradeExchangeWork *work)
{
    Creature_ClearBallCapsule(&work->ownRecord.creature);
    // An index outside the results falls back to 0, so the array is never read out of bounds.
    const s32 index = work->resultIndex >= 0 && work->resultIndex < TRADE_RESULTS_MAX ? work->resultIndex : 0;
    TradeExchangeClient_Exchange(work->results[index].depositId, &work->ownRecord, &work->receivedRecord);
    SaveTargets(work, 14, 16);
}

void ExchangeFinishRequest(TradeExchangeWork *)
{
    TradeExchangeClient_ExchangeFinish();
}

void DeleteRequest(TradeExchangeWork *)
{
    TradeExchangeClient_Delete();
}

void ResultRequest(TradeExchangeWork *work)
{
    TradeExchangeClient_Result(&work->ownRecord);
}

void CheckGetRequest(TradeExchangeWork *work)
{
    TradeExchangeClient_Get(&work->ownRecord);
}

// --- local changes on success ---

void Posted(TradeExchangeWork *work, s32)
{
    TradeExchange_TakeOutOffered(work, 1);
    GameRecords_Increment(work->args->records, kRecordDeposits);
    work->state = 30;
}

// The record may show that the deposit was traded in the meantime. Then nothing is stored here and
// the Result request fetches the outcome, which ends in Receive.
void TakeBackGot(TradeExchangeWork *work, s32)
{
    if (work->ownRecord.exchanged != 0) {
        work->state = 24; // taken meanwhile: collect the partner's creature
        return;
    }
    // Checked before anything is stored, so a bad record stops the screen with the player's data
    // unchanged.
    if (TradeExchange_CheckReceived(&work->ownRecord) == 0) {
        Stop(work, sStops.halt);
        return;
    }
    TradeExchange_StoreReceived(work, &work->ownRecord, 0);
    work->state = 30;
}

// The received record is checked first, because the steps after it give the offered creature away
// and store the new one. All of these changes are in memory until the save of state 30.
void Exchanged(TradeExchangeWork *work, s32)
{
    if (TradeExchange_CheckReceived(&work->receivedRecord) == 0) {
        Stop(work, sStops.halt);
        return;
    }
    TradeExchange_TakeOutOffered(work, 0);
    TradeExchange_StoreExchanged(work, &work->receivedRecord);
    TradeExchange_MarkPartnerPlace(work, &work->receivedRecord);
    TradeExchange_CountTrade(work, &work->receivedRecord);
    work->state = 30;
}

void OrphanReturned(TradeExchangeWork *work, s32)
{
    ReturnToCaller(work);
}

// The deposit to be returned no longer exists on the service. The way back is set up as after a
// success, but link error 3 is raised as well.
void OrphanGone(TradeExchangeWork *work, s32)
{
    ReturnToCaller(work);
    CommState_SetAuxFlag(3);
}

// The deposit has been traded and the partner's creature waits on the service. It is fetched only
// if there is room; otherwise a message leads to the menu with nothing stored and no delete
// request sent, so depositOnServer rightly stays 1.
void ResultTaken(TradeExchangeWork *work, s32)
{
    if (TradeExchange_CheckReceived(&work->ownRecord) == 0) {
        Stop(work, sStops.linkError); // as the request's -13
        return;
    }
    work->depositOnServer = 1;
    switch (TradeExchange_CheckRoom(work, &work->ownRecord)) {
    case 0:
        work->wipeBoth = 1;
        work->state = 18;
        break;
    case 1:
        TradeExchange_HideWaitIcon(work);
        PrintMessage(work, MESSAGE_NO_ROOM);
        Wait(work, 28);
        break;
    default:
        TradeExchange_HideWaitIcon(work);
        PrintMessage(work, MESSAGE_MAIL_NO_ROOM);
        Wait(work, 28);
        break;
    }
}

// Reads the deposited creature's copy from the save and puts its nickname into the text template,
// ahead of the message that ContinuePlainSave prints.
void NameSavedCopy(TradeExchangeWork *work, CreatureRecord *copy)
{
    TradeExchangeSave_GetCreature(Block(work), copy);
    if (work->nicknameTemplate != nullptr) {
        StringTemplate_SetNickname(static_cast<StringTemplate *>(work->nicknameTemplate), 0, &copy->box);
    }
}

// The service no longer holds the deposit and it goes back to the player. The creature comes from
// the copy in the save, not from the service, and the deposit mark is cleared in the same save, so
// a second check can't store it again.
void ResultReturned(TradeExchangeWork *work, s32)
{
    work->depositOnServer = 0;
    if (TradeExchangeSave_IsDeposited(Block(work)) == 0) {
        ReturnToCaller(work);
        return;
    }
    TradeExchangeRecord copy {};
    NameSavedCopy(work, &copy.creature);
    work->messageAfterSave = MESSAGE_RETURNED;
    TradeExchange_StoreReceived(work, &copy, 0);
    TradeExchangeSave_SetDeposited(Block(work), 0);
    work->state = 34;
}

// Unlike ResultReturned this stores no creature: the saved copy only supplies the name for the
// message, and the deposit mark is cleared.
void ResultGone(TradeExchangeWork *work, s32)
{
    work->depositOnServer = 0;
    if (TradeExchangeSave_IsDeposited(Block(work)) == 0) {
        ReturnToCaller(work); // nothing recorded: nothing to tell
        return;
    }
    CreatureRecord copy {};
    NameSavedCopy(work, &copy);
    work->messageAfterSave = MESSAGE_GONE;
    TradeExchangeSave_SetDeposited(Block(work), 0);
    work->state = 34;
}

void ResultFatal(TradeExchangeWork *work, s32)
{
    Stop(work, sStops.linkError);
}

// A deposit unknown to the save is sent back only if depositOnServer was already 1. With the flag
// at 0 this check just sets it to 1 and returns to the caller. The flag is cleared before state 22
// so that the return counts as done.
void CheckGot(TradeExchangeWork *work, s32)
{
    if (TradeExchangeSave_IsDeposited(Block(work)) == 0 && work->depositOnServer == 1) {
        work->depositOnServer = 0;
        work->state = 22; // the service holds a deposit the save does not know
        return;
    }
    work->depositOnServer = 1;
    ReturnToCaller(work);
}

void CheckGotNone(TradeExchangeWork *work, s32)
{
    work->depositOnServer = 0;
    ReturnToCaller(work);
}

void ToCaller(TradeExchangeWork *work, s32)
{
    ReturnToCaller(work);
}

// --- the poll tables A-J ---

enum RuleKind : u8 {
    RULE_GO,    // the change, or the next state
    RULE_FAIL,  // lastResult := result, then the next state
    // The link kinds leave work->state alone, so the poll state reads the same result again in
    // each later call until something outside this table steps in.
    RULE_LINK4, // link error 4: the link check cancels the save
    RULE_LINK3,
    RULE_HALT,
    RULE_NOTE4, // lastResult := result, link error 4
};

// One row of a poll table: results from low to high, both included, get this treatment. For
// RULE_GO a change function wins over next and must set the state itself; RULE_FAIL uses next; the
// other kinds ignore both.
struct PollRule {
    s16 low;
    s16 high;
    RuleKind kind;
    s16 next;
    void (*change)(TradeExchangeWork *work, s32 result);
};

// As low it matches every result and high isn't looked at. Poll takes the first match, so such a
// row has to be the last of its table; rows behind it would never be reached.
constexpr s16 kAny = -32'768;

// Results -2 and -14 lead to the connection screen (38), -4 to -12 to the menu (39). What no row
// names, such as -3, -13 or a positive result, falls through to the halt.
const PollRule kPostRules[] = { { 0, 0, RULE_GO, 0, Posted }, { -1, -1, RULE_FAIL, 38, nullptr },
    { -2, -2, RULE_FAIL, 38, nullptr }, { -15, -14, RULE_FAIL, 38, nullptr }, { -12, -4, RULE_FAIL, 39, nullptr },
    { kAny, kAny, RULE_HALT, 0, nullptr } };
// From here on the save is waiting for its last step. Success goes to 33 to finish it, while the
// link kinds stay in the poll state, so that step isn't taken.
const PollRule kPostFinishRules[] = { { 0, 0, RULE_GO, 33, nullptr }, { -3, -1, RULE_LINK4, 0, nullptr },
    { -5, -5, RULE_LINK4, 0, nullptr }, { -15, -14, RULE_LINK4, 0, nullptr }, { -4, -4, RULE_FAIL, 39, nullptr },
    { -12, -12, RULE_FAIL, 39, nullptr }, { kAny, kAny, RULE_HALT, 0, nullptr } };
const PollRule kTakeBackGetRules[] = { { 0, 0, RULE_GO, 0, TakeBackGot }, { -4, -2, RULE_FAIL, 38, nullptr },
    { -15, -14, RULE_FAIL, 38, nullptr }, { -12, -12, RULE_FAIL, 39, nullptr },
    { kAny, kAny, RULE_HALT, 0, nullptr } };
const PollRule kReturnRules[] = { { 0, 0, RULE_GO, 33, nullptr }, { -2, -2, RULE_LINK4, 0, nullptr },
    { -12, -12, RULE_LINK4, 0, nullptr }, { -15, -14, RULE_LINK4, 0, nullptr }, { -5, -3, RULE_LINK3, 0, nullptr },
    { kAny, kAny, RULE_HALT, 0, nullptr } };
// Result -5 has a row of its own: someone else took the deposit first, and state 17 says so. The
// ranges around it (-12 to -6, and -2) must not grow over it.
const PollRule kExchangeRules[] = { { 0, 0, RULE_GO, 0, Exchanged }, { -2, -2, RULE_FAIL, 38, nullptr },
    { -15, -14, RULE_FAIL, 38, nullptr }, { -12, -6, RULE_FAIL, 39, nullptr }, { -5, -5, RULE_FAIL, 17, nullptr },
    { kAny, kAny, RULE_HALT, 0, nullptr } };
const PollRule kExchangeFinishRules[] = { { 0, 0, RULE_GO, 33, nullptr }, { -2, -2, RULE_LINK4, 0, nullptr },
    { -12, -12, RULE_LINK4, 0, nullptr }, { -15, -14, RULE_LINK4, 0, nullptr }, { -5, -5, RULE_LINK3, 0, nullptr },
    { kAny, kAny, RULE_HALT, 0, nullptr } };
// RULE_NOTE4 differs from RULE_LINK4 only in keeping the result in lastResult.
const PollRule kDeleteRules[] = { { 0, 0, RULE_GO, 33, nullptr }, { -2, -2, RULE_LINK4, 0, nullptr },
    { -15, -14, RULE_LINK4, 0, nullptr }, { -4, -4, RULE_NOTE4, 0, nullptr }, { -12, -12, RULE_NOTE4, 0, nullptr },
    { -3, -3, RULE_LINK3, 0, nullptr }, { kAny, kAny, RULE_HALT, 0, nullptr } };
// Answers the same request as kReturnRules, but no save is under way here: success goes straight
// back to the caller instead of to 33, and -3 and -4 count as the deposit being gone.
const PollRule kOrphanReturnRules[] = { { 0, 0, RULE_GO, 0, OrphanReturned }, { -4, -3, RULE_GO, 0, OrphanGone },
    { -5, -5, RULE_LINK3, 0, nullptr }, { -2, -2, RULE_LINK4, 0, nullptr }, { -12, -12, RULE_LINK4, 0, nullptr },
    { -15, -14, RULE_LINK4, 0, nullptr }, { kAny, kAny, RULE_HALT, 0, nullptr } };
// 0 means there is no trade to collect, so 26 asks for the deposit itself; 1 means a partner's
// creature is waiting. The last row is a link error, not a halt.
const PollRule kResultRules[] = { { 0, 0, RULE_GO, 26, nullptr }, { 1, 1, RULE_GO, 0, ResultTaken },
    { -3, -3, RULE_GO, 0, ResultReturned }, { -4, -4, RULE_GO, 0, ResultGone }, { -2, -2, RULE_FAIL, 38, nullptr },
    { -12, -12, RULE_FAIL, 38, nullptr }, { -15, -14, RULE_FAIL, 38, nullptr },
    { -13, -13, RULE_GO, 0, ResultFatal }, { kAny, kAny, RULE_GO, 0, ResultFatal } };
// -3 means the service holds no deposit. Results without a row, such as -4, return to the caller
// and leave depositOnServer as it was; only -13 halts.
const PollRule kCheckGetRules[] = { { 0, 0, RULE_GO, 0, CheckGot }, { -3, -3, RULE_GO, 0, CheckGotNone },
    { -2, -2, RULE_FAIL, 38, nullptr }, { -12, -12, RULE_FAIL, 38, nullptr }, { -15, -14, RULE_FAIL, 38, nullptr },
    { -13, -13, RULE_HALT, 0, nullptr }, { kAny, kAny, RULE_GO, 0, ToCaller } };

struct PollTable {
    const PollRule *rules;
    u32 count;
};

// The length is taken from the array's type, so adding a row to a table needs no change elsewhere.
template <u32 N>
constexpr PollTable Table(const PollRule (&rules)[N])
{
    return { rules, N };
}

void ApplyRule(TradeExchangeWork *work, const PollRule &rule, s32 result)
{
    switch (rule.kind) {
    case RULE_GO:
        if (rule.change != nullptr) {
            rule.change(work, result);
        } else {
            work->state = rule.next;
        }
        break;
    case RULE_FAIL:
        work->lastResult = result;
        work->state = rule.next;
        break;
    case RULE_NOTE4:
        work->lastResult = result;
        CommState_SetAuxFlag(4);
        break;
    case RULE_LINK4:
        CommState_SetAuxFlag(4);
        break;
    case RULE_LINK3:
        CommState_SetAuxFlag(3);
        break;
    case RULE_HALT:
        Stop(work, sStops.halt);
        break;
    }
}

// Called once per frame while a request runs. Until the client is idle it only counts frames, and
// at TRADE_POLL_LIMIT it halts. Once idle it applies the first rule that fits: for kExchangeRules
// a result of -5 passes the rows for 0, -2, -15 to -14 and -12 to -6, then matches the fifth and
// enters state 17.
void Poll(TradeExchangeWork *work, PollTable table)
{
    if (TradeExchangeClient_IsIdle() == 0) {
        if (++work->pollFrames >= TRADE_POLL_LIMIT) {
            Stop(work, sStops.halt);
        }
        return;
    }
    work->pollFrames = 0;
    const s32 result = TradeExchangeClient_GetResult();
    for (u32 i = 0; i < table.count; i++) {
        const PollRule &rule = table.rules[i];
        if (rule.low == kAny || (result >= rule.low && result <= rule.high)) {
            ApplyRule(work, rule, result);
            return;
        }
    }
}

// --- the state handlers ---

void Request(TradeExchangeWork *work, void (*start)(TradeExchangeWork *), s32 next)
{
    work->pollFrames = 0;
    start(work);
    work->state = next;
}

s32 Start(TradeExchangeWork *work)
{
    TradeExchange_ShowWaitIcon(work);
    switch (work->screenArg) {
    case TRADE_SEQUENCE_DEPOSIT:
        PrintMessage(work, MESSAGE_CONNECTING);
        Wait(work, 2);
        break;
    case TRADE_SEQUENCE_TAKE_BACK:
        if (TradeExchange_HasRoom(work) == 0) {
            // No place for the creature to come back to: nothing is asked.
            TradeExchange_HideWaitIcon(work);
            PrintMessage(work, MESSAGE_NO_ROOM);
            TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
            Wait(work, kStateLeave);
            break;
        }
        PrintMessage(work, MESSAGE_CONNECTING);
        Wait(work, 7);
        break;
    case TRADE_SEQUENCE_EXCHANGE:
        PrintMessage(work, MESSAGE_CONNECTING);
        Wait(work, 12);
        break;
    case TRADE_SEQUENCE_CHECK:
        // Printed at once because this path doesn't wait for the message: the Result request (24)
        // starts on the next call.
        PrintMessage(work, MESSAGE_CONNECTING, TEXT_PRINTER_INSTANT);
        work->state = 24;
        break;
    case TRADE_SEQUENCE_SAVE:
        PrintMessage(work, MESSAGE_SAVING);
        work->nextScreen = TRADE_SCREEN_MENU;
        // PlainSave waits for this message before it saves, so no Wait is needed here.
        work->state = 29;
        break;
    default:
        // No caller passes another sequence; leave for the menu.
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
        work->state = kStateLeave;
        break;
    }
    return 3;
}

s32 Unused(TradeExchangeWork *work)
{
    work->state = kStateLeave;
    return 3;
}

s32 Held(TradeExchangeWork *)
{
    return 3;
}

s32 Post(TradeExchangeWork *work) { Request(work, PostRequest, 3); return 3; }
s32 PollPost(TradeExchangeWork *work) { Poll(work, Table(kPostRules)); return 3; }
s32 PostFinish(TradeExchangeWork *work) { Request(work, PostFinishRequest, 5); return 3; }
s32 PollPostFinish(TradeExchangeWork *work) { Poll(work, Table(kPostFinishRules)); return 3; }

// Reached only after the last save step, so the result reported to the caller stands for a deposit
// that is both accepted and saved. The trade scene then shows it.
s32 Deposited(TradeExchangeWork *work)
{
    work->args->result = 1;
    work->depositOnServer = 1;
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_DEPOSIT);
    work->state = kStateLeave;
    return 3;
}

s32 TakeBackGet(TradeExchangeWork *work) { Request(work, TakeBackGetRequest, 8); return 3; }
s32 PollTakeBackGet(TradeExchangeWork *work) { Poll(work, Table(kTakeBackGetRules)); return 3; }
s32 Return(TradeExchangeWork *work) { Request(work, ReturnRequest, 10); return 3; }
s32 PollReturn(TradeExchangeWork *work) { Poll(work, Table(kReturnRules)); return 3; }

// The end of two paths: the player's own creature taken back, and a partner's creature collected
// through Receive. In both the service holds no deposit any more.
s32 TakenBack(TradeExchangeWork *work)
{
    work->args->result = 1;
    work->depositOnServer = 0;
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_TAKE_BACK);
    work->state = kStateLeave;
    return 3;
}

s32 Exchange(TradeExchangeWork *work) { Request(work, ExchangeRequest, 13); return 3; }
s32 PollExchange(TradeExchangeWork *work) { Poll(work, Table(kExchangeRules)); return 3; }
s32 ExchangeFinish(TradeExchangeWork *work) { Request(work, ExchangeFinishRequest, 15); return 3; }
s32 PollExchangeFinish(TradeExchangeWork *work) { Poll(work, Table(kExchangeFinishRules)); return 3; }

s32 ExchangeDone(TradeExchangeWork *work)
{
    work->args->result = 1;
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRADE_SCENE, TRADE_SEQUENCE_EXCHANGE);
    work->state = kStateLeave;
    return 3;
}

s32 TakenAlready(TradeExchangeWork *work)
{
    PrintMessage(work, MESSAGE_TAKEN_ALREADY);
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    TradeExchange_HideWaitIcon(work);
    TradeExchange_SettlePartners(work);
    Wait(work, kStateLeave);
    return 3;
}

// Collects the partner's creature. Clearing the deposit mark belongs to the same save as storing
// the creature. The targets 19 and 11 send the delete request between the save's parts, so the
// service drops its copy only when one step of the save is left.
s32 Receive(TradeExchangeWork *work)
{
    TradeExchange_StoreReceived(work, &work->ownRecord, work->ownRecord.exchanged);
    TradeExchange_MarkPartnerPlace(work, &work->ownRecord);
    TradeExchange_CountTrade(work, &work->ownRecord);
    TradeExchangeSave_SetDeposited(Block(work), 0);
    SaveTargets(work, 19, 11);
    work->state = 30;
    return 3;
}

s32 Delete(TradeExchangeWork *work) { Request(work, DeleteRequest, 20); return 3; }
s32 PollDelete(TradeExchangeWork *work) { Poll(work, Table(kDeleteRules)); return 3; }
s32 ReturnOrphan(TradeExchangeWork *work) { Request(work, ReturnRequest, 23); return 3; }
s32 PollReturnOrphan(TradeExchangeWork *work) { Poll(work, Table(kOrphanReturnRules)); return 3; }
s32 Result(TradeExchangeWork *work) { Request(work, ResultRequest, 25); return 3; }
s32 PollResult(TradeExchangeWork *work) { Poll(work, Table(kResultRules)); return 3; }
s32 CheckGet(TradeExchangeWork *work) { Request(work, CheckGetRequest, 27); return 3; }
s32 PollCheckGet(TradeExchangeWork *work) { Poll(work, Table(kCheckGetRules)); return 3; }

s32 ToMenu(TradeExchangeWork *work)
{
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    work->state = kStateLeave;
    return 3;
}

// Saves without the service: 33 as first target joins the two parts with no request between them,
// and then the screen leaves.
s32 PlainSave(TradeExchangeWork *work)
{
    SaveTargets(work, 33, kStateLeave);
    Wait(work, 30);
    return 3;
}

// Marks the boxes before the save begins, since creatures may have moved in or out of them, and
// draws a pause of 2 to 61 frames.
s32 BeginSave(TradeExchangeWork *work)
{
    SaveData_MarkBoxesChanged();
    SaveData_BeginIncrementalSave(work->args->save, kSaveAllChanged);
    work->waitFrames = 2 + static_cast<s32>(TradeExchange_RandomBelow(60));
    work->state = 31;
    return 3;
}

s32 Pause(TradeExchangeWork *work)
{
    // Counts down before testing: a pause of 2 gives 1 and stays, then 0 and moves on, so it lasts
    // two calls.
    if (--work->waitFrames <= 0) {
        work->state = 32;
    }
    return 3;
}

// A failed save keeps the old one: the save error screen, as elsewhere.
bool SaveFailed(TradeExchangeWork *work, s32 result)
{
    if (result != SAVE_RESULT_FAILURE) {
        return false;
    }
    SaveData_CancelIncrementalSave(work->args->save);
    Stop(work, sStops.saveError);
    return true;
}

// Runs one piece of the save per call and stops short of the last step. The state taken from
// afterSavePhase1 normally asks the service to finish, and only its success leads on to
// SavePhase2.
s32 SavePhase1(TradeExchangeWork *work)
{
    const s32 result = SaveData_ContinueIncrementalSave(work->args->save);
    if (!SaveFailed(work, result) && result == SAVE_RESULT_LAST_STEP) {
        work->state = work->afterSavePhase1;
    }
    return 3;
}

// Takes the last step, which completes the save. Here SAVE_RESULT_SUCCESS is awaited instead of
// SAVE_RESULT_LAST_STEP.
s32 SavePhase2(TradeExchangeWork *work)
{
    const s32 result = SaveData_ContinueIncrementalSave(work->args->save);
    if (!SaveFailed(work, result) && result == SAVE_RESULT_SUCCESS) {
        TradeExchange_HideWaitIcon(work);
        work->state = work->afterSave;
    }
    return 3;
}

// The save after a returned or vanished deposit. The service has nothing left to confirm, so there
// is neither a pause nor a stop before the last step.
s32 BeginPlainSave(TradeExchangeWork *work)
{
    SaveData_MarkBoxesChanged();
    SaveData_BeginIncrementalSave(work->args->save, kSaveAllChanged);
    work->state = 35;
    return 3;
}

// Goes straight through the last step to success, and only then prints the message, so the player
// isn't told of a change that hasn't been saved.
s32 ContinuePlainSave(TradeExchangeWork *work)
{
    const s32 result = SaveData_ContinueIncrementalSave(work->args->save);
    if (!SaveFailed(work, result) && result == SAVE_RESULT_SUCCESS) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
        TradeExchange_HideWaitIcon(work);
        PrintMessage(work, work->messageAfterSave);
        Wait(work, 28);
    }
    return 3;
}

// The one handler that returns 4 instead of 3. It starts the closing wipe, over both screens if
// ResultTaken asked for that, and sets the state back to 0.
s32 Leave(TradeExchangeWork *work)
{
    TradeExchange_HideWaitIcon(work);
    TradeExchange_StartWipe(work, 0, static_cast<u32>(work->wipeBoth == 1));
    work->state = 0;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

// Picks the text for a failed request: -2 and -14 speak of the connection, -11 to -6 of a refusal,
// -1 of a missing deposit. Others get the general error, so -12 does too although kPostRules
// groups it with -11 to -4.
s32 ResultMessage(s32 result)
{
    if (result == -2 || result == -14) {
        return MESSAGE_CONNECTION;
    }
    if (result >= -11 && result <= -6) {
        return MESSAGE_SERVICE_REFUSED;
    }
    return result == -1 ? MESSAGE_NO_DEPOSIT : MESSAGE_ERROR;
}

// State 38: shows the failure and goes back to the connection screen, while state 39 below goes to
// the menu and also lets the partner trainers settle.
s32 ErrorToEntry(TradeExchangeWork *work)
{
    PrintMessage(work, ResultMessage(work->lastResult));
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
    TradeExchange_HideWaitIcon(work);
    Wait(work, kStateLeave);
    return 3;
}

s32 ErrorToMenu(TradeExchangeWork *work)
{
    PrintMessage(work, ResultMessage(work->lastResult));
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    TradeExchange_HideWaitIcon(work);
    TradeExchange_SettlePartners(work);
    Wait(work, kStateLeave);
    return 3;
}

using StateFn = s32 (*)(TradeExchangeWork *work);
// The position in this list is the state number that the rules, SaveTargets and Wait use. Adding
// or removing a handler in the middle shifts all later ones; an entry missing at the end would be
// a null pointer that Main calls.
const StateFn kStates[TRADE_TRANSFER_STATES] = {
    Start, Held, Post, PollPost, PostFinish, PollPostFinish, Deposited, TakeBackGet, PollTakeBackGet, Return,
    PollReturn, TakenBack, Exchange, PollExchange, ExchangeFinish, PollExchangeFinish, ExchangeDone, TakenAlready,
    Receive, Delete, PollDelete, Unused, ReturnOrphan, PollReturnOrphan, Result, PollResult, CheckGet, PollCheckGet,
    ToMenu, PlainSave, BeginSave, Pause, SavePhase1, SavePhase2, BeginPlainSave, ContinuePlainSave, Leave,
    WaitMessage, ErrorToEntry, ErrorToMenu,
};

} // namespace

s32 TradeTransferScreen_Init(TradeExchangeWork *work)
{
    work->state = 0;
    work->message = 0;
    // Without a display only the state and message are reset, so the machine can run with nothing
    // set up to draw on.
    if (work->display != nullptr) {
        TradeExchange_InitLayers(work, kLayers, std::size(kLayers));
        TradeExchange_LoadPalette(kMainPalette, GRAPHICS_PALETTE_MAIN_BG, kMainPaletteSize);
        TradeExchange_LoadTextFrames(work);
        // Coming from the trade scene, the lower screen's frame has to be loaded again.
        if (work->prevScreen == TRADE_SCREEN_TRADE_SCENE) {
            TradeExchange_LoadLowerFrame(work);
        }
        Display_ShowMainLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 1);
        // Before the trainer has landed the lower screen stays dark.
        Display_ShowSubLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, work->topScreenReady != 0);
        TradeExchange_StartWipe(work, 1, 0);
    }
    return 2;
}

s32 TradeTransferScreen_Main(TradeExchangeWork *work)
{
    // A state outside the table leaves for whichever next screen was set last, instead of reading
    // past kStates.
    if (work->state < 0 || work->state >= TRADE_TRANSFER_STATES) {
        work->state = kStateLeave;
    }
    return kStates[work->state](work);
}

// Frees the layers by the same kLayers list that Init set them up with, then moves on to the next
// screen.
s32 TradeTransferScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_RemoveMessageWindow(work);
    TradeExchange_FreeLayers(work, kLayers, std::size(kLayers));
    TradeExchange_AdvanceScreen(work);
    return 1;
}

// The stops are copied, so the caller's struct needn't outlive the call; null brings the defaults
// back.
void TradeTransferScreen_SetStopsForTests(const TradeTransferStops *stops)
{
    sStops = stops != nullptr ? *stops : TradeTransferStops { Halt, SaveError, LinkError };
}
