// Hostile room scripts: streams of random bytes and of valid command
// numbers with random operands, label tables and offsets, each run from
// random labels for a few frames with random keys. None may fault or hang;
// heap 11 is back to its start after each, and the save still loads.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/f/facility_f.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_c_data.h"
#include "support/facility_object_archive.h"
#include "support/facility_particle_archive.h"
#include "support/facility_picture_data.h"
#include "support/fuzz.h"

#include <cstdio>
#include <random>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// A floor, not a fixed count: the test takes the larger of this and FuzzCount(), so a smaller
// setting there still runs 100000 streams.
constexpr u32 kStreams = 100'000;
// Cuts off a stream that loops or waits for ever. Reaching the cap is no failure: the threads
// still alive are ended by hand and the next stream starts.
constexpr int kFrameCap = 12;

// The commands built, with their operand bytes (saves excluded: their cost
// is the disk's; one stream in 64 adds one).
struct Shape {
    u16 number;
    // Operand bytes after the number itself. Command 99, for instance, has three single bytes and
    // a 16-bit variable, so 5.
    u8 bytes;
};
// Entries are drawn by index with equal chance, so a repeated entry is a weight: 99, listed three
// times, comes up three times as often as 100. The count must match what the command reads, or the
// rest of the stream is read out of step.
const Shape kShapes[] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 2 }, { 4, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 }, { 8, 4 },
    { 9, 4 }, { 10, 4 }, { 11, 5 }, { 12, 4 }, { 13, 0 }, { 14, 5 }, { 15, 2 }, { 16, 2 }, { 17, 2 }, { 18, 0 },
    { 19, 8 }, { 20, 0 }, { 21, 6 }, { 22, 6 }, { 23, 4 }, { 24, 6 }, { 25, 0 }, { 26, 6 }, { 27, 6 }, { 28, 6 },
    { 29, 0 }, { 30, 0 }, { 31, 3 }, { 32, 4 }, { 33, 4 }, { 52, 0 }, { 53, 2 }, { 54, 0 }, { 56, 4 }, { 57, 0 },
    { 58, 0 }, { 59, 2 }, { 60, 2 }, { 61, 4 }, { 62, 4 }, { 63, 2 }, { 64, 2 }, { 71, 2 }, { 72, 2 }, { 73, 4 }, { 74, 2 }, { 75, 2 },
    { 85, 2 }, { 108, 0 }, { 109, 8 }, { 110, 0 }, { 111, 0 }, { 112, 2 }, { 113, 2 }, { 117, 2 }, { 119, 0 },
    { 120, 0 }, { 121, 3 }, { 122, 3 }, { 123, 1 }, { 124, 1 }, { 125, 3 }, { 126, 6 }, { 127, 3 }, { 128, 1 },
    { 129, 2 }, { 130, 2 }, { 131, 2 }, { 150, 2 }, { 183, 0 }, { 200, 2 }, { 201, 2 }, { 202, 1 }, { 203, 1 },
    { 34, 4 }, { 35, 2 }, { 36, 4 }, { 37, 2 }, { 38, 3 }, { 39, 0 }, { 40, 6 }, { 41, 0 }, { 42, 4 }, { 43, 2 },
    { 44, 4 }, { 45, 2 }, { 46, 3 }, { 47, 2 }, { 48, 4 }, { 49, 4 }, { 50, 2 }, { 51, 2 }, { 65, 6 }, { 66, 2 },
    { 67, 4 }, { 68, 0 }, { 69, 12 }, { 70, 2 }, { 76, 8 }, { 77, 0 }, { 78, 12 }, { 79, 0 }, { 83, 2 }, { 84, 8 },
    { 92, 6 }, { 93, 2 }, { 94, 0 }, { 95, 0 }, { 96, 0 }, { 97, 0 }, { 98, 0 }, { 99, 5 }, { 99, 5 }, { 99, 5 },
    { 100, 0 }, { 101, 0 }, { 102, 0 }, { 103, 0 }, { 104, 2 }, { 105, 6 }, { 106, 2 }, { 107, 1 }, { 118, 2 },
    { 139, 8 }, { 140, 2 }, { 141, 0 }, { 142, 0 }, { 143, 0 }, { 144, 0 }, { 145, 5 }, { 145, 5 }, { 145, 5 },
    { 146, 2 }, { 147, 6 }, { 148, 2 }, { 149, 1 }, { 199, 0 }, { 204, 0 },
    { 184, 12 }, { 185, 2 }, { 186, 0 }, { 187, 0 }, { 188, 0 }, { 189, 0 }, { 190, 0 }, { 191, 7 }, { 191, 7 },
    { 191, 7 }, { 192, 2 }, { 193, 6 }, { 194, 2 }, { 195, 0 }, { 196, 1 }, { 197, 0 }, { 198, 6 },
    { 80, 0 }, { 81, 0 }, { 82, 0 }, { 151, 12 }, { 152, 2 }, { 153, 0 }, { 154, 0 }, { 155, 0 }, { 156, 0 },
    { 157, 0 }, { 158, 0 }, { 159, 0 }, { 160, 5 }, { 160, 5 }, { 160, 5 }, { 161, 2 }, { 162, 6 }, { 163, 2 },
    { 164, 0 }, { 165, 2 }, { 166, 4 }, { 167, 4 }, { 168, 4 }, { 169, 1 },
    { 132, 6 }, { 132, 6 }, { 133, 1 }, { 134, 0 }, { 135, 0 }, { 136, 2 }, { 137, 6 }, { 138, 4 }, { 170, 0 },
    { 171, 0 }, { 172, 8 }, { 173, 2 }, { 174, 4 }, { 175, 6 }, { 176, 4 }, { 177, 2 }, { 178, 5 }, { 178, 5 },
    { 179, 0 }, { 180, 2 }, { 181, 0 }, { 182, 0 },
    { 0xFFFF, 0 } };

