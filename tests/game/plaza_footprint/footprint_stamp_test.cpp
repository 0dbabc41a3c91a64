// The stamp record as it travels, the trainer colours, the creature-kind
// table with its two exceptions, the picture's source and its 2-bit texture.
#include "game/plaza_footprint/footprint_stamp.h"

#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the stamp functions that need no screen: the record's byte form, the colour table, the
// footprint and size tables, the picture conversion and the stamps built from a party. A record is
// written to bytes and read back, and other sizes are refused. Kind, form and a flag decide
// whether a creature has its own footprint, and the picture source falls back to a plain mark when
// it has none. Output buffers are often filled with junk beforehand, so that a byte left unwritten
// shows up.
TEST(FootprintStampRecord, TwelveLittleEndianBytesBothWays)
{
    const FootprintStampRecord record = { 0x7FFF, 0x01ED, 0x89ABCDEF, 3, 200, 159, 0 };
    u8 bytes[FOOTPRINT_RECORD_SIZE];
    FootprintStampRecord_Write(&record, bytes);
    // Colour takes bytes 0 and 1, kind 2 and 3, personality 4 to 7, then form, x, y and a last
    // byte. The low byte comes first, so kind 0x01ED is stored as ED 01.
    const u8 expected[] = { 0xFF, 0x7F, 0xED, 0x01, 0xEF, 0xCD, 0xAB, 0x89, 3, 200, 159, 0 };
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    FootprintStampRecord back {};
    ASSERT_EQ(FootprintStampRecord_Read(bytes, sizeof bytes, &back), 1u);
    EXPECT_EQ(back.colour, record.colour);
    EXPECT_EQ(back.kind, record.kind);
    EXPECT_EQ(back.personality, record.personality);
    EXPECT_EQ(back.form, 3);
    EXPECT_EQ(back.x, 200);
    EXPECT_EQ(back.y, 159);
}

TEST(FootprintStampRecord, OnlyTwelveBytesAreARecord)
{
    u8 bytes[32];
    std::memset(bytes, 0xAB, sizeof bytes);
    // The size must match exactly: 32 bytes hold more than enough data and are refused too.
    for (const u32 size : { 0u, 1u, 11u, 13u, 32u }) {
        // Nonzero values go in, so the zeros checked below prove that a refused read clears the
        // record.
        FootprintStampRecord out = { 1, 2, 3, 4, 5, 6, 7 };
        EXPECT_EQ(FootprintStampRecord_Read(bytes, size, &out), 0u) << size;
        EXPECT_EQ(out.kind, 0) << size;
        EXPECT_EQ(out.colour, 0) << size;
    }
    FootprintStampRecord out {};
    EXPECT_EQ(FootprintStampRecord_Read(nullptr, FOOTPRINT_RECORD_SIZE, &out), 0u);
}

TEST(FootprintStampColour, RowIsTrainerIdModNineColumnIsTheBoard)
{
    struct Case {
        u32 board;
        u32 trainerId;
        u16 colour;
    };
    // Ids 0 and 9 share row 0, and 13 falls in row 4. The largest id gives row 3, which holds only
    // if the remainder is taken unsigned. Board 7 still yields a colour, from row 6.
    for (const Case &c : { Case { 0, 0, 0x4210 }, Case { 0, 9, 0x4210 }, Case { 1, 0, 0x6F7B }, Case { 1, 9, 0x6F7B },
             Case { 0, 1, 0x001A }, Case { 1, 8, 0x5651 }, Case { 0, 0xFFFFFFFFu, 0x61A0 }, Case { 1, 13, 0x07DE },
             Case { 7, 6, 0x000C } }) {
        EXPECT_EQ(FootprintBoard_GetStampColor(c.board, c.trainerId), c.colour) << c.board << " " << c.trainerId;
    }
}

