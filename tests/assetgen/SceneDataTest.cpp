// The title and game sections of the generated script, run by the game's own classes.
#include "support/GameData.h"

#include "app/Application.h"
#include "files/Scanner.h"
#include "render/View.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "scene/Camera.h"
#include "scene/ClassRegistry.h"
#include "scene/Ground.h"
#include "scene/JoinScreen.h"
#include "scene/TitleMenu.h"
#include "scene/Menu.h"
#include "scene/Player.h"
#include "scene/Round.h"

#include <cmath>

namespace tessary {
namespace {

class SceneDataTest : public test::GeneratedData {
protected:
    SceneDataTest() : app(softOptions()) {
        registerGameClasses();
        EXPECT_TRUE(app.createDevices());
        theApp = &app;
    }
    // No destructor clearing theApp: the objects hand their models back through it while the
    // application destroys them, and the application clears it afterwards.

    static Options softOptions() {
        Options o;
        o.renderer = Options::Renderer::Soft;
        o.headless = true;
        return o;
    }
    template <class T>
    std::vector<T*> objectsOf() const {
        std::vector<T*> out;
        for (GameObject* o : app.objects())
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }

    Application app;
};

TEST_F(SceneDataTest, TitleShowsStageCharactersLogoAndSignAndTheMenu) {
    ASSERT_TRUE(app.runScriptSection("startup.txt", "title"));
    app.updateScene(0.0f);
    EXPECT_EQ(objectsOf<Camera>().size(), 1u);
    EXPECT_EQ(objectsOf<TitleMenu>().size(), 1u);
    EXPECT_TRUE(objectsOf<Menu>().empty());
    EXPECT_TRUE(objectsOf<Player>().empty());
    auto grounds = objectsOf<Ground>();
    ASSERT_EQ(grounds.size(), 1u);
    ASSERT_NE(grounds[0]->model(), nullptr);
    EXPECT_GT(grounds[0]->model()->length, 0.0f) << "the stage has an animated part";
    EXPECT_EQ(grounds[0]->bound().pieces().size(), 6u);
    auto decorations = objectsOf<Decoration>();
    EXPECT_EQ(decorations.size(), 6u) << "four characters, the logo and the sign";
    for (Decoration* d : decorations) EXPECT_NE(d->model(), nullptr);
    app.drawScene();  // every texture loads
}

TEST_F(SceneDataTest, GameReplacesTheTitleWithFourPlayersOnTheArenaAndARound) {
    ASSERT_TRUE(app.runScriptSection("startup.txt", "title"));
    app.updateScene(0.0f);
    ASSERT_TRUE(app.runScriptSection("startup.txt", "game"));
    app.updateScene(0.0f);
    EXPECT_EQ(objectsOf<Camera>().size(), 1u);
    EXPECT_TRUE(objectsOf<Camera>()[0]->fitAll());
    EXPECT_TRUE(objectsOf<Menu>().empty()) << "space no longer restarts the game";
    EXPECT_EQ(objectsOf<Round>().size(), 1u);
    EXPECT_EQ(objectsOf<Ground>().size(), 1u);
    EXPECT_EQ(objectsOf<Decoration>().size(), 3u) << "the islands around the arena";
    auto players = objectsOf<Player>();
    ASSERT_EQ(players.size(), 4u);
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(players[i]->keyType(), int(i));
        ASSERT_NE(players[i]->model(), nullptr);
        EXPECT_EQ(players[i]->model()->drawMode, DRAW_TOON);
    }
    // A second with no keys held: everyone settles on the arena top, nobody falls.
    for (int frame = 0; frame < 30; ++frame) {
        app.updateScene(1.0f / 30);
        app.drawScene();
    }
    for (Player* p : players) {
        EXPECT_NEAR(p->position().y, 5.0f, 0.5f) << "the sphere rests on the top at y = 0";
        EXPECT_FALSE(p->busy()) << "a player standing on the arena is not falling";
        EXPECT_NEAR(std::hypot(p->position().x, p->position().z), std::hypot(75.0f, 75.0f), 1.0f);
    }
}

// Every vertex that the camera sees (inside the frame, in front of the eye) lies between
// the view's near plane (100) and far plane (1000), so nothing is cut by them.
void expectSeenWithinDepthRange(Application& app, const char* section, int frame) {
    View& view = *app.view();
    view.prepare();
    const Matrix& v = view.viewMatrix();
    float nearest = 1e9f, farthest = 0;
    for (GameObject* o : app.objects()) {
        Model* model = nullptr;
        if (auto* g = dynamic_cast<Ground*>(o)) model = g->model();
        if (auto* a = dynamic_cast<AnimatedObject*>(o)) model = a->model();
        if (!model) continue;
        for (const auto& mesh : model->meshes)
            for (const Vector& p : mesh->data->positions) {
                Vector s = transformPoint(transformPoint(p, model->transform), v);
                if (s.z <= 0 || std::fabs(s.x / s.z) > view.width() / 2 ||
                    std::fabs(s.y / s.z) > view.height() / 2)
                    continue;
                float depth = s.z / view.depthScale();
                nearest = std::min(nearest, depth);
                farthest = std::max(farthest, depth);
            }
    }
    EXPECT_GT(nearest, 100.0f) << section << " at frame " << frame;
    EXPECT_LT(farthest, 1000.0f) << section << " at frame " << frame;
}

TEST_F(SceneDataTest, EverythingSeenLiesBetweenTheNearAndFarPlanes) {
    ASSERT_TRUE(app.runScriptSection("startup.txt", "title"));
    // The title camera sways (periods of about 13 and 63 seconds): look all the way round.
    for (int frame = 0; frame <= 640; ++frame) {
        app.updateScene(0.1f);
        if (frame % 20 == 0) expectSeenWithinDepthRange(app, "title", frame);
    }
    ASSERT_TRUE(app.runScriptSection("startup.txt", "game"));
    for (int frame = 0; frame < 3; ++frame) {
        app.updateScene(0.0f);
        app.drawScene();
    }
    expectSeenWithinDepthRange(app, "game", 0);
}

}  // namespace
}  // namespace tessary
