/*
 * Turns one stored journal page into a list of lines to draw, each a message entry with up to two
 * slots, and works out which column goes where while a page folds. JournalPage_Compose reads the
 * header, then the actions, the encounter, the battle and the interactions, handing the packed
 * words and records to the helpers, which append through one shared Composer. When the caller's
 * array is full the Composer hands back a null line and AddSlot passes it over, so the helpers
 * need no room checks of their own. Nothing is kept between calls, and the fold lookup stands
 * apart from the composing.
 */
#include "game/data/records/journal.h"
#include "game/menu_screens/journal/journal_screen.h"

#include <cstring>

namespace {

constexpr u16 kNoEntry = 0xFFFF;
constexpr u16 kWeekdayX = 0xFFFF;
constexpr u32 kWeekdays = 7;
constexpr u32 kRivalClass = 63;
constexpr u16 kMoveBank = 378;
constexpr u16 kTrainerNameBank = 618;
constexpr u16 kNatureBank = 608;
constexpr u16 kGroupBank = 651;
constexpr u32 kShortNameChars = 8;

// Entries of action types 19-29, each with the place of map A.
constexpr u16 kPlaceActions[11] = { 35, 36, 37, 38, 43, 40, 41, 42, 39, 46, 44 };

// count never passes room. sources is never null here, as JournalPage_Compose puts an empty set in
// place of a null one.
struct Composer {
    const JournalTextSources *sources;
    JournalLine *lines;
    u32 room;
    u32 count;

    JournalLine *Add(u8 window, u16 y, u16 entry)
    {
        if (count >= room) {
            return nullptr;
        }
        JournalLine &line = lines[count++];
        // Zeroing gives x 0, empty slots and slotCount 0; AddSlot indexes with slotCount, so a
        // line must start out cleared.
        std::memset(&line, 0, sizeof line);
        line.window = window;
        line.y = y;
        line.entry = entry;
        return &line;
    }
};

// Takes a null line so that it can wrap Composer::Add directly. A third slot is refused with null,
// so callers that write to the slot afterwards must check it.
JournalSlot *AddSlot(JournalLine *line, u8 kind, u32 value, u16 bank = 0)
{
    if (line == nullptr || line->slotCount >= 2) {
        return nullptr;
    }
    JournalSlot &slot = line->slots[line->slotCount++];
    slot.kind = kind;
    slot.value = value;
    slot.bank = bank;
    // Leaves chars an empty, ended string for the kinds that don't use it; AddName writes over
    // this.
    slot.chars[0] = 0xFFFF;
    return &slot;
}

// Names are taken only within their stored length, ended either way.
void AddName(JournalLine *line, const u8 *bytes, u32 length)
{
    JournalSlot *slot = AddSlot(line, JOURNAL_SLOT_CHARS, 0);
    if (slot == nullptr) {
        return;
    }
    u32 i = 0;
    // Two limits apply: the length of the stored field and the 12 characters a slot holds. chars
    // has one element more, so the terminator below still fits when i reaches 12.
    for (; i < length && i < JOURNAL_NAME_CHARS; i++) {
        // Characters are stored low byte first: bytes 2B 01 give 0x012B. Reading by byte also
        // spares the record any alignment.
        const u16 code = static_cast<u16>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (code == 0xFFFF) {
            break;
        }
        slot->chars[i] = code;
    }
    slot->chars[i] = 0xFFFF;
}

u32 Call(u32 (*function)(u32, void *), u32 value, const JournalTextSources *sources)
{
    return function != nullptr ? function(value, sources->data) : 0;
}

// Bits 0-5 hold the type, 6-15 b and 16-31 a. For example 0x00210014 is type 20 with a = 33, which
// takes entry 36 and a slot for the place of map 33. A type with no entry adds no line, and its
// row stays blank because y comes from the caller.
void ComposeAction(Composer &composer, u32 word, u16 y)
{
    const u32 type = word & 0x3F;
    const u32 b = (word >> 6) & 0x3FF;
    const u32 a = word >> 16;
    u16 entry = kNoEntry;
    // Runs of types with consecutive entries: 1-8 give 9-16, and 36-40 give 25-29.
    if (type >= 1 && type <= 8) {
        entry = static_cast<u16>(9 + type - 1);
    } else if (type >= 19 && type <= 29) {
        entry = kPlaceActions[type - 19];
    } else if (type >= 36 && type <= 40) {
        entry = static_cast<u16>(25 + type - 36);
    }
    // The cases here add their own line and return. Types given an entry above reach the default
    // and are added after the switch.
    switch (type) {
    case 9:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, 17), JOURNAL_SLOT_BANK_ENTRY, a, kMoveBank);
        return;
    case 10: {
        JournalLine *line = composer.Add(JOURNAL_WINDOW_BODY, y, 18);
        AddSlot(line, JOURNAL_SLOT_BANK_ENTRY, a, kMoveBank);
        AddSlot(line, JOURNAL_SLOT_BANK_ENTRY, b, kTrainerNameBank);
        return;
    }
    case 11:
    case 12:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, static_cast<u16>(19 + type - 11)), JOURNAL_SLOT_BANK_ENTRY, b,
            kTrainerNameBank);
        return;
    case 13:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, 21), JOURNAL_SLOT_PLACE_OF_MAP, a);
        return;
    case 14:
        // Here a is a place id, not a map id. Places 47, 49 and 64 share entry 23 with the
        // unflagged places of type 15; place 48, say, gets 22.
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, a == 47 || a == 49 || a == 64 ? 23 : 22), JOURNAL_SLOT_PLACE_ID,
            a);
        return;
    case 15:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, JournalPlace_IsFlagged(a) ? 24 : 23), JOURNAL_SLOT_PLACE_ID, a);
        return;
    case 16:
    case 17:
        composer.Add(JOURNAL_WINDOW_BODY, y, static_cast<u16>(30 + type - 16));
        return;
    case 18:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, 34), JOURNAL_SLOT_ITEM, a);
        return;
    case 30:
        composer.Add(JOURNAL_WINDOW_BODY, y, 45);
        return;
    case 32:
    case 33:
    case 34:
    case 35: {
        // Indexed by type - 32, and the entries don't run in order: 32 gives 48, 33 gives 47, 34
        // gives 32, 35 gives 33.
        constexpr u16 kEntries[4] = { 48, 47, 32, 33 };
        composer.Add(JOURNAL_WINDOW_BODY, y, kEntries[type - 32]);
        return;
    }
    default:
        break;
    }
    if (entry == kNoEntry) {
        return;
    }
    JournalLine *line = composer.Add(JOURNAL_WINDOW_BODY, y, entry);
    if (type >= 19 && type <= 29) {
        AddSlot(line, JOURNAL_SLOT_PLACE_OF_MAP, a);
    }
}

