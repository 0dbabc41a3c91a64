/*
 * Casts a ray from the camera through a screen pixel and intersects it with the level plane
 * through the target. Init stores the angles, the offset from the target and the pitch, while each
 * query reads only the target again. The camera may therefore move along with its target, but a
 * change of offset, pitch or field of view needs a new Init.
 */
#include "game/field/render/ground_picker.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "game/field/process/field_map.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"

namespace {

constexpr s32 kCentreX = 128;
constexpr s32 kCentreY = 96;

void RotateX(u16 angle, FixedVec3 *v)
{
    FixedMtx43 m;
    FX_Mtx43Identity(&m);
    FX_Mtx43RotX(&m, FX_SinAngle(angle), FX_CosAngle(angle));
    FX_Mtx43MulVec(v, &m, v);
}

void RotateY(u16 angle, FixedVec3 *v)
{
    FixedMtx43 m;
    FX_Mtx43Identity(&m);
    FX_Mtx43RotY(&m, FX_SinAngle(angle), FX_CosAngle(angle));
    FX_Mtx43MulVec(v, &m, v);
}

} // namespace

GroundPicker *GroundPicker_New(const Camera *camera)
{
    auto *picker = static_cast<GroundPicker *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(GroundPicker)));
    if (picker != nullptr) {
        GroundPicker_Init(picker, camera);
    }
    return picker;
}

void GroundPicker_Init(GroundPicker *picker, const Camera *camera)
{
    *picker = {};
    picker->camera = camera;
    picker->up = { 0, FX_ONE, 0 };
    FX_Mtx43Identity(&picker->pitch);
    // Without a camera the angles stay 0 and the pitch is the identity, so each query finds a
    // level ray and answers 0, 0.
    if (camera == nullptr) {
        return;
    }
    picker->verticalAngle = Camera_GetFovY(camera);
    const s32 tangent = FX_Div(FX_SinAngle(picker->verticalAngle), FX_CosAngle(picker->verticalAngle));
    // The 4:3 screen ratio applies to tangents, not to angles: a vertical tangent of 0.3 gives a
    // horizontal one of 0.4, which is then turned back into an angle.
    picker->horizontalAngle = static_cast<u16>(FX_AtanIdx(FX_Mul(tangent, 4 * FX_ONE) / 3));
    const FixedVec3 position = Camera_GetPosition(camera);
    const FixedVec3 target = Camera_GetTarget(camera);
    FX_VecSub(&position, &target, &picker->offset);
    picker->height = FX_VecDot(&picker->up, &picker->offset);
    const u16 pitch = Camera_GetAngle(camera).x;
    FX_Mtx43RotX(&picker->pitch, FX_SinAngle(pitch), FX_CosAngle(pitch));
}

void GroundPicker_Free(GroundPicker **picker)
{
    if (picker != nullptr && *picker != nullptr) {
        Heap_Free(*picker);
        *picker = nullptr;
    }
}

void GroundPicker_ScreenToGround(const GroundPicker *picker, u32 screenX, u32 screenY, s32 *groundX, s32 *groundZ)
{
    const FixedVec3 target = picker->camera != nullptr ? Camera_GetTarget(picker->camera) : FixedVec3 {};
    // Signed copies are needed because the distance from the centre can be negative.
    const s32 x = static_cast<s32>(screenX);
    const s32 y = static_cast<s32>(screenY);
    const s32 vertical = picker->verticalAngle;
    const s32 horizontal = picker->horizontalAngle;
    // The angle grows evenly from the centre: row 0 gives the full vertical angle, row 48 half of
    // it and row 96 none. Negative angles wrap in the u16, as a full turn is 65536.
    const u16 v = static_cast<u16>(y >= kCentreY ? -((y - kCentreY) * vertical / kCentreY)
                                                 : (kCentreY - y) * vertical / kCentreY);
    const u16 h = static_cast<u16>(x >= kCentreX ? -(((x - kCentreX) * horizontal) >> 7)
                                                 : ((kCentreX - x) * horizontal) >> 7);
    // The ray starts along -z in camera space. The pixel's angles are applied first and the
    // camera's pitch last, which brings it into the world.
    FixedVec3 d { 0, 0, -FX_ONE };
    RotateX(v, &d);
    RotateY(h, &d);
    FX_Mtx43MulVec(&d, &picker->pitch, &d);
    const s32 along = FX_VecDot(&picker->up, &d);
    if (along == 0) {
        *groundX = target.x;
        *groundZ = target.z;
        return;
    }
    // Solves height + t * along = 0: a height of 100 with along at -0.5 gives t = 200.
    const s32 t = -FX_Div(picker->height, along);
    FixedVec3 point;
    FX_VecMulAdd(t, &d, &picker->offset, &point);
    *groundX = target.x + point.x;
    *groundZ = target.z + point.z;
}
