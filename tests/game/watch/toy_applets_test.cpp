// The watch's toys on a new game's field, headless, each reached through
// the device's registry (the saved current applet): the calculator by taps
// on its keys, the coin by taps on the coin, the dot picture by taps and
// drags and the field's save.
#include "game/data/kinds/regional_index.h"
#include "game/field/save/field_save.h"
#include "game/graphics/bg/bg_config.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/watch/toys/coin_toss_applet.h"
#include "game/watch/toys/dot_art_applet.h"
#include "game/watch/toys/type_matchup_applet.h"
#include "game/watch/toys/roulette_applet.h"
#include "gx/gx_bg_address.h"
#include "game/watch/units/watch_units.h"
#include "port/port_debug.h"
#include "game/system/files/archive.h"
#include "support/message_bank_builder.h"
#include "support/game_data_builder.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr u32 kCalculator = 1;
constexpr u32 kCoinToss = 14;
constexpr u32 kDotArt = 17;

// Null when the watch has no device. The pointer is to the live buffer, so a test that holds it
// sees later changes without asking again.
const u16 *AppletMap(test::WatchField &field)
{
    WatchDevice *device = field.Device();
    return device != nullptr
        ? static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(device), WATCH_APPLET_LAYER))
        : nullptr;
}

bool OpenOn(test::WatchField &field, u32 applet, const std::function<void(WatchSaveData *)> &more = {})
{
    // Applet 3 is registered as well so that a switch has somewhere to go. The caller's changes
    // run last and can override the current applet. The running applet is compared only after Open
    // succeeded, so false covers both a failed opening and a wrong applet.
    return field.Open([applet, more](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, applet);
        WatchSaveData_RegisterApplet(watch, 3);
        watch->shownApplet = applet;
        if (more) {
            more(watch);
        }
    }) && WatchDevice_GetRunningApplet(field.Device()) == static_cast<s32>(applet);
}

// Calculator.

class CalculatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(OpenOn(field_, kCalculator));
        // Regional number 25 is species 150.
        std::vector<u16> regional(25, 0);
        // Regional numbers count from 1, so number 25 is the last of the 25 entries, at index 24.
        // The others stay 0, and 494 lies far beyond the table.
        regional[24] = 150;
        test::WriteGameArchive(145, { test::RegionalIndexMember(regional) });
    }
    void TearDown() override { field_.walk.Close(); }

    // The key's touch rectangle's centre.
    static std::array<u16, 2> KeyPoint(char key)
    {
        // The digits 1 to 9 are worked out from three columns, 32 pixels apart, with the lowest
        // digits at the bottom: '5' gives k = 4, x = 48 + 32 = 80 and y = 128 - 32 = 96. A
        // character that isn't a key also ends up in that formula, so callers must pass keys only.
        switch (key) {
        case '0':
            return { 64, 160 };
        case '.':
            return { 112, 160 };
        case '-':
            return { 176, 96 };
        case '+':
            return { 144, 96 };
        case '*':
            return { 144, 128 };
        case '/':
            return { 176, 128 };
        case '=':
            return { 160, 160 };
        case 'C':
            return { 160, 64 };
        default: {
            const u32 k = static_cast<u32>(key - '1');
            return { static_cast<u16>(48 + 32 * (k % 3)), static_cast<u16>(128 - 32 * (k / 3)) };
        }
        }
    }
    void Press(const std::string &keys)
    {
        // The two frames with the pen up separate the keys; without them the same key twice, as in
        // "2+3==", would be one long press.
        for (char key : keys) {
            const auto [x, y] = KeyPoint(key);
            field_.Touch(x, y, 1);
            field_.Lift(2);
        }
    }
    // The ten places of the display: digits, '.', '-', '#' for a dash, ' '
    // for a blank place; "?" for a tile that is none of those.
    std::string Shown()
    {
        // Reads strictly: a glyph must begin on an odd tile number from 165 on, as each takes two,
        // and one unknown tile turns the whole result into "?". Blank places are kept as spaces
        // until the end.
        const u16 *map = AppletMap(field_);
        if (map == nullptr) {
            return "no map";
        }
        std::string text;
        for (u32 place = 0; place < 10; ++place) {
            const u16 tile = map[3 * 32 + 5 + 2 * place] & 0x3FF;
            if (tile == 43) {
                text += ' ';
            } else if (tile >= 165 && tile <= 189 && (tile - 165) % 2 == 0) {
                text += "0123456789.-#"[(tile - 165) / 2];
            } else {
                return "?";
            }
        }
        // The number stands at the right of the display, so leading blanks are cut. A blank inside
        // or after the number stays and would fail the comparison.
        const size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? "" : text.substr(first);
    }

    test::WatchField field_;
};

