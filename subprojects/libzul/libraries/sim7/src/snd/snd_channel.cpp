/*
 * Plays the notes of sequences and directly driven waves on a fixed set of channels.
 * SndChan_NoteOn claims a channel and stores the note's settings; SndChan_Update then steps
 * envelope, LFO and sweep once a frame and turns them into volume, pan, timer and gains;
 * SndChan_Mix runs the channels through the frame and hands the resampler their output as timed
 * steps. Each channel remembers the output it last reached, so code that clears a playing channel
 * has to carry that value over. Locked channels are left out of note allocation and serve the
 * direct commands.
 */
#include "sim7/src/snd/snd_driver_internal.h"

#include <array>
#include <cmath>

namespace {

// This is -723 in the envelope's scale of tenths of a decibel with 7 fractional bits (-723 * 128),
// just below the -722 of level 1.
constexpr s32 kSilent = -92544;
constexpr u8 kSquareFirst = 8;
constexpr u8 kNoiseFirst = 14;
// Squares and noise have no wave: key 69 is 440 Hz, eight steps a period.
constexpr u8 kPsgBaseKey = 69;
constexpr u16 kPsgBaseTimer = 4761;
constexpr s32 kPsgHigh = 0x7FFF;
constexpr u16 kNoiseSeed = 0x7FFF;
constexpr u16 kNoiseTaps = 0x6000;
// Indexed by bits 8 and 9 of a channel's volume, these divide the sample by 1, 2, 4 or 16.
constexpr u8 kDividerShifts[4] = { 0, 1, 2, 4 };
constexpr u8 kAttackFactors[19] = { 0, 1, 5, 14, 26, 38, 51, 63, 73, 84, 92, 100, 109, 116, 123, 127, 132, 137, 143 };
constexpr u32 kPanSteps = 128;
// The gains carry the product of volume, pan and both master volumes in
// 31 fractional bits.
constexpr u32 kGainBits = 31;
constexpr u64 kGainScale = 128ull * kPanSteps * 127 * 127;

// Tenths of a decibel of a level 0-127: 400 log10(i / 127), with 1 and 0
// held as the driver has them.
const std::array<s16, 128> sLevels = [] {
    std::array<s16, 128> table {};
    for (u32 i = 2; i < table.size(); i++) {
        table[i] = static_cast<s16>(std::lround(400.0 * std::log10(i / 127.0)));
    }
    table[1] = -722;
    table[0] = -32768;
    return table;
}();

s32 Level(u32 value)
{
    return sLevels[value & 127];
}

s32 Clamp(s32 value, s32 low, s32 high)
{
    return value < low ? low : value > high ? high : value;
}

// The result is the share of 255 that the envelope keeps each frame, so smaller is faster: attack
// 127 gives 0 and is done in one step, 109 gives 143 from the table's end, and 108 gives 147.
u8 AttackFactor(u8 attack)
{
    return attack >= 109 ? kAttackFactors[127 - (attack > 127 ? 127 : attack)] : static_cast<u8>(255 - attack);
}

// The result is what decay or release takes off the envelope each frame: rate 49 gives 99, 50
// gives 101 and 125 gives 7680. Rates 126 and 127 have to be caught first, as the last division
// would fail at 126.
u16 FallRate(u8 rate)
{
    if (rate >= 127) {
        return 65535;
    }
    if (rate == 126) {
        return 15360;
    }
    if (rate < 50) {
        return static_cast<u16>(rate * 2 + 1);
    }
    return static_cast<u16>(7680 / (126 - rate));
}

bool Releasing(const SndChannel &channel)
{
    return channel.phase == SND_ENVELOPE_RELEASE;
}

void Release(SndChannel &channel)
{
    // The envelope goes on falling from where it stands, so a note released during its attack does
    // not jump in level.
    channel.phase = SND_ENVELOPE_RELEASE;
    channel.length = -1;
}

// Finds the channel that is cheapest to take: a free one counts as 0, a releasing one as 1, a
// sounding one as its own priority. Ties go to the lowest index. A new note may displace one of
// equal priority, but gets null if the best candidate outranks it or the whole range is locked.
SndChannel *PickChannel(SndDriverState &state, SndChannelKind kind, u8 priority)
{
    // Waves may use the whole range, while squares and noise are confined to their own parts of
    // it.
    u32 first = kind == SND_CHANNEL_WAVE ? 0 : kind == SND_CHANNEL_SQUARE ? kSquareFirst : kNoiseFirst;
    u32 end = kind == SND_CHANNEL_SQUARE ? kNoiseFirst : SND_CHANNEL_COUNT;
    SndChannel *best = nullptr;
    u32 bestPriority = 0;
    for (u32 c = first; c < end; c++) {
        if ((state.lockedChannels >> c) & 1) {
            continue;
        }
        SndChannel &channel = state.channels[c];
        u32 p = !channel.active ? 0 : Releasing(channel) ? 1 : channel.priority;
        if (best == nullptr || p < bestPriority) {
            best = &channel;
            bestPriority = p;
        }
    }
    return best != nullptr && bestPriority <= priority ? best : nullptr;
}

SndChannel *TiedChannel(SndDriverState &state, u8 track)
{
    for (SndChannel &channel : state.channels) {
        // Release also sets the length to -1, so a negative length alone would not tell a held
        // note from one dying away.
        if (channel.active && channel.track == track && !Releasing(channel) && channel.length < 0) {
            return &channel;
        }
    }
    return nullptr;
}

void TakeTrack(SndChannel &channel, const SndPlayer &player, const SndTrack &track)
{
    // Levels are in tenths of a decibel, so multiplying volumes becomes adding here.
    channel.trackLevel = Level(player.volume) + player.decibels + Level(track.volume) + Level(track.expression)
        + track.externalVolume;
    // Pitch counts 64 to a key: a bend of 64 with range 2 gives 64, one key up.
    channel.trackPitch = ((track.bend * track.bendRange) >> 1) + track.externalPitch;
    channel.trackPan = track.pan - 64 + track.externalPan;
    channel.lfo.type = track.lfoType;
    channel.lfo.depth = track.lfoDepth;
    channel.lfo.speed = track.lfoSpeed;
    channel.lfo.range = track.lfoRange;
    channel.lfo.delay = track.lfoDelay;
}

// Sweeps from E3's pitch, and with portamento from the previous key, to the
// key: over the note's ticks, or over frames growing with the square of the
// portamento time.
void StartSweep(SndChannel &channel, SndTrack &track, u32 key, s32 length)
{
    // Going from key 60 to 64 with portamento adds -256, so the note starts four keys low and
    // climbs. With a portamento time of 16 that takes 256 * 256 >> 11 = 32 frames.
    s32 pitch = track.sweepPitch;
    if (track.portamento) {
        pitch += 64 * (static_cast<s32>(track.portamentoKey) - static_cast<s32>(key));
    }
    // This is stored only after the old key has been used, so that the next note slides from this
    // one.
    track.portamentoKey = static_cast<u8>(key);
    channel.sweepPitch = pitch;
    channel.sweepCounter = 0;
    if (track.portamentoTime == 0) {
        channel.sweepByTicks = true;
        // A held note has no length to sweep over, so its sweep is over at once.
        channel.sweepLength = length > 0 ? length : 0;
    } else {
        channel.sweepByTicks = false;
        s64 time = track.portamentoTime;
        s64 frames = (static_cast<s64>(pitch < 0 ? -pitch : pitch) * time * time) >> 11;
        channel.sweepLength = static_cast<s32>(frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames);
    }
}

// The remaining offset shrinks in a straight line to 0: with -256 over 32 steps, step 8 gives -256
// * 24 / 32 = -192. The counter is never negative, so the first test also keeps a length of 0 out
// of the division.
s32 SweepNow(const SndChannel &channel)
{
    if (channel.sweepPitch == 0 || channel.sweepCounter >= channel.sweepLength) {
        return 0;
    }
    return static_cast<s32>(static_cast<s64>(channel.sweepPitch) * (channel.sweepLength - channel.sweepCounter)
        / channel.sweepLength);
}

// A track value of 0xFF means that the track does not override the region's.
u8 Envelope(u8 track, u8 region)
{
    return track != 0xFF ? track : region;
}

// Runs in the first update after the note was taken; clearing the starting flag is what lets the
// mixer play the channel.
void Begin(SndChannel &channel)
{
    channel.starting = false;
    channel.step = 0;
    channel.noise = kNoiseSeed;
    channel.until = 0;
    if (channel.kind == SND_CHANNEL_WAVE) {
        SndWave_Start(channel.wave, &channel.cursor);
    }
}

void StepEnvelope(SndChannel &channel)
{
    switch (channel.phase) {
    case SND_ENVELOPE_ATTACK:
        // The envelope is negative and the division rounds toward 0, so with a factor below 255 it
        // does reach 0 and the attack ends.
        channel.envelope = channel.envelope * channel.attack / 255;
        if (channel.envelope == 0) {
            channel.phase = SND_ENVELOPE_DECAY;
        }
        break;
    case SND_ENVELOPE_DECAY:
        channel.envelope -= channel.decay;
        // Clamping to the sustain level keeps a large decay step from overshooting it. A sustain
        // of 0 lies far below kSilent, so such a note is ended by UpdateChannel while still
        // decaying.
        if (channel.envelope <= channel.sustain) {
            channel.envelope = channel.sustain;
            channel.phase = SND_ENVELOPE_SUSTAIN;
        }
        break;
    case SND_ENVELOPE_SUSTAIN:
        break;
    case SND_ENVELOPE_RELEASE:
        channel.envelope -= channel.release;
        break;
    }
}

// Returns the swing at the current phase and then moves the phase on. Neither a depth of 0 nor a
// delay still running moves it, so the swing begins at phase 0.
s32 StepLfo(SndLfo &lfo)
{
    if (lfo.depth == 0) {
        return 0;
    }
    if (lfo.delayCounter < lfo.delay) {
        lfo.delayCounter++;
        return 0;
    }
    s32 v = SndDrv_Sine(lfo.counter >> 8) * lfo.range * lfo.depth;
    // The mask keeps the sine index within 0-127. At speed 16 the counter gains 1024 a frame, and
    // a full cycle takes 32 frames.
    lfo.counter = static_cast<u16>((lfo.counter + (lfo.speed << 6)) & 0x7FFF);
    return v;
}

void SetGains(SndChannel &channel, const SndDriverState &state)
{
    u64 volume = channel.volume & 0xFF;
    // Pan 127 is widened to 128 so that hard right leaves nothing on the left, just as pan 0
    // leaves nothing on the right.
    u64 right = channel.pan == 127 ? kPanSteps : channel.pan;
    u64 master = static_cast<u64>(state.masterVolume) * state.hostVolume;
    channel.gain[0] = static_cast<s64>(((volume * (kPanSteps - right) * master) << kGainBits) / kGainScale);
    channel.gain[1] = static_cast<s64>(((volume * right * master) << kGainBits) / kGainScale);
    // These gains leave out the master volumes, since the capture units record the mix before
    // those apply. With both masters at 127 the two pairs come out equal, which MixedLevel relies
    // on.
    channel.mixGain[0] = static_cast<s64>(((volume * (kPanSteps - right)) << kGainBits) / (128 * kPanSteps));
    channel.mixGain[1] = static_cast<s64>(((volume * right) << kGainBits) / (128 * kPanSteps));
}

void UpdateChannel(SndChannel &channel, const SndDriverState &state)
{
    if (channel.direct) {
        // Its volume, pan and timer are the commands'; only the master
        // volumes may have moved.
        SetGains(channel, state);
        return;
    }
    if (channel.starting) {
        Begin(channel);
    }
    StepEnvelope(channel);
    // Envelopes have to be stepped before this test, because a new note starts at exactly kSilent
    // and would otherwise end before its attack.
    if (channel.envelope <= kSilent) {
        channel.active = false;
        return;
    }
    s32 lfo = StepLfo(channel.lfo);
    // Sweeps measured in ticks are moved on by SndChan_CountDown instead.
    if (!channel.sweepByTicks && channel.sweepCounter < channel.sweepLength) {
        channel.sweepCounter++;
    }
    // The shift drops the envelope's 7 fractional bits, bringing it to the tenths of a decibel of
    // the other terms.
    s32 level = (channel.envelope >> 7) + Level(channel.velocity) + channel.trackLevel;
    s32 pan = channel.regionPan + channel.trackPan;
    s32 pitch = 64 * (static_cast<s32>(channel.key) - channel.baseKey) + channel.trackPitch + SweepNow(channel);
    // The LFO's type chooses what it moves: pitch, level or pan.
    if (channel.lfo.type == 0) {
        pitch += (lfo * 60) >> 14;
    } else if (channel.lfo.type == 1) {
        level += lfo >> 8;
    } else if (channel.lfo.type == 2) {
        pan += lfo >> 8;
    }
    channel.volume = SndDrv_DecibelToVolume(level);
    // A forced pan outside 0-127, such as the -1 set at reset, leaves the note its own pan.
    channel.pan = static_cast<u8>(state.forcedPan >= 0 && state.forcedPan <= 127 ? state.forcedPan : Clamp(pan, 0, 127));
    channel.timer = static_cast<u16>(SndDrv_CalcTimer(channel.baseTimer, pitch));
    SetGains(channel, state);
}

s32 NextSample(SndChannel &channel)
{
    switch (channel.kind) {
    case SND_CHANNEL_WAVE:
        return SndWave_Next(channel.wave, &channel.cursor);
    case SND_CHANNEL_SQUARE: {
        // The high part lasts duty + 1 of the eight steps, so duty 3 gives four high and four low.
        s32 sample = channel.step <= channel.duty ? kPsgHigh : -kPsgHigh;
        channel.step = (channel.step + 1) & 7;
        return sample;
    }
    case SND_CHANNEL_NOISE: {
        // The register is shifted right, and a 1 falling out feeds the taps back in: 0x7FFF gives
        // a low sample and becomes 0x5FFF. It has to start from a value other than 0, which would
        // stay 0 for good.
        bool out = channel.noise & 1;
        channel.noise >>= 1;
        if (out) {
            channel.noise ^= kNoiseTaps;
            return -kPsgHigh;
        }
        return kPsgHigh;
    }
    }
    return 0;
}

s32 Divided(const SndChannel &channel)
{
    return channel.sample >> kDividerShifts[(channel.volume >> 8) & 3];
}

s32 Output(const SndChannel &channel, u32 side)
{
    return static_cast<s32>((Divided(channel) * channel.gain[side]) >> kGainBits);
}

// All bits on each side the channel is heard on, none on the others.
struct HeardMask {
    s32 side[2];
};

HeardMask Heard(const SndDriverState &state, u32 c)
{
    // Negating the single bit gives 0 or -1, and -1 has all bits set, so an AND keeps a step whole
    // or drops it.
    return { { -static_cast<s32>((state.heard[0] >> c) & 1), -static_cast<s32>((state.heard[1] >> c) & 1) } };
}

// Moves the channel's output to what it plays now, as a step at the time
// on the sides it is heard on.
void Emit(SndChannel &channel, Resampler *resampler, u32 time, HeardMask heard)
{
    s32 left = Output(channel, 0);
    s32 right = Output(channel, 1);
    // Only differences are sent: a change from 100 to 40 goes out as -60. The resampler's level is
    // therefore right only if no change is skipped or sent twice.
    if (left != channel.out[0] || right != channel.out[1]) {
        if (resampler != nullptr) {
            Resampler_AddStep(
                resampler, time, (left - channel.out[0]) & heard.side[0], (right - channel.out[1]) & heard.side[1]);
        }
        // The new level is recorded even where the side is not heard or there is no resampler, so
        // that ApplyRouting can bring in the true level later.
        channel.out[0] = left;
        channel.out[1] = right;
    }
}

void Silence(SndChannel &channel, Resampler *resampler, u32 time, HeardMask heard)
{
    channel.sample = 0;
    Emit(channel, resampler, time, heard);
}

void MixChannel(SndChannel &channel, Resampler *resampler, HeardMask heard)
{
    // A note taken this frame sounds from the next; a channel it took over
    // falls silent until then.
    if (!channel.active || channel.starting) {
        Silence(channel, resampler, 0, heard);
        return;
    }
    // The held sample is sent again first, because an update may have changed the gains before the
    // next sample is due.
    Emit(channel, resampler, 0, heard);
    // The floor of 16 keeps the loop moving: a timer of 0 would never reach the frame's end.
    u32 timer = channel.timer < 16 ? 16 : channel.timer;
    u32 time = channel.until;
    while (time < SND_FRAME_CHANNEL_CYCLES) {
        if (channel.kind == SND_CHANNEL_WAVE && channel.cursor.ended) {
            channel.active = false;
            Silence(channel, resampler, time, heard);
            return;
        }
        channel.sample = NextSample(channel);
        Emit(channel, resampler, time, heard);
        time += timer;
    }
    // The next sample keeps its place across the frame border: one due 30 cycles into the next
    // frame leaves 30 here.
    channel.until = time - SND_FRAME_CHANNEL_CYCLES;
}

// A routing change moves what the resampler holds of each channel's output
// to the sides it is heard on now.
void ApplyRouting(SndDriverState &state, Resampler *resampler)
{
    // Has to run before the frame's first steps, which are masked with the new routing. Comparing
    // with the routing last emitted picks out the channels that switched on a side.
    u16 changed[2] = { static_cast<u16>(state.heard[0] ^ state.emittedHeard[0]),
        static_cast<u16>(state.heard[1] ^ state.emittedHeard[1]) };
    if ((changed[0] | changed[1]) == 0) {
        return;
    }
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        s32 step[2] = {};
        for (u32 side = 0; side < 2; side++) {
            if ((changed[side] >> c) & 1) {
                const s32 out = state.channels[c].out[side];
                // A channel at level 500 adds 500 to a side it now reaches and takes 500 from a
                // side it has left.
                step[side] = ((state.heard[side] >> c) & 1) != 0 ? out : -out;
            }
        }
        if (resampler != nullptr && (step[0] != 0 || step[1] != 0)) {
            Resampler_AddStep(resampler, 0, step[0], step[1]);
        }
    }
    state.emittedHeard[0] = state.heard[0];
    state.emittedHeard[1] = state.heard[1];
}

