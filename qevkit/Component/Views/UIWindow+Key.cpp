/*
 * Finds the key window in two steps over the application's current state: one picks a scene, the
 * other searches that scene's windows alone.
 */
#include "Component/Views/UIWindow+Key.h"
#include "ui/Application.h"
#include "ui/Scene.h"

namespace qev::UIWindow {

std::shared_ptr<ui::WindowRoot> key() {
    std::shared_ptr<ui::Scene> activeScene;
    for (const auto& scene : ui::Application::shared().connectedScenes()) {
        if (scene && scene->activationState() == ui::SceneActivationState::foregroundActive) {
            activeScene = scene;
            // Stopping here settles the choice: a key window in a later active scene is not
            // considered.
            break;
        }
    }
    if (!activeScene) return nullptr;
    for (const auto& window : activeScene->windows()) {
        if (window && window->isKeyWindow()) return window;
    }
    return nullptr;
}

}  // namespace qev::UIWindow
