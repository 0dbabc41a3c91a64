/*
 * Builds journal entries on the heap, packs them into the bit and byte layout of the saved pages,
 * and stores them on the page of the current day. A caller gets that page from
 * Journal_GetTodayPage, makes an entry with a constructor and hands both to Journal_AddEntry,
 * which copies the entry in and frees it. Zero marks what is unused: a zero date an empty page,
 * zero type bits a free action slot, a zero first byte a free interaction record. The zero fills
 * here therefore carry meaning.
 */
#include "game/data/records/journal.h"

#include "game/data/blocks/block_access.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kMapShift = 19;

// Leaves the map bits 19-31 at 0, so a page begun with this header has no place yet. Year 24,
// month 5, weekday 5, day 17 gives 24 + 640 + 10,240 + 278,528 = 289,432.
u32 HeaderOf(const RtcDate &date)
{
    return (static_cast<u32>(date.year) & 0x7F) | (static_cast<u32>(date.month) & 0xF) << 7
        | (static_cast<u32>(date.weekday) & 0x7) << 11 | (static_cast<u32>(date.day) & 0x1F) << 14;
}

bool SameDate(const JournalPage *page, const RtcDate &date)
{
    RtcDate stored {};
    JournalPage_GetDate(page, &stored);
    return stored.year == date.year && stored.month == date.month && stored.day == date.day;
}

// Relies on the slots filling from the front, as the first empty one ends the search. With all
// four action slots full, A B C D becomes B C D E. A value that the test calls empty would be
// overwritten by a later one.
template <typename T, u32 N>
void Append(T (&slots)[N], const T &value, bool (*empty)(const T &))
{
    for (u32 n = 0; n < N; ++n) {
        if (empty(slots[n])) {
            slots[n] = value;
            return;
        }
    }
    for (u32 n = 1; n < N; ++n) {
        slots[n - 1] = slots[n];
    }
    slots[N - 1] = value;
}

} // namespace

// The caller owns the result until Journal_AddEntry frees it. The zero fill matters, as the
// shorter records set just a byte or two and leave the rest.
JournalEntry *JournalEntry_New(u32 heapId)
{
    auto *entry = static_cast<JournalEntry *>(Heap_AllocFromHead(heapId, sizeof(JournalEntry)));
    if (entry != nullptr) {
        std::memset(entry, 0, sizeof(*entry));
    }
    return entry;
}

JournalEntry *JournalEntry_NewPlace(u32 mapId, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->word = mapId;
    }
    return entry;
}

// Each value is masked so that an oversized one can't spill into its neighbour. Type 3 with the
// values 5 and 7 gives 3 + (5 << 6) + (7 << 16) = 0x70143.
JournalEntry *JournalEntry_NewAction(u32 type, u32 value10, u32 value16, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->word = (type & 0x3F) | (value10 & 0x3FF) << 6 | (value16 & 0xFFFF) << 16;
    }
    return entry;
}

JournalEntry *JournalEntry_NewTrainerBattle(u32 trainerId, u32 mapId, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        // Bit 0 is always set, so a battle with trainer 0 on map 0 still differs from an empty
        // field. Trainer 5 on map 10 gives 0xA000B.
        entry->word = 1 | (trainerId & 0x7FFF) << 1 | (mapId & 0xFFFF) << 16;
    }
    return entry;
}

namespace {

// Characters up to the end code; the rest of the room stays 0xFFFF.
void WriteName(JournalEntry *entry, u32 at, const u16 *name, u32 length)
{
    bool ended = name == nullptr;
    for (u32 i = 0; i < length; i++) {
        // Once ended is set, name isn't read again, so it may be null or a buffer shorter than
        // length that holds an end code.
        const u16 code = ended ? 0xFFFF : name[i];
        ended = ended || code == 0xFFFF;
        entry->interaction[at + 2 * i] = static_cast<u8>(code);
        entry->interaction[at + 2 * i + 1] = static_cast<u8>(code >> 8);
    }
}

// As the page keeps it and the journal reads it: the genders in the flag
// byte's bits 0-1, the outcome in its bits 2-5, the names from byte 2.
JournalEntry *NewLinkEntry(u32 kind, const u16 *nameA, const u16 *nameB, u32 genders, u32 result, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = static_cast<u8>(kind);
        // The cap keeps the result inside its four bits; genders 3 with result 2 gives 3 + 8 = 11.
        entry->interaction[1] = static_cast<u8>((genders & 3) | (std::min(result, 15u) << 2));
        WriteName(entry, 2, nameA, JOURNAL_LINK_NAME_LENGTH);
        WriteName(entry, 2 + 2 * JOURNAL_LINK_NAME_LENGTH, nameB, JOURNAL_LINK_NAME_LENGTH);
    }
    return entry;
}

} // namespace

