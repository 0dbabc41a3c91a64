/*
 * Follows the particle screen through its life: Init hides the field's layers, Go asks for the
 * switch, the V-blank carries it out, and one frame later particles can be loaded, emitted,
 * updated, drawn and freed before Free hands the display back. There is one instance at a time,
 * reached through ParticleScreen_Get, so each test has to start without one. A good particle file
 * and two broken ones lie in the same archive. AssertCounter tells calls that are reported as out
 * of order from those that are quietly ignored.
 */
#include "game/field_effects/transitions/particle_screen.h"

#include "encounter_effect_fixture.h"
#include "game/field/process/field_map.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/particles/particle_system.h"
#include "game/system/files/archive.h"
#include "gx/gx_capture.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "support/encounter_full_archive.h"
#include "support/game_data_builder.h"
#include "support/particle_file_builder.h"
#include "support/temp_dir.h"

#include <cstring>
#include <vector>

namespace {

// The good member has the highest number in the archive, which SetUp therefore makes 108 members
// long. Number 300 lies past its end, and 100 and 101 hold the two broken files.
constexpr u32 kGood = 107;
constexpr u32 kShort = 100;
constexpr u32 kBadCount = 101;
constexpr u32 kMissing = 300;
// Bits 9, 10 and 11 of DISPCNT switch BG1, BG2 and BG3 on.
constexpr u32 kMainBg1To3Bits = 0x0E00;

// A one-shot emitter of duration frames whose particles live lifetime frames.
std::vector<u8> ParticleMember(u32 definitions, u16 duration, u16 lifetime, bool textured = true)
{
    std::vector<test::ParticleDefinitionSpec> specs;
    for (u32 i = 0; i < definitions; ++i) {
        test::ParticleDefinitionSpec spec = test::BasicParticleDefinition();
        spec.base.flags |= PARTICLE_DEF_ONE_SHOT;
        spec.base.duration = duration;
        spec.base.lifetime = lifetime;
        specs.push_back(spec);
    }
    std::vector<test::ParticleTextureSpec> textures;
    if (textured) {
        textures.push_back(test::DiscTexture(1, 1, 0x7C1F));
    }
    return test::BuildParticleFile(specs, textures).bytes;
}

class ParticleScreenTest : public test::EncounterEffectFixture {
protected:
    // Archives of its own: other test programs write theirs at the same time.
    test::TempDir dir;

    void SetUp() override
    {
        EncounterEffectFixture::SetUp();
        std::vector<std::vector<u8>> members = test::EncounterEffectMembers();
        members.resize(kGood + 1);
        members[kGood] = ParticleMember(4, 6, 4);
        members[kShort] = { 1, 2, 3, 4, 5, 6, 7, 8 };  // too short for its header
        members[kBadCount] = ParticleMember(4, 6, 4);
        // The header's definition count runs past the file.
        members[kBadCount][8] = 0xFF;
        members[kBadCount][9] = 0xFF;
        test::WriteEncounterEffectArchive(members);
        archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
        ASSERT_NE(archive, nullptr);
        // With all four flags set, a test can see which ones the screen drops and whether Free
        // puts them back.
        field->drawFlags = 0xF;
        Display_SetMainLayers(0x1F);
        // Counted again because the open archive takes memory from this heap too. The tests return
        // to this count with the archive still open.
        baseBlocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    }

    void TearDown() override
    {
        // Freeing without an instance is reported as an error, so tests that already freed theirs
        // must not get here.
        if (ParticleScreen_Get() != nullptr) {
            ParticleScreen_Free();
        }
        Archive_Close(archive);
        EncounterEffectFixture::TearDown();
    }

    // Init, go in the given frame; the frames until ready.
    void SwitchAt(u32 goFrame)
    {
        // Go is called before its frame runs, so that same frame's V-blank does the switch. On
        // return the display has switched but is not ready yet; callers that load particles run
        // one more Frame first.
        ParticleScreen_Init(field.get());
        for (u32 frame = 1; frame <= goFrame; ++frame) {
            if (frame == goFrame) {
                ParticleScreen_Go();
            }
            Frame();
        }
    }

