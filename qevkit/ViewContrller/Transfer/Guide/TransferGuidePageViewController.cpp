/*
 * Supplies the pager with its tab titles, pages and look. viewDidLoad() builds the pages and adds
 * them as children, and bindAction() then waits for the first appearance to apply the tab style
 * through reload(). The page getters build on first use and are shared by viewDidLoad() and
 * viewControllerForPage(), so both work with the same controllers. Titles come from the view
 * model's keys and are translated each time they are asked for.
 */
#include "ViewContrller/Transfer/Guide/TransferGuidePageViewController.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "foundation/Logger.h"
#include "kits/PagingMenuView.h"
#include "rx/Take.h"
#include "ui/Screen.h"
#include "ui/ViewControllerRx.h"

namespace qev {

TransferGuidePageViewController::TransferGuidePageViewController() = default;
TransferGuidePageViewController::~TransferGuidePageViewController() = default;

const std::shared_ptr<TransferGuideForMyAccountViewController>&
TransferGuidePageViewController::transferGuideForMyAccountViewController() {
    // Each page gets a view model of its own but the pager's services, so the pager's view model
    // and its services must be set before the first call. The other two getters work the same way.
    if (!myAccountPage_) {
        myAccountPage_ = TransferGuideForMyAccountViewController::instantiate(
            std::make_shared<TransferGuideForMyAccountViewModel>(), requireViewModel().requireServices());
    }
    return myAccountPage_;
}

const std::shared_ptr<TransferGuideForVirtualAccountViewController>&
TransferGuidePageViewController::transferGuideForVirtualAccountViewController() {
    if (!virtualAccountPage_) {
        virtualAccountPage_ = TransferGuideForVirtualAccountViewController::instantiate(
            std::make_shared<TransferGuideForVirtualAccountViewModel>(), requireViewModel().requireServices());
    }
    return virtualAccountPage_;
}

const std::shared_ptr<TransferGuideForFAQViewController>&
TransferGuidePageViewController::transferGuideForFAQViewController() {
    if (!faqPage_) {
        faqPage_ = TransferGuideForFAQViewController::instantiate(std::make_shared<TransferGuideForFAQViewModel>(),
                                                                  requireViewModel().requireServices());
    }
    return faqPage_;
}

void TransferGuidePageViewController::viewDidLoad() {
    // Calling the getters here builds all three pages at load time, not when a tab is first
    // opened.
    addChild(transferGuideForMyAccountViewController());
    addChild(transferGuideForVirtualAccountViewController());
    addChild(transferGuideForFAQViewController());
    kits::PagingMenuViewController::viewDidLoad();
    bindAction();
}

void TransferGuidePageViewController::bindAction() {
    std::weak_ptr<TransferGuidePageViewController> weak =
        std::static_pointer_cast<TransferGuidePageViewController>(shared_from_this());
    // take(1) limits the styling to the first appearance, so returning to the screen later does
    // not reload the pager. The weak pointer is needed because the bag holding the subscription is
    // a member of this controller.
    disposeBag_.insert((rx().viewWillAppear() | ::rx::take(1)).subscribe([weak](bool) {
        if (auto self = weak.lock()) self->reload();
    }));
    disposeBag_.insert(requireViewModel().changedLanguage().asObservable().subscribe([weak](const std::string&) {
        auto self = weak.lock();
        // This is the menu view's reload() without arguments, not the method below, so a language
        // change does not build the options again.
        if (self && self->pagingMenuView()) self->pagingMenuView()->reload();
    }));
}

void TransferGuidePageViewController::reload() {
    // Starting from the current options keeps every setting that is not assigned below. The local
    // variable hides the method of the same name, hence this->.
    auto options = this->options();
    options.tabView.height = 50;
    options.tabView.margin = 0;
    options.tabView.adjustsItemWidthToTitle = false;
    options.tabView.indicatorStyle = kits::PagingMenuIndicatorStyle::highlight;
    options.tabView.indicatorColor = UIColor::primary::main_light::green2();
    options.tabView.indicatorInsets = gfx::EdgeInsets{11, 13, 11, 13};
    // Three equal tabs fill the width: 390 gives 130 each. The divisor has to agree with the
    // number of menu keys.
    options.tabView.itemWidth = ui::Screen::main().bounds().size.width / 3;
    options.tabView.itemMargin = 18;
    // Longer captions shrink to 0.8 of the size, then wrap, in their third.
    options.tabView.minimumScaleFactor = 0.8;
    // The strip is the screen's background in either style; the selected
    // caption sits on the pale highlight, which stays pale.
    options.tabView.backgroundColor = dynamicThemeColor<UIColor::backgroundColor>();
    options.tabView.textColor = UIColor::sub::four();
    options.tabView.selectedTextColor = UIColor::themed::onPaleGreen();
    options.tabView.font = UIFont::B4_15();
    // The options are stored in the controller even when there is no menu view yet; if there is
    // one, it is handed the same set directly.
    setOptions(options);
    if (pagingMenuView()) pagingMenuView()->reload(options);
}

int TransferGuidePageViewController::numberOfPages() {
    // The count follows the menu keys, while the switch in viewControllerForPage() covers indexes
    // 0 to 2, so a key added or removed needs the matching change there.
    return static_cast<int>(requireViewModel().menus().size());
}

std::string TransferGuidePageViewController::titleForPage(int index) {
    const auto& menus = requireViewModel().menus();
    // The range is tested on the signed index, before the cast, because -1 as a size_t would be a
    // huge number. An index out of range gets an empty title.
    if (index < 0 || index >= static_cast<int>(menus.size())) return {};
    return String::localized(menus[static_cast<std::size_t>(index)]);
}

std::shared_ptr<ui::ViewController> TransferGuidePageViewController::viewControllerForPage(int index) {
    std::shared_ptr<ui::ViewController> page;
    // The cases must keep the order of the view model's menu keys, since the title and the page
    // are matched by index alone.
    switch (index) {
        case 0:
            page = transferGuideForMyAccountViewController();
            break;
        case 1:
            page = transferGuideForVirtualAccountViewController();
            break;
        case 2:
            page = transferGuideForFAQViewController();
            break;
        default:
            return nullptr;
    }
    // Tells the page that this pager is its parent, following the addChild() in viewDidLoad(). It
    // is repeated each time the page is requested, as the page itself is kept and reused.
    page->didMove(shared_from_this());
    return page;
}

void TransferGuidePageViewController::willSetup(int currentIndex) {
    kits::PagingMenuViewController::willSetup(currentIndex);
    foundation::Logger::shared().info("the pager view will be set up");
}

void TransferGuidePageViewController::didSetup(int currentIndex) {
    kits::PagingMenuViewController::didSetup(currentIndex);
    foundation::Logger::shared().info("the pager view has been set up");
}

void TransferGuidePageViewController::willChangePage(int from, int to) {
    // The base class handles the change before it is logged. Going from index 0 to index 2 is
    // written as section1 and section3.
    kits::PagingMenuViewController::willChangePage(from, to);
    foundation::Logger::shared().info("will change from section" + std::to_string(from + 1) + "  to section" +
                                      std::to_string(to + 1));
}

void TransferGuidePageViewController::didChangePage(int from, int to) {
    kits::PagingMenuViewController::didChangePage(from, to);
    foundation::Logger::shared().info("did change from section" + std::to_string(from + 1) + "  to section" +
                                      std::to_string(to + 1));
}

}  // namespace qev
