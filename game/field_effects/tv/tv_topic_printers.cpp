// The printers and conditions of every TV topic type.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/nature.h"
#include "game/data/items/bag.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/field_effects/tv/tv_topic_builders.h"
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

using tv::Get16;
using tv::Get32;

// Only the bag lookup takes this heap id; temporary name strings come from the template's own
// heap.
constexpr u32 kHeap = 11;
// Counts codes without the terminator, so buffers for a nickname need one more entry; in a payload
// it fills 22 bytes.
constexpr u32 kNicknameChars = 11;
constexpr u32 kNatures = 25;
constexpr u32 kItem428 = 428;
constexpr u32 kChoiceFirst = 1;
constexpr u32 kChoiceLast = 17; // messages 21-37

// Entry numbers for these banks often come straight from a payload, so each is bounded in some
// way: contest entries by the printer's own mapping, natures by kNatures, ribbons by RIBBON_COUNT,
// and the others by InBank in the matching check.
constexpr u32 kBankContest = 204;
constexpr u32 kBankApplets = 457;
constexpr u32 kBankMinigames = 465;
constexpr u32 kBankTrainingValues = 386;
constexpr u32 kBankNatures = 202;
constexpr u32 kBankFinds = 628;
constexpr u32 kBankCreatureEvents = 12;
constexpr u32 kBankScriptValues = 371;
constexpr u32 kBankRibbons = 535;
constexpr u32 kBankGoods = 630;

// Gives null when either the topic or its record is missing. The checks test for that, while the
// printers read through the result directly, so a printer must only run on a topic that has a
// record.
const u8 *Data(const TvShowContext *topic)
{
    return topic != nullptr && topic->record != nullptr ? topic->record->payload : nullptr;
}

SaveData *Save(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->saveData : nullptr;
}

bool ValidSpecies(u32 species)
{
    // Species 0 is rejected as well as numbers above SPECIES_COUNT; the last species itself is
    // accepted.
    return species >= 1 && species <= SPECIES_COUNT;
}

// An entry that the bank holds: received topics may name any.
bool InBank(u32 bank, u32 entry)
{
    // The count is an exclusive limit: with 10 entries, 9 passes and 10 fails.
    return entry < MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, bank);
}

// The range test comes before the index lookup, so a species number from a payload never reaches
// the index records unless it is valid. A missing save counts as not seen.
u32 Seen(FieldSystem *fieldSystem, u32 species)
{
    SaveData *save = Save(fieldSystem);
    if (save == nullptr || !ValidSpecies(species)) {
        return 0;
    }
    return IndexProgress_IsSeen(SaveData_GetIndexProgress(save), species) != 0 ? 1 : 0;
}

// Any nonzero flag result becomes 1, and a missing save gives 0, so checks can return this value
// directly.
u32 Arrived(FieldSystem *fieldSystem, u32 index)
{
    SaveData *save = Save(fieldSystem);
    return save != nullptr && SystemFlags_ArrivalFlagOp(SaveData_GetVarsFlags(save), 2, index) != 0 ? 1 : 0;
}

u32 HasItem428(FieldSystem *fieldSystem)
{
    SaveData *save = Save(fieldSystem);
    return save != nullptr && Bag_GetItemQuantity(SaveData_GetBag(save), kItem428, kHeap) >= 1 ? 1 : 0;
}

// Builds a temporary String from raw codes, hands it to the template slot, then frees it. With no
// template, no codes or no memory for the String, the slot keeps whatever it held before.
void SetCodes(StringTemplate *words, u32 slot, const u16 *codes, u32 count, u32 gender, u32 language)
{
    if (words == nullptr || codes == nullptr) {
        return;
    }
    String *name = String_New(count + 1, words->heapId);
    if (name == nullptr) {
        return;
    }
    // Stops at the terminator or after count codes, whichever comes first, so a name that fills
    // its whole field without a terminator is still read within bounds.
    for (u32 i = 0; i < count && codes[i] != CHAR_END; i++) {
        String_AppendChar(name, codes[i]);
    }
    StringTemplate_SetStringWithAttributes(words, slot, name, gender, 1, language);
    String_Free(name);
}

