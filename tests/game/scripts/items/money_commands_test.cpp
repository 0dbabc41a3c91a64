// Money and coins from scripts: adding past the caps, subtracting more
// than is held, and the checks with 32-bit amounts against the 16-bit value
// forms. The windows need the field's layers; without them nothing opens.
#include "game/data/items/coins.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Receives the answer of the check and get commands. It is kept apart from kIn because some cases
// use both in one script.
constexpr u16 kOut = 0x4000;
// Holds an amount that a command reads through a variable. Variables are 16 bits wide, so 65535 is
// the largest amount that can be passed this way.
constexpr u16 kIn = 0x4001;

class MoneyCommandsTest : public test::ScriptFixture {
protected:
    // Runs the script to its end within the call, so money, coins and variables can be compared at
    // once.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    u32 Money() { return TrainerInfo_GetMoney(SaveData_GetTrainerInfo(save_)); }
    // Writes to the same save the script commands work on, which lets a case start from any amount
    // without running a script first.
    void SetMoney(u32 money) { TrainerInfo_SetMoney(SaveData_GetTrainerInfo(save_), money); }
    u32 Coins() { return Coins_Get(SaveData_GetCoins(save_)); }
    void SetCoins(u32 coins) { Coins_Set(SaveData_GetCoins(save_), coins); }
};

// One command run on a starting amount. The check cases also fill moneyAfter, with the starting
// amount, because a check must not spend anything.
struct MoneyCase {
    const char *name;
    u32 money;
    std::function<void(ScriptBuilder &)> command;
    u32 moneyAfter;
    u16 out; // 0xFFFF: not written
};

TEST_F(MoneyCommandsTest, MoneyCommandsKeepWithinTheCapsAndCompareTheirWidths)
{
    // The large amounts are picked to expose lost bits. 5 + 0xFFFFFFFF wraps to 4 in 32 bits, yet
    // the cap of 999,999 is expected. 70,000 cut to 16 bits is 4464, so a narrowed check against
    // exactly 4464 held would wrongly answer 1. Subtracting 1000 from 300 stops at 0.
    const MoneyCase cases[] = {
        { "add under the cap", 1000, [](ScriptBuilder &b) { b.Op(ScriptOp::AddMoney).U32(234); }, 1234, 0xFFFF },
        { "add past the cap", 999'900, [](ScriptBuilder &b) { b.Op(ScriptOp::AddMoney).U32(500); }, 999'999, 0xFFFF },
        { "add a huge amount", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::AddMoney).U32(0xFFFFFFFF); }, 999'999, 0xFFFF },
        { "subtract some", 1000, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractMoney).U32(1); }, 999, 0xFFFF },
        { "subtract more than held", 300, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractMoney).U32(1000); }, 0,
            0xFFFF },
        { "subtract a value", 300, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractMoneyVar).Value(200); }, 100, 0xFFFF },
        { "subtract a variable's value", 70'000,
            [](ScriptBuilder &b) {
                // Value is given the variable's number and the command must use its content:
                // 70,000 - 65,535 = 4465. Taking 0x4001 itself as the amount would leave 53,615.
                b.Op(ScriptOp::SetVar).Var(kIn).U16(65535).Op(ScriptOp::SubtractMoneyVar).Value(kIn);
            },
            4465, 0xFFFF },
        { "check 32-bit, enough", 70'000, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckMoney).Var(kOut).U32(70'000); },
            70'000, 1 },
        { "check 32-bit, one short", 70'000,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckMoney).Var(kOut).U32(70'001); }, 70'000, 0 },
        { "check 32-bit above 16 bits", 4464,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckMoney).Var(kOut).U32(70'000); }, 4464, 0 },
        { "check a value", 100, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckMoneyVar).Var(kOut).Value(100); }, 100, 1 },
        { "check a value, short", 99, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckMoneyVar).Var(kOut).Value(100); }, 99,
            0 },
        { "check the largest 16-bit value", 70'000,
            [](ScriptBuilder &b) {
                // Here the money held is the wide side: 70,000 cut to 16 bits would be 4464, less
                // than 65,535, and the answer would turn to 0.
                b.Op(ScriptOp::SetVar).Var(kIn).U16(65535).Op(ScriptOp::CheckMoneyVar).Var(kOut).Value(kIn);
            },
            70'000, 1 },
    };
    for (const MoneyCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetMoney(c.money);
        // The save and the variables carry over from case to case, so both are set again. 0xFFFF
        // is no answer a check gives, which lets it stand for an untouched variable.
        Var(kOut) = 0xFFFF;
        ScriptBuilder b;
        b.Script();
        c.command(b);
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(Money(), c.moneyAfter);
        EXPECT_EQ(Var(kOut), c.out);
    }
}

