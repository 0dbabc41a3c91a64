/*
 * Builds TV topics by hand, asks whether they can be shown and prints them, then checks the
 * returned number, the bank and the template slots. The fixture supplies a save, message banks and
 * a string template; Topic() lays out payload bytes and Seen() sets the species bits that some
 * topics require. Each bank text carries its entry number, so a slot reading W25 proves that entry
 * 25 was looked up. The type decides the bank: types 1 to 5 give banks 415 to 419.
 */
#include "game/field_effects/tv/tv_topic_builders.h"

#include "game/data/trainers/trainer_groups.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string_template.h"
#include "support/assert_counter.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = 11;
constexpr u32 kBankEntries = 500;

// Every bank the printers may open holds 500 entries "W<entry>" (bank 12
// only 10).
void WriteBanks()
{
    std::map<u32, std::vector<u8>> banks;
    for (u32 bank = 0; bank <= 700; bank++) {
        std::vector<test::Codes> entries;
        const u32 count = bank == 12 ? 10 : kBankEntries;
        for (u32 i = 0; i < count; i++) {
            entries.push_back(test::GameText(test::Numbered("W", i)));
        }
        banks[bank] = test::BuildMessageBank(entries, static_cast<u16>(bank * 7 + 1));
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

struct TvTopicBuildersTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    StringTemplate *words = nullptr;
    TvTopicRecord record {};
    TvShowContext topic {};

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
        WriteBanks();
        field.saveData = save;
        words = StringTemplate_New(kHeap);
        ASSERT_NE(words, nullptr);
        topic.language = 2;
        for (u32 i = 0; i <= TV_NAME_LENGTH; i++) {
            topic.name[i] = 0xFFFF;
        }
        topic.record = &record;
    }

    void TearDown() override
    {
        StringTemplate_Free(words);
        Heap_Destroy(kHeap);
    }

    void Seen(u32 species)
    {
        IndexProgress *progress = SaveData_GetIndexProgress(save);
        // One bit per species, counted from species 1: species 52 has index 51, which is byte 6,
        // bit 3. Species 0 must not be passed, as the unsigned subtraction would wrap to a huge
        // index.
        progress->seen[(species - 1) / 8] |= static_cast<u8>(1 << ((species - 1) % 8));
    }

    // Clears the record first, so a payload byte not covered by a piece is zero. Each piece is an
    // offset with its bytes, copied without a bounds check, so it has to fit in the payload. The
    // record pointer is set again because some tests set it to null.
    void Topic(u32 id, const std::vector<std::pair<u32, std::vector<u8>>> &pieces)
    {
        record = {};
        record.topicId = static_cast<u8>(id);
        for (const auto &[at, bytes] : pieces) {
            std::copy(bytes.begin(), bytes.end(), record.payload + at);
        }
        topic.topicId = static_cast<u8>(id);
        topic.record = &record;
    }

    // Parses the slot's text back into a number. Text that is no number fails the test but the
    // method still returns, so the caller's comparison runs too.
    u64 Number(u32 slot)
    {
        int ok = 0;
        const u64 value = String_ParseInt(words->slots[slot].string, &ok);
        EXPECT_NE(ok, 0) << "slot " << slot;
        return value;
    }

    ::testing::AssertionResult SlotIs(u32 slot, const std::string &text)
    {
        const test::Codes expected = test::GameChars(text);
        const String *s = words->slots[slot].string;
        const std::vector<u16> got(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
        if (got == std::vector<u16>(expected.begin(), expected.end())) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "slot " << slot << " holds";
        for (u16 c : got) {
            failure << " " << std::hex << c;
        }
        return failure;
    }
};

std::vector<u8> Le16(u32 v)
{
    return { static_cast<u8>(v), static_cast<u8>(v >> 8) };
}

TEST_F(TvTopicBuildersTest, PresentabilityFollowsPrinterAndCondition)
{
    test::AssertCounter asserts;
    Topic(5, {});
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 0u) << "no printer for event 5";
    Topic(2, {});
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 1u) << "no condition";
    topic.record = nullptr;
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 0u) << "a stored type without its data";
    // A missing printer and a missing record are refused quietly; the two assertions counted below
    // come from the type and the id outside the tables.
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(TvTopic_IsPresentable(6, &field, &topic), 0u);
    Topic(27, {});
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 0u);
    EXPECT_EQ(asserts.count(), 2) << "a type or id outside the tables";

    u16 bank = 0;
    Topic(2, { { 4, Le16(42) }, { 0, { 1 } } });
    EXPECT_EQ(TvTopic_Print(2, &field, words, &topic, &bank), 2u) << "result 1";
    EXPECT_EQ(bank, 416u);
    EXPECT_EQ(Number(1), 42u);
}