// Copies codes out of a byte payload into a local array, two bytes per code, because the payload
// offers only bytes and SetCodes wants u16 codes. A full nickname of 11 codes reads bytes 0 to 21
// and puts the terminator at index 11.
void SetCodesFrom(StringTemplate *words, u32 slot, const u8 *bytes, u32 count, u32 gender, u32 language)
{
    u16 codes[kNicknameChars + 1] {};
    for (u32 i = 0; i < count && i < kNicknameChars; i++) {
        codes[i] = Get16(bytes, 2 * i);
    }
    // The index is clamped like the loop above, which keeps this write inside the 12-entry array.
    // It also ends the name for SetCodes, which receives the unclamped count.
    codes[count < kNicknameChars ? count : kNicknameChars] = CHAR_END;
    SetCodes(words, slot, codes, count, gender, language);
}

void SetNumber(StringTemplate *words, u32 slot, s32 value, u32 digits)
{
    StringTemplate_SetNumber(words, slot, value, digits, 0, 1);
}

} // namespace

void TvTopic_SetOwnerSlot(StringTemplate *words, u32 slot, const TvShowContext *topic)
{
    if (topic != nullptr) {
        SetCodes(words, slot, topic->name, TV_NAME_LENGTH, topic->gender, topic->language);
    }
}

void TvTopic_SetNameSlot(StringTemplate *words, u32 slot, const u16 *name, u32 gender, u32 language)
{
    SetCodes(words, slot, name, TV_NAME_LENGTH, gender, language);
}

// Gender, language and origin are accepted but ignored: only the species number affects the slot.
// Callers that pass a whole summary therefore print the same word as TvTopic_SetSpeciesSlotPlain.
void TvTopic_SetSpeciesSlot(StringTemplate *words, u32 slot, u32 species, u32, u32, u32)
{
    StringTemplate_SetSpeciesWord(words, slot, species);
}

void TvTopic_SetSpeciesSlotPlain(StringTemplate *words, u32 slot, u32 species)
{
    StringTemplate_SetSpeciesWord(words, slot, species);
}

namespace {

void Owner(StringTemplate *words, u32 slot, const TvShowContext *topic)
{
    TvTopic_SetOwnerSlot(words, slot, topic);
}

// The summary at an offset: species, gender, language, origin.
void SpeciesAt(StringTemplate *words, u32 slot, const u8 *data, u32 at)
{
    // The species takes two bytes and the other three one each, so a summary at offset 2 covers
    // bytes 2 to 6. Printers that place more data after a summary rely on this five-byte size.
    TvTopic_SetSpeciesSlot(words, slot, Get16(data, at), data[at + 2], data[at + 3], data[at + 4]);
}

// Reads 22 bytes starting at the offset. Gender and language are passed separately because they
// sit in the species summary, not beside the nickname.
void NicknameAt(StringTemplate *words, u32 slot, const u8 *data, u32 at, u32 gender, u32 language)
{
    SetCodesFrom(words, slot, data + at, kNicknameChars, gender, language);
}

// --- Type 1: interviews --------------------------------------------------

u32 Interview2(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    SetNumber(words, 0, Get16(d, 2), 4);
    Owner(words, 1, topic);
    StringTemplate_SetPhraseWord(words, 2, Get16(d, 4));
    return d[1] == 1 ? 8 : 9;
}

// Byte 5 tells whether a nickname was stored. It chooses both whether slot 2 is filled and which
// message is used, and the two must agree: message 11 is returned with slot 2 left unset.
u32 Interview4(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 0);
    if (d[5] != 0) {
        NicknameAt(words, 2, d, 6, d[2], d[3]);
    }
    StringTemplate_SetPhraseWord(words, 3, Get16(d, 28));
    return d[5] != 0 ? 10 : 11;
}

