// A line at a time: the front present layer selected into the line, front
// to back in short chunks that stop once filled (loops the compiler
// vectorises), then only the pixels whose top layer has a colour effect
// are worked out one by one.
// Colours there are kept as 8-bit values scaled by 2^16, so that the
// sixteenths of the blend and brightness factors stay exact until the one
// rounding at the end.
#include "g2sim/g2sim_compose.h"

#include "g2sim/g2sim_band.h"
#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layer_store.h"
#include "g2sim/g2sim_layers.h"
#include "g2sim/g2sim_obj_entry.h"
#include "reg/reg_color.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {

constexpr int kWidth = G2SIM_LAYER_WIDTH;
constexpr int kMaxSlots = 8;              // four BGs and four OBJ priorities
constexpr u32 kBackdropSlot = kMaxSlots;  // the line's top layer where none is present
constexpr u32 kDoneSlot = kMaxSlots + 1;  // a pixel already finished one by one
constexpr u32 kFull = 255u << 16;         // 1.0
// A texel is present when its alpha is above 0.1.
constexpr u32 kPresentAlpha = 26;

constexpr int kTopObj = 4;
constexpr int kTopBackdrop = 5;

enum SlotEffect : u8 {
    SLOT_PLAIN,
    SLOT_BLEND,    // needs the layers beneath
    SLOT_BRIGHTEN,
    SLOT_DARKEN,
};

struct Slot {
    const u32 *image;  // null when the layer shows nothing
    bool obj;
    u8 number;         // BG number or OBJ priority
    bool outside;      // shown outside the OBJ window (always when it is off)
    bool inside;       // shown inside it
    SlotEffect effect;
    bool whole;        // image is a whole layer image, not a band's rows
    // A texel is present when its alpha is alphaLow or more. The merged OBJ
    // rows of a band carry 255 - priority and are opaque: OBJ slot p takes
    // 255 - p and up, for the pixels of smaller priorities were taken in
    // front of it (and, painted back to front, are painted again there).
    s32 alphaLow;
    u32 alphaOr;
};

// A slot worth reading, and where it shows: masks for inside and outside
// the OBJ window.
struct PassSource {
    const u32 *image;
    bool whole;
    bool obj;
    u32 inside;
    u32 outside;
    u32 slot;
    s32 alphaLow;
};

struct Pass {
    Slot slots[kMaxSlots];
    int count;
    PassSource sources[kMaxSlots]; // front first
    int sourceCount;
    const u32 *bgImages[4];
    const u32 *objWindow;  // null when the OBJ window is off
    bool wholeWindow;      // objWindow is a whole image
    bool band;             // the layers are band buffers
    u32 backdrop;
    u32 bldcnt;
    int effect;
    u32 eva;
    u32 evb;
    u32 brightness;
    bool bg0Is3d;
    int masterMode;        // 1 brighten, 2 darken, else none
    u32 masterFactor;
    bool anyEffect;
    bool semiBlend;        // semi-transparent OBJ pixels may blend: whole images, a second target and OBJs
    SlotEffect effectOf[kMaxSlots + 2];
};

const EngineRegisters &Registers(int engine)
{
    return engine == 0 ? DisplayRegisters.main : DisplayRegisters.sub;
}

bool Present(u32 texel)
{
    return (texel >> 24) >= kPresentAlpha;
}

// The semi-transparent mark is no part of an OBJ texel's presence.
u32 PresenceOr(bool obj)
{
    return obj ? G2SIM_SEMI_TRANSPARENT_BIT : 0;
}

bool Present(const Slot &slot, u32 texel)
{
    return static_cast<s32>((texel | PresenceOr(slot.obj)) >> 24) >= slot.alphaLow;
}

bool SemiTransparent(u32 objTexel)
{
    return (objTexel & G2SIM_SEMI_TRANSPARENT_BIT) == 0;
}

