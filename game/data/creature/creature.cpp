/*
 * Adds the party part to the boxed record and sends each id to the half that holds it: 160 to 171
 * are handled here, the rest by the boxed form. The blocks are scrambled with their checksum as
 * seed and the party part with the personality, and each half has its own decoded bit in the boxed
 * flags word. A write to a closed half opens it, changes it and closes it again, while clearing
 * and copying end with both halves closed.
 */
#include "game/data/creature/creature.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/mail.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/data_scramble.h"

#include <cstring>

namespace {

constexpr u32 kPartyBytes = CREATURE_PARTY_WORDS * 2;

// The party part's fields 160-171, in order: offset and size in bytes.
struct PartyPlace {
    u8 offset;
    u8 size;
};

// Indexed by id minus 160, so entries must keep the order of the ids: id 163, the HP, is entry 3,
// 2 bytes at offset 6.
constexpr PartyPlace kPartyPlaces[] = {
    { 0, 4 }, { 4, 1 }, { 5, 1 }, { 6, 2 }, { 8, 2 }, { 10, 2 }, { 12, 2 }, { 14, 2 }, { 16, 2 }, { 18, 2 },
    { 20, CREATURE_MAIL_SIZE }, { 76, CREATURE_CAPSULE_SIZE },
};
// Holds the table's last entry to the end of the party part, so a change of either size shows at
// compile time.
static_assert(76 + CREATURE_CAPSULE_SIZE == kPartyBytes);

constexpr u32 kPartyFirst = CREATURE_VALUE_STATUS;
constexpr u32 kPartyLast = CREATURE_VALUE_CAPSULE;

bool IsPartyField(u32 field)
{
    return field >= kPartyFirst && field <= kPartyLast;
}

bool IsPartyBytes(u32 field)
{
    return field == CREATURE_VALUE_MAIL || field == CREATURE_VALUE_CAPSULE;
}

// Gives 1 only when it did the decoding, so that EncodeParty closes just what its caller opened.
// No sum is checked for this half.
u32 DecodeParty(CreatureRecord *creature)
{
    if (creature->box.flags & CREATURE_FLAG_PARTY_DECODED) {
        return 0;
    }
    DataScramble_Decode(creature->party, kPartyBytes, creature->box.personality);
    creature->box.flags |= CREATURE_FLAG_PARTY_DECODED;
    return 1;
}

void EncodeParty(CreatureRecord *creature, u32 decoded)
{
    if (decoded == 0 || !(creature->box.flags & CREATURE_FLAG_PARTY_DECODED)) {
        return;
    }
    DataScramble_Encode(creature->party, kPartyBytes, creature->box.personality);
    creature->box.flags &= static_cast<u16>(~CREATURE_FLAG_PARTY_DECODED);
}

u32 ReadParty(const u8 *bytes, u32 field, void *out)
{
    // Right only for ids 160 to 171, so callers test IsPartyField first.
    const PartyPlace &place = kPartyPlaces[field - kPartyFirst];
    if (IsPartyBytes(field)) {
        if (out != nullptr) {
            std::memcpy(out, bytes + place.offset, place.size);
        }
        return 0;
    }
    u32 value = 0;
    for (u32 i = 0; i < place.size; i++) {
        value |= static_cast<u32>(bytes[place.offset + i]) << (8 * i);
    }
    return value;
}

// value must point to the field's full width, 1 byte for the level and 56 for the mail. Numbers
// count on a little-endian host.
void WriteParty(u8 *bytes, u32 field, const void *value)
{
    const PartyPlace &place = kPartyPlaces[field - kPartyFirst];
    // A number is taken at its field's width.
    std::memcpy(bytes + place.offset, value, place.size);
}

// HP is bound by the creature's own maximum, other fields by their width: the 1-byte level gives
// 255. Four bytes are answered directly, since a shift by 32 is undefined.
u32 PartyMax(const CreatureRecord *creature, u32 field)
{
    if (field == CREATURE_VALUE_HP) {
        return Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr);
    }
    u32 size = kPartyPlaces[field - kPartyFirst].size;
    return size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
}

// Copies leave closed, whatever state their source was in.
void Close(CreatureRecord *creature)
{
    // The 1 claims both halves as opened here; the encoders still skip a half whose flag says it
    // is closed.
    Creature_Encode(creature, 1);
}

} // namespace

u32 Creature_GetStructSize()
{
    return sizeof(CreatureRecord);
}

u32 Creature_GetRecordSize()
{
    return Creature_GetStructSize();
}

CreatureRecord *Creature_New(u32 heapId)
{
    auto *creature = static_cast<CreatureRecord *>(Heap_AllocFromHead(heapId, sizeof(CreatureRecord)));
    // A failed allocation is handed on as null, so the caller has to test for it.
    if (creature != nullptr) {
        Creature_Clear(creature);
    }
    return creature;
}

void Creature_Clear(CreatureRecord *creature)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(creature, 0, sizeof *creature);
    // Marks both zeroed halves as open, as Close would otherwise skip them and leave plain bytes
    // in a record that counts as closed.
    creature->box.flags = CREATURE_FLAG_PARTY_DECODED | CREATURE_FLAG_BLOCKS_DECODED;
    Close(creature);
}

