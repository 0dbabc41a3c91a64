/*
 * Checks how species, gender, form, egg flag and personality decide what a creature looks and
 * sounds like: picture members, height offsets, icons, sprite animation and cries. Pictures,
 * offsets and icons are looked up from plain numbers and also through records built by Record, so
 * both routes must agree. SetUp writes species records with gender ratio 127, and a test that
 * needs further archives writes them before it reads. Two tests share the bytes of
 * AnimationRecords, one reading the fields and the other starting a sprite with them.
 */
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_cry.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_picture.h"

#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/creature_picture_fixture.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kRecords = 495;
constexpr u32 kOwnerId = 0x12345678;
constexpr u32 kShinyFemale = 0x12345678;  // halves XOR to 0; low byte 120 below ratio 127
// With kOwnerId the four halves XOR to 0x44B3, far from the 0 of a shiny creature, and the low
// byte 255 is not below the ratio 127, so the creature is male.
constexpr u32 kPlainMale = 0x000000FF;

void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

// A cleared record with the fields a picture or icon reads.
CreatureRecord Record(u32 species, u32 personality, u32 form = 0, u32 egg = 0)
{
    CreatureRecord c;
    Creature_Clear(&c);
    Creature_SetPersonality(&c, personality);
    Put(c, CREATURE_VALUE_SPECIES, species);
    // Shininess depends on this id as well as on the personality: with an owner of 0 the halves of
    // kShinyFemale would XOR to 0x444C and no longer to 0.
    Put(c, CREATURE_VALUE_OWNER_ID, kOwnerId);
    Put(c, CREATURE_VALUE_FORM, form);
    Put(c, CREATURE_VALUE_EGG_FLAG, egg);
    // No value is passed, so the gender has to come from what the record already holds. The
    // species and personality must therefore be set before this call.
    Creature_SetValue(&c, CREATURE_VALUE_GENDER, nullptr);
    return c;
}

struct CreatureLooksTest : testing::Test {
    test::TempDir dir;
    test::AssertCounter asserts;

    void SetUp() override
    {
        test::ResetGameHeaps();
        test::SpeciesFields mixed;
        mixed.genderRatio = 127;
        test::WriteGameArchive(2, std::vector<Bytes>(kRecords, test::SpeciesRecord(mixed)));
    }
};

struct PictureCase {
    const char *name;
    // Face 0 is the back and other faces are the front. Set 0 is the standard set and 1 the
    // alternate one.
    u32 species, gender, face, shiny, form, set;
    CreaturePictureSpec expected;
};

