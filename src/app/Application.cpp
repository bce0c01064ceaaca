#include "app/Application.h"

#include "app/DeviceHub.h"
#include "app/LocalInput.h"
#include "scene/Bot.h"
#include "base/Log.h"
#include "base/math/SineTable.h"
#include "app/StartupData.h"
#include "app/NetPlay.h"
#include "app/SyncTest.h"
#include "render/Overlay.h"
#include "scene/StateIo.h"
#include "render/View.h"
#include "files/Archive.h"
#include "base/math/Matrix.h"
#include "platform/GlContext.h"
#include "platform/KeyBindings.h"
#include "platform/Mixer.h"
#include "platform/PlayerInput.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"
#include "render/RenderDevice.h"
#include "scene/ClassRegistry.h"
#include "scene/GameObject.h"
#include "scene/Script.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tessary {

namespace {

// Removes the first occurrence, keeping the order of the others.
void eraseFirst(std::vector<GameObject*>& list, GameObject* object) {
    const auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Application::Application(Options options) : options_(std::move(options)) {
    pendingAdd_.reserve(20);
    updateList_.reserve(20);
    drawList_.reserve(20);
    solidList_.reserve(20);
    if (options_.stepMs > 0) setClock(platform::steppedClock(options_.stepMs));
    if (options_.stats && options_.frames > 0)
        frameTimes_.reserve(std::min<std::uint64_t>(options_.frames, 1u << 20));
    if (options_.synctest > 0) syncTest_ = std::make_unique<SyncTest>(options_.synctest);
}

Application::~Application() {
    quiet_ = false;
    stopStream();
    writeScreenshot();
    // Objects hand their models back to the hub, so they go first.
    updateList_.clear();
    drawList_.clear();
    flag4List_.clear();
    solidList_.clear();
    for (GameObject* object : objects_) delete object;
    for (GameObject* object : pendingAdd_) delete object;
    objects_.clear();
    pendingAdd_.clear();
    pendingRemove_.clear();
    view_.reset();
    hub_.reset();
    renderer_ = nullptr;
    soundDevice_ = nullptr;
    if (window()) window()->setInput(nullptr);
    if (theApp == this) theApp = nullptr;
}

void Application::adoptInput(std::unique_ptr<platform::Input> input) {
    input_ = std::move(input);
    if (window()) window()->setInput(input_.get());
}

void Application::writeScreenshot() {
    // Without a renderer start-up has failed and said so already.
    if (options_.screenshotFile.empty() || !renderer_) return;
    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    if (!renderer_->readFrame(rgb, width, height))
        fail("no frame was presented to write to " + options_.screenshotFile);
    else if (!platform::writePng(options_.screenshotFile, rgb.data(), width, height))
        fail("cannot write the screenshot " + options_.screenshotFile);
}

bool Application::startUp() {
    if (window()) window()->setInput(input_.get());
    registerGameClasses();
    // The archives come first: without a scene to show, the window never shows. One clear
    // line says why, also in a message box: the player may never see standard error.
    const std::vector<std::string> missing = registerArchives();
    const std::string problem =
        startupScriptProblem(searchedFolders_.empty() ? dataDirectory() : searchedFolders_);
    if (!problem.empty()) {
        std::fprintf(stderr, "tessary: %s\n", problem.c_str());
        platform::showErrorBox("Tessary", problem, window());
        return false;
    }
    if (window()) loadWindowIcon(*window());
    setWindowFlags(WF_CAPTURE_MOUSE | WF_CONTINUOUS);
    setClientSize(640, 360);
    if (!createDevices()) return false;
    // An output that cannot even be opened has said so: no point playing without it.
    if (runFailed()) return false;
    theApp = this;
    lastFrameMs_ = 0;
    // With the scene there, a missing archive is worth one line: there is less to see or hear.
    for (const std::string& archive : missing) warnFile(archive, "archive not found");
    // Computer players take the first seats, in the order named.
    std::vector<Bot*> bots;
    for (std::size_t seat = 0; seat < options_.bots.size(); ++seat) {
        const BotKind kind = botKindFromName(options_.bots[seat]).value_or(BotKind::Idle);
        auto bot = std::make_unique<Bot>(kind, options_.seed);
        bots.push_back(bot.get());
        roster_.setComputer(static_cast<int>(seat), kind);
        setSeatSource(static_cast<int>(seat), std::move(bot));
    }
    if (options_.rounds > 0) {
        match_ = std::make_unique<Match>(std::move(bots), options_.seed, options_.rounds);
        match_->begin(*this);
    } else {
        runTitle();
    }
    if (options_.networked()) {
        std::string error;
        net_ = NetPlay::start(*this, error);
        if (!net_) {
            std::fprintf(stderr, "tessary: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

bool Application::createDevices() {
    buildSineTable();

    hub_ = std::make_unique<DeviceHub>();
    hub_->setWindow(window());
    hub_->setSoftThreads(options_.threads);
    const char* backEnd = nullptr;
    if (options_.renderer == Options::Renderer::GL) backEnd = "Direct3D";
    if (options_.renderer == Options::Renderer::Soft) backEnd = "SoftRenderer";
    char line[64];
    std::snprintf(line, sizeof line, "Window %d %d 16", 640, 360);
    renderer_ = options_.renderer == Options::Renderer::Auto
                    ? hub_->createAutomaticRenderer(line, rendererChoice_)
                    : hub_->createRenderer(backEnd, line);
    if (!renderer_) {
        switch (options_.renderer) {
            case Options::Renderer::GL:
                std::fprintf(stderr, "tessary: the gl renderer needs %s\n",
                             platform::glRequirement());
                break;
            case Options::Renderer::Soft:
                std::fputs("tessary: the software renderer could not be made\n", stderr);
                break;
            case Options::Renderer::Auto:
                std::fputs(
                    "tessary: no renderer could be made (neither OpenGL nor the software "
                    "renderer)\n",
                    stderr);
                break;
        }
        return false;
    }
    hub_->setRenderer(renderer_);
    if (settings_.effectsVolume != platform::Settings::kMaxVolume)
        hub_->setEffectsVolume(platform::volumeOf(settings_.effectsVolume));
    pacer_.setDisplayPaced(renderer_->presentWaitsForDisplay());
    // --mute and --headless open no audio device; the mix then follows the frame clock.
    platform::setAudioOptions({.device = !options_.mute && !options_.headless,
                               .stepMs = options_.stepMs,
                               .recordPath = options_.recordAudioFile});
    soundDevice_ = hub_->createSoundDevice("DirectSound");
    hub_->setSoundDevice(soundDevice_);

    view_ = std::make_unique<View>();
    Matrix camera = Matrix::identity();
    camera.m[3][2] = -300.0f;
    view_->setTransform(camera);
    view_->setViewport(0, 0, 640, 360);
    view_->setFov(1.570795f);
    view_->setDepthRange(100.0f, 1000.0f);
    view_->setDevice(renderer_);
    return true;
}

std::vector<std::string> Application::registerArchives() {
    // A damaged archive is reported by the archive reader; missing ones are returned.
    const auto path = [](std::string_view name) {
        const std::string& dir = dataDirectory();
        return dir.empty() ? std::string(name) : dir + "/" + std::string(name);
    };
    // One that is there but cannot be read has said why already.
    std::vector<std::string> missing;
    if (StreamPtr gfx = openFile("gfx.bin"))
        registerArchiveStream(std::move(gfx), path("gfx.bin"));
    else if (!looseFileExists("gfx.bin"))
        missing.push_back(path("gfx.bin"));
    if (StreamPtr sfx = loadFileToMemory("sfx.bin"))
        registerArchiveStream(std::move(sfx), path("sfx.bin"));
    else if (!looseFileExists("sfx.bin"))
        missing.push_back(path("sfx.bin"));
    return missing;
}

void Application::frame(int) {
    const auto started = std::chrono::steady_clock::now();
    input_->applyScript(framesRun_);

    const int now = elapsedMs();
    // Unsigned difference: right across the clock's wrap, and never negative.
    const std::uint32_t gap =
        static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(lastFrameMs_);
    lastFrameMs_ = now;
    // A fixed step: one update of it per frame, however long the frame takes.
    const std::uint32_t due = options_.stepMs > 0 ? 1 : pacer_.updatesDue(gap);
    // The first update's input is taken before the mix advances, so that the music of a scene
    // it leaves for starts in this frame.
    if (due > 0) takeInput();
    // Without an audio device the mix runs on this clock (a second at most per frame).
    if (soundDevice_) soundDevice_->advance(std::min<std::uint32_t>(gap, 1000));

    if (options_.stepMs > 0) {
        float step = static_cast<float>(gap * 0.001);
        if (step > 0.1f) step = 0.1f;
        runUpdate(step);
        if (match_ && !match_->afterUpdate(*this)) quit();
    } else {
        for (std::uint32_t i = 0; i < due; ++i) {
            if (i > 0) takeInput();
            runUpdate(FramePacer::kUpdateStep);
            if (match_ && !match_->afterUpdate(*this)) quit();
        }
    }
    // Headless matches are for their figures: nothing to see unless a screenshot is asked for.
    if (!(match_ && options_.headless && options_.screenshotFile.empty())) {
        drawScene();
        if (renderer_) renderer_->present();
    }

    ++framesRun_;
    if (options_.stats) {
        frameTimes_.push_back(
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        pacingStats_.frameEnded(started, updatesRun_);
    }
    if (options_.frames > 0 && framesRun_ >= options_.frames) {
        if (match_) match_->stopped(*this);
        quit();
    }
}

std::optional<int> Application::nextFrameDue() const {
    if (options_.stepMs > 0 || pacer_.displayPaced()) return std::nullopt;
    // Wrapping like the clock.
    return static_cast<int>(static_cast<std::uint32_t>(lastFrameMs_) + pacer_.msToNextUpdate());
}

void Application::runUpdate(float step) {
    if (net_) {
        net_->tick(netInput_);
        // Until the host starts the round, this machine's title runs as usual.
        if (!net_->playing()) {
            applyInput(netInput_);
            simulate(FramePacer::kUpdateStep);
        }
        if (net_->finished()) quit();
        return;
    }
    simulate(step);
    if (syncTest_) syncTest_->afterUpdate(*this, step);
    if (options_.until > 0 && updatesRun_ == options_.until) {
        Snapshot snapshot;
        saveState(snapshot);
        untilHash_ = stateHash(snapshot.bytes);
        quit();
    }
}

void Application::startNetworkRound(unsigned seats) {
    for (GameObject* object : objects_) removeObject(object);
    for (GameObject* object : pendingAdd_) removeObject(object);
    clearPositions();
    pauseKeeper_ = nullptr;
    roster_.decide(seats);
    sceneClock_ = 0.0f;
    updatesRun_ = 0;
    runScriptSection("startup.txt", "game");
}

void Application::updateScene(float step) {
    takeInput();
    simulate(step);
}

void Application::setSeatSource(int seat, std::unique_ptr<SeatSource> source) {
    if (seat >= 0 && seat < InputFrame::kSeats)
        seatSources_[static_cast<std::size_t>(seat)] = std::move(source);
}

SeatSource* Application::seatSource(int seat) const {
    return seat >= 0 && seat < InputFrame::kSeats
               ? seatSources_[static_cast<std::size_t>(seat)].get()
               : nullptr;
}

InputFrame Application::collectInput() {
    InputFrame frame = sampleLocalInput(*input_);
    for (int seat = 0; seat < InputFrame::kSeats; ++seat)
        if (SeatSource* source = seatSources_[static_cast<std::size_t>(seat)].get())
            frame.seats[static_cast<std::size_t>(seat)] = source->next(seat, frame, updatesRun_);
    return frame;
}

void Application::takeInput() {
    // Over the network the session decides which input an update runs on.
    if (net_)
        netInput_ = collectInput();
    else
        applyInput(collectInput());
}

void Application::applyInput(const InputFrame& frame) {
    frame_ = frame;
    // Escape (or a controller's Back) leaves the game for the title, and the title for the
    // desktop, unless an object of the scene takes it (the round's pause, the title's menu).
    if (!escapeOwner_ && frame_.anyBegan(act::Back)) {
        if (onTitle_)
            quit();
        else
            returnToTitle();
    }
}

void Application::simulate(float step) {
    // A keeper queued for removal (the scene replaced from outside) no longer holds it.
    if (pauseKeeper_ && std::find(pendingRemove_.begin(), pendingRemove_.end(), pauseKeeper_) ==
                            pendingRemove_.end()) {
        pauseKeeper_->update(step);
        return;
    }
    // Indices, not iterators: join and destructors may queue further objects.
    for (std::size_t i = 0; i < pendingAdd_.size(); ++i) {
        GameObject* object = pendingAdd_[i];
        objects_.push_back(object);
        object->join();
    }
    pendingAdd_.clear();

    for (std::size_t i = 0; i < pendingRemove_.size(); ++i) {
        GameObject* object = pendingRemove_[i];
        object->setFlags(0);
        const auto it = std::find(objects_.begin(), objects_.end(), object);
        // Only objects of the scene are ours to destroy.
        if (it != objects_.end()) {
            objects_.erase(it);
            delete object;
        }
    }
    pendingRemove_.clear();
    sectionRan_ = false;
    ++updatesRun_;
    if (hub_) hub_->retireSounds(5);
    if (hub_) hub_->retireModelFiles(5);

    sceneClock_ += step;
    frontPositions_ = frontPositions_ == &positionsA_ ? &positionsB_ : &positionsA_;

    // An update may change flags, and so this list; indices stay valid.
    for (std::size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->update(step);
}

void Application::drawScene() {
    if (!renderer_ || !view_) return;
    renderer_->clear(0x03808080);
    renderer_->beginFrame();
    view_->prepare();
    for (std::size_t i = 0; i < drawList_.size(); ++i) drawList_[i]->draw(*view_, 0);
    // The network's state (waiting, seats and pings, a desync) over the scene.
    if (net_)
        if (const std::string status = net_->status(); !status.empty()) {
            Overlay overlay(*renderer_, BitmapFont::load("font.bmp"));
            overlay.shadowText(6, 4, status, 1, 0xFFFFFFFF);
        }
    renderer_->endFrame();
}

void Application::addObject(GameObject* object) {
    if (object) pendingAdd_.push_back(object);
}

void Application::removeObject(GameObject* object) {
    if (!object) return;
    if (std::find(pendingRemove_.begin(), pendingRemove_.end(), object) != pendingRemove_.end())
        return;
    pendingRemove_.push_back(object);
}

GameObject* Application::createByKeyword(std::string_view keyword, const char* params) {
    const GameObject* prototype = findPrototype(keyword);
    return prototype ? prototype->create(params) : nullptr;
}

std::vector<GameObject*>* Application::listOfFlag(std::uint32_t bit) {
    switch (bit) {
        case 0x1:
            return &updateList_;
        case 0x2:
            return &drawList_;
        case 0x4:
            return &flag4List_;
        case 0x8:
            return &solidList_;
        default:
            return nullptr;
    }
}

void Application::onFlagsChanged(GameObject* object, std::uint32_t oldFlags,
                                 std::uint32_t newFlags) {
    const std::uint32_t changed = oldFlags ^ newFlags;
    for (std::uint32_t bit = 0x1; bit <= 0x8; bit <<= 1) {
        if (!(changed & bit)) continue;
        std::vector<GameObject*>& list = *listOfFlag(bit);
        if (newFlags & bit)
            list.push_back(object);
        else
            eraseFirst(list, object);
    }
}

float Application::sweepWorld(const Vector& origin, const Vector& move, float radius, HitPlane* hit,
                              float push) {
    float fraction = 1.0f;
    Vector scaled = move;
    for (std::size_t i = 0; i < solidList_.size(); ++i) {
        const Vector& offered = fraction < 1.0f ? scaled : move;
        const float r = solidList_[i]->sweep(origin, offered, radius, hit, push);
        if (r < 1.0f) {
            fraction *= r;
            scaled = Vector{move.x * fraction, move.y * fraction, move.z * fraction};
        }
    }
    return fraction;
}

void Application::reportPosition(GameObject* object, const Vector& position) {
    PositionTable& back = frontPositions_ == &positionsA_ ? positionsB_ : positionsA_;
    back.insert_or_assign(object, position);
}

void Application::clearPositions() {
    positionsA_.clear();
    positionsB_.clear();
}

bool Application::playEffect(std::string_view name) {
    return !quiet_ && hub_ && hub_->playEffect(name);
}

void Application::rumble(int seat, platform::Rumble kind) {
    if (!quiet_) input_->rumblePlayer(seat, kind);
}

Model* Application::createModel(std::string_view fileName) {
    return hub_ ? hub_->createModel(fileName) : nullptr;
}

void Application::destroyModel(Model* model) {
    if (hub_) hub_->destroyModel(model);
}

bool Application::runScriptSection(std::string_view file, std::string_view section) {
    sectionRan_ = true;
    const bool ran = runScript(*this, file, section);
    if (ran) onTitle_ = section == "title";
    return ran;
}

void Application::runTitle() {
    clearPositions();
    runScriptSection("startup.txt", "title");
}

void Application::returnToTitle() {
    // The title section does not clear the scene itself: everything goes, as with ResetObject.
    for (GameObject* object : objects_) removeObject(object);
    for (GameObject* object : pendingAdd_) removeObject(object);
    runTitle();
}

bool Application::playStream(std::string_view file, bool loop) {
    if (quiet_) return true;
    stopStream();
    // Streams are never shared: every call loads the file afresh.
    currentStream_ = hub_ ? hub_->getSound(file, true) : nullptr;
    if (currentStream_) {
        if (musicLoudness() != 256) currentStream_->setVolume(musicLoudness());
        currentStream_->play(loop);
    }
    return true;
}

void Application::setStreamVolume(int volume) {
    if (quiet_) return;
    streamVolume_ = volume;
    if (currentStream_) currentStream_->setVolume(musicLoudness());
}

int Application::musicLoudness() const {
    return streamVolume_ * platform::volumeOf(settings_.musicVolume) / 256;
}

void Application::settingsChanged() {
    // Only what changed: the command line may have set the rest otherwise for this run.
    const platform::Settings& was = appliedSettings_;
    const platform::Settings& now = settings_;
    if (currentStream_ && now.musicVolume != was.musicVolume)
        currentStream_->setVolume(musicLoudness());
    if (hub_ && now.effectsVolume != was.effectsVolume)
        hub_->setEffectsVolume(platform::volumeOf(now.effectsVolume));
    if (now.rumble != was.rumble) input_->controllers().setRumble(now.rumble);
    if (platform::Window* w = window()) {
        using F = platform::Settings::Filter;
        if (now.filter != was.filter)
            w->setFilter(now.filter == F::Nearest  ? platform::ScaleFilter::Nearest
                         : now.filter == F::Linear ? platform::ScaleFilter::Linear
                                                   : platform::ScaleFilter::Auto);
        if (!w->headless() && now.scale != was.scale) w->setScale(now.scale);
        if (!w->headless() && now.fullscreen != was.fullscreen) w->setFullscreen(now.fullscreen);
    }
    appliedSettings_ = settings_;
    std::string error;
    if (!platform::saveSettings(settings_, error)) warn(error);
}

void Application::controlsChanged() {
    const std::string path =
        options_.controlsFile.empty() ? platform::defaultControlsPath() : options_.controlsFile;
    std::string error;
    if (!path.empty() && !platform::writeControls(path, input_->bindings(), error)) warn(error);
}

void Application::windowProc(const platform::Event& event) {
    if (event.kind == platform::EventKind::MouseMove) mouseMoved_ = true;
    if (event.kind == platform::EventKind::ButtonDown && event.button == 0) mouseClicked_ = true;
    MainWindow::windowProc(event);
}

MousePointer Application::takeMouse() {
    const MousePointer m{mouseX(), mouseY(), mouseMoved_, mouseClicked_};
    mouseMoved_ = mouseClicked_ = false;
    return m;
}

void Application::stopStream() {
    if (quiet_) return;
    // Handed back, the stream plays on until the hub retires it a few updates later.
    if (currentStream_ && hub_) hub_->releaseSound(currentStream_);
    currentStream_ = nullptr;
}

std::string Application::rendererName() const {
    return renderer_ ? std::string(renderer_->name()) : std::string("none");
}

}  // namespace tessary
