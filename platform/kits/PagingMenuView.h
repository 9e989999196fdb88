#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace kits {

class PagingMenuView;

// The mark of the selected tab. Raw values 0, 1, 2.
enum class PagingMenuIndicatorStyle {
    // A bar under the selected tab.
    underline = 0,
    // A rounded highlight behind the selected tab's title.
    highlight = 1,
    none = 2,
};

struct PagingMenuOptions {
    struct TabView {
        // The strip of tabs above the pages.
        double height = 44;
        // Room before the first tab and after the last.
        double margin = 0;
        gfx::Color backgroundColor = gfx::Color::white();
        // True: each tab is as wide as its title plus the item margin on both
        // sides. False: every tab is `itemWidth` wide.
        bool adjustsItemWidthToTitle = true;
        double itemWidth = 100;
        // With fixed-width tabs, a title wider than its tab shrinks down to
        // this share of the font's size (1: not at all), then wraps onto a
        // second line at the largest size that fits; if it still does not
        // fit, the item margins give way. It is not cut short.
        double minimumScaleFactor = 1;
        // Room between a tab's edges and its title.
        double itemMargin = 5;
        gfx::Color textColor = gfx::Color::gray();
        gfx::Color selectedTextColor = gfx::Color::black();
        gfx::Font font = gfx::Font::systemFont(14);

        PagingMenuIndicatorStyle indicatorStyle = PagingMenuIndicatorStyle::underline;
        gfx::Color indicatorColor = gfx::Color::black();
        // The indicator within its tab: for the highlight, the rectangle the
        // tab leaves inside these insets (grown round the selected title,
        // within the tab, when the title runs out of it: wrapped onto a
        // second line or given the tab's whole width); for the underline,
        // its left, right and bottom room.
        gfx::EdgeInsets indicatorInsets;
        double underlineHeight = 2;
    };
    struct ContentView {
        // Pages can be swiped.
        bool isScrollEnabled = true;
        gfx::Color backgroundColor = gfx::Color::clear();
    };

    TabView tabView;
    ContentView contentView;
    // Seconds a tab tap or `jump` takes to move to its page.
    double animationDuration = 0.3;
};

// Where a paging menu gets its pages. Held weakly.
class PagingMenuDataSource {
public:
    virtual ~PagingMenuDataSource() = default;
    virtual int numberOfPages(PagingMenuView& menu) = 0;
    virtual std::string titleForPage(PagingMenuView& menu, int index) = 0;
    // The page's view; null shows nothing there.
    virtual std::shared_ptr<ui::View> viewForPage(PagingMenuView& menu, int index) = 0;
};

// Told about a paging menu's set-up and page changes. Held weakly.
class PagingMenuDelegate {
public:
    virtual ~PagingMenuDelegate() = default;
    virtual void willSetup(PagingMenuView& /*menu*/, int /*currentIndex*/) {}
    virtual void didSetup(PagingMenuView& /*menu*/, int /*currentIndex*/) {}
    virtual void willChangePage(PagingMenuView& /*menu*/, int /*from*/, int /*to*/) {}
    virtual void didChangePage(PagingMenuView& /*menu*/, int /*from*/, int /*to*/) {}
};

// A strip of tabs over pages side by side. A tap on a tab, a swipe of the
// pages or `jump` moves to another page; the indicator and the title
// colours follow.
//
// `reload` asks the data source for the pages and their titles and builds
// the tabs; before it and after, the delegate hears willSetup and didSetup
// with the current page. It keeps the current page (or the last one when
// there are fewer now) unless given one, and the options unless given new
// ones. In a window it lays the tabs out at once; off screen, in the layout
// pass that follows (or `layoutIfNeeded`).
//
// A change of page tells the delegate willChangePage(from, to) when it
// starts and didChangePage(from, to) when the page is in place; the current
// index changes between the two, at the end. Changes from a tap or `jump`
// take the options' animation duration; a swipe tells willChangePage when the
// finger lifts towards another page and didChangePage when the pages settle.
//
// Main thread only.
class PagingMenuView : public ui::View {
public:
    explicit PagingMenuView(PagingMenuOptions options = {});
    ~PagingMenuView() override;

