/*
 * Interprets the bytecode of one track, a tick at a time. SndSeq_TickTrack counts down the track's
 * wait and then has Step decode commands until one sets a new wait or the track ends. Step reads
 * the prefixes and arguments through Reader, and Run carries the command out on the track, its
 * player, the shared variables or the channels. Decoding moves the track's own position, so by the
 * time a command runs, the position is already that of the next one.
 */
#include "sim7/src/snd/snd_driver_internal.h"

namespace {

enum ArgKind : u8 {
    ARG_U8,
    ARG_S16,
    ARG_VL,
    ARG_U24,
};

// Kinds are in bytecode order. The last one matters most: it is the argument that a random or
// variable prefix replaces.
struct ArgList {
    u8 count;
    ArgKind kinds[2];
};

enum Prefix : u8 {
    PREFIX_NONE,
    PREFIX_RANDOM,
    PREFIX_VARIABLE,
};

// Reads the bytecode of one track; a read past the end marks it faulted,
// and the command in progress then ends the track instead of running.
struct Reader {
    const SndSequenceData &data;
    SndTrack &track;
    bool fault = false;

    // Past the end it returns 0 and leaves the position alone, so callers can finish a multi-byte
    // read and test fault once afterwards.
    u8 U8()
    {
        if (track.position >= data.size) {
            fault = true;
            return 0;
        }
        return data.bytecode[track.position++];
    }
    u32 U16() { return U8() | (static_cast<u32>(U8()) << 8); }
    u32 U24() { return U16() | (static_cast<u32>(U8()) << 16); }
    // Big-endian groups of 7 bits; more than four groups is no length.
    u32 VariableLength()
    {
        // Bytes 0x81 0x48 give 1 x 128 + 72 = 200. Four groups make 28 bits at most, so the value
        // stays positive as an s32.
        u32 value = 0;
        for (int i = 0; i < 4; i++) {
            u8 byte = U8();
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        fault = true;
        return 0;
    }
    s32 Read(ArgKind kind)
    {
        switch (kind) {
        case ARG_U8:
            return U8();
        case ARG_S16:
            return static_cast<s16>(U16());
        case ARG_VL:
            return static_cast<s32>(VariableLength());
        case ARG_U24:
            return static_cast<s32>(U24());
        }
        return 0;
    }
};

// The arguments of a command; false for a byte that is no command.
bool ArgsOf(u8 op, ArgList *args)
{
    // For a note the opcode itself is the key; the arguments are velocity and length.
    if (op < 0x80) {
        *args = { 2, { ARG_U8, ARG_VL } };
    } else if (op == 0x80 || op == 0x81) {
        *args = { 1, { ARG_VL } };
    } else if (op == 0x93) {
        *args = { 2, { ARG_U8, ARG_U24 } };
    } else if (op == 0x94 || op == 0x95) {
        *args = { 1, { ARG_U24 } };
    } else if (op >= 0xB0 && op <= 0xBD) {
        *args = { 2, { ARG_U8, ARG_S16 } };
    } else if (op >= 0xC0 && op <= 0xD7) {
        *args = { 1, { ARG_U8 } };
    } else if (op == 0xE0 || op == 0xE1 || op == 0xE3 || op == 0xFE) {
        *args = { 1, { ARG_S16 } };
    } else if (op == 0xFC || op == 0xFD || op == 0xFF) {
        *args = { 0, {} };
    } else {
        // The prefix bytes 0xA0-0xA2 end up here too, so a repeated prefix, or 0xA2 after 0xA0 or
        // 0xA1, ends the track. The if prefix has to come first.
        return false;
    }
    return true;
}

// Both bounds included; the bounds may come in either order.
s32 RandomBetween(s32 low, s32 high)
{
    if (low > high) {
        s32 swap = low;
        low = high;
        high = swap;
    }
    // The span can be 65,536, and its product with a 16-bit random number needs more than 32 bits.
    // Bounds 0 and 9 with a random 0x8000 give 10 x 32,768 >> 16 = 5; the largest random number
    // gives 9.
    s64 span = static_cast<s64>(high) - low + 1;
    return low + static_cast<s32>((span * SndDrv_Random()) >> 16);
}

// Variables 0-15 are the player's, 16-31 the shared ones; others are none.
s16 *Variable(SndDriverState &state, SndPlayer &player, s32 index)
{
    if (index >= 0 && index < static_cast<s32>(SND_VARIABLE_COUNT)) {
        return &player.variables[index];
    }
    if (index >= static_cast<s32>(SND_VARIABLE_COUNT) && index < static_cast<s32>(2 * SND_VARIABLE_COUNT)) {
        return &state.globalVariables[index - SND_VARIABLE_COUNT];
    }
    return nullptr;
}

// Arithmetic commands break out of the switch to the store at the end, while comparisons set the
// flag and return with the variable unchanged. The sum is worked out in 32 bits and cut to 16 when
// stored: 30,000 + 10,000 becomes -25,536.
void RunVariableCommand(SndDriverState &state, SndPlayer &player, SndTrack &track, u8 op, s32 index, s32 v)
{
    s16 *variable = Variable(state, player, index);
    if (variable == nullptr) {
        return;
    }
    s32 x = *variable;
    switch (op) {
    case 0xB0:
        x = v;
        break;
    case 0xB1:
        x += v;
        break;
    case 0xB2:
        x -= v;
        break;
    case 0xB3:
        x *= v;
        break;
    case 0xB4:
        // A division by zero leaves the variable as it was.
        if (v != 0) {
            x /= v;
        }
        break;
    case 0xB5:
        // A positive count shifts left and a negative one right, keeping the sign: -20 with -2
        // gives -5. Counts of 16 and more are handled apart because a shift by 32 or more is
        // undefined.
        if (v >= 0) {
            x = v < 16 ? static_cast<s32>(static_cast<u32>(x) << v) : 0;
        } else {
            x = -v < 16 ? x >> -v : (x < 0 ? -1 : 0);
        }
        break;
    case 0xB6:
        // A negative v is allowed: the range is then v to 0.
        x = RandomBetween(0, v);
        break;
    case 0xB7:
        break;
    case 0xB8:
        track.flag = x == v;
        return;
    case 0xB9:
        track.flag = x >= v;
        return;
    case 0xBA:
        track.flag = x > v;
        return;
    case 0xBB:
        track.flag = x <= v;
        return;
    case 0xBC:
        track.flag = x < v;
        return;
    case 0xBD:
        track.flag = x != v;
        return;
    default:
        return;
    }
    *variable = static_cast<s16>(x);
}

void OpenTrack(SndDriverState &state, SndPlayer &player, u8 self, s32 number, u32 position)
{
    // A bad number or position only drops the command; the opening track goes on.
    if (number < 0 || number >= static_cast<s32>(SND_PLAYER_TRACK_COUNT) || position >= player.data.size) {
        return;
    }
    u8 index = player.tracks[number];
    if (index == SND_NO_TRACK) {
        // The player's number comes from its place in the array, so player must refer to an
        // element of state.players, never to a copy.
        index = SndDrv_AllocTrack(state, static_cast<u8>(&player - state.players), position);
        if (index == SND_NO_TRACK) {
            return;
        }
        player.tracks[number] = index;
    }
    SndTrack &track = state.tracks[index];
    // A running track, the opener itself included, is not opened again.
    if (index == self || track.started) {
        return;
    }
    track.position = position;
    track.started = true;
}

// Only marks the track: its place in the pool and its sounding notes are left alone. Clearing wait
// keeps a later tick from counting down a stale value.
void EndTrack(SndTrack &track)
{
    track.ended = true;
    track.wait = 0;
}

u8 Bound(s32 value, s32 high)
{
    return static_cast<u8>(value > high ? high : value);
}

// The commands that shape the track's notes; false for any other.
bool RunNoteCommand(SndDriverState &state, SndPlayer &player, SndTrack &track, u8 op, s32 a)
{
    // The pool index comes from the address, so track must be an element of state.tracks.
    u8 self = static_cast<u8>(&track - state.tracks);
    switch (op) {
    case 0xC0:
        track.pan = Bound(a, 127);
        break;
    case 0xC1:
        track.volume = Bound(a, 127);
        break;
    case 0xC2:
        player.volume = Bound(a, 127);
        break;
    case 0xC3:
        // Arguments arrive as unsigned bytes and the cast brings the sign back: 0xF4 is -12.
        track.transpose = static_cast<s8>(a);
        break;
    case 0xC4:
        track.bend = static_cast<s8>(a);
        break;
    case 0xC5:
        track.bendRange = static_cast<u8>(a);
        break;
    case 0xC6:
        track.priority = static_cast<u8>(a);
        break;
    case 0xC8:
        track.tie = a != 0;
        if (!track.tie) {
            SndChan_ReleaseTied(state, self);
        }
        break;
    case 0xC9:
        // The key is stored with the transposition applied, as 60 with -12 gives 48. Zero is
        // enforced here because Bound limits only the top.
        track.portamentoKey = Bound(a + track.transpose < 0 ? 0 : a + track.transpose, 127);
        track.portamento = true;
        break;
    case 0xCA:
        track.lfoDepth = static_cast<u8>(a);
        break;
    case 0xCB:
        track.lfoSpeed = static_cast<u8>(a);
        break;
    case 0xCC:
        track.lfoType = static_cast<u8>(a);
        break;
    case 0xCD:
        track.lfoRange = static_cast<u8>(a);
        break;
    case 0xCE:
        track.portamento = a != 0;
        break;
    case 0xCF:
        track.portamentoTime = static_cast<u8>(a);
        break;
    case 0xD0:
        track.attack = static_cast<u8>(a);
        break;
    case 0xD1:
        track.decay = static_cast<u8>(a);
        break;
    case 0xD2:
        track.sustain = static_cast<u8>(a);
        break;
    case 0xD3:
        track.release = static_cast<u8>(a);
        break;
    case 0xD5:
        track.expression = Bound(a, 127);
        break;
    case 0xE0:
        track.lfoDelay = static_cast<u16>(a);
        break;
    case 0xE3:
        track.sweepPitch = static_cast<s16>(a);
        break;
    default:
        // Tells Run to try the other command groups; 0xC7 and 0xD4 lie among these opcodes but are
        // handled there.
        return false;
    }
    return true;
}

// The count is of passes, the first included. With 3, the first two ends jump back (leaving 2,
// then 1) and the third pops the entry and falls through. An end whose top entry is a call does
// nothing, so a called routine cannot close its caller's loop.
void LoopEnd(SndTrack &track)
{
    if (track.depth == 0 || !track.stack[track.depth - 1].isLoop) {
        return;
    }
    SndStackEntry &entry = track.stack[track.depth - 1];
    if (entry.loopCount == 0) {
        track.position = entry.position;
        return;
    }
    entry.loopCount--;
    if (entry.loopCount > 0) {
        track.position = entry.position;
    } else {
        track.depth--;
    }
}

void Return(SndTrack &track)
{
    // A return inside an unfinished loop is ignored, and the track runs on past it.
    if (track.depth == 0 || track.stack[track.depth - 1].isLoop) {
        return;
    }
    track.depth--;
    track.position = track.stack[track.depth].position;
}

void Push(SndTrack &track, SndStackEntry entry)
{
    // A full stack refuses the call or loop; the track goes on after it.
    if (track.depth < SND_TRACK_STACK_DEPTH) {
        track.stack[track.depth++] = entry;
    }
}

void Jump(SndTrack &track, const SndSequenceData &data, s32 position)
{
    // A prefix can make the target negative; as unsigned it is huge, so the same test ends the
    // track.
    if (static_cast<u32>(position) >= data.size) {
        EndTrack(track);
        return;
    }
    track.position = static_cast<u32>(position);
}

void Run(SndDriverState &state, SndPlayer &player, SndTrack &track, u8 op, const s32 *a)
{
    u8 self = static_cast<u8>(&track - state.tracks);
    if (op < 0x80) {
        SndChan_NoteOn(state, track, op, static_cast<u32>(a[0]), a[1]);
        // Without note wait the next command runs in the same tick, which is how one track starts
        // several notes together.
        if (track.noteWait) {
            track.wait = a[1];
        }
        return;
    }
    if (RunNoteCommand(state, player, track, op, a[0])) {
        return;
    }
    if (op >= 0xB0 && op <= 0xBD) {
        RunVariableCommand(state, player, track, op, a[0], a[1]);
        return;
    }
    switch (op) {
    case 0x80:
        track.wait = a[0];
        break;
    case 0x81:
        track.program = static_cast<u8>(a[0]);
        break;
    case 0x93:
        OpenTrack(state, player, self, a[0], static_cast<u32>(a[1]));
        break;
    case 0x94:
        Jump(track, player.data, a[0]);
        break;
    case 0x95:
        // A target outside the data ends the track even when the stack is full. With a valid
        // target and a full stack the position must stay put too, or the routine would run with no
        // way back.
        if (static_cast<u32>(a[0]) >= player.data.size) {
            EndTrack(track);
        } else if (track.depth < SND_TRACK_STACK_DEPTH) {
            Push(track, { track.position, 0, false });
            track.position = static_cast<u32>(a[0]);
        }
        break;
    case 0xC7:
        track.noteWait = a[0] != 0;
        break;
    case 0xD4:
        // The position already lies after the loop command, so each further pass starts at the
        // body and does not push again.
        Push(track, { track.position, static_cast<u8>(a[0]), true });
        break;
    case 0xE1:
        // The tempo belongs to the player, so one track changes it for all of them.
        player.tempo = static_cast<u16>(a[0]);
        break;
    case 0xFC:
        LoopEnd(track);
        break;
    case 0xFD:
        Return(track);
        break;
    case 0xFF:
        EndTrack(track);
        SndChan_ReleaseTied(state, self);
        break;
    default:
        // Commands that only shape sound, and the track mask past the start.
        break;
    }
}

// One command with its prefixes. False when the track must end: a byte that
// is no command, a prefix without a command to carry, or a cut argument.
bool Step(SndDriverState &state, SndPlayer &player, SndTrack &track)
{
    Reader reader { player.data, track };
    u8 op = reader.U8();
    bool run = true;
    if (op == 0xA2) {
        // A false flag only holds back the Run call below. The arguments are still read, so that
        // the position lands on the next command and not inside this one.
        run = track.flag;
        op = reader.U8();
    }
    Prefix prefix = PREFIX_NONE;
    if (op == 0xA0 || op == 0xA1) {
        prefix = op == 0xA0 ? PREFIX_RANDOM : PREFIX_VARIABLE;
        op = reader.U8();
    }
    ArgList args;
    if (reader.fault || !ArgsOf(op, &args) || (prefix != PREFIX_NONE && args.count == 0)) {
        return false;
    }
    s32 a[2] = {};
    // With a prefix the last argument is not in its usual form: the random prefix has two 16-bit
    // bounds there, the variable prefix one index byte. A note under 0xA0 thus reads its velocity
    // plainly and draws its length.
    u8 plain = prefix == PREFIX_NONE ? args.count : static_cast<u8>(args.count - 1);
    for (u8 i = 0; i < plain; i++) {
        a[i] = reader.Read(args.kinds[i]);
    }
    if (prefix == PREFIX_RANDOM) {
        s32 low = static_cast<s16>(reader.U16());
        s32 high = static_cast<s16>(reader.U16());
        if (!reader.fault) {
            a[plain] = RandomBetween(low, high);
        }
    } else if (prefix == PREFIX_VARIABLE) {
        s16 *variable = Variable(state, player, reader.U8());
        // An index that names no variable counts as 0.
        a[plain] = variable != nullptr ? *variable : 0;
    }
    // Tested before Run, so a command with a cut argument has no effect at all.
    if (reader.fault) {
        return false;
    }
    // A negative length from a prefix waits nothing.
    if ((op < 0x81) && a[args.count - 1] < 0) {
        a[args.count - 1] = 0;
    }
    if (run) {
        Run(state, player, track, op, a);
    }
    return true;
}

} // namespace

void SndSeq_TickTrack(SndDriverState &state, SndTrack &track)
{
    // A wait of 2 set in one tick returns in the next (2 to 1) and runs commands in the one after
    // (1 to 0).
    if (track.wait > 0) {
        track.wait--;
        if (track.wait > 0) {
            return;
        }
    }
    SndPlayer &player = state.players[track.player];
    // Bytecode that loops without ever waiting would hang the driver here; once the tick's budget
    // is spent the track is ended instead.
    u32 budget = SND_TRACK_COMMAND_BUDGET;
    while (track.wait == 0 && !track.ended) {
        if (budget-- == 0 || !Step(state, player, track)) {
            EndTrack(track);
        }
    }
}

u16 SndSeq_ReadTrackMask(const SndSequenceData &data, u32 *position)
{
    u32 at = *position;
    // All three bytes must be there before any is read. The position moves only when the command
    // is found, so otherwise the track starts at the same byte.
    if (at + 3 > data.size || data.bytecode[at] != 0xFE) {
        return 0;
    }
    *position = at + 3;
    return static_cast<u16>(data.bytecode[at + 1] | (data.bytecode[at + 2] << 8));
}
