#pragma once
#include "app/FramePacer.h"
#include "app/MainWindow.h"
#include "app/Match.h"
#include "app/Options.h"
#include "app/PacingStats.h"
#include "base/math/Vector.h"
#include "platform/Input.h"
#include "scene/GameObject.h"
#include "scene/SceneHost.h"
#include "scene/SeatSource.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class DeviceHub;
class GameObject;
class RenderDevice;
class Sound;
class NetPlay;
class SyncTest;
class SoundDevice;
class View;
struct HitPlane;

// The one object that lives for the whole run: window, device hub, view, the game objects and
// their lists, the two position tables and the music stream.
class Application : public MainWindow, public SceneHost {
public:
    explicit Application(Options options = {});
    ~Application() override;

    // Builds everything in order and runs the title section; false (with one line on standard
    // error) when no renderer can be made.
    bool startUp() override;
    // The devices part of start-up: sine table, device hub, renderer as the options say, sound
    // device, view. False, with one line on standard error, when no renderer can be made.
    // Works without a window (the software renderer then draws but shows nothing), which is
    // what tests of drawing objects use.
    bool createDevices();
    // One frame: the updates that are due, then draw and present. With a fixed step (--step)
    // one update of that step; with the real clock every update that became due since the
    // last frame, each of 1/60 s, at most six of them.
    void frame(int) override;
    bool paint() override { return false; }
    // With the real clock, when the next update is due; none while the display paces frames.
    std::optional<int> nextFrameDue() const override;

    // One update: takes the input frame, then runs the scene on it.
    void updateScene(float step);
    // The parts of an update, for whoever brings frames from elsewhere (a network session):
    // the frame of this machine's keys and controllers with the seat sources' seats in it;
    // the frame the next update runs on (Back leaves the game for the title, the title for
    // the desktop); the scene's update on it.
    InputFrame collectInput();
    void applyInput(const InputFrame& frame);
    void simulate(float step);

    // The scene between two updates, as saveState took it.
    struct Snapshot {
        // Which objects there are and which lists they are on: restoring needs the same.
        std::vector<std::uint64_t> layout;
        // What the updates change; stateHash of these is what peers compare.
        std::vector<std::uint8_t> bytes;
        // The keys of the position tables, front then back (their values are in bytes).
        std::vector<ObjectKey> positionKeys;
    };
    // Saves the scene after the last update; the snapshot's buffers keep their capacity.
    void saveState(Snapshot& out);
    // Puts the scene back as it was when the snapshot was saved: objects made since (waiting
    // to join) are destroyed, removals asked for since are forgotten. False, changing nothing,
    // when objects have joined or left or changed their lists since.
    bool restoreState(const Snapshot& snapshot);
    // Whether the scene stays as it is at the next update: no object waits to join or leave
    // and no script section ran since the last update. A snapshot saved otherwise cannot be
    // restored after the next update.
    bool sceneSettled() const;
    // While quiet, updates play no sounds, start no music and rumble no controller: they are
    // run again after a rollback and have been heard once already.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // A network round begins: every machine clears its scene and runs the game section with
    // these seats on the same update, from the same clock.
    void startNetworkRound(unsigned seats);
    // The network game (--host, --join); null when playing alone.
    const NetPlay* netPlay() const { return net_.get(); }
    // With --until, the hash of the state after that update (0 before it).
    std::uint64_t untilHash() const { return untilHash_; }
    bool quiet() const { return quiet_; }
    void drawScene();

    // What game objects ask of the application (scene/SceneHost.h).
    void addObject(GameObject* object) override;
    void removeObject(GameObject* object) override;
    GameObject* createByKeyword(std::string_view keyword, const char* params) override;
    void onFlagsChanged(GameObject* object, std::uint32_t oldFlags,
                        std::uint32_t newFlags) override;
    float sweepWorld(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                     float push) override;
    void reportPosition(GameObject* object, const Vector& position) override;
    const PositionTable& frontPositions() const override { return *frontPositions_; }
    void clearPositions() override;
    bool runScriptSection(std::string_view file, std::string_view section) override;
    bool playEffect(std::string_view name) override;
    void rumble(int seat, platform::Rumble kind) override;
    Model* createModel(std::string_view fileName) override;
    void destroyModel(Model* model) override;

    void runTitle();
    // Clears the scene and runs the title section (Escape in the game).
    void returnToTitle();
    // Named when startup.txt cannot be found; the data directory when not set.
    void setSearchedFolders(std::string folders) { searchedFolders_ = std::move(folders); }
    bool playStream(std::string_view file, bool loop) override;
    void stopStream() override;
    void setStreamVolume(int volume) override;

    // While a keeper is set the scene stands still: updates, the scene clock and joining and
    // leaving objects wait, and only the keeper is updated, so that it can resume (null).
    // A keeper queued for removal lets the scene go on, so it can be destroyed.
    void setPauseKeeper(GameObject* keeper) override { pauseKeeper_ = keeper; }
    GameObject* pauseKeeper() const override { return pauseKeeper_; }

