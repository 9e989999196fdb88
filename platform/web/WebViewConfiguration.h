#pragma once

#include <memory>

#include "web/UserContentController.h"

namespace web {

// What a web view is made with. A web view keeps the configuration it was
// given; several web views may share one (and so its content controller).
class WebViewConfiguration {
public:
    static std::shared_ptr<WebViewConfiguration> make() { return std::make_shared<WebViewConfiguration>(); }

    // A fresh controller until set; null is ignored.
    const std::shared_ptr<UserContentController>& userContentController() const { return userContentController_; }
    void setUserContentController(std::shared_ptr<UserContentController> controller) {
        if (controller) userContentController_ = std::move(controller);
    }

private:
    std::shared_ptr<UserContentController> userContentController_ = UserContentController::make();
};

}  // namespace web
