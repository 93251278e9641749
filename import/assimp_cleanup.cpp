#include "import/assimp_cleanup.h"

#include <assimp/scene.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace zel::import {

namespace {

template <typename T>
void drop_all(T**& items, unsigned& count) {
  if (items != nullptr) {
    for (unsigned k = 0; k < count; ++k) delete items[k];
    delete[] items;
  }
  items = nullptr;
  count = 0;
}

bool has_faces(const aiMesh* mesh) {
  return mesh != nullptr && mesh->mNumFaces > 0 && mesh->mFaces != nullptr &&
         mesh->mNumVertices > 0;
}

}  // namespace

void drop_undrawn(aiScene& scene) {
  drop_all(scene.mAnimations, scene.mNumAnimations);
  drop_all(scene.mCameras, scene.mNumCameras);
  drop_all(scene.mLights, scene.mNumLights);
  drop_all(scene.mTextures, scene.mNumTextures);
  if (scene.mMeshes == nullptr) scene.mNumMeshes = 0;

  // The new number of each mesh kept, UINT32_MAX for one dropped.
  std::vector<uint32_t> renumbered(scene.mNumMeshes, UINT32_MAX);
  unsigned kept = 0;
  for (unsigned k = 0; k < scene.mNumMeshes; ++k) {
    aiMesh* mesh = scene.mMeshes[k];
    if (!has_faces(mesh)) {
      delete mesh;
      continue;
    }
    drop_all(mesh->mBones, mesh->mNumBones);
    drop_all(mesh->mAnimMeshes, mesh->mNumAnimMeshes);
    renumbered[k] = kept;
    scene.mMeshes[kept++] = mesh;
  }
  scene.mNumMeshes = kept;
  if (kept == 0) {
    delete[] scene.mMeshes;
    scene.mMeshes = nullptr;
  }

  // The node tree, walked without recursion and each node once; a node naming a mesh it does not
  // have keeps that number, for the library's check to refuse.
  std::vector<aiNode*> nodes;
  std::unordered_set<aiNode*> seen;
  if (scene.mRootNode != nullptr) nodes.push_back(scene.mRootNode);
  while (!nodes.empty()) {
    aiNode* node = nodes.back();
    nodes.pop_back();
    if (!seen.insert(node).second) continue;
    unsigned left = 0;
    for (unsigned k = 0; k < node->mNumMeshes && node->mMeshes != nullptr; ++k) {
      const unsigned m = node->mMeshes[k];
      if (m >= renumbered.size()) {
        node->mMeshes[left++] = m;  // past the end still
      } else if (renumbered[m] != UINT32_MAX) {
        node->mMeshes[left++] = renumbered[m];
      }
    }
    node->mNumMeshes = left;
    for (unsigned k = 0; k < node->mNumChildren && node->mChildren != nullptr; ++k) {
      if (node->mChildren[k] != nullptr) nodes.push_back(node->mChildren[k]);
    }
  }
}

}  // namespace zel::import