// Each case starts with C, so a display of dashes or a pending sum from the case before can't leak
// in.
TEST_F(CalculatorTest, KeysShowTheirNumbersAndResults)
{
    struct Case {
        const char *keys;
        const char *shown;
    };
    // The display has ten places: an eleventh digit is ignored, and after nine digits neither the
    // point nor the digit behind it appears. Fractions are cut, not rounded, as 2/3 shows. Equals
    // pressed again repeats the last step, 5, 8, 11, and "7*=" uses 7 for both sides. Results
    // beyond ten digits and a division by 0 fill the display with dashes, after which a digit
    // starts afresh.
    const Case cases[] = {
        { "00", "0" },
        { ".0", "0.0" },
        { "12345678901", "1234567890" },
        { "123456789.1", "123456789" },
        { "5/0=", "##########" },
        { "5/0=3", "3" },
        { "0.1+0.2=", "0.3" },
        { "2.50*2=", "5" },
        { "1/3=", "0.33333333" },
        { "2/3=", "0.66666666" },
        { "9-12=", "-3" },
        { "2+3=", "5" },
        { "2+3==", "8" },
        { "2+3===", "11" },
        { "7*=", "49" },
        { "2*3+4=", "10" },
        { "4294967296*4294967296=", "##########" },
        { "9999999999+1=", "##########" },
        { "4294967296*4294967296=7", "7" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Press("C");
        Press(c.keys);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(CalculatorTest, APressedKeyShowsItsPressedImageUntilReleased)
{
    const u16 *map = AppletMap(field_);
    ASSERT_NE(map, nullptr);
    // Key 5 at tiles (8, 10), 4 x 4.
    const u16 released = map[10 * 32 + 8];
    // Key 5 covers tiles 8 to 11 across and 10 to 13 down, with its centre at (80, 96). The three
    // checks take the image's top-left corner, the digit inside it, 85 + 2 * 5 = 95, and the
    // bottom-right corner.
    field_.Touch(80, 96, 1);
    EXPECT_EQ(map[10 * 32 + 8] & 0x3FF, 251);
    EXPECT_EQ(map[11 * 32 + 9] & 0x3FF, 85 + 2 * 5);
    EXPECT_EQ(map[13 * 32 + 11] & 0x3FF, 333);
    field_.Lift(2);
    // The whole entry is compared, flip and palette bits included, so the release must bring back
    // exactly what stood there.
    EXPECT_EQ(map[10 * 32 + 8], released);
    EXPECT_EQ(Shown(), "5");
}

TEST_F(CalculatorTest, EqualsPlaysTheCryOfASeenCreatureOnly)
{
    IndexProgress *progress = SaveData_GetIndexProgress(field_.walk.save);
    const u32 species = Species_FromRegionalIndex(25);
    ASSERT_EQ(species, 150u);
    const u32 before = Sound_CountCryRequests();
    Press("25=");
    EXPECT_EQ(Sound_CountCryRequests(), before) << "not seen";
    // The seen flags hold one bit a species, counted from 1: species 150 is bit 149 % 8 = 5 of
    // byte 149 / 8 = 18. The flag is set directly, without an encounter.
    progress->seen[(species - 1) / 8] = static_cast<u8>(progress->seen[(species - 1) / 8] | 1 << ((species - 1) % 8));
    Press("C25=");
    EXPECT_EQ(Sound_CountCryRequests(), before + 1);
    EXPECT_EQ(Shown(), "25") << "the display keeps the number";
    // The cry depends on the number that equals leaves on the display, so 20 + 5 counts like a
    // typed 25.
    Press("C20+5=");
    EXPECT_EQ(Sound_CountCryRequests(), before + 2) << "a result";
    // 494 has no entry in the 25-entry table, so the number of requests stays where it was.
    Press("C494=");
    EXPECT_EQ(Sound_CountCryRequests(), before + 2);
}

TEST_F(CalculatorTest, TapsDuringAFieldTaskChangeNothing)
{
    Press("12");
    // The task counts its own runs and ends on the 30th. Pressing "345" takes nine frames and so
    // falls wholly inside it, and the 30 frames after that let it end, which shows that the taps
    // were dropped and not merely held back.
    auto wait = [](FieldTask *t) -> s32 { return ++*FieldTask_GetState(t) >= 30 ? 1 : 0; };
    ASSERT_NE(FieldTask_Start(field_.walk.field, wait, nullptr), nullptr);
    Press("345");
    field_.Lift(30);
    EXPECT_EQ(Shown(), "12");
}

// Coin toss.

struct CoinView {
    // Both stay -1 when no coin is found. The height is in fixed point, 4096 to a pixel.
    s32 y = -1;
    s32 sequence = -1;
};

CoinView Coin(test::WatchField &field)
{
    CoinView view;
    WatchDevice *device = field.Device();
    if (device == nullptr) {
        return view;
    }
    for (const WatchSprite *s = WatchDevice_GetSpritePool(device)->head; s != nullptr; s = s->next) {
        // Matched by its column alone, since a toss changes the height. Sequence 0 is the coin in
        // the air; 1 and 2 are its faces.
        if (s->x == 112 * 4096 && s->animation.controller.sequence != nullptr) {
            view.y = s->y;
            view.sequence = static_cast<s32>(s->animation.controller.sequence - s->animBank->sequences);
        }
    }
    return view;
}

class CoinTossTest : public testing::Test {
protected:
    void TearDown() override { field_.walk.Close(); }
    test::WatchField field_;
};

TEST_F(CoinTossTest, WithoutAStashedFaceTheCoinShowsFaceOneAndAStashedNoughtShowsItsFace)
{
    ScratchBuffer_Clear();
    ASSERT_TRUE(OpenOn(field_, kCoinToss));
    EXPECT_EQ(Coin(field_).sequence, 1);
    field_.walk.Close();
    // Cleared after the close, because closing the applet stores its face. The stored 0 must not
    // be taken for an empty store: it shows sequence 2, while an empty store shows 1.
    ScratchBuffer_Clear();
    const u32 face = 0;
    ScratchBuffer_Store(static_cast<s32>(kCoinToss), &face, sizeof face);
    ASSERT_TRUE(OpenOn(field_, kCoinToss));
    EXPECT_EQ(Coin(field_).sequence, 2);
}

TEST_F(CoinTossTest, ATossRisesBouncesFourTimesAndRestsOnTheFaceStored)
{
    ScratchBuffer_Clear();
    ASSERT_TRUE(OpenOn(field_, kCoinToss));
    Sound_ResetEffectLog();
    field_.Touch(112, 144, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1653), 1u);
    EXPECT_EQ(Coin(field_).sequence, 0);
    s32 top = Coin(field_).y;
    int frames = 1;
    // Runs frame by frame until the coin leaves its spinning sequence; the limit of 200 keeps a
    // coin that doesn't land from hanging the test.
    while (Coin(field_).sequence == 0 && frames < 200) {
        field_.Lift();
        top = std::min(top, Coin(field_).y);
        ++frames;
    }
    EXPECT_EQ(frames, 74);
    // Heights grow downwards, so the smallest is the top of the flight: 58.5, that is 85.5 pixels
    // above the resting height of 144. 58.5 * 4096 is a whole number, so the cast loses nothing.
    EXPECT_EQ(top, static_cast<s32>(58.5 * 4096));
    EXPECT_EQ(Coin(field_).y, 144 * 4096);
    EXPECT_EQ(Sound_CountLoggedEffect(1654), 4u);
    const s32 shown = Coin(field_).sequence;
    ASSERT_TRUE(shown == 1 || shown == 2);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(Coin(field_).sequence, shown) << "kept across a close";
}

TEST_F(CoinTossTest, TheLastBounceLeavesTheCoinAtRestWithItsVelocity)
{
    // Steps the motion by itself, without the watch. Each step that isn't a plain move is a bounce
    // and its new velocity is recorded, the landing step included.
    CoinToss toss = { COIN_REST_Y, COIN_TOSS_VELOCITY };
    std::vector<s32> bounces;
    for (int i = 0; i < 200; ++i) {
        const CoinStep step = CoinToss_Step(&toss);
        if (step != COIN_MOVED) {
            bounces.push_back(toss.velocity);
        }
        if (step == COIN_LANDED) {
            break;
        }
    }
    ASSERT_EQ(bounces.size(), 4u);
    // Upward velocities are negative. The third bounce is still faster than COIN_LAST_BOUNCE, so
    // the coin goes up again; the fourth is the one that ends the toss, and its velocity stays in
    // the record though the coin rests.
    EXPECT_NEAR(bounces.back() / 4096.0, -1.946, 0.001);
    EXPECT_LT(bounces[2], COIN_LAST_BOUNCE);
}

TEST_F(CoinTossTest, ATouchTossesWithinTwentyThreePixelsOfTheCentre)
{
    ScratchBuffer_Clear();
    ASSERT_TRUE(OpenOn(field_, kCoinToss));
    struct Case {
        u16 x;
        u16 y;
        u32 tosses;
    };
    // The touch area is a circle: 23 pixels to the side or above hit and 24 miss. On the diagonal
    // 16 and 16 are about 22.6 from the centre and hit, while 17 and 17 are about 24.04 and miss,
    // though both lie within a square of that size.
    for (const Case c : { Case { 135, 144, 1 }, Case { 112, 121, 1 }, Case { 136, 144, 0 }, Case { 112, 168, 0 },
             Case { 129, 161, 0 }, Case { 128, 160, 1 } }) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Sound_ResetEffectLog();
        field_.Touch(c.x, c.y, 1);
        // A full toss takes 74 frames, so after 100 the coin is at rest again for the next case.
        field_.Lift(100);
        EXPECT_EQ(Sound_CountLoggedEffect(1653), c.tosses);
    }
}

// A close during the toss stops the coin; the face drawn is the one
// stored. The generator is seeded so that the drawn face is known.
TEST_F(CoinTossTest, AnInterruptedTossStoresTheFaceDrawn)
{
    for (u32 seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ScratchBuffer_Clear();
        ASSERT_TRUE(OpenOn(field_, kCoinToss));
        // Seeded twice: the first time to see which face comes, the second to put the generator
        // back so that the toss draws that same number. This holds only as long as the toss makes
        // the first draw after the touch.
        RandomMT_Init(seed);
        const u32 drawn = RandomMT_Next() & 1;
        RandomMT_Init(seed);
        field_.Touch(112, 144, 1);
        field_.Lift(5);
        // Five frames into the toss the coin must still be spinning, or the reopening wouldn't
        // interrupt anything. Face 0 is shown by sequence 2 and face 1 by sequence 1.
        ASSERT_EQ(Coin(field_).sequence, 0);
        ASSERT_TRUE(field_.Reopen());
        EXPECT_EQ(Coin(field_).sequence, drawn == 0 ? 2 : 1);
        field_.walk.Close();
    }
}

// Dot art.

std::vector<u8> ShownPicture(test::WatchField &field)
{
    const u16 *map = AppletMap(field);
    // One shade a cell, row by row, the order DotArt_Unpack and DotArt_DefaultPicture fill. A tile
    // that belongs to no shade gives 0, which lies outside 1 to 4 and so fails a comparison.
    std::vector<u8> shades;
    if (map == nullptr) {
        return shades;
    }
    for (u32 r = 0; r < DOT_ART_ROWS; ++r) {
        for (u32 c = 0; c < DOT_ART_COLUMNS; ++c) {
            const u16 tile = map[(2 + r) * 32 + 2 + c] & 0x3FF;
            shades.push_back(tile == 4 ? 1 : tile == 15 ? 2 : tile == 8 ? 3 : tile == 1 ? 4 : 0);
        }
    }
    return shades;
}

u8 Shade(test::WatchField &field, u32 column, u32 row)
{
    const std::vector<u8> shades = ShownPicture(field);
    return shades.empty() ? 0 : shades[row * DOT_ART_COLUMNS + column];
}

class DotArtTest : public testing::Test {
protected:
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(OpenOn(field_, kDotArt));
    }
    void TearDown() override { field_.walk.Close(); }
    // Three pixels into a cell of 8: column 5 gives 16 + 40 + 3 = 59.
    static u16 X(u32 column) { return static_cast<u16>(16 + 8 * column + 3); }
    static u16 Y(u32 row) { return static_cast<u16>(16 + 8 * row + 3); }
    test::WatchField field_;
};

