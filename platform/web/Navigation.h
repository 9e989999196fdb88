#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace web {

// One load of a web view, from its start to its finish or failure. The
// delegate's callbacks for a load all carry the same object.
class Navigation {
public:
    explicit Navigation(std::string url) : url_(std::move(url)) {}
    // The address being loaded ("about:blank" for a string without a base).
    const std::string& url() const { return url_; }

private:
    std::string url_;
};

// Where a navigation happens or comes from.
struct FrameInfo {
    bool isMainFrame = true;
    // The address of the frame's document.
    std::string url;
};

enum class NavigationType { linkActivated, formSubmitted, backForward, reload, formResubmitted, other };

// What is about to load, asked to the navigation delegate's policy.
struct NavigationAction {
    NavigationType navigationType = NavigationType::other;
    // The address asked for (a link's target resolved against the page).
    std::string url;
    std::optional<FrameInfo> sourceFrame;
    // None for a link that asks for a new window (target="_blank").
    std::optional<FrameInfo> targetFrame;
};

// What came back, asked to the navigation delegate's policy before it is
// shown.
struct NavigationResponse {
    std::string url;
    std::string mimeType = "text/html";
    std::int64_t expectedContentLength = -1;
    bool isForMainFrame = true;
    bool canShowMIMEType = true;
};

// `download` is taken as `cancel`: this web view downloads nothing.
enum class NavigationActionPolicy { cancel, allow, download };
enum class NavigationResponsePolicy { cancel, allow, download };

// The features a page asks of a new window (none are modelled).
struct WindowFeatures {};

}  // namespace web
