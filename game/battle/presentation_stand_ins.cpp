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

BattleBottomScreen *BottomScreen_New(ArchiveHandle *, ArchiveHandle *, BattleSystem *, u32 gender, void *data)
{
    Log("BottomScreen_New");
    auto *screen = static_cast<BattleBottomScreen *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleBottomScreen)));
    if (screen != nullptr) {
        *screen = { gender, data, 0, 0 };
    }
    return screen;
}

void BottomScreen_InitGraphics(BattleBottomScreen *screen)
{
    Log("BottomScreen_InitGraphics");
    if (screen != nullptr) {
        screen->graphicsMade = 1;
    }
}

void BottomScreen_LoadGraphics(BattleBottomScreen *screen, ArchiveHandle *, ArchiveHandle *)
{
    Log("BottomScreen_LoadGraphics");
    if (screen != nullptr) {
        screen->graphicsMade = 1;
    }
}

void BottomScreen_Free(BattleBottomScreen *screen)
{
    Log("BottomScreen_Free");
    if (screen != nullptr) {
        Heap_Free(screen);
    }
}

void BottomScreen_InitBgLayers(BattleBottomScreen *screen)
{
    Log("BottomScreen_InitBgLayers");
    if (screen != nullptr) {
        screen->layersMade = 1;
    }
}

void BottomScreen_FreeBgLayers(BattleBottomScreen *screen)
{
    Log("BottomScreen_FreeBgLayers");
    if (screen != nullptr) {
        screen->layersMade = 0;
    }
}

void BattlePresentation_Log(const char *call)
{
    if (sLog.count < BATTLE_PRESENTATION_LOG_SIZE) {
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
            CharArray_Fill(record.names[i], 0xFFFF, 8);
            if (args->names[i] != nullptr) {
                String_CopyToChars(args->names[i], record.names[i], 8);
            }
        }
    }
    sIntroLog.count++;
    Log("TeamIntro_Start");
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
