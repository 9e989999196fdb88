/*
 * Builds, fills and places the labels of the title parts. A left title is driven by a stream of
 * keys, localised on arrival and again on a language change, while a middle title has fixed
 * strings and is rebuilt when its colours change. The subscriptions go into the caller's bag. A
 * label must be in its superview before constrainTitle runs, because the layout depends on that
 * view and on the siblings already in it.
 */
#include "Component/ViewController/Protocol/TitleLabel.h"

#include <tuple>
#include <utility>
#include <variant>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "Util/StringExtension.h"
#include "rx/CombineLatest.h"
#include "rx/Debounce.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/WithLatestFrom.h"
#include "ui/ConstraintMaker.h"

namespace qev::part {

namespace {

constexpr double titleLineHeightMultiple = 1.16;
constexpr double middleTitleLineSpacing = 8;
constexpr double middleTitleDebounce = 0.01;

}  // namespace

std::shared_ptr<ui::Label> makeTitleLabel(const gfx::Font& font, gfx::TextAlignment alignment) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    return label;
}

gfx::AttributedString titleText(std::string_view text) {
    gfx::ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = titleLineHeightMultiple;
    gfx::TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    return gfx::AttributedString(text, attributes);
}

void bindTextColor(const std::shared_ptr<ui::Label>& label, const ::rx::Observable<gfx::Color>& colors,
                   ::rx::DisposeBag& bag) {
    bag.insert(colors.subscribe(label, [](ui::Label& l, const gfx::Color& color) { l.setTextColor(color); }));
}

void bindLeftTitle(const std::shared_ptr<ui::Label>& label,
                   const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle, ThemeMananger& theme,
                   ::rx::DisposeBag& bag) {
    // An absent key is dropped rather than shown as empty, so the last title stays until another
    // key arrives.
    auto keys = relayTitle.asObservable() | ::rx::compactMap([](const std::optional<std::string>& key) { return key; });
    // The language code serves only as a trigger; a change before the first present key emits
    // nothing, as there is no key to repeat.
    auto repeats = theme.rx().changedLaguage() |
                   ::rx::withLatestFrom(keys, [](const std::string&, const std::string& key) { return key; });
    // Localising after the merge is what makes a repeated key useful: the same key is looked up
    // again and gives the text of the new language.
    auto texts = ::rx::merge(keys, repeats) |
                 ::rx::map([](const std::string& key) { return titleText(String::localized(key)); });
    bag.insert(
        texts.subscribe(label, [](ui::Label& l, const gfx::AttributedString& text) { l.setAttributedText(text); }));
    bindTextColor(label, theme.rx().subColor1(), bag);
}

void bindMiddleTitle(const std::shared_ptr<ui::Label>& label, const std::string& title, const std::string& subTitle,
                     ThemeMananger& theme, ::rx::DisposeBag& bag) {
    const std::string text = title + "\n" + subTitle;
    gfx::ParagraphStyle paragraph;
    paragraph.lineSpacing = middleTitleLineSpacing;
    // The faces are made here, on the main thread; only the text is built in
    // the background.
    const gfx::Font titleFont = UIFont::middleTitle();
    const gfx::Font subTitleFont = UIFont::middleSubTitle();
    // Nothing is emitted until both colours have arrived; after that a change of either one emits
    // the pair.
    auto colors = ::rx::combineLatest(theme.rx().middleTitleColor(), theme.rx().middleSubTitleColor(),
                                      [](const gfx::Color& a, const gfx::Color& b) { return std::pair(a, b); });
    // Two colours changing 3 ms apart cause one rebuild, 10 ms after the second. The map runs
    // later and off the main thread, so it captures copies of the strings, fonts and paragraph
    // style instead of referring to the arguments.
    auto texts = colors | ::rx::debounce(middleTitleDebounce, ::rx::ConcurrentDispatchQueueScheduler::make()) |
                 ::rx::map([=](const std::pair<gfx::Color, gfx::Color>& pair) {
                     auto attributed = String::attributed(text, text, gfx::AttributeKey::paragraphStyle, paragraph);
                     gfx::TextAttributes titleAttributes;
                     titleAttributes.font = titleFont;
                     titleAttributes.foregroundColor = pair.first;
                     NSMutableAttributedString::addAttribute(attributed, title, titleAttributes);
                     gfx::TextAttributes subTitleAttributes;
                     subTitleAttributes.font = subTitleFont;
                     subTitleAttributes.foregroundColor = pair.second;
                     NSMutableAttributedString::addAttribute(attributed, subTitle, subTitleAttributes);
                     return attributed;
                 }) |
                 ::rx::observeOn(::rx::MainScheduler::instance());
    bag.insert(texts.subscribe(
        label, [](ui::Label& l, const gfx::AttributedString& attributed) { l.setAttributedText(attributed); }));
}

void constrainTitle(const std::shared_ptr<ui::Label>& label, const ui::LayoutYAxisAnchor& top, double topOffset,
                    double left, const std::shared_ptr<ui::View>& rightOf, double right) {
    if (!label || !label->superview()) return;
    label->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(top).offset(topOffset);
        make.left.equalToSuperview().offset(left);
        // Below required, so the pill's gap can push this edge in. In a view 390 wide with `right`
        // 150 the edge prefers 240; a pill 130 wide, 24 from the right, starts at 236, so the
        // title ends at 228.
        if (rightOf) make.right.equalTo(rightOf->right()).offset(-right).priority(titleRightPriority);
    });
    // The customer-service pill shares the left title's line: a caption
    // longer than the Korean one widens the pill, and the title wraps
    // before it rather than running under it.
    if (!rightOf) return;
    // The scan happens once, at this call: a pill added to the superview later is not found here.
    for (const auto& sibling : label->superview()->subviews()) {
        if (auto pill = std::dynamic_pointer_cast<CustomerServiceCenterButton>(sibling))
            keepRightOfTitle(pill, label);
    }
}

}  // namespace qev::part