// Same layout as MoneyCase, with out again 0xFFFF where the command answers nothing. A refused
// subtraction is therefore seen only by coinsAfter being equal to coins.
struct CoinCase {
    const char *name;
    u32 coins;
    std::function<void(ScriptBuilder &)> command;
    u32 coinsAfter;
    u16 out;
};

// Coins differ from money when too many are taken: 5 less 10 stays 5, where money would drop to 0.
// Adding still fills up to the cap, so 49,990 + 100 gives 50,000.
TEST_F(MoneyCommandsTest, CoinCommandsKeepWithinTheCapAndRefuseToOverdraw)
{
    // 0x10000 + 10 cut to 16 bits would be 10, which 50,000 coins would cover, so the expected 0
    // proves a full-width comparison. CanAddCoins accepts 10 on top of 49,990, exactly the cap,
    // and refuses 11, although AddCoins itself would take the part that fits.
    const CoinCase cases[] = {
        { "add", 10, [](ScriptBuilder &b) { b.Op(ScriptOp::AddCoins).Value(90); }, 100, 0xFFFF },
        { "add past the cap", 49'990, [](ScriptBuilder &b) { b.Op(ScriptOp::AddCoins).Value(100); }, 50'000, 0xFFFF },
        { "add at the cap", 50'000, [](ScriptBuilder &b) { b.Op(ScriptOp::AddCoins).Value(1); }, 50'000, 0xFFFF },
        { "subtract", 50, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractCoins).Value(20); }, 30, 0xFFFF },
        { "subtract all", 20, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractCoins).Value(20); }, 0, 0xFFFF },
        { "subtract more than held", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::SubtractCoins).Value(10); }, 5, 0xFFFF },
        { "subtract a variable's value", 500,
            [](ScriptBuilder &b) { b.Op(ScriptOp::SetVar).Var(kIn).U16(499).Op(ScriptOp::SubtractCoinsVar).Var(kIn); },
            1, 0xFFFF },
        { "subtract a variable's value, too many", 500,
            [](ScriptBuilder &b) { b.Op(ScriptOp::SetVar).Var(kIn).U16(501).Op(ScriptOp::SubtractCoinsVar).Var(kIn); },
            500, 0xFFFF },
        { "get", 1234, [](ScriptBuilder &b) { b.Op(ScriptOp::GetCoins).Var(kOut); }, 1234, 1234 },
        { "check enough", 100, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCoins).Var(kOut).U32(100); }, 100, 1 },
        { "check short", 99, [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCoins).Var(kOut).U32(100); }, 99, 0 },
        { "check 32-bit above 16 bits", 50'000,
            [](ScriptBuilder &b) { b.Op(ScriptOp::CheckCoins).Var(kOut).U32(0x10000 + 10); }, 50'000, 0 },
        { "check a variable's value", 300,
            [](ScriptBuilder &b) { b.Op(ScriptOp::SetVar).Var(kIn).U16(300).Op(ScriptOp::CheckCoinsVar).Var(kOut).Var(kIn); },
            300, 1 },
        { "check a variable's value, short", 299,
            [](ScriptBuilder &b) { b.Op(ScriptOp::SetVar).Var(kIn).U16(300).Op(ScriptOp::CheckCoinsVar).Var(kOut).Var(kIn); },
            299, 0 },
        { "can add up to the cap", 49'990, [](ScriptBuilder &b) { b.Op(ScriptOp::CanAddCoins).Var(kOut).Value(10); },
            49'990, 1 },
        { "can add past the cap", 49'990, [](ScriptBuilder &b) { b.Op(ScriptOp::CanAddCoins).Var(kOut).Value(11); },
            49'990, 0 },
    };
    for (const CoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetCoins(c.coins);
        Var(kOut) = 0xFFFF;
        ScriptBuilder b;
        b.Script();
        c.command(b);
        b.Op(ScriptOp::End);
        RunNow(b);
        // Compared for every case, so CheckCoins, GetCoins and CanAddCoins are also shown to leave
        // the coins alone.
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(Var(kOut), c.out);
    }
}

// Update and hide are run too, each with no window to work on, so all six window commands have to
// cope with that state.
TEST_F(MoneyCommandsTest, WindowsWithoutLayersOpenNothingAndTheRunGoesOn)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::ShowMoneyWindow).Value(1).Value(1).Op(ScriptOp::UpdateMoneyWindow);
    b.Op(ScriptOp::ShowCoinsWindow).Value(1).Value(6).Op(ScriptOp::UpdateCoinsWindow);
    b.Op(ScriptOp::HideMoneyWindow).Op(ScriptOp::HideCoinsWindow);
    // Placed after the window commands: the 7 arrives only if none of them stopped or held up the
    // run.
    b.Op(ScriptOp::SetVar).Var(kOut).U16(7).Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(kOut), 7);
    // Reaching the end does not show that the commands exist, so the log must also hold no "not
    // built" entry.
    EXPECT_EQ(LogCount("not built"), 0u);
}

} // namespace
