// The rows of each records page: which entries, which records and which
// row flags go into which window of the kind's layout.
#include "game/minigames/records_board/records_board.h"

#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/streak_records.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

// Turns a kind, a mode and a source of records into a flat list of prints for one page.
// RecordsBoard_BuildPage empties the page, looks the kind up in kKinds and hands a Builder to one
// of the five page functions, which append prints in order. The mode selects record ids from small
// tables; flags come from bit words in the source or, in linked mode on pages B, D and E, from a
// record. A null source or null record data still gives a complete page whose numbers read 0.
constexpr u32 kPageA = 0;
constexpr u32 kPageB = 1;
constexpr u32 kPageC = 2;
constexpr u32 kPageD = 3;
constexpr u32 kPageE = 4;
constexpr u32 kFlagBits = 32;
// Mode 3 has no bit in flags1, flags3 or flags4 here; pages B, D and E test a record against 1
// instead.
constexpr u32 kLinkedMode = 3;
constexpr u32 kModes = 4;
constexpr u8 kLabelPlain = 29;
constexpr u8 kLabelFlagged = 30;
constexpr u8 kEntryBest = 31;
constexpr u8 kEntryNumber = 38;
constexpr s16 kNumberX = 112;
constexpr s16 kRightX = 224;

// The page selects the function that fills the windows; the layout is an index into kWindowCounts
// and goes into the finished page.
struct KindRow {
    u8 page;
    u8 layout;
    u8 title;
};
// Kinds 0-6; any later kind reads the last row's page in layout 0.
constexpr KindRow kKinds[] = {
    { kPageE, 0, 25 },
    { kPageA, 4, 21 },
    { kPageB, 0, 22 },
    { kPageB, 0, 22 },
    { kPageD, 2, 23 },
    { kPageC, 1, 24 },
    { kPageE, 3, 25 },
};
// Indexed by layout. A page function must stay below its layout's count: page A reaches window 8,
// so its layout 4 has 9 windows.
constexpr u8 kWindowCounts[] = { 7, 4, 4, 3, 9 };

struct Builder {
    const RecordsBoardSource *source;
    RecordsBoardPage *page;

    void Add(u8 window, u8 entry, s16 x, u8 align, bool clear, bool hasNumber = false, u32 number = 0)
    {
        // A print past the limit is dropped, so printCount stays inside the prints array.
        if (page->printCount >= RECORDS_BOARD_MAX_PRINTS) {
            return;
        }
        // The number is cut to 16 bits here: 65535 fits, while 65536 would be stored as 0.
        page->prints[page->printCount++] = RecordsBoardPrint { window, entry, align, clear, hasNumber,
            static_cast<u16>(number), x };
    }
    // Sets the clear flag while Number leaves it off, so a window's label is added before its
    // numbers.
    void Line(u8 window, u8 entry)
    {
        Add(window, entry, 0, RECORDS_BOARD_ALIGN_LEFT, true);
    }
    void Number(u8 window, u8 entry, s16 x, u8 align, u32 value)
    {
        Add(window, entry, x, align, false, true, value);
    }
    u32 Own(u32 id) const
    {
        return source->data != nullptr ? FacilityData_GetRecord(source->data, id, FACILITY_OWN_SLOT) : 0;
    }
    // The id decides the slot: below FACILITY_FIRST_FRIEND_FLAG it is the player's own, from there
    // on it is the source's friendSlot.
    u32 Friend(u32 id) const
    {
        if (source->data == nullptr) {
            return 0;
        }
        return FacilityData_GetRecord(source->data, id, id < FACILITY_FIRST_FRIEND_FLAG ? FACILITY_OWN_SLOT : source->friendSlot);
    }
};

u8 Label(bool flagged)
{
    return flagged ? kLabelFlagged : kLabelPlain;
}

// The range test comes first because shifting a 32-bit word by 32 or more is undefined; such a bit
// reads false.
bool Bit(u32 word, u32 bit)
{
    return bit < kFlagBits && ((word >> bit) & 1) != 0;
}

u8 ModeEntry(u32 mode)
{
    return mode == 0 ? 26 : mode == 1 ? 27 : 28;
}

void Title(Builder &b, u8 title, u32 mode)
{
    b.Add(0, title, 8, RECORDS_BOARD_ALIGN_LEFT, true);
    b.Add(0, ModeEntry(mode), 216, RECORDS_BOARD_ALIGN_RIGHT, false);
}

