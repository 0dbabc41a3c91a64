/*
 * Checks the display capture and the motion blur built on it through the register and VRAM images
 * they leave behind. Starting arms a first capture at once, while a V-blank task later maps the
 * bank and switches the display to it; from the next frame on, the blur arms a blended capture
 * again each frame. Ending has to undo whichever of these steps have happened, so the tests end it
 * before the V-blank, after it, and with no instance at all. Heap block and task counts show
 * whether anything was left over.
 */
#include "game/field_effects/transitions/display_capture.h"

#include "encounter_effect_fixture.h"
#include "support/temp_dir.h"
#include "game/graphics/display.h"
#include "gx/gx_capture.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bits 9 to 11 of DISPCNT, the display enables of BG1, BG2 and BG3.
constexpr u32 kMainBg1To3Bits = 0x0E00;

// What one frame leaves in the capture and display images.
struct FrameTrace {
    bool armed;
    u32 eva;
    u32 evb;
    u32 displayMode;
};

// Reads the two mode bits together with the two VRAM block bits above them. Showing bank C is mode
// 2 with block 2, so 2 + (2 << 2) = 10; normal graphics give 1.
u32 DisplayMode()
{
    return (DisplayRegisters.main.dispcnt >> 16) & 0xF;
}

class DisplayCaptureTest : public test::EncounterEffectFixture {
protected:
    // Archives of its own: other test programs write theirs at the same time.
    test::TempDir dir;

    // Starts from normal graphics with 3D on BG0 and all main layers on, the state the end of a
    // blur is compared with. Bank C is filled with a nonzero byte so that clearing it can be seen.
    void SetUp() override
    {
        EncounterEffectFixture::SetUp();
        GX_SetGraphicsMode(1, 0, 1);
        Display_SetMainLayers(0x1F);
        std::memset(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_C], 0xAB, VRAM_BANK_SIZES[VRAM_BANK_C]);
    }

    // The hardware takes an arm for one frame: the trace reads what the
    // frame armed, then clears it as the capture would.
    FrameTrace TracedFrame()
    {
        Frame();
        const u32 capture = GX_GetCapture();
        DisplayRegisters.dispcapcnt &= ~GX_CAPTURE_ARMED;
        // EVA, the weight of the drawn picture, is in bits 0 to 4; EVB, the weight of the stored
        // one, is in bits 8 to 12. Both count in sixteenths.
        return { (capture & GX_CAPTURE_ARMED) != 0, capture & 0x1F, (capture >> 8) & 0x1F, DisplayMode() };
    }

    static bool BankCleared(VramBank bank)
    {
        const u8 *start = BankImage + VRAM_BANK_OFFSETS[bank];
        return std::all_of(start, start + VRAM_BANK_SIZES[bank], [](u8 b) { return b == 0; });
    }
};

TEST_F(DisplayCaptureTest, MotionBlurArmsAWholeCopyThenBlendsEveryFrameFromTheVBlankAfter)
{
    // Later frames mix 3/16 of the new picture with 15/16 of the stored one. The checks up to the
    // first frame show what the start does by itself, without waiting for a V-blank.
    MotionBlur *blur = MotionBlur_Start(3, 15);
    ASSERT_NE(blur, nullptr);
    ASSERT_NE(blur->capture, nullptr);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & kMainBg1To3Bits, 0u);
    EXPECT_TRUE(BankCleared(VRAM_BANK_C));
    // The first arm copies the picture whole: size 256 x 192, blend, bank C.
    const u32 first = GX_GetCapture();
    // EVA 16 and EVB 0 make the blend a plain copy, so nothing from the bank's earlier contents
    // gets into the first picture.
    EXPECT_EQ(first, GX_CAPTURE_ARMED | 2u << 29 | 3u << 20 | 2u << 16 | 0u << 8 | 16u);
    DisplayRegisters.dispcapcnt &= ~GX_CAPTURE_ARMED;

    const std::vector<FrameTrace> expected = {
        { false, 0, 0, 10 },  // the V-blank maps bank C and shows it; no re-arm before that
        { true, 3, 15, 10 },
        { true, 3, 15, 10 },
        { true, 3, 15, 10 },
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const FrameTrace t = TracedFrame();
        EXPECT_EQ(t.armed, expected[i].armed);
        // Weights mean nothing in a frame that armed no capture, so they are compared only when
        // one was armed.
        if (expected[i].armed) {
            EXPECT_EQ(t.eva, expected[i].eva);
            EXPECT_EQ(t.evb, expected[i].evb);
        }
        EXPECT_EQ(t.displayMode, expected[i].displayMode);
    }
    EXPECT_NE(GX_GetBankForLcdc() & GX_VRAM_C, 0u);
    // Run without the trace, which would clear the armed bit, so the whole register can be
    // compared.
    Frame();
    EXPECT_EQ(GX_GetCapture(), GX_CAPTURE_ARMED | 2u << 29 | 3u << 20 | 2u << 16 | 15u << 8 | 3u);
    MotionBlur_End(blur);
}

