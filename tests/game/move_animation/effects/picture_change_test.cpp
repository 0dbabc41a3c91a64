/*
 * Checks the script operations that replace the picture on a battler's creature sprite and put it
 * back. SetUp writes small archives with known heights and shadow data, Battlers fills
 * environment_ with two battlers, and Play68 plays a short script that is still waiting when the
 * test looks at the result. Expected pictures come from CreatureSprite_MakeTemplate with the kind,
 * face and personality that the mode should pick, and are compared with the sprite's spec and with
 * the battler's entry in pictures_. Tests that go through several cases end the script, and delete
 * any sprites, before setting up the next case.
 */
#include "tests/game/move_animation/move_anim_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/data/creature/creature_picture.h"
#include "game/move_animation/effects/picture_change.h"

#include <array>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

// The two kinds differ so that a picture taken from the wrong battler shows up in the comparison.
constexpr u16 kAttackerKind = 25;
constexpr u16 kDefenderKind = 7;
// These differ from each other and from the kinds' own heights, which run from 17 to 20 and from
// 35 to 38, so a height read from the wrong place cannot pass by chance.
constexpr u8 kDecoyBackHeight = 3;
constexpr u8 kDecoyFrontHeight = 6;

// Holds what environment_ points to: the sprite manager, the tile buffers and the picture entries.
// own_ keeps the spec each sprite was added with, as the reference for tests that expect a picture
// to stay or to return.
class PictureChangeTest : public MoveAnimFixture {
protected:
    CreatureSpriteManager *sprites_ = nullptr;
    std::array<std::vector<u8>, 2> tiles_;
    std::array<BattleCreaturePicture, 2> pictures_ {};
    std::array<CreaturePictureSpec, 2> own_ {};

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        test::WriteCreaturePictureArchives();
        sprites_ = CreatureSprite_NewManager(test::kAnimHeap);
        ASSERT_NE(sprites_, nullptr);
        WriteHeights({ { 134, { kDecoyBackHeight } }, { 135, { kDecoyFrontHeight } } });
        // Each kind's own heights, by picture (kind x 4 + picture).
        std::map<u32, std::vector<u8>> heights;
        for (u32 kind : { kAttackerKind, kDefenderKind }) {
            for (u32 picture = 0; picture < 4; picture++) {
                // Gives each picture its own height: kind 7 gets 17 to 20 in members 28 to 31, and
                // kind 25 gets 35 to 38 in members 100 to 103.
                heights[kind * 4 + picture] = { static_cast<u8>(10 + kind + picture) };
            }
        }
        test::WriteArchiveMembers(Archive_GetPath(5), heights);
        // The kind's record at 89 x kind: bytes 86-88 (elevation, shadow x
        // offset, shadow size).
        std::vector<u8> data(89 * (kDefenderKind + 1), 0);
        // Kind 7's record starts at 623, so these are bytes 709 to 711, the last three of the
        // 712-byte member. Kind 25's record would start at 2225, beyond its end.
        data[89 * kDefenderKind + 86] = 5;
        data[89 * kDefenderKind + 87] = 7;
        data[89 * kDefenderKind + 88] = 2;
        test::WriteArchiveMembers(Archive_GetPath(PICTURE_DATA_ARCHIVE), { { 0, data } });
    }

    void TearDown() override
    {
        // The base fixture is taken down while the manager, and so any sprite that environment_
        // still points to, exists.
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(sprites_);
    }

    static void WriteHeights(const std::map<u32, std::vector<u8>> &members)
    {
        test::WriteArchiveMembers(Archive_GetPath(PICTURE_HEIGHT_ARCHIVE), members);
    }

    // Battler 0 attacks battler 1; each has a sprite showing its own picture.
    void Battlers(u8 attackerType, u8 defenderType, bool sprites = true)
    {
        const u8 types[2] = { attackerType, defenderType };
        const u16 kinds[2] = { kAttackerKind, kDefenderKind };
        for (u32 b = 0; b < 2; b++) {
            environment_.battlerTypes[b] = types[b];
            environment_.species[b] = kinds[b];
            environment_.personality[b] = 0x1000 + b;
            environment_.gender[b] = 0;
            // Odd battler types face the front and even ones show their back, which is why the
            // tests can choose a side through the type alone.
            u32 face = types[b] % 2 == 1 ? CREATURE_FACE_FRONT : CREATURE_FACE_BACK;
            CreatureSprite_MakeTemplate(&own_[b], kinds[b], 0, face, 0, 0, 0x1000 + b);
            // The buffer is filled before its address is taken on the next line, because assign
            // may allocate new storage. The fill byte, 0xA0 or 0xA1, tells whose tiles they are
            // and whether they were overwritten.
            tiles_[b].assign(3200, static_cast<u8>(0xA0 + b));
            // 77, 78 and 9 are markers for member, palette member and height offset. A test that
            // expects no change looks for exactly these values.
            pictures_[b] = { tiles_[b].data(), 77, 78, 9 };
            environment_.pictures[b] = &pictures_[b];
            environment_.creatureSprites[b] = sprites
                ? CreatureSprite_AddAt(sprites_, &own_[b], 40, 60, 0, b, b, nullptr, nullptr)
                : nullptr;
        }
    }

    // Plays a picture change in the given mode, followed on request by a one-frame wait and a
    // restore. The long wait before the end keeps the script running when the method returns, so
    // callers see the state during the script and must end it themselves before playing another.
    void Play68(u32 mode, bool restore = false)
    {
        AnimScript script;
        script.Op("picture_change", { mode });
        if (restore) {
            script.Op("wait", { 1 }).Op("picture_restore", { 0 });
        }
        script.Op("wait", { 50 }).Op("end");
        ASSERT_TRUE(Play(script));
        // One frame is enough to carry out the change; the variant with a restore gets four, to
        // pass the one-frame wait and reach the second operation.
        RunFrames(restore ? 4 : 1);
    }

    void RunFrames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
    }

    CreatureSprite *Sprite(u32 b) const { return environment_.creatureSprites[b]; }
    s32 Attr(u32 b, u32 id) const { return CreatureSprite_GetAttribute(Sprite(b), id); }
};

