/*
 * Turns a creature's record into the finished text lines of its memo. TrainerMemo_New allocates
 * the memo, opens the message bank and the template, and has Creature_GetMemoKind sort the
 * creature's history into a kind. That kind selects BuildEggLines or BuildLines, which fill the
 * template's slots first and then make each line through SetLine, because formatting uses whatever
 * the slots hold at that moment. The memo owns its texts, loader and template, and
 * TrainerMemo_Free releases them; the creature record is only pointed to.
 */
#include "game/party_screens/summary/trainer_memo.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

constexpr u32 kMessageArchive = 26;
// Slots 0-2 hold the met date, 3 the met level, 4 the met place, 5-7 the egg date and 8 the egg
// place.
constexpr u32 kTemplateSlots = 9;
constexpr u32 kSlotLength = 32;
constexpr u32 kLineLength = 128;
constexpr u32 kMemoLength = 576;
constexpr u32 kOriginLength = 288;
constexpr u32 kEggLength = 360;
constexpr u32 kNatureCount = 25;
constexpr u32 kStatCount = 6;
constexpr u32 kFlavourCount = 5;

constexpr u32 kFillLeft = 0;
constexpr u32 kFillZeros = 2;

// Kinds 3-6 and 9-14 have no names here; HatchedKind computes them. The values index kKindLines,
// and those from KIND_EGG_OWN up are eggs.
enum Kind : u32 {
    KIND_MET_OWN = 0,
    KIND_MET = 1,
    KIND_MET_2001 = 2,
    KIND_FATEFUL_OWN = 7,
    KIND_FATEFUL = 8,
    KIND_ORIGIN = 15,
    KIND_EGG_OWN = 16,
    KIND_EGG = 17,
    KIND_EGG_FATEFUL_OWN = 18,
    KIND_EGG_FATEFUL = 19,
    KIND_EGG_FATEFUL_3001 = 20,
};

struct KindLines {
    u8 memoEntry;
    u8 characteristicRow;
    u8 tasteRow; // 0: none
};

// Kinds 0-15; the nature line is on row 1 and the memo line on row 2.
constexpr KindLines kKindLines[16] = {
    { 49, 6, 7 }, { 50, 6, 7 }, { 51, 6, 7 }, { 52, 8, 9 }, { 53, 8, 9 }, { 54, 8, 9 }, { 55, 8, 9 },
    { 56, 7, 8 }, { 57, 7, 8 }, { 58, 9, 0 }, { 59, 9, 0 }, { 60, 9, 0 }, { 61, 9, 0 }, { 62, 9, 0 },
    { 63, 9, 0 }, { 64, 6, 7 },
};

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool IsOwn(s32 own)
{
    return own != 0;
}

// Kinds come in pairs, the player's own first and the other trainer's one higher. A fateful
// creature with egg location 2002 that is not the player's own gets 13 + 1 = 14.
u32 HatchedKind(u32 eggLocation, bool fateful, bool own)
{
    u32 first = 3;
    if (fateful) {
        first = eggLocation == 2002 ? 13 : (eggLocation == 3001 ? 11 : 9);
    } else if (eggLocation == 2000 || eggLocation == 2001 || eggLocation == 2009 || eggLocation == 2010
        || eggLocation == 2011) {
        first = 5;
    }
    return own ? first : first + 1;
}

// Relies on month and day following the year, both in the record's field numbers and in the
// template's slots. The year is padded with zeros to two digits, so 7 becomes 07.
void SetDate(StringTemplate *t, u32 firstSlot, const CreatureRecord *creature, u32 yearField)
{
    if (t == nullptr) {
        return;
    }
    StringTemplate_SetNumber(t, firstSlot, static_cast<s32>(Value(creature, yearField)), 2, kFillZeros, 1);
    StringTemplate_SetMonthName(t, firstSlot + 1, Value(creature, yearField + 1));
    StringTemplate_SetNumber(t, firstSlot + 2, static_cast<s32>(Value(creature, yearField + 2)), 2, kFillLeft, 1);
}

// Fills every slot whatever the kind, so a memo entry can use any of them without a case of its
// own.
void FillMemoSlots(StringTemplate *t, const CreatureRecord *creature)
{
    if (t == nullptr) {
        return;
    }
    SetDate(t, 0, creature, CREATURE_VALUE_MET_YEAR);
    StringTemplate_SetNumber(t, 3, static_cast<s32>(Value(creature, CREATURE_VALUE_MET_LEVEL)), 3, kFillLeft, 1);
    StringTemplate_SetMetLocationName(t, 4, Value(creature, CREATURE_VALUE_MET_LOCATION));
    SetDate(t, 5, creature, CREATURE_VALUE_EGG_YEAR);
    StringTemplate_SetMetLocationName(t, 8, Value(creature, CREATURE_VALUE_EGG_LOCATION));
}

