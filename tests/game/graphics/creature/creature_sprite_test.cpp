/*
 * Follows creature pictures from their archive to the geometry commands that show them. Sprites
 * take one of a manager's four slots and are changed through numbered attributes; a draw then
 * refreshes the canvas and palettes in main memory, raises the pending flags and posts the quads.
 * The tests read the canvas texel by texel and rebuild the quads from the recorded commands. A
 * changed attribute reaches the canvas, palette or quads at the next draw, so tests set, draw and
 * compare in that order. Uploading is a separate step that clears the pending flags. Unscrambling
 * and spot drawing are tested on plain buffers without a manager.
 */
#include "game/graphics/creature/creature_sprite.h"

#include "g2d_resource/resource_file.h"
#include "g3/g3_params.h"
#include "game/graphics/palette/palette_color.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/creature_picture_fixture.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The two specs differ in both picture and palette, so a test can tell from either which one was
// loaded.
constexpr CreaturePictureSpec kWarmBody { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
constexpr CreaturePictureSpec kCoolBody { 4, test::PICTURE_BODY_1, test::PICTURE_PALETTE_COOL, 0, 0, 0 };

// One quad as the draw posted it, in pixels and texels.
struct Quad {
    s32 x, y, z, width, height;
    // Texture corners on the canvas: (s0, t0) is the upper left, and (s1, t1) lies one past the
    // lower right, so a whole frame spans 80.
    s32 s0, t0, s1, t1;
    u32 paletteBase;  // the posted word: address / 16
    u32 polygonAttr;
};

// Walks the command list the way the hardware would, remembering the latest translation, scale,
// palette base and polygon word, and makes one quad at each BEGIN. The remembered values are not
// cleared after a quad, so a quad posted without a new palette reports the one before it. The two
// pointers refer to the recorder's own list, which must not change during the walk.
std::vector<Quad> PostedQuads(const test::GeometryRecorder &recorder)
{
    std::vector<Quad> quads;
    const test::PostedCommand *translate = nullptr;
    const test::PostedCommand *scale = nullptr;
    u32 palette = 0;
    u32 polygon = 0;
    const auto &commands = recorder.Commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const test::PostedCommand &c = commands[i];
        if (c.type == GEOMETRY_MTX_TRANSLATE) {
            translate = &c;
        } else if (c.type == GEOMETRY_MTX_SCALE) {
            scale = &c;
        } else if (c.type == GEOMETRY_PLTT_BASE) {
            palette = c.words[0];
        } else if (c.type == GEOMETRY_POLYGON_ATTR) {
            polygon = c.words[0];
        } else if (c.type == GEOMETRY_BEGIN && translate != nullptr && scale != nullptr && i + 7 < commands.size()) {
            // Texture coordinates have four fraction bits and a sign: 0x0A00 is 2560 / 16 = 160.
            // The cast to 16 bits has to come before the widening, or negative values would turn
            // large.
            auto texel = [](u32 half) { return static_cast<s32>(static_cast<s16>(half)) / 16; };
            // Corners (s0, t1), (s1, t1), (s1, t0), (s0, t0).
            u32 first = commands[i + 1].words[0];
            // A texture coordinate and a vertex alternate after BEGIN, so corner one is at i + 1
            // and corner three at i + 5. These two are opposite corners and hold all four values
            // between them.
            u32 third = commands[i + 5].words[0];
            // Matrix words have twelve fraction bits, so 327680 / 4096 gives 80. They are made
            // signed first, as a shadow can start left of the screen.
            quads.push_back({ static_cast<s32>(translate->words[0]) / 4096, static_cast<s32>(translate->words[1]) / 4096,
                static_cast<s32>(translate->words[2]) / 4096, static_cast<s32>(scale->words[0]) / 4096,
                static_cast<s32>(scale->words[1]) / 4096, texel(first & 0xFFFF), texel(third >> 16),
                texel(third & 0xFFFF), texel(first >> 16), palette, polygon });
        }
    }
    return quads;
}

// Gives each test fresh heaps, archives and an empty manager, and checks after freeing the manager
// that nothing is left in the heap or the file registry. Sprites belong to the manager's slots and
// need no deletion of their own.
class CreatureSpriteTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();  // the display reset also clears the heaps' memory
        test::ResetGameHeaps();
        test::WriteCreaturePictureArchives();
        registered = ResourceFile_GetRegisteredCount();
        manager = CreatureSprite_NewManager(kHeap);
        // A fatal failure in SetUp makes the test framework skip the test body, so tests may use
        // the manager without checking it.
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        CreatureSprite_FreeManager(manager);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << "the manager frees what it took";
        EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered) << "no character record outlives its file";
    }
    u32 CanvasTexel(u32 x, u32 y) const
    {
        // The canvas is 256 texels wide at two texels a byte, 128 bytes a row, with odd columns in
        // the high nibble. Texel (3, 1) is the high nibble of byte 129.
        u8 byte = manager->canvas[y * 128 + x / 2];
        return (x & 1) != 0 ? byte >> 4 : byte & 15;
    }
    CreatureSprite *Add(const CreaturePictureSpec &spec, s32 x = 128, s32 y = 96)
    {
        // Takes the first free slot. The 5 is the polygon id, which the quad table expects back in
        // the polygon word.
        return CreatureSprite_Add(manager, &spec, x, y, 0, 5, nullptr, nullptr);
    }
    std::vector<Quad> Draw()
    {
        // Cleared first, so the returned quads are those of this draw alone. They are copies and
        // stay valid through later draws.
        recorder.Clear();
        CreatureSprite_DrawAll(manager);
        return PostedQuads(recorder);
    }

    test::TempDir dir;
    test::AssertCounter asserts;
    test::GeometryRecorder recorder;
    CreatureSpriteManager *manager = nullptr;
    u32 registered = 0;
};