// The rows one line is composed from, and for each which chunks of 16
// pixels may hold any: the others are not read.
struct LineRows {
    const u32 *slot[kMaxSlots]; // null: nothing on this line
    u16 chunks[kMaxSlots];
    const u32 *bg[4];           // for blends: the raw row of each BG
    const u32 *window;          // null when the OBJ window is off
    u16 windowChunks;
};

constexpr u16 kAllChunks = 0xFFFF;

// Where a line lies: its row in the whole images (offset) and in the band
// buffers (bandOffset), and the chunks of the merged OBJ and OBJ-window
// rows that hold pixels (all for whole images).
struct LineAt {
    int offset;
    int bandOffset;
    u16 objChunks;
    u16 windowChunks;
    // An OBJ slot takes only pixels of its own priority (those of smaller
    // ones are taken in front of it): the chunks that may hold them.
    u16 priorityChunks[4];
};

// The image of a layer when it holds pixels of the engine's screen.
const u32 *LayerPixels(int engine, int layer)
{
    int half = G2SIM_DrivesTopScreen(engine) ? G2SIM_SCREEN_LINES : 0;
    return G2SIM_GetLayerFirstRow(engine, layer) == half ? G2SIM_GetLayerImage(engine, layer) : nullptr;
}

SlotEffect EffectOf(const Pass &p, int bg)
{
    if (((p.bldcnt >> bg) & 1) == 0 || p.effect == 0) {
        return SLOT_PLAIN;
    }
    return p.effect == 1 ? SLOT_BLEND : p.effect == 2 ? SLOT_BRIGHTEN : SLOT_DARKEN;
}

// OBJs (target 4) and the backdrop (target 5) take brightness only: an OBJ
// blends by its own semi-transparent mode, the backdrop is never on top of
// anything.
SlotEffect BrightnessOf(const Pass &p, int target)
{
    SlotEffect effect = EffectOf(p, target);
    return effect == SLOT_BLEND ? SLOT_PLAIN : effect;
}

Slot BgSlot(const Pass &p, const EngineRegisters &r, int bg, bool band)
{
    bool windowOn = (r.dispcnt & DISPCNT_OBJ_WIN_ON) != 0;
    bool whole = !band || (bg == 0 && p.bg0Is3d);
    Slot slot { p.bgImages[bg], false, static_cast<u8>(bg), true, true, EffectOf(p, bg), whole, kPresentAlpha, 0 };
    if (windowOn) {
        slot.outside = ((r.winout >> bg) & 1) != 0;
        slot.inside = ((r.winout >> (bg + 8)) & 1) != 0;
    }
    return slot;
}