TEST_F(CreatureLooksTest, PictureTemplatesFollowTheMemberTable)
{
    constexpr u32 P = 0xA1B2C3D4;
    // An ordinary species has six members starting at 6 * species: back female, back male, front
    // female, front male, palette, shiny palette. Species 25 starts at 150, so its front male is
    // 153 and its shiny palette 155. Eggs and special forms use archive 117 with a numbering of
    // their own; letter form 5, for example, has its front at 51. An unknown species falls back to
    // the members of species 0, and a form the species lacks falls back to its ordinary picture.
    const PictureCase cases[] = {
        { "front male", 25, 0, 2, 0, 0, 0, { 4, 153, 154, 0, 0, P } },
        { "front genderless as male", 25, 2, 2, 0, 0, 0, { 4, 153, 154, 0, 0, P } },
        { "front female shiny", 25, 1, 2, 1, 0, 0, { 4, 152, 155, 0, 0, P } },
        { "back male", 25, 0, 0, 0, 0, 0, { 4, 151, 154, 0, 0, P } },
        { "back female", 25, 1, 0, 0, 0, 0, { 4, 150, 154, 0, 0, P } },
        { "face 1 is a front", 25, 0, 1, 0, 0, 0, { 4, 153, 154, 0, 0, P } },
        { "spotted species", 327, 0, 2, 0, 0, 0, { 4, 1965, 1966, 327, 0, P } },
        { "species outside the data", 600, 0, 2, 1, 0, 0, { 4, 3, 5, 0, 0, P } },
        { "a form the species lacks", 25, 0, 2, 0, 3, 0, { 4, 153, 154, 0, 0, P } },
        { "egg front", 494, 0, 2, 1, 0, 0, { 117, 1, 98, 0, 0, P } },
        { "egg of 490 back", 494, 0, 0, 0, 1, 0, { 117, 2, 100, 0, 0, P } },
        { "egg form past its forms", 494, 0, 2, 0, 5, 0, { 117, 1, 98, 0, 0, P } },
        { "form 1 of 386", 386, 0, 2, 0, 1, 0, { 117, 5, 102, 0, 0, P } },
        { "letter form 5 shares a palette", 201, 0, 2, 0, 5, 0, { 117, 51, 140, 0, 0, P } },
        { "letter form 27 shiny", 201, 0, 0, 1, 27, 0, { 117, 94, 141, 0, 0, P } },
        { "letter form 0 is ordinary", 201, 0, 2, 0, 0, 0, { 4, 1209, 1210, 0, 0, P } },
        { "plate form 10 shares a picture", 493, 0, 2, 0, 10, 0, { 117, 97, 160, 0, 0, P } },
        { "plate form 17 shiny back", 493, 0, 0, 1, 17, 0, { 117, 96, 175, 0, 0, P } },
        { "alternate ordinary", 25, 0, 2, 0, 0, 1, { 165, 153, 154, 0, 0, P } },
        { "alternate forms", 479, 0, 2, 0, 5, 1, { 166, 35, 132, 0, 0, P } },
        { "unknown set is standard", 25, 0, 2, 0, 0, 9, { 4, 153, 154, 0, 0, P } },
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        CreaturePictureSpec spec {};
        // Starts out nonzero so that the check for 0 below proves the field is written and not
        // just left alone.
        spec.unused = 0xEE;
        CreatureSprite_MakeTemplateInSet(&spec, c.species, c.gender, c.face, c.shiny, c.form, P, c.set);
        EXPECT_EQ(spec.archive, c.expected.archive);
        EXPECT_EQ(spec.characterMember, c.expected.characterMember);
        EXPECT_EQ(spec.paletteMember, c.expected.paletteMember);
        EXPECT_EQ(spec.spotSpecies, c.expected.spotSpecies);
        EXPECT_EQ(spec.unused, 0);
        EXPECT_EQ(spec.personality, P);
    }
    // The call without a set has to give the same result as set 0: archive 4 and, for the back of
    // a female, member 150 + 0.
    CreaturePictureSpec standard {};
    CreatureSprite_MakeTemplate(&standard, 25, 1, 0, 0, 0, 7);
    EXPECT_EQ(standard.archive, 4);
    EXPECT_EQ(standard.characterMember, 150);
    CreatureSprite_MakeTemplate(nullptr, 25, 1, 0, 0, 0, 7);
}