TEST(FootprintKinds, TheListsCountAndTheExceptionsHold)
{
    u32 none = 0;
    u32 byClass[3] = {};
    // The flag is 1 for the whole loop, so kind 493 counts as having a footprint here. The four
    // totals, 108 + 74 + 32 + 279, add up to 493, one for each kind visited.
    for (u32 kind = 1; kind <= FOOTPRINT_KIND_LAST; kind++) {
        const u32 picture = FootprintBoard_HasFootprint(kind, 0, 1);
        const u32 sizeClass = FootprintBoard_GetSizeClass(kind, 0);
        ASSERT_LE(sizeClass, 2u);
        if (picture == 0) {
            none++;
            // Within this loop a kind without a footprint is always class 2. That is no general
            // rule: kinds 0 and 493 below have no picture with flag 0, yet are class 0.
            EXPECT_EQ(sizeClass, 2u) << kind;
        } else {
            byClass[sizeClass]++;
        }
    }
    EXPECT_EQ(none, 108u);
    EXPECT_EQ(byClass[0], 74u);
    EXPECT_EQ(byClass[2], 32u);
    EXPECT_EQ(byClass[1], 279u);

    struct Case {
        u32 kind;
        u32 form;
        u32 flag;
        u32 picture;
        u32 sizeClass;
    };
    // Kind 487 has a footprint only in form 0, whatever the flag. Kind 493 depends on the flag and
    // not on the form. Kinds past the end, 494 and 65535, get no picture and class 2.
    for (const Case &c : { Case { 0, 0, 0, 0, 0 }, Case { 132, 0, 0, 0, 2 }, Case { 487, 0, 0, 1, 2 },
             Case { 487, 1, 0, 0, 2 }, Case { 487, 255, 1, 0, 2 }, Case { 493, 0, 0, 0, 0 }, Case { 493, 0, 1, 1, 0 },
             Case { 493, 5, 1, 1, 0 }, Case { 25, 0, 0, 1, 1 }, Case { 7, 0, 0, 1, 0 }, Case { 3, 0, 0, 1, 2 },
             Case { 494, 0, 1, 0, 2 }, Case { 65535, 0, 1, 0, 2 } }) {
        EXPECT_EQ(FootprintBoard_HasFootprint(c.kind, c.form, c.flag), c.picture) << c.kind << "/" << c.form;
        EXPECT_EQ(FootprintBoard_GetSizeClass(c.kind, c.form), c.sizeClass) << c.kind << "/" << c.form;
    }
}

TEST(FootprintPicture, SourceIsTheKindsOwnOrThePlainMark)
{
    const FootprintPictureSource own = FootprintBoard_GetPictureSource(25, 0, 0);
    EXPECT_EQ(own.archive, 70u);
    // The member is the kind plus 3: 25 gives 28 here, and 493 gives 496 at the end of this test.
    EXPECT_EQ(own.member, 28u);
    EXPECT_EQ(own.order[0], 4);
    EXPECT_EQ(own.order[1], 5);
    EXPECT_EQ(own.order[2], 0);
    EXPECT_EQ(own.order[3], 1);
    // Three ways to the plain mark: a kind without a footprint, a form without one, and a kind
    // whose flag is not set.
    for (const auto &[kind, form, flag] : { std::tuple { 132u, 0u, 1u }, { 487u, 1u, 1u }, { 493u, 0u, 0u } }) {
        const FootprintPictureSource plain = FootprintBoard_GetPictureSource(kind, form, flag);
        EXPECT_EQ(plain.archive, 187u) << kind;
        EXPECT_EQ(plain.member, 16u) << kind;
        EXPECT_EQ(plain.order[0], 0);
        EXPECT_EQ(plain.order[3], 3);
    }
    EXPECT_EQ(FootprintBoard_GetPictureSource(493, 0, 1).member, 496u);
}

