#include "kits/PagingMenuView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "gfx/TextLayout.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace kits {

// Hears the pages' scroll view on the menu's behalf: the scroll view holds
// its delegate weakly, and the menu owns this object.
class PagingMenuView::ScrollHandler : public ui::ScrollViewDelegate {
public:
    explicit ScrollHandler(std::weak_ptr<ui::View> menu) : menu_(std::move(menu)) {}

    void scrollViewDidScroll(ui::ScrollView&) override {
        if (auto m = menu()) m->contentDidScroll();
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override {
        // A finger takes over from a tap's move: that move counts as done.
        if (auto m = menu(); m && m->changingTo_) m->endChange(*m->changingTo_);
    }
    void scrollViewWillEndDragging(ui::ScrollView&, gfx::Point, gfx::Point& targetContentOffset) override {
        if (auto m = menu()) m->swipeWillEnd(targetContentOffset);
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override {
        if (auto m = menu(); m && !willDecelerate) m->swipeDidSettle();
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override {
        if (auto m = menu()) m->swipeDidSettle();
    }

private:
    std::shared_ptr<PagingMenuView> menu() const { return std::static_pointer_cast<PagingMenuView>(menu_.lock()); }
    std::weak_ptr<ui::View> menu_;
};

PagingMenuView::PagingMenuView(PagingMenuOptions options)
    : options_(std::move(options)),
      tabStrip_(ui::ScrollView::make()),
      content_(ui::ScrollView::make()),
      indicator_(ui::View::make()) {
    tabStrip_->setShowsHorizontalScrollIndicator(false);
    tabStrip_->setAlwaysBounceHorizontal(false);
    content_->setPagingEnabled(true);
    content_->setShowsHorizontalScrollIndicator(false);
    content_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    tabStrip_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    applyOptions();
}

PagingMenuView::~PagingMenuView() = default;

void PagingMenuView::ensureParts() {
    if (partsAdded_) return;
    partsAdded_ = true;
    addSubview(tabStrip_);
    addSubview(content_);
    tabStrip_->addSubview(indicator_);
    scrollHandler_ = std::make_shared<ScrollHandler>(weak_from_this());
    content_->setDelegate(scrollHandler_);
}

std::shared_ptr<ui::Label> PagingMenuView::titleLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || tabs_[index]->subviews().empty()) return nullptr;
    return std::static_pointer_cast<ui::Label>(tabs_[index]->subviews().front());
}

void PagingMenuView::applyOptions() {
    const auto& tab = options_.tabView;
    tabStrip_->setBackgroundColor(tab.backgroundColor);
    content_->setBackgroundColor(options_.contentView.backgroundColor);
    content_->setScrollEnabled(options_.contentView.isScrollEnabled);
    indicator_->setBackgroundColor(tab.indicatorColor);
    indicator_->setHidden(tab.indicatorStyle == PagingMenuIndicatorStyle::none);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (auto label = titleLabel(static_cast<int>(i))) label->setFont(tab.font);
    }
}

void PagingMenuView::reload(std::optional<PagingMenuOptions> options, std::optional<int> page) {
    ensureParts();
    if (changingTo_) endChange(*changingTo_);
    if (options) options_ = std::move(*options);

    auto source = dataSource();
    const int count = source ? std::max(0, source->numberOfPages(*this)) : 0;
    const int last = std::max(0, count - 1);
    current_ = std::clamp(page.value_or(current_), 0, last);
    if (auto d = delegate()) d->willSetup(*this, current_);

    titles_.clear();
    std::vector<std::shared_ptr<ui::View>> pages;
    for (int i = 0; i < count; ++i) {
        titles_.push_back(source->titleForPage(*this, i));
        pages.push_back(source->viewForPage(*this, i));
    }
    for (const auto& old : pages_) {
        bool kept = std::find(pages.begin(), pages.end(), old) != pages.end();
        if (old && !kept && old->superview() == content_) old->removeFromSuperview();
    }
    pages_ = std::move(pages);
    for (const auto& pageView : pages_) {
        if (pageView && pageView->superview() != content_) content_->addSubview(pageView);
    }

    for (const auto& tab : tabs_) tab->removeFromSuperview();
    tabs_.clear();
    for (int i = 0; i < count; ++i) {
        auto tab = ui::View::make();
        auto label = ui::Label::make();
        label->setText(titles_[i]);
        label->setTextAlignment(gfx::TextAlignment::center);
        tab->addSubview(label);
        auto tap = ui::TapGestureRecognizer::make();
        std::weak_ptr<ui::View> weak = weak_from_this();
        tap->addAction([weak, i] {
            if (auto menu = std::static_pointer_cast<PagingMenuView>(weak.lock())) menu->jump(i, true);
        });
        tab->addGestureRecognizer(tap);
        tabStrip_->addSubview(tab);
        tabs_.push_back(tab);
    }
    applyOptions();
    // Off screen the tabs wait for the layout pass that brings the menu in:
    // a controller reloads its menu as it loads its view, before it has a
    // window and often before its own options, and each font a title is
    // measured in costs the text stack a face and its metrics the first time.
    if (window()) {
        layoutPages();
    } else {
        setNeedsLayout();
    }
    if (auto d = delegate()) d->didSetup(*this, current_);
}

