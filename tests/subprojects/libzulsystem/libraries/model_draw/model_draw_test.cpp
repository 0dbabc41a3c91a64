/*
 * Pins down the geometry-command words sent by the texture-matrix and joint-matrix functions, and
 * the results that the joint-scale functions leave behind. Sent() runs a call with its own buffer
 * in place and hands back the words that piled up; the tests compare them with lists written out
 * by hand or with the words of an equivalent input. Where scales are inherited, a scale function
 * first fills a JointAnimResult and the scale cache, and a matrix function then turns that result
 * into commands. A parent has to be scaled before its child, which reads the parent's cached
 * record.
 */
#include "model_draw/model_draw.h"

#include "geom_buffer/geom_buffer.h"
#include "support/geometry_fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fixed point with 12 fractional bits: 4096 is 1.0, 2048 a half and 8192 two.
constexpr s32 kOne = 4096;

// The words a call sends, caught in the buffer while a send is held open.
template <typename Call>
std::vector<u32> Sent(Call call)
{
    // The buffer lives in this stack frame, so it has to be released again before the function
    // returns.
    GeomBuffer buffer {};
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    call();
    std::vector<u32> words(buffer.words, buffer.words + buffer.count);
    // The words are copied by now. Emptying the buffer before the send ends leaves nothing in it
    // to go out afterwards.
    buffer.count = 0;
    GeomBuffer_SetSendBusy(0);
    GeomBuffer_Release();
    return words;
}

// Scale, rotation and translation all differ from their neutral values, so a part wrongly left out
// or put in changes the words. 2896 / 4096 is about 0.707, the sine and cosine of 45 degrees.
MaterialAnimResult Material(u32 flags)
{
    MaterialAnimResult r {};
    r.flags = flags;
    r.scaleS = 6000;
    r.scaleT = 3000;
    r.rotationSin = 2896;
    r.rotationCos = 2896;
    r.translationS = 1500;
    r.translationT = -700;
    r.referenceWidth = 16;
    r.referenceHeight = 32;
    r.magnificationW = kOne;
    r.magnificationH = kOne;
    return r;
}

// The result is taken by value: a mode that writes into it changes this copy, and the caller can
// pass the same input again.
std::vector<u32> TextureMatrix(u32 mode, MaterialAnimResult r)
{
    return Sent([&] { ModelDraw_GetTextureMatrixFunc(mode)(&r); });
}

// The 4x4 list: opcodes, mode 3, 16 elements, mode 2.
std::vector<u32> List44(u32 opcodes, std::vector<s32> elements)
{
    std::vector<u32> words = { opcodes, 3 };
    for (s32 e : elements) {
        words.push_back(static_cast<u32>(e));
    }
    words.push_back(2);
    return words;
}

