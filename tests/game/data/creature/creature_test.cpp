/*
 * Checks the creature record code against a second implementation of the format kept in the test
 * support. A test typically fills a PlainCreature, lets the support encoder turn it into stored
 * bytes, runs the game's calls on those bytes, and compares either the raw bytes or the content
 * the support decoder reads back. Records exist in two forms: a full one with a party part, and a
 * boxed one without it; many tests drive both with the same content. Tests that need species,
 * move, growth or name tables write small archives first, because the calls under test read them.
 */
#include "game/data/creature/creature.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/data/items/mail.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/move_data.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using test::Bytes;
using test::Codes;
using test::PlainCreature;

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// A personality for each shuffle s (bits 13-17 give s, or s + 24).
u32 PersonalityFor(u32 s, u32 low)
{
    // The low argument supplies the other 27 bits. s is ORed in without a mask, so it must stay
    // below 32 or it would spill into bit 18. For s = 5 the field becomes 5 << 13 = 0xA000.
    return (low & ~(31u << 13)) | (s << 13);
}

// Fills both parts with random bytes and leaves the flags at their default. Callers may pass
// random() as the personality too: that argument is drawn before the body runs, so it precedes the
// block bytes in the sequence.
PlainCreature RandomPlain(std::mt19937 &random, u32 personality)
{
    PlainCreature plain;
    plain.personality = personality;
    for (u8 &byte : plain.blocks) {
        byte = static_cast<u8>(random());
    }
    for (u8 &byte : plain.party) {
        byte = static_cast<u8>(random());
    }
    return plain;
}

bool SameBytes(const CreatureRecord &a, const CreatureRecord &b)
{
    // Compares the whole struct, so the flags, the checksum and the enciphered words all have to
    // agree. An open record and its closed twin therefore count as different.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBytes(const BoxCreatureRecord &a, const BoxCreatureRecord &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares decoded content. The stored checksum is not part of it, which is why callers that care
// about the sum check it separately.
bool SameContent(const PlainCreature &a, const PlainCreature &b)
{
    return a.personality == b.personality && a.flags == b.flags && a.blocks == b.blocks && a.party == b.party;
}

// GoogleTest builds a new fixture for each test, so the generator restarts from seed 39 and a
// failure repeats with the same data, whichever tests ran before.
struct CreatureRecordTest : testing::Test {
    test::TempDir dir;
    std::mt19937 random { 39 };
    void SetUp() override { test::ResetGameHeaps(); }
};

TEST_F(CreatureRecordTest, TheTestVectorReproduces)
{
    PlainCreature plain;
    plain.personality = 0x12345678;
    // Word i holds the number i, with 16 words to a block, so a misplaced word shows where it came
    // from. The checksum is then 0 + 1 + ... + 63 = 2016 = 0x07E0.
    for (u32 i = 0; i < 64; i++) {
        plain.Put(i / 16, 2 * (i % 16), 2, i);
    }
    EXPECT_EQ(test::PlainSum(plain), 0x07E0);
    // Bits 13-17 of 0x12345678 are 00010, so the shuffle is 2. The table is indexed by block and
    // gives its stored place: B lies third and C second.
    EXPECT_EQ(test::PlainShuffle(plain.personality), (std::array<u32, 4> { 0, 2, 1, 3 })); // ACBD
    CreatureRecord record = test::EncodeCreature(plain);
    EXPECT_EQ(record.box.checksum, 0x07E0);
    // The first four numbers are the start of stored block 0, which is A. The last four are the
    // start of stored block 1, which is C under this shuffle, so both the order and the cipher are
    // pinned down.
    const u16 stored[8] = { 0xF9A9, 0xA9FF, 0x309D, 0xA4DA, 0x75EA, 0x3CFD, 0x7589, 0x8CB8 };
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(record.box.blocks[i], stored[i]) << i;
        EXPECT_EQ(record.box.blocks[16 + i], stored[4 + i]) << i;
    }
    // The plain party part is zero here, so these words are the party stream itself. The end of
    // the test relies on that when it compares them with a cleared record.
    const u16 party[4] = { 0x0B71, 0x84EA, 0xD98A, 0xF4E0 };
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(record.party[i], party[i]) << i;
    }

    // The game's record code opens it to the plain words in stored order
    // and closes it to the same bytes.
    CreatureRecord opened = record;
    ASSERT_EQ(Creature_Decode(&opened), 1u);
    for (u32 i = 0; i < 64; i++) {
        // The string serves as a small table from stored place to block. Swapping places 1 and 2
        // is its own inverse, so it holds the same numbers as the shuffle above. Stored word 16
        // belongs to block 2 and must read 32.
        u32 block = "\0\2\1\3"[i / 16];
        EXPECT_EQ(opened.box.blocks[i], 16 * block + i % 16) << i;
    }
    for (u16 word : opened.party) {
        EXPECT_EQ(word, 0);
    }
    Creature_Encode(&opened, 1);
    EXPECT_TRUE(SameBytes(opened, record));

    // And its own party stream for that personality.
    CreatureRecord cleared;
    Creature_Clear(&cleared);
    Creature_SetPersonality(&cleared, 0x12345678);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(cleared.party[i], party[i]) << i;
    }
}

