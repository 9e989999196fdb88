#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/TextField/BorderTextField.h"
#include "ViewContrller/BankAuth/SelectBankViewModel.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ImageView.h"

namespace qev {

// The bank grid: a search field (first responder on entry) over the 24
// banks as tiles in three columns. The field's text, once it has rested for
// 100 ms, filters the grid; a tile turning highlighted picks its bank. Each
// time the grid shows again after the screen above it went, no tile is
// highlighted. Identifiers: the field `qev.bank.search`, each tile
// `qev.bank.<bank code>` (`qev.bank.088` for 신한은행).
class SelectBankViewController final : public AutomaticallyKeyboardDissmissViewController,
                                       public ViewModelBased<SelectBankViewController, SelectBankViewModel>,
                                       public ViewControllerBased,
                                       public ThemeBackgroundProtocol<SelectBankViewController>,
                                       public NavigationButtonsProtocol<SelectBankViewController>,
                                       public TopProgressProtocol<SelectBankViewController>,
                                       public LeftTitleProtocol<SelectBankViewController>,
                                       public CustomerServiceCenterButtonProtocol<SelectBankViewController> {
public:
    // How long the search text rests before it filters.
    static constexpr double searchDebounce = 0.1;

    SelectBankViewController();
    ~SelectBankViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<BorderTextField>& textField() const { return _textField; }
    const std::shared_ptr<ui::ImageView>& searchIcon() const { return searchIcon_; }
    const std::shared_ptr<ui::CollectionViewFlowLayout>& layout() const { return _layout; }
    // Built on first use.
    const std::shared_ptr<ui::CollectionView>& collectionView();

    std::string className() const override { return "SelectBankViewController"; }

private:
    std::shared_ptr<BorderTextField> _textField;
    std::shared_ptr<ui::ImageView> searchIcon_;
    std::shared_ptr<ui::CollectionViewFlowLayout> _layout;
    std::shared_ptr<ui::CollectionView> _collectionView;
    bool hasAppeared_ = false;
};

}  // namespace qev
