/*
 * Asks the player for an action, a move, a target or the answer to a prompt on the lower screen's
 * menu, one task per question. Each task first lets AnswerWithoutMenu deal with a battle that has
 * no menu, then waits for the menu to be idle, shows a screen fed by a block of parameter bytes,
 * polls for an answer and ends once the menu has settled. Progress lives in head->state and the
 * answer in request->result. The tasks also lean on one another: the bobbing started by the action
 * task is often stopped by the move or target task, and displayByte, set after a move, steers the
 * action task in a demo battle.
 */
#include "game/battle/display/player_selection.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/undrawn_answers.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/battle_screens.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kConfirmSound = 1501;
constexpr u32 kChooseMessage = 921;
constexpr u32 kZoneMessage = 922;
constexpr u32 kParkMessage = 1222;
constexpr u32 kDemoMessage = 1226;
constexpr u8 kKindBattler = 2;
constexpr u8 kKindTrainer = 8;
constexpr u8 kKindPlain = 0;
constexpr u8 kKindPromptArgument = 130;
constexpr u32 kPromptKinds = 6;
// Indexed by the prompt's kind, which the prompt task checks against kPromptKinds first. Kinds 0
// and 5 share screen 13 and differ only in how their message takes its argument.
constexpr u8 kPromptScreens[kPromptKinds] = { 13, 14, 15, 16, 17, 13 };
constexpr u32 kPrinterNone = TEXT_PRINTER_NONE;
constexpr u32 kExtraFirstBattle = 0x01;

BattleMenu *MenuOf(BattleSystem *system)
{
    return system->bottomScreen;
}

// Each screen with archives 7 and 27 open just for it.
void Show(BattleSystem *system, u32 screen, const void *params)
{
    // Without a menu the call does nothing, so callers need no check of their own.
    BattleMenu *menu = MenuOf(system);
    if (menu == nullptr) {
        return;
    }
    // If either archive is missing neither is opened, but the menu is still told to change screen,
    // so its state moves on as in a drawn battle.
    const bool drawn = !system->undrawn && Archive_Exists(BATTLE_BG_ARCHIVE) && Archive_Exists(BATTLE_OBJ_ARCHIVE);
    ArchiveHandle *backgrounds = drawn ? Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP) : nullptr;
    ArchiveHandle *objects = drawn ? Archive_Open(BATTLE_OBJ_ARCHIVE, BATTLE_HEAP) : nullptr;
    BattleMenu_ShowScreen(backgrounds, objects, menu, screen, 0, params);
    // Closed as soon as the call returns; the menu must not keep the handles.
    for (ArchiveHandle *archive : { backgrounds, objects }) {
        if (archive != nullptr) {
            Archive_Close(archive);
        }
    }
}

bool Idle(BattleSystem *system)
{
    return BattleMenu_IsIdle(MenuOf(system)) != 0;
}

// The last wait of the four tasks: the request ends only after this is true, so the next one does
// not meet a menu still changing.
bool Settled(BattleSystem *system)
{
    return BattleMenu_IsSettled(MenuOf(system)) != 0;
}

// The menu's answer, else the answer source's, which is a reply.
s32 PollAnswer(DisplayRequest *head, u32 input, bool *fromSeam)
{
    *fromSeam = false;
    BattleMenu *menu = MenuOf(head->system);
    // A negative screen is not polled, which leaves the question to the answer source.
    s32 answer = menu != nullptr && menu->screen >= 0 ? BattleMenu_Poll(menu) : -1;
    if (answer != -1) {
        return answer;
    }
    u32 seam = 0;
    if (BattleDisplay_TakeSourceAnswer(head->system, head->battler, input, &seam)) {
        *fromSeam = true;
        return static_cast<s32>(seam);
    }
    return -1;
}

// Sets just the first argument and leaves the rest zero. Callers that pass speed 0 go on without
// waiting; the one that passes the text speed keeps the returned printer and waits for it.
u8 PrintChooseMessage(BattleSystem *system, u32 id, u8 kind, s32 argument, u32 speed)
{
    BattleMessage message {};
    message.id = static_cast<u16>(id);
    message.kind = kind;
    message.args[0] = argument;
    return BattleSystem_PrintMessage(system, system->msgLoader, &message, speed);
}

