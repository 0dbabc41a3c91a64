// Balloon pop's screens on one game record: the player colours by seat,
// the balloon layer's placement and the shots' sprites, and a game whose
// picture archive is missing or short.
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "fx/fx.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/balloon_pop_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a zeroed game with the player list filled in and nothing else. The ids are odd numbers,
// so an id differs from its present index and mixing up the two shows in a test. Seated(3, 1) has
// the ids 1, 3 and 5 and plays as id 3. ownIndex has to be below count, or ownId takes an entry
// that was not filled.
BalloonPopGame Seated(u32 count, u32 ownIndex)
{
    BalloonPopGame game {};
    game.count = static_cast<u8>(count);
    for (u32 i = 0; i < count; i++) {
        game.presentIds[i] = static_cast<u8>(i * 2 + 1); // ids 1, 3, 5, 7
    }
    game.ownId = game.presentIds[ownIndex];
    return game;
}

TEST(BalloonPopScreensTest, EachPlayersColoursLandAtTheSeatThatPlayerHasOnThisScreen)
{
    // By set: the colours per player, the source of present index j, the
    // destination by seat for 2, 3 and 4 players.
    struct Set {
        u32 colours;
        u32 source[4];
        // Indexed by the player count less 2, then by seat. The rows for two and three players end
        // in zeros that are not read, as seats stay below the count.
        u32 seat[3][4];
    };
    // Traced for the first set with three players on the screen of present index 1: index 0 sits
    // at seat 1, so its colours at 29 land at 61; index 1 is at its own seat 0 and goes from 13 to
    // 29; index 2 sits at seat 2 and goes from 61 to 13.
    const Set sets[BALLOON_POP_COLOUR_SETS] = {
        { 3, { 29, 13, 61, 45 }, { { 29, 13 }, { 29, 61, 13 }, { 29, 45, 13, 61 } } },
        { 16, { 32, 16, 48, 64 }, { { 32, 16 }, { 32, 48, 16 }, { 32, 64, 16, 48 } } },
        { 1, { 82, 81, 83, 84 }, { { 82, 81 }, { 82, 83, 81 }, { 82, 84, 81, 83 } } },
    };
    std::vector<u16> from(256);
    for (u32 i = 0; i < from.size(); i++) {
        // The values all differ and none is 0, so an entry left at the target's zero fill or
        // copied from a wrong place cannot pass for a right one.
        from[i] = static_cast<u16>(0x1000 + i);
    }
    for (u32 set = 0; set < BALLOON_POP_COLOUR_SETS; set++) {
        const Set &s = sets[set];
        for (u32 count = 2; count <= 4; count++) {
            for (u32 own = 0; own < count; own++) {
                BalloonPopGame game = Seated(count, own);
                std::vector<u16> to(256, 0);
                BalloonPop_CopyPlayerColours(&game, set, from.data(), to.data(), 256);
                // Marks the entries that belong to a player, so that the rest can be held against
                // a plain copy afterwards.
                std::vector<bool> written(256, false);
                for (u32 j = 0; j < count; j++) {
                    const u32 destination = s.seat[count - 2][BalloonPop_GetSeat(&game, game.presentIds[j])];
                    for (u32 k = 0; k < s.colours; k++) {
                        EXPECT_EQ(to[destination + k], from[s.source[j] + k])
                            << "set " << set << ", " << count << " players, own " << own << ", player " << j;
                        written[destination + k] = true;
                    }
                }
                for (u32 i = 0; i < 256; i++) {
                    if (!written[i]) {
                        ASSERT_EQ(to[i], from[i]) << "colour " << i << " is no player's and stays";
                    }
                }
            }
        }
    }
    // Two players: each sees the own colours at the bottom (29) and the
    // other's at the top (13), so both screens give a player one colour.
    for (u32 own = 0; own < 2; own++) {
        BalloonPopGame game = Seated(2, own);
        // Eighty entries reach past the last colour of set 0, which ends before 61 + 3 = 64, so
        // this shorter buffer still has its colours moved.
        std::vector<u16> to(80);
        BalloonPop_CopyPlayerColours(&game, 0, from.data(), to.data(), 80);
        EXPECT_EQ(to[29], from[own == 0 ? 29 : 13]);
        EXPECT_EQ(to[13], from[own == 0 ? 13 : 29]);
    }
}

