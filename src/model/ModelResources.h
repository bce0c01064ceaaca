#pragma once
#include <memory>
#include <string_view>

#include "render/RenderDevice.h"

namespace tessary {

class AseScene;
struct ModelDescription;
struct BuiltScene;

// What a model being loaded asks of whoever keeps the shared resources (the DeviceHub): parsed
// files read once, meshes built once, and textures by file name.
class ModelResources {
public:
    virtual std::shared_ptr<const AseScene> scene(std::string_view name) = 0;
    virtual std::shared_ptr<const ModelDescription> description(std::string_view name) = 0;
    virtual std::shared_ptr<const BuiltScene> builtScene(std::string_view scenes) = 0;
    virtual void keepBuiltScene(std::string_view scenes,
                                std::shared_ptr<const BuiltScene> built) = 0;
    virtual TextureHandle getTexture(std::string_view name) = 0;

protected:
    ~ModelResources() = default;
};

}  // namespace tessary
