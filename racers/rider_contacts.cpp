// A fallen rider against the world: what its spheres touched in the last
// collision pass (the world fills the shape's records) turned into pushes
// out of walls, barriers and bikes, the step's strongest impact, and
// bounces off what it hits.
#include <cmath>
#include <vector>

#include "racers/bike.h"
#include "racers/rider.h"
#include "core/tweak/tweak_kinds.h"
#include "racers/rider_tweaks.h"

namespace {

// Opposed contacts: normals more than 95 degrees apart.
constexpr f32 kOpposedCosine = -0.087155744f;
// The row flags under which a bike's knock is the step's strongest impact.
constexpr u32 kImpactRows = 0x18300u;

Vec3 UnitOrZero(const Vec3& v) {
    const f32 length = Vec3::Length(v);
    return length < 0.00001f ? Vec3::zero : v * (1.0f / length);
}

}  // namespace

bool Rider::PushesAsSolid(i32 material) { return material == 0 || (material >= 8 && material <= 12); }

f32 Rider::CombinePush(f32 total, f32 push) {
    if (push > 0.0f) return total >= 0.0f ? std::fmax(total, push) : total + push;
    return total > 0.0f ? total + push : push;
}

Vec3 Rider::CombinePush(const Vec3& total, const Vec3& push) {
    return Vec3(CombinePush(total.x, push.x), CombinePush(total.y, push.y), CombinePush(total.z, push.z));
}

f32 Rider::LowestSphereClearance() const {
    MakeSpheres();
    if (!shape || shape->count <= 0 || !shape->current) return 0.0f;
    bool any = false;
    f32 lowest = 0.0f;
    for (i32 s = 0; s < shape->count; ++s) {
        const Sphere& sphere = shape->current[s];
        Vec3 ground = sphere.centre;
        if (!Bike::FindGround(ground)) continue;
        const f32 clearance = sphere.centre.y - sphere.radius - ground.y;
        if (!any || clearance < lowest) lowest = clearance;
        any = true;
    }
    return lowest;
}

void Rider::KeepAboveGround() {
    const f32 clearance = LowestSphereClearance();
    if (!(clearance < 0.0f)) return;
    const Vec3 lift(0.0f, -clearance, 0.0f);
    position = position + lift;
    lastPosition = lastPosition + lift;
    rootWorld = rootWorld + lift;
    rootSmoothed = rootSmoothed + lift;
    if (shape) shape->Translate(lift);
}

void Rider::ResolveContacts() {
    if (!shape || (row && row->fallGroup == 0)) return;
    auto& records = shape->Records();
    const size_t n = records.size();

    // Two contacts pushing against each other: the deeper one is dropped.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            RiderContactRecord& a = records[i];
            RiderContactRecord& b = records[j];
            if (!a.touching || !b.touching || a.word != 0 || b.word != 0) continue;
            if (Vec3::Dot(a.normal, b.normal) < kOpposedCosine) (a.depth > b.depth ? a : b).touching = 0;
        }
    }

    // The deepest knock of a bike, while the row is one that feels it.
    if (row && (row->flags & kImpactRows)) {
        const RiderContactRecord* deepest = nullptr;
        for (const RiderContactRecord& r : records) {
            if (r.touching && r.kind == 2 && (!deepest || r.depth > deepest->depth)) deepest = &r;
        }
        if (deepest) {
            impact = std::sqrt(std::fmax(deepest->depth, 0.0f));
            impactObject = const_cast<void*>(deepest->object);
            impactPoint = deepest->point;
        }
    }

    // What the rider hits (not while it bounces already).
    const u32 category = row ? row->Category() : 0;
    const bool bouncing = category == RiderAnims::kRebound || category == RiderAnims::kSlowBounce;
    const u32 group = row ? row->fallGroup : 0;
    bool hit = false;
    i32 bouncePose = 4;
    u32 bounceCategory = RiderAnims::kSlowBounce;
    for (const RiderContactRecord& r : records) {
        if (!r.touching || bouncing) continue;
        if (!((PushesAsSolid(r.material) && group == 2) || r.word != 0)) continue;
        hit = true;
        bouncePose = ClassifyGroundPose(&blendMode);
        bounceCategory = Vec3::Length(lastPosition - position) >= RiderTweaks::slowReboundVel.Get()
                             ? RiderAnims::kRebound
                             : RiderAnims::kSlowBounce;
    }

    // Out of walls and barriers: the step's motion shrinks with every one.
    Vec3 push, normals;
    i32 solids = 0;
    for (RiderContactRecord& r : records) {
        if (!r.touching || !PushesAsSolid(r.material)) continue;
        r.touching = 0;
        push = CombinePush(push, r.normal * r.depth);
        normals = normals + r.normal;
        ++solids;
    }
    if (solids > 0) {
        position = position + push;
        const Vec3 s = (position - lastPosition) * (0.2f / f32(solids));
        const f32 k = std::fabs(Vec3::Dot(UnitOrZero(normals), UnitOrZero(s)));
        lastPosition = position - s * k;
    } else {
        // Out of bikes once the rider has left its own: the motion kept.
        if (fallTimer > 0) return;
        Vec3 out;
        bool any = false;
        for (RiderContactRecord& r : records) {
            if (!r.touching) continue;
            r.touching = 0;
            if (r.word == 0) continue;
            out = CombinePush(out, r.normal * r.depth);
            any = true;
        }
        if (!any) return;
        position = position + out;
        lastPosition = lastPosition + out;
    }
    if (bounceCountdown > 0 || !hit) return;
    bounceCountdown = RiderTweaks::maxCollisionRepeat.Get();
    PlayActionAnim(bounceCategory, bouncePose, -1, 0, 0, true);
}
