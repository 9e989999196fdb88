#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"

#include <utility>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/Views/Image/ThemedIcon.h"
#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "ViewContrller/PhoneAuth/FieldTextBinding.h"
#include "rx/Delay.h"
#include "rx/Filter.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Share.h"
#include "rx/WithLatestFrom.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/ImageView.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

// How long the registration field waits before the focus moves on.
constexpr double focusDelay = 0.05;

// The least room under the title for the first block shown. Korean titles
// leave 72 points at the least and the English ones about 35, so they keep
// their places; only a title that would run into the block moves it.
constexpr double roomUnderTitle = 24;

// The name block's place under the title's top while the form asks for a
// block (the field being filled has the keyboard, Next is hidden), and once
// it is complete. Complete, the form rests with Next shown and no keyboard:
// the blocks sit 29 points higher, so that the phone field's line ends 8
// points above Next on the phone (390 x 844), the room the keyboard manager
// keeps above Next too; at 161 the field lay half under Next, its centre
// pressing Next. The longest title (English, three lines) puts the name block
// at that same place (roomUnderTitle).
constexpr double nameOffsetWhileFilling = 161;
constexpr double nameOffsetComplete = 132;

struct Reveal {
    bool name, rrn, carrier, phone, next;
    double nameOffset;
};

Reveal revealOf(InputPersonalInfoViewModel::InputStep step) {
    using S = InputPersonalInfoViewModel::InputStep;
    switch (step) {
        case S::phoneNumber:
            return {false, false, false, true, false, -150};
        case S::carrier:
            return {false, false, true, true, false, -50};
        case S::RRN:
            return {false, true, true, true, false, 100};
        case S::name:
            return {true, true, true, true, false, nameOffsetWhileFilling};
        case S::confirmPersonalInfo:
            break;
    }
    return {true, true, true, true, true, nameOffsetComplete};
}

std::shared_ptr<ui::Label> makeTitle(std::string text) {
    auto label = ui::Label::make();
    label->setText(std::move(text));
    label->setFont(UIFont::R2_15());
    return label;
}

std::shared_ptr<ui::View> makeBlock(std::string_view heroID) {
    auto view = ui::View::make();
    view->setTransitionIdentifier(std::string(heroID));
    return view;
}

}  // namespace

InputPersonalInfoViewController::InputPersonalInfoViewController()
    : backgroundDimView_(ui::View::make()),
      nameField_(makeBlock(K::HeroID::nameField)),
      nameTitle_(makeTitle("이름")),
      nameTextField_(LineInputTextField::make()),
      RRNField_(makeBlock(K::HeroID::RRNField)),
      RRNTitle_(makeTitle("주민등록번호")),
      RRNTextField_(LineInputTextField::make()),
      sexNumberTextField_(LineInputTextField::make()),
      selectCarrierField_(TitleLineTextField::make()),
      phoneNumberField_(makeBlock(K::HeroID::phoneNumberField)),
      phoneTitle_(makeTitle("휴대폰번호")),
      phoneNumberTextField_(LineInputTextField::make()) {
    backgroundDimView_->setBackgroundColor(UIColor::function::dim1());
    backgroundDimView_->setHidden(true);
    backgroundDimView_->setAccessibilityIdentifier("qev.dim");

    nameTextField_->setType(LineTextFieldType::clear);
    nameTextField_->setPlaceholder("이름입력");
    nameTextField_->textField()->setAccessibilityIdentifier("qev.phone.name");

    RRNTextField_->setType(LineTextFieldType::none);
    RRNTextField_->setPlaceholder("000000");
    RRNTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    RRNTextField_->textField()->setAccessibilityIdentifier("qev.phone.rrn");

    sexNumberTextField_->setType(LineTextFieldType::none);
    sexNumberTextField_->setPlaceholder("0");
    sexNumberTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    sexNumberTextField_->addPaddingLeft(10);
    sexNumberTextField_->textField()->setAccessibilityIdentifier("qev.phone.sex");
    // The six dots are drawn in the light style's ink, dark on the dark
    // background: a silhouette in the theme's text colour there.
    auto masking = ThemedIconView::make(UIImage::image("masking"));
    sexNumberTextField_->addSubview(masking);
    masking->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().inset(31);
        make.bottom.equalToSuperview().inset(13);
        make.width.equalTo(102);
        make.height.equalTo(12);
    });

    selectCarrierField_->setTransitionIdentifier(std::string(K::HeroID::selectCarrierField));
    selectCarrierField_->setTitle("통신사 선택");
    selectCarrierField_->setType(TitleLineTextField::InputType::selection);
    selectCarrierField_->setAccessibilityIdentifier("qev.phone.carrier");

    phoneNumberTextField_->setType(LineTextFieldType::clear);
    phoneNumberTextField_->setPlaceholder("-빼고 입력  예)01099998888");
    phoneNumberTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    phoneNumberTextField_->textField()->setAccessibilityIdentifier("qev.phone.number");
}