// Undoes both starts made in ACTION_BOB, the gauge's and the sprite's, so the two stop together.
void StopBobs(DisplayRequest *head, BattleGauge *gauge)
{
    BattleGauge_StopBob(gauge);
    BattlerDisplay_StopSpriteBob(head->display);
}

void Finish(SysTask *task, DisplayRequest *head)
{
    BattleChannel_SendDone(head->system, head->battler, head->command);
    DisplayRequest_End(task, head);
}

// A battle drawn by nothing, or one whose menu could not be made, answers
// at once as the AI would, unless the answer source has an answer.
using ReplyFunc = void (*)(BattleSystem *system, u32 battler, u32 value);
// True means the request has been answered and ended, so the caller must return without touching
// head. The tasks ask only in state 0, before anything has been shown.
bool AnswerWithoutMenu(SysTask *task, DisplayRequest *head, u32 input, ReplyFunc reply)
{
    BattleSystem *system = head->system;
    if (!system->undrawn && MenuOf(system) != nullptr) {
        return false;
    }
    const u32 answer = BattleDisplay_TakeUndrawnAnswer(system, head->battler, input);
    reply(system, head->battler, answer);
    // Leaves displayByte as the drawn move task does in its last state, so what reads it later
    // sees no difference.
    if (input == BATTLER_INPUT_MOVE) {
        system->displayByte = 1;
    }
    Finish(task, head);
    return true;
}

// The party slot goes in the high byte and the battler in the low one: slot 2 of battler 1 gives
// 513.
s32 BattlerArgument(u32 partySlot, u32 battler)
{
    return static_cast<s32>(partySlot * 256 + battler);
}

struct ActionScreenParams {
    u8 battlerType;
    u8 battler;
    u8 partySlot;
    u8 hpState;
    u8 hp[2];
    u8 maxHp[2];
    u8 back;
};

// ACTION_CACHE has to stay 0, because the task offers the request to AnswerWithoutMenu only in
// state 0.
enum ActionState : u8 {
    ACTION_CACHE,
    ACTION_MESSAGE,
    ACTION_DEMO_PRINTER,
    ACTION_BOB,
    ACTION_SHOW,
    ACTION_POLL,
    ACTION_PRESSED,
    ACTION_FIGHT_CLEAR,
    ACTION_REPLY,
};

} // namespace

// The tests run from special to general and the first match wins, so the first-battle flag
// overrides park, zone and battler kind. Each case has one screen for the battler's first menu and
// another for later ones.
u32 BattleDisplay_GetActionScreen(const BattleSystem *system, u32 battlerType, u32 firstTime)
{
    const u32 type = BattleSystem_GetBattleType(system);
    if ((system->recordFlags & kExtraFirstBattle) != 0) {
        return firstTime ? 5 : 6;
    }
    if ((type & BATTLE_BIT_PARK) != 0) {
        return firstTime ? 9 : 10;
    }
    if ((type & BATTLE_BIT_CATCHING_ZONE) != 0) {
        return firstTime ? 7 : 8;
    }
    if (battlerType == BATTLER_KIND_PLAYER_2) {
        // Screen 4 is for a second player who shares the side with the first, the same condition
        // under which BattleSystem_CanGoBack may allow a step back. With four players the later
        // screen is 3, as for other battlers.
        return firstTime ? 2 : ((type & BATTLE_BIT_FOUR_PLAYERS) != 0 ? 3 : 4);
    }
    return firstTime ? 1 : 3;
}

// Turns a target button into a battler number plus one, or BATTLE_MENU_BACK when the button or the
// place behind it names no battler.
u32 BattleDisplay_GetTargetReply(BattleSystem *system, s32 button)
{
    if (button < 1 || button > 4) {
        return BATTLE_MENU_BACK;
    }
    u8 byType[6];
    // 0xFF marks a kind that no battler has, so a press on an empty place is not mistaken for
    // battler 0.
    std::memset(byType, 0xFF, sizeof byType);
    BattleSystem_MapBattlerKinds(system, byType);
    const bool two = (BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) != 0;
    // Buttons 1 to 4 mean kinds 2 to 5 in a double battle and 0 to 3 otherwise. In a double battle
    // button 3 is kind 4; if battler 1 has that kind, the reply is 2.
    const u32 kind = static_cast<u32>(two ? button + 1 : button - 1);
    return kind < 6 && byType[kind] != 0xFF ? byType[kind] + 1u : static_cast<u32>(BATTLE_MENU_BACK);
}

