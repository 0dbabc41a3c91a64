/*
 * Keeps a copy of the lights, material colours and polygon attributes, and passes chosen parts of
 * it to the 3D engine or to a model's materials. The setters store first and then send from the
 * stored copy, so values that share an engine call go out together. Light setters send at once;
 * the others send only when their send argument is exactly 1, which lets a caller change several
 * values and send them once. The camera presets are a separate constant table that shares no state
 * with the rest.
 */
#include "game/field/render/field_render_state.h"

#include "game/field/process/field_map.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

// The order is tied to the update mask: entry i belongs to bit FIELD_RENDER_MISC_FIRST << i, so
// entry 2 (one dot) answers to 0x80000.
constexpr u32 kMiscFlags[5] = { FIELD_MISC_FOG, FIELD_MISC_DEPTH_EQUAL, FIELD_MISC_ONE_DOT, FIELD_MISC_FAR_CLIP,
    FIELD_MISC_XLU_DEPTH };

// Indexed by preset id, so rows must keep their places. Row 4 is the only orthographic one, and
// rows 0 and 3 hold the same values.
constexpr FieldCameraPreset kPresets[FIELD_CAMERA_PRESET_COUNT] = {
    { 2731713, { 54786, 0, 0 }, 0, 1473, 614400, 3686400 },
    { 2731713, { 53090, 0, 0 }, 0, 1473, 614400, 3686400 },
    { 2111308, { 55586, 0, 0 }, 0, 1904, 614400, 3686400 },
    { 2731713, { 54786, 0, 0 }, 0, 1473, 614400, 3686400 },
    { 6404251, { 56418, 0, 0 }, 1, 641, 614400, 7106560 },
    { 1296389, { 54787, 0, 0 }, 0, 3073, 40960, 4128768 },
    { 3549407, { 52227, 0, 0 }, 0, 1153, 471040, 5001216 },
    { 2731713, { 54787, 0, 0 }, 0, 1473, 626688, 4222976 },
    { 2715329, { 52707, 0, 0 }, 0, 1793, 614400, 4235264 },
    { 1464748, { 58147, 0, 0 }, 0, 2736, 614400, 3686400 },
    { 4924849, { 54467, 0, 0 }, 0, 833, 614400, 7151616 },
    { 2768213, { 55011, 0, 0 }, 0, 1473, 942080, 4616192 },
    { 2353471, { 54019, 0, 0 }, 0, 1729, 614400, 3686400 },
    { 2111308, { 56835, 0, 0 }, 0, 1904, 614400, 3686400 },
    { 694117, { 51268, 0, 0 }, 0, 5377, 40960, 4128768 },
    { 2678495, { 55586, 0, 0 }, 0, 1520, 614400, 3686400 },
    { 1355456, { 54786, 0, 0 }, 0, 2817, 614400, 3686400 },
};

// One call carries all six attributes, so a change to one of them sends the other five again as
// stored.
void SendPolygonAttributes(const FieldRenderState *state)
{
    Global3D_SetPolygonAttr(state->lightMask, state->polygonMode, state->cullMode, state->polygonId, state->alpha,
        state->misc);
}

} // namespace

FieldRenderState *FieldRenderState_New()
{
    auto *state = static_cast<FieldRenderState *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(FieldRenderState)));
    if (state == nullptr) {
        return nullptr;
    }
    // Clearing first leaves the light mask and polygon id at 0; the fields set below are the
    // defaults sent to the engine. Lights and colours are not sent here.
    std::memset(state, 0, sizeof *state);
    state->polygonMode = 0;
    state->cullMode = 2;
    state->alpha = 31;
    state->misc = FIELD_MISC_FOG;
    SendPolygonAttributes(state);
    return state;
}

void FieldRenderState_Free(FieldRenderState *state)
{
    if (state != nullptr) {
        Heap_Free(state);
    }
}

// Sends the parts named by the mask from the stored state. A mask of 0x21 sends the vector of
// light 0 (bit 0) and the colour of light 1 (bit 5).
void FieldRenderState_Apply(const FieldRenderState *state, u32 mask)
{
    for (u32 n = 0; n < 4; ++n) {
        if (mask & (1u << n)) {
            Global3D_SetLightVector(n, state->lightVectors[n][0], state->lightVectors[n][1], state->lightVectors[n][2]);
        }
        if (mask & (1u << (n + 4))) {
            Global3D_SetLightColor(n, state->lightColors[n]);
        }
    }
    // Diffuse and ambient share one engine call, so either bit sends both. Specular and emission
    // are paired the same way below.
    if (mask & (FIELD_RENDER_DIFFUSE | FIELD_RENDER_AMBIENT)) {
        Global3D_SetMaterialColorDiffAmb(state->diffuse, state->ambient, state->diffuseIsVertexColor);
    }
    if (mask & (FIELD_RENDER_SPECULAR | FIELD_RENDER_EMISSION)) {
        Global3D_SetMaterialColorSpecEmi(state->specular, state->emission, state->shininessTable);
    }
    // The bits below the light mask add up to 0xFFF at most, so this comparison is true exactly
    // when some attribute bit from 0x1000 up is set.
    if (mask >= FIELD_RENDER_LIGHT_MASK) {
        SendPolygonAttributes(state);
    }
}

