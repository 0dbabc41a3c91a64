/*
 * Builds the berry mixer's launch record in one call: allocate, zero, then copy in the caller's
 * values and the pieces looked up from the save.
 */
#include "game/minigames/minigame_apps.h"

#include "game/data/goods/treat_case.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/data/items/bag.h"

#include <cstring>

BerryMixingArgs *BerryMixingArgs_New(u32 mode, SaveData *save, u32 heapId, void *journalPage)
{
    auto *args = static_cast<BerryMixingArgs *>(Heap_AllocFromHead(heapId, sizeof(BerryMixingArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    // Leaves linked, voiceChat, ran and participants at 0, and the save's pieces null when save is
    // null.
    std::memset(args, 0, sizeof *args);
    args->mode = mode;
    args->save = save;
    if (save != nullptr) {
        args->treatCase = SaveData_GetTreatCase(save);
        args->trainerInfo = SaveData_GetTrainerInfo(save);
        args->bag = SaveData_GetBag(save);
        args->options = SaveData_GetOptions(save);
    }
    args->journalPage = journalPage;
    return args;
}