JournalEntry *JournalEntry_NewLinkBattle(u32 kind, const u16 *name, u32 gender, u32 result, u32 heapId)
{
    // Kind 3 is turned away because it needs a second name, which JournalEntry_NewLinkMultiBattle
    // takes. The check comes before the allocation, so a refusal leaves nothing to free.
    if (kind != JOURNAL_LINK_BATTLE_SINGLE && kind != JOURNAL_LINK_BATTLE_DOUBLE && kind != JOURNAL_LINK_BATTLE_MIXED
        && kind != JOURNAL_LINK_BATTLE_LINK_ROOM) {
        return nullptr;
    }
    return NewLinkEntry(kind, name, nullptr, gender & 1, result, heapId);
}

JournalEntry *JournalEntry_NewLinkMultiBattle(const u16 *nameA, const u16 *nameB, u32 genderA, u32 genderB,
    u32 result, u32 heapId)
{
    return NewLinkEntry(JOURNAL_LINK_BATTLE_MULTI, nameA, nameB, (genderA & 1) | (genderB & 1) << 1, result, heapId);
}

JournalEntry *JournalEntry_NewTrade(const u16 *partnerName, u32 partnerGender, const u16 *nickname,
    u32 creatureGender, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_TRADE;
        entry->interaction[1] = static_cast<u8>((partnerGender & 1) | (std::min(creatureGender, 2u) << 6));
        WriteName(entry, 2, partnerName, JOURNAL_LINK_NAME_LENGTH);
        // The nickname starts at byte 18 and its 24 bytes end exactly at the record's 42, so
        // neither name length can grow without a new layout.
        WriteName(entry, 2 + 2 * JOURNAL_LINK_NAME_LENGTH, nickname, JOURNAL_TRADE_NICKNAME_LENGTH);
    }
    return entry;
}

JournalEntry *JournalEntry_NewOnlineTrade(const u16 *partnerName, u32 partnerGender, const u16 *nickname,
    u32 creatureGender, u32 heapId)
{
    JournalEntry *entry = JournalEntry_NewTrade(partnerName, partnerGender, nickname, creatureGender, heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_ONLINE_TRADE;
    }
    return entry;
}

JournalEntry *JournalEntry_NewLinkMeeting(const u16 *name, u32 gender, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_LINK_MEETING;
        entry->interaction[1] = static_cast<u8>(gender & 1);
        WriteName(entry, 2, name, JOURNAL_LINK_NAME_LENGTH);
    }
    return entry;
}

JournalEntry *JournalEntry_NewLinkContest(u32 placing, u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_LINK_CONTEST;
        entry->interaction[1] = static_cast<u8>(placing > 0xFF ? 0xFF : placing);
    }
    return entry;
}

JournalEntry *JournalEntry_NewBerryMixing(u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_BERRY_MIXING;
    }
    return entry;
}

JournalEntry *JournalEntry_NewInteraction(u32 type, u32 heapId)
{
    if ((type < 18 || type > 21) && (type < 25 || type > 28) && type != JOURNAL_INTERACTION_CLUB_GATHERING) {
        return nullptr;
    }
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = static_cast<u8>(type);
    }
    return entry;
}

// The type isn't checked here. Its low byte must not be 0, or the stored record counts as a free
// slot and a later interaction overwrites it.
JournalEntry *JournalEntry_NewWithName(const u16 *name, u32 gender, u32 heapId, u32 type)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = static_cast<u8>(type);
        entry->interaction[1] = static_cast<u8>(gender & 1);
        WriteName(entry, 2, name, JOURNAL_LINK_NAME_LENGTH);
    }
    return entry;
}

JournalEntry *JournalEntry_NewWithKind(u32 kind, u32 heapId, u32 type)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = static_cast<u8>(type);
        entry->interaction[1] = static_cast<u8>(kind & 0xF);
    }
    return entry;
}

JournalEntry *JournalEntry_NewGroupExchange(u32 heapId)
{
    JournalEntry *entry = JournalEntry_New(heapId);
    if (entry != nullptr) {
        entry->interaction[0] = JOURNAL_INTERACTION_GROUP_EXCHANGE;
    }
    return entry;
}

JournalPage *Journal_GetPage(Journal *journal, u32 index)
{
    if (journal == nullptr || index >= JOURNAL_PAGE_COUNT) {
        return nullptr;
    }
    return reinterpret_cast<JournalPage *>(journal->pages[index]);
}

// The weekday and map are ignored. A real date has a month and day of at least 1, so a page from
// year 0 (2000) isn't taken for empty.
bool JournalPage_IsEmpty(const JournalPage *page)
{
    RtcDate date {};
    JournalPage_GetDate(page, &date);
    return date.year == 0 && date.month == 0 && date.day == 0;
}

void JournalPage_GetDate(const JournalPage *page, RtcDate *date)
{
    date->year = static_cast<s32>(page->header & 0x7F);
    date->month = static_cast<s32>(page->header >> 7 & 0xF);
    date->weekday = static_cast<s32>(page->header >> 11 & 0x7);
    date->day = static_cast<s32>(page->header >> 14 & 0x1F);
}

u32 JournalPage_GetMapId(const JournalPage *page)
{
    return page->header >> kMapShift;
}

