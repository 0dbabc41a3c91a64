/*
 * Sets up a battle scene with sprites, layers and palettes and turns what a copy effect does to it
 * into a per-frame trace and one hash. A test builds its script with OwnCopies and ScriptSprites
 * first, adds Effect or SpriteEffect, and hands it to RunCopyScript, which appends the wait and
 * the end. After each step the runner reads registers, sprites and pictures into a CopyFrame and
 * folds them into the digest. The environment holds plain pointers to the members set here, so
 * they stay alive until the base fixture is torn down. Between rows of a table ResetCopies
 * rebuilds the whole scene.
 */
#pragma once
// The battlers' pictures of the motion effects with what the copy effects
// add: a sprite system with the effect sprites' archives, copies of the
// battlers made by the script's own sprite opcodes (56-58), two script
// sprites (73-77, 79), a BG configuration and palette data. RunCopyEffect
// plays a script of those opcodes, one effect (45) or sprite effect (78)
// and a wait, through the fixture's move-animation task, and digests per
// frame the pictures, the own and script sprites, the blend and window
// registers, the layers' offsets and priorities and the per-line table.
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "support/anim_sprite_data.h"
#include "support/display_hardware.h"
#include "support/trainer_picture_builder.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/move_animation/effects/copy_effects.h"
#include "reg/reg_display.h"
#include "renderer2d/renderer_core.h"

#include <cstring>

namespace test {

// Lies 5000 below the none id, so a reader that adds 5000 to the script word arrives at
// SPRITE_RESOURCE_NONE. The cast lets a negative difference wrap, and 32-bit addition undoes the
// wrap.
inline constexpr u32 kNoResource = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);

struct CopyFrame {
    u32 blendControl;
    u32 blendWeights;
    u32 windows; // enables
    u32 winin;
    u32 winout;
    u32 win0h;
    u32 win0v;
    s32 bg2x;
    s32 bg2y;
    s32 bg3x;
    s32 bg3y;
    u32 priorities; // BG0-BG3, a nibble each
    // When false, lines stays zeroed and is left out of the digest, so a frame without a table
    // differs from one whose table is all zeros.
    bool lineTable;
    u32 lines[192];
    // An absent sprite has present false and zeros elsewhere; position 0, 0 alone therefore does
    // not mean that the sprite is missing.
    struct Sprite {
        bool present;
        s16 x;
        s16 y;
        u8 drawn;
        u8 oamPriority;
        s32 scaleX; // x 256
        s32 scaleY;
        u8 affineMode; // not in the digest
    } own[MOVE_ANIM_OWN_SPRITES], script[2], listed[6];
    // Stops at 6, the size of listed: a seventh sprite is neither recorded nor digested.
    u32 listedCount; // the sprites of manager 0, in drawing order
};

// The three vectors run in parallel, one entry per stepped frame. An endFrame of 0 means that the
// script did not start, when the vectors are empty too, or that it was still running at the frame
// limit.
struct CopyTrace {
    u32 endFrame = 0;
    u64 digest = 0;
    std::vector<CopyFrame> frames;
    std::vector<std::array<PictureState, 4>> pictures;
    std::vector<u32> live;
};

class CopyEffectFixture : public MotionEffectFixture {
protected:
    TrainerPictureScreen screen_;
    BgConfig *bg_ = nullptr;
    PaletteData *palettes_ = nullptr;
    // One buffer shared by the four battlers. SetUp stores its address in pictures_, so it must
    // not be resized afterwards.
    std::vector<u8> tiles_ = std::vector<u8>(3200, 0x22);

