// The slot machine's sprite resource set over the synthetic archive:
// slots found by id, the per-table markers, full tables and the release
// of what is left at the end.
#include "game/minigames/slot_machine/slot_sprites.h"
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/object_pool.h"
#include "game/system/memory/sys_task.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

constexpr u32 kHeap = 79;

// Sets up the real memory, transfer and sprite managers, so the set under test reserves and
// returns actual space. The fixtures below build on this one and call its SetUp first and its
// TearDown last.
class SlotSpritesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        // Heap and archive come before the managers. The archive must be written before it is
        // opened, and the open call, both transfer managers and the sprite manager are handed
        // kHeap, so that heap has to exist by then.
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x80000));
        test::WriteSlotMachineArchive();
        archive_ = Archive_Open(133, kHeap);
        ASSERT_NE(archive_, nullptr);
        // Each 0x4000 is 16 KiB, small on purpose: the test that makes and frees six sets in a row
        // relies on this space running out if a set keeps any of it.
        const CharTransferTemplate chars { 32, 0x4000, 0x4000, kHeap };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K);
        PlttTransfer_Init(16, kHeap);
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    }

    void TearDown() override
    {
        // Everything set up on kHeap is released before Heap_Destroy takes the heap itself away,
        // so a new teardown step belongs above that call.
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        Archive_Close(archive_);
        Heap_Destroy(kHeap);
    }

    // `chars` is the number of slots in the character table, which a test can shrink to fill it
    // quickly. The first inner list gives the slots per table and the second the marker per table,
    // both in the order characters, palettes, cells, cell animations. The palette marker is 8 and
    // the others are 11, so id 10 is usable in all four tables.
    SlotSprites *New(u8 chars = 64)
    {
        const SlotSpritesTemplate t { kHeap, 64, 32, { chars, 16, 64, 32 }, { 11, 8, 11, 11 } };
        return SlotSprites_New(&t);
    }

    // Fills one slot in each of the four tables under the same id, from files 11, 10, 12 and 13.
    // Nothing is transferred yet: callers do that with SlotSprites_TransferChars and
    // SlotSprites_TransferPalette once the loads are done.
    void LoadAll(SlotSprites *set, s32 id)
    {
        SlotSprites_LoadChars(set, 1, archive_, 11, id);
        SlotSprites_LoadPalette(set, 1, archive_, 10, id);
        SlotSprites_LoadCells(set, archive_, 12, id);
        SlotSprites_LoadCellAnims(set, archive_, 13, id);
    }

    test::TempDir dir_;
    ArchiveHandle *archive_ = nullptr;
    // Failed assertions in the game code are counted here and the test runs on, so a test can
    // expect an exact number of them.
    test::AssertCounter asserts_;
};

TEST_F(SlotSpritesTest, AReleaseByThePaletteMarkerLeavesThePalettesAlone)
{
    SlotSprites *set = New();
    ASSERT_NE(set, nullptr);
    LoadAll(set, 10);
    SlotSprites_TransferChars(set, 10);
    SlotSprites_TransferPalette(set, 10);
    for (u32 table = 0; table < 4; table++) {
        EXPECT_TRUE(SlotSprites_Holds(set, table, 10)) << table;
    }
    // One id per table, in table order. The 8 in second place equals the palette marker, which
    // means "nothing to release" there, so palette 10 stays while the other three slots become
    // free.
    SlotSprites_Release(set, 10, 8, 10, 10);
    EXPECT_FALSE(SlotSprites_Holds(set, 0, 10));
    EXPECT_TRUE(SlotSprites_Holds(set, 1, 10)) << "8 names no palette";
    EXPECT_FALSE(SlotSprites_Holds(set, 2, 10));
    EXPECT_FALSE(SlotSprites_Holds(set, 3, 10));
    // No table has a slot with id 5, and 5 is no marker either, so this takes the search that
    // finds nothing. It must end quietly, unlike a transfer by an unknown id, which asserts.
    SlotSprites_Release(set, 5, 5, 5, 5);
    EXPECT_EQ(asserts_.count(), 0) << "ids no slot holds are ignored";
    // The freed slots take new resources under the same id.
    LoadAll(set, 10);
    EXPECT_TRUE(SlotSprites_Holds(set, 0, 10));
    SlotSprites_Free(set);
}