// A date earlier than the newest page's also begins a page, as after the clock is set back. Page
// pointers taken before the call may then show another day, since the contents move.
JournalPage *Journal_GetTodayPage(Journal *journal, u32 enabled)
{
    if (enabled != 1 || journal == nullptr) {
        return nullptr;
    }
    RtcDate today {};
    Clock_GetDate(&today);
    JournalPage *newest = Journal_GetPage(journal, 0);
    if (!JournalPage_IsEmpty(newest) && SameDate(newest, today)) {
        return newest;
    }
    if (!JournalPage_IsEmpty(newest)) {
        // The ranges overlap, so this must be memmove: 9 pages of 112 bytes, 1,008 in all, move
        // down and cover the last. An empty newest page skips this and is filled in place.
        std::memmove(journal->pages[1], journal->pages[0], (JOURNAL_PAGE_COUNT - 1) * JOURNAL_PAGE_SIZE);
    }
    std::memset(newest, 0, sizeof(*newest));
    newest->header = HeaderOf(today);
    return newest;
}

// Has to be asked before Journal_GetTodayPage, which puts today's page first and so makes the
// answer false.
bool Journal_IsStale(Journal *journal, u32 enabled)
{
    if (enabled != 1 || journal == nullptr) {
        return false;
    }
    const JournalPage *newest = Journal_GetPage(journal, 0);
    if (JournalPage_IsEmpty(newest)) {
        return false;
    }
    RtcDate page {};
    JournalPage_GetDate(newest, &page);
    RtcDate today {};
    Clock_GetDate(&today);
    if (page.year == today.year) {
        // A page of 3 March is stale on 5 March (gap 2) but not on 4 March (gap 1). The negative
        // side covers a clock set back.
        const s32 gap = Clock_GetDayOfYear(&today) - Clock_GetDayOfYear(&page);
        return gap > 1 || gap < -1;
    }
    // Only the last and first day of adjacent years are one day apart.
    const RtcDate &earlier = page.year < today.year ? page : today;
    // Ordering the two dates first lets one test serve both directions across New Year. A page of
    // 30 December read on 1 January is stale.
    const RtcDate &later = page.year < today.year ? today : page;
    const bool adjacent = later.year == earlier.year + 1 && earlier.month == 12 && earlier.day == 31 && later.month == 1
        && later.day == 1;
    return !adjacent;
}

// Takes ownership of entry whatever the page or kind, so the caller must not touch it afterwards.
// A null entry is accepted, which lets a constructor's result be passed on unchecked.
void Journal_AddEntry(JournalPage *page, JournalEntry *entry, u32 kind)
{
    if (entry == nullptr) {
        return;
    }
    if (page != nullptr) {
        switch (kind) {
        case JOURNAL_ENTRY_PLACE:
            if (JournalPage_GetMapId(page) == 0) {
                // The low 19 bits, the date, are kept. A map id above 8,191 loses its upper bits,
                // and map 0 leaves the place open for a later entry.
                page->header = (page->header & ((1u << kMapShift) - 1)) | (entry->word & 0x1FFF) << kMapShift;
            }
            break;
        case JOURNAL_ENTRY_ACTION:
            // The unary plus turns the lambda into a plain function pointer; without it, template
            // argument deduction for Append fails.
            Append(page->actions, entry->word, +[](const u32 &word) { return (word & 0x3F) == 0; });
            break;
        case JOURNAL_ENTRY_ENCOUNTER:
            page->encounter = entry->word;
            break;
        case JOURNAL_ENTRY_TRAINER_BATTLE:
            page->trainerBattle = entry->word;
            break;
        case JOURNAL_ENTRY_INTERACTION: {
            u32 slot = 0;
            while (slot < JOURNAL_INTERACTION_COUNT && page->interactions[slot][0] != 0) {
                ++slot;
            }
            if (slot == JOURNAL_INTERACTION_COUNT) {
                std::memmove(page->interactions[0], page->interactions[1], JOURNAL_INTERACTION_SIZE);
                slot = JOURNAL_INTERACTION_COUNT - 1;
            }
            std::memcpy(page->interactions[slot], entry->interaction, JOURNAL_INTERACTION_SIZE);
            break;
        }
        default:
            break;
        }
    }
    Heap_Free(entry);
}

// The page is tested before the entry is made, so a null page costs no allocation.
void Journal_AddAction(JournalPage *page, u32 type, u32 value10, u32 value16, u32 heapId)
{
    if (page != nullptr) {
        Journal_AddEntry(page, JournalEntry_NewAction(type, value10, value16, heapId), JOURNAL_ENTRY_ACTION);
    }
}

u32 JournalPlace_IsFlagged(u32 placeNameId)
{
    constexpr u16 kFlagged[] = { 80, 90, 92, 93, 95, 96, 97, 98, 100, 102, 105, 107 };
    for (u16 id : kFlagged) {
        if (id == placeNameId) {
            return 1;
        }
    }
    return 0;
}
