/*
 * Places a subtitle and the tabbed pager on the guide screen and keeps the subtitle in the current
 * language. The pager's controller is built on first use with this screen's services, and its view
 * then fills the space under the subtitle. addSubviews() has to come before makeConstraints(),
 * which ties both views to the screen and to each other.
 */
#include "ViewContrller/Transfer/Guide/TransferGuideViewController.h"

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {
// The Korean sentence is itself the lookup key, shared by the constructor and the language
// subscription so that both translate the same entry.
const char* const guideSubtitleKey = "원하시는 송금 방법을 선택해 주세요";
}

TransferGuideViewController::TransferGuideViewController() : subtitleLabel_(ui::Label::make()) {
    subtitleLabel_->setFont(UIFont::R1_17());
    subtitleLabel_->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    subtitleLabel_->setText(String::localized(guideSubtitleKey));
}

TransferGuideViewController::~TransferGuideViewController() = default;

const std::shared_ptr<TransferGuidePageViewController>& TransferGuideViewController::transferGuidePageViewController() {
    // Whichever caller comes first builds the pager, so viewDidLoad() and addSubviews() get the
    // same controller in either order.
    if (!transferGuidePageViewController_) {
        transferGuidePageViewController_ = TransferGuidePageViewController::instantiate(
            std::make_shared<TransferGuidePageViewModel>(), requireViewModel().requireServices());
    }
    return transferGuidePageViewController_;
}

void TransferGuideViewController::viewDidLoad() {
    AutomaticallyKeyboardDissmissViewController::viewDidLoad();
    addChild(transferGuidePageViewController());
}

void TransferGuideViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    view()->addSubview(subtitleLabel_);
    view()->addSubview(transferGuidePageViewController()->view());
}

void TransferGuideViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto screen = view();
    subtitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, screen->safeAreaLayoutGuide()->top(), 120, _titleLabel, 10);
        make.left.right.equalTo(screen).inset(24);
    });
    transferGuidePageViewController()->view()->makeConstraints([&](ui::ConstraintMaker& make) {
        // Tied to the subtitle's bottom and not to a fixed height, so the pager moves down when
        // the title or subtitle needs more lines.
        make.top.equalTo(subtitleLabel_->bottom()).offset(19);
        make.left.bottom.right.equalTo(screen);
    });
}

void TransferGuideViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    // The lambda needs only the label and holds it weakly, so the subscription keeps neither the
    // label nor the controller alive. The relay does not replay a past value, which is why the
    // constructor sets the first text.
    std::weak_ptr<ui::Label> subtitle = subtitleLabel_;
    disposeBag().insert(requireViewModel().changedLanguage().asObservable().subscribe([subtitle](const std::string&) {
        if (auto label = subtitle.lock()) label->setText(String::localized(guideSubtitleKey));
    }));
}

}  // namespace qev