// The pass over the given layers: whole layer images, or with band set
// the band buffers, the OBJ priorities merged into one.
Pass MakePass(int engine, const u32 *frame3d, const u32 *const layers[G2SIM_LAYER_COUNT], bool band)
{
    const EngineRegisters &r = Registers(engine);
    Pass p {};
    p.band = band;
    p.bg0Is3d = G2SIM_IsBg0The3dLayer(engine);
    for (int bg = 0; bg < 4; bg++) {
        if ((r.dispcnt & (DISPCNT_BG0_ON << bg)) == 0) {
            continue;
        }
        p.bgImages[bg] = bg == 0 && p.bg0Is3d ? frame3d : layers[G2SIM_LAYER_BG0 + bg];
    }
    if ((r.dispcnt & DISPCNT_OBJ_WIN_ON) != 0) {
        p.objWindow = layers[G2SIM_LAYER_OBJ_WINDOW];
        p.wholeWindow = !band;
        // An empty window image still hides what only shows inside it.
        if (p.objWindow == nullptr) {
            static const u32 kNoWindow[G2SIM_LAYER_PIXELS] = {};
            p.objWindow = kNoWindow;
            p.wholeWindow = true;
        }
    }
    const u8 *palette = PaletteImage + (engine == 0 ? MAIN_BG_PALETTE_OFFSET : SUB_BG_PALETTE_OFFSET);
    u16 backdrop = static_cast<u16>(palette[0] | palette[1] << 8);
    p.backdrop = G2SIM_Rgba(Color_5To8(Color_Red(backdrop)), Color_5To8(Color_Green(backdrop)),
        Color_5To8(Color_Blue(backdrop)), 255);
    p.bldcnt = r.blend.bldcnt;
    p.effect = (p.bldcnt >> 6) & 3;
    p.eva = std::min(16, r.blend.bldalpha & 31);
    p.evb = std::min(16, (r.blend.bldalpha >> 8) & 31);
    p.brightness = std::min(16, r.blend.bldy & 31);
    p.masterMode = r.master_bright >> 14;
    p.masterFactor = std::min(16, r.master_bright & 0x1F);

    s32 priorities[4];
    s32 order[4];
    for (int n = 0; n < 4; n++) {
        priorities[n] = r.bgcnt[n] & BGCNT_PRIORITY_MASK;
    }
    G2SIM_OrderBgs(priorities, order);
    // OBJs lie under BGs of a smaller priority value, over the others.
    int nextObj = 3;
    auto addObj = [&](int priority) {
        Slot slot { layers[G2SIM_LAYER_OBJ0 + priority], true, static_cast<u8>(priority), true, true,
            BrightnessOf(p, 4), !band, kPresentAlpha, 0 };
        if (band) {
            slot.alphaLow = 255 - priority;
            slot.alphaOr = 0xFF000000;
        }
        p.slots[p.count++] = slot;
    };
    for (s32 bg : order) {
        for (; nextObj > priorities[bg]; nextObj--) {
            addObj(nextObj);
        }
        p.slots[p.count++] = BgSlot(p, r, bg, band);
    }
    for (; nextObj >= 0; nextObj--) {
        addObj(nextObj);
    }
    for (int s = p.count - 1; s >= 0; s--) {
        const Slot &slot = p.slots[s];
        if (slot.image != nullptr && (slot.inside || slot.outside)) {
            p.sources[p.sourceCount++] = { slot.image, slot.whole, slot.obj, slot.inside ? ~0u : 0u,
                slot.outside ? ~0u : 0u, static_cast<u32>(s), slot.alphaLow };
        }
    }
    for (int s = 0; s < p.count; s++) {
        p.effectOf[s] = p.slots[s].image != nullptr ? p.slots[s].effect : SLOT_PLAIN;
        p.anyEffect = p.anyEffect || p.effectOf[s] != SLOT_PLAIN;
    }
    // Bands never hold a semi-transparent OBJ pixel that may blend: such
    // frames are composed from the whole images.
    for (int s = 0; s < p.count && !band; s++) {
        p.semiBlend = p.semiBlend || (p.slots[s].obj && p.slots[s].image != nullptr && (p.bldcnt & 0x3F00) != 0);
    }
    p.effectOf[kBackdropSlot] = BrightnessOf(p, 5);
    p.anyEffect = p.anyEffect || p.effectOf[kBackdropSlot] != SLOT_PLAIN;
    p.effectOf[kDoneSlot] = SLOT_PLAIN;
    return p;
}

// Colours one pixel at a time: channels scaled by 2^16, and the alpha the
// 3D layer may leave on top.
struct Colour {
    u32 c[3];
    u32 alpha;
};

Colour FromTexel(u32 texel, bool keepAlpha)
{
    return { { (texel & 0xFF) << 16, ((texel >> 8) & 0xFF) << 16, ((texel >> 16) & 0xFF) << 16 },
        keepAlpha ? texel >> 24 : 255 };
}

u32 Brighten(u32 value, u32 factor)
{
    return value + ((kFull - value) * factor >> 4);
}

u32 Darken(u32 value, u32 factor)
{
    return value - (value * factor >> 4);
}

