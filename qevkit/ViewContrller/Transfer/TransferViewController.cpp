/*
 * Builds the remittance home screen in code and connects it to its view model. The constructor
 * makes the views that need no view model, while virtualAccountReadyView() and transferInfoView()
 * build theirs on first read. addSubviews() puts them all into place and makeConstraints() lays
 * them out as a chain running down the scroll view. bindAction() feeds button taps into the view
 * model's relays and has updateTexts() run at the first appearance and on language changes. The
 * two views built on first read subscribe to the same language relay themselves, so the view model
 * has to be there before either is read.
 */
#include "ViewContrller/Transfer/TransferViewController.h"

#include <variant>

#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "foundation/Text.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/Take.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

// Leaves the text unset, since it depends on the language: updateTexts() or a language
// subscription fills it in later.
std::shared_ptr<ui::Label> transferLabel(const gfx::Font& font, const gfx::Color& color) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// Space kept to the left and right of a button's title: a title 120 wide asks for 120 + 2 * 6 =
// 132.
constexpr double captionMargin = 6;

// The look shared by the guide and account-change buttons, which differ only in font. The two
// transfer buttons do not come through here and keep RoundButton's own look.
std::shared_ptr<RoundButton> transferGreenButton(const gfx::Font& font) {
    auto button = RoundButton::make();
    button->titleLabel()->setFont(font);
    button->setTitleColor(UIColor::themed::onPaleGreen(), ui::ControlState::normal);
    button->setBackgroundColor(UIColor::primary::main_light::green2());
    return button;
}

// The notes under the information card: fixed Korean text, the same in
// every language, its first line in bold.
gfx::AttributedString transferNotes() {
    const std::string heading = "꼭 알아두세요";
    const std::string text = heading +
                             "\n • 가상계좌로 송금하는 경우, 송금신청 후"
                             "\n    6시간 내에 보낼금액을 입금하지 않으면 송금이 취소돼요"
                             "\n • 신청 후 송금 정보를 변경하거나 취소할 수 없어요"
                             "\n • 송금 완료 시간은 현지 사정에 따라 지연될 수 있어요"
                             "\n • 적용 환율은 실시간으로 변경돼요 따라서 송금 신청 시"
                             "\n • 환율과 실제 송금 시 환율이 달라질 수 있어요";
    gfx::ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = 1.34;
    gfx::TextAttributes attributes;
    attributes.font = UIFont::R2_15();
    attributes.foregroundColor = UIColor::themed::active2();
    attributes.paragraphStyle = paragraph;
    // The base attributes cover the whole text first, then the bold font goes over its start;
    // `bold` carries a font and nothing else, the one thing that sets the heading apart.
    gfx::AttributedString notes(text, attributes);
    gfx::TextAttributes bold;
    bold.font = UIFont::B4_15();
    // The range counts UTF-16 units, not bytes. The heading is 7 units but 19 bytes in UTF-8, so
    // heading.size() would carry the bold 12 units into the first note.
    notes.addAttributes(bold, gfx::TextRange{0, foundation::Text::utf16Length(heading)});
    return notes;
}

// "Amount to be sent", a line feed, "(Fees included)", both translated.
gfx::AttributedString transferSentCaption() {
    gfx::ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = 1.23;
    gfx::TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    // The translations are looked up during the call and then fixed in the result, so a language
    // change needs a new call; transferInfoView() makes one in its subscription.
    return gfx::AttributedString(
        String::localized("Amount to be sent") + "\n(" + String::localized("Fees included") + ")", attributes);
}

}  // namespace

