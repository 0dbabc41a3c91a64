/*
 * Builds animation files in memory, evaluates them at chosen frames and compares the blended
 * results with values worked out by hand. The helper struct checks a file, lays an animation
 * object over a small model and evaluates one material at a time. The blend functions walk a chain
 * of objects linked by next, write into a result the caller has filled beforehand, and return
 * whether anything applied. Joint blending is tested with stub evaluation functions instead of a
 * file, and the last test feeds in files that must be refused.
 */
#include "model_file/anim_file.h"

#include "support/model_file_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::AnimFileImage;

// A checked animation file and an object over the three-material model.
struct Animated {
    AnimFileImage file;
    test::ModelFileImage model = test::ThreeMaterialFile();
    // Backing store for object, sized by AnimObject_GetSize; it must not be resized once object
    // points into it.
    std::vector<u8> memory;
    AnimObject *object = nullptr;

    // The size depends on both the animation and the model, so both are looked up before the
    // object's memory is made. A failed check is recorded with EXPECT, as ASSERT cannot return
    // from a constructor, and the construction still goes on.
    explicit Animated(AnimFileImage image, TextureBlock *block = nullptr) : file(std::move(image))
    {
        EXPECT_EQ(ModelFile_Check(file.bytes.data(), static_cast<u32>(file.bytes.size())), 1);
        Model *m = ModelFile_GetModelByIndex(model.bytes.data(), 0);
        const AnimHeader *animation = Animation();
        memory.resize(AnimObject_GetSize(animation, m));
        object = reinterpret_cast<AnimObject *>(memory.data());
        AnimObject_Init(object, animation, m, block);
    }
    const AnimHeader *Animation()
    {
        return reinterpret_cast<const AnimHeader *>(file.bytes.data() + file.animation);
    }
    // Evaluates one material at a frame with 12 fraction bits, so frame 1 is 4096. The result
    // starts with the caller's values, which lets a test see which bits survive. It expects
    // something to apply, so cases where nothing does must call AnimBlend_Material themselves.
    MaterialAnimResult At(s32 frame, u32 material, MaterialAnimResult result = {})
    {
        object->frame = frame;
        EXPECT_EQ(AnimBlend_Material(&result, object, material), 1);
        return result;
    }
};

// Makes a track that stores one value every 2^sampling frames up to frame last, and one value for
// each frame after that. Frames between two samples are interpolated.
test::ColourTrackSpec Sampled(u32 sampling, u32 last, std::vector<u16> values)
{
    test::ColourTrackSpec track;
    track.constant = false;
    track.sampling = sampling;
    track.last = last;
    track.values = std::move(values);
    return track;
}

TEST(AnimFile, SampledTracksAtEveryFrameResidueBeforeAndAfterTheLastSample)
{
    struct Case {
        u32 sampling, frames, last;
        std::vector<u16> values;
        std::vector<u32> expected;  // per frame
    };
    // In the third case the values belong to frames 0, 4, 8, 9 and 10. Frame 5 is a quarter of the
    // way from 16 to 24, which gives 18, while frames 9 and 10 read 28 and 30 directly.
    const Case cases[] = {
        { 0, 5, 4, { 1, 5, 9, 13, 17 }, { 1, 5, 9, 13, 17 } },
        { 1, 8, 6, { 0, 8, 16, 24, 30 }, { 0, 4, 8, 12, 16, 20, 24, 30 } },
        { 2, 11, 8, { 0, 16, 24, 28, 30 }, { 0, 4, 8, 12, 16, 18, 20, 22, 24, 28, 30 } },
    };
    for (const Case &c : cases) {
        test::MaterialColourAnimSpec spec { "mat4" };
        // Track 4 comes out in polygonAttribute from bit 16 up, which is why the checks below
        // shift by 16. The entry is named mat4, which is material 1 of the model.
        spec.tracks[4] = Sampled(c.sampling, c.last, c.values);
        Animated a(test::BuildMaterialColourAnimFile(static_cast<u16>(c.frames), { spec }));
        for (u32 f = 0; f < c.frames; ++f) {
            EXPECT_EQ(a.At(static_cast<s32>(f << 12), 1).polygonAttribute >> 16, c.expected[f])
                << "sampling " << c.sampling << " frame " << f;
        }
        // Beyond the last frame and before the first: clamped.
        EXPECT_EQ(a.At(static_cast<s32>((c.frames + 3) << 12), 1).polygonAttribute >> 16, c.expected.back());
        EXPECT_EQ(a.At(-3 * 4096, 1).polygonAttribute >> 16, c.expected.front());
        EXPECT_EQ(a.At(4096 * 3 + 2048, 1).polygonAttribute >> 16, c.expected[3]) << "the fraction is ignored";
    }
}