// The archive number selects the direction of the pass: 4 and 117 run forward, 165 and 166
// backward.
TEST(CreatureSpriteUnscramble, BothPassesGiveTheBuilderPictureBack)
{
    struct Case {
        u32 archive;
        bool backward;
        u16 seed;
    } cases[] = { { 4, false, 0x1234 }, { 117, false, 0xFFFF }, { 165, true, 0x7A5C }, { 166, true, 1 } };
    const std::vector<u8> plain = test::BodyPicture(1);
    for (const Case &c : cases) {
        std::vector<u8> data = test::ScrambleCreaturePicture(plain, c.seed, c.backward);
        // Scrambling must have changed the data, or the round trip below would prove nothing.
        ASSERT_NE(data, plain);
        // The seed is the first 16-bit word for a forward pass and the last one for a backward
        // pass, low byte first.
        size_t seedAt = c.backward ? plain.size() - 2 : 0;
        EXPECT_EQ(data[seedAt] | data[seedAt + 1] << 8, c.seed) << "the seed word is stored in place";
        std::vector<u8> wrongWay = data;
        // An archive number of the other direction must not give the picture back, which shows
        // that the number is really looked at.
        CreatureSprite_UnscrambleChars(wrongWay.data(), c.backward ? 4 : 165);
        EXPECT_NE(wrongWay, plain) << c.archive;
        CreatureSprite_UnscrambleChars(data.data(), c.archive);
        EXPECT_EQ(data, plain) << c.archive;
    }
}