u32 Interview6(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, Get16(d, 0), kBankApplets);
    StringTemplate_SetPhraseWord(words, 2, Get16(d, 2));
    return 16;
}

// Category and rank are turned into contest bank entries. Categories 0 to 3 give 41 to 44 and
// anything higher gives 45; ranks 0 to 3 give 46 to 49 and anything higher gives 51. Because of
// these fallbacks no payload value can lead outside the chosen entries, so the check only has to
// look at the species.
u32 Interview7(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    SpeciesAt(words, 0, d, 2);
    const u32 rank = d[7];
    const u32 category = d[8];
    StringTemplate_SetFromBank(words, 1, category <= 3 ? 41 + category : 45, kBankContest);
    StringTemplate_SetFromBank(words, 2, rank <= 3 ? 46 + rank : 51, kBankContest);
    SetNumber(words, 3, d[9], 1);
    Owner(words, 4, topic);
    StringTemplate_SetPhraseWord(words, 5, Get16(d, 10));
    // The value printed in slot 3 also picks the message: exactly 1 has its own wording.
    return d[9] == 1 ? 18 : 17;
}

u32 Interview9(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    TvTopic_SetSpeciesSlotPlain(words, 1, Get16(d, 0));
    StringTemplate_SetPhraseWord(words, 2, Get16(d, 2));
    return 20;
}

// The stored choice is added to 20, so choice 1 gives message 21 and choice 17 gives 37. The
// result is not limited here; Check10 has to refuse other values first, since choice 0 would land
// on message 20, which belongs to Interview9.
u32 Interview10(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    return 20 + Get32(Data(topic), 0);
}

// Byte 1 is used twice: as the bank entry for slot 1 and as the selector of the message. Entries
// 25 to 28 have messages of their own, 39 to 42, and the rest share 38.
u32 Interview11(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, d[1], kBankMinigames);
    StringTemplate_SetPhraseWord(words, 2, Get16(d, 2));
    switch (d[1]) {
    case 25:
        return 39;
    case 26:
        return 40;
    case 27:
        return 41;
    case 28:
        return 42;
    default:
        return 38;
    }
}

// Byte 31 decides what slot 3 holds and which message goes with it: 1 prints an item name from
// bytes 34-35, 2 prints a bank entry from bytes 32-33, and other values leave slot 3 unset and use
// message 45. The phrase goes to slot 5 in all three cases; slot 4 is not filled.
u32 Interview13(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 2);
    StringTemplate_SetFromBank(words, 2, d[30], kBankNatures);
    StringTemplate_SetPhraseWord(words, 5, Get16(d, 36));
    switch (d[31]) {
    case 1:
        StringTemplate_SetItemName(words, 3, Get16(d, 34));
        return 46;
    case 2:
        StringTemplate_SetFromBank(words, 3, Get16(d, 32), kBankTrainingValues);
        return 44;
    default:
        return 45;
    }
}

// Slot 2 is filled either way, with the nickname if byte 7 is set and otherwise with the species
// again. That is why one message serves both cases, unlike Interview4, which needs two.
u32 Interview14(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 2);
    if (d[7] != 0) {
        NicknameAt(words, 2, d, 8, d[3], d[4]);
    } else {
        SpeciesAt(words, 2, d, 2);
    }
    StringTemplate_SetPhraseWord(words, 3, Get16(d, 30));
    return 47;
}

// Shared by topics 15 to 18, which map to messages 48 to 51; topic 17, for example, gives 48 + 2 =
// 50. Using it for an id below 15 would make the unsigned subtraction wrap.
u32 InterviewAnswer(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    StringTemplate_SetPhraseWord(words, 1, Get16(Data(topic), 0));
    return 48 + (topic->topicId - 15);
}

