#pragma once
// The TV's programmes: which programme is on by weekday and quarter hour
// (archive 126: the schedule, then the programme table), its frame
// messages (bank 622), the choice of topics to broadcast from the TV block
// and the interludes (bank 623). Up to four topics are shown per slot.
// Sources: tv_programmes.cpp.
#include "game/data/world/tv_data.h"
#include "zul/types.h"

struct FieldSystem;
struct StringTemplate;

inline constexpr u32 TV_ARCHIVE = 126;
inline constexpr u32 TV_SCHEDULE_MEMBER = 0;
inline constexpr u32 TV_PROGRAMMES_MEMBER = 1;
inline constexpr u32 TV_SCHEDULE_ROWS = 96;
inline constexpr u32 TV_SCHEDULE_DAYS = 7;
inline constexpr u32 TV_PROGRAMME_SIZE = 12;
inline constexpr u32 TV_PROGRAMME_TOPICS = 11;
inline constexpr u32 TV_PROGRAMME_COUNT = 9;
inline constexpr u32 TV_PROGRAMME_BANK = 622;
inline constexpr u32 TV_INTERLUDE_BANK = 623;
inline constexpr u32 TV_INTERLUDE_COUNT = 35;
inline constexpr u32 TV_CANDIDATES_MAX = 16;
inline constexpr u32 TV_PLAYER_VERSION = 12;
inline constexpr u32 TV_PLAYER_LANGUAGE = 2;

// The view of one topic that its text builder reads.
struct TvShowContext {
    u8 topicId;
    u8 version;
    u8 language;
    u8 gender;
    u16 name[TV_NAME_LENGTH + 1]; // terminated
    TvTopicRecord *record;        // null for types 4 and 5
};

// The schedule's row of the saved clock's time: row 0 is 5:00.
u32 TvProgramme_GetRow(s32 hour, s32 minute);
// The programme id as read (1-9 when the data is sound).
u32 TvProgramme_GetCurrent(FieldSystem *fieldSystem);
// 0 (no topics) for an id outside 1-9 or a type above 5.
u32 TvProgramme_GetType(u32 programme);
void TvProgramme_GetTopicIds(u32 programme, u8 *topicIds);
u32 TvProgramme_GetMessageEntry(FieldSystem *fieldSystem, u32 kind);

// Null when the candidate names no record of the type.
TvShowContext *TvShow_NewContext(FieldSystem *fieldSystem, u32 type, u32 candidate);
void TvShow_FreeContext(TvShowContext *context);
void TvShow_BumpBroadcastCount(TvShowContext *context);
u32 TvShow_GetTopicId(const TvShowContext *context);
u32 TvShow_GetGender(const TvShowContext *context);
u32 TvShow_GetLanguage(const TvShowContext *context);
const u16 *TvShow_GetName(const TvShowContext *context);
// Null for a context without a record.
const u8 *TvShow_GetPayload(const TvShowContext *context);

u32 TvBroadcast_ChooseTopic(FieldSystem *fieldSystem, u32 own, u32 broadcast);
u32 TvBroadcast_ChooseTopicAny(FieldSystem *fieldSystem);
// Writes the bank and entry (both 0 when the candidate names no record); 1.
u32 TvBroadcast_BroadcastTopic(FieldSystem *fieldSystem, StringTemplate *words, u32 candidate, u16 *bank,
    u16 *entry);
// 0 once the slot is done; else 2 with nothing shown, 1 with four, 3 between.
u32 TvBroadcast_GetState(FieldSystem *fieldSystem);
void TvBroadcast_SetSlotDone(FieldSystem *fieldSystem);
bool TvInterlude_IsAvailable(FieldSystem *fieldSystem, u32 entry);
u32 TvInterlude_Pick(FieldSystem *fieldSystem);
