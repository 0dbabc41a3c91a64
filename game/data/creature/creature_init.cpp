/*
 * Builds a creature record from nothing, with each variant choosing a personality and then handing
 * over to Creature_Init. Creature_Init clears the record, settles personality, owner id and
 * individual values, and writes the fields between one decode and one encode. Values worked out
 * from other fields come after them, and the statistics come last. The order of random draws is
 * part of the behaviour: moving one changes what a given random state produces.
 */
#include "game/data/creature/creature_init.h"

#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/nature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/learnset.h"
#include "game/system/numbers/random.h"

namespace {

constexpr u32 kLanguage = 2;
constexpr u32 kOriginGame = 12;
constexpr u32 kGenderedDrawLimit = 1u << 16;

// Each draw gives three 5-bit values and its bit 15 is dropped, so the word uses bits 0-29 and the
// top two stay 0.
u32 DrawIvWord()
{
    u32 first = Random_Next() & 0x7FFF;
    u32 second = Random_Next() & 0x7FFF;
    return first | second << 15;
}

// Copies one value into all six 5-bit places: 1 gives 0x02108421 and 31 gives 0x3FFFFFFF. A value
// above 31 would spill into its neighbour, so the caller sends those to DrawIvWord.
u32 SameIvWord(u32 iv)
{
    u32 word = 0;
    for (u32 i = 0; i < 6; i++) {
        word |= iv << (5 * i);
    }
    return word;
}

void LearnLevelMoves(CreatureRecord *creature, u32 species, u32 level)
{
    u16 learnset[LEARNSET_BUFFER_ENTRIES];
    u32 count = Learnset_Load(species, 0, learnset);
    BoxCreatureRecord *boxed = Creature_GetBoxForm(creature);
    // Stops at the first entry above the level, so it relies on a learnset sorted by level.
    for (u32 i = 0; i < count && LearnsetEntry_GetLevel(learnset[i]) <= level; i++) {
        u32 move = LearnsetEntry_GetMove(learnset[i]);
        if (BoxCreature_AddMove(boxed, move) == CREATURE_MOVE_SLOTS_FULL) {
            BoxCreature_PushMove(boxed, move);
        }
    }
}

} // namespace

u32 Personality_Draw()
{
    // Drawn in a statement of its own, since C++ does not fix which side of | is evaluated first.
    u32 low = Random_Next();
    return low | static_cast<u32>(Random_Next()) << 16;
}