TEST(PictureChangeRules, NeverFlippedKinds)
{
    struct Case {
        u32 species;
        u32 form;
        u32 canFlip;
    };
    // The form can decide: 492 cannot flip in form 1 but can in form 0. A form other than 0 is not
    // enough by itself, as 25 in form 1 shows, and the numbers 0 and 0xFFFF count as able to flip.
    for (Case c : { Case { 201, 0, 0 }, Case { 492, 1, 0 }, Case { 492, 0, 1 }, Case { 99, 3, 0 }, Case { 468, 0, 0 },
             Case { 469, 0, 1 }, Case { 25, 1, 1 }, Case { 0, 0, 1 }, Case { 0xFFFF, 0, 1 } }) {
        EXPECT_EQ(CreatureSpriteData_CanFlip(c.species, c.form), c.canFlip) << c.species << " form " << c.form;
    }
}

TEST(PictureChangeRules, TypeCoordinateIsTheBasesY)
{
    // Indexed by battler type. The even types, which show their backs, stand lower on the screen
    // than the odd ones; types past the table give 0.
    const s32 kY[6] = { 112, 50, 112, 50, 120, 42 };
    for (u32 type = 0; type < 6; type++) {
        EXPECT_EQ(CreatureSpriteData_GetTypeCoord(type, 1), kY[type]);
        EXPECT_EQ(CreatureSpriteData_GetTypeCoord(type, 0), 0);
    }
    EXPECT_EQ(CreatureSpriteData_GetTypeCoord(6, 1), 0);
    EXPECT_EQ(CreatureSpriteData_GetTypeCoord(255, 1), 0);
}

