/*
 * Plays scripts of particle opcodes against built archives and checks the emitters, cameras,
 * faults and memory that result. A case writes the archive and sets the battler types before it
 * plays, because the load reads the one and the emitter callbacks go by the other. The definitions
 * carry known base positions, so an emitter's place less its base is what the callback added. Many
 * scripts close with a sound and a long wait: the sound shows that the operands were read to their
 * end, and the wait keeps the emitter alive for the checks. A second fixture extends the first for
 * callback 17, whose value lists follow its opcode.
 */
#include "tests/game/move_animation/move_anim_fixture.h"

#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"
#include "support/archive_builder.h"
#include "support/move_particle_data.h"
#include "tex_vram/tex_vram.h"

namespace {

using test::AnimScript;
using test::EmitterList;
using test::MoveAnimFixture;

constexpr u32 kMember = 5;

class MoveAnimParticlesTest : public MoveAnimFixture {
protected:
    void SetUp() override
    {
        ParticleSystem_ClearSlots();
        MoveAnimFixture::SetUp();
    }

    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        // This comes before the clear, which would otherwise hide a system that was never
        // released.
        EXPECT_EQ(ParticleSystem_CountActive(), 0u);
        ParticleSystem_ClearSlots();
    }

    // A game frame as the battle runs it: the main list (the script), the
    // V-blank list (resource uploads), the particles drawn and stepped.
    void ParticleFrame()
    {
        Frame();
        SysTask_RunList(SysTask_GetVBlankList());
        MoveAnimParticle_DrawAndUpdateAll();
    }

    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            ParticleFrame();
        }
    }

    // Gives the frame in which the script ended, or 0 when it is still running after the limit,
    // which is why callers require a result other than 0.
    u32 RunToEndWithParticles(u32 limit = 600)
    {
        for (u32 n = 0; n < limit; n++) {
            ParticleFrame();
            if (!MoveAnim_IsRunning(system_)) {
                return frame_;
            }
        }
        return 0;
    }

    // Writes the archive with this one member, so it has to come before the Play whose script
    // loads it.
    void Resource(const std::vector<u8> &bytes, u32 member = kMember)
    {
        test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, { { member, bytes } });
    }

    void Types(u8 attacker, u8 defender)
    {
        environment_.battlerTypes[0] = attacker;
        environment_.battlerTypes[1] = defender;
    }

    // Adds bare words after the last opcode, for operands whose number depends on the callback
    // rather than on the opcode.
    static void Append(AnimScript &script, const std::vector<u32> &words)
    {
        for (u32 word : words) {
            script.Word(word);
        }
    }

    // The load and the three frames it waits, ready for the emitter opcode.
    static AnimScript Loaded(u32 slot = 0)
    {
        AnimScript script;
        script.Op("load_particles", { slot, kMember });
        return script;
    }

    ParticleEmitter *Emitter(u32 slot = 0) const { return MoveAnim_GetEmitter(system_, slot); }

    // Finds the definition an emitter was made from by its distance from the start of the resource
    // array, with -1 for no emitter. It measures against the system in particle slot 0, so the
    // emitter must have come from that system, whatever emitter slot holds it.
    s32 DefinitionOf(const ParticleEmitter *emitter) const
    {
        ParticleSystem *particles = MoveAnim_GetParticleSystem(system_, 0);
        return emitter == nullptr ? -1 : static_cast<s32>(emitter->resource - particles->manager->resources);
    }

    // Each definition has its own base, so a place also tells which one was used: definition 0 is
    // at 100, 10, 1 and definition 1 at 200, 20, 1.
    FixedVec3 Base(u32 definition) const
    {
        return { static_cast<s32>(100 * (definition + 1)), static_cast<s32>(10 * (definition + 1)), 1 };
    }

    bool SoundPlayed(u32 id) const { return !sound_.FramesOf('p', id).empty(); }
};

TEST_F(MoveAnimParticlesTest, EmitterOpcodesChooseTheCandidateByBattlerTypes)
{
    struct Case {
        const char *name;
        const char *opcode;
        u8 attacker;
        u8 defender;
        s32 definition; // -1: no emitter
    };
    const Case kCases[] = {
        { "A: 0 at 1 uses W1", "emitter_across", 0, 1, 1 },
        { "A: 3 at 2 uses W6", "emitter_across", 3, 2, 6 },
        { "A: 1 at 0 uses W4", "emitter_across", 1, 0, 4 },
        { "A: 5 at 4 uses W5", "emitter_across", 5, 4, 5 },
        { "A: same side is open", "emitter_across", 2, 4, -1 },
        { "A: absent defender is open", "emitter_across", 0, MOVE_ANIM_TYPE_ABSENT, -1 },
        { "B: 2 at 4 uses W1", "emitter_alongside", 2, 4, 1 },
        { "B: 4 at 2 uses W2", "emitter_alongside", 4, 2, 2 },
        { "B: 3 at 5 uses W2", "emitter_alongside", 3, 5, 2 },
        { "B: 5 at 3 uses W1", "emitter_alongside", 5, 3, 1 },
        { "B: a single battle is open", "emitter_alongside", 0, 1, -1 },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        // Seven definitions are needed because the highest candidate is number 6.
        Resource(test::MarkedParticleResource(7));
        Types(c.attacker, c.defender);
        AnimScript script = Loaded();
        if (std::string(c.opcode) == "emitter_across") {
            // The candidates are the numbers 1 to 6 in order, so the definition of the new emitter
            // is also the number of the word that was chosen. Definition 0 is in no candidate
            // word.
            script.Op(c.opcode, { 0, 1, 2, 3, 4, 5, 6, 0 });
        } else {
            script.Op(c.opcode, { 0, 1, 2, 3, 4, 0 });
        }
        script.Op("sound", { 9 }).Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        // The load waits three frames, so after six the emitter opcode and the sound have run and
        // the script stands in its long wait.
        Frames(6);
        EXPECT_EQ(DefinitionOf(Emitter()), c.definition);
        EXPECT_TRUE(SoundPlayed(9)) << "the script goes on";
        // A pair with no candidate logs one fault and makes no emitter, but does not stop the
        // script.
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NO_EMITTER), c.definition < 0 ? 1u : 0u);
        EXPECT_TRUE(MoveAnim_IsRunning(system_));
        MoveAnim_EndScript(system_);
        // Without this the sound of one case would satisfy the check of the next.
        sound_.calls.clear();
    }
}