TEST_F(DotArtTest, ANewGameShowsTheDefaultPicture)
{
    std::vector<u8> expected(DOT_ART_COLUMNS * DOT_ART_ROWS);
    DotArt_DefaultPicture(expected.data());
    EXPECT_EQ(ShownPicture(field_), expected);
    // The expected picture comes from the program's own function, so a few cells are also checked
    // against fixed values; otherwise a change to that function would go unseen.
    EXPECT_EQ(Shade(field_, 1, 7), 4);
    EXPECT_EQ(Shade(field_, 22, 12), 4);
    EXPECT_EQ(Shade(field_, 0, 0), 1);
    EXPECT_EQ(Shade(field_, 21, 12), 1);
}

TEST_F(DotArtTest, AHeldCellChangesOnceAndFourTapsReturnItsShade)
{
    // A cell changes when the pen comes onto it, not for each frame it stays: 20 frames move shade
    // 1 on to 2 once. The next taps give 3, 4 and then 1 again.
    field_.Touch(X(0), Y(0), 20);
    field_.Lift();
    EXPECT_EQ(Shade(field_, 0, 0), 2);
    for (u8 expected : { 3, 4, 1 }) {
        field_.Touch(X(0), Y(0), 1);
        field_.Lift();
        EXPECT_EQ(Shade(field_, 0, 0), expected);
    }
}

TEST_F(DotArtTest, ADragChangesEachCellEnteredOnce)
{
    for (u32 c = 4; c <= 8; ++c) {
        // There is no lift between the touches, so this is one drag that rests three frames on
        // each cell.
        field_.Touch(X(c), Y(0), 3);
    }
    field_.Lift();
    for (u32 c = 4; c <= 8; ++c) {
        EXPECT_EQ(Shade(field_, c, 0), 2) << c;
    }
    EXPECT_EQ(Shade(field_, 3, 0), 1);
    EXPECT_EQ(Shade(field_, 9, 0), 1);
    // Outside the grid and on its border nothing changes.
    const std::vector<u8> before = ShownPicture(field_);
    // The grid covers 16 to 207 across and 16 to 175 down, so these are the nearest pixels outside
    // on the four sides.
    for (const auto &[x, y] : { std::pair<u16, u16> { 15, 100 }, { 100, 15 }, { 208, 100 }, { 100, 176 } }) {
        field_.Touch(x, y, 1);
        field_.Lift();
    }
    EXPECT_EQ(ShownPicture(field_), before);
}

TEST_F(DotArtTest, TheFieldsSaveWritesThePictureShownAndItComesBack)
{
    field_.Touch(X(5), Y(3), 1);
    field_.Lift();
    field_.Touch(X(23), Y(19), 1);
    field_.Lift();
    field_.Touch(X(23), Y(19), 1);
    field_.Lift();
    const std::vector<u8> shown = ShownPicture(field_);
    // The applet holds the drawing while it runs; this step before a save is what brings it into
    // the watch's save data, so the save is read only afterwards.
    FieldSystem_PrepareSave(field_.walk.field);
    ASSERT_EQ(WatchSaveData_HasDrawing(field_.Watch()), 1u);
    std::vector<u8> packed(DOT_ART_PACKED_BYTES);
    WatchSaveData_GetDrawing(field_.Watch(), packed.data());
    std::vector<u8> saved(DOT_ART_COLUMNS * DOT_ART_ROWS);
    DotArt_Unpack(packed.data(), saved.data());
    EXPECT_EQ(saved, shown);
    // Index 3 * 24 + 5 = 77 was tapped once and has shade 2; the last cell, 19 * 24 + 23 = 479,
    // was tapped twice and has shade 3. Fixed places like these would show rows and columns
    // exchanged, which comparing the two pictures might not.
    EXPECT_EQ(saved[3 * DOT_ART_COLUMNS + 5], 2);
    EXPECT_EQ(saved[19 * DOT_ART_COLUMNS + 23], 3);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(ShownPicture(field_), shown);
}