TEST_F(PictureChangeTest, ModeZeroShowsTheDefendersPictureFacingAsTheAttacker)
{
    struct Case {
        u8 attacker;
        u8 defender;
        u32 face;
    };
    for (Case c : { Case { 0, 1, CREATURE_FACE_BACK }, Case { 1, 0, CREATURE_FACE_FRONT } }) {
        SCOPED_TRACE(int(c.attacker));
        Battlers(c.attacker, c.defender);
        Play68(0);
        CreaturePictureSpec expected {};
        // The expected spec mixes both battlers: kind and personality come from the defender, the
        // face from the attacker's side.
        CreatureSprite_MakeTemplate(&expected, kDefenderKind, 0, c.face, 0, 0, 0x1001);
        const CreaturePictureSpec *spec = CreatureSprite_GetSpec(Sprite(0));
        EXPECT_EQ(spec->archive, expected.archive);
        EXPECT_EQ(spec->characterMember, expected.characterMember);
        EXPECT_EQ(spec->paletteMember, expected.paletteMember);
        EXPECT_EQ(spec->personality, 0x1001u);
        // The entry's member field receives the archive number of the new picture, not its
        // character member.
        EXPECT_EQ(pictures_[0].member, expected.archive);
        EXPECT_EQ(pictures_[0].paletteMember, expected.paletteMember);
        s32 height = static_cast<s32>(CreatureSprite_GetYOffset(kDefenderKind, 0, c.face, 0, 0x1001));
        EXPECT_EQ(pictures_[0].heightOffset, height);
        // The sprite's y is the base for the attacker's type plus the new picture's height: 112 +
        // height for type 0 and 50 + height for type 1.
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), CreatureSpriteData_GetTypeCoord(c.attacker, 1) + height);
        if (c.face == CREATURE_FACE_FRONT) {
            // Size 2, x offset 7 and elevation 5 are the bytes SetUp wrote for kind 7. The
            // shadow's y is 86 whatever the height is, since the sprite moves down by the height
            // and the shadow's offset shrinks by the same amount.
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_SIZE), 2);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_X_OFFSET), 7);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_ELEVATION), 5);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_Y), 50 + 36);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_Y_OFFSET), 36 - height);
        }
        // The defender keeps its own.
        EXPECT_EQ(CreatureSprite_GetSpec(Sprite(1))->characterMember, own_[1].characterMember);
        // The script is still in its wait, so it is ended here. The sprites go as well, because
        // Battlers adds two new ones for the next case.
        MoveAnim_EndScript(system_);
        CreatureSprite_DeleteAll(sprites_);
    }
}

TEST_F(PictureChangeTest, ModeThreeShowsTheOtherSide)
{
    Battlers(0, 1);
    Play68(3);
    CreaturePictureSpec expected {};
    // Mode 3 keeps the attacker's own kind and personality and turns the picture round: a type 0
    // battler, normally seen from the back, gets its front.
    CreatureSprite_MakeTemplate(&expected, kAttackerKind, 0, CREATURE_FACE_FRONT, 0, 0, 0x1000);
    EXPECT_EQ(CreatureSprite_GetSpec(Sprite(0))->characterMember, expected.characterMember);
}

TEST_F(PictureChangeTest, DecoyPictureAndHeightBySide)
{
    struct Case {
        u8 attacker;
        u16 member;
        s32 height;
    };
    for (Case c : { Case { 1, 249, kDecoyFrontHeight }, Case { 0, 248, kDecoyBackHeight } }) {
        SCOPED_TRACE(int(c.attacker));
        // The exclusive or turns 0 into 1 and 1 into 0, which puts the defender on the opposite
        // side.
        Battlers(c.attacker, c.attacker ^ 1);
        Play68(2);
        const CreaturePictureSpec *spec = CreatureSprite_GetSpec(Sprite(0));
        EXPECT_EQ(spec->archive, PICTURE_DECOY_ARCHIVE);
        EXPECT_EQ(spec->characterMember, c.member);
        EXPECT_EQ(spec->paletteMember, 250u);
        EXPECT_EQ(pictures_[0].member, static_cast<s32>(PICTURE_DECOY_ARCHIVE));
        EXPECT_EQ(pictures_[0].paletteMember, 250);
        EXPECT_EQ(pictures_[0].heightOffset, c.height);
        // For the front decoy this is 50 + 6 = 56 and for the back one 112 + 3 = 115. The front's
        // shadow then lies at 56 - 6 + 36 = 86 with an offset of 30.
        s32 y = CreatureSpriteData_GetTypeCoord(c.attacker, 1) + c.height;
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), y);
        if (c.attacker == 1) {
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_SIZE), 1);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_Y), y - c.height + 36);
            EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_Y_OFFSET), 36 - c.height);
        }
        MoveAnim_EndScript(system_);
        CreatureSprite_DeleteAll(sprites_);
    }
}

