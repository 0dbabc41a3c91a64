// The dress-up rules that need no running studio, on hand-made pictures
// and quads: the pixel touch window, the clip rectangle at the screen's
// edge, insets by size, the worn rule on the 16 grid points, the creature
// drag's clamp, the bounds correction, depths, the case categories and
// the photo's slots, mask and clamps, and the button bar's touch edges.
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/dress_up_controller.h"
#include "game/dress_up/dress_up_photo.h"
#include "game/dress_up/dress_up_stage.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A linear 4-bit bitmap of size x size tiles' pixels with the given opaque points.
struct Bitmap {
    std::vector<u8> pixels;
    // Its data pointer refers to the pixels vector of the same object. A copied Bitmap would still
    // point into the original's buffer, so pass it by reference.
    CharacterData chars {};

    Bitmap(u32 widthPixels, u32 heightPixels, const std::vector<std::pair<u32, u32>> &opaque)
        : pixels(widthPixels * heightPixels / 2, 0)
    {
        for (auto [x, y] : opaque) {
            // Two pixels share a byte, with the even one in the low nibble. In a 16-wide bitmap,
            // pixel (8, 8) is nibble 136, the low half of byte 68.
            const u32 nibble = x + y * widthPixels;
            pixels[nibble / 2] |= static_cast<u8>((nibble & 1) != 0 ? 0x10 : 0x01);
        }
        // Dimensions are kept in tiles of 8 pixels, so both sides given must be multiples of 8,
        // while size is in bytes.
        chars.width = static_cast<u16>(widthPixels / 8);
        chars.height = static_cast<u16>(heightPixels / 8);
        chars.size = static_cast<u32>(pixels.size());
        chars.data = pixels.data();
    }
};

// A square sprite and the clip that refers to it. The clip stores the address of this object's own
// quad, so a Quad must stay where it was built: a copy's clip would still point at the source.
struct Quad {
    Sprite3D quad {};
    ClipObject clip {};

    Quad(s16 x, s16 y, s16 size, s32 id = 0)
    {
        quad.x = x;
        quad.y = y;
        quad.width = size;
        quad.height = size;
        quad.inUse = 1;
        clip = { id, &quad };
    }
};

// As the test uses them, dx and dy are the opaque pixel's position minus the touch's. With the
// pixel at screen x 48, a dx of -4 puts the touch at 52, whose window 48 to 55 just includes it. A
// dx of 4 puts the touch at 44, and the window 40 to 47 just misses.
struct TouchCase {
    s32 dx; // touch relative to the one opaque pixel
    s32 dy;
    bool touched;
};

class PixelWindowTest : public testing::TestWithParam<TouchCase> {};

TEST_P(PixelWindowTest, AnOpaquePixelCountsFromFourBeforeToThreeAfterTheTouch)
{
    const TouchCase &c = GetParam();
    const Bitmap bitmap(16, 16, { { 8, 8 } });
    Quad q(40, 50, 16);
    s32 lx = -1;
    s32 ly = -1;
    // The opaque pixel is dx left of the touch: the window runs x - 4 .. x + 3.
    const s32 tx = 40 + 8 - c.dx;
    const s32 ty = 50 + 8 - c.dy;
    EXPECT_EQ(ClipGraphics_ClipTouchedAtPoint(&q.clip, tx, ty, &lx, &ly, &bitmap.chars), c.touched ? 1 : 0)
        << c.dx << ", " << c.dy;
    // The position within the clip is written for misses too, since these checks run for each
    // case. The starting values of -1 would show an output left unset.
    EXPECT_EQ(lx, tx - 40);
    EXPECT_EQ(ly, ty - 50);
}

INSTANTIATE_TEST_SUITE_P(Window, PixelWindowTest,
    testing::Values(TouchCase { -4, 0, true }, TouchCase { -5, 0, false }, TouchCase { 3, 0, true },
        TouchCase { 4, 0, false }, TouchCase { 0, -4, true }, TouchCase { 0, -5, false }, TouchCase { 0, 3, true },
        TouchCase { 0, 4, false }, TouchCase { -4, 3, true }, TouchCase { 3, -4, true }, TouchCase { 0, 0, true }));