// The channel's share of the mixer's side now.
s32 MixedLevel(const SndChannel &channel, u32 side)
{
    // At full master volumes the output is that share already.
    if (channel.mixGain[side] == channel.gain[side]) {
        return channel.out[side];
    }
    return static_cast<s32>((Divided(channel) * channel.mixGain[side]) >> kGainBits);
}

s32 MixerSide(const SndDriverState &state, u32 side)
{
    s32 sum = 0;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        if ((state.mixed >> c) & 1) {
            sum += MixedLevel(state.channels[c], side);
        }
    }
    return sum;
}

// Marks a channel or unit with nothing more due. As the largest u32 it fails each "is it due"
// comparison without a test of its own.
constexpr u32 kNever = 0xFFFFFFFF;

// The frame with the units running: at each unit's sample time the
// channels have played every sample up to and including that time (the
// channels playing the buffers back read before their units write there),
// so each unit writes the mix of its moment. The order of the channels
// among themselves changes nothing.
void MixInOrder(SndDriverState &state, Resampler *resampler)
{
    u32 next[SND_CHANNEL_COUNT];
    u32 timers[SND_CHANNEL_COUNT] = {};
    HeardMask heard[SND_CHANNEL_COUNT];
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        SndChannel &channel = state.channels[c];
        heard[c] = Heard(state, c);
        next[c] = kNever;
        if (!channel.active || channel.starting) {
            Silence(channel, resampler, 0, heard[c]);
        } else {
            Emit(channel, resampler, 0, heard[c]);
            timers[c] = channel.timer < 16 ? 16 : channel.timer;
            next[c] = channel.until;
        }
    }
    u32 unitNext[SND_CAPTURE_COUNT];
    for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
        unitNext[u] = state.captures[u].running ? state.captures[u].until : kNever;
    }
    for (;;) {
        u32 time = unitNext[0] < unitNext[1] ? unitNext[0] : unitNext[1];
        // Capping at the last cycle lets the final pass, with no unit due, play the channels out
        // to the frame's end.
        u32 until = time < SND_FRAME_CHANNEL_CYCLES ? time : SND_FRAME_CHANNEL_CYCLES - 1;
        for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
            SndChannel &channel = state.channels[c];
            // A channel with a short timer may play several samples before the unit's next write.
            while (next[c] <= until) {
                if (channel.kind == SND_CHANNEL_WAVE && channel.cursor.ended) {
                    channel.active = false;
                    Silence(channel, resampler, next[c], heard[c]);
                    next[c] = kNever;
                } else {
                    channel.sample = NextSample(channel);
                    Emit(channel, resampler, next[c], heard[c]);
                    next[c] += timers[c];
                }
            }
        }
        if (time >= SND_FRAME_CHANNEL_CYCLES) {
            break;
        }
        for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
            // Both units may fall due at the same time, and then both write in this pass.
            if (unitNext[u] != time) {
                continue;
            }
            SndCaptureUnit &unit = state.captures[u];
            // Unit 0 takes the left side of the mix and unit 1 the right.
            SndCaptureUnit_Write(unit, MixerSide(state, u));
            u32 timer = state.channels[SndCaptureUnit_Channel(u)].timer;
            // A unit runs at the rate of its partner channel's timer, whether or not that channel
            // is playing. A unit that has just filled its buffer once is finished.
            unitNext[u] = unit.running ? time + (timer < 16 ? 16 : timer) : kNever;
        }
    }
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        // Subtracting from kNever would leave a bogus time, so ended channels and stopped units
        // are passed over.
        if (next[c] != kNever) {
            state.channels[c].until = next[c] - SND_FRAME_CHANNEL_CYCLES;
        }
    }
    for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
        if (unitNext[u] != kNever) {
            state.captures[u].until = unitNext[u] - SND_FRAME_CHANNEL_CYCLES;
        }
    }
}

} // namespace

