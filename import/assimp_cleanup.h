#pragma once

// What zel does not draw, taken out of the import library's scene before the library checks it:
// a fault in an animation, a bone, a camera, a light or a texture refuses no file, and a mesh of
// points alone (or of nothing) is no reason to refuse the faces beside it.
struct aiScene;

namespace zel::import {

// Drops animations, cameras, lights, textures, bones and morph targets, and every mesh without
// faces (the nodes' lists of meshes renumbered to match).
void drop_undrawn(aiScene& scene);

}  // namespace zel::import
