#include "game/contests/contest_link.h"

#include "game/contests/contest.h"
#include "game/contests/dance_round.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <iterator>

namespace {

u32 ReadWord(const u8 *bytes)
{
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

void WriteWord(u8 *bytes, u32 value)
{
    for (u32 i = 0; i < 4; ++i) {
        bytes[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 Send(const ContestDressUpLink *link, u32 command)
{
    u8 block[CONTEST_DRESS_UP_BLOCK];
    WriteWord(block, link->sendSeconds);
    WriteWord(block + 4, link->sendDone);
    return Comm_SendCommand(command, block, sizeof block) != 0 ? 1 : 0;
}

void EndTaskAtOnce(SysTask *task, void *data)
{
    static_cast<ContestManager *>(data)->linkTask = nullptr;
    SysTask_Remove(task);
}

} // namespace

u32 ContestLink_ReportTime(ContestDressUpLink *link, u32 seconds)
{
    if (link == nullptr) {
        return 0;
    }
    if (link->linked != 1) {
        link->seconds = seconds;
        return 1;
    }
    if (link->ownId != link->hostId) {
        return 0;
    }
    link->sendSeconds = seconds;
    return Send(link, CONTEST_CMD_DRESS_UP_TIME);
}

u32 ContestLink_ReportDone(ContestDressUpLink *link, u32 done)
{
    if (link == nullptr) {
        return 0;
    }
    if (link->linked != 1) {
        link->doneFlags[0] = static_cast<u8>(done);
        return 1;
    }
    link->sendDone = done;
    return Send(link, CONTEST_CMD_DRESS_UP_DONE);
}

void ContestLink_OnTime(u32 netId, u32 size, const void *data, void *context)
{
    auto *link = static_cast<ContestDressUpLink *>(context);
    if (link == nullptr || data == nullptr || size < CONTEST_DRESS_UP_BLOCK || netId != link->hostId) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // A tens digit past 6 would pick a sprite cell past the digits; a negative count would swell the pulse.
    const s32 seconds = static_cast<s32>(ReadWord(bytes));
    link->seconds = static_cast<u32>(std::clamp<s32>(seconds, 0, CONTEST_STUDIO_SECONDS));
    link->doneEcho = ReadWord(bytes + 4);
}

void ContestLink_OnDone(u32 netId, u32 size, const void *data, void *context)
{
    auto *link = static_cast<ContestDressUpLink *>(context);
    if (link == nullptr || data == nullptr || size < CONTEST_DRESS_UP_BLOCK || netId >= CONTEST_STUDIO_PLAYERS) {
        return;
    }
    link->doneFlags[netId] = static_cast<const u8 *>(data)[4];
}

namespace {

// Rows 22-37; only the dressing's two are served yet, the others (the
// contest's exchange and rounds) take their blocks at the sizes they carry
// and drop them.
const CommCmdEntry kCommands[] = {
    { nullptr, CommCmd_SizeZero, nullptr },
    { nullptr, CommCmd_SizeZero, nullptr },
    { ContestDanceRound_OnChannelMessage, CommCmd_SizeVariable, nullptr },
    { ContestDanceRound_OnMove, CommCmd_Size<sizeof(DanceMove)>, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { ContestLink_OnTime, CommCmd_Size<CONTEST_DRESS_UP_BLOCK>, nullptr },
    { ContestLink_OnDone, CommCmd_Size<CONTEST_DRESS_UP_BLOCK>, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
    { nullptr, CommCmd_SizeVariable, nullptr },
};

static_assert(COMM_FIRST_TABLE_ID + 12 == CONTEST_CMD_DRESS_UP_TIME);
static_assert(COMM_FIRST_TABLE_ID + 3 == CONTEST_CMD_DANCE_MOVE);
static_assert(std::size(kCommands) == CONTEST_LINK_COMMANDS);

} // namespace

void ContestLink_InstallCommands(ContestDressUpLink *link)
{
    if (link != nullptr) {
        CommCmd_SetTable(kCommands, CONTEST_LINK_COMMANDS, link);
    }
}

void ContestLink_RemoveCommands(ContestDressUpLink *link)
{
    // Only while the table is still ours: a later feature's stays.
    if (link != nullptr && CommCmd_GetContext() == link) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
}

u32 ContestLink_Start(ContestManager *manager)
{
    if (!Comm_IsLinkActive()) {
        return 0;
    }
    // The exchange that elects the host and names the players is not built: this process is both.
    manager->linked = 1;
    manager->playerCount = 1;
    manager->dressUpLink.linked = 1;
    manager->dressUpLink.players = manager->playerCount;
    manager->theme = static_cast<u8>(Contest_PickTheme(manager->rank, 1));
    ContestLink_InstallCommands(&manager->dressUpLink);
    manager->linkTask = SysTask_Add(SysTask_GetMainList(), EndTaskAtOnce, manager, 0);
    return 1;
}

bool ContestLink_IsTaskDone(const ContestManager *manager)
{
    return manager->linkTask == nullptr;
}

const ContestStudioCalls ContestLink_StudioCalls { ContestLink_ReportTime, ContestLink_ReportDone,
    Contest_SetTextPrinting, Contest_ResetTextPrinting };