void Creature_Copy(const CreatureRecord *source, CreatureRecord *destination)
{
    if (source == nullptr || destination == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // memmove allows source and destination to be the same record, which is then simply closed.
    std::memmove(destination, source, sizeof *destination);
    Close(destination);
}

BoxCreatureRecord *Creature_GetBoxForm(CreatureRecord *creature)
{
    return creature == nullptr ? nullptr : &creature->box;
}

const BoxCreatureRecord *Creature_GetBoxForm(const CreatureRecord *creature)
{
    return creature == nullptr ? nullptr : &creature->box;
}

void Creature_StoreBoxPart(const CreatureRecord *creature, BoxCreatureRecord *boxed)
{
    if (creature == nullptr || boxed == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memmove(boxed, &creature->box, sizeof *boxed);
    // The boxed form has no party part, so its open mark must not travel along.
    boxed->flags &= static_cast<u16>(~CREATURE_FLAG_PARTY_DECODED);
    BoxCreature_Encode(boxed, 1);
}

void Creature_CopyBoxPart(const CreatureRecord *source, BoxCreatureRecord *destination)
{
    Creature_StoreBoxPart(source, destination);
}

void BoxCreature_ToCreature(const BoxCreatureRecord *boxed, CreatureRecord *creature)
{
    if (boxed == nullptr || creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memmove(&creature->box, boxed, sizeof *boxed);
    std::memset(creature->party, 0, sizeof creature->party);
    // The mail lies 20 bytes into the party part and is set up after the fill, which would wipe
    // it.
    Mail_Init(reinterpret_cast<Mail *>(reinterpret_cast<u8 *>(creature->party) + kPartyPlaces[CREATURE_VALUE_MAIL - kPartyFirst].offset));
    // The party bytes were just written plain, whatever the copied flags say, and Close scrambles
    // them only with this bit set.
    creature->box.flags |= CREATURE_FLAG_PARTY_DECODED;
    Close(creature);
    Creature_CalcStats(creature);
}

u32 Creature_Decode(CreatureRecord *creature)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 party = DecodeParty(creature);
    u32 blocks = BoxCreature_Decode(&creature->box);
    // 1 when either half was opened; Creature_Encode given that 1 closes both.
    return party | blocks;
}

void Creature_Encode(CreatureRecord *creature, u32 decoded)
{
    if (creature == nullptr || decoded == 0) {
        return;
    }
    BoxCreature_Encode(&creature->box, decoded);
    EncodeParty(creature, decoded);
}

u32 Creature_GetValue(const CreatureRecord *creature, u32 field, void *out)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    if (!IsPartyField(field)) {
        return BoxCreature_GetValue(&creature->box, field, out);
    }
    if (creature->box.flags & CREATURE_FLAG_PARTY_DECODED) {
        return ReadParty(reinterpret_cast<const u8 *>(creature->party), field, out);
    }
    // A closed party part is opened in a local copy, so reading leaves the record unchanged.
    u16 party[CREATURE_PARTY_WORDS];
    std::memcpy(party, creature->party, sizeof party);
    DataScramble_Decode(party, kPartyBytes, creature->box.personality);
    return ReadParty(reinterpret_cast<const u8 *>(party), field, out);
}

void Creature_SetValue(CreatureRecord *creature, u32 field, const void *value)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Caught here rather than passed to the boxed form, because the party part is scrambled with
    // the personality and must be re-keyed too.
    if (field == CREATURE_VALUE_PERSONALITY) {
        if (value != nullptr) {
            u32 personality;
            std::memcpy(&personality, value, sizeof personality);
            Creature_SetPersonality(creature, personality);
        }
        return;
    }
    if (!IsPartyField(field)) {
        BoxCreature_SetValue(&creature->box, field, value);
        return;
    }
    if (value == nullptr) {
        return;
    }
    u32 decoded = DecodeParty(creature);
    WriteParty(reinterpret_cast<u8 *>(creature->party), field, value);
    EncodeParty(creature, decoded);
}

void Creature_AddValue(CreatureRecord *creature, u32 field, s32 amount)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    u32 max;
    if (IsPartyField(field)) {
        if (IsPartyBytes(field)) {
            return;
        }
        max = PartyMax(creature, field);
    } else if (field >= CREATURE_VALUE_PP_1 && field < CREATURE_VALUE_PP_1 + 4) {
        // PP stop at what the move and its PP ups allow, not at the 255 a byte could hold: id 59
        // is bound by id 67.
        max = Creature_GetValue(creature, CREATURE_VALUE_MAX_PP_1 + (field - CREATURE_VALUE_PP_1), nullptr);
    } else {
        max = BoxCreature_GetValueMax(field);
        // Ids that hold no stored number, such as the names, have a limit of 0 and are left alone.
        if (max == 0) {
            return;
        }
    }
    // 64 bits hold any u32 plus any s32, so the clamp sees the true sum: on a one-byte field 250 +
    // 10 is kept at 255, and 3 - 5 at 0.
    s64 sum = static_cast<s64>(Creature_GetValue(creature, field, nullptr)) + amount;
    u32 value = sum < 0 ? 0 : sum > static_cast<s64>(max) ? max : static_cast<u32>(sum);
    Creature_SetValue(creature, field, &value);
}

void Creature_SetPersonality(CreatureRecord *creature, u32 personality)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The party part must be opened while the old personality, its seed, is still in place; it is
    // then closed under the new one.
    u32 decoded = DecodeParty(creature);
    BoxCreature_SetPersonality(&creature->box, personality);
    EncodeParty(creature, decoded);
}

u32 Creature_GetGender(const CreatureRecord *creature)
{
    return BoxCreature_GetGender(Creature_GetBoxForm(creature));
}

u32 Creature_GetForm(const CreatureRecord *creature)
{
    return BoxCreature_GetForm(Creature_GetBoxForm(creature));
}

// Both decoded bits live in the boxed flags word, so this makes the party part count as closed
// too.
u32 Creature_CheckEntry(CreatureRecord *creature)
{
    return BoxCreature_CheckEntry(Creature_GetBoxForm(creature));
}
