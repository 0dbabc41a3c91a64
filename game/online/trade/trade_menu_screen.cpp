// Sub-screen 1, the main menu: deposit (or look at the deposit), search,
// leave. Its first entry waits for the trainer's drop-in and runs the
// check sequence before the menu shows; leaving waits for the fly-off.
// The message printer is not drawn yet: a message is on show at once.
#include "game/online/trade/trade_exchange_app.h"

#include "game/online/trade/trade_trainer_sprites.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"

namespace {

constexpr s32 kItems = 3;
constexpr s32 kPauseFrames = 46;

enum MenuMessage : s32 {
    MESSAGE_CHOOSE = 4,
    MESSAGE_LEAVE = 7,
    MESSAGE_WAIT_A_WHILE = 34,
};

enum MenuState : s32 {
    MENU_FIRST_CHECK = 0,
    MENU_SHOW = 5,
    MENU_INPUT = 6,
    MENU_FLY_OFF = 7,
    MENU_WAIT_FLY_OFF = 8,
    MENU_LEAVE = 9,
    MENU_WAIT_MESSAGE = 10,
    MENU_WAIT_PAUSE = 11,
    MENU_ASK_LEAVE = 12,
    MENU_LEAVE_ANSWER = 13,
    MENU_STATES = 14,
};

void Print(TradeExchangeWork *work, s32 message)
{
    work->message = message;
}

u32 TrainerGender(const TradeExchangeWork *work)
{
    const auto *info = static_cast<const TrainerInfo *>(work->args->trainerInfo);
    return info != nullptr ? TrainerInfo_GetGender(info) : 0;
}

s32 FirstCheck(TradeExchangeWork *work)
{
    if (work->topScreenReady == 0) {
        return 3;
    }
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, TRADE_SEQUENCE_CHECK);
    work->returnScreen = 1;
    work->state = MENU_LEAVE;
    return 3;
}

s32 Show(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CHOOSE);
    TradeExchange_SetState(work, MENU_WAIT_MESSAGE, MENU_INPUT);
    TradeExchange_StartBoxCount(work);
    return 3;
}

s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_B) != 0 || ((keys & INPUT_KEY_A) != 0 && work->menuCursor == 2)) {
        Print(work, MESSAGE_LEAVE);
        TradeExchange_SetState(work, MENU_WAIT_MESSAGE, MENU_ASK_LEAVE);
    } else if ((keys & INPUT_KEY_A) != 0 && work->menuCursor == 1) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_SEARCH, 0);
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_A) != 0 && work->depositOnServer == 0) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_BOX, 5);
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_A) != 0 && work->cooldown != 0) {
        Print(work, MESSAGE_WAIT_A_WHILE);
        work->waitFrames = 0;
        TradeExchange_SetState(work, MENU_WAIT_PAUSE, MENU_SHOW);
    } else if ((keys & INPUT_KEY_A) != 0) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, TRADE_SEQUENCE_CHECK);
        work->returnScreen = 2;
        work->cooldown = TRADE_MENU_COOLDOWN;
        work->state = MENU_LEAVE;
    } else if ((keys & INPUT_KEY_UP) != 0 && work->menuCursor > 0) {
        work->menuCursor--;
    } else if ((keys & INPUT_KEY_DOWN) != 0 && work->menuCursor < kItems - 1) {
        work->menuCursor++;
    }
    return 3;
}

s32 FlyOff(TradeExchangeWork *work)
{
    TradeExchange_TrainerFlyOff(work, TrainerGender(work));
    work->state = MENU_WAIT_FLY_OFF;
    return 3;
}

s32 WaitFlyOff(TradeExchangeWork *work)
{
    if (work->topScreenReady != 0) {
        work->state = MENU_LEAVE;
    }
    return 3;
}

s32 Leave(TradeExchangeWork *work)
{
    work->state = MENU_FIRST_CHECK;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    work->state = work->stateAfterMessage;
    return 3;
}

s32 WaitPause(TradeExchangeWork *work)
{
    if (++work->waitFrames >= kPauseFrames) {
        work->waitFrames = 0;
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 AskLeave(TradeExchangeWork *work)
{
    work->state = MENU_LEAVE_ANSWER;
    return 3;
}

s32 LeaveAnswer(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_B) != 0) {
        work->state = MENU_SHOW;
    } else if ((keys & INPUT_KEY_A) != 0) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
        work->state = MENU_FLY_OFF;
    }
    return 3;
}

s32 Unused(TradeExchangeWork *work)
{
    work->state = MENU_SHOW;
    return 3;
}

using MenuFn = s32 (*)(TradeExchangeWork *work);
const MenuFn kMenuStates[MENU_STATES] = { FirstCheck, Unused, Unused, Unused, Unused, Show, Input, FlyOff, WaitFlyOff,
    Leave, WaitMessage, WaitPause, AskLeave, LeaveAnswer };

} // namespace

s32 TradeMenuScreen_Init(TradeExchangeWork *work)
{
    if (work->started != 0) {
        work->state = MENU_SHOW;
    } else {
        work->state = MENU_FIRST_CHECK;
        work->started = 1;
        TradeExchange_TrainerDropIn(work, TrainerGender(work));
    }
    work->wipeBoth = 0;
    return 2;
}

s32 TradeMenuScreen_Main(TradeExchangeWork *work)
{
    if (work->state < 0 || work->state >= MENU_STATES) {
        work->state = MENU_SHOW;
    }
    return kMenuStates[work->state](work);
}

s32 TradeMenuScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_AdvanceScreen(work);
    return 1;
}