TEST_F(MoveAnimParticlesTest, FlipFlagTurnsTheCameraUpVectorOnEveryEmitterOpcode)
{
    Resource(test::MarkedParticleResource(1));
    AnimScript script = Loaded();
    // The flag is set once for the slot and then acts on both emitter opcodes. The single wait
    // between them lets the camera be read after each.
    script.Op("particle_flip", { 0, 1 })
        .Op("emitter", { 0, 0, 0 })
        .Op("wait", { 1 })
        .Op("emitter", { 0, 0, 0 })
        .Op("wait", { 100 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    Frames(5);
    ParticleSystem *particles = MoveAnim_GetParticleSystem(system_, 0);
    ASSERT_NE(particles, nullptr);
    FixedVec3 up;
    ParticleSystem_GetCameraUp(particles, &up);
    EXPECT_EQ(up.y, -FX_ONE);
    Frames(3);
    ParticleSystem_GetCameraUp(particles, &up);
    EXPECT_EQ(up.x, 0);
    // The second emitter turned the vector again, from -FX_ONE back to FX_ONE: the flag reverses
    // the current vector and does not set a fixed one.
    EXPECT_EQ(up.y, FX_ONE);
    EXPECT_EQ(up.z, 0);
}

TEST_F(MoveAnimParticlesTest, WaitRightAfterTheOnlySlotIsFreedGoesOnAtOnce)
{
    Resource(test::MarkedParticleResource(1));
    AnimScript script = Loaded();
    script.Op("emitter", { 0, 0, 0 })
        .Op("sound", { 8 })
        .Op("free_particles", { 0 })
        .Op("wait_emitters")
        .Op("sound", { 9 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    ASSERT_NE(RunToEndWithParticles(), 0u);
    ASSERT_EQ(sound_.FramesOf('p', 9).size(), 1u);
    // Both sounds fall in the same frame, so the wait for emitters took no frame once the only
    // emitter was gone.
    EXPECT_EQ(sound_.FramesOf('p', 9), sound_.FramesOf('p', 8));
    EXPECT_EQ(Emitter(), nullptr);
}

TEST_F(MoveAnimParticlesTest, WaitHoldsUntilTheBurstEndsAndTheEndFreesEverySlot)
{
    Resource(test::MarkedParticleResource(1, 0, true, 8));
    AnimScript script = Loaded();
    // Two slots are in use, so the wait has to look beyond slot 0, and the end has to free a slot
    // that no opcode freed.
    script.Op("load_particles", { 3, kMember })
        .Op("emitter", { 0, 0, 4 })
        .Op("emitter", { 3, 0, 3 })
        .Op("wait_emitters")
        .Op("sound", { 9 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    Frames(9);
    EXPECT_TRUE(MoveAnim_HasLiveEmitters(system_));
    EXPECT_FALSE(SoundPlayed(9));
    ASSERT_NE(RunToEndWithParticles(), 0u);
    EXPECT_TRUE(SoundPlayed(9));
    // The count is 0 before the system is deleted, so it was the script's end that released both
    // particle systems. The delete then only has to give back the rest of the heap.
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    DeleteSystem();
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart_);
}

TEST_F(MoveAnimParticlesTest, TextureSpaceComesFromTheHookAndItsKeyIsKept)
{
    // Stands in for the texture allocator and returns a key with bits set in both halves, so the
    // test can see which part becomes the address.
    Gfd_AllocTexVram = [](u32, u32, u32) -> TexVramKey { return 0x12345; };
    std::vector<test::ParticleDefinitionSpec> specs { test::BasicParticleDefinition() };
    Resource(test::BuildParticleFile(specs, { test::DiscTexture(0, 0, 0x7FFF) }).bytes);
    ParticleSystem *particles = MoveAnimParticle_New(test::kAnimHeap, kMember, MOVE_ANIM_LOAD_AT_ONCE);
    // The hook is global, so it is put back right after the call and ahead of the first check that
    // could leave the test.
    Gfd_ResetVramHooks();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(particles->manager->textureCount, 1u);
    // The low 16 bits of the key, 0x2345, times 8 give 0x11A28. The system keeps the key whole,
    // upper bits included.
    EXPECT_EQ(particles->manager->textures[0].textureAddress, 0x11A28u);
    EXPECT_EQ(particles->textureKeys[0], 0x12345u);
    // The key was never the VRAM manager's.
    particles->textureKeys[0] = 0;
    MoveAnimParticle_Free(particles);
}

TEST_F(MoveAnimParticlesTest, WorkBuffersAreTheHandheldSizesScaledForTheHost)
{
    u32 before = Heap_GetFreeSize(test::kAnimHeap);
    ParticleSystem *particles = MoveAnimParticle_CreateSystem(test::kAnimHeap);
    ASSERT_NE(particles, nullptr);
    // The work area spans the host size of 0x4800, while the heap must shrink by at least that of
    // 0x9000. The second check is a lower bound, because other blocks may come out of the same
    // heap.
    EXPECT_EQ(particles->workEnd - particles->workStart, static_cast<ptrdiff_t>(ParticleSystem_HostWorkSize(0x4800)));
    EXPECT_GE(before - Heap_GetFreeSize(test::kAnimHeap), ParticleSystem_HostWorkSize(0x9000));
    // The first system goes before the small one is made, so the last check can compare the heap
    // with the same starting size.
    MoveAnimParticle_DestroySystem(particles);
    ParticleSystem *small = MoveAnimParticle_CreateSystemSmall(test::kAnimHeap);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->workEnd - small->workStart, static_cast<ptrdiff_t>(ParticleSystem_HostWorkSize(0x4200)));
    MoveAnimParticle_DestroySystem(small);
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), before);
}

// Callback 5 and its eight lists: seven axis vectors, then the offset.
void AimedLists(AnimScript &script, std::initializer_list<s32> offset)
{
    // Vector n is n times 100, 200, 300, so one component names the vector that was read: an x of
    // 400 is the fourth. The offset comes last, and all eight lists have to be read even though
    // one vector is used.
    for (s32 v = 0; v < 7; v++) {
        for (u32 w : EmitterList({ 100 * (v + 1), 200 * (v + 1), 300 * (v + 1) })) {
            script.Word(w);
        }
    }
    for (u32 w : EmitterList(offset)) {
        script.Word(w);
    }
}

TEST_F(MoveAnimParticlesTest, AimedEmitterTakesTheOffsetWithTheAttackersSign)
{
    struct Case {
        s32 offsetY;
        FixedVec3 position;
    };
    // A type-1 attacker in the perspective camera: its z is -5248.
    for (Case c : { Case { 3200, { 0, 3200, -5248 } }, Case { 1000, { 0, -1000, 5248 } } }) {
        SCOPED_TRACE(c.offsetY);
        Resource(test::MarkedParticleResource(1));
        Types(1, 0);
        AnimScript script = Loaded();
        // The projection is set before the emitter is made, because the depth expected here
        // belongs to the perspective camera.
        script.Op("particle_projection", { 0, 0 }).Op("emitter", { 0, 0, 5 });
        AimedLists(script, { 0, c.offsetY, 0 });
        script.Op("sound", { 9 }).Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frames(6);
        ParticleEmitter *emitter = Emitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->position.x, c.position.x + Base(0).x);
        // With the base y of 10 added, the two cases stand at 3210 and -990.
        EXPECT_EQ(emitter->position.y, c.position.y + Base(0).y);
        EXPECT_EQ(emitter->position.z, c.position.z + Base(0).z);
        // An attacker of type 1 takes the first vector negated.
        EXPECT_EQ(emitter->axis.x, -100);
        EXPECT_EQ(emitter->axis.y, -200);
        EXPECT_EQ(emitter->axis.z, -300);
        EXPECT_TRUE(SoundPlayed(9));
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, AimedAxisFollowsTheBattlerPair)
{
    struct Case {
        u8 attacker;
        u8 defender;
        s32 vector; // 1-7, negative when negated
    };
    // Where a pair appears both ways round, it uses one vector with opposite signs: 2 at 3 takes
    // vector 2 and 3 at 2 the same one negated, and likewise 3 for types 2 and 5 and 6 for types 4
    // and 5.
    const Case kCases[] = { { 0, 1, 1 }, { 2, 3, 2 }, { 2, 5, 3 }, { 3, 2, -2 }, { 3, 5, -4 }, { 4, 5, 6 },
        { 5, 2, -3 }, { 5, 4, -6 } };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.attacker) << " at " << int(c.defender));
        Resource(test::MarkedParticleResource(1));
        Types(c.attacker, c.defender);
        AnimScript script = Loaded();
        script.Op("emitter", { 0, 0, 5 });
        AimedLists(script, { 0, 0, 0 });
        script.Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frames(6);
        ParticleEmitter *emitter = Emitter();
        ASSERT_NE(emitter, nullptr);
        // The case number splits into index and sign: -4 means an axis x of -400 and an axis z of
        // -1200.
        s32 n = c.vector < 0 ? -c.vector : c.vector;
        s32 sign = c.vector < 0 ? -1 : 1;
        EXPECT_EQ(emitter->axis.x, sign * 100 * n);
        EXPECT_EQ(emitter->axis.z, sign * 300 * n);
        FixedVec3 home;
        MoveAnim_GetBattlerParticlePos(system_, 0, &home);
        EXPECT_EQ(emitter->position.x, home.x + Base(0).x) << "no offset: on the attacker";
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, ConvergenceKindsAimAtTheirPointLessTheBase)
{
    struct Case {
        u32 callback;
        FixedVec3 point; // before the base is taken off
    };
    FixedVec3 attacker;
    FixedVec3 defender;
    // The resource carries both behaviours, so there is a point to set whether the callback aims
    // the convergence or the attraction.
    Resource(test::MarkedParticleResource(1, PARTICLE_DEF_CONVERGE | PARTICLE_DEF_MAGNET));
    // A first script is played only to read both battlers' places. It is ended again before the
    // cases start their own.
    ASSERT_TRUE(Play(Loaded().Op("wait", { 100 }).Op("end")));
    Frames(1);
    MoveAnim_GetBattlerParticlePos(system_, 0, &attacker);
    MoveAnim_GetBattlerParticlePos(system_, 1, &defender);
    MoveAnim_EndScript(system_);
    const Case kCases[] = {
        { 8, { 0, 3200, 0 } }, { 9, defender }, { 10, attacker }, { 13, { 0, 3200, 0 } }, { 14, defender },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.callback);
        AnimScript script = Loaded();
        script.Op("emitter", { 0, 0, c.callback });
        // These callbacks are followed by the same eight lists as callback 5. The offset is zero,
        // so the emitter stays on the attacker.
        AimedLists(script, { 0, 0, 0 });
        script.Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frames(6);
        ParticleEmitter *emitter = Emitter();
        ASSERT_NE(emitter, nullptr);
        FixedVec3 q;
        // Callbacks 8 to 10 set the convergence point and 13 and 14 the attraction point, so each
        // group is read back through its own getter.
        if (c.callback < 12) {
            ParticleSystem_GetEmitterConvergePoint(emitter, &q);
        } else {
            ParticleSystem_GetEmitterAttractPoint(emitter, &q);
        }
        // The points are stored relative to the attacker's place, where the emitter stands.
        // Callback 10 aims at the attacker itself and so must store 0, 0, 0, while the others
        // store the way from there to their target.
        EXPECT_EQ(q.x, c.point.x - attacker.x);
        EXPECT_EQ(q.y, c.point.y - attacker.y);
        EXPECT_EQ(q.z, c.point.z - attacker.z);
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, PairCallbackPlacesByTheTableInPixels)
{
    struct Case {
        u8 attacker;
        u8 defender;
        s32 x;
        s32 y;
    };
    // A pixel is 172 position units: 2752 is 16 pixels, 5504 is 32 and 4128 is 24. The pair 2 at 4
    // gives 255 pixels on both axes, and 0 at 1 gives no shift at all.
    const Case kCases[] = { { 2, 3, -2752, 2752 }, { 2, 5, -2752, 2752 }, { 3, 2, 5504, 0 }, { 5, 4, 0, 4128 },
        { 0, 1, 0, 0 }, { 2, 4, 255 * 172, 255 * 172 } };
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.attacker) << " at " << int(c.defender));
        Resource(test::MarkedParticleResource(1));
        Types(c.attacker, c.defender);
        ASSERT_TRUE(Play(Loaded().Op("emitter", { 0, 0, 18 }).Op("wait", { 100 }).Op("end")));
        Frames(6);
        ParticleEmitter *emitter = Emitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->position.x, c.x + Base(0).x);
        EXPECT_EQ(emitter->position.y, c.y + Base(0).y);
        // The table has no depth, so z is the base alone.
        EXPECT_EQ(emitter->position.z, Base(0).z);
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, PlainCallbacksPlaceOnTheirBattler)
{
    struct Case {
        u32 callback;
        u32 battler;
    };
    // Callbacks 2, 3, 19 and 21 place on battler 0, the attacker, and 4 and 20 on battler 1, the
    // defender. Only x and y are compared.
    for (Case c : { Case { 3, 0 }, Case { 4, 1 }, Case { 21, 0 }, Case { 19, 0 }, Case { 20, 1 }, Case { 2, 0 } }) {
        SCOPED_TRACE(c.callback);
        Resource(test::MarkedParticleResource(1));
        ASSERT_TRUE(Play(Loaded().Op("emitter", { 0, 0, c.callback }).Op("wait", { 100 }).Op("end")));
        Frames(6);
        ParticleEmitter *emitter = Emitter();
        ASSERT_NE(emitter, nullptr);
        FixedVec3 home;
        MoveAnim_GetBattlerParticlePos(system_, c.battler, &home);
        EXPECT_EQ(emitter->position.x, home.x + Base(0).x);
        EXPECT_EQ(emitter->position.y, home.y + Base(0).y);
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, CallbackTwoTurnsTheCameraByTheDefender)
{
    for (u32 defender : { 0u, 1u }) {
        SCOPED_TRACE(defender);
        params_.defender = static_cast<u16>(defender);
        Resource(test::MarkedParticleResource(1));
        ASSERT_TRUE(Play(Loaded().Op("emitter", { 0, 0, 2 }).Op("wait", { 100 }).Op("end")));
        Frames(6);
        FixedVec3 up;
        ParticleSystem_GetCameraUp(MoveAnim_GetParticleSystem(system_, 0), &up);
        // A defender of 0 leaves the camera upright and a defender of 1 turns it over, though no
        // flip opcode is in the script.
        EXPECT_EQ(up.y, defender == 0 ? FX_ONE : -FX_ONE);
        MoveAnim_EndScript(system_);
    }
}

TEST_F(MoveAnimParticlesTest, FaultyEmitterRequestsMakeNoEmitterAndTheScriptGoesOn)
{
    struct Case {
        const char *name;
        u32 emitter;
        u32 callback;
        bool lists; // callback 5's lists follow and must be read past
    };
    // With two definitions the valid numbers are 0 and 1, so emitter 2 is the first one past the
    // end. The callback number is checked in the same way: 23 is refused just as the largest
    // 32-bit value is.
    const Case kCases[] = {
        { "callback 23", 0, 23, false },
        { "callback far above the table", 0, 0xFFFFFFFF, false },
        { "emitter 2 of a resource of 2", 2, 4, false },
        { "emitter beyond, with lists", 40, 5, true },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        sound_.calls.clear();
        Resource(test::MarkedParticleResource(2));
        AnimScript script = Loaded();
        script.Op("emitter", { 0, c.emitter, c.callback });
        if (c.lists) {
            // The lists are in the script even though the emitter is refused. Were they not read
            // past, their words would be taken for opcodes, which the sound and the check for
            // missing handlers would show.
            AimedLists(script, { 0, 3200, 0 });
        }
        // No emitter was made, so this wait must pass at once instead of holding the script for
        // good.
        script.Op("sound", { 9 }).Op("wait_emitters").Op("end");
        ASSERT_TRUE(Play(script));
        ASSERT_NE(RunToEndWithParticles(), 0u);
        EXPECT_TRUE(SoundPlayed(9));
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NO_EMITTER), 1u);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NO_HANDLER), 0u);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_READ_PAST_END), 0u);
    }
}

