/*
 * Turns party creatures into stamp records and stamp records into footprint pictures. A record
 * gets its kind, form, personality and colour from the party, and travels as a fixed-size byte
 * image through the write and read pair. The kind, form and schedule flag then choose between a
 * kind's own picture and the shared plain mark, and the loader gathers that picture's four 8x8
 * characters into one 16x16 block. Two converters lay four such characters out for a sprite or for
 * a texture. Nothing here keeps state between calls: the tables are constant and callers own the
 * buffers.
 */
#include "game/plaza_footprint/footprint_stamp.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Rows are picked by trainer id modulo the row count, columns by board. Trainer id 2 on board 1
// gives 0x1746.
constexpr u16 kColours[FOOTPRINT_COLOUR_ROWS][FOOTPRINT_BOARDS] = {
    { 0x4210, 0x6F7B },
    { 0x001A, 0x483C },
    { 0x0221, 0x1746 },
    { 0x61A0, 0x7325 },
    { 0x017D, 0x07DE },
    { 0x3C70, 0x79D9 },
    { 0x000C, 0x5F3D },
    { 0x3A80, 0x5400 },
    { 0x2D4A, 0x5651 },
};

// Both ends are inclusive, so a single kind is written with first equal to last.
struct KindRange {
    u16 first;
    u16 last;
};

// Kinds without a picture of their own (all large).
constexpr KindRange kNoPicture[] = { { 11, 11 }, { 14, 14 }, { 23, 24 }, { 41, 41 }, { 50, 51 }, { 70, 74 },
    { 86, 93 }, { 95, 95 }, { 100, 102 }, { 109, 110 }, { 116, 119 }, { 124, 124 }, { 129, 132 }, { 147, 148 },
    { 169, 171 }, { 182, 182 }, { 191, 191 }, { 200, 201 }, { 204, 206 }, { 208, 208 }, { 211, 211 },
    { 218, 219 }, { 223, 223 }, { 226, 226 }, { 230, 230 }, { 247, 247 }, { 266, 266 }, { 268, 268 },
    { 284, 284 }, { 316, 321 }, { 325, 325 }, { 336, 340 }, { 347, 347 }, { 349, 351 }, { 353, 353 },
    { 355, 355 }, { 358, 358 }, { 362, 370 }, { 384, 384 }, { 412, 413 }, { 415, 416 }, { 425, 426 },
    { 429, 429 }, { 436, 437 }, { 442, 442 }, { 455, 458 }, { 462, 462 }, { 477, 479 }, { 488, 490 } };
// Kinds that have a picture and size class 0. A kind found in none of the three lists has a
// picture and size class 1.
constexpr KindRange kSmall[] = { { 7, 7 }, { 10, 10 }, { 13, 13 }, { 15, 15 }, { 19, 19 }, { 43, 43 }, { 46, 47 },
    { 49, 49 }, { 52, 52 }, { 60, 60 }, { 81, 81 }, { 120, 121 }, { 138, 138 }, { 140, 140 }, { 152, 152 },
    { 156, 156 }, { 161, 162 }, { 167, 168 }, { 172, 173 }, { 175, 175 }, { 177, 177 }, { 179, 180 },
    { 187, 187 }, { 193, 194 }, { 202, 203 }, { 220, 220 }, { 222, 222 }, { 241, 241 }, { 246, 246 },
    { 251, 251 }, { 265, 265 }, { 280, 283 }, { 315, 315 }, { 331, 331 }, { 333, 333 }, { 343, 344 },
    { 354, 354 }, { 374, 374 }, { 378, 378 }, { 385, 387 }, { 399, 399 }, { 402, 402 }, { 406, 407 },
    { 410, 410 }, { 414, 414 }, { 420, 422 }, { 433, 434 }, { 439, 439 }, { 451, 452 }, { 474, 474 },
    { 480, 482 }, { 491, 491 }, { 493, 493 } };
constexpr KindRange kLarge[] = { { 3, 3 }, { 6, 6 }, { 9, 9 }, { 18, 18 }, { 31, 31 }, { 34, 34 }, { 59, 59 },
    { 68, 68 }, { 76, 76 }, { 78, 78 }, { 85, 85 }, { 103, 103 }, { 112, 112 }, { 149, 150 }, { 154, 154 },
    { 254, 254 }, { 257, 257 }, { 260, 260 }, { 279, 279 }, { 289, 289 }, { 297, 297 }, { 306, 306 },
    { 334, 334 }, { 356, 356 }, { 389, 389 }, { 392, 392 }, { 463, 463 }, { 465, 465 }, { 473, 473 },
    { 476, 476 }, { 487, 487 } };

// picture is 1 when the kind has its own footprint member; sizeClass runs from 0 (small) to 2
// (large).
struct KindEntry {
    u8 picture;
    u8 sizeClass;
};