TEST(AnimFile, ColoursAverageByComponentAndKeepTheVertexColourBit)
{
    test::MaterialColourAnimSpec spec { "mat16" };
    spec.tracks[0] = Sampled(1, 2, { 0x03FF, 0x7C00 });  // every 2nd frame
    // Its second sample belongs to frame 4, past the end of this three-frame animation, yet it
    // still serves as the far end of the interpolation.
    spec.tracks[1] = Sampled(2, 4, { 0x03FF, 0x7C00 });  // every 4th frame
    spec.tracks[2].value = 0x1234;
    spec.tracks[3].value = 0x0421;
    spec.tracks[4].value = 17;
    Animated a(test::BuildMaterialColourAnimFile(3, { spec }));
    // The starting values set bits that no track supplies, so the checks can tell a replaced field
    // from a cleared word.
    MaterialAnimResult previous {};
    previous.diffuseAmbient = 0x8000;
    previous.polygonAttribute = 0x3F0000FF;
    MaterialAnimResult r = a.At(1 << 12, 0, previous);
    EXPECT_EQ(r.diffuseAmbient & 0x7FFF, 0x3DEFu);  // 15, 15, 15
    // Frame 1 is a quarter of the way to frame 4: red and green are 3 * 31 / 4 = 23 and blue is 31
    // / 4 = 7, each rounded down. Mixing the packed words as plain numbers would let one component
    // carry into the next.
    EXPECT_EQ(r.diffuseAmbient >> 16, 0x1EF7u);     // 23, 23, 7
    EXPECT_EQ(r.diffuseAmbient & 0x8000, 0x8000u);
    EXPECT_EQ(r.specularEmission, 0x04211234u);
    // The value 17 is 0x11 and lands at bit 16; the bits above and below that field keep what the
    // caller gave.
    EXPECT_EQ(r.polygonAttribute, 0x3F1100FFu);
    EXPECT_EQ(a.At(2 << 12, 0, previous).diffuseAmbient, 0x3DEF8000u | 0x7C00);  // midway; the second sample
}

TEST(AnimFile, PatternKeysHoldUntilTheNextKeysFrame)
{
    test::ModelFileImage textures = test::BuildTextureFile(test::ThreeTextures());
    TextureBlock *block = ModelFile_GetTextureBlock(textures.bytes.data());
    // The keys give the block its addresses, and the expected words below are derived from them,
    // so they are set before any frame is evaluated.
    TextureBlock_SetTexKeys(block, TexVramKey_Make(0x30000, 48, 0), TexVramKey_Make(0x8000, 16, 1));
    TextureBlock_SetPlttKey(block, PlttVramKey_Make(0x100, 40));
    // The stored ratio must not change the answer: all four values have to find the same key for a
    // given frame.
    for (u16 ratio : { 0, 1000, 4096, 60000 }) {
        // Each key holds its frame, a texture index and a palette index. Palette 255 means none,
        // so from frame 20 on the caller's palette base of 0x77 stays.
        test::PatternAnimSpec spec { "mat16", ratio, { { 0, 0, 0 }, { 10, 1, 1 }, { 20, 2, 255 } } };
        Animated a(test::BuildPatternAnimFile(30, { "tex16", "tex4", "tex4x4" }, { "pal16", "pal4" }, { spec }), block);
        struct Expected {
            u32 frame;
            u32 textureImage;
            u32 paletteBase;
            u16 width;
        };
        // Texture addresses are stored divided by 8: 0x30000 becomes 0x6000, and the second
        // texture, 32 bytes later, becomes 0x6004. The palette at 0x100 is divided by 16 for
        // format 3, giving 0x10, but the one at 0x120 is divided by 8 for format 2, giving 0x24.
        const Expected expected[] = {
            { 0, 0xC00F0000 | 3 << 26 | 0x6000, 0x10, 8 },
            { 9, 0xC00F0000 | 3 << 26 | 0x6000, 0x10, 8 },
            { 10, 0xC00F0000 | 2 << 26 | 0x6004, 0x24, 8 },
            { 19, 0xC00F0000 | 2 << 26 | 0x6004, 0x24, 8 },
            { 20, 0xC00F0000 | 5 << 26 | 0x1000, 0x77, 8 },
            { 29, 0xC00F0000 | 5 << 26 | 0x1000, 0x77, 8 },
        };
        for (const Expected &e : expected) {
            MaterialAnimResult start {};
            // With all bits set at the start, the expected words show that bits 16 to 19 and 30 to
            // 31 are kept and the others are replaced.
            start.textureImage = 0xFFFFFFFF;
            start.paletteBase = 0x77;
            MaterialAnimResult r = a.At(static_cast<s32>(e.frame << 12), 0, start);
            EXPECT_EQ(r.textureImage, e.textureImage) << "ratio " << ratio << " frame " << e.frame;
            EXPECT_EQ(r.paletteBase, e.paletteBase) << "ratio " << ratio << " frame " << e.frame;
            EXPECT_EQ(r.referenceWidth, e.width);
            EXPECT_EQ(r.magnificationW, 4096);
        }
    }
}

