/*
 * Hosts a paging menu in a view controller and feeds it from overridable hooks. Loading the view
 * creates an adapter and the menu, wires them together and triggers the first reload. From then on
 * the menu's questions and page-change notices pass through the adapter to the hooks, whose
 * defaults read the controller's children. Pages must therefore exist before that reload to appear
 * in it.
 */
#include "kits/PagingMenuViewController.h"

#include "ui/ConstraintMaker.h"

namespace kits {

// Answers the menu for the controller. The menu holds it weakly and the
// controller owns it; it refers back to the controller weakly, so neither
// keeps the other alive.
class PagingMenuViewController::Bridge : public PagingMenuDataSource, public PagingMenuDelegate {
public:
    explicit Bridge(std::weak_ptr<ui::ViewController> owner) : owner_(std::move(owner)) {}

    int numberOfPages(PagingMenuView&) override {
        auto o = owner();
        // Once the controller is gone the menu sees zero pages. While it lives, the local pointer
        // keeps it alive until the hook returns.
        return o ? o->numberOfPages() : 0;
    }
    std::string titleForPage(PagingMenuView&, int index) override {
        auto o = owner();
        return o ? o->titleForPage(index) : std::string();
    }
    std::shared_ptr<ui::View> viewForPage(PagingMenuView&, int index) override {
        auto o = owner();
        auto page = o ? o->viewControllerForPage(index) : nullptr;
        return page ? page->view() : nullptr;
    }
    void willSetup(PagingMenuView&, int currentIndex) override {
        if (auto o = owner()) o->willSetup(currentIndex);
    }
    void didSetup(PagingMenuView&, int currentIndex) override {
        if (auto o = owner()) o->didSetup(currentIndex);
    }
    void willChangePage(PagingMenuView&, int from, int to) override {
        if (auto o = owner()) o->willChangePage(from, to);
    }
    void didChangePage(PagingMenuView&, int from, int to) override {
        if (auto o = owner()) o->didChangePage(from, to);
    }

private:
    std::shared_ptr<PagingMenuViewController> owner() const {
        // The downcast holds because the one place that builds a Bridge, viewDidLoad, passes this
        // controller's own weak pointer.
        return std::static_pointer_cast<PagingMenuViewController>(owner_.lock());
    }
    std::weak_ptr<ui::ViewController> owner_;
};

PagingMenuViewController::PagingMenuViewController() = default;
PagingMenuViewController::~PagingMenuViewController() = default;

void PagingMenuViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The member is the owning reference: the menu keeps only weak ones, so a local bridge would
    // expire when this method returns.
    bridge_ = std::make_shared<Bridge>(weak_from_this());
    menu_ = PagingMenuView::make(options_);
    menu_->setDataSource(bridge_);
    menu_->setDelegate(bridge_);
    const auto& root = view();
    // The menu gets its size before reload, which lays out the tabs at once when in a window.
    menu_->setFrame(root->bounds());
    root->addSubview(menu_);
    menu_->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    menu_->reload();
}

int PagingMenuViewController::numberOfPages() {
    // A subclass that supplies pages by overriding viewControllerForPage alone must override this
    // too, since the count comes from the children.
    return static_cast<int>(children().size());
}

std::string PagingMenuViewController::titleForPage(int index) {
    auto page = viewControllerForPage(index);
    return page ? page->title() : std::string();
}

std::shared_ptr<ui::ViewController> PagingMenuViewController::viewControllerForPage(int index) {
    const auto& pages = children();
    // With three children, index 2 gives the last one, while -1 and 3 give null, which becomes an
    // empty title and no view.
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    return pages[static_cast<std::size_t>(index)];
}

void PagingMenuViewController::willSetup(int) {}
void PagingMenuViewController::didSetup(int) {}
void PagingMenuViewController::willChangePage(int, int) {}
void PagingMenuViewController::didChangePage(int, int) {}

}  // namespace kits