TEST(DotArtPacking, AnyDrawingBytesUnpackToShadesOneToFour)
{
    // Four shades take two bits a cell, so whatever bytes a save holds must unpack to a usable
    // picture. 0x1B is 00 01 10 11 in binary and so has each two-bit value once. Packing again has
    // to give the same bytes back.
    for (u32 fill : { 0x00u, 0xFFu, 0xA5u, 0x1Bu }) {
        std::vector<u8> packed(DOT_ART_PACKED_BYTES, static_cast<u8>(fill));
        std::vector<u8> grid(DOT_ART_COLUMNS * DOT_ART_ROWS, 0);
        DotArt_Unpack(packed.data(), grid.data());
        for (u8 shade : grid) {
            ASSERT_GE(shade, 1);
            ASSERT_LE(shade, 4);
        }
        std::vector<u8> again(DOT_ART_PACKED_BYTES);
        DotArt_Pack(grid.data(), again.data());
        EXPECT_EQ(again, packed);
    }
}

} // namespace

namespace {

// Type matchup.

constexpr u32 kMatchup = 15;

class TypeMatchupTest : public testing::Test {
protected:
    void SetUp() override
    {
        ScratchBuffer_Clear();
        // The banks are written before the applet opens, so that its names and messages are there
        // when it starts.
        WriteBanks();
        ASSERT_TRUE(OpenOn(field_, kMatchup));
    }
    void TearDown() override { field_.walk.Close(); }

    // With false both banks are still written, but hold no entries; that differs from an archive
    // in which they are absent. With true they have 18 type names and seven messages.
    static void WriteBanks(bool withEntries = true)
    {
        std::vector<test::Codes> names;
        std::vector<test::Codes> messages;
        if (withEntries) {
            for (u32 t = 0; t < 18; ++t) {
                names.push_back(test::GameText("Type " + std::to_string(t)));
            }
            for (const char *m : { "No effect", "Weak", "Weak", "Normal", "Strong", "Strong", "None" }) {
                messages.push_back(test::GameText(m));
            }
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 624, test::BuildMessageBank(names, 0x1234) }, { 456, test::BuildMessageBank(messages, 0x4321) } });
    }
    // Taps on arrow b (0-5).
    void Tap(u32 b, int times = 1)
    {
        // The arrows come in pairs, back then forward: 0 and 1 for the attacking type, 2 and 3 for
        // the first defending type, 4 and 5 for the second.
        static constexpr u16 kAt[6][2] = { { 28, 128 }, { 116, 128 }, { 108, 40 }, { 196, 40 }, { 108, 72 },
            { 196, 72 } };
        for (int i = 0; i < times; ++i) {
            field_.Touch(kAt[b][0], kAt[b][1], 1);
            field_.Lift(2);
        }
    }
    u32 LitMarks()
    {
        u32 lit = 0;
        for (u32 s : field_.SpriteRow(48)) {
            lit += s == 4 ? 1 : 0;
        }
        return lit;
    }
    // The record as the applet stored it at a close.
    TypeMatchupRecord Stored()
    {
        // The applet writes its record when it closes, so the watch is closed and opened again
        // before the buffer is read. Taps that follow act on the reopened applet, which goes on
        // from that record.
        TypeMatchupRecord record {};
        EXPECT_TRUE(field_.Reopen());
        EXPECT_EQ(ScratchBuffer_Load(static_cast<s32>(kMatchup), &record, sizeof record), 1u);
        return record;
    }

    test::WatchField field_;
};

TEST_F(TypeMatchupTest, TheDefaultsRateThree)
{
    // A rating of 3 lights three of the five marks: sequence 4 is lit and 5 is not.
    EXPECT_EQ(field_.SpriteRow(48), (std::vector<u32> { 4, 4, 4, 5, 5 }));
    const TypeMatchupRecord record = Stored();
    EXPECT_EQ(record.attacking, 0);
    EXPECT_EQ(record.defending1, 0);
    EXPECT_EQ(record.defending2, TYPE_MATCHUP_NONE);
    EXPECT_EQ(record.rating, 3);
}

TEST_F(TypeMatchupTest, ArrowsStepTheTypesAndTheMarksFollowTheRating)
{
    Tap(2, 4); // first defending type back: 8, 17, 16, 7
    EXPECT_EQ(LitMarks(), 0u) << "0 against 7";
    // Four steps forward undo the four back, so the first defending type is 0 again. The types
    // don't follow in the order of their numbers: the next four steps go 10, 11, 13, 12.
    Tap(3, 4);
    Tap(1);    // attacking 10
    Tap(3, 4); // first defending 12
    Tap(5, 5); // second defending: 0, 10, 11, 13, 12
    // The same type in both places rates 4, as it would alone; the fifth mark needs two different
    // weak types, which 12 and 6 are.
    EXPECT_EQ(LitMarks(), 4u) << "10 against 12 and 12";
    Tap(5, 7); // 15, 1, 3, 4, 2, 14, 6
    EXPECT_EQ(LitMarks(), 5u) << "10 against 12 and 6";
    const TypeMatchupRecord record = Stored();
    EXPECT_EQ(record.attacking, 10);
    EXPECT_EQ(record.defending1, 12);
    EXPECT_EQ(record.defending2, 6);
    EXPECT_EQ(record.rating, 5);
    EXPECT_EQ(record.lastButton, 5u);
    EXPECT_EQ(LitMarks(), 5u) << "kept across a close";
}

TEST_F(TypeMatchupTest, TheEndsWrapAndTheSecondTypeRunsThroughNone)
{
    struct Case {
        u32 button;
        int taps;
        u16 attacking;
        u16 defending1;
        u16 defending2;
    };
    // The cases build on one another, since the record survives the reopening in Stored. Back from
    // 0 the attacking type wraps to 8. The second defending type has one stop more, none, between
    // 8 and 0. Seventeen steps forward bring the first defending type round to where it began.
    const Case cases[] = {
        { 0, 1, 8, 0, TYPE_MATCHUP_NONE },
        { 1, 1, 0, 0, TYPE_MATCHUP_NONE },
        { 4, 1, 0, 0, 8 },
        { 5, 1, 0, 0, TYPE_MATCHUP_NONE },
        { 5, 1, 0, 0, 0 },
        { 4, 1, 0, 0, TYPE_MATCHUP_NONE },
        { 3, 17, 0, 0, TYPE_MATCHUP_NONE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " x" + std::to_string(c.taps));
        Tap(c.button, c.taps);
        const TypeMatchupRecord record = Stored();
        EXPECT_EQ(record.attacking, c.attacking);
        EXPECT_EQ(record.defending1, c.defending1);
        EXPECT_EQ(record.defending2, c.defending2);
    }
}