// Runs at compile time, so a range reaching past FOOTPRINT_KIND_LAST would stop the build instead
// of writing outside the table. The lists are applied in order over the default, so a kind put in
// two lists takes the later one's entry. Kind 0 is skipped and stays { 0, 0 }: no picture.
constexpr std::array<KindEntry, FOOTPRINT_KIND_LAST + 1> BuildKinds()
{
    std::array<KindEntry, FOOTPRINT_KIND_LAST + 1> table {};
    for (u32 kind = 1; kind <= FOOTPRINT_KIND_LAST; kind++) {
        table[kind] = { 1, 1 };
    }
    for (const KindRange &range : kNoPicture) {
        for (u32 kind = range.first; kind <= range.last; kind++) {
            table[kind] = { 0, 2 };
        }
    }
    for (const KindRange &range : kSmall) {
        for (u32 kind = range.first; kind <= range.last; kind++) {
            table[kind] = { 1, 0 };
        }
    }
    for (const KindRange &range : kLarge) {
        for (u32 kind = range.first; kind <= range.last; kind++) {
            table[kind] = { 1, 2 };
        }
    }
    return table;
}

constexpr std::array<KindEntry, FOOTPRINT_KIND_LAST + 1> kKinds = BuildKinds();

// Only form 0 of this kind uses the table; its other forms take the plain mark and count as large.
constexpr u16 KIND_SHAPE_FORMS = 487;
// The table gives this kind a picture, but the caller's schedule flag decides whether it is used.
constexpr u16 KIND_SCHEDULED = 493;

// Low byte first, at any alignment: bytes 0xED, 0x01 give 0x01ED, which is 493.
u16 Read16(const u8 *p)
{
    return static_cast<u16>(p[0] | p[1] << 8);
}

} // namespace

// Writes 12 bytes field by field, low byte first, so the layout doesn't depend on struct padding
// or alignment. FootprintStampRecord_Read uses the same offsets; change both together.
void FootprintStampRecord_Write(const FootprintStampRecord *record, u8 *out)
{
    out[0] = static_cast<u8>(record->colour);
    out[1] = static_cast<u8>(record->colour >> 8);
    out[2] = static_cast<u8>(record->kind);
    out[3] = static_cast<u8>(record->kind >> 8);
    for (u32 i = 0; i < 4; i++) {
        out[4 + i] = static_cast<u8>(record->personality >> (8 * i));
    }
    out[8] = record->form;
    out[9] = record->x;
    out[10] = record->y;
    out[11] = record->zero;
}

// Clears the record before checking the input, so a null pointer or a wrong size returns 0 with an
// all-zero record. Field values are not range-checked here; the kind lookups below handle kinds
// past the last one themselves.
u32 FootprintStampRecord_Read(const void *bytes, u32 size, FootprintStampRecord *out)
{
    *out = {};
    if (bytes == nullptr || size != FOOTPRINT_RECORD_SIZE) {
        return 0;
    }
    const auto *p = static_cast<const u8 *>(bytes);
    out->colour = Read16(p);
    out->kind = Read16(p + 2);
    // Each byte is widened before its shift, because p[7] << 24 on a promoted int could reach the
    // sign bit.
    out->personality = static_cast<u32>(p[4]) | static_cast<u32>(p[5]) << 8 | static_cast<u32>(p[6]) << 16
        | static_cast<u32>(p[7]) << 24;
    out->form = p[8];
    out->x = p[9];
    out->y = p[10];
    out->zero = p[11];
    return 1;
}

u16 FootprintBoard_GetStampColor(u32 board, u32 trainerId)
{
    return kColours[trainerId % FOOTPRINT_COLOUR_ROWS][board < FOOTPRINT_BOARDS ? board : 0];
}

// The range check must come first, as it guards the table index at the end. Kind 0 passes it and
// gets 0 from its table entry.
u32 FootprintBoard_HasFootprint(u32 kind, u32 form, u32 scheduleFlag)
{
    if (kind > FOOTPRINT_KIND_LAST) {
        return 0;
    }
    if (kind == KIND_SHAPE_FORMS && form > 0) {
        return 0;
    }
    if (kind == KIND_SCHEDULED) {
        return scheduleFlag != 0 ? 1 : 0;
    }
    return kKinds[kind].picture;
}

u32 FootprintBoard_GetSizeClass(u32 kind, u32 form)
{
    if (kind > FOOTPRINT_KIND_LAST || (kind == KIND_SHAPE_FORMS && form > 0)) {
        return 2;
    }
    return kKinds[kind].sizeClass;
}

// Records keep their party positions: an unreadable creature leaves a zeroed gap, and so do slots
// past the party's count. Kind 0 therefore marks an empty slot. The colour follows the creature's
// owner id, so creatures of different owners can differ in colour within one party.
void FootprintBoard_BuildPartyStamps(u32 board, SaveData *save, FootprintStampRecord *records)
{
    std::memset(records, 0, sizeof(FootprintStampRecord) * FOOTPRINT_PARTY_STAMPS);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    if (party == nullptr) {
        return;
    }
    const u32 count = Party_GetCount(party);
    for (u32 i = 0; i < count && i < FOOTPRINT_PARTY_STAMPS; i++) {
        const CreatureRecord *creature = Party_GetCreature(static_cast<const Party *>(party), i);
        if (creature == nullptr) {
            continue;
        }
        FootprintStampRecord &record = records[i];
        record.kind = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr));
        record.personality = Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
        record.form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        record.colour = FootprintBoard_GetStampColor(board, Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr));
    }
}

