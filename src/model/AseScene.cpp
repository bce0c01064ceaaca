/*
 * Reads a text scene, where keywords start with '*' and blocks sit in braces, into an AseScene's
 * materials and nodes. load reads the whole file into memory, and parse clears the scene and runs
 * a Parser. The Parser's run loop hands keywords to readMaterial and readNode, which walk their
 * own block by brace level through nextKeyword. Damage is reported through warnFile and contained:
 * counts are capped by kMaxCount and by the bytes left, indexes are range-checked, and every
 * record's growth is charged against AseScene::kBudget. Going over the budget empties the scene
 * and marks it refused.
 */
#include "model/AseScene.h"

#include <algorithm>
#include "base/FromChars.h"
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "files/Stream.h"

namespace tessary {

namespace {

// Counts above this are taken for damage, not for a scene anyone exported.
constexpr int kMaxCount = 1000000;
// The fewest bytes of text a record of each list takes ("*MESH_VERTEX " and so on): a declared
// count never allocates more records than the rest of the file could hold.
constexpr std::size_t kVertexText = 13;
constexpr std::size_t kFaceText = 11;
constexpr std::size_t kTextureVertexText = 12;
constexpr std::size_t kTextureFaceText = 12;
constexpr std::size_t kMaterialText = 10;
constexpr std::size_t kSubMaterialText = 13;
// Sub-materials nest one level in real exports; deeper nesting is damage.
constexpr int kMaxMaterialDepth = 8;

constexpr bool isSeparator(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0;
}

// Line tokens stop at anything below '!'; bytes above 127 count as below it.
constexpr bool isTokenBreak(unsigned char c) { return c < '!' || c > 127; }

// Copies at most N - 1 bytes and always terminates: a 70-byte keyword lands in the 64-byte
// keyword_ as its first 63 bytes, and then matches no name.
template <size_t N>
void copyCut(char (&field)[N], std::string_view text) {
    size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field);  // text may be empty with no data at all
    field[n] = 0;
}

// atoi: a leading number, 0 when there is none; out-of-range values saturate.
int toInt(std::string_view w) {
    const char* b = w.data();
    const char* e = b + w.size();
    if (b != e && *b == '+') ++b;
    long long v = 0;
    auto r = fromChars(b, e, v);
    // Only a value beyond long long reaches this line, and it saturates by sign; one that fits,
    // such as 99999999999, is clamped to INT_MAX below instead.
    if (r.ec == std::errc::result_out_of_range) return (b != e && *b == '-') ? INT_MIN : INT_MAX;
    if (r.ec != std::errc()) return 0;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// atof: a leading number, 0 when there is none.
float toFloat(std::string_view w) {
    const char* b = w.data();
    const char* e = b + w.size();
    if (b != e && *b == '+') ++b;
    double v = 0.0;
    auto r = fromChars(b, e, v);
    // On overflow or underflow, strtod reparses the whole word with its sign, so the result keeps
    // its sign and size (infinity or a value near zero after the float cast) instead of falling to
    // 0.
    if (r.ec == std::errc::result_out_of_range)
        return static_cast<float>(std::strtod(std::string(w).c_str(), nullptr));
    if (r.ec != std::errc()) return 0.0f;
    return static_cast<float>(v);
}

// Holds one pass over the text: p_ is the only cursor, shared by every scanner below, so each
// method continues where the last one stopped.
class Parser {
public:
    Parser(const char* text, size_t size, const char* fileName)
        : p_(text), end_(text + size), file_(fileName) {}

    void run(AseScene& scene);

private:
    const char* p_;
    const char* end_;
    const char* file_;
    char keyword_[64] = {};
    // The sum of every charge, accepted or not; run copies it to scene.bytes.
    std::size_t bytes_ = 0;
    // Latches at the first overrun: from then on every charge fails, so no list grows again.
    bool overBudget_ = false;

    // Counts bytes of records against the scene's budget; past it, reading stops.
    bool charge(std::size_t bytes) {
        bytes_ += bytes;
        if (bytes_ <= AseScene::kBudget || overBudget_) return !overBudget_;
        overBudget_ = true;
        damaged("scene needs more than 64 MB; refused");
        // Moving the cursor to the end makes every scanner report the end, so the current block
        // and run's loop wind up without reading further.
        p_ = end_;
        return false;
    }

    // A declared count cut to the records the rest of the file could hold.
    std::size_t fitting(int count, std::size_t recordText) {
        // Example: 130 bytes left and a face count of 50 give most = 130 / 11 = 11, so 11 faces
        // are allocated with a warning; a negative count gives 0.
        const std::size_t most = static_cast<std::size_t>(end_ - p_) / recordText;
        const auto n = static_cast<std::size_t>(std::max(count, 0));
        if (n <= most) return n;
        damaged("count larger than the rest of the file could hold");
        return most;
    }

    // Sizes a record list to a declared count, keeping what was read; only growth is charged.
    template <class T>
    void size(std::vector<T>& list, std::size_t n) {
        // Shrinking is free. When growth is refused, the list keeps its old size, and later
        // indexes past it fail the range checks.
        if (n > list.size() && !charge((n - list.size()) * sizeof(T))) return;
        list.resize(n);
    }

    template <class T>
    void append(std::vector<T>& list, const T& record) {
        if (charge(sizeof(T))) list.push_back(record);
    }

    void damaged(const char* reason) { warnFile(file_, reason); }

    // Word scanner: skips separators, then takes the word up to the next separator.
    bool word(std::string_view& out) {
        while (p_ < end_ && isSeparator(static_cast<unsigned char>(*p_))) ++p_;
        // At the end out is left as it was, which lets readInt and readFloats keep their callers'
        // defaults.
        if (p_ == end_) return false;
        const char* start = p_;
        while (p_ < end_ && !isSeparator(static_cast<unsigned char>(*p_))) ++p_;
        // The view is cut to 1023 bytes, but the cursor still passes the whole word.
        out = std::string_view(start, std::min<size_t>(p_ - start, 1023));
        return true;
    }

    void readInt(int& out) {
        std::string_view w;
        if (word(w)) out = toInt(w);
    }

    // Stops at the end of the text; entries not reached keep the values the caller set.
    void readFloats(float* out, int n) {
        std::string_view w;
        for (int i = 0; i < n; ++i)
            if (word(w))
                out[i] = toFloat(w);
            else
                return;
    }

    // The next keyword within the block: counts braces, returns the level at which a "*"
    // stood (keyword read into keyword_), the level when a closing brace brings it to the
    // stop level or below, or -1 at the end of the text.
    int nextKeyword(int& level, int stopLevel) {
        // Example from readNode with level 0 and stop 0: after "*GEOMOBJECT", the text "{
        // *NODE_NAME" returns 1 with NODE_NAME in keyword_. The node's closing brace brings the
        // level back to 0 and returns 0, which ends the caller's loop. run passes INT_MIN, so no
        // brace stops it.
        while (p_ < end_) {
            char c = *p_++;
            if (c == '{') {
                ++level;
            } else if (c == '}') {
                if (--level <= stopLevel) return level;
            } else if (c == '*') {
                std::string_view w;
                if (!word(w)) return -1;
                copyCut(keyword_, w);
                return level;
            }
        }
        return -1;
    }

    bool is(const char* name) const { return std::strcmp(keyword_, name) == 0; }

    // Skips to the first quote and returns what lies before the next one, stepping past it. With
    // no opening quote the view is empty; with no closing quote it runs to the end.
    std::string_view quoted() {
        while (p_ < end_ && *p_ != '"') ++p_;
        if (p_ == end_) return {};
        const char* start = ++p_;
        while (p_ < end_ && *p_ != '"') ++p_;
        std::string_view s(start, p_ - start);
        if (p_ < end_) ++p_;
        return s;
    }

    // Takes the line up to any control byte other than tab and steps over that one byte: after
    // "\r\n" the '\n' is left behind, which word treats as a separator.
    std::string_view line() {
        const char* start = p_;
        while (p_ < end_ && (static_cast<unsigned char>(*p_) >= ' ' || *p_ == '\t')) ++p_;
        std::string_view s(start, std::min<size_t>(p_ - start, 1023));
        if (p_ < end_) ++p_;
        return s;
    }

    // A count that allocates: absurd or negative values refuse the node.
    bool countOk(int count) {
        if (count < 0 || count > kMaxCount) {
            damaged("absurd count in a node; node skipped");
            return false;
        }
        return true;
    }

    bool finish(int level) {
        // A negative level is nextKeyword's -1: the text ran out before the block's closing brace.
        if (level < 0) {
            damaged("file ends in the middle of a block");
            return false;
        }
        return true;
    }

    void readMaterial(AseMaterial& m, int depth);
    void readNode(AseScene& scene, float tickScale);
    void readWeights(AseNode& node, int vertex, std::string_view rest);
};

// Splits the rest of a vertex line into tokens; a quoted token runs to the next quote.
class LineTokens {
public:
    explicit LineTokens(std::string_view s) : s_(s) {}
    std::string_view next() {
        while (i_ < s_.size() && isTokenBreak(static_cast<unsigned char>(s_[i_]))) ++i_;
        // An empty view marks the end; an empty quoted token "" also comes back empty, so
        // readWeights stops there too.
        if (i_ == s_.size()) return {};
        size_t start;
        size_t stop;
        if (s_[i_] == '"') {
            start = ++i_;
            while (i_ < s_.size() && s_[i_] != '"') ++i_;
            stop = i_;
            if (i_ < s_.size()) ++i_;
        } else {
            start = i_;
            while (i_ < s_.size() && !isTokenBreak(static_cast<unsigned char>(s_[i_]))) ++i_;
            stop = i_;
        }
        return s_.substr(start, stop - start);
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

void Parser::readWeights(AseNode& node, int vertex, std::string_view rest) {
    // The search also matches *MESH_PHY_RIGIDBLEND; lines with neither carry no weights.
    if (rest.find("*MESH_PHY_RIGID") == std::string_view::npos) return;
    // The weight lists are sized to the vertex count at the first weighted vertex and are not
    // resized with the vertices after that.
    if (node.skinWeights.empty()) size(node.skinWeights, node.vertices.size());
    if (vertex < 0 || vertex >= static_cast<int>(node.skinWeights.size())) return;
    std::vector<AseSkinWeight>& entries = node.skinWeights[vertex];
    // A repeated line for the same vertex replaces its earlier weights.
    entries.clear();
    LineTokens tokens(rest);
    // A first token other than *MESH_PHY_RIGIDBLEND means one bone, the next token, with weight 1.
    if (tokens.next() != "*MESH_PHY_RIGIDBLEND") {
        AseSkinWeight w;
        w.weight = 1.0f;
        copyCut(w.bone, tokens.next());
        append(entries, w);
        return;
    }
    float total = 0.0f;
    for (;;) {
        std::string_view bone = tokens.next();
        if (bone.empty()) break;
        float weight = toFloat(tokens.next());
        total += weight;
        char name[32];
        copyCut(name, bone);
        auto same = std::find_if(entries.begin(), entries.end(), [&](const AseSkinWeight& e) {
            return std::strcmp(e.bone, name) == 0;
        });
        // A bone named twice has its weights added; names are compared after the cut to 31 bytes.
        if (same != entries.end()) {
            same->weight += weight;
        } else {
            AseSkinWeight w;
            w.weight = weight;
            std::memcpy(w.bone, name, sizeof name);
            append(entries, w);
        }
    }
    if (entries.empty()) {
        damaged("blend weights without bones");
        return;
    }
    // A shortfall from 1 goes to the first bone: weights 0.5 and 0.3 leave 0.2, so the first
    // becomes 0.7. Totals above 1 are left as they are.
    if (total < 1.0f) entries.front().weight += 1.0f - total;
}

// Makes a rotation sample that is relative to the previous one absolute.
void accumulate(AseRotKey& n, const AseRotKey& p) {
    // Each axis and angle becomes a quaternion built from half the negated angle. The product
    // below is n times p, and converting back undoes the negation, so a zero-angle p gives back
    // n's rotation.
    float sp = std::sin(-p.angle / 2), cp = std::cos(-p.angle / 2);
    float sn = std::sin(-n.angle / 2), cn = std::cos(-n.angle / 2);
    float px = p.axisX * sp, py = p.axisY * sp, pz = p.axisZ * sp, pw = cp;
    float nx = n.axisX * sn, ny = n.axisY * sn, nz = n.axisZ * sn, nw = cn;
    float rx = nw * px + nx * pw + ny * pz - nz * py;
    float ry = nw * py + ny * pw + nz * px - nx * pz;
    float rz = nw * pz + nz * pw + nx * py - ny * px;
    float rw = nw * pw - nx * px - ny * py - nz * pz;
    // An rw at or above 1 means no rotation, and the tiny theta keeps the divisions below off a
    // zero sine; an rw below -1 from rounding is clamped so acos stays defined.
    float theta = rw >= 1.0f ? 0.0001f : std::acos(std::max(rw, -1.0f));
    float s = std::sin(theta);
    n.axisX = rx / s;
    n.axisY = ry / s;
    n.axisZ = rz / s;
    n.angle = -2.0f * theta;
}

void Parser::readMaterial(AseMaterial& m, int depth) {
    m = AseMaterial();
    int level = 0;
    int l;
    while ((l = nextKeyword(level, 0)) > 0) {
        // Level 1 holds the material's own keywords; level 2 holds the contents of its blocks,
        // such as the map's BITMAP.
        if (l == 1) {
            if (is("MATERIAL_NAME")) {
                copyCut(m.name, quoted());
            } else if (is("NUMSUBMTLS")) {
                int count = 0;
                readInt(count);
                if (count > kMaxCount) {
                    damaged("absurd sub-material count");
                    count = 0;
                }
                size(m.subMaterials, fitting(count, kSubMaterialText));
            } else if (is("SUBMATERIAL")) {
                int index = -1;
                readInt(index);
                // An unusable index is still read into scratch, so its block is consumed and the
                // levels stay in step.
                AseMaterial scratch;
                bool ok = index >= 0 && index < m.subMaterialCount();
                if (!ok) damaged("sub-material index out of range");
                // At the depth limit, this material stops reading here without entering the
                // sub-block.
                if (depth >= kMaxMaterialDepth) {
                    damaged("sub-materials nested too deep");
                    return;
                }
                readMaterial(ok ? m.subMaterials[index] : scratch, depth + 1);
            } else if (is("MATERIAL_DIFFUSE")) {
                readFloats(m.diffuse, 3);
            } else if (is("MATERIAL_TRANSPARENCY")) {
                readFloats(&m.transparency, 1);
            } else if (is("MAP_DIFFUSE")) {
                m.map.emplace();
            } else if (m.map && is("UVW_U_TILING")) {
                readFloats(&m.map->uTiling, 1);
            } else if (m.map && is("UVW_V_TILING")) {
                readFloats(&m.map->vTiling, 1);
            }
        } else if (l == 2 && is("BITMAP") && m.map) {
            copyCut(m.map->bitmap, quoted());
        }
    }
    finish(l);
}

void Parser::readNode(AseScene& scene, float tickScale) {
    // The node is built locally and reaches the scene only at the end, if no count was refused and
    // its own size fits the budget.
    AseNode node;
    bool refused = false;
    int normalFace = -1;
    int level = 0;
    int l;
    // An absurd count marks the whole node refused and counts as 0; a plausible one is still cut
    // to what the rest of the file could hold.
    auto count = [&](int& n, std::size_t recordText) {
        readInt(n);
        if (!countOk(n)) {
            refused = true;
            n = 0;
        }
        return fitting(n, recordText);
    };
    auto inRange = [&](int index, size_t size) {
        if (index >= 0 && static_cast<size_t>(index) < size) return true;
        damaged("index out of range");
        return false;
    };
    while ((l = nextKeyword(level, 0)) > 0) {
        if (l == 1) {
            if (is("NODE_NAME"))
                copyCut(node.name, quoted());
            else if (is("NODE_PARENT"))
                copyCut(node.parentName, quoted());
            else if (is("MATERIAL_REF"))
                readInt(node.materialRef);
        } else if (l == 2) {
            int n = 0;
            // Matches exactly TM_ROW0 to TM_ROW3: the digit picks the row, and keyword_[7] == 0
            // rejects longer names.
            if (keyword_[0] == 'T' && std::strncmp(keyword_, "TM_ROW", 6) == 0 &&
                keyword_[6] >= '0' && keyword_[6] <= '3' && keyword_[7] == 0) {
                readFloats(node.transform[keyword_[6] - '0'], 3);
            } else if (is("MESH_NUMVERTEX")) {
                size(node.vertices, count(n, kVertexText));
            } else if (is("MESH_NUMFACES")) {
                size(node.faces, count(n, kFaceText));
            } else if (is("MESH_NUMTVERTEX")) {
                size(node.textureVertices, count(n, kTextureVertexText));
            } else if (is("MESH_NORMALS")) {
                size(node.faceNormals, node.faces.size());
                size(node.vertexNormals, node.faces.size() * 3);
            } else if (is("MESH_NUMTVFACES")) {
                size(node.textureFaces, count(n, kTextureFaceText));
            }
        } else if (l == 3) {
            if (is("MESH_VERTEX") || is("MESH_PHYSIQUE_VERTEX")) {
                int index = -1;
                float v[3] = {};
                readInt(index);
                readFloats(v, 3);
                // The rest of the line is taken even when the index is rejected, so the cursor
                // always moves past the record; it carries any physique weights.
                std::string_view rest = line();
                if (inRange(index, node.vertices.size())) {
                    node.vertices[index] = {v[0], v[1], v[2]};
                    readWeights(node, index, rest);
                }
            } else if (is("MESH_FACE")) {
                std::string_view w;
                int index = word(w) ? toInt(w) : -1;
                std::string_view rest = line();
                if (inRange(index, node.faces.size())) {
                    AseFace& f = node.faces[index];
                    // Finds the tag anywhere on the line and reads the number after spaces and
                    // tabs, giving 0 when only blanks follow; a missing tag leaves the field as it
                    // was.
                    auto after = [&](std::string_view tag, int& out) {
                        size_t at = rest.find(tag);
                        if (at == std::string_view::npos) return;
                        std::string_view tail = rest.substr(at + tag.size());
                        size_t start = tail.find_first_not_of(" \t");
                        if (start != std::string_view::npos)
                            out = toInt(tail.substr(start));
                        else
                            out = 0;
                    };
                    after("A:", f.a);
                    after("B:", f.b);
                    after("C:", f.c);
                    after("*MESH_MTLID", f.materialId);
                }
            } else if (is("MESH_TVERT")) {
                int index = -1;
                float v[3] = {};
                readInt(index);
                readFloats(v, 3);
                if (inRange(index, node.textureVertices.size()))
                    node.textureVertices[index] = {v[0], v[1], v[2]};
            } else if (is("MESH_TFACE")) {
                int index = -1;
                int t[3] = {};
                readInt(index);
                for (int& x : t) readInt(x);
                if (inRange(index, node.textureFaces.size()))
                    node.textureFaces[index] = {t[0], t[1], t[2]};
            } else if (is("MESH_FACENORMAL")) {
                float v[3] = {};
                readInt(normalFace);
                readFloats(v, 3);
                // A bad face index clears normalFace, so the vertex normals that follow are
                // dropped.
                if (inRange(normalFace, node.faceNormals.size()))
                    node.faceNormals[normalFace] = {v[0], v[1], v[2]};
                else
                    normalFace = -1;
            } else if (is("MESH_VERTEXNORMAL")) {
                int vertex = -1;
                float v[3] = {};
                readInt(vertex);
                readFloats(v, 3);
                // vertexNormals only ever takes sizes that are multiples of three, so normalFace *
                // 3 below its size puts all three corners in range; the faces check covers faces
                // resized since MESH_NORMALS.
                if (normalFace >= 0 && static_cast<size_t>(normalFace) < node.faces.size() &&
                    static_cast<size_t>(normalFace) * 3 < node.vertexNormals.size()) {
                    const AseFace& f = node.faces[normalFace];
                    // The corner is the first of a, b and c equal to the vertex index; a vertex
                    // not on the face drops its normal.
                    int corner = f.a == vertex ? 0 : f.b == vertex ? 1 : f.c == vertex ? 2 : -1;
                    if (corner >= 0)
                        node.vertexNormals[normalFace * 3 + corner] = {v[0], v[1], v[2]};
                }
            } else if (is("CONTROL_POS_SAMPLE") || is("CONTROL_POS_KEY") ||
                       is("CONTROL_BEZIER_POS_KEY")) {
                float k[4] = {};
                readFloats(k, 4);
                // Key times are scaled by tickScale: with frame speed 30 and 160 ticks per frame,
                // tick 4800 becomes 1.
                append(node.positionKeys, AsePosKey{k[0] * tickScale, k[1], k[2], k[3]});
            } else if (is("CONTROL_ROT_SAMPLE") || is("CONTROL_ROT_KEY") ||
                       is("CONTROL_TCB_ROT_KEY")) {
                float k[5] = {};
                readFloats(k, 5);
                AseRotKey key{k[0] * tickScale, k[1], k[2], k[3], k[4]};
                // Sample and TCB keys are composed onto the previous key; CONTROL_ROT_KEY values
                // are kept as read.
                if (!is("CONTROL_ROT_KEY") && !node.rotationKeys.empty())
                    accumulate(key, node.rotationKeys.back());
                append(node.rotationKeys, key);
            } else if (is("CONTROL_SCALE_SAMPLE")) {
                float k[8] = {};
                readFloats(k, 8);
                append(node.scaleKeys,
                       AseScaleKey{k[0] * tickScale, k[1], k[2], k[3], k[4], k[5], k[6], k[7]});
            }
        }
    }
    finish(l);
    // A refused count drops the whole node, while the bytes its records were charged stay counted.
    if (refused || !charge(sizeof(AseNode))) return;
    // The key lists end up in reverse file order, with the last key read first; run reverses the
    // nodes the same way.
    std::reverse(node.positionKeys.begin(), node.positionKeys.end());
    std::reverse(node.rotationKeys.begin(), node.rotationKeys.end());
    std::reverse(node.scaleKeys.begin(), node.scaleKeys.end());
    scene.nodes.push_back(std::move(node));
}

void Parser::run(AseScene& scene) {
    int frameSpeed = 0, ticksPerFrame = 0, lastFrame = 0;
    int level = 0;
    // Keywords are matched at any depth here; the nested readers consume their own blocks, so this
    // loop sees what lies outside them.
    while (nextKeyword(level, INT_MIN) != -1) {
        if (is("GEOMOBJECT") || is("HELPEROBJECT")) {
            // The tick scale uses the scene values read so far, so SCENE_FRAMESPEED and
            // SCENE_TICKSPERFRAME only apply to objects after them.
            readNode(scene,
                     1.0f / (static_cast<float>(frameSpeed) * static_cast<float>(ticksPerFrame)));
        } else if (is("MATERIAL_COUNT")) {
            int count = 0;
            readInt(count);
            if (count > kMaxCount) {
                damaged("absurd material count");
                count = 0;
            }
            // A negative count becomes 0 in fitting, which empties the list; growth keeps the
            // materials already read.
            size(scene.materials, fitting(count, kMaterialText));
        } else if (is("MATERIAL")) {
            int index = -1;
            readInt(index);
            AseMaterial scratch;
            bool ok = index >= 0 && index < scene.materialCount();
            if (!ok) damaged("material index out of range");
            readMaterial(ok ? scene.materials[index] : scratch, 0);
        } else if (is("SCENE_LASTFRAME")) {
            readInt(lastFrame);
        } else if (is("SCENE_FRAMESPEED")) {
            readInt(frameSpeed);
        } else if (is("SCENE_TICKSPERFRAME")) {
            readInt(ticksPerFrame);
        }
    }
    // When over budget, nothing partial is kept.
    if (overBudget_) {
        scene.clear();
        scene.refused = true;
        return;
    }
    // run has no finish call of its own, so top-level braces still open at the end are reported
    // here.
    if (level > 0) damaged("file ends in the middle of a block");
    std::reverse(scene.nodes.begin(), scene.nodes.end());
    // Length uses the same frame speed as the key times: last frame 90 at speed 30 gives 3.
    scene.length = static_cast<float>(lastFrame) / static_cast<float>(frameSpeed);
    scene.bytes = bytes_;
}

}  // namespace

void AseScene::clear() {
    nodes.clear();
    materials.clear();
    length = 0.0f;
    bytes = 0;
    refused = false;
}

void AseScene::parse(const char* text, size_t size, const char* fileName) {
    clear();
    Parser(text, size, fileName).run(*this);
}

// Returns false only when openFile finds no file; a failed or short read still parses whatever
// arrived and returns true.
bool AseScene::load(const char* fileName) {
    StreamPtr stream = openFile(fileName);
    if (!stream) return false;
    // The whole file is read at once and scanned in memory: the same words as a byte-at-a-time
    // scan of the stream, without a call per byte.
    std::vector<char> text(std::max(stream->size(), 0));
    int got = text.empty() ? 0 : stream->read(text.data(), static_cast<int>(text.size()));
    releaseStream(stream);
    // read may return fewer bytes than the size, or 0 on failure, so the text is cut to what was
    // actually read.
    text.resize(std::max(got, 0));
    parse(text.data(), text.size(), fileName);
    return true;
}

}  // namespace tessary