TEST_F(CreatureRecordTest, RecordsOfEveryShuffleDecodeAndEncodeByteForByte)
{
    // Going to 31 rather than 23 also covers the personalities whose field is past the 24 block
    // orders, where 24-31 must act like 0-7.
    for (u32 s = 0; s < 32; s++) {
        PlainCreature plain = RandomPlain(random, PersonalityFor(s, random()));
        const CreatureRecord record = test::EncodeCreature(plain);
        const BoxCreatureRecord boxed = test::EncodeBoxCreature(plain);

        CreatureRecord opened = record;
        ASSERT_EQ(Creature_Decode(&opened), 1u);
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_PARTY_DECODED, nullptr), 1u);
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_BLOCKS_DECODED, nullptr), 1u);
        // Decode returns 1 when this call opened the record and 0 when it was open already. Encode
        // takes that result as its second argument, so a nested decode and encode pair leaves an
        // outer caller's record open.
        EXPECT_EQ(Creature_Decode(&opened), 0u) << "already open";
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_SPECIES, nullptr), plain.Take(test::PLAIN_A, 0, 2));
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_HP, nullptr), plain.Take(test::PLAIN_PARTY, 6, 2));
        Creature_Encode(&opened, 0);
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_BLOCKS_DECODED, nullptr), 1u) << "0 keeps it open";
        Creature_Encode(&opened, 1);
        EXPECT_TRUE(SameBytes(opened, record)) << s;
        EXPECT_EQ(Creature_GetValue(&opened, CREATURE_VALUE_BLOCKS_DECODED, nullptr), 0u);

        BoxCreatureRecord box = boxed;
        ASSERT_EQ(BoxCreature_Decode(&box), 1u);
        BoxCreature_Encode(&box, 1);
        EXPECT_TRUE(SameBytes(box, boxed)) << s;

        // What the game writes, the independent decoder reads back.
        CreatureRecord made;
        Creature_Clear(&made);
        // The personality is set before the fields, so the later writes run under the final keys
        // and block order. The byte comparison at the end also requires each write to leave the
        // record closed with a current checksum.
        Creature_SetPersonality(&made, plain.personality);
        u32 species = 0x1FF;
        u32 hp = 0xBEEF;
        Creature_SetValue(&made, CREATURE_VALUE_SPECIES, &species);
        Creature_SetValue(&made, CREATURE_VALUE_HP, &hp);
        PlainCreature expected;
        expected.personality = plain.personality;
        expected.Put(test::PLAIN_A, 0, 2, species);
        expected.Put(test::PLAIN_PARTY, 6, 2, hp);
        EXPECT_TRUE(SameBytes(made, test::EncodeCreature(expected))) << s;
    }
}

// Where each stored number lies: count ids from first, the i-th at
// offset + i x offsetStep, bits from shift + i x shiftStep.
struct NumberRow {
    // Offsets and widths are in bytes, shifts and bits count within the word of that width. For id
    // 72, i is 2 in the row starting at 70: the 4-byte word at offset 16 of block B, shifted right
    // by 10, low 5 bits.
    u32 first;
    u32 count;
    u32 block;
    u32 offset;
    u32 offsetStep;
    u32 width;
    u32 shift;
    u32 shiftStep;
    u32 bits;
};

// The last row overlaps earlier ones on purpose of layout: its 30 bits are the same as the six
// 5-bit values of ids 70-75, while bits 30 and 31 of that word belong to ids 76 and 77. A write
// through it must leave those two alone.
const NumberRow kNumberRows[] = {
    { 5, 2, test::PLAIN_A, 0, 2, 2, 0, 0, 16 },      // species, held item
    { 7, 2, test::PLAIN_A, 4, 4, 4, 0, 0, 32 },      // owner id, experience
    { 9, 16, test::PLAIN_A, 12, 1, 1, 0, 0, 8 },     // friendship .. contest
    { 25, 28, test::PLAIN_A, 28, 0, 4, 0, 1, 1 },    // ribbons
    { 54, 4, test::PLAIN_B, 0, 2, 2, 0, 0, 16 },     // moves
    { 58, 8, test::PLAIN_B, 8, 1, 1, 0, 0, 8 },      // PP, PP-ups
    { 70, 6, test::PLAIN_B, 16, 0, 4, 0, 5, 5 },     // individual values
    { 76, 2, test::PLAIN_B, 16, 0, 4, 30, 1, 1 },    // egg, nicknamed
    { 78, 32, test::PLAIN_B, 20, 0, 4, 0, 1, 1 },    // ribbons
    { 110, 1, test::PLAIN_B, 24, 0, 1, 0, 0, 1 },    // event
    { 111, 1, test::PLAIN_B, 24, 0, 1, 1, 0, 2 },    // gender
    { 112, 1, test::PLAIN_B, 24, 0, 1, 3, 0, 5 },    // form
    { 122, 1, test::PLAIN_C, 23, 0, 1, 0, 0, 8 },    // origin
    { 123, 20, test::PLAIN_C, 24, 0, 4, 0, 1, 1 },   // ribbons
    { 146, 6, test::PLAIN_D, 16, 1, 1, 0, 0, 8 },    // egg and met dates
    { 152, 2, test::PLAIN_D, 22, 2, 2, 0, 0, 16 },   // egg, met location
    { 154, 2, test::PLAIN_D, 26, 1, 1, 0, 0, 8 },    // infection, ball
    { 156, 1, test::PLAIN_D, 28, 0, 1, 0, 0, 7 },    // met level
    { 157, 1, test::PLAIN_D, 28, 0, 1, 7, 0, 1 },    // owner gender
    { 158, 1, test::PLAIN_D, 29, 0, 1, 0, 0, 8 },    // encounter
    { 160, 1, test::PLAIN_PARTY, 0, 0, 4, 0, 0, 32 }, // status
    { 161, 2, test::PLAIN_PARTY, 4, 1, 1, 0, 0, 8 },  // level, capsule id
    { 163, 7, test::PLAIN_PARTY, 6, 2, 2, 0, 0, 16 }, // HP, max HP, stats
    { 175, 1, test::PLAIN_B, 16, 0, 4, 0, 0, 30 },   // individual-value word
};