Colour WithBrightness(const Pass &p, Colour colour, SlotEffect effect)
{
    if (effect == SLOT_BRIGHTEN || effect == SLOT_DARKEN) {
        for (u32 &c : colour.c) {
            c = effect == SLOT_BRIGHTEN ? Brighten(c, p.brightness) : Darken(c, p.brightness);
        }
    }
    return colour;
}

// texel x a + under x b, at most 1.0; the 3D layer weighs by its own alpha.
Colour Mix(const Pass &p, u32 texel, bool byAlpha, const Colour &under)
{
    Colour top = FromTexel(texel, false);
    Colour mixed {};
    u32 a = texel >> 24;
    for (int i = 0; i < 3; i++) {
        u64 sum = byAlpha ? (u64 { top.c[i] } * a + u64 { under.c[i] } * (255 - a)) / 255
                          : (u64 { top.c[i] } * p.eva + u64 { under.c[i] } * p.evb) >> 4;
        mixed.c[i] = static_cast<u32>(std::min<u64>(sum, kFull));
    }
    mixed.alpha = 255;
    return mixed;
}

u32 Finish(const Pass &p, const Colour &colour)
{
    u32 bytes[3];
    for (int i = 0; i < 3; i++) {
        u32 value = colour.c[i];
        if (p.masterMode == 1) {
            value = Brighten(value, p.masterFactor);
        } else if (p.masterMode == 2) {
            value = Darken(value, p.masterFactor);
        }
        // The window is black beneath: what is left of the alpha shows that.
        u64 shown = colour.alpha == 255 ? value : u64 { value } * colour.alpha / 255;
        bytes[i] = static_cast<u32>((shown + 0x8000) >> 16);
    }
    return G2SIM_Rgba(bytes[0], bytes[1], bytes[2], 255);
}

// The whole layer stack at one pixel, back to front, as the program paints
// it: a blend reads the raw texel of the BG on top so far, and a BG blended
// over an OBJ leaves the OBJ on top for the next one.
bool HasChunk(u16 chunks, int x)
{
    return ((chunks >> (x / 16)) & 1) != 0;
}

u32 PaintPixel(const Pass &p, const LineRows &rows, int at)
{
    Colour backdrop = FromTexel(p.backdrop, false);
    Colour colour = backdrop;
    int top = kTopBackdrop;
    bool inWindow = rows.window != nullptr && HasChunk(rows.windowChunks, at) && Present(rows.window[at]);
    for (int s = 0; s < p.count; s++) {
        const Slot &slot = p.slots[s];
        if (rows.slot[s] == nullptr || !HasChunk(rows.chunks[s], at) || !(inWindow ? slot.inside : slot.outside)) {
            continue;
        }
        u32 texel = rows.slot[s][at];
        if (!Present(slot, texel)) {
            continue;
        }
        if (slot.obj) {
            // A semi-transparent OBJ pixel blends over any second target,
            // whatever the first targets and the effect.
            bool blend = SemiTransparent(texel)
                && (top < kTopObj ? ((p.bldcnt >> (8 + top)) & 1) != 0
                                  : (p.bldcnt & (top == kTopObj ? 0x1000 : 0x2000)) != 0);
            Colour under = top < kTopObj ? FromTexel(rows.bg[top][at], false) : top == kTopObj ? colour : backdrop;
            colour = blend ? Mix(p, texel, false, under) : WithBrightness(p, FromTexel(texel | 0xFF000000u, true), slot.effect);
            top = kTopObj;
            continue;
        }
        int n = slot.number;
        bool byAlpha = n == 0 && p.bg0Is3d;
        switch (slot.effect) {
        case SLOT_BLEND:
            if (top < kTopObj && ((p.bldcnt >> (8 + top)) & 1) != 0) {
                colour = Mix(p, texel, byAlpha, FromTexel(rows.bg[top][at], false));
                top = n;
            } else if (top == kTopObj && (p.bldcnt & 0x1000) != 0) {
                colour = Mix(p, texel, byAlpha, colour);
            } else if (top == kTopBackdrop && (p.bldcnt & 0x2000) != 0) {
                colour = Mix(p, texel, byAlpha, backdrop);
                top = n;
            } else {
                colour = FromTexel(texel, true);
                top = n;
            }
            break;
        case SLOT_BRIGHTEN:
        case SLOT_DARKEN:
            colour = WithBrightness(p, FromTexel(texel, false), slot.effect);
            top = n;
            break;
        default:
            colour = FromTexel(texel, false);
            top = n;
            break;
        }
    }
    return Finish(p, top == kTopBackdrop ? WithBrightness(p, backdrop, p.effectOf[kBackdropSlot]) : colour);
}