    void SetUp() override
    {
        // The registers are global and go into the digest, so values left by an earlier run have
        // to be cleared before anything is set up.
        ResetDisplayHardware();
        MotionEffectFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 2));
        environment_.spriteSystem = screen_.system;
        WriteAnimSpriteArchives();
        // Kind 0's picture heights, read by the squash of effect 70.
        WriteArchiveMembers(Archive_GetPath(5), { { 0, { 6 } }, { 1, { 6 } }, { 2, { 6 } }, { 3, { 6 } } });
        // The base SetUp has already pointed environment_.pictures at these records, so filling
        // them in here is enough for the effects to see the tiles and members.
        for (u32 b = 0; b < 4; b++) {
            pictures_[b].tiles = tiles_.data();
            pictures_[b].member = 27;
            pictures_[b].paletteMember = static_cast<s32>(kCopyPaletteMember);
        }
        bg_ = Bg_NewConfig(kAnimHeap);
        environment_.bgConfig = bg_;
        palettes_ = PaletteData_New(kAnimHeap);
        // 512 bytes are 256 colours of 16 bits, the number that the fill below and the digest loop
        // work with. A smaller buffer would be read past its end.
        PaletteData_AllocBuffers(palettes_, PALETTE_KIND_MAIN_BG, 512, kAnimHeap);
        PaletteData_AllocBuffers(palettes_, PALETTE_KIND_MAIN_OBJ, 512, kAnimHeap);
        PaletteData_Fill(palettes_, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x1234, 0, 256);
        environment_.paletteData = palettes_;
    }

    void TearDown() override
    {
        // The base goes first, while the palettes, the BG configuration and the sprite system that
        // the environment points at still exist.
        MotionEffectFixture::TearDown();
        PaletteData_Free(palettes_);
        Heap_Free(bg_);
        screen_.Free();
    }

    // The first call does nothing, because the test framework has just run SetUp; each later one
    // tears down and builds again. Members that SetUp does not assign, such as params_ and
    // onFrame_, are cleared by hand, or a row would inherit them from the row before. Call it
    // before setting anything for a row.
    void ResetCopies()
    {
        if (!used_) {
            used_ = true;
            return;
        }
        TearDown();
        driver_ = nullptr;
        system_ = nullptr;
        frame_ = 0;
        params_ = {};
        environment_ = {};
        draw_ = true;
        onFrame_ = nullptr;
        SetUp();
    }

    // The own sprite manager with copies of the attacker in slots
    // 0..count-1 (role 0), or of the defender where roles say so.
    static AnimScript &OwnCopies(AnimScript &script, u32 count, const std::vector<u32> &roles = {})
    {
        script.Op("own_manager").Op("own_graphics", { 0 });
        for (u32 slot = 0; slot < count; slot++) {
            // Slots beyond the end of roles take role 0: a count of 3 with roles { 1 } gives the
            // roles 1, 0, 0.
            script.Op("own_sprite", { slot < roles.size() ? roles[slot] : 0, 0, slot, 0 });
        }
        return script;
    }

    // Manager 0 with the effect sprite's graphics and script sprites in
    // slots 0..count-1.
    static AnimScript &ScriptSprites(AnimScript &script, u32 count)
    {
        const u32 m = kAnimSpriteMember;
        // The manager has to come before its resources, and the resources before the script
        // sprites that name them by the same member number.
        script.Op("sprite_manager", { 0, 4, 2, 2, 2, 2, 0, 0 })
            .Op("sprite_chars", { 0, m })
            .Op("sprite_palette", { 0, m, 1 })
            .Op("sprite_cells", { 0, m })
            .Op("sprite_anims", { 0, m });
        for (u32 slot = 0; slot < count; slot++) {
            script.Op("script_sprite", { 0, slot, m, m, m, m, kNoResource, kNoResource });
        }
        return script;
    }

    // Writes nine fixed words, the last of which is the argument count, and then the arguments:
    // two arguments make eleven words after the opcode.
    static void SpriteEffect(AnimScript &script, u32 id, const std::vector<u32> &args)
    {
        const u32 m = kAnimSpriteMember;
        script.Op("sprite_effect");
        for (u32 word : { 0u, id, m, m, m, m, kNoResource, kNoResource, static_cast<u32>(args.size()) }) {
            script.Word(word);
        }
        for (u32 word : args) {
            script.Word(word);
        }
    }

    // The count goes between the id and the arguments: id 70 with { 1, 2 } is written as 70, 2, 1,
    // 2.
    static void Effect(AnimScript &script, u32 id, const std::vector<u32> &args)
    {
        script.Op("effect").Word(id).Word(static_cast<u32>(args.size()));
        for (u32 word : args) {
            script.Word(word);
        }
    }

    // Reads through a handle; a null one gives the zeroed, absent sprite, so empty slots can be
    // passed straight in.
    static CopyFrame::Sprite Read(SpriteHandle *h)
    {
        CopyFrame::Sprite s {};
        if (h == nullptr) {
            return s;
        }
        s.present = true;
        SpriteHandle_GetPosition(h, &s.x, &s.y);
        s.drawn = SpriteHandle_GetDrawFlag(h);
        s.oamPriority = SpriteHandle_GetOamPriority(h);
        float x = 0;
        float y = 0;
        SpriteHandle_GetAffineScale(h, &x, &y);
        // The scale becomes 8-bit fixed point, cut towards zero: 1.0 gives 256 and 1.5 gives 384.
        s.scaleX = static_cast<s32>(x * 256.0f);
        s.scaleY = static_cast<s32>(y * 256.0f);
        s.affineMode = h->sprite != nullptr ? h->sprite->affineMode : 0;
        return s;
    }

    // Reads a sprite directly, in the same units as the handle version. Positions drop their 12
    // fraction bits, and a scale of 4096 (1.0) divided by 16 gives 256.
    static CopyFrame::Sprite Read(const Sprite *sprite)
    {
        CopyFrame::Sprite s {};
        s.present = true;
        const FixedVec3 *position = Sprite_GetPosition(sprite);
        s.x = static_cast<s16>(position->x >> 12);
        s.y = static_cast<s16>(position->y >> 12);
        s.drawn = Sprite_GetDrawFlag(sprite);
        s.oamPriority = sprite->bgPriority;
        const FixedVec3 *scale = Sprite_GetAffineScale(sprite);
        s.scaleX = scale->x / 16;
        s.scaleY = scale->y / 16;
        s.affineMode = sprite->affineMode;
        return s;
    }

    void ReadListed(CopyFrame &f) const
    {
        // Scripts that never create manager 0 end here with listedCount still 0.
        SpriteManager *manager = system_->spriteManagers[0];
        if (manager == nullptr || manager->spriteList == nullptr) {
            return;
        }
        const Sprite *head = &manager->spriteList->head;
        // The list is a ring through its head, so coming back to the head ends the walk as a null
        // link does; the head itself is not a sprite to record.
        for (const Sprite *s = head->next; s != nullptr && s != head && f.listedCount < 6; s = s->next) {
            f.listed[f.listedCount++] = Read(s);
        }
    }

    CopyFrame Registers() const
    {
        CopyFrame f {};
        const auto &main = DisplayRegisters.main;
        f.blendControl = main.blend.bldcnt;
        f.blendWeights = main.blend.bldalpha;
        // Bits 13-15 of the display control register enable window 0, window 1 and the object
        // window; 0x2000 gives 1 here.
        f.windows = (main.dispcnt >> 13) & 7;
        f.winin = main.winin;
        f.winout = main.winout;
        f.win0h = main.win0h;
        f.win0v = main.win0v;
        f.bg2x = Bg_GetXOffset(bg_, 2);
        f.bg2y = Bg_GetYOffset(bg_, 2);
        f.bg3x = Bg_GetXOffset(bg_, 3);
        f.bg3y = Bg_GetYOffset(bg_, 3);
        for (u32 layer = 0; layer < 4; layer++) {
            // BG0 takes the lowest nibble: priorities 3, 2, 1, 0 for BG0-BG3 pack to 0x0123. The
            // OR relies on f starting zeroed.
            f.priorities |= (Bg_GetPriority(bg_, layer) & 0xF) << (4 * layer);
        }
        return f;
    }

    // The script set up before the effect, the effect, its wait, the end.
    CopyTrace RunCopyScript(AnimScript &script, u32 limit = 900)
    {
        // These are appended to the caller's own script, so a script object is good for one run
        // only.
        script.Op("wait_effects").Op("end");
        CopyTrace trace;
        if (!Play(script)) {
            return trace;
        }
        u64 digest = 1469598103934665603ull;
        // Each value is XORed in and the result multiplied, so the order counts as much as the
        // values. Adding, dropping or moving a mix call changes every pinned digest.
        auto mix = [&](u64 v) { digest = (digest ^ v) * 1099511628211ull; };
        for (u32 n = 0; n < limit; n++) {
            StepFrame();
            CopyFrame f = Registers();
            // Asked for again on every frame, since an effect can set up or drop the table midway.
            // The words are copied because the trace outlives the table.
            if (const u32 *table = MoveEffect_GetLineTable(); table != nullptr) {
                f.lineTable = true;
                std::memcpy(f.lines, table, sizeof f.lines);
            }
            for (u32 i = 0; i < MOVE_ANIM_OWN_SPRITES; i++) {
                f.own[i] = Read(MoveAnim_GetOwnSprite(system_, i));
            }
            for (u32 i = 0; i < 2; i++) {
                f.script[i] = Read(MoveAnim_GetSprite(system_, i));
            }
            ReadListed(f);
            std::array<PictureState, 4> pictures {};
            for (u32 b = 0; b < 4; b++) {
                pictures[b] = State(b);
                for (s32 v : pictures[b]) {
                    mix(static_cast<u32>(v));
                }
                // These attributes are not among the traced ones, so a change in them shows in the
                // digest but not in trace.pictures.
                mix(static_cast<u32>(Attr(b, CREATURE_SPRITE_PARTIAL_DRAW)));
                mix(static_cast<u32>(Attr(b, CREATURE_SPRITE_PARTIAL_X)));
                mix(static_cast<u32>(Attr(b, CREATURE_SPRITE_PARTIAL_Y)));
                mix(static_cast<u32>(Attr(b, CREATURE_SPRITE_PARTIAL_WIDTH)));
                mix(static_cast<u32>(Attr(b, CREATURE_SPRITE_FADE_FRACTION)));
            }
            for (u32 v : { f.blendControl, f.blendWeights, f.windows, f.winin, f.winout, f.win0h, f.win0v,
                     static_cast<u32>(f.bg2x), static_cast<u32>(f.bg2y), static_cast<u32>(f.bg3x),
                     static_cast<u32>(f.bg3y), f.priorities }) {
                mix(v);
            }
            if (f.lineTable) {
                for (u32 word : f.lines) {
                    mix(word);
                }
            }
            for (const CopyFrame::Sprite &s : f.own) {
                mix(s.present ? 1 : 0);
                // Going through u16 keeps the sign of a negative x out of the upper half: x -1
                // with y 2 packs to 0x0002FFFF.
                mix(static_cast<u16>(s.x) | static_cast<u32>(static_cast<u16>(s.y)) << 16);
                mix(s.drawn | s.oamPriority << 8);
                mix(static_cast<u32>(s.scaleX) ^ static_cast<u32>(s.scaleY) << 16);
            }
            // The palettes as they would be sent: tints, fades and blends.
            for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_MAIN_OBJ }) {
                const u16 *colours = PaletteData_GetFadedBuffer(palettes_, kind);
                for (u32 c = 0; c < 256; c++) {
                    mix(colours[c]);
                }
            }
            mix(f.listedCount);
            for (u32 i = 0; i < f.listedCount; i++) {
                const CopyFrame::Sprite &s = f.listed[i];
                mix(static_cast<u16>(s.x) | static_cast<u32>(static_cast<u16>(s.y)) << 16);
                mix(s.drawn | s.oamPriority << 8);
                mix(static_cast<u32>(s.scaleX) ^ static_cast<u32>(s.scaleY) << 16);
            }
            for (const CopyFrame::Sprite &s : f.script) {
                mix(s.present ? 1 : 0);
                mix(static_cast<u16>(s.x) | static_cast<u32>(static_cast<u16>(s.y)) << 16);
                mix(s.drawn);
            }
            // The hook runs after the frame has been digested, so what it changes can show in the
            // digest from the next frame on, not in this one.
            if (onFrame_) {
                onFrame_();
            }
            trace.frames.push_back(f);
            trace.pictures.push_back(pictures);
            trace.live.push_back(MoveAnim_GetEffectTaskCount(system_));
            // Tested after the frame was stored, so the last frame is part of the trace and
            // endFrame equals the number of frames.
            if (!MoveAnim_IsRunning(system_)) {
                trace.endFrame = n + 1;
                break;
            }
        }
        trace.digest = digest;
        return trace;
    }
};

