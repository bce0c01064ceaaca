/*
 * Builds a model from a description or a single scene, then poses and draws it each frame. Each
 * scene build adds a new bone store whose roots are appended to the model's root chain, and adds
 * meshes made either fresh or from a hub's cached BuiltScene. The cache key is the sequence of
 * scenes built so far. boneSlot and boneAt turn bone pointers into flat indices over the stores
 * and back, so a cached mesh can be bound to another model's bones. load or buildFromScene must
 * run before pose and draw; draw composes the bones with the transform and view, then prepares and
 * draws each mesh.
 */
#include "model/Model.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "model/ModelResources.h"
#include "base/Log.h"
#include "render/View.h"
#include "files/DataName.h"
#include "model/AseScene.h"
#include "model/ModelDescription.h"

namespace tessary {

namespace {

// Skeletons deeper than this are damage; they would only exhaust the stack while drawing.
constexpr int kMaxBoneDepth = 256;

// Parent index of every node (-1: root). Parents that are missing, that would close a cycle or
// that would make the hierarchy too deep are dropped, and the node becomes a root.
std::vector<int> parentsOf(const AseScene& scene, const char* file) {
    const int n = scene.nodeCount();
    std::unordered_map<std::string_view, int> byName;
    for (int i = 0; i < n; ++i) byName[scene.nodes[i].name] = i;  // the first node in the file wins
    std::vector<int> parent(n, -1);
    for (int i = 0; i < n; ++i) {
        const char* name = scene.nodes[i].parentName;
        // An empty parent name leaves the node a root.
        if (!name[0]) continue;
        auto it = byName.find(name);
        if (it == byName.end())
            warnFile(file, "node names a parent the scene does not have");
        else
            parent[i] = it->second;
    }
    // Depth of every node, resolved from the top down along each node's chain of parents.
    std::vector<int> depth(n, -1);  // -1 unknown, -2 on the chain being resolved
    std::vector<int> chain;
    for (int i = 0; i < n; ++i) {
        chain.clear();
        int j = i;
        // Climbs until it reaches a node of known depth, a root (parent -1), or a node already on
        // this chain (-2), which means a cycle.
        while (j >= 0 && depth[j] == -1) {
            depth[j] = -2;
            chain.push_back(j);
            j = parent[j];
        }
        // Cutting the parent of the chain's last node breaks the loop. Example: parent[0]=1 and
        // parent[1]=0 give chain [0,1]; parent[1] becomes -1, so node 1 gets depth 0 and node 0
        // gets depth 1.
        if (j >= 0 && depth[j] == -2) {
            warnFile(file, "node hierarchy has a cycle");
            parent[chain.back()] = -1;
        }
        // Working from the top of the chain down, each parent's depth is known before its child's.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            int k = *it;
            depth[k] = parent[k] < 0 ? 0 : depth[parent[k]] + 1;
            // A node past the limit becomes a root at depth 0, so the depths of its descendants
            // count again from it.
            if (depth[k] > kMaxBoneDepth) {
                warnFile(file, "node hierarchy too deep");
                parent[k] = -1;
                depth[k] = 0;
            }
        }
    }
    return parent;
}

}  // namespace

// A loadmodel step whose name acceptDataName rejects is skipped. The first refused scene returns
// -1 at once, and the meshes and motions added before it stay in the model.
int Model::load(const char* path, ModelResources* hub) {
    if (!std::strstr(path, ".txt")) return buildFromScene(path, hub);
    std::shared_ptr<const ModelDescription> description;
    if (hub) {
        description = hub->description(path);
    } else if (auto read = std::make_shared<ModelDescription>(); read->load(path)) {
        description = std::move(read);
    }
    if (!description) return -1;
    for (const ModelDescription::Step& step : description->steps) {
        if (!step.loadModel) {
            addMotion(step.name, step.start, step.end);
        } else if (acceptDataName(step.name) && buildFromScene(step.name.c_str(), hub) < 0) {
            return -1;
        }
    }
    return 0;
}