// Callback 17 takes a list of six values, so a count of 5 does not match and all six are taken as
// 0: no position, axis, behaviour or camera mode.
TEST_F(MoveAnimParticlesTest, WrongListCountLeavesZerosAndGoesOnAfterTheCount)
{
    Resource(test::MarkedParticleResource(1));
    AnimScript script = Loaded();
    // The set-up list claims 5 words: none is read, and the next opcode
    // follows the count word.
    script.Op("emitter", { 0, 0, 17 }).Words({ 0, 5 }).Op("sound", { 9 }).Op("wait", { 100 }).Op("end");
    ASSERT_TRUE(Play(script));
    Frames(6);
    ParticleEmitter *emitter = Emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->position.x, Base(0).x) << "no position mode: the base stays";
    EXPECT_EQ(emitter->position.z, Base(0).z);
    EXPECT_TRUE(SoundPlayed(9));
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_READ_PAST_END), 0u);
}

TEST_F(MoveAnimParticlesTest, HostileParticleResourcesGiveSystemsWithoutEmitters)
{
    std::vector<u8> good = test::MarkedParticleResource(2);
    // Forty bytes are kept, so the resource breaks off soon after it begins.
    std::vector<u8> truncated(good.begin(), good.begin() + 40);
    std::vector<u8> inflated = good;
    // The bytes themselves stay whole and only a count in the header grows to 500, more than the
    // file can hold.
    test::PutU16(inflated, 8, 500);
    struct Case {
        const char *name;
        std::map<u32, std::vector<u8>> members;
        bool archive;
    };
    const Case kCases[] = {
        { "empty member", { { kMember, {} } }, true },
        { "truncated member", { { kMember, truncated } }, true },
        { "counts beyond the file", { { kMember, inflated } }, true },
        { "header only", { { kMember, std::vector<u8>(32, 0) } }, true },
        { "member past the count", { { 1, good } }, true },
        { "no archive", {}, false },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        sound_.calls.clear();
        // The file of the case before is removed first, or the case without an archive would load
        // it.
        std::remove(Archive_GetPath(MOVE_ANIM_PARTICLE_ARCHIVE));
        if (c.archive) {
            test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, c.members);
        }
        AnimScript script = Loaded();
        // Slots 0 and 1 are filled by the two load opcodes, so a bad resource is tried through
        // both. Each slot then gets one emitter request.
        script.Op("load_debug_particles", { 1, 0, kMember }).Op("emitter", { 0, 0, 4 });
        script.Op("emitter", { 1, 0, 4 }).Op("wait_emitters").Op("sound", { 9 }).Op("end");
        ASSERT_TRUE(Play(script));
        ASSERT_NE(RunToEndWithParticles(), 0u);
        EXPECT_TRUE(SoundPlayed(9));
        // One fault for each of the two emitter requests, and none of this kind from the loads.
        // The particle systems made from bad resources must still be released at the end.
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NO_EMITTER), 2u);
        EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    }
}

