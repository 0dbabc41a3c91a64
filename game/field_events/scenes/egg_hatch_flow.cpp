/*
 * Hatches an egg as a child field task: the map closes, the hatch scene plays, the creature's data
 * is brought up to date, a nickname may be entered, and the map opens again. One EggHatchTask
 * record carries the state, is passed to the scene as its argument, and holds the naming screen's
 * arguments while that screen runs. Paths that skip or fail the naming still go through state 5,
 * so the map is reopened either way.
 */
#include "game/field_events/scenes/egg_hatch_flow.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/records/game_records.h"
#include "game/field/day_care/day_care.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kMetModeHatched = 6;
constexpr u32 kNicknameLength = 10;
constexpr u32 kRecordNicknamed = 49;

// Without a location the met data gets place 0.
u32 PlaceName(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(static_cast<u32>(fieldSystem->location->mapId))
                                            : 0;
}

// The hatch data and the obtained record once the scene has played.
void Hatch(FieldSystem *fieldSystem, EggHatchTask *record)
{
    CreatureRecord *creature = record->creature;
    // The setter takes its value by address, so the 0 needs a variable.
    const u32 notEgg = 0;
    Creature_SetValue(creature, CREATURE_VALUE_EGG_FLAG, &notEgg);
    Creature_SetMetData(creature, record->trainerInfo, kMetModeHatched, PlaceName(fieldSystem), HEAP_ID_FIELD);
    Creature_SetValue(creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    if (fieldSystem->saveData != nullptr) {
        // Recorded last, when the creature is no longer an egg and has its met data and default
        // name. Without a save the hatch still goes through.
        SaveData_RecordObtainedCreature(fieldSystem->saveData, creature);
    }
}

// False means that the arguments could not be allocated and no screen was started.
bool StartNaming(FieldTask *task, EggHatchTask *record)
{
    CreatureRecord *creature = record->creature;
    const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    record->namingArgs = NamingScreen_NewArgs(HEAP_ID_FIELD, NAMING_KIND_NICKNAME, kind, kNicknameLength, record->options);
    if (record->namingArgs == nullptr) {
        return false;
    }
    // Gender and form are filled in before the child process starts, because it receives this same
    // block.
    record->namingArgs->gender = Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
    record->namingArgs->form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    FieldTask_RunChildProcess(task, &NamingScreenApp, record->namingArgs);
    return true;
}

} // namespace

bool FieldSystem_StartEggHatch(FieldTask *task, const EggHatchStart *start)
{
    if (task == nullptr || start == nullptr || start->creature == nullptr || task->fieldSystem == nullptr
        || task->fieldSystem->processBlock == nullptr) {
        return false;
    }
    auto *record = static_cast<EggHatchTask *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(EggHatchTask)));
    if (record == nullptr) {
        return false;
    }
    std::memset(record, 0, sizeof *record);
    // The pointers are borrowed: the creature, options and trainer info must outlive the task,
    // while the start block itself is not kept.
    record->creature = start->creature;
    record->options = start->options;
    record->trainerInfo = start->trainerInfo;
    record->mapMusic = start->mapMusic;
    FieldTask_Call(task, EggHatchTask_Run, record);
    return true;
}

s32 EggHatchTask_Run(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *record = static_cast<EggHatchTask *>(FieldTask_GetEnv(task));
    switch (record->state) {
    case 0:
        Egg_Hatch(record->creature, HEAP_ID_FIELD);
        // The map is closed before the scene's process starts, and stays closed through the
        // naming.
        FieldTask_CloseMap(task);
        record->state = 1;
        break;
    case 1:
        FieldTask_RunChildProcess(task, &EggHatchAppTemplate, record);
        record->state = 2;
        break;
    case 2:
        Hatch(fieldSystem, record);
        // The answer was zeroed at the start and this task never sets it, so a 1 comes from the
        // scene through the shared record. Another value goes straight to reopening the map.
        record->state = record->nicknameAnswer == 1 ? 3 : 5;
        break;
    case 3:
        // If naming cannot start, the creature keeps its default name and the task carries on.
        record->state = StartNaming(task, record) ? 4 : 5;
        break;
    case 4:
        // A cancelled keyboard keeps the kind's name and counts nothing.
        if (record->namingArgs->result == NAMING_RESULT_NEW_NAME) {
            Creature_SetValue(record->creature, CREATURE_VALUE_NICKNAME_GIVEN, record->namingArgs->name);
            if (fieldSystem->saveData != nullptr) {
                GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), kRecordNicknamed);
            }
        }
        // Freed only now, since the result and the entered name are read from this block.
        NamingScreen_FreeArgs(record->namingArgs);
        record->namingArgs = nullptr;
        record->state = 5;
        break;
    case 5:
        FieldTask_OpenMap(task);
        record->state = 6;
        break;
    default:
        // Only the record is freed; the creature stays with whoever started the hatch.
        Heap_Free(record);
        return 1;
    }
    return 0;
}
