// Mixing the driver's 16 channels into 1 s of 44,100 Hz stereo, alone and
// with both capture units recording the mix (which mixes event by event).
// The target is 1% of a core-second (10 ms); "of_target" gives the time as
// a share of it.
#include "sim7/src/snd/snd_driver.h"

#include "support/sound_archive_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr u32 kRate = 44100;

std::vector<u8> Waves()
{
    std::vector<s16> samples;
    for (int i = 0; i < 256; i++) {
        samples.push_back(static_cast<s16>(std::lround(12000 * std::sin(i * M_PI / 16) + 4000 * std::sin(i * M_PI / 5))));
    }
    test::SoundWaveDesc wave;
    wave.format = 1;
    wave.loop = true;
    wave.timer = 512; // 32,728 Hz
    wave.data = test::Pcm16Data(samples);
    return test::BuildWaveArchiveFile({ { wave } });
}

std::vector<u8> Bank()
{
    test::SoundBankDesc bank;
    test::SoundInstrumentDesc instrument;
    instrument.note.baseKey = 60;
    bank.instruments = { instrument };
    bank.waveArchives[0] = 0;
    return test::BuildBankFile(bank);
}

// Sixteen notes at once, from a fifth below the base key to an octave and
// a half above, held with a slow vibrato.
std::vector<u8> Chord()
{
    test::SequenceCode code;
    code.NoteWait(false).Program(0).Set(0xCA, 40);
    for (u8 n = 0; n < 16; n++) {
        code.Note(static_cast<u8>(53 + 2 * n), 100, 100000);
    }
    code.Rest(100000).End();
    return code.Bytes();
}

void MixSixteenChannels(benchmark::State &state, bool capturing)
{
    std::vector<u8> waves = Waves();
    std::vector<u8> bank = Bank();
    std::vector<u8> chord = Chord();
    SndBankData data {};
    data.bank = { bank.data(), static_cast<u32>(bank.size()) };
    data.waveArchives[0] = { waves.data(), static_cast<u32>(waves.size()) };
    SndSequenceData sequence { chord.data(), static_cast<u32>(chord.size()) };
    SndDrv_ResetChannels();
    SndDrv_ResetPlayers();
    SndDrv_PreparePlayer(0, &sequence, 0, &data);
    SndDrv_StartPlayer(0);
    // The units take channel 1's and 3's timers, whatever notes they play.
    std::vector<u8> captured(4096);
    if (capturing) {
        SndDrv_SetupCapture(0, 0, captured.data(), 512, 0);
        SndDrv_SetupCapture(1, 0, captured.data() + 2048, 512, 0);
        SndDrv_StartTimers(0, 0x3);
    }
    std::vector<s16> out(2 * kRate);
    SndDrv_Mix(out.data(), 4410, kRate, 127);
    u32 active = 0;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        SndChannelInfo info;
        SndDrv_GetChannelInfo(c, &info);
        active += info.active;
    }
    if (active != SND_CHANNEL_COUNT) {
        state.SkipWithError("not every channel plays");
        return;
    }
    for (auto _ : state) {
        SndDrv_Mix(out.data(), kRate, kRate, 127);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["of_target"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * 0.010, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SndDrv_ResetPlayers();
    SndDrv_ResetChannels();
}

BENCHMARK_CAPTURE(MixSixteenChannels, direct, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixSixteenChannels, capturing, true)->Unit(benchmark::kMillisecond);

} // namespace
