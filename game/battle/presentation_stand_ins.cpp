/*
 * Completes a team intro without showing one: the start is recorded and logged, then a task sets
 * the done flag and removes itself. The task holds only the caller's pointer, so the arguments
 * must stay alive until done is set.
 */
#include "game/battle/presentation_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

BattlePresentationLog sLog;

void Log(const char *call)
{
    BattlePresentation_Log(call);
}

} // namespace

void BattlePresentation_Log(const char *call)
{
    if (sLog.count < BATTLE_PRESENTATION_LOG_SIZE) {
        // Stores the pointer, not the text, so the name has to outlive the log, as a string
        // literal does.
        sLog.calls[sLog.count] = call;
    }
    sLog.count++;
}

const BattlePresentationLog *BattlePresentation_GetLog()
{
    return &sLog;
}

void BattlePresentation_ResetLog()
{
    std::memset(&sLog, 0, sizeof sLog);
}

namespace {

TeamIntroLog sIntroLog;

void TeamIntroTask(SysTask *task, void *data)
{
    static_cast<TeamIntroArgs *>(data)->done = 1;
    SysTask_Remove(task);
}

} // namespace

void TeamIntro_Start(TeamIntroArgs *args)
{
    if (args == nullptr) {
        return;
    }
    if (sIntroLog.count < TEAM_INTRO_LOG_SIZE) {
        TeamIntroRecord &record = sIntroLog.records[sIntroLog.count];
        record = { args->mode, args->fourPlayers, args->outcome, args->videoKind, {}, {} };
        for (u32 i = 0; i < TEAM_INTRO_PLAYERS; i++) {
            record.parties[i] = args->parties[i];
            // Filled with end marks first, so a null name reads as empty.
            CharArray_Fill(record.names[i], 0xFFFF, 8);
            if (args->names[i] != nullptr) {
                String_CopyToChars(args->names[i], record.names[i], 8);
            }
        }
    }
    sIntroLog.count++;
    Log("TeamIntro_Start");
    // If no task can be made, done is set at once; otherwise a caller waiting for it would never
    // go on.
    if (SysTask_Create(TeamIntroTask, args, 0) == nullptr) {
        args->done = 1;
    }
}

const TeamIntroLog *TeamIntro_GetLog()
{
    return &sIntroLog;
}

void TeamIntro_ResetLog()
{
    sIntroLog = {};
}