// Touches neither the view model nor shared_from_this(), as nothing is subscribed yet. Texts that
// follow the language wait for updateTexts(); only the notes are set here, once, because they
// never change.
TransferViewController::TransferViewController()
    : guideButton_(transferGreenButton(UIFont::R2_15())),
      myAccountTitleLabel_(transferLabel(UIFont::B2_20(), dynamicThemeColor<UIColor::sub::one>())),
      myAccountDescriptonLabel_(transferLabel(UIFont::R3_12(), dynamicThemeColor<UIColor::sub::one>())),
      accountView_(AccountView::make()),
      transferFromAccountButton_(RoundButton::make()),
      changeAccountButton_(transferGreenButton(UIFont::B3_17())),
      virtualAccountTitleLabel_(transferLabel(UIFont::B2_20(), dynamicThemeColor<UIColor::sub::one>())),
      virtualAccountDescriptonLabel_(transferLabel(UIFont::R3_12(), dynamicThemeColor<UIColor::sub::one>())),
      virtualAccountView_(AccountView::make()),
      transferFromVirtualAccountButton_(RoundButton::make()),
      bottomDescription_(ui::Label::make()) {
    guideButton_->setAccessibilityIdentifier("qev.transfer.guide");
    // The buttons keep the Part's widths for the Korean titles and grow,
    // with a margin on each side, for a longer one instead of cutting it.
    for (const auto& button : {guideButton_, transferFromAccountButton_, changeAccountButton_,
                               transferFromVirtualAccountButton_})
        button->setContentEdgeInsets({0, captionMargin, 0, captionMargin});
    // Zero lifts the limit on lines; the notes hold six line feeds, so they need at least seven
    // lines.
    bottomDescription_->setNumberOfLines(0);
    bottomDescription_->setAttributedText(transferNotes());
}

TransferViewController::~TransferViewController() = default;

// Builds the overlay on the first call and hands out the stored one afterwards. addSubviews() and
// makeConstraints() must get the same object, and the language subscription must be made only
// once.
const std::shared_ptr<ui::View>& TransferViewController::virtualAccountReadyView() {
    if (virtualAccountReadyView_) return virtualAccountReadyView_;
    auto view = std::make_shared<ui::View>();
    // Starts hidden, and nothing in this class shows it again; whoever wants it visible goes
    // through the accessor.
    view->setHidden(true);
    auto circle = std::make_shared<ui::ImageView>();
    // Half of the 38 by 38 size set below, which turns the square into a circle.
    circle->layer()->setCornerRadius(19);
    circle->setBackgroundColor(UIColor::sub::four());
    auto label = transferLabel(UIFont::R2_15(), UIColor::sub::four());
    // The subscription stays in the controller's bag, so a strong capture would keep the label
    // alive as long as the bag does.
    std::weak_ptr<ui::Label> weakLabel = label;
    disposeBag().insert(requireViewModel().changedLanguage().asObservable().subscribe([weakLabel](const std::string&) {
        if (auto l = weakLabel.lock()) l->setText(String::localized("가상계좌를 준비중이예요"));
    }));
    view->addSubview(circle);
    view->addSubview(label);
    // Both views are already in `view` here: equalToSuperview() has nothing to refer to before
    // addSubview().
    circle->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.width.height.equalTo(38);
    });
    label->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        // The circle is 38 wide from the left edge, so 49 leaves a gap of 11 before the text.
        make.left.equalToSuperview().offset(49);
    });
    // Stored before returning because the result is a reference to the member, not to the local
    // pointer.
    virtualAccountReadyView_ = view;
    return virtualAccountReadyView_;
}

