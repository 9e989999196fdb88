#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddNameAnounceViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// The sheet that shows how to write the romanised name: surname and given
// name in passport order, a picture ("anounce_img", from the host bundle or
// the module's catalogue; a green box when neither has it) and a worked
// example. Its texts are fixed Korean and English, whatever the language.
// Only the close button acts.
class CddNameAnounceViewController final : public BottomSheetWithDragBarViewController,
                                           public ViewModelBased<CddNameAnounceViewController, CddNameAnounceViewModel>,
                                           public ViewControllerBased,
                                           public ThemeBackgroundProtocol<CddNameAnounceViewController>,
                                           public TopTitleProtocol<CddNameAnounceViewController>,
                                           public NavigationCloseButtonProtocol<CddNameAnounceViewController> {
public:
    CddNameAnounceViewController();
    ~CddNameAnounceViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& anounceMain() const { return anounceMain_; }
    const std::shared_ptr<ui::Label>& anounceEtc() const { return anounceEtc_; }
    const std::shared_ptr<ui::ImageView>& anouncePic() const { return anouncePic_; }
    const std::shared_ptr<ui::Label>& anouncelast1() const { return anouncelast1_; }
    const std::shared_ptr<ui::Label>& anouncelast2() const { return anouncelast2_; }
    const std::shared_ptr<ui::Label>& anouncelast3() const { return anouncelast3_; }

    std::string className() const override { return "CddNameAnounceViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(CDDServices services);

private:
    std::shared_ptr<ui::Label> anounceMain_;
    std::shared_ptr<ui::Label> anounceEtc_;
    std::shared_ptr<ui::ImageView> anouncePic_;
    std::shared_ptr<ui::Label> anouncelast1_;
    std::shared_ptr<ui::Label> anouncelast2_;
    std::shared_ptr<ui::Label> anouncelast3_;
};

}  // namespace qev