// order lists which characters of the member form the top left, top right, bottom left and bottom
// right quadrants. Kind 25 has a picture, so it reads member 28 with characters 4 and 5 above 0
// and 1. Kinds past the last one fall back to the plain mark, which keeps kind + 3 bounded.
FootprintPictureSource FootprintBoard_GetPictureSource(u32 kind, u32 form, u32 scheduleFlag)
{
    if (FootprintBoard_HasFootprint(kind, form, scheduleFlag) != 0) {
        return { FOOTPRINT_PICTURE_ARCHIVE, kind + 3, { 4, 5, 0, 1 } };
    }
    return { FOOTPRINT_BOARD_ARCHIVE, FOOTPRINT_PLAIN_MARK_MEMBER, { 0, 1, 2, 3 } };
}

void FootprintBoard_CharactersToSprite(const u8 *const quadrants[4], u8 *out128)
{
    for (u32 q = 0; q < 4; q++) {
        std::memcpy(out128 + q * FOOTPRINT_CHARACTER_BYTES, quadrants[q], FOOTPRINT_CHARACTER_BYTES);
    }
}

// Packs 4-bit pixels into a 16x16 texture of 2 bits a texel, 4 bytes a row. Any non-zero pixel
// becomes 1 and zero stays 0, so only the shape survives and the source's colour indices are lost.
void FootprintBoard_CharactersToTexture(const u8 *const quadrants[4], u8 *out64)
{
    std::memset(out64, 0, FOOTPRINT_TEXTURE_BYTES);
    for (u32 q = 0; q < 4; q++) {
        const u32 rowBase = q >= 2 ? 8 : 0;
        const u32 columnBase = (q & 1) != 0 ? 8 : 0;
        for (u32 r = 0; r < 8; r++) {
            for (u32 c = 0; c < 8; c++) {
                // The low nibble is the left pixel of each pair. For quadrant 3, r 2, c 5, the
                // high nibble of byte 10 lands at texel 13 of row 10: bit 26, so out64[43] gets
                // 0x04.
                const u8 byte = quadrants[q][r * 4 + c / 2];
                const u32 pixel = (c & 1) != 0 ? byte >> 4 : byte & 0xF;
                if (pixel == 0) {
                    continue;
                }
                const u32 texel = columnBase + c;
                const u32 bit = 2 * texel;
                out64[(rowBase + r) * 4 + bit / 8] |= static_cast<u8>(1u << (bit % 8));
            }
        }
    }
}

// The output is cleared first, so every failure returns 0 with a blank picture. Success leaves the
// four characters in quadrant order, 32 bytes each.
u32 FootprintBoard_LoadPicture(u32 kind, u32 form, u32 scheduleFlag, ArchiveHandle *board, ArchiveHandle *pictures,
    u32 heapId, u8 *characters128)
{
    std::memset(characters128, 0, 4 * FOOTPRINT_CHARACTER_BYTES);
    const FootprintPictureSource source = FootprintBoard_GetPictureSource(kind, form, scheduleFlag);
    const int compressed = source.archive == FOOTPRINT_PICTURE_ARCHIVE ? 1 : 0;
    ArchiveHandle *handle = source.archive == FOOTPRINT_PICTURE_ARCHIVE ? pictures : board;
    if (handle == nullptr) {
        return 0;
    }
    u32 size = 0;
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(handle, source.member, compressed, heapId, 1, &size);
    if (file == nullptr) {
        return 0;
    }
    CharacterData *characters = nullptr;
    u32 loaded = 0;
    if (ResourceFile_GetCharacterData(file, size, &characters) != 0 && characters != nullptr
        && characters->data != nullptr) {
        // The highest character used sets the smallest acceptable size: order { 4, 5, 0, 1 } needs
        // 6 characters, or 192 bytes, and the plain mark needs 4, or 128. Shorter data is refused
        // before anything is copied.
        const u32 needed = (static_cast<u32>(*std::max_element(source.order, source.order + 4)) + 1)
            * FOOTPRINT_CHARACTER_BYTES;
        if (characters->size >= needed) {
            const auto *data = static_cast<const u8 *>(characters->data);
            for (u32 q = 0; q < 4; q++) {
                std::memcpy(characters128 + q * FOOTPRINT_CHARACTER_BYTES,
                    data + source.order[q] * FOOTPRINT_CHARACTER_BYTES, FOOTPRINT_CHARACTER_BYTES);
            }
            loaded = 1;
        }
    }
    // Reached whether or not the data was usable; the characters were copied out above, so the
    // result doesn't depend on this buffer.
    Heap_Free(file);
    return loaded;
}
