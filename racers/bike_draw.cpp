/*
 * Draws the bikes of a view's level-of-detail list from a static table of models indexed by
 * Bike::index. The shared textures have to be loaded before the models, since loading a model
 * hands their pointers to its mesh. For a frame, DrawAll picks the list entries that belong to the
 * solid or the see-through call and Render draws each with part matrices worked out afresh from
 * the bike's pose. The windscreens follow in a separate walk of the same list from its end. Along
 * the way each drawn bike's place and distance in the list are stored in its model.
 */
#include "racers/bike_draw.h"

#include <algorithm>
#include <string>

#include "core/files/file_task.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/lod/lod.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/texture.h"
#include "bike/bike_body.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/cockpit.h"
#include "track/effects/shadows.h"
#include "track/effects/shine.h"

namespace BikeDraw {

TweakBool drawBody("display/bike/draw/body", true);
TweakBool drawWindscreen("display/bike/draw/windscreen", true);
TweakBool drawFrontWheel("display/bike/draw/wheel_front", true);
TweakBool drawRearWheel("display/bike/draw/wheel_rear", true);
TweakBool drawSwingarm("display/bike/draw/swingarm", true);
TweakBool drawHandlebars("display/bike/draw/handlebars", true);
TweakBool drawForks("display/bike/draw/forks", true);
TweakBool drawCofm("display/bike/draw/cofm", false);
TweakBool drawCollskin("display/bike/draw/collskin", false);
// Both factors go to BikeParts::SteeringAngle together with the reversing state. Their ranges meet
// only at 0, so the reverse factor can't take the sign of the forward one.
TweakFloat steerFactor("display/bike/steer_factor", 0.08f, 0.0f, 1.0f);
TweakFloat reverseSteerFactor("display/bike/reverse_steer_factor", -0.4f, -1.0f, 0.0f);
TweakBool cockpitEverywhere("display/bike/cockpit", false);
// Each distance is paired with a count, shinyDist with maxShiny and damagedDist with maxDamaged.
// Lod::FadeFactor takes both halves of a pair when a bike is drawn.
TweakFloat shinyDist("display/bike/shiny_dist", 20.0f, 0.0f, 500.0f);
TweakFloat damagedDist("display/bike/damaged_dist", 15.0f, 0.0f, 500.0f);
TweakInt maxShiny("display/bike/max_shiny", 10, 0, 20);
TweakInt maxDamaged("display/bike/max_damaged", 3, 0, 20);
TweakEnum aniso("display/bike/aniso", 1, TweakEnum::kFilterNames);

u32 raceFlags = 0;
Texture* shared[3] = {};

}  // namespace BikeDraw