TEST_F(TypeMatchupTest, APressSlidOffRestoresTheArrowAndChangesNothing)
{
    Sound_ResetEffectLog();
    field_.Touch(116, 128, 1);
    // Of the two arrows at height 128 the right one goes from sequence 2 to 3 while pressed. The
    // sound comes with the press, but the type would change only on a release over the arrow.
    EXPECT_EQ(field_.SpriteRow(128), (std::vector<u32> { 0, 3 }));
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    field_.Touch(60, 170, 3);
    field_.Lift(2);
    EXPECT_EQ(field_.SpriteRow(128), (std::vector<u32> { 0, 2 }));
    EXPECT_EQ(Stored().attacking, 0);
}

TEST_F(TypeMatchupTest, EmptyBanksAndABadStoredRecordLeaveAWorkingApplet)
{
    // Closed first, because SetUp has opened the applet already and its close stores a good
    // record; the buffer is cleared and the bad record put in after that.
    field_.walk.Close();
    WriteBanks(false);
    ScratchBuffer_Clear();
    const TypeMatchupRecord bad = { 99, 77, 500, 40, 19 };
    ScratchBuffer_Store(static_cast<s32>(kMatchup), &bad, sizeof bad);
    ASSERT_TRUE(OpenOn(field_, kMatchup));
    // The types 99, 77 and 500 are out of range, so the stored record is dropped for the defaults,
    // 0 against 0, which rate 3. One step forward then gives 10, the same as from a fresh start.
    EXPECT_EQ(LitMarks(), 3u) << "the defaults";
    Tap(1);
    EXPECT_EQ(Stored().attacking, 10);
}

TEST(TypeMatchupRating, RatesFromTheTable)
{
    struct Case {
        u16 a;
        u16 d1;
        u16 d2;
        u16 rating;
    };
    // 18 stands for no second type. A type without effect settles the rating at 0 in either place,
    // whatever the other one is. Two weak types give 5, two resisting ones 1, and the same type
    // twice counts once, so 10 against 12 and 12 gives 4.
    for (const Case c : { Case { 0, 0, 18, 3 }, Case { 0, 7, 18, 0 }, Case { 0, 7, 1, 0 }, Case { 1, 0, 7, 0 },
             Case { 10, 12, 6, 5 }, Case { 10, 12, 12, 4 }, Case { 10, 5, 10, 1 }, Case { 9, 3, 4, 3 } }) {
        EXPECT_EQ(TypeMatchup_GetRating(c.a, c.d1, c.d2), c.rating) << c.a << " " << c.d1 << " " << c.d2;
    }
}

} // namespace

namespace {

// The canvas applets: the canvas pixels as sent to the sub screen's layer-3
// characters.

constexpr u32 kMemoPad = 2;
// The two canvas applets differ in where their canvas begins among the characters, so the helpers
// below take the first tile as a parameter.
constexpr u32 kRoulette = 18;

u8 CanvasPixel(u32 firstTile, u32 x, u32 y)
{
    const auto *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_SUB, 3));
    // Twenty tiles make a row of the canvas, and each byte holds two pixels, the left one in the
    // low half. For first tile 12 and pixel (61, 41) that is tile 12 + 100 + 7 = 119, byte 1 * 4 +
    // 2 = 6 of it, high half.
    const u32 tile = firstTile + (y / 8) * 20 + x / 8;
    const u8 pair = chars[32 * tile + (y % 8) * 4 + (x % 8) / 2];
    return x % 2 == 0 ? pair & 0xF : pair >> 4;
}

// Cells (2 x 2 pixels) whose top-left pixel is ink.
std::vector<std::pair<u32, u32>> InkedCells(u32 firstTile)
{
    std::vector<std::pair<u32, u32>> cells;
    // The canvas is 80 x 76 cells. They are listed row by row, and tests that compare whole lists
    // depend on that order.
    for (u32 y = 0; y < 76; ++y) {
        for (u32 x = 0; x < 80; ++x) {
            if (CanvasPixel(firstTile, 2 * x, 2 * y) == 1) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

// Switches on through the registered applets until applet runs again.
bool SwitchAwayAndBack(test::WatchField &field, u32 applet)
{
    for (int i = 0; i < 30; ++i) {
        if (!field.SwitchNext()) {
            return false;
        }
        if (WatchDevice_GetRunningApplet(field.Device()) == static_cast<s32>(applet)) {
            // The first switch must lead to another applet; if it lands on the same one, nothing
            // was left and the result is false. The limit of 30 stops a round that doesn't come
            // back.
            return i > 0;
        }
    }
    return false;
}

// A touch on cell (x, y) of the canvas.
void TouchCell(test::WatchField &field, u32 x, u32 y, int frames = 1)
{
    // The canvas starts 16 pixels from the left and top of the touch screen.
    field.Touch(static_cast<u16>(16 + 2 * x), static_cast<u16>(16 + 2 * y), frames);
}

class MemoPadTest : public testing::Test {
protected:
    static constexpr u32 kFirstTile = 12;
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(OpenOn(field_, kMemoPad));
    }
    void TearDown() override { field_.walk.Close(); }
    void Eraser()
    {
        // The tool buttons act like keys: one frame down, then up, so that the next touch on the
        // canvas is a new one.
        field_.Touch(192, 56, 1);
        field_.Lift(2);
    }
    void Pen()
    {
        field_.Touch(192, 136, 1);
        field_.Lift(2);
    }
    test::WatchField field_;
};

TEST_F(MemoPadTest, APenTapDrawsOneDotAndAnEraserTapAnEightPixelSquare)
{
    ASSERT_TRUE(InkedCells(kFirstTile).empty()) << "a blank canvas";
    TouchCell(field_, 30, 20, 5);
    field_.Lift();
    EXPECT_EQ(InkedCells(kFirstTile), (std::vector<std::pair<u32, u32>> { { 30, 20 } }));
    // Cell (30, 20) covers pixels 60 and 61 across and 40 and 41 down, so (61, 41) is ink, 1, and
    // its neighbour (62, 40) is still paper, 4.
    EXPECT_EQ(CanvasPixel(kFirstTile, 61, 41), 1);
    EXPECT_EQ(CanvasPixel(kFirstTile, 62, 40), 4);
    // A block of ink, then the eraser in its middle.
    for (u32 y = 0; y < 8; ++y) {
        // Each pair of touches draws a row from cell 40 to 47; the lift keeps the rows from being
        // joined by a slanting line.
        field_.Touch(16 + 2 * 40, static_cast<u16>(16 + 2 * (10 + y)), 1);
        field_.Touch(16 + 2 * 47, static_cast<u16>(16 + 2 * (10 + y)), 1);
        field_.Lift();
    }
    Sound_ResetEffectLog();
    Eraser();
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    Eraser();
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u) << "the eraser again changes nothing";
    TouchCell(field_, 44, 14, 1);
    field_.Lift();
    for (u32 y = 20; y < 36; ++y) {
        for (u32 x = 80; x < 96; ++x) {
            // The eraser on cell (44, 14), pixel (88, 28), clears from 4 pixels before it to 3
            // after it, so 84 to 91 across and 24 to 31 down. The ink around that square must
            // remain.
            const bool erased = x >= 84 && x < 92 && y >= 24 && y < 32;
            ASSERT_EQ(CanvasPixel(kFirstTile, x, y), erased ? 4 : 1) << x << "," << y;
        }
    }
}

TEST_F(MemoPadTest, AFastStrokeLeavesNoGaps)
{
    // The pen jumps 50 cells and then 47 in a single frame each, so the cells between can come
    // only from the line the applet draws.
    TouchCell(field_, 2, 3, 1);
    TouchCell(field_, 52, 23, 1);
    TouchCell(field_, 52, 70, 1);
    field_.Lift();
    const auto cells = InkedCells(kFirstTile);
    // One cell a column along the first line, one a row along the second.
    std::set<u32> columns;
    std::set<u32> rows;
    for (const auto &[x, y] : cells) {
        if (y <= 23) {
            columns.insert(x);
        }
        if (x == 52) {
            rows.insert(y);
        }
    }
    EXPECT_EQ(columns.size(), 51u);
    EXPECT_EQ(*columns.begin(), 2u);
    EXPECT_EQ(*columns.rbegin(), 52u);
    EXPECT_EQ(rows.size(), 48u);
    // The corner (52, 23) belongs to both lines: 51 columns and 48 rows, less the shared cell,
    // make 98.
    EXPECT_EQ(cells.size(), 51u + 47u);
}

TEST_F(MemoPadTest, ErasingAtTheTopLeftCornerClearsOnlyTheCanvasPart)
{
    const auto *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_SUB, 3));
    // A copy of the characters in front of the canvas, where an eraser running over the top-left
    // edge would write if it weren't cut off there.
    const std::vector<u8> before(chars, chars + 32 * kFirstTile);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            // Single dots with a lift between fill a block of 8 x 8 pixels at the corner.
            TouchCell(field_, x, y, 1);
            field_.Lift();
        }
    }
    Eraser();
    TouchCell(field_, 0, 0, 1);
    field_.Lift();
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            // Centred on pixel (0, 0), the eraser reaches from -4 to 3; the part inside the canvas
            // is 4 x 4 pixels.
            EXPECT_EQ(CanvasPixel(kFirstTile, x, y), x < 4 && y < 4 ? 4 : 1) << x << "," << y;
        }
    }
    EXPECT_EQ(std::vector<u8>(chars, chars + 32 * kFirstTile), before) << "the face's tiles";
}