// A flag that declares a part neutral must give the same words as the neutral numbers written out
// without the flag. The eight flag values cover each combination of scale, rotation and
// translation.
TEST(TextureMatrix, EachFlaggedVariantEqualsTheFormulaWithThatPartLeftOut)
{
    for (u32 mode = 0; mode < 4; ++mode) {
        for (u32 flags = 0; flags < 8; ++flags) {
            for (bool magnified : { false, true }) {
                // The flagged input keeps its odd numbers for the parts it declares neutral, so a
                // function that used them in spite of the flag would send different words.
                MaterialAnimResult flagged = Material(flags | MATERIAL_RESULT_LOAD_MATRIX);
                MaterialAnimResult spelled = Material(MATERIAL_RESULT_LOAD_MATRIX);
                if (flags & MATERIAL_RESULT_SCALE_ONE) {
                    spelled.scaleS = spelled.scaleT = kOne;
                }
                if (flags & MATERIAL_RESULT_ROTATION_ZERO) {
                    spelled.rotationSin = 0;
                    spelled.rotationCos = kOne;
                }
                if (flags & MATERIAL_RESULT_TRANSLATION_ZERO) {
                    spelled.translationS = spelled.translationT = 0;
                }
                if (magnified) {
                    // Two for W and a half for H: unequal factors show up if the two are swapped.
                    flagged.magnificationW = spelled.magnificationW = 8192;
                    flagged.magnificationH = spelled.magnificationH = 2048;
                }
                std::vector<u32> a = TextureMatrix(mode, flagged);
                EXPECT_EQ(a, TextureMatrix(mode, spelled)) << "mode " << mode << " flags " << flags;
                // Mode 1 sends a matrix of 12 elements instead of 16, so 1 + 1 + 12 + 1 = 15
                // words.
                EXPECT_EQ(a.size(), mode == 1 ? 15u : 19u);
                // Without the load flag the matrix is multiplied in.
                flagged.flags &= ~MATERIAL_RESULT_LOAD_MATRIX;
                std::vector<u32> b = TextureMatrix(mode, flagged);
                EXPECT_EQ(b[0], mode == 1 ? 0x00101910u : 0x00101810u);
                // Loading and multiplying differ in the opcode word alone; from word 1 on the two
                // lists must agree.
                EXPECT_EQ(std::vector<u32>(a.begin() + 1, a.end()), std::vector<u32>(b.begin() + 1, b.end()));
            }
        }
        EXPECT_EQ(ModelDraw_GetTextureMatrixFunc(4), nullptr);
    }
}

// A damaged model's scale and translation at their limits on the widest
// texture: the translation terms pass 64 bits. They wrap, defined (mode 0
// and 1 come out as the exact value's low 32 bits), instead of overflowing.
TEST(TextureMatrix, HugeScaleAndTranslationWrapInsteadOfOverflowing)
{
    MaterialAnimResult r = Material(MATERIAL_RESULT_ROTATION_ZERO | MATERIAL_RESULT_LOAD_MATRIX);
    r.scaleS = INT32_MAX;
    r.scaleT = INT32_MIN;
    r.translationS = INT32_MAX;
    r.translationT = INT32_MAX;
    r.referenceWidth = 0xFFFF;
    r.referenceHeight = 0xFFFF;
    // Going through the unsigned type keeps the low 32 bits of a negative value too, in two's
    // complement.
    auto low32 = [](__int128 v) { return static_cast<u32>(static_cast<unsigned __int128>(v)); };
    // The products need 128 bits: scale times translation is near 2^62, the shift by 8 leaves
    // 2^54, and a width near 2^16 brings it to 2^70.
    const __int128 sS = r.scaleS;
    const __int128 sT = r.scaleT;
    const __int128 w = r.referenceWidth;
    const __int128 h = r.referenceHeight;
    const std::vector<u32> mode0 = TextureMatrix(0, r);
    ASSERT_EQ(mode0.size(), 19u);
    // Words 14 and 15 are elements 12 and 13, the S and T translation in the fourth row.
    EXPECT_EQ(mode0[14], low32(-((sS * r.translationS) >> 8) * w));
    EXPECT_EQ(mode0[15], low32((-2 * sT + 8192) * h * 8 + ((sT * r.translationT) >> 8) * h));
    const std::vector<u32> mode1 = TextureMatrix(1, r);
    ASSERT_EQ(mode1.size(), 15u);
    // With three elements to a row the fourth row starts at element 9, so its S and T terms are
    // words 11 and 12.
    EXPECT_EQ(mode1[11], low32(w * -((sS * r.translationS) >> 8)));
    EXPECT_EQ(mode1[12], low32(h * -((sT * r.translationT) >> 8)));
    r.rotationSin = INT16_MIN;
    r.rotationCos = INT16_MAX;
    // Clearing the rotation flag brings the extreme sine and cosine into the terms. No value is
    // compared here; the loop asks that each mode still gets through and sends something.
    r.flags = MATERIAL_RESULT_LOAD_MATRIX;
    for (u32 mode = 0; mode < 4; mode++) {
        MaterialAnimResult turned = r;
        EXPECT_FALSE(TextureMatrix(mode, turned).empty()) << "mode " << mode;
    }
}