u32 MaskOf(u32 bits)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so the full-width field needs its own
    // case. Five bits give 0x1F.
    return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

TEST_F(CreatureRecordTest, EveryStoredNumberOnBothForms)
{
    for (const NumberRow &row : kNumberRows) {
        for (u32 i = 0; i < row.count; i++) {
            u32 id = row.first + i;
            u32 offset = row.offset + i * row.offsetStep;
            u32 shift = row.shift + i * row.shiftStep;
            u32 mask = MaskOf(row.bits);
            bool party = row.block == test::PLAIN_PARTY;
            // New random content for each id keeps one write from hiding a mistake in the next,
            // and random neighbours make a write that strays outside its field visible.
            PlainCreature plain = RandomPlain(random, random());
            u32 stored = (plain.Take(row.block, offset, row.width) >> shift) & mask;
            CreatureRecord record = test::EncodeCreature(plain);
            BoxCreatureRecord boxed = test::EncodeBoxCreature(plain);
            EXPECT_EQ(Creature_GetValue(&record, id, nullptr), stored) << id;
            EXPECT_EQ(BoxCreature_GetValue(&boxed, id, nullptr), party ? 0 : stored) << id;

            // Writing flips every bit of the field and nothing else; a
            // value wider than the field keeps its low bits.
            u32 value = (stored ^ mask) | (row.bits < 32 ? ~mask : 0);
            PlainCreature expected = plain;
            // The expected word is built by hand: clear the field in place, then put in the
            // flipped bits. Everything else keeps its random content.
            u32 word = plain.Take(row.block, offset, row.width) & ~(mask << shift);
            expected.Put(row.block, offset, row.width, word | ((stored ^ mask) << shift));
            Creature_SetValue(&record, id, &value);
            EXPECT_TRUE(SameContent(test::DecodeCreature(record), expected)) << id;
            EXPECT_EQ(record.box.checksum, test::PlainSum(expected)) << id;
            EXPECT_EQ(Creature_GetValue(&record, id, nullptr), stored ^ mask) << id;
            BoxCreature_SetValue(&boxed, id, &value);
            PlainCreature boxedContent = test::DecodeBoxCreature(boxed);
            // The boxed form has no party part, so a write to a party id must leave its blocks as
            // they were, just as a read of one gives 0.
            EXPECT_TRUE(boxedContent.blocks == (party ? plain.blocks : expected.blocks)) << id;
            EXPECT_EQ(boxed.checksum, test::PlainSum(boxedContent)) << id;
        }
    }
}

// Species 1-40 with types (s % 18, (s + 1) % 18), species 20 genderless
// and 21 always female; moves 1-20 with s PP.
void WriteSpeciesAndMoves()
{
    std::vector<Bytes> species;
    // An entry's position in the archive is its species or move number, so entry 0 has to be
    // written too or the rest would shift down by one.
    for (u32 s = 0; s <= 40; s++) {
        test::SpeciesFields fields;
        fields.types = { static_cast<u8>(s % 18), static_cast<u8>((s + 1) % 18) };
        // 127 is a threshold for the low byte of the personality: numbers below it give a female,
        // the rest a male. The two named constants stand outside that comparison.
        fields.genderRatio = s == 20 ? SPECIES_GENDER_RATIO_NONE : s == 21 ? SPECIES_GENDER_RATIO_FEMALE : 127;
        species.push_back(test::SpeciesRecord(fields));
    }
    test::WriteGameArchive(2, species);
    std::vector<Bytes> moves;
    for (u32 m = 0; m <= 20; m++) {
        moves.push_back(test::MoveRecord({ .pp = static_cast<u8>(m) }));
    }
    test::WriteGameArchive(9, moves);
}