    // State of this run that outlives single objects.
    Roster& roster() override { return roster_; }
    void setCharacterWatcher(CharacterWatcher* watcher) override { characterWatcher_ = watcher; }
    CharacterWatcher* characterWatcher() const override { return characterWatcher_; }
    // The players' input of this run (keys, bindings, controllers, script), ended with the
    // application. A fresh one until the entry point hands over the one it started.
    platform::Input& input() override { return *input_; }
    void adoptInput(std::unique_ptr<platform::Input> input);
    // The kept settings of this run (app/Launch.h), for the options screen.
    void adoptSettings(const platform::Settings& settings) {
        settings_ = appliedSettings_ = settings;
    }
    platform::Settings& settings() override { return settings_; }
    void settingsChanged() override;
    void controlsChanged() override;
    void setEscapeOwner(GameObject* owner) override { escapeOwner_ = owner; }
    GameObject* escapeOwner() const override { return escapeOwner_; }
    void quitGame() override { quit(); }
    MousePointer takeMouse() override;

    const InputFrame& inputFrame() const override { return frame_; }
    // Who drives a seat instead of this machine's keys and controllers (a computer player, a
    // peer); null gives the seat back to them. Seats out of range are ignored.
    void setSeatSource(int seat, std::unique_ptr<SeatSource> source);
    SeatSource* seatSource(int seat) const;
    float sceneClock() const override { return sceneClock_; }
    DeviceHub* hub() const { return hub_.get(); }
    View* view() const override { return view_.get(); }
    RenderDevice* renderer() const { return renderer_; }
    SoundDevice* soundDevice() const { return soundDevice_; }
    const Options& options() const { return options_; }

    const std::vector<GameObject*>& objects() const override { return objects_; }
    const std::vector<GameObject*>& updateList() const { return updateList_; }
    const std::vector<GameObject*>& drawList() const { return drawList_; }
    const std::vector<GameObject*>& flag4List() const { return flag4List_; }
    const std::vector<GameObject*>& solidList() const { return solidList_; }

    // Frames run so far, and with --stats how long each took in milliseconds.
    std::uint64_t framesRun() const { return framesRun_; }
    std::uint64_t updatesRun() const { return updatesRun_; }
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    const PacingStats& pacingStats() const { return pacingStats_; }
    std::string rendererName() const;
    // With --renderer auto: which renderer was chosen and why; empty otherwise.
    const std::string& rendererChoice() const { return rendererChoice_; }

private:
    std::vector<GameObject*>* listOfFlag(std::uint32_t bit);
    // Registers gfx.bin and sfx.bin of the data directory; returns the paths of missing ones.
    std::vector<std::string> registerArchives();
    void writeScreenshot();
    void windowProc(const platform::Event& event) override;
    // The music's loudness: the scene's (quieter in the pause) times the player's volume.
    int musicLoudness() const;
    // collectInput, then applyInput: the input of the update about to run.
    void takeInput();
    // One update: through the network session when there is one; with --synctest its check;
    // with --until the end of the run.
    void runUpdate(float step);

    // First made, last ended.
    std::unique_ptr<platform::Input> input_ = std::make_unique<platform::Input>();
    Options options_;
    RenderDevice* renderer_ = nullptr;
    std::string rendererChoice_;
    SoundDevice* soundDevice_ = nullptr;
    std::unique_ptr<View> view_;
    std::unique_ptr<DeviceHub> hub_;
    int lastFrameMs_ = 0;  // elapsedMs at the start of the last frame
    FramePacer pacer_;     // the real clock's updates
    float sceneClock_ = 0.0f;
    std::vector<GameObject*> objects_;
    std::vector<GameObject*> pendingAdd_;
    std::vector<GameObject*> pendingRemove_;
    std::vector<GameObject*> updateList_;
    std::vector<GameObject*> drawList_;
    std::vector<GameObject*> flag4List_;
    std::vector<GameObject*> solidList_;
    Sound* currentStream_ = nullptr;
    int streamVolume_ = 256;
    GameObject* pauseKeeper_ = nullptr;
    GameObject* escapeOwner_ = nullptr;
    platform::Settings settings_;
    platform::Settings appliedSettings_;  // as settingsChanged last saw them
    bool mouseMoved_ = false;
    bool mouseClicked_ = false;
    InputFrame frame_;
    std::unique_ptr<Match> match_;  // --rounds
    std::array<std::unique_ptr<SeatSource>, InputFrame::kSeats> seatSources_;
    Roster roster_;
    CharacterWatcher* characterWatcher_ = nullptr;
    PositionTable positionsA_;
    PositionTable positionsB_;
    PositionTable* frontPositions_ = &positionsA_;
    std::uint64_t framesRun_ = 0;
    std::uint64_t updatesRun_ = 0;
    std::vector<float> frameTimes_;
    PacingStats pacingStats_;
    bool onTitle_ = false;  // the title section ran last
    bool quiet_ = false;
    bool sectionRan_ = false;  // since the last update
    std::string searchedFolders_;
    std::unique_ptr<SyncTest> syncTest_;
    std::unique_ptr<NetPlay> net_;
    InputFrame netInput_;  // this machine's input for the network session's next update
    std::uint64_t untilHash_ = 0;
};

}  // namespace tessary