// Bits 0-7 hold the kind, 8-9 the outcome, 10-13 the nature entry, 14-15 the gender and 16-31 the
// creature. For example 0x00195602 is kind 2, outcome 2, nature 5, gender 1, creature 25, and
// takes entry 53 + 3 = 56.
void ComposeEncounter(Composer &composer, u32 word)
{
    const u32 kind = word & 0xFF;
    if (kind != 1 && kind != 2) {
        return;
    }
    const u32 detail = (word >> 8) & 0xFF;
    const u32 outcome = detail & 0x3;
    const u32 value = (detail >> 2) & 0xF;
    const u32 gender = detail >> 6;
    const u32 creature = word >> 16;
    const u32 base = kind == 1 ? 49 : 53;
    u32 entry = base;
    if (outcome == 1) {
        entry = base + 1;
    } else if (outcome >= 2) {
        // Outcomes 2 and 3 are treated alike. Gender values 2 and 3 have no entry of their own and
        // fall back to the base one.
        entry = gender == 0 ? base + 2 : gender == 1 ? base + 3 : base;
    }
    JournalLine *line = composer.Add(JOURNAL_WINDOW_BODY, 80, static_cast<u16>(entry));
    // A kind past the last names nothing rather than reading past the names.
    AddSlot(line, creature >= 1 && creature <= JOURNAL_MAX_KIND ? JOURNAL_SLOT_KIND_NAME : JOURNAL_SLOT_NONE, creature);
    // The creature's slot is added even when it names nothing, which keeps the nature in the
    // second slot.
    AddSlot(line, JOURNAL_SLOT_BANK_ENTRY, value, kNatureBank);
}

