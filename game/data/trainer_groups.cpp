/*
 * Finds the trainer-group block in the save and hands out pointers to the names in it. The names
 * are not copied, so a later change to the block shows through the pointer.
 */
#include "game/data/trainer_groups.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u32 kSaveBlockTrainerGroups = 17;

} // namespace

TrainerGroups *SaveData_GetTrainerGroups(SaveData *save)
{
    return static_cast<TrainerGroups *>(SaveData_GetBlock(save, kSaveBlockTrainerGroups));
}

const u16 *TrainerGroups_GetNameChars(const TrainerGroups *groups, u32 slot, u32 which)
{
    if (groups == nullptr || slot >= TRAINER_GROUP_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    const TrainerGroup &group = groups->groups[slot];
    return which == 0 ? group.groupName : group.founderName;
}