u32 Interview19(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SetCodesFrom(words, 1, d + 6, TV_NAME_LENGTH, d[2], d[3]);
    StringTemplate_SetPhraseWord(words, 2, Get16(d, 22));
    // Message numbers do not follow the selector in order, and 2 and 3 share message 55, so this
    // cannot be replaced by adding an offset.
    switch (d[1]) {
    case 1:
        return 52;
    case 2:
    case 3:
        return 55;
    case 4:
        return 53;
    case 5:
        return 54;
    case 6:
        return 56;
    default:
        return 0;
    }
}

// Looks only at whether a payload exists and at arrival flag 17; the payload's contents are not
// examined.
u32 WhenArrived17(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Data(topic) != nullptr ? Arrived(fieldSystem, 17) : 0;
}

// The offset varies because some payloads put other data before the species summary. It must match
// the offset the topic's printer reads, or the check would test a different number from the one
// printed.
u32 SeenAt(FieldSystem *fieldSystem, const TvShowContext *topic, u32 at)
{
    const u8 *d = Data(topic);
    return d != nullptr ? Seen(fieldSystem, Get16(d, at)) : 0;
}

u32 Seen0(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return SeenAt(fieldSystem, topic, 0);
}

u32 Seen2(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return SeenAt(fieldSystem, topic, 2);
}

// Placed on the left of && in the checks so that the payload reads to its right only happen once
// the pointer is known to be non-null.
u32 Stored(const TvShowContext *topic)
{
    return Data(topic) != nullptr ? 1 : 0;
}

u32 Check6(FieldSystem *, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankApplets, Get16(Data(topic), 0)) ? 1 : 0;
}

// Guards the addition in Interview10. The choice is unsigned, so a value with its top bit set is
// large and fails the upper limit.
u32 Check10(FieldSystem *, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    if (d == nullptr) {
        return 0;
    }
    const u32 choice = Get32(d, 0);
    return choice >= kChoiceFirst && choice <= kChoiceLast ? 1 : 0;
}

u32 Check11(FieldSystem *, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankMinigames, Data(topic)[1]) ? 1 : 0;
}

// Requires a valid species but not that the player has seen it. The training value is tested only
// when byte 31 is 2, since that is the only case in which the printer uses bytes 32-33 as a bank
// entry; for other values those bytes may hold anything.
u32 Check13(FieldSystem *, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    if (d == nullptr || !ValidSpecies(Get16(d, 2)) || d[30] >= kNatures) {
        return 0;
    }
    return d[31] != 2 || InBank(kBankTrainingValues, Get16(d, 32)) ? 1 : 0;
}

// The species only has to be valid, not seen; the arrival flag then decides.
u32 Check14(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    return d != nullptr && ValidSpecies(Get16(d, 2)) ? WhenArrived17(fieldSystem, topic) : 0;
}

// --- Type 2: events ------------------------------------------------------

u32 Event1(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    // The payload is copied into a local record rather than cast, since a byte buffer need not
    // have the alignment the struct wants. The copy takes the full size of the record, so the
    // payload must hold at least that many bytes.
    BattleTvRecord record {};
    std::memcpy(&record, Data(topic), sizeof record);
    Owner(words, 0, topic);
    TvTopic_SetSpeciesSlot(words, 1, record.summary.species, record.summary.gender, record.summary.language,
        record.summary.originGame);
    StringTemplate_SetItemName(words, 2, record.ballItem);
    SetNumber(words, 3, record.counter, 3);
    if (record.nicknamed != 0) {
        SetCodes(words, 4, record.nickname, kNicknameChars, record.summary.gender, record.summary.language);
    }
    // Slot 4 is filled only for a nicknamed creature, and message 0 is returned only in that same
    // case.
    return record.nicknamed != 0 ? 0 : 1;
}

// Reads the species through the same record layout as Event1, so a change to BattleTvRecord
// reaches the check and the printer together.
u32 Event1Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    if (d == nullptr) {
        return 0;
    }
    BattleTvRecord record {};
    std::memcpy(&record, d, sizeof record);
    return Seen(fieldSystem, record.summary.species);
}

