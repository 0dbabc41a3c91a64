// The trade exchange's main menu: its first entry checks the deposit
// before the menu shows, the cooldown on looking at the deposit, and the
// two ways to the question of leaving.
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_transfer_screen.h"

#include "game/online/trade/trade_trainer_sprites.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One frame of the menu with these buttons newly pressed.
s32 Frame(TradeExchangeWork *work, const std::vector<SimButton> &buttons = {})
{
    test::ReleaseAllInput();
    Input_Update();
    test::HoldButtons(buttons);
    Input_Update();
    const s32 step = TradeMenuScreen_Main(work);
    TradeExchange_EndFrame(work);
    SysTask_RunList(SysTask_GetMainList()); // the trainers' slides, as the main loop runs them
    return step;
}

// Frames until the menu waits for a key (state 6) or leaves.
s32 ToInput(TradeExchangeWork *work)
{
    for (int i = 0; i < 100; i++) {
        if (work->state == 6) {
            return 3;
        }
        if (Frame(work) == 4) {
            return 4;
        }
    }
    return -1;
}

struct MenuFixture {
    TradeExchangeArgs args {};
    TradeExchangeWork work {};
    MenuFixture()
    {
        Input_Init();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, 0x10000);
        work.args = &args;
        work.screen = TRADE_SCREEN_MENU;
    }
    ~MenuFixture()
    {
        TradeExchange_FreeTrainerSprites(&work);
        Heap_Destroy(TRADE_EXCHANGE_HEAP);
    }
};

TEST(TradeMenuScreen, TheFirstEntryChecksTheDepositBeforeTheMenuShows)
{
    MenuFixture f;
    Sound_ResetEffectLog();
    ASSERT_EQ(TradeMenuScreen_Init(&f.work), 2);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_DROP_IN), 1u);
    // Nothing leaves while the trainer is still falling in.
    for (int i = 0; i < 30; i++) {
        ASSERT_EQ(Frame(&f.work), 3);
    }
    EXPECT_EQ(f.work.topScreenReady, 0);
    EXPECT_EQ(f.work.state, 0);
    EXPECT_EQ(ToInput(&f.work), 4) << "the first entry leaves once the trainer has landed";
    EXPECT_EQ(f.work.topScreenReady, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_LANDED), 1u);
    EXPECT_EQ(f.work.nextScreen, TRADE_SCREEN_TRANSFER);
    EXPECT_EQ(f.work.screenArg, TRADE_SEQUENCE_CHECK);
    EXPECT_EQ(f.work.returnScreen, 1);
    EXPECT_EQ(f.work.message, 0) << "no menu message before the check";
    // The second entry shows the menu at once.
    TradeMenuScreen_Exit(&f.work);
    f.work.screen = TRADE_SCREEN_MENU;
    ASSERT_EQ(TradeMenuScreen_Init(&f.work), 2);
    EXPECT_EQ(ToInput(&f.work), 3);
    EXPECT_EQ(f.work.message, 4);
}