// Pixels per pass of the layer selection: a cache line of each layer, as
// four vectors of four that the machine holds in registers.
constexpr int kQuads = 4;
constexpr int kChunk = kQuads * 4;
using Quad = u32 __attribute__((vector_size(4 * sizeof(u32))));

inline Quad LoadQuad(const u32 *pixels)
{
    Quad quad;
    std::memcpy(&quad, pixels, sizeof quad);
    return quad;
}

inline void StoreQuad(u32 *pixels, Quad quad)
{
    std::memcpy(pixels, &quad, sizeof quad);
}

using SignedQuad = s32 __attribute__((vector_size(4 * sizeof(s32))));

// All ones where the texel's alpha is low or more (one compare: above low - 1).
inline Quad PresentQuad(Quad texels, s32 low)
{
    return reinterpret_cast<Quad>(reinterpret_cast<SignedQuad>(texels >> 24) > low - 1);
}

inline Quad PresentQuad(Quad texels)
{
    return PresentQuad(texels, kPresentAlpha);
}

// The front layer present at each pixel of the line (and its slot into
// top), the backdrop where there is none. Layers are taken front to back
// a chunk at a time, and a chunk stops as soon as all its pixels are
// found: the layers beneath an opaque one are never read, nor the chunks
// of a row that hold nothing.
template <bool Track, bool Window>
void SelectLayers(const Pass &p, const LineAt &at, u32 *line, u32 *top)
{
    // The line's rows of the pass's sources that hold anything.
    struct Source {
        const u32 *pixels;
        u32 inside;
        u32 outside;
        u32 slot;
        s32 low;
        u32 chunks;
        u32 presentOr;
    };
    Source sources[kMaxSlots];
    int count = 0;
    for (int i = 0; i < p.sourceCount; i++) {
        const PassSource &source = p.sources[i];
        u32 chunks = source.obj ? at.objChunks & at.priorityChunks[p.slots[source.slot].number & 3] : kAllChunks;
        if (chunks != 0) {
            sources[count++] = { source.image + (source.whole ? at.offset : at.bandOffset), source.inside,
                source.outside, source.slot, source.alphaLow, chunks, PresenceOr(source.obj) };
        }
    }
    const u32 *window = Window ? p.objWindow + (p.wholeWindow ? at.offset : at.bandOffset) : nullptr;
    u32 windowChunks = p.wholeWindow ? kAllChunks : at.windowChunks;
    for (int c = 0; c < kWidth; c += kChunk) {
        u32 chunk = static_cast<u32>(c / kChunk);
        Quad value[kQuads];
        Quad slotOf[kQuads];
        Quad open[kQuads];
        Quad inWindow[kQuads];
        bool windowHere = Window && ((windowChunks >> chunk) & 1) != 0;
        for (int q = 0; q < kQuads; q++) {
            value[q] = p.backdrop - Quad {};
            slotOf[q] = kBackdropSlot - Quad {};
            open[q] = ~Quad {};
            inWindow[q] = windowHere ? PresentQuad(LoadQuad(window + c + q * 4)) : Quad {};
        }
        for (int i = 0; i < count; i++) {
            const Source &source = sources[i];
            if (((source.chunks >> chunk) & 1) == 0) {
                continue;
            }
            Quad left {};
            for (int q = 0; q < kQuads; q++) {
                Quad pixels = LoadQuad(source.pixels + c + q * 4);
                Quad take = open[q] & PresentQuad(pixels | source.presentOr, source.low);
                if constexpr (Window) {
                    take &= (inWindow[q] & source.inside) | (~inWindow[q] & source.outside);
                }
                value[q] = (pixels & take) | (value[q] & ~take);
                if constexpr (Track) {
                    slotOf[q] = (source.slot & take) | (slotOf[q] & ~take);
                }
                open[q] &= ~take;
                left |= open[q];
            }
            if (_mm_movemask_epi8(reinterpret_cast<__m128i>(left)) == 0) {
                break;
            }
        }
        for (int q = 0; q < kQuads; q++) {
            // Texels of the 3D layer may carry any alpha; shown alone they are
            // opaque (and merged OBJ pixels lose their priority).
            StoreQuad(line + c + q * 4, value[q] | 0xFF000000u);
            if constexpr (Track) {
                StoreQuad(top + c + q * 4, slotOf[q]);
            }
        }
    }
}

