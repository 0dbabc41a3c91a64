/*
 * Checks how the GX library assigns VRAM banks to purposes, by comparing the simulated bank
 * control registers, the display control bits and the masks the library reports. Tables of masks
 * drive the generic GX_SetBankFor and GX_ResetBankFor calls, while smaller tests use the named
 * setters. A bank moves between three conditions: off (0x00), CPU-direct (0x80) and mapped to a
 * purpose (bit 7 plus mode and offset). The registers and the library's masks are shared by all
 * calls, so the fixture resets them before each test and the table loops that assign banks reset
 * them again for each case.
 */
#include "gx/gx_vram.h"
#include "os/os_vram_exclusive.h"
#include "reg/reg_display.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr u32 A = GX_VRAM_A, B = GX_VRAM_B, C = GX_VRAM_C, D = GX_VRAM_D, E = GX_VRAM_E;
constexpr u32 F = GX_VRAM_F, G = GX_VRAM_G, H = GX_VRAM_H, I = GX_VRAM_I;

// Starts each test from reset hardware. The reference r is the live register image, not a copy, so
// expectations read what the last GX call wrote.
class GxVram : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDisplayHardware(); }
    DisplayRegisterImage &r = DisplayRegisters;
};

// Pairs a bank index, used to subscript vramcnt, with the control byte expected there. In that
// byte bit 7 enables the bank, bits 3 and 4 give the offset and the low bits the mode: 0x89 is
// enabled, offset 1, mode 1.
struct BankControl {
    VramBank bank;
    u8 control;
};

// One assignment and its outcome. Banks left out of controls are expected to read 0, so an empty
// list means that no register may change.
struct AssignCase {
    GxVramPurpose purpose;
    // A mask of GX_VRAM bits, unlike BankControl::bank, which is an index. Bit n of the mask
    // stands for bank index n.
    u32 mask;
    std::vector<BankControl> controls;
};