namespace BikeModel {

namespace {

Model g_models[kMaxBikes];

// The cast is unchecked, so only entries whose object is a Bike may come here.
const Bike* EntryBike(const LodEntry& entry) { return static_cast<const Bike*>(entry.object); }

u32 Weather() { return GameSettings::weather.Get(); }

// The matrices hold the translation in row 3, so the added fourth column is 0, 0, 0, 1 from top to
// bottom.
Matrix44 Widen(const Matrix43& m) {
    Matrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[r][c];
        out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return out;
}

// The alpha test keeps a part's texels of alpha 0 out; the part of an
// opaque bike whose textures are wholly opaque draws without it
// (alphaTest false), so that its hidden fragments fail the depth test
// before they are shaded.
void DrawPart(const Model& model, i32 part, const Matrix43& world, u32 flags, i32 level, bool alphaTest = true) {
    if (!alphaTest && model.mesh.FirstLayersOpaque(part)) flags &= ~RenderFlags::kAlphaBits;
    Render::SetWorldMatrix(Widen(world), 1.0f);
    model.mesh.Draw(part, flags, level);
}

// The cross product of forward and up, so it lies along the bike's side axis and leans with the
// bike.
Vec3 LightVector(const Bike* bike) {
    Vec3 v;
    Vec3::Cross(v, bike->drawForward, bike->drawUp);
    return v;
}

bool Reversing(const Bike* bike) {
    return bike->body && bike->body->gearbox.directionMode == Gearbox::kReverse;
}

}  // namespace

bool ShineReady() { return Shine::textures[0] && Shine::textures[1]; }

// The sign is tested before the cast to unsigned. The result points into the static table, so it
// stays valid, but Load and Forget replace what it points to.
Model* Find(const Bike* bike) {
    if (!bike || bike->index < 0 || u32(bike->index) >= kMaxBikes) return nullptr;
    return &g_models[bike->index];
}

const Plane* StoredPlane(const Bike* bike) {
    const Model* m = Find(bike);
    return m && m->hasPlane ? &m->plane : nullptr;
}

bool Load(const Bike* bike, const char* prefix, const char* model, bool customLivery) {
    Model* m = Find(bike);
    if (!m) return false;
    *m = Model{};
    if (!BikeModelFiles::LoadBounds(prefix, model, m->bounds) || !BikeModelFiles::LoadPivots(prefix, model, m->pivots)) {
        return false;
    }
    static u32 keys[BikeParts::kCount];
    for (u32& k : keys) k = ShaderKey(11, 0, 0, 0);
    const std::string path = std::string(prefix) + "bikes_2002/bikes/" + model + ".mesh";
    // The mesh gets three extra texture slots for the shared textures, and a fourth, slot 3, only
    // with a custom livery. That slot stays null until SetLivery fills it.
    if (!m->mesh.Build(path.c_str(), keys, BikeParts::kCount, customLivery ? 4 : 3, 0)) return false;
    if (customLivery) m->mesh.SetPartValue(nullptr, 3);
    // The pointers are passed as they stand now, so LoadShared has to run before this; a later
    // change of BikeDraw::shared does not go through here again.
    for (i32 k = 0; k < 3; ++k) m->mesh.SetPartValue(BikeDraw::shared[k], k);
    m->loaded = true;
    return true;
}

bool SetLivery(const Bike* bike, Texture* texture) {
    Model* m = Find(bike);
    constexpr i32 kLiverySlot = 3;
    // With no textures of its own, index 0 of the mesh would already mean extra slot 0, so the
    // rewrite below would redirect a shared texture instead of the paint.
    if (!m || !m->loaded || !texture || m->mesh.extraSlots <= kLiverySlot || m->mesh.textureCount < 1) return false;
    m->mesh.SetPartValue(texture, kLiverySlot);
    for (i32 g = 0; g < m->mesh.groupCount; ++g) {
        for (i32 p = 0; p < m->mesh.groups[g].partCount; ++p) {
            for (i32& index : m->mesh.groups[g].parts[p].textureIndex) {
                // Extra slots are numbered after the mesh's own textures: with textureCount 2, the
                // livery slot 3 is index 5. After the first call no layer is left at 0, so a
                // second call only swaps the texture in the slot.
                if (index == 0) index = m->mesh.textureCount + kLiverySlot;
            }
        }
    }
    return true;
}

void Forget() {
    for (Model& m : g_models) m = Model{};
}

// Works without a model or a body as well: the pivots are then the default ones and the steering
// is 0.
void ComputePartMatrices(const Bike* bike, BikeParts::Matrices* out) {
    const Model* m = Find(bike);
    BikeParts::Inputs in;
    in.frontCentre = bike->wheelCentres[0];
    in.rearCentre = bike->wheelCentres[1];
    in.frontSpin = bike->wheelAngles[0];
    in.rearSpin = bike->wheelAngles[1];
    const f32 steer = bike->body ? bike->body->steer : 0.0f;
    in.steerAngle = BikeParts::SteeringAngle(steer, Reversing(bike), steer, BikeDraw::steerFactor.Get(),
                                             BikeDraw::reverseSteerFactor.Get());
    static const BikePivots kNone;
    BikeParts::Compute(m ? m->pivots : kNone, BikeParts::WorldMatrix(bike->drawPosition, bike->drawForward, bike->drawUp),
                       in, out);
}

// The wheel centre is in the bike's space, so it is multiplied as a row vector by the world
// matrix. With no rotation, a world position of (10, 0, 5), a centre of (0, 0.3, 0.7) and radius
// 0.3, the centre lands at (10, 0.3, 5.7) and the result is (10, 0, 5.7). Any wheel other than 0
// counts as the rear.
Vec3 WheelContactPoint(const Bike* bike, i32 wheel, f32 radius) {
    BikeParts::Matrices parts;
    ComputePartMatrices(bike, &parts);
    const Matrix43& w = parts.world;
    const Vec3 c = wheel == 0 ? parts.frontCentre : parts.rearCentre;
    const Vec3 at(c.x * w.m[0][0] + c.y * w.m[1][0] + c.z * w.m[2][0] + w.m[3][0],
                  c.x * w.m[0][1] + c.y * w.m[1][1] + c.z * w.m[2][1] + w.m[3][1],
                  c.x * w.m[0][2] + c.y * w.m[1][2] + c.z * w.m[2][2] + w.m[3][2]);
    return at - bike->drawUp * radius;
}

bool InTranslucentCall(const Bike* bike) {
    const Model* m = Find(bike);
    return (bike->entrant && bike->entrant->seeThrough) || bike->translucent || (m && m->pauseFade != 0.0f);
}

// Wider than InTranslucentCall: a ghost, or a local player during repositioning, is still drawn in
// DrawAll's solid call, but Render gives it two passes there.
bool IsTranslucent(const Bike* bike) {
    if (InTranslucentCall(bike)) return true;
    if (!bike->entrant) return false;
    return bike->entrant->kind == kEntrantGhost ||
           (bike->entrant->kind == kEntrantLocalPlayer && (BikeDraw::raceFlags & BikeDraw::kRepositionOpen));
}

void Render(const LodCamera& view, i32 viewIndex, const LodEntry& entry) {
    (void)view;
    (void)viewIndex;
    const Bike* bike = EntryBike(entry);
    const Model* m = Find(bike);
    if (!m || !m->loaded) return;
    const bool translucent = IsTranslucent(bike);
    const u32 weather = Weather();

    u32 base = RenderFlags::AlphaRef(1);
    bool specularOnlyBody = false;
    if (!Dx::brokenSpecular.Get()) {
        // On this path the highlight is used in sunny weather only, and the wheels go without it.
        // On the other path it is set in all weathers and for every part.
        if (!Dx::vertexShader.Get() && Dx::fixedFunction.Get()) {
            if (weather == GameSettings::kWeatherSunny) {
                base |= RenderFlags::kSpecular;
                specularOnlyBody = true;
            }
        } else {
            base |= RenderFlags::kSpecular;
        }
    }
    // The mask keeps the setting to its two bits, so it can't spill into the flags above: 3
    // becomes 0x600000.
    base |= (BikeDraw::aniso.Get() & 3u) << 21;
    base |= Shadow::BeginSelfShadow(entry);

    BikeParts::Matrices parts;
    ComputePartMatrices(bike, &parts);
    const f32 envFactor = Lod::FadeFactor(entry, BikeDraw::shinyDist.Get(), BikeDraw::maxShiny.Get());
    // Despite its name, this is the fade worked out from the damage distance and count; it is
    // handed over just before the bike's damage level.
    const f32 specular = Lod::FadeFactor(entry, BikeDraw::damagedDist.Get(), BikeDraw::maxDamaged.Get());
    const i32 level = entry.meshLevel;
    const BikePivots& p = m->pivots;

    const i32 passes = translucent ? 2 : 1;
    for (i32 pass = 0; pass < passes; ++pass) {
        // Started again from base in each pass, because the wheels may strip the specular bit
        // below and the second pass's body still needs it.
        u32 flags = base;
        if (translucent) flags |= pass == 0 ? 0xC00u : (Dx::pixelShader.Get() ? 0x12000u : 0x62000u);
        if (ShineReady()) {
            Shine::SetupMaterial(bike->drawPosition, LightVector(bike), &bike->splinePos, translucent,
                                 Shine::CurrentIntensity(Shine::kBike), envFactor, specular, bike->damage, 255);
        }
        if (BikeDraw::drawBody.Get()) DrawPart(*m, BikeParts::kBody, parts.world, flags, level, translucent);
        // At level 0 the body stands alone with the wheels, which have levels of their own; a
        // negative wheel level leaves that wheel out.
        if (level > 0) {
            if (BikeDraw::drawHandlebars.Get()) {
                DrawPart(*m, BikeParts::kHandlebars, BikeParts::Place(parts.steering, p.points[3], parts.world), flags,
                         level, translucent);
            }
            if (BikeDraw::drawForks.Get()) {
                DrawPart(*m, BikeParts::kForks, BikeParts::Place(parts.steering, parts.frontCentre, parts.world), flags,
                         level, translucent);
            }
            if (BikeDraw::drawSwingarm.Get()) {
                Matrix43 swing;
                // The swingarm has no stored angle: it is derived from the pivots and the rear
                // wheel's current centre, so that the arm follows the wheel.
                swing.SetRotationX(BikeParts::SwingarmAngle(p, parts.rearCentre));
                DrawPart(*m, BikeParts::kSwingarm, BikeParts::Place(swing, p.points[1], parts.world), flags, level,
                         translucent);
            }
        }
        // From here the material is the wheels': their own intensity, and the two dirt levels in
        // place of the body's values. The body parts must therefore be drawn before this.
        Shine::SetIntensity(Shine::CurrentIntensity(Shine::kWheel));
        Shine::SetSpecular(bike->grassDirt, bike->gravelDirt);
        if (specularOnlyBody) flags &= ~RenderFlags::kSpecular;
        if (entry.wheelLevels[0] >= 0 && BikeDraw::drawFrontWheel.Get()) {
            DrawPart(*m, BikeParts::kFrontWheel, parts.front, flags, entry.wheelLevels[0], translucent);
        }
        if (entry.wheelLevels[1] >= 0 && BikeDraw::drawRearWheel.Get()) {
            DrawPart(*m, BikeParts::kRearWheel, parts.rear, flags, entry.wheelLevels[1], translucent);
        }
        Shine::Clear();
    }
}

void RenderWindscreen(const LodCamera& view, const LodEntry& entry) {
    (void)view;
    const Bike* bike = EntryBike(entry);
    const Model* m = Find(bike);
    if (!m || !m->loaded || !bike->entrant) return;
    const Entrant& e = *bike->entrant;
    if (e.kind == kEntrantGhost || e.seeThrough || bike->translucent) return;
    if (e.kind == kEntrantLocalPlayer && (BikeDraw::raceFlags & BikeDraw::kRepositionOpen)) return;
    if (ShineReady()) {
        Shine::SetupMaterial(bike->drawPosition, LightVector(bike), &bike->splinePos, false,
                             Shine::CurrentIntensity(Shine::kBike),
                             Lod::FadeFactor(entry, BikeDraw::shinyDist.Get(), BikeDraw::maxShiny.Get()), 0.0f, 0.0f, 255);
    }
    // The windscreen takes the bike's world matrix directly, as it neither steers nor moves with
    // the suspension, so the other part matrices aren't computed.
    DrawPart(*m, BikeParts::kWindscreen, BikeParts::WorldMatrix(bike->drawPosition, bike->drawForward, bike->drawUp),
             0x12000u, entry.windscreenLevel);
    Shine::Clear();
}

}  // namespace BikeModel