// Values worked out from the record and the data tables, and ids that
// hold nothing, on both forms.
TEST_F(CreatureRecordTest, WorkedOutValuesAndEmptyIds)
{
    WriteSpeciesAndMoves();
    struct Case {
        const char *name;
        u32 species;
        u32 move;
        u32 ppUps;
        bool egg;
        bool nicknamed;
        u32 id;
        u32 expected;
    };
    // With three PP-ups, 20 PP becomes 20 + 3 x 4 = 32, each raise being a fifth of the base.
    // Species 7 has types 7 and 8 from the table written above. An egg reports 494 in place of its
    // species, and species 29 and 32 hide the gender mark until they are nicknamed.
    const Case cases[] = {
        { "max PP with no PP-ups", 1, 20, 0, false, false, 66, 20 },
        { "max PP with three", 1, 20, 3, false, false, 66, 32 },
        { "max PP of a move past the table", 1, 0xFFFF, 3, false, false, 66, 0 },
        { "has species", 7, 0, 0, false, false, 172, 1 },
        { "no species", 0, 0, 0, false, false, 172, 0 },
        { "not an egg", 7, 0, 0, false, false, 173, 0 },
        { "an egg", 7, 0, 0, true, false, 173, 1 },
        { "species of a creature", 7, 0, 0, false, false, 174, 7 },
        { "species of an egg", 7, 0, 0, true, false, 174, 494 },
        { "gender shown", 30, 0, 0, false, false, 176, 1 },
        { "gender in the name", 29, 0, 0, false, false, 176, 0 },
        { "gender in the name, nicknamed", 32, 0, 0, false, true, 176, 1 },
        { "first type", 7, 0, 0, false, false, 177, 7 },
        { "second type", 7, 0, 0, false, false, 178, 8 },
        { "types of a species past the table", 0xFFFF, 0, 0, false, false, 177, 0 },
    };
    for (const Case &c : cases) {
        PlainCreature plain = RandomPlain(random, random());
        plain.Put(test::PLAIN_A, 0, 2, c.species);
        plain.Put(test::PLAIN_B, 0, 2, c.move);
        // Byte 12 of block B holds the PP-ups of the first move slot, which is the slot that id 66
        // works out.
        plain.Put(test::PLAIN_B, 12, 1, c.ppUps);
        // Bits 30 and 31 are random at this point. Clearing them first lets the case alone decide
        // whether the creature is an egg or nicknamed, while the individual values stay random.
        u32 ivWord = plain.Take(test::PLAIN_B, 16, 4) & 0x3FFFFFFF;
        plain.Put(test::PLAIN_B, 16, 4, ivWord | (c.egg ? 1u << 30 : 0) | (c.nicknamed ? 1u << 31 : 0));
        // The byte also holds the event and gender bits, which become 0 with it. Left random, the
        // form could change which data a case reads.
        plain.Put(test::PLAIN_B, 24, 1, 0); // form 0
        CreatureRecord record = test::EncodeCreature(plain);
        BoxCreatureRecord boxed = test::EncodeBoxCreature(plain);
        EXPECT_EQ(Creature_GetValue(&record, c.id, nullptr), c.expected) << c.name;
        EXPECT_EQ(BoxCreature_GetValue(&boxed, c.id, nullptr), c.expected) << c.name;
    }

    PlainCreature plain = RandomPlain(random, 0xCAFEF00D);
    plain.flags = 0x0038; // bits the record does not use stay as they are
    CreatureRecord record = test::EncodeCreature(plain);
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_PERSONALITY, nullptr), 0xCAFEF00Du);
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_CHECKSUM, nullptr), test::PlainSum(plain));
    // On a closed record whose checksum holds, these state values read 0.
    for (u32 id : { 1u, 2u, 3u }) {
        EXPECT_EQ(Creature_GetValue(&record, id, nullptr), 0u) << id;
    }
    const CreatureRecord before = record;
    for (u32 id : { 53u, 113u, 114u, 115u, 116u, 118u, 120u, 121u, 143u, 159u, 179u, 180u, 1000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(Creature_GetValue(&record, id, nullptr), 0u) << id;
        EXPECT_EQ(BoxCreature_GetValue(&record.box, id, nullptr), 0u) << id;
        u32 value = 0xFFFFFFFF;
        // These two ids are read above but not written, so the byte comparison below makes no
        // statement about writes to them.
        if (id != 120 && id != 179) {
            Creature_SetValue(&record, id, &value);
        }
    }
    // Nor do writes to worked-out values or to the record's own state.
    for (u32 id : { 1u, 2u, 3u, 4u, 66u, 172u, 173u, 174u, 176u, 177u, 178u }) {
        u32 value = 0xFFFFFFFF;
        Creature_SetValue(&record, id, &value);
    }
    // One comparison covers both loops: after all those writes, the checksum and the enciphered
    // bytes must still be exactly what they were.
    EXPECT_TRUE(SameBytes(record, before));
    EXPECT_EQ(test::DecodeCreature(record).flags, 0x0038);
}

TEST_F(CreatureRecordTest, MailAndCapsuleAreCopiedInAndOut)
{
    CreatureRecord record;
    Creature_Clear(&record);
    Creature_SetPersonality(&record, 0x0BADCAFE);
    u8 mail[CREATURE_MAIL_SIZE];
    u8 capsule[CREATURE_CAPSULE_SIZE];
    for (u32 i = 0; i < sizeof mail; i++) {
        // Mail bytes rise from 1 in steps of 3 and capsule bytes fall from 200, so a swapped or
        // shifted copy cannot match by chance. In the party part the mail starts at byte 20 and
        // the capsule at byte 76.
        mail[i] = static_cast<u8>(3 * i + 1);
    }
    for (u32 i = 0; i < sizeof capsule; i++) {
        capsule[i] = static_cast<u8>(200 - i);
    }
    Creature_SetValue(&record, CREATURE_VALUE_MAIL, mail);
    Creature_SetValue(&record, CREATURE_VALUE_CAPSULE, capsule);
    PlainCreature plain = test::DecodeCreature(record);
    EXPECT_EQ(std::memcmp(plain.party.data() + 20, mail, sizeof mail), 0);
    EXPECT_EQ(std::memcmp(plain.party.data() + 76, capsule, sizeof capsule), 0);
    u8 out[CREATURE_MAIL_SIZE] = {};
    Creature_GetValue(&record, CREATURE_VALUE_MAIL, out);
    EXPECT_EQ(std::memcmp(out, mail, sizeof mail), 0);
    Creature_GetValue(&record, CREATURE_VALUE_CAPSULE, out);
    EXPECT_EQ(std::memcmp(out, capsule, sizeof capsule), 0);
    // The marker byte shows that the boxed read leaves the caller's buffer untouched instead of
    // filling it with zeros.
    std::memset(out, 0x5A, sizeof out);
    EXPECT_EQ(BoxCreature_GetValue(&record.box, CREATURE_VALUE_MAIL, out), 0u);
    EXPECT_EQ(out[0], 0x5A) << "the boxed form has no mail";
}