TEST_F(CreatureSpriteTest, NewManagerFillsTheCanvasAndPlacesTheShadowStrip)
{
    const std::vector<u8> strip = test::ShadowStripPicture();
    for (u32 y = 0; y < 80; ++y) {
        for (u32 x = 0; x < 80; ++x) {
            // The strip occupies 80 x 80 texels from (160, 160).
            ASSERT_EQ(CanvasTexel(160 + x, 160 + y), test::PictureTexel(strip, x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(CanvasTexel(0, 0), 0u);
    EXPECT_EQ(CanvasTexel(255, 255), 0u);
    // A new manager starts with both flags up, so its first upload sends the canvas and the
    // palette even without a draw.
    EXPECT_EQ(manager->texturePending, 1);
    EXPECT_EQ(manager->palettePending, 1);
    EXPECT_EQ(asserts.count(), 0);
}

// One arrangement for the canvas rebuild: the slot decides where the two frames go, the other
// fields how their texels are rearranged.
struct CanvasCase {
    const char *name;
    u32 slot;
    bool flipH, flipV;
    u32 mosaic;
};

class CreatureSpriteCanvas : public CreatureSpriteTest, public testing::WithParamInterface<CanvasCase> {};

// The texel of the builder picture that canvas texel (x, y) of a frame shows.
u32 ExpectedTexel(const std::vector<u8> &plain, const CanvasCase &c, u32 frame, u32 x, u32 y)
{
    // The flip mirrors a frame within itself, and the frames do not change places: texel 0 of
    // frame 1 comes from 80 + 79 = 159.
    u32 sx = frame * 80 + (c.flipH ? 79 - x : x);
    u32 sy = c.flipV ? 79 - y : y;
    // A flip on either axis switches the mosaic off entirely.
    if (!c.flipH && !c.flipV && c.mosaic != 0) {
        // Blocks are 2 * mosaic texels wide and show their upper left texel: with mosaic 2, column
        // 87 reads column 84. Frame 1 starts at 80, a multiple of both tested widths, so no block
        // reaches across the frames.
        sx -= sx % (2 * c.mosaic);
        sy -= sy % (2 * c.mosaic);
    }
    return test::PictureTexel(plain, sx, sy);
}

TEST_P(CreatureSpriteCanvas, TheRebuildCopiesEachFrameIntoItsRectangle)
{
    const CanvasCase &c = GetParam();
    CreatureSprite *sprite = CreatureSprite_AddAt(manager, &kWarmBody, 100, 90, 0, 1, c.slot, nullptr, nullptr);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_FLIP_H, c.flipH);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_FLIP_V, c.flipV);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_MOSAIC, static_cast<s32>(c.mosaic));
    // The new manager had already raised the flag; clearing it makes the check after the draw show
    // that the rebuild raises it itself.
    manager->texturePending = 0;
    Draw();
    EXPECT_EQ(manager->texturePending, 1);
    const std::vector<u8> plain = test::BodyPicture(0);
    // Slots 0 to 2 have their frames side by side at x 0 and 80, in the row that starts at 80 *
    // slot. Slot 3 stacks its frames at x 160, at y 0 and 80, directly above the shadow strip.
    const u32 left[2] = { c.slot < 3 ? 0u : 160u, c.slot < 3 ? 80u : 160u };
    const u32 top[2] = { c.slot < 3 ? 80 * c.slot : 0u, c.slot < 3 ? 80 * c.slot : 80u };
    // Mismatches are counted, so a broken copy gives one failure and not up to 12,800 of them.
    int wrong = 0;
    for (u32 frame = 0; frame < 2; ++frame) {
        for (u32 y = 0; y < 80; ++y) {
            for (u32 x = 0; x < 80; ++x) {
                wrong += CanvasTexel(left[frame] + x, top[frame] + y) != ExpectedTexel(plain, c, frame, x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(asserts.count(), 0);
}

// Flips and mosaic are repeated in slot 3, where the frames lie one above the other. The last case
// sets both and must give the plain flip.
INSTANTIATE_TEST_SUITE_P(Cases, CreatureSpriteCanvas,
    testing::Values(CanvasCase { "Plain", 0, false, false, 0 }, CanvasCase { "FlipH", 1, true, false, 0 },
        CanvasCase { "FlipV", 0, false, true, 0 }, CanvasCase { "BothFlipsInSlot3", 3, true, true, 0 },
        CanvasCase { "FlipHInSlot3", 3, true, false, 0 }, CanvasCase { "Mosaic1", 0, false, false, 1 },
        CanvasCase { "Mosaic2", 2, false, false, 2 }, CanvasCase { "Mosaic2InSlot3", 3, false, false, 2 },
        CanvasCase { "FlipsOverruleMosaic", 1, true, false, 2 }),
    [](const testing::TestParamInfo<CanvasCase> &info) { return std::string(info.param.name); });

// A picture of one colour everywhere but its four transparent corners.
std::vector<u8> SolidPicture(u32 colour)
{
    // Both nibbles get the same colour, so colour 3 fills the picture with 0x33.
    std::vector<u8> picture(test::kCreaturePictureBytes, static_cast<u8>(colour | colour << 4));
    for (u32 y : { 0u, 79u }) {
        for (u32 x : { 0u, 1u, 2u, 3u, 156u, 157u, 158u, 159u }) {
            test::SetPictureTexel(picture, x, y, 0);
        }
    }
    return picture;
}

// Counts over all 80 rows and the columns from fromX up to but not including toX.
u32 CountColour(const std::vector<u8> &picture, u32 colour, u32 fromX, u32 toX)
{
    u32 n = 0;
    for (u32 y = 0; y < 80; ++y) {
        for (u32 x = fromX; x < toX; ++x) {
            n += test::PictureTexel(picture, x, y) == colour;
        }
    }
    return n;
}

TEST(CreatureSpriteSpots, ColoursOneToThreeBecomeSixToEightInFourShapes)
{
    // 52 + 52 + 51 + 74 texels, all inside the picture wherever they move.
    const struct {
        u32 colour;
        // Texels recoloured in one frame: 52 + 52 + 51 + 74 = 229 for colours 1 to 3 and none for
        // the others.
        u32 changed;
    } cases[] = { { 1, 229 }, { 2, 229 }, { 3, 229 }, { 4, 0 }, { 5, 0 }, { 0, 0 } };
    for (const auto &c : cases) {
        // One personality leaves the spots at their base places and the other shifts them. Equal
        // counts for both mean that no spot is cut off and no two overlap.
        for (u32 personality : { 0x88888888u, 0x8FF0A51Cu }) {
            std::vector<u8> picture = SolidPicture(c.colour);
            CreaturePicture_DrawSpots(picture.data(), personality, true);
            u32 spotted = c.changed == 0 ? 0 : CountColour(picture, c.colour + 5, 0, 160);
            // Both frames are spotted here, so the total is 458.
            EXPECT_EQ(spotted, 2 * c.changed) << c.colour << " " << personality;
            picture = SolidPicture(c.colour);
            CreaturePicture_DrawSpots(picture.data(), personality, false);
            spotted = c.changed == 0 ? 0 : CountColour(picture, c.colour + 5, 0, 160);
            EXPECT_EQ(spotted, c.changed) << c.colour << " " << personality;
            // Columns from 66 on belong to the second pass, which must not have run.
            EXPECT_EQ(c.changed == 0 ? 0 : CountColour(picture, c.colour + 5, 66, 160), 0u) << "frame 0 only";
        }
    }
}

TEST(CreatureSpriteSpots, PersonalityBytesMoveEachShape)
{
    // Byte k places spot k: x by (low nibble - 8), y by (high nibble - 8);
    // the second pass is 66 texels further right. Spot 0's top run is
    // x 27-30 of row 15, spot 3's bottom run x 43-45 of row 42.
    const struct {
        // In 0x8888889A byte 0 is 0x9A: x moves by 10 - 8 = 2 and y by 9 - 8 = 1, taking (27, 15)
        // to (29, 16). In 0xF7888888 byte 3 is 0xF7: x by -1 and y by +7, so with the second pass
        // (43, 42) becomes (43 - 1 + 66, 42 + 7) = (108, 49).
        u32 personality;
        bool bothFrames;
        u32 x, y;
        // 6 is colour 1 with a spot on it, 1 a texel the spots missed. The texels on either side
        // of a run pin its ends.
        u32 colour;
    } cases[] = {
        { 0x88888888, false, 27, 15, 6 }, { 0x88888888, false, 26, 15, 1 }, { 0x88888888, false, 31, 15, 1 },
        { 0x8888889A, false, 29, 16, 6 }, { 0x8888889A, false, 28, 16, 1 }, { 0x88888800, false, 19, 7, 6 },
        { 0x88888888, false, 93, 15, 1 }, { 0x88888888, true, 93, 15, 6 }, { 0x88888888, true, 92, 15, 1 },
        { 0x8888889A, true, 95, 16, 6 }, { 0x88888888, false, 43, 42, 6 }, { 0x78888888, false, 43, 41, 6 },
        { 0x78888888, false, 43, 42, 1 }, { 0xF7888888, true, 108, 49, 6 },
    };
    for (const auto &c : cases) {
        std::vector<u8> picture = SolidPicture(1);
        CreaturePicture_DrawSpots(picture.data(), c.personality, c.bothFrames);
        EXPECT_EQ(test::PictureTexel(picture, c.x, c.y), c.colour) << std::hex << c.personality << std::dec << " (" << c.x
                                                                   << ", " << c.y << ")";
    }
}

TEST_F(CreatureSpriteTest, ASpotSpeciesSpotsBothFramesOfTheCanvas)
{
    CreaturePictureSpec spotted = kWarmBody;
    // The species turns the spots on. The sprite in slot 0 keeps the plain spec and serves as the
    // control.
    spotted.spotSpecies = 327;
    spotted.personality = 0x88888888;
    CreatureSprite_AddAt(manager, &kWarmBody, 60, 60, 0, 1, 0, nullptr, nullptr);
    CreatureSprite_AddAt(manager, &spotted, 180, 60, 0, 2, 1, nullptr, nullptr);
    Draw();
    auto spots = [&](u32 left, u32 top) {
        u32 n = 0;
        for (u32 y = 0; y < 80; ++y) {
            for (u32 x = 0; x < 80; ++x) {
                u32 t = CanvasTexel(left + x, top + y);
                // Spots turn colours 1 to 3 into 6 to 8. The zero counts for slot 0 show that the
                // picture has none of these by itself.
                n += t >= 6 && t <= 8;
            }
        }
        return n;
    };
    EXPECT_EQ(spots(0, 0), 0u);
    EXPECT_EQ(spots(80, 0), 0u);
    // A lower bound and not 229, because spots falling on other colours of the picture leave them
    // as they are.
    EXPECT_GT(spots(0, 80), 100u);
    EXPECT_GT(spots(80, 80), 100u);
    std::vector<u8> expected = test::BodyPicture(0);
    CreaturePicture_DrawSpots(expected.data(), 0x88888888, true);
    int wrong = 0;
    for (u32 y = 0; y < 80; ++y) {
        for (u32 x = 0; x < 160; ++x) {
            // The two frames of slot 1 are neighbours in the canvas, so all 160 columns can be
            // compared with the picture directly, 80 rows down.
            wrong += CanvasTexel(x, 80 + y) != test::PictureTexel(expected, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// One attribute, the changes made to it and the value read back. An empty step list checks the
// value a new sprite starts with.
struct AttributeCase {
    const char *name;
    u32 id;
    std::vector<std::pair<bool, s32>> steps;  // (add, value) in turn
    s32 expected;
    // The flag bit that must be up after the steps; zero means that it must have stayed down. The
    // next field is the same for the palette.
    u8 rebuildBit;
    u8 reloadBit;
};

class CreatureSpriteAttributes : public CreatureSpriteTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(CreatureSpriteAttributes, SetAndAddKeepTheFieldsBits)
{
    const AttributeCase &c = GetParam();
    CreatureSprite *sprite = Add(kWarmBody);
    // Both request bits are cleared after the sprite is added, so a bit found set below was raised
    // by the steps.
    sprite->flags &= static_cast<u8>(~CREATURE_SPRITE_REBUILD_CHARS);
    sprite->paletteFlags = 0;
    for (const auto &[add, value] : c.steps) {
        if (add) {
            CreatureSprite_AddToAttribute(sprite, c.id, value);
        } else {
            CreatureSprite_SetAttribute(sprite, c.id, value);
        }
    }
    EXPECT_EQ(CreatureSprite_GetAttribute(sprite, c.id), c.expected);
    EXPECT_EQ(sprite->flags & CREATURE_SPRITE_REBUILD_CHARS, c.rebuildBit);
    EXPECT_EQ(sprite->paletteFlags & CREATURE_SPRITE_RELOAD_PALETTE, c.reloadBit);
    EXPECT_EQ(asserts.count(), 0);
}

// Short names for the last two columns of the table below, where 0 stands for no request.
constexpr u8 R = CREATURE_SPRITE_REBUILD_CHARS;
constexpr u8 P = CREATURE_SPRITE_RELOAD_PALETTE;

// Values are cut to the width of their field and read back with its sign. 0x18000 keeps 0x8000,
// which is -32768; 300 in a byte is 44; 200 in a signed byte is -56; 33 in five bits is 1; 17 in
// four bits is 1; 6 in two bits is 2. Additions wrap in the same way: red goes from 31 to 32 and
// so to 0, and hidden flips back after two additions of 1.
INSTANTIATE_TEST_SUITE_P(Table, CreatureSpriteAttributes,
    testing::Values(AttributeCase { "XSignExtends", 0, { { false, 0x18000 } }, -32768, 0, 0 },
        AttributeCase { "XStartsAtItsPosition", 0, {}, 128, 0, 0 },
        AttributeCase { "YAddWraps", 1, { { false, 32767 }, { true, 1 } }, -32768, 0, 0 },
        AttributeCase { "ZIsThirtyTwoBits", 2, { { false, -70000 } }, -70000, 0, 0 },
        AttributeCase { "HiddenTogglesOnOddAdds", 6, { { true, 1 }, { true, 1 } }, 0, 0, 0 },
        AttributeCase { "HiddenTakesBitZero", 6, { { false, 3 } }, 1, 0, 0 },
        AttributeCase { "RotationIsUnsigned", 8, { { false, -1 } }, 65535, 0, 0 },
        AttributeCase { "ScaleStartsAt256", 12, {}, 256, 0, 0 },
        AttributeCase { "PartialXIsAByte", 15, { { false, 300 } }, 44, 0, 0 },
        AttributeCase { "ShadowYStartsAtY", 20, {}, 96, 0, 0 },
        AttributeCase { "AlphaStartsAt31", 23, {}, 31, 0, 0 },
        AttributeCase { "AlphaIsFiveBits", 23, { { false, 33 } }, 1, 0, 0 },
        AttributeCase { "DiffuseRedWraps", 24, { { true, 1 } }, 0, 0, 0 },
        AttributeCase { "AmbientBlueStartsAt16", 29, {}, 16, 0, 0 },
        AttributeCase { "FadingReloads", 30, { { false, 1 } }, 1, 0, P },
        AttributeCase { "FadeColourIsAWord", 31, { { false, 0x12347FFF } }, 0x12347FFF, 0, P },
        AttributeCase { "FadeWaitDoesNotReload", 34, { { false, 3 } }, 3, 0, 0 },
        AttributeCase { "FlipHRebuilds", 35, { { true, 3 } }, 1, R, 0 },
        AttributeCase { "FlipVRebuilds", 36, { { false, 1 } }, 1, R, 0 },
        AttributeCase { "MosaicIsFourBits", 40, { { false, 17 } }, 1, R, 0 },
        AttributeCase { "ElevationIsASignedByte", 41, { { false, 200 } }, -56, 0, 0 },
        AttributeCase { "ShadowKindReloads", 42, { { false, 6 } }, 2, 0, P },
        AttributeCase { "ShadowFollowsFromTheStart", 43, {}, 1, 0, 0 },
        AttributeCase { "ShadowSizeIsTwoBits", 46, { { true, 5 } }, 1, 0, 0 }),
    [](const testing::TestParamInfo<AttributeCase> &info) { return std::string(info.param.name); });

TEST_F(CreatureSpriteTest, IdsWithoutAFieldChangeNothing)
{
    CreatureSprite *sprite = Add(kWarmBody);
    // The sprite is compared as raw bytes, so a write to a field the test does not know about is
    // noticed too.
    const u8 *bytes = reinterpret_cast<const u8 *>(sprite);
    const std::vector<u8> before(bytes, bytes + sizeof *sprite);
    for (u32 id : { 39u, 47u, 1000u }) {
        CreatureSprite_SetAttribute(sprite, id, 0x7FFFFFFF);
        CreatureSprite_AddToAttribute(sprite, id, -1);
        EXPECT_EQ(std::vector<u8>(bytes, bytes + sizeof *sprite), before) << id;
        // Reset after the set and the add, so the single failed check counted below comes from the
        // read.
        asserts.reset();
        EXPECT_EQ(CreatureSprite_GetAttribute(sprite, id), 0);
        EXPECT_EQ(asserts.count(), 1) << id;
    }
}

TEST_F(CreatureSpriteTest, SlotsFillInOrderAndAFifthIsRefused)
{
    CreatureSprite *sprites[4];
    for (u32 i = 0; i < 4; ++i) {
        sprites[i] = Add(kWarmBody);
        // Sprites are elements of the manager's own array. Their addresses stay usable after
        // deletion, as the end of this test relies on.
        ASSERT_EQ(sprites[i], &manager->sprites[i]);
    }
    EXPECT_EQ(Add(kWarmBody), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    // Null is answered with false but also counts as a failed check, the second one here.
    EXPECT_FALSE(CreatureSprite_IsActive(nullptr));
    EXPECT_EQ(asserts.count(), 2);
    CreatureSprite_Delete(sprites[2]);
    EXPECT_FALSE(CreatureSprite_IsActive(sprites[2]));
    // The freed slot is the only one open, so the new sprite gets the same address, and the spec
    // read next must be the new one.
    EXPECT_EQ(Add(kCoolBody), sprites[2]);
    EXPECT_EQ(CreatureSprite_GetSpec(sprites[2])->characterMember, test::PICTURE_BODY_1);
    CreatureSprite_DeleteAll(manager);
    for (CreatureSprite *sprite : sprites) {
        EXPECT_FALSE(CreatureSprite_IsActive(sprite));
    }
}

TEST_F(CreatureSpriteTest, AShortPictureIsRefusedBeforeAnythingIsCopied)
{
    CreaturePictureSpec spec = kWarmBody;
    for (u16 member : { static_cast<u16>(test::PICTURE_SHORT), static_cast<u16>(test::PICTURE_MISSING) }) {
        spec.characterMember = member;
        std::vector<u8> before(manager->canvas, manager->canvas + CREATURE_SPRITE_CANVAS_SIZE);
        // Adding succeeds even for a bad picture, because the member is only loaded by the draw.
        // The flag and the check count are cleared after this, so what follows is the doing of the
        // draw.
        CreatureSprite *sprite = Add(spec);
        manager->texturePending = 0;
        asserts.reset();
        Draw();
        EXPECT_GE(asserts.count(), 1) << member;
        EXPECT_EQ(std::vector<u8>(manager->canvas, manager->canvas + CREATURE_SPRITE_CANVAS_SIZE), before) << member;
        EXPECT_EQ(manager->texturePending, 0) << member;
        // Removed so that the next member is tried alone; the bad sprite would otherwise take part
        // in the next draw.
        CreatureSprite_Delete(sprite);
    }
}

TEST_F(CreatureSpriteTest, AFadeBlendsInSeventeenDrawsAndStopFadeRestores)
{
    CreatureSprite *sprite = Add(kWarmBody);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_KIND, 1);
    // The palettes are loaded by this draw, before the fade, so the fade starts from known
    // colours.
    Draw();
    const std::vector<u16> picture = test::CreaturePalette(true);
    ASSERT_EQ(std::vector<u16>(manager->palette, manager->palette + 16), picture);
    // Palettes hold 16 colours. The first four belong to the sprite slots, and the shadow of kind
    // 1 uses the fifth, from entry 64.
    ASSERT_EQ(manager->palette[16 * 4 + 1], test::kShadowColours[1]);
    const u16 white = 0x7FFF;
    // From fraction 0 to 16 with no delay: seventeen values, one for each draw.
    CreatureSprite_StartFade(sprite, 0, 16, 0, white);
    for (u32 draw = 1; draw <= 17; ++draw) {
        // Asked before the draw, so the fade still counts as running when the seventeenth draw
        // begins.
        EXPECT_TRUE(CreatureSprite_IsFading(sprite)) << draw;
        manager->palettePending = 0;
        Draw();
        u16 expected[16];
        // Draw n blends by n - 1 sixteenths; the first draw shows the picture's own colours and
        // the seventeenth pure white.
        Palette_BlendColors(picture.data(), expected, 16, draw - 1, white);
        EXPECT_EQ(std::vector<u16>(manager->palette, manager->palette + 16), std::vector<u16>(expected, expected + 16))
            << draw;
        u16 shadow = 0;
        Palette_BlendColors(&test::kShadowColours[1], &shadow, 1, draw - 1, white);
        EXPECT_EQ(manager->palette[16 * 4 + 1], shadow) << "the shadow's slot fades too";
        EXPECT_EQ(manager->palettePending, 1);
    }
    EXPECT_FALSE(CreatureSprite_IsFading(sprite));
    EXPECT_EQ(manager->palette[1], white);
    // The blend never touches this second copy, so the fade does not build on its own results and
    // the old colours can come back.
    EXPECT_EQ(std::vector<u16>(manager->unfadedPalette, manager->unfadedPalette + 16), picture);
    CreatureSprite_StopFade(sprite);
    // Stopping the fade is followed by a draw before the palette is compared.
    Draw();
    EXPECT_EQ(std::vector<u16>(manager->palette, manager->palette + 16), picture);

    // A delay of 2 holds each fraction for three draws.
    CreatureSprite_StartFade(sprite, 4, 2, 2, 0);
    std::vector<u32> fractions;
    for (int draw = 0; draw < 8; ++draw) {
        // Read before the draw, so it is the fraction the coming draw starts with. The starting 4
        // appears once, 3 three times, and 2 is the target, which stays after the fade is over.
        fractions.push_back(sprite->fadeFraction);
        Draw();
    }
    EXPECT_EQ(fractions, (std::vector<u32> { 4, 3, 3, 3, 2, 2, 2, 2 }));
    EXPECT_FALSE(CreatureSprite_IsFading(sprite));
}

TEST_F(CreatureSpriteTest, FrameScriptsWithLoopEntries)
{
    // An entry gives frame, wait and x offset. A frame of -2 repeats the entries before it, here
    // for two passes in all, and -1 ends the script. With a count of 0, as in the second script,
    // -2 falls through to the entry after it.
    const CreatureSpriteFrame looping[10] = { { 1, 3, 4, 0 }, { 0, 3, -2, 0 }, { -2, 2, 0, 0 }, { -1, 0, 0, 0 } };
    const CreatureSpriteFrame fallThrough[10] = { { 1, 1, 0, 0 }, { -2, 0, 0, 0 }, { 0, 1, 0, 0 }, { -1, 0, 0, 0 } };
    const struct {
        const CreatureSpriteFrame *script;
        std::string frames;   // the frame each draw shows
        std::string running;  // and whether the script still runs
    } cases[] = {
        { looping, "111000011110000000", "111111111111111000" },
        { fallThrough, "1000000", "1110000" },
    };
    for (const auto &c : cases) {
        CreatureSprite *sprite = Add(kWarmBody);
        CreatureSprite_SetAnimationScript(sprite, c.script);
        CreatureSprite_RestartAnimation(sprite);
        std::string frames;
        std::string running;
        for (size_t draw = 0; draw < c.frames.size(); ++draw) {
            std::vector<Quad> quads = Draw();
            ASSERT_EQ(quads.size(), 1u);
            // Frame 0 starts at s 0 and frame 1 at s 80. This holds because the sprite is in slot
            // 0; slot 3 has both frames at s 160.
            frames += static_cast<char>('0' + quads[0].s0 / 80);
            running += static_cast<char>('0' + CreatureSprite_IsAnimating(sprite));
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(running, c.running);
        // The script's x offsets must not outlive it.
        EXPECT_EQ(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X_OFFSET), 0);
        // Frees slot 0 for the next script.
        CreatureSprite_Delete(sprite);
    }

    // The stand-alone player steps the same script; a hidden sprite's does not advance.
    CreatureSpriteFramePlayer player;
    CreatureSprite_InitFramePlayer(&player, looping);
    std::string played;
    for (int step = 0; step < 17; ++step) {
        played += std::to_string(CreatureSprite_StepFramePlayer(&player)) + " ";
    }
    // Sixteen steps return a frame, and the step after the last one returns -1.
    EXPECT_EQ(played, "1 1 1 0 0 0 0 1 1 1 1 0 0 0 0 0 -1 ");
    CreatureSprite *hidden = Add(kWarmBody);
    CreatureSprite_SetAnimationScript(hidden, looping);
    CreatureSprite_RestartAnimation(hidden);
    // Restarting applies the first entry at once, so its offset of 4 is there before any draw.
    EXPECT_EQ(CreatureSprite_GetAttribute(hidden, CREATURE_SPRITE_X_OFFSET), 4);
    CreatureSprite_SetAttribute(hidden, CREATURE_SPRITE_HIDDEN, 1);
    // Five draws are more than the first entry's wait of 3, so a sprite that was not hidden would
    // have moved on to the second entry.
    for (int draw = 0; draw < 5; ++draw) {
        EXPECT_TRUE(Draw().empty());
    }
    EXPECT_EQ(hidden->frames.position, 0);
    EXPECT_EQ(hidden->frames.wait, 3);
}

TEST_F(CreatureSpriteTest, ScaleAnchorRowKeepsThatRowInPlace)
{
    const struct {
        s16 scaleY;
        s32 row;
        // The expected offset is (row - 40) * (scale - 256) / 256, with the rest dropped. Row 80,
        // the top edge, at half scale gives 40 * -128 / 256 = -20. Row 40 is the centre and gives
        // 0 at any scale. Scale 100 with row 79 gives -23.77, cut to -23.
        s16 yOffset;
    } cases[] = { { 256, 70, 0 }, { 128, 80, -20 }, { 128, 40, 0 }, { 512, 80, 40 }, { 384, 0, -20 }, { 100, 79, -23 } };
    CreatureSprite *sprite = Add(kWarmBody);
    for (const auto &c : cases) {
        // The scale must be set before the anchor, because the offset is worked out from the scale
        // the sprite has at that moment.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, c.scaleY);
        CreatureSprite_SetScaleAnchorRow(sprite, c.row);
        EXPECT_EQ(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y_OFFSET), c.yOffset) << c.scaleY << " " << c.row;
        // The row `row` texels up from the picture's bottom edge lands
        // where it would unscaled.
        std::vector<Quad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        s32 fromTop = 80 - c.row;
        // Unscaled, the picture's top edge is at 96 - 40 = 56.
        s32 unscaledRow = 96 - 40 + fromTop;
        s32 scaledRow = quads[0].y + ((c.scaleY * fromTop) >> 8);
        // One pixel of tolerance, since both the offset and the scaled size lose their fractions.
        EXPECT_NEAR(scaledRow, unscaledRow, 1) << c.scaleY << " " << c.row;
    }
}

// One drawing situation: setUp changes the prepared sprite or its manager, and quads lists what
// one draw must post, in order.
struct QuadCase {
    const char *name;
    std::function<void(CreatureSpriteManager *, CreatureSprite *)> setUp;
    std::vector<Quad> quads;  // palette base and polygon word checked where nonzero
};

class CreatureSpriteQuads : public CreatureSpriteTest, public testing::WithParamInterface<QuadCase> {};

TEST_P(CreatureSpriteQuads, DrawAllPostsThePicturesAndShadows)
{
    const QuadCase &c = GetParam();
    // Slot 1 puts frame 0 at t 80 to 160 on the canvas. The centre (128, 96) makes (88, 56) the
    // upper left corner.
    CreatureSprite *sprite = CreatureSprite_AddAt(manager, &kWarmBody, 128, 96, 0, 5, 1, nullptr, nullptr);
    c.setUp(manager, sprite);
    std::vector<Quad> quads = Draw();
    // Fatal, because the loop indexes both lists by the same number.
    ASSERT_EQ(quads.size(), c.quads.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad &got = quads[i];
        const Quad &want = c.quads[i];
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        EXPECT_EQ(got.z, want.z) << i;
        EXPECT_EQ(got.width, want.width) << i;
        EXPECT_EQ(got.height, want.height) << i;
        EXPECT_EQ(got.s0, want.s0) << i;
        EXPECT_EQ(got.t0, want.t0) << i;
        EXPECT_EQ(got.s1, want.s1) << i;
        EXPECT_EQ(got.t1, want.t1) << i;
        // Fields left out of a table row are zero and mean "not checked". Slot 0 has a real base
        // of 0, so its palette cannot be checked this way.
        if (want.paletteBase != 0) {
            EXPECT_EQ(got.paletteBase, want.paletteBase) << i;
        }
        if (want.polygonAttr != 0) {
            EXPECT_EQ(got.polygonAttr, want.polygonAttr) << i;
        }
    }
    // One push and one pop enclose the whole draw, whether it posts three quads or none.
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_PUSH).size(), 1u);
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_POP).size(), 1u);
}

void Set(CreatureSprite *sprite, u32 id, s32 value)
{
    CreatureSprite_SetAttribute(sprite, id, value);
}

// A palette is 16 colours of 2 bytes, so slot 1 starts at byte 32, and the posted word counts in
// units of 16 bytes.
constexpr u32 kSlot1Palette = 32 / 16;
// Shadow kind 1 uses palette 4, after the four sprite slots: byte 128, posted as 8.
constexpr u32 kShadowKind1Palette = 32 * 4 / 16;

INSTANTIATE_TEST_SUITE_P(Cases, CreatureSpriteQuads,
    testing::Values(
        QuadCase { "NewSpriteShowsFrameZeroCentred", [](auto *, auto *) {},
            { { 88, 56, 0, 80, 80, 0, 80, 80, 160, kSlot1Palette, GX_PackPolygonAttr(0, 0, 3, 5, 31, 0) } } },
        QuadCase { "HalfScaleKeepsTheCentre",
            [](auto *, CreatureSprite *s) {
                // 80 * 128 / 256 = 40 on both axes, and the corner moves to 128 - 20 = 108 and 96
                // - 20 = 76.
                Set(s, CREATURE_SPRITE_SCALE_X, 128);
                Set(s, CREATURE_SPRITE_SCALE_Y, 128);
            },
            { { 108, 76, 0, 40, 40, 0, 80, 80, 160 } } },
        QuadCase { "ScaleZeroIsAnEmptyQuad",
            [](auto *, CreatureSprite *s) {
                Set(s, CREATURE_SPRITE_SCALE_X, 0);
                Set(s, CREATURE_SPRITE_SCALE_Y, 0);
            },
            { { 128, 96, 0, 0, 0, 0, 80, 80, 160 } } },
        QuadCase { "OffsetsFrameOneAndAlpha",
            [](auto *, CreatureSprite *s) {
                // x is 128 - 3 - 40 = 85, y is 96 + 4 - 40 = 60 and z is 7 + 2 = 9. Frame 1 moves
                // the s range to 80 to 160.
                Set(s, CREATURE_SPRITE_X_OFFSET, -3);
                Set(s, CREATURE_SPRITE_Y_OFFSET, 4);
                Set(s, CREATURE_SPRITE_Z, 7);
                Set(s, CREATURE_SPRITE_Z_OFFSET, 2);
                Set(s, CREATURE_SPRITE_CURRENT_FRAME, 1);
                Set(s, CREATURE_SPRITE_ALPHA, 12);
            },
            { { 85, 60, 9, 80, 80, 80, 80, 160, 160, 0, GX_PackPolygonAttr(0, 0, 3, 5, 12, 0) } } },
        QuadCase { "OtherFramesDrawFrameZero", [](auto *, CreatureSprite *s) { Set(s, CREATURE_SPRITE_CURRENT_FRAME, 5); },
            { { 88, 56, 0, 80, 80, 0, 80, 80, 160 } } },
        QuadCase { "PartialDrawIgnoresTheScale",
            [](auto *, CreatureSprite *s) {
                // The window starts at (10, 20) and is 30 x 8, placed from the unscaled corner: x
                // 88 + 10 = 98, y 56 + 20 less 2 of elevation = 74. On the canvas it covers s 10
                // to 40 and t 100 to 108. Only one quad is expected, so a partial draw leaves the
                // shadow out although its kind and size are set.
                CreatureSprite_SetPartialDraw(s, 10, 20, 30, 8);
                Set(s, CREATURE_SPRITE_SCALE_X, 512);
                Set(s, CREATURE_SPRITE_ELEVATION, 2);
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 1);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 1);
            },
            { { 98, 74, 0, 30, 8, 10, 100, 40, 108 } } },
        QuadCase { "ElevationLiftsThePictureNotAFollowingShadow",
            [](auto *, CreatureSprite *s) {
                // The picture's y is 56 + 2 - 10 = 48. The 64 x 16 shadow takes the y offset but
                // not the elevation: x is 128 + 5 - 32 = 101 and y is 96 + 2 + 30 - 8 = 120.
                Set(s, CREATURE_SPRITE_ELEVATION, 10);
                Set(s, CREATURE_SPRITE_Y_OFFSET, 2);
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 1);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 1);
                Set(s, CREATURE_SPRITE_SHADOW_X_OFFSET, 5);
                Set(s, CREATURE_SPRITE_SHADOW_Y_OFFSET, 30);
            },
            { { 88, 48, 0, 80, 80, 0, 80, 80, 160, kSlot1Palette },
                { 101, 120, -1000, 64, 16, 160, 160, 224, 176, kShadowKind1Palette } } },
        QuadCase { "AFixedShadowScaledBySize",
            [](auto *, CreatureSprite *s) {
                // With both follow switches off the shadow stays centred on (40, 150), but its
                // size still follows the scale: 64 x 16 becomes 96 x 24, with its corner at 40 -
                // 48 = -8 and 150 - 12 = 138. Size 3 picks the third band of the strip, from t
                // 192.
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 2);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 3);
                Set(s, CREATURE_SPRITE_SHADOW_X_FOLLOWS, 0);
                Set(s, CREATURE_SPRITE_SHADOW_Y_FOLLOWS, 0);
                Set(s, CREATURE_SPRITE_SHADOW_X, 40);
                Set(s, CREATURE_SPRITE_SHADOW_Y, 150);
                Set(s, CREATURE_SPRITE_SCALE_X, 384);
                Set(s, CREATURE_SPRITE_SCALE_Y, 384);
            },
            { { 68, 36, 0, 120, 120, 0, 80, 80, 160 }, { -8, 138, -1000, 96, 24, 160, 192, 224, 208, 32 * 5 / 16 } } },
        QuadCase { "ShadowSizeNotFollowingScale",
            [](auto *, CreatureSprite *s) {
                // The picture shrinks to 40 wide while the shadow keeps 64 x 16, centred under the
                // sprite at (96, 88). Size 2 starts 16 rows into the strip, at t 176.
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 1);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 2);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS, 0);
                Set(s, CREATURE_SPRITE_SCALE_X, 128);
            },
            { { 108, 56, 0, 40, 80, 0, 80, 80, 160 }, { 96, 88, -1000, 64, 16, 160, 176, 224, 192 } } },
        QuadCase { "ShadowKindThreeDrawsNoShadow",
            [](auto *, CreatureSprite *s) {
                // Kinds 1 and 2 have shadow palettes; kind 3 has none, so it draws nothing even
                // with a size set.
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 3);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 1);
            },
            { { 88, 56, 0, 80, 80, 0, 80, 80, 160 } } },
        QuadCase { "TheManagerHidesShadows",
            [](CreatureSpriteManager *m, CreatureSprite *s) {
                // The flag belongs to the manager and wins over the sprite's own shadow settings.
                Set(s, CREATURE_SPRITE_SHADOW_KIND, 1);
                Set(s, CREATURE_SPRITE_SHADOW_SIZE, 1);
                CreatureSprite_SetManagerFlags(m, CREATURE_SPRITE_MANAGER_HIDE_SHADOWS);
            },
            { { 88, 56, 0, 80, 80, 0, 80, 80, 160 } } },
        QuadCase { "SuppressedDrawsNothing", [](auto *, CreatureSprite *s) { Set(s, CREATURE_SPRITE_SUPPRESSED, 1); }, {} },
        QuadCase { "SlotOrderAndTheCallback",
            [](CreatureSpriteManager *m, CreatureSprite *) {
                // Slot 3 is added before slot 0, but quads must come out in slot order 0, 1, 3.
                // The callback's change reaches the posted translation: slot 3 would start at 40 -
                // 40 = 0 and is expected at 1.
                CreatureSprite_AddAt(m, &kCoolBody, 40, 50, 0, 9, 3, nullptr,
                    [](CreatureSprite *, CreatureSpriteTransform *t) { t->x += 1; });
                CreatureSprite_AddAt(m, &kCoolBody, 200, 150, 0, 9, 0, nullptr, nullptr);
            },
            { { 160, 110, 0, 80, 80, 0, 0, 80, 80, 0 }, { 88, 56, 0, 80, 80, 0, 80, 80, 160, kSlot1Palette },
                { 1, 10, 0, 80, 80, 160, 0, 240, 80, 32 * 3 / 16 } } }),
    [](const testing::TestParamInfo<QuadCase> &info) { return std::string(info.param.name); });