TEST_F(MoveAnimParticlesTest, SlotOperandsOutsideTheSlotsAreRefused)
{
    Resource(test::MarkedParticleResource(1));
    AnimScript script;
    // Each of the six particle opcodes has one slot out of range and must log one fault without
    // stopping the script. Slot 16 is refused for loading, creating and projecting. In
    // emitter_slot the particle slot 0 is in range and the emitter slot 20 is the bad one.
    script.Op("load_particles", { 16, kMember })
        .Op("emitter", { 16, 0, 4 })
        .Op("emitter_slot", { 0, 20, 0, 4 })
        .Op("free_particles", { 99 })
        .Op("particle_projection", { 16, 0 })
        .Op("particle_flip", { 0xFFFFFFFF, 1 })
        .Op("sound", { 9 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    ASSERT_NE(RunToEndWithParticles(), 0u);
    EXPECT_TRUE(SoundPlayed(9));
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 6u);
}

TEST_F(MoveAnimParticlesTest, EmitterSlotOpcodeStoresWhereItSays)
{
    Resource(test::MarkedParticleResource(2));
    // The operands are the particle slot, the emitter slot to store in, the definition and the
    // callback. Slot 7 differs from the particle slot, so an emitter stored under the wrong one
    // shows up in slot 0.
    ASSERT_TRUE(Play(Loaded().Op("emitter_slot", { 0, 7, 1, 4 }).Op("wait", { 100 }).Op("end")));
    Frames(6);
    EXPECT_EQ(Emitter(0), nullptr);
    EXPECT_EQ(DefinitionOf(Emitter(7)), 1);
}

TEST_F(MoveAnimParticlesTest, DrawnFramesAdvanceTheParticlesOfALiveEmitter)
{
    Resource(test::MarkedParticleResource(1));
    ASSERT_TRUE(Play(Loaded().Op("emitter", { 0, 0, 4 }).Op("wait", { 100 }).Op("end")));
    Frames(5);
    ParticleEmitter *emitter = Emitter();
    ASSERT_NE(emitter, nullptr);
    s32 first = emitter->particles.count;
    Frames(3);
    EXPECT_TRUE(MoveAnim_IsLastParticleAlive(emitter));
    // Three more frames add three particles, so none may have died by then: the count is of living
    // particles, not of those ever made.
    EXPECT_EQ(emitter->particles.count, first + 3) << "one particle a drawn frame";
    EXPECT_FALSE(MoveAnim_IsLastParticleAlive(nullptr));
}

// Callback 17's words: depth, direction, position, axis, behaviours, camera.
class EmitterSetupTest : public MoveAnimParticlesTest {
protected:
    // Plays one emitter with callback 17, its six set-up words and then any extra lists, which
    // must stand in the order the set-up reads them. It returns null when the script does not
    // start. The resource holds four behaviours by default, so the behaviour readers have
    // something to change.
    ParticleEmitter *RunSetup(std::initializer_list<s32> words, const std::vector<u32> &lists = {},
        u32 behaviours = PARTICLE_DEF_GRAVITY | PARTICLE_DEF_MAGNET | PARTICLE_DEF_SPIN | PARTICLE_DEF_CONVERGE)
    {
        Resource(test::MarkedParticleResource(1, behaviours));
        AnimScript script = Loaded();
        script.Op("emitter", { 0, 0, 17 });
        Append(script, EmitterList(words));
        Append(script, lists);
        script.Op("sound", { 9 }).Op("wait", { 100 }).Op("end");
        // One test may call this several times, and an old sound would hide a script that lost its
        // place in the lists.
        sound_.calls.clear();
        if (!Play(script)) {
            return nullptr;
        }
        Frames(6);
        EXPECT_TRUE(SoundPlayed(9)) << "every list read, no more";
        return Emitter();
    }

    FixedVec3 Pos(u32 battler, u32 set = 0) const
    {
        FixedVec3 out;
        MoveAnim_GetBattlerParticlePosSet(system_, battler, &out, set);
        return out;
    }

    CameraAngle Angles() const { return Camera_GetAngle(ParticleSystem_GetCamera(MoveAnim_GetParticleSystem(system_, 0))); }

    // Ends the script that RunSetup leaves in its long wait, so the next Play does not start over
    // a running one.
    void Next() { MoveAnim_EndScript(system_); }
};

TEST_F(EmitterSetupTest, PositionModes)
{
    struct Case {
        const char *name;
        s32 mode;
        s32 direction;
        std::vector<u32> lists;
        u8 attacker;
        u8 defender;
        FixedVec3 expected; // before the base
        s32 fromBattler;    // >= 0: set `set` of that battler plus expected
        u32 set;
    };
    // Mirroring acts for a type 1 attacker when the first word of the list is 0. Mode 3 then turns
    // 10, 20, 30 into -10, -20, 30 and keeps z, while mode 5 turns z as well. A first word of 1
    // switches the mirroring off. Direction 3 exchanges the battlers, so mode 1 places on the
    // defender.
    const std::vector<Case> kCases = {
        { "1: the attacker", 1, 0, {}, 0, 1, { 0, 0, 0 }, 0, 0 },
        { "1 with direction 3: the defender first", 1, 3, {}, 0, 1, { 0, 0, 0 }, 1, 0 },
        { "2: the defender", 2, 0, {}, 0, 1, { 0, 0, 0 }, 1, 0 },
        { "3: mirrored x and y of a far attacker", 3, 0, EmitterList({ 0, 10, 20, 30 }), 1, 0, { -10, -20, 30 }, -1,
            0 },
        { "3: mirror word 1 keeps the sign", 3, 0, EmitterList({ 1, 10, 20, 30 }), 1, 0, { 10, 20, 30 }, -1, 0 },
        { "4: attacker plus offset", 4, 0, EmitterList({ 0, 10, 20, 30 }), 0, 1, { 10, 20, 30 }, 0, 0 },
        { "5: defender plus mirrored offset", 5, 0, EmitterList({ 0, 10, 20, 30 }), 1, 0, { -10, -20, -30 }, 1,
            0 },
        { "8: set 11 of the first", 8, 0, {}, 0, 1, { 0, 0, 0 }, 0, 11 },
        { "15: set 3 of the second", 15, 0, {}, 0, 1, { 0, 0, 0 }, 1, 3 },
        { "27: set 9 of the second", 27, 0, {}, 0, 1, { 0, 0, 0 }, 1, 9 },
        { "28", 28, 0, {}, 0, 1, { 11488, 0, 0 }, -1, 0 },
        { "30 by type 3", 30, 0, {}, 3, 2, { 15000, 7240, 0 }, -1, 0 },
        { "31 by type 4", 31, 0, {}, 4, 3, { -5376, -2808, 0 }, -1, 0 },
        { "33", 33, 0, {}, 0, 1, { -5000, -6000, 0 }, -1, 0 },
        { "29 keeps the base", 29, 0, {}, 0, 1, { 0, 0, 0 }, -1, 0 },
        { "102 keeps the base", 102, 0, {}, 0, 1, { 0, 0, 0 }, -1, 0 },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Types(c.attacker, c.defender);
        ParticleEmitter *emitter = RunSetup({ 0, c.direction, c.mode, 0, 0, 0 }, c.lists);
        ASSERT_NE(emitter, nullptr);
        FixedVec3 expected = c.expected;
        if (c.fromBattler >= 0) {
            FixedVec3 p = Pos(static_cast<u32>(c.fromBattler), c.set);
            // The expected value is an offset from the battler here. Modes with fixed places have
            // fromBattler -1 and use the value as it stands.
            expected = { p.x + expected.x, p.y + expected.y, p.z + expected.z };
        }
        EXPECT_EQ(emitter->position.x, expected.x + Base(0).x);
        EXPECT_EQ(emitter->position.y, expected.y + Base(0).y);
        EXPECT_EQ(emitter->position.z, expected.z + Base(0).z);
        Next();
    }
}

TEST_F(EmitterSetupTest, PerTypeOffsetListsTakeTheFirstBattlersType)
{
    std::vector<u32> lists;
    for (s32 t = 0; t < 6; t++) {
        // One list for each type from 0 to 5, marked by its values: type 3 has 300, 30, 3. The
        // leading 1 keeps the sign, so these arrive unmirrored.
        for (u32 w : EmitterList({ 1, 100 * t, 10 * t, t })) {
            lists.push_back(w);
        }
    }
    Types(3, 2);
    // Position mode 100 reads all six lists and uses the one for the attacker's type. RunSetup's
    // sound check would fail if it stopped after the fourth.
    ParticleEmitter *emitter = RunSetup({ 0, 0, 100, 0, 0, 0 }, lists);
    ASSERT_NE(emitter, nullptr);
    FixedVec3 home = Pos(0);
    EXPECT_EQ(emitter->position.x, home.x + 300 + Base(0).x);
    EXPECT_EQ(emitter->position.z, home.z + 3 + Base(0).z);
}

TEST_F(EmitterSetupTest, ContestModeUsesTheContestRow)
{
    MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
    for (u8 type : { 0, 1 }) {
        SCOPED_TRACE(int(type));
        // The defender gets the other of the two types, so both arrangements are tried. They must
        // give the same place, because in a contest the row does not depend on the type.
        Types(type, type ^ 1);
        ParticleEmitter *emitter = RunSetup({ 0, 0, 30, 0, 0, 0 });
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->position.x, 15000 + Base(0).x);
        EXPECT_EQ(emitter->position.y, -2752 + Base(0).y);
        Next();
    }
}

