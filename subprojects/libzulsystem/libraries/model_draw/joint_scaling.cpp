/*
 * Works out how a node's scale combines with its parent's and turns the finished joint result into
 * matrix commands. Each scaling rule has a scale function, which fills the result and its flags,
 * and a matrix function, which must come from the same rule because it reads those flags. Rules 1
 * and 2 hand scales from parent to child through one shared cache, so the cache is reset before a
 * draw and a parent has to be processed before its children. Values are fixed point with 12
 * fraction bits.
 */
#include "model_draw/model_draw.h"

#include "geom_buffer/geom_buffer.h"

namespace {

JointScaleCache sCache = { {}, 1 };

bool Has(u32 flags, u32 bit)
{
    return (flags & bit) != 0;
}

// node must be below 64, the width of the set; the callers check InCache first.
bool Marked(u32 node)
{
    return ((sCache.one >> node) & 1) != 0;
}

void Mark(u32 node, bool one)
{
    sCache.one = one ? sCache.one | (u64 { 1 } << node) : sCache.one & ~(u64 { 1 } << node);
}

void SetScale(FixedVec3 *v, const s32 *values)
{
    *v = { values[0], values[1], values[2] };
}

// Nodes beyond the cache have no record: their scale is taken as it is.
bool InCache(const u8 *command)
{
    return command[1] < MODEL_DRAW_MAX_NODES && command[2] < MODEL_DRAW_MAX_NODES;
}

void Translate(const FixedVec3 &t)
{
    GeomBuffer_Translate(t.x, t.y, t.z);
}

void Scale(const FixedVec3 &s)
{
    GeomBuffer_Scale(s.x, s.y, s.z);
}

// The translation goes into row 3 of a 4x3 matrix, which equals a translate followed by the
// rotation, in one command.
void MultRotation(const JointAnimResult *r, bool withTranslation)
{
    if (!withTranslation) {
        GeomBuffer_MultMatrix33(&r->rotation);
        return;
    }
    FixedMtx43 m;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            m.m[row][c] = r->rotation.m[row][c];
        }
    }
    m.m[3][0] = r->translation.x;
    m.m[3][1] = r->translation.y;
    m.m[3][2] = r->translation.z;
    GeomBuffer_MultMatrix43(&m);
}

void Rule0Scale(JointAnimResult *r, const s32 *values, const u8 *, u32 flags)
{
    if (Has(flags, JOINT_SCALE_ONE)) {
        r->flags |= JOINT_RESULT_SCALE_ONE;
    } else {
        SetScale(&r->scale, values);
    }
    r->flags |= JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
}

// A command sent later acts on a vertex earlier, so a vertex is scaled first, then rotated, then
// moved. Identity parts are left out.
void Rule0Matrix(const JointAnimResult *r)
{
    bool identity = Has(r->flags, JOINT_RESULT_ROTATION_IDENTITY);
    if (Has(r->flags, JOINT_RESULT_TRANSLATION_ZERO)) {
        if (!identity) {
            MultRotation(r, false);
        }
    } else if (identity) {
        Translate(r->translation);
    } else {
        MultRotation(r, true);
    }
    if (!Has(r->flags, JOINT_RESULT_SCALE_ONE)) {
        Scale(r->scale);
    }
}

void Rule1Scale(JointAnimResult *r, const s32 *values, const u8 *command, u32 flags)
{
    u32 node = command[1];
    u32 parent = command[2];
    bool cached = InCache(command);
    bool inherited = (command[3] & NODE_DESC_SCALE_INHERITED) != 0;
    if (Has(flags, JOINT_SCALE_ONE)) {
        r->flags |= JOINT_RESULT_SCALE_ONE;
        if (inherited && cached) {
            Mark(node, true);
        }
    } else {
        SetScale(&r->scale, values);
        // Just the inverse half, entries 3 to 5, is stored, since this rule reads nothing else
        // from a parent's record.
        if (inherited && cached) {
            Mark(node, false);
            for (int i = 0; i < 3; ++i) {
                sCache.records[node][3 + i] = values[3 + i];
            }
        }
    }
    if ((command[3] & NODE_DESC_PARENT_INVERSE_SCALE) != 0) {
        r->flags |= JOINT_RESULT_PARENT_INVERSE_SCALE;
        // Testing cached first keeps the shift in Marked in range. A parent scaled by 2.0 (8192)
        // left 2048 in its record, and that 0.5 becomes extraScale.
        if (!cached || Marked(parent)) {
            r->flags |= JOINT_RESULT_EXTRA_SCALE_ONE;
        } else {
            SetScale(&r->extraScale, &sCache.records[parent][3]);
        }
    }
    r->flags |= JOINT_RESULT_EXTRA_SCALE2_ONE;
}