// Bit 0 tells whether there is a battle, bits 1-15 hold the trainer and 16-31 the map.
void ComposeBattle(Composer &composer, u32 word)
{
    if ((word & 1) == 0) {
        return;
    }
    const u32 trainer = (word >> 1) & 0x7FFF;
    const u32 map = word >> 16;
    const JournalTextSources *sources = composer.sources;
    u32 length = Call(sources->placeNameLength, map, sources);
    const bool rival = Call(sources->trainerClass, trainer, sources) == kRivalClass;
    if (rival) {
        // This callback takes no id, so Call can't be used and the null check is repeated here.
        length += sources->rivalLineLength != nullptr ? sources->rivalLineLength(sources->data) : 0;
    } else {
        length += Call(sources->trainerNameLength, trainer, sources);
    }
    // The entry depends on the joint length of place and opponent: 9 + 6 = 15 characters give 58.
    // With no callbacks the length is 0 and the entry 57.
    const u16 entry = length <= 14 ? 57 : length <= 16 ? 58 : length <= 19 ? 59 : 60;
    JournalLine *line = composer.Add(JOURNAL_WINDOW_BODY, 96, entry);
    AddSlot(line, JOURNAL_SLOT_PLACE_OF_MAP, map);
    if (rival) {
        AddSlot(line, JOURNAL_SLOT_RIVAL, 0);
    } else {
        AddSlot(line, JOURNAL_SLOT_BANK_ENTRY, trainer, kTrainerNameBank);
    }
}

// The outcome's pick of three entries: 0, 1, anything else.
u16 ByOutcome(u16 first, u8 flags)
{
    // The outcome sits in bits 2-5. With first = 62, flags 0x04 give 63 and 0x0C (outcome 3) give
    // 64.
    const u32 outcome = (flags >> 2) & 0xF;
    return static_cast<u16>(first + (outcome == 0 ? 0 : outcome == 1 ? 1 : 2));
}

// The record holds the type, the flags, an 8-character name from byte 2 and a second name from
// byte 18. Types 7, 9 and 15 may read 12 characters of the second, so a record must span 42 bytes.
void ComposeInteraction(Composer &composer, const u8 *record, u16 y)
{
    const u8 type = record[0];
    const u8 flags = record[1];
    const u8 *name1 = record + 2;
    const u8 *second = record + 2 + 2 * kShortNameChars;
    JournalLine *line = nullptr;
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 11: {
        // Each of these starts a group of three entries for ByOutcome, such as 62-64 for type 1.
        const u16 first = type == 1 ? 62 : type == 2 ? 65 : type == 4 ? 71 : 82;
        line = composer.Add(JOURNAL_WINDOW_BODY, y, ByOutcome(first, flags));
        AddName(line, name1, kShortNameChars);
        break;
    }
    case 3:
    case 5:
        line = composer.Add(JOURNAL_WINDOW_BODY, y, ByOutcome(type == 3 ? 68 : 74, flags));
        AddName(line, name1, kShortNameChars);
        AddName(line, second, kShortNameChars);
        break;
    case 6:
    case 22:
    case 23:
        line = composer.Add(JOURNAL_WINDOW_BODY, y, type == 6 ? 77 : type == 22 ? 95 : 96);
        AddName(line, name1, kShortNameChars);
        break;
    case 7:
    case 15:
        line = composer.Add(JOURNAL_WINDOW_BODY, y, type == 7 ? 78 : 89);
        AddName(line, name1, kShortNameChars);
        AddName(line, second, JOURNAL_NAME_CHARS);
        break;
    case 9:
        AddName(composer.Add(JOURNAL_WINDOW_BODY, y, 80), second, JOURNAL_NAME_CHARS);
        break;
    case 13: {
        // For types 13 and 24 the low four flag bits are a value, not the outcome that ByOutcome
        // takes from bits 2-5.
        JournalSlot *slot = AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, 87), JOURNAL_SLOT_NUMBER, flags & 0xF);
        if (slot != nullptr) {
            slot->digits = 1;
        }
        break;
    }
    case 24:
        AddSlot(composer.Add(JOURNAL_WINDOW_BODY, y, 97), JOURNAL_SLOT_BANK_ENTRY, flags & 0xF, kGroupBank);
        break;
    default: {
        // Indexed by type. Apart from type 0, the kNoEntry places belong to types with a case
        // above.
        constexpr u16 kPlain[30] = { kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry,
            79, kNoEntry, 81, kNoEntry, 85, kNoEntry, 88, kNoEntry, 94, 86, 90, 91, 92, 93, kNoEntry, kNoEntry,
            kNoEntry, 98, 99, 100, 101, 102 };
        if (type < 30 && kPlain[type] != kNoEntry) {
            composer.Add(JOURNAL_WINDOW_BODY, y, kPlain[type]);
        }
        break;
    }
    }
}

} // namespace