TEST(TextureMatrix, KnownMatrices)
{
    auto plain = [](u32 flags) {
        MaterialAnimResult r = Material(flags | MATERIAL_RESULT_LOAD_MATRIX);
        // On 8 texels a whole texture is 8 x 16 = 128 in the 1/16 texel units of the translation
        // terms.
        r.referenceWidth = r.referenceHeight = 8;
        return r;
    };
    // Mode 0, nothing to do: the identity in the first two rows.
    EXPECT_EQ(TextureMatrix(0, plain(7)), List44(0x00101610, { kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOne }));
    EXPECT_EQ(TextureMatrix(2, plain(7)), List44(0x00101610, { kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOne }));
    EXPECT_EQ(TextureMatrix(3, plain(7)), List44(0x00101610, { kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOne }));

    // Half a texture along S, a quarter along T, on an 8 x 8 texture: in
    // 1/16 texels, -64 and +32 (mode 0 flips T).
    MaterialAnimResult moved = plain(MATERIAL_RESULT_SCALE_ONE | MATERIAL_RESULT_ROTATION_ZERO);
    // 2048 / 4096 of 128 is 64 and 1024 / 4096 of 128 is 32. Mode 1 below gives both a minus sign.
    moved.translationS = 2048;
    moved.translationT = 1024;
    EXPECT_EQ(TextureMatrix(0, moved),
        List44(0x00101610, { kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, 0, 0, -64 * kOne, 32 * kOne, 0, kOne }));
    EXPECT_EQ(TextureMatrix(1, moved),
        (std::vector<u32> { 0x00101710, 3, 4096, 0, 0, 0, 4096, 0, 0, 0, 0, static_cast<u32>(-64 * kOne),
            static_cast<u32>(-32 * kOne), 0, 2 }));

    // A quarter turn in mode 0.
    MaterialAnimResult turned = plain(MATERIAL_RESULT_SCALE_ONE | MATERIAL_RESULT_TRANSLATION_ZERO);
    // The turn about the origin moves the picture off the texture; the term 128 in T shifts it by
    // one whole texture height.
    turned.rotationSin = kOne;
    turned.rotationCos = 0;
    EXPECT_EQ(TextureMatrix(0, turned),
        List44(0x00101610, { 0, -kOne, 0, 0, kOne, 0, 0, 0, 0, 0, 0, 0, 0, 128 * kOne, 0, kOne }));

    // Magnification scales the S column and the T column.
    MaterialAnimResult wide = plain(7);
    wide.magnificationW = 8192;
    wide.magnificationH = 2048;
    EXPECT_EQ(TextureMatrix(0, wide), List44(0x00101610, { 8192, 0, 0, 0, 0, 2048, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOne }));

    // Mode 3 writes the parts it left out back into the result.
    MaterialAnimResult r = Material(7 | MATERIAL_RESULT_LOAD_MATRIX);
    // The function gets the address of r itself, because TextureMatrix() would work on a copy and
    // hide what is written back.
    Sent([&] { ModelDraw_GetTextureMatrixFunc(3)(&r); });
    EXPECT_EQ(r.scaleS, kOne);
    EXPECT_EQ(r.scaleT, kOne);
    EXPECT_EQ(r.rotationSin, 0);
    EXPECT_EQ(r.rotationCos, kOne);
    EXPECT_EQ(r.translationT, 0);
}

// Translation (1, 2, 3), scale 2 and a quarter turn about z. The flags decide which of these parts
// a matrix function may leave out.
JointAnimResult Joint(u32 flags)
{
    JointAnimResult r {};
    r.flags = flags;
    r.translation = { kOne, 2 * kOne, 3 * kOne };
    r.scale = { 2 * kOne, 2 * kOne, 2 * kOne };
    r.rotation = { { { 0, kOne, 0 }, { -kOne, 0, 0 }, { 0, 0, kOne } } };
    return r;
}

