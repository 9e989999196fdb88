#include "ViewContrller/BankAuth/SelectBankViewController.h"

#include <optional>
#include <string>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/BankCell.h"
#include "Component/Views/ListAboveKeyboard.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/BankAuthScreenSupport.h"
#include "rx/Debounce.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/CollectionViewRx.h"
#include "ui/ConstraintMaker.h"
#include "ui/LayoutGuide.h"
#include "ui/TextFieldRx.h"

namespace qev {

SelectBankViewController::SelectBankViewController()
    : _textField(BorderTextField::make()),
      searchIcon_(ui::ImageView::make(UIImage::image("search"))),
      _layout(ui::CollectionViewFlowLayout::make()) {
    _textField->setType(BorderTextFieldType::clear);
    _textField->layer()->setCornerRadius(16);
    _textField->setInsetX(37);
    _textField->setInsetY(2);
    _textField->setPlaceholderColor(dynamicThemeColor<UIColor::sub::one>());
    // Stored as written until the first change of language.
    _textField->setPlaceholder(std::string("은행검색"));
    _textField->setAccessibilityIdentifier("qev.bank.search");
    _textField->addSubview(searchIcon_);

    _layout->setItemSize({100, 120});
    _layout->setMinimumLineSpacing(15);
    _layout->setMinimumInteritemSpacing(6);
}

SelectBankViewController::~SelectBankViewController() = default;

const std::shared_ptr<ui::CollectionView>& SelectBankViewController::collectionView() {
    if (!_collectionView) {
        _collectionView = ui::CollectionView::make({}, _layout);
        _collectionView->setBackgroundColor(gfx::Color::clear());
        registerCell<BankCell>(*_collectionView);
    }
    return _collectionView;
}

void SelectBankViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    view()->addSubview(_textField);
    view()->addSubview(collectionView());
}

void SelectBankViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto root = view();
    searchIcon_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(_textField->left()).offset(13);
        make.centerY.equalTo(_textField->centerY());
        make.width.height.equalTo(24);
    });
    _textField->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, root->safeAreaLayoutGuide()->top(), 172, _titleLabel, 26);
        make.left.equalTo(root->left()).offset(24);
        make.right.equalTo(root->right()).offset(-24);
        make.height.equalTo(52);
    });
    collectionView()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(_textField->bottom()).offset(35);
        make.left.right.equalTo(root).inset(24);
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottom());
    });
}

void SelectBankViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& model = requireViewModel();

    // The settled text is delivered on the main queue: the keyword, the
    // filtering and the grid it feeds all stay on the main thread.
    (_textField->rx().text().asObservable() |
     ::rx::map([](const std::optional<std::string>& text) { return std::optional<std::string>(text.value_or("")); }) |
     ::rx::debounce(searchDebounce, ::rx::MainScheduler::instance()))
        .bind(model.searchKeyword())
        .disposed(disposeBag());

    using DataSource = ui::CollectionViewSectionedAnimatedDataSource<SelectedBankSectionData>;
    auto dataSource = std::make_shared<DataSource>(
        [](DataSource&, ui::CollectionView& collection, const ui::IndexPath& indexPath, const IconTextBank& item) {
            auto cell = dequeueReusableCell<BankCell>(collection, indexPath);
            cell->setItem(std::make_shared<IconTextBank>(item));
            // The tile's name is not a control a script can tap: its code is.
            cell->setAccessibilityIdentifier("qev.bank." + item.code());
            return std::static_pointer_cast<ui::CollectionViewCell>(cell);
        });
    collectionView()->rx().items(dataSource, model.sections().asObservable()).disposed(disposeBag());

    std::weak_ptr<BorderTextField> field = _textField;
    (model.changedLanguage().asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([field](const std::string&) {
            if (auto f = field.lock()) f->setPlaceholder(String::localized("은행검색"));
        })
        .disposed(disposeBag());
}

void SelectBankViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    focusOnEntry(shared_from_this(), _textField, disposeBag());
    // The search field has the keyboard from the start, and the grid's last
    // banks scroll up above it.
    keepLastRowsAboveKeyboard(collectionView(), disposeBag());
}

void SelectBankViewController::viewWillAppear(bool animated) {
    AutomaticallyKeyboardDissmissViewController::viewWillAppear(animated);
    // Back from the account number (or the language screen): the bank picked
    // before is no longer picked, and a tap on it picks it again.
    if (hasAppeared_) {
        if (const auto& model = viewModel()) model->clearSelection();
    }
    hasAppeared_ = true;
}

}  // namespace qev
