// The downloaded opponents read from a 2,876-byte downloads record: the
// presence flag, each field by meaning, the default name of an unnamed
// trainer, and records of random bytes that must stay within the block.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_downloads.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Swallows the script log, so that lines written while a test runs do not reach the test output.
void Quiet(const char *) {}

// Holds the record as raw bytes and lets the code under test view them as FacilityDownloads. Tests
// therefore place fields by byte offset, which pins the stored layout and not just the accessors'
// agreement with each other.
class FacilityDownloadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // Bank 22 holds the two default trainer names, entry 0 for gender 0 and entry 1 for gender
        // 1. It has to be written before a test reads an unnamed trainer.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 22, test::BuildMessageBank({ test::GameText("DEFM"), test::GameText("DEFF") }, 0x1212) } });
        GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
    }

    // The sink is set globally, so it is put back to null for the tests that follow.
    void TearDown() override { GameLog_SetSink(GAME_LOG_SCRIPT, nullptr); }

    const FacilityDownloads *Downloads() const { return reinterpret_cast<const FacilityDownloads *>(bytes_.data()); }

    // Opponents start at byte 260 and take 228 bytes each: opponent 3 begins at 260 + 684 = 944,
    // and the last one, 6, ends before 1,856. There is no range check, so n has to stay below 7.
    u8 *Opponent(u32 n) { return bytes_.data() + 260 + 228 * n; }

    static void Put16(u8 *at, u16 value)
    {
        // Low byte first, one byte at a time, so neither the alignment of the address nor the byte
        // order of the host matters.
        at[0] = static_cast<u8>(value);
        at[1] = static_cast<u8>(value >> 8);
    }

    test::TempDir dir_;
    std::vector<u8> bytes_ = std::vector<u8>(FACILITY_DOWNLOADS_SIZE, 0);
};

TEST_F(FacilityDownloadsTest, OpponentsAreReadFieldByMeaning)
{
    FacilityOpponent block;
    EXPECT_FALSE(FacilityDownloads_HasData(Downloads()));
    EXPECT_FALSE(FacilityDownloads_GetOpponent(Downloads(), &block, 0, 0));
    // Byte 254 is the presence flag; while it is 0 the opponents are refused, as the two lines
    // above show.
    bytes_[254] = 1;
    ASSERT_TRUE(FacilityDownloads_HasData(Downloads()));
    u8 *record = Opponent(3);
    // The species takes the low 11 bits and the form the bits above: 25 with form 2 is 25 + 4,096
    // = 4,121.
    Put16(record, 25 | 2 << 11);
    Put16(record + 2, 44);
    // Creatures are 56 bytes apart, at 0, 56 and 112, which puts the trainer's name at 3 x 56 =
    // 168.
    Put16(record + 56, 26);
    Put16(record + 112, 0); // no species: cleared
    record[112 + 2] = 9;
    const test::Codes name = test::GameText("ABCDEFGHIJ");
    // Ten letters are made but eight are stored, so the name field is full and has no end code
    // inside it.
    for (u32 i = 0; i < 8; ++i) {
        Put16(record + 168 + 2 * i, name[i]);
    }
    record[201] = 61;
    Put16(record + 202, 0xFFFF);
    Put16(record + 204, 7);
    // The three messages lie 8 bytes apart, at 202, 210 and 218, each beginning with its kind and
    // followed by its values.
    Put16(record + 210, 3);
    Put16(record + 218, 0x0102);
    ASSERT_TRUE(FacilityDownloads_GetOpponent(Downloads(), &block, 3, 0));
    EXPECT_EQ(block.trainer.trainerId, FACILITY_DOWNLOADED_TRAINER_ID);
    EXPECT_EQ(block.trainer.trainerClass, 61u);
    EXPECT_EQ(block.trainer.name[7], name[7]) << "eight characters, no terminator";
    EXPECT_EQ(block.trainer.intro.kind, 0xFFFFu);
    EXPECT_EQ(block.trainer.intro.values[0], 7u);
    EXPECT_EQ(block.trainer.win.kind, 3u);
    EXPECT_EQ(block.trainer.lose.kind, 0x0102u);
    EXPECT_EQ(block.creatures[0].speciesForm, 25u | 2u << 11);
    EXPECT_EQ(block.creatures[0].item, 44u);
    EXPECT_EQ(block.creatures[1].speciesForm, 26u);
    EXPECT_EQ(block.creatures[2].item, 0u) << "a creature of no species is cleared";
    // A record carries three creatures while the block has room for a fourth, which must come out
    // empty.
    EXPECT_EQ(block.creatures[3].speciesForm, 0u);
    EXPECT_FALSE(FacilityDownloads_GetOpponent(Downloads(), &block, 7, 0));
    EXPECT_FALSE(FacilityDownloads_GetOpponent(nullptr, &block, 0, 0));
}