// Lines are added in drawing order, so a small room loses the last ones first. The result is the
// number written and never exceeds room.
u32 JournalPage_Compose(const JournalPage *page, const JournalTextSources *sources, JournalLine *lines, u32 room)
{
    if (page == nullptr || lines == nullptr || JournalPage_IsEmpty(page)) {
        return 0;
    }
    const JournalTextSources none {};
    Composer composer { sources != nullptr ? sources : &none, lines, room, 0 };
    // Bits 7-10 hold the month, 11-13 the weekday, 14-18 the day and 19 up the map. For example
    // 0x3231A80 is month 5, weekday 3 (entry 5), day 12, map 100.
    const u32 header = page->header;
    const u32 month = (header >> 7) & 0xF;
    const u32 weekday = (header >> 11) & 0x7;
    const u32 day = (header >> 14) & 0x1F;
    JournalLine *date = composer.Add(JOURNAL_WINDOW_TITLE, 0, 1);
    AddSlot(date, JOURNAL_SLOT_MONTH, month);
    if (JournalSlot *slot = AddSlot(date, JOURNAL_SLOT_NUMBER, day); slot != nullptr) {
        slot->digits = 2;
    }
    // Entry 2 + 7 is an action's text, not a weekday.
    if (weekday < kWeekdays) {
        if (JournalLine *line = composer.Add(JOURNAL_WINDOW_TITLE, 0, static_cast<u16>(2 + weekday))) {
            line->x = kWeekdayX;
        }
    }
    AddSlot(composer.Add(JOURNAL_WINDOW_BODY, 0, 0), JOURNAL_SLOT_PLACE_OF_MAP, header >> 19);
    // The first action of type 0 ends the list, even if later ones are filled. Rows follow the
    // index: 16, 32, 48 and on.
    for (u32 n = 0; n < JOURNAL_ACTION_COUNT && (page->actions[n] & 0x3F) != 0; n++) {
        ComposeAction(composer, page->actions[n], static_cast<u16>(16 * (n + 1)));
    }
    ComposeEncounter(composer, page->encounter);
    ComposeBattle(composer, page->trainerBattle);
    // Ends at the first type 0 as well. Rows start at 112, just below the battle's 96.
    for (u32 n = 0; n < JOURNAL_INTERACTION_COUNT && page->interactions[n][0] != 0; n++) {
        ComposeInteraction(composer, page->interactions[n], static_cast<u16>(16 * (n + 7)));
    }
    return composer.count;
}

// Walks the step's runs, with at as the destination column where the current run starts. Step 1,
// column 10: the first run fills 0-3, so at is 4 and the second run gives 6 + (10 - 4) = 12.
// Columns from 28 on are blank at that step.
u8 JournalFold_SourceColumn(u32 step, u32 column)
{
    if (step >= JOURNAL_FOLD_STEPS || column >= JOURNAL_FOLD_COLUMNS) {
        return JOURNAL_FOLD_BLANK;
    }
    // Each step keeps runs of source columns, then blanks to the end.
    struct Run {
        u8 first;
        u8 last;
    };
    // A run of 1 to 0 is an unused place; 0 to 0 would mean one column. Step 0 is the whole page
    // and step 8 is all blank.
    static constexpr Run kRuns[JOURNAL_FOLD_STEPS][3] = {
        { { 0, 31 }, { 1, 0 }, { 1, 0 } },
        { { 0, 3 }, { 6, 22 }, { 25, 31 } },
        { { 0, 3 }, { 8, 20 }, { 25, 31 } },
        { { 0, 3 }, { 8, 19 }, { 28, 31 } },
        { { 0, 3 }, { 8, 19 }, { 1, 0 } },
        { { 0, 1 }, { 10, 19 }, { 1, 0 } },
        { { 14, 21 }, { 1, 0 }, { 1, 0 } },
        { { 28, 31 }, { 1, 0 }, { 1, 0 } },
        { { 1, 0 }, { 1, 0 }, { 1, 0 } },
    };
    u32 at = 0;
    for (const Run &run : kRuns[step]) {
        if (run.first > run.last) {
            continue;
        }
        const u32 length = run.last - run.first + 1u;
        if (column < at + length) {
            return static_cast<u8>(run.first + (column - at));
        }
        at += length;
    }
    return JOURNAL_FOLD_BLANK;
}
