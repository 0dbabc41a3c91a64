/*
 * Takes a battle through the life of a recording: a set-up and its inputs go into the current
 * recording, are saved to a slot over repeated step calls, then loaded, checked and turned back
 * into a set-up. The current recording is one global object without a handle, so the tests share
 * it through the BattleRecording calls and the fixture frees it. A record has a profile, a header
 * and a body, the latter two with check values of their own, and the stored body is scrambled.
 * Playback needs a load that passed first.
 */
#include "game/data/records/battle_recording.h"

#include "game/data/creature/creature.h"
#include "game/data/records/share_profile.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/data_scramble.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_guard.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/font_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Comes back unchanged as the played set-up's randomSeed, while kFlags returns with
// BATTLE_SETUP_PLAYED_BACK added.
constexpr u32 kSeed = 0x1357'9BDF;
constexpr u32 kFlags = 0x0000'0004;

using Bytes = std::vector<u8>;

// Reads low byte first, one byte at a time, so the address needs no alignment: B1 29 gives 0x29B1.
u16 Get16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

// Keeps the low 16 bits, low byte first: 321 (0x0141) is stored as 41 01.
void Put16(u8 *at, u32 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

CreatureRecord Member(u32 species, u32 form = 0, u32 level = 30)
{
    CreatureRecord creature = test::MakeCreature({ .species = species, .form = form });
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    return creature;
}

// Gives each test a started save container with its slot areas prepared and an empty link-battle
// set-up. Tests that restart the container assign new pointers to save_ and setup_, so helpers
// read the members at each call.
class BattleRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new game, never saved.
        save_ = test::StartSaveContainer();
        // Slot loads depend on this step: in a container where it was not run, Load returns
        // BATTLE_RECORDING_LOAD_FAILED.
        SaveData_InitExtraAreas(save_);
        setup_ = BattleSetup_New(kHeap, BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    }

    void TearDown() override
    {
        // The recording is global and would carry over into the next test. Several tests free it
        // themselves or end without one, hence the check.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
    }

    // A link battle of two sides of `each` creatures (species 1-12 in slot
    // order), recorded as fought.
    void Record(u32 each = 3)
    {
        // A failed ASSERT here leaves only Record, not the calling test.
        ASSERT_NE(BattleRecording_CreateEmpty(kHeap), nullptr);
        // The species count runs on across the sides: with three each, side 0 gets 1-3 and side 1
        // gets 4-6. The form follows from the species (species % 3), so a reader can check both
        // from the position alone.
        u32 species = 1;
        for (u32 side = 0; side < 2; side++) {
            Party_Init(setup_->parties[side]);
            for (u32 k = 0; k < each; k++, species++) {
                const CreatureRecord creature = Member(species, species % 3);
                Party_AddCreature(setup_->parties[side], &creature);
            }
            setup_->trainers[side].data.trainerClass = static_cast<u8>(10 + side);
            setup_->trainerInfos[side]->id = 1000 + side;
        }
        setup_->background = 6;
        setup_->terrain = 9;
        BattleRecording_SetPlayerValue(1, 0xCAFE);
        // The set-up is copied into the recording only after parties, trainers and scenery are
        // filled in.
        BattleRecording_StoreSetup(setup_, kSeed, kFlags);
        for (u32 i = 0; i < 5; i++) {
            // Side 0 holds 1-5 and side 1 holds 20-24, so input 4 of side 1 reads 24.
            BattleRecording_SetInput(0, i, static_cast<u8>(1 + i));
            BattleRecording_SetInput(1, i, static_cast<u8>(20 + i));
        }
    }

    u32 Save(u32 kind = 1, u32 number = 12, u32 slot = 0)
    {
        // step and sub carry the progress of the save between calls. They start at 0 and must be
        // the same variables throughout one save.
        u16 step = 0;
        u16 sub = 0;
        // The bound keeps a save that does not finish from hanging the test; 99 is none of the
        // result codes, so the caller's comparison then fails.
        for (int i = 0; i < 200; i++) {
            const u32 result = BattleRecording_SaveStep(save_, kind, number, slot, &step, &sub);
            if (result >= BATTLE_RECORDING_SAVE_DONE) {
                return result;
            }
        }
        return 99;
    }

    u32 Load(u32 slot, BattleSetup *setup = nullptr)
    {
        // Starts at a value that is no load result, so a call that leaves it unset shows up.
        // Without a set-up the slot is only loaded and checked.
        u32 result = 99;
        BattleRecording_LoadAndCheck(save_, kHeap, &result, setup, slot);
        return result;
    }

    // The slot's stored record, its body plain.
    Bytes ReadSlot(u32 slot)
    {
        s32 read = 0;
        auto *data = static_cast<u8 *>(SaveData_LoadBattleRecording(save_, kHeap, &read, slot));
        // The bytes are copied out before the heap buffer is freed; the buffer has to hold 16
        // bytes more than the recording itself.
        Bytes bytes(data, data + BATTLE_RECORDING_SIZE + 16);
        Heap_Free(data);
        // The body's check value lies outside the body and is stored plain, so it can serve as the
        // key that undoes the scrambling.
        BattleRecording_ScrambleBody(bytes.data() + BATTLE_RECORD_BODY, Get16(&bytes[BATTLE_RECORD_BODY_CHECK]));
        return bytes;
    }

    // Writes a record (body plain) into a slot as the game stores it;
    // refresh recomputes both check values first.
    void WriteSlot(Bytes bytes, u32 slot, bool refresh)
    {
        // The record arrives by value, so scrambling it here leaves the caller's plain copy usable
        // for further cases.
        u8 *record = bytes.data();
        // Both checks cover plain bytes, so they are computed before the scrambling. The header's
        // covers its first 88 bytes.
        if (refresh) {
            u8 *header = record + BATTLE_RECORD_HEADER;
            Put16(header + BATTLE_VIDEO_HEADER_CHECK, BattleRecording_ComputeCheck(header, 88));
            Put16(record + BATTLE_RECORD_BODY_CHECK,
                BattleRecording_ComputeCheck(record + BATTLE_RECORD_BODY, BATTLE_RECORDING_BODY_SIZE));
        }
        // The key is whatever check the record now holds. Without refresh a spoiled body still
        // unscrambles to the spoiled bytes, and it is the comparison with the old check that
        // fails.
        BattleRecording_ScrambleBody(record + BATTLE_RECORD_BODY, Get16(record + BATTLE_RECORD_BODY_CHECK));
        ASSERT_EQ(SaveData_SaveBattleRecording(save_, record, slot), SAVE_RESULT_SUCCESS);
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    BattleSetup *setup_ = nullptr;
};

TEST(BattleRecordingCheck, IsCrc16CcittFalse)
{
    struct Case {
        std::string text;
        u16 check;
    };
    // 0x29B1 is the standard check result for the nine digits. The last text is built with an
    // explicit length because a plain literal would end at its zero byte.
    const Case cases[] = {
        { "", 0xFFFF },
        { "123456789", 0x29B1 },
        { "A", 0xB915 },
        { std::string(1, '\0'), 0xE1F0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BattleRecording_ComputeCheck(c.text.data(), static_cast<u32>(c.text.size())), c.check);
    }
}

// The keystream is the scrambler's, seeded with ~check in the high half.
TEST(BattleRecordingCheck, ScramblingTwiceRestoresTheBody)
{
    Bytes body(BATTLE_RECORDING_BODY_SIZE);
    for (u32 i = 0; i < body.size(); i++) {
        body[i] = static_cast<u8>(i * 7 + 3);
    }
    const Bytes plain = body;
    BattleRecording_ScrambleBody(body.data(), 0x1234);
    EXPECT_NE(body, plain);
    // The scrambler works on 16-bit words, so the plain bytes are copied into a u16 vector, which
    // also gives them the right alignment.
    std::vector<u16> words(BATTLE_RECORDING_BODY_SIZE / 2);
    std::memcpy(words.data(), plain.data(), plain.size());
    // For check 0x1234 the complement is 0xEDCB, which gives the seed 0xEDCB1234.
    DataScramble_Encode(words.data(), BATTLE_RECORDING_BODY_SIZE, 0xEDCB'1234);
    EXPECT_EQ(std::memcmp(words.data(), body.data(), body.size()), 0) << "seed (~c << 16) | c";
    BattleRecording_ScrambleBody(body.data(), 0x1234);
    EXPECT_EQ(body, plain);
}

TEST(BattleRecordingCheck, MultiBattleModesHaveFourTrainersOfThree)
{
    for (u32 mode = 0; mode <= 40; mode++) {
        u32 trainers = 0;
        u32 each = 0;
        // Both answers add up to the twelve creatures of a header: 4 trainers of 3, or 2 of 6.
        BattleRecording_GetTrainerCount(mode, &trainers, &each);
        const bool four = mode == 14 || mode == 17 || mode == 20 || mode == 23 || mode == 26 || mode == 29 || mode == 32;
        EXPECT_EQ(trainers, four ? 4u : 2u) << mode;
        EXPECT_EQ(each, four ? 3u : 6u) << mode;
    }
}

TEST(BattleRecordingCheck, HeaderFieldsKeepToTheirRanges)
{
    u8 header[BATTLE_VIDEO_HEADER_SIZE] = {};
    struct Case {
        u32 field;
        u32 position;
        u32 offset;
        u32 width;
        u32 stored;
        u32 read;
    };
    // Field 0 takes two bytes per position from offset 0 (position 11 is at 22), field 1 one byte
    // per position from 24 (11 is at 35). Field 0 reads 0 above 493 and field 3 reads 0 above 32,
    // whereas field 2 is capped: 10,000 reads as 9,999.
    const Case cases[] = {
        { 0, 3, 6, 2, 493, 493 },
        { 0, 3, 6, 2, 494, 0 },
        { 0, 11, 22, 2, 0xFFFF, 0 },
        { 1, 11, 35, 1, 7, 7 },
        { 2, 0, 36, 2, 9'999, 9'999 },
        { 2, 0, 36, 2, 10'000, 9'999 },
        { 3, 0, 38, 1, 32, 32 },
        { 3, 0, 38, 1, 33, 0 },
        { 4, 0, 88, 2, 0x4321, 0x4321 },
        { 5, 0, 39, 1, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " stored " << c.stored);
        std::memset(header, 0, sizeof header);
        // Stored low byte first: 10,000 (0x2710) becomes 10 27. One-byte fields must not touch the
        // byte after them.
        header[c.offset] = static_cast<u8>(c.stored);
        if (c.width == 2) {
            header[c.offset + 1] = static_cast<u8>(c.stored >> 8);
        }
        EXPECT_EQ(BattleVideoHeader_GetField(header, c.field, c.position), c.read);
    }
    // Position 12 would fall on offset 24, where field 1 begins.
    EXPECT_EQ(BattleVideoHeader_GetField(header, 0, 12), 0u) << "past the twelve creatures";
    EXPECT_EQ(BattleVideoHeader_GetField(nullptr, 2, 0), 0u);
}

TEST_F(BattleRecordingTest, InputsFitAtThreeHundredAndTwentyEach)
{
    EXPECT_TRUE(BattleRecording_FitsLimits()) << "no recording";
    ASSERT_NE(BattleRecording_CreateEmpty(kHeap), nullptr);
    // The input count follows the highest index written, not the number of calls: index 319 alone
    // makes 320 inputs, the most that fit.
    BattleRecording_SetInput(3, 319, 1);
    EXPECT_TRUE(BattleRecording_FitsLimits());
    BattleRecording_SetInput(3, 320, 1);
    EXPECT_FALSE(BattleRecording_FitsLimits()) << "321 inputs";
    EXPECT_EQ(Save(), u32 { BATTLE_RECORDING_SAVE_FAILED }) << "too long to store";
    // The write is dropped without an error and the read gives 0. Player 4 reads 0 as well, since
    // players are 0 to 3.
    BattleRecording_SetInput(0, 1'024, 9);
    EXPECT_EQ(BattleRecording_GetInput(0, 1'024), 0) << "past the inputs kept";
    EXPECT_EQ(BattleRecording_GetInput(4, 0), 0);
}

// A fought battle is stored in slot 0, survives a fresh start of the
// saved game and plays back: the same set-up, the same inputs.
TEST_F(BattleRecordingTest, AStoredBattleComesBackAfterAFreshStart)
{
    Record();
    // Even the recording just made in memory is refused until a load has checked it.
    EXPECT_EQ(BattleRecording_ToBattleSetup(setup_, save_), 0u) << "not checked yet";
    EXPECT_EQ(Save(1, 12'000), u32 { BATTLE_RECORDING_SAVE_DONE });
    // A finished save must let go of both the save guard and its soft-reset bit, or the game would
    // stay blocked from resetting.
    EXPECT_FALSE(SaveGuard_IsActive());
    EXPECT_EQ(System_GetSoftResetInhibitMask() & 8, 0);
    // Freed so that what follows can come only from the saved slot.
    BattleRecording_Free();

    save_ = test::StartSaveContainer();
    setup_ = BattleSetup_New(kHeap, 0);
    EXPECT_EQ(Load(0), u32 { BATTLE_RECORDING_LOAD_VALID });
    const u8 *header = BattleRecording_GetHeader();
    for (u32 i = 0; i < 12; i++) {
        // The header keeps six positions per side and unused ones are 0. Position 7 is the second
        // creature of side 1: 7 - 2 = species 5, with form 5 % 3 = 2.
        const u32 species = i < 3 ? i + 1 : i >= 6 && i < 9 ? i - 2 : 0;
        EXPECT_EQ(BattleVideoHeader_GetField(header, 0, i), species) << i;
        EXPECT_EQ(BattleVideoHeader_GetField(header, 1, i), species % 3) << i;
    }
    // Saved as 12,000 and read back at the field's cap.
    EXPECT_EQ(BattleVideoHeader_GetField(header, 2, 0), 9'999u);
    EXPECT_EQ(BattleVideoHeader_GetField(header, 3, 0), 1u);
    EXPECT_EQ(BattleVideoHeader_GetField(header, 5, 0), 0u);
    const u8 *profile = BattleRecording_GetData() + BATTLE_RECORD_PROFILE;
    // The profile's check covers the bytes in front of it.
    EXPECT_EQ(Get16(profile + SHARE_PROFILE_CHECK), BattleRecording_ComputeCheck(profile, SHARE_PROFILE_CHECK));
    EXPECT_EQ(BattleRecording_GetInput(1, 4), 24);
    EXPECT_EQ(BattleRecording_GetInputCount(0), 5u);

    BattleSetup *played = BattleSetup_New(kHeap, 0);
    // Allowed now because Load found the slot valid. It fills a new set-up, so none of the values
    // below can be left over from recording.
    EXPECT_EQ(BattleRecording_ToBattleSetup(played, save_), 1u);
    EXPECT_EQ(played->battleType, u32 { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK });
    EXPECT_EQ(played->randomSeed, kSeed);
    EXPECT_EQ(played->specialFlags, kFlags | BATTLE_SETUP_PLAYED_BACK);
    EXPECT_EQ(played->background, 6u);
    EXPECT_EQ(played->terrain, 9u);
    EXPECT_EQ(played->trainers[1].data.trainerClass, 11);
    EXPECT_EQ(played->trainerInfos[1]->id, 1001u);
    for (u32 side = 0; side < 2; side++) {
        ASSERT_EQ(Party_GetCount(played->parties[side]), 3u);
        for (u32 k = 0; k < 3; k++) {
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(played->parties[side], k), CREATURE_VALUE_SPECIES, nullptr),
                side * 3 + k + 1);
        }
    }
    EXPECT_EQ(Party_GetCount(played->parties[2]), 0u);
    BattleSetup_Free(played);
}

TEST_F(BattleRecordingTest, LoadingTellsEmptyValidInvalidAndUnreadSlots)
{
    Record();
    ASSERT_EQ(Save(1, 1, 2), u32 { BATTLE_RECORDING_SAVE_DONE });
    Bytes broken = ReadSlot(2);
    // One changed bit with the old check kept makes slot 3 hold a record that is present but
    // invalid.
    broken[BATTLE_RECORD_BODY + 100] ^= 1;
    WriteSlot(broken, 3, false);
    struct Case {
        u32 slot;
        u32 result;
    };
    for (const Case c : { Case { 0, 0 }, Case { 2, 1 }, Case { 3, 2 } }) {
        EXPECT_EQ(Load(c.slot), c.result) << c.slot;
        // The return value says the slot could be read, and is 1 for empty and invalid slots too;
        // the verdict is in valid, whose starting 7 shows whether it was written.
        u32 valid = 7;
        EXPECT_EQ(BattleRecording_CheckStoredSlot(save_, kHeap, &valid, c.slot), 1u);
        EXPECT_EQ(valid, c.result == 1 ? 1u : 0u) << c.slot;
    }
    // Slots of a saved game whose extra areas were never written.
    BattleRecording_Free();
    // With the file gone the container starts as a new game, and this time SaveData_InitExtraAreas
    // is not called.
    std::remove("save.bin");
    save_ = test::StartSaveContainer();
    setup_ = BattleSetup_New(kHeap, 0);
    EXPECT_EQ(Load(1), u32 { BATTLE_RECORDING_LOAD_FAILED });
    EXPECT_FALSE(BattleRecording_Exists());
    // Counting starts after the load of slot 1, so the one assert belongs to slot 4, which is out
    // of range.
    test::AssertCounter asserts;
    EXPECT_EQ(Load(4), u32 { BATTLE_RECORDING_LOAD_FAILED });
    EXPECT_EQ(asserts.count(), 1);
}

// Hostile slots: each fault gives 2, fills nothing, plays no input and
// leaves the other slots as they were.
TEST_F(BattleRecordingTest, HostileRecordsAreRefused)
{
    // Full parties, so that the cases below can open a gap in one side or clear the other.
    Record(6);
    ASSERT_EQ(Save(1, 5, 0), u32 { BATTLE_RECORDING_SAVE_DONE });
    const Bytes good = ReadSlot(0);
    // Creatures lie in one run, six per side, so index 6 is the first of side 1. The offset counts
    // from the start of the record.
    auto creatureAt = [](u32 i) { return BATTLE_RECORD_BODY + BATTLE_BODY_CREATURES + i * CREATURE_RECORD_SIZE; };
    auto putCreature = [&](Bytes &r, u32 i, const CreatureRecord &c) { std::memcpy(&r[creatureAt(i)], &c, sizeof c); };
    struct Case {
        const char *name;
        bool refresh;
        std::function<void(Bytes &)> spoil;
    };
    // Rows with refresh false must fail on a check value. Rows with refresh true carry matching
    // checks, so only a look at the contents can refuse them. In "body check" the body itself is
    // intact: it is scrambled with the altered check and comes out plain, yet no longer matches
    // it.
    const Case cases[] = {
        { "header byte", false, [](Bytes &r) { r[BATTLE_RECORD_HEADER + 5] ^= 0x10; } },
        { "header check", false, [](Bytes &r) { r[BATTLE_RECORD_HEADER + BATTLE_VIDEO_HEADER_CHECK] ^= 1; } },
        { "header magic", true, [](Bytes &r) { r[BATTLE_RECORD_HEADER + BATTLE_VIDEO_HEADER_MAGIC] ^= 1; } },
        { "body byte", false, [](Bytes &r) { r[BATTLE_RECORD_BODY + 7'000] ^= 0x80; } },
        { "body check", false, [](Bytes &r) { r[BATTLE_RECORD_BODY_CHECK + 1] ^= 4; } },
        { "body magic", true, [](Bytes &r) { r[BATTLE_RECORD_BODY + BATTLE_BODY_MAGIC] = 0; } },
        { "321 inputs", true, [](Bytes &r) { Put16(&r[BATTLE_RECORD_BODY + BATTLE_BODY_INPUT_COUNTS + 2], 321); } },
        { "0xFFFF inputs", true,
            [](Bytes &r) { Put16(&r[BATTLE_RECORD_BODY + BATTLE_BODY_INPUT_COUNTS + 6], 0xFFFF); } },
        { "a gap in a party", true, [&](Bytes &r) { std::memset(&r[creatureAt(2)], 0, CREATURE_RECORD_SIZE); } },
        { "an empty side", true,
            [&](Bytes &r) { std::memset(&r[creatureAt(6)], 0, 6 * CREATURE_RECORD_SIZE); } },
        { "undecodable creature", true, [&](Bytes &r) { r[creatureAt(4) + 40] ^= 0x01; } },
        { "species 494", true, [&](Bytes &r) { putCreature(r, 1, Member(494)); } },
        { "species 0 with data", true, [&](Bytes &r) { putCreature(r, 1, Member(0)); } },
        { "trainer class 112", true,
            [](Bytes &r) { r[BATTLE_RECORD_BODY + BATTLE_BODY_TRAINERS + 52 + 1] = 112; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a new copy, so faults do not add up.
        Bytes bad = good;
        c.spoil(bad);
        WriteSlot(bad, 1, c.refresh);
        Party_Init(setup_->parties[0]);
        // A party of one creature and the seed 5 stand in the set-up beforehand; if the refused
        // load wrote any of it, the count or the seed would differ.
        const CreatureRecord marker = Member(77);
        Party_AddCreature(setup_->parties[0], &marker);
        setup_->randomSeed = 5;
        // Goes into the recording that is current before the load. Reading 0 afterwards shows that
        // a refused load does not leave the earlier inputs playable.
        BattleRecording_SetInput(0, 0, 42);
        EXPECT_EQ(Load(1, setup_), u32 { BATTLE_RECORDING_LOAD_INVALID });
        EXPECT_EQ(setup_->randomSeed, 5u) << "nothing filled";
        EXPECT_EQ(Party_GetCount(setup_->parties[0]), 1u);
        EXPECT_EQ(BattleRecording_ToBattleSetup(setup_, save_), 0u);
        EXPECT_EQ(BattleRecording_GetInput(0, 0), 0) << "nothing to play";
        // This load also makes a valid recording current again, which the next round's SetInput
        // writes to.
        EXPECT_EQ(Load(0), u32 { BATTLE_RECORDING_LOAD_VALID }) << "slot 0 untouched";
    }
}

// SetFromReceived checks as a load does; one that fails never reaches a
// battle (received videos used to go to the engine unchecked).
TEST_F(BattleRecordingTest, AReceivedVideoIsCheckedBeforeItPlays)
{
    Record();
    ASSERT_EQ(Save(1, 3, 0), u32 { BATTLE_RECORDING_SAVE_DONE });
    // The pointer leads into the current recording, so the bytes are copied before the free below.
    const u8 *sent = BattleRecording_GetData();
    Bytes record(sent, sent + BATTLE_RECORDING_SIZE);
    BattleRecording_Free();

    // Profile, header and body are passed as three separate pointers, and the set-up is filled in
    // the same call when they pass.
    EXPECT_EQ(BattleRecording_SetFromReceived(&record[BATTLE_RECORD_PROFILE], &record[BATTLE_RECORD_HEADER],
                  &record[BATTLE_RECORD_BODY], setup_, save_, kHeap),
        u32 { BATTLE_RECORDING_LOAD_VALID });
    EXPECT_EQ(setup_->randomSeed, kSeed);
    EXPECT_NE(setup_->specialFlags & BATTLE_SETUP_PLAYED_BACK, 0u);
    const u8 *body = BattleRecording_GetData() + BATTLE_RECORD_BODY;
    EXPECT_EQ(Get16(body + BATTLE_BODY_MAGIC), BATTLE_RECORDING_MAGIC) << "plain in memory";

    // One flipped bit, with the check in the header part of the record left alone. The earlier
    // success must not count for this recording, so playback is refused again.
    record[BATTLE_RECORD_BODY + 500] ^= 0x40;
    setup_->randomSeed = 5;
    EXPECT_EQ(BattleRecording_SetFromReceived(&record[BATTLE_RECORD_PROFILE], &record[BATTLE_RECORD_HEADER],
                  &record[BATTLE_RECORD_BODY], setup_, save_, kHeap),
        u32 { BATTLE_RECORDING_LOAD_INVALID });
    EXPECT_EQ(BattleRecording_ToBattleSetup(setup_, save_), 0u);
    EXPECT_EQ(setup_->randomSeed, 5u);
}

// Mark 0 leaves the header as loaded, mark 1 sets the watched flag (the
// check value changes only the first time); the slot reads back valid.
TEST_F(BattleRecordingTest, SavingIntoASlotMarksItWatchedOnlyWhenAsked)
{
    Record();
    ASSERT_EQ(Save(1, 3, 1), u32 { BATTLE_RECORDING_SAVE_DONE });
    struct Case {
        u8 mark;
        u32 watched;
        bool checkChanges;
    };
    // The rows build on each other, since each one loads what the last one saved. The third finds
    // the flag already set, so marking again leaves the check as it was.
    for (const Case c : { Case { 0, 0, false }, Case { 1, 1, true }, Case { 1, 1, false } }) {
        SCOPED_TRACE(static_cast<int>(c.mark));
        ASSERT_EQ(Load(1), u32 { BATTLE_RECORDING_LOAD_VALID });
        // A copy, because the save may alter the current header in place.
        const Bytes before(BattleRecording_GetHeader(), BattleRecording_GetHeader() + BATTLE_VIDEO_HEADER_SIZE);
        s16 step = 0;
        u16 sub = 0;
        u32 result = 0;
        // Results below 2 mean the save is still going on, so the same step and sub are passed
        // again.
        for (int i = 0; i < 100 && result < 2; i++) {
            result = BattleRecording_SaveToSlotStep(save_, 1, c.mark, &step, &sub);
        }
        EXPECT_EQ(result, u32 { BATTLE_RECORDING_SAVE_DONE });
        const u8 *after = BattleRecording_GetHeader();
        EXPECT_EQ(after[BATTLE_VIDEO_HEADER_WATCHED], c.watched);
        EXPECT_EQ(Get16(after + BATTLE_VIDEO_HEADER_CHECK) != Get16(&before[BATTLE_VIDEO_HEADER_CHECK]), c.checkChanges);
        EXPECT_EQ(Load(1), u32 { BATTLE_RECORDING_LOAD_VALID });
        EXPECT_EQ(BattleVideoHeader_GetField(BattleRecording_GetHeader(), 5, 0), c.watched);
    }
    ASSERT_EQ(Load(1), u32 { BATTLE_RECORDING_LOAD_VALID });
    // Does the marking and the whole save in one call, here from the recording loaded from slot 1
    // into slot 2.
    EXPECT_EQ(BattleRecording_MarkWatchedAndSave(save_, 2), u32 { BATTLE_RECORDING_SAVE_DONE });
    EXPECT_EQ(Load(2), u32 { BATTLE_RECORDING_LOAD_VALID }) << "copied into another slot";
}

// Without a current recording the storing operations fail with 3 after
// the failed check, and write nothing.
TEST_F(BattleRecordingTest, StoringWithoutARecordingFails)
{
    const Bytes before = test::ReadSaveFile();
    // The four calls below all report failure, but only three asserts are raised between them.
    test::AssertCounter asserts;
    s16 step = 0;
    u16 sub = 0;
    u16 step16 = 0;
    EXPECT_EQ(BattleRecording_SaveToSlotStep(save_, 0, 1, &step, &sub), u32 { BATTLE_RECORDING_SAVE_FAILED });
    EXPECT_EQ(BattleRecording_MarkWatchedAndSave(save_, 0), u32 { BATTLE_RECORDING_SAVE_FAILED });
    EXPECT_EQ(BattleRecording_StoreUploadedStep(save_, 7, &step, &sub), u32 { BATTLE_RECORDING_SAVE_FAILED });
    EXPECT_EQ(BattleRecording_SaveStep(save_, 1, 1, 0, &step16, &sub), u32 { BATTLE_RECORDING_SAVE_FAILED });
    EXPECT_EQ(asserts.count(), 3);
    // Comparing the whole file shows that no slot or other save data was touched.
    EXPECT_EQ(test::ReadSaveFile(), before);
    EXPECT_EQ(step, 0);
}

// A recording freed while its slot is being written (another script's
// command) leaves the write to finish: the slot is kept and the save guard
// and the soft-reset mask are let go.
TEST_F(BattleRecordingTest, ARecordingFreedDuringItsSlotWriteStillEndsTheWrite)
{
    Record();
    u16 step = 0;
    u16 sub = 0;
    u32 result = BATTLE_RECORDING_SAVE_CONTINUE;
    // sub leaves 0 once the slot write is under way, so the loop stops in the middle of the save
    // with the guard held.
    for (int i = 0; i < 200 && sub == 0; i++) {
        result = BattleRecording_SaveStep(save_, 1, 12, 0, &step, &sub);
    }
    ASSERT_EQ(result, u32 { BATTLE_RECORDING_SAVE_CONTINUE });
    ASSERT_TRUE(SaveGuard_IsActive());
    BattleRecording_Free();
    for (int i = 0; i < 200 && result < BATTLE_RECORDING_SAVE_DONE; i++) {
        // Goes on with the same step and sub. From here the write has to finish without the
        // current recording.
        result = BattleRecording_SaveStep(save_, 1, 12, 0, &step, &sub);
    }
    EXPECT_EQ(result, u32 { BATTLE_RECORDING_SAVE_DONE });
    EXPECT_FALSE(SaveGuard_IsActive());
    EXPECT_EQ(System_GetSoftResetInhibitMask(), 0);
    EXPECT_EQ(Load(0), u32 { BATTLE_RECORDING_LOAD_VALID });
}

// An uploaded video keeps the station's id outside the header's check.
TEST_F(BattleRecordingTest, AnUploadedVideoKeepsItsId)
{
    Record();
    ASSERT_EQ(Save(1, 3, 0), u32 { BATTLE_RECORDING_SAVE_DONE });
    ASSERT_EQ(Load(0), u32 { BATTLE_RECORDING_LOAD_VALID });
    // The encoding comes before the store steps, which then write the recording together with its
    // id.
    BattleRecording_EncodeForUpload(save_);
    s16 step = 0;
    u16 sub = 0;
    u32 result = 0;
    for (int i = 0; i < 100 && result < 2; i++) {
        result = BattleRecording_StoreUploadedStep(save_, 0x0123'4567'89AB'CDEFull, &step, &sub);
    }
    EXPECT_EQ(result, u32 { BATTLE_RECORDING_SAVE_DONE });
    // Still valid although the id was added after the header's check was made.
    ASSERT_EQ(Load(0), u32 { BATTLE_RECORDING_LOAD_VALID });
    EXPECT_EQ(BattleVideoHeader_GetVideoId(BattleRecording_GetHeader()), 0x0123'4567'89AB'CDEFull);
}

// Adds the data files that name fixing depends on: a font to tell which codes can be printed, and
// message banks for the replacement names.
class BattleRecordingNamesTest : public BattleRecordingTest {
protected:
    void SetUp() override
    {
        BattleRecordingTest::SetUp();
        // Font 0 prints codes 1-478; the default name and species names.
        const Bytes font = test::BuildPatternFont(478);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), test::BuildArchive({ font, font, font }));
        // Entry 332 is the default trainer name, so the bank needs 333 entries. The species bank
        // is indexed by species number, and its other entries differ from number 25, so a wrong
        // index would show.
        std::vector<test::Codes> names(333, test::GameText("X"));
        names[332] = test::GameText("Player");
        std::vector<test::Codes> species(30, test::GameText("Kind"));
        species[25] = test::GameText("Sparky");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 10, test::BuildMessageBank(names, 0x1111) }, { 412, test::BuildMessageBank(species, 0x2222) } });
        // The archives must be written before this, as the font is loaded from them.
        Font_InitManager();
        Font_Load(0, kHeap);
    }

    void TearDown() override
    {
        // Undone in reverse order: the font goes before the base fixture's clean-up.
        Font_Unload(0);
        BattleRecordingTest::TearDown();
    }

    void SetName(u32 trainer, const std::vector<u16> &codes)
    {
        // Shorter names are padded with the end code. A name of eight codes fills the array and
        // has no end at all.
        for (u32 i = 0; i < 8; i++) {
            setup_->trainers[trainer].name[i] = i < codes.size() ? codes[i] : u16 { CHAR_END };
        }
    }

    std::vector<u16> Name(u32 trainer)
    {
        std::vector<u16> codes;
        // Stops at the end code or after the eight codes of the array, so a name without an end is
        // read safely.
        for (u16 c : setup_->trainers[trainer].name) {
            if (c == CHAR_END) {
                break;
            }
            codes.push_back(c);
        }
        return codes;
    }

    void Mode(u32 mode)
    {
        // FixNames takes the battle mode from the current recording's header, so one has to exist
        // before the byte is set.
        if (!BattleRecording_Exists()) {
            BattleRecording_CreateEmpty(kHeap);
        }
        BattleRecording_GetData()[BATTLE_RECORD_HEADER + BATTLE_VIDEO_HEADER_MODE] = static_cast<u8>(mode);
    }
};

TEST_F(BattleRecordingNamesTest, UnendedOrUnprintableTrainerNamesGetTheDefault)
{
    const test::Codes player = test::GameChars("Player");
    const test::Codes kept = test::GameChars("Ann");
    struct Case {
        const char *name;
        std::vector<u16> codes;
        std::vector<u16> fixed;
    };
    // Code 0x0400 is 1,024, beyond the font's last code 478. An empty name counts as printable and
    // is not replaced.
    const Case cases[] = {
        { "printable", kept, kept },
        { "eight codes, no end", test::GameChars("Annabell"), player },
        { "a glyph font 0 lacks", { kept[0], 0x0400, kept[1] }, player },
        { "empty", {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mode(1);
        SetName(0, c.codes);
        // Trainer 1 keeps a good name in each case, which shows that names are judged one by one.
        SetName(1, kept);
        BattleRecording_FixNames(setup_, kHeap);
        EXPECT_EQ(Name(0), c.fixed);
        EXPECT_EQ(Name(1), kept);
    }
}

TEST_F(BattleRecordingNamesTest, MultiBattleModesFixFourTrainers)
{
    const test::Codes bad = { 0x0401, CHAR_END };
    // Runs from one below the first four-trainer mode to one above the last.
    for (u32 mode = 13; mode <= 33; mode++) {
        SCOPED_TRACE(mode);
        Mode(mode);
        for (u32 t = 0; t < 4; t++) {
            SetName(t, bad);
        }
        BattleRecording_FixNames(setup_, kHeap);
        // True for 14, 17 and so on up to 32: 17 - 14 = 3 divides by 3, 16 - 14 = 2 does not. In
        // the other modes trainer 3's bad name is left as it is.
        const bool four = mode >= 14 && mode <= 32 && (mode - 14) % 3 == 0;
        EXPECT_EQ(Name(1), test::GameChars("Player"));
        EXPECT_EQ(Name(3), four ? test::GameChars("Player") : std::vector<u16> { 0x0401 });
    }
}

TEST_F(BattleRecordingNamesTest, UnprintableNicknamesBecomeTheSpeciesNameUpToTheFirstEmptySlot)
{
    Mode(0);
    Party *party = setup_->parties[0];
    Party_Init(party);
    test::Codes odd(11, 0x0402);
    odd[10] = 0x0403; // no end among the eleven codes either
    for (u32 k = 0; k < 3; k++) {
        CreatureRecord creature = Member(25);
        // Passes eleven codes, the full length of a nickname, so the buffer must hold that many.
        Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, odd.data());
        Party_AddCreature(party, &creature);
    }
    test::Codes fine = test::GameText("Zap");
    fine.resize(11, CHAR_END);
    Creature_SetValue(Party_GetCreature(party, 2), CREATURE_VALUE_NICKNAME_CHARS, fine.data());
    // Slot 1 empties: the scan stops there, slot 2 is never read.
    Creature_Clear(Party_GetCreature(party, 1));
    // Taken before the names are fixed, to compare the whole record and not just its nickname.
    const CreatureRecord third = *Party_GetCreature(party, 2);
    BattleRecording_FixNames(setup_, kHeap);
    u16 codes[11];
    Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_NICKNAME_CHARS, codes);
    const test::Codes sparky = test::GameText("Sparky");
    EXPECT_TRUE(std::equal(sparky.begin(), sparky.end(), codes));
    EXPECT_EQ(std::memcmp(Party_GetCreature(party, 2), &third, sizeof third), 0);
}

} // namespace