// Offsets follow a bank's place within the mask, not its letter: B | D gives B offset 0 (0x81) and
// D offset 1 (0x89). After E, F takes offset 2 (0x91), because E covers the space of four 16 KB
// banks. Clear images fill the texture slots from the top, so a lone A gets offset 3 (0x9B) and A
// | B gets 2 and 3. For the background extended palette G keeps offset 1 (0x8C) even when F is
// absent.
const AssignCase kAccepted[] = {
    { GX_VRAM_PURPOSE_BG, A, { { VRAM_BANK_A, 0x81 } } },
    { GX_VRAM_PURPOSE_BG, A | C, { { VRAM_BANK_A, 0x81 }, { VRAM_BANK_C, 0x89 } } },
    { GX_VRAM_PURPOSE_BG, B | D, { { VRAM_BANK_B, 0x81 }, { VRAM_BANK_D, 0x89 } } },
    { GX_VRAM_PURPOSE_BG, A | B | C | D, { { VRAM_BANK_A, 0x81 }, { VRAM_BANK_B, 0x89 }, { VRAM_BANK_C, 0x91 }, { VRAM_BANK_D, 0x99 } } },
    { GX_VRAM_PURPOSE_BG, E, { { VRAM_BANK_E, 0x81 } } },
    { GX_VRAM_PURPOSE_BG, F, { { VRAM_BANK_F, 0x81 } } },
    { GX_VRAM_PURPOSE_BG, G, { { VRAM_BANK_G, 0x81 } } },
    { GX_VRAM_PURPOSE_BG, E | F, { { VRAM_BANK_E, 0x81 }, { VRAM_BANK_F, 0x91 } } },
    { GX_VRAM_PURPOSE_BG, E | G, { { VRAM_BANK_E, 0x81 }, { VRAM_BANK_G, 0x91 } } },
    { GX_VRAM_PURPOSE_BG, F | G, { { VRAM_BANK_F, 0x81 }, { VRAM_BANK_G, 0x89 } } },
    { GX_VRAM_PURPOSE_BG, E | F | G, { { VRAM_BANK_E, 0x81 }, { VRAM_BANK_F, 0x91 }, { VRAM_BANK_G, 0x99 } } },
    { GX_VRAM_PURPOSE_OBJ, A, { { VRAM_BANK_A, 0x82 } } },
    { GX_VRAM_PURPOSE_OBJ, B, { { VRAM_BANK_B, 0x82 } } },
    { GX_VRAM_PURPOSE_OBJ, A | B, { { VRAM_BANK_A, 0x82 }, { VRAM_BANK_B, 0x8A } } },
    { GX_VRAM_PURPOSE_OBJ, E, { { VRAM_BANK_E, 0x82 } } },
    { GX_VRAM_PURPOSE_OBJ, F, { { VRAM_BANK_F, 0x82 } } },
    { GX_VRAM_PURPOSE_OBJ, G, { { VRAM_BANK_G, 0x82 } } },
    { GX_VRAM_PURPOSE_OBJ, E | F, { { VRAM_BANK_E, 0x82 }, { VRAM_BANK_F, 0x92 } } },
    { GX_VRAM_PURPOSE_OBJ, E | G, { { VRAM_BANK_E, 0x82 }, { VRAM_BANK_G, 0x92 } } },
    { GX_VRAM_PURPOSE_OBJ, F | G, { { VRAM_BANK_F, 0x82 }, { VRAM_BANK_G, 0x8A } } },
    { GX_VRAM_PURPOSE_OBJ, E | F | G, { { VRAM_BANK_E, 0x82 }, { VRAM_BANK_F, 0x92 }, { VRAM_BANK_G, 0x9A } } },
    { GX_VRAM_PURPOSE_TEX, A | C | D, { { VRAM_BANK_A, 0x83 }, { VRAM_BANK_C, 0x8B }, { VRAM_BANK_D, 0x93 } } },
    { GX_VRAM_PURPOSE_TEX, B, { { VRAM_BANK_B, 0x83 } } },
    { GX_VRAM_PURPOSE_TEX, A | B | C | D, { { VRAM_BANK_A, 0x83 }, { VRAM_BANK_B, 0x8B }, { VRAM_BANK_C, 0x93 }, { VRAM_BANK_D, 0x9B } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, E, { { VRAM_BANK_E, 0x83 } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, F, { { VRAM_BANK_F, 0x83 } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, G, { { VRAM_BANK_G, 0x83 } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, E | F, { { VRAM_BANK_E, 0x83 }, { VRAM_BANK_F, 0x93 } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, F | G, { { VRAM_BANK_F, 0x83 }, { VRAM_BANK_G, 0x8B } } },
    { GX_VRAM_PURPOSE_TEX_PLTT, E | F | G, { { VRAM_BANK_E, 0x83 }, { VRAM_BANK_F, 0x93 }, { VRAM_BANK_G, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, A, { { VRAM_BANK_A, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, B, { { VRAM_BANK_B, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, A | B, { { VRAM_BANK_A, 0x93 }, { VRAM_BANK_B, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, C, { { VRAM_BANK_C, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, D, { { VRAM_BANK_D, 0x9B } } },
    { GX_VRAM_PURPOSE_CLEAR_IMAGE, C | D, { { VRAM_BANK_C, 0x93 }, { VRAM_BANK_D, 0x9B } } },
    { GX_VRAM_PURPOSE_BG_EXT_PLTT, E, { { VRAM_BANK_E, 0x84 } } },
    { GX_VRAM_PURPOSE_BG_EXT_PLTT, F, { { VRAM_BANK_F, 0x84 } } },
    { GX_VRAM_PURPOSE_BG_EXT_PLTT, G, { { VRAM_BANK_G, 0x8C } } },
    { GX_VRAM_PURPOSE_BG_EXT_PLTT, F | G, { { VRAM_BANK_F, 0x84 }, { VRAM_BANK_G, 0x8C } } },
    { GX_VRAM_PURPOSE_OBJ_EXT_PLTT, F, { { VRAM_BANK_F, 0x85 } } },
    { GX_VRAM_PURPOSE_OBJ_EXT_PLTT, G, { { VRAM_BANK_G, 0x85 } } },
    { GX_VRAM_PURPOSE_COPROCESSOR, C, { { VRAM_BANK_C, 0x82 } } },
    { GX_VRAM_PURPOSE_COPROCESSOR, D, { { VRAM_BANK_D, 0x82 } } },
    { GX_VRAM_PURPOSE_COPROCESSOR, C | D, { { VRAM_BANK_C, 0x82 }, { VRAM_BANK_D, 0x8A } } },
    { GX_VRAM_PURPOSE_SUB_BG, C, { { VRAM_BANK_C, 0x84 } } },
    { GX_VRAM_PURPOSE_SUB_BG, H, { { VRAM_BANK_H, 0x81 } } },
    { GX_VRAM_PURPOSE_SUB_BG, H | I, { { VRAM_BANK_H, 0x81 }, { VRAM_BANK_I, 0x81 } } },
    { GX_VRAM_PURPOSE_SUB_OBJ, D, { { VRAM_BANK_D, 0x84 } } },
    { GX_VRAM_PURPOSE_SUB_OBJ, I, { { VRAM_BANK_I, 0x82 } } },
    { GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, H, { { VRAM_BANK_H, 0x82 } } },
    { GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, I, { { VRAM_BANK_I, 0x83 } } },
};

TEST_F(GxVram, AcceptedMasksWriteTheirControlValues)
{
    for (const AssignCase &c : kAccepted) {
        // Without this reset, banks given up by the previous case would read 0x80 and fail the
        // check that unlisted banks are 0.
        test::ResetDisplayHardware();
        SCOPED_TRACE(testing::Message() << "purpose " << c.purpose << " mask 0x" << std::hex << c.mask);
        GX_SetBankFor(c.purpose, c.mask);
        // Starts at zero so that the loop below also catches a control write to a bank outside the
        // mask.
        u8 expected[VRAM_BANK_COUNT] = {};
        for (const BankControl &bank : c.controls) {
            expected[bank.bank] = bank.control;
        }
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            EXPECT_EQ(r.vramcnt[bank], expected[bank]) << "bank " << bank;
        }
        EXPECT_EQ(GX_GetBankFor(c.purpose), c.mask);
        EXPECT_EQ(GX_GetSizeOf(c.purpose), GX_GetSizeOfBanks(c.mask));
    }
}

// Covers masks that the purpose cannot use: nothing is mapped and no display register changes, yet
// the getter still returns the refused mask and the size is computed from it. A caller therefore
// cannot tell from GX_GetBankFor whether the mapping took place. GX_VRAM_PURPOSE_TEX is absent
// from the table because its texture bit goes on even for a refused mask, as the texture test
// shows.
TEST_F(GxVram, RefusedMasksAreRecordedWithoutRegisterChanges)
{
    const AssignCase refused[] = {
        { GX_VRAM_PURPOSE_BG, A | E, {} },
        { GX_VRAM_PURPOSE_BG, H, {} },
        { GX_VRAM_PURPOSE_OBJ, C, {} },
        { GX_VRAM_PURPOSE_OBJ, A | E, {} },
        { GX_VRAM_PURPOSE_TEX_PLTT, E | G, {} },
        { GX_VRAM_PURPOSE_TEX_PLTT, A, {} },
        { GX_VRAM_PURPOSE_CLEAR_IMAGE, A | C, {} },
        { GX_VRAM_PURPOSE_CLEAR_IMAGE, B | C, {} },
        { GX_VRAM_PURPOSE_BG_EXT_PLTT, E | F, {} },
        { GX_VRAM_PURPOSE_BG_EXT_PLTT, A, {} },
        { GX_VRAM_PURPOSE_OBJ_EXT_PLTT, E, {} },
        { GX_VRAM_PURPOSE_OBJ_EXT_PLTT, F | G, {} },
        { GX_VRAM_PURPOSE_COPROCESSOR, A, {} },
        { GX_VRAM_PURPOSE_SUB_BG, I, {} },
        { GX_VRAM_PURPOSE_SUB_BG, C | H, {} },
        { GX_VRAM_PURPOSE_SUB_OBJ, C, {} },
        { GX_VRAM_PURPOSE_SUB_OBJ, D | I, {} },
        { GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, I, {} },
        { GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, H, {} },
    };
    for (const AssignCase &c : refused) {
        test::ResetDisplayHardware();
        SCOPED_TRACE(testing::Message() << "purpose " << c.purpose << " mask 0x" << std::hex << c.mask);
        // Taken after the reset, so the comparison does not depend on which value the reset gives
        // these registers.
        const u32 dispcnt = r.main.dispcnt, subDispcnt = r.sub.dispcnt;
        GX_SetBankFor(c.purpose, c.mask);
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            EXPECT_EQ(r.vramcnt[bank], 0) << "bank " << bank;
        }
        EXPECT_EQ(r.main.dispcnt, dispcnt);
        EXPECT_EQ(r.sub.dispcnt, subDispcnt);
        EXPECT_EQ(r.disp3dcnt, 0);
        EXPECT_EQ(GX_GetBankFor(c.purpose), c.mask);
        EXPECT_EQ(GX_GetSizeOf(c.purpose), GX_GetSizeOfBanks(c.mask));
    }
}

// Follows bank B through a series of owners. Each setter first releases what its purpose held and
// then maps the new mask, so a bank that drops out ends up CPU-direct (0x80) and joins the LCDC
// mask instead of being switched off.
TEST_F(GxVram, GivingUpABankMakesItCpuDirect)
{
    GX_SetBankForBg(A | B);
    GX_SetBankForBg(A);
    // A is in both masks, so it ends up mapped again and does not show up in the LCDC mask.
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x81);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_B], 0x80);
    EXPECT_EQ(GX_GetBankForBg(), A);
    EXPECT_EQ(GX_GetBankForLcdc(), B);

    // Taking a CPU-direct bank removes it from the CPU-direct mask.
    GX_SetBankForObj(B);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_B], 0x82);
    EXPECT_EQ(GX_GetBankForLcdc(), 0u);

    // A refused mask still gives up the old banks.
    GX_SetBankForObj(C);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_B], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0);
}

TEST_F(GxVram, TextureBanksSetTheTextureBitAndTellTheRenderer)
{
    // Presets bits 12 and 13 so that the exact comparison below shows they are not carried over
    // when the texture bit is written.
    r.disp3dcnt = 0x3000;
    GX_SetBankForTex(A | C | D);
    EXPECT_EQ(r.disp3dcnt, DISP3DCNT_TEXTURE_ON);
    EXPECT_EQ(SIM_GetTextureImageBanks(), A | C | D);

    // An empty mask is a valid request: it clears the texture bit, tells the renderer there are no
    // banks and leaves the three old banks CPU-direct.
    GX_SetBankForTex(0);
    EXPECT_EQ(r.disp3dcnt, 0);
    EXPECT_EQ(SIM_GetTextureImageBanks(), 0u);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_D], 0x80);

    // Banks beyond A-D are not accepted, but the texture bit still goes on.
    GX_SetBankForTex(A | E);
    EXPECT_EQ(r.disp3dcnt, DISP3DCNT_TEXTURE_ON);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_E], 0);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x80) << "A stays CPU-direct";
    EXPECT_EQ(GX_GetBankForTex(), A | E);

    // The palette banks are reported to the renderer separately from the image banks. Resetting
    // them returns the old mask and reports 0, so the renderer does not go on using banks that
    // have become CPU-direct.
    GX_SetBankForTexPltt(F | G);
    EXPECT_EQ(SIM_GetTexturePaletteBanks(), F | G);
    EXPECT_EQ(GX_ResetBankForTexPltt(), F | G);
    EXPECT_EQ(SIM_GetTexturePaletteBanks(), 0u);
}

// Runs each purpose that owns an enable bit through three ways of ending an assignment: reset,
// disable and setting an empty mask. The bit must go off each time, but the banks differ: reset
// leaves them CPU-direct, disable leaves them off.
TEST_F(GxVram, PurposeBitsFollowTheirAssignments)
{
    // Exactly one of reg32 and reg16 is set, because dispcnt is 32 bits wide and disp3dcnt 16. The
    // pointers refer to the live image, so they stay valid across the reset in the loop.
    struct Case {
        GxVramPurpose purpose;
        u32 mask;
        u32 *reg32;
        u16 *reg16;
        u32 bit;
    };
    const Case cases[] = {
        { GX_VRAM_PURPOSE_BG_EXT_PLTT, G, &r.main.dispcnt, nullptr, DISPCNT_BG_EXT_PLTT },
        { GX_VRAM_PURPOSE_OBJ_EXT_PLTT, F, &r.main.dispcnt, nullptr, DISPCNT_OBJ_EXT_PLTT },
        { GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, H, &r.sub.dispcnt, nullptr, DISPCNT_BG_EXT_PLTT },
        { GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, I, &r.sub.dispcnt, nullptr, DISPCNT_OBJ_EXT_PLTT },
        { GX_VRAM_PURPOSE_TEX, B, nullptr, &r.disp3dcnt, DISP3DCNT_TEXTURE_ON },
        { GX_VRAM_PURPOSE_CLEAR_IMAGE, C | D, nullptr, &r.disp3dcnt, DISP3DCNT_CLEAR_IMAGE },
    };
    // Reads the register anew at each call, so the same case can be tested before and after every
    // step.
    auto bitSet = [](const Case &c) { return c.reg32 ? (*c.reg32 & c.bit) != 0 : (*c.reg16 & c.bit) != 0; };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "purpose " << c.purpose);
        test::ResetDisplayHardware();
        GX_SetBankFor(c.purpose, c.mask);
        EXPECT_TRUE(bitSet(c));
        EXPECT_EQ(GX_ResetBankFor(c.purpose), c.mask);
        EXPECT_FALSE(bitSet(c));
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            // The shift binds tighter than the &, so this tests bit number bank of the mask. For C
            // | D, indexes 2 and 3 expect 0x80 and the others 0.
            EXPECT_EQ(r.vramcnt[bank], (c.mask & 1u << bank) ? 0x80 : 0) << "bank " << bank;
        }
        EXPECT_EQ(GX_GetBankFor(c.purpose), 0u);
        EXPECT_EQ(GX_GetBankForLcdc(), c.mask);

        // Assigns the same banks again out of the CPU-direct state, so the LCDC mask must drop to
        // 0 before the disable path is tried.
        GX_SetBankFor(c.purpose, c.mask);
        EXPECT_TRUE(bitSet(c));
        EXPECT_EQ(GX_GetBankForLcdc(), 0u);
        EXPECT_EQ(GX_DisableBankFor(c.purpose), c.mask);
        EXPECT_FALSE(bitSet(c));
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            EXPECT_EQ(r.vramcnt[bank], 0) << "bank " << bank;
        }

        GX_SetBankFor(c.purpose, c.mask);
        GX_SetBankFor(c.purpose, 0);
        EXPECT_FALSE(bitSet(c)) << "an empty mask clears the bit";
    }
}

