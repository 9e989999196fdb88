#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "ViewContrller/EDD/EddOutcomeViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// The views an outcome screen shows, made by the concrete screen.
struct EddOutcomeViews {
    std::shared_ptr<ui::ImageView> icon;
    double iconSide;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descriptionLabel;
    // Only the not-available screen has one (null otherwise).
    std::shared_ptr<ui::Label> bottomDescriptionLabel;
};

namespace EddOutcomeLayout {
// Adds the views in order: icon, title, description, note.
void add(ui::View& screen, const EddOutcomeViews& views);
// Icon: centred, its centre 100 above the screen's; title 45 below it,
// description 8 below that, both the screen's width; the note the screen's
// width, its bottom 38 above the button's top.
void constrain(const std::shared_ptr<ui::View>& screen, const EddOutcomeViews& views,
               const std::shared_ptr<ui::View>& button);
}  // namespace EddOutcomeLayout

// An enhanced-due-diligence outcome screen: a centred icon (100 above the
// middle), a title and a description under it, an optional note 38 above
// the bottom button, the logo strip and the button that ends the module.
// Labels are literals in fixed colours; only the background follows the
// theme. No bar buttons, no progress, no customer service.
template <class Screen, class ViewModelT>
class EddOutcomeViewController : public AutomaticallyKeyboardDissmissViewController,
                                 public ViewModelBased<Screen, ViewModelT>,
                                 public ViewControllerBased,
                                 public ThemeBackgroundProtocol<Screen>,
                                 public BottomLogoProtocol,
                                 public BottomNextButtonProtocol<Screen> {
public:
    explicit EddOutcomeViewController(EddOutcomeViews views) : views_(std::move(views)) {}

    void addSubviews() override {
        AutomaticallyKeyboardDissmissViewController::addSubviews();
        EddOutcomeLayout::add(*view(), views_);
    }
    void makeConstraints() override {
        AutomaticallyKeyboardDissmissViewController::makeConstraints();
        if (this->_nextButton) EddOutcomeLayout::constrain(view(), views_, this->_nextButton);
    }

    const std::shared_ptr<ui::ImageView>& iconView() const { return views_.icon; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return views_.titleLabel; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return views_.descriptionLabel; }
    const std::shared_ptr<ui::Label>& bottomDescriptionLabel() const { return views_.bottomDescriptionLabel; }

private:
    EddOutcomeViews views_;
};

}  // namespace qev
