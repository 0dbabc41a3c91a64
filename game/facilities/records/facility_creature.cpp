// Creature records from sets and full creatures from records.
#include "game/facilities/records/facility_trainer.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/nature.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/frame/game_log.h"
#include "game/system/text/message_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The prefix is joined to the format at compile time, so the first argument has to be a string
// literal.
#define Records_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility records: " __VA_ARGS__)

namespace {

constexpr u16 kNoFriendshipMove = 218;
constexpr u32 kEffortTotal = 510;
constexpr u32 kEffortMax = 255;
constexpr u8 kLanguage = 2;
constexpr u32 kSpeciesMask = 0x7FF;
constexpr u32 kFormMask = 0x1F;
// Six IVs of 5 bits fill the low 30 bits; the two bits above are not IVs and are masked off before
// the IV word is used.
constexpr u32 kIvMask = 0x3FFFFFFF;
// A fitting personality comes about once in 25 draws; the bound only
// stops a broken random source.
constexpr u32 kPersonalityDrawLimit = 1'000'000;

// Rejects personalities until one has the set's nature and is not shiny for this owner, so the
// owner id has to be settled first. At the limit the last draw is kept, whatever its nature.
u32 DrawPersonality(const FacilityCreatureSet &set, u32 ownerId, const FacilityRandom *random)
{
    u32 p = 0;
    for (u32 tries = 0; tries < kPersonalityDrawLimit; ++tries) {
        p = FacilityRandom_Next32(random);
        if (Nature_FromPersonality(p) == set.nature && !Personality_IsShiny(ownerId, p)) {
            return p;
        }
    }
    Records_Log("no personality of nature %u found; the last draw kept", set.nature);
    return p;
}

} // namespace

// Builds a record from one archive set. A personality of 0 asks for a draw and a fixedItem of 0
// keeps the set's own item; a nonzero personality is used as it is, even if its nature differs
// from the set's. If the set cannot be read, the record stays zeroed and the personality passed in
// is returned.
u32 FacilityCreature_FromSetWith(FacilityCreature *out, u32 setIndex, u32 ownerId, u32 personality, u8 iv,
    u32 heapId, u32 archive, const FacilityRandom *random, u16 fixedItem)
{
    // The IVs are ORed in below and unflagged effort values are never written, so both need the
    // record zeroed.
    std::memset(out, 0, sizeof *out);
    FacilityCreatureSet set;
    if (!FacilitySet_Read(&set, archive, setIndex)) {
        return personality;
    }
    const u32 species = set.species & kSpeciesMask;
    // Species 25 with form 2 packs to 25 | 2 << 11 = 4121.
    out->speciesForm = static_cast<u16>(species | (set.form & kFormMask) << 11);
    out->item = fixedItem != 0 ? fixedItem : set.item;
    out->friendship = 255;
    for (u32 i = 0; i < 4; ++i) {
        out->moves[i] = set.moves[i];
        if (set.moves[i] == kNoFriendshipMove) {
            out->friendship = 0;
        }
    }
    out->ownerId = ownerId;
    out->personality = personality != 0 ? personality : DrawPersonality(set, ownerId, random);
    for (u32 i = 0; i < 6; ++i) {
        out->ivs |= static_cast<u32>(iv & 0x1F) << (5 * i);
    }
    // No flag at all gives no EVs rather than dividing by zero.
    const u32 flagged = static_cast<u32>(std::popcount(static_cast<u32>(set.effortFlags & 0x3F)));
    // Two flags give 255 each, three give 170 and four 127; a single flag's 510 is capped at 255
    // to fit the byte.
    for (u32 i = 0; i < 6 && flagged != 0; ++i) {
        if ((set.effortFlags >> i & 1) != 0) {
            out->effort[i] = static_cast<u8>(std::min(kEffortTotal / flagged, kEffortMax));
        }
    }
    out->language = kLanguage;
    // Bit 0 of the personality picks the second ability when the species has one, so the
    // personality must be final by now.
    const u32 second = Species_GetValue(species, SPECIES_VALUE_ABILITY_2);
    out->ability = static_cast<u8>(second != 0 && (out->personality & 1) != 0
            ? second
            : Species_GetValue(species, SPECIES_VALUE_ABILITY_1));
    MessageLoader_CopySpeciesName(species, heapId, out->nickname, FACILITY_NICKNAME_LENGTH);
    return out->personality;
}