int Model::buildFromScene(const char* file, ModelResources* hub) {
    std::shared_ptr<const AseScene> shared;
    if (hub) {
        shared = hub->scene(file);
    } else if (auto read = std::make_shared<AseScene>(); read->load(file)) {
        shared = std::move(read);
    }
    if (!shared) {
        // Returning 0 lets a description go on without this scene.
        warnFile(file, "cannot be opened");
        return 0;
    }
    const AseScene& scene = *shared;
    if (scene.refused) return -1;  // the reader has said why
    // The sum runs over every scene of the model, so several small scenes can still pass kBudget
    // (67108864 bytes) together.
    builtBytes += scene.bytes;
    if (builtBytes > kBudget) {
        warnFile(file, "built into one model more than 64 MB; the model is refused");
        return -1;
    }
    // The length comes from this scene alone: the largest time of any node's first position or
    // rotation key.
    length = 0.0f;
    for (const AseNode& node : scene.nodes) {
        if (!node.positionKeys.empty() && node.positionKeys.front().time > length)
            length = node.positionKeys.front().time;
        if (!node.rotationKeys.empty() && node.rotationKeys.front().time > length)
            length = node.rotationKeys.front().time;
    }
    const int n = scene.nodeCount();
    // An empty scene returns before extending builtScenes, so it does not change the cache key.
    if (n == 0) return 0;
    // Meshes depend on their nodes and on the bones they find from the root, which the scenes
    // built before have shaped as well: the hub keeps what a build makes under the whole
    // sequence of names.
    if (!builtScenes.empty()) builtScenes += '\n';
    builtScenes += file;
    std::shared_ptr<const BuiltScene> built = hub ? hub->builtScene(builtScenes) : nullptr;
    // Built entries retire no later than their scenes; should a scene still be read again
    // (changed on disk) with another node count, the old tracks and bone slots would not fit.
    if (built && built->tracks.size() != static_cast<size_t>(n)) built = nullptr;
    const std::shared_ptr<BuiltScene> fresh = built ? nullptr : std::make_shared<BuiltScene>();
    // The outer vector may move its inner vectors, but their elements stay where they are, so Bone
    // pointers into earlier stores remain valid.
    std::vector<Bone>& bones = boneStores.emplace_back(n);
    std::vector<Matrix> world(n);
    for (int i = 0; i < n; ++i) {
        const AseNode& node = scene.nodes[i];
        Matrix m;
        std::memcpy(m.m, node.transform, sizeof m.m);
        world[i] = axisSwap(m);
        // At most sizeof name - 1 bytes are copied, so a longer node name is cut.
        std::memcpy(bones[i].name, node.name, strnlen(node.name, sizeof bones[i].name - 1));
        if (built) {
            bones[i].setTracks(built->tracks[i]);
        } else {
            bones[i].buildTracks(node.positionKeys, node.rotationKeys, length);
            // Tracks are pushed once per node in node order, so tracks[i] belongs to node i; the
            // node-count check above relies on this.
            fresh->tracks.push_back(bones[i].tracks);
        }
    }

    std::vector<int> parent = parentsOf(scene, file);
    std::vector<Bone*> lastChild(n, nullptr);
    // New roots go after the existing root chain, so the bones of earlier scenes keep their place.
    Bone* lastRoot = root;
    while (lastRoot && lastRoot->nextSibling) lastRoot = lastRoot->nextSibling;
    for (int i = 0; i < n; ++i) {
        Bone& b = bones[i];
        int p = parent[i];
        if (p >= 0) {
            if (lastChild[p])
                lastChild[p]->nextSibling = &b;
            else
                bones[p].firstChild = &b;
            lastChild[p] = &b;
            // World matrices map row vectors (p x M), so world child = local x world parent.
            b.local = world[i] * affineInverse(world[p]);
        } else {
            if (lastRoot)
                lastRoot->nextSibling = &b;
            else
                root = &b;
            lastRoot = &b;
            b.local = world[i];
        }
    }
    // The whole skeleton, including earlier scenes' bones, is composed from the identity before
    // meshes are made from it.
    root->compose(Matrix::identity());

    // A group keeps texture 0 when it has no texture name or there is no hub.
    auto bindTextures = [hub](Mesh& mesh) {
        for (size_t g = 0; g < mesh.data->groups.size(); ++g) {
            const std::string& name = mesh.data->groups[g].textureName;
            if (!name.empty() && hub) mesh.textures[g] = hub->getTexture(name);
        }
    };
    if (built) {
        for (const BuiltScene::Piece& piece : built->meshes) {
            std::vector<Bone*> boneOfRef;
            boneOfRef.reserve(piece.boneSlots.size());
            // The same scene sequence gives stores of the same sizes, so each cached slot lands on
            // the matching bone of this model.
            for (std::int32_t slot : piece.boneSlots) boneOfRef.push_back(boneAt(slot));
            meshes.push_back(std::make_unique<Mesh>(piece.data, std::move(boneOfRef)));
            bindTextures(*meshes.back());
        }
    } else {
        for (const AseNode& node : scene.nodes) {
            auto mesh = std::make_unique<Mesh>();
            // Nodes that MeshData::build turns down, such as skeleton parts and nodes without
            // vertices, add no piece.
            if (!mesh->build(node, scene.materials, root, file)) continue;
            BuiltScene::Piece& piece = fresh->meshes.emplace_back();
            piece.data = mesh->data;
            for (const Bone* bone : mesh->bones) piece.boneSlots.push_back(boneSlot(bone));
            bindTextures(*mesh);
            meshes.push_back(std::move(mesh));
        }
        if (hub) hub->keepBuiltScene(builtScenes, fresh);
    }
    // Pruning runs only after every mesh has bound, and so marked, its bones; root takes whatever
    // prune returns.
    root = root->prune();
    return 0;
}