TEST(ClipRectTest, ASixtyFourPixelClipPastTheRightEdgeIsTouchableUpToX255)
{
    // Opaque column 63 of a clip at x 220 lies at x 283, off screen; column 35 at 255.
    const Bitmap bitmap(64, 64, { { 35, 30 }, { 63, 30 } });
    // The quad covers x 220 to 283. Touching x 255 gives local x 35, the column of the first
    // opaque pixel, and y 40 gives local y 30.
    Quad q(220, 10, 64);
    s32 lx = 0;
    s32 ly = 0;
    EXPECT_EQ(ClipGraphics_ClipTouchedAtPoint(&q.clip, 255, 40, &lx, &ly, &bitmap.chars), 1);
    EXPECT_EQ(lx, 35);
    EXPECT_TRUE(ClipGraphics_IsPointInClip(&q.clip, 255, 40));
    // The quad itself goes on past 256, so it is the screen's edge that cuts the clip off here.
    EXPECT_FALSE(ClipGraphics_IsPointInClip(&q.clip, 256, 40));
    // A point left of the quad is outside even with an opaque pixel in reach.
    EXPECT_EQ(ClipGraphics_ClipTouchedAtPoint(&q.clip, 219, 40, &lx, &ly, &bitmap.chars), 0);
}

TEST(ClipRectTest, PixelsOutsideTheBitmapOrItsDataAreNeitherColour)
{
    const Bitmap bitmap(16, 16, { { 0, 0 } });
    // The result has three values: 0 for an opaque pixel, 1 for a transparent one and 2 when there
    // is no pixel to read. Treating it as a plain yes or no would count a missing pixel as
    // transparent.
    EXPECT_EQ(ClipGraphics_PixelIsTransparent(&bitmap.chars, 0, 0, 0), 0u);
    EXPECT_EQ(ClipGraphics_PixelIsTransparent(&bitmap.chars, 1, 0, 0), 1u);
    for (auto [x, y] : std::vector<std::pair<s32, s32>> { { -1, 0 }, { 0, -1 }, { 16, 0 }, { 0, 16 } }) {
        EXPECT_EQ(ClipGraphics_PixelIsTransparent(&bitmap.chars, x, y, 0), 2u) << x << ", " << y;
    }
    // Character data shorter than its size in tiles claims is not read past its end.
    CharacterData shortChars = bitmap.chars;
    // Eight bytes hold 16 pixels, one row of this bitmap. Pixel (0, 15) is nibble 240 in byte 120,
    // inside the stated dimensions but beyond the data.
    shortChars.size = 8;
    EXPECT_EQ(ClipGraphics_PixelIsTransparent(&shortChars, 0, 15, 0), 2u);
    EXPECT_EQ(ClipGraphics_PixelIsTransparent(nullptr, 0, 0, 0), 2u);
}

TEST(ClipRectTest, InsetsBySize)
{
    // The inset doesn't simply grow with size. Clips of 32 and 64 get 10 and 20, while 128 drops
    // back to 0 like the small ones.
    const std::vector<std::pair<s32, s32>> cases = { { 8, 0 }, { 16, 0 }, { 32, 10 }, { 64, 20 }, { 128, 0 } };
    for (auto [size, inset] : cases) {
        EXPECT_EQ(ClipGraphics_InsetForSize(size), inset) << size;
    }
}

// A stage whose creature is the 80 x 80 picture given, centred at (192, 56).
struct StageFixture {
    // The stage keeps pointers to the picture, the sprite and the node pool beside it, so a
    // fixture must not be copied or moved once built.
    Bitmap picture;
    CreatureSprite sprite {};
    DressUpNode nodes[8] {};
    DressUpNodePool pool { nodes, 8 };
    DressUpStage stage {};