// The last mask is kept apart from the current assignment. Each accepted set replaces it, as the
// change from G to F | G shows with a reset in between.
TEST_F(GxVram, BgExtPaletteMaskIsRecordedForTheRasteriser)
{
    GX_SetBankForBgExtPltt(G);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_G], 0x8C);
    EXPECT_EQ(GX_GetLastBgExtPlttMask(), G);
    EXPECT_EQ(GX_ResetBankForBgExtPltt(), G);
    EXPECT_EQ(r.main.dispcnt & DISPCNT_BG_EXT_PLTT, 0u);
    GX_SetBankForBgExtPltt(F | G);
    EXPECT_EQ(GX_GetLastBgExtPlttMask(), F | G);
}

// Contrast with giving up a bank through a setter: disabling writes 0 rather than 0x80 and does
// not add the bank to the LCDC mask, so the CPU cannot reach it afterwards either.
TEST_F(GxVram, DisableLeavesTheBankOff)
{
    GX_SetBankForObj(E);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_E], 0x82);
    EXPECT_EQ(GX_DisableBankForObj(), E);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_E], 0);
    EXPECT_EQ(GX_GetBankForObj(), 0u);
    EXPECT_EQ(GX_GetBankForLcdc(), 0u);
}

// Unlike the other setters, the LCDC one adds to its mask instead of replacing it and returns the
// mask from before the call. So A | H followed by C returns A | H and leaves A | C | H.
TEST_F(GxVram, LcdcBanksJoinAndLeaveTheCpuDirectMask)
{
    EXPECT_EQ(GX_SetBankForLcdc(A | H), 0u);
    EXPECT_EQ(GX_SetBankForLcdc(C), A | H);
    EXPECT_EQ(GX_GetBankForLcdc(), A | C | H);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_H], 0x80);

    // Mapping H to a purpose takes it out of the LCDC mask. The release that follows switches off
    // only A and C, and H keeps its 0x81.
    GX_SetBankForSubBg(H);
    EXPECT_EQ(GX_GetBankForLcdc(), A | C);
    EXPECT_EQ(GX_ReleaseLcdcBanks(), A | C);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_H], 0x81);
    EXPECT_EQ(GX_GetBankForLcdc(), 0u);
}