std::int32_t Model::boneSlot(const Bone* bone) const {
    std::int32_t base = 0;
    // std::less gives a total order over pointers into unrelated arrays, which the built-in < does
    // not promise.
    const std::less<const Bone*> before;
    for (const std::vector<Bone>& store : boneStores) {
        const Bone* first = store.data();
        if (!before(bone, first) && before(bone, first + store.size()))
            return base + static_cast<std::int32_t>(bone - first);
        base += static_cast<std::int32_t>(store.size());
    }
    return -1;  // not reached: meshes bind only to bones found from the model's own root
}

Bone* Model::boneAt(std::int32_t slot) {
    for (std::vector<Bone>& store : boneStores) {
        // This reverses boneSlot: slot 6 is not below 5, becomes 1, and then picks index 1 of the
        // second store.
        if (slot < static_cast<std::int32_t>(store.size())) return &store[slot];
        slot -= static_cast<std::int32_t>(store.size());
    }
    return nullptr;
}

void Model::addMotion(std::string_view name, float start, float end) {
    auto it = motions.find(name);
    // An existing motion of the same name has its range replaced. The lookup takes a string_view
    // without building a string, thanks to std::less<>.
    if (it == motions.end()) it = motions.emplace(std::string(name), MotionRange{}).first;
    it->second = {start, end};
}

float Model::motionLength(const char* name) const {
    if (!name) return length;
    auto it = motions.find(std::string_view(name));
    return it == motions.end() ? length : it->second.end - it->second.start;
}

void Model::pose(const char* name, float time, float weight) {
    if (!root) return;
    if (name) {
        auto it = motions.find(std::string_view(name));
        // Time becomes absolute by adding the motion's start; it is not clamped to the motion's
        // end.
        if (it != motions.end()) time += it->second.start;
    }
    if (weight > 0.0f) root->evaluate(time, weight);
}

void Model::draw(View& view, std::uint32_t flags) {
    if (!root) return;
    const Matrix c = transform * view.viewMatrix();
    // Bones compose model-to-view matrices, so skinned vertices come out in view space.
    root->compose(c);
    for (const std::unique_ptr<Mesh>& mesh : meshes) {
        const Vector& lo = mesh->data->boxMin;
        const Vector& hi = mesh->data->boxMax;
        bool inside = true;
        for (int i = 0; i < 8 && inside; ++i) {
            // Each bit of i picks the low or high side of one axis; i=5 (binary 101) gives (lo.x,
            // hi.y, lo.z).
            Vector corner{(i & 1) ? lo.x : hi.x, (i & 2) ? lo.y : hi.y, (i & 4) ? lo.z : hi.z};
            Vector p = transformPoint(corner, c);
            for (int k = 0; k < 6 && inside; ++k) {
                const ClipPlane& pl = view.plane(k);
                // A mesh counts as inside only if all 8 corners lie on the negative side of all 6
                // planes; then no clipping is requested, and prepare rechecks this against the
                // posed vertices.
                inside = pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d < 0.0f;
            }
        }
        std::uint32_t meshFlags =
            mesh->prepare(view, inside ? flags | VIEW_NO_CLIP_MASK : flags, drawMode == DRAW_PLAIN);
        mesh->draw(view, meshFlags, drawMode);
    }
}

void Model::setOutlineWidth(float width) {
    // Only meshes that already exist receive the width.
    for (const std::unique_ptr<Mesh>& mesh : meshes) mesh->setOutlineWidth(width);
    outlineWidth = width;
}

void Model::setDrawMode(std::int32_t mode) {
    if (mode == drawMode) return;
    drawMode = mode;
    // Edge tables are built only when switching into toon mode.
    if (mode == DRAW_TOON)
        for (const std::unique_ptr<Mesh>& mesh : meshes) mesh->buildEdges();
}

}  // namespace tessary