// Builds the card once, like virtualAccountReadyView(). Its captions are filled in straight away
// and renewed by a subscription of its own, so updateTexts() does not deal with them.
const std::shared_ptr<ui::View>& TransferViewController::transferInfoView() {
    if (transferInfoView_) return transferInfoView_;
    auto card = std::make_shared<ui::View>();
    card->layer()->setCornerRadius(20);
    card->setBackgroundColor(UIColor::themed::card());
    // The colour's alpha of 0.1 makes the shadow faint; the opacity of 1 further down takes
    // nothing more off it.
    card->layer()->setShadowColor(gfx::Color(0.14, 0, 1, 0.1));
    card->layer()->setShadowRadius(20);
    card->layer()->setShadowOffset({0, 5});
    card->layer()->setShadowOpacity(1);

    auto title = transferLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>());
    auto received = transferLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>());
    auto sent = transferLabel(UIFont::R2_15(), UIColor::themed::subThree());
    // The caption contains a line feed, so a limit of one line would lose "(Fees included)".
    sent->setNumberOfLines(0);
    sent->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    auto divider = std::make_shared<ui::View>();
    divider->setBackgroundColor(dynamicThemeColor<UIColor::view::seperator>());
    auto rate = transferLabel(UIFont::B4_15(), UIColor::themed::subThree());
    auto fee = transferLabel(UIFont::B4_15(), UIColor::themed::subThree());

    // Strong captures do here, since this lambda runs once and goes away with the call. The
    // subscription below repeats the same five texts through weak pointers, so a caption changed
    // in one place has to change in the other.
    auto setTexts = [title, received, sent, rate, fee] {
        title->setText(String::localized("Remittance information"));
        received->setText(String::localized("Amount to be received"));
        sent->setAttributedText(transferSentCaption());
        rate->setText(String::localized("exchange rate"));
        fee->setText(String::localized("Fee"));
    };
    setTexts();
    std::weak_ptr<ui::Label> weakTitle = title, weakReceived = received, weakSent = sent, weakRate = rate,
                             weakFee = fee;
    disposeBag().insert(requireViewModel().changedLanguage().asObservable().subscribe(
        [weakTitle, weakReceived, weakSent, weakRate, weakFee](const std::string&) {
            auto t = weakTitle.lock(), r = weakReceived.lock(), s = weakSent.lock(), ra = weakRate.lock(),
                 f = weakFee.lock();
            // The five labels belong to one card and go with it, so one missing label means there
            // is nothing left to update.
            if (!t || !r || !s || !ra || !f) return;
            t->setText(String::localized("Remittance information"));
            r->setText(String::localized("Amount to be received"));
            s->setAttributedText(transferSentCaption());
            ra->setText(String::localized("exchange rate"));
            f->setText(String::localized("Fee"));
        }));

    // The element type is spelled out because labels and a plain view are mixed, from which a bare
    // braced list could not deduce one type.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{title, received, sent, divider, rate, fee}) {
        card->addSubview(v);
    }
    // Places a caption at a fixed distance from the card's top, whatever the other captions'
    // heights. The two-line caption at 88 thus has 140 - 88 = 52 before the divider, and a longer
    // one would run into it.
    const auto captionAt = [](const std::shared_ptr<ui::View>& v, double top) {
        v->makeConstraints([top](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(top);
            make.left.equalToSuperview().offset(28);
        });
    };
    captionAt(title, 17);
    captionAt(received, 56);
    captionAt(sent, 88);
    divider->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(140);
        make.left.right.equalToSuperview();
    });
    captionAt(rate, 156);
    captionAt(fee, 188);
    transferInfoView_ = card;
    return transferInfoView_;
}

void TransferViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto& scroll = _backgroundScrollView;
    if (scroll) {
        // virtualAccountReadyView() comes after virtualAccountView_ because it is laid over that
        // card. This is also the first read of both views built on demand, so their subscriptions
        // start here.
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
                 guideButton_, myAccountTitleLabel_, myAccountDescriptonLabel_, accountView_, changeAccountButton_,
                 virtualAccountTitleLabel_, virtualAccountDescriptonLabel_, virtualAccountView_,
                 virtualAccountReadyView(), transferInfoView(), bottomDescription_}) {
            scroll->addSubview(v);
        }
    }
    // The transfer buttons go inside their account cards, not into the scroll view, because
    // makeConstraints() pins them to their superview.
    accountView_->addSubview(transferFromAccountButton_);
    virtualAccountView_->addSubview(transferFromVirtualAccountButton_);
}

