#include "g2sim/g2sim_layers.h"

#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layer_store.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr int kHalfPixels = G2SIM_LAYER_PIXELS / 2;

// Clearing is lazy: a cleared image is only zeroed in memory when someone
// reads it before a drawer overwrites it whole.
struct LayerImage {
    u32 pixels[G2SIM_LAYER_PIXELS];
    s8 half = -1;          // 0 bottom, 1 top: the half that may hold pixels
    bool pendingClear = false;
};

LayerImage sLayers[G2SIM_ENGINE_COUNT][G2SIM_LAYER_COUNT];
bool sOwed[G2SIM_ENGINE_COUNT];

// Draws owed images as the host frame would have: BG images emptied first.
void Settle(int engine)
{
    engine &= 1;
    if (!sOwed[engine]) {
        return;
    }
    sOwed[engine] = false;
    for (int bg = 0; bg < 4; bg++) {
        sLayers[engine][G2SIM_LAYER_BG0 + bg].pendingClear = true;
    }
    G2SIM_RasterizeEngine(engine);
}

LayerImage &Layer(int engine, int layer)
{
    Settle(engine);
    return sLayers[engine & 1][static_cast<unsigned>(layer) % G2SIM_LAYER_COUNT];
}

int CurrentHalf(int engine)
{
    return G2SIM_DrivesTopScreen(engine) ? 1 : 0;
}

void ZeroHalf(LayerImage &image)
{
    if (image.half >= 0) {
        std::memset(image.pixels + image.half * kHalfPixels, 0, kHalfPixels * sizeof(u32));
    }
    image.half = -1;
}

void CarryOutClear(LayerImage &image)
{
    if (image.pendingClear) {
        ZeroHalf(image);
        image.pendingClear = false;
    }
}

// Moves the image's pixels to the engine's current half: when the engine
// changed screens, the old half is emptied.
void TakeHalf(LayerImage &image, int engine)
{
    int half = CurrentHalf(engine);
    if (image.half != half) {
        ZeroHalf(image);
        image.half = static_cast<s8>(half);
    }
}

} // namespace

bool G2SIM_DrivesTopScreen(int engine)
{
    bool mainOnTop = (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
    return mainOnTop == (engine == 0);
}

int G2SIM_GetLayerRow(int engine, int line)
{
    return (G2SIM_DrivesTopScreen(engine) ? G2SIM_LAYER_HEIGHT - 1 : G2SIM_SCREEN_LINES - 1) - line;
}

const u32 *G2SIM_GetLayerImage(int engine, int layer)
{
    LayerImage &image = Layer(engine, layer);
    CarryOutClear(image);
    return image.pixels;
}

u32 *G2SIM_EditLayerImage(int engine, int layer)
{
    LayerImage &image = Layer(engine, layer);
    CarryOutClear(image);
    TakeHalf(image, engine);
    return image.pixels;
}

bool G2SIM_IsLayerEmpty(int engine, int layer)
{
    const LayerImage &image = Layer(engine, layer);
    return image.pendingClear || image.half < 0;
}

int G2SIM_GetLayerFirstRow(int engine, int layer)
{
    const LayerImage &image = Layer(engine, layer);
    return G2SIM_IsLayerEmpty(engine, layer) ? -1 : image.half * G2SIM_SCREEN_LINES;
}

void G2SIM_ClearBgLayers()
{
    for (int engine = 0; engine < G2SIM_ENGINE_COUNT; engine++) {
        for (int bg = 0; bg < 4; bg++) {
            Layer(engine, G2SIM_LAYER_BG0 + bg).pendingClear = true;
        }
    }
}

void G2SIM_ClearObjLayers(int engine)
{
    for (int layer = G2SIM_LAYER_OBJ0; layer <= G2SIM_LAYER_OBJ_WINDOW; layer++) {
        Layer(engine, layer).pendingClear = true;
    }
}

void G2SIM_PutPixel(u32 *layerImage, u8 r, u8 g, u8 b, int x, int line, int engine)
{
    if (x < 0 || x >= G2SIM_LAYER_WIDTH || line < 0 || line >= G2SIM_SCREEN_LINES) {
        return;
    }
    layerImage[G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH + x] = G2SIM_Rgba(r, g, b, 255);
}

u32 *G2Sim_BeginLayerOverwrite(int engine, int layer)
{
    LayerImage &image = Layer(engine, layer);
    if (image.pendingClear) {
        // The other half is emptied by TakeHalf; this one is about to be written whole.
        if (image.half != CurrentHalf(engine)) {
            ZeroHalf(image);
        }
        image.pendingClear = false;
    }
    TakeHalf(image, engine);
    return image.pixels;
}

void G2Sim_MarkLayerEmpty(int engine, int layer)
{
    Layer(engine, layer).pendingClear = true;
}

void G2Sim_OweLayerImages(int engine)
{
    sOwed[engine & 1] = true;
}