TEST(FootprintPicture, CharactersBecomeTheQuadrantsOfThe2BitTexture)
{
    // A character is 8 x 8 pixels at four bits each, so a row is 4 bytes and the low half of a
    // byte is the left pixel. Byte 7 * 4 + 3 with 0x20 is therefore pixel (7, 7) with value 2.
    u8 characters[4][32] = {};
    // Top-left: pixel (0, 0) and (7, 7); top-right: pixel (1, 0) in row 3;
    // bottom-left: a whole row 5; bottom-right: pixel (6, 7) of value 15.
    characters[0][0] = 0x05;
    characters[0][7 * 4 + 3] = 0x20;
    characters[1][3 * 4 + 0] = 0x30;
    std::memset(&characters[2][5 * 4], 0x11, 4);
    characters[3][7 * 4 + 3] = 0x0F;
    const u8 *quadrants[4] = { characters[0], characters[1], characters[2], characters[3] };
    u8 texture[FOOTPRINT_TEXTURE_BYTES];
    // Bytes left at 0xEE would read as texels 2 and 3, which the upper limit of 1 below catches.
    std::memset(texture, 0xEE, sizeof texture);
    FootprintBoard_CharactersToTexture(quadrants, texture);
    // A texture row is one little-endian 32-bit word with two bits per texel, leftmost lowest:
    // texel 9 sits in bits 18 and 19. The top byte is cast before its shift, because a promoted
    // int could overflow there.
    const auto texel = [&](u32 x, u32 y) {
        const u32 word = texture[y * 4] | texture[y * 4 + 1] << 8 | texture[y * 4 + 2] << 16
            | static_cast<u32>(texture[y * 4 + 3]) << 24;
        return (word >> (2 * x)) & 3;
    };
    u32 set = 0;
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            set += texel(x, y) != 0 ? 1 : 0;
            // Any nonzero pixel becomes 1: the inputs 5, 2, 3, 1 and 15 all lose their value.
            EXPECT_LE(texel(x, y), 1u);
        }
    }
    // Three single pixels, a row of eight and one more pixel make 12. The right-hand characters
    // move 8 texels across and the bottom ones 8 down, so row 5 at the bottom left is read at y
    // 13.
    EXPECT_EQ(set, 12u);
    EXPECT_EQ(texel(0, 0), 1u);
    EXPECT_EQ(texel(7, 7), 1u);
    EXPECT_EQ(texel(9, 3), 1u);
    for (u32 x = 0; x < 8; x++) {
        EXPECT_EQ(texel(x, 13), 1u) << x;
    }
    EXPECT_EQ(texel(14, 15), 1u);

    u8 sprite[128];
    // The sprite form keeps the four-bit values and sets the characters one after another, 32
    // bytes each; row 3 of the second starts at 32 + 12.
    FootprintBoard_CharactersToSprite(quadrants, sprite);
    EXPECT_EQ(sprite[0], 0x05);
    EXPECT_EQ(sprite[32 + 12], 0x30);
    EXPECT_EQ(sprite[96 + 31], 0x0F);
}

TEST(FootprintPicture, AMissingArchiveLoadsNothing)
{
    test::ResetGameHeaps();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 118, 0x8000), 0);
    u8 characters[128];
    std::memset(characters, 0xEE, sizeof characters);
    EXPECT_EQ(FootprintBoard_LoadPicture(25, 0, 0, nullptr, nullptr, 118, characters), 0u);
    // A failed load still clears the buffer, so the caller is left with a blank picture.
    EXPECT_EQ(characters[0], 0);
    Heap_Destroy(118);
}

TEST(FootprintPartyStamps, TwoCreaturesAnEggFirstAndTrainerIds)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    test::PlainCreature egg;
    egg.personality = 77;
    egg.Put(test::PLAIN_A, 0, 2, 25);
    // Bit 30 of this word marks the egg. The record must then carry the egg kind and not the
    // creature's own kind, 25.
    egg.Put(test::PLAIN_B, 16, 4, 1u << 30);
    test::PlainCreature second;
    second.personality = 14; // nature 14
    second.Put(test::PLAIN_A, 0, 2, 132);
    // This is the trainer id: 9 mod 9 is 0, so the expected colour comes from row 0.
    second.Put(test::PLAIN_A, 4, 4, 9);
    const CreatureRecord eggRecord = test::EncodeCreature(egg);
    const CreatureRecord secondRecord = test::EncodeCreature(second);
    ASSERT_EQ(Party_AddCreature(party, &eggRecord), 1u);
    ASSERT_EQ(Party_AddCreature(party, &secondRecord), 1u);

    FootprintStampRecord records[FOOTPRINT_PARTY_STAMPS];
    // The builder has to zero the slots beyond the party itself, or this filling would remain in
    // them.
    std::memset(records, 0xAB, sizeof records);
    FootprintBoard_BuildPartyStamps(1, save, records);
    EXPECT_EQ(records[0].kind, FOOTPRINT_KIND_EGG);
    EXPECT_EQ(records[1].kind, 132);
    EXPECT_EQ(records[1].personality, 14u);
    EXPECT_EQ(records[1].colour, FootprintBoard_GetStampColor(1, 0));
    for (u32 i = 2; i < FOOTPRINT_PARTY_STAMPS; i++) {
        const FootprintStampRecord zero {};
        EXPECT_EQ(std::memcmp(&records[i], &zero, sizeof zero), 0) << i;
    }
}

} // namespace
