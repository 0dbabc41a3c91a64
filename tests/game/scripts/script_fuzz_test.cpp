// Random command streams against the engine: random bytes, and built
// opcodes with random operands, slots and offsets, each run as a field task
// to a frame cap and as a run at once. Nothing may fault or hang, and heap
// 11 must come back to where it started after every stream. Later command
// groups add their opcodes to kOperandShapes.
#include "game/field/field_map.h"
#include "game/field/start_menu.h"
#include "game/field/map_object.h"
#include "game/graphics/screen_wipe.h"
#include "game/scripts/script_commands.h"
#include "game/scripts/script_manager.h"
#include "game/system/input/input.h"
#include "script_fixture.h"
#include "support/archive_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Ten shards of 10000 make 100000 streams. A shard is a test of its own with its own seeds, so a
// failing one can be run again by itself and gives the same streams.
constexpr u32 kShards = 10;
constexpr u32 kStreamsPerShard = 10000;
// A stream that still holds the field task after six frames counts as capped, not as failed: a
// script may wait for input or loop with a wait inside. The test then ends it by hand.
constexpr int kFrameCap = 6;
constexpr u16 kFirstScript = 9100; // file 0, index = id - 9100

// Operand words of an opcode: 'b' byte, 'h' u16, 'w' u32, 'o' offset,
// 'v' value, 'r' var, 'g' register, 'c' condition, 'f' flag, 's' script id.
struct Shape {
    u16 opcode;
    const char *operands;
};
// MakeCommands picks an entry with equal chance for each, so a new opcode needs just its line
// here. The letters set how many bytes are written: "rvv", for instance, adds three u16 words, six
// bytes, after the two of the opcode.
constexpr Shape kOperandShapes[] = {
    { 0, "" }, { 1, "" }, { 2, "" }, { 3, "hr" }, { 4, "gb" }, { 5, "gw" }, { 6, "gw" }, { 7, "wb" }, { 8, "wg" },
    { 9, "gg" }, { 10, "ww" }, { 11, "gg" }, { 12, "gb" }, { 13, "gw" }, { 14, "wg" }, { 15, "wb" }, { 16, "ww" },
    { 17, "rh" }, { 18, "rr" }, { 19, "s" }, { 20, "s" }, { 21, "" }, { 22, "o" }, { 23, "bo" }, { 24, "bo" },
    { 25, "bo" }, { 26, "o" }, { 27, "" }, { 28, "co" }, { 29, "co" }, { 30, "f" }, { 31, "f" }, { 32, "f" },
    { 33, "rr" }, { 34, "r" }, { 35, "v" }, { 36, "v" }, { 37, "v" }, { 38, "rv" }, { 39, "rv" }, { 40, "rh" },
    { 41, "rr" }, { 42, "rv" }, { 156, "" }, { 157, "" }, { 158, "" }, { 159, "" }, { 244, "h" }, { 245, "h" },
    { 247, "" }, { 290, "" }, { 505, "v" },
    { 153, "rvv" }, { 154, "rv" }, { 281, "r" }, { 282, "vr" }, { 375, "r" }, { 408, "rr" }, { 409, "rr" },
    { 410, "r" }, { 411, "rv" }, { 413, "r" }, { 441, "rv" }, { 442, "vv" }, { 443, "vv" }, { 448, "rv" },
    { 456, "rv" },
    { 458, "rvv" }, { 494, "rv" }, { 496, "v" }, { 502, "rv" }, { 583, "r" }, { 584, "rrv" }, { 632, "rv" },
    { 641, "vvr" }, { 695, "r" }, { 715, "rv" }, { 733, "rv" }, { 753, "vv" }, { 773, "vr" }, { 796, "rv" },
    { 815, "vr" }, { 412, "r" }, { 530, "rv" }, { 531, "rv" }, { 558, "rv" }, { 559, "r" }, { 560, "rvv" },
    { 750, "vrrr" }, { 767, "vr" }, { 771, "rr" }, { 823, "vr" }, { 150, "vvvr" }, { 151, "vv" }, { 152, "vvv" },
    { 457, "vv" }, { 503, "rv" }, { 561, "vv" }, { 745, "vvv" }, { 768, "" }, { 769, "rrr" }, { 772, "vvvv" },
    { 797, "r" }, { 798, "vr" },
    { 123, "vvr" }, { 124, "vvr" }, { 125, "vvr" }, { 126, "vvr" }, { 127, "vr" }, { 128, "vr" }, { 129, "" },
    { 130, "" }, { 497, "r" }, { 498, "" }, { 499, "" }, { 500, "rv" }, { 501, "rrv" }, { 678, "vrr" },
    { 766, "vr" }, { 43, "b" }, { 44, "b" }, { 45, "v" }, { 46, "v" }, { 48, "" }, { 50, "" }, { 51, "" },
    { 52, "" }, { 53, "" }, { 62, "r" }, { 400, "v" }, { 621, "h" }, { 704, "v" }, { 94, "vo" }, { 95, "" },
    { 96, "" }, { 97, "" }, { 98, "h" }, { 99, "h" }, { 104, "" }, { 105, "rr" }, { 106, "vrr" }, { 108, "vb" },
    { 109, "vh" }, { 673, "vvv" }, { 685, "rv" }, { 209, "bv" },
    { 64, "bbbbr" }, { 65, "bbbbr" }, { 66, "bb" }, { 669, "vv" }, { 67, "" }, { 697, "" }, { 72, "b" },
    { 68, "bbbbr" }, { 69, "bbbbr" }, { 70, "vvv" }, { 71, "" }, { 807, "v" }, { 774, "rr" }, { 826, "b" },
    { 827, "b" }, { 285, "bbrv" }, { 581, "vv" },
    { 73, "v" }, { 74, "v" }, { 75, "v" }, { 76, "vv" }, { 77, "" }, { 78, "h" }, { 79, "" }, { 80, "h" },
    { 81, "h" }, { 82, "" }, { 83, "h" }, { 84, "hh" }, { 85, "h" }, { 86, "bb" }, { 87, "h" }, { 88, "b" },
    { 89, "r" }, { 90, "r" }, { 91, "" }, { 92, "" }, { 93, "" }, { 643, "vv" }, { 686, "hr" }, { 760, "" },
    { 761, "v" }, { 762, "r" },
    { 100, "v" }, { 101, "v" }, { 102, "vv" }, { 103, "" }, { 776, "vv" }, { 777, "" }, { 107, "vvv" },
    { 110, "" }, { 155, "vr" }, { 522, "r" }, { 523, "" }, { 692, "" },
    { 205, "b" }, { 206, "b" }, { 207, "b" }, { 208, "bv" }, { 210, "bv" }, { 211, "bv" }, { 212, "bv" },
    { 213, "bv" }, { 214, "bv" }, { 215, "bv" }, { 216, "bv" }, { 217, "b" }, { 218, "bvhb" }, { 219, "b" },
    { 220, "b" }, { 221, "b" }, { 223, "bv" }, { 224, "bv" }, { 225, "bv" }, { 226, "bv" }, { 379, "bvv" },
    { 380, "bv" }, { 459, "bvv" }, { 562, "bv" }, { 593, "bv" }, { 609, "bv" }, { 626, "b" }, { 627, "bv" },
    { 640, "bvbb" }, { 691, "bv" }, { 751, "bv" }, { 755, "bv" }, { 757, "bwbb" }, { 765, "bv" }, { 828, "bv" },
    { 829, "bv" }, { 830, "bv" }, { 831, "bv" }, { 832, "bv" }, { 833, "bvhb" }, { 834, "b" }, { 835, "bv" },
    { 836, "bv" }, { 837, "bv" }, { 838, "b" }, { 839, "bb" }, { 47, "b" }, { 49, "" }, { 59, "r" }, { 60, "" },
    { 61, "bbbbbb" }, { 230, "vv" }, { 397, "" }, { 398, "" }, { 506, "vv" }, { 507, "vv" }, { 508, "hhhh" },
    { 509, "hhhh" }, { 510, "b" }, { 511, "bvhb" }, { 520, "vv" }, { 521, "" }, { 524, "" }, { 652, "v" },
    { 653, "" }, { 654, "h" },
    { 161, "" }, { 504, "" }, { 188, "hhhh" }, { 189, "" }, { 190, "vhvvv" }, { 194, "hvv" }, { 515, "hhvvh" },
    { 516, "" }, { 283, "vvvvv" }, { 284, "r" }, { 512, "r" }, { 513, "r" }, { 789, "r" }, { 195, "" },
    { 196, "" }, { 191, "v" }, { 192, "v" }, { 193, "v" }, { 197, "v" }, { 198, "" }, { 199, "r" }, { 202, "r" },
    { 445, "r" }, { 200, "b" }, { 703, "" }, { 201, "b" }, { 203, "h" }, { 204, "" }, { 180, "" }, { 181, "" },
    { 706, "" }, { 54, "bbhh" }, { 55, "bh" }, { 56, "b" }, { 57, "" }, { 58, "br" },
    { 343, "r" }, { 344, "" }, { 345, "r" }, { 346, "" }, { 347, "vr" }, { 348, "v" }, { 349, "r" }, { 350, "r" },
    { 351, "" }, { 352, "r" }, { 353, "" }, { 354, "" }, { 355, "r" }, { 356, "" }, { 357, "" }, { 358, "r" },
    { 365, "" }, { 366, "r" }, { 420, "rv" }, { 421, "r" }, { 422, "" }, { 423, "" }, { 424, "" }, { 425, "" },
    { 426, "rv" }, { 429, "r" }, { 430, "rv" }, { 431, "hvr" }, { 432, "v" }, { 444, "vvvv" }, { 446, "r" },
    { 447, "r" },
    { 248, "v" }, { 249, "v" }, { 250, "vvvv" }, { 251, "v" }, { 252, "vv" }, { 253, "vv" }, { 254, "vv" },
    { 255, "vv" }, { 256, "" }, { 257, "" }, { 258, "v" }, { 259, "v" }, { 260, "v" }, { 261, "r" }, { 262, "v" },
    { 263, "r" }, { 264, "r" }, { 265, "r" }, { 266, "vr" }, { 267, "vr" }, { 268, "r" }, { 269, "r" },
    { 270, "v" }, { 271, "r" }, { 272, "rrrr" }, { 273, "v" }, { 274, "" }, { 275, "" }, { 276, "" }, { 277, "r" },
    { 278, "" }, { 279, "" }, { 280, "" }, { 574, "hr" }, { 428, "" }, { 490, "" }, { 491, "" }, { 656, "v" },
    { 657, "rr" }, { 708, "b" }, { 712, "vvv" }, { 738, "" }, { 740, "vrr" }, { 739, "" }, { 615, "v" },
    { 599, "" }, { 435, "" }, { 437, "v" }, { 763, "" }, { 800, "" }, { 569, "r" }, { 525, "br" }, { 526, "" },
    { 527, "rh" }, { 528, "hr" }, { 603, "" }, { 604, "" }, { 605, "r" }, { 571, "v" }, { 572, "vv" }, { 602, "v" },
    { 573, "bbhhh" }, { 587, "b" }, { 588, "b" }, { 589, "b" }, { 606, "" }, { 607, "" }, { 670, "vr" },
    { 671, "v" }, { 492, "" }, { 493, "r" }, { 518, "" }, { 539, "" }, { 540, "b" }, { 550, "b" }, { 551, "r" },
    { 552, "r" }, { 553, "v" }, { 554, "" }, { 565, "hr" }, { 567, "hvrr" }, { 568, "vr" }, { 636, "hv" },
    { 566, "v" }, { 696, "v" }, { 779, "" }, { 780, "" }, { 781, "v" }, { 795, "r" }, { 809, "rrrr" }, { 495, "r" },
    { 359, "" }, { 463, "br" }, { 464, "br" }, { 465, "br" }, { 533, "" }, { 534, "r" }, { 535, "rv" }, { 735, "r" },
    { 736, "vr" }, { 737, "vr" }, { 783, "vr" }, { 819, "v" },
    { 401, "" }, { 677, "" }, { 404, "vvvv" }, { 402, "" }, { 403, "r" }, { 405, "rr" }, { 720, "rr" },
    { 724, "rrr" }, { 731, "rrr" }, { 406, "v" }, { 407, "r" }, { 743, "vv" }, { 744, "r" }, { 376, "b" },
    { 377, "r" }, { 186, "r" }, { 187, "vr" }, { 625, "r" }, { 579, "vrr" }, { 580, "vrrr" }, { 165, "" },
    { 782, "r" }, { 164, "r" }, { 170, "" }, { 171, "b" }, { 172, "" }, { 175, "" }, { 177, "" }, { 822, "r" },
    { 178, "vr" }, { 299, "" }, { 517, "" }, { 473, "vv" }, { 471, "h" }, { 784, "" }, { 710, "" }, { 174, "" },
    { 176, "" }, { 162, "" }, { 163, "" }, { 179, "r" }, { 173, "" }, { 169, "" }, { 472, "r" }, { 166, "vrv" },
    { 167, "hr" }, { 168, "hr" }, { 302, "hr" }, { 303, "hr" }, { 304, "v" },
};

