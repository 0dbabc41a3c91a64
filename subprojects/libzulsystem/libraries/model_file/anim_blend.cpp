/*
 * Combines the animation objects linked through next into one result for a material or a node.
 * Each blend asks AnimObject_Applies first, then runs the object's evaluate function on the track
 * that TrackOf takes from its map. Materials are written over one another in list order,
 * visibility bits are ORed, and joints are averaged by ratio. A return of 0 means that nothing
 * applied.
 */
#include "model_file/anim_file.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_vec.h"

namespace {

u32 TrackOf(const AnimObject *object, u32 x)
{
    // The low byte of a map entry is the track and the bits above it are flags, so 0x103 gives
    // track 3. There is no range check; callers test AnimObject_Applies first.
    return object->map[x] & ANIM_MAP_TRACK_MASK;
}

s32 Weighted(s32 w, s32 value)
{
    // The product needs 64 bits before the shift back to 20.12: weight 2048 (0.5) times 8192 (2.0)
    // gives 4096 (1.0).
    return static_cast<s32>((static_cast<s64>(w) * value) >> 12);
}

void AddScale(FixedVec3 *sum, const FixedVec3 &value, bool one, s32 w)
{
    sum->x += Weighted(w, one ? FX_ONE : value.x);
    sum->y += Weighted(w, one ? FX_ONE : value.y);
    sum->z += Weighted(w, one ? FX_ONE : value.z);
}

FixedVec3 Row(const FixedMtx33 &m, int r)
{
    return { m.m[r][0], m.m[r][1], m.m[r][2] };
}

void SetRow(FixedMtx33 *m, int r, const FixedVec3 &v)
{
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
}

bool IsZero(const FixedVec3 &v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

} // namespace

int AnimBlend_Material(MaterialAnimResult *result, AnimObject *list, u32 material)
{
    int applied = 0;
    // Every object writes into the same result, so the later one wins where two set the same
    // field. Ratios play no part, and fields no object writes keep the caller's values.
    for (AnimObject *object = list; object != nullptr; object = object->next) {
        if (AnimObject_Applies(object, material)) {
            object->evaluate(result, object, TrackOf(object, material));
            applied = 1;
        }
    }
    return applied;
}

int AnimBlend_Visibility(u32 *result, AnimObject *list, u32 node)
{
    int applied = 0;
    *result = 0;
    for (AnimObject *object = list; object != nullptr; object = object->next) {
        if (AnimObject_Applies(object, node)) {
            // The evaluator stores its bit rather than ORing it, so writing straight to the result
            // would lose earlier objects' bits.
            u32 scratch = 0;
            object->evaluate(&scratch, object, TrackOf(object, node));
            *result |= scratch;
            applied = 1;
        }
    }
    return applied;
}

int AnimBlend_Joint(JointAnimResult *result, AnimObject *list, u32 node)
{
    if (list == nullptr) {
        return 0;
    }
    // A lone object is evaluated straight into the result, whatever its ratio.
    if (list->next == nullptr) {
        if (!AnimObject_Applies(list, node)) {
            return 0;
        }
        list->evaluate(result, list, TrackOf(list, node));
        return 1;
    }
    s32 sum = 0;
    u32 count = 0;
    AnimObject *only = nullptr;
    for (AnimObject *object = list; object != nullptr; object = object->next) {
        if (AnimObject_Applies(object, node)) {
            sum += object->ratio > 0 ? (object->ratio < FX_ONE ? object->ratio : FX_ONE) : 0;
            count++;
            only = object;
        }
    }
    // Nothing applies, or no applying object has a positive ratio. Leaving here also keeps the
    // division by sum below from dividing by zero.
    if (sum == 0) {
        return 0;
    }
    if (count == 1) {
        only->evaluate(result, only, TrackOf(only, node));
        return 1;
    }

    *result = JointAnimResult {};
    // Flags are ANDed in the loop, so one survives only if every blended object sets it.
    result->flags = ~0u;
    // Rows for a blend that cancels out; the first object's when it applies.
    FixedVec3 keptRow0 { FX_ONE, 0, 0 };
    FixedVec3 keptRow2 { 0, 0, FX_ONE };
    for (AnimObject *object = list; object != nullptr; object = object->next) {
        if (!AnimObject_Applies(object, node) || object->ratio <= 0) {
            continue;
        }
        JointAnimResult scratch {};
        object->evaluate(&scratch, object, TrackOf(object, node));
        // Ratios are scaled by their sum: two objects at 4096 give a sum of 8192 and a weight of
        // 2048 each.
        s32 w = sum == FX_ONE ? object->ratio : FX_Div(object->ratio, sum);
        AddScale(&result->scale, scratch.scale, (scratch.flags & JOINT_RESULT_SCALE_ONE) != 0, w);
        AddScale(&result->extraScale, scratch.extraScale, (scratch.flags & JOINT_RESULT_EXTRA_SCALE_ONE) != 0, w);
        AddScale(&result->extraScale2, scratch.extraScale2, (scratch.flags & JOINT_RESULT_EXTRA_SCALE2_ONE) != 0, w);
        if ((scratch.flags & JOINT_RESULT_TRANSLATION_ZERO) == 0) {
            result->translation.x += Weighted(w, scratch.translation.x);
            result->translation.y += Weighted(w, scratch.translation.y);
            result->translation.z += Weighted(w, scratch.translation.z);
        }
        // Only rows 0 and 1 are accumulated, since row 2 is rebuilt from them after the loop.
        if ((scratch.flags & JOINT_RESULT_ROTATION_IDENTITY) != 0) {
            result->rotation.m[0][0] += w;
            result->rotation.m[1][1] += w;
        } else {
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 3; ++c) {
                    result->rotation.m[r][c] += Weighted(w, scratch.rotation.m[r][c]);
                }
            }
        }
        result->flags &= scratch.flags;
        if (object == list) {
            FixedMtx33 rotation = scratch.rotation;
            if ((scratch.flags & JOINT_RESULT_ROTATION_IDENTITY) != 0) {
                FX_Mtx33Identity(&rotation);
            }
            keptRow0 = Row(rotation, 0);
            keptRow2 = Row(rotation, 2);
        }
    }
    FixedVec3 row0 = Row(result->rotation, 0);
    FixedVec3 row1 = Row(result->rotation, 1);
    FixedVec3 row2;
    // A weighted sum of rotations is generally no rotation, so the axes are rebuilt. Identity and
    // a half turn about z at 2048 each cancel rows 0 and 1 to zero; the cross product is then zero
    // too, and both kept rows step in.
    FX_VecCross(&row0, &row1, &row2);
    if (IsZero(row0)) {
        row0 = keptRow0;
    }
    FX_VecNormalize(&row0, &row0);
    if (IsZero(row2)) {
        row2 = keptRow2;
    }
    FX_VecNormalize(&row2, &row2);
    // Row 1 is derived again so that it is perpendicular to the final rows 0 and 2.
    FX_VecCross(&row2, &row0, &row1);
    SetRow(&result->rotation, 0, row0);
    SetRow(&result->rotation, 1, row1);
    SetRow(&result->rotation, 2, row2);
    return 1;
}