// Relies on addSubviews() having run, since the constraints tie views to their superviews and to
// each other. Vertical positions start from the scroll view's top, horizontal ones from the
// screen, so the widths follow the screen and not the scrolled content.
void TransferViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_titleLabel) return;
    const auto screen = view();
    const auto scroll = _backgroundScrollView;
    // Remake, not make: constraints the title already has are dropped, where adding to them could
    // leave two that disagree.
    _titleLabel->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(scroll->top()).offset(74);
        make.left.right.equalTo(screen).inset(24);
    });
    guideButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(scroll->top()).offset(161);
        make.left.equalTo(screen->left()).offset(24);
        make.height.equalTo(28);
        make.width.greaterThanOrEqualTo(100);
    });
    myAccountTitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(scroll->top()).offset(220);
        make.left.equalTo(screen->left()).offset(24);
    });
    myAccountDescriptonLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(scroll->top()).offset(255);
        make.left.equalTo(screen->left()).offset(24);
    });
    // From here each view hangs from the one above, so a taller text pushes the rest down. With a
    // description 18 high, the card starts at 255 + 18 + 15 = 288 and ends at 325, and the
    // account-change button starts at 361.
    accountView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(myAccountDescriptonLabel_->bottom()).offset(15);
        make.left.equalTo(screen->left()).offset(32);
        make.right.equalTo(screen->right()).offset(-34);
        make.height.equalTo(37);
    });
    // Pinned to the card's top, right and height, with only a minimum width, so a longer title
    // makes the button grow to the left.
    const auto transferButtonIn = [](const std::shared_ptr<RoundButton>& button) {
        button->makeConstraints([](ui::ConstraintMaker& make) {
            make.top.right.height.equalToSuperview();
            make.width.greaterThanOrEqualTo(57);
        });
    };
    transferButtonIn(transferFromAccountButton_);
    changeAccountButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(accountView_->bottom()).offset(36);
        make.centerX.equalTo(screen);
        make.height.equalTo(52);
        make.width.greaterThanOrEqualTo(108);
    });
    virtualAccountTitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(changeAccountButton_->bottom()).offset(36);
        make.left.equalTo(screen->left()).offset(24);
    });
    virtualAccountDescriptonLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(virtualAccountTitleLabel_->bottom()).offset(8);
        make.left.equalTo(screen->left()).offset(24);
    });
    virtualAccountView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(virtualAccountDescriptonLabel_->bottom()).offset(15);
        make.left.equalTo(screen->left()).offset(32);
        make.right.equalTo(screen->right()).offset(-34);
        make.height.equalTo(37);
    });
    virtualAccountReadyView()->makeConstraints(
        [&](ui::ConstraintMaker& make) { make.edges.equalTo(virtualAccountView_); });
    transferButtonIn(transferFromVirtualAccountButton_);
    // The button fills its card's height, so its bottom is also the bottom of the virtual account
    // card.
    transferInfoView()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(transferFromVirtualAccountButton_->bottom()).offset(26);
        make.left.right.equalTo(screen).inset(24);
        make.height.equalTo(230);
    });
    bottomDescription_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(transferInfoView()->bottom()).offset(15);
        make.left.equalTo(screen->left()).offset(24);
    });
}

// Adds nothing of its own: the subscriptions are made in bindAction() and in the two views built
// on first read.
void TransferViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
}

void TransferViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    auto& vm = requireViewModel();
    disposeBag().insert(transferFromAccountButton_->rx().tap().bind(vm.tappedTranserFromMyAccount()));
    disposeBag().insert(changeAccountButton_->rx().tap().bind(vm.changeAccount()));
    disposeBag().insert(transferFromVirtualAccountButton_->rx().tap().bind(vm.tappedTranserToVirtualAccount()));
    disposeBag().insert(guideButton_->rx().tap().bind(vm.tappedGuide()));

    // Later appearances need no refresh, because language changes are followed separately. Both
    // streams are mapped to std::monostate since merge needs one element type, and they start as
    // bool and string.
    auto firstAppearance = rx().viewWillAppear() | ::rx::take(1) | ::rx::map([](bool) { return std::monostate{}; });
    auto languageChange =
        vm.changedLanguage().asObservable() | ::rx::map([](const std::string&) { return std::monostate{}; });
    // shared_from_this() needs a controller already owned by a shared_ptr, so this cannot move
    // into the constructor. The weak pointer avoids a cycle: the controller owns the bag, and the
    // bag owns the subscription.
    std::weak_ptr<TransferViewController> weak = std::static_pointer_cast<TransferViewController>(shared_from_this());
    disposeBag().insert(::rx::merge(firstAppearance, languageChange).subscribe([weak](const std::monostate&) {
        if (auto self = weak.lock()) self->updateTexts();
    }));
}

// Sets everything anew on each call, so running it twice does no harm. The strings are lookup
// keys, some English and some Korean; editing one changes which translation is found.
void TransferViewController::updateTexts() {
    guideButton_->setTitle(String::localized("Remittance usage guide"), ui::ControlState::normal);
    myAccountTitleLabel_->setText(String::localized("Transfer money from my account"));
    myAccountDescriptonLabel_->setText(String::localized("안내문구"));
    transferFromAccountButton_->setTitle(String::localized("Remittance"), ui::ControlState::normal);
    changeAccountButton_->setTitle(String::localized("계좌변경"), ui::ControlState::normal);
    virtualAccountTitleLabel_->setText(String::localized("가상계좌로 송금"));
    virtualAccountDescriptonLabel_->setText(String::localized("안내문구"));
    transferFromVirtualAccountButton_->setTitle(String::localized("Remittance"), ui::ControlState::normal);
}

}  // namespace qev