TEST_F(EmitterSetupTest, AxisModes)
{
    struct Case {
        const char *name;
        s32 mode;
        u8 attacker;
        u8 defender;
        FixedVec3Short axis;
    };
    // Mode 4 depends on how the two battlers stand: 2 at 3 and 3 at 2 get long vectors that point
    // opposite ways in x and y, while 2 at 4, on one side, gets a short one with no z. Modes 1 and
    // 26 share x and y for 0 at 1 and differ in z.
    const Case kCases[] = {
        { "4 across a double battle", 4, 2, 3, { 3776, 2112, 1532 } },
        { "4 from the far side", 4, 3, 2, { -4228, -2728, 1532 } },
        { "4 alongside halves T0", 4, 2, 4, { 1040, -600, 0 } },
        { "1 halves T0's z", 1, 0, 1, { 3776, 2112, 1532 } },
        { "6 pair vector", 6, 3, 5, { -896, 384, 800 } },
        { "6 for type 1", 6, 1, 0, { -3176, -1960, 296 } },
        { "12 T3", 12, 1, 0, { -4264, -5056, 0 } },
        { "21 T7", 21, 5, 4, { -3240, -2744, 0 } },
        { "24 by the first type", 24, 3, 2, { -3760, -2536, 0 } },
        { "26 from the player's side", 26, 0, 1, { 3776, 2112, 0 } },
        { "an unlisted pair is 0", 12, 0, 2, { 0, 0, 0 } },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Types(c.attacker, c.defender);
        ParticleEmitter *emitter = RunSetup({ 0, 0, 0, c.mode, 0, 0 });
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->axis.x, c.axis.x);
        EXPECT_EQ(emitter->axis.y, c.axis.y);
        EXPECT_EQ(emitter->axis.z, c.axis.z);
        Next();
    }
    // Modes without an axis keep the resource's.
    for (s32 mode : { 23, 27, 1000 }) {
        // This differs from the unlisted pair above: mode 12 overwrites the axis with zeros when
        // it has no entry, while these modes leave the resource's y of 4096 alone.
        ParticleEmitter *emitter = RunSetup({ 0, 0, 0, mode, 0, 0 });
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->axis.y, 4096);
        Next();
    }
}

