/*
 * Checks the signature pad's drawing functions directly, on a plain tile buffer without a running
 * screen. Screen samples go in frame by frame, and the result is read back as the set of inked
 * pixels, so a test can compare shapes whatever the order of drawing. The stroke state lives on
 * between frames, which is what joins samples into lines and lets an empty frame end them. Further
 * tests pack the drawing and unpack it with the trainer card's functions, and step through the
 * scratch sound and the colour pulse.
 */
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/menu_screens/trainer_card/trainer_card.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<s32, s32>>;

struct Pad {
    std::vector<u8> tiles = std::vector<u8>(SIGNATURE_PAD_TILE_BYTES);
    SignatureStroke stroke {};

    Pad()
    {
        // The buffer has to be turned to paper first, since Ink fails on a pixel that is neither
        // ink nor paper.
        SignaturePad_ClearDrawing(tiles.data());
    }

    // One frame with these screen samples (none: the stylus is up).
    bool Frame(const std::vector<std::pair<u8, u8>> &samples)
    {
        // Only the sample list is renewed. The rest of `stroke` carries over, so the first sample
        // of a frame can be joined to the last one of the frame before.
        stroke.count = 0;
        for (const auto &[x, y] : samples) {
            stroke.x[stroke.count] = x;
            stroke.y[stroke.count] = y;
            stroke.count++;
        }
        return SignaturePad_DrawStrokes(tiles.data(), &stroke);
    }

    Points Ink() const
    {
        Points ink;
        for (s32 y = 0; y < static_cast<s32>(SIGNATURE_PAD_HEIGHT); y++) {
            for (s32 x = 0; x < static_cast<s32>(SIGNATURE_PAD_WIDTH); x++) {
                const u8 colour = SignaturePad_GetPixel(tiles.data(), x, y);
                EXPECT_TRUE(colour == SIGNATURE_PAD_INK || colour == SIGNATURE_PAD_PAPER);
                if (colour == SIGNATURE_PAD_INK) {
                    ink.insert({ x, y });
                }
            }
        }
        return ink;
    }
};

TEST(SignaturePadDrawingTest, ATapDrawsNothingAndAStillHoldOneDot)
{
    Pad tap;
    // A single sample only starts a stroke; ink needs a second one, even at the same point.
    EXPECT_FALSE(tap.Frame({ { 100, 100 } }));
    tap.Frame({});
    EXPECT_TRUE(tap.Ink().empty());

    // Screen points become window points by subtracting the area's corner (32, 72): 100 - 32 = 68
    // and 100 - 72 = 28.
    Pad hold;
    hold.Frame({ { 100, 100 } });
    EXPECT_TRUE(hold.Frame({ { 100, 100 } }));
    // Window point (68, 28); the brush inks its middle 2 x 2.
    EXPECT_EQ(hold.Ink(), (Points { { 69, 29 }, { 70, 29 }, { 69, 30 }, { 70, 30 } }));
}

TEST(SignaturePadDrawingTest, ALiftedStrokeIsNotJoinedToTheNext)
{
    Pad pad;
    pad.Frame({ { 40, 80 } });
    pad.Frame({ { 41, 80 } });
    pad.Frame({});
    pad.Frame({ { 200, 120 } });
    pad.Frame({ { 200, 120 } });
    for (const auto &[x, y] : pad.Ink()) {
        // The strokes lie at window x 8-9 and x 168, with ink up to x 11 and from x 169. A line
        // between them would have to cross the columns 20 to 160.
        EXPECT_TRUE(x < 20 || x > 160) << "a join would ink (" << x << ", " << y << ")";
    }
}

TEST(SignaturePadDrawingTest, LinesWalkEveryPointOfTheMajorAxis)
{
    struct Row {
        s32 x0, y0, x1, y1;
        // The longer distance plus one, as both ends count: from (30, 40) to (10, 5) it is 35 + 1
        // = 36.
        u32 stamps;
    };
    for (const Row &r : { Row { 10, 10, 20, 10, 11 }, Row { 20, 10, 10, 14, 11 }, Row { 5, 5, 5, 30, 26 },
             Row { 30, 40, 10, 5, 36 }, Row { 7, 7, 7, 7, 1 } }) {
        Pad pad;
        SignaturePad_DrawLine(pad.tiles.data(), r.x0, r.y0, r.x1, r.y1);
        const Points ink = pad.Ink();
        // Both ends are stamped.
        EXPECT_TRUE(ink.count({ r.x0 + 1, r.y0 + 1 }) && ink.count({ r.x1 + 2, r.y1 + 2 }))
            << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1;
        // Stamps one apart along the major axis: (n + 1) columns or rows of ink.
        std::set<s32> majors;
        // Equal distances count as y. For the single point the choice makes no difference, as its
        // dot is two pixels both ways.
        const bool yMajor = std::abs(r.y1 - r.y0) >= std::abs(r.x1 - r.x0);
        for (const auto &[x, y] : ink) {
            majors.insert(yMajor ? y : x);
        }
        // A stamp is two pixels wide and overlaps its neighbour. The first row's 11 stamps ink the
        // columns 11 to 22, which is 12.
        EXPECT_EQ(majors.size(), r.stamps + 1);
    }
}