template <bool Track>
void SelectLayers(const Pass &p, const LineAt &at, u32 *line, u32 *top)
{
    if (p.objWindow != nullptr) {
        SelectLayers<Track, true>(p, at, line, top);
    } else {
        SelectLayers<Track, false>(p, at, line, top);
    }
}

// Master brightness on finished 8-bit pixels: the same rounding as Finish.
template <int Mode>
void ApplyMasterBrightness(u32 *line, const u32 *top, u32 factor)
{
    for (int x = 0; x < kWidth; x++) {
        u32 word = line[x];
        u32 out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            u32 c = (word >> shift) & 0xFF;
            u32 value = Mode == 1 ? (c * 16 + (255 - c) * factor + 8) >> 4 : (c * (16 - factor) + 8) >> 4;
            out |= value << shift;
        }
        line[x] = top != nullptr && top[x] == kDoneSlot ? word : out;
    }
}

// The rows a line's pixels painted one by one read.
LineRows RowsOf(const Pass &p, const LineAt &at)
{
    LineRows rows {};
    for (int s = 0; s < p.count; s++) {
        const Slot &slot = p.slots[s];
        if (slot.image == nullptr) {
            continue;
        }
        rows.slot[s] = slot.image + (slot.whole ? at.offset : at.bandOffset);
        rows.chunks[s] = slot.obj ? at.objChunks : kAllChunks;
    }
    for (int bg = 0; bg < 4; bg++) {
        if (p.bgImages[bg] != nullptr) {
            rows.bg[bg] = p.bgImages[bg] + (!p.band || (bg == 0 && p.bg0Is3d) ? at.offset : at.bandOffset);
        }
    }
    if (p.objWindow != nullptr) {
        rows.window = p.objWindow + (p.wholeWindow ? at.offset : at.bandOffset);
        rows.windowChunks = p.wholeWindow ? kAllChunks : at.windowChunks;
    }
    return rows;
}

void ComposeLine(const Pass &p, const LineAt &at, u32 *line)
{
    u32 top[kWidth];
    bool track = p.anyEffect || p.semiBlend;
    if (track) {
        SelectLayers<true>(p, at, line, top);
    } else {
        SelectLayers<false>(p, at, line, top);
    }
    if (track) {
        LineRows rows = RowsOf(p, at);
        for (int x = 0; x < kWidth; x++) {
            u32 s = top[x];
            bool semi = p.semiBlend && s < kMaxSlots && p.slots[s].obj && SemiTransparent(rows.slot[s][x]);
            if (p.effectOf[s] != SLOT_PLAIN || semi) {
                line[x] = PaintPixel(p, rows, x);
                top[x] = kDoneSlot;
            }
        }
    }
    const u32 *finished = track ? top : nullptr;
    if (p.masterMode == 1 && p.masterFactor != 0) {
        ApplyMasterBrightness<1>(line, finished, p.masterFactor);
    } else if (p.masterMode == 2 && p.masterFactor != 0) {
        ApplyMasterBrightness<2>(line, finished, p.masterFactor);
    }
}