    explicit StageFixture(const std::vector<std::pair<u32, u32>> &opaque) : picture(160, 80, opaque)
    {
        // Init must come first: the position call at the end uses creatureNode, which this
        // constructor doesn't set itself.
        DressUpStage_Init(&stage, DressUpGraphicsRefs {}, &pool, 10);
        stage.creature.picture = &sprite;
        stage.creature.chars = &picture.chars;
        stage.creature.insetLeft = stage.creature.insetRight = 40;
        stage.creature.insetTop = stage.creature.insetBottom = 40;
        // The node's position is the picture's corner, half of 80 left of and above the centre:
        // 192 - 40 = 152 and 56 - 40 = 16.
        DressUpNode_SetPosition(stage.creatureNode, 152, 16);
    }
};

// The clip is tested at four columns and four rows, not at each pixel. A clip at x 187 reaches 192
// with its second column, 187 + 5, and one at 176 with its last, 176 + 16. At x 190 the columns
// are 190, 195, 200 and 206, so the opaque pixel at 192 is missed although the clip covers it.
struct GridCase {
    const char *name;
    s16 x; // the 16-pixel clip's corner
    s16 y;
    bool worn;
};

class WornRuleTest : public testing::TestWithParam<GridCase> {};

TEST_P(WornRuleTest, AClipIsWornWhenAGridPointLiesOnAnOpaqueCreaturePixel)
{
    const GridCase &c = GetParam();
    // One opaque creature pixel at picture (40, 40): screen (192, 56).
    StageFixture f({ { 40, 40 } });
    Quad q(c.x, c.y, 16);
    DressUpNode node { &q.clip, DRESS_UP_NODE_ACCESSORY, nullptr, nullptr };
    DressUpStage_SortIntoList(&f.stage, &node, false);
    // Each list is checked at its first entry, so the node must be in the expected list and not at
    // the head of the other.
    EXPECT_EQ(f.stage.worn.next == &node, c.worn) << c.name;
    EXPECT_EQ(f.stage.loose.next == &node, !c.worn) << c.name;
}

// The grid of a 16-pixel clip at x: x, x + 5, x + 10, x + 16.
INSTANTIATE_TEST_SUITE_P(Grid, WornRuleTest,
    testing::Values(GridCase { "top-left point", 192, 56, true }, GridCase { "second column", 187, 56, true },
        GridCase { "right edge point", 176, 56, true }, GridCase { "bottom row", 192, 40, true },
        GridCase { "between grid columns", 190, 56, false }, GridCase { "one pixel off", 193, 56, false },
        GridCase { "far away", 220, 120, false }),
    [](const testing::TestParamInfo<GridCase> &info) {
        // GoogleTest accepts letters, digits and underscores in parameter names, so spaces and
        // hyphens are replaced: "top-left point" becomes "top_left_point".
        std::string name = info.param.name;
        for (char &ch : name) {
            ch = ch == ' ' || ch == '-' ? '_' : ch;
        }
        return name;
    });

TEST(StageTest, TheEleventhAccessoryIsRefusedAndTheStageIsUnchanged)
{
    StageFixture f({ { 40, 40 } });
    // Lowering the limit to 2 lets the third accessory reach it, without building a full stage.
    f.stage.limit = 2;
    Quad a(200, 120, 16);
    Quad b(220, 120, 16);
    Quad c(230, 120, 16);
    DressUpNode na { &a.clip, 0, nullptr, nullptr };
    DressUpNode nb { &b.clip, 0, nullptr, nullptr };
    DressUpNode nc { &c.clip, 0, nullptr, nullptr };
    EXPECT_EQ(DressUpStage_AddAccessory(&f.stage, &na), 1);
    EXPECT_EQ(DressUpStage_AddAccessory(&f.stage, &nb), 1);
    EXPECT_EQ(DressUpStage_AddAccessory(&f.stage, &nc), 0);
    EXPECT_EQ(f.stage.count, 2);
    // All three clips lie far from the opaque creature pixel, so the two accepted ones are counted
    // in the loose list. The refused one must not be linked in.
    EXPECT_EQ(DressUpList_Count(&f.stage.loose), 2u);
}