TEST(SignaturePadDrawingTest, StrokesLeavingTheAreaAreCutAtItsEdges)
{
    struct Row {
        u8 x0, y0, x1, y1;
    };
    // Screen points; the area is x 32-223, y 72-135.
    for (const Row &r : { Row { 100, 100, 255, 100 }, Row { 100, 100, 0, 100 }, Row { 100, 100, 100, 10 },
             Row { 100, 100, 100, 191 }, Row { 0, 0, 255, 191 }, Row { 250, 10, 250, 190 } }) {
        Pad pad;
        pad.Frame({ { r.x0, r.y0 }, { r.x1, r.y1 } });
        for (const auto &[x, y] : pad.Ink()) {
            EXPECT_TRUE(x >= 0 && y >= 0 && x < 192 && y < 64);
        }
    }
    Pad outside;
    outside.Frame({ { 250, 10 }, { 250, 190 } });
    EXPECT_TRUE(outside.Ink().empty()) << "samples outside the area draw nothing";
    Pad edge;
    // Only the second sample lies outside. The line is still drawn from window x 68 up to the edge
    // instead of being dropped with that sample.
    edge.Frame({ { 100, 100 }, { 255, 100 } });
    EXPECT_TRUE(edge.Ink().count({ 191, 29 })) << "the line runs to the last column";
}

TEST(SignaturePadDrawingTest, PackedDrawingShowsPixelEqualOnTheCard)
{
    Pad pad;
    // Four samples in one frame are joined to each other. They run between window points near
    // opposite corners, such as (1, 1) and (188, 62), so the ink spreads over many tiles.
    pad.Frame({ { 33, 73 }, { 220, 134 }, { 120, 73 }, { 40, 130 } });
    pad.Frame({});
    pad.Frame({ { 150, 90 } });
    pad.Frame({ { 152, 91 } });
    // Filled with a pattern first, so that bytes the packing left out would show as wrong pixels.
    std::vector<u8> bitmap(TRAINER_CARD_SIGNATURE_SIZE, 0xAA);
    SignaturePad_PackBitmap(pad.tiles.data(), bitmap.data());
    std::vector<u8> pixels(TRAINER_CARD_SIGNATURE_PIXELS);
    TrainerCard_UnpackSignature(bitmap.data(), pixels.data());
    const Points ink = pad.Ink();
    ASSERT_FALSE(ink.empty());
    for (u32 y = 0; y < 64; y++) {
        for (u32 x = 0; x < 192; x++) {
            ASSERT_EQ(TrainerCard_SignaturePixel(pixels.data(), x, y), ink.count({ x, y }) ? 1 : 0)
                << x << "," << y;
        }
    }
}

TEST(SignaturePadDrawingTest, AnUntouchedPadPacksAnEmptyBitmap)
{
    Pad pad;
    // The buffer starts full, so the zeros must be written by the packing.
    std::vector<u8> bitmap(TRAINER_CARD_SIGNATURE_SIZE, 0xFF);
    SignaturePad_PackBitmap(pad.tiles.data(), bitmap.data());
    EXPECT_EQ(bitmap, std::vector<u8>(TRAINER_CARD_SIGNATURE_SIZE, 0));
}

TEST(SignaturePadDrawingTest, ScratchSoundOnTheFirstMoveAndOnReversals)
{
    SignatureScratch scratch {};
    struct Row {
        u16 x, y;
        bool sound;
    };
    // Held position starts at (0, 0). An unmoved axis counts as +1, so
    // (41, 35) after a leftward stroke is a reversal in x; a jump of 59 is
    // not counted and leaves the previous directions as they were.
    for (const Row &r : { Row { 30, 30, true }, Row { 40, 30, false }, Row { 50, 30, false }, Row { 40, 30, true },
             Row { 41, 30, false }, Row { 41, 35, true }, Row { 41, 38, false }, Row { 41, 30, true },
             Row { 100, 30, false }, Row { 110, 30, true } }) {
        // `scratch` carries over, so the order of the rows matters. The step from x 40 to 41 stays
        // silent although it turns round. The last row sounds through y, which had gone up before
        // and now counts as +1; since 110 - 41 = 69 would be a long jump too, the uncounted jump
        // must still have moved the held position.
        EXPECT_EQ(SignaturePad_ScratchSound(&scratch, r.x, r.y), r.sound) << r.x << "," << r.y;
    }
}

TEST(SignaturePadDrawingTest, PulseStaysBetweenFiveAndTwentyFive)
{
    struct Row {
        s32 angle;
        s32 green;
    };
    // The values follow 15 + 10 * sin(angle) in degrees, and a full turn of 360 gives the same as
    // 0.
    for (const Row &r : { Row { 0, 15 }, Row { 90, 25 }, Row { 180, 15 }, Row { 270, 5 }, Row { 360, 15 } }) {
        EXPECT_EQ(SignaturePad_PulseGreen(r.angle), r.green) << r.angle;
    }
}

} // namespace