void SndChan_SetGains(SndChannel &channel, const SndDriverState &state)
{
    SetGains(channel, state);
}

void SndChan_Lock(SndDriverState &state, u32 mask, bool lock)
{
    mask &= 0xFFFF;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        if (((mask >> c) & 1) == 0) {
            continue;
        }
        SndChannel &channel = state.channels[c];
        // A note of a sequence gives way at once; a wave channel stops when
        // its lock is given back.
        if (lock ? !channel.direct : channel.direct) {
            SndChan_StopDirect(state, c);
        }
    }
    state.lockedChannels = static_cast<u16>(lock ? state.lockedChannels | mask : state.lockedChannels & ~mask);
}

// Needs the channel locked and a wave made ready for it, and otherwise does nothing. Volume, pan
// and timer are left as they stand, since UpdateChannel does not compute them for a direct
// channel.
void SndChan_StartDirect(SndDriverState &state, u32 c)
{
    if (c >= SND_CHANNEL_COUNT || ((state.lockedChannels >> c) & 1) == 0 || !state.directReady[c]) {
        return;
    }
    SndChannel &channel = state.channels[c];
    channel.active = true;
    channel.starting = false;
    channel.direct = true;
    channel.kind = SND_CHANNEL_WAVE;
    // No player or track owns the channel, so ticks, releases and refreshes meant for sequences
    // pass it by.
    channel.player = 0xFF;
    channel.track = SND_NO_TRACK;
    channel.phase = SND_ENVELOPE_SUSTAIN;
    channel.envelope = 0;
    channel.length = -1;
    channel.wave = state.directWaves[c];
    channel.until = 0;
    SndWave_Start(channel.wave, &channel.cursor);
    SetGains(channel, state);
}