TEST_F(DisplayCaptureTest, MotionBlurEndShowsTheGraphicsWithBg1ToBg3AndGivesEverythingBack)
{
    const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    MotionBlur *blur = MotionBlur_Start(5, 13);
    // The first frame's V-blank shows bank C and the second frame arms a blend, so the end has a
    // fully running effect to undo.
    Frame();
    Frame();
    MotionBlur_End(blur);
    EXPECT_EQ(DisplayMode(), 1u);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0x7, 0u);
    EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & kMainBg1To3Bits, kMainBg1To3Bits);
    EXPECT_EQ(GX_GetBankForBg(), GX_VRAM_C);
    EXPECT_EQ(GX_GetBankForLcdc() & GX_VRAM_C, 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
    // No task is left to arm the capture again.
    DisplayRegisters.dispcapcnt = 0;
    Frame();
    EXPECT_EQ(GX_GetCapture(), 0u);
}

// The start leaves a task waiting for the V-blank. If the end did not remove it, the next frame
// would switch the display to bank C for a blur that is gone, and the mode would read 10 instead
// of 1.
TEST_F(DisplayCaptureTest, EndedBeforeItsVBlankTheSetUpNeverRuns)
{
    MotionBlur *blur = MotionBlur_Start(3, 15);
    MotionBlur_End(blur);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    Frame();
    EXPECT_EQ(DisplayMode(), 1u);
}

TEST_F(DisplayCaptureTest, EndWithoutAnInstanceChangesNothing)
{
    const DisplayRegisterImage before = DisplayRegisters;
    const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    // Both forms of nothing are covered: no pointer at all, and a pointer to an empty instance.
    // The register image is compared byte for byte.
    DisplayCapture_End(nullptr, 1, 0, 1);
    DisplayCapture *none = nullptr;
    DisplayCapture_End(&none, 1, 0, 1);
    MotionBlur_End(nullptr);
    EXPECT_EQ(std::memcmp(&before, &DisplayRegisters, sizeof before), 0);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
}

TEST_F(DisplayCaptureTest, DisplayModesNameTheirBanks)
{
    struct Case {
        u32 displayMode;
        u32 lcdcBank;  // 0: none mapped
        // VRAM_BANK_COUNT matches no bank in the loop below, so mode 1 expects all four to keep
        // their fill.
        VramBank cleared;
    };
    const Case cases[] = {
        { 2, GX_VRAM_A, VRAM_BANK_A }, { 6, GX_VRAM_B, VRAM_BANK_B },
        { 10, GX_VRAM_C, VRAM_BANK_C }, { 14, GX_VRAM_D, VRAM_BANK_D },
        { 1, 0, VRAM_BANK_COUNT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayMode);
        GX_DisableBankForLcdc();
        // Covers banks A to D, 128 KiB each, so a clear that hits the wrong bank is noticed too.
        std::memset(BankImage, 0xAB, 4 * 128 * 1024);
        const DisplayCaptureConfig config = { c.displayMode, 0, 1, 3, 2, 0, 0, 2, 8, 8, ENCOUNTER_HEAP };
        DisplayCapture *capture = DisplayCapture_Start(&config);
        ASSERT_NE(capture, nullptr);
        Frame();
        EXPECT_EQ(GX_GetBankForLcdc(), c.lcdcBank);
        for (u32 bank = VRAM_BANK_A; bank <= VRAM_BANK_D; ++bank) {
            // An equality of two truths: the named bank must be cleared and each other bank must
            // not be.
            EXPECT_EQ(BankCleared(static_cast<VramBank>(bank)), bank == static_cast<u32>(c.cleared)) << bank;
        }
        // Takes the address of the pointer so that it can null the caller's copy.
        DisplayCapture_End(&capture, 1, 0, 1);
        EXPECT_EQ(capture, nullptr);
        EXPECT_EQ(GX_GetBankForLcdc(), 0u);
    }
}

TEST_F(DisplayCaptureTest, WithoutHeapRoomNothingStarts)
{
    std::vector<void *> taken;
    // Large blocks use up most of the heap, then small ones fill the gaps until not even 8 bytes
    // can be had.
    for (u32 size : { 256u, 8u }) {
        while (void *block = Heap_AllocFromHead(ENCOUNTER_HEAP, size)) {
            taken.push_back(block);
        }
    }
    const DisplayCaptureConfig config = { 10, 0, 1, 3, 2, 0, 0, 2, 3, 15, ENCOUNTER_HEAP };
    EXPECT_EQ(DisplayCapture_Start(&config), nullptr);
    EXPECT_EQ(MotionBlur_Start(3, 15), nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    for (void *block : taken) {
        Heap_FreeToHeap(ENCOUNTER_HEAP, block);
    }
}

} // namespace