    ArchiveHandle *archive = nullptr;
};

TEST_F(ParticleScreenTest, InitHidesTheFieldLayersAndArmsTheDarkStill)
{
    // Filled with a pattern so that the check of the bank's last byte, 0x1FFFF, can tell a full
    // clear from memory that was zero anyway.
    std::memset(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_C], 0xAB, VRAM_BANK_SIZES[VRAM_BANK_C]);
    ParticleScreen_Init(field.get());
    ASSERT_NE(ParticleScreen_Get(), nullptr);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & kMainBg1To3Bits, 0u);
    // The field 2 << 16 makes bank C the target of the capture, the same bank that Init has to
    // clear.
    EXPECT_EQ(GX_GetCapture(), GX_CAPTURE_ARMED | 2u << 29 | 3u << 20 | 2u << 16 | 12u << 8 | 4u);
    EXPECT_EQ(BankImage[VRAM_BANK_OFFSETS[VRAM_BANK_C] + 0x1FFFF], 0);
    EXPECT_EQ(ParticleScreen_IsReady(), 0u);
}

// The display switches at the V-blank of the go frame and is ready one frame later.
TEST_F(ParticleScreenTest, SwitchesAtTheGoFramesVBlankAndIsReadyOneFrameLater)
{
    SwitchAt(8);
    const ParticleScreen *screen = ParticleScreen_Get();
    EXPECT_EQ(screen->state, 2u);
    EXPECT_EQ(screen->ready, 0u);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0x7, 3u);
    EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
    // BG3 shown, BG0-BG2 hidden until the transition shows them; OBJ shown.
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0x1F00, 0x1800u);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[3] & 0xFFFC, 0x4000 | 8 << 8 | 0x84);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[3] & 3, 3);
    // The affine matrix has 8 fraction bits, so 256 is 1.0 and the picture is drawn at its own
    // size.
    EXPECT_EQ(DisplayRegisters.main.bg3.pa, 256);
    EXPECT_EQ(DisplayRegisters.main.bg3.pd, 256);
    EXPECT_EQ(GX_GetBankForBg(), GX_VRAM_B | GX_VRAM_C);
    EXPECT_EQ(GX_GetBankForTex(), GX_VRAM_A);
    EXPECT_EQ(GX_GetBankForTexPltt(), GX_VRAM_E);
    // The field keeps all its drawing flags through the switch frame and loses bits 0 and 2 only
    // in the next one, together with ready being set.
    EXPECT_EQ(field->drawFlags, 0xFu);
    Frame();
    EXPECT_EQ(ParticleScreen_IsReady(), 1u);
    EXPECT_EQ(field->drawFlags & 0x5, 0u) << "map drawing and texture animation off";
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0] & 3, 0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
}

TEST_F(ParticleScreenTest, FreeGivesTheFieldItsLayersDrawingAndMemoryBack)
{
    // Comes from another heap, so the config itself does not disturb the counts on ENCOUNTER_HEAP.
    BgConfig *config = Bg_NewConfig(HEAP_ID_APPLICATION);
    ASSERT_NE(config, nullptr);
    field->bgConfig = config;
    FieldSystem_InitBgLayers(field.get());
    // Taken after the field's layers are set up, so Free has to rebuild as many blocks as the
    // switch gave away.
    const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    SwitchAt(3);
    Frame();
    EXPECT_EQ(config->layers[1].tilemapBuffer, nullptr) << "the field's layers are freed at the switch";
    EXPECT_NE(config->layers[2].tilemapBuffer, nullptr) << "BG2 holds the name";
    ParticleScreen_LoadParticles(archive, kGood);
    Frame();
    // The particles are still loaded here; Free has to release them too for the block count below
    // to match.
    ParticleScreen_Free();
    EXPECT_EQ(ParticleScreen_Get(), nullptr);
    EXPECT_EQ(field->drawFlags, 0xFu);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0x7, 0u);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[3] & 0x80, 0) << "BG3 a text layer again";
    for (u32 layer = 1; layer <= 3; ++layer) {
        EXPECT_EQ(config->layers[layer].bufferSize, 0x800u) << layer;
    }
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
    FieldSystem_FreeBgLayers(field.get());
    Heap_Free(config);
    // Keeps the field from pointing at the config just freed when the fixture is torn down.
    field->bgConfig = nullptr;
}