// The Try setters work on the whole mask or not at all. One bank locked by another owner makes
// them return 0 before any register or recorded mask changes, even for banks in the mask that are
// free.
TEST_F(GxVram, TrySetRefusesBanksLockedByAnotherOwner)
{
    const u16 other = 7;
    ASSERT_EQ(OS_TryLockVram(B, other), 1);

    EXPECT_EQ(GX_TrySetBankForBg(A | B), 0u);
    EXPECT_EQ(GX_GetBankForBg(), 0u);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_B], 0);
    EXPECT_EQ(GX_TrySetBankForBgSplit(E, B), 0u);
    EXPECT_EQ(GX_TrySetBankForLcdc(B), 0u);
    EXPECT_EQ(GX_GetBankForLcdc(), 0u);

    // Succeeds although the call with A | B failed, so that failed attempt left A available to the
    // library.
    EXPECT_EQ(GX_TrySetBankForBg(A), 1u);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x81);
    EXPECT_EQ(OS_TryLockVram(A, other), 0) << "the library holds A now";

    OS_UnlockVram(B, other);
    EXPECT_EQ(GX_TrySetBankForObj(B), 1u);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_B], 0x82);

    // Disabling gives the locks back.
    GX_DisableBankForBg();
    GX_DisableBankForObj();
    // One call asks for both banks, so it succeeds only if both disable calls released their lock.
    EXPECT_EQ(OS_TryLockVram(A | B, other), 1);
}