TEST(AnimFile, CoordinateTransformsSetTheirFlags)
{
    test::SrtAnimSpec still { "mat16" };
    still.tracks[0].value = 4096;
    still.tracks[1].value = 4096;
    // The sine is in the low half and the cosine in the high half, so this is sine 0 and cosine
    // 4096, no rotation.
    still.tracks[2].value = 0x10000000;
    test::SrtAnimSpec moving { "mat4" };
    moving.tracks[0].value = 8192;
    moving.tracks[1].value = 4096;
    moving.tracks[2] = { false, 0, 1, 2, false, { static_cast<s32>(0x10000000), static_cast<s32>(0x0000 | 2048u << 16 | 0), 0x7000200 } };
    // One value per frame, so frame 1 reads -100 directly, while the rotation track above has
    // samples only at frames 0 and 2.
    moving.tracks[3] = { false, 0, 0, 2, true, { 0, -100, 300 } };
    moving.tracks[4].value = 0;
    Animated a(test::BuildSrtAnimFile(3, { still, moving }));
    MaterialAnimResult s = a.At(0, 0);
    EXPECT_EQ(s.flags, MATERIAL_RESULT_SCALE_ONE | MATERIAL_RESULT_ROTATION_ZERO | MATERIAL_RESULT_TRANSLATION_ZERO
            | MATERIAL_RESULT_LOAD_MATRIX);
    EXPECT_EQ(s.textureImage >> 30, 1u);

    MaterialAnimResult previous {};
    // Stale flags must not leak into the new result; frame 1 is expected to carry the load-matrix
    // flag alone.
    previous.flags = 7;
    previous.textureImage = 0xC0001234;
    MaterialAnimResult m = a.At(1 << 12, 1, previous);
    EXPECT_EQ(m.flags, MATERIAL_RESULT_LOAD_MATRIX);
    EXPECT_EQ(m.scaleS, 8192);
    EXPECT_EQ(m.translationS, -100);
    EXPECT_EQ(m.translationT, 0);
    // Midway between (0, 4096) and (0, 2048), each half on its own.
    EXPECT_EQ(m.rotationSin, 0);
    EXPECT_EQ(m.rotationCos, 3072);
    // Only the top two bits change, from 3 to 1; the rest of the caller's word is kept.
    EXPECT_EQ(m.textureImage, 0x40001234u);
}

TEST(AnimFile, VisibilityBitsAreReadPerNodeAndFrameAndBlendedByOr)
{
    std::vector<std::vector<bool>> visible = { { true }, { false }, { true }, { false } };
    Animated a(test::BuildVisibilityAnimFile(visible));
    ASSERT_EQ(a.object->mapCount, 1);
    for (u32 f = 0; f < 4; ++f) {
        a.object->frame = static_cast<s32>(f << 12);
        // Starting from 7 shows that the result is written as a plain 0 or 1 and not merged into
        // what was there.
        u32 result = 7;
        EXPECT_EQ(AnimBlend_Visibility(&result, a.object, 0), 1);
        EXPECT_EQ(result, visible[f][0] ? 1u : 0u) << f;
    }
    Animated b(test::BuildVisibilityAnimFile({ { false }, { true }, { false }, { false } }));
    a.object->next = b.object;
    // At frame 1 the node is hidden in a and visible in b, so the 1 expected below can only come
    // from b.
    a.object->frame = b.object->frame = 1 << 12;
    u32 result = 0;
    EXPECT_EQ(AnimBlend_Visibility(&result, a.object, 0), 1);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(AnimBlend_Visibility(&result, a.object, 1), 0) << "no node 1";
}