TEST(BalloonPopScreensTest, ColoursOutsideTheTablesOrTheBufferAreCopiedUnchanged)
{
    std::vector<u16> from(256);
    for (u32 i = 0; i < from.size(); i++) {
        from[i] = static_cast<u16>(i + 1);
    }
    struct Case {
        u32 count;
        u32 set;
        u32 size;
    };
    // A count the table has no row for, an unknown set, and buffers too
    // short for the sets' colours (ASan sees any reach past them).
    const Case cases[] = { { 1, 0, 80 }, { 5, 1, 256 }, { 4, 3, 256 }, { 4, 1, 20 }, { 3, 0, 14 } };
    // Sizes 20 and 14 end inside a player's colours: the block at 16 of set 1 runs to 31, the
    // block at 13 of set 0 to 15. A plain copy of the whole buffer is expected then, not a partly
    // recoloured one.
    for (const Case &c : cases) {
        // Seated fills at most four ids, so a count of 5 is built as four players and the count is
        // raised by hand afterwards.
        BalloonPopGame game = Seated(c.count <= 4 ? c.count : 4, 0);
        game.count = static_cast<u8>(c.count);
        std::vector<u16> source(from.begin(), from.begin() + c.size);
        std::vector<u16> to(c.size, 0);
        BalloonPop_CopyPlayerColours(&game, c.set, source.data(), to.data(), c.size);
        EXPECT_EQ(to, source) << c.count << " players, set " << c.set << ", size " << c.size;
    }
}

TEST(BalloonPopScreensTest, TheBalloonLayerKeepsEveryZoomCentredBelowTheTopAndShakesSideways)
{
    struct Case {
        s32 xZoom, yZoom, shake;
        s32 x, y;
    };
    // Zooms are fixed point with 4096 as 1. An offset is the scaled centre less its place on the
    // screen: at zoom 5120 the centre 128 scales to 160, so with a shake of -3 x is 160 - 128 - 3
    // = 29, and y is 160 - 89 = 71.
    const Case cases[] = {
        { 4096, 4096, 0, 0, 39 },       // life size: no offset
        { 768, 768, 0, -104, -65 },     // a new balloon: a fifth of its size
        { 8192, 6144, 0, 128, 103 },    // larger than life
        { 5120, 5120, -3, -3 + 32, 71 }, // shaken three pixels left
        { 2048, 2048, 8, 8 - 64, -25 },
    };
    for (const Case &c : cases) {
        BalloonPopPlacement p {};
        BalloonPop_GetBalloonPlacement(c.xZoom, c.yZoom, c.shake, &p);
        EXPECT_EQ(p.x, c.x) << c.xZoom;
        EXPECT_EQ(p.y, c.y) << c.yZoom;
        // The scale is the reciprocal of the zoom, because it tells how far to step through the
        // texture per screen pixel: a zoom of 8192, twice life size, needs steps of one half.
        EXPECT_EQ(p.xScale, FX_Inv(c.xZoom));
        EXPECT_EQ(p.yScale, FX_Inv(c.yZoom));
        // The texture's centre (128, 128) stands at (128 - shake, 89).
        EXPECT_NEAR((128 * c.xZoom >> 12) - p.x, 128 - c.shake, 1) << c.xZoom;
        EXPECT_NEAR((128 * c.yZoom >> 12) - p.y, 89, 1) << c.yZoom;
    }
    BalloonPopPlacement p {};
    BalloonPop_GetBalloonPlacement(0, -5, 0, &p);
    EXPECT_GT(p.xScale, 0) << "a zoom of 0 or less never divides by zero";
}

