// What a finished contest leaves in the save: unlinked the master flag,
// the ribbon with its TV topic, the TV's result record, the records and
// the index; linked the block-33 count, the records and the journal; a win
// either way keeps the photo and raises the friendship. Practice and
// rehearsal modes leave nothing.
#include "game/contests/contest.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/records/link_contest_records.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Null until Contest_RegisterRecordCalls runs. Each use tests it, so without a table the flag and
// the TV calls drop out while the ribbon, records and index are still written.
const ContestRecordCalls *sCalls;

constexpr u32 kFirstStoredlessMode = 3;
constexpr u32 kMasterMode = 2;
constexpr u32 kMasterRank = 3;
// The contest type is added to this: type 3 uses flag 2411.
constexpr u32 kFirstMasterFlag = 2408;
constexpr u32 kRecordLinkedEntered = 91;
constexpr u32 kRecordLinkedWon = 93;
constexpr u32 kRecordEntered = 90;
constexpr u32 kRecordWon = 92;
constexpr u32 kRecordNewRibbon = 94;
constexpr u32 kScoreLinkedWin = 19;
constexpr u32 kScoreWin = 13;
constexpr u32 kFriendshipContestWin = 9;
constexpr u32 kJournalHeap = 11;

// Placings count from 0, so 0 is the win. A loss still reports the TV result, counts as entered
// and marks the rivals seen; the flag, ribbon, win count and score need a win.
void RecordUnlinked(ContestManager *manager, SaveData *save, u32 placing)
{
    const bool won = placing == 0;
    if (won && manager->mode == kMasterMode && manager->rank == kMasterRank && sCalls != nullptr) {
        const u32 flag = kFirstMasterFlag + manager->type;
        if (!sCalls->checkFlag(save, flag)) {
            sCalls->setFlag(save, flag);
        }
    }
    bool newRibbon = false;
    if (won) {
        // Rank comes before type here, while recordTvTopic below takes type before rank. Swapping
        // them would compile silently if both are plain integers.
        const u32 field = Contest_GetRibbonFieldId(manager->rank, manager->type);
        // Read before the ribbon is set, since afterwards the field is never 0. Only a ribbon that
        // was missing raises record 94.
        newRibbon = Creature_GetValue(manager->partyCreature, field, nullptr) == 0;
        const u32 one = 1;
        Creature_SetValue(manager->partyCreature, field, &one);
        if (sCalls != nullptr) {
            // Runs on every win, also when the creature already had the ribbon; newRibbon limits
            // only the record count.
            sCalls->addRibbonTopic(save, manager->partyCreature, field);
        }
    }
    if (sCalls != nullptr) {
        sCalls->recordTvTopic(save, manager->partyCreature, manager->type, manager->rank, placing + 1);
    }
    GameRecords *records = SaveData_GetGameRecords(save);
    GameRecords_Increment(records, kRecordEntered);
    if (won) {
        GameRecords_Increment(records, kRecordWon);
        GameRecords_AddScore(records, kScoreWin);
    }
    if (newRibbon) {
        GameRecords_Increment(records, kRecordNewRibbon);
    }
    IndexProgress *progress = SaveData_GetIndexProgress(save);
    // Slots below playerCount belong to players and are left out. Of the others, empty ones and
    // those with species 0 are skipped.
    for (u32 slot = manager->playerCount; slot < CONTEST_SLOTS; slot++) {
        const CreatureRecord *creature = manager->creatures[slot];
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0) {
            IndexProgress_MarkSeen(progress, creature);
        }
    }
}

void RecordLinked(const ContestManager *manager, SaveData *save, u32 placing, JournalPage *journal)
{
    LinkContestRecords_Increment(save, manager->type, placing);
    GameRecords *records = SaveData_GetGameRecords(save);
    GameRecords_Increment(records, kRecordLinkedEntered);
    if (placing == 0) {
        GameRecords_Increment(records, kRecordLinkedWon);
        GameRecords_AddScore(records, kScoreLinkedWin);
    }
    // The journal takes placings from 1, so a second place, 1 here, is written as 2. The entry is
    // made on heap 11 and handed to the journal for wins and losses alike.
    Journal_AddEntry(journal, JournalEntry_NewLinkContest(placing + 1, kJournalHeap), JOURNAL_ENTRY_INTERACTION);
}

// The type's saved photo becomes the own dressed one.
void StorePhoto(const ContestManager *manager, SaveData *save)
{
    ContestPhoto *saved = DressUpData_GetContestPhoto(SaveData_GetDressUpData(save), manager->type);
    // An ownId outside the slots falls back to slot 0 rather than reading past the array.
    const ContestPhoto *own = manager->photos[manager->ownId < CONTEST_SLOTS ? manager->ownId : 0];
    // Leaving here keeps the earlier saved photo, because the clearing comes only after both
    // pointers are known.
    if (saved == nullptr || own == nullptr) {
        return;
    }
    ContestPhoto_Clear(saved);
    if (own->magic != DRESS_UP_PHOTO_FREE && own->magic != DRESS_UP_PHOTO_TAKEN) {
        // A damaged photo is not copied: the saved one stays free rather than unreadable.
        Contest_Log("own photo has magic %u; the saved photo is left free", own->magic);
        return;
    }
    std::memcpy(saved, own, sizeof(*saved));
    // Set after the copy, which brings over the own photo's magic; that may still be
    // DRESS_UP_PHOTO_FREE, and the slot would then count as empty.
    saved->magic = DRESS_UP_PHOTO_TAKEN;
}

} // namespace

// The placing is worked out once and shared by the record path and the win's rewards, so they
// cannot disagree. The counters grow on each call, so it must run once per contest. The journal is
// used only when linked, and placeNameId only for a win's friendship.
void Contest_RecordResults(ContestManager *manager, SaveData *saveData, u32 placeNameId, JournalPage *journal)
{
    if (manager == nullptr || saveData == nullptr || manager->mode >= kFirstStoredlessMode) {
        return;
    }
    const u32 placing = Contest_GetOwnPlacing(manager);
    // Only the value 1 takes the linked path; any other value is recorded as unlinked.
    if (manager->linked == 1) {
        RecordLinked(manager, saveData, placing, journal);
    } else {
        RecordUnlinked(manager, saveData, placing);
    }
    if (placing == 0) {
        StorePhoto(manager, saveData);
        Creature_UpdateFriendship(manager->partyCreature, kFriendshipContestWin, placeNameId);
    }
}

// Stores the pointer itself, so the table has to stay alive as long as contests can finish. Null
// is accepted and turns the outside calls off.
void Contest_RegisterRecordCalls(const ContestRecordCalls *calls)
{
    sCalls = calls;
}