// Entries 64 to 95 are the palettes of shadow kinds 1 and 2. Kind 3 must leave them alone both
// when palettes are loaded and when they are blended.
TEST_F(CreatureSpriteTest, ShadowKindThreeWritesNoPaletteSlot)
{
    CreatureSprite *sprite = Add(kWarmBody);
    Set(sprite, CREATURE_SPRITE_SHADOW_KIND, 3);
    Set(sprite, CREATURE_SPRITE_SHADOW_SIZE, 1);
    // A fade that starts on its target fraction, so the one draw below also goes through the
    // blending.
    CreatureSprite_StartFade(sprite, 8, 8, 0, 0x7FFF);
    Draw();
    for (u32 i = 16 * 4; i < 16 * 6; ++i) {
        EXPECT_EQ(manager->palette[i], 0) << i;
        EXPECT_EQ(manager->unfadedPalette[i], 0) << i;
    }
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(CreatureSpriteTest, SaveAndRestoreTheSpecAndShadow)
{
    CreatureSprite *sprite = Add(kWarmBody);
    Set(sprite, CREATURE_SPRITE_SHADOW_KIND, 1);
    // Keeps the spec together with the shadow kind, as the checks after the restore show.
    CreatureSprite_SaveSpec(sprite);
    sprite->spec = kCoolBody;
    // Changing the kind also requests a palette reload.
    Set(sprite, CREATURE_SPRITE_SHADOW_KIND, 2);
    Draw();
    EXPECT_EQ(manager->palette[1], test::CreaturePalette(false)[1]);
    // The draw after this must bring back the warm colours with no other call between, so
    // restoring has to request the palette reload itself.
    CreatureSprite_RestoreSpec(sprite);
    EXPECT_EQ(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_SHADOW_KIND), 1);
    Draw();
    EXPECT_EQ(manager->palette[1], test::CreaturePalette(true)[1]);
}