TEST_F(CreatureLooksTest, ACreatureShowsItsOwnPictureOrItsEgg)
{
    CreaturePictureSpec spec {};
    CreatureRecord shiny = Record(25, kShinyFemale);
    // Stops the test if the gender is wrong, because the character member expected below is the
    // female one.
    ASSERT_EQ(Creature_GetGender(&shiny), CREATURE_GENDER_FEMALE);
    Creature_MakeSpriteTemplate(&spec, &shiny, CREATURE_FACE_BACK);
    EXPECT_EQ(spec.archive, 4);
    EXPECT_EQ(spec.characterMember, 150);
    EXPECT_EQ(spec.paletteMember, 155) << "shiny";
    EXPECT_EQ(spec.personality, kShinyFemale);

    CreatureRecord plain = Record(327, kPlainMale);
    Creature_MakeSpriteTemplate(&spec, &plain, CREATURE_FACE_FRONT);
    EXPECT_EQ(spec.characterMember, 6u * 327 + 3);
    EXPECT_EQ(spec.paletteMember, 6u * 327 + 4);
    EXPECT_EQ(spec.spotSpecies, 327);

    // The personality is the shiny one on purpose, and species 327 would normally carry spots. The
    // egg flag must override both, as well as the species' own picture.
    CreatureRecord egg = Record(327, kShinyFemale, 0, 1);
    Creature_MakeSpriteTemplate(&spec, &egg, CREATURE_FACE_FRONT);
    EXPECT_EQ(spec.archive, 117);
    EXPECT_EQ(spec.characterMember, 1);
    EXPECT_EQ(spec.paletteMember, 98) << "an egg is never shiny";
    EXPECT_EQ(spec.spotSpecies, 0) << "an egg has no spots";
    CreatureRecord egg490 = Record(490, kPlainMale, 0, 1);
    Creature_MakeSpriteTemplate(&spec, &egg490, CREATURE_FACE_FRONT);
    EXPECT_EQ(spec.characterMember, 3);
    EXPECT_EQ(spec.paletteMember, 100);

    // One record is read through both sets: the alternate front is member 97 of archive 166, and
    // the standard back is member 96 of archive 117.
    CreatureRecord plate = Record(493, kPlainMale, 10);
    Creature_MakeSpriteTemplateAlt(&spec, &plate, CREATURE_FACE_FRONT);
    EXPECT_EQ(spec.archive, 166);
    EXPECT_EQ(spec.characterMember, 97);
    Creature_MakeSpriteTemplateForFace(&spec, &plate.box, CREATURE_FACE_BACK, CREATURE_PICTURE_SET_STANDARD);
    EXPECT_EQ(spec.archive, 117);
    EXPECT_EQ(spec.characterMember, 96);

    // With no creature to read, the spec must keep its contents, so the character member stays at
    // the 2 given here.
    CreaturePictureSpec untouched { 1, 2, 3, 4, 5, 6 };
    Creature_MakeSpriteTemplate(&untouched, nullptr, 2);
    EXPECT_EQ(untouched.characterMember, 2);
    EXPECT_EQ(Creature_CheckEntry(&shiny), 1u) << "reading left the record closed";
}

TEST_F(CreatureLooksTest, HeightOffsetsAreOneByteMembersOfTheirSet)
{
    // Ordinary offsets take four members per species, in the same gender and face order as the
    // pictures but with no palettes. Species 25 starts at 100, which makes 103 the front male and
    // 100 the back female.
    std::map<u32, std::vector<u8>> ordinary = { { 4 * 25 + 3, { 30 } }, { 4 * 25 + 0, { 12 } } };
    test::WriteArchiveMembers(Archive_GetPath(5), ordinary);
    test::WriteArchiveMembers(Archive_GetPath(121), { { 97, { 7 } }, { 1, { 9 } }, { 134, { 40 } } });
    test::WriteArchiveMembers(Archive_GetPath(167), { { 4 * 25 + 3, { 44 } } });
    test::WriteArchiveMembers(Archive_GetPath(168), { { 0, { 1 } } });

    EXPECT_EQ(CreatureSprite_GetYOffset(25, 0, 2, 0, 0), 30u);
    EXPECT_EQ(CreatureSprite_GetYOffset(25, 1, 0, 0, 0), 12u);
    // Species 26 would read member 4 * 26 + 3 = 107, which was not written.
    EXPECT_EQ(CreatureSprite_GetYOffset(26, 0, 2, 0, 0), 0u) << "a missing member gives 0";
    // Form offsets use the same member number as the form's picture: plate form 10 has its front
    // at 97 in both archives.
    EXPECT_EQ(CreatureSprite_GetYOffset(493, 0, 2, 10, 0), 7u);
    EXPECT_EQ(CreatureSprite_GetYOffset(494, 0, 2, 0, 0), 9u) << "the egg";
    EXPECT_EQ(CreatureSprite_GetYOffsetInSet(25, 0, 2, 0, 0, 1), 44u);

    CreatureRecord male = Record(25, kPlainMale);
    EXPECT_EQ(BoxCreature_GetPictureYOffset(&male.box, CREATURE_FACE_FRONT), 30u);
    EXPECT_EQ(Creature_GetPictureHeightOffset(&male, CREATURE_FACE_FRONT), 30u);
    EXPECT_EQ(BoxCreature_GetPictureYOffsetAlt(&male.box, CREATURE_FACE_FRONT), 44u);
    EXPECT_EQ(BoxCreature_GetPictureYOffsetInSet(&male.box, CREATURE_FACE_FRONT, 0), 30u);
    CreatureRecord egg = Record(25, kPlainMale, 0, 1);
    EXPECT_EQ(BoxCreature_GetPictureYOffset(&egg.box, CREATURE_FACE_FRONT), 9u);
    EXPECT_EQ(Creature_GetPictureHeightOffset(nullptr, 2), 0u);
}

