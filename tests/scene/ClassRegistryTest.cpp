/*
 * Checks the keyword registry: registerPrototype stores a prototype pointer under a name, and
 * Application::createByKeyword asks that prototype's create for a new object built from the
 * params, or gets null. Widget's create builds a fresh copy carrying the prototype's kind and
 * keeps it only if configure accepts the params, so the tests can tell which prototype made an
 * object and that the prototype itself was untouched. The prototypes are function statics because
 * the registry keeps their addresses beyond each test's scope.
 */
#include "app/Application.h"
#include "scene/ClassRegistry.h"
#include "scene/GameObject.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

// A class that accepts any parameters except "reject", and remembers them.
class Widget : public GameObject {
public:
    // kind is passed on to every instance create makes, which is how
    // LaterRegistrationReplacesThePrototype sees which prototype was used.
    explicit Widget(int kind = 0) : kind(kind) {}
    // The unique_ptr deletes the new Widget when configure refuses, so a rejected parameter string
    // yields nullptr and nothing is left allocated.
    GameObject* create(const char* params) const override {
        auto w = std::make_unique<Widget>(kind);
        return w->configure(params) ? w.release() : nullptr;
    }
    // Counts calls so the test can prove the registered prototype is never configured; only the
    // exact string "reject" is refused.
    bool configure(const char* params) override {
        this->params = params;
        ++configured;
        return this->params != "reject";
    }
    int kind;
    std::string params;
    int configured = 0;
};

class Gadget : public GameObject {
public:
    // Gadget accepts any parameters, so going through createConfigured is expected to give a
    // non-null object, unlike the plain GameObject prototype below.
    GameObject* create(const char* params) const override {
        return createConfigured<Gadget>(params);
    }
    bool configure(const char*) override { return true; }
};

TEST(ClassRegistryTest, CreatesDistinctConfiguredInstancesByKeyword) {
    static Widget prototype(1);
    registerPrototype("widget", &prototype);
    Application app;

    GameObject* a = app.createByKeyword("widget", "*pos 1 2 3");
    GameObject* b = app.createByKeyword("widget", "*pos 4 5 6");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, &prototype);
    EXPECT_EQ(static_cast<Widget*>(a)->params, "*pos 1 2 3");
    EXPECT_EQ(static_cast<Widget*>(b)->params, "*pos 4 5 6");
    EXPECT_EQ(prototype.configured, 0);  // the prototype itself is never configured
    EXPECT_EQ(a->flags(), 0u);           // nor joined
    delete a;
    delete b;

    // Both a different case and a prefix miss the lookup, so keywords match only exactly.
    EXPECT_EQ(app.createByKeyword("Widget", ""), nullptr);  // keywords are case-sensitive
    EXPECT_EQ(app.createByKeyword("widge", ""), nullptr);
    // The keyword is found, but Widget::configure refuses "reject", so create returns null.
    EXPECT_EQ(app.createByKeyword("widget", "reject"), nullptr);
}

TEST(ClassRegistryTest, LaterRegistrationReplacesThePrototype) {
    static Widget first(1);
    static Widget second(2);
    registerPrototype("swap", &first);
    // Same keyword twice: findPrototype and creation both use the later one, as kind 2 shows.
    registerPrototype("swap", &second);
    EXPECT_EQ(findPrototype("swap"), &second);
    Application app;
    GameObject* made = app.createByKeyword("swap", "");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Widget*>(made)->kind, 2);
    delete made;
}

TEST(ClassRegistryTest, BaseObjectMakesNothing) {
    // The base GameObject is registered like any class, but creating from it is expected to give
    // null.
    static GameObject base;
    registerPrototype("base", &base);
    static Gadget gadget;
    registerPrototype("gadget", &gadget);
    Application app;
    EXPECT_EQ(app.createByKeyword("base", "anything"), nullptr);
    GameObject* g = app.createByKeyword("gadget", "");
    EXPECT_NE(g, nullptr);
    delete g;
    EXPECT_EQ(findPrototype("unregistered"), nullptr);
}

}  // namespace
}  // namespace tessary
