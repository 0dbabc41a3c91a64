// Damaged model files that pass the check, drawn: random render-command
// streams, nodes, materials and shapes, each file in a buffer of exactly its
// length, drawn into the geometry buffer as a render object. Nothing may
// fault or read outside the file.
#include "model_draw/model_draw.h"

#include "geom_buffer/geom_buffer.h"
#include "support/fuzz.h"
#include "support/geometry_fixture.h"
#include "support/model_file_fixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Every render command with operands in and near the model's ranges.
std::vector<u8> RandomStream(std::mt19937 &random)
{
    // 0x01 is missing here because it ends the stream; it is appended once after the random
    // commands.
    static const u8 kOpcodes[] = { 0x00, 0x02, 0x03, 0x04, 0x24, 0x44, 0x05, 0x06, 0x26, 0x46, 0x66, 0x07, 0x27,
        0x47, 0x67, 0x08, 0x28, 0x48, 0x68, 0x09, 0x0B, 0x2B, 0x0C, 0x0D };
    std::vector<u8> stream;
    u32 commands = random() % 12;
    for (u32 c = 0; c < commands; ++c) {
        u8 op = kOpcodes[random() % std::size(kOpcodes)];
        // Byte 2 of the 0x09 command affects its length, so the probe fixes that byte before the
        // size is asked for, and the loop below stores the same value. A fresh random number there
        // would make the command's real length differ from the one generated.
        u8 probe[4] = { op, 0, static_cast<u8>(random() % 3), 0 };
        s32 size = RenderStream_GetCommandSize(probe);
        stream.push_back(op);
        for (s32 i = 1; i < size; ++i) {
            // Operands are mostly 0 or 1; about one in eight is drawn from 0 to 3, where 3 is just
            // past the last of the three nodes.
            stream.push_back(i == 2 && op == 0x09 ? probe[2] : static_cast<u8>(random() % (random() % 8 == 0 ? 4 : 2)));
        }
    }
    stream.push_back(0x01);
    return stream;
}

test::ModelSpec RandomModel(std::mt19937 &random)
{
    test::ModelSpec spec = test::ThreeMaterialModel();
    spec.renderCommands = RandomStream(random);
    // Clearing the low three bits keeps translation, rotation and scale present, so the random
    // values below are used.
    test::NodeSrtSpec full { "full", static_cast<u16>(random() & 0xFFF8) };
    full.translation = { static_cast<s32>(random()), static_cast<s32>(random()), static_cast<s32>(random()) };
    for (s16 &r : full.rotation) {
        r = static_cast<s16>(random());
    }
    full.scale = { static_cast<s32>(random()), static_cast<s32>(random()), static_cast<s32>(random()) };
    // 0x000D leaves out translation and scale and selects a pivot rotation; the pivot position
    // stays within 0 to 8, the cells of a 3 by 3 matrix.
    test::NodeSrtSpec pivot { "pivot", static_cast<u16>(0x000D | (random() % 9) << 4 | (random() & 0x700) | (random() % 32) << 11) };
    pivot.rotation = { static_cast<s16>(random()), static_cast<s16>(random()) };
    spec.nodes = { { "root" }, full, pivot };
    spec.scalingRule = static_cast<u8>(random() % 3);
    spec.textureMatrixMode = static_cast<u8>(random() % 4);
    spec.positionScale = static_cast<s32>(random());
    spec.shapes.push_back({ "list", { static_cast<u32>(random()), static_cast<u32>(random()), static_cast<u32>(random()), 0 } });
    return spec;
}

TEST(ModelDrawFuzz, AnyCheckedModelDrawsSafely)
{
    test::ResetGeometry();
    u32 count = test::FuzzCount();
    u32 drawn = 0;
    for (u32 i = 0; i < count; ++i) {
        // Seeding with the input number lets a failing input be rebuilt on its own.
        std::mt19937 random(i);
        SCOPED_TRACE("input " + std::to_string(i));
        test::TextureBlockSpec textures = test::ThreeTextures();
        std::vector<u8> bytes = test::BuildModelFile({ RandomModel(random) }, &textures).bytes;
        if (i % 2 == 1) {
            test::MutateBytes(bytes, random);
        }
        if (ModelFile_Check(bytes.data(), static_cast<u32>(bytes.size())) == 0) {
            continue;
        }
        Model *model = ModelFile_GetModelByIndex(bytes.data(), 0);
        if (model == nullptr) {
            continue;
        }
        ++drawn;
        RenderObject ro;
        RenderObject_Init(&ro, model);
        ro.flags = static_cast<u32>(random() % 4);
        GeomBuffer buffer {};
        GeomBuffer_Set(&buffer);
        // Marking a send as busy holds the commands in the local buffer. Its count is zeroed
        // before the mark is lifted and the buffer released, so none of the random commands is
        // sent on.
        GeomBuffer_SetSendBusy(1);
        RenderObject_Draw(&ro);
        buffer.count = 0;
        GeomBuffer_SetSendBusy(0);
        GeomBuffer_Release();
    }
    EXPECT_GT(drawn, count / 10) << "the damage must leave enough models sound to draw";
}

} // namespace