// Also used by SndChan_Lock to clear a sequence's note. Volume, pan and timer outlive the stop, so
// a later direct start can use them again.
void SndChan_StopDirect(SndDriverState &state, u32 c)
{
    if (c >= SND_CHANNEL_COUNT) {
        return;
    }
    SndChannel &channel = state.channels[c];
    s32 out[2] = { channel.out[0], channel.out[1] };
    u16 volume = channel.volume;
    u8 pan = channel.pan;
    u16 timer = channel.timer;
    channel = {};
    // The output it had still has to come back down through the mixer.
    channel.out[0] = out[0];
    channel.out[1] = out[1];
    channel.track = SND_NO_TRACK;
    channel.player = 0xFF;
    channel.volume = volume;
    channel.pan = pan;
    channel.timer = timer;
}

void SndChan_Reset(SndDriverState &state)
{
    for (SndChannel &channel : state.channels) {
        channel = {};
        channel.track = SND_NO_TRACK;
    }
    state.lockedChannels = 0;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        state.directWaves[c] = {};
        state.directReady[c] = false;
    }
    state.masterVolume = 127;
    state.forcedPan = -1;
    SndCaptureUnit_Reset(state);
}

// Starts a note, or retunes the track's held one. Bank, instrument and wave are looked up before a
// channel is picked, so a note that cannot be played cuts off no other. The track has to be an
// element of state.tracks, as its index is taken from its address.
void SndChan_NoteOn(SndDriverState &state, SndTrack &track, u32 key, u32 velocity, s32 length)
{
    SndPlayer &player = state.players[track.player];
    u8 self = static_cast<u8>(&track - state.tracks);
    key = static_cast<u32>(Clamp(static_cast<s32>(key) + track.transpose, 0, 127));
    velocity &= 127;
    if (track.tie) {
        if (SndChannel *tied = TiedChannel(state, self)) {
            // Only key, velocity and sweep change here; envelope and wave position run on, which
            // joins the notes without a new attack.
            tied->key = static_cast<u8>(key);
            tied->velocity = static_cast<u8>(velocity);
            StartSweep(*tied, track, key, length);
            return;
        }
    }
    SndNoteDef note;
    if (player.bank == nullptr || !SndBank_FindNote(player.bank->bank, track.program, key, &note)) {
        return;
    }
    SndChannelKind kind = note.type == SND_NOTE_WAVE ? SND_CHANNEL_WAVE
        : note.type == SND_NOTE_SQUARE              ? SND_CHANNEL_SQUARE
                                                    : SND_CHANNEL_NOISE;
    SndWave wave {};
    if (kind == SND_CHANNEL_WAVE) {
        if (note.archive >= SND_WAVE_ARCHIVE_SLOTS || !SndWave_Find(player.bank->waveArchives[note.archive], note.wave, &wave)) {
            return;
        }
    }
    u8 priority = static_cast<u8>(Clamp(player.priority + track.priority, 0, 255));
    SndChannel *picked = PickChannel(state, kind, priority);
    if (picked == nullptr) {
        return;
    }
    SndChannel &channel = *picked;
    s32 out[2] = { channel.out[0], channel.out[1] };
    channel = {};
    // The output it had still has to come back down through the mixer.
    channel.out[0] = out[0];
    channel.out[1] = out[1];
    channel.active = true;
    channel.starting = true;
    channel.kind = kind;
    channel.player = track.player;
    channel.track = self;
    channel.priority = priority;
    // A tied note has no end of its own and sounds until SndChan_ReleaseTied or another release.
    channel.length = track.tie ? -1 : length;
    channel.key = static_cast<u8>(key);
    channel.velocity = static_cast<u8>(velocity);
    channel.wave = wave;
    if (kind == SND_CHANNEL_WAVE) {
        channel.baseKey = note.baseKey;
        channel.baseTimer = wave.timer;
    } else {
        channel.baseKey = kPsgBaseKey;
        channel.baseTimer = kPsgBaseTimer;
        channel.duty = static_cast<u8>(note.wave & 7);
    }
    channel.phase = SND_ENVELOPE_ATTACK;
    channel.envelope = kSilent;
    channel.attack = AttackFactor(Envelope(track.attack, note.attack) & 127);
    channel.decay = FallRate(Envelope(track.decay, note.decay) & 127);
    // The shift matches the envelope's scale: sustain 64 is level -119, stored as -15232.
    channel.sustain = Level(Envelope(track.sustain, note.sustain)) << 7;
    channel.release = FallRate(Envelope(track.release, note.release) & 127);
    channel.regionPan = note.pan & 127;
    StartSweep(channel, track, key, length);
    TakeTrack(channel, player, track);
}