// The opcodes of the commands sent, one per command.
std::vector<u32> Opcodes(const std::vector<u32> &words)
{
    std::vector<u32> opcodes;
    for (size_t i = 0; i < words.size();) {
        u32 op = words[i];
        opcodes.push_back(op);
        u32 count = op == 0x1A ? 9 : op == 0x19 ? 12 : op == 0x1B || op == 0x1C ? 3 : 0;
        i += 1 + count;
    }
    return opcodes;
}

// Starting from a result with nothing to send, clearing one flag brings in one command. Rotation
// and translation together go out as a single 0x19 instead of 0x1A and 0x1C, and the scale follows
// as 0x1B.
TEST(JointScaling, RuleZeroSendsOnlyWhatTheResultHas)
{
    struct Case {
        u32 flags;
        std::vector<u32> opcodes;
    };
    const u32 none = JOINT_RESULT_SCALE_ONE | JOINT_RESULT_ROTATION_IDENTITY | JOINT_RESULT_TRANSLATION_ZERO;
    const Case cases[] = {
        { none, {} },
        { none & ~JOINT_RESULT_SCALE_ONE, { 0x1B } },
        { none & ~JOINT_RESULT_TRANSLATION_ZERO, { 0x1C } },
        { none & ~JOINT_RESULT_ROTATION_IDENTITY, { 0x1A } },
        { JOINT_RESULT_SCALE_ONE, { 0x19 } },
        { 0, { 0x19, 0x1B } },
    };
    for (const Case &c : cases) {
        JointAnimResult r = Joint(c.flags);
        EXPECT_EQ(Opcodes(Sent([&] { ModelDraw_GetJointMatrixFunc(0)(&r); })), c.opcodes) << c.flags;
    }
    JointAnimResult r {};
    // Three scales, then their three inverses: 3.0 goes with 4096 / 3 = 1365.
    const s32 values[6] = { 3 * kOne, kOne, kOne, 1365, kOne, kOne };
    const u8 command[4] = { 0x06, 1, 0, 0 };
    ModelDraw_GetJointScaleFunc(0)(&r, values, command, 0);
    EXPECT_EQ(r.scale.x, 3 * kOne);
    EXPECT_EQ(r.flags, JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE);
    ModelDraw_GetJointScaleFunc(0)(&r, values, command, JOINT_SCALE_ONE);
    EXPECT_NE(r.flags & JOINT_RESULT_SCALE_ONE, 0u);
    EXPECT_EQ(ModelDraw_GetJointScaleFunc(3), nullptr);
    EXPECT_EQ(ModelDraw_GetJointMatrixFunc(3), nullptr);
}