TEST_F(TvTopicBuildersTest, SizeRecordOf127Reads5Point0)
{
    // The species sits at offset 0 and the size at offset 8. The printed size is split in two,
    // with the whole part 5 in slot 2 and the digit after the point, 0, in slot 3.
    Topic(3, { { 0, Le16(25) }, { 8, { 127, 0, 0, 0 } } });
    EXPECT_EQ(TvTopic_IsPresentable(3, &field, &topic), 0u) << "species 25 not seen";
    Seen(25);
    EXPECT_EQ(TvTopic_IsPresentable(3, &field, &topic), 1u);
    u16 bank = 0;
    EXPECT_EQ(TvTopic_Print(3, &field, words, &topic, &bank), 2u);
    EXPECT_EQ(bank, 417u);
    EXPECT_EQ(Number(2), 5u);
    EXPECT_EQ(Number(3), 0u);
    EXPECT_TRUE(SlotIs(1, "W25"));
}

TEST_F(TvTopicBuildersTest, AFailedFishingNeedsNoSeenSpecies)
{
    u16 bank = 0;
    // Byte 8 stays 0, which marks the attempt as failed. The species is then 0 as well, and the
    // topic can be shown although no species has been seen.
    Topic(3, { { 6, Le16(445) } });
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 1u);
    EXPECT_EQ(TvTopic_Print(2, &field, words, &topic, &bank), 5u);
    Topic(3, { { 0, Le16(129) }, { 6, Le16(447) }, { 8, { 1 } } });
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 0u) << "hooked and not seen";
    Seen(129);
    EXPECT_EQ(TvTopic_IsPresentable(2, &field, &topic), 1u);
    EXPECT_EQ(TvTopic_Print(2, &field, words, &topic, &bank), 4u);
    EXPECT_TRUE(SlotIs(1, "W447"));
    EXPECT_TRUE(SlotIs(2, "W129"));
}

TEST_F(TvTopicBuildersTest, OneTrainerGroupIsNamedWithoutARandomPick)
{
    TrainerGroups *groups = SaveData_GetTrainerGroups(save);
    topic.record = nullptr;
    topic.topicId = 1;
    EXPECT_EQ(TvTopic_IsPresentable(4, &field, &topic), 0u) << "no group in use";
    const u16 name[8] = { 0x12B, 0x12C, 0xFFFF };
    for (u32 i = 0; i < 8; i++) {
        groups->groups[3].groupName[i] = name[i];
        groups->groups[3].founderName[i] = name[i];
    }
    ASSERT_NE(TrainerGroups_IsSlotInUse(groups, 3), 0u);
    EXPECT_EQ(TvTopic_IsPresentable(4, &field, &topic), 1u);
    // Seeding twice with 77 gives the same first number. If the print had drawn one, the next call
    // would return the second number of the sequence instead.
    RandomMT_Init(77);
    const u32 first = RandomMT_Next();
    RandomMT_Init(77);
    u16 bank = 0;
    EXPECT_EQ(TvTopic_Print(4, &field, words, &topic, &bank), 0u);
    EXPECT_EQ(bank, 418u);
    EXPECT_EQ(RandomMT_Next(), first) << "the only group is taken without a draw";
    EXPECT_EQ(String_GetLength(words->slots[0].string), 2u);
}

