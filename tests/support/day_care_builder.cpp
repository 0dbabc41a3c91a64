/*
 * Builds a day-care save block from plain values, for comparison with what the game reads or
 * writes. BuildDayCareBlock starts from a zeroed image and has PutSlot fill each slot; a creature
 * goes through PlainParent and then EncodeBoxCreature before its bytes are copied.
 */
#include "support/day_care_builder.h"

#include <cstring>

namespace test {

namespace {

// Each offset follows from the sizes before it: 136 + 96 = 232 for the steps, 2 * 236 = 472 for
// the egg, and 4 more for the counter.
constexpr u32 kSlotSize = 236;
constexpr u32 kBoxSize = 136;
constexpr u32 kExtraOffset = 136;
constexpr u32 kStepsOffset = 232;
constexpr u32 kEggOffset = 472;
constexpr u32 kCounterOffset = 476;

void Put32(u8 *at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

void PutSlot(u8 *at, const DayCareSlotImage &slot)
{
    // A slot without a creature still stores an encoded record, one of all-zero content.
    const BoxCreatureRecord boxed = EncodeBoxCreature(slot.creature ? PlainParent(*slot.creature) : PlainCreature {});
    std::memcpy(at, &boxed, kBoxSize);
    std::memcpy(at + kExtraOffset, slot.extra.data(), slot.extra.size());
    Put32(at + kStepsOffset, slot.steps);
}

} // namespace

PlainCreature PlainParent(const DayCareParent &parent)
{
    PlainCreature plain;
    plain.personality = parent.personality;
    plain.Put(PLAIN_A, 0, 2, parent.species);
    plain.Put(PLAIN_A, 2, 2, parent.heldItem);
    plain.Put(PLAIN_A, 4, 4, parent.ownerId);
    plain.Put(PLAIN_A, 8, 4, parent.experience);
    plain.Put(PLAIN_A, 12, 1, parent.hatchCounter);
    plain.Put(PLAIN_A, 15, 1, parent.language);
    for (u32 i = 0; i < 4; i++) {
        plain.Put(PLAIN_B, 2 * i, 2, parent.moves[i]);
    }
    u32 ivWord = 0;
    for (u32 i = 0; i < 6; i++) {
        // Six 5-bit values fill bits 0-29, which leaves bit 30 for the egg flag. Values 31, 0, 1
        // and then zeros give 31 + (1 << 10) = 1055.
        ivWord |= static_cast<u32>(parent.ivs[i] & 31) << (5 * i);
    }
    if (parent.egg) {
        ivWord |= 1u << 30;
    }
    plain.Put(PLAIN_B, 16, 4, ivWord);
    // The form sits in bits 3-7, so form 2 is stored as 16.
    plain.Put(PLAIN_B, 24, 1, (parent.form & 31) << 3);
    return plain;
}

std::array<u8, 96> DayCareSlotImage::EmptyDayCareExtra()
{
    std::array<u8, 96> extra {};
    extra[56] = extra[57] = 0xFF;
    extra[72] = extra[73] = 0xFF;
    return extra;
}

DayCareImage BuildDayCareBlock(const DayCareSlotImage &first, const DayCareSlotImage &second, u32 eggPersonality,
    u8 stepCounter)
{
    DayCareImage image {};
    PutSlot(image.data(), first);
    PutSlot(image.data() + kSlotSize, second);
    Put32(image.data() + kEggOffset, eggPersonality);
    image[kCounterOffset] = stepCounter;
    return image;
}

} // namespace test