TEST(TradeMenuScreen, LookingAtTheDepositAgainWaitsOutTheCooldown)
{
    MenuFixture f;
    f.work.started = 1;
    f.work.depositOnServer = 1;
    TradeMenuScreen_Init(&f.work);
    ASSERT_EQ(ToInput(&f.work), 3);
    ASSERT_EQ(Frame(&f.work, { SIM_BUTTON_A }), 3);
    EXPECT_EQ(Frame(&f.work), 4);
    EXPECT_EQ(f.work.nextScreen, TRADE_SCREEN_TRANSFER);
    EXPECT_EQ(f.work.screenArg, TRADE_SEQUENCE_CHECK);
    EXPECT_EQ(f.work.returnScreen, 2);
    EXPECT_EQ(f.work.cooldown, TRADE_MENU_COOLDOWN - 2); // set, then two frames ended
    // Back within 1,800 frames: message 34 and the menu after the pause.
    TradeMenuScreen_Init(&f.work);
    ASSERT_EQ(ToInput(&f.work), 3);
    Sound_ResetEffectLog();
    Frame(&f.work, { SIM_BUTTON_A });
    EXPECT_EQ(f.work.message, 34);
    EXPECT_EQ(Sound_CountLoggedEffect(1'523), 1u) << "the refusal's own sound";
    EXPECT_EQ(Sound_CountLoggedEffect(1'500), 0u);
    int frames = 0;
    while (f.work.state != 6 && frames < 100) {
        EXPECT_EQ(Frame(&f.work), 3);
        frames++;
    }
    EXPECT_GE(frames, 46);
    EXPECT_EQ(f.work.message, 4);
    // Once the cooldown has run out the deposit is looked at again.
    while (f.work.cooldown != 0) {
        TradeExchange_EndFrame(&f.work);
    }
    Frame(&f.work, { SIM_BUTTON_A });
    EXPECT_EQ(Frame(&f.work), 4);
    EXPECT_EQ(f.work.screenArg, TRADE_SEQUENCE_CHECK);
}

TEST(TradeMenuScreen, BAndTheLastItemAskTheSameQuestion)
{
    struct Case {
        const char *how;
        std::vector<std::vector<SimButton>> keys;
    };
    const Case cases[] = {
        { "B", { { SIM_BUTTON_B } } },
        { "item 2", { { SIM_BUTTON_DOWN }, { SIM_BUTTON_DOWN }, { SIM_BUTTON_DOWN }, { SIM_BUTTON_A } } },
    };
    for (const Case &c : cases) {
        MenuFixture f;
        f.work.started = 1;
        TradeMenuScreen_Init(&f.work);
        ASSERT_EQ(ToInput(&f.work), 3) << c.how;
        for (const auto &keys : c.keys) {
            Frame(&f.work, keys);
        }
        EXPECT_EQ(f.work.message, 7) << c.how;
        Frame(&f.work);
        Frame(&f.work);
        EXPECT_EQ(f.work.state, 13) << c.how;
        // No: the menu again with its message.
        Frame(&f.work, { SIM_BUTTON_B });
        ASSERT_EQ(ToInput(&f.work), 3) << c.how;
        EXPECT_EQ(f.work.message, 4) << c.how;
        // Yes: the entry screen, which ends the exchange.
        for (const auto &keys : c.keys) {
            Frame(&f.work, keys);
        }
        Frame(&f.work);
        Frame(&f.work);
        Frame(&f.work, { SIM_BUTTON_A });
        // The trainer flies off before the exchange is left.
        s32 step = 3;
        int frames = 0;
        for (; frames < 200 && step == 3; frames++) {
            step = Frame(&f.work);
        }
        EXPECT_EQ(step, 4) << c.how;
        EXPECT_GT(frames, 40) << c.how;
        EXPECT_EQ(f.work.topScreenReady, 1) << c.how;
        EXPECT_LT(f.work.trainerSprites[0].y, -20) << c.how;
        EXPECT_EQ(f.work.nextScreen, TRADE_SCREEN_CONNECTION) << c.how;
    }
}

TEST(TradeMenuScreen, TheOtherItemsOpenTheirScreens)
{
    struct Case {
        u16 deposit;
        std::vector<std::vector<SimButton>> keys;
        s32 screen;
        s32 argument;
    };
    const Case cases[] = {
        { 0, { { SIM_BUTTON_A } }, TRADE_SCREEN_BOX, 5 },
        { 0, { { SIM_BUTTON_DOWN }, { SIM_BUTTON_A } }, TRADE_SCREEN_SEARCH, 0 },
        { 1, { { SIM_BUTTON_DOWN }, { SIM_BUTTON_UP }, { SIM_BUTTON_UP }, { SIM_BUTTON_A } }, TRADE_SCREEN_TRANSFER,
            TRADE_SEQUENCE_CHECK },
    };
    for (const Case &c : cases) {
        MenuFixture f;
        f.work.started = 1;
        f.work.depositOnServer = c.deposit;
        TradeMenuScreen_Init(&f.work);
        ASSERT_EQ(ToInput(&f.work), 3);
        Sound_ResetEffectLog();
        for (const auto &keys : c.keys) {
            Frame(&f.work, keys);
        }
        // Each handled key sounds; Up on the first item is not handled.
        EXPECT_EQ(Sound_CountLoggedEffect(1'500), c.deposit == 1 ? 3u : c.keys.size());
        EXPECT_EQ(Frame(&f.work), 4);
        EXPECT_EQ(f.work.nextScreen, c.screen);
        EXPECT_EQ(f.work.screenArg, c.argument);
    }
}

} // namespace