TEST_F(FacilityDownloadsTest, AnUnnamedTrainerTakesTheDefaultNameOfItsGender)
{
    bytes_[254] = 1;
    for (u32 gender : { 0u, 1u }) {
        u8 *record = Opponent(gender);
        // An end code in the first place makes the name empty, which is what calls for the
        // default.
        Put16(record + 168, 0xFFFF);
        // The gender is bit 1 of byte 200, so the two cases store 0 and 2.
        record[200] = static_cast<u8>(gender << 1);
        FacilityOpponent block;
        ASSERT_TRUE(FacilityDownloads_GetOpponent(Downloads(), &block, static_cast<u8>(gender), 0));
        const test::Codes expected = test::GameText(gender == 0 ? "DEFM" : "DEFF");
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(block.trainer.name[i], expected[i]) << gender;
        }
        EXPECT_EQ(block.trainer.name[4], 0xFFFFu);
    }
}

TEST_F(FacilityDownloadsTest, RandomBytesGiveDefinedOpponents)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(2027);
    for (int round = 0; round < 200; ++round) {
        for (u8 &b : bytes_) {
            b = static_cast<u8>(random());
        }
        // Random data would leave the flag at 0 about once in 256 rounds, and that round would be
        // refused as a whole.
        bytes_[254] = 1;
        const std::vector<u8> before = bytes_;
        for (u8 n = 0; n < 9; ++n) {
            FacilityOpponent block;
            const bool got = FacilityDownloads_GetOpponent(Downloads(), &block, n, 0);
            EXPECT_EQ(got, n < 7);
            // These checks also run for n of 7 and 8, so a refused call too must leave the block
            // in a defined state.
            for (const FacilityCreature &c : block.creatures) {
                // Eleven random bits reach 2,047; a species above 493 must not come through.
                const u32 species = c.speciesForm & 0x7FF;
                EXPECT_TRUE(species == 0 || species <= 493) << species;
                if (species != 0) {
                    EXPECT_EQ(c.nickname[10], 0xFFFFu);
                }
            }
            EXPECT_EQ(block.creatures[3].speciesForm, 0u);
        }
        EXPECT_EQ(bytes_, before) << "the save is only read";
    }
}

} // namespace

