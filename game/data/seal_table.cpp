/*
 * Builds the table at compile time from rules on the seal number instead of listing 81 rows. Each
 * getter goes through Row, which reduces the id to a valid row, and returns one field of it.
 */
#include "game/data/seal_table.h"

#include "game/system/frame/debug_assert.h"

#include <array>

namespace {

struct SealRow {
    u16 picture;
    u8 name;
    u8 unread;
    u8 effect;
    u8 effectFlag;
    u16 price;
    u8 description;
    u8 spare;
};
static_assert(sizeof(SealRow) == 10);

constexpr bool In(u32 s, u32 first, u32 last)
{
    return s >= first && s <= last;
}

// Both runs start at an odd number, so a pair never crosses a run's edge: 7 gives 192 and 8 gives
// 191, while 6 gives 190.
constexpr u16 Picture(u32 s)
{
    // Two runs of neighbouring pairs are stored swapped.
    if (In(s, 7, 12) || In(s, 29, 32)) {
        return static_cast<u16>(184 + ((s & 1) != 0 ? s + 1 : s - 1));
    }
    return static_cast<u16>(184 + s);
}

// Seal 16 takes entry 77 and 17-77 move down by one to close the gap: 17 gives 16, 77 gives 76, 78
// gives 78 again.
constexpr u8 Name(u32 s)
{
    if (s <= 15 || s >= 78) {
        return static_cast<u8>(s);
    }
    return static_cast<u8>(s == 16 ? 77 : s - 1);
}

// Seals 17-20 and 21-24 trade places: 17 gives 57 and 21 gives 53, between 52 for seal 16 and 61
// for seal 25.
constexpr u8 Effect(u32 s)
{
    if (s == 0) {
        return 37;
    }
    if (In(s, 17, 20)) {
        return static_cast<u8>(s + 40);
    }
    return static_cast<u8>(In(s, 21, 24) ? s + 32 : s + 36);
}

constexpr u16 Price(u32 s)
{
    if (s == 0) {
        return 999;
    }
    if (In(s, 1, 4) || In(s, 7, 10) || In(s, 25, 34) || In(s, 37, 49)) {
        return 50;
    }
    return In(s, 50, 80) ? 0 : 100;
}

// Seals without a description share entry 0. The numbering skips them: 49 gives 48 and 78 goes on
// with 49.
constexpr u8 Description(u32 s)
{
    if (s <= 1 || In(s, 50, 77)) {
        return 0;
    }
    return static_cast<u8>(s <= 49 ? s - 1 : s - 29);
}

constexpr std::array<SealRow, SEAL_TABLE_ROWS> MakeTable()
{
    std::array<SealRow, SEAL_TABLE_ROWS> rows {};
    for (u32 s = 0; s < SEAL_TABLE_ROWS; s++) {
        rows[s] = { Picture(s), Name(s), 37, Effect(s), static_cast<u8>(In(s, 50, 77) ? 1 : 0), Price(s),
            Description(s), 0 };
    }
    return rows;
}

constexpr std::array<SealRow, SEAL_TABLE_ROWS> kSealTable = MakeTable();

// The mask comes before the range check: 0x105 reads row 5, while 81-255 fail the check and read
// row 0.
const SealRow &Row(u32 seal)
{
    const u32 s = seal & 0xFF;
    if (s >= SEAL_TABLE_ROWS) {
        Debug_AssertFailed();
        return kSealTable[0];
    }
    return kSealTable[s];
}

} // namespace

u32 SealTable_GetCharMember(u32 seal)
{
    return Row(seal).picture;
}

u32 SealTable_GetNameEntry(u32 seal)
{
    return Row(seal).name;
}

u32 SealTable_GetEffectMember(u32 seal)
{
    return Row(seal).effect;
}

u32 SealTable_GetEffectFlag(u32 seal)
{
    return Row(seal).effectFlag;
}

u32 SealTable_GetPrice(u32 seal)
{
    return Row(seal).price;
}

u32 SealTable_GetDescriptionEntry(u32 seal)
{
    return Row(seal).description;
}
