// Saved photos shown again as the game shows them: home's person runs
// script command 167 (studio photo) or 168 (contest photo); the viewer
// builds its figure from the record and the tests check where the figure
// stands, how it is moved, scaled and tinted, what the caption names, that
// damaged records stay inside their tables, and that only A or B after the
// wipe closes it.
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/party.h"
#include "game/dress_up/dress_up_display.h"
#include "game/dress_up/photo_viewer.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>
#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResultVar = 0x4000;
// View writes this into the result variable before the script starts, so the 0 that Close expects
// must come from that run and cannot be left over from an earlier view.
constexpr u16 kUntouched = 0x1234;

class PhotoViewerTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::DressUpBanks(); }
    void WriteExtraData() override { test::WriteDressUpScene({ 25 }); }

    // Opens the field with one script (100 + n) per view: the command on the photo.
    void OpenField(const std::vector<std::pair<ScriptOp, u16>> &views)
    {
        // The first view adds no Script call, so its commands go into the script that HomeScripts
        // leaves open. Every later view opens its own, which keeps view n at script 100 + n.
        ScriptBuilder b;
        test::HomeScripts(b);
        for (size_t i = 0; i < views.size(); ++i) {
            if (i != 0) {
                b.Script();
            }
            b.Op(ScriptOp::CloseMap).Op(views[i].first).U16(views[i].second).Var(kResultVar);
            b.Op(ScriptOp::OpenMap).Op(ScriptOp::End);
        }
        Open(b.Build(), { "x" });
        test::StartPxiChannel();
        Input_Init();
        creature_ = test::MakeCreature({ .species = 25 });
    }

    // Runs view n after edit has filled the save's photos.
    void View(u32 n, const std::function<void(DressUpData *)> &edit)
    {
        *VarsFlags_GetVarAddress(vars_, kResultVar) = kUntouched;
        // The record must be in place before the script starts, because the viewer builds its
        // figure from it.
        edit(SaveData_GetDressUpData(save_));
        ScriptManager_Start(fieldSystem_, static_cast<u16>(100 + n), nullptr);
    }

    void OpenViewer(ScriptOp op, u16 photo, const std::function<void(DressUpData *)> &edit)
    {
        OpenField({ { op, photo } });
        View(0, edit);
    }

    bool RunUntilShowing()
    {
        // The state is tested before each frame, so a viewer already at state 3 costs no frame.
        // The viewer is null until the command has started it, and the cap of 200 turns a stuck
        // wipe into a failed assertion instead of a hang.
        for (int i = 0; i < 200; ++i) {
            if (Viewer() != nullptr && Viewer()->state == 3) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Call this only once state 3 is reached, since an earlier press of A is dropped. It waits for
    // both the script task to end and the map to be active again, because the script reopens the
    // map after the viewer has gone.
    void Close()
    {
        Frame({ SIM_BUTTON_A });
        for (int i = 0; i < 300 && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_)); ++i) {
            Frame();
        }
        EXPECT_EQ(Viewer(), nullptr);
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the map is back";
        EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kResultVar), 0);
    }

    static const PhotoViewerState *Viewer() { return PhotoViewer_GetRunning(); }
    static DressUpDisplay *Display() { return Viewer() != nullptr ? Viewer()->display : nullptr; }

    // The record's figure must have a creature: picture is null when the species was rejected, as
    // in two of the damaged cases.
    static Sprite3DPoint CreatureCentre(const DressUpDisplay *d)
    {
        const CreatureSprite *picture = d->stage.creature.picture;
        return { static_cast<s16>(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X)),
            static_cast<s16>(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y)) };
    }

    // The accessories' quads front to back, worn then loose.
    static std::vector<const Sprite3D *> Quads(const DressUpDisplay *d)
    {
        std::vector<const Sprite3D *> quads;
        // Both lists are circular and their heads carry no accessory. The walk starts at
        // head->next and stops on returning to the head, so an empty list adds nothing. Nodes
        // without a clip are skipped, so the count is of accessories really shown.
        for (const DressUpNode *head : { &d->stage.worn, &d->stage.loose }) {
            for (const DressUpNode *node = head->next; node != head; node = node->next) {
                if (const ClipObject *clip = DressUpNode_GetClip(node)) {
                    quads.push_back(clip->quad);
                }
            }
        }
        return quads;
    }

    CreatureRecord creature_ {};
};