// One operand in three is any 16-bit value; the others come from the table, since plain random
// words would seldom hit a variable number such as 0x8000 or a value at the edge of a range.
u16 Operand(std::mt19937 &random)
{
    static const u16 kWords[] = { 0, 1, 2, 5, 0x8000, 0x8007, 0x8008, 0x800F, 0x8010, 0x8013, 0x8014, 0xEEEE,
        0xEEDD, 0xFD13, 0xFFFF, 0x4020, 250, 255, 16, 17, 50000, 50001, 50003, 50004 };
    return random() % 3 == 0 ? static_cast<u16>(random()) : kWords[random() % std::size(kWords)];
}

// Builds one to four labels of well-formed commands. Only the operands are wild at first, so the
// engine gets deep into the stream instead of stopping at an unknown number.
std::vector<u8> ValidStream(std::mt19937 &random)
{
    FacilityScriptBuilder b;
    const u32 labels = 1 + random() % 4;
    const u32 commands = 1 + random() % 40;
    std::vector<u8> code;
    for (u32 l = 0; l < labels; ++l) {
        b.Label();
        // The division rounds down and one is added, so no label is empty: 10 commands over 3
        // labels give 4 each, 12 in all.
        for (u32 c = 0; c < commands / labels + 1; ++c) {
            const Shape &s = kShapes[random() % std::size(kShapes)];
            b.Number(s.number);
            // Fills exactly s.bytes bytes, widest piece first: a 5-byte shape gets two words and a
            // byte, a 3-byte shape a word and a byte. The step is in the body because the pieces
            // differ in size.
            for (u8 i = 0; i + 1 < s.bytes + 1 && i < s.bytes;) {
                // Each of these commands has 4 operand bytes in the table, which Offset() can fill
                // whole. Half the time they get a short jump, otherwise two unrelated words that
                // make a wild one.
                const bool offset = s.number == 10 || s.number == 12 || s.number == 34 || s.number == 36 || s.number == 42
                    || s.number == 44;
                if (s.bytes - i >= 4 && offset && random() % 2 == 0) {
                    // Gives -32 to 31, so jumps go both ways and often stay near the stream. The
                    // cast comes before the subtraction, which would otherwise wrap as unsigned.
                    b.Offset(static_cast<s32>(random() % 64) - 32);
                    i += 4;
                } else if (s.bytes - i >= 2) {
                    b.U16(Operand(random));
                    i += 2;
                } else {
                    b.U8(static_cast<u8>(random()));
                    i += 1;
                }
            }
        }
    }
    // The save follows the last label's commands, so it runs only if a thread gets that far.
    if (random() % 64 == 0) {
        b.Op(FacilityOp::SaveGame).Var(0x8000);
    }
    std::vector<u8> bytes = b.Build();
    // Changed after Build(), so the damage can fall on anything in the finished stream, not just
    // on operands.
    if (random() % 4 == 0) {
        test::MutateBytes(bytes, random);
    }
    return bytes;
}