// Maps the game of origin to a location number for the place slot; numbers outside the listed
// ones, 0 and 6 among them, give 2007.
u32 OriginPlace(u32 game)
{
    if (game >= 1 && game <= 3) {
        return 2005;
    }
    if (game == 4 || game == 5) {
        return 2003;
    }
    if (game == 7 || game == 8) {
        return 2004;
    }
    return game == 15 ? 2008 : 2007;
}

// The best individual value, walking the six stats from personality mod 6.
u32 CharacteristicEntry(const CreatureRecord *creature)
{
    const u32 start = Value(creature, CREATURE_VALUE_PERSONALITY) % kStatCount;
    u32 bestStat = start;
    u32 best = Value(creature, CREATURE_VALUE_IV_HP + start);
    for (u32 i = 1; i < kStatCount; ++i) {
        const u32 stat = (start + i) % kStatCount;
        const u32 value = Value(creature, CREATURE_VALUE_IV_HP + stat);
        // Only a strictly higher value replaces the best, so a tie goes to the stat met first.
        // With personality 8 the walk starts at stat 2, and stat 2 beats stat 0 if both hold 31.
        if (value > best) {
            best = value;
            bestStat = stat;
        }
    }
    // Five entries per stat, picked by the value's remainder: stat 2 with 31 gives 71 + 10 + 1 =
    // 82. The range is 71 to 100.
    return 71 + bestStat * 5 + best % 5;
}

u32 TasteEntry(const CreatureRecord *creature)
{
    // Stays 70 when no flavour is liked; a liked one gives 65 to 69.
    u32 entry = 70;
    for (u32 f = 0; f < kFlavourCount; ++f) {
        if (Creature_GetFlavorPreference(creature, f) == 1) {
            entry = 65 + f;
        }
    }
    return entry;
}

// For an egg the friendship field serves as the hatching counter, and a lower value means it is
// nearer to hatching.
u32 HatchEntry(u32 counter)
{
    if (counter <= 5) {
        return 105;
    }
    if (counter <= 10) {
        return 106;
    }
    return counter <= 40 ? 107 : 108;
}

// The entry as it stands, or formatted through the template.
void SetLine(TrainerMemo *memo, u32 line, u32 row, u32 entry, u32 length, bool formatted)
{
    TrainerMemoText &text = memo->lines[line];
    // Row and entry are stored before anything can fail, so they stand even when the text cannot
    // be read.
    text.row = row;
    text.entry = entry;
    text.text = String_New(length, memo->heapId);
    if (memo->loader == nullptr || text.text == nullptr) {
        return;
    }
    if (!formatted) {
        MessageLoader_GetString(memo->loader, entry, text.text);
        return;
    }
    // The raw entry needs a string of its own, as the template reads it while writing the result.
    // If there is no room for it, the line's text stays empty.
    String *source = String_New(length, memo->heapId);
    if (source != nullptr) {
        MessageLoader_GetString(memo->loader, entry, source);
        StringTemplate_Format(memo->stringTemplate, text.text, source);
        String_Free(source);
    }
}

void BuildEggLines(TrainerMemo *memo, u32 kind)
{
    const CreatureRecord *creature = memo->creature;
    // 104 is left for KIND_EGG_FATEFUL_3001; the other two fateful kinds share 103.
    u32 entry = 104;
    if (kind == KIND_EGG_OWN) {
        entry = 101;
    } else if (kind == KIND_EGG) {
        entry = 102;
    } else if (kind != KIND_EGG_FATEFUL_3001) {
        entry = 103;
    }
    // The player's own eggs take date and place from the egg fields, those of others from the met
    // fields. Both go into slots 5-8, so the entries need not know which was used.
    const bool fromEgg = kind == KIND_EGG_OWN || kind == KIND_EGG_FATEFUL_OWN || kind == KIND_EGG_FATEFUL_3001;
    StringTemplate *t = memo->loader != nullptr ? memo->stringTemplate : nullptr;
    SetDate(t, 5, creature, fromEgg ? CREATURE_VALUE_EGG_YEAR : CREATURE_VALUE_MET_YEAR);
    if (t != nullptr) {
        StringTemplate_SetMetLocationName(t, 8,
            Value(creature, fromEgg ? CREATURE_VALUE_EGG_LOCATION : CREATURE_VALUE_MET_LOCATION));
    }
    SetLine(memo, TRAINER_MEMO_MEMO, 1, entry, kEggLength, true);
    SetLine(memo, TRAINER_MEMO_HATCH, 6, HatchEntry(Value(creature, CREATURE_VALUE_FRIENDSHIP)), kLineLength,
        false);
}

