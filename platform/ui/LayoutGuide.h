#pragma once

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/LayoutItem.h"

namespace ui {

// A rectangle that takes part in layout without being a view: the safe-area
// and margins guides every view has, or spacers a component adds with
// `View::addLayoutGuide`. Its owning view holds it; it refers back weakly.
class LayoutGuide : public LayoutItem, public std::enable_shared_from_this<LayoutGuide> {
public:
    static std::shared_ptr<LayoutGuide> make(std::string identifier = {});
    explicit LayoutGuide(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    std::shared_ptr<View> owningView() const;
    View* layoutOwnerView() const override;
    std::string layoutDescription() const override;

    // In the owning view's coordinates, as of the last layout pass.
    gfx::Rect layoutFrame() const;

    // What a system guide follows; set by its owning view.
    enum class Kind { custom, safeArea, layoutMargins };
    Kind kind() const { return kind_; }

protected:
    std::weak_ptr<LayoutItem> weakItem() const override;

private:
    friend class View;
    std::string identifier_;
    std::weak_ptr<View> owningView_;
    Kind kind_ = Kind::custom;
};

}  // namespace ui
