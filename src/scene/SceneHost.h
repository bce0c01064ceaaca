#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "base/math/Vector.h"
#include "platform/PlayerInput.h"
#include "platform/Settings.h"
#include "scene/GameObject.h"
#include "scene/InputFrame.h"
#include "scene/Seats.h"

namespace tessary {
namespace platform {
class Input;
}

class CharacterWatcher;
class Model;
class View;

using PositionTable = std::map<ObjectKey, Vector>;

// The mouse over the picture, in game pixels (negative or beyond 640 x 360 outside it).
struct MousePointer {
    int x = 0;
    int y = 0;
    bool moved = false;    // since the last look
    bool clicked = false;  // the left button went down since the last look
};

// What game objects and scripts ask of the application that runs them. The application
// implements it; objects reach it through theApp, so this folder needs nothing above it.
class SceneHost {
public:
    // The object joins at the start of the next update.
    virtual void addObject(GameObject* object) = 0;
    // The object is destroyed at the start of the next update (once, however often asked).
    virtual void removeObject(GameObject* object) = 0;
    // A configured object of the keyword's class, not yet added; null for an unknown keyword
    // or parameters the class rejects.
    virtual GameObject* createByKeyword(std::string_view keyword, const char* params) = 0;
    virtual const std::vector<GameObject*>& objects() const = 0;
    // Keeps the update, draw, flag-4 and solid lists in step with changed membership flags.
    virtual void onFlagsChanged(GameObject* object, std::uint32_t oldFlags,
                                std::uint32_t newFlags) = 0;

    // Sweeps a sphere over the solid objects; returns the free fraction of move.
    virtual float sweepWorld(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                             float push) = 0;
    // Writes go to the back table; readers see last frame's positions through the front one.
    virtual void reportPosition(GameObject* object, const Vector& position) = 0;
    virtual const PositionTable& frontPositions() const = 0;
    virtual void clearPositions() = 0;

    virtual bool runScriptSection(std::string_view file, std::string_view section) = 0;
    virtual bool playStream(std::string_view file, bool loop) = 0;
    virtual void stopStream() = 0;
    // Loudness of the music stream in 256ths (256: as recorded); also for streams started later.
    virtual void setStreamVolume(int volume) = 0;
    // Plays a sound file once; false when there is no sound to be had.
    virtual bool playEffect(std::string_view name) = 0;
    // A pulse on the seat's controller (platform/PlayerInput.h).
    virtual void rumble(int seat, platform::Rumble kind) = 0;

    // A model loaded through the shared resources, owned by the caller until it gives it back
    // to destroyModel; null when it cannot be loaded.
    virtual Model* createModel(std::string_view fileName) = 0;
    virtual void destroyModel(Model* model) = 0;

    // While a keeper is set the scene stands still and only the keeper is updated.
    virtual void setPauseKeeper(GameObject* keeper) = 0;
    virtual GameObject* pauseKeeper() const = 0;

    // The players' keys, bindings and controllers, for this run.
    virtual platform::Input& input() = 0;
    // The key sets that joined, for this run.
    virtual Roster& roster() = 0;
    // Who hears of the characters' knock-outs and strikes (the round); null: nobody.
    virtual void setCharacterWatcher(CharacterWatcher* watcher) = 0;
    virtual CharacterWatcher* characterWatcher() const = 0;

    // What the player keeps between runs (the options screen). settingsChanged applies at once
    // what can change while the game runs (volumes, full screen, scale, filter, rumble) and
    // keeps them; the renderer waits for the next start.
    virtual platform::Settings& settings() = 0;
    virtual void settingsChanged() = 0;
    // The players' key bindings changed (platform/KeyBindings.h): written to the controls file.
    virtual void controlsChanged() = 0;
    // With an owner the application leaves Escape to it (a round opens its pause, the title's
    // menu goes back a page); without one Escape leaves for the title, and the title quits.
    virtual void setEscapeOwner(GameObject* owner) = 0;
    virtual GameObject* escapeOwner() const = 0;
    // Ends the run after this frame (the title's Quit).
    virtual void quitGame() = 0;
    // The mouse, taken once per look: moved and clicked are cleared by it.
    virtual MousePointer takeMouse() = 0;
    // What every seat does in this update, sampled before it began.
    virtual const InputFrame& inputFrame() const = 0;

    virtual float sceneClock() const = 0;
    // Null before the devices are made.
    virtual View* view() const = 0;

protected:
    ~SceneHost() = default;
};

// The running application; set during start-up.
extern SceneHost* theApp;

}  // namespace tessary