void Creature_Init(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 hasPersonality, u32 personality,
    u32 ownerIdMode, u32 ownerId)
{
    if (creature == nullptr) {
        return;
    }
    // Comes before the species test, so a bad species leaves a cleared record and not the old
    // creature.
    Creature_Clear(creature);
    SpeciesData data;
    if (species == 0 || !SpeciesData_Read(species, 0, &data)) {
        return;
    }
    if (hasPersonality == 0) {
        personality = Personality_Draw();
    }
    if (ownerIdMode == CREATURE_OWNER_ID_RANDOM_NOT_SHINY) {
        // Only the owner id is drawn again; the personality, given or drawn, is kept. The number
        // of draws varies, which also shifts the draws for the individual values.
        do {
            ownerId = Personality_Draw();
        } while (Personality_IsShiny(ownerId, personality));
    } else if (ownerIdMode != CREATURE_OWNER_ID_GIVEN) {
        ownerId = 0;
    }
    u32 ivWord = ivs > 31 ? DrawIvWord() : SameIvWord(ivs);

    Creature_SetPersonality(creature, personality);
    // The answer goes back to Creature_Encode at the end. The early returns stand above this line,
    // and a new one below it would leave the record decoded.
    u32 decoded = Creature_Decode(creature);
    u32 experience = Species_GetExpForLevel(species, level);
    u32 friendship = SpeciesData_GetValue(&data, SPECIES_VALUE_BASE_FRIENDSHIP);
    u32 second = SpeciesData_GetValue(&data, SPECIES_VALUE_ABILITY_2);
    u32 ability = (personality & 1) && second != 0 ? second : SpeciesData_GetValue(&data, SPECIES_VALUE_ABILITY_1);
    const u32 values[][2] = {
        { CREATURE_VALUE_SPECIES, species }, { CREATURE_VALUE_OWNER_ID, ownerId },
        { CREATURE_VALUE_EXPERIENCE, experience }, { CREATURE_VALUE_FRIENDSHIP, friendship },
        { CREATURE_VALUE_ABILITY, ability }, { CREATURE_VALUE_LANGUAGE, kLanguage },
        { CREATURE_VALUE_ORIGIN_GAME, kOriginGame }, { CREATURE_VALUE_IV_WORD, ivWord },
        { CREATURE_VALUE_LEVEL, level },
    };
    for (const auto &[field, value] : values) {
        Creature_SetValue(creature, field, &value);
    }
    // No value is passed, so gender here and the nickname below have to be set after the species
    // and personality they come from.
    Creature_SetValue(creature, CREATURE_VALUE_GENDER, nullptr);
    if (species == SPECIES_LETTERS) {
        u32 form = Personality_GetLetterForm(personality);
        Creature_SetValue(creature, CREATURE_VALUE_FORM, &form);
    }
    Creature_SetValue(creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    LearnLevelMoves(creature, species, level);
    // Needs species, form, level and individual values in place, so it follows all of them.
    Creature_CalcStats(creature);
    Creature_Encode(creature, decoded);
}

void Creature_InitWithNature(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 nature)
{
    // Personality mod 25 never reaches 25, so a larger nature would keep the loop going for ever.
    nature %= NATURE_COUNT;
    u32 personality;
    do {
        personality = Personality_Draw();
    } while (Nature_FromPersonality(personality) != nature);
    Creature_Init(creature, species, level, ivs, 1, personality, CREATURE_OWNER_ID_NONE, 0);
}

void Creature_InitWithPersonalityAndIvs(CreatureRecord *creature, u32 species, u32 level, u32 ivWord,
    u32 personality)
{
    // The 0 is a placeholder that also avoids random draws. The real word replaces it below, and
    // the statistics are then worked out again from it.
    Creature_Init(creature, species, level, 0, 1, personality, CREATURE_OWNER_ID_NONE, 0);
    Creature_SetValue(creature, CREATURE_VALUE_IV_WORD, &ivWord);
    Creature_CalcStats(creature);
}

u32 Creature_MakeGenderedPersonality(u32 species, u32 genderFlag, u32 base)
{
    u32 ratio = Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO);
    if (genderFlag == 0 && ratio != SPECIES_GENDER_RATIO_MALE && ratio < SPECIES_GENDER_RATIO_FEMALE) {
        // Adds the first multiple of 25 above the ratio, so the nature of the base is kept: ratio
        // 127 gives 125 + 25 = 150, and base 3 becomes 153, still nature 3.
        return base + ratio / 25 * 25 + 25;
    }
    return base;
}

void Creature_InitWithGenderAndNature(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 gender,
    u32 nature, u32 letterForm)
{
    nature %= NATURE_COUNT;
    u32 ratio = Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO);
    // Only a gender the ratio can give is drawn for, so the loop ends.
    bool anyGender = ratio == SPECIES_GENDER_RATIO_MALE || ratio >= SPECIES_GENDER_RATIO_FEMALE
        || gender > CREATURE_GENDER_FEMALE;
    // Also guards the letterForm - 1 below, which would wrap round for 0. Letter forms count from
    // 1 here and from 0 in the personality, so 1 asks for form 0.
    bool anyLetter = letterForm == 0 || letterForm > LETTER_FORM_COUNT || species != SPECIES_LETTERS;
    // Gender and letter share the personality's low byte, so data that
    // pairs a tight ratio with a letter may allow no match: past a bound of
    // draws only the nature is asked for.
    u32 personality;
    for (u32 draws = 0;; draws++) {
        personality = Personality_Draw();
        bool strict = draws < kGenderedDrawLimit;
        // The nature is asked for in both phases. After 65536 draws strict turns false, and the
        // first personality with the right nature is taken.
        if (Nature_FromPersonality(personality) == nature
            && (!strict
                || ((anyGender || Species_GetGenderForPersonality(species, personality) == gender)
                    && (anyLetter || Personality_GetLetterForm(personality) == letterForm - 1)))) {
            break;
        }
    }
    Creature_Init(creature, species, level, ivs, 1, personality, CREATURE_OWNER_ID_NONE, 0);
}

void Creature_InitWithGender(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 gender, u32 nature,
    u32 letterForm)
{
    Creature_InitWithGenderAndNature(creature, species, level, ivs, gender, nature, letterForm);
}