namespace {

// Rooms are marked for one date: bit (rank - 1) x 200 + room - 1 of bytes
// 4-253, the date at 0; another date clears them; places outside ranks
// 1-10 and rooms 1-200 are never marked and write nothing.
TEST(FacilityDownloadsRooms, MarksHoldForTheirDateAndPlacesOutsideAreRefused)
{
    std::vector<u8> bytes(FACILITY_DOWNLOADS_SIZE, 0);
    auto *downloads = reinterpret_cast<FacilityDownloads *>(bytes.data());
    // Stored low byte first, this date puts 0x02 in byte 0 and 0x07 in byte 3.
    constexpr u32 kDay = 0x07EB'0102;
    FacilityDownloads_MarkRoom(downloads, 3, 12, kDay);
    FacilityDownloads_MarkRoom(downloads, 10, 200, kDay);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[3], 0x07);
    // Rank 3, room 12 is bit 2 x 200 + 11 = 411, which is bit 3 of byte 4 + 51 = 55.
    EXPECT_EQ(bytes[4 + (2 * 200 + 11) / 8], 1 << ((2 * 200 + 11) % 8));
    EXPECT_EQ(bytes[253], 0x80); // the last room of the last rank
    const std::vector<u8> marked = bytes;
    for (const auto &[rank, room] : { std::pair { 0u, 1u }, { 11u, 1u }, { 1u, 0u }, { 1u, 201u } }) {
        // The call uses another date on purpose: if the date were taken over before the place is
        // checked, the existing marks would be cleared and the comparison below would fail.
        FacilityDownloads_MarkRoom(downloads, rank, room, kDay + 1);
        EXPECT_FALSE(FacilityDownloads_IsRoomMarked(downloads, rank, room, kDay)) << rank << " " << room;
    }
    EXPECT_EQ(bytes, marked);
    const struct {
        u32 rank, room;
        bool marked;
    } cases[] = { { 3, 12, true }, { 10, 200, true }, { 3, 11, false }, { 4, 12, false }, { 2, 12, false } };
    // The unmarked places are the neighbouring room and the same room one rank up and down, which
    // catches an index that is off by one.
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityDownloads_IsRoomMarked(downloads, c.rank, c.room, kDay), c.marked) << c.rank << " " << c.room;
    }
    // A new day: nothing marked any more, even asked with the old date.
    EXPECT_FALSE(FacilityDownloads_IsRoomMarked(downloads, 3, 12, kDay + 1));
    // Asking is not a pure read: the query with the new date has already cleared the marks, so
    // going back to the old date finds nothing.
    EXPECT_FALSE(FacilityDownloads_IsRoomMarked(downloads, 3, 12, kDay));
    EXPECT_TRUE(std::all_of(bytes.begin() + 4, bytes.begin() + 254, [](u8 b) { return b == 0; }));
}

TEST(FacilityDownloadsRooms, StoredBlocksKeepTheirRankAndRoom)
{
    std::vector<u8> bytes(FACILITY_DOWNLOADS_SIZE, 0);
    auto *downloads = reinterpret_cast<FacilityDownloads *>(bytes.data());
    std::vector<u8> opponents(FACILITY_DOWNLOADED_OPPONENTS_SIZE, 0x5A);
    std::vector<u8> leaders(FACILITY_DOWNLOADED_LEADERS_SIZE, 0xC3);
    // Starting from 9 shows that a record without opponents writes zeros instead of leaving the
    // output alone.
    u8 where[2] = { 9, 9 };
    FacilityDownloads_GetOpponentsRoom(downloads, where);
    EXPECT_EQ(where[0], 0);
    EXPECT_EQ(where[1], 0);
    FacilityDownloads_StoreOpponents(downloads, opponents.data(), 11, 4); // no rank 11
    FacilityDownloads_StoreLeaders(downloads, leaders.data(), 2, 0);      // no room 0
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](u8 b) { return b == 0; }));
    FacilityDownloads_StoreOpponents(downloads, opponents.data(), 7, 150);
    FacilityDownloads_StoreLeaders(downloads, leaders.data(), 2, 5);
    EXPECT_TRUE(FacilityDownloads_HasData(downloads));
    FacilityDownloads_GetOpponentsRoom(downloads, where);
    EXPECT_EQ(where[0], 7);
    EXPECT_EQ(where[1], 150);
    // The opponents keep their room at 258 and rank at 259, while the leaders keep rank at 256 and
    // room at 257. The order differs between the two, so they cannot share one copy routine.
    EXPECT_EQ(bytes[259], 7);
    EXPECT_EQ(bytes[258], 150);
    EXPECT_EQ(bytes[255], 1);
    EXPECT_EQ(bytes[256], 2);
    EXPECT_EQ(bytes[257], 5);
    EXPECT_TRUE(std::equal(opponents.begin(), opponents.end(), bytes.begin() + 260));
    // The leaders' block follows directly behind the opponents' block, and both are copied
    // unchanged.
    EXPECT_TRUE(std::equal(leaders.begin(), leaders.end(), bytes.begin() + 260 + FACILITY_DOWNLOADED_OPPONENTS_SIZE));
}

} // namespace
