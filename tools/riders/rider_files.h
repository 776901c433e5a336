// Everything our rider generator writes below the data folder, named as the
// game's readers ask for it:
//   riders/mesh/rider.skeleton, rider_high|mid|low.animmesh, rider.animcoll,
//     rider_high.stencil, rider_mid.planar, rider_low.planar
//   riders/animations/NAME.animclip (pose rows) and NAME.animclipz (action
//     rows and the frontend's clips)
//   riders/textures/KEY.tex for every roster texture key
//   frontend/KEY.tex and frontend/logo_KEY.tex, each roster rider's face and
//     badge (roster_pictures.h)
//   umbrella_girl/umbrella_girl.skeleton, .animmesh, .planar,
//     anim1..5.animclipz, girl1..6.tex
// The clips are made on up to `threads` threads; the bytes do not depend on
// how many.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "physics/rider_shape.h"

namespace RiderFiles {

constexpr const char* kSkeleton = "riders/mesh/rider.skeleton";
constexpr const char* kMeshes[3] = {"riders/mesh/rider_high.animmesh", "riders/mesh/rider_mid.animmesh",
                                    "riders/mesh/rider_low.animmesh"};
constexpr const char* kCollision = "riders/mesh/rider.animcoll";
constexpr const char* kStencil = "riders/mesh/rider_high.stencil";
constexpr const char* kPlanar[2] = {"riders/mesh/rider_mid.planar", "riders/mesh/rider_low.planar"};
constexpr const char* kTextureFolder = "riders/textures/";
constexpr const char* kGridSkeleton = "umbrella_girl/umbrella_girl.skeleton";
constexpr const char* kGridMesh = "umbrella_girl/umbrella_girl.animmesh";
constexpr const char* kGridPlanar = "umbrella_girl/umbrella_girl.planar";
constexpr u32 kSpheres = 12;

// The twelve collision spheres, each on its bone, its centre relative to
// the bone's joint.
std::vector<RiderSphere> Spheres();
std::vector<u8> EncodeSpheres(const std::vector<RiderSphere>& spheres);

// Writes every file; false with *error set.
bool WriteAll(const std::string& dataFolder, u32 threads, std::string* error);

}  // namespace RiderFiles
