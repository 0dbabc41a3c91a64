// The dance round's beat clock against the real sound driver: a music of
// each row's tempo plays on handle 7 over a synthetic sound archive, an
// audio thread pulls buffers of 512, 1,024 or 2,048 samples and mixes them with the driver,
// which advances the music; the game side steps its frames at the 60 fps
// cap or unlocked (a frame every 4 ms), reads the tick count and runs the
// clock as the V-blank does (a step every other V-blank at 60 game frames a
// second). The buffers come from SDL (the dummy driver unless another is
// asked for) or from a modelled output on the nominal pace (argument 4: 0
// SDL, 1 paced, 2 paced in pairs). Counters, taken at each clock step: the
// largest |clock - expected| after the intro (clock frames), its mean, the
// resyncs after the intro (and of them the set-backs, a clock ahead of the
// music) and in all; the V-blanks run, the clock's steps and the frames the
// turn's cooldowns counted; the samples the output took per second of the
// steady clock over the rate.
#include "game/contests/dance_round.h"
#include "game/sound/sound.h"
#include "sim7/src/snd/snd_driver.h"
#include "snd/snd_command.h"
#include "support/game_heaps.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 32768;
constexpr double kSeconds = 5.0;

// The output's pace: the samples taken before its latest buffer over the
// time from its first buffer to that one.
struct Pace {
    std::atomic<u64> samples;
    std::atomic<u64> before; // samples before the latest buffer
    std::atomic<s64> first;  // steady clock, nanoseconds (0: none yet)
    std::atomic<s64> latest;

    void Reset()
    {
        samples = before = 0;
        first = latest = 0;
    }

    void Take(u64 count)
    {
        const s64 now = std::chrono::steady_clock::now().time_since_epoch().count();
        s64 none = 0;
        first.compare_exchange_strong(none, now);
        before = samples.load();
        latest = now;
        samples += count;
    }

    double Ratio() const
    {
        const s64 span = latest.load() - first.load();
        return span > 0 ? static_cast<double>(before.load()) / kRate / (static_cast<double>(span) / 1e9) : 0;
    }
} sPace;

void Mix(void *, Uint8 *stream, int length)
{
    sPace.Take(static_cast<u64>(length) / 4);
    std::memset(stream, 0, static_cast<size_t>(length));
    SndDrv_Mix(reinterpret_cast<s16 *>(stream), static_cast<u32>(length) / 4, kRate, 127);
}

// An output that takes its buffers on a schedule of its own clock, as a
// device does: one every buffer's time, or two at once every two (a host
// that keeps two buffers queued). SDL's dummy driver instead waits whole
// milliseconds between buffers (15 ms for one of 15.625), so it takes them
// faster than they play; audio_pace shows the ratio.
class PacedOutput {
public:
    PacedOutput(u32 samples, bool pairs)
        : buffer_(static_cast<size_t>(samples) * 4)
        , pairs_(pairs)
        , period_(std::chrono::nanoseconds(static_cast<s64>(samples) * 1000000000 / kRate))
    {
    }
    ~PacedOutput() { Stop(); }
    PacedOutput(const PacedOutput &) = delete;
    PacedOutput &operator=(const PacedOutput &) = delete;

    void Start()
    {
        done_ = false;
        thread_ = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            const int each = pairs_ ? 2 : 1;
            for (s64 n = 0; !done_.load(); n += each) {
                std::this_thread::sleep_until(start + n * period_);
                for (int i = 0; i < each; ++i) {
                    Mix(nullptr, buffer_.data(), static_cast<int>(buffer_.size()));
                }
            }
        });
    }

    void Stop()
    {
        done_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::vector<Uint8> buffer_;
    bool pairs_;
    std::chrono::nanoseconds period_;
    std::atomic<bool> done_ { true };
    std::thread thread_;
};

enum Output : s64 { OUTPUT_SDL, OUTPUT_PACED, OUTPUT_PACED_PAIRS };

