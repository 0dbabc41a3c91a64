#include "game/link/comm_helpers.h"

#include "game/data/world/globe_place.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

void CommLinkedSave_Init(u32 *state)
{
    if (state != nullptr) {
        *state = COMM_LINKED_SAVE_START;
    }
}

u32 SaveData_LinkedSaveStep(SaveData *save, u32 saveMode, u32 *state)
{
    if (save == nullptr || state == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    switch (*state) {
    case COMM_LINKED_SAVE_START:
        CommTiming_StartSync(COMM_LINKED_SAVE_SYNC_START);
        *state = COMM_LINKED_SAVE_WAIT_START;
        break;
    case COMM_LINKED_SAVE_WAIT_START:
        if (CommTiming_IsSyncReached(COMM_LINKED_SAVE_SYNC_START) != 0) {
            SaveData_BeginIncrementalSave(save, saveMode);
            *state = COMM_LINKED_SAVE_WRITING;
        }
        break;
    case COMM_LINKED_SAVE_WRITING:
    case COMM_LINKED_SAVE_FOOTER: {
        const bool footer = *state == COMM_LINKED_SAVE_FOOTER;
        const s32 result = SaveData_ContinueIncrementalSave(save);
        if (result == SAVE_RESULT_FAILURE) {
            // Waiting on would never end: the error screen takes over.
            CommState_SetAuxFlag(1);
            *state = COMM_LINKED_SAVE_FAILED;
        } else if (!footer && result == SAVE_RESULT_LAST_STEP) {
            CommTiming_StartSync(COMM_LINKED_SAVE_SYNC_FOOTER);
            *state = COMM_LINKED_SAVE_WAIT_FOOTER;
        } else if (footer && result == SAVE_RESULT_SUCCESS) {
            *state = COMM_LINKED_SAVE_WRITTEN;
        } else if (result != SAVE_RESULT_CONTINUE) {
            Debug_AssertFailed();
        }
        break;
    }
    case COMM_LINKED_SAVE_WAIT_FOOTER:
        if (CommTiming_IsSyncReached(COMM_LINKED_SAVE_SYNC_FOOTER) != 0) {
            *state = COMM_LINKED_SAVE_FOOTER;
        }
        break;
    case COMM_LINKED_SAVE_WRITTEN:
        *state = COMM_LINKED_SAVE_DONE;
        break;
    case COMM_LINKED_SAVE_DONE:
        return 1;
    default:
        break;
    }
    return 0;
}

void Comm_RecordMetPlayers(GlobeData *globe)
{
    if (globe == nullptr || CommInfo_GetPlayerProfile(0) == nullptr) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    for (u32 id = 0; id < Comm_GetConnectedCount() && id < COMM_INFO_SLOTS; id++) {
        if (id == own) {
            continue;
        }
        const u32 country = CommInfo_GetCountry(id);
        const u32 region = CommInfo_GetRegion(id);
        if (GlobeData_GetMark(globe, country, region) == 0) {
            GlobeData_SetMark(globe, country, region, 1);
        }
    }
}