TEST(AnimFile, ObjectsMapMaterialsByNameAndSkipDisabledEntries)
{
    test::MaterialColourAnimSpec first { "mat4x4" };
    first.tracks[4].value = 9;
    test::MaterialColourAnimSpec absent { "nothing" };
    test::MaterialColourAnimSpec second { "mat16" };
    second.tracks[4].value = 3;
    Animated a(test::BuildMaterialColourAnimFile(2, { first, absent, second }));
    EXPECT_EQ(a.object->mapCount, 3);
    // The map is indexed by the model's material and holds the position of the entry in the
    // animation. Material 0 is mat16, whose entry comes last at position 2; mat4 has no entry and
    // stays 0; the name the model lacks takes no slot.
    EXPECT_EQ(a.object->map[0], ANIM_MAP_EXISTS | 2);
    EXPECT_EQ(a.object->map[1], 0);
    EXPECT_EQ(a.object->map[2], ANIM_MAP_EXISTS | 0);
    EXPECT_EQ(a.object->priority, 127);
    EXPECT_EQ(a.object->ratio, 4096);

    // A later object overrides an earlier one.
    test::MaterialColourAnimSpec override { "mat16" };
    override.tracks[4].value = 30;
    Animated b(test::BuildMaterialColourAnimFile(2, { override }));
    a.object->next = b.object;
    EXPECT_EQ(a.At(0, 0).polygonAttribute >> 16, 30u);
    AnimObject_DisableMapData(b.object, 0);
    // With b's entry disabled, the value 3 from a shows through again although b is still in the
    // chain.
    EXPECT_EQ(a.At(0, 0).polygonAttribute >> 16, 3u);
    AnimObject_DisableMapData(a.object, 0);
    MaterialAnimResult untouched {};
    // Both objects are now disabled for this material, so the blend reports 0.
    EXPECT_EQ(AnimBlend_Material(&untouched, a.object, 0), 0);
    AnimObject_EnableMapData(a.object, 0);
    EXPECT_EQ(a.At(0, 0).polygonAttribute >> 16, 3u);
    AnimObject_DisableMapData(a.object, 1);  // no entry: stays absent
    EXPECT_EQ(a.object->map[1], 0);

    EXPECT_EQ(AnimObject_IsValidAnim(a.Animation()), 1);
    EXPECT_EQ(AnimHeader_IsKind(a.Animation(), 'M', "AM"), 1);
    EXPECT_EQ(AnimHeader_IsKind(a.Animation(), 'M', "PT"), 0);
    EXPECT_EQ(AnimFile_GetMatBlock(a.file.bytes.data()), a.file.bytes.data() + a.file.block);
    EXPECT_EQ(AnimFile_GetSrtBlock(a.file.bytes.data()), nullptr);
    // The file holds a single animation, so index 1 is past the end and gives null.
    EXPECT_EQ(AnimBlock_GetAnim(AnimFile_GetMatBlock(a.file.bytes.data()), 1), nullptr);
    EXPECT_EQ(AnimObject_GetSize(nullptr, nullptr), 0u);
}

// Joint objects blended through evaluation functions that stand in for
// the joint tracks.
void EvaluateAlongX(void *out, AnimObject *, u32)
{
    auto *r = static_cast<JointAnimResult *>(out);
    // The flags stand in for the values: scale is left unwritten here, and the blend has to count
    // it as 4096.
    r->flags = JOINT_RESULT_ROTATION_IDENTITY | JOINT_RESULT_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE_ONE
        | JOINT_RESULT_EXTRA_SCALE2_ONE;
    r->translation = { 4096, 0, 0 };
}

void EvaluateAlongY(void *out, AnimObject *, u32)
{
    auto *r = static_cast<JointAnimResult *>(out);
    r->flags = JOINT_RESULT_ROTATION_IDENTITY | JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
    r->translation = { 0, 8192, 0 };
    r->scale = { 8192, 8192, 8192 };
}

TEST(AnimFile, TwoJointsOfFullRatioWeighHalfEach)
{
    u16 maps[2] = { ANIM_MAP_EXISTS, ANIM_MAP_EXISTS };
    AnimObject x {};
    AnimObject y {};
    x.evaluate = EvaluateAlongX;
    y.evaluate = EvaluateAlongY;
    x.map = &maps[0];
    y.map = &maps[1];
    x.mapCount = y.mapCount = 1;
    x.next = &y;
    // The weights are taken relative to their sum, so two equal ratios give one half each whether
    // they are 4096 or 2048.
    for (s32 ratio : { 4096, 2048 }) {
        x.ratio = y.ratio = ratio;
        JointAnimResult r {};
        ASSERT_EQ(AnimBlend_Joint(&r, &x, 0), 1);
        EXPECT_EQ(r.translation.x, 2048) << ratio;
        EXPECT_EQ(r.translation.y, 4096) << ratio;
        // Half of the flagged scale 4096 plus half of 8192.
        EXPECT_EQ(r.scale.x, 2048 + 4096) << ratio;
        EXPECT_EQ(r.flags & JOINT_RESULT_TRANSLATION_ZERO, 0u);
        EXPECT_EQ(r.flags & JOINT_RESULT_SCALE_ONE, 0u);
        // Both inputs have the identity flag, so it survives, and the matrix is filled in all the
        // same.
        EXPECT_NE(r.flags & JOINT_RESULT_ROTATION_IDENTITY, 0u);
        EXPECT_EQ(r.rotation.m[0][0], 4096);
        EXPECT_EQ(r.rotation.m[1][1], 4096);
        EXPECT_EQ(r.rotation.m[2][2], 4096);
    }
    // One applying object is evaluated as it is, its ratio ignored.
    y.ratio = 100;
    maps[0] = ANIM_MAP_EXISTS | ANIM_MAP_DISABLED;
    JointAnimResult r {};
    ASSERT_EQ(AnimBlend_Joint(&r, &x, 0), 1);
    EXPECT_EQ(r.translation.y, 8192);
    // A ratio of 0 takes y out as well, and with x disabled nothing is left to apply.
    y.ratio = 0;
    EXPECT_EQ(AnimBlend_Joint(&r, &x, 0), 0);
    EXPECT_EQ(AnimBlend_Joint(&r, nullptr, 0), 0);
}

