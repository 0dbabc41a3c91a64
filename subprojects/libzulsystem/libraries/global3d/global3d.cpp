/*
 * Keeps the scene-wide 3D state in one static record and sends it as geometry commands. Setters
 * write into that record and, where a cached matrix depends on the value, clear its valid flag;
 * the getters for inverses and products recompute what is stale. The setters send nothing: the
 * state goes out when one of the three flush functions runs. These differ in whether the camera
 * and base transforms are kept out of the projection matrix or multiplied into it, and two flag
 * bits record the form sent last. Global3D_InitState must run before the first flush, since it
 * writes the opcode words.
 */
#include "global3d/global3d.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "g3/g3_engine.h"
#include "geom_buffer/geom_buffer.h"
#include "reg/reg_geometry.h"

#include <cstdlib>
#include <utility>

namespace {

Global3DState sState;

// Views the record as consecutive words, which lets a flush send ranges of it unchanged.
// Reordering or resizing a field among words 0-62 breaks the word indices used by the flushes.
u32 *Words()
{
    return reinterpret_cast<u32 *>(&sState);
}

void Invalidate(u32 bits)
{
    sState.flags &= ~bits;
}

// Rotation in rows 0-2 and translation in row 3. The scale is left out; callers apply it through
// ScaleRows.
FixedMtx43 BaseMatrix()
{
    FixedMtx43 base;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            base.m[r][c] = sState.baseRotation.m[r][c];
        }
    }
    base.m[3][0] = sState.baseTranslation.x;
    base.m[3][1] = sState.baseTranslation.y;
    base.m[3][2] = sState.baseTranslation.z;
    return base;
}

void ScaleRows(FixedMtx43 *m)
{
    FX_Mtx43Scale(m, m, sState.baseScale.x, sState.baseScale.y, sState.baseScale.z);
}

// Gauss-Jordan on a copy, the result built in place from the identity.
void InvertProjection(FixedMtx44 *out)
{
    FixedMtx44 a = sState.projection;
    FX_Mtx44Identity(out);
    for (int c = 0; c < 4; ++c) {
        int pivotRow = c;
        // Taking the largest entry of the column as pivot avoids a zero divisor where possible and
        // limits rounding error.
        for (int r = c + 1; r < 4; ++r) {
            if (std::llabs(a.m[r][c]) > std::llabs(a.m[pivotRow][c])) {
                pivotRow = r;
            }
        }
        if (a.m[pivotRow][c] == 0) {
            return;  // singular
        }
        // Every row operation is applied to both matrices; that is what turns the identity into
        // the inverse.
        std::swap(a.m[pivotRow], a.m[c]);
        std::swap(out->m[pivotRow], out->m[c]);
        s64 reciprocal = FX_Inv64(a.m[c][c]);
        for (int k = 0; k < 4; ++k) {
            a.m[c][k] = FX_Mul32x64(a.m[c][k], reciprocal);
            out->m[c][k] = FX_Mul32x64(out->m[c][k], reciprocal);
        }
        for (int r = 0; r < 4; ++r) {
            if (r == c) {
                continue;
            }
            // Read before the inner loop, which overwrites a.m[r][c] when k reaches c. A product
            // of two values with 12 fraction bits has 24, hence the shift: 0x2000 * 0x1800 >> 12
            // is 0x3000, that is 2.0 * 1.5 = 3.0.
            s64 factor = a.m[r][c];
            for (int k = 0; k < 4; ++k) {
                a.m[r][k] -= static_cast<s32>((factor * a.m[c][k]) >> 12);
                out->m[r][k] -= static_cast<s32>((factor * out->m[c][k]) >> 12);
            }
        }
    }
}

void Append(u32 opcode, const u32 *words, u32 count)
{
    GeomBuffer_AppendCommand(opcode, words, count);
}

} // namespace

const Global3DState *Global3D_Get()
{
    return &sState;
}

const u32 *Global3D_GetWords()
{
    return Words();
}

