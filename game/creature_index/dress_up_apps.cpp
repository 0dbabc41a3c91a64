#include "game/creature_index/dress_up_apps.h"

#include "game/data/goods/dress_up_data.h"

namespace {

bool sSaves;

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 StudioMain(Process *process, u32 *)
{
    auto *args = static_cast<DressUpStudioArgs *>(Process_GetArgs(process));
    if (args != nullptr) {
        args->savedPhoto = 0;
        DressUpPhoto *photo = sSaves && args->dressUp != nullptr && args->photo < DRESS_UP_PHOTO_COUNT
            ? DressUpData_GetPhoto(args->dressUp, args->photo)
            : nullptr;
        if (photo != nullptr) {
            photo->magic = DRESS_UP_PHOTO_TAKEN;
            args->savedPhoto = 1;
        }
    }
    sSaves = false;
    return 1;
}

} // namespace

const ProcessTemplate DressUpStudio_ProcessTemplate { StepDone, StudioMain, StepDone, -1 };
const ProcessTemplate PhotoViewer_ProcessTemplate { StepDone, StepDone, StepDone, -1 };

void DressUpStudio_SetStandInResult(bool saved)
{
    sSaves = saved;
}