// Only the Try setters respect another owner's lock. A plain setter maps the bank regardless, so
// its caller must know that the bank is free.
TEST_F(GxVram, PlainSettersIgnoreLocks)
{
    ASSERT_EQ(OS_TryLockVram(C, 9), 1);
    GX_SetBankForCoprocessor(C);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0x82);
}

// Banks E to G start at offset 0, and banks A to D start at offset 1 in their own 128 KB steps.
// That leaves room for E, F and G together, which take 98304 of the first 131072 bytes. The order
// within A to D again follows the mask: B | C gives 0x89 and 0x91.
TEST_F(GxVram, SplitBgSetterPutsTheAbcdBanksAfterTheEfgArea)
{
    struct Case {
        u32 efg, abcd;
        std::vector<BankControl> controls;
    };
    const Case cases[] = {
        { E, A, { { VRAM_BANK_E, 0x81 }, { VRAM_BANK_A, 0x89 } } },
        { 0, A, { { VRAM_BANK_A, 0x89 } } },
        { E | F, B | C, { { VRAM_BANK_E, 0x81 }, { VRAM_BANK_F, 0x91 }, { VRAM_BANK_B, 0x89 }, { VRAM_BANK_C, 0x91 } } },
        { F | G, A | B | C, { { VRAM_BANK_F, 0x81 }, { VRAM_BANK_G, 0x89 }, { VRAM_BANK_A, 0x89 }, { VRAM_BANK_B, 0x91 }, { VRAM_BANK_C, 0x99 } } },
        { E, A | B | C | D, {} },  // not accepted here
        { H, A, {} },
        { A, 0, {} },
    };
    for (const Case &c : cases) {
        test::ResetDisplayHardware();
        SCOPED_TRACE(testing::Message() << std::hex << "efg 0x" << c.efg << " abcd 0x" << c.abcd);
        GX_SetBankForBgSplit(c.efg, c.abcd);
        u8 expected[VRAM_BANK_COUNT] = {};
        for (const BankControl &bank : c.controls) {
            expected[bank.bank] = bank.control;
        }
        for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
            EXPECT_EQ(r.vramcnt[bank], expected[bank]) << "bank " << bank;
        }
        // Both arguments are recorded as one combined mask, for refused pairs too.
        EXPECT_EQ(GX_GetBankForBg(), c.efg | c.abcd);
    }
}

