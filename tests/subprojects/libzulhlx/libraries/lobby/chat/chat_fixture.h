#pragma once
// What the chat layer's tests share: each case runs in a forked child (the
// IP stack and the layer's context are one per process) that starts the
// socket layer as the game does and talks to tools/online-service's chat
// service, whose host name its name servers resolve to 127.0.0.1. The
// online library's allocator counts live blocks and fails on request.
#include "../lobby_fixture.h"

#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace chattest {

constexpr u16 kChat = 26411;
constexpr const char *kGame = "plaza";
constexpr const char *kSecret = "s3cr3t";
constexpr const char *kPrefix = "#GSP!plaza!R!";
constexpr s64 kBaseTime = 1'900'000'000;

inline void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
inline void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

// Each read of the name clock moves it on by 7 ms, so nicks differ.
inline u64 gMilliseconds = 5;
inline u64 NameClock()
{
    u64 now = gMilliseconds;
    gMilliseconds += 7;
    return now;
}

// The chat client's own clock, moved by the tests.
inline u64 gClientMs = 1'000'000;
inline u64 ClientClock()
{
    return gClientMs;
}

inline int StartStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    lobbytest::InstallHeap();
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    return 0;
}

// The service with a scenario (one step a line) and extra options.
inline std::unique_ptr<test::OnlineService> StartService(const test::TempDir &dir, const std::string &scenario,
    std::vector<std::string> extra = {})
{
    const std::string path = dir.file("scenario.txt");
    test::WriteFile(path, scenario);
    std::vector<std::string> args { "--chat", std::to_string(kChat), "--chat-game", std::string(kGame) + "=" + kSecret,
        "--dns", "plaza.chat.test=127.0.0.1", "--chat-scenario", path };
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<test::OnlineService>(args);
}

