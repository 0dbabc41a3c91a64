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
OnlineClubRoomLink sRoomLink;
OnlineClubRoomTableFn sInstallRoomTable = nullptr;
OnlineClubRoomBareTableFn sInstallBareRoomTable = nullptr;
OnlineClubMatchingHoldFn sHold = nullptr;

constexpr u32 kLeave = 8;

s32 MatchingInit(Process *process, u32 *)
{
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

u32 ReadU32(const void *data, u32 at)
{
    const auto *bytes = static_cast<const u8 *>(data);
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<u32>(bytes[at + 3]) << 24;
}

s32 RoomInit(Process *process, u32 *)
{
    auto *room = static_cast<OnlineClubRoomArgs *>(Process_GetArgs(process));
    sRoomRuns++;
    sRoomLink = {};
    if (sInstallRoomTable != nullptr) {
        sInstallRoomTable(&sRoomLink);
    }
    if (room != nullptr) {
        sRoomKinds.push_back(room->kind);
        OnlineClubRoomAnswer answer {};
        if (!sAnswers.empty()) {
            answer = sAnswers.front();
            sAnswers.erase(sAnswers.begin());
        }
        room->chosen = answer.chosen;
        room->activity = answer.activity;
    }
    return 1;
}

s32 Done(Process *, u32 *)
{
    return 1;
}

s32 MatchingMain(Process *, u32 *)
{
    return sHold == nullptr || sHold(sMatchingRuns) ? 1 : 0;
}

// The commands of a room that ended may still come: they find no record.
s32 RoomExit(Process *, u32 *)
{
    if (sInstallBareRoomTable != nullptr) {
        sInstallBareRoomTable();
    }
    return 1;
}

} // namespace

const ProcessTemplate OnlineClubMatching_ProcessTemplate = { MatchingInit, MatchingMain, Done, -1 };
const ProcessTemplate OnlineClubRoom_ProcessTemplate = { RoomInit, Done, RoomExit, -1 };

void ClubRoom_OnAnswer(OnlineClubRoomLink *room, const void *data)
{
    if (room == nullptr || data == nullptr) {
        return;
    }
    const u32 member = ReadU32(data, 0);
    if (member >= ONLINE_CLUB_ROOM_MEMBERS) {
        return;
    }
    room->answered = static_cast<u8>(room->answered | 1u << member);
    room->kinds[member] = ReadU32(data, 4);
}

u32 ClubRoom_OnStart(OnlineClubRoomLink *room)
{
    if (room == nullptr || room->started != 0) {
        return 0;
    }
    room->started = 1;
    return 1;
}

void ClubRoom_OnValue(OnlineClubRoomLink *room, const void *data)
{
    if (room == nullptr || data == nullptr) {
        return;
    }
    room->value = ReadU32(data, 0);
    room->values++;
}

void OnlineClubRoom_SetLinkTableInstallers(OnlineClubRoomTableFn withRoom, OnlineClubRoomBareTableFn bare)
{
    sInstallRoomTable = withRoom;
    sInstallBareRoomTable = bare;
}

void OnlineClubMatching_SetStandInChoices(std::vector<u32> choices, u32 value)
{
    sChoices = std::move(choices);
    sValue = value;
    sMatchingRuns = 0;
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