void Global3D_InitState()
{
    // Also zeroes the base translation and the cached matrices, which the cleared flags mark as
    // stale.
    sState = Global3DState {};
    // Opcodes are packed lowest byte first: 0x10 mode, 0x16 load 4x4, 0x10 mode, 0x17 load 4x3.
    // Their parameters take 1 + 16 + 1 + 12 = 30 words, so the next opcode word falls on word 31.
    sState.opcodesMatrices = 0x17101610;
    sState.projectionMode = 0;
    FX_Mtx44Identity(&sState.projection);
    sState.cameraMode = 2;
    FX_Mtx43Identity(&sState.camera);
    sState.opcodesLightVectors = 0x32323232;
    // In both tables the top two bits hold the light number, 0 to 3, as the light setters pack it.
    const u32 vectors[4] = { 0x2D8B62D8, 0x40000200, 0x800001FF, 0xC0080000 };
    const u32 colours[4] = { 0x7FFF, 0x4000001F, 0x800003E0, 0xC0007C00 };
    for (int i = 0; i < 4; ++i) {
        sState.lightVectors[i] = vectors[i];
        sState.lightColors[i] = colours[i];
    }
    sState.opcodesMaterial = 0x60293130;
    sState.diffuseAmbient = 0x4210C210;
    sState.specularEmission = 0x4210C210;
    // In the layout of Global3D_SetPolygonAttr: light mask 0xF, polygon mode 0, cull mode 2,
    // polygon id 0, alpha 31.
    sState.polygonAttr = 0x001F008F;
    // Corners (0, 0) and (255, 191).
    sState.viewport = 0xBFFF0000;
    sState.opcodesLightColors = 0x33333333;
    sState.opcodesBase = 0x002A1B19;
    FX_Mtx33Identity(&sState.baseRotation);
    sState.baseScale = { FX_ONE, FX_ONE, FX_ONE };
    sState.texImageParam = 0;
    sState.flags = 0;
    // These match the identity camera: at the origin, looking along negative z. They lie beyond
    // word 62 and are not sent.
    sState.cameraPosition = { 0, 0, 0 };
    sState.cameraUp = { 0, FX_ONE, 0 };
    sState.cameraTarget = { 0, 0, -FX_ONE };
}

void Global3D_Init()
{
    GX_Init3dEngine();
    Global3D_InitState();
    GeometryRegisters.gxstat = (GeometryRegisters.gxstat & 0x3FFFFFFF) | (2u << 30);
}

void Global3D_SetBaseTranslation(const FixedVec3 *translation)
{
    if (translation != nullptr) {
        sState.baseTranslation = *translation;
        // The camera and projection inverses do not involve the base transform, so they stay
        // valid.
        Invalidate(GLOBAL3D_INV_BASE_VALID | GLOBAL3D_UNUSED_VALID | GLOBAL3D_BASE_CAMERA_VALID);
    }
}

void Global3D_SetBaseScale(const FixedVec3 *scale)
{
    if (scale != nullptr) {
        sState.baseScale = *scale;
        Invalidate(GLOBAL3D_INV_BASE_VALID | GLOBAL3D_UNUSED_VALID | GLOBAL3D_BASE_CAMERA_VALID);
    }
}

void Global3D_SetBaseRotation(const FixedMtx33 *rotation)
{
    if (rotation != nullptr) {
        sState.baseRotation = *rotation;
        Invalidate(GLOBAL3D_INV_BASE_VALID | GLOBAL3D_UNUSED_VALID | GLOBAL3D_BASE_CAMERA_VALID);
    }
}

void Global3D_LookAt(const FixedVec3 *position, const FixedVec3 *up, const FixedVec3 *target)
{
    // The view needs all three vectors, so one null leaves the previous camera whole.
    if (position == nullptr || up == nullptr || target == nullptr) {
        return;
    }
    sState.cameraPosition = *position;
    sState.cameraUp = *up;
    sState.cameraTarget = *target;
    FX_Mtx43LookAt(position, up, target, &sState.camera);
    Invalidate(GLOBAL3D_INV_CAMERA_VALID | GLOBAL3D_UNUSED_VALID | GLOBAL3D_INV_VIEW_PROJECTION_VALID
        | GLOBAL3D_BASE_CAMERA_VALID);
}

void Global3D_SetPerspective(s32 sinHalfFov, s32 cosHalfFov, s32 aspect, s32 near, s32 far)
{
    FX_Mtx44Perspective(sinHalfFov, cosHalfFov, aspect, near, far, FX_ONE, &sState.projection);
    Invalidate(GLOBAL3D_INV_PROJECTION_VALID | GLOBAL3D_INV_VIEW_PROJECTION_VALID);
}

void Global3D_SetOrtho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far)
{
    FX_Mtx44Ortho(top, bottom, left, right, near, far, FX_ONE, &sState.projection);
    Invalidate(GLOBAL3D_INV_PROJECTION_VALID | GLOBAL3D_INV_VIEW_PROJECTION_VALID);
}

