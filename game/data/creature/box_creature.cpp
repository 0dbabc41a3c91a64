/*
 * Reads and writes a boxed record by field id. One table places each number in one of four blocks,
 * the personality tells where that block lies, and a PlainView carries the opened bytes to the
 * helpers. A read of a closed record works on an opened copy, while a write opens the record in
 * place, changes it and closes it under a new sum. The flags word holds the open or closed state,
 * and the opener's result goes to the encoder so that an inner access leaves an outer opening
 * alone.
 */
#include "game/data/creature/box_creature.h"

#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/move_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/data_scramble.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <array>
#include <cstring>

namespace {

// BLOCK_A to BLOCK_D must stay 0 to 3, since StoredPlaceOf compares them with the entries of
// kOrders. BLOCK_NONE marks an id without a place.
enum Block : u8 { BLOCK_A, BLOCK_B, BLOCK_C, BLOCK_D, BLOCK_NONE };

constexpr u32 kBlockBytes = 32;
constexpr u32 kBlocksBytes = CREATURE_BLOCK_WORDS * 2;
// Four blocks can be ordered in 4 * 3 * 2 * 1 = 24 ways.
constexpr u32 kShuffleCount = 24;
// One slot more than the longest name, for its terminator.
constexpr u32 kNicknameSlots = CREATURE_NICKNAME_LENGTH + 1;
constexpr u32 kOwnerNameSlots = CREATURE_OWNER_NAME_LENGTH + 1;
constexpr u32 kNicknameOffset = 0;   // block C
constexpr u32 kOwnerNameOffset = 0;  // block D
constexpr u32 kSpeciesNoGenderMark[] = { 29, 32 }; // named for their gender already

// The block in each stored place, for each shuffle, in lexicographic order.
constexpr u8 kOrders[kShuffleCount][4] = {
    { 0, 1, 2, 3 }, { 0, 1, 3, 2 }, { 0, 2, 1, 3 }, { 0, 2, 3, 1 }, { 0, 3, 1, 2 }, { 0, 3, 2, 1 },
    { 1, 0, 2, 3 }, { 1, 0, 3, 2 }, { 1, 2, 0, 3 }, { 1, 2, 3, 0 }, { 1, 3, 0, 2 }, { 1, 3, 2, 0 },
    { 2, 0, 1, 3 }, { 2, 0, 3, 1 }, { 2, 1, 0, 3 }, { 2, 1, 3, 0 }, { 2, 3, 0, 1 }, { 2, 3, 1, 0 },
    { 3, 0, 1, 2 }, { 3, 0, 2, 1 }, { 3, 1, 0, 2 }, { 3, 1, 2, 0 }, { 3, 2, 0, 1 }, { 3, 2, 1, 0 },
};

// A number stored in a block: bits [shift, shift + bits) of the
// little-endian size-byte word at offset.
struct Place {
    // Table entries that are never put keep this default, which tells them apart from block A at
    // offset 0.
    u8 block = BLOCK_NONE;
    u8 offset = 0;
    u8 size = 0;
    u8 shift = 0;
    u8 bits = 0;
};

// The table covers ids 0 to 159; from 160 on come the party fields and the ids that have no single
// stored number of their own here.
constexpr u32 kNumberIds = CREATURE_VALUE_STATUS;

// Runs at compile time for kPlaces, where an id past the end of the array stops the build.
constexpr std::array<Place, kNumberIds> MakePlaces()
{
    std::array<Place, kNumberIds> places {};
    auto put = [&places](u32 id, u8 block, u8 offset, u8 size, u8 shift, u8 bits) {
        places[id] = { block, offset, size, shift, bits };
    };
    put(CREATURE_VALUE_SPECIES, BLOCK_A, 0, 2, 0, 16);
    put(CREATURE_VALUE_HELD_ITEM, BLOCK_A, 2, 2, 0, 16);
    put(CREATURE_VALUE_OWNER_ID, BLOCK_A, 4, 4, 0, 32);
    put(CREATURE_VALUE_EXPERIENCE, BLOCK_A, 8, 4, 0, 32);
    // Ids 9 to 12 (friendship, ability, markings, language) take bytes 12 to 15, so these ids must
    // stay consecutive.
    for (u8 i = 0; i < 4; i++) {
        put(CREATURE_VALUE_FRIENDSHIP + i, BLOCK_A, 12 + i, 1, 0, 8);
    }
    for (u8 i = 0; i < 12; i++) {
        put(CREATURE_VALUE_EFFORT_HP + i, BLOCK_A, 16 + i, 1, 0, 8); // effort, then contest
    }
    // Each ribbon is one bit of a shared word: id 27 is bit 2.
    for (u8 i = 0; i < 28; i++) {
        put(CREATURE_VALUE_RIBBONS_A + i, BLOCK_A, 28, 4, i, 1);
    }
    for (u8 i = 0; i < 4; i++) {
        put(CREATURE_VALUE_MOVE_1 + i, BLOCK_B, 2 * i, 2, 0, 16);
        put(CREATURE_VALUE_PP_1 + i, BLOCK_B, 8 + i, 1, 0, 8);
        put(CREATURE_VALUE_PP_UPS_1 + i, BLOCK_B, 12 + i, 1, 0, 8);
    }
    // Six 5-bit values are packed from bit 0 up: id 72, the third, takes bits 10 to 14. The two
    // flags put next fill bits 30 and 31 of the same word.
    for (u8 i = 0; i < 6; i++) {
        put(CREATURE_VALUE_IV_HP + i, BLOCK_B, 16, 4, 5 * i, 5);
    }
    put(CREATURE_VALUE_EGG_FLAG, BLOCK_B, 16, 4, 30, 1);
    put(CREATURE_VALUE_NICKNAMED, BLOCK_B, 16, 4, 31, 1);
    for (u8 i = 0; i < 32; i++) {
        put(CREATURE_VALUE_RIBBONS_B + i, BLOCK_B, 20, 4, i, 1);
    }
    // Three fields share byte 24: 0x0C reads as event 0, gender 2 and form 1.
    put(CREATURE_VALUE_EVENT, BLOCK_B, 24, 1, 0, 1);
    put(CREATURE_VALUE_GENDER, BLOCK_B, 24, 1, 1, 2);
    put(CREATURE_VALUE_FORM, BLOCK_B, 24, 1, 3, 5);
    put(CREATURE_VALUE_ORIGIN_GAME, BLOCK_C, 23, 1, 0, 8);
    for (u8 i = 0; i < 20; i++) {
        put(CREATURE_VALUE_RIBBONS_C + i, BLOCK_C, 24, 4, i, 1);
    }
    for (u8 i = 0; i < 6; i++) {
        put(CREATURE_VALUE_EGG_YEAR + i, BLOCK_D, 16 + i, 1, 0, 8); // egg date, then met date
    }
    put(CREATURE_VALUE_EGG_LOCATION, BLOCK_D, 22, 2, 0, 16);
    put(CREATURE_VALUE_MET_LOCATION, BLOCK_D, 24, 2, 0, 16);
    put(CREATURE_VALUE_INFECTION, BLOCK_D, 26, 1, 0, 8);
    put(CREATURE_VALUE_BALL, BLOCK_D, 27, 1, 0, 8);
    // The level and the owner's gender share byte 28: 0x85 is level 5 and gender 1.
    put(CREATURE_VALUE_MET_LEVEL, BLOCK_D, 28, 1, 0, 7);
    put(CREATURE_VALUE_OWNER_GENDER, BLOCK_D, 28, 1, 7, 1);
    put(CREATURE_VALUE_ENCOUNTER, BLOCK_D, 29, 1, 0, 8);
    return places;
}

constexpr std::array<Place, kNumberIds> kPlaces = MakePlaces();
// Spans the six 5-bit values at once but ends at bit 29, so writing it leaves the egg and
// nicknamed flags as they were.
constexpr Place kIvWord = { BLOCK_B, 16, 4, 0, 30 };

// Shifting a 32-bit word by 32 is undefined, so a full-width field gets its mask directly; 5 bits
// give 0x1F.
u32 MaskOf(u32 bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Five bits reach 31, so 24 to 31 wrap round to 0 to 7: personality 0x32000 gives 25 and with it
// order 1.
u32 ShuffleOf(u32 personality)
{
    return ((personality >> 13) & 31) % kShuffleCount;
}

// Where block lies among the stored ones.
u32 StoredPlaceOf(u32 personality, u32 block)
{
    const u8 *order = kOrders[ShuffleOf(personality)];
    // The table lists blocks by place, so the place is searched for: in order 3, { 0, 2, 3, 1 },
    // block B (1) is found at place 3.
    for (u32 k = 0; k < 4; k++) {
        if (order[k] == block) {
            return k;
        }
    }
    // Every row holds 0 to 3 once, so only another number, such as BLOCK_NONE, ends here.
    return 0;
}

// The 32-bit total cannot overflow, being at most 64 * 65535 = 4194240; its low 16 bits are kept.
// A sum does not depend on order, so moving blocks about leaves it right.
u16 SumOf(const u16 *words)
{
    u32 sum = 0;
    for (u32 i = 0; i < CREATURE_BLOCK_WORDS; i++) {
        sum += words[i];
    }
    return static_cast<u16>(sum);
}

// The plain blocks of a record, in stored order, with what reads need to
// know of it.
struct PlainView {
    // Not owned: points into a record or a local copy, which must outlive the view.
    u8 *bytes;
    // Must be the personality the bytes are ordered by, or every block is looked for in the wrong
    // place.
    u32 personality;
    // Copied from the flags when the view is opened, so the record has to be decoded first for a
    // failed sum to show.
    bool bad;
};

u8 *BlockOf(const PlainView &view, u32 block)
{
    return view.bytes + kBlockBytes * StoredPlaceOf(view.personality, block);
}

// Joins the word byte by byte, which needs no alignment, then cuts the field out: for id 71 (shift
// 5, 5 bits) a word of 0x3E5 gives 31.
u32 ReadNumber(const PlainView &view, const Place &place)
{
    const u8 *at = BlockOf(view, place.block) + place.offset;
    u32 word = 0;
    for (u32 i = 0; i < place.size; i++) {
        word |= static_cast<u32>(at[i]) << (8 * i);
    }
    return (word >> place.shift) & MaskOf(place.bits);
}

void WriteNumber(const PlainView &view, const Place &place, u32 value)
{
    u8 *at = BlockOf(view, place.block) + place.offset;
    u32 word = 0;
    for (u32 i = 0; i < place.size; i++) {
        word |= static_cast<u32>(at[i]) << (8 * i);
    }
    u32 mask = MaskOf(place.bits) << place.shift;
    // Fields sharing the word keep their bits, and the mask cuts off a value that is too wide.
    // Form 2 written over a byte of 0x07 gives 0x17.
    word = (word & ~mask) | ((value << place.shift) & mask);
    for (u32 i = 0; i < place.size; i++) {
        at[i] = static_cast<u8>(word >> (8 * i));
    }
}

// A caller's value for a field: the bytes its bits need, little-endian.
u32 TakeNumber(const void *value, u32 bits)
{
    // Reading no more than this lets a caller point at a u8 or u16 for a small field: 5 bits read
    // 1 byte, 16 read 2 and 30 read 4.
    u32 width = bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
    const u8 *from = static_cast<const u8 *>(value);
    u32 number = 0;
    for (u32 i = 0; i < width; i++) {
        number |= static_cast<u32>(from[i]) << (8 * i);
    }
    return number;
}

u16 *NameOf(const PlainView &view, u32 block, u32 offset)
{
    return reinterpret_cast<u16 *>(BlockOf(view, block) + offset);
}

// A stored name given out with its terminator, however it was stored.
void CopyNameOut(const u16 *stored, u32 slots, u16 *out)
{
    u32 i = 0;
    // Stops one slot early to keep room for the terminator: 11 stored codes without an end give
    // the first 10. out needs room for as many codes as there are slots.
    for (; i + 1 < slots; i++) {
        u16 code;
        std::memcpy(&code, stored + i, sizeof code);
        if (code == CHAR_END) {
            break;
        }
        out[i] = code;
    }
    out[i] = CHAR_END;
}

// Codes up to their terminator or the name's length; the slots after
// them are filled with terminators.
void StoreName(u16 *stored, u32 slots, const u16 *codes, u32 length)
{
    for (u32 i = 0; i < slots; i++) {
        // The last slot gets a terminator whatever was passed in, and codes is not read at or past
        // length.
        u16 code = i < length && i + 1 < slots ? codes[i] : u16 { CHAR_END };
        if (code == CHAR_END) {
            // A length of 0 stops further reads of codes and wipes the rest of a longer former
            // name: 3 codes in 8 slots leave terminators in slots 3 to 7.
            length = 0;
        }
        std::memcpy(stored + i, &code, sizeof code);
    }
}

void NameToString(const u16 *stored, u32 slots, String *out)
{
    // Sized for the longer of the two names, so the 8 slots of an owner name fit too. Going
    // through it gives the string a terminated text even when the stored one has no end.
    u16 codes[kNicknameSlots];
    CopyNameOut(stored, slots, codes);
    String_CopyChars(out, codes);
}

void StringToName(u16 *stored, u32 slots, const String *text)
{
    // A string that fails the check leaves the stored name as it was.
    if (!String_AssertValid(text)) {
        return;
    }
    StoreName(stored, slots, String_GetChars(text), String_GetLength(text));
}

// The range test has to come first, as larger ids would index past the table. Gaps such as id 53
// fail by their BLOCK_NONE.
bool IsRibbonOrNumber(u32 field)
{
    return field < kNumberIds && kPlaces[field].block != BLOCK_NONE;
}

u32 SpeciesValue(const PlainView &view)
{
    return view.bad ? CREATURE_SPECIES_BAD_EGG_VALUE : ReadNumber(view, kPlaces[CREATURE_VALUE_SPECIES]);
}

bool IsEggValue(const PlainView &view)
{
    // Id 76 gives the stored bit even for a bad record; only the ids that go through here count a
    // bad record as an egg.
    return view.bad || ReadNumber(view, kPlaces[CREATURE_VALUE_EGG_FLAG]) != 0;
}

// The view may lie in a decoded copy while creature is the caller's own record, so ids 1 and 2
// tell the state of that record and not of the copy.
u32 ReadPlain(const BoxCreatureRecord *creature, const PlainView &view, u32 field, void *out)
{
    if (IsRibbonOrNumber(field)) {
        return field == CREATURE_VALUE_SPECIES ? SpeciesValue(view) : ReadNumber(view, kPlaces[field]);
    }
    switch (field) {
    case CREATURE_VALUE_PERSONALITY:
        return creature->personality;
    case CREATURE_VALUE_PARTY_DECODED:
        return (creature->flags & CREATURE_FLAG_PARTY_DECODED) != 0;
    case CREATURE_VALUE_BLOCKS_DECODED:
        return (creature->flags & CREATURE_FLAG_BLOCKS_DECODED) != 0;
    case CREATURE_VALUE_BAD_CHECKSUM:
        // Taken from the view, so that a sum found wrong only while opening the copy is reported
        // as well.
        return view.bad;
    case CREATURE_VALUE_CHECKSUM:
        return creature->checksum;
    case CREATURE_VALUE_MAX_PP_1:
    case CREATURE_VALUE_MAX_PP_1 + 1:
    case CREATURE_VALUE_MAX_PP_1 + 2:
    case CREATURE_VALUE_MAX_PP_1 + 3: {
        // Id 68 is slot 2 and works from the move at id 56 and the PP ups at id 64.
        u32 slot = field - CREATURE_VALUE_MAX_PP_1;
        return Move_GetMaxPp(ReadNumber(view, kPlaces[CREATURE_VALUE_MOVE_1 + slot]),
            ReadNumber(view, kPlaces[CREATURE_VALUE_PP_UPS_1 + slot]));
    }
    case CREATURE_VALUE_NICKNAME_CHARS:
        if (out != nullptr) {
            CopyNameOut(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, static_cast<u16 *>(out));
        }
        return 0;
    case CREATURE_VALUE_NICKNAME:
        if (out != nullptr) {
            NameToString(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, static_cast<String *>(out));
        }
        return 0;
    case CREATURE_VALUE_OWNER_NAME_CHARS:
        if (out != nullptr) {
            CopyNameOut(NameOf(view, BLOCK_D, kOwnerNameOffset), kOwnerNameSlots, static_cast<u16 *>(out));
        }
        return 0;
    case CREATURE_VALUE_OWNER_NAME:
        if (out != nullptr) {
            NameToString(NameOf(view, BLOCK_D, kOwnerNameOffset), kOwnerNameSlots, static_cast<String *>(out));
        }
        return 0;
    case CREATURE_VALUE_HAS_SPECIES:
        return SpeciesValue(view) != 0;
    case CREATURE_VALUE_IS_EGG:
        return IsEggValue(view);
    case CREATURE_VALUE_SPECIES_OR_EGG:
        // A sound egg gives 494 here too, while id 5 still gives its species.
        return IsEggValue(view) ? CREATURE_SPECIES_BAD_EGG_VALUE : SpeciesValue(view);
    case CREATURE_VALUE_IV_WORD:
        return ReadNumber(view, kIvWord);
    case CREATURE_VALUE_SHOWS_GENDER: {
        u32 species = SpeciesValue(view);
        bool named = ReadNumber(view, kPlaces[CREATURE_VALUE_NICKNAMED]) != 0;
        // Species 29 gives 0 only while it is not nicknamed; with the nicknamed bit set it gives
        // 1.
        for (u32 plain : kSpeciesNoGenderMark) {
            if (species == plain && !named) {
                return 0;
            }
        }
        return 1;
    }
    case CREATURE_VALUE_TYPE_1:
    case CREATURE_VALUE_TYPE_2:
        return Species_GetFormValue(SpeciesValue(view), ReadNumber(view, kPlaces[CREATURE_VALUE_FORM]),
            field == CREATURE_VALUE_TYPE_1 ? u32 { SPECIES_VALUE_TYPE_1 } : u32 { SPECIES_VALUE_TYPE_2 });
    default:
        // Gaps, the write-only ids and the party ids end here.
        return 0;
    }
}

void WritePlain(BoxCreatureRecord *creature, const PlainView &view, u32 field, const void *value)
{
    // Has to stand before the general null test, which would drop the write. The species and
    // personality must be set by now, since the gender is worked out from them.
    if (field == CREATURE_VALUE_GENDER && value == nullptr) {
        u32 species = ReadNumber(view, kPlaces[CREATURE_VALUE_SPECIES]);
        WriteNumber(view, kPlaces[field], Species_GetGenderForPersonality(species, creature->personality));
        return;
    }
    // Needs no value either, so it too comes before the null test.
    if (field == CREATURE_VALUE_DEFAULT_NICKNAME) {
        u16 codes[kNicknameSlots];
        MessageLoader_CopySpeciesName(SpeciesValue(view), HEAP_ID_SYSTEM, codes, kNicknameSlots);
        codes[kNicknameSlots - 1] = CHAR_END;
        StoreName(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, codes, kNicknameSlots);
        return;
    }
    if (value == nullptr) {
        return;
    }
    if (IsRibbonOrNumber(field)) {
        const Place &place = kPlaces[field];
        WriteNumber(view, place, TakeNumber(value, place.bits));
        return;
    }
    switch (field) {
    case CREATURE_VALUE_NICKNAME_CHARS:
        // Takes at most 10 codes and stops at a terminator, so a shorter array must have one.
        StoreName(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, static_cast<const u16 *>(value), kNicknameSlots);
        break;
    case CREATURE_VALUE_NICKNAME:
        StringToName(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, static_cast<const String *>(value));
        break;
    case CREATURE_VALUE_NICKNAME_GIVEN:
        StringToName(NameOf(view, BLOCK_C, kNicknameOffset), kNicknameSlots, static_cast<const String *>(value));
        WriteNumber(view, kPlaces[CREATURE_VALUE_NICKNAMED], 1);
        break;
    case CREATURE_VALUE_OWNER_NAME_CHARS:
        StoreName(NameOf(view, BLOCK_D, kOwnerNameOffset), kOwnerNameSlots, static_cast<const u16 *>(value), kOwnerNameSlots);
        break;
    case CREATURE_VALUE_OWNER_NAME:
        StringToName(NameOf(view, BLOCK_D, kOwnerNameOffset), kOwnerNameSlots, static_cast<const String *>(value));
        break;
    case CREATURE_VALUE_IV_WORD:
        WriteNumber(view, kIvWord, TakeNumber(value, kIvWord.bits));
        break;
    default:
        break; // worked out, the record's own state, or no field
    }
}

PlainView OpenView(BoxCreatureRecord *creature)
{
    return { reinterpret_cast<u8 *>(creature->blocks), creature->personality,
        (creature->flags & CREATURE_FLAG_BAD_CHECKSUM) != 0 };
}

} // namespace

u32 BoxCreature_GetStructSize()
{
    return sizeof(BoxCreatureRecord);
}

u32 BoxCreature_Decode(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Decoding open blocks again would spoil them. The 0 tells the caller not to close what was
    // opened elsewhere.
    if (creature->flags & CREATURE_FLAG_BLOCKS_DECODED) {
        return 0;
    }
    DataScramble_Decode(creature->blocks, kBlocksBytes, creature->checksum);
    creature->flags |= CREATURE_FLAG_BLOCKS_DECODED;
    if (SumOf(creature->blocks) != creature->checksum) {
        // Encoding later stores a matching sum but leaves this mark, so the damage stays known.
        creature->flags |= CREATURE_FLAG_BAD_CHECKSUM;
    }
    return 1;
}

void BoxCreature_Encode(BoxCreatureRecord *creature, u32 decoded)
{
    // Closed blocks must not be scrambled a second time, and a caller that opened nothing has
    // nothing to close.
    if (creature == nullptr || decoded == 0 || !(creature->flags & CREATURE_FLAG_BLOCKS_DECODED)) {
        return;
    }
    // The sum is taken from the plain words and stored first, since it is the seed the next decode
    // reads.
    creature->checksum = SumOf(creature->blocks);
    DataScramble_Encode(creature->blocks, kBlocksBytes, creature->checksum);
    creature->flags &= static_cast<u16>(~CREATURE_FLAG_BLOCKS_DECODED);
}

u32 BoxCreature_GetValue(const BoxCreatureRecord *creature, u32 field, void *out)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    if (creature->flags & CREATURE_FLAG_BLOCKS_DECODED) {
        // The const is cast away only to fill the view; ReadPlain writes nothing through it.
        return ReadPlain(creature, OpenView(const_cast<BoxCreatureRecord *>(creature)), field, out);
    }
    // A closed record is read through an opened copy, so that reading
    // never changes it.
    BoxCreatureRecord copy = *creature;
    // A sum that fails here marks just the copy, so the next read of the closed record checks it
    // afresh.
    BoxCreature_Decode(&copy);
    return ReadPlain(creature, OpenView(&copy), field, out);
}

