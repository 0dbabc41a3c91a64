/*
 * Builds and reads the player profile as a flat byte array, in which 16-bit fields go through
 * Write16 and Read16. ShareProfile_FillFromSave zeroes the array, copies in what the save offers,
 * stores the phrase record and computes the CRC last, because it covers everything before it. The
 * getters work on the bytes alone and replace most out-of-range values with a default, so a
 * profile with odd contents still gives usable numbers. The phrase has two forms, told apart by
 * its first code: ShareProfile_SetPhrase writes the record form, and ShareProfile_GetPhrase reads
 * both.
 */
#include "game/data/records/share_profile.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"

#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kNameCodes = 8;
constexpr u32 kNameCapacity = 16;
// The area runs from 32 to 121, so this is (124 - 2 - 32) / 2 = 45 codes. Bytes 122 and 123 lie
// outside the phrase but inside the CRC.
constexpr u32 kPhraseCodes = (SHARE_PROFILE_CHECK - 2 - SHARE_PROFILE_PHRASE) / 2;
constexpr u16 kPhraseRecordMark = 0xFFFF;

// Low byte first, whatever the alignment of the address; bits above 15 are dropped. 0x1234 becomes
// 0x34, 0x12.
void Write16(u8 *at, u32 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

u32 Read16(const u8 *at)
{
    return static_cast<u32>(at[0] | at[1] << 8);
}

} // namespace

// The caller owns the block and gives it back with ShareProfile_Free.
u8 *ShareProfile_New(u32 heapId)
{
    auto *profile = static_cast<u8 *>(Heap_AllocFromHead(heapId, SHARE_PROFILE_SIZE));
    if (profile != nullptr) {
        std::memset(profile, 0, SHARE_PROFILE_SIZE);
    }
    return profile;
}

void ShareProfile_Free(u8 *profile)
{
    if (profile != nullptr) {
        Heap_Free(profile);
    }
}

void ShareProfile_FillFromSave(u8 *profile, SaveData *save)
{
    if (profile == nullptr || save == nullptr) {
        return;
    }
    // Egg flag, species and form are not filled below, so they stay 0, as does any field whose
    // save block is not found.
    std::memset(profile, 0, SHARE_PROFILE_SIZE);
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    if (info != nullptr) {
        for (u32 i = 0; i < kNameCodes; i++) {
            // An index past TRAINER_NAME_LENGTH is not read from the save name; the end code fills
            // those places.
            Write16(profile + SHARE_PROFILE_NAME + i * 2, i <= TRAINER_NAME_LENGTH ? static_cast<u32>(info->name[i]) : static_cast<u32>(CHAR_END));
        }
        // The 32-bit id goes in as two halves, low half first, which makes bytes 16-19
        // little-endian as a whole.
        Write16(profile + SHARE_PROFILE_TRAINER_ID, info->id);
        Write16(profile + SHARE_PROFILE_TRAINER_ID + 2, info->id >> 16);
        profile[SHARE_PROFILE_GENDER] = info->gender;
        profile[SHARE_PROFILE_VERSION] = info->gameVersion;
        profile[SHARE_PROFILE_LANGUAGE] = info->language;
        profile[SHARE_PROFILE_LOOK] = info->appearance;
    }
    // The month is a fixed 1, not read from the save; it is also what ShareProfile_GetMonth falls
    // back to.
    profile[SHARE_PROFILE_MONTH] = 1;
    // The own place as the globe keeps it (searches by place use it).
    if (const GlobeData *globe = SaveData_GetGlobeData(save)) {
        profile[SHARE_PROFILE_COUNTRY] = GlobeData_GetOwnCountry(globe);
        profile[SHARE_PROFILE_REGION] = GlobeData_GetOwnRegion(globe);
    }
    if (const MiscData *misc = SaveData_GetMiscDataConst(save)) {
        Sentence sentence;
        MiscData_GetSentence(misc, &sentence);
        ShareProfile_SetPhrase(profile, &sentence);
    }
    // Must stay the last write. A later ShareProfile_SetPhrase changes bytes under the CRC, so its
    // caller has to compute it again.
    Write16(profile + SHARE_PROFILE_CHECK, Crc16_Compute(profile, SHARE_PROFILE_CHECK));
}