void Global3D_SetProjectionMatrix(const FixedMtx44 *projection)
{
    if (projection != nullptr) {
        sState.projection = *projection;
        Invalidate(GLOBAL3D_INV_PROJECTION_VALID | GLOBAL3D_INV_VIEW_PROJECTION_VALID);
    }
}

void Global3D_SetLightVector(u32 light, s32 x, s32 y, s32 z)
{
    if (light > 3) {
        return;
    }
    // Each component goes from 12 to 9 fraction bits and into a 10-bit field; the masks stop a
    // negative value's sign bits from spilling into the next one. For light 1 with y = -4096 and x
    // = z = 0, y becomes -512, its field 0x80000, and the word 0x40080000.
    u32 ux = static_cast<u32>(x >> 3);
    u32 uy = static_cast<u32>(y >> 3);
    u32 uz = static_cast<u32>(z >> 3);
    sState.lightVectors[light] = (ux & 0x3FF) | ((uy << 10) & 0xFFFFF) | ((uz << 20) & 0x3FFFFFFF) | light << 30;
}

void Global3D_SetLightColor(u32 light, u16 colour)
{
    if (light <= 3) {
        sState.lightColors[light] = colour | light << 30;
    }
}

void Global3D_SetMaterialColorDiffAmb(u16 diffuse, u16 ambient, u32 vertexColor)
{
    // Bit 15 of the low half carries the switch: diffuse 0x001F, ambient 0x03E0 and a nonzero
    // vertexColor give 0x03E0801F.
    u32 low = vertexColor != 0 ? (diffuse | 0x8000u) : diffuse;
    sState.diffuseAmbient = static_cast<u32>(ambient) << 16 | (low & 0xFFFF);
}

void Global3D_SetMaterialColorSpecEmi(u16 specular, u16 emission, u32 shininessTable)
{
    u32 low = shininessTable != 0 ? (specular | 0x8000u) : specular;
    sState.specularEmission = static_cast<u32>(emission) << 16 | (low & 0xFFFF);
}

void Global3D_SetPolygonAttr(u32 lightMask, u32 polygonMode, u32 cullMode, u32 polygonId, u32 alpha, u32 other)
{
    // Nothing is masked, so each argument must fit its field. Mask 1, mode 0, cull 2, id 3, alpha
    // 31 and other 0 give 0x031F0081.
    sState.polygonAttr = lightMask | polygonMode << 4 | cullMode << 6 | other | polygonId << 24 | alpha << 16;
}

// Points into the live record. Writing through it clears no valid flag, so cached matrices already
// computed from the camera keep their values.
FixedMtx43 *Global3D_GetCameraMatrix()
{
    return &sState.camera;
}

FixedMtx33 *Global3D_GetBaseRotation()
{
    return &sState.baseRotation;
}

FixedVec3 *Global3D_GetBaseTranslation()
{
    return &sState.baseTranslation;
}

FixedMtx44 *Global3D_GetProjectionMatrix()
{
    return &sState.projection;
}

void Global3D_GetViewport(s32 *x1, s32 *y1, s32 *x2, s32 *y2)
{
    u32 v = sState.viewport;
    s32 *outs[4] = { x1, y1, x2, y2 };
    for (int i = 0; i < 4; ++i) {
        if (outs[i] != nullptr) {
            *outs[i] = static_cast<s32>((v >> (8 * i)) & 0xFF);
        }
    }
}

const FixedMtx43 *Global3D_GetInvCameraMatrix()
{
    if ((sState.flags & GLOBAL3D_INV_CAMERA_VALID) == 0) {
        FX_Mtx43Inverse(&sState.camera, &sState.invCamera);
        sState.flags |= GLOBAL3D_INV_CAMERA_VALID;
    }
    return &sState.invCamera;
}

// Fills the product and its inverse together, since one flag covers both.
static void ComputeBaseCamera()
{
    if ((sState.flags & GLOBAL3D_BASE_CAMERA_VALID) != 0) {
        return;
    }
    FixedMtx43 base = BaseMatrix();
    // The base comes first in the product, so a point passes through the base transform and then
    // the camera.
    FX_Mtx43Concat(&base, &sState.camera, &sState.baseCamera);
    ScaleRows(&sState.baseCamera);
    FX_Mtx43Inverse(&sState.baseCamera, &sState.invBaseCamera);
    sState.flags |= GLOBAL3D_BASE_CAMERA_VALID;
}

