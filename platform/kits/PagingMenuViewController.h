#pragma once

#include <memory>
#include <string>

#include "kits/PagingMenuView.h"
#include "ui/ViewController.h"

namespace kits {

// A view controller whose view shows a paging menu of page controllers.
//
// `viewDidLoad` makes the paging menu view with `options()`, makes this
// controller its data source and delegate, puts it into the root view
// (filling it) and loads it. Subclasses answer the data source and hear the
// delegate by overriding the hooks below; each base hook has a default:
// the pages are the controller's children, in order, titled with their
// titles, and the delegate hooks do nothing. A subclass that overrides
// `viewDidLoad` adds its page children first, then calls the base.
//
// Page controllers should be children of this controller (addChild), so
// that they hear their appearance with it; the menu only shows their views.
//
// Main thread only.
class PagingMenuViewController : public ui::ViewController {
public:
    PagingMenuViewController();
    ~PagingMenuViewController() override;

    // The options the menu is made with. Changing them affects the menu at
    // the next reload that passes them.
    const PagingMenuOptions& options() const { return options_; }
    void setOptions(PagingMenuOptions options) { options_ = std::move(options); }

    // Made by viewDidLoad; null before.
    const std::shared_ptr<PagingMenuView>& pagingMenuView() const { return menu_; }

    void viewDidLoad() override;

    // ---- data source
    virtual int numberOfPages();
    virtual std::string titleForPage(int index);
    virtual std::shared_ptr<ui::ViewController> viewControllerForPage(int index);
    // ---- delegate
    virtual void willSetup(int currentIndex);
    virtual void didSetup(int currentIndex);
    virtual void willChangePage(int from, int to);
    virtual void didChangePage(int from, int to);

    std::string className() const override { return "PagingMenuViewController"; }

private:
    class Bridge;

    PagingMenuOptions options_;
    std::shared_ptr<PagingMenuView> menu_;
    std::shared_ptr<Bridge> bridge_;
};

}  // namespace kits