// Unlike the engine path, each bit here writes its own property alone, so ambient can change
// without diffuse. The light vector and colour bits (0xFF) have no effect on a model.
void FieldRenderState_ApplyToModel(const FieldRenderState *state, Model *model, u32 mask)
{
    if (model == nullptr) {
        return;
    }
    if (mask & FIELD_RENDER_DIFFUSE) {
        Model_SetAllMaterialsDiffuse(model, state->diffuse);
    }
    if (mask & FIELD_RENDER_AMBIENT) {
        Model_SetAllMaterialsAmbient(model, state->ambient);
    }
    if (mask & FIELD_RENDER_SPECULAR) {
        Model_SetAllMaterialsSpecular(model, state->specular);
    }
    if (mask & FIELD_RENDER_EMISSION) {
        Model_SetAllMaterialsEmission(model, state->emission);
    }
    if (mask & FIELD_RENDER_LIGHT_MASK) {
        Model_SetAllMaterialsLightMask(model, state->lightMask);
    }
    if (mask & FIELD_RENDER_POLYGON_MODE) {
        Model_SetAllMaterialsPolygonMode(model, state->polygonMode);
    }
    if (mask & FIELD_RENDER_CULL_MODE) {
        Model_SetAllMaterialsCullMode(model, state->cullMode);
    }
    if (mask & FIELD_RENDER_POLYGON_ID) {
        Model_SetAllMaterialsPolygonId(model, state->polygonId);
    }
    if (mask & FIELD_RENDER_ALPHA) {
        Model_SetAllMaterialsAlpha(model, state->alpha);
    }
    for (u32 i = 0; i < 5; ++i) {
        if (mask & (FIELD_RENDER_MISC_FIRST << i)) {
            // The mask picks which flags are touched and misc gives their value: with misc 0x8000
            // and mask 0x60000, fog is switched on and depth equal off.
            Model_SwitchAllMaterialsFlag(model, kMiscFlags[i], (state->misc & kMiscFlags[i]) != 0);
        }
    }
}

// An index past 3 is reported, and nothing is stored or sent.
void FieldRenderState_SetLightVector(FieldRenderState *state, u32 n, s16 x, s16 y, s16 z)
{
    if (n >= 4) {
        Debug_AssertFailed();
        return;
    }
    state->lightVectors[n][0] = x;
    state->lightVectors[n][1] = y;
    state->lightVectors[n][2] = z;
    Global3D_SetLightVector(n, x, y, z);
}

void FieldRenderState_SetLightColor(FieldRenderState *state, u32 n, u16 colour)
{
    if (n >= 4) {
        Debug_AssertFailed();
        return;
    }
    state->lightColors[n] = colour;
    Global3D_SetLightColor(n, colour);
}

// Sending also passes the stored ambient colour, so to change both, set one with send 0 and then
// the other with send 1.
void FieldRenderState_SetDiffuse(FieldRenderState *state, u16 colour, u32 vertexColor, u32 send)
{
    state->diffuse = colour;
    state->diffuseIsVertexColor = vertexColor;
    if (send == 1) {
        FieldRenderState_Apply(state, FIELD_RENDER_DIFFUSE);
    }
}

void FieldRenderState_SetAmbient(FieldRenderState *state, u16 colour, u32 send)
{
    state->ambient = colour;
    if (send == 1) {
        FieldRenderState_Apply(state, FIELD_RENDER_AMBIENT);
    }
}

// The shininess choice is stored with the colour and goes out in the same call, together with the
// stored emission.
void FieldRenderState_SetSpecular(FieldRenderState *state, u16 colour, u32 shininess, u32 send)
{
    state->specular = colour;
    state->shininessTable = shininess;
    if (send == 1) {
        FieldRenderState_Apply(state, FIELD_RENDER_SPECULAR);
    }
}

void FieldRenderState_SetEmission(FieldRenderState *state, u16 colour, u32 send)
{
    state->emission = colour;
    if (send == 1) {
        FieldRenderState_Apply(state, FIELD_RENDER_EMISSION);
    }
}

void FieldRenderState_SetPolygonMode(FieldRenderState *state, u32 mode, u32 send)
{
    state->polygonMode = mode;
    if (send == 1) {
        SendPolygonAttributes(state);
    }
}

void FieldRenderState_SetCullMode(FieldRenderState *state, u32 mode, u32 send)
{
    state->cullMode = mode;
    if (send == 1) {
        SendPolygonAttributes(state);
    }
}

void FieldRenderState_SetAlpha(FieldRenderState *state, u32 alpha, u32 send)
{
    state->alpha = alpha;
    if (send == 1) {
        SendPolygonAttributes(state);
    }
}

// A flag that already has the wanted state returns early, so nothing is sent even when send is 1.
void FieldRenderState_SetMiscFlag(FieldRenderState *state, u32 bits, u32 on, u32 send)
{
    const u32 wanted = on ? bits : 0;
    if ((state->misc & bits) == wanted) {
        return;
    }
    // For a single flag, the test above has shown that it differs from the wanted state, so
    // flipping it is enough: misc 0x8000 with bits 0x8000 and on 0 becomes 0.
    state->misc ^= bits;
    if (send == 1) {
        SendPolygonAttributes(state);
    }
}

void Model_ClearLightingMaterialFlags(Model *model)
{
    // The bits make 0x6C0; bit 0x100, which lies between them, is not included.
    Model_SetMaterialFlags(model, 0, 0x40 | 0x80 | 0x200 | 0x400);
}

// The result points into the constant table: it is never null and must not be freed. Id 17 is the
// first one out of range.
const FieldCameraPreset *FieldCamera_GetPreset(u32 id)
{
    if (id >= FIELD_CAMERA_PRESET_COUNT) {
        Debug_AssertFailed();
        return &kPresets[0];
    }
    return &kPresets[id];
}