TEST(StageTest, DepthsRunDownTheWornListThenTheLooseOneNineFurther)
{
    StageFixture f({ { 40, 40 } });
    // Both clips have a grid point on (192, 56): 187 + 5 with 51 + 5, and 176 + 16 with 40 + 16.
    Quad worn1(187, 51, 16);
    Quad worn2(176, 40, 16);
    Quad loose(220, 120, 16);
    DressUpNode n1 { &worn1.clip, 0, nullptr, nullptr };
    DressUpNode n2 { &worn2.clip, 0, nullptr, nullptr };
    DressUpNode n3 { &loose.clip, 0, nullptr, nullptr };
    for (DressUpNode *node : { &n1, &n2, &n3 }) {
        ASSERT_EQ(DressUpStage_AddAccessory(&f.stage, node), 1);
    }
    DressUpStage_AssignDepths(&f.stage);
    // Worn: n2 (front), n1, the creature; loose: n3.
    EXPECT_EQ(worn2.quad.z, -1);
    EXPECT_EQ(worn1.quad.z, -2);
    EXPECT_EQ(DressUpNode_GetDepth(f.stage.creatureNode), -3);
    // The loose list starts nine below the creature's -3, which leaves a gap between the two
    // groups.
    EXPECT_EQ(loose.quad.z, -12);
}

struct ClampCase {
    s32 nx;
    s32 ny;
    s32 wantX;
    s32 wantY;
};

class CreatureClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(CreatureClampTest, TheVisiblePictureStaysBetween138And246And18And143)
{
    const ClampCase &c = GetParam();
    // The limits apply to the picture without its insets, taken here as left, right, top and
    // bottom of an 80-pixel square. The lowest x is 138 - 9 = 129 and the highest 246 - 80 + 9 =
    // 175. For y they are 18 - 15 = 3 and 143 - 80 + 3 = 66.
    const ClipInsets insets { 9, 9, 15, 3 };
    s32 nx = c.nx;
    s32 ny = c.ny;
    // The proposed position is corrected in place, each axis by itself: (300, 300) ends at (175,
    // 66).
    DressUpController_ClampCreature(insets, &nx, &ny);
    EXPECT_EQ(nx, c.wantX) << c.nx << ", " << c.ny;
    EXPECT_EQ(ny, c.wantY) << c.nx << ", " << c.ny;
}

INSTANTIATE_TEST_SUITE_P(Clamp, CreatureClampTest,
    testing::Values(ClampCase { 150, 30, 150, 30 }, ClampCase { 100, 30, 129, 30 }, ClampCase { 129, 30, 129, 30 },
        ClampCase { 200, 30, 175, 30 }, ClampCase { 175, 30, 175, 30 }, ClampCase { 150, 0, 150, 3 },
        ClampCase { 150, 100, 150, 66 }, ClampCase { 300, 300, 175, 66 }));

TEST(StageTest, AWornAccessoryPastTheRightEdgePullsTheGroupBackByTheLargestExcess)
{
    StageFixture f({ { 40, 40 } });
    // Two worn 16-pixel clips (insets 0) reaching 10 and 4 past x 246.
    Quad far(240, 60, 16);
    Quad near(234, 80, 16);
    DressUpNode n1 { &far.clip, 0, nullptr, nullptr };
    DressUpNode n2 { &near.clip, 0, nullptr, nullptr };
    // The clips go straight onto the worn list, because the grid rule would sort them as loose at
    // these positions.
    DressUpList_PushBack(&f.stage.worn, &n1);
    DressUpList_PushBack(&f.stage.worn, &n2);
    s32 dx = 0;
    s32 dy = 0;
    DressUpStage_GetBoundsCorrection(&f.stage, &dx, &dy);
    // The right edges are 240 + 16 = 256 and 234 + 16 = 250 against a limit of 246. The larger
    // excess, 10, covers both, and adding them up would pull the group too far.
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, 0);
    // Above the stage's top counts downwards, independently.
    far.quad.y = 10;
    // The far clip's top at 10 is 8 above the limit of 18, so dy becomes 8 while dx keeps its -10.
    DressUpStage_GetBoundsCorrection(&f.stage, &dx, &dy);
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, 8);
}