u32 Event2(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    BattleTvRecord record {};
    std::memcpy(&record, Data(topic), sizeof record);
    Owner(words, 0, topic);
    SetNumber(words, 1, record.counter, 3);
    return record.battleResult == 1 ? 2 : 3;
}

// A zero in the 32-bit value at byte 8 means that neither item nor species is printed: message 5
// needs only the owner.
u32 Event3(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    if (Get32(d, 8) == 0) {
        return 5;
    }
    StringTemplate_SetItemName(words, 1, Get16(d, 6));
    SpeciesAt(words, 2, d, 0);
    return 4;
}

u32 Event3Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    if (d == nullptr) {
        return 0;
    }
    // The zero case is allowed without looking at the species, because Event3 then names none.
    return Get32(d, 8) == 0 ? 1 : Seen(fieldSystem, Get16(d, 0));
}

// Serves topics 4 and 20, which share a payload layout and differ only in the message. The stored
// name carries no gender or language of its own, so gender 0 and the topic's language are used.
u32 EventGroup(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    SetCodesFrom(words, 1, Data(topic), kNicknameChars, 0, topic->language);
    return topic->topicId == 4 ? 6 : 32;
}

u32 Event6(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    StringTemplate_SetLocationName(words, 0, Get16(d, 2));
    Owner(words, 1, topic);
    StringTemplate_SetItemName(words, 2, Get16(d, 0));
    return 10;
}

// The same item id is looked up twice, as a singular name for slot 0 and a plural one for slot 3,
// with the amount in slot 1.
u32 Event7(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    StringTemplate_SetItemName(words, 0, Get16(d, 0));
    SetNumber(words, 1, d[2], 3);
    Owner(words, 2, topic);
    StringTemplate_SetItemNamePlural(words, 3, Get16(d, 0));
    return 11;
}

u32 Event8(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetLocationName(words, 1, Get16(d, 6));
    SpeciesAt(words, 2, d, 0);
    return 12;
}

u32 Event10(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 0);
    NicknameAt(words, 2, d, 6, d[2], d[3]);
    // The message is drawn anew on each call, so printing the same topic twice can give different
    // text. A draw of 3 gives message 20.
    return 17 + TvTopic_RandomBelow(5);
}

u32 Event13(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, Get16(d, 0), kBankFinds);
    SetNumber(words, 2, Get16(d, 2), 3);
    return 24;
}

// The bank entry is tested before the item, so an entry that does not exist is refused whatever
// the player's bag holds.
u32 Event13Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankFinds, Get16(Data(topic), 0)) ? HasItem428(fieldSystem) : 0;
}

u32 Event15(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 0);
    SetNumber(words, 2, d[5], 2);
    return 26;
}

u32 Event16(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 0);
    // Byte 2 is the gender byte of the summary just printed, so the message depends on the
    // creature's gender: 0 uses 27, anything else 28.
    return d[2] != 0 ? 28 : 27;
}

u32 Event18(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetItemName(words, 1, Get16(d, 0));
    // The cast to s16 keeps the sign of the stored value: bytes holding 0xFFFF print as -1, not
    // 65535.
    SetNumber(words, 2, static_cast<s16>(Get16(d, 4)), 2);
    return 30;
}

u32 Event19(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    StringTemplate_SetItemName(words, 1, Get16(Data(topic), 0));
    return 31;
}

u32 Event21(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, d[6], kBankCreatureEvents);
    SpeciesAt(words, 2, d, 0);
    // Draws among the messages from 33 up. Message 36 already belongs to EventPlayerMet, so
    // raising the limit of 3 would run into it.
    return 33 + TvTopic_RandomBelow(3);
}

// Both things the printer names are tested: the bank entry in byte 6 and the species at byte 0,
// which must have been seen.
u32 Event21Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankCreatureEvents, Data(topic)[6]) ? Seen0(fieldSystem, topic) : 0;
}