// Both kinds of stream draw from one generator, so stream n of a shard depends on the draws of the
// streams before it. To get a failing stream back, make the earlier ones first, in the same order.
// An added or removed draw changes the streams that follow.
class StreamMaker {
public:
    explicit StreamMaker(u32 seed) : random_(seed) {}

    // Returns the bytes of a whole script file and sets *slots to the number of script indexes the
    // caller may pick from. One stream in four is plain random bytes; the others come from
    // MakeCommands.
    std::vector<u8> Make(u32 *slots)
    {
        if (Below(4) == 0) {
            *slots = 1 + Below(3);
            // The length runs from 0 to 95, so an empty file is among the cases. The slot count is
            // drawn apart from it, so an index may point at table bytes the file does not have.
            std::vector<u8> bytes(Below(96));
            for (u8 &byte : bytes) {
                byte = static_cast<u8>(random_());
            }
            return bytes;
        }
        return MakeCommands(slots);
    }

private:
    // Gives 0 to n - 1; n must not be 0. The plain remainder is used because the standard fixes
    // the output of mt19937 but not that of its distributions, so a seed gives the same streams
    // with another standard library.
    u32 Below(u32 n) { return static_cast<u32>(random_() % n); }

    // Serves both 'v' and 'r' operands. Of six draws on average, one falls in 0x4000 to 0x401F,
    // two in 0x8000 to 0x800F, one in 0 to 15, and two are any u16. The narrow ranges make
    // commands of one stream meet in the same variables, which random words would seldom do.
    u16 VarId()
    {
        switch (Below(6)) {
        case 0:
            return static_cast<u16>(0x4000 + Below(0x20));
        case 1:
        case 2:
            return static_cast<u16>(0x8000 + Below(16));
        case 3:
            return static_cast<u16>(Below(0x10));
        default:
            return static_cast<u16>(random_());
        }
    }

