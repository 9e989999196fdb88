/*
 * Builds the settings screen from fixed offsets and connects it to its view model. The constructor
 * makes the views that later bindings need, while the two sections are built on first read and
 * subscribe to language changes at that moment, so the view model must be set before either is
 * read. addSubviews fills the scroll view, makeConstraints stacks the pieces, and bindData
 * supplies the name and number. bindAction sends icon taps into the view model's relays and
 * listens to some of the same relays to show or hide the dim view.
 */
#include "ViewContrller/Setting/MainSettingViewController.h"

#include <variant>

#include "Component/Views/Image/ThemedIcon.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/Share.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/LabelRx.h"
#include "ui/ScrollView.h"

namespace qev {

namespace {

// The identification row's own text (it once borrowed the phone row's).
const char* const settingIdentificationKey = "신분증 변경";

// Without a text the label is left unset, as for the name and phone number, which bindData fills
// from the view model.
std::shared_ptr<ui::Label> settingLabel(const gfx::Font& font, const gfx::Color& color,
                                        std::optional<std::string> text = std::nullopt) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextColor(color);
    if (text) label->setText(*text);
    return label;
}

// The pencils and arrows are drawn in the light style's ink, dark on the
// dark background: silhouettes in the theme's text colour there.
std::shared_ptr<ui::ImageView> settingIcon(const std::string& image, const std::string& identifier) {
    auto icon = ThemedIconView::make(UIImage::image(image));
    icon->setAccessibilityIdentifier(identifier);
    return icon;
}

std::shared_ptr<ui::View> settingBar() {
    auto bar = std::make_shared<ui::View>();
    bar->setBackgroundColor(UIColor::sub::four());
    return bar;
}

// Inset 24 from both sides of the section, `top` below its top.
void settingRow(const std::shared_ptr<ui::View>& v, double top, std::optional<double> height = std::nullopt) {
    // Separator lines pass a height, while plain text rows leave it out and get no height
    // constraint. For example, the name line at top 188 with height 2 covers 188 to 190.
    v->makeConstraints([top, height](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(top);
        make.left.right.equalToSuperview().inset(24);
        if (height) make.height.equalTo(*height);
    });
}

// A tappable icon: only completed taps count, and the image view is made to
// take touches.
::rx::Observable<std::monostate> settingTaps(const std::shared_ptr<ui::View>& view) {
    view->setUserInteractionEnabled(true);
    return ui::tapGesture(view) |
           ::rx::map([](const std::shared_ptr<ui::TapGestureRecognizer>&) { return std::monostate{}; });
}

}  // namespace

MainSettingViewController::MainSettingViewController()
    : descriptonLabel_(settingLabel(UIFont::R1_17(), UIColor::themed::subThree(), "안내문구가 들어갑니다")),
      myInfoSeperationBar_(settingBar()),
      nameLabel_(settingLabel(UIFont::R1_17(), dynamicThemeColor<UIColor::sub::one>())),
      phoneNumberLabel_(settingLabel(UIFont::R1_17(), dynamicThemeColor<UIColor::sub::one>())),
      namePencilImageView_(settingIcon("modify", "qev.setting.namePencil")),
      phonePencilImageView_(settingIcon("modify", "qev.setting.phonePencil")),
      securitySeperationBar_(settingBar()),
      passcodeArrowImageView_(settingIcon("arrow2_right", "qev.setting.passcodeArrow")),
      identificationArrowImageView_(settingIcon("arrow2_right", "qev.setting.identificationArrow")),
      bottomDescriptionLabel_(settingLabel(UIFont::M3_12(), UIColor::themed::green1(),
                                           String::localized("신분증이 만료된 경우 새로 등록하세요"))),
      backgroundDimView_(std::make_shared<ui::View>()) {
    backgroundDimView_->setBackgroundColor(UIColor::function::dim1());
    // Hidden from the start, so it takes no touches until a tap handled in bindAction reveals it.
    backgroundDimView_->setHidden(true);
    backgroundDimView_->setAccessibilityIdentifier("qev.dim");
}

MainSettingViewController::~MainSettingViewController() = default;

