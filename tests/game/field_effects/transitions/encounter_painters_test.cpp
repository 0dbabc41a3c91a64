/*
 * Drives the painters on their own, without a transition, and counts the pixels of a colour in a
 * 4-bit window. A painter is started once and then stepped once a frame until its step returns
 * other than 0. The window's pixels live in a vector of the test, so the heap 4 block count covers
 * the painters alone.
 */
#include "game/field_effects/transitions/encounter_painters.h"

#include "encounter_effect_fixture.h"
#include "game/graphics/bg/window.h"

#include <vector>

namespace {

class EncounterPainterTest : public test::EncounterEffectFixture {
protected:
    Window window {};
    // 32 x 32 characters of 32 bytes make 256 x 256 pixels. The window keeps a pointer into the
    // vector, so it must not be resized after SetUp.
    std::vector<u8> pixels = std::vector<u8>(32 * 32 * 32);

    void SetUp() override
    {
        test::EncounterEffectFixture::SetUp();
        Window_Init(&window);
        window.width = 32;
        window.height = 32;
        window.pixels = pixels.data();
        window.pixelsSize = static_cast<u32>(pixels.size());
        blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    }

    void TearDown() override
    {
        test::EncounterEffectFixture::TearDown();
    }

    // 4-bit pixels in 8 x 8 characters, row-major characters.
    u8 Pixel(u32 x, u32 y) const
    {
        const auto *bytes = static_cast<const u8 *>(window.pixels);
        const u32 tile = (y / 8) * window.width + x / 8;
        // Two pixels share a byte, the left one in the low half. Pixel (9, 10) is in character 33,
        // byte 33 * 32 + 2 * 4 + 0 = 1064, high half.
        const u8 byte = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
        return x % 2 == 0 ? byte & 0xF : byte >> 4;
    }

    // The default area is the visible 256 x 192; pass y1 as 256 to include the 64 rows below the
    // screen.
    u32 Count(u8 colour, u32 x0 = 0, u32 y0 = 0, u32 x1 = 256, u32 y1 = 192) const
    {
        u32 n = 0;
        for (u32 y = y0; y < y1; y++) {
            for (u32 x = x0; x < x1; x++) {
                n += Pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    u32 blocks = 0;
};

TEST_F(EncounterPainterTest, ClippedRectangles)
{
    Window_FillClippedRect(&window, -10, 5, -20, 4, 15);
    EXPECT_EQ(Count(15, 0, 0, 256, 256), 5u * 4u);
    // Settles the argument order: the Y range comes first and ends are exclusive, leaving rows 0-4
    // and columns 0-3. With X first the count would also be 20, but this pixel would be empty.
    EXPECT_EQ(Pixel(3, 4), 15);
    // One rectangle wholly above the window, one wholly left of it and one of zero height: none
    // may paint.
    Window_FillClippedRect(&window, -40, 0, 10, 20, 14);
    Window_FillClippedRect(&window, 10, 20, -40, 0, 14);
    Window_FillClippedRect(&window, 10, 10, 5, 50, 14);
    EXPECT_EQ(Count(14, 0, 0, 256, 256), 0u);
    // Clipped at 256 on both axes, which leaves 6 x 6 pixels.
    Window_FillClippedRect(&window, 250, 400, 250, 400, 13);
    EXPECT_EQ(Count(13, 0, 0, 256, 256), 36u);
}

TEST_F(EncounterPainterTest, TrailPaintsAWholeColumnAndKeepsItsEnd)
{
    PaintRect *rect = PaintRect_New(ENCOUNTER_HEAP);
    ASSERT_NE(rect, nullptr);
    PaintRect_StartTrail(rect, 43, 43, 312, 0, 6, &window, 86, 64, 15);
    u32 steps = 0;
    while (PaintRect_StepTrail(rect) == 0) {
        steps++;
    }
    // Six calls return 0 and the seventh reports the end, which the loop does not count.
    EXPECT_EQ(steps, 6u);
    EXPECT_EQ(Count(15, 0, 0, 86, 192), 86u * 192u);
    EXPECT_EQ(Count(15, 86, 0, 256, 192), 0u);
    // Still active: it keeps painting its end, and nothing else.
    Window_FillColor(&window, 0);
    EXPECT_EQ(PaintRect_StepTrail(rect), 1u);
    // The end rectangle is 86 x 64 around (43, 0), so its upper half is clipped and rows 0-31
    // remain.
    EXPECT_EQ(Count(15, 0, 0, 86, 32), 86u * 32u);
    EXPECT_EQ(Count(15, 0, 32, 256, 192), 0u);
    PaintRect_Free(rect);
}

TEST_F(EncounterPainterTest, TileFallFillsTheScreenInIts49thFrame)
{
    TileFall *fill = TileFall_New(ENCOUNTER_HEAP);
    ASSERT_NE(fill, nullptr);
    TileFall_Start(fill, 1, 1, &window, 15);
    u32 frame = 0;
    u32 result = 0;
    while (result == 0 && frame < 100) {
        result = TileFall_Step(fill);
        frame++;
        if (frame == 2) {
            // Block 0 (row 0, column 0) lands on y 160-191.
            EXPECT_EQ(Count(15, 0, 160, 32, 192), 32u * 32u);
        }
    }
    // This count includes the call that reported the end, unlike the step counts of the trail and
    // the wedges.
    EXPECT_EQ(frame, 49u);
    EXPECT_EQ(Count(15), 256u * 192u);
    Window_FillColor(&window, 0);
    // A finished fall paints nothing more, whereas a finished trail goes on painting its end.
    EXPECT_EQ(TileFall_Step(fill), 1u);
    EXPECT_EQ(Count(15), 0u);
    TileFall_Free(fill);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
}

TEST_F(EncounterPainterTest, WedgesCoverTheWholeScreen)
{
    WedgeFill *idle = WedgeFill_New(ENCOUNTER_HEAP);
    ASSERT_NE(idle, nullptr);
    // A fill that was never started reports itself finished, so a caller waiting on it does not
    // hang.
    EXPECT_EQ(WedgeFill_Step(idle), 1u);
    WedgeFill_Free(idle);

    WedgeFill *fill = WedgeFill_New(ENCOUNTER_HEAP);
    WedgeFill_Start(fill, 12, &window, 15);
    // Start paints by itself: rows 93-98 are filled before the first step.
    EXPECT_EQ(Count(15, 0, 93, 256, 99), 256u * 6u);
    u32 frames = 0;
    while (WedgeFill_Step(fill) == 0 && frames < 50) {
        frames++;
    }
    EXPECT_EQ(frames, 12u);
    EXPECT_EQ(Count(15), 256u * 192u);
    WedgeFill_Free(fill);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
}

} // namespace