TEST_F(EmitterSetupTest, BehaviourMaskReadsOneListPerReader)
{
    // 0x12: force (kind 1), then the attraction point (kind 1).
    ParticleEmitter *emitter = RunSetup({ 0, 0, 28, 0, 0x12, 0 },
        [] {
            // Both lists hold a kind, a mirror word and three values. The reader of the lower bit,
            // 0x2, takes the first list and that of 0x10 the second, so swapping them would swap
            // force and point.
            std::vector<u32> l = EmitterList({ 1, 0, 5, 6, 7 });
            std::vector<u32> m = EmitterList({ 1, 0, 20000, 30, 40 });
            l.insert(l.end(), m.begin(), m.end());
            return l;
        }());
    ASSERT_NE(emitter, nullptr);
    auto *gravity = static_cast<ParticleGravity *>(ParticleSystem_FindEmitterBehavior(emitter, 0));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->x, 5);
    EXPECT_EQ(gravity->z, 7);
    FixedVec3 point;
    ParticleSystem_GetEmitterAttractPoint(emitter, &point);
    // Position mode 28 stands at x 11488, so the stored x is 8512. The base of 100 is not taken
    // off as well.
    EXPECT_EQ(point.x, 20000 - 11488) << "x and y less the position";
    EXPECT_EQ(point.z, 40) << "z unchanged";
    Next();
    // Bits without a reader read nothing.
    ASSERT_NE(RunSetup({ 0, 0, 0, 0, 0x4 | 0x8 | 0x100 | 0x4000, 0 }), nullptr);
    Next();
    // Force of another kind is the negated position.
    emitter = RunSetup({ 0, 0, 33, 0, 0x2, 0 }, EmitterList({ 0, 0, 1, 2, 3 }));
    ASSERT_NE(emitter, nullptr);
    gravity = static_cast<ParticleGravity *>(ParticleSystem_FindEmitterBehavior(emitter, 0));
    // The values 1, 2, 3 of the list are read but not used: position mode 33 stands at -5000,
    // -6000, so the force is 5000, 6000.
    EXPECT_EQ(gravity->x, 5000);
    EXPECT_EQ(gravity->y, 6000);
}