TEST_F(PhotoViewerTest, AStudioPhotoStandsAtTheFramesWindowAndCloses)
{
    // Each accessory is given as id, x, y and depth. Positions are stored for the dress-up stage
    // and shown 40 higher, so y 86 becomes 46 and y 149 becomes 109.
    OpenViewer(ScriptOp::ViewDressUpPhoto, 0, [&](DressUpData *data) {
        test::MakeStudioPhoto(&data->photos[0], creature_, { { 1, 112, 86, -1 }, { 4, 150, 149, -11 } });
    });
    // A pressed during the wipe in is not remembered.
    for (int i = 0; i < 200 && (Viewer() == nullptr || Viewer()->state != 2); ++i) {
        Frame();
    }
    ASSERT_NE(Viewer(), nullptr);
    // A and B go in on separate frames while the state is still 2, so each closing button is tried
    // by itself.
    Frame({ SIM_BUTTON_A });
    Frame({ SIM_BUTTON_B });
    Frame();
    ASSERT_TRUE(RunUntilShowing());
    // Ten idle frames at state 3 give a remembered press time to act. Checking on the first such
    // frame could miss a late close.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(Viewer()->state, 3u) << "a press during the wipe does not close the viewer";
    EXPECT_EQ(Viewer()->frameMember, 128u);
    EXPECT_EQ(Viewer()->framePalette, 4u);
    EXPECT_EQ(Viewer()->emblemAnimation, 5u);

    const DressUpDisplay *d = Display();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hasBackdrop, 1);
    EXPECT_EQ(d->originX, 72);
    EXPECT_EQ(d->originY, 16);
    // The pivot offset is counted from the origin: 72 + 56 gives 128 and, below, 16 + 64 gives 80.
    EXPECT_EQ(d->originX + d->pivotOffsetX, 128) << "the pivot is the stage's middle";
    EXPECT_EQ(d->originY + d->pivotOffsetY, 80);
    EXPECT_EQ(CreatureCentre(d).x, 128) << "stored at (128, 96), shown 40 higher";
    EXPECT_EQ(CreatureCentre(d).y, 56);
    EXPECT_EQ(CreatureSprite_GetAttribute(d->stage.creature.picture, CREATURE_SPRITE_Z), -2);
    const std::vector<const Sprite3D *> quads = Quads(d);
    ASSERT_EQ(quads.size(), 2u);
    std::vector<std::tuple<s32, s32, s32>> placed;
    for (const Sprite3D *q : quads) {
        placed.emplace_back(Sprite3D_GetPosition(q).x, Sprite3D_GetPosition(q).y, Sprite3D_GetDepth(q));
    }
    // Sorting by x makes the comparison independent of the order in which the lists hold the
    // accessories.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::tuple<s32, s32, s32>> { { 112, 46, -1 }, { 150, 109, -11 } }))
        << "the stored depths as they were";
    EXPECT_EQ(d->stage.backdrop, 5);
    EXPECT_EQ(Bg_GetXOffset(d->graphics.bg, 2), 64) << "the backdrop's corner at (72, 16)";
    EXPECT_EQ(Bg_GetYOffset(d->graphics.bg, 2), 0);
    Close();
}

