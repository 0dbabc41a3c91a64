#pragma once
// Stands in for the TV's topic notes and record reads; the overworld's TV
// (game/field_effects/tv/tv_topics.h) replaces it.
//
// Notes of the TV topics that scripts, the contest and the fishing record,
// told to an observer (its number and up to three values) besides the
// topic store of game/field_effects/tv/tv_topics.h, and byte reads of the TV
// block's watch records that the interviews test: byte 0 of each is its
// present mark; the record at 2902 keeps its species at bytes 2-3; the one
// at 2952 its species at bytes 2-3; the one at 2982 its kind at byte 1 and
// a name of 8 codes from byte 6. The contest's result also fills the
// contest watch record; the 2902 writers are the training record's.
// Sources: tv_topics_stand_in.cpp.
#include "zul/types.h"

struct BattleSetup;
struct CreatureRecord;
struct FieldSystem;
struct SaveData;

inline constexpr u32 TV_INTERVIEW_TOPIC_FIRST = 1;
inline constexpr u32 TV_INTERVIEW_TOPIC_LAST = 19;
inline constexpr u32 TV_RECORD_2892 = 2'892;
inline constexpr u32 TV_RECORD_2902 = 2'902;
inline constexpr u32 TV_RECORD_2938 = 2'938;
inline constexpr u32 TV_RECORD_2940 = 2'940;
inline constexpr u32 TV_RECORD_2944 = 2'944;
inline constexpr u32 TV_RECORD_2952 = 2'952;
inline constexpr u32 TV_RECORD_2982 = 2'982;
inline constexpr u32 TV_RECORD_NAME_OFFSET = 6;
inline constexpr u32 TV_RECORD_NAME_LENGTH = 8;

enum TvTopicId : u32 {
    TV_TOPIC_CONTEST = 100, // the contest's own topic (not an interview)
    TV_TOPIC_PARTY = 101,
    TV_TOPIC_FISHING = 102, // values: caught, the rod's item, the species (0 without)
};

struct TvTopicNote {
    u32 topic;
    u32 values[3];
};
using TvTopicObserver = void (*)(const TvTopicNote *note);
// Null: no one is told.
void TvTopic_SetObserver(TvTopicObserver observer);
void TvTopic_Record(u32 topic, u32 a, u32 b, u32 c);
void TvTopic_RecordContest(SaveData *save, const CreatureRecord *creature, u32 category, u32 rank, u32 place);

// The TV block's own check of an interview topic (0 fails): topics 1-19
// pass until the block's interview records arrive.
u32 Tv_CheckTopic(void *tvData, u32 kind, u32 topic);
// A byte of the TV block (0 past its end or without one).
u8 TvData_GetByte(const void *tvData, u32 offset);
u16 TvData_GetU16(const void *tvData, u32 offset);
void TvRecord2902_FillFromCreature(void *tvData, const CreatureRecord *creature, u32 phraseKind);
void TvRecord2902_SetKind1(void *tvData, u32 word);
void TvRecord2902_SetKind2(void *tvData, u32 value);
// The TV's catch topic of a catching-zone battle: the first opponent joins
// the zone's catch record; counted as a battle service call.
void TvData_RecordCatch(SaveData *save, const BattleSetup *setup);
