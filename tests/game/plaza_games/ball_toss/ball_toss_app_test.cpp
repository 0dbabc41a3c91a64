// The ball toss application through its real template, launched from the
// plaza as the parent of two against a peer that keeps pace: the start,
// a score report every 30 frames each answered by the resume, the end on
// the parent's clock, the final scores and the results, then the exit.
#include "game/plaza_games/plaza_games.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"

#include "game/sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

TEST(BallTossApp, TheTemplatePlaysAWholeMatchAsTheParent)
{
    test::ResetGameHeaps();
    test::ReleaseAllInput();
    Input_Init();
    TouchScreen_ResetSampling();
    CommSession_Start(0);
    CommSessionInfo info {};
    CommSession_SetOwnInfo(&info);
    CommSession_Join(1);
    CommSession_Receive(1, COMM_CMD_PLAYER_INFO, &info, sizeof info);
    MinigameArgs *args = PlazaGames_NewPlazaArgs(MINIGAME_BALL_TOSS, nullptr, HEAP_ID_APPLICATION);
    ASSERT_NE(args, nullptr);
    Process *process = Process_Create(&BallToss_ProcessTemplate, args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);

    Sound_ResetEffectLog();
    std::map<u32, u32> sent;
    u32 ownSync = 0;
    bool ended = false;
    for (u32 frame = 0; frame < 6000 && !ended; frame++) {
        Input_Update();
        CommSession_ClearSent();
        ended = Process_Run(process) != 0;
        ScreenWipe_Update();
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const CommSentMessage m = CommSession_GetSent(i);
            if (m.command == COMM_CMD_SYNC) {
                ownSync = m.firstByte;
                continue;
            }
            if (m.command < COMM_FIRST_TABLE_ID) {
                continue;
            }
            const bool inMatch = ownSync == 1 || ownSync == 2;
            if (inMatch) {
                sent[m.command]++;
            }
            // Every command comes back; only its first byte is logged.
            u8 body[20] = { m.firstByte };
            CommCmd_Dispatch(0, m.command, m.size, body);
            const u8 zero[4] = {};
            if (inMatch && m.command == 28) {
                CommCmd_Dispatch(1, 28, 4, zero);
            }
            if (inMatch && m.command == 23) {
                CommCmd_Dispatch(1, 25, 4, zero);
            }
        }
        if (ownSync != 0 && CommSession_IsSyncReached(ownSync) == 0) {
            const u8 bytes[2] = { static_cast<u8>(ownSync), 0 };
            CommSession_Receive(1, COMM_CMD_SYNC, bytes, 2);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(sent[22], 1u);
    EXPECT_GE(sent[28], 39u) << "a report each 30 frames, each answered by 29";
    EXPECT_GE(sent[29], 39u);
    EXPECT_GE(sent[23], 1u);
    EXPECT_EQ(sent[25], 1u);
    EXPECT_EQ(sent[26], 1u);
    EXPECT_EQ(args->linkBroken, 0);
    // The bucket's wind-up before the 3-2-1, and the upright phase's announcement.
    EXPECT_EQ(Sound_CountLoggedEffect(1562), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1598), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1390), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1391), 1u);
    if (!ended) {
        Process_End(process);
    }
    Process_Free(process);
    PlazaGames_FreePlazaArgs(args);
    CommCmd_ClearTable();
    CommSession_End();
}

} // namespace
