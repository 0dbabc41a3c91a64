#include "game/online/online_club_apps.h"

#include "auth/hlx_account.h"
#include "game/system/memory/heap.h"
#include "os/os_alarm.h"
#include "os/os_processor.h"
#include "os/os_tick.h"

#include <cstring>

namespace {

std::vector<u32> sChoices;
u32 sValue = 0;
std::vector<OnlineClubRoomAnswer> sAnswers;
u32 sMatchingRuns = 0;
u32 sRoomRuns = 0;
u32 sLastKind = 0;
std::vector<u8> sRoomKinds;
OnlineClubMatchingHoldFn sHold = nullptr;
const ProcessTemplate *sApplication = nullptr;
// Choices set by a test; the application runs otherwise.
bool sStandInArmed = false;
bool sRunningApplication = false;

constexpr u32 kLeave = 8;

s32 MatchingInit(Process *process, u32 *subState)
{
    if (*subState == 0) {
        sRunningApplication = sApplication != nullptr && !sStandInArmed;
    }
    if (sRunningApplication) {
        return sApplication->init(process, subState);
    }
    auto *request = static_cast<OnlineClubRequest *>(Process_GetArgs(process));
    sMatchingRuns++;
    if (request != nullptr) {
        sLastKind = request->choice;
        if (sChoices.empty()) {
            request->choice = kLeave;
        } else {
            request->choice = sChoices.front();
            sChoices.erase(sChoices.begin());
        }
        request->value = sValue;
    }
    return 1;
}

s32 MatchingMain(Process *process, u32 *subState)
{
    if (sRunningApplication) {
        return sApplication->main(process, subState);
    }
    return sHold == nullptr || sHold(sMatchingRuns) ? 1 : 0;
}

s32 MatchingExit(Process *process, u32 *subState)
{
    return sRunningApplication ? sApplication->exit(process, subState) : 1;
}

} // namespace

const ProcessTemplate OnlineClubMatching_ProcessTemplate = { MatchingInit, MatchingMain, MatchingExit, -1 };

void OnlineClubMatching_RegisterApplication(const ProcessTemplate *application)
{
    sApplication = application;
}

bool OnlineClubRoom_TakeStandInAnswer(u32 activity, OnlineClubRoomAnswer *answer)
{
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

void OnlineClubMatching_SetStandInChoices(std::vector<u32> choices, u32 value)
{
    sChoices = std::move(choices);
    sStandInArmed = true;
    sValue = value;
    sMatchingRuns = 0;
    sHold = nullptr;
}

void OnlineClubMatching_ClearStandInChoices()
{
    sChoices.clear();
    sMatchingRuns = 0;
    sStandInArmed = false;
    sHold = nullptr;
}

void OnlineClubMatching_SetStandInHold(OnlineClubMatchingHoldFn hold)
{
    sHold = hold;
}

void OnlineClubRoom_SetStandInAnswers(std::vector<OnlineClubRoomAnswer> answers)
{
    sAnswers = std::move(answers);
    sRoomRuns = 0;
    sRoomKinds.clear();
}

u32 OnlineClubMatching_GetRuns()
{
    return sMatchingRuns;
}

u32 OnlineClubRoom_GetRuns()
{
    return sRoomRuns;
}

u32 OnlineClubMatching_GetLastKind()
{
    return sLastKind;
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
    const u32 interrupts = OS_DisableInterrupts();
    void *probe = Heap_AllocFromHead(heapId, ONLINE_PREPARE_PROBE_SIZE);
    if (probe != nullptr) {
        Heap_Free(probe);
    }
    OS_RestoreInterrupts(interrupts);
    return probe != nullptr ? 1 : 0;
}