// The scale calls run from the root down, because a node's cached record is its own scale times
// its parent's record.
TEST(JointScaling, RuleTwoAccumulatesDownTheChain)
{
    test::ResetGeometry();
    JointScale_ResetCache();
    const s32 one[6] = { kOne, kOne, kOne, kOne, kOne, kOne };
    const s32 two[6] = { 2 * kOne, 2 * kOne, 2 * kOne, kOne / 2, kOne / 2, kOne / 2 };
    // Byte 1 is the node and byte 2 its parent, so this is the chain 0, 1, 2.
    const u8 root[4] = { 0x06, 0, 0, 0 };
    const u8 child[4] = { 0x06, 1, 0, 0 };
    const u8 grandchild[4] = { 0x06, 2, 1, 0 };
    JointScaleFunc scale = ModelDraw_GetJointScaleFunc(2);
    JointAnimResult r[3] = {};
    for (JointAnimResult &result : r) {
        result.flags = JOINT_RESULT_ROTATION_IDENTITY;
        result.translation = { kOne, 0, 0 };
    }
    scale(&r[0], one, root, JOINT_SCALE_ONE);
    scale(&r[1], two, child, 0);
    scale(&r[2], two, grandchild, 0);
    const JointScaleCache *cache = JointScale_GetCache();
    // Bit n stands for node n.
    EXPECT_EQ(cache->one & 7, 1u) << "the root stays one, its descendants do not";
    EXPECT_EQ(std::vector<s32>(cache->records[1], cache->records[1] + 6),
        (std::vector<s32> { 8192, 8192, 8192, 2048, 2048, 2048 }));
    // Scales multiply down the chain, 2 x 2 = 4 or 16384, and the inverses likewise, 1/2 x 1/2 =
    // 1/4 or 1024.
    EXPECT_EQ(std::vector<s32>(cache->records[2], cache->records[2] + 6),
        (std::vector<s32> { 16384, 16384, 16384, 1024, 1024, 1024 }));

    // The child's parent is one: nothing of the parent's scale is sent.
    JointMatrixFunc matrix = ModelDraw_GetJointMatrixFunc(2);
    EXPECT_EQ(Sent([&] { matrix(&r[1]); }),
        (std::vector<u32> { 0x1C, 4096, 0, 0, 0x1B, 8192, 8192, 8192 }));
    // The grandchild undoes, moves by, and redoes its parent's scale.
    EXPECT_EQ(Sent([&] { matrix(&r[2]); }),
        (std::vector<u32> { 0x1B, 2048, 2048, 2048, 0x1C, 8192, 0, 0, 0x1B, 8192, 8192, 8192, 0x1B, 8192, 8192, 8192 }));
}

// Under this rule the child gets its parent's inverse as an extra scale, here 1/2 for a parent
// scaled by 2. It goes out between the translation and the rotation.
TEST(JointScaling, RuleOneAppliesTheParentsInverseScale)
{
    JointScale_ResetCache();
    const s32 two[6] = { 2 * kOne, 2 * kOne, 2 * kOne, kOne / 2, kOne / 2, kOne / 2 };
    const s32 one[6] = { kOne, kOne, kOne, kOne, kOne, kOne };
    const u8 parent[4] = { 0x06, 3, 3, NODE_DESC_SCALE_INHERITED };
    const u8 child[4] = { 0x06, 4, 3, NODE_DESC_PARENT_INVERSE_SCALE };
    const u8 childOfRoot[4] = { 0x06, 5, 0, NODE_DESC_PARENT_INVERSE_SCALE };
    JointScaleFunc scale = ModelDraw_GetJointScaleFunc(1);
    JointAnimResult p {};
    scale(&p, two, parent, 0);
    JointAnimResult c = Joint(JOINT_RESULT_SCALE_ONE);
    scale(&c, one, child, JOINT_SCALE_ONE);
    EXPECT_NE(c.flags & JOINT_RESULT_PARENT_INVERSE_SCALE, 0u);
    EXPECT_EQ(c.flags & JOINT_RESULT_EXTRA_SCALE_ONE, 0u);
    EXPECT_EQ(c.extraScale.x, kOne / 2);
    std::vector<u32> sent = Sent([&] { ModelDraw_GetJointMatrixFunc(1)(&c); });
    EXPECT_EQ(Opcodes(sent), (std::vector<u32> { 0x1C, 0x1B, 0x1A }));
    // Words 0 to 3 are the translation command and word 4 is the 0x1B, so word 5 is its x factor.
    EXPECT_EQ(sent[5], static_cast<u32>(kOne / 2));

    JointAnimResult d {};
    // No scale was recorded for node 0 in this test, so its mark comes from the cache reset at the
    // top.
    scale(&d, one, childOfRoot, JOINT_SCALE_ONE);
    EXPECT_NE(d.flags & JOINT_RESULT_EXTRA_SCALE_ONE, 0u) << "the root is marked one";
}

} // namespace