inline void ExpectChild(const std::function<int()> &body)
{
    test::ChildResult r = test::ForkRun(body, 60);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// Steps the layer (and extra work) until done() or the limit.
inline bool StepUntil(const std::function<bool()> &done, int limitMs = 8000, const std::function<void()> &also = {})
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        ZVQ_LobbyChatProcess();
        if (also) {
            also();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Steps for a while whatever happens (to let answers that must not come
// have their chance).
inline void StepFor(int ms, const std::function<void()> &also = {})
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ZVQ_LobbyChatProcess();
        if (also) {
            also();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Events {
    std::vector<std::string> log; // "joined base id", "left base id", "msg base id text", "key ...", "pm id text", "flood n"
    bool entered = false;
    int enterSuccess = -1;
    int enterResult = -1;
};
inline Events gEvents;

inline void OnPrivate(s32 userId, const char *text, void *)
{
    gEvents.log.push_back("pm " + std::to_string(userId) + " " + text);
}
inline void OnFlood(s32 number, void *)
{
    gEvents.log.push_back("flood " + std::to_string(number));
}
inline const ZVQ_LobbyChatConnectCallbacks kConnectCallbacks { OnPrivate, OnFlood, nullptr };

inline void OnJoined(const char *channel, s32 userId, void *)
{
    gEvents.log.push_back(std::string("joined ") + channel + " " + std::to_string(userId));
}
inline void OnLeft(const char *channel, s32 userId, void *)
{
    gEvents.log.push_back(std::string("left ") + channel + " " + std::to_string(userId));
}
inline void OnMessage(const char *channel, s32 userId, const char *text, void *)
{
    gEvents.log.push_back(std::string("msg ") + channel + " " + std::to_string(userId) + " " + text);
}
inline void OnKey(const char *channel, s32 userId, const char *key, const char *value, void *)
{
    gEvents.log.push_back(std::string("key ") + channel + " " + std::to_string(userId) + " " + key + "=" + value);
}
inline void OnTopic(const char *channel, const char *topic, void *)
{
    gEvents.log.push_back(std::string("topic ") + channel + " " + topic);
}
inline const ZVQ_LobbyChatChannelCallbacks kChannelCallbacks { OnJoined, OnLeft, OnMessage, OnKey, OnTopic, nullptr };

inline void OnEnter(int success, HLXi_LOBBY_ENTER_RESULT result, const char *channel, void *)
{
    gEvents.entered = true;
    gEvents.enterSuccess = success;
    gEvents.enterResult = result;
    gEvents.log.push_back(std::string("enter ") + channel + " " + std::to_string(success) + " " + std::to_string(result));
}

inline bool Logged(const std::string &line)
{
    for (const std::string &l : gEvents.log) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

inline s32 State()
{
    const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
    return c != nullptr ? c->state : 0;
}

// Connects and steps to ready; false when it does not get there.
inline bool ConnectReady(s32 userId)
{
    gEvents = {};
    if (ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, userId) != 0) {
        return false;
    }
    return StepUntil([] { return State() == ZVQ_LOBBY_CHAT_READY || State() == ZVQ_LOBBY_CHAT_ERROR; }) &&
        State() == ZVQ_LOBBY_CHAT_READY;
}

// Enters a channel and waits for the answer; the enter result callback's
// success.
inline int Enter(const char *base, s32 limit = 0)
{
    gEvents.entered = false;
    if (ZVQ_LobbyChatEnterChannel(base, nullptr, limit, &kChannelCallbacks, OnEnter, nullptr) != 0) {
        return -1;
    }
    if (!StepUntil([] { return gEvents.entered; })) {
        return -2;
    }
    return gEvents.enterSuccess;
}

inline bool HasUser(s32 userId, const char *nick)
{
    const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
    auto found = c->users.find(userId);
    return found != c->users.end() && found->second == nick;
}

inline bool IsMember(const char *base, s32 userId)
{
    const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
    auto found = c->channels.find(ZVQ_String(kPrefix) + base);
    return found != c->channels.end() && found->second.members.count(userId) != 0;
}

// A second player: the kit's client used directly, in the same process.
struct Peer {
    ChatHandle handle = nullptr;
    bool welcomed = false;
    bool inside = false;
    std::vector<std::string> heard;
};
inline Peer gPeer;

inline void PeerConnected(ChatHandle, s32 success, void *)
{
    gPeer.welcomed = success == 1;
}
inline void PeerEntered(ChatHandle, s32 success, s32, const char *, void *)
{
    gPeer.inside = success == 1;
}
inline void PeerHeard(ChatHandle, const char *, const char *nick, const char *text, s32 type, void *)
{
    gPeer.heard.push_back(std::string(nick) + " " + std::to_string(type) + " " + text);
}
inline void PeerPrivate(ChatHandle, const char *nick, const char *text, s32 type, void *)
{
    gPeer.heard.push_back(std::string("pm ") + nick + " " + std::to_string(type) + " " + text);
}

inline bool PeerJoin(const char *nick, const char *base)
{
    gPeer = {};
    ChatGlobalHandlers handlers {};
    handlers.privateMessage = PeerPrivate;
    gPeer.handle = ChatClient_ConnectSecure("plaza.chat.test", CHAT_DEFAULT_PORT, nick, "HLXName", kGame, kSecret,
        &handlers, nullptr, nullptr, PeerConnected, nullptr);
    if (gPeer.handle == nullptr) {
        return false;
    }
    auto service = [] { ChatClient_Service(gPeer.handle); };
    if (!StepUntil([] { return gPeer.welcomed; }, 8000, service)) {
        return false;
    }
    ChatChannelHandlers channel {};
    channel.channelMessage = PeerHeard;
    ChatClient_EnterChannel(gPeer.handle, (std::string(kPrefix) + base).c_str(), nullptr, &channel, PeerEntered, nullptr);
    return StepUntil([] { return gPeer.inside; }, 8000, service);
}

} // namespace chattest