// The caller owns the string and must give it back with String_Free. The codes passed in carry no
// terminator, which is what GameChars gives; GameText adds the 0xFFFF.
String *TextOf(const Codes &codes)
{
    String *s = String_New(32, kHeap);
    for (u16 code : codes) {
        String_AppendChar(s, code);
    }
    return s;
}

// Copies the characters out, so the result stays valid after the string is changed or freed.
Codes CodesOf(const String *s)
{
    const u16 *p = String_GetChars(s);
    return Codes(p, p + String_GetLength(s));
}

TEST_F(CreatureRecordTest, NamesAsCodesAndAsText)
{
    const Codes species7 = test::GameText("Sevenling");
    // The bank has entries 0 to 494, because the egg's name sits at 494. The filler name makes a
    // lookup of the wrong entry show up as "x".
    std::vector<test::Codes> names(495, test::GameText("x"));
    names[7] = species7;
    names[494] = test::GameText("Egg");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x1234) } });

    BoxCreatureRecord boxed;
    BoxCreature_Clear(&boxed);
    u32 species = 7;
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_SPECIES, &species);

    struct Case {
        u32 charsId;
        u32 textId;
        u32 block;
        u32 slots;
    };
    // The slot counts include the terminator: 11 slots hold 10 characters, 8 slots hold 7.
    for (const Case &c : { Case { 117, 119, test::PLAIN_C, 11 }, Case { 144, 145, test::PLAIN_D, 8 } }) {
        // Codes in: no further than the name's length, the rest terminators.
        Codes longName(20, 300);
        // Twenty codes are more than either name can take, so the setter must cut the input
        // itself. For the nickname, slots 0-9 keep 300 and slot 10 becomes 0xFFFF.
        longName.push_back(0xFFFF);
        BoxCreature_SetValue(&boxed, c.charsId, longName.data());
        PlainCreature plain = test::DecodeBoxCreature(boxed);
        for (u32 i = 0; i < c.slots; i++) {
            EXPECT_EQ(plain.Take(c.block, 2 * i, 2), i + 1 < c.slots ? 300u : 0xFFFFu) << c.charsId << " " << i;
        }
        // The four extra slots hold a marker, so a getter that wrote beyond the name's last slot
        // would be noticed.
        Codes out(c.slots + 4, 0x4444);
        BoxCreature_GetValue(&boxed, c.charsId, out.data());
        EXPECT_EQ(Codes(out.begin(), out.begin() + c.slots - 1), Codes(c.slots - 1, 300));
        EXPECT_EQ(out[c.slots - 1], 0xFFFF);
        EXPECT_EQ(out[c.slots], 0x4444) << "nothing past the name";

        // Text in and out.
        String *text = TextOf(test::GameChars("Abe"));
        BoxCreature_SetValue(&boxed, c.textId, text);
        String *read = String_New(32, kHeap);
        BoxCreature_GetValue(&boxed, c.textId, read);
        EXPECT_EQ(CodesOf(read), test::GameChars("Abe"));
        // The short name replaced one that filled all slots, so the terminator right after the
        // third character proves that the old codes no longer show.
        BoxCreature_GetValue(&boxed, c.charsId, out.data());
        EXPECT_EQ(Codes(out.begin(), out.begin() + 4), test::GameText("Abe"));
        String_Free(text);
        String_Free(read);
    }

    // A stored name without its terminator is given out with one.
    BoxCreature_Decode(&boxed);
    // The block's place depends on the personality, so the shuffle table is asked for it; 16 is
    // the number of words in a block. Writing directly like this works just while the record is
    // open.
    u16 *nickname = boxed.blocks + 16 * test::PlainShuffle(boxed.personality)[test::PLAIN_C];
    for (u32 i = 0; i < 11; i++) {
        nickname[i] = 301;
    }
    // Closing must also renew the checksum for the words changed by hand. Otherwise the record
    // would count as a bad egg, and the default name further down would not come out as that of
    // species 7.
    BoxCreature_Encode(&boxed, 1);
    Codes out(12, 0x4444);
    BoxCreature_GetValue(&boxed, CREATURE_VALUE_NICKNAME_CHARS, out.data());
    EXPECT_EQ(Codes(out.begin(), out.begin() + 10), Codes(10, 301));
    EXPECT_EQ(out[10], 0xFFFF);

    // A given name marks the creature nicknamed; the default name is the
    // species' (an egg's, for a bad record).
    String *given = TextOf(test::GameChars("Zed"));
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_NICKNAME_GIVEN, given);
    EXPECT_EQ(BoxCreature_GetValue(&boxed, CREATURE_VALUE_NICKNAMED, nullptr), 1u);
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    // The string still holds "Zed" when it is passed in, so the expected text also shows that the
    // getter replaces the contents and does not append to them.
    BoxCreature_GetValue(&boxed, CREATURE_VALUE_NICKNAME, given);
    EXPECT_EQ(CodesOf(given), test::GameChars("Sevenling"));
    EXPECT_EQ(BoxCreature_GetValue(&boxed, CREATURE_VALUE_NICKNAMED, nullptr), 1u) << "left to the caller";
    species = 0xFFFF;
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_SPECIES, &species);
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    BoxCreature_GetValue(&boxed, CREATURE_VALUE_NICKNAME, given);
    EXPECT_EQ(CodesOf(given), Codes {}) << "no name past the bank";
    String_Free(given);
}