// Only the second player may go back, to the partner's choice, and not when that partner belongs
// to another trainer. A set bit in backMask forbids it: with partner 0, a mask of 1 gives 0.
u32 BattleSystem_CanGoBack(BattleSystem *system, u32 battler, u32 backMask)
{
    if (BattleSystem_GetBattlerKind(system, battler) != BATTLER_KIND_PLAYER_2
        || (BattleSystem_GetBattleType(system) & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        return 0;
    }
    const u32 partner = BattleSystem_GetPartner(system, battler);
    // The bound comes first so that the shift stays within the four battlers.
    return partner < 4 && (backMask & (1u << partner)) == 0 ? 1 : 0;
}

// Runs from the message to the reply. A call usually does one step, but ACTION_CACHE and
// ACTION_BOB fall through, so their work shares a call with the step after them.
void BattleDisplay_PlayerActionTask(SysTask *task, void *data)
{
    auto *request = static_cast<ActionRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    if (head->state == 0 && AnswerWithoutMenu(task, head, BATTLER_INPUT_ACTION, BattleChannel_SendActionReply)) {
        return;
    }
    const u32 type = BattleSystem_GetBattleType(system);
    switch (head->state) {
    case ACTION_CACHE: {
        // Twelve values in three groups of four: moves at 0 to 3, pp at 4 to 7 and maxPp at 8 to
        // 11.
        u16 values[12];
        for (u32 i = 0; i < 4; i++) {
            values[i] = request->moves[i];
            values[4 + i] = request->pp[i];
            values[8 + i] = request->maxPp[i];
        }
        if (MenuOf(system) != nullptr) {
            BattleMenu_UpdateMoveCache(MenuOf(system), request->battlerType, values);
        }
        head->state = ACTION_MESSAGE;
    }
        [[fallthrough]];
    case ACTION_MESSAGE:
        request->printer = kPrinterNone;
        if ((type & BATTLE_BIT_DEMO) != 0) {
            // In a demo battle displayByte picks the line: 0 gives the usual question, 1 a message
            // that must finish printing first. With another value the state does not change, and
            // the task looks again on the next call.
            if (system->displayByte == 0) {
                PrintChooseMessage(system, kChooseMessage, kKindBattler,
                    BattlerArgument(request->partySlot, head->battler), 0);
                head->state = ACTION_BOB;
            } else if (system->displayByte == 1) {
                // The trainer's gender is added to the message number, so gender 1 prints 1227.
                request->printer = PrintChooseMessage(system, kDemoMessage + BattleSystem_GetTrainerGender(system, 0),
                    kKindPlain, 0, BattleSystem_GetTextSpeed(system));
                head->state = ACTION_DEMO_PRINTER;
            }
            break;
        }
        // With both bits set the catching zone's message is used.
        if ((type & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0) {
            PrintChooseMessage(system, (type & BATTLE_BIT_CATCHING_ZONE) != 0 ? kZoneMessage : kParkMessage,
                kKindTrainer, BattleSystem_GetTrainerId(system, head->battler), 0);
        } else {
            PrintChooseMessage(system, kChooseMessage, kKindBattler, BattlerArgument(request->partySlot, head->battler),
                0);
        }
        head->state = ACTION_BOB;
        break;
    case ACTION_DEMO_PRINTER:
        // No printer counts as finished, otherwise a message that got none would hold the task
        // here.
        if (request->printer == kPrinterNone || TextPrinter_IsActive(request->printer) == 0) {
            head->state = ACTION_BOB;
        }
        break;
    case ACTION_BOB:
        // A state of its own, because ACTION_SHOW may wait many calls for the menu and the bobbing
        // must start only once.
        BattleGauge_StartBob(request->gauge);
        BattlerDisplay_StartSpriteBob(head->display, system);
        head->state = ACTION_SHOW;
        [[fallthrough]];
    case ACTION_SHOW: {
        if (!Idle(system)) {
            break;
        }
        // The 16-bit values are stored low byte first: an hp of 300 becomes 44 in byte 4 and 1 in
        // byte 5. Byte 8 tells whether going back is allowed.
        u8 params[BATTLE_MENU_PARAMS_SIZE] = {};
        params[0] = request->battlerType;
        params[1] = head->battler;
        params[2] = request->partySlot;
        params[3] = request->hpState;
        params[4] = static_cast<u8>(request->hp);
        params[5] = static_cast<u8>(request->hp >> 8);
        params[6] = static_cast<u8>(request->maxHp);
        params[7] = static_cast<u8>(request->maxHp >> 8);
        params[8] = static_cast<u8>(BattleSystem_CanGoBack(system, head->battler, request->unavailableMask));
        // Read before the flag is set below, since it selects between the first and the later
        // screen. The flag sits in the battler's display, so each battler has its own first time.
        const bool first = head->display->firstMenuShown == 0;
        Show(system, BattleDisplay_GetActionScreen(system, request->battlerType, first), params);
        if (first) {
            head->display->firstMenuShown = 1;
        }
        if (BattleMenu *menu = MenuOf(system); menu != nullptr) {
            // Values and states are handed over before the rows are shown, so they appear filled
            // in.
            BattleMenu_SetBallWobbleValues(menu, request->progress);
            BattleMenu_SetBallStates(menu, request->ownConditions, request->foeConditions);
            BattleMenu_ShowBallRows(menu);
        }
        head->state = ACTION_POLL;
        break;
    }
    case ACTION_POLL: {
        // Start switches the gauges of all battlers and is no answer; polling goes on in the same
        // call.
        if ((Input_NewKeys() & INPUT_KEY_START) != 0) {
            for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
                BattleGauge_ToggleHpDisplay(BattlerDisplay_GetGauge(BattleSystem_GetBattler(system, i)));
            }
        }
        bool fromSeam = false;
        const s32 answer = PollAnswer(head, BATTLER_INPUT_ACTION, &fromSeam);
        if (answer == -1) {
            break;
        }
        request->result = answer;
        Sound_PlayEffect(kConfirmSound);
        head->state = ACTION_PRESSED;
        break;
    }
    case ACTION_PRESSED:
        // Fight does not wait here because no screen is changed for it in this state: the move
        // task, or ACTION_FIGHT_CLEAR in the zone and park, waits for the menu instead.
        if (request->result != BATTLE_MENU_FIGHT && !Idle(system)) {
            break;
        }
        switch (request->result) {
        case BATTLE_MENU_FIGHT:
            // No move is chosen in these battles, so the screen has to be cleared here. The return
            // skips the hiding of the ball rows below, which ACTION_FIGHT_CLEAR does itself.
            if ((type & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0) {
                head->state = ACTION_FIGHT_CLEAR;
                return;
            }
            // The screen stays and the bobbing goes on, as the move choice comes next and takes
            // care of both.
            break;
        case BATTLE_MENU_BAG:
        case BATTLE_MENU_PARTY:
            Show(system, BATTLE_MENU_BLANK, nullptr);
            StopBobs(head, request->gauge);
            break;
        case BATTLE_MENU_RUN:
            // The same button serves as run and as back, and the menu knows which. It is asked
            // before the blank screen replaces the one the answer depends on.
            if (BattleMenu_IsBackButton(MenuOf(system)) != 0) {
                request->result = BATTLE_MENU_BACK;
            }
            Show(system, BATTLE_MENU_BLANK, nullptr);
            break;
        default:
            // A seam answer outside the buttons (a test's odd reply) goes on as
            // it is.
            Debug_AssertFailed();
            Show(system, BATTLE_MENU_BLANK, nullptr);
            break;
        }
        if (MenuOf(system) != nullptr) {
            BattleMenu_HideBallRows(MenuOf(system));
        }
        head->state = ACTION_REPLY;
        break;
    case ACTION_FIGHT_CLEAR:
        // This wait was skipped in ACTION_PRESSED for fight, so it is made up for before the
        // screen changes.
        if (!Idle(system)) {
            break;
        }
        Show(system, BATTLE_MENU_BLANK, nullptr);
        StopBobs(head, request->gauge);
        if (MenuOf(system) != nullptr) {
            BattleMenu_HideBallRows(MenuOf(system));
        }
        head->state = ACTION_REPLY;
        break;
    case ACTION_REPLY:
        // The reply waits as well, so whatever follows it starts from a menu at rest.
        if (!Settled(system)) {
            break;
        }
        BattleChannel_SendActionReply(system, head->battler, static_cast<u32>(request->result));
        Finish(task, head);
        break;
    default:
        Finish(task, head);
        break;
    }
}

// Shows the four moves and replies with the menu's answer. Unlike the other tasks it sends the
// reply before the screen has settled; the done message still waits for that.
void BattleDisplay_PlayerMoveTask(SysTask *task, void *data)
{
    auto *request = static_cast<MoveRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    if (head->state == 0 && AnswerWithoutMenu(task, head, BATTLER_INPUT_MOVE, BattleChannel_SendMoveReply)) {
        return;
    }
    switch (head->state) {
    case 0: {
        if (!Idle(system)) {
            break;
        }
        PrintChooseMessage(system, kChooseMessage, kKindBattler, BattlerArgument(request->partySlot, head->battler), 0);
        if (MenuOf(system) != nullptr) {
            BattleMenu_HideBallRows(MenuOf(system));
        }
        u8 params[BATTLE_MENU_PARAMS_SIZE] = {};
        // Bytes 0 to 7 hold the moves, low byte first, 8 to 11 pp and 12 to 15 maxPp. Move 300 in
        // slot 1 gives 44 in byte 2 and 1 in byte 3.
        for (u32 i = 0; i < 4; i++) {
            params[2 * i] = static_cast<u8>(request->moves[i]);
            params[2 * i + 1] = static_cast<u8>(request->moves[i] >> 8);
            params[8 + i] = request->pp[i];
            params[12 + i] = request->maxPp[i];
        }
        params[16] = request->battlerType;
        Show(system, BATTLE_MENU_MOVES_SCREEN, params);
        head->state = 1;
        break;
    }
    case 1: {
        bool fromSeam = false;
        const s32 answer = PollAnswer(head, BATTLER_INPUT_MOVE, &fromSeam);
        if (answer == -1) {
            break;
        }
        request->result = answer;
        Sound_PlayEffect(kConfirmSound);
        // Done here because a press makes the menu leave the screen by itself, and state 4 would
        // otherwise wait on a screen nobody has closed.
        if (fromSeam) {
            // No press runs for it: the screen goes as a press would take it.
            Show(system, BATTLE_MENU_BLANK, nullptr);
        }
        head->state = 2;
        break;
    }
    case 2:
        // After going back the battler is still choosing, and in a double battle a target may
        // follow, so in both cases the bobbing goes on.
        if (request->result != BATTLE_MENU_BACK && (BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) == 0) {
            StopBobs(head, request->gauge);
        }
        BattleChannel_SendMoveReply(system, head->battler, static_cast<u32>(request->result));
        head->state = 3;
        break;
    case 3:
        // Falls through at once; the state only marks that the reply is out, so it is not sent
        // again while the menu settles.
        head->state = 4;
        [[fallthrough]];
    case 4:
        if (!Settled(system)) {
            break;
        }
        // Set before the done message, so it is in place when the next request starts. The action
        // task reads it in a demo battle.
        system->displayByte = 1;
        Finish(task, head);
        break;
    default:
        Finish(task, head);
        break;
    }
}

// Gets a button from the menu or a finished reply from the answer source, and keeps which it was
// in the sign of request->result until the reply is sent.
void BattleDisplay_PlayerTargetTask(SysTask *task, void *data)
{
    auto *request = static_cast<TargetRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    if (head->state == 0 && AnswerWithoutMenu(task, head, BATTLER_INPUT_TARGET, BattleChannel_SendTargetReply)) {
        return;
    }
    switch (head->state) {
    case 0: {
        if (!Idle(system)) {
            break;
        }
        u8 params[BATTLE_MENU_PARAMS_SIZE] = {};
        // The entries must fit into the first 32 bytes, because bytes 32 and 33 are written right
        // after them.
        std::memcpy(params, request->entries, sizeof request->entries);
        params[32] = request->battlerType;
        params[33] = static_cast<u8>(BattleMenu_GetTargetMode(request->targetMode, request->battlerType));
        Show(system, BATTLE_MENU_TARGETS, params);
        head->state = 1;
        break;
    }
    case 1: {
        bool fromSeam = false;
        const s32 answer = PollAnswer(head, BATTLER_INPUT_TARGET, &fromSeam);
        if (answer == -1) {
            break;
        }
        // A seam answer is already the battler to reply; mark it so.
        request->result = fromSeam ? -2 - answer : answer;
        Sound_PlayEffect(kConfirmSound);
        if (fromSeam) {
            Show(system, BATTLE_MENU_BLANK, nullptr);
        }
        head->state = 2;
        break;
    }
    case 2:
        // Going back returns to a choice by the same battler, so it keeps bobbing.
        if (request->result != BATTLE_MENU_BACK) {
            StopBobs(head, request->gauge);
        }
        head->state = 3;
        break;
    case 3:
        head->state = 4;
        [[fallthrough]];
    case 4: {
        if (!Settled(system)) {
            break;
        }
        // Values of -2 and below are source answers stored as -2 minus the answer: 3 is kept as -5
        // and comes back as 3. Button numbers are mapped to a battler instead.
        const u32 reply = request->result <= -2 ? static_cast<u32>(-2 - request->result)
                                                : BattleDisplay_GetTargetReply(system, request->result);
        BattleChannel_SendTargetReply(system, head->battler, reply);
        Finish(task, head);
        break;
    }
    default:
        Finish(task, head);
        break;
    }
}

// Prints an optional message, shows the screen for the prompt's kind and replies through the
// action reply, whose value is the menu's answer unchanged.
void BattleDisplay_PlayerPromptTask(SysTask *task, void *data)
{
    auto *request = static_cast<PromptRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    if (head->state == 0 && AnswerWithoutMenu(task, head, BATTLER_INPUT_PROMPT, BattleChannel_SendActionReply)) {
        return;
    }
    switch (head->state) {
    case 0:
        if (!Idle(system)) {
            break;
        }
        // This test also protects the kPromptScreens lookup in state 1, which uses the kind
        // without a further check.
        if (request->kind >= kPromptKinds) {
            // No screen answers it: it would poll a blank screen for ever.
            std::fprintf(stderr, "battle: prompt kind %u has no screen; answered no\n", request->kind);
            BattleChannel_SendActionReply(system, head->battler, BATTLE_MENU_BACK);
            Finish(task, head);
            break;
        }
        request->printer = kPrinterNone;
        // With message 0 the printer stays at none, and state 1 goes straight on to the screen.
        if (request->messageId != 0) {
            BattleMessage message {};
            message.id = static_cast<u16>(request->messageId);
            message.kind = request->kind == 5 ? kKindPromptArgument : kKindPlain;
            message.args[0] = request->messageArgument;
            request->printer = BattleSystem_PrintMessage(system, system->msgLoader, &message,
                BattleSystem_GetTextSpeed(system));
        }
        head->state = 1;
        break;
    case 1: {
        // The buttons appear only after the text has been printed in full.
        if (request->printer != kPrinterNone && TextPrinter_IsActive(request->printer) != 0) {
            break;
        }
        if (MenuOf(system) != nullptr) {
            BattleMenu_HideBallRows(MenuOf(system));
        }
        u8 params[BATTLE_MENU_PARAMS_SIZE] = {};
        // The menu argument takes two bytes, low byte first; the rest of the block stays zero.
        params[0] = static_cast<u8>(request->menuArgument);
        params[1] = static_cast<u8>(request->menuArgument >> 8);
        Show(system, kPromptScreens[request->kind], params);
        head->state = 2;
        break;
    }
    case 2: {
        bool fromSeam = false;
        // fromSeam is not used: state 3 clears the screen for both sources.
        const s32 answer = PollAnswer(head, BATTLER_INPUT_PROMPT, &fromSeam);
        if (answer == -1) {
            break;
        }
        request->result = answer;
        Sound_PlayEffect(kConfirmSound);
        head->state = 3;
        break;
    }
    case 3:
        if (!Idle(system)) {
            break;
        }
        // Stopped whatever the answer was, as no further choice by this task follows.
        StopBobs(head, request->gauge);
        if (MenuOf(system) != nullptr) {
            BattleMenu_HideBallRows(MenuOf(system));
        }
        Show(system, BATTLE_MENU_BLANK, nullptr);
        head->state = 4;
        break;
    case 4:
        // Reply and done go out together here, once the blank screen is in place.
        if (!Settled(system)) {
            break;
        }
        BattleChannel_SendActionReply(system, head->battler, static_cast<u32>(request->result));
        Finish(task, head);
        break;
    default:
        Finish(task, head);
        break;
    }
}
