#pragma once
// The contest record (ContestManager) from the hall's create command to its
// store-results command: four contestant slots (0 the player unlinked, 1-3
// computer entrants drawn from archive 90), three judges, type, rank, mode
// and theme, and the pointers into the save that the results go to. The
// hall's scripts name contestants by script index = 3 - slot; an index
// above 3 or a judge slot above 2 is refused by every service (0, no word,
// nothing changed; logged).
//
// The record, its creatures, names, photos and recordings live on heap 20
// (0x4000 bytes inside the field's heap 11) until ContestManager_Delete;
// archive 90's members are read from heap 11's tail. Creation needs enough
// matching entrant rows (three, four in the rehearsal modes, not counting
// the special ones) and two regular and one head judge: otherwise, or when
// an allocation fails, it gives null with everything freed (logged).
// Archive rows are read whole: a member short of a row, or not a multiple
// of it, counts only its whole rows; dress-up rows past member 2 dress
// nothing, and accessory entries past 20 or with ids of 100 and more are
// not stored.
//
// The field task (Contest_StartFieldTask) closes the map, runs the dressing
// and the mode's rounds as the field's children and opens the map again.
// The visual round (visual_round.h) judges condition and accessory points,
// the dance round (dance_round.h) dances for the dance score and the
// standing, the acting round (acting_round.h) writes the acting scores;
// the results screen (results_screen.h) ranks by the rounds' weighted
// points and writes each slot's placing. The overworld is reached only
// through the
// doors port/ registers (ContestFieldCalls, ContestRecordCalls): without the
// field's calls the field task cannot start; without the record calls the
// master flag and the TV topics are left out.
//
// Sources: contest.cpp (record), contest_draws.cpp (entrants, judges,
// theme, dress-up), contest_flow.cpp (field task),
// contest_script.cpp (script services, camera flashes), contest_results.cpp,
// visual_round.cpp and visual_judging.cpp (the visual round), dance_*.cpp
// (the dance round), acting_*.cpp (the acting round), results_*.cpp (the
// results' points, bars, ranking and screen), round_seam.cpp (the tests'
// seam).
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/contest_studio.h"
#include "game/system/frame/game_log.h"
#include "zul/types.h"

#include <cstddef>

struct CreatureRecord;
struct FieldTask;
struct JournalPage;
struct Options;
struct ProcessTemplate;
struct SaveData;
struct String;
struct StringTemplate;
struct SysTask;
struct TrainerInfo;
struct VoiceRecord;
using VoiceRecording = VoiceRecord;

inline constexpr u32 HEAP_ID_CONTEST = 20;
inline constexpr u32 CONTEST_PARENT_HEAP = 11; // the field's
inline constexpr u32 CONTEST_HEAP_SIZE = 0x4000;
inline constexpr u32 CONTEST_SLOTS = 4;
inline constexpr u32 CONTEST_ROUND_MESSAGE_SIZE = 512;
inline constexpr u32 CONTEST_EARLY_MESSAGES = 2;
inline constexpr u32 CONTEST_JUDGES = 3;
inline constexpr u32 CONTEST_TYPE_COUNT = 5;
inline constexpr u32 CONTEST_RANK_COUNT = 4;
inline constexpr u32 CONTEST_MODE_COUNT = 9;
inline constexpr u32 CONTEST_THEME_COUNT = 12;
inline constexpr u32 CONTEST_NO_PRIZE = 0xFFFF;
inline constexpr u32 CONTEST_NAME_LENGTH = 8;
inline constexpr u32 CONTEST_ARCHIVE = 90;
inline constexpr u32 CONTEST_ENTRANT_BANK = 205;
inline constexpr u32 CONTEST_JUDGE_BANK = 207;
inline constexpr u32 CONTEST_WORD_BANK = 204;
inline constexpr u32 CONTEST_HEAD_JUDGE_SLOT = 1;
// Where the studio leaves the contestant on its stage (photo pixels).
inline constexpr s32 CONTEST_PHOTO_CREATURE_X = 192;
inline constexpr s32 CONTEST_PHOTO_CREATURE_Y = 101;

enum ContestArchiveMember : u32 {
    CONTEST_MEMBER_ENTRANTS = 0,
    CONTEST_MEMBER_JUDGES = 1,
    CONTEST_MEMBER_DRESS_UP = 2,
};
inline constexpr u32 CONTEST_ENTRANT_ROW = 48;
inline constexpr u32 CONTEST_JUDGE_ROW = 8;
inline constexpr u32 CONTEST_DRESS_UP_ROW = 84;