TEST(AnimFile, AnimationsThatLeaveTheFileAreRefused)
{
    test::MaterialColourAnimSpec colour { "mat16" };
    colour.tracks[0] = Sampled(0, 3, { 1, 2, 3, 4 });
    test::PatternAnimSpec pattern { "mat16", 0, { { 0, 0, 0 }, { 5, 1, 255 } } };
    // A row of width 0 is used as built: either it is sound, or its spec is already wrong, such as
    // a key naming texture 1 where only one exists. The other rows overwrite one 16-bit field, for
    // instance raising the node count to 200 in a file built for two nodes over 40 frames.
    const struct {
        const char *what;
        AnimFileImage image;
        u32 at;  // offset from the animation; 0xFFFFFFFF: cut the file there instead
        u32 value, width;
    } cases[] = {
        { "sound colour", test::BuildMaterialColourAnimFile(4, { colour }), 0, 0, 0 },
        { "more frames than values", test::BuildMaterialColourAnimFile(5, { colour }), 0, 0, 0 },
        { "frame count 0", test::BuildMaterialColourAnimFile(4, { colour }), 4, 0, 2 },
        { "track offset", test::BuildMaterialColourAnimFile(4, { colour }), 0xFFFFFFFE, 0xFFF0, 2 },
        { "sound pattern", test::BuildPatternAnimFile(10, { "a", "b" }, { "p" }, { pattern }), 0, 0, 0 },
        { "texture index", test::BuildPatternAnimFile(10, { "a" }, { "p" }, { pattern }), 0, 0, 0 },
        { "no keys", test::BuildPatternAnimFile(10, { "a", "b" }, { "p" }, { { "mat16", 0, {} } }), 0, 0, 0 },
        { "name table", test::BuildPatternAnimFile(10, { "a", "b" }, { "p" }, { pattern }), 8, 0xFF00, 2 },
        { "sound visibility", test::BuildVisibilityAnimFile(std::vector<std::vector<bool>>(40, { true, false })), 0, 0, 0 },
        { "visibility nodes", test::BuildVisibilityAnimFile(std::vector<std::vector<bool>>(40, { true, false })), 6, 200, 2 },
    };
    for (const auto &c : cases) {
        // The table is const, so the damage goes into a copy.
        AnimFileImage image = c.image;
        if (c.at == 0xFFFFFFFE) {
            // The diffuse track word's offset: item 0 of the dictionary at 8.
            u32 dict = image.animation + 8;
            // The word at dict + 6 is the distance from the dictionary to its item area, and item
            // 0 starts 4 bytes into that.
            u32 item = dict + test::ReadU16(image.bytes, dict + 6) + 4;
            test::WriteU16(image.bytes, item, static_cast<u16>(c.value));
        } else if (c.width == 2) {
            test::WriteU16(image.bytes, image.animation + c.at, static_cast<u16>(c.value));
        }
        std::string what = c.what;
        // The row's name decides the expected outcome, so a row that must pass has to start with
        // "sound".
        bool sound = what.rfind("sound", 0) == 0;
        EXPECT_EQ(ModelFile_Check(image.bytes.data(), static_cast<u32>(image.bytes.size())), sound ? 1 : 0) << what;
        // Set-up gets the same bytes and must refuse whatever the check refuses.
        EXPECT_EQ(ModelFile_Setup(image.bytes.data(), static_cast<u32>(image.bytes.size())), sound ? 1 : 0) << what;
    }
}

} // namespace