TEST_F(PhotoViewerTest, TheFigureMovesScalesAndTintsAsOne)
{
    OpenViewer(ScriptOp::ViewDressUpPhoto, 3, [&](DressUpData *data) {
        test::MakeStudioPhoto(&data->photos[3], creature_, { { 1, 112, 86, -1 }, { 4, 150, 149, -11 } });
    });
    ASSERT_TRUE(RunUntilShowing());
    DressUpDisplay *d = Display();
    ASSERT_NE(d, nullptr);
    // The quads are looked up afresh on each call, so this gives the present position, while
    // before0 keeps a copy from before the move.
    auto corner = [&](u32 i) { return Sprite3D_GetPosition(Quads(d)[i]); };
    const Sprite3DPoint before0 = corner(0);

    // The creature stood at (128, 56), so this moves it by -28 and +64, and the accessories must
    // shift by the same amounts.
    DressUpDisplay_SetPosition(d, 100, 120);
    EXPECT_EQ(CreatureCentre(d).x, 100);
    EXPECT_EQ(CreatureCentre(d).y, 120);
    EXPECT_EQ(corner(0).x, before0.x - 28) << "the accessories move with the creature";
    EXPECT_EQ(corner(0).y, before0.y + 64);
    // The layer offset runs against the origin: 136 - 72 gave 64 in the first test, and a smaller
    // originX gives a larger offset.
    EXPECT_EQ(Bg_GetXOffset(d->graphics.bg, 2), 136 - d->originX) << "and the backdrop with them";
    // Scales are fixed point with 4096 as one, so 2048 is a half. The pivot must stay on the
    // creature's centre at (100, 120), or scaling would also move the figure.
    DressUpDisplay_SetScale(d, 2048, 2048, 4096);
    EXPECT_EQ(d->originX + d->pivotOffsetX, 100) << "a half scale shrinks toward the creature's centre";
    EXPECT_EQ(d->originY + d->pivotOffsetY, 120);

    struct FeetCase {
        s32 scaleY;
        s32 offset;
        s32 centreY; // for feet at y 150
    };
    // The centre lies (40 - offset) * scaleY / 4096 above the feet. With scale 2048 and offset 8
    // that is 32 / 2 = 16, so 150 - 16 = 134. At scale 0 the distance vanishes and the centre
    // falls on the feet, whatever the offset.
    const FeetCase feet[] = { { 4096, 0, 110 }, { 4096, 8, 118 }, { 2048, 0, 130 }, { 2048, 8, 134 }, { 0, 8, 150 } };
    for (const FeetCase &c : feet) {
        SCOPED_TRACE(c.scaleY);
        // The scale goes first because the centre that SetFeetPosition has to find depends on it.
        DressUpDisplay_SetScale(d, 4096, c.scaleY, 4096);
        DressUpDisplay_SetFeetPosition(d, 90, 150, c.offset);
        EXPECT_EQ(CreatureCentre(d).x, 90);
        EXPECT_EQ(CreatureCentre(d).y, c.centreY);
        EXPECT_EQ(d->originY + d->pivotOffsetY, c.centreY) << "the pivot follows";
    }

    // The colour has five bits per channel with blue on top, so 0x7C00 is blue 31 with red and
    // green 0. Quads keep the packed value, while the creature's sprite holds the channels apart.
    DressUpDisplay_SetColor(d, 0x7C00);
    for (const Sprite3D *q : Quads(d)) {
        EXPECT_EQ(q->color, 0x7C00);
    }
    const CreatureSprite *picture = d->stage.creature.picture;
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_DIFFUSE_RED), 0);
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_DIFFUSE_GREEN), 0);
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_DIFFUSE_BLUE), 31);

    // The depth is changed while the clips are hidden and a frame runs in that state. The creature
    // goes from -2 to -102. Adding 100 back before showing the clips must restore every depth,
    // with nothing lost or added twice.
    DressUpDisplay_SetClipsVisible(d, 0);
    DressUpDisplay_AddDepth(d, -100);
    Frame();
    EXPECT_EQ(d->graphics.clipsVisible, 0);
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Z), -102);
    DressUpDisplay_AddDepth(d, 100);
    DressUpDisplay_SetClipsVisible(d, 1);
    Frame();
    std::vector<s32> depths;
    for (const Sprite3D *q : Quads(d)) {
        depths.push_back(Sprite3D_GetDepth(q));
    }
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (std::vector<s32> { -11, -1 })) << "shown again with their depths";
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Z), -2);
    Close();
}

TEST_F(PhotoViewerTest, AContestPhotoNamesItsContestAndType)
{
    struct Case {
        u16 index;
        u32 rank;
        u32 emblem;
        u32 rankEntry;
        u32 typeEntry;
    };
    // The emblem equals the photo's index and rankEntry is 41 plus it, so index 3 gives 44. The
    // typeEntry comes from the rank instead: 46 + 2 = 48 for rank 2, while 4 and the out-of-range
    // 200 both end at 51.
    const Case cases[] = {
        { 0, 0, 0, 41, 46 },
        { 3, 2, 3, 44, 48 },
        { 4, 3, 4, 45, 49 },
        { 4, 4, 4, 45, 51 }, // a linked contest's photo
        { 1, 200, 1, 42, 51 },
    };
    // All scripts have to exist before the field opens, so the views are gathered first and script
    // 100 + n then shows case n. Index 4 can appear twice because each View rewrites its record.
    std::vector<std::pair<ScriptOp, u16>> views;
    for (const Case &c : cases) {
        views.emplace_back(ScriptOp::ViewContestPhoto, c.index);
    }
    OpenField(views);
    for (u32 n = 0; n < std::size(cases); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(testing::Message() << "index " << c.index << " rank " << c.rank);
        View(n, [&](DressUpData *data) {
            test::MakeContestPhoto(&data->contestPhotos[c.index], creature_, c.rank, { { 1, 112, 86, -1 } });
        });
        ASSERT_TRUE(RunUntilShowing());
        EXPECT_EQ(Viewer()->frameMember, 127u);
        EXPECT_EQ(Viewer()->framePalette, 3u);
        EXPECT_EQ(Viewer()->emblemAnimation, c.emblem);
        EXPECT_EQ(Viewer()->rankEntry, c.rankEntry);
        EXPECT_EQ(Viewer()->typeEntry, c.typeEntry);
        EXPECT_EQ(Quads(Display()).size(), 1u);
        Close();
    }
}