enum ContestRoundKind : u8 {
    CONTEST_ROUND_VISUAL = 0,
    CONTEST_ROUND_DANCE = 1,
    CONTEST_ROUND_ACTING = 2,
    CONTEST_ROUND_RESULTS = 3,
};

// Stored and sent as 12 little-endian bytes.
struct ContestScore {
    s16 condition;
    s16 accessoryPoints;
    s16 danceScore;
    s16 actingScore;
    u8 placing; // 0 first
    u8 unused[3];
};
static_assert(sizeof(ContestScore) == 12);
static_assert(offsetof(ContestScore, placing) == 8);

// A row of archive 90's member 0, kept as read.
struct ContestEntrantRecord {
    u8 bytes[CONTEST_ENTRANT_ROW];
};
// A row of member 1.
struct ContestJudgeRecord {
    u8 bytes[CONTEST_JUDGE_ROW];
};

struct ContestFlashSequence;

struct ContestStartArgs {
    u8 type;
    u8 rank;
    u8 mode;
    u8 gameCleared;
    u8 nationalIndex;
    u8 partySlot;
    CreatureRecord *partyCreature;
    String *playerName; // the caller's, freed by it after the call
    TrainerInfo *trainerInfo;
    DressUpData *dressUpData;
    Options *options;
    SaveData *saveData;
    const VoiceRecording *recording;
};

struct ContestManager {
    CreatureRecord *creatures[CONTEST_SLOTS];
    ContestEntrantRecord entrants[CONTEST_SLOTS];
    ContestJudgeRecord judges[CONTEST_JUDGES];
    String *names[CONTEST_SLOTS];
    ContestPhoto *photos[CONTEST_SLOTS];
    u8 gender[CONTEST_SLOTS];
    u8 aiLevel[CONTEST_SLOTS];
    u8 ribbonLevel[CONTEST_SLOTS];
    u16 trainerObject[CONTEST_SLOTS];
    u8 hostId;
    u8 headJudgeSlot;
    u8 type;
    u8 rank;
    u8 mode;
    u8 theme;
    u8 ownId;
    u8 electionValue;
    u8 playerCount;
    ContestScore scores[CONTEST_SLOTS];
    VoiceRecording *recordings[CONTEST_SLOTS];
    void *roundWork;
    u8 roundKind;
    u8 linked;
    u8 order[CONTEST_SLOTS];
    u8 linkState;
    u8 versionZeroCount;
    s32 linkSlot;
    SysTask *linkTask;
    u8 electionInbox[CONTEST_SLOTS][256];
    u8 receivedCount;
    // Who was counted in the running phase: senders by bit, and the host's
    // slots by bit; only the phase's own command is taken.
    u8 receivedSenders;
    u8 receivedSlots;
    u8 expectedCommand;
    u8 expectedFromHost;
    u8 sendBuffer[1024];
    u8 largeInbox[CONTEST_SLOTS][1024];
    // Round messages that came while no round was taking them (the next
    // one not yet open, or the last one closing), in the order they came;
    // the next round's channel takes them when it opens.
    u8 earlyMessages[CONTEST_EARLY_MESSAGES][CONTEST_ROUND_MESSAGE_SIZE];
    u8 earlySenders[CONTEST_EARLY_MESSAGES];
    u8 earlyCount;
    Options *options;
    SaveData *saveData;
    CreatureRecord *partyCreature;
    TrainerInfo *trainerInfo;
    u8 partySlot;
    u8 gameCleared;
    u8 nationalIndex;
    DressUpData *dressUpData;
    ContestDressUpLink dressUpLink;
    ContestDressUpArgs *dressUpArgs;
    ContestFlashSequence *flashSequence;
    u32 savedSeed;
};

// Record (contest.cpp).
ContestManager *ContestManager_Create(const ContestStartArgs *args);
void ContestManager_Delete(ContestManager *manager);
u32 Contest_Random();
// seed = seed x 1812433253 + 1; the new seed's upper 16 bits.
u32 Contest_NextSeededRandom(u32 *seed);
bool Contest_IsPracticeMode(const ContestManager *manager);
bool Contest_IsRehearsalMode(const ContestManager *manager);
// True where a round's sequence runs: unlinked, or on the linked host.
bool Contest_RunsSequence(const ContestManager *manager);
u32 Contest_SlotToIndex(u32 n);
u32 Contest_IndexToSlot(u32 n);
// 1 + the type's ribbons held from rank 0 up without a gap (1-5).
u32 Contest_GetRibbonLevel(const CreatureRecord *creature, u32 type);
// The game's log on the contest's channel; a null sink: the host's debug log.
using ContestLogSink = GameLogSink;
inline void Contest_SetLogSink(ContestLogSink sink)
{
    GameLog_SetSink(GAME_LOG_CONTEST, sink);
}
#define Contest_Log(...) GameLog_Print(GAME_LOG_CONTEST, __VA_ARGS__)