TEST(CaseTest, CategoriesByIdRange)
{
    // The pairs sit mostly at the ends of the id ranges, where an off-by-one would show, such as 5
    // and 6 or 21 and 22. Ids outside the ranges, 100 and -1, fall back to category 0.
    const std::vector<std::pair<s32, u32>> cases = { { 0, 0 }, { 5, 0 }, { 6, 1 }, { 17, 2 }, { 18, 3 }, { 21, 3 },
        { 22, 4 }, { 28, 4 }, { 29, 5 }, { 34, 6 }, { 39, 7 }, { 43, 8 }, { 50, 9 }, { 56, 10 }, { 60, 10 },
        { 61, 11 }, { 71, 11 }, { 72, 12 }, { 91, 12 }, { 92, 13 }, { 99, 13 }, { 100, 0 }, { -1, 0 } };
    for (auto [id, page] : cases) {
        EXPECT_EQ(DressUpCase_GetCategory(DRESS_UP_NODE_ACCESSORY, id, nullptr), page) << id;
    }
    DressUpInventory inventory {};
    for (u32 o = 0; o < 18; ++o) {
        // Entries from 100 on are indexed by order and hold the backdrop at that place. Orders 0
        // to 9 hold backdrops 17 down to 8, and the rest are empty.
        inventory.entries[100 + o] = o < 10 ? static_cast<s32>(17 - o) : DRESS_UP_NO_BACKDROP;
    }
    EXPECT_EQ(DressUpCase_GetCategory(DRESS_UP_NODE_BACKDROP, 17, &inventory), 0u);
    EXPECT_EQ(DressUpCase_GetCategory(DRESS_UP_NODE_BACKDROP, 9, &inventory), 0u);
    // Backdrop pages hold nine. Backdrop 9 has order 8, the last on page 0, and backdrop 8 has
    // order 9, the first on page 1.
    EXPECT_EQ(DressUpCase_GetCategory(DRESS_UP_NODE_BACKDROP, 8, &inventory), 1u);
    EXPECT_EQ(DressUpCase_GetCategory(DRESS_UP_KIND_NONE, 8, &inventory), 0u);
}

TEST(InventoryTest, BackdropOrdersPastTheLastCountAsNotOwnedAndCountsStopAtNine)
{
    AccessoryCase accessoryCase {};
    AccessoryCase_Init(&accessoryCase);
    AccessoryCase_Add(&accessoryCase, 4, 9);
    // A damaged case: a 4-bit count of 15 and orders repeated and past the last.
    accessoryCase.words[0] |= 0xFu << 8; // accessory 2
    // Backdrops 0 and 1 both claim order 3. Orders 19 and 200 lie outside the 18 places and must
    // be ignored, as using them as an index would write beyond the backdrop entries.
    accessoryCase.backdropOrder[0] = 3;
    accessoryCase.backdropOrder[1] = 3;
    accessoryCase.backdropOrder[2] = 19;
    accessoryCase.backdropOrder[3] = 200;
    DressUpInventory inventory {};
    DressUpInventory_Fill(&inventory, &accessoryCase);
    EXPECT_EQ(inventory.entries[4], 9);
    EXPECT_EQ(inventory.entries[2], 9);
    EXPECT_EQ(inventory.entries[103], 1) << "the later of two backdrops with one order keeps it";
    for (u32 o = 0; o < 18; ++o) {
        if (o != 3) {
            EXPECT_EQ(inventory.entries[100 + o], DRESS_UP_NO_BACKDROP) << o;
        }
    }
}

