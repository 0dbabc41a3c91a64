// The TV topics made up at broadcast time (type 4, from the save) and the
// fillers (type 5, random).
#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/nature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/tv/tv_topic_builders.h"
#include "game/field_events/encounters/swarm.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string_template.h"

#include <iterator>

namespace {

constexpr u32 kBankGroupWords = 624;
constexpr u32 kBankStats = 551;
constexpr u32 kBankFlavours = 606;
constexpr u32 kBankTrainingValues = 386;
constexpr u32 kNatures = 25;
constexpr u32 kMoveCount = 467;
constexpr u32 kWeatherMaps[5] = { 371, 373, 383, 340, 165 };

// Lets the functions below take a null field system, which then counts as having no save.
SaveData *Save(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->saveData : nullptr;
}

VarsFlags *Flags(FieldSystem *fieldSystem)
{
    SaveData *save = Save(fieldSystem);
    return save != nullptr ? SaveData_GetVarsFlags(save) : nullptr;
}

// Turns the flag into 0 or 1; without a save the place counts as not reached.
u32 Arrived(FieldSystem *fieldSystem, u32 index)
{
    VarsFlags *flags = Flags(fieldSystem);
    return flags != nullptr && SystemFlags_ArrivalFlagOp(flags, 2, index) != 0 ? 1 : 0;
}

// --- Type 4 --------------------------------------------------------------

u32 GroupsInUse(SaveData *save, u32 *slots)
{
    const TrainerGroups *groups = save != nullptr ? SaveData_GetTrainerGroups(save) : nullptr;
    u32 count = 0;
    // Starts at slot 1, so slot 0 is not offered. The slots in use are packed at the front of the
    // caller's array, which needs room for TRAINER_GROUP_COUNT entries.
    for (u32 slot = 1; groups != nullptr && slot < TRAINER_GROUP_COUNT; slot++) {
        if (TrainerGroups_IsSlotInUse(groups, slot) != 0) {
            slots[count++] = slot;
        }
    }
    return count;
}

u32 Generated1(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *topic)
{
    SaveData *save = Save(fieldSystem);
    u32 slots[TRAINER_GROUP_COUNT] {};
    const u32 count = GroupsInUse(save, slots);
    // Generated1Check refuses the topic in this case, so it is reached only when printing without
    // that check.
    if (count == 0) {
        Debug_AssertFailed();
        return 0;
    }
    // With a single group in use no random number is drawn.
    const u32 slot = count >= 2 ? slots[RandomMT_Next() % count] : slots[0];
    const TrainerGroups *groups = SaveData_GetTrainerGroups(save);
    const u32 gender = TrainerGroups_GetFlagA(groups, slot);
    TvTopic_SetNameSlot(words, 0, TrainerGroups_GetNameChars(groups, slot, 1), gender, topic->language);
    TvTopic_SetNameSlot(words, 1, TrainerGroups_GetNameChars(groups, slot, 0), gender, topic->language);
    // Seventeen values cover entries 0 to 17 without 9: 8 stays 8, 9 becomes 10 and 16 becomes 17.
    const u32 d = TvTopic_RandomBelow(17);
    // Entry 9 is never said.
    StringTemplate_SetFromBank(words, 2, d > 8 ? d + 1 : d, kBankGroupWords);
    // Here 0 is a real message id, although TvTopic_Print also returns 0 for a failed check.
    return 0;
}

u32 Generated1Check(FieldSystem *fieldSystem, const TvShowContext *)
{
    u32 slots[TRAINER_GROUP_COUNT] {};
    return GroupsInUse(Save(fieldSystem), slots) != 0 ? 1 : 0;
}

u32 Generated2(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    // Drawn once and kept, because the place name and the weather have to belong to the same map.
    const u32 map = kWeatherMaps[TvTopic_RandomBelow(5)];
    StringTemplate_SetLocationName(words, 0, MapHeader_GetPlaceNameId(map));
    // Weather codes do not follow message order: 4 gives message 11, while 11 gives message 12.
    // Weather 0 has four messages, 1 to 4, and one is drawn at random.
    switch (MapHeader_GetWeatherForDate(fieldSystem, map)) {
    case 0:
        return 1 + TvTopic_RandomBelow(4);
    case 1:
        return 5;
    case 2:
        return 6;
    case 3:
        return 7;
    case 4:
        return 11;
    case 5:
        return 8;
    case 6:
        return 9;
    case 7:
        return 10;
    case 11:
        return 12;
    default:
        // A weather without a message fails the check and falls back to message 1.
        Debug_AssertFailed();
        return 1;
    }
}

struct MapRange {
    u16 first;
    u16 last;
};

// Up to three ranges, both ends included, share a message. Unused ranges stay zero and are skipped
// by their first map, so map 0 cannot be listed.
struct MapMessage {
    MapRange ranges[3];
    u32 message;
};

// No two rows overlap, so their order does not change the result. Keep it that way when adding
// maps, because Generated3 takes the first match.
constexpr MapMessage kMapMessages[] = {
    { { { 418, 418 }, { 422, 425 } }, 14 },
    { { { 257, 257 }, { 426, 426 }, { 430, 432 } }, 15 },
    { { { 433, 433 }, { 437, 441 } }, 16 },
    { { { 442, 442 }, { 445, 449 } }, 17 },
    { { { 3, 3 }, { 8, 32 } }, 18 },
    { { { 33, 33 }, { 38, 44 }, { 491, 491 } }, 19 },
    { { { 45, 45 }, { 50, 64 } }, 20 },
    { { { 65, 65 }, { 71, 85 } }, 21 },
    { { { 86, 86 }, { 103, 119 } }, 22 },
    { { { 120, 120 }, { 125, 131 } }, 23 },
    { { { 132, 132 }, { 136, 149 }, { 305, 310 } }, 24 },
    { { { 150, 150 }, { 157, 164 }, { 516, 516 } }, 25 },
    { { { 165, 165 }, { 170, 171 } }, 26 },
};

u32 Generated3(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    // Without a field system or location the map is 0, which no range matches, so the general
    // message 27 is used.
    const u32 map = fieldSystem != nullptr && fieldSystem->location != nullptr
        ? static_cast<u32>(fieldSystem->location->mapId)
        : 0;
    // These maps are tested ahead of the table because their message needs the player's and the
    // rival's names.
    if (map >= 411 && map <= 417) {
        StringTemplate_SetPlayerName(words, 0, SaveData_GetTrainerInfo(save));
        StringTemplate_SetRivalName(words, 1, save);
        return 13;
    }
    for (const MapMessage &row : kMapMessages) {
        for (const MapRange &range : row.ranges) {
            if (range.first != 0 && map >= range.first && map <= range.last) {
                // Only message 14 of the table gets a word filled in, the player's gender word in
                // slot 1.
                if (row.message == 14) {
                    StringTemplate_SetPlayerGenderWord(words, 1, save);
                }
                return row.message;
            }
        }
    }
    // Maps between the ranges end up here too: 420 lies after 418 and before 422, so it gives
    // message 27.
    StringTemplate_SetPlayerName(words, 0, SaveData_GetTrainerInfo(save));
    StringTemplate_SetRivalName(words, 1, save);
    return 27;
}

u32 Generated5(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    // The save is not tested here; Generated5Check refuses a null one, so it has to be asked
    // first.
    const SpecialEncounters *block = SaveData_GetSpecialEncounters(Save(fieldSystem));
    u32 map = 0;
    u32 species = 0;
    // Map and species both come from the stored seed and not from a new random number, so the
    // topic speaks of the swarm in the save.
    Swarm_GetMapAndSpecies(SpecialEncounters_GetRandomSeed(block, 2), &map, &species);
    StringTemplate_SetLocationName(words, 0, MapHeader_GetPlaceNameId(map));
    TvTopic_SetSpeciesSlotPlain(words, 1, species);
    return 29;
}

u32 Generated5Check(FieldSystem *fieldSystem, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    return save != nullptr && SpecialEncounters_GetSwarmFlag(SaveData_GetSpecialEncounters(save)) ? 1 : 0;
}

// The berry-plot places of this topic are not known: it is never shown.
u32 Generated9(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 40;
}

// As a condition it makes TvTopic_IsPresentable answer 0 even though the entry has a printer.
u32 Never(FieldSystem *, const TvShowContext *)
{
    return 0;
}

u32 Generated12(FieldSystem *, StringTemplate *words, const TvShowContext *)
{
    // One draw picks both the nature and the kind of message. 7 gives nature 7 and, being odd,
    // message 44; 8 gives nature 8 and message 45; 12 gives nature 12 and message 46.
    u32 r = Random_Next();
    if (r == 0xFFFF) {
        r = 0;
    }
    const u32 nature = r % kNatures;
    StringTemplate_SetFromBank202(words, 0, nature);
    // Natures 0, 6, 12, 18 and 24 get a message with the nature alone, so no stat or flavour is
    // looked up for them.
    if (nature % 6 == 0) {
        return 46;
    }
    // Tests the draw and not the nature. As 25 is odd, every nature can get either message: nature
    // 7 comes from 7, which is odd, and from 32, which is even.
    if ((r & 1) != 0) {
        // The first raised stat from 1 to 5 wins; 256 remains only when none is raised.
        u32 stat = 256;
        for (u32 k = 1; k <= 5; k++) {
            if (Nature_GetStatEffect(nature, k) > 0) {
                stat = k;
                break;
            }
        }
        StringTemplate_SetFromBank(words, 1, stat, kBankStats);
        return 44;
    }
    // Works like the stat search, with flavours 0 to 4 and 255 when none is liked. The word goes
    // into slot 2, not slot 1 as for the stat.
    u32 flavour = 255;
    for (u32 f = 0; f < 5; f++) {
        if (Nature_GetFlavorPreference(nature, f) == 1) {
            flavour = f;
            break;
        }
    }
    StringTemplate_SetFromBank(words, 2, flavour, kBankFlavours);
    return 45;
}

u32 Generated15(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    // The place is drawn at random from the roaming routes and does not depend on the creature
    // named below.
    StringTemplate_SetLocationName(words, 0,
        MapHeader_GetPlaceNameId(Roamer_GetMapId(TvTopic_RandomBelow(ROAMER_ROUTE_COUNT))));
    // Names the creature in the first active slot only. With none active, word 1 stays unfilled,
    // which Generated15Check rules out beforehand.
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        if (SpecialEncounters_IsRoamerActive(block, slot)) {
            const RoamerRecord *roamer = SpecialEncounters_GetRoamer(block, slot);
            const u32 species = Roamer_GetValue(roamer, ROAMER_FIELD_SPECIES);
            // The gender is worked out from the species and personality held in the roamer's
            // record.
            const u32 gender
                = Species_GetGenderForPersonality(species, Roamer_GetValue(roamer, ROAMER_FIELD_PERSONALITY));
            const TrainerInfo *info = SaveData_GetTrainerInfo(save);
            // Language and version are the player's own, not values read from the roamer.
            TvTopic_SetSpeciesSlot(words, 1, species, gender, TrainerInfo_GetLanguage(info),
                TrainerInfo_GetGameVersion(info));
            break;
        }
    }
    return 49;
}