// Sizes are in bytes and are summed per set bit: E + F + G is 65536 + 16384 + 16384 = 98304.
TEST_F(GxVram, BankSizesAddUp)
{
    struct Case {
        u32 mask, size;
    };
    const Case cases[] = {
        { 0, 0 },
        { A, 131072 }, { B, 131072 }, { C, 131072 }, { D, 131072 },
        { E, 65536 }, { F, 16384 }, { G, 16384 }, { H, 32768 }, { I, 16384 },
        { E | F | G, 98304 },
        { A | C, 262144 },
        { H | I, 49152 },
        { GX_VRAM_ALL, 671744 },
        { GX_VRAM_ALL | 0xFE00, 671744 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GX_GetSizeOfBanks(c.mask), c.size) << std::hex << c.mask;
    }
    GX_SetBankForTex(A | B | D);
    EXPECT_EQ(GX_GetSizeOfTex(), 3u * 131072);
    GX_SetBankForSubBg(H | I);
    EXPECT_EQ(GX_GetSizeOfSubBg(), 49152u);
}

// Sets three different purposes, LCDC among them, so that the loop over all purposes has something
// to find if one mask is left behind. The controls must read 0, not 0x80: this reset switches
// banks off and does not make them CPU-direct.
TEST_F(GxVram, ResetBankStateClearsEveryMaskAndControl)
{
    GX_SetBankForBg(A);
    GX_SetBankForTexPltt(E);
    GX_SetBankForLcdc(H);
    GX_ResetBankState();
    for (int p = 0; p < GX_VRAM_PURPOSE_COUNT; ++p) {
        EXPECT_EQ(GX_GetBankFor(static_cast<GxVramPurpose>(p)), 0u) << "purpose " << p;
    }
    for (u8 control : r.vramcnt) {
        EXPECT_EQ(control, 0);
    }
}

} // namespace