TEST(PhotoTest, ThreeWornAndTwoLooseFillSlotsZeroToFourWornFirst)
{
    StageFixture f({ { 40, 40 } });
    std::vector<Quad> quads;
    // Each node stores the address of a clip inside this vector, and each clip that of its quad.
    // Reserving all five places keeps emplace_back from moving the elements and leaving those
    // pointers dangling.
    quads.reserve(5);
    const s16 places[5][2] = { { 192, 56 }, { 187, 51 }, { 176, 40 }, { 220, 120 }, { 140, 120 } };
    DressUpNode nodes[5] {};
    for (u32 i = 0; i < 5; ++i) {
        quads.emplace_back(places[i][0], places[i][1], 16, static_cast<s32>(10 + i));
        nodes[i] = { &quads[i].clip, 0, nullptr, nullptr };
        ASSERT_EQ(DressUpStage_AddAccessory(&f.stage, &nodes[i]), 1);
    }
    DressUpStage_AssignDepths(&f.stage);
    f.stage.backdrop = 4;
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    f.stage.creature.record = &creature;
    DressUpPhoto photo {};
    photo.magic = 0xBAD;
    DressUpPhoto_WriteFromStage(&photo, &f.stage, nullptr, 0);
    EXPECT_EQ(photo.magic, DRESS_UP_PHOTO_TAKEN) << "a foreign magic is replaced by the clear";
    EXPECT_EQ(DressUpPhoto_GetClipMask(&photo), 0x1Fu);
    const u8 ids[5] = { 12, 11, 10, 14, 13 }; // worn front first, then loose front first
    // Three worn clips take -1 to -3 and the creature -4. The loose ones begin nine further down,
    // at -13.
    const s8 depths[5] = { -1, -2, -3, -13, -14 };
    for (u32 slot = 0; slot < 5; ++slot) {
        PhotoClip clip {};
        DressUpPhoto_GetClip(&photo, slot, &clip);
        EXPECT_EQ(clip.accessory, ids[slot]) << slot;
        EXPECT_EQ(clip.depth, depths[slot]) << slot;
    }
    EXPECT_EQ(DressUpPhoto_GetBackdrop(&photo), 4u);
    EXPECT_EQ(DressUpPhoto_GetState(&photo), 2u);
}

TEST(PhotoTest, AContestPhotoKeepsTheChainTouchingTheCreatureOnly)
{
    StageFixture f({ { 40, 40 } });
    // The worn clip spans x 185 to 201 and y 50 to 66. The chained one starts at (195, 60), inside
    // it, and ends at (211, 76). The linked one starts at (205, 70), beyond the worn clip but
    // inside the chained one, so keeping it takes more than a single pass of overlap with worn
    // clips.
    Quad worn(185, 50, 16, 1);
    Quad chained(195, 60, 16, 2); // overlaps the worn one only
    Quad linked(205, 70, 16, 3);  // overlaps the chained one only
    Quad apart(140, 120, 16, 4);
    DressUpNode nodes[4] = { { &worn.clip, 0, nullptr, nullptr }, { &chained.clip, 0, nullptr, nullptr },
        { &linked.clip, 0, nullptr, nullptr }, { &apart.clip, 0, nullptr, nullptr } };
    DressUpList_PushBack(&f.stage.worn, &nodes[0]);
    for (u32 i = 1; i < 4; ++i) {
        DressUpList_PushBack(&f.stage.loose, &nodes[i]);
    }
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    f.stage.creature.record = &creature;
    ContestPhoto photo {};
    ContestPhoto_Clear(&photo);
    ContestPhoto_WriteFromStage(&photo, &f.stage, 2, nullptr, 0);
    // Bits 0 to 2 stand for the worn, chained and linked clips. The clip standing apart gets no
    // slot.
    EXPECT_EQ(ContestPhoto_GetClipMask(&photo), 0x7u);
    PhotoClip clip {};
    ContestPhoto_GetClip(&photo, 2, &clip);
    EXPECT_EQ(clip.accessory, 3);
    EXPECT_EQ(ContestPhoto_GetRank(&photo), 2u);
    EXPECT_EQ(photo.magic, DRESS_UP_PHOTO_TAKEN);
}