void BM_DanceClock(benchmark::State &state)
{
    const u32 row = static_cast<u32>(state.range(0));
    const u32 samples = static_cast<u32>(state.range(1));
    const bool capped = state.range(2) != 0;
    const s64 output = state.range(3);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::TempDir dir;
    test::ResetGameHeaps();
    const DanceMusicRow *music = DanceRound_GetMusicRow(row);
    test::SoundArchiveDesc desc = test::SparseSoundArchive(2);
    test::SoundSequenceDesc sequence;
    test::SequenceCode code;
    code.Tempo(music->tempo).Label("loop").Rest(48).Jump("loop");
    sequence.bytecode = code.Bytes();
    sequence.player = 7;
    desc.sequences[1] = sequence;
    auto layer = std::make_unique<test::SoundLayer>(desc);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError("no audio");
        return;
    }
    PacedOutput paced(samples, output == OUTPUT_PACED_PAIRS);
    SDL_AudioSpec wanted {};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(samples);
    wanted.callback = Mix;
    SDL_AudioSpec got {};
    const SDL_AudioDeviceID device = output == OUTPUT_SDL ? SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0) : 1;
    if (device == 0) {
        state.SkipWithError("no audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    static ContestManager manager;
    static ContestDanceRoundWork round;
    double worst = 0;
    double sum = 0;
    u64 counted = 0;
    u64 resyncsAfterIntro = 0;
    u64 resyncs = 0;
    u64 setBacksAfterIntro = 0;
    double pace = 0;
    u64 frames = 0;
    u64 clockFrames = 0;
    u64 cooldownFrames = 0;
    for (auto _ : state) {
        std::memset(&round, 0, sizeof round);
        round.manager = &manager;
        DanceRound_ComputeTempo(&round.state, music, row >= 2 && row <= 3 ? 1 : 0);
        const u32 intro = round.state.intro / 10000;
        sPace.Reset();
        Sound_StopAll();
        layer->Frame();
        if (output == OUTPUT_SDL) {
            SDL_PauseAudioDevice(device, 0);
        } else {
            paced.Start();
        }
        Sound_PlaySequence(1);
        Sound_Update();
        round.counting = 1;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(kSeconds);
        for (u64 f = 0;; ++f) {
            // Unlocked: a frame every 4 ms (250 fps), as a host without the cap might run it.
            std::this_thread::sleep_until(start + std::chrono::microseconds(capped ? f * 1000000 / 60 : f * 4000));
            if (std::chrono::steady_clock::now() > end) {
                break;
            }
            Sound_Update();
            const u32 ticks = Sound_GetHandleTickCount(DANCE_MUSIC_HANDLE);
            const s64 before = round.clock;
            const bool due = round.clockPhase == 0;
            DanceRound_RunClock(&round, ticks);
            cooldownFrames += DanceRound_TakeClockSteps(&round);
            frames++;
            if (!due) {
                continue;
            }
            clockFrames++;
            const bool resynced = round.clock != before + 1;
            resyncs += resynced ? 1 : 0;
            const s64 expected = DanceRound_ExpectedClock(ticks, round.state.ticksFactor);
            const double error = static_cast<double>(round.clock - expected);
            if (round.clock > intro) {
                resyncsAfterIntro += resynced ? 1 : 0;
                setBacksAfterIntro += round.clock <= before ? 1 : 0;
                worst = std::max(worst, std::abs(error));
                sum += std::abs(error);
                counted++;
            }
        }
        pace = sPace.Ratio();
        if (output == OUTPUT_SDL) {
            SDL_PauseAudioDevice(device, 1);
        } else {
            paced.Stop();
        }
    }
    if (output == OUTPUT_SDL) {
        SDL_CloseAudioDevice(device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    layer.reset();
    state.counters["max_abs_error"] = worst;
    state.counters["mean_abs_error"] = counted != 0 ? sum / static_cast<double>(counted) : 0;
    state.counters["resyncs_after_intro"] = static_cast<double>(resyncsAfterIntro);
    state.counters["resyncs"] = static_cast<double>(resyncs);
    state.counters["set_backs_after_intro"] = static_cast<double>(setBacksAfterIntro);
    state.counters["audio_pace"] = pace;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["clock_frames"] = static_cast<double>(clockFrames);
    state.counters["cooldown_frames"] = static_cast<double>(cooldownFrames);
    state.counters["buffer_samples"] = samples;
}

void Args(benchmark::internal::Benchmark *b)
{
    for (s64 row = 0; row < DANCE_MUSIC_ROWS; ++row) {
        for (s64 samples : { 512, 1024, 2048 }) {
            for (s64 capped : { 1, 0 }) {
                for (s64 output : { OUTPUT_SDL, OUTPUT_PACED, OUTPUT_PACED_PAIRS }) {
                    b->Args({ row, samples, capped, output });
                }
            }
        }
    }
}

BENCHMARK(BM_DanceClock)->Apply(Args)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
