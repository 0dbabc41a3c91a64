// What a finished contest leaves in the save: the linked-contest counts or
// the computer contest's flag, ribbon and records, and for a win the photo
// and the friendship. Modes 3-8 leave nothing.
#include "game/contests/contest.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/link_contest_records.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

// Null until Contest_RegisterRecordCalls runs. Both uses test it first, so without a table the
// flag and the TV topic are skipped while the ribbon and the counters are still written.
const ContestRecordCalls *sCalls;

constexpr u32 kFirstRecordingMode = 3;
constexpr u32 kFlagMode = 2;
constexpr u32 kFlagRank = 3;
// The category is added to this, so category 4 uses flag 2412. The flag is touched only for a win
// in mode 2 at rank 3.
constexpr u16 kFirstCategoryFlag = 2408;
constexpr u32 kRecordLinkedEntered = 91;
constexpr u32 kRecordLinkedWon = 93;
constexpr u32 kRecordEntered = 90;
constexpr u32 kRecordWon = 92;
constexpr u32 kRecordNewRibbon = 94;
constexpr u32 kScoreLinkedWin = 19;
constexpr u32 kScoreWin = 13;
constexpr u32 kFriendshipContestWin = 9;
// The rank is added to the category's entry: category 2 at rank 3 gives 131 + 3 = 134. Entries lie
// four apart, so ranks 0 to 3 fill a category's fields and a rank of 4 would hit the next
// category's first one.
constexpr u32 kRibbonField[CONTEST_CATEGORY_COUNT] = { 123, 127, 131, 135, 139 };

// Places count from 0 here, so 0 is the win. Linked contests keep their own entered and won
// counters (91 and 93) and touch neither ribbon nor index.
void RecordLinked(const Contest *contest, SaveData *save, u32 place)
{
    GameRecords *records = SaveData_GetGameRecords(save);
    LinkContestRecords_Increment(save, contest->setup.category, place);
    GameRecords_Increment(records, kRecordLinkedEntered);
    if (place == 0) {
        GameRecords_Increment(records, kRecordLinkedWon);
        GameRecords_AddScore(records, kScoreLinkedWin);
    }
    // The contest's journal entry waits for the journal's contest words.
}

void RecordComputer(const Contest *contest, SaveData *save, u32 place)
{
    const ContestSetup &setup = contest->setup;
    GameRecords *records = SaveData_GetGameRecords(save);
    const bool won = place == 0;
    if (won && setup.mode == kFlagMode && setup.rank == kFlagRank && sCalls != nullptr) {
        const u16 flag = static_cast<u16>(kFirstCategoryFlag + setup.category);
        if (!sCalls->checkFlag(save, flag)) {
            sCalls->setFlag(save, flag);
        }
    }
    bool newRibbon = false;
    if (won) {
        const u32 field = kRibbonField[setup.category] + setup.rank;
        // Must be read before the write below, which would make every win look like a repeat. The
        // result decides whether record 94 grows further down.
        newRibbon = Creature_GetValue(setup.creature, field, nullptr) == 0;
        const u32 one = 1;
        Creature_SetValue(setup.creature, field, &one);
    }
    if (sCalls != nullptr) {
        // The topic takes places from 1, so the winner's 0 is passed as 1. It is recorded for
        // losses too.
        sCalls->recordTvTopic(save, setup.creature, setup.category, setup.rank, place + 1);
    }
    GameRecords_Increment(records, kRecordEntered);
    if (won) {
        GameRecords_Increment(records, kRecordWon);
        GameRecords_AddScore(records, kScoreWin);
        if (newRibbon) {
            GameRecords_Increment(records, kRecordNewRibbon);
        }
    }
    IndexProgress *progress = SaveData_GetIndexProgress(save);
    // Starts after the players' entries, so only the remaining contestants are marked as seen. An
    // entry with no creature or with species 0 is passed over.
    for (u32 i = contest->linkedPlayers; i < CONTEST_ENTRY_COUNT; i++) {
        const CreatureRecord *creature = contest->entries[i].creature;
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0) {
            IndexProgress_MarkSeen(progress, creature);
        }
    }
}

// The category's photo slot, reset and filled from the player's entry.
void StorePhoto(const Contest *contest, SaveData *save)
{
    ContestPhoto *photo = DressUpData_GetContestPhoto(SaveData_GetDressUpData(save), contest->setup.category);
    if (photo == nullptr) {
        return;
    }
    std::memset(photo, 0, sizeof(*photo));
    const ContestEntry &entry = contest->entries[contest->playerEntry];
    const u32 species = Creature_GetValue(entry.creature, CREATURE_VALUE_SPECIES, nullptr);
    // The species is split low byte first: 300 (0x012C) is stored as 0x2C, then 0x01. The rank
    // follows in the third byte, and the rest stays zero from the memset.
    photo->contents[0] = static_cast<u8>(species);
    photo->contents[1] = static_cast<u8>(species >> 8);
    photo->contents[2] = static_cast<u8>(contest->setup.rank);
    photo->magic = DRESS_UP_PHOTO_TAKEN;
}

} // namespace

// Picks one of the two record paths, then does what a win earns on either. Nothing here remembers
// an earlier call, so calling it twice for one contest counts the contest twice.
void Contest_RecordOutcome(Contest *contest, SaveData *save, u32 placeNameId, void *)
{
    if (contest == nullptr || save == nullptr || contest->setup.mode >= kFirstRecordingMode) {
        return;
    }
    const u32 place = Contest_GetPlayerPlace(contest);
    if (contest->linked) {
        RecordLinked(contest, save, place);
    } else {
        RecordComputer(contest, save, place);
    }
    if (place == 0) {
        StorePhoto(contest, save);
        Creature_UpdateFriendship(contest->setup.creature, kFriendshipContestWin, placeNameId);
    }
}

// Keeps the pointer, not a copy, so the table must outlive every later contest. Passing null
// switches the flag and TV calls off again.
void Contest_RegisterRecordCalls(const ContestRecordCalls *calls)
{
    sCalls = calls;
}