TEST_F(MemoPadTest, NothingIsDrawnDuringAFieldTask)
{
    // The task ends on its tenth run, so the three frames of touch fall inside it.
    auto wait = [](FieldTask *t) -> s32 { return ++*FieldTask_GetState(t) >= 10 ? 1 : 0; };
    ASSERT_NE(FieldTask_Start(field_.walk.field, wait, nullptr), nullptr);
    TouchCell(field_, 10, 10, 3);
    EXPECT_TRUE(InkedCells(kFirstTile).empty());
    // Lets the task end before TearDown closes the field.
    field_.Lift(12);
}

TEST_F(MemoPadTest, ACloseKeepsTheDrawingAndASwitchBlanksIt)
{
    TouchCell(field_, 10, 10, 1);
    TouchCell(field_, 20, 10, 1);
    field_.Lift();
    const auto drawn = InkedCells(kFirstTile);
    // Cells 10 to 20 of one row, both ends included.
    ASSERT_EQ(drawn.size(), 11u);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(InkedCells(kFirstTile), drawn);
    // Closing and reopening the field keeps the canvas, while leaving the applet for another one
    // drops it. The roulette follows the same rule.
    ASSERT_TRUE(SwitchAwayAndBack(field_, kMemoPad));
    EXPECT_TRUE(InkedCells(kFirstTile).empty());
}

class RouletteTest : public testing::Test {
protected:
    static constexpr u32 kFirstTile = 2;
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(OpenOn(field_, kRoulette));
    }
    void TearDown() override { field_.walk.Close(); }
    void Tap(u16 y)
    {
        // The three buttons stand in one column: start at 50, stop at 96 and clear at 142.
        field_.Touch(187, y, 1);
        field_.Lift(2);
    }
    void StartSpin() { Tap(50); }
    void StopSpin() { Tap(96); }
    // The pointer's rotation, a full turn being 65,536. It is found by its centre at (96, 96), and
    // -1 means it isn't there.
    s32 Angle()
    {
        for (const WatchSprite *s = WatchDevice_GetSpritePool(field_.Device())->head; s != nullptr; s = s->next) {
            if (s->x == 96 * 4096 && s->y == 96 * 4096) {
                return s->rotation;
            }
        }
        return -1;
    }
    test::WatchField field_;
};

TEST_F(RouletteTest, AStrokeBegunOnADrawnCellStartsAtTheFirstUndrawnOne)
{
    TouchCell(field_, 10, 30, 1);
    TouchCell(field_, 60, 30, 1);
    field_.Lift();
    ASSERT_EQ(InkedCells(kFirstTile).size(), 51u);
    // Row 30 is already drawn from 10 to 60, so this touch starts no stroke. The stroke begins at
    // (30, 40), which is why rows 31 to 39 stay empty; a line from the first touch would have
    // filled them.
    TouchCell(field_, 30, 30, 1);
    TouchCell(field_, 30, 40, 1);
    TouchCell(field_, 30, 45, 1);
    field_.Lift();
    std::set<u32> rows;
    for (const auto &[x, y] : InkedCells(kFirstTile)) {
        if (x == 30) {
            rows.insert(y);
        }
    }
    EXPECT_EQ(rows, (std::set<u32> { 30, 40, 41, 42, 43, 44, 45 }));
}

TEST_F(RouletteTest, StartWhileSpinningAndStopWhileNotOnlyPlayTheRefusal)
{
    Sound_ResetEffectLog();
    // Sound 1646 is the refusal and 1635 an accepted press. Stop is refused while the pointer is
    // still; start, and clear at 142, are refused while it turns. That makes three refusals
    // against one accepted press.
    StopSpin();
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 0u);
    EXPECT_EQ(Angle(), 0);
    StartSpin();
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    field_.Lift(5);
    const s32 spinning = Angle();
    EXPECT_NE(spinning, 0);
    StartSpin();
    Tap(142);
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 3u);
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
}