TEST_F(CreatureSpriteTest, UploadsGoOutOnlyWhenADrawChangedSomething)
{
    CreatureSprite_SetPaletteVram(manager, 0x40, 4096);
    EXPECT_EQ(manager->paletteVramSize, CREATURE_SPRITE_PALETTE_SIZE) << "cut to the working palette";
    // Asks for 1 MiB and is likewise cut down, to the 256 x 256 canvas at half a byte a texel.
    CreatureSprite_SetTextureVram(manager, 0, 1u << 20);
    EXPECT_EQ(manager->textureVramSize, CREATURE_SPRITE_CANVAS_SIZE);
    Add(kWarmBody);
    Draw();
    CreatureSprite_UploadToVram(manager);
    EXPECT_EQ(manager->texturePending, 0);
    EXPECT_EQ(manager->palettePending, 0);
    // Texture sizes are stored as powers of two: 8 << 5 = 256 texels.
    EXPECT_EQ(manager->imageProxy.attributes.sizeS, 5u);
    EXPECT_EQ(manager->imageProxy.attributes.sizeT, 5u);
    EXPECT_EQ(manager->imageProxy.attributes.pixelFormat, G2D_PIXEL_FORMAT_16_COLORS);
    EXPECT_EQ(PaletteProxy_GetVramLocation(&manager->paletteProxy, VRAM_KIND_TEXTURE), 0x40u);
    // Nothing changed since the upload, so this draw must leave both flags down; it still posts
    // its commands, which are examined next.
    Draw();
    EXPECT_EQ(manager->texturePending, 0);
    EXPECT_EQ(manager->palettePending, 0);
    // The next draw sets the texture parameters the upload recorded.
    auto params = recorder.OfType(GEOMETRY_TEXIMAGE_PARAM);
    ASSERT_EQ(params.size(), 1u);
    // The two 5s are the size codes checked above.
    EXPECT_EQ(params[0].words[0], GX_PackTexImageParam(3, 1, 5, 5, 0, 0, 1, 0));
}

} // namespace