// The CPU frame's band buffers: each BG's rows, the merged OBJ rows and the
// OBJ window's.
struct BandBuffers {
    alignas(64) u32 bg[4][G2SIM_BAND_PIXELS];
    alignas(64) u32 obj[G2SIM_BAND_PIXELS];
    alignas(64) u32 window[G2SIM_BAND_PIXELS];
};
BandBuffers sBand;

// The share of a band's pixels marked in cover. Bits are counted by
// arithmetic, in a loop the compiler vectorises: the machine may have no
// instruction for it.
double CoveredShare(const G2SimBandCover &cover)
{
    u64 count = 0;
    const u64 *words = cover.words[0];
    for (int i = 0; i < G2SIM_BAND_PIXELS / 64; i++) {
        u64 v = words[i];
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        count += (v * 0x0101010101010101ull) >> 56;
    }
    return static_cast<double>(count) / G2SIM_BAND_PIXELS;
}

// The merged OBJ rows keep one OBJ pixel per x, but whether and with what
// a semi-transparent OBJ pixel blends depends on whether another OBJ lies
// beneath it: then the whole images are drawn.
bool BlendsSemiTransparentObjs(int engine)
{
    const EngineRegisters &r = Registers(engine);
    if ((r.dispcnt & DISPCNT_OBJ_ON) == 0 || (r.blend.bldcnt & 0x3F00) == 0) {
        return false;
    }
    G2SimEngine e = G2Sim_GetEngine(engine);
    for (u32 index = 0; index < OAM_ENTRY_COUNT; index++) {
        u16 attr0 = G2Sim_ReadOam(e, index).attr0;
        if (!Oam_IsHidden(attr0) && ((attr0 >> OAM_ATTR0_MODE_SHIFT) & 3) == G2SIM_OBJ_MODE_SEMI_TRANSPARENT) {
            return true;
        }
    }
    return false;
}

} // namespace

void G2SIM_OrderBgs(const s32 priorities[4], s32 order[4])
{
    bool picked[4] = {};
    for (int i = 0; i < 4; i++) {
        int best = -1;
        for (int n = 3; n >= 0; n--) {
            if (!picked[n] && (best < 0 || priorities[n] > priorities[best])) {
                best = n;
            }
        }
        picked[best] = true;
        order[i] = best;
    }
}

void G2SIM_ComposeScreen(int engine, const u32 *frame3d, u32 *image)
{
    engine &= 1;
    const u32 *layers[G2SIM_LAYER_COUNT];
    for (int layer = 0; layer < G2SIM_LAYER_COUNT; layer++) {
        layers[layer] = LayerPixels(engine, layer);
    }
    Pass pass = MakePass(engine, frame3d, layers, false);
    for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
        int offset = G2SIM_GetLayerRow(engine, line) * kWidth;
        LineAt at { offset, 0, kAllChunks, kAllChunks, { kAllChunks, kAllChunks, kAllChunks, kAllChunks } };
        ComposeLine(pass, at, image + offset);
    }
}