u32 Generated15Check(FieldSystem *fieldSystem, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    return save != nullptr && Roamers_AnyActive(SaveData_GetSpecialEncounters(save)) ? 1 : 0;
}

// --- Type 5 --------------------------------------------------------------

u32 Obtained(FieldSystem *fieldSystem, const TvShowContext *)
{
    // Condition of Filler2 and Filler5, the two fillers that search the index for a seen species.
    SaveData *save = Save(fieldSystem);
    return save != nullptr && IndexProgress_IsObtained(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0;
}

// From start, the first seen species stepping up and wrapping from 492 to
// 1 within 493 tries; where the search stopped when none is seen.
u32 SearchSeen(FieldSystem *fieldSystem, u32 start, bool *found)
{
    SaveData *save = Save(fieldSystem);
    const IndexProgress *progress = save != nullptr ? SaveData_GetIndexProgress(save) : nullptr;
    u32 species = start;
    *found = false;
    // From 491 the search goes 491, 492, 1, 2. With nothing seen, a start of 10 returns 11,
    // because 493 steps go once round the 492 species and one further.
    for (u32 tries = 0; tries < SPECIES_COUNT; tries++) {
        if (progress != nullptr && IndexProgress_IsSeen(progress, species) != 0) {
            *found = true;
            return species;
        }
        species = species >= 492 ? 1 : species + 1;
    }
    return species;
}

u32 Filler1(FieldSystem *fieldSystem, StringTemplate *, const TvShowContext *)
{
    // The widest choice is tested first: a cleared game draws from messages 0 to 7, arrival 11
    // from 0 to 4, arrival 10 from 0 to 3 and arrival 18 from 0 to 1. In reverse order, a player
    // who meets several tests would be held to the smaller choice.
    VarsFlags *flags = Flags(fieldSystem);
    if (flags != nullptr && SystemFlags_IsGameCleared(flags)) {
        return Random_Next() % 8;
    }
    if (Arrived(fieldSystem, 11) != 0) {
        return Random_Next() % 5;
    }
    if (Arrived(fieldSystem, 10) != 0) {
        return Random_Next() % 4;
    }
    if (Arrived(fieldSystem, 18) != 0) {
        return Random_Next() % 2;
    }
    return 0;
}

u32 Filler2(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    bool found = false;
    // The start is 1 to 492. The found flag is not looked at, so the species where the search
    // stopped is named either way.
    TvTopic_SetSpeciesSlotPlain(words, 0, SearchSeen(fieldSystem, Random_Next() % 492 + 1, &found));
    switch (Random_Next() % 3) {
    case 0:
        return 8;
    case 2:
        return 10;
    default:
        // A number from 25 to 58, which fits the two digits asked for. Only message 9 gets it.
        StringTemplate_SetNumber(words, 1, Random_Next() % 34 + 25, 2, 0, 1);
        return 9;
    }
}

u32 Filler3(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 11 + Random_Next() % 3;
}

u32 Filler4(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 14 + Random_Next() % 3;
}

u32 Filler5(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    Party *party = SaveData_GetParty(save);
    const CreatureRecord *first = Party_GetFirstNonEgg(party);
    // A party of nothing but eggs falls back to its first member.
    if (first == nullptr) {
        first = Party_GetCreature(party, 0);
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    // With an empty party, word 0 stays unfilled and the message is still returned.
    if (first != nullptr) {
        TvTopic_SetSpeciesSlot(words, 0, Creature_GetValue(first, CREATURE_VALUE_SPECIES, nullptr),
            Creature_GetValue(first, CREATURE_VALUE_GENDER, nullptr), TrainerInfo_GetLanguage(info),
            TrainerInfo_GetGameVersion(info));
    }
    StringTemplate_SetFromBank(words, 1, Random_Next() % 100, kBankTrainingValues);
    bool found = false;
    // The start is 1 to 491, but the search can still step on to 492. Unlike in Filler2, the
    // species is named only when a seen one was found.
    const u32 seen = SearchSeen(fieldSystem, Random_Next() % 491 + 1, &found);
    if (found) {
        TvTopic_SetSpeciesSlotPlain(words, 2, seen);
    }
    // The + 1 moves the draw to 1 to 467, which leaves out move 0.
    StringTemplate_SetMoveName(words, 3, Random_Next() % kMoveCount + 1);
    return 17;
}

u32 Filler6(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 18;
}

u32 Filler7(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 19;
}

u32 Filler7Check(FieldSystem *fieldSystem, const TvShowContext *)
{
    SaveData *save = Save(fieldSystem);
    // The topic needs badge 0; without a save it is refused.
    return save != nullptr && TrainerInfo_HasBadge(SaveData_GetTrainerInfo(save), 0) != 0 ? 1 : 0;
}

u32 Filler8(FieldSystem *, StringTemplate *, const TvShowContext *)
{
    return 20 + Random_Next() % 9;
}

} // namespace

// Topic 17's photo owners are not laid out yet: it is never shown.
const TvTopicEntry kTvGeneratedEntries[18] = {
    {},
    { Generated1, Generated1Check },
    { Generated2, nullptr },
    { Generated3, nullptr },
    {},
    { Generated5, Generated5Check },
    {},
    {},
    {},
    { Generated9, Never },
    {},
    {},
    { Generated12, nullptr },
    {},
    {},
    { Generated15, Generated15Check },
    {},
    {},
};

// Indexed by topic id, with id 0 empty. The printers divide one bank's messages among them without
// overlap: 0 to 7, 8 to 10, 11 to 13, 14 to 16, 17, 18, 19 and 20 to 28.
const TvTopicEntry kTvFillerEntries[9] = {
    {},
    { Filler1, nullptr },
    { Filler2, Obtained },
    { Filler3, nullptr },
    { Filler4, nullptr },
    { Filler5, Obtained },
    { Filler6, nullptr },
    { Filler7, Filler7Check },
    { Filler8, nullptr },
};
