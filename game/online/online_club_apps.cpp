/*
 * Forwards the matching screen's process steps to whichever application is registered, keeps the
 * queue of scripted answers for the gathering room, and readies the library before a reset. The
 * three parts share no data. Each rests on module-wide variables, so registrations and queued
 * answers outlive a process, and one matching screen can be followed at a time.
 */
#include "game/online/online_club_apps.h"

#include "auth/hlx_account.h"
#include "game/system/memory/heap.h"
#include "os/os_alarm.h"
#include "os/os_processor.h"
#include "os/os_tick.h"

#include <cstring>

namespace {

std::vector<OnlineClubRoomAnswer> sAnswers;
u32 sRoomRuns = 0;
std::vector<u8> sRoomKinds;
const ProcessTemplate *sApplication = nullptr;
// The application a run started with, kept for its main and exit steps.
const ProcessTemplate *sRunning = nullptr;

constexpr u32 kLeave = 8;

s32 MatchingInit(Process *process, u32 *subState)
{
    if (*subState == 0) {
        // Taken at the first sub-state alone: an init that needs several calls, and main and exit
        // after it, stay with this application even when another is registered meanwhile.
        sRunning = sApplication;
    }
    if (sRunning != nullptr) {
        return sRunning->init(process, subState);
    }
    // Nothing registered: the club is left at once.
    if (auto *request = static_cast<OnlineClubRequest *>(Process_GetArgs(process)); request != nullptr) {
        request->choice = kLeave;
        request->value = 0;
    }
    return 1;
}

s32 MatchingMain(Process *process, u32 *subState)
{
    return sRunning != nullptr ? sRunning->main(process, subState) : 1;
}

s32 MatchingExit(Process *process, u32 *subState)
{
    return sRunning != nullptr ? sRunning->exit(process, subState) : 1;
}

} // namespace

const ProcessTemplate OnlineClubMatching_ProcessTemplate = { MatchingInit, MatchingMain, MatchingExit, -1 };

void OnlineClubMatching_RegisterApplication(const ProcessTemplate *application)
{
    sApplication = application;
}

const ProcessTemplate *OnlineClubMatching_GetApplication()
{
    return sApplication;
}

bool OnlineClubRoom_TakeStandInAnswer(u32 activity, OnlineClubRoomAnswer *answer)
{
    // Counted before the queue is looked at, so a run without a scripted answer shows in the tally
    // too.
    sRoomRuns++;
    sRoomKinds.push_back(static_cast<u8>(activity));
    if (sAnswers.empty()) {
        return false;
    }
    if (answer != nullptr) {
        *answer = sAnswers.front();
    }
    sAnswers.erase(sAnswers.begin());
    return true;
}

void OnlineClubRoom_SetStandInAnswers(std::vector<OnlineClubRoomAnswer> answers)
{
    sAnswers = std::move(answers);
    sRoomRuns = 0;
    sRoomKinds.clear();
}

u32 OnlineClubRoom_GetRuns()
{
    return sRoomRuns;
}

const std::vector<u8> &OnlineClubRoom_GetKinds()
{
    return sRoomKinds;
}

namespace {

OnlineDriverStart sDriverStart;

} // namespace

void Online_RegisterDriverStart(OnlineDriverStart start)
{
    sDriverStart = start;
}

u32 Online_PrepareLibrary(u32 heapId)
{
    if (sDriverStart != nullptr) {
        sDriverStart();
    }
    OS_InitTick();
    OS_InitAlarm();
    HLX_SelectAuthServer(HLX_AUTH_SERVER_RELEASE);
    // The block is taken and returned with interrupts off, so no interrupt handler can allocate in
    // between; afterwards the pointer is just compared with null.
    const u32 interrupts = OS_DisableInterrupts();
    void *probe = Heap_AllocFromHead(heapId, ONLINE_PREPARE_PROBE_SIZE);
    if (probe != nullptr) {
        Heap_Free(probe);
    }
    OS_RestoreInterrupts(interrupts);
    return probe != nullptr ? 1 : 0;
}