std::vector<gfx::Rect> PagingMenuView::tabFrames() const {
    const auto& tab = options_.tabView;
    std::vector<gfx::Rect> frames;
    double x = tab.margin;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        double width = tab.itemWidth;
        if (tab.adjustsItemWidthToTitle) {
            auto label = titleLabel(static_cast<int>(i));
            width = (label ? label->sizeThatFits({0, 0}).width : 0) + 2 * tab.itemMargin;
        }
        width = std::max(0.0, width);
        frames.push_back({x, 0, width, tab.height});
        x += width;
    }
    return frames;
}

gfx::Rect PagingMenuView::indicatorFrame(double position) const {
    const auto frames = tabFrames();
    if (frames.empty()) return {};
    position = std::clamp(position, 0.0, static_cast<double>(frames.size() - 1));
    const std::size_t i = static_cast<std::size_t>(std::floor(position));
    const std::size_t j = std::min(i + 1, frames.size() - 1);
    const double f = position - static_cast<double>(i);
    const gfx::Rect& a = frames[i];
    const gfx::Rect& b = frames[j];
    const double x = a.minX() + (b.minX() - a.minX()) * f;
    const double width = a.width() + (b.width() - a.width()) * f;
    const auto& tab = options_.tabView;
    const auto& insets = tab.indicatorInsets;
    if (tab.indicatorStyle == PagingMenuIndicatorStyle::underline) {
        return {x + insets.left, tab.height - tab.underlineHeight - insets.bottom,
                std::max(0.0, width - insets.horizontal()), tab.underlineHeight};
    }
    return {x + insets.left, insets.top, std::max(0.0, width - insets.horizontal()),
            std::max(0.0, tab.height - insets.vertical())};
}

gfx::Rect PagingMenuView::restingIndicatorFrame(int page) const {
    const gfx::Rect mark = indicatorFrame(page);
    const auto& tab = options_.tabView;
    const auto frames = tabFrames();
    if (tab.indicatorStyle != PagingMenuIndicatorStyle::highlight || page < 0 ||
        static_cast<std::size_t>(page) >= frames.size()) {
        return mark;
    }
    // A highlight holds its title: one that wrapped onto a second line, or
    // took the tab's whole width, would otherwise run off the highlight
    // onto the strip. It grows round the text, within the tab.
    auto label = titleLabel(page);
    if (!label) return mark;
    const gfx::Rect lb = label->bounds();
    const gfx::Rect r = label->textRect(lb, label->numberOfLines());
    const gfx::Rect& cell = frames[static_cast<std::size_t>(page)];
    const gfx::Rect text{cell.minX() + label->frame().minX() + r.minX(),
                         label->frame().minY() + (lb.height() - r.height()) / 2, r.width(), r.height()};
    if (!(r.width() > 0) || (text.minX() >= mark.minX() && text.maxX() <= mark.maxX() && text.minY() >= mark.minY() &&
                             text.maxY() <= mark.maxY())) {
        return mark;
    }
    const gfx::Rect room{cell.minX(), 0, cell.width(), tab.height};
    return mark.union_(gfx::Rect{text.minX() - 8, text.minY() - 4, text.width() + 16, text.height() + 8})
        .intersection(room);
}

void PagingMenuView::placeIndicator(const gfx::Rect& mark) {
    const auto& tab = options_.tabView;
    // A grown highlight's corners are no rounder than the usual one's.
    const double radius = std::max(0.0, tab.height - tab.indicatorInsets.vertical()) / 2;
    indicator_->setFrame(mark);
    indicator_->layer()->setCornerRadius(
        tab.indicatorStyle == PagingMenuIndicatorStyle::highlight ? std::min(mark.height() / 2, radius) : 0);
}

namespace {

// Sets what differs only: each setter of a label drops its laid-out text,
// and a layout pass fits every title again.
void setTitleLook(ui::Label& label, const gfx::Font& font, int lines) {
    const auto mode = lines > 1 ? gfx::LineBreakMode::byWordWrapping : gfx::LineBreakMode::byTruncatingTail;
    if (label.numberOfLines() != lines) label.setNumberOfLines(lines);
    if (label.lineBreakMode() != mode) label.setLineBreakMode(mode);
    if (!(label.font() == font)) label.setFont(font);
}

}  // namespace