// Page A's record ids and flag bits by mode; a mode outside reads id 0.
struct ModeIdsA {
    u8 mode;
    u8 first;
    u8 second;
    u8 flagBit;
};
// Rows are found by their mode field, not by position: mode 6 is the sixth row and mode 5 has
// none, so IdsA gives it ids 0 and flag bit 8.
constexpr ModeIdsA kIdsA[] = {
    { 0, 1, 0, 8 }, { 1, 3, 2, 9 }, { 2, 5, 4, 10 }, { 3, 7, 6, 11 }, { 4, 9, 8, 12 }, { 6, 113, 112, 15 },
};
constexpr u32 kPlayerFlagOther = 8;

ModeIdsA IdsA(u32 mode)
{
    for (const ModeIdsA &row : kIdsA) {
        if (row.mode == mode) {
            return row;
        }
    }
    return ModeIdsA { static_cast<u8>(mode), 0, 0, kPlayerFlagOther };
}

// For mode 2, flag bit 10 picks the label, record 5 goes beside it and record 4 goes into the best
// window.
void SectionA(Builder &b, u32 mode, u8 labelWindow, u8 bestWindow)
{
    const ModeIdsA ids = IdsA(mode);
    b.Line(labelWindow, Label(Bit(b.source->playerFlags, ids.flagBit)));
    b.Number(labelWindow, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, b.Own(ids.first));
    b.Line(bestWindow, kEntryBest);
    b.Number(bestWindow, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, b.Own(ids.second));
}

void PageA(Builder &b, u32 mode)
{
    Title(b, 21, mode);
    // Modes 0 and 1 fill one section in windows 2 and 3. Later modes leave those alone and use
    // windows 1 and 4 to 8, with the linked mode's section last.
    if (mode <= 1) {
        SectionA(b, mode, 2, 3);
        return;
    }
    b.Line(1, 32);
    SectionA(b, mode, 4, 5);
    b.Line(6, 33);
    SectionA(b, kLinkedMode, 7, 8);
}

// These four tables hold the ids of level 0; level 1 lies 4 further on. Mode 1 at level 1
// therefore reads its current streak from 19 + 4 = 23.
constexpr u8 kCurrentStreakB[kModes] = { 11, 19, 27, 115 };
constexpr u8 kCurrentCountB[kModes] = { 13, 21, 29, 117 };
constexpr u8 kBestStreakB[kModes] = { 10, 18, 26, 114 };
constexpr u8 kBestCountB[kModes] = { 12, 20, 28, 116 };
constexpr u8 kLinkedFlagB[2] = { 102, 104 };

// A mode outside the tables gives 0 before the array is read, so callers can pass the mode
// unchecked.
u32 ById(const Builder &b, const u8 (&ids)[kModes], u32 mode, u32 offset, bool own)
{
    if (mode >= kModes) {
        return 0;
    }
    const u32 id = ids[mode] + offset;
    return own ? b.Own(id) : b.Friend(id);
}

void LevelB(Builder &b, u32 mode, u32 level, u8 labelWindow, u8 bestWindow)
{
    // The flag word keeps four bits per level: mode 2 at level 1 tests bit 2 + 4 = 6.
    const bool flagged = mode == kLinkedMode ? b.Friend(kLinkedFlagB[level]) == 1 : Bit(b.source->flags1, mode + 4 * level);
    const u32 offset = 4 * level;
    b.Line(labelWindow, Label(flagged));
    b.Number(labelWindow, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kCurrentStreakB, mode, offset, true));
    b.Number(labelWindow, 40, kRightX, RECORDS_BOARD_ALIGN_RIGHT, ById(b, kCurrentCountB, mode, offset, true));
    b.Line(bestWindow, kEntryBest);
    b.Number(bestWindow, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kBestStreakB, mode, offset, true));
    b.Number(bestWindow, 40, kRightX, RECORDS_BOARD_ALIGN_RIGHT, ById(b, kBestCountB, mode, offset, true));
}

void PageB(Builder &b, u32 mode)
{
    Title(b, 22, mode);
    b.Line(1, 34);
    b.Add(1, 36, kRightX, RECORDS_BOARD_ALIGN_RIGHT, false);
    LevelB(b, mode, 0, 2, 3);
    b.Line(4, 35);
    LevelB(b, mode, 1, 5, 6);
}

constexpr u8 kCurrentStreakC[kModes] = { 35, 47, 59, 123 };
constexpr u8 kLastSpeciesC[kModes] = { 36, 48, 60, 124 };
constexpr u32 kSpeciesTables = 3;