// Draws (contest_draws.cpp). Each returns false (logged, nothing drawn
// past the check) when the data cannot give what is asked.
bool ContestManager_SetUpComputerEntrants(ContestManager *manager, u32 gameCleared, u32 nationalIndex);
bool Contest_PickEntrants(ContestManager *manager, u32 heapId, u32 count, u32 type, u32 rank, u32 mode,
    u32 gameCleared, u32 nationalIndex);
bool Contest_PickJudges(ContestManager *manager, u32 heapId, u32 headJudgeSlot, u32 type, u32 rank);
void Contest_BuildEntrantCreature(const ContestEntrantRecord *record, CreatureRecord *creature, u32 heapId);
void Contest_DressComputerEntrants(ContestManager *manager, u32 heapId);
u32 Contest_PickTheme(u32 rank, u32 anyTheme);

// Flow (contest_flow.cpp).
bool Contest_StartFieldTask(FieldTask *task, ContestManager *manager);
s32 Contest_FieldTaskContest(FieldTask *task);
s32 Contest_FieldTaskPractice(FieldTask *task);
ContestDressUpArgs *ContestManager_MakeDressUpArgs(ContestManager *manager);
void ContestManager_FreeDressUpArgs(ContestManager *manager);
void ContestManager_ResetPhotos(ContestManager *manager);
// Only slot 0's placing: the slots 1-3 strictly ahead of it by the mode's round.
void Contest_ComputePracticePlacing(ContestManager *manager);

// The rounds, each run with the manager as its argument: the visual round
// (visual_round.cpp), the dance round (dance_round.cpp), the acting round
// (acting_round.cpp) and the results screen (results_screen.cpp).
extern const ProcessTemplate ContestVisualRound;
extern const ProcessTemplate ContestDanceRound;
extern const ProcessTemplate ContestActingRound;
extern const ProcessTemplate ContestResults;
// 0-8 from the slot's condition, 0-4 from its accessory points, by the
// rank's thresholds (linked: the linked row); 0 for a slot past 3.
s32 Contest_GetVisualHearts(const ContestManager *manager, u32 slot);
s32 Contest_GetVisualBonus(const ContestManager *manager, u32 slot);
// The results' arithmetic (results_ranking.cpp). Rounds 0-2 are visual,
// dance and acting; a round, mode or slot out of range gives 0.
inline constexpr u32 CONTEST_RESULT_ROUNDS = 3;
inline constexpr s32 CONTEST_BAR_TOTAL = 192;
// The mode's weight of the round in ten-thousandths.
s32 ContestResults_GetRoundWeight(const ContestManager *manager, u32 round);
// The round's share of the 192-pixel bar, rounded.
s32 ContestResults_GetBarLength(const ContestManager *manager, u32 round);
// One round's points by slot: raw x (weight / best raw), in hundredths
// rounded; the raw score is hearts + bonus for the visual round, else the
// slot's dance or acting score. The best is the first highest; a best of
// 0 or less gives every slot 0.
void ContestResults_ComputeRoundPoints(const ContestManager *manager, u32 round, s16 out[CONTEST_SLOTS]);
// Tests' seam: the acting round calls it once its totals are in
// actingScore (null: none), so that a test can give the scores it would.
using ContestRoundSeam = void (*)(ContestManager *manager, u32 roundKind);
void ContestRounds_SetSeam(ContestRoundSeam seam);
ContestRoundSeam ContestRounds_GetSeam();

// What the flow asks of the overworld's field tasks.
struct ContestFieldCalls {
    bool (*call)(FieldTask *task, s32 (*step)(FieldTask *task), void *env);
    void *(*getEnv)(FieldTask *task);
    void (*closeMap)(FieldTask *task); // when open
    void (*openMap)(FieldTask *task);  // when closed
    void (*runChild)(FieldTask *task, const ProcessTemplate *processTemplate, void *args);
};
// Null: none.
void Contest_RegisterFieldCalls(const ContestFieldCalls *calls);