std::vector<u8> RandomStream(std::mt19937 &random)
{
    // Zero to 95 bytes, so an empty stream is among the cases.
    std::vector<u8> bytes(random() % 96);
    for (u8 &byte : bytes) {
        byte = static_cast<u8>(random());
    }
    // Now and then a first label word that lands inside.
    if (bytes.size() >= 8 && random() % 2 == 0) {
        // The low byte becomes 0 to 7 and the three above it zero, which read as a little-endian
        // word is a small offset. The size check keeps these writes inside the vector.
        bytes[0] = static_cast<u8>(random() % 8);
        bytes[1] = bytes[2] = bytes[3] = 0;
    }
    return bytes;
}

void NoReset(u32) {}

// The pointer carries no type, so each facility is asked in turn whether the state is its own.
// Whatever none of them claims is taken for a BattleTower, so a new kind of state needs its own
// branch before the last one.
void FreeFacilityState(void *state)
{
    if (state == nullptr) {
        return;
    }
    if (FacilityB_IsLive(state)) {
        FacilityB_FreeChallenge(static_cast<FacilityBChallenge *>(state));
    } else if (FacilityC_IsLive(state)) {
        FacilityCChallenge_Free(static_cast<FacilityCChallenge *>(state));
    } else if (FacilityD_IsLive(state)) {
        FacilityDChallenge_Free(static_cast<FacilityDChallenge *>(state));
    } else if (FacilityE_IsLive(state)) {
        FacilityEChallenge_Free(static_cast<FacilityEChallenge *>(state));
    } else if (FacilityFReception_IsLive(state)) {
        FacilityFReception_Free(static_cast<FacilityFReception *>(state));
    } else {
        auto *tower = static_cast<BattleTower *>(state);
        // The setup goes first, because its pointer is read from the tower that the next call
        // frees.
        FacilityBattle_Free(tower->setup);
        FacilityF_GetTowerCalls()->free(tower);
    }
}

class FacilityScriptFuzz : public test::FacilityFixture {
protected:
    // The rooms' object, particle and picture archives for the scene
    // commands, one party creature to picture, and facility B's data for
    // its commands, whose reset only counts.
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityObjectArchive();
        // Members 0 and 3 stay empty, 1 is built properly and 2 is eight plain bytes, so scene
        // commands can meet all three kinds.
        std::vector<std::vector<u8>> particles(4);
        particles[1] = test::FacilityParticleMember(2, 6, 4);
        particles[2] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        test::WriteFacilityParticleArchive(particles);
        test::WriteFacilityPictureArchives();
        const CreatureRecord creature = test::MakeCreature({ .species = test::kFacilityPictureSpecies });
        Party_AddCreature(SaveData_GetParty(save_), &creature);
        test::WriteFacilityCData();
        test::UsePlainMapHeaders();
        FacilityB_SetSoftReset(NoReset);
        FacilityC_SetSoftReset(NoReset);
        FacilityD_SetSoftReset(NoReset);
        FacilityE_SetSoftReset(NoReset);
        FacilityF_SetSoftReset(NoReset);
    }

    void TearDown() override
    {
        // The hooks are set through free functions and not held by the fixture, so they are
        // cleared here or they would stay set for later tests.
        FacilityB_SetSoftReset(nullptr);
        FacilityC_SetSoftReset(nullptr);
        FacilityD_SetSoftReset(nullptr);
        FacilityE_SetSoftReset(nullptr);
        FacilityF_SetSoftReset(nullptr);
        FacilityFixture::TearDown();
    }
};