// Writes a raw byte past the record's own types, so values that the builder would not produce can
// be stored. The offset counts bytes from the record's start and must lie inside it.
void PutU8(void *record, u32 offset, u8 value)
{
    static_cast<u8 *>(record)[offset] = value;
}

TEST_F(PhotoViewerTest, DamagedRecordsShowWhatIsSoundAndTheFrame)
{
    struct Case {
        const char *what;
        // Because 0 means "leave alone", species 0 itself is asked for as 0xFFFF0000: that is not
        // 0, so it is written, and the cast to u16 cuts it down to 0.
        u32 species;      // 0: as built
        u32 mask;         // ~0: as built
        u32 badAccessory; // written into slot 1 when not 0
        u32 backdrop;
        s32 depth;        // of slot 0
        size_t quads;
        bool creature;
        bool backdropShown;
        s32 shownDepth;   // of slot 0
    };
    // In 0xFFF00003 bits 0 and 1 keep the two real slots and bits 20 to 31 lie beyond the table:
    // slots of 4 bytes from offset 68 up to the backdrop at 148 make 20. A bad accessory costs
    // only its own slot, leaving one quad.
    const Case cases[] = {
        { "accessory id 100", 0, ~0u, 100, 3, -1, 1, true, true, -1 },
        { "accessory id 255", 0, ~0u, 255, 3, -1, 1, true, true, -1 },
        { "mask bits past the slots", 0, 0xFFF00003, 0, 3, -1, 2, true, true, -1 },
        { "backdrop 18", 0, ~0u, 0, 18, -1, 2, true, false, -1 },
        { "backdrop 255", 0, ~0u, 0, 255, -1, 2, true, false, -1 },
        { "species 0", 0xFFFF0000, ~0u, 0, 3, -1, 2, false, true, -1 },
        { "species 494", 494, ~0u, 0, 3, -1, 2, false, true, -1 },
        { "depth -128", 0, ~0u, 0, 3, -128, 2, true, true, -127 },
    };
    OpenField(std::vector<std::pair<ScriptOp, u16>>(std::size(cases), { ScriptOp::ViewContestPhoto, 2 }));
    for (u32 n = 0; n < std::size(cases); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.what);
        View(n, [&](DressUpData *data) {
            ContestPhoto *photo = &data->contestPhotos[2];
            test::MakeContestPhoto(photo, creature_, 1, { { 1, 112, 86, -1 }, { 4, 150, 149, -11 } });
            // Raw bytes as a damaged save or a peer would hand them over.
            PutU8(photo, 68 + 3, static_cast<u8>(c.depth));
            if (c.badAccessory != 0) {
                // Slot 1 starts 4 bytes after slot 0, at 72, and its first byte is the accessory
                // id. Slot 0 stays sound, so its quad must survive.
                PutU8(photo, 68 + 4, static_cast<u8>(c.badAccessory));
            }
            if (c.mask != ~0u) {
                std::memcpy(reinterpret_cast<u8 *>(photo) + 64, &c.mask, 4);
            }
            PutU8(photo, 148, static_cast<u8>(c.backdrop));
            if (c.species != 0) {
                const u16 species = static_cast<u16>(c.species);
                std::memcpy(reinterpret_cast<u8 *>(photo) + 16, &species, 2);
            }
        });
        ASSERT_TRUE(RunUntilShowing());
        const DressUpDisplay *d = Display();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Viewer()->frameMember, 127u) << "the frame is shown";
        EXPECT_EQ(Quads(d).size(), c.quads);
        EXPECT_EQ(d->stage.creature.picture != nullptr, c.creature);
        EXPECT_EQ(d->stage.backdropPanel.bg != nullptr, c.backdropShown);
        // No case expects depth 0, so the check below also fails when no quad stands at (112, 46).
        s32 first = 0;
        for (const Sprite3D *q : Quads(d)) {
            if (Sprite3D_GetPosition(q).x == 112 && Sprite3D_GetPosition(q).y == 46) {
                first = Sprite3D_GetDepth(q);
            }
        }
        EXPECT_EQ(first, c.shownDepth) << "slot 0 where it was stored";
        Close();
    }
}

} // namespace