    // Builds the commands first, then aims their offsets, then puts the table of script starts in
    // front. The offsets are relative to their own place, so moving the code behind the table
    // leaves them right.
    std::vector<u8> MakeCommands(u32 *slots)
    {
        const u32 slotCount = 1 + Below(4);
        const u32 commandCount = 1 + Below(24);
        std::vector<u8> code;
        std::vector<u32> starts;
        std::vector<std::pair<u32, bool>> offsets; // operand position, aimed at a command
        for (u32 i = 0; i < commandCount; ++i) {
            // Noted before the opcode is written, so that an aimed offset or a table entry lands
            // on an opcode and not among operands.
            starts.push_back(static_cast<u32>(code.size()));
            // Two picks in forty write a bare opcode: pick 0 any u16, mostly past the command
            // table, and pick 1 one inside it. If that command takes operands, it reads them from
            // whatever was written next, and decoding falls out of step.
            const u32 pick = Below(40);
            // One branch makes a temporary, so the whole expression yields a copy, which the
            // reference keeps alive until the end of the loop body. The operand pointer in it
            // stays good because it points to a string literal.
            const Shape &shape = pick == 0 ? Shape { static_cast<u16>(Below(0x10000)), "" }
                : pick == 1 ? Shape { static_cast<u16>(Below(SCRIPT_COMMAND_COUNT)), "" }
                : kOperandShapes[Below(sizeof kOperandShapes / sizeof kOperandShapes[0])];
            Put(code, shape.opcode, 2);
            for (const char *word = shape.operands; *word != '\0'; ++word) {
                switch (*word) {
                case 'b':
                    Put(code, Below(256), 1);
                    break;
                case 'g':
                    Put(code, Below(6), 1);
                    break;
                case 'c':
                    Put(code, Below(8), 1);
                    break;
                case 'h':
                    // Three times in four a small number from 0 to 5, so that commands taking an
                    // id or index get past their range checks often enough; otherwise any u16.
                    Put(code, Below(4) == 0 ? Below(0x10000) : Below(6), 2);
                    break;
                case 'w':
                    Put(code, static_cast<u32>(random_()), 4);
                    break;
                case 'v':
                case 'r':
                    Put(code, VarId(), 2);
                    break;
                case 'f':
                    Put(code, Below(2) == 0 ? Below(64) : Below(0x10000), 2);
                    break;
                case 's':
                    // Three times in four an id from 9100 to 9105. A built table has at most four
                    // entries, so the indexes run from scripts of this file to some past its
                    // table.
                    Put(code, Below(4) == 0 ? Below(0x10000) : kFirstScript + Below(6), 2);
                    break;
                case 'o':
                    // The position is noted before the four bytes are written. Four offsets in
                    // five are aimed at a command later, since a target further on is not known
                    // yet; the fifth keeps its random value and may jump anywhere.
                    offsets.emplace_back(static_cast<u32>(code.size()), Below(5) != 0);
                    Put(code, static_cast<u32>(random_()), 4);
                    break;
                }
            }
        }
        // One stream in eight gets no closing end command, so execution can run on past the last
        // command written.
        if (Below(8) != 0) {
            Put(code, 2, 2); // end
        } else if (!code.empty() && Below(2) == 0) {
            code.pop_back(); // cut a command short
        }
        for (const auto &[at, aimed] : offsets) {
            if (aimed) {
                const s64 target = starts[Below(static_cast<u32>(starts.size()))];
                // An offset counts from the byte after its four-byte operand. An operand at 10
                // aimed at a command at 4 gets 4 - 14 = -10, stored low byte first as F6 FF FF FF.
                const s32 offset = static_cast<s32>(target - static_cast<s64>(at + 4));
                for (int i = 0; i < 4; ++i) {
                    code[at + i] = static_cast<u8>(static_cast<u32>(offset) >> (8 * i));
                }
            }
        }
        std::vector<u8> file(4 * slotCount);
        for (u32 n = 0; n < slotCount; ++n) {
            // A table entry also counts from its own end. With two slots and a command at code
            // position 6, the start is 8 + 6 = 14, and entry 1 stores 14 - 8 = 6. One entry in six
            // gets a random start, where the unsigned subtraction may wrap.
            const u32 start = Below(6) == 0 ? static_cast<u32>(random_()) : 4 * slotCount + starts[Below(static_cast<u32>(starts.size()))];
            test::PutU32(file, 4 * n, start - (4 * n + 4));
        }
        file.insert(file.end(), code.begin(), code.end());
        *slots = slotCount + 1; // one past the table too
        return file;
    }