TEST_F(TvTopicBuildersTest, ReceivedNumbersOutsideTheirTablesAreNotPresentable)
{
    // Both species are marked as seen, so the good rows pass and a bad value elsewhere in the
    // payload is refused for its own sake.
    for (u32 species : { 25u, 52u }) {
        Seen(species);
    }
    struct Case {
        const char *name;
        u32 type;
        u32 id;
        std::vector<std::pair<u32, std::vector<u8>>> good, bad;
    };
    // Good and bad differ in one value per row. Some sit right at the limit: nature 24 passes and
    // 25 fails, and applet 500 is the first entry past a bank holding 0 to 499.
    const Case cases[] = {
        { "egg species", 2, 8, { { 0, Le16(25) } }, { { 0, Le16(600) } } },
        { "ribbon index", 3, 5, { { 22, { 3 } }, { 28, Le16(25) } }, { { 22, { 200 } }, { 28, Le16(25) } } },
        { "ribbon species", 3, 5, { { 22, { 3 } }, { 28, Le16(25) } }, { { 22, { 3 } }, { 28, Le16(0) } } },
        { "interview choice", 1, 10, { { 0, { 3 } } }, { { 0, { 40 } } } },
        { "applet", 1, 6, { { 0, Le16(7) } }, { { 0, Le16(kBankEntries) } } },
        { "creature event word", 2, 21, { { 0, Le16(52) }, { 6, { 4 } } }, { { 0, Le16(52) }, { 6, { 0xFF } } } },
        { "training nature", 1, 13, { { 2, Le16(52) }, { 30, { 24 } } }, { { 2, Le16(52) }, { 30, { 25 } } } },
    };
    for (const Case &c : cases) {
        Topic(c.id, c.good);
        EXPECT_EQ(TvTopic_IsPresentable(c.type, &field, &topic), 1u) << c.name;
        Topic(c.id, c.bad);
        EXPECT_EQ(TvTopic_IsPresentable(c.type, &field, &topic), 0u) << c.name;
    }
}

TEST_F(TvTopicBuildersTest, RandomBelowZeroGivesZero)
{
    test::AssertCounter asserts;
    Random_SetSeed(5);
    // The first number from seed 5 is noted and the seed set again; the later draw matches it only
    // if neither call before it used up a number.
    const u16 next = Random_Next();
    Random_SetSeed(5);
    EXPECT_EQ(TvTopic_RandomBelow(0), 0u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(TvTopic_RandomBelow(1), 0u);
    EXPECT_EQ(Random_Next(), next) << "neither drew a number";
    for (int i = 0; i < 200; i++) {
        ASSERT_LT(TvTopic_RandomBelow(17), 17u);
    }
}

TEST_F(TvTopicBuildersTest, FillerSpeciesSearchStopsOneOnWhenNoneIsSeen)
{
    IndexProgress *progress = SaveData_GetIndexProgress(save);
    std::fill(std::begin(progress->caught), std::end(progress->caught), 0);
    topic.record = nullptr;
    topic.topicId = 2;
    Random_SetSeed(9);
    // Works out the first draw in advance, a start from 1 to 492; the seed is then set again so
    // that the print makes the same draw. With nothing to find, the search ends one species on: a
    // start of 300 prints W301, and a start of 492 wraps to W1.
    const u32 start = Random_Next() % 492 + 1;
    Random_SetSeed(9);
    u16 bank = 0;
    TvTopic_Print(5, &field, words, &topic, &bank);
    EXPECT_EQ(bank, 419u);
    EXPECT_TRUE(SlotIs(0, test::Numbered("W", start >= 492 ? 1 : start + 1)));
}

} // namespace

namespace {

TEST_F(TvTopicBuildersTest, StoredEightCodeNamesStopAtTheirEndOrAtEight)
{
    const struct {
        std::string name;
        bool ended;
    } cases[] = { { "ABCDEFGH", false }, { "Ann", true } };
    for (const auto &c : cases) {
        const test::Codes codes = test::GameChars(c.name);
        std::vector<u8> bytes;
        for (u16 code : codes) {
            const std::vector<u8> le = Le16(code);
            bytes.insert(bytes.end(), le.begin(), le.end());
        }
        if (c.ended) {
            bytes.push_back(0xFF);
            bytes.push_back(0xFF);
            bytes.push_back('Z'); // past the end: never read
            bytes.push_back(0);
        }
        // Eight codes fill 16 bytes from offset 6 with no end code after them. The zero bytes that
        // follow would become extra characters if reading went past eight, and the slot check
        // would fail.
        Topic(19, { { 1, { 1 } }, { 6, bytes } });
        u16 bank = 0;
        EXPECT_EQ(TvTopic_Print(1, &field, words, &topic, &bank), 52u) << c.name;
        EXPECT_EQ(bank, 415u);
        EXPECT_TRUE(SlotIs(1, c.name)) << c.name;
    }
}

} // namespace