    static std::shared_ptr<PagingMenuView> make(PagingMenuOptions options = {}) {
        return std::make_shared<PagingMenuView>(std::move(options));
    }

    std::shared_ptr<PagingMenuDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PagingMenuDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<PagingMenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PagingMenuDelegate> delegate) { delegate_ = std::move(delegate); }

    const PagingMenuOptions& options() const { return options_; }
    void reload(std::optional<PagingMenuOptions> options = std::nullopt, std::optional<int> page = std::nullopt);

    int currentIndex() const { return current_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Moves to `page`. The current page, a page out of range or a call before
    // any page exists does nothing.
    void jump(int page, bool animated);

    // The parts, for tests and drawing.
    const std::shared_ptr<ui::ScrollView>& tabStrip() const { return tabStrip_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return content_; }
    const std::shared_ptr<ui::View>& indicator() const { return indicator_; }
    // The tab of each page, in order (its title label is its only subview).
    const std::vector<std::shared_ptr<ui::View>>& tabs() const { return tabs_; }
    std::shared_ptr<ui::Label> titleLabel(int index) const;

    void layoutSubviews() override;
    std::string className() const override { return "PagingMenuView"; }

private:
    class ScrollHandler;
    friend class ScrollHandler;

    void ensureParts();
    void applyOptions();
    // Tab frames for the current titles (strip coordinates).
    std::vector<gfx::Rect> tabFrames() const;
    // The indicator's frame for a position between pages (0 = first page).
    gfx::Rect indicatorFrame(double position) const;
    // The indicator's frame at rest on `page`: a highlight grown round a
    // title that runs out of it (see indicatorInsets).
    gfx::Rect restingIndicatorFrame(int page) const;
    // Puts the indicator there, a highlight's corners rounded to fit.
    void placeIndicator(const gfx::Rect& mark);
    void updateTitleColors();
    // Sizes a fixed-width tab's title to its label (see minimumScaleFactor).
    void fitTitle(std::size_t index, ui::Label& label, double tabWidth) const;
    void layoutPages();
    void beginChange(int from, int to);
    void endChange(int to);
    void contentDidScroll();
    void swipeWillEnd(gfx::Point targetOffset);
    void swipeDidSettle();

    PagingMenuOptions options_;
    std::weak_ptr<PagingMenuDataSource> dataSource_;
    std::weak_ptr<PagingMenuDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> tabStrip_;
    std::shared_ptr<ui::ScrollView> content_;
    std::shared_ptr<ui::View> indicator_;
    std::shared_ptr<ScrollHandler> scrollHandler_;
    std::vector<std::shared_ptr<ui::View>> tabs_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<ui::View>> pages_;
    int current_ = 0;
    // A change under way: where it goes; a later change first completes it.
    std::optional<int> changingTo_;
    unsigned long long changeToken_ = 0;
    // The last fit of each tab's title: the question (title, font, room)
    // and the answer (size, lines, whether the margins gave way).
    struct TitleFit {
        std::string title;
        gfx::Font font;
        gfx::Size room;
        double tabWidth = 0;
        double tabHeight = 0;
        double minimumScaleFactor = 1;
        double size = 0;
        int lines = 1;
        bool wholeWidth = false;
        bool sameQuestion(const TitleFit& other) const {
            return title == other.title && font == other.font && room == other.room && tabWidth == other.tabWidth &&
                   tabHeight == other.tabHeight && minimumScaleFactor == other.minimumScaleFactor;
        }
    };
    mutable std::vector<TitleFit> titleFits_;
    bool partsAdded_ = false;
    bool settingOffset_ = false;
};

}  // namespace kits