// Kind must be below 16, the size of kKindLines; TrainerMemo_New sends higher kinds to
// BuildEggLines.
void BuildLines(TrainerMemo *memo, u32 kind)
{
    const CreatureRecord *creature = memo->creature;
    const KindLines &lines = kKindLines[kind];
    // The 25 natures take entries 24 to 48: personality 30 gives 24 + 5 = 29.
    SetLine(memo, TRAINER_MEMO_NATURE, 1, 24 + Value(creature, CREATURE_VALUE_PERSONALITY) % kNatureCount,
        kLineLength, false);
    FillMemoSlots(memo->loader != nullptr ? memo->stringTemplate : nullptr, creature);
    // Has to follow FillMemoSlots, which puts the met location in slot 4; here the place of the
    // original game replaces it.
    if (kind == KIND_ORIGIN && memo->loader != nullptr) {
        StringTemplate_SetMetLocationName(memo->stringTemplate, 4,
            OriginPlace(Value(creature, CREATURE_VALUE_ORIGIN_GAME)));
    }
    SetLine(memo, TRAINER_MEMO_MEMO, 2, lines.memoEntry, kind == KIND_ORIGIN ? kOriginLength : kMemoLength, true);
    SetLine(memo, TRAINER_MEMO_CHARACTERISTIC, lines.characteristicRow, CharacteristicEntry(creature), kLineLength,
        false);
    // A line that is skipped keeps the zero row and null text from the cleared memo.
    if (lines.tasteRow != 0) {
        SetLine(memo, TRAINER_MEMO_TASTE, lines.tasteRow, TasteEntry(creature), kLineLength, false);
    }
}

} // namespace

// The order of the tests decides: the egg flag comes first, then any egg location, then met
// location 55, which wins even over a fateful meeting. Met location 2001 counts only when the
// meeting was not fateful.
u32 Creature_GetMemoKind(const CreatureRecord *creature, s32 isOwnTrainer)
{
    const bool own = IsOwn(isOwnTrainer);
    const bool fateful = Value(creature, CREATURE_VALUE_EVENT) != 0;
    const u32 eggLocation = Value(creature, CREATURE_VALUE_EGG_LOCATION);
    if (Value(creature, CREATURE_VALUE_EGG_FLAG) != 0) {
        if (!own) {
            return fateful ? KIND_EGG_FATEFUL : KIND_EGG;
        }
        if (!fateful) {
            return KIND_EGG_OWN;
        }
        return eggLocation == 3001 ? KIND_EGG_FATEFUL_3001 : KIND_EGG_FATEFUL_OWN;
    }
    if (eggLocation != 0) {
        return HatchedKind(eggLocation, fateful, own);
    }
    const u32 metLocation = Value(creature, CREATURE_VALUE_MET_LOCATION);
    if (metLocation == 55) {
        return KIND_ORIGIN;
    }
    if (fateful) {
        return own ? KIND_FATEFUL_OWN : KIND_FATEFUL;
    }
    if (metLocation == 2001) {
        return KIND_MET_2001;
    }
    return own ? KIND_MET_OWN : KIND_MET;
}

TrainerMemo *TrainerMemo_New(const CreatureRecord *creature, s32 isOwnTrainer, u32 heapId)
{
    if (creature == nullptr) {
        return nullptr;
    }
    auto *memo = static_cast<TrainerMemo *>(Heap_AllocFromHead(heapId, sizeof(TrainerMemo)));
    if (memo == nullptr) {
        return nullptr;
    }
    // Cleared so that TrainerMemo_Free can run on a half-built memo: whatever was not made yet is
    // null and gets skipped.
    std::memset(memo, 0, sizeof(*memo));
    memo->heapId = heapId;
    memo->creature = creature;
    memo->isOwnTrainer = isOwnTrainer;
    if (Archive_Exists(kMessageArchive)) {
        memo->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, TRAINER_MEMO_BANK, heapId);
    }
    memo->stringTemplate = StringTemplate_NewEx(kTemplateSlots, kSlotLength, heapId);
    // A missing loader is tolerated and costs only the texts, but without a template the whole
    // memo is given up.
    if (memo->stringTemplate == nullptr) {
        TrainerMemo_Free(memo);
        return nullptr;
    }
    const u32 kind = Creature_GetMemoKind(creature, isOwnTrainer);
    if (kind >= KIND_EGG_OWN) {
        BuildEggLines(memo, kind);
    } else {
        BuildLines(memo, kind);
    }
    return memo;
}

// Accepts null. The record goes last, since the pointers to its parts are read from it.
void TrainerMemo_Free(TrainerMemo *memo)
{
    if (memo == nullptr) {
        return;
    }
    for (TrainerMemoText &line : memo->lines) {
        if (line.text != nullptr) {
            String_Free(line.text);
        }
    }
    if (memo->stringTemplate != nullptr) {
        StringTemplate_Free(memo->stringTemplate);
    }
    if (memo->loader != nullptr) {
        MessageLoader_Free(memo->loader);
    }
    Heap_Free(memo);
}
