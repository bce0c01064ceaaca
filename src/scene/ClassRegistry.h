#pragma once
#include <string_view>

namespace tessary {

class GameObject;

// The object classes by keyword ("ground", "camera", ...). The registry does not own the
// prototypes: they are static objects that live for the whole run.

// Enters or replaces the prototype of a keyword.
void registerPrototype(std::string_view keyword, GameObject* prototype);

// The prototype of a keyword (case-sensitive), or null.
GameObject* findPrototype(std::string_view keyword);

// Registers the prototype of every game object class, in the order ground, camera, menu, npc,
// player, decoration. The application calls it at start-up, before the first script section
// runs; calling it again changes nothing. Defined with the game object classes.
void registerGameClasses();

}  // namespace tessary