TEST_F(SlotSpritesTest, AFullTableAndAMarkerIdLoadNothing)
{
    // With two character slots, ids 0 and 1 fill the table and the load of id 6 is the first to
    // find no room.
    SlotSprites *set = New(2);
    ASSERT_NE(set, nullptr);
    SlotSprites_LoadChars(set, 1, archive_, 11, 0);
    SlotSprites_LoadChars(set, 1, archive_, 21, 1);
    EXPECT_EQ(asserts_.count(), 0);
    SlotSprites_LoadChars(set, 1, archive_, 64, 6);
    EXPECT_EQ(asserts_.count(), 1) << "no free slot";
    EXPECT_FALSE(SlotSprites_Holds(set, 0, 6));
    SlotSprites_LoadPalette(set, 1, archive_, 10, 8);
    // If a resource could be stored under the marker, SlotSprites_Release could not free it,
    // because that value tells it to skip the table.
    EXPECT_FALSE(SlotSprites_Holds(set, 1, 8)) << "the marker is never an id";
    SlotSprites_TransferChars(set, 9);
    // One assertion is from the full table and at least one from this transfer. The lower bound
    // leaves open whether the load under the marker asserts as well.
    EXPECT_GE(asserts_.count(), 2) << "a transfer by an id no slot holds";
    SlotSprites_Free(set);
}

// Freeing the set with everything still loaded and transferred releases
// the VRAM: a second set fits in the same space again.
TEST_F(SlotSpritesTest, FreeingReleasesEverySlotStillInUse)
{
    // Six rounds need more than the 16 KiB of sprite characters, unless
    // each round gives its space back.
    for (int round = 0; round < 6; round++) {
        SlotSprites *set = New();
        ASSERT_NE(set, nullptr);
        LoadAll(set, 0);
        SlotSprites_LoadChars(set, 1, archive_, 21, 1);
        SlotSprites_TransferChars(set, 0);
        SlotSprites_TransferChars(set, 1);
        SlotSprites_TransferPalette(set, 0);
        SlotSpriteHolder holder {};
        // One resource id for each of the four tables, so the sprite is built wholly from what
        // LoadAll stored under id 0.
        s32 ids[4] = { 0, 0, 0, 0 };
        // Positions are fixed point with 12 fraction bits: 68 * 4096 is pixel 68, and Frame()
        // turns it back with a shift by 12.
        const FixedVec3 position { 68 * 4096, 48 * 4096, 0 };
        EXPECT_TRUE(SlotSprites_AddSprite(set, &holder, &position, 1, 0, ids, 3, 2));
        // No release call and no sprite removal comes first. The free has to cope with two
        // character transfers, a palette transfer and a live sprite.
        SlotSprites_Free(set);
    }
    EXPECT_EQ(asserts_.count(), 0);
}

// What the objects show: per sprite drawn, its x, y and animation.
struct Shown {
    // Whole pixels, with the fraction bits already shifted out.
    s32 x;
    s32 y;
    // For digits and reel symbols the animation number is the value itself: animation 7 is the
    // digit 7. That lets the tests read numbers straight from the sprites.
    u32 animation;
};

// Adds a zeroed game with a sprite set and an object pool, and resources 0 and 1 loaded and
// transferred, so a display object can be added and watched through Frame().
class SlotDisplayObjectsTest : public SlotSpritesTest {
protected:
    void SetUp() override
    {
        SlotSpritesTest::SetUp();
        // The display objects do their work in tasks that Frame() runs from the main list, so the
        // lists must be initialised before any object is added.
        SysTask_InitSystemLists();
        std::memset(&game_, 0, sizeof game_);
        game_.sprites = New();
        game_.pool = ObjectPool_New(kHeap, 32);
        ASSERT_NE(game_.sprites, nullptr);
        ASSERT_NE(game_.pool, nullptr);
        LoadAll(game_.sprites, 0);
        SlotSprites_LoadChars(game_.sprites, 1, archive_, 21, 1);
        SlotSprites_LoadPalette(game_.sprites, 1, archive_, 20, 1);
        SlotSprites_LoadCells(game_.sprites, archive_, 22, 1);
        SlotSprites_LoadCellAnims(game_.sprites, archive_, 23, 1);
        // Transfers follow the loads because they look the resource up by id, and an id that no
        // slot holds is an assertion.
        for (s32 id : { 0, 1 }) {
            SlotSprites_TransferChars(game_.sprites, id);
            SlotSprites_TransferPalette(game_.sprites, id);
        }
    }