TEST(BalloonPopScreensTest, ShotsFlyWithTheirSeatsPictureAndColourAndTheOwnWaitsHidden)
{
    test::ResetGameHeaps();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE), 0);
    struct Case {
        u32 count;
        u32 seat;
        u16 animation;
        u8 palette;
    };
    // Picture and palette hang on the seat together with the player count: seat 1 has animation 10
    // with two players but 9 with three or four, and seat 2 has 8 with three but 10 with four.
    const Case cases[] = {
        { 2, 0, 7, 2 }, { 2, 1, 10, 1 }, { 3, 1, 9, 3 }, { 3, 2, 8, 1 }, { 4, 1, 9, 4 }, { 4, 2, 10, 1 },
        { 4, 3, 8, 3 },
    };
    for (const Case &c : cases) {
        // Each case is repeated with each player as the owner of the screen, as the seat and not
        // the player's id has to decide the picture.
        for (u32 own = 0; own < c.count; own++) {
            BalloonPopGame game = Seated(c.count, own);
            u32 sender = 0;
            for (u32 j = 0; j < c.count; j++) {
                sender = BalloonPop_GetSeat(&game, game.presentIds[j]) == c.seat ? game.presentIds[j] : sender;
            }
            BalloonPopAirRecord record {};
            record.sender = static_cast<u8>(sender);
            record.baseAmount = record.amount = 500;
            ASSERT_GT(BalloonPop_AddShot(&game, &record), 0u);
            // A reference, not a copy, so the loop below watches the live shot change. The game is
            // new, so its first shot is expected in slot 0.
            const BalloonPopShot &shot = game.shots[0];
            EXPECT_EQ(shot.mark.animation, c.animation) << c.count << " players, seat " << c.seat;
            EXPECT_EQ(shot.mark.palette, c.palette) << c.count << " players, seat " << c.seat;
            EXPECT_EQ(shot.mark.made, 1);
            EXPECT_EQ(shot.mark.shown, c.seat == 0 ? 0 : 1) << "the own shot leaves the pump first";
            u32 frames = 0;
            // The limit of 100 frames ends the loop if a shot does not arrive; the check of active
            // after it then fails.
            while (shot.active != 0 && frames < 100) {
                BalloonPop_UpdateShots(&game);
                frames++;
                if (c.seat == 0 && frames == 25) {
                    EXPECT_EQ(shot.mark.shown, 1) << "shown after 25 frames";
                }
                // Position and scale are compared only while the shot is visible and in flight, as
                // an arrived shot has given up its sprite.
                if (shot.active != 0 && shot.hiddenFrames == 0) {
                    EXPECT_EQ(BalloonPopMark_X(&shot.mark), shot.x);
                    EXPECT_EQ(BalloonPopMark_Y(&shot.mark), shot.y);
                    EXPECT_EQ(shot.mark.scale, shot.scale);
                }
            }
            EXPECT_EQ(shot.active, 0);
            EXPECT_EQ(shot.mark.made, 0) << "an arrived shot's sprite is gone";
        }
    }
    Heap_Destroy(HEAP_ID_BALLOON_POP);
}

// Without the layers' members (the archive of sprites only) or without the
// archive, the game keeps its flow; a new balloon and a pop draw nothing.
TEST(BalloonPopScreensTest, AMissingOrShortArchiveLeavesTheLayersUndrawnAndTheBalloonStillWorks)
{
    test::TempDir dir;
    for (u32 variant = 0; variant < 3; variant++) {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE), 0);
        if (variant == 1) {
            test::WriteBalloonPopArchive(false);
        } else if (variant == 2) {
            std::vector<std::vector<u8>> members = test::BalloonPopLayerMembers();
            members[12].resize(8); // the first balloon's tilemap cut short
            // Keeps members 0 to 12, so the cut tilemap is the last one and no further member
            // follows it.
            members.resize(13);
            test::WriteDataFile(Archive_GetPath(test::kBalloonPopArchive), test::BuildArchive(members));
        }
        BalloonPopGame game = Seated(4, 0);
        BalloonPop_OpenBg(&game);
        EXPECT_EQ(game.bg != nullptr, variant != 0) << variant;
        BalloonPop_NewBalloon(&game, 0);
        EXPECT_EQ(game.balloon.capacity, 9800);
        EXPECT_EQ(game.balloon.showLayer, 1);
        BalloonPop_BgVBlank(&game);
        // showLayer is a request that the vertical blank step takes up once a background is open,
        // even if the archive lacks the picture. With no background, in variant 0, it stays set.
        EXPECT_EQ(game.balloon.showLayer, variant == 0 ? 1 : 0) << "the request waits for a layer";
        BalloonPop_ClearBalloon(&game);
        BalloonPop_BgVBlank(&game);
        BalloonPop_BlankNamePanels(&game, 1);
        BalloonPop_CloseBg(&game);
        EXPECT_EQ(game.bg, nullptr);
        Heap_Destroy(HEAP_ID_BALLOON_POP);
    }
}

} // namespace
