#pragma once
// The game's sound layer over a synthetic sound archive written at the
// game's archive path (in the working directory, a test::TempDir), the
// real driver behind "PXI" and a recording driver. The test runs the game's
// frames and the driver's frames itself, so every step is exact.
// Header-only: the test programs that use it link the game libraries.
#include "game/sound/sound.h"
#include "sim/sim_boot.h"
#include "snd/snd_archive.h"
#include "snd/snd_command.h"

#include "support/archive_builder.h"
#include "support/pxi_channel.h"
#include "support/sound_archive_builder.h"
#include "support/sound_recorder.h"

#include <map>
#include <vector>

namespace test {

// A table of `count` ids, none with a record until set.
inline SoundArchiveDesc SparseSoundArchive(u32 count)
{
    SoundArchiveDesc desc;
    SoundSequenceDesc missing;
    missing.present = false;
    desc.sequences.assign(count, missing);
    desc.players.assign(9, SoundPlayerDesc { 1, 0xFFFF });
    return desc;
}

// A sequence of `ticks` ticks on the archive player (0 ticks: for ever).
inline SoundSequenceDesc TimedSequence(u32 ticks, u8 player, u8 volume = 127, u8 priority = 64)
{
    SoundSequenceDesc sequence;
    SequenceCode code;
    if (ticks == 0) {
        code.Label("loop").Rest(24).Jump("loop");
    } else {
        code.Rest(ticks).End();
    }
    sequence.bytecode = code.Bytes();
    sequence.player = player;
    sequence.volume = volume;
    sequence.playerPriority = priority;
    return sequence;
}

class SoundLayer {
public:
    // With valid false the file at the path is no archive, and the layer
    // runs with none (a file that is not there at all would make the data
    // tree ask for the cartridge image).
    explicit SoundLayer(const SoundArchiveDesc &desc, bool valid = true)
    {
        WriteDataFile(SOUND_ARCHIVE_PATH, valid ? BuildSoundArchive(desc) : std::vector<u8>(64, 0xEE));
        StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        Sound_SetVoiceChatQuery(nullptr);
        Sound_Init(nullptr, nullptr);
        SndCmd_WaitForDriver();
        recorder.Clear();
        for (u32 id = 0; id < desc.sequences.size(); id++) {
            SndArcSequenceInfo info;
            if (const SndSequenceData *data = SndArc_LoadSequence(id, &info)) {
                ids_[reinterpret_cast<u64>(data)] = id;
            }
        }
    }

    ~SoundLayer()
    {
        Sound_StopAll();
        Sound_Update();
        SndCmd_WaitForDriver();
        SndArc_Close();
        Sound_SetVoiceChatQuery(nullptr);
    }

    // One game frame: the sound step, then the driver has taken its list.
    // Returns what the frame sent.
    SoundCommandList Frame()
    {
        Sound_Update();
        SndCmd_WaitForDriver();
        return recorder.Take();
    }

    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            Frame();
        }
    }

    static void RunDriver(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            SndDrv_RunFrame();
        }
    }

    // The ids the prepare commands carry, in order.
    std::vector<u32> Prepared(const SoundCommandList &commands) const
    {
        std::vector<u32> ids;
        for (const SoundCommandRecord &record : SoundCommandsOf(commands, SND_COMMAND_PREPARE_SEQUENCE)) {
            auto found = ids_.find(record.words[1]);
            ids.push_back(found != ids_.end() ? found->second : ~0u);
        }
        return ids;
    }

    SoundRecorder recorder;

private:
    std::map<u64, u32> ids_;
};

} // namespace test