TEST_F(ParticleScreenTest, FreedBeforeTheSwitchItsTasksGoWithIt)
{
    ParticleScreen_Init(field.get());
    ParticleScreen_Go();
    ParticleScreen_Free();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    // A task left behind would switch the display in this frame; the mode bits staying 0 show that
    // the request died with the instance.
    Frame();
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0x7, 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(ParticleScreenTest, EmittersRunTillTheirParticlesEnd)
{
    SwitchAt(2);
    Frame();
    ParticleScreen_LoadParticles(archive, kGood);
    Frame();  // the file is bound at V-blank
    ParticleScreen_Emit(3);
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(ParticleScreen_Get()->particles), 3);
    EXPECT_EQ(ParticleScreen_IsIdle(), 0u);
    u32 frames = 0;
    // Update answers 1 once no emitter is left. The limit of 100 only ends the loop when emitters
    // never stop.
    while (ParticleScreen_Update() == 0 && frames < 100) {
        ParticleScreen_Draw();
        ++frames;
    }
    // Six frames of emission, then the last particles' four frames of life.
    EXPECT_GE(frames, 6u);
    EXPECT_LT(frames, 20u);
    EXPECT_EQ(ParticleScreen_IsIdle(), 1u);
    // Clears both pointers as well as freeing, which lets a later LoadParticles start from an
    // empty screen.
    ParticleScreen_FreeParticles();
    EXPECT_EQ(ParticleScreen_Get()->particles, nullptr);
    EXPECT_EQ(ParticleScreen_Get()->work, nullptr);
}

TEST_F(ParticleScreenTest, RefusedOrMissingParticleFilesLeaveItIdleAtOnce)
{
    for (u32 member : { kShort, kBadCount, kMissing }) {
        SCOPED_TRACE(member);
        // Starts each member on a new field and instance, so state left by one refused file cannot
        // help the next.
        TearDown();
        SetUp();
        test::AssertCounter asserts;
        SwitchAt(2);
        Frame();
        ParticleScreen_LoadParticles(archive, member);
        Frame();
        ParticleScreen_Emit(3);
        // Idle has to be true even though three emitters were asked for; code that waits for the
        // particles to end then goes on at once instead of hanging.
        EXPECT_EQ(ParticleScreen_IsIdle(), 1u);
        EXPECT_EQ(ParticleScreen_Update(), 1u);
        ParticleScreen_Draw();
        ParticleScreen_FreeParticles();
        ParticleScreen_Free();
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(ParticleScreenTest, CallsWithoutAnInstanceAreReportedAndChangeNothing)
{
    test::AssertCounter asserts;
    // A full copy of the registers, compared byte by byte at the end, catches a write by any of
    // the calls below.
    const DisplayRegisterImage before = DisplayRegisters;
    ParticleScreen_Go();
    // Without an instance the answers are "not ready" but "finished" and "idle", so a loop that
    // waits for the particles still ends.
    EXPECT_EQ(ParticleScreen_IsReady(), 0u);
    ParticleScreen_LoadParticles(archive, kGood);
    ParticleScreen_Emit(3);
    EXPECT_EQ(ParticleScreen_Update(), 1u);
    EXPECT_EQ(ParticleScreen_IsIdle(), 1u);
    EXPECT_EQ(ParticleScreen_Draw(), 0u);
    ParticleScreen_FreeParticles();
    ParticleScreen_Free();
    EXPECT_EQ(ParticleScreen_AllocTexture(64, 0), PARTICLE_VRAM_ALLOC_FAILED);
    EXPECT_EQ(ParticleScreen_AllocPalette(64, 0), PARTICLE_VRAM_ALLOC_FAILED);
    EXPECT_EQ(asserts.count(), 9) << "all but IsIdle and Draw, which are quiet";
    EXPECT_EQ(std::memcmp(&before, &DisplayRegisters, sizeof before), 0);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(ParticleScreenTest, CallsOutOfOrderAreReportedAndChangeNothing)
{
    SwitchAt(2);
    Frame();
    test::AssertCounter asserts;
    const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    // A second Init must not add its tasks again, so the number of main tasks is compared as well
    // as the memory.
    const u32 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    ParticleScreen_Init(field.get());
    ParticleScreen_Emit(3);
    ParticleScreen_FreeParticles();
    // One report each for Init with an instance alive, Emit without a file and FreeParticles
    // without a file.
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), blocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);

    ParticleScreen_LoadParticles(archive, kGood);
    const ParticleSystem *first = ParticleScreen_Get()->particles;
    const u32 loaded = Heap_GetBlockCount(ENCOUNTER_HEAP);
    // A second load is refused while a file is loaded: the first system stays in place and nothing
    // more is allocated.
    ParticleScreen_LoadParticles(archive, kGood);
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(ParticleScreen_Get()->particles, first);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), loaded);
}

