#pragma once
// The data station's 128-byte profile of a player, kept with each battle
// video as its owner's: name 0-15 (8 codes, 0xFFFF ends a shorter one),
// trainer id 16, gender 20, country 21, region 22, game version 23,
// language 24, birth month 25, trainer look 26, egg flag bit 0 of 27,
// favourite species 28 (u16), its form 30, phrase 32-121, and the CRC-16
// of bytes 0-123 at 124. Getters keep to the values the game knows.
//
// The phrase area holds free text (codes from 32, ended by 0xFFFF or by the
// area's end) or, after a first code of 0xFFFF, a phrase record at 34
// (kind, template, two words; 16-bit little-endian). A first code of 0 is a
// profile that never had a phrase.
//
// Sources: share_profile.cpp.
#include "zul/types.h"

struct SaveData;
struct Sentence;
struct String;

inline constexpr u32 SHARE_PROFILE_SIZE = 128;
inline constexpr u32 SHARE_PROFILE_COUNTRIES = 234;
inline constexpr u32 SHARE_PROFILE_SPECIES_LIMIT = 495;

enum ShareProfileOffset : u32 {
    SHARE_PROFILE_NAME = 0,
    SHARE_PROFILE_TRAINER_ID = 16,
    SHARE_PROFILE_GENDER = 20,
    SHARE_PROFILE_COUNTRY = 21,
    SHARE_PROFILE_REGION = 22,
    SHARE_PROFILE_VERSION = 23,
    SHARE_PROFILE_LANGUAGE = 24,
    SHARE_PROFILE_MONTH = 25,
    SHARE_PROFILE_LOOK = 26,
    SHARE_PROFILE_EGG = 27,
    SHARE_PROFILE_SPECIES = 28,
    SHARE_PROFILE_FORM = 30,
    SHARE_PROFILE_PHRASE = 32,
    SHARE_PROFILE_PHRASE_RECORD = 34,
    SHARE_PROFILE_CHECK = 124,
};

// Zeroed; null when the heap has no room.
u8 *ShareProfile_New(u32 heapId);
void ShareProfile_Free(u8 *profile);
// The player's name, id, gender, version, language, look and phrase
// record (save block 10's); the check.
void ShareProfile_FillFromSave(u8 *profile, SaveData *save);
// A new string of at most 15 codes (8 stored).
String *ShareProfile_GetName(const u8 *profile, u32 heapId);
u32 ShareProfile_GetGender(const u8 *profile);
u32 ShareProfile_GetSpecies(const u8 *profile);
u32 ShareProfile_GetForm(const u8 *profile);
u32 ShareProfile_IsEgg(const u8 *profile);
u32 ShareProfile_GetCountry(const u8 *profile);
u32 ShareProfile_GetMonth(const u8 *profile);
u32 ShareProfile_GetTrainerLook(const u8 *profile);
// A new string with the free text; null when the profile has none, and
// then the phrase record into sentence: an invalid record reads as the
// default phrase, no phrase at all as a cleared sentence.
String *ShareProfile_GetPhrase(const u8 *profile, Sentence *sentence, u32 heapId);
// Stores the record (the free text goes); the check is not renewed.
void ShareProfile_SetPhrase(u8 *profile, const Sentence *sentence);