TEST_F(CreatureLooksTest, IconMembersAndLayouts)
{
    struct Case {
        const char *name;
        u32 species, egg, form, member;
    };
    // An icon is member 7 + species, so species 25 gives 32 and an unknown species gives 7. Letter
    // forms from 1 on are member 502 + form, which ends at 529 for form 27; form 28 falls back to
    // 7 + 201 = 208. An egg goes by its flag, whatever the species, with a separate icon for 490.
    const Case cases[] = {
        { "species 25", 25, 0, 0, 32 },
        { "no creature", 0, 0, 0, 7 },
        { "last species", 493, 0, 0, 500 },
        { "outside the data", 600, 0, 0, 7 },
        { "egg", 25, 1, 0, 501 },
        { "egg of 490", 490, 1, 0, 502 },
        { "first letter form", 201, 0, 1, 503 },
        { "last letter form", 201, 0, 27, 529 },
        { "letter past the forms", 201, 0, 28, 208 },
        { "form 1 of 386", 386, 0, 1, 530 },
        { "form 5 of 479", 479, 0, 5, 545 },
        { "form 1 of 492", 492, 0, 1, 540 },
        { "plate forms share the icon", 493, 0, 3, 500 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreatureIcon_GetMemberIndex(c.species, c.egg, c.form), c.member);
        // Checks only the bound: a palette index must be 0, 1 or 2.
        EXPECT_LE(CreatureIcon_GetPaletteIndex(c.species, c.form, c.egg), 2u);
    }
    CreatureRecord letter = Record(201, kPlainMale, 4);
    EXPECT_EQ(Creature_GetIconMember(&letter), 506u);
    EXPECT_EQ(BoxCreature_GetIconMember(&letter.box), 506u);
    EXPECT_EQ(CreatureIcon_GetForm(&letter.box), 4u);
    // The record holds form 3, yet the icon form reads as 0, since plate forms have no icons of
    // their own.
    CreatureRecord plate = Record(493, kPlainMale, 3);
    EXPECT_EQ(CreatureIcon_GetForm(&plate.box), 0u);
    CreatureRecord egg = Record(490, kPlainMale, 0, 1);
    EXPECT_EQ(Creature_GetIconMember(&egg), 502u);
    EXPECT_LE(CreatureIcon_GetCreaturePalette(&egg), 2u);
    EXPECT_EQ(Creature_GetIconMember(nullptr), 7u);
    EXPECT_EQ(CreatureIcon_GetForm(nullptr), 0u);

    // The shared palette, animation and cell members fill 0 to 6, which is why the species icons
    // begin at 7.
    EXPECT_EQ(CreatureIcon_GetPaletteMemberIndex(), 0u);
    EXPECT_EQ(CreatureIcon_GetAnimMemberIndex(), 1u);
    EXPECT_EQ(CreatureIcon_GetCellMemberIndex(), 2u);
    EXPECT_EQ(CreatureIcon_GetAnimMemberIndex2(), 3u);
    EXPECT_EQ(CreatureIcon_GetCellMemberIndex2(), 4u);
    EXPECT_EQ(CreatureIcon_GetAnimMemberIndex3(), 5u);
    EXPECT_EQ(CreatureIcon_GetCellMemberIndex3(), 6u);
}