void G2SIM_DrawScreenOnCpu(int engine, const u32 *frame3d, u32 *image)
{
    engine &= 1;
    if (BlendsSemiTransparentObjs(engine)) {
        G2SIM_RasterizeEngine(engine);
        G2SIM_ComposeScreen(engine, frame3d, image);
        return;
    }
    const EngineRegisters &r = Registers(engine);
    u32 mode = r.dispcnt & DISPCNT_BG_MODE_MASK;
    bool bg0Is3d = G2SIM_IsBg0The3dLayer(engine);
    const u32 *layers[G2SIM_LAYER_COUNT] = {};
    bool drawn[4] = {};
    for (int bg = 0; bg < 4; bg++) {
        if ((r.dispcnt & (DISPCNT_BG0_ON << bg)) != 0 && G2Sim_BeginBgBands(bg, mode, bg0Is3d, engine)) {
            drawn[bg] = true;
            layers[G2SIM_LAYER_BG0 + bg] = sBand.bg[bg];
        }
    }
    bool objUsed[5];
    bool objs = G2Sim_BeginObjBands(engine, objUsed);
    for (int priority = 0; priority < 4; priority++) {
        layers[G2SIM_LAYER_OBJ0 + priority] = objUsed[priority] ? sBand.obj : nullptr;
    }
    layers[G2SIM_LAYER_OBJ_WINDOW] = objUsed[4] ? sBand.window : nullptr;
    Pass pass = MakePass(engine, frame3d, layers, true);
    // Without colour effects or the OBJ window a pixel shows only its front
    // layer: BGs are drawn front to back, each but where those before it
    // are opaque.
    bool cull = !pass.anyEffect && pass.objWindow == nullptr;
    s32 priorities[4];
    s32 order[4];
    for (int bg = 0; bg < 4; bg++) {
        priorities[bg] = r.bgcnt[bg] & BGCNT_PRIORITY_MASK;
    }
    G2SIM_OrderBgs(priorities, order);
    int front[4];
    int drawnCount = 0;
    for (int k = 3; k >= 0; k--) {
        if (drawn[order[k]]) {
            front[drawnCount++] = order[k];
        }
    }

    // OBJs lie behind BGs of a smaller priority value: the BGs they lie
    // behind are marked too.
    int objBehind = -1; // the largest OBJ priority in use
    for (int priority = 0; priority < 4; priority++) {
        objBehind = objUsed[priority] ? priority : objBehind;
    }

    G2SimObjBand objBand {};
    G2SimBandCover cover;
    G2SimBandCover objCover[4]; // objCover[p]: BGs of a priority below p
    bool paid = false;
    for (int band = 0; band < G2SIM_BAND_COUNT; band++) {
        // Where little is covered, marking what covers what costs more than
        // it saves: it is tried again every few bands.
        bool mark = cull && (paid || band % 8 == 0);
        const G2SimBandCover *hidden[4] = {};
        std::memset(&cover, 0, sizeof cover);
        int snapped = 1; // objCover[1 .. snapped - 1] are taken
        for (int k = 0; k < drawnCount; k++) {
            int bg = front[k];
            s32 priority = priorities[bg];
            for (; mark && snapped <= objBehind && snapped <= priority; snapped++) {
                objCover[snapped] = cover;
                hidden[snapped] = k > 0 ? &objCover[snapped] : nullptr;
            }
            bool add = mark && (k + 1 < drawnCount || priority < objBehind);
            G2Sim_DrawBgBand(bg, band, sBand.bg[bg], &cover, mark && k > 0, add);
        }
        for (; mark && drawnCount > 0 && snapped <= objBehind; snapped++) {
            hidden[snapped] = &cover;
        }
        paid = mark && CoveredShare(cover) >= 0.25;
        if (objs) {
            G2Sim_DrawObjBand(band, sBand.obj, sBand.window, hidden, &objBand);
        }
        for (int i = 0; i < G2SIM_BAND_LINES; i++) {
            int offset = G2SIM_GetLayerRow(engine, band * G2SIM_BAND_LINES + i) * kWidth;
            const u16 *byPriority = objBand.priorityChunks[i];
            LineAt at { offset, i * kWidth, objBand.colorChunks[i], objBand.windowChunks[i],
                { byPriority[0], byPriority[1], byPriority[2], byPriority[3] } };
            ComposeLine(pass, at, image + offset);
        }
    }
    G2Sim_OweLayerImages(engine);
}
