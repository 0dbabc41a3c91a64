#pragma once
// The launchers of the applications the field opens as its child: each
// builds the application's argument block from the save data and the field
// system and starts it with FieldSystem_StartChildProcess (which ends the
// map process). The caller waits for the child to end and frees the block.
// Also the child field tasks that wrap an application and read its results
// back: the naming screen. Values from scripts are checked here: a bag kind
// other than 0 or 1 and a party slot outside the party start nothing.
//
// Sources: field_apps.cpp.
#include "game/recorder/recorder.h"
#include "zul/types.h"

struct BagScreenArgs;
struct BerryMixingArgs;
struct BerryTagArgs;
struct FieldSystem;
struct FieldTask;
struct IndexScreenArgs;
struct MailArgs;
struct Options;
struct PartyMenuArgs;
struct PhraseInputArgs;
struct SaveData;
struct SummaryScreenArgs;
struct TrainerCardRecord;
struct VarsFlags;

inline constexpr u32 FIELD_APP_HEAP = 11;
inline constexpr u32 FIELD_APP_SCRIPT_HEAP = 32;

// Party screen in field mode with the caller's data and cursor slot.
PartyMenuArgs *FieldApp_OpenPartyMenu(FieldSystem *fieldSystem, void *callerData, u8 slot);
// Any mode, the item and slot given (reopening after another screen).
PartyMenuArgs *FieldApp_OpenPartyMenuInMode(FieldSystem *fieldSystem, void *callerData, u8 mode, u8 slot, u16 item);

// The whole party, index 0, the given mode, pages 0, 1, 2, 4, 3, 5, 6, 7,
// and the save's options, player, index, event ribbons and contest-page flag.
SummaryScreenArgs *SummaryScreenArgs_New(u32 heapId, SaveData *save, u8 mode);
SummaryScreenArgs *FieldApp_ShowPartySummary(FieldSystem *fieldSystem, u8 slot);
// The party in move learning, pages 3 and 5.
SummaryScreenArgs *FieldApp_ShowMoveLearningSummary(FieldSystem *fieldSystem, u8 slot, u16 move);
void FieldApp_StartSummary(FieldSystem *fieldSystem, SummaryScreenArgs *args);

// All pockets in mode 0 with the bag cursor, the location mode, the
// cycling flag and the caller's item-use context.
BagScreenArgs *FieldApp_OpenBag(FieldSystem *fieldSystem, void *itemUseContext);
// Kind 0 the items pocket, kind 1 the berries, mode 3 on heap 32; null for
// any other kind.
BagScreenArgs *FieldApp_OpenBagForScript(FieldSystem *fieldSystem, u32 kind);
void FieldApp_StartBag(FieldSystem *fieldSystem, BagScreenArgs *args);
// The berry tag viewer over the bag's berries with the chosen one current,
// the berry pocket's list place and held kinds + 3 as entry count; null,
// starting nothing, without a save. Once it ends, FieldApp_EndBerryTags
// writes the place back into the bag cursor and frees the record.
BerryTagArgs *FieldApp_StartBerryTags(FieldSystem *fieldSystem, u16 item);
void FieldApp_EndBerryTags(FieldSystem *fieldSystem, BerryTagArgs *args);

IndexScreenArgs *FieldApp_StartIndex(FieldSystem *fieldSystem);
// The own card built (1, 1, 0, 255) on the field's heap and shown; null,
// starting nothing, without a save or heap room. The caller saves its
// polish (TrainerCard_SaveBadgePolish) and frees it after the screen.
TrainerCardRecord *FieldApp_StartTrainerCard(FieldSystem *fieldSystem);
// The save's options record, edited in place.
Options *FieldApp_StartOptions(FieldSystem *fieldSystem);
void FieldApp_StartPhraseInput(FieldSystem *fieldSystem, PhraseInputArgs *args);
enum FieldMailKind : u8 {
    FIELD_MAIL_WRITE = 0,
    FIELD_MAIL_READ_CREATURE = 1,
    FIELD_MAIL_READ_BAG = 2,
};
// The mail host: writing mail for a party slot's creature (design from the
// item), reading that creature's mail, or an empty mail of the item's
// design from the bag. Null, starting nothing, without a save or room.
MailArgs *FieldApp_StartMail(FieldSystem *fieldSystem, u8 kind, u8 slot, u16 item);
// The journal over the save, as the continue opens it on a stale page.
void FieldSystem_StartJournalApp(FieldSystem *fieldSystem);
// The item uses' launchers: the town map in mode 0 over its arguments
// (heap 11), and the journal over the save with a record of the launch.
// Each answers what the item use frees after the application, or null.
struct JournalLaunch {
    SaveData *save;
};
void *FieldApp_StartTownMap(FieldSystem *fieldSystem);
void *FieldApp_StartJournal(FieldSystem *fieldSystem);
// The friend roster over the save as the field's child, answering a
// record of the launch as the journal does; null without a save.
void *FieldApp_StartFriendRoster(FieldSystem *fieldSystem);
// Item row 23: the recorder's host of kind 0 as the field's child over a
// RecorderHostArgs made on the field's heap (the save and arrival flag
// 53), which the item use frees once it has ended; null without a save.
void *FieldApp_StartRecorder(FieldSystem *fieldSystem);
// The facility symbols' variables the recorder's points screen shows, in
// its order (zeros without the variables).
void FieldApp_ReadFacilitySymbols(VarsFlags *vars, u16 *symbols);

// Item row 9: the treat feeding flow over a TreatCaseArgs made on heap 11,
// which the item use frees once the flow has ended; null, starting
// nothing, without a save or room.
void *FieldApp_StartSelectCreature(FieldSystem *fieldSystem);

// The berry mixer as the field's child over the record, which the caller
// frees once it has ended. The script's start: the mode given, linked and
// voice chat 0. The link room's start: mode 1, linked 1 and its voice-chat
// choice. Null, starting nothing, without room.
void FieldSystem_StartBerryMixing(FieldSystem *fieldSystem, BerryMixingArgs *args);
BerryMixingArgs *FieldSystem_StartBerryMixingForScript(FieldSystem *fieldSystem, u32 mode, u32 heapId);
BerryMixingArgs *FieldSystem_StartBerryMixingLinked(FieldSystem *fieldSystem, u32 heapId, u32 voiceChat);

// The item field uses' launchers: the party menu for an item, the town
// map, the journal, the treat feeding flow, reading mail from the bag and
// the recorder and the save preparation. The friend roster has none yet.
void FieldApp_RegisterItemFieldUses();

// The slot-machine type of machine n for today: the same all day, a
// shuffle of {0, 5, 1, 1, 4, 4, 2, 2, 2, 3, 3, 3} seeded by the daily
// random value. -1 for a machine number of 12 or more.
s32 SlotMachine_GetDailyType(SaveData *save, u32 machine);

// The naming screen as a child of the task: the map closed, the screen
// run, the map opened, then the result written (1 when a nickname stayed
// the same, 2 when a group name is already taken, else 0 and the name
// applied). False, starting nothing, for a nickname of a slot outside the
// party. Of name, codes up to its terminator and at most maxLength + 1 are
// read.
bool FieldTask_CallNamingScreen(FieldTask *task, u32 kind, u32 maxLength, u32 param, u32 value, const u16 *name,
    u16 *result);