void PagingMenuView::fitTitle(std::size_t index, ui::Label& label, double tabWidth) const {
    const auto& tab = options_.tabView;
    if (tab.adjustsItemWidthToTitle || !(label.bounds().width() > 0 && tab.height > 0)) {
        setTitleLook(label, tab.font, 1);
        return;
    }
    // Every layout pass comes here with the same title in the same room; the
    // search below lays the title out once per size it tries, each size a
    // font the text stack loads and measures the first time.
    TitleFit asked{label.text().value_or(std::string()), tab.font, label.bounds().size, tabWidth, tab.height,
                   tab.minimumScaleFactor};
    if (index < titleFits_.size() && titleFits_[index].sameQuestion(asked)) {
        const TitleFit& known = titleFits_[index];
        if (known.wholeWidth) label.setFrame({0, 0, tabWidth, tab.height});
        setTitleLook(label, tab.font.withSize(known.size), known.lines);
        return;
    }
    const auto fits = [&] { return !label.layoutForDrawing(label.bounds().size).isTruncated(); };
    const auto remember = [&](bool wholeWidth) {
        asked.size = label.font().pointSize();
        asked.lines = label.numberOfLines();
        asked.wholeWidth = wholeWidth;
        if (titleFits_.size() <= index) titleFits_.resize(index + 1);
        titleFits_[index] = std::move(asked);
    };
    const double full = tab.font.pointSize();
    const double least = full * std::clamp(tab.minimumScaleFactor, 0.0, 1.0);
    // Text without hinting grows in proportion to its size, so the title at
    // the full size in a room larger by full / size tells whether it may fit
    // at that size. Each size tried costs the text stack a font it loads and
    // measures the first time; a probe at the full size costs a layout. The
    // probe's room is a little larger still, so that rounding never rules
    // out a size that fits: a size it lets through is tried as before.
    // On one line that is the title's own width, measured once.
    std::optional<gfx::TextLayout> natural;
    const auto mayFit = [&](double size, int lines) {
        const double grown = full / size * 1.005;
        const gfx::Size room = label.bounds().size;
        if (lines == 1) {
            if (!natural) natural.emplace(label.text().value_or(std::string()), tab.font);
            if (natural->lines().size() <= 1) return natural->size().width <= room.width * grown;
        }
        const gfx::TextLayout probe(
            label.text().value_or(std::string()), tab.font,
            gfx::TextLayoutOptions{.width = room.width * grown, .maximumNumberOfLines = lines},
            gfx::ParagraphStyle{.alignment = label.textAlignment(), .lineBreakMode = label.lineBreakMode()});
        return !probe.isTruncated() && (probe.lines().size() <= 1 || probe.size().height <= room.height * grown);
    };
    // The sizes tried, largest first: the full size, then half a point less
    // each time, down to the least.
    std::vector<double> sizes{full};
    while (sizes.back() > least) sizes.push_back(std::max(least, sizes.back() - 0.5));
    // One line, shrinking; then two, from the full size down again; last,
    // the margins give way and the title takes the tab's whole width.
    for (bool wholeWidth : {false, true}) {
        if (wholeWidth) label.setFrame({0, 0, tabWidth, tab.height});
        for (int lines : {1, 2}) {
            setTitleLook(label, tab.font, lines);
            if (fits()) return remember(wholeWidth);
            // A probe's room only grows as the size shrinks, and a wider room
            // never takes more lines: the sizes a probe lets through are the
            // smallest ones. The largest of them is found by halving, each
            // probe a wrapped layout, and tried first.
            std::size_t first = 1;
            std::size_t past = sizes.size();
            while (first < past) {
                const std::size_t middle = (first + past) / 2;
                if (mayFit(sizes[middle], lines)) {
                    past = middle;
                } else {
                    first = middle + 1;
                }
            }
            for (std::size_t i = first; i < sizes.size(); ++i) {
                label.setFont(tab.font.withSize(sizes[i]));
                if (fits()) return remember(wholeWidth);
            }
        }
    }
    // Nothing fits: the title stays at the least size on two lines.
    setTitleLook(label, tab.font.withSize(least), 2);
    remember(true);
}

void PagingMenuView::updateTitleColors() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (auto label = titleLabel(static_cast<int>(i))) {
            label->setTextColor(static_cast<int>(i) == current_ ? options_.tabView.selectedTextColor
                                                                : options_.tabView.textColor);
        }
    }
}