// Four records; species 3 has both faces and its placement bytes.
Bytes AnimationRecords()
{
    // Holds species 0 to 3, so 4 is the first species past the end. The other three records stay
    // zero.
    Bytes records(4 * CREATURE_ANIM_RECORD_SIZE, 0);
    // Each face has 43 bytes: a kind, a start delay, then motion steps of four bytes. The back
    // part therefore starts at 43 and the placement bytes at 86.
    u8 *r = &records[3 * CREATURE_ANIM_RECORD_SIZE];
    r[0] = 7;   // front kind
    r[1] = 4;   // front start delay
    r[2] = 1;   // front motion: frame 1 for 10 frames, x + 2
    r[3] = 10;
    r[4] = 2;
    // Read as a signed byte this is -1, the frame value that ends a motion.
    r[6] = 0xFF;  // then the end
    r[43] = 9;  // back kind
    r[44] = 2;
    r[45] = 0;  // back motion: frame 0 for 5 frames
    r[46] = 5;
    r[48] = 0xFF;
    // The placement bytes are signed where they mean an offset: 0xFB reads as 251 - 256 = -5 and
    // 0xFE as -2.
    r[86] = 0xFB;
    r[87] = 0xFE;
    r[88] = 2;
    return records;
}

TEST_F(CreatureLooksTest, AnimationRecordsGiveEachFaceItsPart)
{
    test::WriteGameArchive(CREATURE_ANIM_ARCHIVE, { AnimationRecords() });
    ArchiveHandle *archive = Archive_Open(CREATURE_ANIM_ARCHIVE, kHeap);
    ASSERT_NE(archive, nullptr);

    u8 kind = 0xEE;
    CreatureAnim_GetKind(archive, &kind, 3, 2);
    EXPECT_EQ(kind, 7);
    CreatureAnim_GetKind(archive, &kind, 3, 1);
    EXPECT_EQ(kind, 7) << "every face but 0 is the front";
    CreatureAnim_GetKind(archive, &kind, 3, 0);
    EXPECT_EQ(kind, 9);

    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
    CreatureAnim_GetMotion(archive, motion, 3, 2);
    EXPECT_EQ(motion[0].frame, 1);
    EXPECT_EQ(motion[0].duration, 10);
    EXPECT_EQ(motion[0].xOffset, 2);
    EXPECT_EQ(motion[1].frame, -1);
    CreatureAnim_GetMotion(archive, motion, 3, 0);
    EXPECT_EQ(motion[0].frame, 0);
    EXPECT_EQ(motion[0].duration, 5);

    s8 elevation = 0;
    s8 shadowX = 0;
    u8 shadowSize = 0;
    CreatureAnim_GetElevation(archive, &elevation, 3);
    CreatureAnim_GetShadowXOffset(archive, &shadowX, 3);
    CreatureAnim_GetShadowSize(archive, &shadowSize, 3);
    EXPECT_EQ(elevation, -5);
    EXPECT_EQ(shadowX, -2);
    EXPECT_EQ(shadowSize, 2);
    u8 byte = 0;
    // This reader hands back the raw byte, both as its result and through the pointer, where
    // CreatureAnim_GetElevation gives the same byte as -5. The next line shows that the pointer
    // may be null.
    EXPECT_EQ(SpeciesSpriteRecord_ReadByte86(archive, &byte, 3), 0xFB);
    EXPECT_EQ(byte, 0xFB);
    EXPECT_EQ(SpeciesSpriteRecord_ReadByte87(archive, nullptr, 3), 0xFE);
    EXPECT_EQ(SpeciesSpriteRecord_ReadByte88(archive, &byte, 3), 2);

    // Past the member, or with no archive: zeros and a motion that ends.
    for (ArchiveHandle *handle : { archive, static_cast<ArchiveHandle *>(nullptr) }) {
        kind = 0xEE;
        // With the archive open, species 4 is the one out of range. With no archive, species 3 is
        // used, so only the missing handle can explain the zero.
        CreatureAnim_GetKind(handle, &kind, handle != nullptr ? 4 : 3, 2);
        EXPECT_EQ(kind, 0);
        // Overwrites the frame first, so an end marker left by an earlier read cannot pass for a
        // fresh one.
        motion[0] = { 3, 3, 3, 3 };
        // At this species number a byte offset worked out in 32 bits would wrap round, so the
        // range has to be checked without relying on that product.
        CreatureAnim_GetMotion(handle, motion, 0xFFFFFFFF, 2);
        EXPECT_EQ(motion[0].frame, -1);
        EXPECT_EQ(SpeciesSpriteRecord_ReadByte88(handle, &byte, 4), 0);
    }
    CreatureAnim_GetKind(archive, nullptr, 3, 2);
    CreatureAnim_GetMotion(archive, nullptr, 3, 2);
    Archive_Close(archive);
    // Out-of-range species, a null archive and null outputs must all be handled without raising an
    // assertion.
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(CreatureLooksTest, AnimationStartsWithTheFacesKindAndDelay)
{
    // The renderer takes arena memory, so the heaps come after it.
    test::ResetGeometry();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    // Scripts are needed at 7 and 9 because those are the front and back kinds of species 3;
    // starting an animation looks its script up by kind.
    test::WriteCreaturePictureArchives({ { 0, test::AnimationScript({ 1, 1, 0 }) },
        { 7, test::AnimationScript({ 1, 1, 0 }) }, { 9, test::AnimationScript({ 1, 1, 0 }) } });
    test::WriteGameArchive(CREATURE_ANIM_ARCHIVE, { AnimationRecords() });
    ArchiveHandle *archive = Archive_Open(CREATURE_ANIM_ARCHIVE, kHeap);
    ASSERT_NE(archive, nullptr);
    const CreaturePictureSpec body { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
    CreatureSpriteManager *manager = CreatureSprite_NewManager(kHeap);
    CreatureSprite *sprite = CreatureSprite_Add(manager, &body, 100, 90, 0, 1, nullptr, nullptr);
    CreatureSpriteAnimPlayer *player = CreatureSpriteAnim_NewPlayer(kHeap, 2, 1);
    ASSERT_NE(player, nullptr);

    // The front goes into slot 1 with kind 7, delay 4 and mirroring on. The call after it puts the
    // back into slot 0 with kind 9 and delay 2, so a mix-up of slots or faces would show.
    CreatureAnim_Start(archive, player, sprite, 3, 2, 1, 1);
    EXPECT_EQ(player->slots[1].animationId, 7u);
    EXPECT_EQ(player->slots[1].startDelay, 4u);
    EXPECT_EQ(player->slots[1].mirror, 1);
    CreatureAnim_Start(archive, player, sprite, 3, 0, 0, 0);
    EXPECT_EQ(player->slots[0].animationId, 9u);
    EXPECT_EQ(player->slots[0].startDelay, 2u);
    EXPECT_EQ(player->slots[0].mirror, 0);
    CreatureAnim_Start(archive, nullptr, sprite, 3, 0, 0, 0);

    // Both slots are stopped before their player is freed, and the sprite's manager goes after the
    // player. The block count of 0 at the end shows that nothing taken from the heap is left
    // behind.
    CreatureSpriteAnim_Stop(player, 0);
    CreatureSpriteAnim_Stop(player, 1);
    CreatureSpriteAnim_FreePlayer(player);
    CreatureSprite_FreeManager(manager);
    Archive_Close(archive);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(CreatureLooksTest, CriesPlayTheSpeciesOfTheRecord)
{
    // Sequences are numbered by species, so only 25 and 26, the two species played below, are
    // filled in.
    test::SoundArchiveDesc desc = test::SparseSoundArchive(1600);
    desc.sequences[25] = test::TimedSequence(20, 0);
    desc.sequences[26] = test::TimedSequence(20, 0);
    desc.players[0].maxSequences = 2;
    // Held in an optional so that the layer is built only after desc is complete and can be taken
    // down explicitly at the end.
    std::optional<test::SoundLayer> layer;
    layer.emplace(desc);

    CreatureRecord pika = Record(25, kPlainMale);
    EXPECT_EQ(Creature_PlayCry(&pika), 1);
    // One frame passes before the check, and the list must hold this cry alone, with nothing
    // carried over from an earlier call.
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { 25 });
    EXPECT_EQ(Creature_PlayBattleCry(nullptr, 0, 26, 0, 0, 100, 0, kHeap, 3), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { 26 });
    EXPECT_EQ(Creature_PlayCryOrRecording(nullptr, 0, 25, 0, -64, 90, kHeap), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { 25 });
    EXPECT_EQ(Creature_PlayCry(nullptr), 0);
    layer.reset();
}

} // namespace