// Each call is one tick for the player's notes. A length of 3 is released on the third call, a
// length of 0 or 1 on the first, and a negative length is not counted. Sweeps by ticks move on
// even while the note is releasing.
void SndChan_CountDown(SndDriverState &state, u8 player)
{
    for (SndChannel &channel : state.channels) {
        if (!channel.active || channel.player != player) {
            continue;
        }
        if (channel.sweepByTicks && channel.sweepCounter < channel.sweepLength) {
            channel.sweepCounter++;
        }
        if (Releasing(channel) || channel.length < 0) {
            continue;
        }
        if (channel.length <= 1) {
            Release(channel);
        } else {
            channel.length--;
        }
    }
}

void SndChan_ReleasePlayer(SndDriverState &state, u8 player)
{
    for (SndChannel &channel : state.channels) {
        if (channel.active && channel.player == player) {
            Release(channel);
            // Detached, the fading note keeps the levels it last took and no longer follows the
            // track.
            channel.track = SND_NO_TRACK;
        }
    }
}

void SndChan_ReleaseTied(SndDriverState &state, u8 track)
{
    // This ends because a released channel no longer counts as tied.
    while (SndChannel *tied = TiedChannel(state, track)) {
        Release(*tied);
    }
}

// Passes on track and player changes made since the notes began. SndChan_Update has to run
// afterwards for them to reach volume, pan and timer.
void SndChan_Refresh(SndDriverState &state, u8 player)
{
    for (SndChannel &channel : state.channels) {
        if (channel.active && channel.player == player && channel.track != SND_NO_TRACK) {
            TakeTrack(channel, state.players[player], state.tracks[channel.track]);
        }
    }
}

// The notes play on with their last settings, and a later tie on this track will not find them.
void SndChan_DetachTrack(SndDriverState &state, u8 track)
{
    for (SndChannel &channel : state.channels) {
        if (channel.track == track) {
            channel.track = SND_NO_TRACK;
        }
    }
}

void SndChan_Update(SndDriverState &state)
{
    for (SndChannel &channel : state.channels) {
        if (channel.active) {
            UpdateChannel(channel, state);
        }
    }
}

void SndChan_Mix(SndDriverState &state, Resampler *resampler)
{
    ApplyRouting(state, resampler);
    // With no unit running, the channels do not depend on each other's timing, so each can play
    // its whole frame in turn.
    if (state.captures[0].running || state.captures[1].running) {
        MixInOrder(state, resampler);
        return;
    }
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        SndChannel &channel = state.channels[c];
        // A stopped channel is still visited while its output is not 0, so that it can be stepped
        // down to silence.
        if (channel.active || channel.out[0] != 0 || channel.out[1] != 0) {
            MixChannel(channel, resampler, Heard(state, c));
        }
    }
}