TEST_F(CreatureRecordTest, AFailedSumMarksTheRecordABadEggUntilCleared)
{
    PlainCreature plain = RandomPlain(random, 0x76543210);
    // A real species and a clear egg bit are put in, so the 494 and the egg reported below can
    // come from nothing but the failed checksum.
    plain.Put(test::PLAIN_A, 0, 2, 25);
    plain.Put(test::PLAIN_B, 16, 4, 0); // not an egg
    CreatureRecord record = test::EncodeCreature(plain, true);
    BoxCreatureRecord boxed = test::EncodeBoxCreature(plain, true);
    const CreatureRecord stored = record;

    // Takes the reader as a parameter so that both forms, open or closed, go through the same five
    // expectations.
    auto expectBad = [](const char *when, auto read) {
        EXPECT_EQ(read(CREATURE_VALUE_BAD_CHECKSUM), 1u) << when;
        EXPECT_EQ(read(CREATURE_VALUE_SPECIES), 494u) << when;
        EXPECT_EQ(read(CREATURE_VALUE_SPECIES_OR_EGG), 494u) << when;
        EXPECT_EQ(read(CREATURE_VALUE_IS_EGG), 1u) << when;
        EXPECT_EQ(read(CREATURE_VALUE_HAS_SPECIES), 1u) << when;
    };
    // Capturing by reference matters: each call reads the record as it is then, after the writes
    // and the clear further down, not a copy from this point.
    auto readRecord = [&record](u32 id) { return Creature_GetValue(&record, id, nullptr); };
    auto readBoxed = [&boxed](u32 id) { return BoxCreature_GetValue(&boxed, id, nullptr); };
    expectBad("read closed", readRecord);
    expectBad("read boxed", readBoxed);
    EXPECT_TRUE(SameBytes(record, stored)) << "reading changes nothing";

    u32 decoded = Creature_Decode(&record);
    expectBad("read open", readRecord);
    Creature_Encode(&record, decoded);
    u32 item = 17;
    // A write must not compute a new, matching checksum for such a record, since that would turn
    // the damaged content into an ordinary creature.
    Creature_SetValue(&record, CREATURE_VALUE_HELD_ITEM, &item);
    BoxCreature_SetValue(&boxed, CREATURE_VALUE_HELD_ITEM, &item);
    expectBad("after a write", readRecord);
    expectBad("boxed after a write", readBoxed);
    EXPECT_EQ(Creature_CheckEntry(&record), 0u);

    Creature_Clear(&record);
    BoxCreature_Clear(&boxed);
    // The two lambdas have different types, and a braced list needs one element type, so both are
    // wrapped in std::function.
    for (auto read : { std::function<u32(u32)>(readRecord), std::function<u32(u32)>(readBoxed) }) {
        EXPECT_EQ(read(CREATURE_VALUE_BAD_CHECKSUM), 0u);
        EXPECT_EQ(read(CREATURE_VALUE_SPECIES), 0u);
        EXPECT_EQ(read(CREATURE_VALUE_HAS_SPECIES), 0u);
        EXPECT_EQ(read(CREATURE_VALUE_IS_EGG), 0u);
    }
    EXPECT_TRUE(SameBytes(record, test::EncodeCreature({}))) << "cleared is the empty record, closed";
}

TEST_F(CreatureRecordTest, RecordsFromASaveOrAPeerPassOneEntryCheck)
{
    struct Case {
        const char *name;
        u16 flags;
        bool bad;
        // The value the check must return: 1 for a usable record, 0 for a bad egg.
        u32 sound;
        u16 flagsAfter;
    };
    // The decoded bits describe a state in memory, so the check drops them from incoming records;
    // if kept, enciphered words would be taken for plain ones. Other bits stay: 0x8000 survives
    // next to a dropped bit. A bad mark also stays when the checksum matches, so a marked record
    // does not recover by passing through again.
    const Case cases[] = {
        { "sound", 0, false, 1, 0 },
        { "claims to be open", CREATURE_FLAG_PARTY_DECODED | CREATURE_FLAG_BLOCKS_DECODED, false, 1, 0 },
        { "other flag bits kept", 0x8000 | CREATURE_FLAG_BLOCKS_DECODED, false, 1, 0x8000 },
        { "failed sum", 0, true, 0, CREATURE_FLAG_BAD_CHECKSUM },
        { "failed sum, claims to be open", CREATURE_FLAG_BLOCKS_DECODED, true, 0, CREATURE_FLAG_BAD_CHECKSUM },
        { "marked bad before", CREATURE_FLAG_BAD_CHECKSUM, false, 0, CREATURE_FLAG_BAD_CHECKSUM },
    };
    for (const Case &c : cases) {
        PlainCreature plain = RandomPlain(random, random());
        // The encoder writes these flags into the record but still enciphers the content, so a
        // record can claim to be open while its bytes are closed.
        plain.flags = c.flags;
        CreatureRecord record = test::EncodeCreature(plain, c.bad);
        BoxCreatureRecord boxed = test::EncodeBoxCreature(plain, c.bad);
        EXPECT_EQ(Creature_CheckEntry(&record), c.sound) << c.name;
        EXPECT_EQ(record.box.flags, c.flagsAfter) << c.name;
        EXPECT_EQ(BoxCreature_CheckEntry(&boxed), c.sound) << c.name;
        EXPECT_EQ(boxed.flags, c.flagsAfter) << c.name;
        plain.flags = c.flagsAfter;
        EXPECT_TRUE(SameBytes(record, test::EncodeCreature(plain, c.bad))) << c.name << ": only the flags change";
        // HP lies in the party part and still reads as stored when the blocks fail their checksum.
        EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_HP, nullptr), plain.Take(test::PLAIN_PARTY, 6, 2)) << c.name;
    }
}

