/*
 * Answers which tutor moves a creature may learn by testing one bit in a species-and-form row of a
 * compatibility table. The move rows are compiled in, while the table's bytes sit in one shared
 * buffer filled from the program files, from an injected table or from a handful of known rows.
 * Queries reach that buffer through GetTable, so the first one runs the search if nothing has
 * filled it yet. TutorMoves_ListOffered joins the parts: species and form give an index, index and
 * row give a bit, and moves the creature already knows are dropped.
 */
#include "game/scripts/creatures/tutor_moves.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/kinds/base_stats.h"
#include "game/field/map/program_files.h"

#include <cstdio>
#include <cstring>

namespace {

// A row's position here is its bit number in the compatibility table, so reordering or inserting
// rows would pair moves with the wrong bits. Move 340 is row 31, for instance, which is byte 3,
// bit 7.
constexpr TutorMove kTutorMoves[TUTOR_ROW_COUNT] = {
    { 291, { 2, 4, 2, 0 }, 0 }, { 189, { 4, 4, 0, 0 }, 1 }, { 210, { 0, 8, 0, 0 }, 0 },
    { 196, { 0, 6, 0, 2 }, 0 }, { 205, { 4, 2, 0, 2 }, 1 }, { 9, { 2, 6, 0, 0 }, 0 },
    { 7, { 2, 6, 0, 0 }, 0 }, { 276, { 8, 0, 0, 0 }, 1 }, { 8, { 2, 6, 0, 0 }, 0 },
    { 442, { 6, 0, 2, 0 }, 1 }, { 401, { 6, 0, 0, 2 }, 1 }, { 466, { 0, 6, 0, 2 }, 0 },
    { 380, { 4, 0, 2, 2 }, 1 }, { 173, { 2, 0, 4, 2 }, 2 }, { 180, { 0, 0, 8, 0 }, 2 },
    { 314, { 2, 4, 0, 2 }, 0 }, { 270, { 2, 0, 4, 2 }, 2 }, { 283, { 4, 0, 4, 0 }, 1 },
    { 200, { 6, 0, 2, 0 }, 1 }, { 246, { 6, 0, 0, 2 }, 1 }, { 235, { 0, 0, 2, 6 }, 2 },
    { 324, { 2, 2, 2, 2 }, 1 }, { 428, { 0, 4, 4, 0 }, 0 }, { 410, { 2, 4, 0, 2 }, 0 },
    { 414, { 6, 0, 0, 2 }, 1 }, { 441, { 4, 2, 0, 2 }, 1 }, { 239, { 6, 0, 0, 2 }, 1 },
    { 402, { 4, 0, 0, 4 }, 1 }, { 334, { 4, 2, 2, 0 }, 1 }, { 393, { 0, 2, 4, 2 }, 2 },
    { 387, { 0, 0, 0, 8 }, 2 }, { 340, { 4, 0, 2, 2 }, 1 }, { 271, { 0, 4, 4, 0 }, 0 },
    { 257, { 4, 2, 0, 2 }, 1 }, { 282, { 4, 4, 0, 0 }, 0 }, { 389, { 0, 6, 2, 0 }, 0 },
    { 129, { 0, 2, 2, 4 }, 2 }, { 253, { 0, 0, 6, 2 }, 2 },
};

// index counts from 1, as the compatibility rows do, so offsets are taken from index - 1.
struct KnownRow {
    u16 index;
    u8 bytes[TUTOR_COMPATIBILITY_ROW_SIZE];
};

// These rows serve both as the search pattern and as the fallback data. Row 1 has to stay first,
// because TutorMoves_FindTable scans for its first byte at the start of a candidate. Row 505 ends
// on the table's last byte: 504 x 5 + 5 = 2525.
constexpr KnownRow kKnownRows[] = {
    { 1, { 6, 32, 16, 8, 4 } },
    { 25, { 50, 32, 33, 32, 20 } },
    { 129, { 0, 0, 0, 128, 0 } },
    { 479, { 2, 104, 32, 0, 57 } },
    { 501, { 2, 104, 32, 0, 57 } },
    { 502, { 2, 104, 32, 0, 57 } },
    { 503, { 2, 104, 32, 0, 57 } },
    { 504, { 2, 104, 32, 0, 57 } },
    { 505, { 2, 104, 32, 0, 57 } },
};

struct FormRow {
    u16 species;
    u8 form;
    u16 index;
};

// Forms with a compatibility row of their own, numbered on after the species rows, from 494 to
// 505.
constexpr FormRow kFormRows[] = {
    { 386, 1, 494 }, { 386, 2, 495 }, { 386, 3, 496 }, { 413, 1, 497 }, { 413, 2, 498 }, { 487, 1, 499 },
    { 492, 1, 500 }, { 479, 1, 501 }, { 479, 2, 502 }, { 479, 3, 503 }, { 479, 4, 504 }, { 479, 5, 505 },
};


// located means that the buffer has been settled, not that a table was found; source tells which
// of the three fillings it holds.
struct Table {
    bool located = false;
    TutorTableSource source = TUTOR_TABLE_SOURCE_KNOWN_ROWS;
    u8 bytes[TUTOR_COMPATIBILITY_SIZE] = {};
};

Table sTable;

void UseKnownRows()
{
    // A search that found two tables has already copied the first one in, so the buffer is cleared
    // before the known rows go back.
    std::memset(sTable.bytes, 0, sizeof sTable.bytes);
    for (const KnownRow &row : kKnownRows) {
        std::memcpy(sTable.bytes + (row.index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE, row.bytes, sizeof row.bytes);
    }
    sTable.source = TUTOR_TABLE_SOURCE_KNOWN_ROWS;
}

// The caller must leave a whole table's worth of bytes after run, as the last known row is
// compared at offset 2520.
bool ShowsKnownRows(const u8 *run)
{
    for (const KnownRow &row : kKnownRows) {
        if (std::memcmp(run + (row.index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE, row.bytes, sizeof row.bytes) != 0) {
            return false;
        }
    }
    return true;
}

const Table &GetTable()
{
    if (!sTable.located) {
        TutorMoves_LocateTable();
    }
    return sTable;
}

} // namespace

const TutorMove &TutorMoves_GetRow(u32 row)
{
    // An out-of-range row reads row 0, so the returned reference is valid for any input.
    return kTutorMoves[row < TUTOR_ROW_COUNT ? row : 0];
}

s32 TutorMoves_FindRow(u32 move)
{
    for (u32 row = 0; row < TUTOR_ROW_COUNT; row++) {
        if (kTutorMoves[row].move == move) {
            return static_cast<s32>(row);
        }
    }
    return TUTOR_NO_ROW;
}

s64 TutorMoves_FindTable(const u8 *bytes, u32 size, u32 *matches)
{
    s64 found = -1;
    u32 count = 0;
    if (bytes != nullptr && size >= TUTOR_COMPATIBILITY_SIZE) {
        // Only offsets showing row 1's first byte can hold the table.
        const u8 *last = bytes + (size - TUTOR_COMPATIBILITY_SIZE);
        for (const u8 *at = bytes; at <= last; at++) {
            // The + 1 makes the scan include last itself, so a table that ends on the final byte
            // is still found. The loop then moves on by one byte, so overlapping candidates are
            // counted too.
            at = static_cast<const u8 *>(std::memchr(at, kKnownRows[0].bytes[0], static_cast<size_t>(last - at) + 1));
            if (at == nullptr) {
                break;
            }
            if (ShowsKnownRows(at)) {
                if (count == 0) {
                    found = at - bytes;
                }
                count++;
            }
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

void TutorMoves_LocateTable()
{
    // Set before the search, so that a failed one is not repeated by each later query.
    sTable.located = true;
    u32 total = 0;
    for (const std::string &path : ProgramFiles_GetPaths()) {
        std::vector<u8> bytes = ProgramFiles_Read(path);
        u32 matches = 0;
        const s64 at = TutorMoves_FindTable(bytes.data(), static_cast<u32>(bytes.size()), &matches);
        // The copy is made now because this file's bytes are gone after the loop pass, before the
        // total over all files is known.
        if (matches != 0 && total == 0) {
            std::memcpy(sTable.bytes, bytes.data() + at, TUTOR_COMPATIBILITY_SIZE);
        }
        total += matches;
    }
    if (total == 1) {
        sTable.source = TUTOR_TABLE_SOURCE_PROGRAM;
        return;
    }
    std::printf("The tutor compatibility table was %s in the program files; only its known rows are used.\n",
        total == 0 ? "not found" : "found more than once");
    std::fflush(stdout);
    UseKnownRows();
}

// Marks the table as located even for null, so a later query does not start the search and replace
// what was set. The bytes are copied, and table must hold TUTOR_COMPATIBILITY_SIZE of them.
void TutorMoves_SetTable(const u8 *table)
{
    sTable.located = true;
    if (table == nullptr) {
        UseKnownRows();
        return;
    }
    std::memcpy(sTable.bytes, table, TUTOR_COMPATIBILITY_SIZE);
    sTable.source = TUTOR_TABLE_SOURCE_INJECTED;
}

TutorTableSource TutorMoves_GetSource()
{
    return GetTable().source;
}

// Species 479 in form 2 gives 502; in form 0, or in a form without a row, it gives 479.
u32 TutorMoves_GetCompatibilityIndex(u32 species, u32 form)
{
    if (species == 0 || species > SPECIES_COUNT) {
        return 0;
    }
    for (const FormRow &row : kFormRows) {
        if (row.species == species && row.form == form) {
            return row.index;
        }
    }
    return species;
}

// Index 129 holds 128 in byte 3 and zeros elsewhere, so among the known rows' data it allows one
// move: row 31 gives byte 31 / 8 = 3 and bit 31 % 8 = 7, which is set.
bool TutorMoves_CanLearn(u32 index, u32 row)
{
    if (index == 0 || index > TUTOR_COMPATIBILITY_ROWS || row >= TUTOR_ROW_COUNT) {
        return false;
    }
    const u8 *bytes = GetTable().bytes + (index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE;
    return (bytes[row / 8] >> (row % 8) & 1) != 0;
}

u32 TutorMoves_ListOffered(const CreatureRecord *creature, u32 tutor, u8 *rows)
{
    if (creature == nullptr) {
        return 0;
    }
    const u32 index = TutorMoves_GetCompatibilityIndex(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    u32 count = 0;
    for (u32 row = 0; row < TUTOR_ROW_COUNT; row++) {
        // An index of 0 fails this test for every row, so a species outside the range is offered
        // nothing.
        if (kTutorMoves[row].tutor != tutor || !TutorMoves_CanLearn(index, row)) {
            continue;
        }
        if (!BoxCreature_KnowsMove(Creature_GetBoxForm(creature), kTutorMoves[row].move)) {
            rows[count++] = static_cast<u8>(row);
        }
    }
    return count;
}