// Builds the section once and returns the same view afterwards. That matters because addSubviews
// and makeConstraints both read it: a second build would give constraints to a view that is not on
// screen and add a second language subscription.
const std::shared_ptr<ui::View>& MainSettingViewController::myInfoView() {
    if (myInfoView_) return myInfoView_;
    auto section = std::make_shared<ui::View>();
    auto heading = settingLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>(), String::localized("내정보"));
    auto subtitle = settingLabel(UIFont::R2_15(), dynamicThemeColor<UIColor::sub::one>(),
                                 String::localized("정보를 변경하려면 인증이 필요해요"));
    // Shown as written until the first language change.
    auto nameRow = settingLabel(UIFont::B4_15(), UIColor::themed::subThree(), "이름");
    auto phoneRow = settingLabel(UIFont::B4_15(), UIColor::themed::subThree(), "휴대폰번호");
    auto nameLine = settingBar();
    auto phoneLine = settingBar();

    // The section owns these labels, while the subscription lives in the controller's bag. Weak
    // pointers keep the subscription from holding the labels alive, and a label that is gone is
    // skipped.
    std::weak_ptr<ui::Label> h = heading, s = subtitle, n = nameRow, p = phoneRow;
    disposeBag().insert(requireViewModel().changedLanguage().asObservable().subscribe([h, s, n, p](const std::string&) {
        if (auto l = h.lock()) l->setText(String::localized("내정보"));
        if (auto l = s.lock()) l->setText(String::localized("정보를 변경하려면 인증이 필요해요"));
        if (auto l = n.lock()) l->setText(String::localized("Name"));
        if (auto l = p.lock()) l->setText(String::localized("휴대폰번호"));
    }));

    // Views go into the section before any constraint is made, because the constraints below refer
    // to the superview and to sibling lines.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             heading, subtitle, nameRow, nameLabel_, nameLine, namePencilImageView_, phoneRow, phoneNumberLabel_,
             phoneLine, phonePencilImageView_}) {
        section->addSubview(v);
    }
    heading->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.right.equalToSuperview().inset(24); });
    // Offsets count from the section's top. The name block takes 125, 161 and 188 for caption,
    // value and line, the phone block 220, 252 and 282. The last line ends at 284, within the 318
    // that makeConstraints gives the section, so moving a row down may need a taller section.
    settingRow(subtitle, 61);
    settingRow(nameRow, 125);
    settingRow(nameLabel_, 161);
    settingRow(nameLine, 188, 2);
    // Sets a pencil beside the value by hanging it above the line. For the name, the line's top is
    // 188, so the 24-high pencil spans 158 to 182, next to the value that starts at 161.
    const auto pencilOn = [](const std::shared_ptr<ui::View>& pencil, const std::shared_ptr<ui::View>& line) {
        pencil->makeConstraints([&line](ui::ConstraintMaker& make) {
            make.bottom.equalTo(line->top()).offset(-6);
            make.right.equalToSuperview().inset(29);
            make.width.height.equalTo(24);
        });
    };
    pencilOn(namePencilImageView_, nameLine);
    settingRow(phoneRow, 220);
    settingRow(phoneNumberLabel_, 252);
    settingRow(phoneLine, 282, 2);
    pencilOn(phonePencilImageView_, phoneLine);
    myInfoView_ = section;
    return myInfoView_;
}

// Follows the same build-once pattern as myInfoView. The arrows are members made in the
// constructor, because bindAction attaches taps to them, while the row labels are reachable only
// through the section and the language subscription.
const std::shared_ptr<ui::View>& MainSettingViewController::securityView() {
    if (securityView_) return securityView_;
    auto section = std::make_shared<ui::View>();
    auto heading = settingLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>(), String::localized("보안 및 인증"));
    auto subtitle = settingLabel(UIFont::R2_15(), dynamicThemeColor<UIColor::sub::one>(),
                                 String::localized("정보를 변경하려면 인증이 필요해요"));
    auto passcodeRow =
        settingLabel(UIFont::B4_15(), UIColor::themed::subThree(), String::localized("간편 비밀번호 변경"));
    auto identificationRow =
        settingLabel(UIFont::B4_15(), UIColor::themed::subThree(), String::localized(settingIdentificationKey));

    std::weak_ptr<ui::Label> h = heading, s = subtitle, p = passcodeRow, i = identificationRow;
    // changedLanguage does not replay earlier values, so the labels take their first text from the
    // lookups above and are looked up again here on each later change.
    disposeBag().insert(requireViewModel().changedLanguage().asObservable().subscribe([h, s, p, i](const std::string&) {
        if (auto l = h.lock()) l->setText(String::localized("보안 및 인증"));
        if (auto l = s.lock()) l->setText(String::localized("정보를 변경하려면 인증이 필요해요"));
        if (auto l = p.lock()) l->setText(String::localized("간편 비밀번호 변경"));
        if (auto l = i.lock()) l->setText(String::localized(settingIdentificationKey));
    }));

    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{heading, subtitle, passcodeRow, passcodeArrowImageView_,
                                                          identificationRow, identificationArrowImageView_}) {
        section->addSubview(v);
    }
    heading->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.right.equalToSuperview().inset(24); });
    settingRow(subtitle, 61);
    // The fixed 48 height gives the arrows a known middle to align to. The rows cover 118 to 166
    // and 186 to 234, leaving 6 below them in the section's 240.
    settingRow(passcodeRow, 118, 48);
    settingRow(identificationRow, 186, 48);
    const auto arrowBeside = [](const std::shared_ptr<ui::View>& arrow, const std::shared_ptr<ui::View>& row) {
        // Centring on the row ties the arrow to it if the row moves: for the passcode row the
        // middle is 142, so the 20-high arrow spans 132 to 152.
        arrow->makeConstraints([&row](ui::ConstraintMaker& make) {
            make.centerY.equalTo(row);
            make.right.equalToSuperview().inset(24);
            make.width.height.equalTo(20);
        });
    };
    arrowBeside(passcodeArrowImageView_, passcodeRow);
    arrowBeside(identificationArrowImageView_, identificationRow);
    securityView_ = section;
    return securityView_;
}

void MainSettingViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    // Reading the sections here builds them on the normal path. Without a scroll view none of the
    // content is added, only the dim view.
    if (_backgroundScrollView) {
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
                 descriptonLabel_, myInfoSeperationBar_, myInfoView(), securitySeperationBar_, securityView(),
                 bottomDescriptionLabel_}) {
            _backgroundScrollView->addSubview(v);
        }
    }
    // Added to the screen's own view after the scroll view's content, so it stays still while that
    // content scrolls.
    view()->addSubview(backgroundDimView_);
}

void MainSettingViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // Everything below is skipped when there is no title label, the dim view's constraints
    // included.
    if (!_titleLabel) return;
    const auto screen = view();
    // Remaking replaces constraints the title already has instead of adding conflicting ones. The
    // sides are tied to the screen's view, since ties to a scroll view's own edges would describe
    // its content size rather than a visible width.
    _titleLabel->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(74);
        make.left.right.equalTo(screen).inset(24);
    });
    descriptonLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(115);
        make.left.equalTo(screen->left()).offset(24);
    });
    // Stacks a full-width view under the one before it, so a changed height moves everything
    // further down. From the top of the first bar to the note is 10 + 318 + 10 + 240 = 578. If the
    // description were 20 high, that bar would start at 115 + 20 + 36 = 171 and the note at 749.
    const auto fullWidth = [&screen](const std::shared_ptr<ui::View>& v, const std::shared_ptr<ui::View>& below,
                                     double offset, double height) {
        v->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(below->bottom()).offset(offset);
            make.height.equalTo(height);
            make.left.right.equalTo(screen);
        });
    };
    fullWidth(myInfoSeperationBar_, descriptonLabel_, 36, 10);
    fullWidth(myInfoView(), myInfoSeperationBar_, 0, 318);
    fullWidth(securitySeperationBar_, myInfoView(), 0, 10);
    fullWidth(securityView(), securitySeperationBar_, 0, 240);
    bottomDescriptionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(securityView()->bottom());
        make.left.right.equalTo(screen).inset(24);
    });
    backgroundDimView_->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void MainSettingViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    // Both relays hold a current value, so the labels are filled as soon as they are bound.
    disposeBag().insert(vm.name().asObservable().bind(nameLabel_->rx().text()));
    disposeBag().insert(vm.phoneNumber().asObservable().bind(phoneNumberLabel_->rx().text()));
}

void MainSettingViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    auto& vm = requireViewModel();
    if (_backgroundScrollView) {
        // Both pencils feed one relay, so the view model cannot tell whether the name or the
        // number was tapped.
        disposeBag().insert(
            ::rx::merge(settingTaps(namePencilImageView_), settingTaps(phonePencilImageView_)).bind(vm.tappedMyInfo()));
        disposeBag().insert(settingTaps(passcodeArrowImageView_).bind(vm.tappedChangePasscode()));
        disposeBag().insert(settingTaps(identificationArrowImageView_).bind(vm.tappedChangeIdentification()));
        disposeBag().insert(settingTaps(backgroundDimView_).bind(vm.tappedBackgroundDimView()));
    }

    // The subscriptions sit in the controller's own bag, so a strong capture would form a cycle
    // and keep the screen alive. shared_from_this also requires that a shared_ptr already owns the
    // controller when bindAction runs.
    std::weak_ptr<MainSettingViewController> weak =
        std::static_pointer_cast<MainSettingViewController>(shared_from_this());
    // The mapped value is the dim view's hidden flag: a passcode tap gives false and reveals it, a
    // tap on the dim view gives true and hides it again. Editing ends first, which puts the
    // keyboard away. Identification taps are not merged here, so they leave the dim view as it is.
    auto shown = ::rx::merge(vm.tappedMyInfo().asObservable(), vm.tappedChangePasscode().asObservable()) |
                 ::rx::map([weak](const std::monostate&) {
                     if (auto self = weak.lock()) self->view()->endEditing(true);
                     return false;
                 });
    // The reported bool is ignored: whichever value arrives, the dim view is hidden. This covers a
    // sheet removed without a tap on the dim view.
    auto sheetRemoved =
        UIViewController::rx(shared_from_this()).removeBottomSheetContoller() | ::rx::map([](bool) { return true; });
    auto dimTapped =
        vm.tappedBackgroundDimView().asObservable() | ::rx::map([](const std::monostate&) { return true; });
    std::weak_ptr<ui::View> dim = backgroundDimView_;
    disposeBag().insert(::rx::merge(shown, sheetRemoved, dimTapped).subscribe([dim](bool hidden) {
        if (auto v = dim.lock()) v->setHidden(hidden);
    }));

    // The language string itself is unused; the event only triggers a fresh lookup of the note's
    // text.
    disposeBag().insert((vm.changedLanguage().asObservable() | ::rx::map([](const std::string&) {
                             return std::optional<std::string>(
                                 String::localized("신분증이 만료된 경우 새로 등록하세요"));
                         })).bind(bottomDescriptionLabel_->rx().text()));
}

}  // namespace qev