TEST_F(EmitterSetupTest, ConvergenceKindFourScalesTheSecondBattler)
{
    Types(0, 1);
    // Kind 4 takes the third and fourth values as a ratio, here 1 to 2, and so aims halfway from
    // the origin to the second battler.
    ParticleEmitter *emitter = RunSetup({ 0, 0, 28, 0, 0x1000, 0 }, EmitterList({ 4, 0, 1, 2, 0 }));
    ASSERT_NE(emitter, nullptr);
    FixedVec3 d = Pos(1);
    FixedVec3 point;
    ParticleSystem_GetEmitterConvergePoint(emitter, &point);
    // The scaled point is stored less the position of mode 28, which is 11488 in x and 0 in y.
    EXPECT_EQ(point.x, d.x / 2 - 11488);
    EXPECT_EQ(point.y, d.y / 2);
    Next();
    // b = 0 has no ratio: the origin, less the position.
    emitter = RunSetup({ 0, 0, 28, 0, 0x1000, 0 }, EmitterList({ 4, 0, 1, 0, 0 }));
    ASSERT_NE(emitter, nullptr);
    ParticleSystem_GetEmitterConvergePoint(emitter, &point);
    // A zero divisor must not be divided by. The point falls back to the origin and only the
    // subtracted position remains.
    EXPECT_EQ(point.x, -11488);
    EXPECT_EQ(point.y, 0);
    EXPECT_EQ(point.z, 0);
}

