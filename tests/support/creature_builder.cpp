/*
 * Turns plain creature values into the stored, scrambled records and back. Encoding sums the plain
 * blocks, moves them to the places the personality picks, then XORs them with a stream seeded by
 * that sum; decoding undoes the stream first and the order second. The party part is handled
 * apart, with the personality as its seed. MakeCreature builds on this to give a record from a few
 * values.
 */
#include "support/creature_builder.h"

#include <algorithm>
#include <cstring>

namespace test {

namespace {

constexpr u32 kBlockBytes = 32;

u8 *BytesOf(PlainCreature &plain, u32 block)
{
    return block == PLAIN_PARTY ? plain.party.data() : plain.blocks.data() + kBlockBytes * block;
}

// Stored bytes XORed with the stream, word by word, little-endian.
void Scramble(u8 *bytes, u32 length, u32 seed)
{
    // XOR undoes itself, so the same call with the same seed both scrambles and unscrambles.
    for (u32 i = 0; i < length / 2; i++) {
        u16 key = PlainStream(seed, i);
        bytes[2 * i] ^= static_cast<u8>(key);
        bytes[2 * i + 1] ^= static_cast<u8>(key >> 8);
    }
}

void Put16(u8 *at, u16 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

// The 136 stored bytes of the boxed part.
std::array<u8, 136> EncodeBox(const PlainCreature &plain, bool bad)
{
    std::array<u8, 136> out {};
    // A bad sum is one too high, yet it also seeds the stream below, so the blocks still decode
    // correctly and only a sum check fails.
    u16 sum = static_cast<u16>(PlainSum(plain) + (bad ? 1 : 0));
    for (u32 i = 0; i < 4; i++) {
        out[i] = static_cast<u8>(plain.personality >> (8 * i));
    }
    Put16(&out[4], plain.flags);
    Put16(&out[6], sum);
    std::array<u32, 4> places = PlainShuffle(plain.personality);
    for (u32 block = 0; block < 4; block++) {
        std::memcpy(&out[8 + kBlockBytes * places[block]], plain.blocks.data() + kBlockBytes * block, kBlockBytes);
    }
    Scramble(&out[8], 128, sum);
    return out;
}

PlainCreature DecodeBox(const u8 *stored)
{
    PlainCreature plain;
    plain.personality = stored[0] | stored[1] << 8 | stored[2] << 16 | static_cast<u32>(stored[3]) << 24;
    plain.flags = static_cast<u16>(stored[4] | stored[5] << 8);
    u16 sum = static_cast<u16>(stored[6] | stored[7] << 8);
    u8 blocks[128];
    std::memcpy(blocks, stored + 8, sizeof blocks);
    // The stored sum serves only as the seed here; it is not compared with the blocks.
    Scramble(blocks, sizeof blocks, sum);
    std::array<u32, 4> places = PlainShuffle(plain.personality);
    for (u32 block = 0; block < 4; block++) {
        std::memcpy(plain.blocks.data() + kBlockBytes * block, blocks + kBlockBytes * places[block], kBlockBytes);
    }
    return plain;
}

} // namespace

void PlainCreature::Put(u32 block, u32 offset, u32 width, u32 value)
{
    // Offset and width must stay inside the block, as nothing checks them.
    u8 *at = BytesOf(*this, block) + offset;
    for (u32 i = 0; i < width; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 PlainCreature::Take(u32 block, u32 offset, u32 width) const
{
    const u8 *at = BytesOf(const_cast<PlainCreature &>(*this), block) + offset;
    u32 value = 0;
    for (u32 i = 0; i < width; i++) {
        value |= static_cast<u32>(at[i]) << (8 * i);
    }
    return value;
}

u16 PlainSum(const PlainCreature &plain)
{
    u16 sum = 0;
    for (u32 i = 0; i < 128; i += 2) {
        sum = static_cast<u16>(sum + (plain.blocks[i] | plain.blocks[i + 1] << 8));
    }
    return sum;
}

std::array<u32, 4> PlainShuffle(u32 personality)
{
    std::array<u32, 4> order = { 0, 1, 2, 3 };
    // Values 24 to 31 wrap round to 0 to 7. Personality 0x123456FF gives 2, and two permutations
    // turn 0123 into 0213.
    for (u32 s = ((personality >> 13) & 31) % 24; s > 0; s--) {
        std::next_permutation(order.begin(), order.end());
    }
    std::array<u32, 4> places {};
    for (u32 k = 0; k < 4; k++) {
        // Inverts the order: it lists the block in each place, while callers need the place of
        // each block.
        places[order[k]] = k;
    }
    return places;
}

u16 PlainStream(u32 seed, u32 index)
{
    u32 state = seed;
    // Restarts from the seed on every call and steps index + 1 times, so even word 0 never uses
    // the bare seed.
    for (u32 i = 0; i <= index; i++) {
        state = state * 1103515245u + 24691u;
    }
    return static_cast<u16>(state >> 16);
}

BoxCreatureRecord EncodeBoxCreature(const PlainCreature &plain, bool bad)
{
    std::array<u8, 136> stored = EncodeBox(plain, bad);
    BoxCreatureRecord record;
    std::memcpy(&record, stored.data(), sizeof record);
    return record;
}

CreatureRecord EncodeCreature(const PlainCreature &plain, bool bad)
{
    std::array<u8, 136> stored = EncodeBox(plain, bad);
    u8 bytes[236];
    std::memcpy(bytes, stored.data(), stored.size());
    std::memcpy(bytes + 136, plain.party.data(), plain.party.size());
    Scramble(bytes + 136, 100, plain.personality);
    CreatureRecord record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

PlainCreature DecodeBoxCreature(const BoxCreatureRecord &record)
{
    u8 bytes[136];
    std::memcpy(bytes, &record, sizeof bytes);
    return DecodeBox(bytes);
}

PlainCreature DecodeCreature(const CreatureRecord &record)
{
    u8 bytes[236];
    std::memcpy(bytes, &record, sizeof bytes);
    // The box part comes first because its personality is the seed for the party bytes.
    PlainCreature plain = DecodeBox(bytes);
    Scramble(bytes + 136, 100, plain.personality);
    std::memcpy(plain.party.data(), bytes + 136, plain.party.size());
    return plain;
}

CreatureRecord MakeCreature(const CreatureValues &values)
{
    PlainCreature plain;
    // Only the low byte follows the gender, so the block order is the same for both; a given
    // personality replaces all of this.
    u32 lowByte = values.gender == CREATURE_GENDER_FEMALE ? 0x00 : 0xFF;
    plain.personality = values.personality.value_or(0x12345600 | lowByte);
    plain.Put(PLAIN_A, 0, 2, values.species);
    plain.Put(PLAIN_A, 15, 1, values.language);
    // Gender takes bits 1 and 2, form bits 3 to 7: gender 1 with form 2 gives 2 + 16 = 18.
    plain.Put(PLAIN_B, 24, 1, (values.gender & 3) << 1 | (values.form & 31) << 3);
    return EncodeCreature(plain);
}

} // namespace test
