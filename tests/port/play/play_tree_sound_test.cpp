// The play tree's music as the sound driver plays it: the route's sequence
// sounds (a phrase on the bank's square wave, not a loop of rests).
#include "game/sound/sound.h"
#include "sim/sim_boot.h"
#include "sim7/src/snd/snd_driver.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "snd/snd_player.h"
#include "support/play_data_tree.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kRate = 44100;

TEST(PlayTreeSound, TheRoutesMusicSounds)
{
    test::TempDir dir;
    test::WritePlayDataTree();
    test::StartPxiChannel();
    SndDrv_ResetChannels();
    SndDrv_ResetPlayers();
    SIM_ConnectSoundDriver();
    SND_Init();
    ASSERT_TRUE(SndArc_Open(SOUND_ARCHIVE_PATH));
    SndHandle handle { -1 };
    SndHandle_Init(&handle);
    ASSERT_TRUE(SndPlayer_StartSequence(&handle, test::kPlayRouteMusic));
    SndPlayer_Main();
    SndCmd_WaitForDriver();
    std::vector<s16> out(2 * kRate / 2);
    SndDrv_Mix(out.data(), kRate / 2, kRate, 127);
    u32 loud = 0;
    for (s16 sample : out) {
        loud += sample > 256 || sample < -256 ? 1 : 0;
    }
    EXPECT_GT(loud, out.size() / 10) << "half a second of the route's music is mostly silent";
    SndPlayer_StopAll();
    SndCmd_WaitForDriver();
    SndDrv_ResetChannels();
    SndArc_Close();
}

} // namespace