    void TearDown() override
    {
        // The pool goes before the set, since its objects use sprites that belong to the set. The
        // base teardown comes last because it destroys the heap both were made on.
        ObjectPool_Free(game_.pool);
        SlotSprites_Free(game_.sprites);
        SlotSpritesTest::TearDown();
    }

    // Runs the main task list once and then reads the sprite list. Every call moves the game on by
    // a frame, so tests that count frames must count these calls too. The V-blank and print lists
    // are not run here; see FullFrame().
    std::vector<Shown> Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        std::vector<Shown> shown;
        SpriteList *list = SlotSprites_GetList(game_.sprites);
        for (Sprite *sprite = SpriteList_GetFirst(list); sprite != nullptr; sprite = SpriteList_GetNext(list, sprite)) {
            // Hidden sprites are skipped, so a suppressed leading zero is missing from the result
            // instead of appearing as a 0.
            if (Sprite_GetDrawFlag(sprite) != 0) {
                const FixedVec3 *p = Sprite_GetPosition(sprite);
                shown.push_back({ p->x >> 12, p->y >> 12, Sprite_GetAnimation(sprite) });
            }
        }
        return shown;
    }

    SlotMachineGame game_;
};

struct CreditCase {
    s32 coins;
    // Keyed by x, so the order of sprites in the list does not matter, and a digit too many or too
    // few makes the maps differ.
    std::map<s32, u32> digits; // x to digit
};

