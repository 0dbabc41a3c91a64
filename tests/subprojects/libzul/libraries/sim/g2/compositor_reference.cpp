/*
 * Computes the colour of one screen pixel from the register images and the decoded layer images.
 * ReferenceComposite gathers the four BG texels, four OBJ texels, the OBJ window and the backdrop
 * at that pixel, then paints them back to front. Three locals carry the state between steps: the
 * colour so far, the kind of layer on top, and the next OBJ layer to draw. Master brightness comes
 * last, over the finished colour. Registers and palette are read live, so they must still hold
 * what the compared frame was composed from.
 */
#include "compositor_reference.h"

#include "g2sim/g2sim_layers.h"
#include "reg/reg_color.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cmath>

namespace test {

namespace {

struct Texel {
    float r = 0, g = 0, b = 0, a = 0;
    // An alpha byte of 26 or more counts as present: 26 / 255 is 0.102, 25 / 255 is 0.098.
    bool Present() const { return a > 0.1f; }
};

Texel FromRgba(u32 rgba)
{
    return { (rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
        (rgba >> 24) / 255.0f };
}

const EngineRegisters &Regs(int engine)
{
    return engine == 0 ? DisplayRegisters.main : DisplayRegisters.sub;
}

bool OnTop(int engine)
{
    // With bit 15 set engine 0 is on top, with it clear engine 1 is.
    return ((DisplayRegisters.powcnt >> 15) & 1) != static_cast<unsigned>(engine);
}

float Blend(float a, float weightA, float b, float weightB)
{
    // The weights may add up to more than 1, hence the upper limit.
    return std::min(1.0f, a * weightA + b * weightB);
}

u8 ToByte(float value)
{
    return static_cast<u8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void ReferenceComposite(int engine, const u32 *frame3d, int x, int line, u8 rgb[3])
{
    const EngineRegisters &r = Regs(engine);
    int row = (OnTop(engine) ? 383 : 191) - line;
    size_t at = static_cast<size_t>(row) * 256 + x;
    bool bg0is3d = engine == 0 && (r.dispcnt & DISPCNT_BG0_3D) != 0;

    Texel bg[4];
    for (int n = 0; n < 4; n++) {
        if ((r.dispcnt & (DISPCNT_BG0_ON << n)) == 0) {
            continue;
        }
        if (n == 0 && bg0is3d) {
            bg[0] = frame3d != nullptr ? FromRgba(frame3d[at]) : Texel {};
        } else {
            bg[n] = FromRgba(G2SIM_GetLayerImage(engine, G2SIM_LAYER_BG0 + n)[at]);
        }
    }
    Texel obj[4];
    bool semi[4];
    for (int j = 0; j < 4; j++) {
        u32 rgba = G2SIM_GetLayerImage(engine, G2SIM_LAYER_OBJ0 + j)[at];
        obj[j] = FromRgba(rgba);
        semi[j] = (rgba & G2SIM_SEMI_TRANSPARENT_BIT) == 0;
    }
    bool inObjWindow = FromRgba(G2SIM_GetLayerImage(engine, G2SIM_LAYER_OBJ_WINDOW)[at]).Present();

    u16 backdrop15 = static_cast<u16>(PaletteImage[engine == 0 ? 0 : 0x400] | PaletteImage[engine == 0 ? 1 : 0x401] << 8);
    Texel backdrop { Color_5To8(Color_Red(backdrop15)) / 255.0f, Color_5To8(Color_Green(backdrop15)) / 255.0f,
        Color_5To8(Color_Blue(backdrop15)) / 255.0f, 1.0f };

    // Back to front: larger priority value first, the higher BG first among equals.
    int priorities[4];
    int order[4] = { 3, 2, 1, 0 };
    for (int n = 0; n < 4; n++) {
        priorities[n] = r.bgcnt[n] & 3;
    }
    // The sort must be stable to keep the higher BG first among equals. Priorities 1, 1, 0, 2 for
    // BG0 to BG3 give the order 3, 1, 0, 2, so BG0 covers BG1.
    std::stable_sort(order, order + 4, [&](int a, int b) { return priorities[a] > priorities[b]; });

    u32 bldcnt = r.blend.bldcnt;
    int effect = (bldcnt >> 6) & 3;
    float brightness = std::min(16, r.blend.bldy & 31) / 16.0f;
    float eva = std::min(16, r.blend.bldalpha & 31) / 16.0f;
    float evb = std::min(16, (r.blend.bldalpha >> 8) & 31) / 16.0f;
    bool objWindowOn = (r.dispcnt & DISPCNT_OBJ_WIN_ON) != 0;

    constexpr int kObj = 4;
    constexpr int kBackdrop = 5;
    Texel colour = backdrop;
    int top = kBackdrop;
    int nextObj = 3; // OBJ layers 3 .. nextObj + 1 are drawn
    // Brightness on OBJs (bit 4) and the backdrop (bit 5) as first targets.
    auto brightened = [&](const Texel &t, int target) {
        if (((bldcnt >> target) & 1) == 0 || effect < 2) {
            return Texel { t.r, t.g, t.b, 1 };
        }
        if (effect == 2) {
            return Texel { t.r + (1 - t.r) * brightness, t.g + (1 - t.g) * brightness, t.b + (1 - t.b) * brightness, 1 };
        }
        return Texel { t.r - t.r * brightness, t.g - t.g * brightness, t.b - t.b * brightness, 1 };
    };
    // A semi-transparent OBJ pixel blends over any second target.
    auto putObj = [&](int j) {
        const Texel &o = obj[j];
        bool second = top < kObj ? ((bldcnt >> (8 + top)) & 1) != 0 : (bldcnt & (top == kObj ? 0x1000 : 0x2000)) != 0;
        // Over a BG the blend takes the BG's own texel, not the colour so far, which may already
        // be brightened or mixed.
        const Texel &under = top < kObj ? bg[top] : top == kObj ? colour : backdrop;
        if (semi[j] && second) {
            colour = { Blend(o.r, eva, under.r, evb), Blend(o.g, eva, under.g, evb), Blend(o.b, eva, under.b, evb), 1 };
        } else {
            colour = brightened(o, 4);
        }
        top = kObj;
    };
    for (int n : order) {
        int p = priorities[n];
        // OBJ layers of a larger priority value go below this BG; one of equal value waits and
        // lands above it. This runs before the window and presence tests, so a hidden BG still
        // brings out the OBJs behind it.
        for (; nextObj > p; nextObj--) {
            if (obj[nextObj].Present()) {
                putObj(nextObj);
            }
        }
        // winout bit n shows BG n outside the OBJ window, bit n + 8 inside it.
        if (objWindowOn && ((r.winout >> (inObjWindow ? n + 8 : n)) & 1) == 0) {
            continue;
        }
        const Texel &t = bg[n];
        if (!t.Present()) {
            continue;
        }
        bool target = (bldcnt >> n) & 1;
        if (target && effect == 1) {
            float a = eva;
            float b = evb;
            if (n == 0 && bg0is3d) {
                // The 3D layer is weighed by its own alpha, and eva and evb play no part.
                a = t.a;
                b = 1.0f - a;
            }
            const Texel *under = nullptr;
            if (top < kObj && ((bldcnt >> (8 + top)) & 1)) {
                under = &bg[top];
            } else if (top == kObj && (bldcnt & 0x1000)) {
                under = &colour;
            } else if (top == kBackdrop && (bldcnt & 0x2000)) {
                under = &backdrop;
            }
            if (under != nullptr) {
                Texel mixed { Blend(t.r, a, under->r, b), Blend(t.g, a, under->g, b), Blend(t.b, a, under->b, b), 1 };
                colour = mixed;
                // After a blend over an OBJ top stays kObj, so the next layer tests bit 12 and
                // mixes with the colour so far.
                if (top != kObj) {
                    top = n;
                }
            } else {
                // The texel keeps its alpha here, and the final multiplication applies it.
                colour = t;
                top = n;
            }
        } else if (target && effect == 2) {
            colour = { t.r + (1 - t.r) * brightness, t.g + (1 - t.g) * brightness, t.b + (1 - t.b) * brightness, 1 };
            top = n;
        } else if (target && effect == 3) {
            colour = { std::max(0.0f, t.r - t.r * brightness), std::max(0.0f, t.g - t.g * brightness),
                std::max(0.0f, t.b - t.b * brightness), 1 };
            top = n;
        } else {
            colour = { t.r, t.g, t.b, 1 };
            top = n;
        }
    }
    // The OBJ layers left have a priority value no larger than that of any BG, so they lie in
    // front.
    for (; nextObj >= 0; nextObj--) {
        if (obj[nextObj].Present()) {
            putObj(nextObj);
        }
    }
    if (top == kBackdrop) {
        colour = brightened(backdrop, 5);
    }
    float factor = std::min(16, r.master_bright & 31);
    // Modes 0 and 3 leave the colour alone.
    int mode = r.master_bright >> 14;
    float *channels[3] = { &colour.r, &colour.g, &colour.b };
    for (float *c : channels) {
        if (mode == 1) {
            *c = *c + (1 - *c) * factor / 16.0f;
        } else if (mode == 2) {
            *c = *c - *c * factor / 16.0f;
        }
    }
    // The window's framebuffer is black under the picture; the pass blends
    // its colour over it by its alpha.
    rgb[0] = ToByte(colour.r * colour.a);
    rgb[1] = ToByte(colour.g * colour.a);
    rgb[2] = ToByte(colour.b * colour.a);
}

} // namespace test