TEST_F(CreatureRecordTest, HostileValuesNeverIndexATable)
{
    WriteSpeciesAndMoves();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank({ test::GameText("Zero") }, 1) } });
    PlainCreature plain = RandomPlain(random, random());
    for (u32 offset = 0; offset < 128; offset++) {
        // Filling all the blocks with ones makes the species and each move 0xFFFF, far past tables
        // of 41 species, 21 moves and a single name.
        plain.blocks[offset] = 0xFF;
    }
    CreatureRecord record = test::EncodeCreature(plain);
    for (u32 id = 0; id < 200; id++) {
        // The buffer is 128 bytes, enough for the mail and capsule copies. Ids 119 and 145 expect
        // a String rather than an array, so they get null here.
        u16 out[64];
        Creature_GetValue(&record, id, id == 119 || id == 145 ? nullptr : out);
    }
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_MAX_PP_1, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_TYPE_1, nullptr), 0u);
    // Null asks the setter to work the gender out. A species without data has ratio 0, no low byte
    // is below 0, and the result is male, whose value is 0.
    Creature_SetValue(&record, CREATURE_VALUE_GENDER, nullptr);
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_GENDER, nullptr), 0u) << "no data: the zero ratio";
    Creature_SetValue(&record, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_BAD_CHECKSUM, nullptr), 0u);
}

TEST_F(CreatureRecordTest, GenderIsWorkedOutFromSpeciesAndPersonality)
{
    WriteSpeciesAndMoves();
    struct Case {
        u32 species;
        u32 personality;
        u32 gender;
    };
    // For species 7 the low byte decides around 127: 0x7E is 126 and gives a female, 0x7F is 127
    // and gives a male. Species 20 and 21 ignore the personality, shown by values that would
    // otherwise give the opposite or a gender at all.
    const Case cases[] = {
        { 7, 0x00000000, CREATURE_GENDER_FEMALE }, { 7, 0x0000007E, CREATURE_GENDER_FEMALE },
        { 7, 0x0000007F, CREATURE_GENDER_MALE }, { 20, 0x00000000, CREATURE_GENDER_NONE },
        { 21, 0xFFFFFFFF, CREATURE_GENDER_FEMALE }, { 0xFFFF, 0x00000000, CREATURE_GENDER_MALE },
    };
    for (const Case &c : cases) {
        CreatureRecord record;
        Creature_Clear(&record);
        Creature_SetValue(&record, CREATURE_VALUE_PERSONALITY, &c.personality);
        Creature_SetValue(&record, CREATURE_VALUE_SPECIES, &c.species);
        EXPECT_EQ(Creature_GetGender(&record), c.gender) << c.species << " " << c.personality;
        EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_GENDER, nullptr), 0u) << "stored apart";
        // The stored gender does not follow the species and personality by itself. It stays 0
        // until this write fills it in, so code that creates a creature has to make this call
        // after setting both.
        Creature_SetValue(&record, CREATURE_VALUE_GENDER, nullptr);
        EXPECT_EQ(Creature_GetValue(&record, CREATURE_VALUE_GENDER, nullptr), c.gender);
        EXPECT_EQ(BoxCreature_GetGender(&record.box), c.gender);
    }
}

TEST_F(CreatureRecordTest, ANewPersonalityReKeysBothParts)
{
    for (u32 s = 0; s < 24; s++) {
        PlainCreature plain = RandomPlain(random, PersonalityFor(s, random()));
        CreatureRecord record = test::EncodeCreature(plain);
        // 23 - s never equals s because 23 is odd, so every round really moves blocks as well as
        // changing the keys.
        u32 personality = PersonalityFor(23 - s, random());
        bool open = s % 2 == 1;
        if (open) {
            Creature_Decode(&record);
        }
        // Two ways of setting the personality alternate by thirds while open and closed alternate
        // by twos, so within 24 rounds each way meets each state.
        if (s % 3 == 0) {
            Creature_SetPersonality(&record, personality);
        } else {
            Creature_SetValue(&record, CREATURE_VALUE_PERSONALITY, &personality);
        }
        if (open) {
            Creature_Encode(&record, 1);
        }
        plain.personality = personality;
        EXPECT_TRUE(SameBytes(record, test::EncodeCreature(plain))) << s;

        // The plain content already carries the new personality, so this starts from shuffle 23 -
        // s and goes back to s.
        BoxCreatureRecord boxed = test::EncodeBoxCreature(plain);
        personality = PersonalityFor(s, random());
        BoxCreature_SetValue(&boxed, CREATURE_VALUE_PERSONALITY, &personality);
        plain.personality = personality;
        EXPECT_TRUE(SameBytes(boxed, test::EncodeBoxCreature(plain))) << s;
    }
}

