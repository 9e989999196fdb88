#pragma once

#include <memory>
#include <optional>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/Views/Button/RoundButton.h"
#include "Define/KNationEnum.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/QEV/SelectLanguageViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/StackView.h"

namespace qev {

// The country-and-language screen: a title, three country buttons (Korea,
// China, the United States, each with its flag and the name of its
// language, never translated) and the bottom logo strip. A tap on a
// country goes back one screen and switches the module's language to that
// country's. The bar shows only the back button.
class SelectLanguageViewController final : public AutomaticallyKeyboardDissmissViewController,
                                           public ViewModelBased<SelectLanguageViewController, SelectLanguageViewModel>,
                                           public ViewControllerBased,
                                           public ThemeBackgroundProtocol<SelectLanguageViewController>,
                                           public LeftTitleProtocol<SelectLanguageViewController>,
                                           public BottomLogoProtocol {
public:
    // One country: its flag, its language's own name and an arrow.
    class CountryButton final : public RoundButton {
    public:
        CountryButton();
        ~CountryButton() override;

        // A new button with its views in place.
        static std::shared_ptr<CountryButton> make();

        const std::optional<K::NationEnum>& item() const { return item_; }
        void setItem(std::optional<K::NationEnum> item);

        const std::shared_ptr<ui::ImageView>& countryImageView() const { return countryImageView_; }
        const std::shared_ptr<ui::Label>& label() const { return label_; }

        std::string className() const override { return "CountryButton"; }

    private:
        void layOut();

        std::shared_ptr<ui::ImageView> countryImageView_;
        std::shared_ptr<ui::Label> label_;
        std::shared_ptr<ui::ImageView> arrowImageView_;
        std::optional<K::NationEnum> item_;
    };

    SelectLanguageViewController();
    ~SelectLanguageViewController() override;

    // The screen with its view model and a settings bundle of its own,
    // whatever flow shows it.
    static FlowScreen makeScreen();

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::StackView>& buttonsStackView() const { return buttonsStackView_; }

    std::string className() const override { return "SelectLanguageViewController"; }

private:
    std::shared_ptr<ui::StackView> buttonsStackView_;
};

}  // namespace qev