    // Writes the low size bytes of value, lowest first, and drops the rest.
    static void Put(std::vector<u8> &bytes, u32 value, int size)
    {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<u8>(value >> (8 * i)));
        }
    }

    std::mt19937 random_;
};

// Kept outside the test class because the log sink is a plain function with no object to count in.
// The count is not set back between shards run in one process.
u32 sLogLines;
void CountLog(const char *)
{
    ++sLogLines;
}

class ScriptFuzzTest : public test::ScriptFixture, public testing::WithParamInterface<u32> {
protected:
    // A stream that asked for the start menu leaves it open once its run
    // ends; B closes it as a player would, giving its heap back.
    void CloseStartMenu()
    {
        // The task is checked for before its function is read. The loop ends when the task is gone
        // or has become another one, and gives up after 60 frames; the caller deals with what is
        // left.
        for (int frame = 0; frame < 60 && FieldSystem_HasTask(&field_) && field_.task->function == StartMenu_RunTask;
             ++frame) {
            // B is down on even frames and up on odd ones, so a menu that reacts to new presses
            // gets one every second frame. Input_Update has to come before Frame for the frame to
            // see the change.
            test::HoldButtons(frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
            Input_Update();
            Frame();
        }
        // Without this the next stream could start with B still held.
        test::ReleaseAllInput();
        Input_Update();
    }
};

// Each stream is written as the script archive, started as a field task, run to its end or the
// cap, ended if need be, then run again at once. Block counts taken before the first stream are
// compared after each one.
TEST_P(ScriptFuzzTest, RandomStreamsNeitherFaultNorHangAndGiveHeap11Back)
{
    Script_SetLogSink(CountLog);
    // The picture commands mark species seen, which reads their records;
    // the gift commands make creatures.
    test::WriteCreatureDataTree({});
    // With the index obtained, the save window counts regional species.
    test::WriteGameArchive(145, { test::Bytes(422) });
    // 550 loads the in-game trades.
    test::WriteGameArchive(115, std::vector<test::Bytes>(4, test::Bytes(88, 0x11)));
    // 211 looks for the machines' moves in the program file.
    test::WriteDataFile("arm9.bin", {});
    const u32 shard = GetParam();
    StreamMaker maker(0x5C121u + shard);
    // A second generator picks the script id and the target, so that changing those picks leaves
    // the bytes of the streams as they are.
    std::mt19937 pick(shard);
    // Lives outside the loop because runs hold its address. Its localId changes with each stream,
    // from 0 to 3.
    MapObject target {};
    // The menus' heap, so that menus are made, filled and given up.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
    // The counts are taken once, after the menu heap is made. Comparing with the start and not
    // with the previous stream ties a leak to the stream that made it.
    const u32 startMenuBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    const u32 startBlocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    const u32 startTaskBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_TASKS);
    u32 capped = 0;
    for (u32 stream = 0; stream < kStreamsPerShard; ++stream) {
        u32 slots = 1;
        const std::vector<u8> file = maker.Make(&slots);
        // Has to be written before the start, as the script is loaded from this archive. The
        // stream is its file 0, the one kFirstScript leads to.
        test::WriteDataFile("fielddata/script/scr_seq.narc", test::BuildArchive({ file }));
        const u16 scriptId = static_cast<u16>(kFirstScript + pick() % slots);
        target.localId = pick() % 4;
        ScriptManager_Start(&field_, scriptId, pick() % 2 == 0 ? &target : nullptr);
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < kFrameCap) {
            Frame();
            ++frames;
        }
        // Only a capped stream can have left the start menu open. It is closed by input first, so
        // that its own closing code gives the memory back.
        if (FieldSystem_HasTask(&field_)) {
            ++capped;
            CloseStartMenu();
        }
        if (FieldSystem_HasTask(&field_)) {
            // Ends whatever still runs, such as a script that loops. The frame after it lets the
            // field system drop the task before the check.
            FieldSystem_EndScriptRun(&field_);
            Frame();
        }
        ASSERT_FALSE(FieldSystem_HasTask(&field_)) << stream;
        // The same script again, now without a task or frames between its commands, so a loop that
        // waits in the first run must be stopped in another way here.
        FieldSystem_RunScriptNow(&field_, scriptId);
        // A wipe a stream started would run on with the display; it gives
        // its blocks of heap 4 back when it ends.
        ScreenWipe_Abort();
        // These are ASSERTs because after one leak the counts of the later streams would be off
        // too.
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), startBlocks) << "stream " << stream;
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), startTaskBlocks) << "stream " << stream;
        ASSERT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), startMenuBlocks) << "stream " << stream << " frames " << frames << " capped " << capped;
    }
    // Some of so many streams must log something. A count of zero would mean that the commands
    // were hardly reached and that the clean heap counts prove little.
    EXPECT_GT(sLogLines, 0u);
    // Written to the test report and not checked; a jump in it shows that more streams than before
    // run into the frame cap.
    RecordProperty("capped", static_cast<int>(capped));
}

// Range leaves out its end, so the shards are 0 to 9.
INSTANTIATE_TEST_SUITE_P(Shards, ScriptFuzzTest, testing::Range(0u, kShards));

} // namespace
