#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/ModelFileCache.h"
#include "model/ModelResources.h"
#include "render/RenderDevice.h"

namespace tessary {

class Model;
class Sound;
class SoundCache;
class SoundDevice;

// Makes and owns the devices and the resources shared between objects: the renderer, the
// texture table (one texture per file name for the whole run) and models on request.
// The application creates one at start-up and destroys it at shutdown.
class DeviceHub final : public ModelResources {
public:
    DeviceHub();
    ~DeviceHub();
    DeviceHub(const DeviceHub&) = delete;
    DeviceHub& operator=(const DeviceHub&) = delete;

    void setWindow(WindowHandle window) { window_ = window; }
    // Threads a software renderer made from now on draws on.
    void setSoftThreads(int count) { softThreads_ = count; }
    WindowHandle window() const { return window_; }

    // Makes a render device from a back-end name and a configuration line such as
    // "Window 640 360 16". A null name tries "Direct3D" and falls back to "SoftRenderer";
    // "Direct3D" never falls back. The software renderer needs "Window" in the line's first
    // word and takes its size from the two numbers after it. Null when nothing can be made.
    // The hub owns what it returns.
    RenderDevice* createRenderer(const char* name, const char* line);
    // The automatic choice: OpenGL on a hardware driver; the software renderer when the
    // OpenGL driver rasterises on the CPU itself or OpenGL cannot be had. `reason` receives a
    // phrase saying which and why ("auto chose soft: ..."). Null when nothing can be made.
    RenderDevice* createAutomaticRenderer(const char* line, std::string& reason);

    // The renderer textures are made on; set by the application after createRenderer.
    void setRenderer(RenderDevice* renderer) { renderer_ = renderer; }
    RenderDevice* renderer() const { return renderer_; }

    // The texture for a file name (compared as given, case-sensitively), decoded once for the
    // whole run; 0 when it cannot be loaded, in which case the next request tries again.
    TextureHandle getTexture(std::string_view name) override;

    // Makes the sound device for the name "DirectSound" (or no name; any other name gives
    // null) and opens it on the window. The hub owns it.
    SoundDevice* createSoundDevice(const char* name, const void* unused = nullptr);
    // The device new sounds are made on; set by the application after createSoundDevice.
    void setSoundDevice(SoundDevice* device) { soundDevice_ = device; }
    SoundDevice* soundDevice() const { return soundDevice_; }

    // A sound for a WAV file (names compared in lower case): a duplicate of the sample already
    // loaded under the name when it can be duplicated, else a freshly loaded sample; null when
    // the file is missing, damaged or not a ".wav" name. Hand it back with releaseSound.
    Sound* getSound(std::string_view name, bool streaming);
    // A sound the hub did not hand out is ignored.
    void releaseSound(Sound* sound);
    // Called once per update: a sample out of use for more than `grace` calls is destroyed.
    // Effects that have finished playing are handed back first.
    void retireSounds(std::int32_t grace);
    // Plays a WAV file once as an effect: a duplicate of the cached sample, so the same effect
    // can sound several times at once. The hub keeps it until it has finished. False when the
    // sound cannot be had.
    bool playEffect(std::string_view name);
    // Loudness of effects played from now on, in 256ths (the options' effects volume).
    void setEffectsVolume(int volume) {
        effectsVolume_ = volume;
        effectsVolumeSet_ = true;
    }

    // A new model loaded from a description or scene file (never shared between callers);
    // null when it cannot be loaded. The caller owns it and gives it back to destroyModel.
    Model* createModel(std::string_view fileName);
    // Destroys a model made by createModel; null is ignored.
    void destroyModel(Model* model);

    // Parsed model files, read once however often they are named (null: cannot be opened).
    std::shared_ptr<const AseScene> scene(std::string_view name) override {
        return modelFiles_->scene(name);
    }
    std::shared_ptr<const ModelDescription> description(std::string_view name) override {
        return modelFiles_->description(name);
    }
    // Meshes built from a sequence of scene names, shared by the models built from it.
    std::shared_ptr<const BuiltScene> builtScene(std::string_view scenes) override {
        return modelFiles_->builtScene(scenes);
    }
    void keepBuiltScene(std::string_view scenes, std::shared_ptr<const BuiltScene> built) override {
        modelFiles_->keepBuiltScene(scenes, std::move(built));
    }
    // Called once per update: parsed files nobody asked for in more than `grace` calls go.
    void retireModelFiles(std::int32_t grace) { modelFiles_->retire(grace); }
    const ModelFileCache& modelFiles() const { return *modelFiles_; }

    // Textures stop being made once the renderer keeps this many bytes of them.
    static constexpr std::int64_t kTextureBudget = std::int64_t{256} << 20;
    std::int64_t textureBytes() const { return textureBytes_; }

private:
    WindowHandle window_ = nullptr;
    int softThreads_ = 1;
    RenderDevice* renderer_ = nullptr;
    SoundDevice* soundDevice_ = nullptr;
    // Every device made here, in creation order; destroyed in that order, after the sounds.
    std::vector<std::unique_ptr<Device>> devices_;
    std::map<std::string, TextureHandle, std::less<>> textures_;
    std::int64_t textureBytes_ = 0;
    bool textureBudgetSpent_ = false;
    std::unique_ptr<SoundCache> sounds_;
    std::unique_ptr<ModelFileCache> modelFiles_;
    std::vector<Sound*> effects_;  // playing effects, handed back once they end
    int effectsVolume_ = 256;
    bool effectsVolumeSet_ = false;  // until then effects play as recorded, untouched
};

}  // namespace tessary