u32 EventPlayerMet(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    // The payload starts with the size of the trainer info that follows at byte 4.
    // EventPlayerMetCheck refuses a topic whose size differs, so a mismatch here means the printer
    // was called without its check; the assertion reports it.
    if (Get32(d, 0) != TrainerInfo_GetSize()) {
        Debug_AssertFailed();
    }
    // The stored trainer info opens with its 8-code name.
    SetCodesFrom(words, 1, d + 4, TV_NAME_LENGTH, 0, topic->language);
    // Topics 22 and 23 share the payload and differ only in the message.
    return topic->topicId == 22 ? 36 : 37;
}

// Comparing the stored size with the current one keeps the printer from reading a name out of
// trainer info with a different layout.
u32 EventPlayerMetCheck(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 && Get32(Data(topic), 0) == TrainerInfo_GetSize() ? HasItem428(fieldSystem) : 0;
}

u32 Event25(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    return 38;
}

u32 Event26(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, Data(topic)[0], kBankScriptValues);
    return 39;
}

u32 WhenArrived6(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 ? Arrived(fieldSystem, 6) : 0;
}

// Adds a bank test to the plain arrival condition, because this printer takes byte 0 as an entry
// number.
u32 Event26Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankScriptValues, Data(topic)[0]) ? WhenArrived6(fieldSystem, topic) : 0;
}

u32 WhenItem428(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 ? HasItem428(fieldSystem) : 0;
}

// --- Type 3: records -----------------------------------------------------

u32 Record1(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 2);
    SetNumber(words, 2, Get16(d, 0), 4);
    return d[7] == 0 ? 1 : 0;
}

// Needs both the species seen and arrival flag 17 set. Seen2 already returns 0 for a missing
// payload, so no separate test is needed.
u32 Record1Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Seen2(fieldSystem, topic) != 0 ? Arrived(fieldSystem, 17) : 0;
}

// Turns the stored value into a number with one decimal, printed as whole part and tenth in two
// slots. The division gives hundredths, and adding 5 rounds to the nearest tenth. For a value of
// 500: 500000 / 2 = 250000, / 127 = 1968, + 5 = 1973, so the slots get 19 and 7; without the 5 the
// tenth would be 6.
u32 Record3(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SpeciesAt(words, 1, d, 0);
    // Held in 64 bits because the multiplication by 1000 would overflow 32 bits for values above
    // 4294967.
    const u64 value = Get32(d, 8);
    const u64 size = (value * 1'000 / 2) / 127 + 5;
    SetNumber(words, 2, static_cast<s32>(size / 100), 3);
    SetNumber(words, 3, static_cast<s32>((size / 10) % 10), 1);
    return 2;
}

// Slot order differs from payload order: the value at byte 8 comes first, with room for 10 digits,
// followed by those at bytes 0 and 4 with 6 each.
u32 Record4(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    SetNumber(words, 1, static_cast<s32>(Get32(d, 8)), 10);
    SetNumber(words, 2, static_cast<s32>(Get32(d, 0)), 6);
    SetNumber(words, 3, static_cast<s32>(Get32(d, 4)), 6);
    return 3;
}

// The nickname comes first in this payload and the species last, at byte 28, with its gender,
// language and origin before it in bytes 25 to 27. SpeciesAt expects them after the species, so
// the fields are passed one by one. Byte 24 picks nickname or species for slot 1, and one message
// serves both.
u32 Record5(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    if (d[24] != 0) {
        NicknameAt(words, 1, d, 0, d[25], d[26]);
    } else {
        TvTopic_SetSpeciesSlot(words, 1, Get16(d, 28), d[25], d[26], d[27]);
    }
    StringTemplate_SetFromBank(words, 2, d[22], kBankRibbons);
    SetNumber(words, 3, d[23], 3);
    return 4;
}

// The species must be valid even when the printer would show the nickname instead. It need not
// have been seen.
u32 Record5Check(FieldSystem *, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    return d != nullptr && d[22] < RIBBON_COUNT && ValidSpecies(Get16(d, 28)) ? 1 : 0;
}

u32 Record8(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    const u8 *d = Data(topic);
    Owner(words, 0, topic);
    StringTemplate_SetFromBank(words, 1, Get16(d, 0), kBankGoods);
    // Capped so that the number fits the three digits of its slot: 1500 prints as 999.
    SetNumber(words, 2, Get16(d, 2) > 999 ? 999 : Get16(d, 2), 3);
    return 7;
}

u32 Record8Check(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 && InBank(kBankGoods, Get16(Data(topic), 0)) ? HasItem428(fieldSystem) : 0;
}

// Uses the same cap of 999 as Record8, again to fit three digits.
u32 Record9(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    const u32 count = Get16(Data(topic), 0);
    SetNumber(words, 1, count > 999 ? 999 : count, 3);
    return 8;
}

// The printed value is the 32-bit number at byte 4; the first four bytes of the payload are not
// used here.
u32 Record10(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    SetNumber(words, 1, static_cast<s32>(Get32(Data(topic), 4)), 4);
    return 9;
}

u32 Record11(FieldSystem *, StringTemplate *words, const TvShowContext *topic)
{
    Owner(words, 0, topic);
    SetNumber(words, 1, Get16(Data(topic), 2), 4);
    return 10;
}

u32 WhenArrived9(FieldSystem *fieldSystem, const TvShowContext *topic)
{
    return Stored(topic) != 0 ? Arrived(fieldSystem, 9) : 0;
}

} // namespace