TEST_F(CreatureRecordTest, CopiesAndConversionsComeOutClosed)
{
    EXPECT_EQ(Creature_GetStructSize(), 236u);
    EXPECT_EQ(Creature_GetRecordSize(), 236u);
    EXPECT_EQ(BoxCreature_GetStructSize(), 136u);

    // Bits 13, 16 and 17 are set in this personality, giving 25, which acts as shuffle 1.
    PlainCreature plain = RandomPlain(random, 0x00FF2000);
    const CreatureRecord closed = test::EncodeCreature(plain);
    CreatureRecord open = closed;
    Creature_Decode(&open);

    CreatureRecord copy;
    // The source is open, but the copy must be closed: its bytes are compared with the record as
    // it was before opening.
    Creature_Copy(&open, &copy);
    EXPECT_TRUE(SameBytes(copy, closed));
    BoxCreatureRecord boxed;
    Creature_StoreBoxPart(&open, &boxed);
    EXPECT_TRUE(SameBytes(boxed, test::EncodeBoxCreature(plain)));
    Creature_CopyBoxPart(&closed, &boxed);
    EXPECT_TRUE(SameBytes(boxed, test::EncodeBoxCreature(plain)));
    // The result points into the full record and is not a copy, so it is valid just as long as
    // that record is.
    EXPECT_EQ(Creature_GetBoxForm(&copy), &copy.box);

    // Into the party: no status or capsule, an empty mail, and the level
    // and statistics worked out at full HP.
    WriteSpeciesAndMoves();
    // The conversion works out the level from experience, so the growth curve has to exist before
    // it. On a flat curve no level asks for more than the one before, and the level ends at 100.
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    BoxCreatureRecord openBoxed = boxed;
    // An opened source is used on purpose, so the conversion must cope with that state and still
    // produce a closed record with unchanged blocks.
    BoxCreature_Decode(&openBoxed);
    CreatureRecord party;
    BoxCreature_ToCreature(&openBoxed, &party);
    PlainCreature converted = test::DecodeCreature(party);
    EXPECT_TRUE(converted.blocks == plain.blocks);
    EXPECT_EQ(converted.flags, 0);
    EXPECT_EQ(converted.Take(test::PLAIN_PARTY, 0, 4), 0u) << "status";
    EXPECT_EQ(converted.Take(test::PLAIN_PARTY, 4, 1), 100u) << "level: a flat curve";
    EXPECT_EQ(converted.Take(test::PLAIN_PARTY, 5, 1), 0u) << "capsule id";
    EXPECT_EQ(converted.Take(test::PLAIN_PARTY, 6, 2), converted.Take(test::PLAIN_PARTY, 8, 2)) << "full HP";
    // The species comes from random bytes, so its base statistics are not known here and the test
    // sets a lower bound instead of an exact number.
    EXPECT_GE(converted.Take(test::PLAIN_PARTY, 8, 2), 11u) << "max HP";
    Mail mail;
    Mail_Init(&mail);
    EXPECT_EQ(std::memcmp(converted.party.data() + 20, &mail, sizeof mail), 0);
    EXPECT_EQ(mail.language, 2);
    EXPECT_EQ(mail.design, 255);
    for (u32 i = 76; i < 100; i++) {
        EXPECT_EQ(converted.party[i], 0) << "capsule " << i;
    }

    // The new record comes from the given heap already cleared and closed, and the caller frees it
    // with Heap_Free.
    CreatureRecord *made = Creature_New(kHeap);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(SameBytes(*made, test::EncodeCreature({})));
    Heap_Free(made);
}

TEST_F(CreatureRecordTest, AddedAmountsStayWithinTheirFields)
{
    WriteSpeciesAndMoves();
    struct Case {
        const char *name;
        u32 id;
        u32 start;
        s32 amount;
        u32 expected;
    };
    // The limits differ by field: HP stops at the creature's maximum of 50, PP at 10 because move
    // 10 has 10 PP and no PP-ups, and the byte-sized fields at 255, where 250 + 10 would wrap to
    // 4. Going down, 4 - 10 stops at 0.
    const Case cases[] = {
        { "HP up to the maximum", CREATURE_VALUE_HP, 40, 100, 50 },
        { "HP down to 0", CREATURE_VALUE_HP, 40, -100, 0 },
        { "PP up to the slot's maximum", CREATURE_VALUE_PP_1, 3, 100, 10 },
        { "friendship up to 255", CREATURE_VALUE_FRIENDSHIP, 250, 10, 255 },
        { "effort down to 0", CREATURE_VALUE_EFFORT_HP, 4, -10, 0 },
        { "experience", CREATURE_VALUE_EXPERIENCE, 1000, 234, 1234 },
        { "level up to 255", CREATURE_VALUE_LEVEL, 250, 10, 255 },
    };
    for (const Case &c : cases) {
        CreatureRecord record;
        Creature_Clear(&record);
        u32 maxHp = 50;
        u32 move = 10;
        // The maximum HP and the move must be in place before the addition, because the limits for
        // HP and PP are taken from them.
        Creature_SetValue(&record, CREATURE_VALUE_MAX_HP, &maxHp);
        Creature_SetValue(&record, CREATURE_VALUE_MOVE_1, &move);
        Creature_SetValue(&record, c.id, &c.start);
        Creature_AddValue(&record, c.id, c.amount);
        EXPECT_EQ(Creature_GetValue(&record, c.id, nullptr), c.expected) << c.name;
    }
}

} // namespace