InputPersonalInfoViewController::~InputPersonalInfoViewController() = default;

void InputPersonalInfoViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    if (!_backgroundScrollView) return;
    const auto root = view();
    unwrap(root);
    root->addSubview(backgroundDimView_);
    for (const auto& block : {nameField_, RRNField_, std::shared_ptr<ui::View>(selectCarrierField_), phoneNumberField_})
        _backgroundScrollView->addSubview(block);
    nameField_->addSubview(nameTitle_);
    nameField_->addSubview(nameTextField_);
    RRNField_->addSubview(RRNTitle_);
    RRNField_->addSubview(RRNTextField_);
    RRNField_->addSubview(sexNumberTextField_);
    phoneNumberField_->addSubview(phoneTitle_);
    phoneNumberField_->addSubview(phoneNumberTextField_);
}

void InputPersonalInfoViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_backgroundScrollView || !_titleLabel) return;
    const auto root = view();
    _backgroundScrollView->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top()).offset(74);
        make.left.bottom.right.equalTo(root);
    });
    nameField_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under the title's own compression resistance, so that a title that
        // grows pushes the blocks down (belowTitle_).
        // At the current step's place, so that the form opening complete
        // does not move into place.
        _topConstraintOfNamefield = make.top.equalTo(_titleLabel->top())
                                        .offset(viewModel() ? revealOf(viewModel()->inputStep().value()).nameOffset
                                                            : nameOffsetWhileFilling)
                                        .priority(ui::LayoutPriority::defaultHigh - 1)
                                        .constraint();
        make.height.equalTo(62);
        make.left.right.equalTo(root).inset(24);
    });
    nameTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.right.equalTo(nameField_);
        make.height.equalTo(22);
    });
    nameTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(nameTitle_->bottom()).offset(10);
        make.left.right.equalTo(nameField_);
    });
    RRNField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(nameField_->bottom()).offset(36);
        make.height.equalTo(62);
        make.left.right.equalTo(root).inset(24);
    });
    RRNTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.right.equalTo(RRNField_);
        make.height.equalTo(22);
    });
    RRNTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(RRNTitle_->bottom()).offset(10);
        make.left.equalTo(RRNField_);
        make.right.equalTo(RRNField_->centerX()).offset(-12);
    });
    sexNumberTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(RRNTitle_->bottom()).offset(10);
        make.left.equalTo(RRNField_->centerX()).offset(12);
        make.right.equalTo(RRNField_);
    });
    selectCarrierField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(RRNField_->bottom()).offset(36);
        make.left.right.equalTo(root).inset(24);
    });
    phoneNumberField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(selectCarrierField_->bottom()).offset(36);
        make.height.equalTo(62);
        make.left.right.equalTo(root).inset(24);
    });
    phoneTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.right.equalTo(phoneNumberField_);
        make.height.equalTo(22);
    });
    phoneNumberTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(phoneTitle_->bottom()).offset(10);
        make.left.right.equalTo(phoneNumberField_);
    });
    backgroundDimView_->makeConstraints([&](ui::ConstraintMaker& make) { make.edges.equalTo(root); });
    belowTitle_.clear();
    for (const auto& block :
         {nameField_, RRNField_, std::shared_ptr<ui::View>(selectCarrierField_), phoneNumberField_}) {
        block->makeConstraints([&](ui::ConstraintMaker& make) {
            auto constraint = make.top.greaterThanOrEqualTo(_titleLabel->bottom()).offset(roomUnderTitle).constraint();
            // Only the blocks shown (reveal): a hidden one waits above.
            if (block->isHidden()) constraint->deactivate();
            belowTitle_.push_back({block, constraint});
        });
    }
}

void InputPersonalInfoViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    if (!_nextButton) return;
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    const auto main = ::rx::MainScheduler::instance();
    const std::weak_ptr<InputPersonalInfoViewController> weak =
        std::static_pointer_cast<InputPersonalInfoViewController>(shared_from_this());
    using Void = std::monostate;

    bindDimAndTitles();

    // 4: six registration digits move the focus to the sex digit, unless a
    // sheet is attached by then. The registration field's text also comes
    // when its editing ends (the carrier field tapped, the sheet opening):
    // taking the focus after the delay would raise the keyboard over the
    // carrier sheet.
    (RRNTextField_->rx().text().asObservable() |
     ::rx::delay(focusDelay, ::rx::ConcurrentDispatchQueueScheduler::make()) | ::rx::observeOn(main) |
     ::rx::filter([](const std::optional<std::string>& text) { return FieldText::count(text) > 5; }))
        .subscribe(weak.lock(),
                   [](InputPersonalInfoViewController& self, const std::optional<std::string>&) {
                       if (UIViewController::attachedBottomSheets(self) > 0) return;
                       self.sexNumberTextField_->becomeFirstResponder();
                   })
        .disposed(bag);

    // 5, 6: taps on the carrier field and on the dim view.
    (selectCarrierField_->rx().tap()).bind(vm.tappedSelectCarrierField()).disposed(bag);
    (ui::tapGesture(backgroundDimView_) | ::rx::map([](const auto&) { return Void{}; }))
        .bind(vm.tappedBackgroundDimView())
        .disposed(bag);

    // 7: Next is enabled by the view model.
    vm.isAvailableToNext()
        .asObservable()
        .subscribe(_nextButton, [](RoundButton& button, bool enabled) { button.setEnabled(enabled); })
        .disposed(bag);

    // 8: the reveal.
    (vm.inputStep().asObservable() | ::rx::observeOn(main))
        .subscribe(weak.lock(), [](InputPersonalInfoViewController& self, InputStep step) { self.reveal(step); })
        .disposed(bag);

    // 9: the texts that follow the language.
    (::rx::merge(::rx::just(std::optional<std::string>()), vm.changedLanguage().asObservable()) | ::rx::observeOn(main))
        .subscribe(weak.lock(), [](InputPersonalInfoViewController& self,
                                   const std::optional<std::string>&) { self.localizeTexts(); })
        .disposed(bag);
}

void InputPersonalInfoViewController::localizeTexts() {
    nameTitle_->setText(String::localized("Name"));
    nameTextField_->setPlaceholder(String::localized("이름입력"));
    RRNTitle_->setText(String::localized("Registration number"));
    selectCarrierField_->setTitle(String::localized("Select carrier"));
    phoneTitle_->setText(String::localized("휴대폰번호"));
    phoneNumberTextField_->setPlaceholder(String::localized("-빼고 입력  예)01099998888"));
}

void InputPersonalInfoViewController::reveal(InputStep step) {
    const auto r = revealOf(step);
    nameField_->setHidden(!r.name);
    RRNField_->setHidden(!r.rrn);
    selectCarrierField_->setHidden(!r.carrier);
    phoneNumberField_->setHidden(!r.phone);
    if (_nextButton) _nextButton->setHidden(!r.next);
    if (_topConstraintOfNamefield) _topConstraintOfNamefield->setConstant(r.nameOffset);
    for (const auto& [block, constraint] : belowTitle_) {
        if (block->isHidden()) {
            constraint->deactivate();
        } else {
            constraint->activate();
        }
    }

    switch (step) {
        case InputStep::phoneNumber:
            phoneNumberTextField_->becomeFirstResponder();
            break;
        case InputStep::RRN:
            RRNTextField_->becomeFirstResponder();
            break;
        case InputStep::name:
            nameTextField_->becomeFirstResponder();
            break;
        default:
            break;
    }

    const auto root = view();
    if (!root) return;
    if (step == InputStep::phoneNumber) {
        root->setNeedsLayout();
        return;
    }
    std::weak_ptr<ui::View> weakRoot = root;
    ui::View::animate(0.3, [weakRoot] {
        if (auto r = weakRoot.lock()) r->layoutIfNeeded();
    });
}

}  // namespace qev
