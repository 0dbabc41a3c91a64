#pragma once
// Creature records built from their plain content by an encoder of its
// own: its own block shuffle (the s-th permutation of ABCD counted out),
// its own sum and its own keystream, written from the record's layout so
// that the game's record code is checked against it rather than against
// itself.
#include "game/data/creature/creature.h"

#include <array>
#include <optional>

namespace test {

enum PlainBlock : u32 { PLAIN_A = 0, PLAIN_B = 1, PLAIN_C = 2, PLAIN_D = 3, PLAIN_PARTY = 4 };

// A record's content: the four blocks in the order A-D and the party
// part, all plain.
struct PlainCreature {
    u32 personality = 0;
    u16 flags = 0;
    std::array<u8, 128> blocks {};
    std::array<u8, 100> party {};

    // The little-endian number of width bytes at offset of a block (or of
    // the party part).
    void Put(u32 block, u32 offset, u32 width, u32 value);
    u32 Take(u32 block, u32 offset, u32 width) const;
};

u16 PlainSum(const PlainCreature &plain);
// The stored place of each block A-D.
std::array<u32, 4> PlainShuffle(u32 personality);
// The words of the keystream from a seed.
u16 PlainStream(u32 seed, u32 index);

// Closed, with the sum of the content; bad stores a sum one off.
CreatureRecord EncodeCreature(const PlainCreature &plain, bool bad = false);
BoxCreatureRecord EncodeBoxCreature(const PlainCreature &plain, bool bad = false);
// The content of a closed record.
PlainCreature DecodeCreature(const CreatureRecord &record);
PlainCreature DecodeBoxCreature(const BoxCreatureRecord &record);

struct CreatureValues {
    u32 species;
    u32 gender = CREATURE_GENDER_MALE; // picks the personality's low byte when none is given
    u32 form = 0;
    u32 language = 2;
    std::optional<u32> personality {};
};

CreatureRecord MakeCreature(const CreatureValues &values);

} // namespace test