void PagingMenuView::layoutSubviews() {
    View::layoutSubviews();
    ensureParts();
    layoutPages();
}

void PagingMenuView::layoutPages() {
    const auto& tab = options_.tabView;
    const double width = bounds().width();
    const double pageHeight = std::max(0.0, bounds().height() - tab.height);
    settingOffset_ = true;
    tabStrip_->setFrame({0, 0, width, tab.height});
    const auto frames = tabFrames();
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setFrame(frames[i]);
        if (auto label = titleLabel(static_cast<int>(i))) {
            label->setFrame({tab.itemMargin, 0, std::max(0.0, frames[i].width() - 2 * tab.itemMargin), tab.height});
            fitTitle(i, *label, frames[i].width());
        }
    }
    tabStrip_->setContentSize({frames.empty() ? 0 : frames.back().maxX() + tab.margin, tab.height});

    content_->setFrame({0, tab.height, width, pageHeight});
    content_->setContentSize({width * static_cast<double>(pages_.size()), pageHeight});
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]) pages_[i]->setFrame({width * static_cast<double>(i), 0, width, pageHeight});
    }
    const bool moving = content_->isDragging() || content_->isDecelerating() || changingTo_;
    if (!moving) content_->setContentOffset({width * current_, 0});
    settingOffset_ = false;

    placeIndicator(moving && width > 0 ? indicatorFrame(content_->contentOffset().x / width)
                                       : restingIndicatorFrame(current_));
    updateTitleColors();
}

void PagingMenuView::jump(int page, bool animated) {
    if (changingTo_) endChange(*changingTo_);
    if (page < 0 || page >= pageCount() || page == current_) return;
    beginChange(current_, page);
    const double width = bounds().width();
    const gfx::Point target{width * page, 0};
    const gfx::Rect mark = restingIndicatorFrame(page);
    const auto frames = tabFrames();
    tabStrip_->scrollRectToVisible(frames[page], animated);

    const double duration = options_.animationDuration;
    if (animated && std::isfinite(duration) && duration > 0) {
        std::weak_ptr<ui::View> weak = weak_from_this();
        const auto token = changeToken_;
        ui::View::animate(
            duration, 0, ui::AnimationOptions::curveEaseInOut,
            [this, target, mark] {
                settingOffset_ = true;
                content_->setContentOffset(target);
                settingOffset_ = false;
                placeIndicator(mark);
            },
            [weak, token, page](bool) {
                auto menu = std::static_pointer_cast<PagingMenuView>(weak.lock());
                if (menu && menu->changeToken_ == token) menu->endChange(page);
            });
    } else {
        settingOffset_ = true;
        content_->setContentOffset(target);
        settingOffset_ = false;
        placeIndicator(mark);
        endChange(page);
    }
}

void PagingMenuView::beginChange(int from, int to) {
    changingTo_ = to;
    ++changeToken_;
    if (auto d = delegate()) d->willChangePage(*this, from, to);
}

void PagingMenuView::endChange(int to) {
    if (!changingTo_) return;
    const int from = current_;
    changingTo_.reset();
    ++changeToken_;
    current_ = to;
    placeIndicator(restingIndicatorFrame(current_));
    updateTitleColors();
    if (auto d = delegate()) d->didChangePage(*this, from, to);
}

void PagingMenuView::contentDidScroll() {
    const double width = bounds().width();
    if (settingOffset_ || width <= 0) return;
    ui::View::performWithoutAnimation([&] { placeIndicator(indicatorFrame(content_->contentOffset().x / width)); });
}

void PagingMenuView::swipeWillEnd(gfx::Point targetOffset) {
    const double width = bounds().width();
    if (width <= 0 || pages_.empty()) return;
    const int page = std::clamp(static_cast<int>(std::lround(targetOffset.x / width)), 0, pageCount() - 1);
    if (page != current_ && !changingTo_) beginChange(current_, page);
}

void PagingMenuView::swipeDidSettle() {
    const double width = bounds().width();
    if (width <= 0 || pages_.empty()) return;
    const int page = std::clamp(static_cast<int>(std::lround(content_->contentOffset().x / width)), 0, pageCount() - 1);
    if (page != current_) {
        if (!changingTo_) beginChange(current_, page);
        endChange(page);
        return;
    }
    // Settled back where it started (a change given up, or a drag too short
    // to begin one): nothing changed after all, and the indicator, moved
    // with the pages, rests on the page again.
    if (changingTo_) {
        changingTo_.reset();
        ++changeToken_;
    }
    placeIndicator(restingIndicatorFrame(current_));
}

}  // namespace kits
