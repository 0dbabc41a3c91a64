/*
 * Calls the voice-chat operations in the order of a session, from start to shutdown, and checks
 * that each gives the same fixed answer and that the event callback stays silent.
 */
#include "voice_chat/voice_chat.h"

#include <gtest/gtest.h>

namespace {

// Read only after shutdown, so an event from any step, the ten ticks included, would show.
int sEvents;

void OnEvent(s32, void *)
{
    sEvents++;
}

// What the game's voice-chat code reacts to: packets not taken, peers
// added, no call, no activity, no events.
TEST(VoiceChat, EveryOperationGivesItsFixedResult)
{
    VoiceChatConfig config { nullptr, 2, 0, nullptr, 2 * 9152 + 32, OnEvent, 0 };
    EXPECT_EQ(VoiceChat_Init(&config), 0);
    EXPECT_EQ(VoiceChat_SetMode(3), 0);
    VoiceChat_SetEnabled(1);
    VoiceChat_SetConfigValue(1);
    u8 block[64] = {};
    EXPECT_EQ(VoiceChat_FillPlayback(block, sizeof block), 0);
    EXPECT_EQ(VoiceChat_SubmitCapture(block, sizeof block, 0), 0);
    EXPECT_EQ(VoiceChat_ReceivePacket(1, block, sizeof block), 0);
    EXPECT_EQ(VoiceChat_AddPeer(1), 0);
    // No call object is ever made, so the request, reply, accept, end and release steps below are
    // given null and have to cope with it.
    EXPECT_EQ(VoiceChat_CreateCall(1), nullptr);
    EXPECT_EQ(VoiceChat_SendRequest(nullptr, 1), 0);
    EXPECT_EQ(VoiceChat_Reply(nullptr, 3), 0);
    EXPECT_EQ(VoiceChat_AcceptCall(nullptr), 0);
    VoiceChat_EndCall(nullptr);
    EXPECT_EQ(VoiceChat_ReleaseCall(nullptr), 0);
    for (int i = 0; i < 10; i++) {
        VoiceChat_Tick();
    }
    // The four values differ from each other and from zero, so a status call that cleared or
    // filled the block would be noticed.
    VoiceChatStatus status { { 7, -1, 3, 0x55 } };
    VoiceChat_GetStatus(&status);
    EXPECT_EQ(status.values[0], 7);
    EXPECT_EQ(status.values[1], -1);
    EXPECT_EQ(status.values[2], 3);
    EXPECT_EQ(status.values[3], 0x55);
    VoiceChat_Shutdown();
    EXPECT_EQ(sEvents, 0);
}

} // namespace