TEST_F(RouletteTest, AfterStopThePointerSlowsToAHalt)
{
    StartSpin();
    // The spin-up takes 36 frames, so after 60 the pointer is at full speed when stop is pressed.
    field_.Lift(60);
    Sound_ResetEffectLog();
    s32 previous = Angle();
    field_.Touch(187, 96, 1);
    std::vector<s32> steps;
    for (int i = 0; i < 120; ++i) {
        const s32 now = Angle();
        // The angle wraps at 65,536, so the difference is taken modulo a turn: from 60,000 to
        // 1,000 is a step of 6,536 and not a step back.
        steps.push_back((now - previous + 65536) % 65536);
        previous = now;
        field_.Lift();
    }
    size_t at = 0;
    // The steps fall into four parts, read in order with one index: some at full speed, at most
    // seven at the stop speed, then 80 less each frame, then zeros to the end.
    while (at < steps.size() && steps[at] == ROULETTE_FULL_SPEED) {
        ++at;
    }
    size_t slow = 0;
    while (at < steps.size() && steps[at] == ROULETTE_STOP_SPEED) {
        ++at;
        ++slow;
    }
    EXPECT_LE(slow, 7u);
    // Checks the slowdown step by step, from one reduction below the stop speed down to the last
    // value above 0.
    for (s32 expected = ROULETTE_STOP_SPEED - 80; expected > 0; expected -= 80, ++at) {
        ASSERT_LT(at, steps.size());
        ASSERT_EQ(steps[at], expected);
    }
    while (at < steps.size()) {
        EXPECT_EQ(steps[at++], 0);
    }
    // The log was emptied before the stop, so this one sound belongs to the slowing down.
    EXPECT_EQ(Sound_CountLoggedEffect(1642), 1u);
}

// The spin-up takes 36 frames from 336 to 12,288; a stop pressed meanwhile
// waits for full speed.
TEST_F(RouletteTest, AStopDuringTheSpinUpTakesEffectAtFullSpeed)
{
    field_.Touch(187, 50, 1);
    s32 previous = Angle();
    field_.Lift(2);
    // Only a few frames after start, well inside the spin-up.
    field_.Touch(187, 96, 1);
    std::vector<s32> steps;
    for (int i = 0; i < 160; ++i) {
        field_.Lift();
        const s32 now = Angle();
        steps.push_back((now - previous + 65536) % 65536);
        previous = now;
    }
    // Up to the first full-speed step the pointer must move on each frame and stay below full
    // speed; a stop obeyed at once would show as a missing full speed. The last step proves that
    // the press was remembered and not lost.
    const auto full = std::find(steps.begin(), steps.end(), ROULETTE_FULL_SPEED);
    ASSERT_NE(full, steps.end()) << "full speed is reached";
    for (auto it = steps.begin(); it != full; ++it) {
        EXPECT_LT(*it, ROULETTE_FULL_SPEED);
        EXPECT_GT(*it, 0);
    }
    EXPECT_EQ(steps.back(), 0) << "halted";
}

TEST_F(RouletteTest, AClearSlidOffClearsNothingAndAReleaseClears)
{
    TouchCell(field_, 10, 10, 1);
    TouchCell(field_, 20, 10, 1);
    field_.Lift();
    ASSERT_EQ(InkedCells(kFirstTile).size(), 11u);
    field_.Touch(187, 142, 1);
    // The pen leaves the clear button before it is lifted, so the press doesn't count; clearing
    // happens on a release over the button.
    field_.Touch(200, 170, 2);
    field_.Lift(2);
    EXPECT_EQ(InkedCells(kFirstTile).size(), 11u);
    Tap(142);
    EXPECT_TRUE(InkedCells(kFirstTile).empty());
    // Drawn on a cell that was inked before. A stroke can't start on a cell still marked as drawn,
    // so this dot shows that the marks were cleared together with the pixels.
    TouchCell(field_, 10, 10, 1);
    field_.Lift();
    EXPECT_EQ(InkedCells(kFirstTile).size(), 1u) << "the cells count as undrawn again";
}

TEST_F(RouletteTest, SwitchingAwayEndsTheSpinAndTheCanvas)
{
    TouchCell(field_, 10, 10, 1);
    field_.Lift();
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(InkedCells(kFirstTile).size(), 1u) << "a close keeps the canvas";
    StartSpin();
    field_.Lift(10);
    ASSERT_TRUE(SwitchAwayAndBack(field_, kRoulette));
    EXPECT_EQ(Angle(), 0);
    // Five more frames show that the spin really ended and wasn't just set back to angle 0.
    field_.Lift(5);
    EXPECT_EQ(Angle(), 0);
    EXPECT_TRUE(InkedCells(kFirstTile).empty());
}

} // namespace

namespace {

// The units outside the registry, started from the debug panel's watch
// page on the running watch.

enum Unit : u32 {
    // The numbers PortDebug_StartWatchUnit takes. They have nothing to do with the numbers the
    // pages show: unit 1 shows 12 and unit 3 shows 26.
    UNIT_BACKLIGHT = 0,
    UNIT_STATIC_PAGE = 1,
    UNIT_BUTTON_PANEL = 2,
    UNIT_SECOND_STATIC_PAGE = 3,
    UNIT_ID_PAGE = 4,
};

class WatchUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(field_.Open([](WatchSaveData *watch) {
            // Applet 7 is the current one, and so the number expected on the id page; 3 gives the
            // side button another applet to go to.
            WatchSaveData_RegisterApplet(watch, 7);
            WatchSaveData_RegisterApplet(watch, 3);
            watch->shownApplet = 7;
        }));
    }
    void TearDown() override { field_.walk.Close(); }
    bool StartUnit(u32 unit)
    {
        // A result of 1 means only that the start was accepted. The ten frames let the change
        // finish, and the last check shows that the watch runs again.
        if (PortDebug_StartWatchUnit(field_.walk.field, unit) != 1) {
            return false;
        }
        for (int i = 0; i < 10; ++i) {
            field_.Lift();
        }
        return field_.Running();
    }
    // The sub screen's layer 2 as sent to video memory.
    static const u16 *ShownMap() { return static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_SUB, 2)); }
    // The two-digit number of a fixed page (glyphs 4-13 at columns 15 and
    // 17 of row 11), -1 when the label or a digit is missing.
    static s32 PageNumber()
    {
        const u16 *map = ShownMap();
        auto glyph = [map](u32 column) -> s32 {
            const u32 top = map[11 * 32 + column] & 0x3FF;
            // Glyphs lie four to a row on a sheet eight tiles wide, so top tile 36 is 2 * 4 + 4 /
            // 2 = glyph 10, the digit 6. A glyph counts only if its other three tiles, 1, 8 and 9
            // further on, stand in their places.
            const u32 g = (top / 16) * 4 + (top % 8) / 2;
            const bool whole = (map[11 * 32 + column + 1] & 0x3FF) == top + 1
                && (map[12 * 32 + column] & 0x3FF) == top + 8 && (map[12 * 32 + column + 1] & 0x3FF) == top + 9;
            return whole ? static_cast<s32>(g) : -1;
        };
        // A broken glyph is -1 and so fails these tests too. For page 26 the digits are glyphs 6
        // and 10.
        if (glyph(9) != 1 || glyph(11) != 2 || glyph(13) != 3 || glyph(15) < 4 || glyph(17) < 4) {
            return -1;
        }
        return (glyph(15) - 4) * 10 + glyph(17) - 4;
    }
    test::WatchField field_;
};