// Link (contest_link.cpp). Start: 0 when no link is active (nothing
// changes); else the contest's table is installed and the exchange task
// elects the host and copies every slot's data from the players and the
// host. The photo exchange shares the dressed photos. Either task is done
// when linkTask is null.
u32 ContestLink_Start(ContestManager *manager);
bool ContestLink_IsTaskDone(const ContestManager *manager);
// Every round calls it once its channel is set up: the round messages
// that came before it opened move into the channel.
void ContestLink_OpenRound(ContestManager *manager);
void ContestLink_StartPhotoExchange(ContestManager *manager);

// Script services (contest_script.cpp); index is the script index.
void Contest_StartSync(ContestManager *manager, u32 n);
bool Contest_IsSyncReached(const ContestManager *manager, u32 n);
void Contest_SetJudgeNameWord(const ContestManager *manager, u32 judgeSlot, StringTemplate *words, u32 word);
void Contest_SetTrainerNameWord(const ContestManager *manager, u32 index, StringTemplate *words, u32 word);
void Contest_SetNicknameWord(const ContestManager *manager, u32 index, StringTemplate *words, u32 word);
void Contest_SetRankNameWord(const ContestManager *manager, StringTemplate *words, u32 word);
void Contest_SetTypeNameWord(const ContestManager *manager, StringTemplate *words, u32 word);
void Contest_SetWinnerTrainerNameWord(const ContestManager *manager, StringTemplate *words, u32 word);
void Contest_SetWinnerNicknameWord(const ContestManager *manager, StringTemplate *words, u32 word);
void Contest_SetRibbonNameWord(const ContestManager *manager, StringTemplate *words, u32 word);
u32 Contest_GetRankNameEntry(u32 rank, u32 mode, u32 linked);
u32 Contest_GetTypeNameEntry(u32 type, u32 mode);
u32 Contest_GetOwnPlacing(const ContestManager *manager);
// The first slot placed 0 as a script index; 0 when none is.
u32 Contest_GetWinnerIndex(const ContestManager *manager);
u32 Contest_GetOwnIndex(const ContestManager *manager);
u32 Contest_GetTrainerObjectId(const ContestManager *manager, u32 index);
u32 Contest_GetRibbonLevelAt(const ContestManager *manager, u32 index);
u32 Contest_GetKind(const ContestManager *manager);
u32 Contest_HasRibbon(const ContestManager *manager);
u32 Contest_GetRibbonFieldId(u32 rank, u32 type);
u32 Contest_GetPrizeAccessory(const ContestManager *manager);
void Contest_GetSettings(const ContestManager *manager, u32 *rank, u32 *type, u32 *mode, u32 *partySlot);
struct ContestResultFlags {
    u32 winnerIndex;
    u32 linked;
    u32 computerWon;
    u32 practice;
    u32 rehearsal;
};
void Contest_GetResultFlags(const ContestManager *manager, ContestResultFlags *flags);
// Refused (false, nothing started) while one runs or for an index above 3.
bool Contest_StartFlashes(ContestManager *manager, u32 index);
bool Contest_AreFlashesDone(const ContestManager *manager);
// Ends a running sequence now (the record's deletion).
void Contest_StopFlashes(ContestManager *manager);
void Contest_SetTextPrinting(u32 linked);
void Contest_ResetTextPrinting();
// Linked screens outside a contest: 1 lets text advance by itself, never
// sped up and deaf to touches; 0 gives speed-up, button and touch advance.
void Contest_SetLinkTextMode(u32 flag);

// Results (contest_results.cpp): what a finished contest leaves in the save.
void Contest_RecordResults(ContestManager *manager, SaveData *saveData, u32 placeNameId, JournalPage *journal);

// What the results ask of the overworld: the event flags, the TV's
// contest-result record (placing counted from 1) and new-ribbon topic.
struct ContestRecordCalls {
    bool (*checkFlag)(SaveData *save, u32 flag);
    void (*setFlag)(SaveData *save, u32 flag);
    void (*recordTvTopic)(SaveData *save, const CreatureRecord *creature, u32 type, u32 rank, u32 placing);
    void (*addRibbonTopic)(SaveData *save, const CreatureRecord *creature, u32 ribbonField);
};
// Null: none.
void Contest_RegisterRecordCalls(const ContestRecordCalls *calls);
