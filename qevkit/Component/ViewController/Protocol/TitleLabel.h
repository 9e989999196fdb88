#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Manager/ThemeMananger.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Observable.h"
#include "ui/Label.h"

// What the four title parts share. Bindings hold the label weakly and
// never the screen.
namespace qev::part {

// A multi-line, word-wrapping label in `font`, aligned as given.
std::shared_ptr<ui::Label> makeTitleLabel(const gfx::Font& font, gfx::TextAlignment alignment);
// `text` with one attribute over all of it: a paragraph style whose line
// height is 1.16 times the font's.
gfx::AttributedString titleText(std::string_view text);
// The label's text colour follows `colors`.
void bindTextColor(const std::shared_ptr<ui::Label>& label, const ::rx::Observable<gfx::Color>& colors,
                   ::rx::DisposeBag& bag);
// The left title: every present key of `relayTitle`, and the latest one
// again on every language change, localised then and shown as titleText;
// the colour follows the theme's sub colour one.
void bindLeftTitle(const std::shared_ptr<ui::Label>& label,
                   const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle, ThemeMananger& theme,
                   ::rx::DisposeBag& bag);
// The middle title: "title\nsubTitle" with line spacing 8, every occurrence
// of the title (any case) in UIFont::middleTitle and the theme's middle
// title colour, then every occurrence of the subtitle in
// UIFont::middleSubTitle and its colour. Rebuilt 10 ms after the last
// change of either colour (on a background scheduler), shown on the main
// queue.
void bindMiddleTitle(const std::shared_ptr<ui::Label>& label, const std::string& title, const std::string& subTitle,
                     ThemeMananger& theme, ::rx::DisposeBag& bag);

// Where a title part puts its label and how it lays it out: `top` points
// below `topAnchorOf`'s top (the view's safe area or the superview), `left`
// from the superview's left, and, when given, `right` points inside
// `rightOf`'s right edge. With a right edge, a customer-service pill beside
// the title keeps clear of it: the title wraps before a pill that a longer
// caption widened. Nothing when the label is in no view.
void constrainTitle(const std::shared_ptr<ui::Label>& label, const ui::LayoutYAxisAnchor& top, double topOffset,
                    double left, const std::shared_ptr<ui::View>& rightOf = nullptr, double right = 0);

}  // namespace qev::part