// The banks mapped for them bound the allocators; past them a texture
// draws untextured instead of being written past the bank.
TEST_F(ParticleScreenTest, AllocatorsBumpWithinTheirBanks)
{
    ParticleScreen_Init(field.get());
    struct Step {
        u32 (*alloc)(u32, u32);
        u32 size;
        u32 flag;
        u32 expected;
    };
    // Textures fill 0x100 + 0x1FE00 + 0x100 = 0x20000 bytes, after which even one byte fails.
    // Adding 0xFFFFFFFF to that would wrap to 0x1FFFF and seem to fit, so the bound must hold
    // without the sum overflowing. The flagged palette request takes no space: the next one starts
    // at 0x20 and ends at exactly 0x10000.
    const Step steps[] = {
        { ParticleScreen_AllocTexture, 0x100, 0, 0 },
        { ParticleScreen_AllocTexture, 0x1FE00, 0, 0x100 },
        { ParticleScreen_AllocTexture, 0x100, 0, 0x1FF00 },
        { ParticleScreen_AllocTexture, 1, 0, PARTICLE_VRAM_ALLOC_FAILED },
        { ParticleScreen_AllocTexture, 0xFFFFFFFF, 0, PARTICLE_VRAM_ALLOC_FAILED },
        { ParticleScreen_AllocPalette, 0x20, 0, 0 },
        { ParticleScreen_AllocPalette, 0x20, 1, PARTICLE_VRAM_ALLOC_FAILED },
        { ParticleScreen_AllocPalette, 0xFFE0, 0, 0x20 },
        { ParticleScreen_AllocPalette, 2, 0, PARTICLE_VRAM_ALLOC_FAILED },
    };
    test::AssertCounter asserts;
    for (const Step &s : steps) {
        EXPECT_EQ(s.alloc(s.size, s.flag), s.expected) << s.size;
    }
    // Running out of space is an ordinary result and is not reported.
    EXPECT_EQ(asserts.count(), 1) << "only the flagged call is out of order";
    // Failed requests leave the totals alone, so both end exactly at the size of their banks.
    EXPECT_EQ(ParticleScreen_Get()->textureBytes, 0x20000u);
    EXPECT_EQ(ParticleScreen_Get()->paletteBytes, 0x10000u);
}

// The versus transitions' two files: three emitters, then four after the
// first have ended.
TEST_F(ParticleScreenTest, TheTransitionArchivesFilesStartThreeThenFourEmitters)
{
    // Closed before the file is replaced, then opened again into the same member so that TearDown
    // closes the new handle.
    Archive_Close(archive);
    test::WriteEncounterFullArchive();
    archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
    ASSERT_NE(archive, nullptr);
    SwitchAt(2);
    Frame();
    for (const u32 member : { 107u, 108u }) {
        const s32 emitters = member == 107 ? 3 : 4;
        ParticleScreen_LoadParticles(archive, member);
        Frame();
        ParticleScreen_Emit(static_cast<u32>(emitters));
        EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(ParticleScreen_Get()->particles), emitters) << member;
        // Asking for a fifth emitter of a file of four makes none.
        ParticleScreen_Emit(static_cast<u32>(emitters) + 1);
        // Emit adds to the emitters still running: member 107 goes from 3 to 6 and member 108 from
        // 4 to 8, without the extra one that was asked for.
        EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(ParticleScreen_Get()->particles), 2 * emitters) << member;
        u32 frames = 0;
        while (ParticleScreen_Update() == 0 && frames < 200) {
            ParticleScreen_Draw();
            ++frames;
        }
        EXPECT_LT(frames, 200u) << member;
        // Needed before the next pass, because a load is refused while another file is loaded.
        ParticleScreen_FreeParticles();
    }
    ParticleScreen_Free();
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

} // namespace
