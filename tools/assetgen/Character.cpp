/*
 * Generates a character variant procedurally: a seven-bone skeleton, keyframed motions, a skinned
 * mesh of ellipsoids and a painted texture. Each motion is a function from a frame offset to an
 * Angles set. characterPose picks that function from the frame ranges in characterMotions, and
 * toPose turns the angles into per-bone local rotations and offsets. characterScene samples the
 * pose at every frame into helper-node tracks and builds the skin node. characterDescription and
 * characterTexture produce the matching motion list and bitmap, and the variant number selects the
 * stance, accessories and colours.
 */
#include "Character.h"

#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace tessary::assetgen {

const char* const kBoneNames[kBoneCount] = {"Bip01",      "Bip01_Spine", "Bip01_Head", "Bip01_LArm",
                                            "Bip01_RArm", "Bip01_LLeg",  "Bip01_RLeg"};
// Parent indices, with Pelvis as the root. Each parent comes before its child, which composePose
// relies on.
const int kBoneParent[kBoneCount] = {-1, 0, 1, 1, 1, 0, 0};

namespace {

enum Bone { Pelvis, Spine, Head, LArm, RArm, LLeg, RLeg };

// Where each bone sits on its parent in the bind pose (all rotations identity). The model
// origin is 10 units above the character's position; the feet are 15 below the origin.
const Vec3 kRestOffset[kBoneCount] = {{0, -8, 0},       {0, 2.5f, 0},     {0, 5.5f, 0},
                                      {4.5f, 3.5f, 0},  {-4.5f, 3.5f, 0}, {2.6f, -1.5f, 0},
                                      {-2.6f, -1.5f, 0}};

constexpr float kHeadScale = 1.15f;

// Sums offsets up the parent chain, which works because the bind pose has no rotation. Example:
// LArm is (4.5, 3.5, 0) + (0, 2.5, 0) + (0, -8, 0) = (4.5, -2, 0), and Head comes to the origin.
Vec3 restWorld(int bone) {
    Vec3 p;
    for (int b = bone; b >= 0; b = kBoneParent[b]) p = p + kRestOffset[b];
    return p;
}

Quat rx(float a) { return axisAngle({1, 0, 0}, a); }
Quat ry(float a) { return axisAngle({0, 1, 0}, a); }
Quat rz(float a) { return axisAngle({0, 0, 1}, a); }

// A pose as a handful of angles (degrees) and offsets; lerping these blends poses.
// Pitch is forward-positive (towards -z, where the figure looks); swings are
// forward-positive; "out" lifts an arm away from the body.
struct Angles {
    float pelvisPitch = 0, pelvisYaw = 0, pelvisRoll = 0, bob = 0, lunge = 0;
    float spinePitch = 0;
    float headPitch = 0, headRoll = 4, headYaw = 0;
    float swingL = 0, swingR = 0, outL = 14, outR = 14;
    float legL = 0, legR = 0;
};

// Member pointers to every Angles field, so that lerp can blend them all in one loop.
constexpr float Angles::*kAngleFields[] = {
    &Angles::pelvisPitch, &Angles::pelvisYaw,  &Angles::pelvisRoll, &Angles::bob,
    &Angles::lunge,       &Angles::spinePitch, &Angles::headPitch,  &Angles::headRoll,
    &Angles::headYaw,     &Angles::swingL,     &Angles::swingR,     &Angles::outL,
    &Angles::outR,        &Angles::legL,       &Angles::legR};
// Fails to compile if a float field is added to Angles without being listed here.
static_assert(sizeof(kAngleFields) / sizeof(kAngleFields[0]) * sizeof(float) == sizeof(Angles),
              "every field of a pose blends");

Angles lerp(const Angles& a, const Angles& b, float t) {
    Angles r;
    // t = 0 gives a and t = 1 gives b; t is not clamped.
    for (auto field : kAngleFields) r.*field = a.*field + (b.*field - a.*field) * t;
    return r;
}

Pose toPose(const Angles& a) {
    Pose p;
    for (int b = 0; b < kBoneCount; ++b) p[b].pos = kRestOffset[b];
    // Pitch is negated so that positive values lean forward, towards -z.
    p[Pelvis].rot = mul(mul(rx(-deg(a.pelvisPitch)), rz(deg(a.pelvisRoll))), ry(deg(a.pelvisYaw)));
    // bob raises the whole figure and lunge moves it forward along -z.
    p[Pelvis].pos = kRestOffset[Pelvis] + Vec3{0, a.bob, -a.lunge};
    p[Spine].rot = rx(-deg(a.spinePitch));
    p[Head].rot = mul(mul(rx(-deg(a.headPitch)), rz(deg(a.headRoll))), ry(deg(a.headYaw)));
    // The out angle takes opposite signs on the two sides, so a positive value lifts either arm
    // away from the body.
    p[LArm].rot = mul(rz(deg(a.outL)), rx(deg(a.swingL)));
    p[RArm].rot = mul(rz(-deg(a.outR)), rx(deg(a.swingR)));
    // Legs hang from the pelvis; undo its pitch so the feet stay under the figure.
    p[LLeg].rot = rx(deg(a.legL + a.pelvisPitch));
    p[RLeg].rot = rx(deg(a.legR + a.pelvisPitch));
    return p;
}

float smoothstep(float e0, float e1, float x) {
    // Computes 3t^2 - 2t^3 after clamping: smoothstep(0, 4, 2) is 0.5, and anything at or past e1
    // gives 1.
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

constexpr float kTau = 2 * kPi;

// The stance is each figure's own: it is what the title screen shows (its first frame), and
// players leave it at once for the shared idle.
Angles stance(float f, int variant) {  // 30-frame breath around a pose of the figure's own
    // The period is 30 frames, the length of the 0..30 stance range, so frames 0 and 30 give the
    // same pose.
    float s = std::sin(kTau * f / 30);
    Angles a;
    a.bob = 0.3f * s;
    a.spinePitch = 2 * s;
    a.outL = a.outR = 14 + 4 * s;
    a.headRoll = 4 + 2 * s;
    // Any variant other than 0, 1 and 2 takes the default pose.
    switch (variant) {
        case 0:  // waves
            a.outR = 100 + 15 * std::sin(2 * kTau * f / 30);
            a.swingR = 25;
            a.headRoll = -8 + 2 * s;
            break;
        case 1:  // fists on the hips
            a.outL = a.outR = 45 + 3 * s;
            a.swingL = a.swingR = -25;
            a.headRoll = -8 + 2 * s;
            a.pelvisYaw = 8;
            break;
        case 2:  // both arms up for joy, looking up
            a.outL = a.outR = 80 + 8 * s;
            a.bob = 0.6f + 0.6f * s;
            a.headPitch = -10;
            break;
        default:  // points ahead, head tilted
            a.swingL = 45;
            a.outL = 65;
            a.headRoll = 14 + 2 * s;
            a.pelvisYaw = -10;
            break;
    }
    return a;
}

Angles idle(float f) {  // 60-frame sway
    // s2 completes two cycles per sway, so the arm swing and the bob repeat twice each time.
    float s = std::sin(kTau * f / 60), s2 = std::sin(2 * kTau * f / 60);
    Angles a;
    a.pelvisYaw = 6 * s;
    a.headRoll = 4 + 7 * s;
    a.headYaw = -6 * s;
    a.swingL = 8 * s2;
    a.swingR = -8 * s2;
    a.bob = 0.3f * s2;
    return a;
}

Angles walk(float f) {  // 10-frame waddle: short legs take quick steps at ~110 units/s
    float s = std::sin(kTau * f / 10);
    Angles a;
    a.legL = 50 * s;
    a.legR = -50 * s;
    a.swingL = -40 * s;
    a.swingR = 40 * s;
    // The absolute value peaks twice per 10-frame cycle, once per step.
    a.bob = 1.2f * std::fabs(s);
    a.pelvisRoll = 6 * s;
    a.spinePitch = 8;
    a.headRoll = 4 - 4 * s;
    a.outL = a.outR = 18;
    return a;
}

Angles thrustPose() {
    Angles a;
    a.pelvisPitch = 38;
    a.headPitch = 25;
    a.lunge = 5;
    a.swingL = a.swingR = -70;
    a.outL = a.outR = 34;
    a.legL = -10;
    a.legR = 20;
    return a;
}

// 6 frames (0.2 s): wind up to frame 4, thrust by frame 6. The strike comes at the end, so
// a short wind-up keeps a running striker's speed, which the push grows with.
Angles headbutt(float f) {
    Angles wind;
    wind.pelvisPitch = -22;
    wind.headPitch = -15;
    wind.lunge = -2;
    wind.swingL = wind.swingR = -40;
    wind.outL = wind.outR = 34;
    wind.bob = -1;
    Angles a = lerp(Angles{}, wind, smoothstep(0, 4, f));
    // From frame 4 an ease-out 1 - (1 - t)^2 runs with t = (f - 4) / 2: frame 5 reaches 0.75 of
    // the thrust and frame 6 all of it.
    if (f > 4) a = lerp(wind, thrustPose(), 1 - (1 - (f - 4) / 2) * (1 - (f - 4) / 2));
    return a;
}

// Over the recovery range 150..159, f runs 0..9, so the pose reaches rest exactly on the range's
// last frame.
Angles recover(float f) { return lerp(thrustPose(), Angles{}, smoothstep(0, 9, f)); }

Angles struck(float f) {  // 12 frames: thrown back by frame 3, upright again by 12
    // e rises to 1 at frame 3 and falls back to 0 at frame 12.
    float e = f <= 3 ? smoothstep(0, 3, f) : 1 - smoothstep(3, 12, f);
    Angles a;
    a.pelvisPitch = -28 * e;
    a.headPitch = -25 * e;
    a.lunge = -3 * e;
    a.swingL = a.swingR = 70 * e;
    a.outL = a.outR = 14 + 30 * e;
    a.legL = 25 * e;
    a.bob = 0.8f * e;
    a.headRoll = 4 + 10 * e;
    return a;
}

Angles fall(float f) {  // 14-frame flail
    // The 14-frame period spans the 190..204 range, so frames 0 and 14 coincide and the flail
    // loops.
    float s = std::sin(kTau * f / 14), c = std::cos(kTau * f / 14);
    Angles a;
    a.outL = 140 + 25 * s;
    a.outR = 140 - 25 * s;
    a.swingL = 20 * c;
    a.swingR = -20 * c;
    a.legL = 30 * s;
    a.legR = -30 * s;
    a.headPitch = -15;
    a.pelvisPitch = -10;
    a.spinePitch = -5;
    a.headRoll = 4 + 6 * s;
    return a;
}

}  // namespace

const std::vector<Motion>& characterMotions() {
    // Name, first frame and last frame of each motion, in the order that characterPose's shared
    // table follows. Frames in the gaps between ranges belong to no motion. The table is built
    // once, on first use. One literal is split so that the following 1 is not read as another hex
    // digit of the preceding escape.
    static const std::vector<Motion> motions = {
        {"\xB1\xE2\xBA\xBB", 0, 30},  // stance
        {"\xB1\xE2\xBA\xBB"
         "1",
         40, 100},                                       // idle
        {"\xB0\xC8\xB1\xE2", 110, 120},                  // walk
        {"\xB9\xDA\xC4\xA1\xB1\xE2", 130, 136},          // headbutt
        {"\xB9\xDA\xC4\xA1\xB1\xE2-", 150, 159},         // recovery
        {"\xB8\xC2\xB1\xE2", 170, 182},                  // struck
        {"\xB6\xB3\xBE\xEE\xC1\xF6\xB1\xE2", 190, 204},  // falling
    };
    return motions;
}

// The last frame of the last motion, 204.
int characterLastFrame() { return characterMotions().back().last; }

Pose characterPose(int frame, int variant) {
    using Fn = Angles (*)(float);
    // In motion order from the second entry on: shared[i - 1] animates characterMotions()[i], so
    // the two lists must be reordered together.
    static const Fn shared[] = {idle, walk, headbutt, recover, struck, fall};
    const auto& m = characterMotions();
    if (frame >= m[0].first && frame <= m[0].last)
        return toPose(stance(float(frame - m[0].first), variant));
    // Offsets start at 0 within each range: frame 133 plays headbutt(3).
    for (size_t i = 1; i < m.size(); ++i)
        if (frame >= m[i].first && frame <= m[i].last)
            return toPose(shared[i - 1](float(frame - m[i].first)));
    // Frames between ranges, such as 35, fall back to the rest angles.
    return toPose(Angles{});
}

std::array<Mat, kBoneCount> composePose(const Pose& pose) {
    std::array<Mat, kBoneCount> world;
    for (int b = 0; b < kBoneCount; ++b) {  // parents come before children
        Mat local;
        setRotation(local, pose[b].rot);
        // The translation sits in row 3, and local * parentWorld composes in row-vector order, so
        // a child's offset is carried by its parent's rotation and position.
        local.setRow(3, pose[b].pos);
        // world[parent] is already filled because parents have lower indices.
        world[b] = kBoneParent[b] < 0 ? local : local * world[kBoneParent[b]];
    }
    return world;
}

// Variant 0 is named tess1.
std::string characterName(int variant) { return "tess" + std::to_string(variant + 1); }

namespace {

// Texture layout (256 x 256): the head's longitude and latitude fill the upper half; the
// body, arms and legs share the lower half.
std::pair<float, float> headUv(float phi, float lat) {
    // phi in [-pi, pi] maps u to [0, 1], and lat in [-pi/2, pi/2] maps v to [0.5, 1].
    return {0.5f + phi / kTau, 0.75f + lat / kTau};
}
std::pair<float, float> bodyUv(float phi, float lat) {
    // The body takes u in [0, 0.5], the arms [0.5, 0.75] and the legs [0.75, 1], all with v in [0,
    // 0.5].
    return {0.25f + phi / (2 * kTau), 0.25f + lat / kTau};
}
std::pair<float, float> armUv(float phi, float lat) {
    return {0.625f + phi / (4 * kTau), 0.25f + lat / kTau};
}
std::pair<float, float> legUv(float phi, float lat) {
    return {0.875f + phi / (4 * kTau), 0.25f + lat / kTau};
}
// Every accessory vertex samples one point. At u = 0.5 and v = 0.99 the texture's lat is about
// 1.51, above the front hairline of 0.47, so accessories take the hair colour.
std::pair<float, float> accessoryUv(float, float) { return {0.5f, 0.99f}; }

std::vector<AseWeight> rigid(int bone) { return {{kBoneNames[bone], 1.0f}}; }

std::vector<AseWeight> blend(int a, int b, float wa) {
    // Near-total weights collapse to a single bone, so the writer emits a rigid vertex instead of
    // a blend.
    if (wa >= 0.999f) return rigid(a);
    if (wa <= 0.001f) return rigid(b);
    return {{kBoneNames[a], wa}, {kBoneNames[b], 1 - wa}};
}

}  // namespace

AseSceneDesc characterScene(int variant) {
    AseSceneDesc scene;
    scene.lastFrame = characterLastFrame();
    scene.materials.push_back({characterName(variant), characterName(variant) + ".bmp"});

    for (int b = 0; b < kBoneCount; ++b) {
        AseNodeDesc bone;
        bone.name = kBoneNames[b];
        bone.parent = kBoneParent[b] < 0 ? "" : kBoneNames[kBoneParent[b]];
        bone.helper = true;
        // The bind world matrix has identity rotation, with the rest position in row 3.
        bone.world.setRow(3, restWorld(b));
        // One position key and one rotation key per frame from 0 to lastFrame, taken straight from
        // the local pose.
        for (int f = 0; f <= scene.lastFrame; ++f) {
            Pose p = characterPose(f, variant);
            bone.posKeys.push_back({f, p[b].pos});
            bone.rotKeys.push_back({f, p[b].rot});
        }
        scene.nodes.push_back(std::move(bone));
    }

    AseNodeDesc skin;
    skin.name = "Body";
    MeshBuilder mb(skin);
    mb.ellipsoid({0, 7.5f, 0}, {9.2f, 8.4f, 8.6f}, 12, 18, headUv,
                 [](Vec3) { return rigid(Head); });
    mb.ellipsoid({0, -5.6f, 0}, {5.6f, 5.2f, 4.8f}, 8, 12, bodyUv, [](Vec3 p) {
        // Weighted by height: at y = -9 or below the vertex follows only the pelvis, at y = -4 or
        // above only the spine, and it blends linearly in between.
        return blend(Spine, Pelvis, std::clamp((p.y + 9) / 5, 0.0f, 1.0f));
    });
    for (int side : {1, -1}) {
        int arm = side > 0 ? LArm : RArm, leg = side > 0 ? LLeg : RLeg;
        mb.ellipsoid({5.0f * side, -5.8f, 0}, {2.0f, 4.2f, 2.0f}, 6, 8, armUv,
                     [arm](Vec3 p) { return p.y > -2.8f ? blend(arm, Spine, 0.7f) : rigid(arm); });
        // Above y = -10.4 a leg vertex is 0.6 leg and 0.4 pelvis.
        mb.ellipsoid({2.7f * side, -12.4f, -0.6f}, {2.5f, 2.8f, 3.2f}, 6, 8, legUv, [leg](Vec3 p) {
            return p.y > -10.4f ? blend(leg, Pelvis, 0.6f) : rigid(leg);
        });
    }
    // Accessories follow the head rigidly, so the head scaling below grows them too.
    auto onHead = [](Vec3) { return rigid(Head); };
    auto tilt = [](float degrees) {
        Mat m;
        setRotation(m, rz(deg(degrees)));
        return m;
    };
    switch (variant) {
        case 0:  // round ears
            for (int s : {1, -1})
                mb.ellipsoid({6.4f * s, 14.2f, 0.5f}, {2.9f, 2.9f, 1.6f}, 5, 8, accessoryUv,
                             onHead);
            break;
        case 1:  // antenna
            mb.ellipsoid({0, 17.2f, 0}, {0.6f, 2.6f, 0.6f}, 4, 6, accessoryUv, onHead);
            mb.ellipsoid({0, 20.3f, 0}, {1.7f, 1.7f, 1.7f}, 5, 8, accessoryUv, onHead);
            break;
        case 2:  // sprout
            for (int s : {1, -1})
                mb.ellipsoid({2.2f * s, 16.8f, 0}, {2.8f, 0.8f, 1.5f}, 4, 8, accessoryUv, onHead,
                             tilt(28.0f * s));
            break;
        default:  // pointed ears
            for (int s : {1, -1})
                mb.ellipsoid({5.6f * s, 14.6f, 0.3f}, {2.0f, 3.6f, 1.3f}, 5, 8, accessoryUv, onHead,
                             tilt(-24.0f * s));
            break;
    }
    // A bigger head reads better from the game camera; it grows about the neck (the head
    // bone's origin), where the body hides the seam.
    const Vec3 neck = restWorld(Head);
    // Only vertices weighted wholly to Head grow; blended vertices keep their place. Example: (0,
    // 16.8, 0) moves to (0, 19.32, 0).
    for (size_t v = 0; v < skin.vertices.size(); ++v)
        if (skin.weights[v].size() == 1 && skin.weights[v][0].bone == kBoneNames[Head])
            skin.vertices[v] = neck + (skin.vertices[v] - neck) * kHeadScale;
    scene.nodes.push_back(std::move(skin));
    return scene;
}

std::string characterDescription(int variant) {
    // For variant 0: a loadmodel line for tess1.ase, one addmotion line per motion with its frame
    // range, then end.
    std::string s = "loadmodel " + characterName(variant) + ".ase\n";
    for (const auto& m : characterMotions())
        s += "addmotion " + m.name + " " + std::to_string(m.first) + " " + std::to_string(m.last) +
             "\n";
    s += "end\n";
    return s;
}

Image characterTexture(int variant) {
    // Indexed by variant, so variant must be below kCharacterCount.
    static const Rgb kMain[kCharacterCount] = {
        {228, 62, 58}, {60, 110, 225}, {70, 180, 80}, {245, 190, 40}};
    static const Rgb kHair[kCharacterCount] = {
        {120, 60, 40}, {40, 40, 70}, {50, 120, 40}, {200, 110, 30}};
    const Rgb skin{255, 222, 190}, ink{35, 28, 45}, white{255, 255, 255}, cheek{255, 140, 150};
    const Rgb main = kMain[variant], hair = kHair[variant], shoe{70, 50, 45};
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Samples at pixel centres. v is flipped so that image row 0 is v = 1, matching
            // texture coordinates whose v is 0 at the image's bottom.
            float u = (x + 0.5f) / 256, v = 1 - (y + 0.5f) / 256;
            Rgb c;
            if (v >= 0.5f) {  // head
                // Inverse of headUv.
                float phi = (u - 0.5f) * kTau, lat = (v - 0.75f) * kTau;
                // Hair lies above a line that is highest at the front (phi = 0, lat 0.47) and
                // lowest at the back (lat -0.25), with a nine-lobed wave added.
                float hairline =
                    -0.25f + 0.72f * (1 + std::cos(phi)) / 2 + 0.07f * std::sin(9 * phi);
                c = lat > hairline ? hair : skin;
                // Squared normalised distance from the ellipse's centre; values below 1 are
                // inside.
                auto inEllipse = [&](float p0, float l0, float rp, float rl) {
                    float dp = (phi - p0) / rp, dl = (lat - l0) / rl;
                    return dp * dp + dl * dl;
                };
                // Later tests overwrite earlier ones: blushed cheeks first, then dark eyes, then
                // two white highlights on each eye.
                for (float side : {-1.0f, 1.0f}) {
                    if (inEllipse(0.62f * side, -0.24f, 0.14f, 0.08f) < 1) c = mix(c, cheek, 0.7f);
                    if (inEllipse(0.33f * side, -0.02f, 0.15f, 0.22f) < 1) c = ink;
                    if (inEllipse(0.33f * side + 0.05f, 0.07f, 0.055f, 0.065f) < 1) c = white;
                    if (inEllipse(0.33f * side - 0.04f, -0.1f, 0.028f, 0.03f) < 1) c = white;
                }
                // The mouth is a band 0.028 either side of the parabola lat = -0.3 + 1.6 phi^2,
                // limited to |phi| < 0.14.
                float smile = -0.3f + 1.6f * phi * phi;
                if (std::fabs(phi) < 0.14f && std::fabs(lat - smile) < 0.028f) c = {170, 50, 60};
            } else {
                int part = u < 0.5f ? 0 : (u < 0.75f ? 1 : 2);
                float lat = (v - 0.25f) * kTau;
                // Inverse of bodyUv, armUv or legUv, depending on which part the column falls in.
                float phi = part == 0 ? (u - 0.25f) * 2 * kTau
                                      : (u - (part == 1 ? 0.625f : 0.875f)) * 4 * kTau;
                if (part == 0) {
                    c = main;
                    switch (variant) {
                        case 0:  // white belly
                            if (phi * phi / 0.5f + (lat + 0.2f) * (lat + 0.2f) / 0.5f < 1)
                                c = {255, 245, 235};
                            break;
                        case 1:  // stripes
                            // Adding 2 keeps the floored value non-negative for every lat from
                            // -pi/2 up, so % 2 alternates bands 0.25 wide.
                            if (int(std::floor((lat + 2) * 4)) % 2) c = scale(main, 0.7f);
                            break;
                        case 2:  // dots
                            if (std::fabs(std::sin(phi * 4)) * std::fabs(std::sin(lat * 6)) > 0.7f)
                                c = {240, 250, 200};
                            break;
                        default: {  // a heart in front
                            float hx = std::fabs(phi) / 0.5f, hy = (lat + 0.05f) / 0.5f;
                            float q = hx * hx + hy * hy - 1;
                            // Paints the inside of the curve (x^2 + y^2 - 1)^3 - x^2 y^3 = 0, a
                            // heart shape.
                            if (q * q * q - hx * hx * hy * hy * hy < 0) c = {230, 70, 90};
                            break;
                        }
                    }
                    // Applied after the pattern, so every variant wears the same shorts on the
                    // lower body.
                    if (lat < -0.9f) c = scale(main, 0.55f);  // shorts
                } else if (part == 1) {
                    // Sleeve above lat 0.3, bare arm below.
                    c = lat > 0.3f ? main : skin;
                } else {
                    // Darkened main colour above, shoe below lat -0.1, light sole below -1.15.
                    c = lat > -0.1f ? scale(main, 0.5f) : shoe;
                    if (lat < -1.15f) c = {235, 230, 220};
                }
                // Shading runs from 0.8 at the bottom (lat -pi/2) to 1.0 at the top; the head half
                // is left unshaded.
                c = scale(c, 0.9f + 0.1f * std::sin(lat));
            }
            img.at(x, y) = c;
        }
    return img;
}

}  // namespace tessary::assetgen