// The caller owns the string. With a null profile it still gets a new string, with no name copied
// in.
String *ShareProfile_GetName(const u8 *profile, u32 heapId)
{
    String *name = String_New(kNameCapacity, heapId);
    if (name == nullptr || profile == nullptr) {
        return name;
    }
    u16 codes[kNameCodes + 1];
    for (u32 i = 0; i < kNameCodes; i++) {
        codes[i] = static_cast<u16>(Read16(profile + SHARE_PROFILE_NAME + i * 2));
    }
    codes[kNameCodes] = CHAR_END; // a name of 8 codes carries no end of its own
    String_CopyChars(name, codes);
    return name;
}

u32 ShareProfile_GetGender(const u8 *profile)
{
    return profile[SHARE_PROFILE_GENDER] & 1;
}

// 494 is the highest species passed on; 495 and above read as 0.
u32 ShareProfile_GetSpecies(const u8 *profile)
{
    const u32 species = Read16(profile + SHARE_PROFILE_SPECIES);
    return species < SHARE_PROFILE_SPECIES_LIMIT ? species : 0;
}

// The byte is passed on as stored, with no range check against the species.
u32 ShareProfile_GetForm(const u8 *profile)
{
    return profile[SHARE_PROFILE_FORM];
}

u32 ShareProfile_IsEgg(const u8 *profile)
{
    return profile[SHARE_PROFILE_EGG] & 1;
}

// 233 is kept, 234 and above read as 0.
u32 ShareProfile_GetCountry(const u8 *profile)
{
    return profile[SHARE_PROFILE_COUNTRY] < SHARE_PROFILE_COUNTRIES ? profile[SHARE_PROFILE_COUNTRY] : 0;
}

// Months count from 1, so both 0 and 13 read as 1.
u32 ShareProfile_GetMonth(const u8 *profile)
{
    const u32 month = profile[SHARE_PROFILE_MONTH];
    return month >= 1 && month <= 12 ? month : 1;
}

u32 ShareProfile_GetTrainerLook(const u8 *profile)
{
    return profile[SHARE_PROFILE_LOOK] < 16 ? profile[SHARE_PROFILE_LOOK] : 0;
}

// A null result covers several cases: null profile, no phrase, a phrase record, or no memory for
// the text. The sentence is filled only for a record; in the other cases it stays cleared.
String *ShareProfile_GetPhrase(const u8 *profile, Sentence *sentence, u32 heapId)
{
    Sentence_Clear(sentence);
    if (profile == nullptr) {
        return nullptr;
    }
    const u32 first = Read16(profile + SHARE_PROFILE_PHRASE);
    if (first == 0) {
        return nullptr;
    }
    // As free text this first code would be an empty phrase, so it is free to mark the record
    // form.
    if (first == kPhraseRecordMark) {
        const u8 *record = profile + SHARE_PROFILE_PHRASE_RECORD;
        sentence->kind = static_cast<u16>(Read16(record));
        sentence->templateId = static_cast<u16>(Read16(record + 2));
        sentence->words[0] = static_cast<u16>(Read16(record + 4));
        sentence->words[1] = static_cast<u16>(Read16(record + 6));
        // The record's numbers come straight from the profile bytes, so they are checked before
        // anyone builds text from them.
        if (!Sentence_IsValid(sentence)) {
            Sentence_InitDefault(sentence);
        }
        return nullptr;
    }
    u16 codes[kPhraseCodes + 1];
    for (u32 i = 0; i < kPhraseCodes; ++i) {
        codes[i] = static_cast<u16>(Read16(profile + SHARE_PROFILE_PHRASE + 2 * i));
    }
    codes[kPhraseCodes] = 0xFFFF; // a phrase without its end stops at the area's end
    // 46 codes: the full 45 of the area plus the end code added above.
    String *text = String_New(kPhraseCodes + 1, heapId);
    if (text != nullptr) {
        String_CopyChars(text, codes);
    }
    return text;
}

void ShareProfile_SetPhrase(u8 *profile, const Sentence *sentence)
{
    if (profile == nullptr || sentence == nullptr) {
        return;
    }
    // Wipes all 90 bytes first, so no earlier free text remains behind the 8-byte record at 34-41.
    std::memset(profile + SHARE_PROFILE_PHRASE, 0, kPhraseCodes * 2);
    Write16(profile + SHARE_PROFILE_PHRASE, kPhraseRecordMark);
    u8 *record = profile + SHARE_PROFILE_PHRASE_RECORD;
    Write16(record, sentence->kind);
    Write16(record + 2, sentence->templateId);
    Write16(record + 4, sentence->words[0]);
    Write16(record + 6, sentence->words[1]);
}