void PageC(Builder &b, u32 mode, s32 species)
{
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number. An unknown species leaves the name unset and both numbers at 0.
    const bool known = species >= 0 && static_cast<u32>(species) < SPECIES_RECORD_ENTRIES;
    Title(b, 24, mode);
    if (known && static_cast<u32>(species) <= RECORDS_BOARD_SPECIES_LAST) {
        b.page->speciesName = static_cast<u16>(species);
    }
    b.Add(1, 39, 0, RECORDS_BOARD_ALIGN_LEFT, false);
    // The current streak belongs to the species last played, so it is shown if that record equals
    // the requested species and is 0 otherwise.
    const bool last = known && mode < kModes
        && b.Friend(kLastSpeciesC[mode]) == static_cast<u32>(species);
    b.Line(2, kLabelPlain);
    b.Number(2, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, last ? b.Own(kCurrentStreakC[mode]) : 0);
    u32 best = 0;
    if (known && b.source->speciesRecords != nullptr) {
        // There are three species tables for four modes; mode 3 and anything above share table 2.
        const u32 table = mode < kSpeciesTables ? mode : kSpeciesTables - 1;
        best = SpeciesRecords_Get(b.source->save, b.source->speciesRecords, table, static_cast<u32>(species));
    }
    b.Line(3, kEntryBest);
    b.Number(3, kEntryNumber, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, best);
}

constexpr u8 kCurrentStreakD[kModes] = { 71, 79, 87, 135 };
constexpr u8 kRunCountD[kModes] = { 72, 80, 88, 136 };
constexpr u8 kBestStreakD[kModes] = { 70, 78, 86, 134 };
constexpr u8 kBestRunCountD[kModes] = { 74, 82, 90, 138 };

void PageD(Builder &b, u32 mode)
{
    const bool flagged = mode == kLinkedMode ? b.Friend(108) == 1 : Bit(b.source->flags3, mode);
    Title(b, 23, mode);
    b.Add(1, 37, 96, RECORDS_BOARD_ALIGN_RIGHT, true);
    b.Line(2, Label(flagged));
    b.Number(2, 42, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kCurrentStreakD, mode, 0, true));
    // Run counts go through Friend, so their slot depends on the id, while the streaks are read
    // from the player's own slot.
    b.Number(2, 41, kRightX, RECORDS_BOARD_ALIGN_RIGHT, ById(b, kRunCountD, mode, 0, false));
    b.Line(3, kEntryBest);
    b.Number(3, 42, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kBestStreakD, mode, 0, true));
    b.Number(3, 41, kRightX, RECORDS_BOARD_ALIGN_RIGHT, ById(b, kBestRunCountD, mode, 0, false));
}

constexpr u8 kCurrentStreakE[kModes] = { 95, 97, 99, 143 };
constexpr u8 kBestStreakE[kModes] = { 94, 96, 98, 142 };

void PageE(Builder &b, u32 mode)
{
    const bool flagged = mode == kLinkedMode ? b.Friend(110) == 1 : Bit(b.source->flags4, mode);
    Title(b, 25, mode);
    b.Line(1, Label(flagged));
    b.Number(1, 43, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kCurrentStreakE, mode, 0, true));
    b.Line(2, kEntryBest);
    b.Number(2, 43, kNumberX, RECORDS_BOARD_ALIGN_CENTRE, ById(b, kBestStreakE, mode, 0, true));
}

const KindRow &Kind(u32 kind)
{
    // Row 0 pairs page E with layout 0, which is what a kind past the table gets.
    return kind < std::size(kKinds) ? kKinds[kind] : kKinds[0];
}

} // namespace

u32 RecordsBoard_GetLayout(u32 kind)
{
    return Kind(kind).layout;
}

u32 RecordsBoard_GetWindowCount(u32 layout)
{
    return layout < std::size(kWindowCounts) ? kWindowCounts[layout] : 0;
}

// The page pointer must be valid. It is reset before anything is added, since Add continues from
// the current printCount.
void RecordsBoard_BuildPage(const RecordsBoardSource *source, u32 mode, u32 kind, s32 species, RecordsBoardPage *page)
{
    *page = RecordsBoardPage {};
    const KindRow &row = Kind(kind);
    page->layout = row.layout;
    page->windowCount = kWindowCounts[row.layout];
    // Stands in for a null source so the page functions can read its fields untested. It must
    // outlive the Builder, which keeps a pointer to it.
    const RecordsBoardSource none {};
    Builder b { source != nullptr ? source : &none, page };
    switch (row.page) {
    case kPageA:
        PageA(b, mode);
        break;
    case kPageB:
        PageB(b, mode);
        break;
    case kPageC:
        PageC(b, mode, species);
        break;
    case kPageD:
        PageD(b, mode);
        break;
    default:
        PageE(b, mode);
        break;
    }
}
