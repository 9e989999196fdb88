/*
 * Builds a form for an English surname and given name, nationality, job, address and address
 * detail, and turns taps on the notice, the nationality and the address into flow steps. The
 * fields are created with the screen, added to the scroll view, and then laid out as a chain in
 * which each row hangs from the one above. Binding comes with the actions and needs the view model
 * to be set. The screen opens and closes no sheet itself: it sends steps through the model's
 * relay.
 */
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"

#include <memory>
#include <utility>
#include <variant>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/Protocol/RoomForText.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/K.h"
#include "Define/NamedImageLookup.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Manager/Navigation/Flow/CDDStep.h"
#include "ViewContrller/CDD/UILabel+Attachment.h"
#include "rx/Map.h"
#include "ui/ConstraintMaker.h"
#include "ui/ControlRx.h"
#include "ui/GestureRx.h"

namespace qev {

namespace {

std::shared_ptr<ui::Label> formTitle(const std::string& text) {
    auto label = ui::Label::make();
    label->setFont(UIFont::R2_15());
    label->setText(text);
    return label;
}

// The identifier goes on the inner text field, the control that takes the typing, and not on the
// wrapper around it. An empty optional as placeholder is passed on as it is.
std::shared_ptr<LineInputTextField> formInput(std::optional<std::string> placeholder, const std::string& identifier) {
    auto field = LineInputTextField::make();
    field->setType(LineTextFieldType::clear);
    field->setPlaceholder(std::move(placeholder));
    field->textField()->setAccessibilityIdentifier(identifier);
    return field;
}

// A selection row is tapped as a whole, so here the identifier sits on the row itself.
std::shared_ptr<TitleLineTextField> formSelection(const std::string& title, const std::string& identifier) {
    auto field = TitleLineTextField::make();
    field->setTitle(title);
    field->setType(TitleLineTextField::InputType::selection);
    field->setAccessibilityIdentifier(identifier);
    return field;
}

}  // namespace

CddAdditionalInfoViewController::CddAdditionalInfoViewController()
    : nameField_(std::make_shared<ui::View>()),
      enSurTitle_(formTitle("영문 성(Surname)")),
      enSurTextField_(formInput("KIM", "qev.cdd.surname")),
      enNameTitle_(formTitle("영문 명(Given Name)")),
      enNameTextField_(formInput("Q E", "qev.cdd.givenName")),
      noticeTitle_(ui::Label::make()),
      selectNationField_(formSelection("국적", "qev.cdd.nation")),
      selectJobField_(formSelection("직업", "qev.cdd.job")),
      selectAddrField_(formSelection("주소", "qev.cdd.address")),
      addr2TextField_(formInput(std::nullopt, "qev.cdd.detail")) {
    nameField_->setTransitionIdentifier(std::string(K::HeroID::nameField));
    noticeTitle_->setFont(UIFont::R3_12());
    noticeTitle_->setTextColor(UIColor::themed::green1());
    // One line only, since the layout gives the notice a fixed height of 18.
    noticeTitle_->setNumberOfLines(1);
    noticeTitle_->setAccessibilityIdentifier("qev.cdd.notice");
    UILabel::addLeading(*noticeTitle_, UIImage::named("questionmark_g"),
                        "여권에 등록된 영문명을 성/이름 순으로 입력해주세요.");
}

CddAdditionalInfoViewController::~CddAdditionalInfoViewController() = default;

void CddAdditionalInfoViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    // Without a scroll view no field is added; makeConstraints returns on the same condition, so
    // it never constrains fields that have no parent.
    if (!_backgroundScrollView) return;
    // The list type is spelled out because the elements are shared pointers to different view
    // classes, and a plain braced list could not deduce one common type.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             nameField_, noticeTitle_, selectNationField_, selectJobField_, selectAddrField_, addr2TextField_}) {
        _backgroundScrollView->addSubview(v);
    }
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{enSurTitle_, enSurTextField_, enNameTitle_,
                                                                          enNameTextField_}) {
        nameField_->addSubview(v);
    }
}

void CddAdditionalInfoViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_backgroundScrollView || !_titleLabel) return;
    const auto screen = view();
    // Remaking replaces the constraints the scroll view already has; adding these beside them
    // could leave two conflicting sets.
    _backgroundScrollView->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(screen->safeAreaLayoutGuide()->top()).offset(74);
        make.left.bottom.right.equalTo(screen);
    });
    nameField_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, _titleLabel->top(), 101, _titleLabel, 29);
        // The 22 high title and the gap of 10 take 32 of these 62, which leaves 30 for the inputs.
        make.height.equalTo(62);
        // The side edges come from the screen and not from the scroll view, whose content would
        // otherwise have no definite width.
        make.left.equalTo(screen->left()).offset(24);
        make.right.equalTo(screen->right()).offset(-24);
    });
    enSurTitle_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.top.right.equalToSuperview();
        make.height.equalTo(22);
    });
    enSurTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(enSurTitle_->bottom()).offset(10);
        // Both inputs have a fixed width and hang from opposite edges of the container. On a
        // screen 375 wide the container is 375 - 48 = 327, so 327 - 288 = 39 remains between them.
        make.width.equalTo(144);
        make.left.equalTo(nameField_->left());
    });
    enNameTitle_->makeConstraints([](ui::ConstraintMaker& make) {
        // With no left edge set, this title takes the width of its text and sits against the right
        // side.
        make.top.right.equalToSuperview();
        make.height.equalTo(22);
    });
    enNameTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(enNameTitle_->bottom()).offset(10);
        make.width.equalTo(144);
        make.right.equalTo(nameField_->right());
    });
    noticeTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Hangs from the input and not from the container, so the notice and the rows below it
        // follow the input's actual height.
        make.top.equalTo(enSurTextField_->bottom()).offset(10);
        make.left.equalTo(screen->left()).offset(24);
        make.right.equalTo(screen->right()).offset(-24);
        make.height.equalTo(18);
    });
    // Places a row under the given view, 24 in from both screen edges. As each row refers to the
    // bottom of the one before, a row that grows pushes down those after it; inserting a row means
    // re-pointing the one that follows.
    const auto row = [&screen](const std::shared_ptr<ui::View>& v, const std::shared_ptr<ui::View>& below,
                               double offset) {
        v->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(below->bottom()).offset(offset);
            make.left.right.equalTo(screen).inset(24);
        });
    };
    row(selectNationField_, noticeTitle_, 30);
    row(selectJobField_, selectNationField_, 20);
    row(selectAddrField_, selectJobField_, 30);
    row(addr2TextField_, selectAddrField_, 10);
}

void CddAdditionalInfoViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    auto& vm = requireViewModel();
    // The button follows the model's availability for as long as the binding lives; a screen
    // without the button skips this and still binds the rest.
    if (_nextButton)
        disposeBag().insert(vm.isAvailableToNext().asObservable().bind(ui::reactive(_nextButton).isEnabled()));

    // The handlers capture this copy of the relay and not the screen, so they do not keep the
    // screen alive.
    const ::rx::PublishRelay<flow::Step> steps = vm.steps();
    // Makes a tap handler that sends one fixed step. The step is built once, at binding, and sent
    // again on each tap; the generic parameter lets the same handler serve the gesture and the row
    // taps, whatever value they deliver.
    const auto emit = [steps](CDDStep step) { return [steps, step](const auto&) { steps.accept(step); }; };
    // A tap recogniser alone does not make a label take touches.
    noticeTitle_->setUserInteractionEnabled(true);
    disposeBag().insert(ui::tapGesture(noticeTitle_).subscribe(emit(CDDStep::ShowAnouncePopup())));
    disposeBag().insert(selectNationField_->rx().tap().subscribe(emit(CDDStep::ShowNationPopup())));
    disposeBag().insert(selectAddrField_->rx().tap().subscribe(emit(CDDStep::ShowAddrSelect())));
    bindSheetsAndKeyboard();
}

// The sheets rise from the bottom edge, where the keyboard rises too, and
// neither scrolls out from under the other: a sheet and the keyboard never
// share the screen. A sheet opening ends the editing (as every sheet does);
// a field of the form that takes the focus while sheets are open closes
// them first (one close per sheet, as their close buttons do, so the flow
// takes each away).
void CddAdditionalInfoViewController::bindSheetsAndKeyboard() {
    const ::rx::PublishRelay<flow::Step> steps = requireViewModel().steps();
    // Weak because the subscriptions below are kept in this screen's own dispose bag; a strong
    // capture would form a cycle and the screen would never be freed.
    const std::weak_ptr<ui::ViewController> weak = shared_from_this();
    for (const auto& field : {enSurTextField_, enNameTextField_, addr2TextField_}) {
        disposeBag().insert(ui::reactive(field->textField())
                                .controlEvent(ui::ControlEvent::editingDidBegin)
                                .subscribe([weak, steps](const auto&) {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    // The count is read once, before the first step goes out, so
                                    // sheets that close during the loop do not shorten it. Two
                                    // open sheets give two steps; with none open the loop sends
                                    // nothing and editing simply begins.
                                    for (auto n = UIViewController::attachedBottomSheets(*self); n > 0; --n) {
                                        steps.accept(CDDStep::parentScreen());
                                    }
                                }));
    }
}

// Each call pairs a new view model with the given services, so what is entered on one screen does
// not carry over to the next through the model.
FlowScreen CddAdditionalInfoViewController::makeScreen(CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddAdditionalInfoViewModel>(), std::move(services)));
}

}  // namespace qev
