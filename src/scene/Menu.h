#pragma once
#include "scene/GameObject.h"

namespace tessary {

// An invisible trigger: while the space bar is down it runs its "*target" section of
// "startup.txt", which usually replaces the scene (and the menu with it).
class Menu : public GameObject {
public:
    void update(float dt) override;
    GameObject* create(const char* params) const override;
    void join() override { setFlags(Update); }
    bool configure(const char* params) override;

    const char* target() const { return target_; }

private:
    char target_[32] = "";  // longer names are cut to 31 bytes
};

}  // namespace tessary