void BoxCreature_SetValue(BoxCreatureRecord *creature, u32 field, const void *value)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The personality sets the order of the blocks, so it cannot be stored without moving them.
    if (field == CREATURE_VALUE_PERSONALITY) {
        if (value != nullptr) {
            BoxCreature_SetPersonality(creature, TakeNumber(value, 32));
        }
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    // When the caller had the record open already, it stays open after this and its sum is renewed
    // only by the caller's own encode.
    WritePlain(creature, OpenView(creature), field, value);
    BoxCreature_Encode(creature, decoded);
}

u32 BoxCreature_GetValueMax(u32 field)
{
    if (IsRibbonOrNumber(field)) {
        // The limit of the storage, not of the game's data: 31 for id 70, 65535 for the species.
        return MaskOf(kPlaces[field].bits);
    }
    return field == CREATURE_VALUE_IV_WORD ? MaskOf(kIvWord.bits) : 0;
}

void BoxCreature_SetPersonality(BoxCreatureRecord *creature, u32 personality)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    u32 decoded = BoxCreature_Decode(creature);
    u8 *bytes = reinterpret_cast<u8 *>(creature->blocks);
    u8 reordered[kBlocksBytes];
    // Each block moves from its place under the old personality to that under the new, through a
    // buffer because the places overlap. From order 0 to order 6, { 1, 0, 2, 3 }, A goes to place
    // 1 and B to place 0.
    for (u32 block = 0; block < 4; block++) {
        std::memcpy(reordered + kBlockBytes * StoredPlaceOf(personality, block),
            bytes + kBlockBytes * StoredPlaceOf(creature->personality, block), kBlockBytes);
    }
    std::memcpy(bytes, reordered, kBlocksBytes);
    // Only set now, as the loop needs the old personality to find the blocks.
    creature->personality = personality;
    BoxCreature_Encode(creature, decoded);
}

// Worked out afresh, without regard to the gender stored at id 111, so the two can differ.
u32 BoxCreature_GetGender(const BoxCreatureRecord *creature)
{
    u32 species = BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    return Species_GetGenderForPersonality(species, BoxCreature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
}

u32 BoxCreature_GetForm(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
}