u32 FacilityCreature_FromSet(FacilityCreature *out, u16 setIndex, u32 ownerId, u32 personality, u8 iv, u32 heapId,
    u32 archive)
{
    return FacilityCreature_FromSetWith(out, setIndex, ownerId, personality, iv, heapId, archive, nullptr, 0);
}

u32 FacilityCreature_FromSetRandomId(FacilityCreature *out, u16 setIndex, u8 iv, u32 personality, u32 heapId,
    u32 archive)
{
    const u32 ownerId = FacilityRandom_Next32(nullptr);
    return FacilityCreature_FromSet(out, setIndex, ownerId, personality, iv, heapId, archive);
}

// A null ivs gives IVs of 0; a null personalities, or an entry of 0 in it, has the personality
// drawn.
void FacilityCreature_FromSets(FacilityCreature *out, const u16 *setIndexes, const u8 *ivs,
    const u32 *personalities, u32 *personalitiesOut, int n, u32 heapId, u32 archive)
{
    for (int i = 0; i < n; ++i) {
        const u32 p = FacilityCreature_FromSetRandomId(&out[i], setIndexes[i], ivs != nullptr ? ivs[i] : 0,
            personalities != nullptr ? personalities[i] : 0, heapId, archive);
        if (personalitiesOut != nullptr) {
            personalitiesOut[i] = p;
        }
    }
}

u32 FacilityCreature_GetSpecies(const FacilityCreature *creature)
{
    return creature->speciesForm & kSpeciesMask;
}

void FacilityCreature_ToCreature(const FacilityCreature *in, CreatureRecord *out, u8 level)
{
    Creature_Clear(out);
    const u32 resolved = level == FACILITY_LEVEL_50 ? 50 : level == FACILITY_LEVEL_100 ? 100 : level;
    const u32 ivWord = in->ivs & kIvMask;
    // The owner id made here is temporary; the record's own is written further down.
    Creature_Init(out, FacilityCreature_GetSpecies(in), resolved, ivWord, 1, in->personality,
        CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    Creature_SetValue(out, CREATURE_VALUE_IV_WORD, &ivWord);
    Creature_CalcStats(out);
    const u32 form = in->speciesForm >> 11;
    const u32 item = in->item;
    Creature_SetValue(out, CREATURE_VALUE_FORM, &form);
    Creature_SetValue(out, CREATURE_VALUE_HELD_ITEM, &item);
    for (u32 i = 0; i < 4; ++i) {
        const u32 move = in->moves[i];
        // Two bits a move: a ppUps of 0x09 gives 1 to the first move and 2 to the second.
        const u32 ppUps = in->ppUps >> (2 * i) & 3;
        Creature_SetValue(out, CREATURE_VALUE_MOVE_1 + i, &move);
        Creature_SetValue(out, CREATURE_VALUE_PP_UPS_1 + i, &ppUps);
        // Read only after the move and its PP Ups are set, as the maximum depends on both.
        const u32 maxPp = Creature_GetValue(out, CREATURE_VALUE_MAX_PP_1 + i, nullptr);
        Creature_SetValue(out, CREATURE_VALUE_PP_1 + i, &maxPp);
    }
    const u32 ownerId = in->ownerId;
    Creature_SetValue(out, CREATURE_VALUE_OWNER_ID, &ownerId);
    for (u32 i = 0; i < 6; ++i) {
        const u32 effort = in->effort[i];
        Creature_SetValue(out, CREATURE_VALUE_EFFORT_HP + i, &effort);
    }
    const u32 ability = in->ability;
    const u32 friendship = in->friendship;
    Creature_SetValue(out, CREATURE_VALUE_ABILITY, &ability);
    Creature_SetValue(out, CREATURE_VALUE_FRIENDSHIP, &friendship);
    if ((in->ivs & FACILITY_IV_SPECIES_NAME) != 0) {
        Creature_SetValue(out, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    } else {
        u16 nickname[FACILITY_NICKNAME_LENGTH];
        std::memcpy(nickname, in->nickname, sizeof nickname);
        Creature_SetValue(out, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    }
    const u32 language = in->language;
    Creature_SetValue(out, CREATURE_VALUE_LANGUAGE, &language);
    // A second pass, because effort and form were written after the first.
    Creature_CalcStats(out);
}
