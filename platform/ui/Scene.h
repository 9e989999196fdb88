#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class WindowRoot;

enum class SceneActivationState { unattached, foregroundActive, foregroundInactive, background };

// One instance of the application's interface, with the windows shown in
// it and its activation state. The application starts with one scene,
// active in the foreground; windows belong to it unless given another.
//
// Changing the state posts, through the default notification centre with
// the scene as sender, what the move implies, in this order: leaving the
// active state "UISceneWillDeactivateNotification"; entering the background
// "UISceneDidEnterBackgroundNotification"; leaving the background
// "UISceneWillEnterForegroundNotification"; becoming active
// "UISceneDidActivateNotification". The application posts its own
// notifications when its overall state changes (Application.h). Main
// thread only.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    static constexpr const char* willDeactivateNotification = "UISceneWillDeactivateNotification";
    static constexpr const char* didEnterBackgroundNotification = "UISceneDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification = "UISceneWillEnterForegroundNotification";
    static constexpr const char* didActivateNotification = "UISceneDidActivateNotification";

    explicit Scene(std::string title = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    SceneActivationState activationState() const { return state_; }
    void setActivationState(SceneActivationState state);

    // The application's windows in this scene, back to front.
    std::vector<std::shared_ptr<WindowRoot>> windows() const;
    // The application's key window when it is in this scene.
    std::shared_ptr<WindowRoot> keyWindow() const;

private:
    std::string title_;
    SceneActivationState state_ = SceneActivationState::foregroundActive;
};

}  // namespace ui