namespace BikeDraw {

bool IsCockpitView(const LodCamera& view) { return view.kind == 3 || view.kind == 4; }

bool LoadShared(const char* prefix) {
    const char* names[3] = {"bikes_2002/generic_512x512.tex", "bikes_2002/damage.tex", "bikes_2002/windscreen.tex"};
    bool ok = true;
    for (i32 k = 0; k < 3; ++k) {
        FileReader reader;
        const std::string path = std::string(prefix) + names[k];
        // A texture that fails leaves null in its place and the loop goes on, so the other
        // textures still load although the result is false.
        shared[k] = reader.Open(path.c_str()) && reader.Stream() ? Texture::Load(reader.Stream(), true) : nullptr;
        ok = ok && shared[k];
    }
    return ok;
}

// Meant to be called once with each value of translucent: a listed bike matches exactly one of
// them. The cockpit goes with the solid call.
void DrawAll(const LodCamera& view, i32 viewIndex, bool translucent) {
    if (IsCockpitView(view) && !translucent) Cockpit::Draw(view);
    // The view index is held to the model's arrays, so an index of 5 writes to the last place, 3.
    const u32 vi = u32(std::clamp(viewIndex, 0, i32(BikeModel::kViews) - 1));
    for (u32 i = 0; i < Lod::bikeList.count; ++i) {
        const LodEntry& e = *Lod::bikeList.entries[i];
        const Bike* bike = static_cast<const Bike*>(e.object);
        if (!e.onScreen || e.meshLevel < 0 || BikeModel::InTranslucentCall(bike) != translucent) continue;
        if (cockpitEverywhere.Get()) {
            Cockpit::Draw(view);
        } else {
            BikeModel::Render(view, viewIndex, e);
        }
        BikeModel::Model* m = BikeModel::Find(bike);
        if (!m) continue;
        m->listPosition[vi] = i32(i);
        m->listDistance[vi] = i32(e.distance);
        // A negative place means nothing is recorded yet, so the first view sets both values.
        // Later views can only lower them, and each takes its own minimum.
        if (m->nearestPosition < 0) {
            m->nearestPosition = i32(i);
            m->nearestDistance = i32(e.distance);
        } else {
            m->nearestPosition = std::min(m->nearestPosition, i32(i));
            m->nearestDistance = std::min(m->nearestDistance, i32(e.distance));
        }
    }
}

void DrawAllReverse(const LodCamera& view) {
    // The test comes before the decrement, so the unsigned index never wraps inside the loop: a
    // count of 3 gives 2, 1, 0 and an empty list gives nothing.
    for (u32 i = Lod::bikeList.count; i-- > 0;) {
        const LodEntry& e = *Lod::bikeList.entries[i];
        if (!e.onScreen || e.windscreenLevel < 1) continue;
        if (cockpitEverywhere.Get()) {
            Cockpit::DrawSecondPass(view);
        } else {
            BikeModel::RenderWindscreen(view, e);
        }
    }
    if (IsCockpitView(view)) Cockpit::DrawSecondPass(view);
}

}  // namespace BikeDraw
