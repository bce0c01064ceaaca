/*
 * Tests how DeviceHub serves textures and models from a temporary data folder. Textures are cached
 * by their exact name and made on the device given to setRenderer. A failed load is retried on the
 * next request but warned about only once, and a byte budget stops new textures. Models are built
 * fresh on each createModel call, while parsed model files and built scenes are shared between
 * them and retired after repeated retireModelFiles calls with no request. SetUp resets the global
 * warning count and points the data directory at this test's TempFolder, so warningCount() and
 * relative names refer only to the current test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/DeviceHub.h"
#include "base/Log.h"
#include "files/Stream.h"
#include "model/Model.h"
#include "support/TempFolder.h"

namespace tessary {
namespace {

// Hands out increasing handles and remembers what it was given.
class CountingDevice : public RenderDevice {
public:
    // Entry i holds the size of the texture whose handle is i + 1, so a test can check both how
    // many loads reached the device and which file each one came from.
    std::vector<std::pair<int, int>> created;  // width, height of each texture

    void clear(std::uint32_t) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void present() override {}
    // Handles count up from 1, which keeps them apart from the 0 that the tests expect for a
    // failed load.
    TextureHandle createTexture(const TextureImage& image) override {
        created.emplace_back(image.width, image.height);
        return static_cast<TextureHandle>(created.size());
    }
    void releaseTexture(TextureHandle) override {}
    void drawPolygon(const ScreenVertex* const*, std::uint32_t, TextureHandle) override {}
    void drawLine(const ScreenVertex*, const ScreenVertex*, std::uint32_t) override {}
};

// A 24-bit BMP of the given size, all one colour.
void writeBmp(const std::filesystem::path& path, int width, int height) {
    // Each pixel row takes 3 bytes per pixel, rounded up to a multiple of 4 as BMP requires: width
    // 2 gives 6, rounded to 8, and width 1 gives 3, rounded to 4.
    const int row = (3 * width + 3) & ~3;
    // There are 54 header bytes (a 14-byte file header and a 40-byte info header), then the rows.
    // Everything is first filled with 0x40 as the single colour, and the header part is zeroed
    // below.
    std::vector<std::uint8_t> b(54 + static_cast<std::size_t>(row * height), 0x40);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::fill(b.begin(), b.begin() + 54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The header fields are little-endian: total file size at offset 2, pixel data offset at 10,
    // info header size at 14, then width at 18 and height at 22.
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    // One colour plane and 24 bits per pixel. The compression field stays 0 from the zeroing
    // above.
    b[26] = 1;
    b[28] = 24;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class DeviceHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The warning count is global, so it is reset here for each test's warningCount() checks.
        resetFileWarnings();
        setDataDirectory(dir.string());
    }
    // Clears the data directory so this test's folder does not carry over into later tests.
    void TearDown() override { setDataDirectory({}); }

    test::TempFolder dir;
};

TEST_F(DeviceHubTest, TextureIsLoadedOncePerExactName) {
    writeBmp(dir / "wood.bmp", 2, 2);
    writeBmp(dir / "Wood.bmp", 4, 4);
    CountingDevice device;
    DeviceHub hub;
    hub.setRenderer(&device);

    const TextureHandle wood = hub.getTexture("wood.bmp");
    EXPECT_NE(wood, 0);
    // With the file gone, a reload would fail and return 0, so an equal handle proves the cache
    // answered.
    std::filesystem::remove(dir / "wood.bmp");  // a second load would now fail
    EXPECT_EQ(hub.getTexture("wood.bmp"), wood);
    ASSERT_EQ(device.created.size(), 1u);

    // Names are compared as given: other letter case is another texture.
    const TextureHandle other = hub.getTexture("Wood.bmp");
    EXPECT_NE(other, 0);
    EXPECT_NE(other, wood);
    ASSERT_EQ(device.created.size(), 2u);
    // The second texture has the 4x4 size of Wood.bmp, not the 2x2 size of the cached wood.bmp.
    EXPECT_EQ(device.created[1], std::make_pair(4, 4));
}

TEST_F(DeviceHubTest, MissingTextureIsRetriedOnTheNextRequest) {
    CountingDevice device;
    DeviceHub hub;
    hub.setRenderer(&device);
    // No file exists yet. Both requests return 0, and the failure is not remembered, as the later
    // request after writing the file shows.
    EXPECT_EQ(hub.getTexture("later.bmp"), 0);
    EXPECT_EQ(hub.getTexture("later.bmp"), 0);
    EXPECT_EQ(warningCount(), 1);  // one warning for the name, however often asked
    writeBmp(dir / "later.bmp", 1, 1);
    EXPECT_NE(hub.getTexture("later.bmp"), 0);
    // bad.png was never written, so this also returns 0 and never reaches the device; created
    // holds only later.bmp.
    EXPECT_EQ(hub.getTexture("bad.png"), 0);
    EXPECT_EQ(device.created.size(), 1u);
}

TEST_F(DeviceHubTest, CreateRendererByName) {
    DeviceHub hub;
    // A line whose first word is not a window word makes no software renderer.
    EXPECT_EQ(hub.createRenderer("SoftRenderer", "Fullscreen 640 360 16"), nullptr);
    EXPECT_EQ(hub.createRenderer("SoftRenderer", ""), nullptr);
    // A zero width is refused as well.
    EXPECT_EQ(hub.createRenderer("SoftRenderer", "Window 0 360 16"), nullptr);
    // A name other than SoftRenderer gives nullptr here, even with a valid window line.
    EXPECT_EQ(hub.createRenderer("OpenGL", "Window 640 360 16"), nullptr);

    RenderDevice* soft = hub.createRenderer("SoftRenderer", "Window 64 32 16");
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->name(), "soft");
    // With no name the hardware back-end is tried first; here it falls back to software.
    RenderDevice* fallback = hub.createRenderer(nullptr, "Window 64 32 16");
    ASSERT_NE(fallback, nullptr);
    // The fallback is a second device, not the one made above.
    EXPECT_NE(fallback, soft);

    // The hub's textures are made on the renderer it is given.
    writeBmp(dir / "t.bmp", 2, 2);
    hub.setRenderer(soft);
    // The test expects 1 as the soft device's handle for its first texture.
    EXPECT_EQ(hub.getTexture("t.bmp"), 1);
}

TEST_F(DeviceHubTest, ModelsAreMadeForEveryRequestAndDestroyedThroughTheHub) {
    // A description file with one motion, walk, given the arguments 0 and 10, followed by an end
    // line.
    std::ofstream(dir / "hero.txt") << "addmotion walk 0 10\nend\n";
    DeviceHub hub;
    // A missing description file gives nullptr.
    EXPECT_EQ(hub.createModel("nobody.txt"), nullptr);

    Model* first = hub.createModel("hero.txt");
    Model* second = hub.createModel("hero.txt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each request builds its own Model, even for the same file.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->motions.count("walk"), 1u);
    hub.destroyModel(first);
    hub.destroyModel(second);
    // destroyModel accepts nullptr.
    hub.destroyModel(nullptr);
}

// One triangle whose material names the given bitmap.
std::string texturedTriangle(const std::string& bitmap) {
    // An ASE scene with one material whose diffuse map is the given bitmap, and one geometry
    // object with three vertices, one face using material 0, and three matching texture vertices.
    return "*MATERIAL_LIST { *MATERIAL_COUNT 1 *MATERIAL 0 { *MAP_DIFFUSE { *BITMAP \"" + bitmap +
           "\" } } }\n*GEOMOBJECT { *NODE_NAME \"t\" *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1\n"
           "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 0 1\n}\n"
           "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_MTLID 0\n}\n*MESH_NUMTVERTEX 3\n"
           "*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 0 0\n*MESH_TVERT 2 0 1 0\n}\n"
           "*MESH_NUMTVFACES 1 *MESH_TFACELIST {\n*MESH_TFACE 0 0 1 2\n} } *MATERIAL_REF 0 }\n";
}

TEST_F(DeviceHubTest, ModelFilesAreParsedOnceAndRetiredWhenNobodyAsks) {
    std::ofstream(dir / "tri.ase") << texturedTriangle("skin.bmp");
    std::ofstream(dir / "hero.txt")
        << "loadmodel tri.ase\nloadmodel tri.ase\naddmotion walk 0 10\nend\n";
    DeviceHub hub;
    std::vector<Model*> models;
    // Three models come from the description and one comes straight from the scene file.
    for (int i = 0; i < 3; ++i) models.push_back(hub.createModel("hero.txt"));
    models.push_back(hub.createModel("tri.ase"));
    for (Model* m : models) ASSERT_NE(m, nullptr);
    EXPECT_EQ(models[0]->meshes.size(), 2u);
    EXPECT_EQ(hub.modelFiles().filesRead(), 2);    // one description, one scene
    EXPECT_EQ(hub.modelFiles().scenesBuilt(), 2);  // tri.ase alone, and tri.ase after itself
    // With an argument of 5, five calls without any request keep all four cached entries.
    for (int i = 0; i < 5; ++i) hub.retireModelFiles(5);
    EXPECT_EQ(hub.modelFiles().size(), 4u);
    hub.retireModelFiles(5);  // the sixth call without a request
    EXPECT_EQ(hub.modelFiles().size(), 0u);
    // The models stay usable after their files are retired, and they are destroyed through the
    // hub.
    for (Model* m : models) hub.destroyModel(m);
}

TEST_F(DeviceHubTest, ModelsShareBuiltMeshesOnlyAfterTheSameScenes) {
    std::ofstream(dir / "tri.ase") << texturedTriangle("skin.bmp");
    // Bones x and t (the list is newest first): the triangle built after it binds to this t.
    std::ofstream(dir / "rig.ase")
        << texturedTriangle("skin.bmp") << "*HELPEROBJECT { *NODE_NAME \"x\" }\n";
    // tri.ase is loaded after rig.ase here, so its mesh is built in a different setting from
    // tri.ase on its own.
    std::ofstream(dir / "rigged.txt") << "loadmodel rig.ase\nloadmodel tri.ase\nend\n";
    DeviceHub hub;
    // These unique_ptrs delete the models directly instead of going through destroyModel.
    std::unique_ptr<Model> alone[2], rigged[2];
    for (int i = 0; i < 2; ++i) {
        alone[i].reset(hub.createModel("tri.ase"));
        rigged[i].reset(hub.createModel("rigged.txt"));
        ASSERT_TRUE(alone[i] && rigged[i]);
        ASSERT_EQ(alone[i]->meshes.size(), 1u);
        ASSERT_EQ(rigged[i]->meshes.size(), 2u);
        // Each mesh's bones point into its own model's boneStores, so two models never share bone
        // state.
        EXPECT_EQ(alone[i]->meshes[0]->bones[0], &alone[i]->boneStores[0][0]);
        // The rigged triangle binds to index 1 of the first store, which is the t from rig.ase.
        EXPECT_EQ(rigged[i]->meshes[1]->bones[0], &rigged[i]->boneStores[0][1]);
    }
    // Models built from the same sequence of scenes share one mesh data object and one set of bone
    // tracks.
    EXPECT_EQ(alone[0]->meshes[0]->data, alone[1]->meshes[0]->data);
    EXPECT_EQ(alone[0]->boneStores[0][0].tracks, alone[1]->boneStores[0][0].tracks);
    EXPECT_EQ(rigged[0]->meshes[1]->data, rigged[1]->meshes[1]->data);
    // The same triangle built after rig.ase gets its own data, not the data built from tri.ase
    // alone.
    EXPECT_NE(alone[0]->meshes[0]->data, rigged[0]->meshes[1]->data);
    EXPECT_EQ(hub.modelFiles().scenesBuilt(), 3);  // tri.ase, rig.ase, then tri.ase after rig.ase
    // Built meshes outlive the hub's entries: the models keep them.
    for (int i = 0; i < 6; ++i) hub.retireModelFiles(5);
    EXPECT_EQ(hub.modelFiles().size(), 0u);
    // The shared mesh data is still readable after the hub has dropped every entry.
    EXPECT_EQ(alone[1]->meshes[0]->data->vertexCount(), 3);
}

TEST_F(DeviceHubTest, NamesOutsideTheDataFolderAreRefusedWithOneWarningEach) {
    std::filesystem::create_directories(dir / "sub");
    writeBmp(dir / "sub" / "inside.bmp", 2, 2);
    std::ofstream(dir / "sub" / "up.txt") << "loadmodel ../sub/tri.ase\nend\n";
    std::ofstream(dir / "abs.ase") << texturedTriangle("/etc/skin.bmp");
    std::ofstream(dir / "up.ase") << texturedTriangle("sub/../../skin.bmp");
    CountingDevice device;
    DeviceHub hub;
    hub.setRenderer(&device);
    testing::internal::CaptureStderr();
    // An absolute name is refused outright with nullptr and a warning.
    EXPECT_EQ(hub.createModel("/etc/passwd"), nullptr);
    Model* description = hub.createModel("sub/up.txt");  // its loadmodel line is refused
    ASSERT_NE(description, nullptr);
    // The description still yields a model, just one without meshes.
    EXPECT_TRUE(description->meshes.empty());
    Model* absolute = hub.createModel("abs.ase");  // the mesh stays, untextured
    Model* parent = hub.createModel("up.ase");
    ASSERT_NE(absolute, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(absolute->meshes.size(), 1u);
    EXPECT_EQ(hub.getTexture("sub/inside.bmp"), 1);  // a folder inside is fine
    const std::string err = testing::internal::GetCapturedStderr();
    // Each refused name appears in stderr exactly as it was written in its request or file.
    for (const char* name :
         {"/etc/passwd", "../sub/tri.ase", "/etc/skin.bmp", "sub/../../skin.bmp"})
        EXPECT_NE(err.find(std::string(name) + ": names a file outside the data folder"),
                  std::string::npos)
            << name;
    // The four refusals are the only warnings in this test.
    EXPECT_EQ(warningCount(), 4) << err;
    // Only sub/inside.bmp reached the device; the refused bitmaps were never loaded.
    EXPECT_EQ(device.created.size(), 1u);
    for (Model* m : {description, absolute, parent}) hub.destroyModel(m);
}

// A device that keeps 100 MB for every texture, whatever its size.
class CostlyDevice : public CountingDevice {
public:
    // 100 shifted left by 20 is 100 MiB, or 104857600 bytes.
    std::int64_t textureBytes(int, int) const override { return std::int64_t{100} << 20; }
};

TEST_F(DeviceHubTest, TexturesStopAtTheBudgetWithOneWarning) {
    CostlyDevice device;
    DeviceHub hub;
    hub.setRenderer(&device);
    for (int i = 0; i < 4; ++i)
        writeBmp(dir / (std::string("t") + std::to_string(i) + ".bmp"), 2, 2);
    EXPECT_NE(hub.getTexture("t0.bmp"), 0);
    EXPECT_NE(hub.getTexture("t1.bmp"), 0);
    EXPECT_EQ(hub.getTexture("t2.bmp"), 0);  // 300 MB would pass the 256 MB budget
    EXPECT_EQ(hub.getTexture("t3.bmp"), 0);
    // Asking again for a texture the budget refused still gives 0 and adds no warning.
    EXPECT_EQ(hub.getTexture("t2.bmp"), 0);
    // Only the two textures that were made count: 200 MiB.
    EXPECT_EQ(hub.textureBytes(), std::int64_t{200} << 20);
    // There is one budget warning across all three refused requests.
    EXPECT_EQ(warningCount(), 1);
    EXPECT_EQ(device.created.size(), 2u);
    EXPECT_NE(hub.getTexture("t0.bmp"), 0);  // what was made stays
}

}  // namespace
}  // namespace tessary
