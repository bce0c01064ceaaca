#pragma once

namespace tessary {

// Common root of the render devices and the sound device: the hub owns every device through
// this type and destroys it through the virtual destructor.
class Device {
public:
    virtual ~Device() = default;
};

}  // namespace tessary