void Rule1Matrix(const JointAnimResult *r)
{
    bool translation = !Has(r->flags, JOINT_RESULT_TRANSLATION_ZERO);
    // Without the parent-inverse bit extraScale was not set, so both flags are tested. The
    // translation goes out before the inverse scale: the parent's scale still moves the node but
    // no longer stretches it. Clearing translation keeps it from being applied again with the
    // rotation.
    if (Has(r->flags, JOINT_RESULT_PARENT_INVERSE_SCALE) && !Has(r->flags, JOINT_RESULT_EXTRA_SCALE_ONE)) {
        if (translation) {
            Translate(r->translation);
            translation = false;
        }
        Scale(r->extraScale);
    }
    if (Has(r->flags, JOINT_RESULT_ROTATION_IDENTITY)) {
        if (translation) {
            Translate(r->translation);
        }
    } else {
        MultRotation(r, translation);
    }
    if (!Has(r->flags, JOINT_RESULT_SCALE_ONE)) {
        Scale(r->scale);
    }
}

void Rule2Scale(JointAnimResult *r, const s32 *values, const u8 *command, u32 flags)
{
    if (!InCache(command)) {
        Rule0Scale(r, values, command, flags);
        return;
    }
    u32 node = command[1];
    s32 *s = sCache.records[node];
    const s32 *p = sCache.records[command[2]];
    bool parentOne = Marked(command[2]);
    if (Has(flags, JOINT_SCALE_ONE)) {
        r->flags |= JOINT_RESULT_SCALE_ONE;
        if (parentOne) {
            Mark(node, true);
            r->flags |= JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
            return;
        }
        // An unscaled node passes its parent's accumulated scale on unchanged.
        if (s != p) {
            for (int i = 0; i < 6; ++i) {
                s[i] = p[i];
            }
        }
    } else {
        SetScale(&r->scale, values);
        if (parentOne) {
            for (int i = 0; i < 6; ++i) {
                s[i] = values[i];
            }
            Mark(node, false);
            r->flags |= JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
            return;
        }
        Mark(node, false);
        // The copy keeps the parent's values when the node is its own parent, where s and p are
        // one record. Example: 2.0 under 1.5 gives 8192 * 6144 >> 12 = 12288, which is 3.0.
        s32 parent[6];
        for (int i = 0; i < 6; ++i) {
            parent[i] = p[i];
        }
        for (int i = 0; i < 6; ++i) {
            s[i] = static_cast<s32>((static_cast<s64>(values[i]) * parent[i]) >> 12);
        }
        p = parent;
        SetScale(&r->extraScale, p);
        SetScale(&r->extraScale2, p + 3);
        return;
    }
    SetScale(&r->extraScale, p);
    SetScale(&r->extraScale2, p + 3);
}

void Rule2Matrix(const JointAnimResult *r)
{
    // The inverse scale cancels what the parent left on the matrix, and the scale returns after
    // the rotation, so it acts along the node's own axes without shear. The translation is
    // therefore multiplied by hand: 1.0 (4096) under 2.0 becomes 8192.
    bool parentApplies = !Has(r->flags, JOINT_RESULT_EXTRA_SCALE_ONE) && !Has(r->flags, JOINT_RESULT_EXTRA_SCALE2_ONE);
    bool withRotation = false;
    if (parentApplies) {
        Scale(r->extraScale2);
    }
    if (!Has(r->flags, JOINT_RESULT_TRANSLATION_ZERO)) {
        if (parentApplies) {
            auto scaled = [](s32 t, s32 s) { return static_cast<s32>((static_cast<s64>(t) * s) >> 12); };
            GeomBuffer_Translate(scaled(r->translation.x, r->extraScale.x), scaled(r->translation.y, r->extraScale.y),
                scaled(r->translation.z, r->extraScale.z));
        } else {
            withRotation = true;
        }
    }
    if (Has(r->flags, JOINT_RESULT_ROTATION_IDENTITY)) {
        if (withRotation) {
            Translate(r->translation);
        }
    } else {
        MultRotation(r, withRotation);
    }
    if (parentApplies) {
        Scale(r->extraScale);
    }
    if (!Has(r->flags, JOINT_RESULT_SCALE_ONE)) {
        Scale(r->scale);
    }
}

constexpr JointScaleFunc kScaleFuncs[3] = { Rule0Scale, Rule1Scale, Rule2Scale };
constexpr JointMatrixFunc kMatrixFuncs[3] = { Rule0Matrix, Rule1Matrix, Rule2Matrix };

} // namespace

JointScaleFunc ModelDraw_GetJointScaleFunc(u32 scalingRule)
{
    return scalingRule < 3 ? kScaleFuncs[scalingRule] : nullptr;
}

JointMatrixFunc ModelDraw_GetJointMatrixFunc(u32 scalingRule)
{
    return scalingRule < 3 ? kMatrixFuncs[scalingRule] : nullptr;
}

void JointScale_ResetCache()
{
    // Only the set is reset; old records stay until their node is processed again.
    sCache.one = 1;
}

const JointScaleCache *JointScale_GetCache()
{
    return &sCache;
}