TEST_F(EmitterSetupTest, ScalarBehavioursTakeTheSign)
{
    Types(1, 0);
    // The four lists follow the mask's bits from lowest to highest: attraction strength 0x20, spin
    // angle 0x40, spin axis 0x80 and convergence ratio 0x2000.
    std::vector<u32> lists = EmitterList({ 1, 0, 30, 0, 0 });
    for (u32 w : EmitterList({ 1, 1, 0x100, 0, 0 })) {
        lists.push_back(w);
    }
    for (u32 w : EmitterList({ 1, 0, 2, 0, 0 })) {
        lists.push_back(w);
    }
    for (u32 w : EmitterList({ 1, 0, 50, 0, 0 })) {
        lists.push_back(w);
    }
    ParticleEmitter *emitter = RunSetup({ 0, 0, 0, 0, 0x20 | 0x40 | 0x80 | 0x2000, 0 }, lists);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(ParticleSystem_GetEmitterAttractStrength(emitter), -30);
    EXPECT_EQ(ParticleSystem_GetEmitterSpinAngle(emitter), 0x100) << "mirror word 1";
    // The axis is a selector and not an amount, so it stays 2 although its mirror word is 0 and
    // the attacker is of type 1. Strength and ratio are turned under the same conditions.
    EXPECT_EQ(ParticleSystem_GetEmitterSpinAxis(emitter), 2);
    EXPECT_EQ(ParticleSystem_GetEmitterConvergeRatio(emitter), -50);
}

TEST_F(EmitterSetupTest, CameraSetUps)
{
    struct Case {
        s32 number;
        u16 x, y, z;
        // 1 is the orthographic camera and 0 the perspective one, which the slot is set to at the
        // start of the script.
        u8 projection;
    };
    const Case kCases[] = {
        { 1, 0x2000, 0x2000, 0, 1 },
        { 3, 0xD000, 0x2000, 0x1000, 1 },
        { 4, 0x2420, 0x0EA0, 0, 1 },
        { 6, 0, 0, 0xE890, 1 },
        { 0, 0, 0, 0, 0 },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.number);
        Resource(test::MarkedParticleResource(1));
        AnimScript script = Loaded();
        script.Op("particle_projection", { 0, 0 }).Op("emitter", { 0, 0, 17 });
        // Set-up 5 runs first so that the camera is not in its starting state when the numbered
        // set-up is applied. Set-up 0 shows the effect: it changes no projection itself, and 0 is
        // expected.
        Append(script, EmitterList({ 0, 0, 0, 0, 0, 5 }));
        script.Op("emitter", { 0, 0, 17 });
        Append(script, EmitterList({ 0, 0, 0, 0, 0, c.number }));
        script.Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frames(6);
        CameraAngle a = Angles();
        EXPECT_EQ(a.x, c.x);
        EXPECT_EQ(a.y, c.y);
        EXPECT_EQ(a.z, c.z);
        // Set-up 5 made the camera orthographic before; the flag of the slot
        // sets it back for each emitter opcode.
        EXPECT_EQ(ParticleSystem_GetCameraProjection(MoveAnim_GetParticleSystem(system_, 0)), c.projection);
        Next();
    }
    // Above 8 nothing changes; 2 reads its list.
    for (s32 number : { 9, 2 }) {
        SCOPED_TRACE(number);
        Resource(test::MarkedParticleResource(1));
        AnimScript script = Loaded();
        script.Op("emitter", { 0, 0, 17 });
        // Set-up 1 leaves known angles, x 0x2000 and z 0. Number 9 must keep exactly these, and
        // number 2 must replace them with the values of its list.
        Append(script, EmitterList({ 0, 0, 0, 0, 0, 1 }));
        script.Op("emitter", { 0, 0, 17 });
        Append(script, EmitterList({ 0, 0, 0, 0, 0, number }));
        // Only set-up 2 is followed by a list. The sound check below therefore also shows that
        // number 9 reads none.
        if (number == 2) {
            Append(script, EmitterList({ 0, 0x1000, 0x2000, 0x3000 }));
        }
        script.Op("sound", { 9 }).Op("wait", { 100 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frames(6);
        CameraAngle a = Angles();
        EXPECT_EQ(a.x, number == 9 ? 0x2000 : 0x1000);
        EXPECT_EQ(a.z, number == 9 ? 0 : 0x3000);
        EXPECT_TRUE(SoundPlayed(9));
        Next();
    }
}

TEST_F(EmitterSetupTest, DepthModesBySecondBattlersType)
{
    struct Case {
        s32 mode;
        u8 defender;
        s32 z; // before the base; 1000 = unchanged (position mode 3 sets z 1000)
    };
    // Depth mode 1 gives 256 for a type 0 defender and -5120 for type 1; mode 2 gives 0 for type 0
    // and -5376 for type 3. Mode 3 changes nothing.
    for (Case c : { Case { 1, 0, 256 }, Case { 1, 1, -5120 }, Case { 2, 0, 0 }, Case { 2, 3, -5376 },
             Case { 3, 1, 1000 } }) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.defender));
        Types(c.defender == 0 ? 1 : 0, c.defender);
        // Position mode 3 first puts z at 1000, a value that no depth mode writes here. A depth
        // that was set to 0 can so be told from one that was left alone.
        ParticleEmitter *emitter = RunSetup({ c.mode, 0, 3, 0, 0, 0 }, EmitterList({ 1, 0, 0, 1000 }));
        ASSERT_NE(emitter, nullptr);
        // The base z of 1 comes on top, so the untouched case ends at 1001 and the type 0 case of
        // mode 1 at 257.
        EXPECT_EQ(emitter->position.z, c.z + Base(0).z);
        Next();
    }
}

} // namespace