TEST(PhotoTest, AForeignMagicReadsAsAnEmptyPhotoAndOutOfRangeValuesAreClamped)
{
    test::AssertCounter asserts;
    DressUpPhoto photo {};
    // The fill leaves a magic that isn't the taken mark and garbage everywhere else, so the zeros
    // read below can't come from the contents.
    std::memset(&photo, 0x5A, sizeof photo);
    EXPECT_EQ(DressUpPhoto_GetClipMask(&photo), 0u);
    EXPECT_EQ(DressUpPhoto_GetBackdrop(&photo), 0u);
    DressUpPhoto_SetClip(&photo, 0, 1, 1, 1, 0);
    EXPECT_EQ(photo.contents[60 - 4], 0x5A) << "nothing is written into a foreign record";
    EXPECT_GT(asserts.count(), 0u);
    // Clearing makes the record writable again, and the clip set in slot 2 below is then stored.
    DressUpPhoto_Clear(&photo);
    // Slot 10 is out of range and is dropped, so the mask below shows just bit 2.
    DressUpPhoto_SetClip(&photo, 10, 1, 1, 1, 0);
    // Values are limited to what the stored clip can hold: x 300 becomes 255, y -5 becomes 0 and
    // depth -200 becomes -127.
    DressUpPhoto_SetClip(&photo, 2, 7, 300, -5, -200);
    EXPECT_EQ(DressUpPhoto_GetClipMask(&photo), 0x4u);
    PhotoClip clip {};
    DressUpPhoto_GetClip(&photo, 2, &clip);
    EXPECT_EQ(clip.x, 255);
    EXPECT_EQ(clip.y, 0);
    EXPECT_EQ(clip.depth, -127);
}

// The done button covers x 184-255 and y 156-189, both ends included: a
// pen on each edge presses it, one pixel past does not.
TEST(StudioButtonBarTest, TheDoneButtonAnswersOnEveryEdgeOfItsRectangleAndNotBeyond)
{
    test::StartPxiChannel();
    test::ResetGameHeaps();
    test::ReleaseAllInput();
    Input_Init();
    // The buttons allocate from this heap, so it must exist before they are created.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, DRESS_UP_HEAP, 0x2000), 0);
    auto studio = std::make_unique<DressUpStudio>();
    StudioButtons_Create(&studio->buttons, studio.get());
    ASSERT_NE(studio->buttons.touch, nullptr);
    const struct {
        u16 x;
        u16 y;
        bool done;
    } cases[] = {
        { 183, 170, false }, { 184, 170, true }, { 220, 170, true }, { 255, 170, true },
        { 220, 155, false }, { 220, 156, true }, { 220, 189, true }, { 220, 190, false },
        { 184, 156, true }, { 255, 189, true }, { 0, 170, false },
    };
    for (const auto &c : cases) {
        // A hit switches the mode to done, so it is set back before each case. Otherwise one press
        // would make the following misses look like hits.
        studio->mode = DRESS_UP_MODE_ACCESSORIES;
        test::SetTouch(c.x, c.y, 1);
        // The touch state reaches the buttons through the input system, so input has to be updated
        // before the button bar.
        Input_Update();
        StudioButtons_Update(&studio->buttons);
        EXPECT_EQ(studio->mode == DRESS_UP_MODE_DONE, c.done) << c.x << ", " << c.y;
        // Lifting the pen and running both updates lets the next case begin as a new press and not
        // as a pen that is still held down.
        test::SetTouch(0, 0, 0);
        Input_Update();
        StudioButtons_Update(&studio->buttons);
    }
    StudioButtons_Free(&studio->buttons);
    // The count shows that freeing the buttons returned all they had allocated. It has to be read
    // before the heap is destroyed.
    EXPECT_EQ(Heap_GetBlockCount(DRESS_UP_HEAP), 0u);
    Heap_Destroy(DRESS_UP_HEAP);
}

} // namespace
