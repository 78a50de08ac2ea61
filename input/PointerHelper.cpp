/*
 * Passes the question straight to the scene's user interface event system.
 */
#include "input/PointerHelper.h"

#include "platform/scene/Scene.h"
#include "platform/ui/UiEventSystem.h"

namespace PointerHelper {
bool IsPointerOverUi(Scene& scene) { return scene.Service<UiEventSystem>().IsPointerOverUi(); }
} // namespace PointerHelper