TEST_F(PictureChangeTest, RestoreBringsTheSavedPictureBack)
{
    for (u32 mode : { 0u, 2u, 3u }) {
        SCOPED_TRACE(mode);
        Battlers(1, 0);
        Play68(mode, true);
        const CreaturePictureSpec *spec = CreatureSprite_GetSpec(Sprite(0));
        EXPECT_EQ(spec->archive, own_[0].archive);
        EXPECT_EQ(spec->characterMember, own_[0].characterMember);
        // The entry does not return to its starting marker 77: after a restore it names the
        // archive of the battler's own picture.
        EXPECT_EQ(pictures_[0].member, own_[0].archive);
        s32 height = static_cast<s32>(CreatureSprite_GetYOffset(kAttackerKind, 0, CREATURE_FACE_FRONT, 0, 0x1000));
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), 50 + height);
        MoveAnim_EndScript(system_);
        CreatureSprite_DeleteAll(sprites_);
    }
}

TEST_F(PictureChangeTest, WithoutACreatureSpriteNothingChanges)
{
    Battlers(0, 1, false);
    // Goes through modes 0 to 3 and also 7. With no sprite, the change and the restore must leave
    // the entry and its tiles alone and let the script continue to its long wait.
    for (u32 mode : { 0u, 1u, 2u, 3u, 7u }) {
        Play68(mode, true);
        EXPECT_EQ(pictures_[0].member, 77);
        EXPECT_EQ(pictures_[0].paletteMember, 78);
        EXPECT_EQ(pictures_[0].heightOffset, 9);
        EXPECT_EQ(tiles_[0][0], 0xA0);
        EXPECT_TRUE(MoveAnim_IsRunning(system_)) << "the script goes on";
        MoveAnim_EndScript(system_);
    }
}

// Each case gives the height, record or picture data too little to read. The operations must then
// keep the current value or use 0, and the script must go on.
TEST_F(PictureChangeTest, HostileHeightAndPictureDataLeaveValuesInPlace)
{
    struct Case {
        const char *name;
        std::map<u32, std::vector<u8>> heights;
        std::vector<u8> data;
        bool decoyPicture;
    };
    const Case kCases[] = {
        { "empty height members and a short record", { { 134, {} }, { 135, {} } }, std::vector<u8>(89 * 3, 1), false },
        { "no height members, no record", {}, {}, false },
        { "truncated decoy picture", { { 135, { 4 } } }, std::vector<u8>(88, 0), true },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes the archives written by SetUp or by the previous case, so that an empty entry in
        // the table really means there is no file.
        std::remove(Archive_GetPath(PICTURE_HEIGHT_ARCHIVE));
        std::remove(Archive_GetPath(PICTURE_DATA_ARCHIVE));
        if (!c.heights.empty()) {
            WriteHeights(c.heights);
        }
        if (!c.data.empty()) {
            test::WriteArchiveMembers(Archive_GetPath(PICTURE_DATA_ARCHIVE), { { 0, c.data } });
        }
        if (c.decoyPicture) {
            test::WriteArchiveMembers(Archive_GetPath(PICTURE_DECOY_ARCHIVE), { { 249, std::vector<u8>(20, 0x11) } });
        }
        Battlers(1, 0);
        // A value that none of the case records contain: their bytes are 1 or 0, so an elevation
        // taken from them would differ from 3. Kind 7's record starts at 623, past the end of both
        // the 267-byte and the 88-byte data.
        CreatureSprite_SetAttribute(Sprite(0), CREATURE_SPRITE_ELEVATION, 3);
        Play68(0);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_ELEVATION), 3) << "no record for the kind: the shadow stays";
        MoveAnim_EndScript(system_);
        Play68(2);
        // The decoy's height is 4 in the one case whose member 135 has a byte. An empty member and
        // an absent one both give 0.
        EXPECT_EQ(pictures_[0].heightOffset, c.heights.count(135) != 0 && !c.heights.at(135).empty() ? 4 : 0);
        EXPECT_TRUE(MoveAnim_IsRunning(system_));
        MoveAnim_EndScript(system_);
        CreatureSprite_DeleteAll(sprites_);
    }
}

} // namespace
