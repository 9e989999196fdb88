#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/Base/ViewModelBased.h"
#include "ViewContrller/Transfer/Guide/TransferGuideForFAQViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewModel.h"
#include "kits/PagingMenuViewController.h"
#include "rx/DisposeBag.h"

namespace qev {

// The guide's pager: three equal tabs (sending from my account, sending to
// a virtual account, questions) over three swiped pages. The tab titles
// are looked up anew whenever the pager asks for them, so a language
// change (which reloads the pager, keeping its page) shows them
// translated. Page changes are written to the console, 1-based.
class TransferGuidePageViewController final
    : public kits::PagingMenuViewController,
      public ViewModelBased<TransferGuidePageViewController, TransferGuidePageViewModel> {
public:
    TransferGuidePageViewController();
    ~TransferGuidePageViewController() override;

    void viewDidLoad() override;

    int numberOfPages() override;
    std::string titleForPage(int index) override;
    std::shared_ptr<ui::ViewController> viewControllerForPage(int index) override;
    void willSetup(int currentIndex) override;
    void didSetup(int currentIndex) override;
    void willChangePage(int from, int to) override;
    void didChangePage(int from, int to) override;

    // Built on first read, then kept.
    const std::shared_ptr<TransferGuideForMyAccountViewController>& transferGuideForMyAccountViewController();
    const std::shared_ptr<TransferGuideForVirtualAccountViewController>& transferGuideForVirtualAccountViewController();
    const std::shared_ptr<TransferGuideForFAQViewController>& transferGuideForFAQViewController();

    std::string className() const override { return "TransferGuidePageViewController"; }

private:
    void bindAction();
    // The tab strip's look, then a reload with it (the page stays).
    void reload();

    std::shared_ptr<TransferGuideForMyAccountViewController> myAccountPage_;
    std::shared_ptr<TransferGuideForVirtualAccountViewController> virtualAccountPage_;
    std::shared_ptr<TransferGuideForFAQViewController> faqPage_;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