const FixedMtx43 *Global3D_GetBaseCameraMatrix()
{
    ComputeBaseCamera();
    return &sState.baseCamera;
}

const FixedMtx43 *Global3D_GetInvBaseCameraMatrix()
{
    ComputeBaseCamera();
    return &sState.invBaseCamera;
}

const FixedMtx43 *Global3D_GetInvBaseMatrix()
{
    if ((sState.flags & GLOBAL3D_INV_BASE_VALID) == 0) {
        FixedMtx43 base = BaseMatrix();
        ScaleRows(&base);
        FX_Mtx43Inverse(&base, &sState.invBase);
        sState.flags |= GLOBAL3D_INV_BASE_VALID;
    }
    return &sState.invBase;
}

const FixedMtx44 *Global3D_GetInvProjectionMatrix()
{
    if ((sState.flags & GLOBAL3D_INV_PROJECTION_VALID) == 0) {
        InvertProjection(&sState.invProjection);
        sState.flags |= GLOBAL3D_INV_PROJECTION_VALID;
    }
    return &sState.invProjection;
}

const FixedMtx44 *Global3D_GetInvViewProjection()
{
    if ((sState.flags & GLOBAL3D_INV_VIEW_PROJECTION_VALID) == 0) {
        FixedMtx44 invCamera;
        FX_Mtx43ToMtx44(Global3D_GetInvCameraMatrix(), &invCamera);
        // A 4x3 matrix has no fourth column; 0, 0, 0, 1 completes it as an affine transform.
        invCamera.m[0][3] = 0;
        invCamera.m[1][3] = 0;
        invCamera.m[2][3] = 0;
        invCamera.m[3][3] = FX_ONE;
        // Inverting a product reverses its order: camera then projection is undone by the inverse
        // projection, then the inverse camera.
        FX_Mtx44Concat(Global3D_GetInvProjectionMatrix(), &invCamera, &sState.invViewProjection);
        sState.flags |= GLOBAL3D_INV_VIEW_PROJECTION_VALID;
    }
    return &sState.invViewProjection;
}

void Global3D_Flush()
{
    // The 62 words passed as parameters include further opcode words at 31, 36, 41 and 46. Each
    // sits exactly where the parameters of the group before it end.
    Append(Words()[0], Words() + 1, GLOBAL3D_FLUSH_WORDS - 1);
    Invalidate(GLOBAL3D_ALL_IN_PROJECTION | GLOBAL3D_CAMERA_IN_PROJECTION);
}

void Global3D_FlushWithCameraInProjection()
{
    // Words 1-17 are the mode and the 4x4 projection; the stored camera load after them is
    // skipped.
    Append(0x1610, Words() + 1, 17);
    // The projection mode is still selected, so the camera is multiplied into the projection
    // matrix.
    GeomBuffer_MultMatrix43(&sState.camera);
    GeomBuffer_SetMatrixMode(2);
    // The identity's opcode word leads words 31-62, which are packed
    // commands of their own.
    Append(0x15, Words() + 31, 32);
    sState.flags = (sState.flags | GLOBAL3D_CAMERA_IN_PROJECTION) & ~GLOBAL3D_ALL_IN_PROJECTION;
}

void Global3D_FlushWithAllInProjection()
{
    Append(0x1610, Words() + 1, 17);
    GeomBuffer_MultMatrix43(&sState.camera);
    // Words 47-61 are the base rotation and translation (12 words) and the scale (3), multiplied
    // into the projection as well.
    Append(0x1B19, Words() + 47, 15);
    GeomBuffer_SetMatrixMode(2);
    // Turns the light vectors sent next back by the base rotation.
    FixedMtx33 inverse;
    FX_Mtx33Identity(&inverse);  // kept when the rotation is singular
    FX_Mtx33Inverse(&sState.baseRotation, &inverse);
    FixedMtx43 load {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            load.m[r][c] = inverse.m[r][c];
        }
    }
    GeomBuffer_LoadMatrix43(&load);
    // Words 32-45 hold the light vectors, material and light colours. The range stops before word
    // 46, whose commands would apply the base transform a second time.
    Append(Words()[31], Words() + 32, 14);
    // Removes the inverse rotation once the lights are sent, so that models start from the
    // identity.
    GeomBuffer_Identity();
    Append(0x2A, Words() + 62, 1);
    sState.flags = (sState.flags | GLOBAL3D_ALL_IN_PROJECTION) & ~GLOBAL3D_CAMERA_IN_PROJECTION;
}
