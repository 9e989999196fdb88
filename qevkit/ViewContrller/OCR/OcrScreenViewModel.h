#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// What the plain screens of document capture share in their view models:
// the theme's background, progress 0.5, a title key, the close relay
// (nothing reads it, so closing does nothing) and one bar button
// ("Layer_1_2") that emits QEVStep::eddPurposeIsRequired, which the capture
// flow ignores. Setting the services binds the background colour (each
// setting once more, as the factory sets them once).
class OcrScreenViewModel : public ServicesViewModel<OCRServices>,
                           public flow::Stepper,
                           public ThemeBackground,
                           public CloseButtonProtocol,
                           public ButtonsProtocol,
                           public ProgressProtocol,
                           public RelayTitleProtocol,
                           public CustomerServiceCenterProtocol,
                           public std::enable_shared_from_this<OcrScreenViewModel> {
public:
    ~OcrScreenViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    // Built on first read and kept.
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    // Nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    // Never changes.
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    explicit OcrScreenViewModel(std::string titleKey);
    void servicesDidSet() override;

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{0.5f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
