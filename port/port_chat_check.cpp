/*
 * Pays one visit to a chat channel and reports it as text lines. PortChatCheck_Lines installs the
 * allocator, starts the sockets, lets Visited do the talking, and then takes everything down again
 * whatever Visited returned. Visited moves through connect, enter, key request and message in
 * order, each followed by a wait in StepUntil that keeps the chat layer running. The callbacks
 * leave their answers in sVisit, where the wait conditions look for them.
 */
#include "port/port_chat_check.h"

#include "base/hlx_memory.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

// What the callbacks have reported so far. The answered flags are separate from the results, so a
// refusal can be told from silence.
struct Visit {
    bool answered = false;
    bool entered = false;
    bool keyAnswered = false;
    std::string key;
    std::string message;
};
Visit sVisit;

bool StartSockets(const PortChatCheck &check)
{
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    return SOC_Startup(&config) == 0;
}

// Tests the condition first, so one that already holds returns true without a step. Otherwise each
// round steps the chat layer once and sleeps 5 ms, giving up at the deadline or on a chat error.
bool StepUntil(const std::function<bool()> &done, u32 ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void OnEnter(int success, HLXi_LOBBY_ENTER_RESULT, const char *, void *)
{
    sVisit.answered = true;
    sVisit.entered = success == 1;
}

void OnKey(int success, const char *, int, const char *, const char *value, void *)
{
    sVisit.keyAnswered = true;
    // A refused or missing value becomes "(none)", which the report keeps apart from "no answer".
    sVisit.key = success == 1 && value != nullptr ? value : "(none)";
}

void OnMessage(const char *, s32 userId, const char *text, void *)
{
    // Keeps the first message and ignores later ones. The user id in front makes the string
    // non-empty even when the text is empty, so the wait for a message still ends.
    if (sVisit.message.empty()) {
        sVisit.message = std::to_string(userId) + ": " + text;
    }
}

std::vector<std::string> Visited(const PortChatCheck &check)
{
    const ZVQ_LobbyChatConnectCallbacks connect {};
    const s32 started = ZVQ_LobbyChatConnect(check.game, check.secretKey, 0, &connect, check.userId);
    if (started != 0) {
        return { "Chat: connect refused (" + std::to_string(started) + ")" };
    }
    // The ready state is known only as the return value of the step, so this condition steps the
    // chat itself, and a round that is not ready steps it twice.
    if (!StepUntil([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY; }, check.waitMs)) {
        return { "Chat: not ready, error " + std::to_string(ZVQ_LobbyChatToDisplayErrorCode(ZVQ_LobbyChatGetErrorCode())) };
    }
    // Cleared before the channel is entered, because answers left from an earlier visit would end
    // the waits at once.
    sVisit = {};
    const ZVQ_LobbyChatChannelCallbacks channel { nullptr, nullptr, OnMessage, nullptr, nullptr, nullptr };
    // A refused call, a wait that ran out and a negative answer all lead to the same line.
    if (ZVQ_LobbyChatEnterChannel(check.channel, nullptr, 0, &channel, OnEnter, nullptr) != 0 ||
        !StepUntil([] { return sVisit.answered; }, check.waitMs) || !sVisit.entered) {
        return { std::string("Chat: ready, could not enter ") + check.channel };
    }
    std::vector<std::string> lines { std::string("Chat: ready, in channel ") + check.channel };
    std::string members = "Chat members:";
    const ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    // The channel map is keyed by prefix plus base name, not by the name in check. Using find
    // avoids adding an entry when the channel is missing.
    auto found = context->channels.find(ZVQ_String(context->channelPrefix + check.channel));
    if (found != context->channels.end()) {
        for (s32 id : found->second.members) {
            members += " " + std::to_string(id) + (id == check.userId ? " (you)" : "");
        }
    }
    lines.push_back(members);
    // The wait's own result is not needed, since keyAnswered tells whether a reply came. A request
    // that was not accepted skips the wait.
    if (ZVQ_LobbyChatRequestKey(check.channel, -1, check.key, OnKey, nullptr) == 0) {
        StepUntil([] { return sVisit.keyAnswered; }, check.waitMs);
    }
    lines.push_back(std::string("Chat key ") + check.key + ": " + (sVisit.keyAnswered ? sVisit.key : "no answer"));
    ZVQ_LobbyChatSendChannelMessage(check.channel, "0 6 S A 1 _  hello");
    // A message that arrived during the key wait counts as well, and then this returns at once.
    StepUntil([] { return !sVisit.message.empty(); }, check.waitMs);
    lines.push_back("Chat message from " + (sVisit.message.empty() ? std::string("nobody") : sVisit.message));
    return lines;
}

} // namespace

std::vector<std::string> PortChatCheck_Lines(const PortChatCheck &check)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes become 64.
    HLX_SetAllocator([](u32, u32 size, u32) { return std::aligned_alloc(32, (size + 31) / 32 * 32); },
        [](u32, void *block, u32) { std::free(block); });
    if (!StartSockets(check)) {
        HLX_SetAllocator(nullptr, nullptr);
        return { "Chat: no IP stack" };
    }
    ZVQ_LobbyChatSetDomain(SIM_GetOptions()->onlineChatDomain);
    if (check.port != 0) {
        ChatClient_SetServerPort(check.port);
    }
    std::vector<std::string> lines = Visited(check);
    // Undone in reverse order: the chat disconnects while the sockets are still up, and the
    // allocator is removed last.
    ZVQ_LobbyChatDisconnect();
    SOC_Cleanup();
    HLX_SetAllocator(nullptr, nullptr);
    return lines;
}
