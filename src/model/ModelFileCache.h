#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "model/AseScene.h"
#include "model/Model.h"
#include "model/ModelDescription.h"

namespace tessary {

// The DeviceHub's parsed model files by name (as given, case-sensitive): ASE scenes and model
// descriptions, each read once however many objects or "loadmodel" lines name it, and the
// meshes built from them, built once and shared by every model made from the same files. An
// entry that nobody asks for during more than `grace` retire calls is dropped, as the hub does
// with sound samples, so a scene costs memory only while its section loads (built meshes live
// on in the models that use them).
class ModelFileCache {
public:
    // Null when the file cannot be opened (remembered like a file that was read).
    std::shared_ptr<const AseScene> scene(std::string_view name);
    std::shared_ptr<const ModelDescription> description(std::string_view name);
    // The meshes kept under a model's sequence of scene names (Model::builtScenes); null until
    // keepBuiltScene stores them.
    std::shared_ptr<const BuiltScene> builtScene(std::string_view scenes);
    void keepBuiltScene(std::string_view scenes, std::shared_ptr<const BuiltScene> built);
    // Called once per update.
    void retire(std::int32_t grace);

    // Files read and scenes built so far, and entries held (tests).
    int filesRead() const { return filesRead_; }
    int scenesBuilt() const { return scenesBuilt_; }
    std::size_t size() const { return scenes_.size() + descriptions_.size() + built_.size(); }

private:
    template <class T>
    struct Entry {
        std::shared_ptr<const T> value;
        std::int32_t idle = 0;  // retire calls since it was last asked for
    };
    template <class T>
    std::shared_ptr<const T> get(std::map<std::string, Entry<T>, std::less<>>& entries,
                                 std::string_view name);
    template <class T>
    static void age(std::map<std::string, Entry<T>, std::less<>>& entries, std::int32_t grace);

    std::map<std::string, Entry<AseScene>, std::less<>> scenes_;
    std::map<std::string, Entry<ModelDescription>, std::less<>> descriptions_;
    std::map<std::string, Entry<BuiltScene>, std::less<>> built_;
    int filesRead_ = 0;
    int scenesBuilt_ = 0;
};

}  // namespace tessary
