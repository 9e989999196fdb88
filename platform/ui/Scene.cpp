/*
 * Moves a scene between activation states, posting notifications around the change and then
 * informing the application. The scene stores no windows itself. Both window queries pick from the
 * application's windows by their scene, so results are current at each call.
 */
#include "ui/Scene.h"

#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/WindowRoot.h"

namespace ui {

namespace {

bool sceneIsForeground(SceneActivationState s) {
    return s == SceneActivationState::foregroundActive || s == SceneActivationState::foregroundInactive;
}

}  // namespace

Scene::Scene(std::string title) : title_(std::move(title)) {}

void Scene::setActivationState(SceneActivationState state) {
    if (state == state_) return;
    auto previous = state_;
    auto self = shared_from_this();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Read before state_ changes, so that sceneStateChanged receives the overall state from before
    // the move.
    auto before = Application::shared().applicationState();
    // Posted before the assignment, so observers still read foregroundActive; the later posts show
    // the new state.
    if (previous == SceneActivationState::foregroundActive) center.post(willDeactivateNotification, self);
    state_ = state;
    if (state == SceneActivationState::background) center.post(didEnterBackgroundNotification, self);
    // From background to foregroundActive this posts first, then didActivate; from background to
    // unattached, neither does.
    if (previous == SceneActivationState::background && sceneIsForeground(state)) {
        center.post(willEnterForegroundNotification, self);
    }
    if (state == SceneActivationState::foregroundActive) center.post(didActivateNotification, self);
    Application::shared().sceneStateChanged(before);
}

std::vector<std::shared_ptr<WindowRoot>> Scene::windows() const {
    std::vector<std::shared_ptr<WindowRoot>> result;
    for (const auto& w : Application::shared().windows()) {
        if (w->windowScene().get() == this) result.push_back(w);
    }
    return result;
}

std::shared_ptr<WindowRoot> Scene::keyWindow() const {
    auto key = Application::shared().keyWindow();
    return key && key->windowScene().get() == this ? key : nullptr;
}

}  // namespace ui
