/*
 * Makes one complete, blocking visit to the plaza and describes it in text lines.
 * PortLobbyCheck_Lines installs the allocator, starts the sockets and applies the settings, then
 * Visited starts the lobby, polls it and collects the report. Afterwards the lobby, the sockets
 * and the allocator are taken down in that order. Both the visit and the shutdown step the lobby
 * library with ZVQ_LobbyProcess in a polling loop with a deadline.
 */
#include "port/port_lobby_check.h"

#include "port/port_lobby.h"

#include "base/hlx_memory.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

// The visit listens to nothing but the outcome.
const ZVQ_LobbyCallbacks kCallbacks {
    [](int, int) {},
    [](int, const ZVQ_LobbySystemInfo *, const u8 *, u32) {},
    [](int) {},
    [](int, int, int, const char *) {},
    [](int, int, int, const u8 *, u32) {},
    [](int, int, int, int, const char *, const u8 *, u32, void *) {},
    [](int, const ZVQ_LobbySystemInfo *) {},
    [](int, const u8 *, u32) {},
    [](int, const u8 *) {},
    [](int, const u8 *) {},
    [](int) {},
    [](int, const u8 *, u32) {},
    [](int, const u8 *) { return 1; },
    [](int, const u8 *, u32) {},
    [](int, const u8 *) {},
    [](int) {},
    [](int) {},
};

// Leaves the library running whatever the outcome; PortLobbyCheck_Lines shuts it down after each
// return, a refused start included.
std::vector<std::string> Visited(const PortLobbyCheck &check)
{
    const u8 profile[152] = {};
    const s32 started =
        ZVQ_LobbyStartWithUserId(check.game, check.secretKey, 0, &kCallbacks, check.userId, profile, sizeof profile);
    if (started != 0) {
        return { "Lobby: start refused (" + std::to_string(started) + ")" };
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(check.waitMs);
    // One step comes before the clock is looked at, so even a waitMs of 0 gets a state to report.
    s32 state = ZVQ_LobbyProcess();
    while (state != ZVQ_LOBBY_STATE_IN_PLAZA && state != ZVQ_LOBBY_STATE_ERROR &&
        std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = ZVQ_LobbyProcess();
    }
    // A timeout ends here too, with the state reached so far and whatever error code the library
    // holds.
    if (state != ZVQ_LOBBY_STATE_IN_PLAZA) {
        return { "Lobby: state " + std::to_string(state) + ", error " +
            std::to_string(ZVQ_LobbyToDisplayErrorCode(ZVQ_LobbyGetErrorCode())) };
    }
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    std::vector<std::string> lines { "Lobby: state 8, in room " + std::string(context->mainChannel.name.c_str()) };
    std::string members = "Lobby members: " + std::to_string(check.userId) + " (you)";
    s32 ids[ZVQ_LOBBY_ROOM_SIZE] = {};
    // count goes in as the room in ids and is then used as the number of ids filled in.
    u32 count = ZVQ_LOBBY_ROOM_SIZE;
    if (ZVQ_LobbyGetUserIdList(ids, &count) == 0) {
        for (u32 i = 0; i < count; i++) {
            members += ' ';
            members += std::to_string(ids[i]);
        }
    }
    lines.push_back(members);
    std::string timetable = "Lobby timetable: lock after " + std::to_string(context->schedule.lockDelay) + " s, events";
    for (const ZVQ_LobbyScheduleRecord &r : context->schedule.events) {
        // An event 3 at time 600 is added as " 3@600".
        timetable += ' ';
        timetable += std::to_string(r.event);
        timetable += '@';
        timetable += std::to_string(r.time);
    }
    lines.push_back(timetable);
    return lines;
}

} // namespace

std::vector<std::string> PortLobbyCheck_Lines(const PortLobbyCheck &check)
{
    // Blocks are rounded up to a multiple of 32 as aligned_alloc requires, so 33 bytes take 64;
    // the requested alignment is ignored.
    HLX_SetAllocator([](u32, u32 size, u32) { return std::aligned_alloc(32, (size + 31) / 32 * 32); },
        [](u32, void *block, u32) { std::free(block); });
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    if (SOC_Startup(&config) != 0) {
        HLX_SetAllocator(nullptr, nullptr);
        return { "Lobby: no IP stack" };
    }
    ZVQ_LobbyChatSetDomain(SIM_GetOptions()->onlineChatDomain);
    PortLobby_Configure(SIM_GetOptions());
    // This has to follow PortLobby_Configure, which may set the configured port and would override
    // the check's own.
    if (check.chatPort != 0) {
        ChatClient_SetServerPort(check.chatPort);
    }
    std::vector<std::string> lines = Visited(check);
    ZVQ_LobbyShutdown();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A return of 0 marks the end of the shutdown; after 10 s the teardown goes on regardless.
    while (ZVQ_LobbyProcess() != 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    SOC_Cleanup();
    HLX_SetAllocator(nullptr, nullptr);
    return lines;
}