// The sprites of a trace shown double-size affine (the own, script and
// listed ones over all frames); false when one had another affine mode
// than none or double size.
inline bool OnlyDoubleSizeAffine(const CopyTrace &trace, u32 *doubled)
{
    *doubled = 0;
    // Starts true, so an empty trace passes with a count of 0; a caller that wants proof of
    // doubled sprites must look at the count too.
    bool only = true;
    const auto check = [&](const CopyFrame::Sprite &s) {
        if (s.present) {
            // One bad frame keeps the result false for good. The count below is of sprite
            // readings, not sprites: one sprite doubled for ten frames adds ten, and more if it is
            // also among the listed ones.
            only = only && (s.affineMode == 0 || s.affineMode == RENDERER_AFFINE_DOUBLE);
            *doubled += s.affineMode == RENDERER_AFFINE_DOUBLE;
        }
    };
    for (const CopyFrame &f : trace.frames) {
        for (const CopyFrame::Sprite &s : f.own) {
            check(s);
        }
        for (const CopyFrame::Sprite &s : f.script) {
            check(s);
        }
        // Only the filled entries are visited; the rest of the array is zeroed.
        for (u32 i = 0; i < f.listedCount; i++) {
            check(f.listed[i]);
        }
    }
    return only;
}

} // namespace test