// Species checks reject numbers outside the index (received topics); the
// entries with a species also print it.
const TvTopicEntry kTvInterviewEntries[20] = {
    {},
    {},
    { Interview2, WhenArrived17 },
    {},
    { Interview4, Seen0 },
    {},
    { Interview6, Check6 },
    { Interview7, Seen2 },
    {},
    { Interview9, Seen0 },
    { Interview10, Check10 },
    { Interview11, Check11 },
    {},
    { Interview13, Check13 },
    { Interview14, Check14 },
    { InterviewAnswer, nullptr },
    { InterviewAnswer, nullptr },
    { InterviewAnswer, nullptr },
    { InterviewAnswer, nullptr },
    { Interview19, WhenArrived17 },
};

// The position in the table is the topic id, and EventGroup and EventPlayerMet choose their
// message by that id, so inserting or removing a row would break the match; unused ids keep an
// empty row. The rows without a check print no species, bank entry or stored trainer info, so
// there is nothing in them to compare with the index, a bank or a size.
const TvTopicEntry kTvEventEntries[27] = {
    {},
    { Event1, Event1Check },
    { Event2, nullptr },
    { Event3, Event3Check },
    { EventGroup, nullptr },
    {},
    { Event6, nullptr },
    { Event7, nullptr },
    { Event8, Seen0 },
    {},
    { Event10, Seen0 },
    {},
    {},
    { Event13, Event13Check },
    {},
    { Event15, Seen0 },
    { Event16, Seen0 },
    {},
    { Event18, nullptr },
    { Event19, nullptr },
    { EventGroup, nullptr },
    { Event21, Event21Check },
    { EventPlayerMet, EventPlayerMetCheck },
    { EventPlayerMet, EventPlayerMetCheck },
    {},
    { Event25, WhenArrived6 },
    { Event26, Event26Check },
};

// Rows are placed by topic id here too, with ids 2, 6 and 7 empty. A check must read the same
// payload offsets as the printer beside it: Record1 has its species at byte 2 and Record3 at byte
// 0, so their checks cannot be exchanged.
const TvTopicEntry kTvRecordEntries[12] = {
    {},
    { Record1, Record1Check },
    {},
    { Record3, Seen0 },
    { Record4, nullptr },
    { Record5, Record5Check },
    {},
    {},
    { Record8, Record8Check },
    { Record9, WhenItem428 },
    { Record10, WhenArrived17 },
    { Record11, WhenArrived9 },
};
