// Damaged particle resources against loading, emission, update and drawing:
// definitions with every block present and random values in every field
// (the extremes among them), emitters placed anywhere, and files with
// damaged bytes. Nothing may fault, and no arithmetic may overflow under
// the undefined-behaviour sanitizer.
#include "game/graphics/particles/particle_manager.h"

#include "support/fuzz.h"
#include "support/geometry_fixture.h"
#include "support/particle_fixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename T>
void Scramble(T *record, std::mt19937 &random)
{
    u8 bytes[sizeof(T)];
    std::memcpy(bytes, record, sizeof(T));
    std::vector<u8> v(bytes, bytes + sizeof(T));
    // Mostly whole random records, sometimes a few damaged fields.
    if (random() % 2 == 0) {
        for (u8 &b : v) {
            b = static_cast<u8>(random());
        }
    }
    test::MutateBytes(v, random);
    v.resize(sizeof(T), 0);
    std::memcpy(record, v.data(), sizeof(T));
}

s32 AnyPosition(std::mt19937 &random)
{
    static const s32 kEdges[] = { 0, 1, -1, 0x7FFFFFFF, static_cast<s32>(0x80000000), 0x40000000, -0x40000000 };
    return random() % 3 == 0 ? kEdges[random() % std::size(kEdges)] : static_cast<s32>(random());
}

test::ParticleDefinitionSpec RandomDefinition(std::mt19937 &random)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(random() % 10, random() % 4);
    Scramble(&d.base, random);
    d.scale.emplace();
    d.color.emplace();
    d.alpha.emplace();
    d.texture.emplace();
    d.child.emplace();
    d.gravity.emplace();
    d.randomForce.emplace();
    d.magnet.emplace();
    d.spin.emplace();
    d.collision.emplace();
    d.converge.emplace();
    Scramble(&*d.scale, random);
    Scramble(&*d.color, random);
    Scramble(&*d.alpha, random);
    Scramble(&*d.texture, random);
    Scramble(&*d.child, random);
    Scramble(&*d.gravity, random);
    Scramble(&*d.randomForce, random);
    Scramble(&*d.magnet, random);
    Scramble(&*d.spin, random);
    Scramble(&*d.collision, random);
    Scramble(&*d.converge, random);
    return d;
}

// The camera is the game's, not the file's: a rotation of unit scale at most,
// placed anywhere.
FixedMtx43 AnyCamera(std::mt19937 &random)
{
    FixedMtx43 m {};
    for (u32 i = 0; i < 3; ++i) {
        for (s32 &v : m.m[i]) {
            v = static_cast<s32>(random() % 2367) - 1183;
        }
    }
    for (s32 &v : m.m[3]) {
        v = AnyPosition(random);
    }
    return m;
}

TEST(ParticleFuzz, AnyDefinitionAndPlaceEmitsUpdatesAndDrawsSafely)
{
    test::ResetGeometry();
    u32 count = test::FuzzCount();
    for (u32 i = 0; i < count; ++i) {
        std::mt19937 random(i);
        SCOPED_TRACE("input " + std::to_string(i));
        ParticleRandom_SetState(static_cast<u32>(random()));
        std::vector<test::ParticleDefinitionSpec> definitions = { RandomDefinition(random), RandomDefinition(random) };
        test::ParticleFileImage file = test::BuildParticleFile(definitions, { test::DiscTexture(1, 1, 0x7FFF) });
        if (i % 4 == 3) {
            test::MutateBytes(file.bytes, random);
        }
        ParticleManager *manager = test::NewLoadedManager(file, 64);
        if (manager == nullptr) {
            continue;
        }
        FixedMtx43 camera = AnyCamera(random);
        for (u32 e = 0; e < 3; ++e) {
            FixedVec3 at { AnyPosition(random), AnyPosition(random), AnyPosition(random) };
            ParticleManager_CreateEmitter(manager, random() % 3, &at);
        }
        for (u32 frame = 0; frame < 12; ++frame) {
            ParticleManager_Update(manager);
            ParticleManager_Draw(manager, &camera);
        }
        ParticleManager_DeleteAllEmitters(manager);
    }
}

} // namespace