TEST_F(SlotDisplayObjectsTest, TheCreditShowsItsDigitsWithoutLeadingZeros)
{
    SlotCreditDisplay_Add(&game_);
    // The units digit sits at x 108 and each higher digit 8 pixels further left. There are five
    // places, so 123'456 shows 23456 and loses its top digit, while 0 still shows a single 0.
    const CreditCase cases[] = {
        { 0, { { 108, 0 } } },
        { 7, { { 108, 7 } } },
        { 100, { { 108, 0 }, { 100, 0 }, { 92, 1 } } },
        { 50'000, { { 108, 0 }, { 100, 0 }, { 92, 0 }, { 84, 0 }, { 76, 5 } } },
        { 123'456, { { 108, 6 }, { 100, 5 }, { 92, 4 }, { 84, 3 }, { 76, 2 } } },
    };
    for (const CreditCase &c : cases) {
        // The object was added once, before the loop. It picks up the new amount from the game on
        // the next frame.
        game_.coins = c.coins;
        std::map<s32, u32> digits;
        for (const Shown &s : Frame()) {
            EXPECT_EQ(s.y, 180) << c.coins;
            digits[s.x] = s.animation;
        }
        EXPECT_EQ(digits, c.digits) << c.coins;
    }
}

TEST_F(SlotDisplayObjectsTest, APayoutOfZeroShowsNothing)
{
    SlotPayoutDisplay_Add(&game_);
    game_.payout = 0;
    // Here the payout differs from the credit, which shows one 0 for an amount of zero.
    EXPECT_TRUE(Frame().empty());
    game_.payout = 15;
    std::map<s32, u32> digits;
    for (const Shown &s : Frame()) {
        digits[s.x] = s.animation;
    }
    EXPECT_EQ(digits, (std::map<s32, u32> { { 180, 5 }, { 172, 1 } }));
}

// One symbol further, every cell is 32 pixels lower with the same symbol,
// but for the one that wraps from the bottom of the loop to the top.
TEST_F(SlotDisplayObjectsTest, AReelCellMovesDownWithItsSymbol)
{
    SlotReels_AddObjects(&game_);
    for (u32 r = 0; r < 3; r++) {
        game_.reelTopIndex[r] = 5;
        // Top index and position describe the same place on the strip and must be set together:
        // index 5 goes with a position of SLOT_STRIP_LENGTH - 5 symbols.
        game_.reelPosition[r] = (SLOT_STRIP_LENGTH - 5) * SLOT_SYMBOL_UNITS;
    }
    // x 128 is the column of reel 1. Cells are keyed by y, so the size checks below also prove
    // that no two cells of the reel share a height.
    auto middleReel = [&] {
        std::map<s32, u32> cells;
        for (const Shown &s : Frame()) {
            if (s.x == 128) {
                cells[s.y] = s.animation;
            }
        }
        return cells;
    };
    const std::map<s32, u32> before = middleReel();
    ASSERT_EQ(before.size(), 5u);
    SlotReel_Advance(&game_, 1, SLOT_SYMBOL_UNITS);
    const std::map<s32, u32> after = middleReel();
    ASSERT_EQ(after.size(), 5u);
    int unchanged = 0;
    for (const auto &[y, symbol] : before) {
        // A cell that was at y 48 must now be found at y 80 with its old symbol. The lowest cell
        // has no partner 32 pixels below it and is not counted, which leaves four of five.
        if (auto moved = after.find(y + 32); moved != after.end()) {
            EXPECT_EQ(moved->second, symbol) << y;
            ++unchanged;
        }
    }
    EXPECT_EQ(unchanged, 4) << "one cell wraps to the top";
    // The window rows are the strip's symbols below the top index.
    EXPECT_EQ(after.at(48), SlotReel_GetVisibleSymbol(&game_, 1, 1));
    EXPECT_EQ(after.at(80), SlotReel_GetVisibleSymbol(&game_, 1, 2));
    EXPECT_EQ(after.at(112), SlotReel_GetVisibleSymbol(&game_, 1, 3));
}

// The bonus games' display over ids 6-9 of the lower screen.
class SlotBonusDisplayTest : public SlotDisplayObjectsTest {
protected:
    void SetUp() override
    {
        SlotDisplayObjectsTest::SetUp();
        // The cell and cell animation files follow the character file directly: id 6 uses 68, 69
        // and 70. A palette of -1 means none is loaded, as for ids 8 and 9; 8 could not be used in
        // the palette table anyway, being its marker.
        struct Files {
            s32 id;
            u32 chars;
            s32 palette;
        };
        for (const Files &f : { Files { 6, 68, 67 }, Files { 7, 71, 63 }, Files { 8, 64, -1 }, Files { 9, 60, -1 } }) {
            SlotSprites_LoadChars(game_.sprites, 2, archive_, f.chars, f.id);
            if (f.palette >= 0) {
                SlotSprites_LoadPalette(game_.sprites, 2, archive_, static_cast<u32>(f.palette), f.id);
            }
            SlotSprites_LoadCells(game_.sprites, archive_, f.chars + 1, f.id);
            SlotSprites_LoadCellAnims(game_.sprites, archive_, f.chars + 2, f.id);
            SlotSprites_TransferChars(game_.sprites, f.id);
            if (f.palette >= 0) {
                SlotSprites_TransferPalette(game_.sprites, f.id);
            }
        }
    }

    // The digits shown in a row of the lower screen, x to digit.
    std::map<s32, u32> Row(const std::vector<Shown> &shown, s32 y)
    {
        std::map<s32, u32> digits;
        for (const Shown &s : shown) {
            if (s.y == y) {
                digits[s.x] = s.animation;
            }
        }
        return digits;
    }
};

TEST_F(SlotBonusDisplayTest, TheCountersShowSpinsUpTo99AndCoinsWithLeadingZerosUpToTheCap)
{
    SlotBonusDisplay_AddAll(&game_);
    struct Case {
        s32 spins;
        s32 coins;
        std::map<s32, u32> spinsRow;
        std::map<s32, u32> coinsRow;
    };
    // Spins start at x 52 and run right without leading zeros, so 100 is cut to 99. Coins always
    // fill five places from x 220: 1'234 shows 01234, and 60'000 stops at 50000.
    const Case cases[] = {
        { 7, 0, { { 52, 7 } }, { { 220, 0 }, { 228, 0 }, { 236, 0 }, { 244, 0 }, { 252, 0 } } },
        { 16, 60'000, { { 52, 1 }, { 60, 6 } }, { { 220, 5 }, { 228, 0 }, { 236, 0 }, { 244, 0 }, { 252, 0 } } },
        { 100, 1'234, { { 52, 9 }, { 60, 9 } }, { { 220, 0 }, { 228, 1 }, { 236, 2 }, { 244, 3 }, { 252, 4 } } },
    };
    for (const Case &c : cases) {
        game_.bonusSpinsLeft = c.spins;
        game_.bonusCoins = c.coins;
        const std::vector<Shown> shown = Frame();
        // erase returns how many keys it removed, so 1 proves the icon at x 24 is there. It works
        // on a temporary map, which is why the icon is erased again from `spins` before the digits
        // are compared.
        EXPECT_EQ(Row(shown, 200).erase(24), 1u) << "the games icon, spins " << c.spins;
        std::map<s32, u32> spins = Row(shown, 200);
        spins.erase(24);
        EXPECT_EQ(spins, c.spinsRow) << c.spins;
        std::map<s32, u32> coins = Row(shown, 376);
        EXPECT_EQ(coins.erase(200), 1u) << "the coins icon";
        EXPECT_EQ(coins, c.coinsRow) << c.coins;
    }
}

TEST_F(SlotBonusDisplayTest, TheDisplayOffFlagHidesTheFourObjectsUntilTheNextFrameAfterItClears)
{
    SlotBonusDisplay_AddAll(&game_);
    game_.bonusSpinsLeft = 12;
    game_.bonusCoins = 345;
    const size_t all = Frame().size();
    EXPECT_EQ(all, 9u); // two icons, two spins digits, five coins digits
    // The flag only hides the sprites. The objects stay in the pool, so clearing it brings the
    // same nine back on the next frame.
    game_.director.bonusDisplayOff = 1;
    EXPECT_TRUE(Frame().empty());
    game_.director.bonusDisplayOff = 0;
    EXPECT_EQ(Frame().size(), all);
    SlotBonusDisplay_RemoveAll(&game_);
    // Removal leaves the flag set, so whatever adds the display again also has to deal with a flag
    // of 1.
    EXPECT_EQ(game_.director.bonusDisplayOff, 1);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SlotBonusDisplayTest, TheStreakNumberIsCentredCutTo999AndGoneAfter60Frames)
{
    struct Case {
        s32 value;
        std::map<s32, u32> row;
    };
    // Digits are 16 pixels apart around x 128: one digit sits on it, two at 120 and 136, three at
    // 112, 128 and 144.
    const Case cases[] = {
        { 5, { { 128, 5 } } },
        { 42, { { 120, 4 }, { 136, 2 } } },
        { 1'500, { { 112, 9 }, { 128, 9 }, { 144, 9 } } },
    };
    for (const Case &c : cases) {
        ASSERT_NE(SlotBonusStreakNumber_Add(&game_, c.value), nullptr);
        EXPECT_EQ(Row(Frame(), 224), c.row) << c.value;
        // The Frame() above was the first, and this loop runs 58 more. After 59 frames the object
        // is still in the pool; the 60th, in the check below, removes it.
        for (s32 f = 2; f < 60; f++) {
            Frame();
        }
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 1) << c.value;
        EXPECT_TRUE(Frame().empty()) << c.value;
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0) << c.value;
    }
}

// The results count from x 200 leftwards and are cut to their widths;
// the banners and results go after 45 frames.
TEST_F(SlotBonusDisplayTest, TheResultsAreCutToTheirWidthsAndGoneAfter45Frames)
{
    struct Case {
        u32 kind;
        s32 coins;
        s32 streak;
        s32 y;
        std::map<s32, u32> row;
    };
    // Kind 1 shows the coins at y 272 in up to five digits, kind 0 the streak at y 304 in up to
    // three. Too large a value becomes all nines: 123'456 shows 99999 and 1'000 shows 999.
    const Case cases[] = {
        { 1, 123'456, 0, 272, { { 136, 9 }, { 152, 9 }, { 168, 9 }, { 184, 9 }, { 200, 9 } } },
        { 1, 0, 0, 272, { { 200, 0 } } },
        { 1, 10'000, 0, 272, { { 136, 1 }, { 152, 0 }, { 168, 0 }, { 184, 0 }, { 200, 0 } } },
        { 0, 0, 1'000, 304, { { 168, 9 }, { 184, 9 }, { 200, 9 } } },
        { 0, 0, 42, 304, { { 184, 4 }, { 200, 2 } } },
    };
    for (const Case &c : cases) {
        game_.bonusCoins = c.coins;
        game_.bonusStreak = c.streak;
        ASSERT_NE(SlotBonusResult_Add(&game_, c.kind), nullptr);
        EXPECT_EQ(Row(Frame(), c.y), c.row) << c.kind << " " << c.coins << " " << c.streak;
        // One frame has passed already and 43 follow, so the object is checked after 44 frames and
        // must be gone on the 45th.
        for (s32 f = 2; f < 45; f++) {
            Frame();
        }
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 1);
        EXPECT_TRUE(Frame().empty());
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
    }
    ASSERT_NE(SlotBonusGamesBanner_Add(&game_), nullptr);
    ASSERT_NE(SlotBonusCoinsBanner_Add(&game_), nullptr);
    const std::vector<Shown> shown = Frame();
    ASSERT_EQ(shown.size(), 2u);
    // The sum is checked so that the test does not depend on which banner comes first in the
    // sprite list.
    EXPECT_EQ(shown[0].y + shown[1].y, 304 + 272);
    for (s32 f = 2; f <= 45; f++) {
        Frame();
    }
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
}

// The flow's start of the bonus games adds the display and the streak
// number; the end-of-games sequence takes the display away.
TEST_F(SlotBonusDisplayTest, TheBonusGamesFlowAddsTheDisplayAndTheirEndRemovesIt)
{
    game_.state = 41;
    game_.coins = 20;
    game_.bonusStreak = 0;
    // A single run goes from state 41 to 44 and adds the objects on the way; the rows below then
    // show a streak of 1 and 15 spins.
    SlotGame_Run(&game_);
    EXPECT_EQ(game_.state, 44);
    for (PoolObject *object : game_.bonusDisplay) {
        EXPECT_NE(object, nullptr);
    }
    const std::vector<Shown> shown = Frame();
    EXPECT_EQ(Row(shown, 224), (std::map<s32, u32> { { 128, 1 } }));
    EXPECT_EQ(Row(shown, 200), (std::map<s32, u32> { { 24, 0 }, { 52, 1 }, { 60, 5 } }));
    SlotDirector_Play(&game_, 8);
    SlotDirector_Run(&game_);
    EXPECT_EQ(game_.director.bonusDisplayOff, 1);
    // The pointers must be cleared along with the objects, or the game would keep pointers to
    // objects the pool has already taken back.
    for (PoolObject *object : game_.bonusDisplay) {
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_TRUE(Row(Frame(), 200).empty());
}

// The big win's symbols over id 10: each lands at y 240 from its cell's
// height, and the blinking starts 30 frames after the last one lands.
class SlotWinSymbolsTest : public SlotDisplayObjectsTest {
protected:
    void SetUp() override
    {
        SlotDisplayObjectsTest::SetUp();
        // SlotWinSymbols_Add gets its pictures through the game's archive, which the zeroed game
        // leaves null. The handle is only lent: the base fixture opened it and closes it.
        game_.archive = archive_;
    }

    void TearDown() override
    {
        game_.archive = nullptr;
        SlotDisplayObjectsTest::TearDown();
    }

    // One frame as the machine runs it: main tasks, V-blank, end of frame.
    std::vector<Shown> FullFrame()
    {
        // The picture is taken before the V-blank and print tasks run, so anything they change is
        // first seen in the next frame's result.
        std::vector<Shown> shown = Frame();
        SysTask_RunList(SysTask_GetVBlankList());
        SysTask_RunList(SysTask_GetPrintList());
        return shown;
    }
};

TEST_F(SlotWinSymbolsTest, EachLineDropsItsSymbolsToTheLowerScreenAndBlinksAfterTheLastLands)
{
    struct Case {
        s32 mask;
        std::map<s32, s32> landing; // x to the frame it reaches y 240
    };
    const Case cases[] = {
        { 0x1, { { 68, 42 }, { 128, 42 }, { 188, 42 } } },
        { 0x8, { { 68, 50 }, { 128, 42 }, { 188, 34 } } },
        { 0x10, { { 68, 34 }, { 128, 42 }, { 188, 50 } } },
        { 0x14, { { 68, 34 }, { 128, 34 }, { 188, 34 } } }, // the lowest line bit, 2
        { 0x0, { { 68, 42 }, { 128, 42 }, { 188, 42 } } },  // no line: line 0
    };
    for (const Case &c : cases) {
        asserts_.reset();
        game_.winningSymbol = 4;
        game_.winningLines = c.mask;
        PoolObject *win = SlotWinSymbols_Add(&game_);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(asserts_.count(), c.mask == 0 ? 1 : 0);
        std::map<s32, s32> landing;
        s32 lastLanding = 0;
        s32 firstHidden = -1;
        for (s32 frame = 1; frame <= 200; frame++) {
            const std::vector<Shown> shown = FullFrame();
            for (const Shown &s : shown) {
                // A symbol stays at y 240 once it is down, so only the first frame it is seen
                // there is kept.
                if (s.y == 240 && landing.count(s.x) == 0) {
                    landing[s.x] = frame;
                    lastLanding = frame;
                }
                EXPECT_EQ(s.animation, 4u);
            }
            // An empty frame counts only after all three have landed, since frames before the
            // symbols appear may be empty too.
            if (landing.size() == 3 && shown.empty() && firstHidden < 0) {
                firstHidden = frame;
            }
        }
        EXPECT_EQ(landing, c.landing) << c.mask;
        // The symbols stay visible for 30 frames after the last landing and are first hidden on
        // the next: with landings at 50, 42 and 34, that is frame 81.
        EXPECT_EQ(firstHidden, lastLanding + 31) << c.mask;
        ObjectPool_RemoveObject(win);
        // Removing the object must give back its own characters under id 10, or the next case
        // could not load them again. Palette 0 was loaded by the fixture and is shared, so it has
        // to survive.
        EXPECT_FALSE(SlotSprites_Holds(game_.sprites, SPRITE_RESOURCE_CHARS, 10));
        EXPECT_TRUE(SlotSprites_Holds(game_.sprites, SPRITE_RESOURCE_PALETTE, 0));
    }
}

TEST_F(SlotWinSymbolsTest, MissingPicturesStillLetTheObjectRunAndBeRemoved)
{
    game_.archive = nullptr;
    game_.winningLines = 0x2;
    PoolObject *win = SlotWinSymbols_Add(&game_);
    ASSERT_NE(win, nullptr);
    // 300 frames go well past the landing and blinking times of the normal case, so each stage is
    // passed without a sprite to work on.
    for (s32 frame = 0; frame < 300; frame++) {
        EXPECT_TRUE(FullFrame().empty());
    }
    ObjectPool_RemoveObject(win);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
}

// With no room for its loading tasks the object transfers at once and
// goes on, so nothing waits for a load that never comes.
TEST_F(SlotWinSymbolsTest, NoRoomForTheLoadingTasksTransfersAtOnce)
{
    std::vector<SysTask *> filler;
    // Creates idle tasks until the list refuses one. The limit of 4096 only keeps the loop from
    // running on if that never happens.
    for (int i = 0; i < 4096; i++) {
        SysTask *task = SysTask_CreateOnVBlankList([](SysTask *, void *) {}, nullptr, 0);
        if (task == nullptr) {
            break;
        }
        filler.push_back(task);
    }
    ASSERT_FALSE(filler.empty());
    game_.winningSymbol = 1;
    game_.winningLines = 0x1;
    PoolObject *win = SlotWinSymbols_Add(&game_);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(asserts_.count(), 1);
    // The idle tasks have done their job once the object is added. Removing them now shows that it
    // does not try to load again later.
    for (SysTask *task : filler) {
        SysTask_Remove(task);
    }
    // Frame() leaves out the V-blank list, so three symbols on the very first frame prove that the
    // transfer was finished inside SlotWinSymbols_Add or the first main task.
    EXPECT_EQ(Frame().size(), 3u);
    ObjectPool_RemoveObject(win);
}

} // namespace