TEST_F(WatchUnitTest, TheFixedPagesShowTheirNumbers)
{
    struct Case {
        u32 unit;
        s32 number;
    };
    for (const Case c : { Case { UNIT_STATIC_PAGE, 12 }, Case { UNIT_SECOND_STATIC_PAGE, 26 },
             Case { UNIT_ID_PAGE, 7 } }) {
        SCOPED_TRACE(c.unit);
        ASSERT_TRUE(StartUnit(c.unit));
        EXPECT_EQ(PageNumber(), c.number);
        EXPECT_EQ(ShownMap()[0] & 0x3FF, 0u) << "the page's tile 0 elsewhere";
    }
}

TEST_F(WatchUnitTest, APressedPanelButtonShowsItsPressedTilesUntilReleased)
{
    ASSERT_TRUE(StartUnit(UNIT_BUTTON_PANEL));
    // The left and top tile of each button and, below, its centre in pixels: a button is six tiles
    // square, so (2 + 3) * 8 = 40 and (20 + 3) * 8 = 184.
    const u8 blocks[6][2] = { { 2, 2 }, { 20, 2 }, { 2, 9 }, { 20, 9 }, { 2, 16 }, { 20, 16 } };
    const u16 centres[6][2] = { { 40, 40 }, { 184, 40 }, { 40, 96 }, { 184, 96 }, { 40, 152 }, { 184, 152 } };
    for (u32 b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        const u16 *map = ShownMap();
        const u32 first = map[blocks[b][1] * 32 + blocks[b][0]] & 0x3FF;
        // A button owns 72 tiles, 36 released followed by 36 pressed, the first button starting at
        // 72. The third, b = 2, is at 216 released and 252 pressed.
        EXPECT_EQ(first, 72 * (b + 1));
        Sound_ResetEffectLog();
        field_.Touch(centres[b][0], centres[b][1], 2);
        EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
        for (u32 i = 0; i < 36; ++i) {
            ASSERT_EQ(map[(blocks[b][1] + i / 6) * 32 + blocks[b][0] + i % 6] & 0x3FF, 72 * (b + 1) + 36 + i);
        }
        field_.Lift(2);
        // The last tile of the block, 35 after the first, is back as well, so the whole button was
        // restored and not just its corner.
        EXPECT_EQ(map[(blocks[b][1] + 5) * 32 + blocks[b][0] + 5] & 0x3FF, 72 * (b + 1) + 35);
    }
    // A press that slides off restores the button too.
    field_.Touch(40, 40, 1);
    field_.Touch(120, 100, 2);
    // Checked before the lift: sliding off is enough to bring the released image back.
    EXPECT_EQ(ShownMap()[2 * 32 + 2] & 0x3FF, 72u);
    field_.Lift();
}

TEST_F(WatchUnitTest, TheBacklightSwitchFlipsOnTheOtherButtonOnly)
{
    ASSERT_TRUE(StartUnit(UNIT_BACKLIGHT));
    const std::vector<u32> before = field_.SpriteRow(104);
    ASSERT_EQ(before.size(), 1u);
    // The button for the state it is in changes nothing; the other flips it.
    const u16 same = before[0] == 0 ? 88 : 120;
    const u16 other = before[0] == 0 ? 120 : 88;
    Sound_ResetEffectLog();
    field_.Touch(112, same, 1);
    field_.Lift(2);
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 0u);
    EXPECT_EQ(field_.SpriteRow(104), before);
    field_.Touch(112, other, 1);
    field_.Lift(2);
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    EXPECT_EQ(field_.SpriteRow(104), (std::vector<u32> { before[0] == 0 ? 1u : 0u }));
}

TEST_F(WatchUnitTest, AUnitStartsOnlyOnARunningWatchAndTheSideButtonLeavesIt)
{
    // Out of range, no field, and a second unit while the first is still starting are refused with
    // 0. No frame runs between the accepted start and the next try, so the change is surely
    // pending then.
    EXPECT_EQ(PortDebug_StartWatchUnit(field_.walk.field, WATCH_UNIT_COUNT), 0u);
    EXPECT_EQ(PortDebug_StartWatchUnit(nullptr, UNIT_STATIC_PAGE), 0u);
    ASSERT_EQ(PortDebug_StartWatchUnit(field_.walk.field, UNIT_STATIC_PAGE), 1u);
    EXPECT_EQ(PortDebug_StartWatchUnit(field_.walk.field, UNIT_ID_PAGE), 0u) << "one at a time";
    field_.Lift(10);
    ASSERT_TRUE(field_.Running());
    ASSERT_TRUE(field_.SwitchNext());
    EXPECT_NE(PageNumber(), 12);
    // The side button goes on to the next registered applet and doesn't return to 7, from which
    // the unit was started.
    EXPECT_NE(WatchDevice_GetRunningApplet(field_.Device()), 7);
}

} // namespace

namespace {

// Each toy and unit with its archive members empty: it opens, takes taps
// and closes, drawing what it can.
TEST(WatchToysWithoutGraphics, EachToyRunsWithItsMembersEmpty)
{
    // The members listed are the archive members made empty for that toy. The dot picture has none
    // listed, so it runs with the archive as it is.
    struct Case {
        u32 applet;
        std::set<u32> members;
    };
    const Case cases[] = {
        { kCalculator, { 16, 17 } },
        { kMemoPad, { 30, 31, 32, 33, 34 } },
        { kCoinToss, { 53, 54, 55, 56, 57 } },
        { kMatchup, { 60, 61, 62, 63, 64 } },
        { kDotArt, {} },
        { kRoulette, { 85, 86, 87, 88, 89 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applet);
        ScratchBuffer_Clear();
        test::WatchField field;
        test::WriteGameArchive(145, { test::RegionalIndexMember({ 1 }) });
        ASSERT_TRUE(field.Open(
            [&c](WatchSaveData *watch) {
                WatchSaveData_RegisterApplet(watch, c.applet);
                WatchSaveData_RegisterApplet(watch, 3);
                watch->shownApplet = c.applet;
            },
            c.members));
        // The points hit controls of the different toys, among them a calculator key, the coin, a
        // matchup arrow and the roulette's start button. Each touch then slides a little, so
        // strokes and presses that slide off are tried too.
        for (const auto &[x, y] : { std::pair<u16, u16> { 48, 128 }, { 112, 144 }, { 196, 72 }, { 187, 50 },
                 { 30, 30 }, { 160, 160 } }) {
            field.Touch(x, y, 2);
            field.Touch(static_cast<u16>(x + 9), static_cast<u16>(y + 5), 2);
            field.Lift(3);
        }
        for (u32 unit = 0; unit < WATCH_UNIT_COUNT; ++unit) {
            // An accepted start also shows that the unit before it had finished starting, since a
            // start during a change is refused.
            ASSERT_EQ(PortDebug_StartWatchUnit(field.walk.field, unit), 1u);
            field.Lift(8);
            field.Touch(40, 40, 2);
            field.Lift(3);
            EXPECT_TRUE(field.Running());
        }
        // Closing after the last unit makes the watch leave and return once more with the members
        // still empty.
        ASSERT_TRUE(field.Reopen());
        field.walk.Close();
    }
}

} // namespace