// One room and one engine serve all streams; only the file's data is swapped. Whatever a stream
// leaves behind must therefore be undone at the end of its turn, or it would show up in the next
// one's block count.
TEST_F(FacilityScriptFuzz, HostileStreamsNeitherFaultNorHangNorLeak)
{
    FacilityScriptBuilder seed;
    seed.Label().Op(FacilityOp::End);
    ASSERT_NE(Open(seed), nullptr);
    FacilityScriptEngine *engine = system_.engine;
    FacilityScriptEngine_EndThreads(engine);
    FacilityScriptFile *file = engine->file;
    // A copy by value, taken before SetFileData first points the file at a stream.
    const FacilityScriptFile original = *file;
    // The engine frees its own file, whatever stream it ran last.
    struct Restore {
        FacilityScriptFile *file;
        FacilityScriptFile original;
        ~Restore() { *file = original; }
    } restore { file, original };
    ASSERT_EQ(SaveData_Save(save_), 2) << "a file to keep";
    // Taken with the room open and the first save done, so the blocks they hold are part of the
    // baseline.
    const u32 base = Heap_GetBlockCount(FACILITY_HEAP);
    const u32 count = std::max(kStreams, test::FuzzCount());
    // The seed is fixed, so a failure repeats. The frame loop draws from the same generator, so
    // stream n is reached again only by running from stream 0.
    std::mt19937 random(0xFAC1'1177);
    const SimButton keys[] = { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_UP, SIM_BUTTON_DOWN };
    for (u32 n = 0; n < count; ++n) {
        // Even turns are raw bytes, odd ones built commands. The vector must outlive the threads
        // that run on it, which are ended before the turn is over.
        const std::vector<u8> stream = n % 2 == 0 ? RandomStream(random) : ValidStream(random);
        FacilityScript_SetFileData(file, stream.data(), static_cast<u32>(stream.size()));
        const u32 threads = 1 + random() % 3;
        for (u32 t = 0; t < threads; ++t) {
            // Labels 0 to 4, while a built stream has at most 0 to 3, so some threads are started
            // on a label that does not exist.
            FacilityScriptEngine_StartThread(engine, FACILITY_SCRIPT_ANY, static_cast<u16>(random() % 5));
        }
        for (int frame = 0; frame < kFrameCap && engine->threadCount != 0; ++frame) {
            if (random() % 3 == 0) {
                Frame({ keys[random() % std::size(keys)] });
            } else {
                Frame();
            }
        }
        FacilityScriptEngine_EndThreads(engine);
        FacilityMessage_Release(engine);
        // Points windows belong to the engine, which outlives the streams.
        if (engine->pointsWindows[0] != nullptr || engine->pointsWindows[1] != nullptr) {
            FacilityD_RemovePointsWindows(engine);
        }
        FacilityApp_FreeLeftovers();
        ScreenWipe_Abort(); // a wipe runs on by itself; the loop runs no main loop
        BattleRecording_ClearInputs();
        // A stream can stop with a child process still open. It is freed, its done callback is run
        // if there is one, and the fields are cleared so that the next stream does not inherit it.
        // This comes before the facility state is freed, so no child is left by then.
        if (system_.child != nullptr) {
            Process_Free(system_.child);
            if (system_.childDone != nullptr) {
                system_.childDone(system_.childArgs);
            }
            system_.child = nullptr;
            system_.childDone = nullptr;
            system_.childArgs = nullptr;
        }
        // A challenge or reception no command freed goes as the room would
        // leave it.
        FreeFacilityState(args_.facilityState);
        args_.facilityState = nullptr;
        // Requests and variables a stream has set would otherwise steer the next one.
        system_.end = 0;
        system_.restart = 0;
        args_.sceneId = 1;
        std::memset(engine->sharedVars, 0, sizeof engine->sharedVars);
        // Printed before the check below, because a failed ASSERT returns from the test at once.
        if (Heap_GetBlockCount(FACILITY_HEAP) != base) {
            // The stream and what the engine said of it, for the failure below.
            for (u8 byte : stream) {
                std::printf("%02x ", byte);
            }
            std::printf("\n");
            for (const std::string &line : test::FacilityLogLines()) {
                std::printf("%s\n", line.c_str());
            }
        }
        ASSERT_EQ(Heap_GetBlockCount(FACILITY_HEAP), base) << "stream " << n;
        // Cleared on every turn that passes, so the lines printed on a failure belong to that
        // stream alone.
        test::FacilityLogLines().clear();
        ASSERT_EQ(FacilityMenu_CountOpen(), 0u) << "stream " << n;
    }
    *file = original;
    FacilitySystem_DestroyScene(&system_);
    FacilityScriptEngine_Free(engine);
    system_.engine = nullptr;
    // Whatever the streams saved, the file still loads.
    fonts_.reset();
    SaveData *reloaded = test::StartSaveContainer();
    ASSERT_NE(reloaded, nullptr);
    // Only these two flags must be clear; any other load flag is let through.
    EXPECT_EQ(SaveData_GetLoadFlags(reloaded) & (SAVE_LOAD_UNUSABLE | SAVE_LOAD_OLDER_COPY), 0u);
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
    // Counted before the fonts are loaded again, so the new baseline does not include them.
    baseBlocks_ = Heap_GetBlockCount(FACILITY_HEAP);
    fonts_ = std::make_unique<test::LoadedFonts>();
}

} // namespace
