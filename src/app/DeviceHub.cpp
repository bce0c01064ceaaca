/*
 * Creates the render and sound devices on the window, owns them, and hands out textures, sounds
 * and models. Textures go through a name table limited by a byte budget on the current renderer.
 * Sounds come from the SoundCache on the current sound device, and played effects are held until
 * they stop. Models load with the hub as their ModelResources, which forwards parsed files to the
 * ModelFileCache. setWindow precedes device creation, and textures stay 0 until setRenderer names
 * a renderer.
 */
#include "app/DeviceHub.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "files/DataName.h"
#include "render/D3DRenderer.h"
#include "model/Model.h"
#include "render/SoftRenderer.h"
#include "render/TextureLoader.h"
#include "sound/Sound.h"
#include "sound/SoundCache.h"
#include "sound/SoundDevice.h"

namespace tessary {

DeviceHub::DeviceHub()
    : sounds_(std::make_unique<SoundCache>()), modelFiles_(std::make_unique<ModelFileCache>()) {}

DeviceHub::~DeviceHub() {
    // The sound cache goes first, so no sample outlives the device it was made on.
    sounds_.reset();
    // Devices go in creation order, and only after everything made on them.
    for (auto& device : devices_) device.reset();
    devices_.clear();
    textures_.clear();
}

RenderDevice* DeviceHub::createRenderer(const char* name, const char* line) {
    // A null line reads as empty. sscanf then finds no word, so the software path yields null.
    if (line == nullptr) line = "";
    if (name == nullptr || std::strcmp(name, "Direct3D") == 0) {
        auto hardware = std::make_unique<D3DRenderer>();
        // A failed initialise frees the hardware renderer at the end of this block. With a null
        // name, control falls through to the software attempt.
        if (hardware->initialise(line, window_) == 0) {
            RenderDevice* result = hardware.get();
            devices_.push_back(std::move(hardware));
            return result;
        }
    }
    // Only a renderer asked for by no name falls back to software.
    if (name != nullptr && std::strcmp(name, "SoftRenderer") != 0) return nullptr;

    char word[128] = {};
    int width = 0;
    int height = 0;
    // "Window 640 360 16" gives the word "Window" with 640 and 360; the trailing 16 is ignored.
    // Missing numbers leave width and height at 0 for setSize to judge.
    if (std::sscanf(line, "%127s %d %d", word, &width, &height) < 1) return nullptr;
    if (std::strstr(word, "Window") == nullptr) return nullptr;

    auto soft = std::make_unique<SoftRenderer>(window_);
    // A renderer without buffers would be unusable, so a bad size makes no renderer.
    if (!soft->setSize(width, height)) return nullptr;
    soft->setThreads(softThreads_);
    RenderDevice* result = soft.get();
    devices_.push_back(std::move(soft));
    return result;
}

RenderDevice* DeviceHub::createAutomaticRenderer(const char* line, std::string& reason) {
    if (line == nullptr) line = "";
    std::string driver;
    {
        // This scope makes sure a hardware renderer on a CPU driver is destroyed before the
        // software renderer is tried.
        auto hardware = std::make_unique<D3DRenderer>();
        if (hardware->initialise(line, window_) == 0) {
            driver = hardware->driverName();
            if (!D3DRenderer::isSoftwareDriver(driver)) {
                reason = "auto chose gl: the OpenGL driver is " + driver;
                RenderDevice* result = hardware.get();
                devices_.push_back(std::move(hardware));
                return result;
            }
        }
    }
    if (RenderDevice* soft = createRenderer("SoftRenderer", line)) {
        reason = driver.empty()
                     ? std::string("auto chose soft: OpenGL 3.3 is not available")
                     : "auto chose soft: the OpenGL driver (" + driver +
                           ") rasterises on the CPU, where the software renderer costs less";
        return soft;
    }
    // An empty driver name means OpenGL never initialised, so no renderer is left to try.
    if (driver.empty()) return nullptr;
    reason =
        "auto chose gl: the software renderer could not be made (OpenGL driver " + driver + ")";
    // Builds a fresh OpenGL renderer, because the first one was destroyed when its scope ended.
    return createRenderer("Direct3D", line);
}

TextureHandle DeviceHub::getTexture(std::string_view name) {
    // Every accepted name gets an entry holding 0 until a texture is made. A rejected name is
    // never stored.
    auto entry = textures_.find(name);
    if (entry == textures_.end()) {
        if (!acceptDataName(name)) return 0;
        entry = textures_.emplace(std::string(name), 0).first;
    }
    if (entry->second != 0) return entry->second;
    // Without a renderer, or once the budget is spent, nothing is decoded, and the entry stays 0.
    if (renderer_ == nullptr || textureBudgetSpent_) return 0;

    const DecodedImagePtr image = loadImage(name);
    if (!image) return 0;
    const std::int64_t bytes = renderer_->textureBytes(image->image.width, image->image.height);
    // With 250 MB held, a texture the renderer sizes at 4 MB fits. One sized at 8 MB would reach
    // 258 MB, which exceeds 256 MB, and stops all texture loading.
    if (textureBytes_ + bytes > kTextureBudget) {
        // One line for the whole run: every later texture is refused without decoding.
        textureBudgetSpent_ = true;
        warnFile(name, "textures would pass 256 MB; this and further textures are not loaded");
        return 0;
    }
    entry->second = renderer_->createTexture(image->image);
    // A failed createTexture leaves 0 in the table, so the name is tried again and its bytes are
    // not counted.
    if (entry->second != 0) textureBytes_ += bytes;
    return entry->second;
}

SoundDevice* DeviceHub::createSoundDevice(const char* name, const void*) {
    if (name != nullptr && std::strcmp(name, "DirectSound") != 0) return nullptr;
    auto device = std::make_unique<SoundDevice>();
    // Whether it opened is not looked at: without output, loads fail and the game is silent.
    device->open(window_);
    SoundDevice* result = device.get();
    devices_.push_back(std::move(device));
    return result;
}

Sound* DeviceHub::getSound(std::string_view name, bool streaming) {
    return sounds_->get(soundDevice_, name, streaming);
}

void DeviceHub::releaseSound(Sound* sound) { sounds_->release(sound); }

void DeviceHub::retireSounds(std::int32_t grace) {
    // Only effects that have stopped are released. A playing one stays in the list for a later
    // call.
    std::erase_if(effects_, [this](Sound* effect) {
        if (effect->isPlaying()) return false;
        sounds_->release(effect);
        return true;
    });
    sounds_->retire(grace);
}

bool DeviceHub::playEffect(std::string_view name) {
    Sound* effect = sounds_->get(soundDevice_, name, false);
    if (!effect) return false;
    // Until setEffectsVolume has been called, the sample's own volume is left untouched.
    if (effectsVolumeSet_) effect->setVolume(effectsVolume_);
    effect->play(false);
    // Kept so retireSounds can hand the effect back once it stops.
    effects_.push_back(effect);
    return true;
}

Model* DeviceHub::createModel(std::string_view fileName) {
    if (!acceptDataName(fileName)) return nullptr;
    auto model = std::make_unique<Model>();
    // On failure the unique_ptr frees the partly loaded model. On success, ownership passes to the
    // caller.
    if (model->load(std::string(fileName).c_str(), this) == -1) return nullptr;
    return model.release();
}

// Deleting null does nothing, which is why a null model is harmless here.
void DeviceHub::destroyModel(Model* model) { delete model; }

}  // namespace tessary
